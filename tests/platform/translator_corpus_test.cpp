// The translator's corpus: SQL Server statements of the kinds the system sends, run end to end
// on a real SQLite file created from db/schema.sql, checking the rows they give or leave.
#include "translator_engine.h"

#include "platform/ado/embedded_schema.h"
#include "platform/sqlite/batch.h"
#include "platform/sqlite/translator_columns.h"
#include "platform/sqlite/translator_schema.h"
#include "support/support.h"

#include <QDate>
#include <gtest/gtest.h>

using translatortest::BatchResult;
using translatortest::rowsText;

namespace
{

// Plant rows in SQL Server's dialect: they go through the translator like everything else.
const char* const fixture = R"sql(
CREATE TABLE dbo.Piezas (
    IdPieza int IDENTITY(1,1) NOT NULL,
    Codigo char(6) NOT NULL,
    Tropa varchar(10) NULL,
    Fecha datetime NULL,
    Kilos decimal(18, 2) NULL,
    Cantidad int NULL,
    Nota varchar(20) NULL,
    CONSTRAINT PK_Piezas PRIMARY KEY CLUSTERED (IdPieza)
)
CREATE TABLE dbo.Tropas (Tropa varchar(10) NOT NULL PRIMARY KEY, Productor varchar(30) NULL)
INSERT INTO Piezas (Codigo, Tropa, Fecha, Kilos, Cantidad, Nota)
VALUES ('A1', '100', '01/03/2024', 10.5, 1, 'José')
INSERT INTO Piezas (Codigo, Tropa, Fecha, Kilos, Cantidad, Nota)
VALUES ('A2', '100', '02/03/2024 08:30', 20, 2, 'ana ')
INSERT INTO Piezas (Codigo, Tropa, Fecha, Kilos, Cantidad, Nota)
VALUES ('   1', '200', '20240315 10:00:00', NULL, 3, '  x')
INSERT INTO Tropas (Tropa, Productor) VALUES ('100', 'Campos del Sur')
INSERT INTO Tropas (Tropa, Productor) VALUES ('300', 'La Loma')
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, valoraux, PoliticaNegocio)
VALUES ('DATOS', 'NOMBRE', 'Frigorífico Demo', NULL, 0)
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('BaseDeDatos', 'TIMEOUT', '120')
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, UNegocio) VALUES ('ANA', 'TORV', 'xyz', '   1')
INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('EMP', 'empaque.exe;otro.exe', 'Empaque')
INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'EMP')
INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, MedioDePago) VALUES ('1.1.01', 'CAJ', 'Caja', 'EF')
INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, MedioDePago) VALUES ('1.1.02', 'BCO', 'Banco Nación', 'RB')
INSERT INTO v_ta_unidadNegocio (codigo, DESCRIPCION, razon_social, Cuit, PDV) VALUES ('   1', 'Central', 'Demo SA', '30-1', '0001')
)sql";

// Runs T-SQL batches against a database that SetUp fills again before each test. Within one test
// the cases share that database, so a case sees the rows, columns and triggers left by those above
// it, and many expected counts and ids depend on that order. Adding, removing or moving a writing
// case means working out the later answers again.
class TranslatorCorpus : public ::testing::Test
{
  protected:
    // The schema script has to run before the plant rows, because those also go into tables the
    // fixture text does not create, such as TA_CONFIGURACION and MA_CUENTAS. A fatal assertion
    // here makes GoogleTest skip the test's body, so the cases do not run on a half-filled
    // database.
    void SetUp() override
    {
        engine =
            std::make_unique<translatortest::Engine>(testsupport::inProgramFolder("corpus.db"));
        QString error;
        QString schema = sqlite::schemaScript(QStringLiteral("PLANTA"), &error);
        // An empty script is how a failed read shows itself; the reason is in error, which is
        // printed with the assertion.
        ASSERT_FALSE(schema.isEmpty()) << error.toStdString();
        // A batch that gives no rows comes out as an empty text and a failed one as "ERROR: ...",
        // so comparing with "" is what proves that the script ran.
        ASSERT_EQ(rowsText(engine->run(schema)), "");
        // IdPieza is an IDENTITY column, so the three pieces are numbered in the order of their
        // INSERTs: 'A1' is 1, 'A2' is 2 and '   1' is 3. The tests name the pieces by these
        // numbers, so a new piece in the fixture belongs after them, and would still move the
        // counts.
        ASSERT_EQ(rowsText(engine->run(QString::fromUtf8(fixture))), "");
    }
    void TearDown() override { engine.reset(); }

    // Gives the batch's answer as one text: columns parted by '|', rows by ';', a null as NULL,
    // and a failure as "ERROR: number: message". Two rows of one column read "1;2". A query that
    // finds nothing and a batch that asks nothing both give "", so a write is checked by a SELECT
    // after it.
    std::string rows(const char* tsql) { return rowsText(engine->run(QString::fromUtf8(tsql))); }

    // One batch and the text that rows() must give for it. The list named errors in
    // ValuesTakeTheirDeclaredTypes uses the second field differently: there it holds just the
    // error number.
    struct Case {
        const char* tsql;
        const char* rows;
    };
    // The array's length is deduced, so a list can grow without a count to keep in step. The cases
    // run in the order written, on the same database.
    template <size_t N> void expectAll(const Case (&cases)[N])
    {
        // A failed EXPECT lets the loop go on, so one wrong answer does not hide the others, and
        // the statement is printed because all the cases fail at this same place. A failed write
        // can still make later cases fail with it.
        for (const Case& c : cases)
            EXPECT_EQ(rows(c.tsql), c.rows) << c.tsql;
    }

    // Empty until SetUp makes the engine and again after TearDown, so rows() can be called just
    // between the two.
    std::unique_ptr<translatortest::Engine> engine;
};

} // namespace

// Text comparisons here ignore case and trailing blanks, so 'Nombre  ' finds NOMBRE, while leading
// blanks count: the unit's code has to be written '   1'. LIKE ignores case too, as 'ban%' finding
// 'Banco Nación' shows.
TEST_F(TranslatorCorpus, QueriesOfTheDataLayer)
{
    // The SELECT * answers also fix the column order and the defaults of the schema script. The
    // MA_CUENTAS row was inserted with four values, so the 1, 0 and 0 after EF come from the
    // table's defaults; a column added to that table changes this case and the one over its view
    // SS_MA_CUENTAS.
    const Case cases[] = {
        {"SELECT TOP 1  * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='nombre'",
         "DATOS|NOMBRE|Frigorífico Demo|NULL|0|NULL"},
        {"SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'Nombre  '",
         "Frigorífico Demo|NULL"},
        {"SELECT VALOR FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'timeout' AND GRUPO "
         "='BaseDeDatos'",
         "120"},
        {"SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  'caj'",
         "1.1.01|CAJ|Caja|EF|1|0|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"},
        {"SELECT MAX(IdPieza) AS MAYOR FROM Piezas", "3"},
        {"SELECT MIN(Codigo) AS MENOR FROM MA_CUENTAS  with(nolock)  WHERE MedioDePago = 'RB'",
         "1.1.02"},
        {"SELECT TOP 1 * FROM V_TA_Cajas with(nolock)  WHERE LTRIM(RTRIM(IDCAJAS)) ='1'", ""},
        {"SELECT razon_social, Cuit, PDV FROM v_ta_unidadNegocio with(nolock) WHERE codigo = '   "
         "1'",
         "Demo SA|30-1|0001"},
        {"SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre FROM TA_TAREAS "
         "with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave WHERE "
         "TA_TAREAS.USUARIO = 'ana' AND TA_MENU.Proceso LIKE '%EMPAQUE%'",
         "ANA|empaque.exe;otro.exe|EMP|Empaque"},
        {"SELECT * FROM TA_USUARIOS with(nolock) WHERE NOMBRE = 'Ana' AND (SISTEMA = 'qv710ap' OR "
         "SISTEMA = 'TORV')",
         "ANA|TORV|xyz|   1|NULL|NULL|NULL"},
        {"select Descripcion,Codigo from MA_CUENTAS  WHERE Descripcion LIKE 'ban%' ORDER BY "
         "Descripcion",
         "Banco Nación|1.1.02"},
        {"SELECT * FROM SS_MA_CUENTAS WHERE Codigo = '1.1.01'",
         "1.1.01|CAJ|Caja|EF|1|0|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"},
    };
    expectAll(cases);
}

