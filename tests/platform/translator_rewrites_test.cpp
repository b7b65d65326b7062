// The translator's statement rewrites, one table of SQL Server input → SQLite text per
// rewrite. The corpus test runs the same constructs on a real database and checks rows.
#include "translator_support.h"

#include "platform/sqlite/rewrite.h"

#include <gtest/gtest.h>

using translatortest::sampleColumns;
using translatortest::translated;

namespace
{

// One input and the exact text expected for it. A refused input expects "ERROR: " and the message,
// and the statements of a batch are joined by " ; ". DateTextsAsSqlServerReadsThem reuses the pair
// for a date text and its ISO form, empty when the text is no date.
struct Case {
    const char* tsql;
    const char* sqlite;
};

// Translates each input against sampleColumns() and compares the whole text, so spacing, quoting
// and letter case of the output count. N is deduced from the array, so a new row needs no count
// kept elsewhere. EXPECT_EQ lets the loop go on after a mismatch, and the input is printed with it
// to tell the rows apart.
template <size_t N> void expectAll(const Case (&cases)[N])
{
    for (const Case& c : cases)
        EXPECT_EQ(translated(QString::fromUtf8(c.tsql), sampleColumns()).toStdString(),
                  std::string(c.sqlite))
            << c.tsql;
}

} // namespace

// LIMIT has to close the same SELECT that held the TOP, after its ORDER BY and inside its
// parentheses; moved to the outer query it would cut the wrong rows. The nested cases pin this,
// down to TOP 0, whose empty list makes NOT IN true for each row, as a first page needs. A
// negative TOP must be refused because SQLite reads a negative LIMIT as no limit at all.
TEST(TranslatorRewrites, TopToLimit)
{
    // TOP 100 PERCENT keeps all rows, so it just disappears; another percentage needs the row
    // count, taken from the same query without its ORDER BY. WITH TIES limits by a count of ranks:
    // for values 9, 8, 8, 7 in descending order rank() gives 1, 2, 2, 4, three of them are <= 2,
    // and the LIMIT becomes 3. The ranking subquery doesn't select the alias n, which is why its
    // key is written as Nombre.
    const Case cases[] = {
        {"SELECT TOP 1 * FROM t", "SELECT * FROM t LIMIT 1"},
        {"SELECT TOP (3) a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a LIMIT (3)"},
        {"SELECT DISTINCT TOP 2 a FROM t", "SELECT DISTINCT a FROM t LIMIT 2"},
        {"SELECT TOP 100 PERCENT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a"},
        {"SELECT * FROM (SELECT TOP 5 a FROM t ORDER BY a DESC) x",
         "SELECT * FROM (SELECT a FROM t ORDER BY a DESC LIMIT 5) x"},
        {"SELECT a, (SELECT TOP 1 b FROM u WHERE u.a = t.a ORDER BY b) FROM t",
         "SELECT a, (SELECT b FROM u WHERE u.a = t.a ORDER BY b LIMIT 1) FROM t"},
        {"SELECT TOP 1 a FROM t WHERE a IN (SELECT TOP 2 a FROM u)",
         "SELECT a FROM t WHERE a IN (SELECT a FROM u LIMIT 2) LIMIT 1"},
        {"SELECT a FROM (SELECT TOP 5 * FROM t WHERE k NOT IN (SELECT TOP 0 k FROM t ORDER BY a, "
         "k) ORDER BY a, k) AS Paginacion ORDER BY Paginacion.a, Paginacion.k",
         "SELECT a FROM (SELECT * FROM t WHERE k NOT IN (SELECT k FROM t ORDER BY a, k LIMIT 0) "
         "ORDER BY a, k LIMIT 5) AS Paginacion ORDER BY Paginacion.a, Paginacion.k"},
        {"SELECT TOP -1 a FROM t", "ERROR: a negative TOP value"},
        {"SELECT TOP (-1) a FROM t", "ERROR: a negative TOP value"},
        {"SELECT TOP 10 PERCENT a FROM t ORDER BY a",
         "SELECT a FROM t ORDER BY a LIMIT (SELECT tsql_top_percent(count(*), 10) FROM (SELECT a "
         "FROM t))"},
        // The rows ranked within the first n, ties included; a key named by alias is its column.
        {"SELECT TOP 2 WITH TIES Nombre AS n, Kilos FROM PEDIDOS WHERE Cantidad > 0 ORDER BY n "
         "DESC",
         "SELECT Nombre AS n, Kilos FROM PEDIDOS WHERE Cantidad > 0 ORDER BY n DESC LIMIT (SELECT "
         "count(*) FROM (SELECT rank() OVER (ORDER BY Nombre DESC) AS tsql_rank FROM PEDIDOS "
         "WHERE Cantidad > 0) WHERE tsql_rank <= 2)"},
        {"SELECT TOP 1 WITH TIES a FROM t",
         "ERROR: The TOP N WITH TIES clause is not allowed without a corresponding ORDER BY "
         "clause."},
    };
    expectAll(cases);
}

