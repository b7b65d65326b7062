// Values of INSERT … VALUES rows bound instead of written into the statement: the same rows, the
// same errors as the literals written in, and one translation and one prepared statement for
// every box of the same shape.
#include "translator_engine.h"

#include "platform/sqlite/parameters.h"
#include "platform/sqlite/translator_columns.h"
#include "support/support.h"

#include <gtest/gtest.h>

using translatortest::BatchResult;

namespace
{

const char* const kColumns = "(n int NULL, d decimal(14,2) NULL, c char(5) NULL, "
                             "v varchar(10) NULL, f datetime NULL, r float NULL)";

// What a table holds, with the type of each value.
std::string contents(translatortest::Engine& e, const QString& table)
{
    return translatortest::rowsText(e.run(QStringLiteral("SELECT n, d, c, v, f, r FROM ") + table),
                                    true);
}

// The error's native number, or "" on success.
std::string nativeOf(const QString& error)
{
    return error.section(u':', 0, 0).toStdString();
}

TEST(BoundValues, StoreWhatTheLiteralsStoreAndFailAlike)
{
    translatortest::Engine e(testsupport::inProgramFolder("bound.db"));
    ASSERT_TRUE(e.run(QStringLiteral("CREATE TABLE bound ") + kColumns).error.isEmpty());
    ASSERT_TRUE(e.run(QStringLiteral("CREATE TABLE written ") + kColumns).error.isEmpty());
    const auto lookup = [&e](const QString& table) { return e.columns(table); };

    // One value at a time into each column, in a row of otherwise NULL values.
    const struct {
        int column; // n d c v f r
        const char* literal;
    } cases[] = {
        {0, "12"},
        {0, "007"},
        {0, "''"},
        {0, "'12'"},
        {0, "'abc'"},
        {0, "12.5"},
        {0, "123456789012345678901"},
        {0, "-4"},
        {1, "12.50"},
        {1, "'12.5'"},
        {1, ".5"},
        {1, "1."},
        {1, "1e3"},
        {1, "'x'"},
        {1, "999999999999.99"},
        {2, "'ab'"},
        {2, "'abcde'"},
        {2, "'abcdef'"},
        {2, "N'ñá'"},
        {2, "'it''s'"},
        {2, "''"},
        {3, "'x'"},
        {3, "''"},
        {3, "5"},
        {3, "2.50"},
        {3, "'0123456789A'"},
        {4, "'16/12/2026'"},
        {4, "'2026-12-16 10:11:12'"},
        {4, "'20261216'"},
        {4, "'16/12/2026 07:08'"},
        {4, "'not a date'"},
        {4, "''"},
        {4, "'31/02/2026'"},
        {5, "1.5"},
        {5, "'2.5'"},
        {5, "3"},
        {0, "NULL"},
    };
    int stored = 0;
    for (const auto& c : cases) {
        QStringList values(6, QStringLiteral("NULL"));
        values[c.column] = QString::fromUtf8(c.literal);
        const QString row = QStringLiteral(" (n, d, c, v, f, r) VALUES (") + values.join(u',') +
                            QStringLiteral(")");
        SCOPED_TRACE(row.toStdString());
        // Through the connection: the values are taken out and bound.
        const BatchResult bound = e.run(QStringLiteral("INSERT INTO bound") + row);
        // The literals written into the statement, as the translator writes them.
        const sqlite::Translation t =
            sqlite::translate(QStringLiteral("INSERT INTO written") + row, lookup);
        QString written = t.error;
        if (written.isEmpty()) {
            try {
                e.connection().executeSteps(t.steps);
            } catch (const ado::ComError& err) {
                written =
                    QStringLiteral("%1: %2").arg(err.error().NativeError).arg(err.error().Original);
            }
        }
        EXPECT_EQ(nativeOf(bound.error), nativeOf(written)) << bound.error.toStdString();
        EXPECT_EQ(contents(e, "bound"), contents(e, "written"));
        stored += bound.error.isEmpty() ? 1 : 0;
    }
    EXPECT_GE(stored, 28); // most cases store a row; the rest fail as SQL Server would
}

TEST(BoundValues, OneTranslationServesEveryBatchOfTheSameShape)
{
    sqlite::TranslationCache cache([](const QString&) {
        return QList<QPair<QString, QString>>{{"a", "int"}, {"b", "char(4)"}, {"c", "datetime"}};
    });
    const auto first =
        cache.translate("INSERT INTO t (a, b, c) VALUES (1, 'x', '16/12/2026')", true);
    const auto second =
        cache.translate("INSERT INTO t (a, b, c) VALUES (22, 'it''s', '17/12/2026 10:00')", true);
    EXPECT_EQ(cache.size(), 1);
    ASSERT_EQ(first.steps.size(), 1);
    EXPECT_EQ(first.steps[0].sql, second.steps[0].sql);
    EXPECT_EQ(first.steps[0].sql.toStdString(), "INSERT INTO t(a, b, c) VALUES (?1, ?2, ?3)");
    ASSERT_EQ(second.parameters.size(), 3);
    EXPECT_EQ(second.parameters[0].integer, 22);
    EXPECT_EQ(second.parameters[1].text, "it's");
    EXPECT_EQ(second.parameters[2].text, "2026-12-17 10:00:00");
    EXPECT_EQ(first.parameters[1].text, "x   "); // char(4) blank-padded

    // Without binding, or where a value cannot be bound (a date the stored form does not read),
    // the values are written in as before.
    const auto plain = cache.translate("INSERT INTO t (a, b, c) VALUES (3, 'y', '16/12/2026')");
    EXPECT_TRUE(plain.parameters.isEmpty());
    EXPECT_EQ(plain.steps.value(0).sql.left(34).toStdString(),
              "INSERT INTO t(a, b, c) VALUES (3, ");
    const auto odd = cache.translate("INSERT INTO t (a, b, c) VALUES (4, 'z', 'someday')", true);
    EXPECT_TRUE(odd.parameters.isEmpty());
    EXPECT_TRUE(odd.steps.value(0).sql.contains("tsql_convert('datetime', 'someday')"));

    // A batch with a "?" of its own, and a batch that does not translate, keep their texts
    // and their errors.
    EXPECT_TRUE(cache.translate("INSERT INTO t (a) VALUES (?)", true).parameters.isEmpty());
    const auto wrong = cache.translate("INSERT INTO t (a, b) VALUES (1)", true);
    EXPECT_EQ(wrong.error, sqlite::translate("INSERT INTO t (a, b) VALUES (1)").error);
    EXPECT_FALSE(wrong.error.isEmpty());
}

TEST(BoundValues, OnlyWholeLiteralsOfInsertRowsAreTakenOut)
{
    const auto taken = [](const char* tsql) {
        const QString text = QString::fromUtf8(tsql);
        const auto p = sqlite::parameterize(text, sqlite::tokenize(text));
        QStringList out;
        if (p)
            for (const int at : p->taken)
                out << p->tokens[at].text;
        return out.join(u'|').toStdString();
    };
    EXPECT_EQ(taken("INSERT INTO dbo.t (a, b) VALUES (1, 'x'), (2, N'y')"), "1|x|2|y");
    EXPECT_EQ(taken("INSERT t VALUES (-1, 1 + 2, (3), 'a' + 'b', getdate(), 4)"), "4");
    EXPECT_EQ(taken("INSERT INTO t (a) SELECT 1 FROM u WHERE b = 'x'"), "");
    EXPECT_EQ(taken("UPDATE t SET a = 1; SELECT * FROM (VALUES (1)) v (a)"), "");
    EXPECT_EQ(taken("IF NOT EXISTS (SELECT 1 FROM t WHERE a = 1) INSERT INTO t (a) VALUES (5) "
                    "SELECT * FROM t WHERE a = 5"),
              "5");
    EXPECT_EQ(taken("INSERT INTO t (a) VALUES (1e3)"), "");
    EXPECT_EQ(taken("INSERT INTO t (a) VALUES (12345678901234567890)"), "");
}

} // namespace