// Codigo is char(6), so its values come back padded: '   1' reads as "   1  " and 'A2' as "A2
// ". Nulls sort lowest, as on SQL Server, so ordering by Kilos DESC puts piece 2, with 20, first
// and piece 3, without kilos, last. Lock hints and the dbo or database prefixes leave the rows
// unchanged.
TEST_F(TranslatorCorpus, TopLocksPrefixesAndNames)
{
    // The grid page case, worked through: by Fecha descending the pieces are 3, 2, 1. The
    // innermost TOP 1 takes piece 3 as the page before, NOT IN leaves it out, and TOP 2 of the
    // rest gives 2 and then 1. The outer ORDER BY must sort by the date itself, not by the
    // dd/mm/yyyy text that the select list also calls Fecha.
    const Case cases[] = {
        {"SELECT TOP 2 Codigo FROM Piezas ORDER BY IdPieza DESC", "   1  ;A2    "},
        {"SELECT TOP (1) IdPieza FROM dbo.Piezas WITH (NOLOCK) ORDER BY Kilos DESC", "2"},
        {"SELECT x.IdPieza FROM (SELECT TOP 2 IdPieza FROM Piezas (nolock) ORDER BY IdPieza) x "
         "ORDER BY x.IdPieza DESC",
         "2;1"},
        {"SELECT t.Tropa, (SELECT TOP 1 p.IdPieza FROM Piezas p WHERE p.Tropa = t.Tropa ORDER BY "
         "p.IdPieza DESC) FROM Tropas t ORDER BY t.Tropa",
         "100|2;300|NULL"},
        {"SELECT TOP 100 PERCENT IdPieza FROM Piezas with (NoLock) ORDER BY IdPieza", "1;2;3"},
        // A grid page: the rows after the first n in the order, from a derived table.
        {"SELECT  [IdPieza], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha]  FROM (SELECT TOP 2 *  FROM "
         "Piezas WHERE IdPieza NOT IN (SELECT TOP 1 IdPieza FROM Piezas WHERE Cantidad > 0   "
         "Order by [Fecha] Desc, IdPieza )  and (Cantidad > 0) Order by [Fecha] Desc, IdPieza ) "
         "AS Paginacion  WHERE Cantidad > 0   Order by Paginacion.[Fecha] Desc, "
         "Paginacion.IdPieza ",
         "2|02/03/2024;1|01/03/2024"},
        {"SELECT COUNT(*) FROM db..Piezas a WITH (UPDLOCK, HOLDLOCK) WHERE dbo.a.Cantidad > 1",
         "2"},
        {"SELECT [IdPieza], dbo.Piezas.Tropa FROM [dbo].[Piezas] WHERE [Cantidad] = 3", "3|200"},
        {"SELECT 1 + 2, 'a' + 'b', NULL", "3|ab|NULL"},
        {"SELECT TOP 1 *, Codigo FROM Piezas ORDER BY IdPieza", "1|A1    |100|2024-03-01 "
                                                                "00:00:00|10.5|1|José|A1    "},
    };
    expectAll(cases);
}

// LEN leaves trailing blanks out, so 'ana ' measures 3 and the padded 'A2    ' measures 2. Dates
// written as text are read day first: from 2 March to '10/03/2024' is 8 days. Whole numbers divide
// towards zero, so -7 / 2 is -3, while 7.0 / 2 keeps its decimals and gives 3.5.
TEST_F(TranslatorCorpus, FunctionsAndOperators)
{
    // When a text meets a number, the text is converted: '5' + 1 is 6, and Tropa = 100 finds the
    // pieces of '100'. Two texts compare as texts, so Nota = 'x' does not find '  x', whose
    // leading blanks count, whereas LTRIM(Nota) finds 'ana ' for 'ANA'. A null divisor is no zero
    // divisor: NULLIF(2 - 2, 0) makes the quotient NULL instead of an error.
    const Case cases[] = {
        {"SELECT ISNULL(Kilos, 0) FROM Piezas ORDER BY IdPieza", "10.5;20;0"},
        {"SELECT LEN(Codigo), LEN(Nota), LEFT(Tropa, 2), RIGHT(Tropa, 1) FROM Piezas WHERE "
         "IdPieza = 2",
         "2|3|10|0"},
        {"SELECT SUBSTRING('abcdef', 2, 3), CHARINDEX('C', 'abcdef'), REPLICATE('0', 3) + '7', "
         "'[' + SPACE(2) + ']', STR(12.5, 6, 1)",
         "bcd|3|0007|[  ]|  12.5"},
        {"SELECT LTRIM('  a '), RTRIM('  a ') + '|'", "a |  a|"},
        {"SELECT Nota + '/' + Tropa FROM Piezas WHERE IdPieza = 1", "José/100"},
        {"SELECT Cantidad + 1, Kilos + Cantidad, '5' + 1 FROM Piezas WHERE IdPieza = 2", "3|22|6"},
        {"SELECT CONVERT(varchar(10), Fecha, 103), CONVERT(varchar(8), Fecha, 112) FROM Piezas "
         "WHERE IdPieza = 3",
         "15/03/2024|20240315"},
        {"SELECT CAST('12' AS int) + 1, CONVERT(decimal(18, 2), '3.456'), CONVERT(datetime, "
         "'31/12/2024', 103)",
         "13|3.46|2024-12-31 00:00:00"},
        {"SELECT DATEADD(day, 1, Fecha), DATEDIFF(dd, Fecha, '10/03/2024'), YEAR(Fecha), "
         "MONTH(Fecha), DAY(Fecha), DATEPART(hh, Fecha) FROM Piezas WHERE IdPieza = 2",
         "2024-03-03 08:30:00|8|2024|3|2|8"},
        {"SELECT CASE WHEN YEAR(getDate()) = DATEPART(yyyy, GETDATE()) THEN 'ok' END", "ok"},
        {"SELECT COUNT(*) FROM Piezas WHERE Nota COLLATE Latin1_General_CI_AI = 'jose'", "1"},
        {"SELECT COUNT(*) FROM Piezas WHERE Nota = 'jose'", "0"},
        {"SELECT IdPieza FROM Piezas WHERE Nota = 'ANA' AND Codigo = 'a2'", "2"},
        {"SELECT IdPieza FROM Piezas WHERE Nota = 'x'", ""},
        {"SELECT IdPieza FROM Piezas WHERE 'ANA' = LTRIM(Nota) AND RTRIM(Codigo) = 'a2'", "2"},
        {"SELECT IdPieza FROM Piezas WHERE Tropa = 100 ORDER BY IdPieza", "1;2"},
        {"SELECT IdPieza FROM Piezas WHERE 200 = Tropa", "3"},
        {"SELECT IdPieza FROM Piezas WHERE Tropa + '' = '200'", "3"},
        {"SELECT IdPieza FROM Piezas WHERE RTRIM(LTRIM(IdPieza)) = 2", "2"},
        {"SELECT 7 / 2, 7 % 3, -7 / 2, 7.0 / 2, Kilos / Cantidad * 2, Kilos / 5 FROM Piezas WHERE "
         "IdPieza = 2",
         "3|1|-3|3.5|20|4"},
        {"SELECT COUNT(*) FROM Piezas WHERE Cantidad % 2 = 1 AND 10 / Cantidad > 0", "2"},
        {"SELECT Kilos / NULLIF(Cantidad - 2, 0) FROM Piezas WHERE IdPieza = 2", "NULL"},
    };
    expectAll(cases);
    // ANSI_WARNINGS on, as an ODBC or OLE DB client sets it: a division by zero stops the
    // statement (SQLite alone answers NULL).
    EXPECT_EQ(rows("SELECT Kilos / (Cantidad - 2) FROM Piezas WHERE IdPieza = 2"),
              "ERROR: 8134: Divide by zero error encountered.");
    // The same error with constants alone, where no table and no row take part.
    EXPECT_EQ(rows("SELECT 1 / 0"), "ERROR: 8134: Divide by zero error encountered.");
    // The remainder follows the rule of the division: Cantidad - Cantidad is 0 for each piece, so
    // the statement fails instead of answering nulls.
    EXPECT_EQ(rows("SELECT IdPieza % (Cantidad - Cantidad) FROM Piezas"),
              "ERROR: 8134: Divide by zero error encountered.");
    // As on SQL Server, the text is converted to the number, and a text that is no number fails.
    EXPECT_EQ(rows("SELECT IdPieza FROM Piezas WHERE Codigo = 1").substr(0, 12), "ERROR: 245: ");
}

// Each comparison of a computed text with a literal gains a collation clause, which grows the
// list of the condition's terms while it is walked: many of them in one statement must still
// give the right rows (and read no moved storage, which the sanitized build checks).
TEST_F(TranslatorCorpus, ManyTextComparisonsInOneCondition)
{
    QStringList terms;
    // Odd terms put the computed text on the left and even ones on the right, so both operand
    // orders are walked. Term 37 is odd and becomes LTRIM(Nota) = 'ANA', which finds piece 2 with
    // its note 'ana '. The other 59 look for 'v0', 'v1' and so on, which no note holds.
    for (int i = 0; i < 60; ++i) {
        const QString value = i == 37 ? QStringLiteral("ANA") : QStringLiteral("v%1").arg(i);
        terms << (i % 2 ? QStringLiteral("LTRIM(Nota) = '%1'").arg(value)
                        : QStringLiteral("'%1' = RTRIM(Nota)").arg(value));
    }
    // The condition on Codigo comes after the sixty generated terms and is the one that finds
    // piece 1. Losing the end of the list would give "2", and losing term 37 would give "1".
    const QString tsql = "SELECT IdPieza FROM Piezas WHERE " + terms.join(" OR ") +
                         " OR RTRIM(Codigo) = 'A1' ORDER BY IdPieza";
    EXPECT_EQ(rowsText(engine->run(tsql)), "1;2");
}

