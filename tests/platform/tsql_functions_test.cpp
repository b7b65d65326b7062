// Our SQLite extension on its own: SQL Server's functions with the argument conventions the
// translator writes (date parts as text, tsql_convert's type text and styles, "+" as tsql_add),
// their errors "tsql:NNN:", and the collation and LIKE rules.
#include "platform/sqlite/sqlite_api.h"
#include "platform/sqlite/tsql_dates.h"
#include "platform/sqlite/tsql_functions.h"
#include "platform/sqlite/tsql_text.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace
{

// A statement and the text eval() must return for it: the value, "NULL", or "error: " followed by
// the message. Numbers are compared as text too, so 4 is expected as "4" and a real 7 as "7.0".
struct FunctionCase {
    const char* sql;
    const char* expected;
};

// Every test gets its own in-memory database with the extension registered on it, so batch
// variables and session context set by one test can't be seen by the next.
class TsqlFunctions : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // These are ASSERTs because a fatal failure in SetUp makes GoogleTest skip the test body,
        // which would otherwise run its statements without the functions.
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(tsql::registerFunctions(db), SQLITE_OK);
    }
    // sqlite3_close refuses to close a connection that still has open statements, so anything
    // prepared on it must be finalized before the test ends.
    void TearDown() override { sqlite3_close(db); }

    // The single value of `sql` as text ("NULL" for NULL), or "error: " and SQLite's message.
    QString eval(const char* sql)
    {
        // A failed prepare leaves this null, which is why the early return below has nothing to
        // finalize.
        sqlite3_stmt* st = nullptr;
        // Syntax errors, unknown functions and wrong argument counts are found here. Errors raised
        // by a function while it computes, such as tsql:536, come from sqlite3_step.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return "error: " + QString::fromUtf8(sqlite3_errmsg(db));
        QString out;
        // Only the first column of the first row is read. A statement without rows falls into the
        // error branch, so each case has to select exactly one value.
        if (sqlite3_step(st) == SQLITE_ROW) {
            // The type tells NULL from an empty text: replicate('ab', 0) gives "" and
            // replicate('ab', -1) gives "NULL". It is asked before sqlite3_column_text, because
            // reading a value as text may convert it and leave its type undefined.
            out =
                sqlite3_column_type(st, 0) == SQLITE_NULL
                    ? QStringLiteral("NULL")
                    : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        } else {
            // The message belongs to the connection and later SQLite calls may replace it, so it
            // is copied before the statement is finalized.
            out = "error: " + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
        return out;
    }

    // The cases run in the order written and on one connection, so a case may depend on what an
    // earlier one stored. EXPECT_EQ lets the remaining cases run after a failure, and the
    // statement is printed to tell which one failed.
    void expectCases(std::initializer_list<FunctionCase> cases)
    {
        for (const FunctionCase& c : cases)
            EXPECT_EQ(eval(c.sql), QString::fromUtf8(c.expected)) << c.sql;
    }

    // Null until SetUp opens it. sqlite3_close accepts null, so TearDown also works when the
    // opening gave no connection.
    sqlite3* db = nullptr;
};

// The preprocessor splits the cases at their commas, since braces don't protect them. __VA_ARGS__
// puts the list back together, and the outer braces make it the initializer list expectCases
// takes.
#define EXPECT_CASES(...) expectCases({__VA_ARGS__})