// Hints vanish with or without WITH, in any letter case, and an alias after them must survive.
// BEGIN TRAN becomes BEGIN IMMEDIATE, which takes SQLite's write lock at the start, so no other
// connection can write between the read that asked for UPDLOCK and the COMMIT.
TEST(TranslatorRewrites, DropLockingHintsAndOwnerPrefixes)
{
    // Database and owner prefixes go, but a table prefix on a column stays: dbo.T.col becomes
    // T.col. Bracketed names turn into double-quoted ones, which keeps names with spaces whole.
    // The last case guards the star of a select list from being read as a multiplication.
    const Case cases[] = {
        {"SELECT * FROM t with(nolock) WHERE a = 1", "SELECT * FROM t WHERE a = 1"},
        {"SELECT * FROM t WITH (NOLOCK)", "SELECT * FROM t"},
        {"SELECT * FROM t   With ( NoLock )  x", "SELECT * FROM t x"},
        {"SELECT * FROM t (nolock)", "SELECT * FROM t"},
        {"SELECT * FROM t a WITH (UPDLOCK, HOLDLOCK) JOIN u WITH(NOLOCK) ON u.a = a.a",
         "SELECT * FROM t a JOIN u ON u.a = a.a"},
        {"BEGIN TRAN\nSELECT * FROM t WITH (UPDLOCK)\nCOMMIT",
         "BEGIN IMMEDIATE ; SELECT * FROM t ; COMMIT"},
        {"SELECT dbo.T.col FROM dbo.T", "SELECT T.col FROM T"},
        {"SELECT * FROM db..T", "SELECT * FROM T"},
        {"SELECT * FROM db.dbo.T", "SELECT * FROM T"},
        {"SELECT [Nombre Cliente] FROM [dbo].[MA_CUENTAS]",
         "SELECT \"Nombre Cliente\" FROM \"MA_CUENTAS\""},
        {"INSERT INTO T ([Fecha DESDE], b) VALUES (1, 2)",
         "INSERT INTO T(\"Fecha DESDE\", b) VALUES (1, 2)"},
        {"UPDATE T SET [Fecha Hasta] = 1", "UPDATE T SET \"Fecha Hasta\" = 1"},
        {"SELECT getDate()", "SELECT getdate()"},
        {"SELECT *, a AS a FROM t", "SELECT *, a AS a FROM t"},
    };
    expectAll(cases);
}

// Known functions come out in lower case under the name the engine uses, and the number of
// arguments is checked during translation, so a wrong call or an unknown name fails before SQLite
// sees it. left and right are quoted because SQLite also has them as join keywords.
TEST(TranslatorRewrites, FunctionMap)
{
    // Date parts are bare words in SQL Server and must become texts, with abbreviations spelled
    // out: dd gives 'day', mm gives 'month'. A converted literal can carry its own type as a
    // fourth argument; '31/12/2024' has ten characters, hence varchar(10). SCOPE_IDENTITY()
    // depends on the batch: alone it is NULL, and after an INSERT in the same batch it is
    // last_insert_rowid(). Without that difference a lone call would return the id of an earlier
    // batch's insert.
    const Case cases[] = {
        {"SELECT ISNULL(a, 0), LEN(b), LEFT(c, 2), RIGHT(c, 2) FROM t",
         "SELECT ifnull(a, 0), len(b), \"left\"(c, 2), \"right\"(c, 2) FROM t"},
        {"SELECT SUBSTRING(a, 1, 2), CHARINDEX('x', a), REPLICATE('0', 3), STR(5), SPACE(2)",
         "SELECT substring(a, 1, 2), charindex('x', a), replicate('0', 3), str(5), space(2)"},
        {"SELECT LTRIM(RTRIM(a)), UPPER(a), YEAR(f), MONTH(f), DAY(f) FROM t",
         "SELECT ltrim(rtrim(a)), upper(a), year(f), month(f), day(f) FROM t"},
        {"SELECT DATEADD(day, 1, f), DATEDIFF(dd, f, getdate()), DATEPART(mm, f) FROM t",
         "SELECT dateadd('day', 1, f), datediff('day', f, getdate()), datepart('month', f) FROM t"},
        {"SELECT CONVERT(varchar(10), f, 103), CONVERT(datetime, '31/12/2024', 103)",
         "SELECT tsql_convert('varchar(10)', f, 103), tsql_convert('datetime', '31/12/2024', 103, "
         "'varchar(10)')"},
        {"SELECT CAST(a AS decimal(18, 2)), CAST(b AS int) FROM t",
         "SELECT tsql_convert('decimal(18,2)', a), tsql_convert('int', b) FROM t"},
        {"SELECT SCOPE_IDENTITY()", "SELECT NULL"},
        {"INSERT INTO PEDIDOS (Cantidad) VALUES (1) SELECT SCOPE_IDENTITY()",
         "INSERT INTO PEDIDOS(Cantidad) VALUES (1) ; SELECT last_insert_rowid()"},
        {"SELECT @@IDENTITY AS id", "SELECT last_insert_rowid() AS id"},
        {"SELECT SESSION_CONTEXT(N'usuario_logueado')",
         "SELECT session_context('usuario_logueado')"},
        {"SELECT a FROM t WHERE a COLLATE Latin1_General_CI_AI LIKE '%jose%'",
         "SELECT a FROM t WHERE a COLLATE TSQL_CI_AI LIKE '%jose%'"},
        {"SELECT CHAR(13), ASCII('A'), CEILING(1.2), FLOOR(a), IIF(a = 1, 'x', 'y') FROM t",
         "SELECT char(13), unicode('A'), ceiling(1.2), floor(a), iif(a = 1, 'x', 'y') FROM t"},
        {"SELECT ROUND(a, 2, 1) FROM t", "ERROR: ROUND takes 2 argument(s), not 3"},
        {"SELECT FOO(a) FROM t", "ERROR: unknown function FOO"},
        {"SELECT LEN(a, b) FROM t", "ERROR: LEN takes 1 argument(s), not 2"},
        {"SELECT DATEADD(fortnight, 1, f) FROM t",
         "ERROR: DATEADD with an unknown date part fortnight"},
    };
    expectAll(cases);
}