// The type of the column that a literal meets decides how it is read. The same '05/04/2024'
// becomes 5 April in Fecha and stays as written in Nota, a varchar. A two-digit year such as 24 or
// 26 is read as 2024 or 2026.
TEST_F(TranslatorCorpus, DatesMeetingColumns)
{
    // A date without a time means midnight. That is why the BETWEEN needs 23:59:59 to reach piece
    // 2, stamped 08:30 on the last day. It is also why the DATEADD case counts 2: piece 1 moves to
    // exactly 02/03/2024 00:00, which is not greater than the literal, while pieces 2 and 3 are
    // past it.
    const Case cases[] = {
        {"SELECT IdPieza FROM Piezas WHERE Fecha >= '02/03/2024' ORDER BY IdPieza", "2;3"},
        {"SELECT IdPieza FROM Piezas WHERE Fecha BETWEEN '01/03/24' AND '02/03/24 23:59:59' ORDER "
         "BY IdPieza",
         "1;2"},
        {"SELECT IdPieza FROM Piezas WHERE Fecha = '20240315 10:00:00'", "3"},
        {"SELECT COUNT(*) FROM Piezas WHERE DATEADD(day, 1, Fecha) > '02/03/2024' AND getDate() > "
         "'01/01/2000'",
         "2"},
        {"UPDATE Piezas SET Fecha = '05/04/2024 07:05', Nota = '05/04/2024' WHERE IdPieza = 1\n"
         "SELECT Fecha, Nota FROM Piezas WHERE IdPieza = 1",
         "2024-04-05 07:05:00|05/04/2024"},
        {"INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario) "
         "VALUES ('PC1','ANA','EMPAQUE','EMPAQUE','16/12/26 09:15','ana')\n"
         "SELECT Ingreso, Maquina FROM Control_Acceso",
         "2026-12-16 09:15:00|PC1"},
        // Written as a date, no day of the calendar: out of range, as the server says.
        {"INSERT INTO Piezas (Codigo, Fecha) VALUES ('B', '30/02/2024')",
         "ERROR: 242: The conversion of a varchar data type to a datetime data type resulted in an "
         "out-of-range value."},
        {"INSERT INTO Piezas (Codigo, Fecha) VALUES ('B', 'mañana')",
         "ERROR: 241: Conversion failed when converting date and/or time from character string."},
    };
    expectAll(cases);
}

// An IF governs just the one statement after it, and an ELSE likewise, so the SELECT on the
// following line runs whichever way the condition goes. The two V_TA_Cajas cases depend on each
// other: the first inserts '   2', so the second finds it and takes the ELSE, leaving one row with
// 'otra'.
TEST_F(TranslatorCorpus, ConditionsVariablesIdentityAndSessionContext)
{
    // The numbers follow from what came before. The fixture used ids 1 to 3, so the two inserts
    // answer 4 and 5. Tropas starts with two rows, the committed transaction makes them 4, and the
    // rolled back DELETE leaves 4. Setting a variable converts to its declared type: '2.505' in a
    // decimal(18,2) becomes 2.51.
    const Case cases[] = {
        {"IF EXISTS (SELECT * FROM Tropas WHERE Tropa = '300') SELECT 'si' ELSE SELECT 'no'", "si"},
        {"IF NOT EXISTS (SELECT * FROM V_TA_Cajas WHERE IDCAJAS = '   2')\n"
         "INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   2', 'CAJA 2')\n"
         "SELECT IDCAJAS + '|' + DESCRIPCION FROM V_TA_Cajas",
         "   2|CAJA 2"},
        {"IF NOT EXISTS (SELECT * FROM V_TA_Cajas WHERE IDCAJAS = '   2') INSERT INTO V_TA_Cajas "
         "(IDCAJAS) VALUES ('   2') ELSE UPDATE V_TA_Cajas SET DESCRIPCION = 'otra' WHERE IDCAJAS "
         "= '   2'\nSELECT COUNT(*), MAX(DESCRIPCION) FROM V_TA_Cajas",
         "1|otra"},
        {"DECLARE @kilos decimal(18,2), @tropa varchar(10) = '100'\nSET @kilos = '2.505'\n"
         "SELECT @kilos, COUNT(*) FROM Piezas WHERE Tropa = @tropa",
         "2.51|2"},
        {"INSERT INTO Piezas (Codigo, Tropa) VALUES ('C9', '300')\nSELECT SCOPE_IDENTITY()", "4"},
        {"INSERT INTO Piezas (Codigo) VALUES ('C10') SELECT @@IDENTITY AS Id", "5"},
        {"EXEC sp_set_session_context 'usuario_logueado', 'ANA'\n"
         "SELECT SESSION_CONTEXT(N'usuario_logueado')",
         "ANA"},
        {"EXEC sp_set_session_context @key = N'usuario_logueado', @value = N'LUIS'\n"
         "SELECT SESSION_CONTEXT(N'usuario_logueado')",
         "LUIS"},
        {"SET NOCOUNT ON\nBEGIN TRANSACTION\r\nINSERT INTO Tropas (Tropa) VALUES ('400')\r\n"
         "INSERT INTO Tropas (Tropa) VALUES ('500')\r\nCOMMIT TRANSACTION\nSELECT COUNT(*) FROM "
         "Tropas",
         "4"},
        {"BEGIN TRAN\nDELETE Tropas WHERE Tropa = (SELECT Tropa FROM Tropas WITH (UPDLOCK) WHERE "
         "Tropa = '400')\nROLLBACK TRAN\nSELECT COUNT(*) FROM Tropas",
         "4"},
    };
    expectAll(cases);
}