// len drops trailing blanks but counts leading ones: '  ab  ' is 4 long, while SQLite's own length
// counts the 3 blanks of space(3). Positions start at 1, so substring('abcdef', 0, 3) covers
// positions 0, 1 and 2 and returns only "ab". charindex returns a position in the whole text even
// when it starts later: from 3, the second b of 'abcb' is at 4.
TEST_F(TsqlFunctions, TextFunctions)
{
    // str pads on the left to its width, 10 without decimals by default, and rounds halves away
    // from zero, so -2.5 gives -3. When the width is short the decimals give way first: 12.345 in
    // 4 places is "12.3". When not even the whole part fits, as with 123456 in 3, the result is
    // asterisks.
    EXPECT_CASES(
        {"SELECT len('  ab  ')", "4"}, {"SELECT len(NULL)", "NULL"}, {"SELECT len(1234)", "4"},
        {"SELECT tsql_left('abc', 5)", "abc"}, {"SELECT \"right\"('abc', 2)", "bc"},
        {"SELECT tsql_left('abc', -1)",
         "error: tsql:536:Invalid length parameter passed to the left function."},
        {"SELECT substring('abcdef', 0, 3)", "ab"}, {"SELECT substring('abcdef', 5, 10)", "ef"},
        {"SELECT ltrim('  a  ') || '|' || rtrim('  a  ') || '|'", "a  |  a|"},
        {"SELECT charindex('b', 'ABCB')", "2"}, {"SELECT charindex('x', 'abc')", "0"},
        {"SELECT charindex('b', 'abcb', 3)", "4"}, {"SELECT replicate('ab', 0)", ""},
        {"SELECT replicate('ab', -1)", "NULL"}, {"SELECT length(space(3))", "3"},
        {"SELECT str(123.456, 8, 2)", "  123.46"}, {"SELECT str(-2.5)", "        -3"},
        {"SELECT str(123456, 3)", "***"}, {"SELECT str(12.345, 4, 2)", "12.3"},
        {"SELECT tsql_isnull(NULL, 0)", "0"}, {"SELECT tsql_isnull('a', 'b')", "a"});
}

// The operand types choose between joining and adding: two texts join, so '12' and '3' give "123",
// while one number turns the other side into a number, so 12 and ' 3 ' give 15. A Null on either
// side gives NULL.
TEST_F(TsqlFunctions, PlusFollowsSqlServerTypeRules)
{
    // The number's own type decides how the text is read. Beside 1.5 the text '2.25' is accepted
    // and gives 3.75, but beside the integer 1 the text '1.5' is refused with error 245. An empty
    // text counts as 0. Dates are stored as text, so a text in the stored form plus a number has
    // to be recognised as adding days: 31 January plus 1 is 1 February with its time kept.
    EXPECT_CASES({"SELECT tsql_add('12', '3')", "123"}, {"SELECT tsql_add(12, ' 3 ')", "15"},
                 {"SELECT tsql_add('', 5)", "5"}, {"SELECT tsql_add(1.5, '2.25')", "3.75"},
                 {"SELECT tsql_add(NULL, 'a')", "NULL"}, {"SELECT tsql_add('a', NULL)", "NULL"},
                 {"SELECT tsql_add(1, 'x1')",
                  "error: tsql:245:Conversion failed when converting the varchar value 'x1' to "
                  "data type int."},
                 {"SELECT tsql_add(1, '1.5')",
                  "error: tsql:245:Conversion failed when converting the varchar value '1.5' to "
                  "data type int."},
                 {"SELECT tsql_add('2024-01-31 10:00:00', 1)", "2024-02-01 10:00:00"});
}