// Arithmetic with a decimal operand becomes tsql_arith with the scale of SQL Server's answer;
// whole numbers alone, floats and texts keep their own forms.
TEST(TranslatorRewrites, DecimalArithmeticCarriesTheAnswersScale)
{
    // The last argument is the scale of the result. A product adds the scales, 2 + 1 = 3 for Kilos
    // * 1.5, and a sum keeps the larger one. A quotient takes the left scale plus the divisor's
    // precision plus 1, but at least 6: Kilos / 4 has 2 + 1 + 1 = 4 and so gets 6, while Kilos /
    // Cantidad has 2 + 10 + 1 = 13, an int counting as ten digits. SUM(Kilos) is a decimal(38,2),
    // so its quotient would pass 38 digits and the scale is cut back to 6.
    const Case cases[] = {
        {"SELECT Kilos / 4 FROM PEDIDOS", "SELECT tsql_arith('/', Kilos, 4, 6) FROM PEDIDOS"},
        {"SELECT Kilos / Cantidad FROM PEDIDOS",
         "SELECT tsql_arith('/', Kilos, Cantidad, 13) FROM PEDIDOS"},
        {"SELECT Kilos * 1.5 - 2 FROM PEDIDOS",
         "SELECT tsql_arith('-', tsql_arith('*', Kilos, 1.5, 3), 2, 3) FROM PEDIDOS"},
        {"SELECT 1 + Kilos * Cantidad FROM PEDIDOS",
         "SELECT tsql_arith('+', 1, tsql_arith('*', Kilos, Cantidad, 2), 2) FROM PEDIDOS"},
        {"SELECT (Kilos + 1) / 2 FROM PEDIDOS",
         "SELECT tsql_arith('/', (tsql_arith('+', Kilos, 1, 2)), 2, 6) FROM PEDIDOS"},
        {"SELECT SUM(Kilos) / COUNT(*) FROM PEDIDOS",
         "SELECT tsql_arith('/', sum(Kilos), count(*), 6) FROM PEDIDOS"},
        {"SELECT CAST(Cantidad AS decimal(9,3)) / 2 FROM PEDIDOS",
         "SELECT tsql_arith('/', tsql_convert('decimal(9,3)', Cantidad, NULL, 'int'), 2, 6) "
         "FROM PEDIDOS"},
        {"SELECT Cantidad / 2, Cantidad * 3 FROM PEDIDOS",
         "SELECT Cantidad / 2, tsql_int('*', Cantidad, 3) FROM PEDIDOS"},
        {"SELECT Kilos * 1e2, Nombre + Kilos FROM PEDIDOS",
         "SELECT Kilos * 1e2, tsql_add(Nombre, Kilos) FROM PEDIDOS"},
    };
    expectAll(cases);
}