// With XACT_ABORT OFF, SQL Server's default, a duplicate key ends only its statement: the batch
// runs on and its error is reported at the end. With XACT_ABORT ON the error ends the batch and
// its transaction.
TEST_F(TranslatorCorpus, AStatementTerminatingErrorEndsOnlyItsStatement)
{
    // The first 12 characters are "ERROR: 2627:", with the closing colon, so the check covers the
    // number without depending on the message's wording.
    EXPECT_EQ(rows("INSERT INTO Tropas (Tropa) VALUES ('100')\nINSERT INTO Tropas (Tropa) VALUES "
                   "('900')\nUPDATE Tropas SET Productor = 'Nuevo' WHERE Tropa = '900'")
                  .substr(0, 12),
              "ERROR: 2627:");
    // The value proves that both statements after the duplicate ran: the insert of '900' and then
    // its update.
    EXPECT_EQ(rows("SELECT Productor FROM Tropas WHERE Tropa = '900'"), "Nuevo");
    // Inside a transaction the rule is the same: '300' is a duplicate, yet '901' is inserted and
    // the COMMIT is reached.
    EXPECT_EQ(rows("BEGIN TRANSACTION\nINSERT INTO Tropas (Tropa) VALUES ('300')\nINSERT INTO "
                   "Tropas (Tropa) VALUES ('901')\nCOMMIT TRANSACTION")
                  .substr(0, 12),
              "ERROR: 2627:");
    // No transaction may stay open after the reported error; together with the count of '901'
    // below, this tells a commit from a rollback, which would also leave 0 open.
    EXPECT_EQ(engine->connection().transactionCount(), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Tropas WHERE Tropa = '901'"), "1");
    // A conversion error ends the batch.
    EXPECT_EQ(rows("INSERT INTO Piezas (Codigo, Cantidad) VALUES ('X1', 'abc')\nINSERT INTO "
                   "Tropas (Tropa) VALUES ('902')")
                  .substr(0, 11),
              "ERROR: 245:");
    // 'abc' does not convert to the int column Cantidad, and unlike the duplicate key this stops
    // the batch, so the insert of '902' after it did not run.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Tropas WHERE Tropa = '902'"), "0");
    // Each of the three keys shows a different thing: '903' was written before the error and must
    // be undone, '300' is the duplicate, and '904' comes after it and must not be reached.
    EXPECT_EQ(rows("SET XACT_ABORT ON\nBEGIN TRANSACTION\nINSERT INTO Tropas (Tropa) VALUES "
                   "('903')\nINSERT INTO Tropas (Tropa) VALUES ('300')\nINSERT INTO Tropas (Tropa) "
                   "VALUES ('904')\nCOMMIT TRANSACTION")
                  .substr(0, 12),
              "ERROR: 2627:");
    // Here the zero comes from the rollback, since the batch ended before its COMMIT.
    EXPECT_EQ(engine->connection().transactionCount(), 0);
    // Sets the option back to its default before counting. A count of 1 would mean that '903'
    // outlived the rollback or that the batch ran on to '904'.
    EXPECT_EQ(rows("SET XACT_ABORT OFF\nSELECT COUNT(*) FROM Tropas WHERE Tropa IN ('903', '904')"),
              "0");
}

// A SET takes just its own text: whatever follows must still run, whether a CR LF, a lone LF, a
// lone CR or a semicolon parts the statements. If an option swallowed what comes after it, the
// closing SELECT would give no row or an old value.
TEST_F(TranslatorCorpus, SessionOptionsLeaveEveryStatementOfTheBatchToRun)
{
    // One story told over five cases: piece 4 is inserted, piece 40 is inserted with its id given,
    // 40 is deleted and 4 pieces remain, 4 is updated, and at last 4 is deleted and 3 remain. The
    // id 40 can be written because IDENTITY_INSERT is on just around that statement.
    const Case cases[] = {
        {"SET NOCOUNT ON\r\nINSERT INTO Piezas (Codigo) VALUES ('N1')\r\nSELECT SCOPE_IDENTITY()",
         "4"},
        {"SET IDENTITY_INSERT dbo.Piezas ON\nINSERT INTO Piezas (IdPieza, Codigo) VALUES (40, "
         "'N2')\nSET IDENTITY_INSERT dbo.Piezas OFF\nSELECT Codigo FROM Piezas WHERE IdPieza = 40",
         "N2    "},
        {"SET XACT_ABORT ON\nDELETE FROM Piezas WHERE IdPieza = 40\nSELECT COUNT(*) FROM Piezas",
         "4"},
        {"SET NOCOUNT ON\nUPDATE Piezas SET Nota = 'hecho' WHERE IdPieza = 4\nSET NOCOUNT OFF\n"
         "SELECT Nota FROM Piezas WHERE IdPieza = 4",
         "hecho"},
        {"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\rSET DATEFORMAT dmy\rDELETE Piezas "
         "WHERE IdPieza = 4;SELECT COUNT(*) FROM Piezas",
         "3"},
    };
    expectAll(cases);
}

// Answers that depend on declared types, taken as SQL Server takes them with the options of an
// ODBC or OLE DB client (ANSI_PADDING, ANSI_WARNINGS, CONCAT_NULL_YIELDS_NULL on).
TEST_F(TranslatorCorpus, ValuesTakeTheirDeclaredTypes)
{
    // The single row is chosen so that each declared type shows: a null char(2), an int given '',
    // an nvarchar with a trailing blank, and two texts of 40 characters that a conversion to a
    // shorter type would cut.
    ASSERT_EQ(rows("CREATE TABLE Precios (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, Zona char(2) "
                   "NULL, Precio money NULL, Peso numeric(18,4) NULL, Cantidad int NULL, Nombre "
                   "nvarchar(10) NULL, Alta datetime NULL, Nota varchar(MAX) NULL, Texto text "
                   "NULL)\n"
                   "INSERT INTO Precios (Zona, Precio, Peso, Cantidad, Nombre, Nota, Texto) VALUES "
                   "(NULL, 850.5, 18.75, '', N'Año ', REPLICATE('n', 40), REPLICATE('t', 40))"),
              "");
    // ISNULL(Zona, 'NINGUNO') is cut to char(2) and gives NI, and '' taken as a datetime is 1
    // January 1900. Nvarchar uses two bytes a character, so 'Año ' has DATALENGTH 8 but LEN 3. The
    // UPDATE leaves Cantidad at 12, a value that the check at the end of the test relies on.
    const Case cases[] = {
        // ISNULL answers in the type of its first argument.
        {"SELECT ISNULL(Zona, 'NINGUNO'), ISNULL(Cantidad, 7), ISNULL(Alta, '') FROM Precios",
         "NI|0|1900-01-01 00:00:00"},
        {"SELECT ISNULL(MAX(Zona), 'XYZ') FROM Precios WHERE Id = 0", "XY"},
        {"SELECT LEN(ISNULL(Nota, '')), LEN(ISNULL(Texto, '')) FROM Precios", "40|40"},
        {"DECLARE @z char(1)\nSELECT ISNULL(@z, 'abc')", "a"},
        // Money, numeric and decimal written as text keep their scale.
        {"SELECT CAST(Precio AS varchar(20)), CONVERT(varchar(20), Peso), CONVERT(nvarchar, "
         "Peso), CAST(2.50 AS varchar(10)) FROM Precios",
         "850.50|18.7500|18.7500|2.50"},
        {"SELECT CONVERT(varchar(10), Kilos) FROM Piezas WHERE IdPieza = 2", "20.00"},
        {"DECLARE @p money = 850.5\nSELECT 'Precio: ' + CONVERT(varchar(10), @p)",
         "Precio: 850.50"},
        // '' into an int column is 0.
        {"SELECT Cantidad FROM Precios", "0"},
        {"UPDATE Precios SET Cantidad = '12' WHERE Id = 1\nSELECT Cantidad + 1 FROM Precios", "13"},
        // DATALENGTH counts bytes, trailing blanks included.
        {"SELECT DATALENGTH(Zona), DATALENGTH('abc  '), DATALENGTH(Nombre), LEN(Nombre), "
         "DATALENGTH(Cantidad), DATALENGTH(Precio) FROM Precios",
         "NULL|5|8|3|4|8"},
        {"SELECT DATALENGTH(Codigo), LEN(Codigo) FROM Piezas WHERE IdPieza = 1", "6|2"},
    };
    expectAll(cases);
    // These cases must change nothing, as the row read after them shows. For each, the second
    // field is the number that the error has to begin with.
    const Case errors[] = {
        // '' or a text that is no number into a decimal, numeric or money column: 8114.
        {"INSERT INTO Precios (Peso) VALUES ('')", "8114"},
        {"INSERT INTO Precios (Peso) VALUES ('abc')", "8114"},
        {"UPDATE Precios SET Precio = 'abc' WHERE Id = 1", "8114"},
        {"UPDATE Precios SET Peso = '' WHERE Id = 1", "8114"},
        {"INSERT INTO Precios (Cantidad) VALUES ('abc')", "245"},
        // Too long for the column: 8152 in UPDATE as in INSERT.
        {"UPDATE Precios SET Zona = 'NORTE' WHERE Id = 1", "8152"},
        {"UPDATE Precios SET Nombre = 'abcdefghijk' WHERE Id = 1", "8152"},
        {"INSERT INTO Precios (Zona) VALUES ('NORTE')", "8152"},
        {"UPDATE p SET p.Codigo = 'ABCDEFG' FROM Piezas p WHERE p.IdPieza = 1", "8152"},
        // One column given two values: 264, and nothing of the batch runs.
        {"UPDATE Precios SET Cantidad = 1 WHERE Id = 1\nUPDATE Precios SET Zona = 'A', zona = "
         "'B' WHERE Id = 1",
         "264"},
        {"INSERT INTO Precios (Zona, Cantidad, ZONA) VALUES ('A', 1, 'B')", "264"},
    };
    // The length compared is 7 for "ERROR: ", the digits of the number, and 1 for the colon: 12
    // characters for 8114 and 11 for 245. Taking the colon in keeps a longer number with the same
    // beginning from passing.
    for (const Case& c : errors)
        EXPECT_EQ(rows(c.tsql).substr(0, 7 + strlen(c.rows) + 1),
                  "ERROR: " + std::string(c.rows) + ":")
            << c.tsql;
    // One row means that no failed INSERT left anything behind. Cantidad is still 12, not 1, which
    // proves that the valid UPDATE ahead of the doubled column did not run either: that error is
    // found before the batch starts.
    EXPECT_EQ(rows("SELECT Zona, Precio, Peso, Cantidad, Nombre FROM Precios"),
              "NULL|850.5|18.75|12|Año ");
}

// Decimal and money arithmetic with SQL Server's answers: each result keeps the scale SQL Server
// gives it (written as text by CONVERT), a quotient is cut to that scale, and a value written into
// decimal(p,s) is rounded to s.
TEST_F(TranslatorCorpus, DecimalArithmeticAsTheServerDoesIt)
{
    // The values are chosen to be easy to follow: 21.00 over 4 is exactly 5.25, 10.25 has a cent
    // part that multiplies on, and 0.1 has no exact binary form.
    ASSERT_EQ(rows("CREATE TABLE Montos (Id int NOT NULL PRIMARY KEY, Kilos decimal(18,2) NULL, "
                   "Precio money NULL, Cantidad int NULL)\n"
                   "INSERT INTO Montos (Id, Kilos, Precio, Cantidad) VALUES (1, 21.00, 850.50, 4)\n"
                   "INSERT INTO Montos (Id, Kilos, Precio, Cantidad) VALUES (2, 10.25, 0.1, 3)"),
              "");
    // SQL Server gives a quotient the larger of 6 decimals and s1 + p2 + 1. For Kilos, with scale
    // 2, over the literal 4, with one digit, that is max(6, 4) = 6: 5.250000. Over the int column,
    // which counts as ten digits, it is 2 + 10 + 1 = 13: 5.2500000000000. The rest is cut, so 2.0
    // / 3 ends in 6, not 7. A product adds the scales: 2 + 1 gives 31.500.
    const Case cases[] = {
        // Division by a whole number: the decimal answer, not the integers' quotient.
        {"SELECT Kilos / 4, CONVERT(varchar(40), Kilos / 4) FROM Montos WHERE Id = 1",
         "5.25|5.250000"},
        {"SELECT CONVERT(varchar(40), 21.00 / 4), CONVERT(varchar(40), -21.00 / 4)",
         "5.250000|-5.250000"},
        {"SELECT CONVERT(varchar(40), Kilos / Cantidad) FROM Montos WHERE Id = 1",
         "5.2500000000000"},
        {"SELECT CONVERT(varchar(40), 1.0 / 3), CONVERT(varchar(40), 2.0 / 3)",
         "0.333333|0.666666"},
        {"SELECT CONVERT(varchar(40), SUM(Kilos) / COUNT(*)) FROM Montos", "15.625000"},
        // Multiplication, addition and remainder keep their exact decimals.
        {"SELECT Kilos * 1.5, CONVERT(varchar(40), Kilos * 1.5) FROM Montos WHERE Id = 1",
         "31.5|31.500"},
        {"SELECT 0.1 + 0.2, CONVERT(varchar(40), 0.1 + 0.2), 0.3 - 0.1", "0.3|0.3|0.2"},
        {"SELECT CONVERT(varchar(40), Kilos % 4) FROM Montos WHERE Id = 1", "1.00"},
        {"SELECT (Kilos + 1) / 2 * 3 FROM Montos WHERE Id = 2", "16.875"},
        // Money: four decimals kept, two written as text (style 2: four).
        {"SELECT CONVERT(varchar(40), Precio * Cantidad), CONVERT(varchar(40), Precio / 3), "
         "CONVERT(varchar(40), Precio / 3, 2) FROM Montos WHERE Id = 1",
         "3402.00|283.50|283.5000"},
        {"SELECT Precio * 3, CONVERT(varchar(20), Precio) FROM Montos WHERE Id = 2", "0.3|0.10"},
        // Whole numbers alone still divide as integers.
        {"SELECT Cantidad / 3, 7 / 2 FROM Montos WHERE Id = 1", "1|3"},
    };
    expectAll(cases);
    // Cantidad is 4 in this row, so the divisor is a zero known just when the row is read, and the
    // decimal division reports it as the whole-number one does.
    EXPECT_EQ(rows("SELECT Kilos / (Cantidad - 4) FROM Montos WHERE Id = 1"),
              "ERROR: 8134: Divide by zero error encountered.");
    // Written into decimal(18,2): rounded half away from zero, from a literal, a value taken
    // out of the batch, or an expression.
    EXPECT_EQ(rows("INSERT INTO Montos (Id, Kilos) VALUES (3, 10.555)\n"
                   "INSERT INTO Montos (Id, Kilos) VALUES (4, -0.125)\n"
                   "UPDATE Montos SET Kilos = Kilos * 1.005 WHERE Id = 2\n"
                   "UPDATE Montos SET Kilos = Kilos / 3 WHERE Id = 1\n"
                   "SELECT Id, Kilos FROM Montos ORDER BY Id"),
              "1|7;2|10.3;3|10.56;4|-0.13");
    // One INSERT rounds each value by its own column: 2.345 goes to two decimals as 2.35, and
    // 1.23456 into money goes to four as 1.2346.
    EXPECT_EQ(rows("INSERT INTO Montos (Id, Kilos, Precio) VALUES (5, 2.345, 1.23456)"), "");
    EXPECT_EQ(rows("SELECT Kilos, Precio FROM Montos WHERE Id = 5"), "2.35|1.2346");
}

// Names in the catalogue are compared as data without regard to case, so 'piezas' and 'PIEZAS'
// both find the table. A column added by ALTER TABLE is seen by the next statement of the same
// batch: the table had seven columns, so Lote answers with position 8.
TEST_F(TranslatorCorpus, CatalogueViewsAndTopPercent)
{
    // The percentages worked out on three pieces: 50 is 1.5 and gives 2 rows, 10 is 0.3 and gives
    // 1, 34 is 1.02 and gives 2. Inside a derived table the share is of the grouped rows: 40
    // percent of two lots is 0.8, so 1. In the IN case 60 percent is 1.8, so the two heaviest
    // pieces, 2 and 1.
    const Case cases[] = {
        {"IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'piezas') "
         "SELECT 'falta' ELSE SELECT 'está'",
         "está"},
        {"IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'Piezas' AND "
         "COLUMN_NAME = 'Lote')\nALTER TABLE Piezas ADD Lote varchar(12) NULL\n"
         "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, ORDINAL_POSITION "
         "FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_NAME = 'PIEZAS' AND (COLUMN_NAME = "
         "'lote' OR COLUMN_NAME = 'IdPieza' OR COLUMN_NAME = 'Kilos') ORDER BY ORDINAL_POSITION",
         "IdPieza|int|NULL|NO|1;Kilos|decimal|NULL|YES|5;Lote|varchar|12|YES|8"},
        {"SELECT TABLE_TYPE FROM db.INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME IN "
         "('SS_MA_CUENTAS', 'Tropas') ORDER BY TABLE_NAME",
         "VIEW;BASE TABLE"},
        {"SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'NoExiste'", "0"},
        // TOP n PERCENT rounds up, at any depth.
        {"SELECT TOP 50 PERCENT IdPieza FROM Piezas ORDER BY IdPieza DESC", "3;2"},
        {"SELECT TOP 10 PERCENT IdPieza FROM Piezas ORDER BY IdPieza", "1"},
        {"SELECT TOP (34) PERCENT IdPieza FROM Piezas WHERE Cantidad > 0 ORDER BY IdPieza", "1;2"},
        {"SELECT COUNT(*) FROM (SELECT TOP 40 PERCENT Tropa FROM Piezas GROUP BY Tropa ORDER BY "
         "Tropa) x",
         "1"},
        {"SELECT IdPieza FROM Piezas WHERE IdPieza IN (SELECT TOP 60 PERCENT IdPieza FROM Piezas "
         "ORDER BY Kilos DESC) ORDER BY IdPieza",
         "1;2"},
    };
    expectAll(cases);
}

// A trigger in SQL Server's dialect, one statement of its batch, its body over the pseudo-tables
// `inserted` and `deleted`, runs for each row written: the rows an insert made, the old and new
// row of an update, the row a delete removed; a body that reads a pseudo-table the event does
// not have reads no row from it.
TEST_F(TranslatorCorpus, TriggersRunOverTheRowsEachEventWrote)
{
    // The log has no key because a piece can be logged more than once: piece 1 appears for its
    // update and again for its delete.
    ASSERT_EQ(rows("CREATE TABLE dbo.Cambios (IdPieza int NOT NULL, Antes varchar(10) NULL, "
                   "Despues varchar(10) NULL)"),
              "");
    // The full outer join lets one body serve the three events. On an insert `deleted` has no row,
    // so Antes is null; on a delete `inserted` has none, so Despues is null. ISNULL takes the id
    // from whichever side exists, and an update joins both sides by it into one row.
    ASSERT_EQ(rows("CREATE TRIGGER [dbo].[TR_Piezas] ON [dbo].[Piezas]\nAFTER INSERT, UPDATE, "
                   "DELETE AS\nBEGIN\n    SET NOCOUNT ON\n    INSERT INTO Cambios (IdPieza, "
                   "Antes, Despues) SELECT ISNULL(i.IdPieza, d.IdPieza), d.Tropa, i.Tropa FROM "
                   "inserted i FULL OUTER JOIN deleted d ON d.IdPieza = i.IdPieza\nEND\nGO\n"),
              "");
    // The new piece 4 has no Cantidad, so the UPDATE touches pieces 1 to 3 and logs three rows,
    // with '800' as their new value. The DELETE then logs piece 1 with '800' as the old value,
    // which shows that the trigger reads the row as it was just before it went.
    const Case cases[] = {
        {"INSERT INTO Piezas (Codigo, Tropa) VALUES ('B1', '700')\n"
         "SELECT IdPieza, ISNULL(Antes, '-'), Despues FROM Cambios",
         "4|-|700"},
        {"UPDATE Piezas SET Tropa = '800' WHERE Cantidad IS NOT NULL\nSELECT COUNT(*) FROM "
         "Cambios WHERE Despues = '800'",
         "3"},
        {"DELETE FROM Piezas WHERE IdPieza = 1\nSELECT IdPieza, Antes, ISNULL(Despues, '-') FROM "
         "Cambios WHERE Despues IS NULL",
         "1|800|-"},
    };
    expectAll(cases);
    // A trigger the translator cannot give SQLite is refused whole, never made in part.
    EXPECT_EQ(rows("CREATE TRIGGER TR_Mal ON Piezas INSTEAD OF DELETE AS SELECT 1\nGO\n"),
              "ERROR: 102: Incorrect syntax: CREATE TRIGGER TR_Mal: only AFTER (FOR) triggers "
              "are supported");
}

// The schema numbers every write of a box above its order's last change, under the order the
// box was and is in: a box moved to another order leaves a change with no box of the order
// behind it in the first, as a deleted one does.
TEST_F(TranslatorCorpus, EveryWriteOfABoxTakesItsOrdersNextChange)
{
    // Read in order of order and box, so that the expected texts do not depend on how the rows are
    // stored.
    const char* const cambios = "SELECT IDPREPARACION, IDCAJA, CAMBIO FROM "
                                "V_MV_TROPA_EMPAQUE_CAMBIOS ORDER BY IDPREPARACION, IDCAJA";
    // Boxes 1 and 2 go into order 1 and box 3 into order 2.
    ASSERT_EQ(
        rows("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG) VALUES (1, 1, 5)\n"
             "INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG) VALUES (1, 2, 6)\n"
             "INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG) VALUES (2, 1, 7)"),
        "");
    // Each order counts for itself: box 3 is the third box written but the first change of order
    // 2, so its number is 1.
    EXPECT_EQ(rows(cambios), "1|1|1;1|2|2;2|3|1");
    // Order 1 stands at 2 changes. Writing box 1 gives it 3, deleting box 2 gives 4 and keeps its
    // row, and moving box 3 in gives 5. The same move is change 2 for order 2, which box 3 left. A
    // box has one row for each order it was in, with the last number, so a reader that remembers
    // the highest number it saw finds what changed by asking for those above it.
    const Case cases[] = {
        {"UPDATE V_MV_TROPA_EMPAQUE SET KG = 8 WHERE ID = 1", ""},
        {"DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = 2", ""},
        {"UPDATE V_MV_TROPA_EMPAQUE SET IDPREPARACION = 1 WHERE ID = 3", ""},
        {cambios, "1|1|3;1|2|4;1|3|5;2|3|2"},
        // A box made without an order is no order's change.
        {"INSERT INTO V_MV_TROPA_EMPAQUE (SECUENCIA, KG) VALUES (1, 1)\n"
         "SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAMBIOS",
         "4"},
    };
    expectAll(cases);
}

// The alias that an UPDATE or DELETE names before FROM is the table written, and the joined table
// just picks rows or gives values. Joins that keep unmatched rows answer a null, or a count of 0
// when COUNT is taken over the piece's id.
TEST_F(TranslatorCorpus, WritesJoinsAndSchemaChanges)
{
    // The two deletes take pieces 2 and 3, so just piece 1 is left for the last check of the test.
    // The ALTER cases build on each other: the columns Peso, Activa and Orden must exist before
    // lot '700' is inserted without them and takes 0, 1 and 5 from their defaults. GO ends the
    // batch of CREATE VIEW, which would otherwise take in the SELECT.
    const Case cases[] = {
        {"UPDATE p SET p.Nota = t.Productor FROM Piezas p INNER JOIN Tropas t ON t.Tropa = p.Tropa "
         "WHERE p.Cantidad = 1\nSELECT Nota FROM Piezas WHERE IdPieza = 1",
         "Campos del Sur"},
        {"SELECT t.Tropa, COUNT(p.IdPieza) FROM Piezas p RIGHT OUTER JOIN Tropas t ON t.Tropa = "
         "p.Tropa GROUP BY t.Tropa ORDER BY t.Tropa",
         "100|2;300|0"},
        {"SELECT p.IdPieza, t.Productor FROM Piezas p LEFT OUTER JOIN Tropas t ON t.Tropa = "
         "p.Tropa ORDER BY p.IdPieza",
         "1|Campos del Sur;2|Campos del Sur;3|NULL"},
        {"DELETE p FROM Piezas p JOIN Tropas t ON t.Tropa = p.Tropa WHERE p.Cantidad = 2\n"
         "SELECT IdPieza FROM Piezas ORDER BY IdPieza",
         "1;3"},
        {"DELETE Piezas WHERE IdPieza = 3\nSELECT COUNT(*) FROM Piezas", "1"},
        {"CREATE VIEW dbo.V_Prueba AS SELECT TOP 100 PERCENT Tropa, Productor FROM Tropas "
         "with(nolock) ORDER BY Tropa\nGO\nSELECT TOP 1 Productor FROM V_Prueba",
         "Campos del Sur"},
        {"DROP VIEW dbo.V_Prueba\nSELECT COUNT(*) FROM sqlite_master WHERE name = 'V_Prueba'", "0"},
        // The rows already there get the default only for a NOT NULL column or WITH VALUES.
        {"ALTER TABLE dbo.Tropas ADD Peso numeric(18,2) Null  CONSTRAINT DF_Tropas_Peso DEFAULT "
         "(0)\nALTER TABLE dbo.Tropas ADD Activa bit Not Null  CONSTRAINT DF_Tropas_Activa DEFAULT "
         "(1)\nALTER TABLE Tropas ADD Orden int NULL DEFAULT 5 WITH VALUES\nSELECT Tropa, Peso, "
         "Activa, Orden FROM Tropas ORDER BY Tropa",
         "100|NULL|1|5;300|NULL|1|5"},
        {"INSERT INTO Tropas (Tropa) VALUES ('700')\nSELECT Peso, Activa, Orden FROM Tropas WHERE "
         "Tropa = '700'",
         "0|1|5"},
        {"ALTER TABLE dbo.Tropas ADD Zona varchar(4) NULL CONSTRAINT DF_Tropas_Zona DEFAULT ('N')\n"
         "INSERT INTO Tropas (Tropa) VALUES ('600')\nSELECT Zona FROM Tropas WHERE Tropa = '600'",
         "N"},
    };
    expectAll(cases);
    // The size checks stand for SQL Server's truncation error (8152).
    EXPECT_EQ(rows("UPDATE Tropas SET Zona = 'NORTE' WHERE Tropa = '600'"),
              "ERROR: 8152: String or binary data would be truncated.");
    // Tropa was declared varchar(10) and the key has 11 characters, so the size check of CREATE
    // TABLE works as that of the added column does.
    EXPECT_EQ(rows("INSERT INTO Tropas (Tropa) VALUES ('12345678901')"),
              "ERROR: 8152: String or binary data would be truncated.");
    // One padded code proves that the writes refused above changed no piece and that the deletes
    // took just the two they named.
    EXPECT_EQ(rows("SELECT Codigo FROM Piezas"), "A1    ");
}

// Article codes compared trimmed, as the station's product check and the box label's join
// compare them: the same rows as the server gives (leading and trailing blanks left out, any
// case), found through the index on the trimmed code instead of a reading of every article.
TEST_F(TranslatorCorpus, TrimmedArticleCodesAreFoundThroughTheirIndex)
{
    // Two articles share the code 1001 once trimmed, with different leading blanks, so the trimmed
    // code must not be taken as unique. Box 2 carries 'AB3' padded on the left against the article
    // 'ab3', and box 3 has a code that no article has.
    ASSERT_EQ(rows("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES "
                   "('                     1001', 'Bife'), ('2002  ', 'Nalga'), "
                   "('ab3', 'Cuadril'), (' 1001', 'Bife de otra carga')\n"
                   "INSERT INTO V_MV_TROPA_EMPAQUE (IDARTICULO, KG, IDPREPARACION, SECUENCIA) "
                   "VALUES ('                     1001', 25.4, 7, 1), ('                      "
                   "AB3', 9.5, 7, 2), ('                     9999', 1, 7, 3)"),
              "");
    const char* const check = "SELECT TOP 1 Descripcion FROM V_MA_ARTICULOS with(nolock) WHERE "
                              "LTRIM(RTRIM(idArticulo)) = '%1'";
    const char* const label =
        "SELECT * FROM (SELECT e.ID, e.SECUENCIA, a.Descripcion FROM V_MV_TROPA_EMPAQUE e LEFT "
        "JOIN V_MA_ARTICULOS a ON LTRIM(RTRIM(a.IdArticulo)) = LTRIM(RTRIM(e.IDARTICULO))) "
        "report_data WHERE SECUENCIA = %1 ORDER BY SECUENCIA";
    // Puts the value into the text itself, so each value makes a different statement, with the
    // literal inside its quotes for check and as a bare number for label.
    const auto run = [&](const char* tsql, const QString& value) {
        return rowsText(engine->run(QString::fromUtf8(tsql).arg(value)));
    };
    EXPECT_EQ(run(check, "2002"), "Nalga");
    EXPECT_EQ(run(check, "AB3"), "Cuadril");
    EXPECT_EQ(run(check, "1002"), "");
    // Asked without TOP, the search must give both articles whose trimmed code is 1001; an index
    // lookup that stopped at the first would lose one.
    EXPECT_EQ(rowsText(engine->run("SELECT Descripcion FROM V_MA_ARTICULOS WHERE "
                                   "LTRIM(RTRIM(idArticulo)) = '1001' ORDER BY Descripcion")),
              "Bife;Bife de otra carga");
    EXPECT_EQ(run(label, "2"), "2|2|Cuadril");
    // No article matches 9999, and the LEFT JOIN still keeps the box, with a null description.
    EXPECT_EQ(run(label, "3"), "3|3|NULL");

    // The plans: a search of the trimmed code's index, not a scan of the articles.
    const auto plan = [&](const QString& tsql) {
        // The plan is asked of the SQL that the translator really produces, with the column types
        // of this database, because an index on an expression serves a query just when the
        // expression in it matches the indexed one. A different but equivalent trimming in the
        // translation would still give the right rows and lose the index.
        const sqlite::Translation t =
            sqlite::translate(tsql, [&](const QString& table) { return engine->columns(table); });
        EXPECT_EQ(t.error, "");
        // Copies the first step and changes just its SQL text, so whatever else the step carries
        // goes with it to executeSteps.
        sqlite::Step explain = t.steps.value(0);
        explain.sql.prepend(QStringLiteral("EXPLAIN QUERY PLAN "));
        QStringList details;
        // The last column of EXPLAIN QUERY PLAN holds the readable detail, such as "SEARCH a USING
        // INDEX ...".
        for (const QList<QVariant>& row : engine->connection().executeSteps({explain}).rows)
            details << row.last().toString();
        return details.join(QStringLiteral("; "));
    };
    // Filling in 2 gives "WHERE SECUENCIA = 2", and the replacement turns that one condition into
    // "ID = 2". The other uses of SECUENCIA have no " = 2" after them and stay. The box is then
    // picked by its ID, and the plan has to reach the article from it.
    const QString byId = QString::fromUtf8(label).arg(2).replace("SECUENCIA = 2", "ID = 2");
    for (const QString& tsql : {QString::fromUtf8(check).arg("2002"), byId}) {
        const QString p = plan(tsql);
        // SQLite names a table in the plan by its alias when it has one: the label's join shows a,
        // and the product check, without an alias, shows V_MA_ARTICULOS.
        EXPECT_TRUE(p.contains("SEARCH a USING INDEX IX_V_MA_ARTICULOS_IDARTICULO_SIN_BLANCOS") ||
                    p.contains("SEARCH V_MA_ARTICULOS USING INDEX "
                               "IX_V_MA_ARTICULOS_IDARTICULO_SIN_BLANCOS"))
            << p.toStdString();
        // A walk through a whole index is also printed as SCAN, so this refuses that too, not just
        // a reading of the table.
        EXPECT_FALSE(p.contains("SCAN a") || p.contains("SCAN V_MA_ARTICULOS")) << p.toStdString();
    }
}

// The messages are compared whole, since the person who reads them needs the name or the text at
// fault. Errors of form carry 102 and an unknown column carries 207.
TEST_F(TranslatorCorpus, BadInputIsAnErrorNamingTheProblem)
{
    const Case cases[] = {
        {"SELECT 'sin cerrar FROM Piezas",
         "ERROR: 102: Incorrect syntax: unterminated quoted text at line 1 (\"'sin "
         "cerrar FROM Pie\")"},
        {"SELECT NOEXISTE(Codigo) FROM Piezas",
         "ERROR: 102: Incorrect syntax: unknown function NOEXISTE"},
        {"MERGE Piezas USING Tropas ON 1 = 1", "ERROR: 102: Incorrect syntax: unsupported "
                                               "statement starting with \"MERGE\""},
        {"SELECT TOP -3 * FROM Piezas", "ERROR: 102: Incorrect syntax: a negative TOP value"},
        // A name in brackets or double quotes that names no column is an invalid column, never
        // a text.
        {"SELECT [NoExiste] FROM Piezas", "ERROR: 207: Invalid column name 'NoExiste'."},
        {"SELECT IdPieza FROM Piezas WHERE Codigo = \"A1\"",
         "ERROR: 207: Invalid column name 'A1'."},
    };
    expectAll(cases);
    // The connection's Errors list carries the problem, as ADO's would.
    rows("SELECT LEN(Codigo FROM Piezas");
    // Taken after the failed batch, so the list describes that batch.
    ado::Errors& errors = engine->connection().Errors();
    // The cases above failed as well, so a count of 1 shows that the list starts again with each
    // batch. It is an ASSERT because Item(0) below needs an entry to exist.
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.Item(0).NativeError, 102);
    EXPECT_TRUE(errors.Item(0).Original.contains("unbalanced parenthesis"))
        << errors.Item(0).Original.toStdString();
}