// Adding months or years keeps the day when the target month has it and otherwise takes that
// month's last day: 31 January 2024 plus a month is 29 February, and 29 February 2024 plus a year
// is 28 February 2025. Texts with slashes are read day first, so '05/03/24' is 5 March. Results
// carry a time even when the input had none, and milliseconds only when they aren't zero.
TEST_F(TsqlFunctions, DateArithmeticAndParts)
{
    // datediff counts the boundaries crossed, not the time elapsed: one second before midnight on
    // 31 December to 1 January is already one year, and 10:59 to 11:01 is one hour. Two-digit
    // years up to 49 fall in the 2000s and from 50 in the 1900s. A text shaped like a date that
    // the calendar lacks, such as 31/02/2024, gives error 242; a text with no date shape gives
    // 241.
    EXPECT_CASES(
        {"SELECT dateadd('day', 1, '31/12/2023')", "2024-01-01 00:00:00"},
        {"SELECT dateadd('dd', -1, '2024-03-01')", "2024-02-29 00:00:00"},
        {"SELECT dateadd('yy', 1, '2024-02-29 08:30:00')", "2025-02-28 08:30:00"},
        {"SELECT dateadd('m', 1, '20240131')", "2024-02-29 00:00:00"},
        {"SELECT dateadd('quarter', 1, '2024-01-15')", "2024-04-15 00:00:00"},
        {"SELECT dateadd('hh', 25, '2024-01-01 00:00:00')", "2024-01-02 01:00:00"},
        {"SELECT dateadd('mi', 90, '05/03/24 10:00')", "2024-03-05 11:30:00"},
        {"SELECT dateadd('ss', 1, '2024-01-01 23:59:59.500')", "2024-01-02 00:00:00.500"},
        {"SELECT dateadd('week', 1, '2024-01-01')", "2024-01-08 00:00:00"},
        {"SELECT datediff('yy', '2023-12-31 23:59:59', '2024-01-01')", "1"},
        {"SELECT datediff('month', '2024-01-31', '2024-02-01')", "1"},
        {"SELECT datediff('day', '2024-01-01 23:00', '2024-01-02 01:00')", "1"},
        {"SELECT datediff('hh', '2024-01-01 10:59', '2024-01-01 11:01')", "1"},
        {"SELECT datediff('mi', '2024-01-01 11:01', '2024-01-01 10:59')", "-2"},
        // Weeks turn on Sunday: Saturday 6 → Sunday 7 January 2024 is one week.
        {"SELECT datediff('wk', '2024-01-06', '2024-01-07')", "1"},
        {"SELECT datediff('wk', '2024-01-07', '2024-01-13')", "0"},
        {"SELECT datepart('dw', '2024-01-07')", "1"}, {"SELECT datepart('dw', '2024-01-13')", "7"},
        {"SELECT datepart('wk', '2024-01-06')", "1"},
        {"SELECT datepart('week', '2024-01-07')", "2"},
        {"SELECT datepart('dy', '2024-12-31')", "366"}, {"SELECT datepart('q', '2024-08-01')", "3"},
        {"SELECT datepart('hh', '2024-08-01 17:45:00')", "17"},
        {"SELECT year('2024-08-01') || month('2024-08-01') || day('2024-08-01')", "202481"},
        {"SELECT day('31/01/2024 10:00:00')", "31"}, {"SELECT month('01/02/49')", "2"},
        {"SELECT year('01/02/49')", "2049"}, {"SELECT year('01/02/50')", "1950"},
        {"SELECT day(NULL)", "NULL"},
        {"SELECT dateadd('fortnight', 1, '2024-01-01')",
         "error: tsql:155:'fortnight' is not a recognized datepart option."},
        {"SELECT day('31/02/2024')", "error: tsql:242:The conversion of a varchar data type to "
                                     "a datetime data type resulted in an out-of-range value."},
        {"SELECT day('pronto')", "error: tsql:241:Conversion failed when converting date "
                                 "and/or time from character string."});
}

