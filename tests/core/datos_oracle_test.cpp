// The Oracle rewriting of SQL Server statements and the Oracle script runner. There is no Oracle
// server here: the runner is driven against a connection that records what it is asked to do,
// and once against a real embedded connection through the program's adapter.
#include "core/datos/oracle.h"
#include "core/datos/texto_sql.h"
#include "platform/ado/connection.h"
#include "platform/lang/lang.h"
#include "support/support.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace core;

namespace
{

const QString kOracle = "Provider=OraOLEDB.Oracle.1;Data Source=PLANTA;User Id=u;Password=p;";
const QString kSqlServer = "PROVIDER=SQLOLEDB;Server=srv;Database =planta;UId=u;Pwd=p;";

// A connection that logs begin, commit, rollback and each executed text, answering with the
// counts it is given (1 by default) and failing where it is told to.
class ConexionGrabadora : public ConexionScript
{
  public:
    QStringList log;
    QList<long> cuentas; // the counts of the next executions, in order
    QString fallaCon;    // an execution whose text holds this fails (once)

    long Execute(const QString& sentencia) override
    {
        if (!fallaCon.isEmpty() && sentencia.contains(fallaCon)) {
            fallaCon.clear();
            log << "FALLA " + sentencia;
            ado::Error e;
            e.Number = ado::adErrCommand;
            e.NativeError = 942;
            e.Description = "ORA-00942: table or view does not exist";
            errores.Add(e);
            throw ado::ComError(e);
        }
        log << "EXEC " + sentencia;
        return cuentas.isEmpty() ? 1 : cuentas.takeFirst();
    }
    void BeginTrans() override { log << "BEGIN"; }
    void CommitTrans() override { log << "COMMIT"; }
    void RollbackTrans() override { log << "ROLLBACK"; }
    ado::Errors& Errors() override { return errores; }