// Covers the way a new installation gets its tables: the first call on an empty database builds
// them, and a later call leaves them as they are.
TEST(TranslatorSchema, EmptyDatabaseIsCreatedFromTheSchemaScripts)
{
    translatortest::Engine engine(testsupport::inProgramFolder("suite.db"));
    QString error;
    ASSERT_TRUE(ado::createSchemaIfEmpty(engine.connection(), &error)) << error.toStdString();
    // False has two meanings, nothing to do and failure, and the error text tells them apart: here
    // it must stay empty.
    EXPECT_FALSE(ado::createSchemaIfEmpty(engine.connection(), &error)); // not empty now
    EXPECT_EQ(error, "");
    BatchResult objects = engine.run(
        "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' AND type IN ('table', "
        "'view') ORDER BY type, name");
    // Every object the areas rely on is there (areas add their own; the list is not exhaustive).
    const QStringList present = QString::fromStdString(rowsText(objects)).split(u';');
    // Written as "type|name", the form in which rowsText gives the two columns, so a view that
    // became a table would fail too. The comparison minds case, so a name must be spelled as the
    // schema script spells it.
    const QStringList expected = {"table|V_MV_TROPA_EMPAQUE_CAB",
                                  "table|AC_CUENTASDIARIO",
                                  "table|AC_CUENTASDIARIO_CCOSTO",
                                  "table|AUX_ERR",
                                  "table|Control_Acceso",
                                  "table|MA_BIENES",
                                  "table|MA_BIENES_novedades",
                                  "table|MA_CUENTAS",
                                  "table|MA_CUENTASADIC",
                                  "table|MV_ASIENTOS",
                                  "table|MV_EJERCICIOS",
                                  "table|TA_CONFIGURACION",
                                  "table|TA_MENU",
                                  "table|TA_TAREAS",
                                  "table|TA_TIPODOCUMENTO",
                                  "table|TA_USUARIOS",
                                  "table|V_MV_CPTEACCIONES",
                                  "table|V_TA_Cajas",
                                  "table|V_TA_DEPOSITO",
                                  "table|V_TA_FAMILIAS",
                                  "table|MAPINFO_LOCALIDADES",
                                  "table|MA_CONTACTOS",
                                  "table|MA_DESTINATARIOS",
                                  "table|MA_POSICIONES",
                                  "table|STK_STOCK",
                                  "table|TA_CCOSTO",
                                  "table|TA_TIPOARTICULO",
                                  "view|VT_CLIENTES",
                                  "table|VT_MAPINFO_CALLES",
                                  "view|VT_PROVEEDORES",
                                  "table|V_MA_ARTICULOS",
                                  "table|V_MA_EMAIL",
                                  "table|V_MA_PRECIOS",
                                  "table|V_MV_TROPA",
                                  "table|V_TA_TECNICOS",
                                  "table|b_articulos_equivalencias",
                                  "table|v_ta_unidadNegocio",
                                  "view|SS_AC_CUENTASDIARIO",
                                  "view|SS_AC_CUENTAS_DIARIO_CCOSTO",
                                  "view|SS_MA_CUENTAS",
                                  "view|SS_MV_ASIENTOS",
                                  "view|SS_V_TA_CAJAS",
                                  "view|SS_V_TA_DEPOSITO",
                                  "view|SS_V_TA_FAMILIAS",
                                  "view|STK_MA_ARTICULOS",
                                  "view|Stk_Stock_UDKG",
                                  "view|VT_MA_ARTICULOS",
                                  "view|VT_RubroTipoArtDesc",
                                  "table|V_MV_TROPA_CUARTEODESP",
                                  "table|V_MV_TROPA_EMPAQUE",
                                  "table|V_MV_TROPA_ROMANEO",
                                  "table|V_MV_TROPA_STOCK",
                                  "table|V_TA_TIPOARTICULO"};
    for (const QString& object : expected)
        EXPECT_TRUE(present.contains(object)) << object.toStdString();
    // Declared types stay SQL Server's, so recordsets can report types and sizes (SQLite
    // spells its own standard names, INT and TEXT, in capitals).
    QStringList declared;
    // Each entry pairs a column's name with its declared type; the joined text below therefore
    // also fixes the order of the columns.
    for (const auto& c : engine.columns("V_MV_CPTEACCIONES"))
        declared << c.first + " " + c.second;
    EXPECT_EQ(declared.join(", ").toStdString(),
              "ID INTEGER, TC char(4), IdComprobante varchar(50), IdComplemento INT, Tipo_accion "
              "varchar(2), FECHAHORA datetime, Usuario varchar(50), PC varchar(50), SYSTEMUSER "
              "varchar(255), Proceso varchar(255), ProcesoLote varchar(25), Cuenta varchar(15)");
    // The audit row as the common routines write it, and the error row.
    EXPECT_EQ(rowsText(engine.run(
                  " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,"
                  "FECHAHORA,Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('  FC',"
                  "'0001-00000012',0,'A','16/12/2026 10:11:12','ANA','PC1','alta','EMPAQUE S',"
                  "'','')\nSELECT TC, FECHAHORA FROM V_MV_CPTEACCIONES")),
              "  FC|2026-12-16 10:11:12");
    // A two-digit year and a time without seconds are completed to 2026 and :00. AUX_ERR gives its
    // own ID, 1 for the first row.
    EXPECT_EQ(
        rowsText(engine.run("INSERT INTO AUX_ERR (Proceso, fecha, Error, Descripcion, Sql, PC, "
                            "Usuario) VALUES ('empaque', '16/12/26 10:11', 8152, 'x', "
                            "'SELECT 1', 'PC1', 'ANA')\nSELECT ID, fecha FROM AUX_ERR")),
        "1|2026-12-16 10:11:00");

    // The same call with another database file builds a different set of tables, and nothing but
    // the connection is passed to tell which.
    translatortest::Engine stats(testsupport::inProgramFolder("DM_ESTADISTICAS.db"));
    ASSERT_TRUE(ado::createSchemaIfEmpty(stats.connection(), &error)) << error.toStdString();
    // An exact comparison, unlike the list above: a table too many in this database also fails.
    EXPECT_EQ(stats.connection().tableNames(), QStringList{"TA_CONFIGURACION"});
    EXPECT_EQ(rowsText(stats.run("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, "
                                 "PoliticaNegocio) VALUES ('BaseDeDatos', 'TIMEOUT', '30', 0)\n"
                                 "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'")),
              "30");
}