// The style works in both directions. Towards text it chooses the layout; towards datetime it says
// how to read the text, so '05/03/2024' with 103 and '03/05/2024' with 101 are both 5 March.
// Converting to date clears the time but keeps the full stored form, with 00:00:00.
TEST_F(TsqlFunctions, ConvertWithTypesAndStyles)
{
    // 1.005 has no exact binary form and times 100 gives 100.49999999999999, so plain rounding
    // would return 1.0 where 1.01 is expected. The correction has to stay narrow, because
    // 1.0049999 must still give 1.0. Decimals come back as real numbers, so 7 reads "7.0" and
    // isn't padded to two places. Int cuts 42.9 to 42 instead of rounding. An empty text is 0 as
    // int and 1 January 1900 as datetime, and the number 2 is two days after that.
    EXPECT_CASES(
        {"SELECT tsql_convert('varchar(10)', '2024-03-05 14:07:09', 103)", "05/03/2024"},
        {"SELECT tsql_convert('varchar', '2024-03-05 14:07:09', 112)", "20240305"},
        {"SELECT tsql_convert('varchar(8)', '2024-03-05 14:07:09', 108)", "14:07:09"},
        {"SELECT tsql_convert('nvarchar(30)', '2024-03-05 14:07:09', 120)", "2024-03-05 14:07:09"},
        {"SELECT tsql_convert('varchar(30)', '2024-03-05 14:07:09', 121)",
         "2024-03-05 14:07:09.000"},
        {"SELECT tsql_convert('varchar(30)', '2024-03-05 14:07:09.012', 126)",
         "2024-03-05T14:07:09.012"},
        {"SELECT tsql_convert('varchar(10)', '2024-03-05 14:07:09', 101)", "03/05/2024"},
        {"SELECT tsql_convert('varchar(10)', '2024-03-05 14:07:09', 104)", "05.03.2024"},
        {"SELECT tsql_convert('varchar(8)', '2024-03-05 14:07:09', 3)", "05/03/24"},
        {"SELECT tsql_convert('varchar(3)', 'abcdef')", "abc"},
        // Without a length a text keeps 30 characters; (MAX) keeps them all.
        {"SELECT tsql_convert('nvarchar', 'Frigorífico del Sur, Sucursal Norte')",
         "Frigorífico del Sur, Sucursal "},
        {"SELECT tsql_convert('nvarchar(max)', 'Frigorífico del Sur, Sucursal Norte')",
         "Frigorífico del Sur, Sucursal Norte"},
        {"SELECT tsql_convert('char(4)', 'ab') || '|'", "ab  |"},
        {"SELECT tsql_convert('VARCHAR(10)', 15)", "15"},
        {"SELECT tsql_convert('int', ' 42 ')", "42"}, {"SELECT tsql_convert('int', 42.9)", "42"},
        {"SELECT tsql_convert('int', '')", "0"},
        {"SELECT tsql_convert('int', '4x')", "error: tsql:245:Conversion failed when converting "
                                             "the varchar value '4x' to data type int."},
        {"SELECT tsql_convert('decimal(18,2)', '2.675')", "2.68"},
        {"SELECT tsql_convert('decimal(18,2)', 1.005)", "1.01"},
        {"SELECT tsql_convert('decimal(18, 0)', 2.5)", "3"},
        // Halves away from zero, whatever the binary error of the scaled value; whole numbers
        // and values far from a half as they are.
        {"SELECT tsql_convert('decimal(14,2)', -1.005)", "-1.01"},
        {"SELECT tsql_convert('decimal(14,2)', 0.125)", "0.13"},
        {"SELECT tsql_convert('decimal(14,2)', 1.0049999)", "1.0"},
        {"SELECT tsql_convert('decimal(14,2)', 1234567.445)", "1234567.45"},
        {"SELECT tsql_convert('decimal(14,2)', 7)", "7.0"},
        {"SELECT tsql_convert('decimal(14,2)', 12.5) || tsql_convert('decimal(14,2)', 12.5)",
         "12.512.5"},
        {"SELECT tsql_convert('money', 2.00005)", "2.0001"},
        {"SELECT tsql_convert('float', 1.005)", "1.005"},
        {"SELECT tsql_convert('money', '1.23456')", "1.2346"},
        {"SELECT tsql_convert('numeric(10,2)', 'abc')",
         "error: tsql:8114:Error converting data type varchar to numeric."},
        {"SELECT tsql_convert('datetime', '05/03/2024', 103)", "2024-03-05 00:00:00"},
        {"SELECT tsql_convert('datetime', '20240305 10:11:12', 112)", "2024-03-05 10:11:12"},
        {"SELECT tsql_convert('datetime', '03/05/2024', 101)", "2024-03-05 00:00:00"},
        {"SELECT tsql_convert('date', '2024-03-05 10:11:12')", "2024-03-05 00:00:00"},
        {"SELECT tsql_convert('datetime', '')", "1900-01-01 00:00:00"},
        {"SELECT tsql_convert('datetime', 2)", "1900-01-03 00:00:00"},
        {"SELECT tsql_convert('datetime', '30/02/2024', 103)",
         "error: tsql:242:The conversion of a varchar data type to a datetime data type resulted "
         "in an out-of-range value."},
        {"SELECT tsql_convert('int', NULL)", "NULL"});
}