// SQLite's + turns texts into numbers, so 'a' + 'b' would give 0. The form is therefore chosen
// from the operand types: two texts take ||, two whole numbers tsql_int, a decimal with a number
// tsql_arith, and a datetime with a number tsql_date_arith. When a type is unknown, as for the
// columns of t, or a text meets a number, the sum goes to tsql_add with both operands.
TEST(TranslatorRewrites, PlusAddsNumbersAndJoinsTexts)
{
    // Grouping must stay left to right, since the meaning can change with it: a + b + c becomes
    // tsql_add(tsql_add(a, b), c). The operands must also end where SQL Server ends them: a
    // product or an earlier subtraction belongs to the left side, a leading minus stays with its
    // number, a comparison or AND closes the sum, and a CASE is taken whole from CASE to END.
    const Case cases[] = {
        {"SELECT 1 + 2", "SELECT tsql_int('+', 1, 2)"},
        {"SELECT 'a' + 'b'", "SELECT 'a' || 'b'"},
        {"SELECT a + b FROM t", "SELECT tsql_add(a, b) FROM t"},
        {"SELECT a + b + c FROM t", "SELECT tsql_add(tsql_add(a, b), c) FROM t"},
        {"SELECT a - 1 + b FROM t", "SELECT tsql_add(a - 1, b) FROM t"},
        {"SELECT a * 2 + 1 FROM t", "SELECT tsql_add(a * 2, 1) FROM t"},
        {"SELECT Nombre + ' ' + Codigo FROM PEDIDOS",
         "SELECT Nombre || ' ' || Codigo FROM PEDIDOS"},
        // A decimal with a whole number keeps the decimal's scale.
        {"SELECT Kilos + Cantidad FROM PEDIDOS",
         "SELECT tsql_arith('+', Kilos, Cantidad, 2) FROM PEDIDOS"},
        {"SELECT Nombre + Cantidad FROM PEDIDOS", "SELECT tsql_add(Nombre, Cantidad) FROM PEDIDOS"},
        {"SELECT -1 + a FROM t", "SELECT tsql_add(-1, a) FROM t"},
        {"SELECT a FROM t WHERE b = c + 'x' AND d = 1",
         "SELECT a FROM t WHERE b = tsql_add(c, 'x') AND d = 1"},
        {"SELECT CASE WHEN a = 1 THEN b + 'x' ELSE 'y' END + c FROM t",
         "SELECT tsql_add(CASE WHEN a = 1 THEN tsql_add(b, 'x') ELSE 'y' END, c) FROM t"},
        {"SELECT ISNULL(a, '') + LTRIM(b) FROM t",
         "SELECT tsql_add(ifnull(a, ''), ltrim(b)) FROM t"},
        // A datetime moved by days stays a datetime.
        {"SELECT Fecha - 1, 0.5 + Fecha FROM PEDIDOS",
         "SELECT tsql_date_arith('-', Fecha, 1), tsql_date_arith('+', 0.5, Fecha) FROM PEDIDOS"},
    };
    expectAll(cases);
}

// SQLite answers a division by zero with NULL where SQL Server raises an error, so a divisor that
// could be zero is routed through tsql_divide or tsql_modulo. A literal other than zero can't fail
// and keeps the plain operator; the literal 0 is wrapped like a column.
TEST(TranslatorRewrites, DivisionsStopAtAZeroDivisor)
{
    // The left operand takes in the whole product or quotient before it, so x.a * 2 / (b - 1) - c
    // wraps x.a * 2 and leaves the subtraction outside. A chain nests from the left: a / b / c
    // checks b first, then c. A sign before the divisor goes along with it, as in -c.
    const Case cases[] = {
        {"SELECT a / 100, a % 7, a / 2.5 FROM t", "SELECT a / 100, a % 7, a / 2.5 FROM t"},
        {"SELECT a / b FROM t", "SELECT tsql_divide(a, b) FROM t"},
        {"SELECT x.a * 2 / (b - 1) - c FROM t x",
         "SELECT tsql_divide(x.a * 2, (b - 1)) - c FROM t x"},
        {"SELECT a / b / c, a % LEN(b) FROM t",
         "SELECT tsql_divide(tsql_divide(a, b), c), tsql_modulo(a, len(b)) FROM t"},
        {"SELECT a FROM t WHERE b / -c > 1 AND d / 0 = 1",
         "SELECT a FROM t WHERE tsql_divide(b, -c) > 1 AND tsql_divide(d, 0) = 1"},
        {"SELECT 1 + a / @n", "SELECT tsql_add(1, tsql_divide(a, tsql_var('n')))"},
    };
    expectAll(cases);
}