TEST(TranslatorCache, ARepeatIsTranslatedOnceUntilTheSchemaChanges)
{
    const QString file = testsupport::inProgramFolder("cache.db");
    // Two engines on one file stand for two stations: each has its own connection, and what one
    // changes reaches the other just through the file.
    translatortest::Engine station(file), other(file);
    ASSERT_EQ(rowsText(station.run("CREATE TABLE Cambio (Valor int NULL)")), "");
    // What this text must do depends on the column: '' becomes 0 in an int, stays '' in a varchar
    // and is refused for a decimal. The same text sent again therefore shows which translation was
    // used.
    const char* const insert = "INSERT INTO Cambio (Valor) VALUES ('')";
    ASSERT_EQ(rowsText(station.run(insert)), "");
    ASSERT_EQ(rowsText(station.run(insert)), ""); // from the cache
    EXPECT_EQ(rowsText(station.run("SELECT Valor FROM Cambio")), "0;0");
    // Another station changes the column's type: the kept translation no longer holds.
    ASSERT_EQ(rowsText(other.run("DROP TABLE Cambio\nCREATE TABLE Cambio (Valor varchar(5) NULL)")),
              "");
    ASSERT_EQ(rowsText(station.run(insert)), "");
    // The brackets make an empty text visible. A translation kept from the int column would have
    // stored a 0, and the answer would be "[0]".
    EXPECT_EQ(rowsText(station.run("SELECT '[' + Valor + ']' FROM Cambio")), "[]");
    // The same through this connection's own DDL.
    ASSERT_EQ(rowsText(station.run("DROP TABLE Cambio\nCREATE TABLE Cambio (Valor decimal(9,2))")),
              "");
    // Here the connection that made the change is the one holding the kept text, and it must drop
    // it as well: the decimal column refuses '' with 8114.
    EXPECT_EQ(rowsText(station.run(insert)).substr(0, 12), "ERROR: 8114:");
}