// A date in the stored form is styled from its bytes; the same text with a blank before it takes
// the general road (read, then written). Both must give the same text for every style and target,
// dates that are not real and styles that do not exist included.
TEST_F(TsqlFunctions, StoredDatesStyleAsTheGeneralRoadDoes)
{
    // Real dates stand beside near misses that a reader working by position could take for the
    // stored form: 29 February of a common year, month 13, year 0, hour 24, a colon before the
    // milliseconds, and single-digit month and day.
    const char* const dates[] = {
        "2024-03-05 14:07:09",
        "2024-03-05 14:07:09.012",
        "2024-03-05T14:07:09",
        "2024-03-05",
        "2024-03-05 14:07",
        "2024-12-31 23:59:59.999",
        "0001-01-01 00:00:00",
        "2024-02-29",
        "2023-02-29",
        "2024-13-01",
        "0000-01-01",
        "2024-03-05 24:00:00",
        "2024-03-05 14:07:09:500",
        "2024-3-5",
        "9999-12-31 23:59:59",
    };
    // Most styles come in pairs a hundred apart. For the date layouts the low number writes a
    // two-digit year and the high one four digits: style 3 gives 05/03/24 and 103 gives
    // 05/03/2024.
    const int styles[] = {1,  101, 2,  102, 3,  103, 4,  104, 5,  105, 8,  108, 10, 110,
                          11, 111, 12, 112, 14, 114, 20, 120, 21, 121, 23, 126, 999};
    // The length rules apply after styling, so the targets include lengths that cut a
    // ten-character date, one that pads it with blanks, no length at all and no limit.
    const char* const targets[] = {"varchar",  "varchar(5)",   "nvarchar(30)",
                                   "char(12)", "varchar(max)", "nchar(8)"};
    int compared = 0;
    for (const char* date : dates)
        for (int style : styles)
            for (const char* target : targets) {
                // The three-text form of arg() replaces all markers in one pass, so nothing inside
                // an inserted text is taken for a marker. The temporary from toUtf8() lives until
                // the end of the whole expression, which keeps the pointer valid while eval runs.
                const auto convert = [&](const QString& text, const QString& withStyle) {
                    return eval(QStringLiteral("SELECT tsql_convert('%1', '%2'%3)")
                                    .arg(target, text, withStyle)
                                    .toUtf8()
                                    .constData());
                };
                // The comma is part of this text, so an empty one leaves a call with two arguments
                // and no style.
                const QString styleArg = QStringLiteral(", %1").arg(style);
                const QString a = convert(date, styleArg);
                const QString b = convert(QLatin1Char(' ') + date, styleArg);
                // Where the general road finds no date to style it keeps the blank: the stored
                // text is then converted as it stands.
                EXPECT_EQ(a, b.startsWith(u' ') ? convert(date, QString()) : b)
                    << target << " " << date << " " << style;
                ++compared;
            }
    // 2430 combinations. The count has to be changed along with the lists above; it catches a loop
    // that silently compares less than it should.
    EXPECT_EQ(compared, 15 * 27 * 6);
    // The loop only shows that both roads agree, which they would even if both were wrong, so a
    // few results are fixed here. 05/03/2024 has ten characters and gets two blanks in char(12),
    // and a date that isn't real comes back unstyled.
    EXPECT_CASES({"SELECT tsql_convert('varchar(5)', '2024-03-05 14:07:09', 103)", "05/03"},
                 {"SELECT tsql_convert('char(12)', '2024-03-05', 103) || '|'", "05/03/2024  |"},
                 {"SELECT tsql_convert('varchar', '2024-02-30', 103)", "2024-02-30"});
}

TEST_F(TsqlFunctions, BatchVariablesAndSessionContextBelongToTheirConnection)
{
    // The order of these cases matters, because each reads what the previous ones left. Variable
    // names ignore letter case: @X is set and @x reads it. Names that were never set give NULL,
    // not an error.
    EXPECT_CASES({"SELECT tsql_var('@x')", "NULL"}, {"SELECT tsql_var_set('@X', 'uno')", "uno"},
                 {"SELECT tsql_var('@x')", "uno"}, {"SELECT tsql_vars_clear()", "NULL"},
                 {"SELECT tsql_var('@x')", "NULL"},
                 {"SELECT tsql_set_session_context('usuario_logueado', 'JUAN')", "NULL"},
                 {"SELECT session_context('usuario_logueado')", "JUAN"},
                 {"SELECT session_context('otro')", "NULL"});
    // A second connection in the same process shows that the context isn't kept in a global: JUAN,
    // set on the first one, must not be visible here.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &other), SQLITE_OK);
    tsql::registerFunctions(other);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT session_context('usuario_logueado')", -1, &st, nullptr);
    // This also covers the prepare above: if it failed, the statement is null and sqlite3_step
    // returns SQLITE_MISUSE instead of a row.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(st, 0), SQLITE_NULL);
    sqlite3_finalize(st);
    sqlite3_close(other);
}