    ado::Errors errores;
};

class Oracle : public ::testing::Test
{
  protected:
    void SetUp() override { lang::Regional::setForTests(lang::Regional::esAR()); }
    void TearDown() override { lang::Regional::setForTests(std::nullopt); }
};

// Lists compared as one text per line, so that a failure shows them.
std::string texto(const QStringList& lineas)
{
    return lineas.join('|').toStdString();
}

struct CasoOracle {
    const char* entrada;
    const char* salida;
};

// One line per step of the rewriting and per edge case that matters.
const CasoOracle kCasos[] = {
    // Row limit: the condition after the statement's own WHERE, before GROUP BY / ORDER BY.
    {"SELECT TOP 1 Codigo FROM T WHERE Activo = 1 ORDER BY Codigo",
     "SELECT  Codigo FROM T WHERE Activo = 1    AND ROWNUM <= 1  ORDER BY Codigo"},
    {"SELECT TOP 1 Codigo FROM T ORDER BY Codigo",
     "SELECT  Codigo FROM T    WHERE ROWNUM <= 1  ORDER BY Codigo"},
    {"SELECT TOP 5 Lote, COUNT(*) FROM P WHERE A = 1 GROUP BY Lote ORDER BY Lote",
     "SELECT  Lote, COUNT(*) FROM P WHERE A = 1    AND ROWNUM <= 5  GROUP BY Lote ORDER BY Lote "},
    {"SELECT TOP 10 * FROM T", "SELECT  * FROM T  WHERE ROWNUM <= 10  "},
    {"select top 3 Laptop from T", "select  Laptop from T  WHERE ROWNUM <= 3  "},
    // "top" inside a longer word is no TOP.
    {"SELECT Stop FROM T", "SELECT Stop FROM T"},
    {"UPDATE T SET Desktop = 1", "UPDATE T SET Desktop = 1"},
    // LEN after a blank, up to four blanks before its parenthesis.
    {"SELECT Codigo FROM T WHERE LEN (Codigo) > 3",
     "SELECT Codigo FROM T WHERE LENGTH(Codigo) > 3"},
    {"SELECT len(a), LEN    (b) FROM T", "SELECT LENGTH(a), LENGTH(b) FROM T"},
    {"SELECT MAX(LEN(Codigo)) FROM T", "SELECT MAX(LEN(Codigo)) FROM T"},
    // Names in brackets.
    {"SELECT [Fecha Alta] FROM [MA CLIENTES]", "SELECT \"Fecha Alta\" FROM \"MA CLIENTES\""},
    // Date literals; quoted codes and names stay literals.
    {"SELECT * FROM T WHERE Fecha >= '01/02/2024' AND Codigo = '0102'",
     "SELECT * FROM T WHERE Fecha >= TO_DATE('01/02/2024','DD/MM/YYYY') AND Codigo = '0102'"},
    {"UPDATE T SET Desde = '1/2/24', Hasta = '1/2/24'",
     "UPDATE T SET Desde = TO_DATE('01/02/2024','DD/MM/YYYY'), Hasta = "
     "TO_DATE('01/02/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE Desde = '01/02/2024' OR Hasta = '01/02/2024'",
     "SELECT * FROM T WHERE Desde = TO_DATE('01/02/2024','DD/MM/YYYY') OR Hasta = "
     "TO_DATE('01/02/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')",
     "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = to_date('01/02/2024','dd/mm/yyyy')",
     "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')"},
    {"INSERT INTO T VALUES ('2024', '   1', '3.5', 'Juan', '31/02/2024')",
     "INSERT INTO T VALUES ('2024', '   1', '3.5', 'Juan', '31/02/2024')"},
    {"INSERT INTO T VALUES ('01/02/2024 10:30:00')",
     "INSERT INTO T VALUES (TO_DATE('01/02/2024','DD/MM/YYYY'))"},
    // Charindex keeps its arguments in their order.
    {"SELECT CHARINDEX('-', Codigo) FROM T", "SELECT InStr('-', Codigo) FROM T"},
    // Conversions, and style 103 inside TO_CHAR only.
    {"SELECT CONVERT(NVARCHAR,Fecha,103), CONVERT(INT,Codigo) FROM T",
     "SELECT TO_CHAR(Fecha,'DD/MM/YYYY'), TO_NUMBER(Codigo) FROM T"},
    {"SELECT convert(nvarchar, Fecha, 103) FROM T", "SELECT TO_CHAR( Fecha, 'DD/MM/YYYY') FROM T"},
    {"SELECT * FROM T WHERE Id IN (103) OR Codigo = 103",
     "SELECT * FROM T WHERE Id IN (103) OR Codigo = 103"},
    {"SELECT CONVERT(NVARCHAR(10),Fecha,103) FROM T",
     "SELECT CONVERT(NVARCHAR(10),Fecha,103) FROM T"},
    // Empty-text comparisons after the first WHERE only.
    {"SELECT * FROM A JOIN B ON A.x = '' WHERE A.y = '' AND A.z=''",
     "SELECT * FROM A JOIN B ON A.x = '' WHERE A.y  IS NULL  AND A.z IS NULL "},
    {"UPDATE T SET x = ''", "UPDATE T SET x = ''"},
    // Functions.
    {"SELECT SUBSTRING(Nombre,1,3), isnull(Precio,0) FROM T",
     "SELECT SUBSTR(Nombre,1,3), NVL(Precio,0) FROM T"},
    // Single names.
    {"LEN", "LENGTH"},
    {"len", "LENGTH"},
    {"Codigo", "Codigo"},
    {"", ""},
};

TEST_F(Oracle, EachStepOfTheRewriting)
{
    for (const CasoOracle& c : kCasos)
        EXPECT_EQ(ORACLE_Dicc(c.entrada, kOracle).toStdString(), c.salida) << c.entrada;
}

TEST_F(Oracle, TheRewritingLeavesTheCallersTextAlone)
{
    const QString sql = "SELECT TOP 1 * FROM [T]";
    const QString copia = sql;
    ORACLE_Dicc(sql, kOracle);
    EXPECT_EQ(sql, copia);
}

TEST_F(Oracle, NonOracleConnectionsGetEveryTextUnchanged)
{
    for (const CasoOracle& c : kCasos) {
        EXPECT_EQ(ORACLE_Dicc(c.entrada, kSqlServer), c.entrada);
        EXPECT_EQ(AdaptaSqlOracle(c.entrada, kSqlServer), c.entrada);
    }
    EXPECT_EQ(ORACLE_Dicc("SELECT 'x", kSqlServer), "SELECT 'x");
    EXPECT_FALSE(esConexionOracle(kSqlServer));
    EXPECT_TRUE(esConexionOracle("provider=oraoledb.oracle.1"));
}

TEST_F(Oracle, AnUnpairedQuoteIsAnInvalidArgument)
{
    try {
        ORACLE_Dicc("SELECT * FROM T WHERE Nombre = 'O'Brien'", kOracle);
        FAIL() << "no error";
    } catch (const ErrorArgumento& e) {
        EXPECT_EQ(e.info().number, 5);
        EXPECT_EQ(e.info().source, "DB_Dll");
    }
}

TEST_F(Oracle, AdaptaSqlOracleRewritesASimpleTopNRead)
{
    EXPECT_EQ(AdaptaSqlOracle("SELECT TOP 5 * FROM MA_ARTICULOS", kOracle),
              "SELECT  *  FROM MA_ARTICULOS WHERE ROWNUM <=  5 ");
    EXPECT_EQ(AdaptaSqlOracle("SELECT * FROM MA_ARTICULOS", kOracle), "SELECT * FROM MA_ARTICULOS");
    EXPECT_EQ(AdaptaSqlOracle("Len", kOracle), "LENGTH");
    EXPECT_EQ(AdaptaSqlOracle("Nombre", kOracle), "Nombre");
    EXPECT_THROW(AdaptaSqlOracle("SELECT TOP 5 Codigo FROM T", kOracle), ErrorArgumento);
}

TEST_F(Oracle, StatementsOnlySqlServerUnderstandsAreDropped)
{
    QString nocount = "set nocount on";
    EXPECT_EQ(DescartaSentenciaNoOracle(nocount), "");
    EXPECT_EQ(nocount, "");
    QString guarda = "IF NOT EXISTS (SELECT 1 FROM T)";
    EXPECT_EQ(DescartaSentenciaNoOracle(guarda), "");
    QString insert = "INSERT INTO T VALUES (1)";
    EXPECT_EQ(DescartaSentenciaNoOracle(insert), "INSERT INTO T VALUES (1)");
    EXPECT_EQ(insert, "INSERT INTO T VALUES (1)");
}

struct CasoScript {
    const char* que;
    const char* script;
    QList<long> cuentas; // what the connection answers for each execution (1 when not given)
    const char* log;     // the connection's calls, "|" between them
    qint32 total;        // the total after the run, from 10
    const char* resto;   // the caller's variable afterwards
};

const CasoScript kScripts[] = {
    {"one transaction, two inserts",
     "BEGIN TRANSACTION\rINSERT INTO A (X) VALUES (1)\rINSERT INTO B (F) VALUES ('01/02/2024')\r"
     "COMMIT TRANSACTION",
     {2, 3},
     "BEGIN|EXEC INSERT INTO A (X) VALUES (1)|"
     "EXEC INSERT INTO B (F) VALUES (TO_DATE('01/02/2024','DD/MM/YYYY'))|COMMIT",
     15,
     ""},
    // "BEGIN TRAN" without its S is no transaction word: the text before the first statement
    // word is dropped. Line feeds stay in the statements.
    {"batch separators and line breaks",
     "SET NOCOUNT ON\r\nBEGIN TRAN\r\nDELETE FROM T\r\nGO\r\nUPDATE T SET X = 1\r\nGO \r\n"
     "ROLLBACK TRANSACTION\r\n",
     {},
     "EXEC DELETE FROM T|EXEC UPDATE T SET X = 1  \n|ROLLBACK",
     12,
     ""},
    {"transaction words on CR LF lines",
     "BEGIN TRANSACTION\r\nINSERT INTO A VALUES (1)\r\nCOMMIT TRANSACTION\r\n",
     {},
     "BEGIN|EXEC INSERT INTO A VALUES (1) \n|COMMIT",
     11,
     ""},
    {"guarded creation runs without its guard",
     "IF NOT EXISTS (SELECT * FROM USER_TABLES WHERE TABLE_NAME = 'X') CREATE TABLE X (Id INT)",
     {-1},
     "EXEC CREATE TABLE X (Id INT)",
     10,
     ""},
    // The guard is dropped, so a guarded insert runs every time.
    {"guarded insert runs unconditionally",
     "IF NOT EXISTS (SELECT 1 FROM T WHERE Id = 1) INSERT INTO T (Id) VALUES (1)",
     {},
     "EXEC INSERT INTO T (Id) VALUES (1)",
     11,
     ""},
    {"a count not given is not added",
     "CREATE TABLE X (Id INT) INSERT INTO X SELECT Id FROM Y",
     {-1, 4},
     "EXEC CREATE TABLE X (Id INT)|EXEC INSERT INTO X SELECT Id FROM Y",
     14,
     ""},
    {"a text without statement words runs nothing",
     "SELECT * FROM T",
     {},
     "",
     10,
     "SELECT * FROM T"},
};

TEST_F(Oracle, ScriptsRunAsConnectionCalls)
{
    for (const CasoScript& c : kScripts) {
        ConexionGrabadora cnn;
        cnn.cuentas = c.cuentas;
        QString script = c.script;
        qint32 total = 10;
        EXPECT_EQ(EjecutaScriptOracle(script, total, cnn, kOracle), "") << c.que;
        EXPECT_EQ(texto(cnn.log), c.log) << c.que;
        EXPECT_EQ(total, c.total) << c.que;
        EXPECT_EQ(script.toStdString(), c.resto) << c.que;
    }
}

TEST_F(Oracle, ScriptOfTheStatementListRunner)
{
    // "BEGIN TRANSACTION ", three carriage returns, the statements each ended by one; the commit
    // comes as a script of its own.
    ConexionGrabadora cnn;
    QString script = "BEGIN TRANSACTION \r\r\rUPDATE T SET A = 1\rDELETE FROM U WHERE B = ''\r";
    qint32 total = 0;
    EjecutaScriptOracle(script, total, cnn, kOracle);
    QString commit = "COMMIT TRANSACTION";
    EjecutaScriptOracle(commit, total, cnn, kOracle);
    EXPECT_EQ(texto(cnn.log), texto({"BEGIN", "EXEC UPDATE T SET A = 1",
                                     "EXEC DELETE FROM U WHERE B  IS NULL ", "COMMIT"}));
    EXPECT_EQ(total, 2);
}

TEST_F(Oracle, AFailingStatementLeavesItAndTheRestForASecondRun)
{
    ConexionGrabadora cnn;
    cnn.fallaCon = "INTO B";
    QString script = "BEGIN TRANSACTION\rINSERT INTO A VALUES (1)\rINSERT INTO B VALUES (2)\r"
                     "COMMIT TRANSACTION";
    qint32 total = 0;
    EXPECT_THROW(EjecutaScriptOracle(script, total, cnn, kOracle), ado::ComError);
    EXPECT_EQ(script, "INSERT INTO B VALUES (2) COMMIT");
    EXPECT_EQ(total, 1);

    EjecutaScriptOracle(script, total, cnn, kOracle);
    EXPECT_EQ(texto(cnn.log),
              texto({"BEGIN", "EXEC INSERT INTO A VALUES (1)", "FALLA INSERT INTO B VALUES (2)",
                     "EXEC INSERT INTO B VALUES (2)", "COMMIT"}));
    EXPECT_EQ(script, "");
    EXPECT_EQ(total, 2);
}

TEST_F(Oracle, TheNoResultSetNoticeAloneIsCleared)
{
    ado::Error aviso;
    aviso.Number = 265929;
    ConexionGrabadora sola;
    sola.errores.Add(aviso);
    QString script = "DELETE FROM T";
    qint32 total = 0;
    EjecutaScriptOracle(script, total, sola, kOracle);
    EXPECT_EQ(sola.errores.Count(), 0);

    ado::Error otro;
    otro.Number = ado::adErrCommand;
    ConexionGrabadora dos;
    dos.errores.Add(aviso);
    dos.errores.Add(otro);
    script = "DELETE FROM T";
    EjecutaScriptOracle(script, total, dos, kOracle);
    EXPECT_EQ(dos.errores.Count(), 2);
}

// The program's adapter on a real embedded connection: the transaction calls and the counts
// reach the database.
TEST_F(Oracle, ScriptRunsThroughTheProgramsConnection)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=u;Pwd=p;")
                .arg(testsupport::programFolder()));
    cn.Execute("CREATE TABLE A (X int)");
    ConexionScriptAdo adaptador(cn);

    QString script = "BEGIN TRANSACTION\rINSERT INTO A (X) VALUES (1)\r"
                     "INSERT INTO A (X) SELECT X + 1 FROM A\rROLLBACK TRANSACTION";
    qint32 total = 0;
    EjecutaScriptOracle(script, total, adaptador, kOracle);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM A").rows.value(0).value(0).toInt(), 0);

    script = "BEGIN TRANSACTION\rINSERT INTO A (X) VALUES (1)\rCOMMIT TRANSACTION";
    EjecutaScriptOracle(script, total, adaptador, kOracle);
    EXPECT_EQ(total, 3);
    EXPECT_FALSE(cn.isInTransaction());
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM A").rows.value(0).value(0).toInt(), 1);
}

} // namespace