TEST(TranslatorCache, AReadAloneAndATransactionSeeAnotherStationsSchemaChange)
{
    // A separate file from the test above, so the two do not share tables or schema changes.
    const QString file = testsupport::inProgramFolder("cache_read.db");
    translatortest::Engine station(file), other(file);
    ASSERT_EQ(rowsText(station.run("CREATE TABLE Fechas (F datetime NULL)\n"
                                   "INSERT INTO Fechas (F) VALUES ('01/02/2024')")),
              "");
    // With a datetime column the literal has to be turned into the stored form of 1 February 2024;
    // with a varchar column it must stay as written. The text of the query is the same in both
    // cases.
    const char* const count = "SELECT COUNT(*) FROM Fechas WHERE F = '01/02/2024'";
    ASSERT_EQ(rowsText(station.run(count)), "1");
    ASSERT_EQ(rowsText(station.run(count)), "1"); // kept
    // The column becomes text: the kept read compared it with the date's stored form.
    ASSERT_EQ(rowsText(other.run("DROP TABLE Fechas\nCREATE TABLE Fechas (F varchar(10) NULL)\n"
                                 "INSERT INTO Fechas (F) VALUES ('01/02/2024')")),
              "");
    // A stale read gives no error here, just a wrong count: looking for the date's stored form
    // among texts such as '01/02/2024' would find 0.
    EXPECT_EQ(rowsText(station.run(count)), "1");
    // A transaction begun with a kept BEGIN reads the version at its first statement.
    ASSERT_EQ(rowsText(station.run("BEGIN TRANSACTION")), "");
    // This first, empty transaction is there so that the BEGIN below is a repeat. It has to end
    // before the other station changes the table, so that it holds nothing open on the file.
    ASSERT_EQ(rowsText(station.run("COMMIT TRANSACTION")), "");
    ASSERT_EQ(rowsText(other.run("DROP TABLE Fechas\nCREATE TABLE Fechas (F datetime NULL)")), "");
    ASSERT_EQ(rowsText(station.run("BEGIN TRANSACTION")), "");
    // The last schema that this station used had F as varchar. Translated for that, the insert
    // would store the text as written instead of the date.
    ASSERT_EQ(rowsText(station.run("INSERT INTO Fechas (F) VALUES ('01/02/2024')")), "");
    ASSERT_EQ(rowsText(station.run("COMMIT TRANSACTION")), "");
    // The count alone is answered by the same station, which could agree with itself; the next
    // check asks the other one.
    EXPECT_EQ(rowsText(station.run(count)), "1");
    // Read after the COMMIT, since another connection does not see the row before it. Style 120
    // cut to ten characters gives year, month and day, which shows that a real date was stored and
    // that it was read day first.
    EXPECT_EQ(rowsText(other.run("SELECT CONVERT(varchar(10), F, 120) FROM Fechas")), "2024-02-01");
}

TEST(TranslatorCache, KeepsABoundedNumberOfTexts)
{
    // No column lookup is given and at most two texts are kept. The statements below can be
    // translated without knowing any column's type.
    sqlite::TranslationCache cache({}, 2);
    // Kept as an object of its own, so it can still be compared after the cache has let go of its
    // entry.
    const sqlite::Translation first = cache.translate("SELECT TOP 1 a FROM t");
    EXPECT_EQ(first.steps.value(0).sql, "SELECT a FROM t LIMIT 1");
    cache.translate("SELECT 2");
    cache.translate("SELECT 3");
    // Three different texts went in and the limit is 2, so one of them was dropped.
    EXPECT_EQ(cache.size(), 2);
    // Whether this text was kept or has to be translated again, the answer must be the same SQL;
    // asking for it must not push the size over the limit either.
    EXPECT_EQ(cache.translate("SELECT TOP 1 a FROM t").steps.value(0).sql,
              first.steps.value(0).sql);
    EXPECT_EQ(cache.size(), 2);
    cache.translate("CREATE TABLE z (a int)"); // changes the schema: never kept
    EXPECT_EQ(cache.size(), 2);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}