// LIKE ignores letter case and the trailing blanks of the value, but blanks in the pattern count:
// 'abc  ' matches 'abc', and 'abc' doesn't match 'abc '. A wildcard between brackets is a plain
// character, so '5[%]' matches '5%' and not '50'. The doubled backslashes are C++ escapes; SQLite
// receives one.
TEST_F(TsqlFunctions, LikeAndCollationOnExpressions)
{
    // TSQL ignores case and trailing blanks but tells accents apart; TSQL_CI_AI ignores the
    // accents as well. COLLATE binds to the right operand alone, and SQLite applies such an
    // explicit collation to the whole comparison.
    EXPECT_CASES(
        {"SELECT 'Ñandú' LIKE 'ñ%'", "1"}, {"SELECT 'abc' LIKE 'a_c'", "1"},
        {"SELECT 'abc  ' LIKE 'abc'", "1"}, {"SELECT 'abc' LIKE 'abc '", "0"},
        {"SELECT 'b1' LIKE '[a-c][0-9]'", "1"}, {"SELECT 'd1' LIKE '[a-c]%'", "0"},
        {"SELECT 'd1' LIKE '[^a-c]%'", "1"}, {"SELECT '5%' LIKE '5[%]'", "1"},
        {"SELECT '50' LIKE '5[%]'", "0"}, {"SELECT 'a_b' LIKE 'a\\_b' ESCAPE '\\'", "1"},
        {"SELECT 'axb' LIKE 'a\\_b' ESCAPE '\\'", "0"}, {"SELECT NULL LIKE 'a'", "NULL"},
        {"SELECT 'x' LIKE 'x' ESCAPE 'ab'",
         "error: tsql:506:The invalid escape character was specified in a LIKE predicate."},
        {"SELECT 'ÁRBOL' = 'árbol' COLLATE TSQL", "1"},
        {"SELECT 'arbol' = 'árbol' COLLATE TSQL", "0"},
        {"SELECT 'arbol' = 'ÁRBOL' COLLATE TSQL_CI_AI", "1"},
        {"SELECT 'x ' = 'X' COLLATE TSQL", "1"}, {"SELECT ' x' = 'x' COLLATE TSQL", "0"});
}

TEST(TsqlText, CollationOrdersByBaseLetterThenAccent)
{
    using tsql::compareText;
    // An accent decides only between texts with equal base letters. By code point 'á' would come
    // after 'b'; here árbol has to sort between arbol and b, and ñ between n and o.
    EXPECT_LT(compareText("arbol", QString::fromUtf8("árbol")), 0);
    EXPECT_LT(compareText(QString::fromUtf8("árbol"), "b"), 0);
    EXPECT_LT(compareText("n", QString::fromUtf8("ñ")), 0);
    EXPECT_LT(compareText(QString::fromUtf8("ñ"), "o"), 0);
    EXPECT_EQ(compareText(QString::fromUtf8("ÑANDÚ  "), QString::fromUtf8("ñandú")), 0);
    // Codes padded with blanks sort in numeric order because a blank comes before a digit: the
    // third character decides, blank against 1. The next line shows that this is still text order,
    // as an unpadded "1" comes after "  10".
    EXPECT_LT(compareText("   1", "  10"), 0);
    EXPECT_LT(compareText("  10", "1"), 0);
    EXPECT_EQ(compareText(QString::fromUtf8("Pingüino"), "PINGUINO", tsql::Accents::Ignored), 0);
}

// The engine's stored form at full width and the texts near it, which the general patterns read:
// the same dates either way, and no date where the calendar or the clock has none.
// The stored form of a date, with milliseconds only when it has them, and read back the same.
TEST(TsqlDates, StoredFormIsWrittenAndReadBack)
{
    const QTimeZone utc = QTimeZone::utc();
    // The ends of SQL Server's datetime range, plus year 50, which has to be written as 0050 so
    // that reading it back doesn't apply the two-digit rule and give 1950.
    const struct {
        QDateTime value;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), utc), "2024-03-05 07:08:09"},
        {QDateTime(QDate(1753, 1, 1), QTime(0, 0), utc), "1753-01-01 00:00:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 997), utc), "9999-12-31 23:59:59.997"},
        {QDateTime(QDate(50, 6, 7), QTime(12, 0, 0, 5), utc), "0050-06-07 12:00:00.005"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tsql::isoText(c.value), QString::fromLatin1(c.text));
        // parseDate returns an optional, and an empty one is unequal to any value, so a text that
        // can't be read back fails the comparison instead of being dereferenced.
        EXPECT_EQ(tsql::parseDate(tsql::isoText(c.value)), c.value) << c.text;
    }
}