// Calls sqlite::isoDate directly, without a statement around the text. Slashed dates are read day
// first, so 01/02/2024 is the first of February and 01/13/2024 fails for its month 13. An empty
// result means the text was refused.
TEST(TranslatorRewrites, DateTextsAsSqlServerReadsThem)
{
    // Two-digit years split at 50: 49 is 2049 and 50 is 1950. A date without a time gets midnight,
    // so that all results begin with the same layout and sort as texts in date order. Outer spaces
    // are ignored, but trailing letters, an hour of 25, a three-digit year and a run of seven
    // digits are refused.
    const Case cases[] = {
        {"01/02/2024", "2024-02-01 00:00:00"},
        {"1/2/2024", "2024-02-01 00:00:00"},
        {"15/02/24 13:45", "2024-02-15 13:45:00"},
        {"15/02/50", "1950-02-15 00:00:00"},
        {"15/02/49", "2049-02-15 00:00:00"},
        {"31/12/2024 23:59:59", "2024-12-31 23:59:59"},
        {"20240315 10:00:00", "2024-03-15 10:00:00"},
        {"20240315", "2024-03-15 00:00:00"},
        {"2024-03-15", "2024-03-15 00:00:00"},
        {"2024-03-15T08:09:10.123", "2024-03-15 08:09:10.123"},
        {" 01/02/2024 ", "2024-02-01 00:00:00"},
        {"31/02/2024", ""},
        {"01/13/2024", ""},
        {"01/02/202", ""},
        {"01/02/2024 25:00", ""},
        {"01/02/2024x", ""},
        {"2024031", ""},
        {"abc", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sqlite::isoDate(QString::fromUtf8(c.tsql)).toStdString(), std::string(c.sqlite))
            << c.tsql;
}

// A literal is rewritten according to what it is compared with. Beside a datetime it must have the
// ISO layout, because SQLite compares the two as texts and '01/02/2024' would sort before any date
// of 2024. Beside a text column such as Nombre the same literal stays untouched. An impossible
// date is left to tsql_convert in the statement instead of failing the translation.
TEST(TranslatorRewrites, LiteralsMeetingColumns)
{
    // A datetime counts 300 ticks a second: .005 is 1.5 ticks, rounds to 2, and reads .007. In
    // SQLite a function's result has no collation of its own, so comparisons between computed
    // texts, or with a literal, name TSQL, while bare columns keep theirs; on the numbers of LEN
    // it changes nothing. A number makes the text side convert: SQLite would otherwise turn the 1
    // beside Codigo into '1' and miss '01'. In the EXISTS case the alias c has to be found in the
    // outer query.
    const Case cases[] = {
        {"SELECT * FROM PEDIDOS WHERE Fecha >= '01/02/2024' AND Fecha < '15/02/24 13:45'",
         "SELECT * FROM PEDIDOS WHERE Fecha >= '2024-02-01 00:00:00' AND Fecha < '2024-02-15 "
         "13:45:00'"},
        {"SELECT * FROM PEDIDOS p WHERE p.Fecha BETWEEN '20240101 00:00:00' AND '20241231 "
         "23:59:59'",
         "SELECT * FROM PEDIDOS p WHERE p.Fecha BETWEEN '2024-01-01 00:00:00' AND '2024-12-31 "
         "23:59:59'"},
        {"SELECT * FROM PEDIDOS WHERE '2024-03-01' <= Fecha",
         "SELECT * FROM PEDIDOS WHERE '2024-03-01 00:00:00' <= Fecha"},
        // A datetime keeps three-hundredths of a second.
        {"SELECT * FROM PEDIDOS WHERE Fecha = '2024-03-01 10:00:00.005'",
         "SELECT * FROM PEDIDOS WHERE Fecha = '2024-03-01 10:00:00.007'"},
        // A CASE value of another type is converted to the CASE's where it is chosen.
        {"SELECT CASE WHEN Cantidad > 0 THEN Kilos ELSE 'x' END FROM PEDIDOS",
         "SELECT CASE WHEN Cantidad > 0 THEN Kilos ELSE (tsql_convert('decimal(18,2)', 'x')) END "
         "FROM PEDIDOS"},
        {"SELECT * FROM PEDIDOS WHERE Nombre = '01/02/2024'",
         "SELECT * FROM PEDIDOS WHERE Nombre = '01/02/2024'"},
        {"SELECT * FROM PEDIDOS WHERE Fecha = '31/02/2024'",
         "SELECT * FROM PEDIDOS WHERE Fecha = (tsql_convert('datetime', '31/02/2024'))"},
        {"SELECT * FROM t WHERE DATEADD(day, 1, f) > '31/12/2024' AND getDate() < '01/01/30'",
         "SELECT * FROM t WHERE dateadd('day', 1, f) > '2024-12-31 00:00:00' AND getdate() < "
         "'2030-01-01 00:00:00'"},
        {"SELECT * FROM t WHERE '31/12/2024' <= CONVERT(datetime, f) AND CONVERT(varchar(10), f) "
         "= '31/12/2024'",
         "SELECT * FROM t WHERE '2024-12-31 00:00:00' <= tsql_convert('datetime', f) AND "
         "tsql_convert('varchar(10)', f) = '31/12/2024' COLLATE TSQL"},
        {"SELECT * FROM t WHERE LTRIM(a) = 'x' AND 'y' = RTRIM(b) AND c = 'z' AND 'w' = t.d",
         "SELECT * FROM t WHERE ltrim(a) = 'x' COLLATE TSQL AND 'y' COLLATE TSQL = rtrim(b) AND "
         "c = 'z' AND 'w' = t.d"},
        // Two computed texts compare as the server's collation does (and so an index on the
        // trimmed key serves a join on it); a keyword before a bracket is no call.
        {"SELECT * FROM e LEFT JOIN a ON LTRIM(RTRIM(a.k)) = LTRIM(RTRIM(e.k)) WHERE e.id = 1",
         "SELECT * FROM e LEFT JOIN a ON ltrim(rtrim(a.k)) = ltrim(rtrim(e.k)) COLLATE TSQL "
         "WHERE e.id = 1"},
        {"SELECT * FROM t WHERE UPPER(a) <> LOWER(b) AND LEN(a) = LEN(b) OR (a) = (b)",
         "SELECT * FROM t WHERE upper(a) <> lower(b) COLLATE TSQL AND len(a) = len(b) COLLATE "
         "TSQL OR (a) = (b)"},
        {"SELECT * FROM t WHERE CONVERT(datetime, a) = DATEADD(day, 1, b)",
         "SELECT * FROM t WHERE tsql_convert('datetime', a) = dateadd('day', 1, b)"},
        {"SELECT * FROM t WHERE RTRIM(LTRIM(a)) = 2024 AND LTRIM(b) = 1.5",
         "SELECT * FROM t WHERE tsql_convert('int', rtrim(ltrim(a))) = 2024 AND "
         "tsql_convert('float', ltrim(b)) = 1.5"},
        {"SELECT * FROM PEDIDOS WHERE Codigo = 1",
         "SELECT * FROM PEDIDOS WHERE tsql_convert('int', Codigo) = 1"},
        {"SELECT * FROM PEDIDOS WHERE 2.5 < Nombre",
         "SELECT * FROM PEDIDOS WHERE 2.5 < tsql_convert('float', Nombre)"},
        {"SELECT * FROM PEDIDOS WHERE Cantidad = '5'",
         "SELECT * FROM PEDIDOS WHERE Cantidad = '5'"},
        {"SELECT * FROM CAJAS c WHERE EXISTS (SELECT 1 FROM PEDIDOS p WHERE p.ID = c.IdPedido "
         "AND c.Alta > '01/01/2024')",
         "SELECT * FROM CAJAS c WHERE EXISTS (SELECT 1 FROM PEDIDOS p WHERE p.ID = c.IdPedido "
         "AND c.Alta > '2024-01-01 00:00:00')"},
    };
    expectAll(cases);
}

// Values are fitted to the column they are written to, found by name or by position. Codigo holds
// four characters and SQLite doesn't pad, so '1' is stored as '1' and three spaces; literals in a
// WHERE are not padded. An INSERT without a column list gets one that leaves out IdCaja, so three
// values meet three columns. Too many values are refused with both counts.
TEST(TranslatorRewrites, Writes)
{
    // In SQLite's UPDATE ... FROM the target must not appear again in the FROM list, or it would
    // be joined to itself. So the target is taken out, its ON condition moves to the WHERE, and
    // each condition gets parentheses when there are two, which keeps an OR inside one from
    // swallowing the other. SET names lose their alias. SQLite's DELETE has no join, so the joined
    // form picks the rowids in a subquery first.
    const Case cases[] = {
        {"INSERT PEDIDOS (Codigo, Fecha, Nombre) VALUES ('1', '05/03/2024', '05/03/2024')",
         "INSERT INTO PEDIDOS(Codigo, Fecha, Nombre) VALUES ('1   ', '2024-03-05 00:00:00', "
         "'05/03/2024')"},
        {"INSERT INTO CAJAS VALUES (1, '20240305 10:00:00', N'x')",
         "INSERT INTO CAJAS(IdPedido, Alta, Nota) VALUES (1, '2024-03-05 10:00:00', 'x')"},
        {"INSERT INTO CAJAS (IdPedido, Nota) SELECT TOP 1 ID, Nombre FROM PEDIDOS ORDER BY ID",
         "INSERT INTO CAJAS(IdPedido, Nota) SELECT ID, Nombre FROM PEDIDOS ORDER BY ID LIMIT 1"},
        {"INSERT INTO PEDIDOS (Kilos, Fecha, Nombre) SELECT IdCaja * 2, '01/02/2024', Nota AS n "
         "FROM CAJAS",
         "INSERT INTO PEDIDOS(Kilos, Fecha, Nombre) SELECT (tsql_convert('decimal(18,2)', "
         "tsql_int('*', IdCaja, 2))), '2024-02-01 00:00:00', Nota AS \"n\" FROM CAJAS"},
        {"INSERT INTO CAJAS (IdPedido) VALUES (1, 2)",
         "ERROR: INSERT into CAJAS names 1 column(s) but gives 2 value(s)"},
        {"UPDATE PEDIDOS SET Fecha = '01/06/2024', Codigo = 'AB' WHERE ID = 3",
         "UPDATE PEDIDOS SET Fecha = '2024-06-01 00:00:00', Codigo = 'AB  ' WHERE ID = 3"},
        {"UPDATE dbo.PEDIDOS SET Nombre = Nombre + 'x' WHERE Fecha < '01/01/2024'",
         "UPDATE PEDIDOS SET Nombre = Nombre || 'x' WHERE Fecha < '2024-01-01 00:00:00'"},
        {"UPDATE c SET c.Nota = p.Nombre FROM CAJAS c INNER JOIN PEDIDOS p ON p.ID = c.IdPedido "
         "WHERE p.Codigo = 'X'",
         "UPDATE CAJAS AS c SET Nota = p.Nombre FROM PEDIDOS p WHERE (p.ID = c.IdPedido) AND "
         "(p.Codigo = 'X')"},
        {"UPDATE CAJAS SET Nota = p.Nombre FROM PEDIDOS p WHERE p.ID = CAJAS.IdPedido",
         "UPDATE CAJAS SET Nota = p.Nombre FROM PEDIDOS p WHERE p.ID = CAJAS.IdPedido"},
        {"UPDATE CAJAS SET Nota = 'x' FROM CAJAS JOIN PEDIDOS p ON p.ID = CAJAS.IdPedido",
         "UPDATE CAJAS SET Nota = 'x' FROM PEDIDOS p WHERE p.ID = CAJAS.IdPedido"},
        {"DELETE CAJAS WHERE IdPedido = 1", "DELETE FROM CAJAS WHERE IdPedido = 1"},
        {"DELETE FROM CAJAS", "DELETE FROM CAJAS"},
        {"DELETE c FROM CAJAS c JOIN PEDIDOS p ON p.ID = c.IdPedido WHERE p.Kilos > 1",
         "DELETE FROM CAJAS WHERE rowid IN (SELECT c.rowid FROM CAJAS c JOIN PEDIDOS p ON p.ID "
         "= c.IdPedido WHERE p.Kilos > 1)"},
        {"TRUNCATE TABLE CAJAS", "DELETE FROM CAJAS"},
    };
    expectAll(cases);
}

// Variables become calls that store and read values by name. The declared type is remembered for
// the rest of the batch: after DECLARE @n int, SET converts its value to int and @n * 2 counts as
// whole-number arithmetic. A DECLARE without a value still stores NULL, so a value left under that
// name can't show through.
TEST(TranslatorRewrites, VariablesSessionContextAndConditions)
{
    // The condition of an IF becomes a SELECT that yields 1 or 0. A NULL @n makes the comparison
    // NULL, the CASE falls to ELSE 0, and the body is skipped, as in SQL Server.
    // sp_set_session_context gives the same text for positional and named arguments, and
    // @read_only = 0 leaves no trace in it.
    const Case cases[] = {
        {"DECLARE @n int, @s varchar(10) = 'x'",
         "DO SELECT tsql_var_set('n', NULL), tsql_var_set('s', tsql_convert('varchar(10)', 'x'))"},
        {"DECLARE @n int\nSET @n = 4\nSELECT @n * 2",
         "DO SELECT tsql_var_set('n', NULL) ; DO SELECT tsql_var_set('n', tsql_convert('int', 4)) "
         "; "
         "SELECT tsql_int('*', tsql_var('n'), 2)"},
        {"EXEC sp_set_session_context 'usuario_logueado', 'ANA'",
         "DO SELECT tsql_set_session_context('usuario_logueado', 'ANA')"},
        {"EXEC sp_set_session_context @key = N'usuario_logueado', @value = 'ANA', @read_only = 0",
         "DO SELECT tsql_set_session_context('usuario_logueado', 'ANA')"},
        {"IF @n > 1 SELECT 1", "IF SELECT CASE WHEN tsql_var('n') > 1 THEN 1 ELSE 0 END THEN { "
                               "SELECT 1 }"},
        {"SELECT @@TRANCOUNT AS N", "SELECT tsql_trancount() AS N"},
        {"IF @@TRANCOUNT > 0 COMMIT", "IF SELECT CASE WHEN tsql_trancount() > 0 THEN 1 ELSE 0 END "
                                      "THEN { COMMIT }"},
        {"SELECT @@SERVERNAME", "ERROR: unsupported system variable @@SERVERNAME"},
    };
    expectAll(cases);
}

// SQLite allows AUTOINCREMENT just on an INTEGER PRIMARY KEY, so an identity column takes the key
// itself; a key declared on another column then becomes UNIQUE, since a table has one primary key.
// SQLite also ignores the length in varchar(n), hence the CHECK for sized texts; text and
// varchar(MAX) have none. What can't be carried over is an error that names it, so no option is
// lost silently.
TEST(TranslatorRewrites, SchemaStatements)
{
    // sqlite_sequence holds the last number used, so IDENTITY(100, 1) stores 99 and the first row
    // gets 100; the DELETE before it prevents a second entry for the table. ADD COLUMN with a
    // default fills existing rows with it in SQLite, while SQL Server leaves them NULL when the
    // column allows it, so an UPDATE follows; without a default there is none. An indexed
    // expression needs the collation that comparisons use, or SQLite can't serve them from the
    // index.
    const Case cases[] = {
        {"CREATE TABLE [dbo].[T] ([ID] [int] IDENTITY(1,1) NOT NULL, [Codigo] [char](4) NOT "
         "NULL, [Alta] [datetime] NULL CONSTRAINT [DF_T_Alta] DEFAULT (getdate()), CONSTRAINT "
         "[PK_T] PRIMARY KEY CLUSTERED ([ID] ASC) WITH (PAD_INDEX = OFF) ON [PRIMARY]) ON "
         "[PRIMARY]",
         "CREATE TABLE \"T\"(\"ID\" INTEGER CONSTRAINT \"PK_T\" PRIMARY KEY AUTOINCREMENT, "
         "\"Codigo\" char(4) NOT NULL COLLATE TSQL CONSTRAINT tsql_size_Codigo CHECK "
         "(length(\"Codigo\") <= 4), \"Alta\" "
         "datetime NULL CONSTRAINT \"DF_T_Alta\" DEFAULT ((getdate())))"},
        {"CREATE TABLE T (Grupo varchar(20) NOT NULL, Clave varchar(50) NOT NULL, Nota text, "
         "Importe decimal(18, 2) DEFAULT 0, CONSTRAINT PK_T PRIMARY KEY (Grupo, Clave))",
         "CREATE TABLE \"T\"(\"Grupo\" varchar(20) NOT NULL COLLATE TSQL CONSTRAINT "
         "tsql_size_Grupo CHECK (length(\"Grupo\") <= 20), \"Clave\" varchar(50) NOT NULL "
         "COLLATE TSQL CONSTRAINT tsql_size_Clave CHECK (length(\"Clave\") <= 50), \"Nota\" text "
         "COLLATE TSQL, \"Importe\" decimal(18,2) DEFAULT (0), CONSTRAINT \"PK_T\" PRIMARY KEY "
         "(Grupo, Clave))"},
        {"CREATE TABLE T (ID int IDENTITY, Cod varchar(4), CONSTRAINT PK PRIMARY KEY (Cod))",
         "CREATE TABLE \"T\"(\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" varchar(4) COLLATE "
         "TSQL CONSTRAINT tsql_size_Cod CHECK (length(\"Cod\") <= 4), CONSTRAINT \"PK\" UNIQUE "
         "(Cod))"},
        {"CREATE TABLE T (Nombre varchar(50) NOT NULL, Valor [varchar](MAX) NULL)",
         "CREATE TABLE \"T\"(\"Nombre\" varchar(50) NOT NULL COLLATE TSQL CONSTRAINT "
         "tsql_size_Nombre CHECK (length(\"Nombre\") <= 50), \"Valor\" varchar NULL COLLATE "
         "TSQL)"},
        {"ALTER TABLE dbo.PEDIDOS ADD Obs nvarchar(30) NULL CONSTRAINT DF_Obs DEFAULT ('')",
         "DO ALTER TABLE \"PEDIDOS\" ADD COLUMN \"Obs\" nvarchar(30) NULL CONSTRAINT \"DF_Obs\" "
         "DEFAULT (('')) COLLATE TSQL CONSTRAINT tsql_size_Obs CHECK (length(\"Obs\") <= 30) ; "
         "DO UPDATE \"PEDIDOS\" SET \"Obs\" = NULL"},
        {"ALTER TABLE T ADD [DEBE-HABER] char(1) NULL",
         "DO ALTER TABLE \"T\" ADD COLUMN \"DEBE-HABER\" char(1) NULL COLLATE TSQL CONSTRAINT "
         "\"tsql_size_DEBE-HABER\" CHECK (length(\"DEBE-HABER\") <= 1)"},
        {"CREATE VIEW dbo.SS_T AS SELECT TOP 100 PERCENT * FROM T WITH (NOLOCK) WHERE a = 1",
         "CREATE VIEW \"SS_T\" AS SELECT * FROM T WHERE a = 1"},
        {"DROP VIEW dbo.SS_T", "DROP VIEW \"SS_T\""},
        {"CREATE NONCLUSTERED INDEX IX_T ON dbo.T (Cod ASC)",
         "CREATE INDEX \"IX_T\" ON \"T\"(Cod ASC)"},
        // An index on an expression (the embedded engine's own schema) orders as texts compare.
        {"CREATE INDEX IX_T ON [dbo].[T] (LTRIM(RTRIM([Cod])), Alta DESC, UPPER(b) COLLATE "
         "Latin1_General_CS_AS)",
         "CREATE INDEX \"IX_T\" ON \"T\"(ltrim(rtrim(\"Cod\")) COLLATE TSQL, Alta DESC, upper(b) "
         "COLLATE BINARY)"},
        {"CREATE TABLE T (ID int IDENTITY(100, 1) NOT NULL, Nota varchar(4))",
         "CREATE TABLE \"T\"(\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nota\" varchar(4) COLLATE "
         "TSQL CONSTRAINT tsql_size_Nota CHECK (length(\"Nota\") <= 4)) ; DELETE FROM "
         "sqlite_sequence WHERE name = 'T' ; INSERT INTO sqlite_sequence (name, seq) VALUES ('T', "
         "99)"},
        {"CREATE TABLE T (ID int IDENTITY(1, 2) NOT NULL)",
         "ERROR: column ID: IDENTITY(1, 2) is not supported; only an identity that starts at 1 "
         "or above and counts up by 1"},
        {"CREATE PROCEDURE p AS SELECT 1", "ERROR: unsupported statement CREATE PROCEDURE"},
        {"CREATE TABLE T (a int ROWGUIDCOL)", "ERROR: column a: unsupported \"ROWGUIDCOL\""},
    };
    expectAll(cases);
}