TEST(TsqlDates, StoredFormsAndTheirNeighboursReadAsTheSameDates)
{
    const QTimeZone utc = QTimeZone::utc();
    // Separators have to match, years have two or four digits, and a time needs at least hours and
    // minutes: "15/3-2024", "15/03/124" and "15/03/2024 8" are not dates. Year first is accepted
    // with dashes but not with slashes. The digits after the point are a fraction of a second, so
    // .5 is 500 milliseconds and .007 is 7.
    const struct {
        const char* text;
        QDateTime value; // invalid: no date
    } cases[] = {
        {"2024-03-15", QDateTime(QDate(2024, 3, 15), QTime(0, 0), utc)},
        {"2024-03-15 08:05", QDateTime(QDate(2024, 3, 15), QTime(8, 5), utc)},
        {"2024-03-15 08:05:09", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9), utc)},
        {"2024-03-15T08:05:09", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9), utc)},
        {"2024-03-15 08:05:09.007", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9, 7), utc)},
        {" 2024-03-15 08:05:09 ", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9), utc)},
        {"2024-3-5 8:05", QDateTime(QDate(2024, 3, 5), QTime(8, 5), utc)},
        {"2024-03-15 08:05:09.5", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9, 500), utc)},
        {"2024-03-15 08:05 PM", QDateTime(QDate(2024, 3, 15), QTime(20, 5), utc)},
        {"15/03/2024 08:05:09", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9), utc)},
        {"5.3.2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0), utc)},
        {"05-03-24 8:5", QDateTime(QDate(2024, 3, 5), QTime(8, 5), utc)},
        {"15/03/2024  08:05", QDateTime(QDate(2024, 3, 15), QTime(8, 5), utc)},
        {"15/03/2024 08:05:09.5", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9, 500), utc)},
        {"15/03/2024 08:05 PM", QDateTime(QDate(2024, 3, 15), QTime(20, 5), utc)},
        {"15/03/2024 8:05:09 am", QDateTime(QDate(2024, 3, 15), QTime(8, 5, 9), utc)},
        {"29/02/2023", QDateTime()},
        {"15/3-2024", QDateTime()},
        {"150/3/2024", QDateTime()},
        {"15/03/124", QDateTime()},
        {"15/03/20245", QDateTime()},
        {"15/03/2024 8", QDateTime()},
        {"15/03/2024 08:05:", QDateTime()},
        {"2024-02-30", QDateTime()},
        {"2024-03-15 24:00:00", QDateTime()},
        {"2024-03-15 08:60:00", QDateTime()},
        {"2024-03-15x08:05:09", QDateTime()},
        {"2024/03/15 08:05:09", QDateTime()},
    };
    for (const auto& c : cases) {
        const auto read = tsql::parseDate(QString::fromUtf8(c.text));
        // The assertion leaves the test on a mismatch and names the text. For entries that expect
        // no date both sides are false and the values aren't compared.
        ASSERT_EQ(read.has_value(), c.value.isValid()) << c.text;
        if (read) {
            EXPECT_EQ(*read, c.value) << c.text;
            // QDateTime's equality compares instants, so a value in another zone could pass the
            // check above. The zone is checked on its own.
            EXPECT_EQ(read->timeZone(), utc) << c.text;
        }
    }
}

} // namespace

namespace
{

TEST(TsqlDates, NowIsTheLocalWallClock)
{
    // getdate() gives the local time written as a time without zone, as SQL Server does.
    const QDateTime before = QDateTime::currentDateTime();
    // The reading is taken between two others of the system clock, which gives bounds for it
    // without having to fix the time.
    const QDateTime read = tsql::now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(read.timeZone(), QTimeZone::utc());
    // Relabels the local date and time as UTC without shifting them. toUTC() would move the hour
    // by the zone's offset and the bounds would no longer match what now() returns.
    const auto wall = [](const QDateTime& local) {
        return QDateTime(local.date(), local.time(), QTimeZone::utc());
    };
    EXPECT_GE(read, wall(before));
    EXPECT_LE(read, wall(after));
}

} // namespace
