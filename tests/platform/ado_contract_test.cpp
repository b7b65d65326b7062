// Contract of the ADO Connection on the embedded engine, run through both paths: QSQLITE with our
// functions registered on its handle, and SQLite's ODBC driver loading our module (LoadExt=).
// Each database is a real SQLite file in the test's program folder.
#include "platform/ado/connection.h"
#include "platform/install_settings.h"
#include "platform/sqlite/sqlite_api.h"
#include "platform/sqlite/tsql_functions.h"
#include "support/connection_faults.h"
#include "support/support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ado;

namespace
{

struct EnginePath {
    const char* name;
    const char* server; // the connection text's Server, before ":FOLDER"
};

// The hand-written schema: text columns with our collations, the size checks named as the
// translator names them, a foreign key, a unique constraint and a unique index.
const char* kSchema = R"(
CREATE TABLE familias (codigo varchar(4) COLLATE TSQL PRIMARY KEY, nombre varchar(20) COLLATE TSQL);
CREATE TABLE articulos (
  id int PRIMARY KEY,
  codigo varchar(6) COLLATE TSQL NOT NULL,
  nombre varchar(10) COLLATE TSQL,
  nombre_ai varchar(20) COLLATE TSQL_CI_AI,
  familia varchar(4) COLLATE TSQL REFERENCES familias(codigo),
  barras varchar(13) COLLATE TSQL,
  CONSTRAINT tsql_size_codigo CHECK (length(codigo) <= 6),
  CONSTRAINT tsql_size_nombre CHECK (length(nombre) <= 10),
  CONSTRAINT uq_articulos_nombre_ai UNIQUE (nombre_ai));
CREATE UNIQUE INDEX ix_articulos_barras ON articulos (barras);
CREATE TABLE pesadas (id int PRIMARY KEY, fecha datetime, kilos decimal(18,2), cajas int,
  activo bit, lote char(6) COLLATE TSQL);
INSERT INTO familias VALUES ('VAC', 'Vacuno'), ('CER', 'Cerdo');
)";

void createDatabase(const QString& file, const char* schema)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    tsql::registerFunctions(db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

sqlite::Step sqlStep(const QString& sql)
{
    sqlite::Step step;
    step.sql = sql;
    return step;
}

sqlite::Step step(sqlite::Step::Kind kind)
{
    sqlite::Step s;
    s.kind = kind;
    return s;
}

class AdoContract : public ::testing::TestWithParam<EnginePath>
{
  protected:
    void SetUp() override
    {
        createDatabase(QDir(testsupport::programFolder()).filePath("planta.db"), kSchema);
        cn.Open(text("planta"), "sa", "secreto");
    }

    QString text(const QString& database) const
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1:%2;Database =%3;UId=sa;Pwd=x;")
            .arg(GetParam().server, testsupport::programFolder(), database);
    }

    // A statement in SQL Server's dialect, through the translator.
    long execute(const QString& sql)
    {
        long affected = 0;
        cn.Execute(sql, &affected);
        return affected;
    }
    // Already translated SQL (extension calls as the translator writes them).
    QVariant value(const QString& sql)
    {
        QueryResult r = cn.executeSteps({sqlStep(sql)});
        return r.rows.value(0).value(0);
    }
    long count(const QString& where)
    {
        return value("SELECT count(*) FROM articulos WHERE " + where).toLongLong();
    }
    // The error a failing statement leaves: thrown with the same number, and alone in Errors.
    Error failureOf(const std::function<void()>& operation) { return failureOf(cn, operation); }
    static Error failureOf(Connection& on, const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const ComError& e) {
            EXPECT_EQ(on.Errors().Count(), 1);
            if (on.Errors().Count() == 0)
                return e.error();
            EXPECT_EQ(e.Number(), on.Errors().Item(0).Number);
            return on.Errors().Item(0);
        }
        ADD_FAILURE() << "no error raised";
        return {};
    }
    Error failureOf(const QString& sql)
    {
        return failureOf([&] { cn.Execute(sql); });
    }

    Connection cn;
};

TEST_P(AdoContract, OpenReportsStateTextAndEngine)
{
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(cn.ConnectionString(), text("planta"));
    EXPECT_EQ(cn.engine(),
              QString(GetParam().server) == "sqlite" ? Engine::Embedded : Engine::EmbeddedOdbc);
    cn.setDefaultDatabase("PLANTA");
    EXPECT_EQ(cn.DefaultDatabase(), "PLANTA");
    EXPECT_EQ(failureOf([&] { cn.setDefaultDatabase("otra"); }).NativeError, 911);
    cn.Close();
    EXPECT_EQ(cn.State(), adStateClosed);
}

TEST_P(AdoContract, ObjectStateErrorsOnOpenAndClosedConnection)
{
    auto numberOf = [](const std::function<void()>& f) -> long {
        try {
            f();
        } catch (const ComError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf([&] { cn.Open(text("planta")); }), 3705);
    cn.Close();
    EXPECT_EQ(numberOf([&] { cn.Close(); }), 3704);
    EXPECT_EQ(numberOf([&] { cn.Execute("SELECT 1"); }), 3709);
    EXPECT_EQ(numberOf([&] { cn.BeginTrans(); }), 3709);
    // The object's own errors are not provider errors: the list keeps what it held.
    EXPECT_EQ(cn.Errors().Count(), 0);
    cn.Open(); // the ConnectionString property
    EXPECT_EQ(cn.State(), adStateOpen);
}

TEST_P(AdoContract, MissingDatabaseCannotConnectAndIsNotCreated)
{
    Connection other;
    Error e;
    try {
        other.Open(text("falta"));
        ADD_FAILURE() << "opened a missing database";
    } catch (const ComError& raised) {
        ASSERT_EQ(other.Errors().Count(), 1);
        e = other.Errors().Item(0);
    }
    EXPECT_EQ(e.Number, -2147467259);
    EXPECT_EQ(e.NativeError, 4060);
    EXPECT_EQ(other.State(), adStateClosed);
    EXPECT_FALSE(QFileInfo::exists(QDir(testsupport::programFolder()).filePath("falta.db")));

    other.setCreateDatabase(true); // the installation creates its database
    other.Open(text("nueva"));
    EXPECT_TRUE(QFileInfo::exists(QDir(testsupport::programFolder()).filePath("nueva.db")));
}

TEST_P(AdoContract, AffectedRowsAreThoseOfTheLastRowChangingStatement)
{
    EXPECT_EQ(
        execute("INSERT INTO articulos (id, codigo, nombre) VALUES (1, 'A1', 'uno'), (2, 'A2', "
                "'dos'), (3, 'B1', 'tres')"),
        3);
    EXPECT_EQ(execute("UPDATE articulos SET nombre = 'x' WHERE codigo LIKE 'A%'"), 2);
    EXPECT_EQ(execute("UPDATE articulos SET nombre = 'x' WHERE id = 99"), 0);
    EXPECT_EQ(execute("SELECT * FROM articulos"), -1);
    long affected = 0;
    QueryResult r = cn.executeSteps({sqlStep("DELETE FROM articulos WHERE id = 3"),
                                     sqlStep("SELECT id, nombre FROM articulos ORDER BY id")},
                                    &affected);
    EXPECT_EQ(affected, 1);
    ASSERT_EQ(r.columns.size(), 2);
    EXPECT_EQ(r.columns[0].name, "id");
    EXPECT_EQ(r.columns[1].declaredType.toLower(), "varchar(10)");
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[1][0].toInt(), 2);
    EXPECT_EQ(r.rows[1][1].toString(), "x");

    // One step holding several statements (a schema script): all run, quotes and comments kept.
    cn.executeSteps({sqlStep("INSERT INTO familias VALUES ('A;B', 'x; -- y'); -- z;\n"
                             "/* ; */ UPDATE familias SET nombre = 'z' WHERE codigo LIKE 'A%';")},
                    &affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(value("SELECT nombre FROM familias WHERE codigo = 'a;b'").toString(), "z");
}

// Both paths give the same values: dates as the ISO text they are stored as, numbers as numbers,
// with the declared types of the columns.
TEST_P(AdoContract, ValuesAndDeclaredTypesAreTheSameOnBothPaths)
{
    execute("INSERT INTO pesadas VALUES (1, '2024-03-05 10:11:12', 12.5, 3, 1, '   7'), "
            "(2, '2024-03-05 00:00:00.500', NULL, NULL, 0, NULL)");
    QueryResult r = cn.Execute("SELECT fecha, kilos, cajas, activo, lote FROM pesadas ORDER BY id");
    ASSERT_EQ(r.columns.size(), 5);
    QStringList types;
    for (const Column& c : r.columns)
        types.append(c.declaredType.toLower());
    EXPECT_EQ(types, QStringList({"datetime", "decimal(18,2)", "int", "bit", "char(6)"}));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0][0].toString(), "2024-03-05 10:11:12");
    EXPECT_EQ(r.rows[1][0].toString(), "2024-03-05 00:00:00.500");
    EXPECT_EQ(r.rows[0][1].toDouble(), 12.5);
    EXPECT_EQ(r.rows[0][2].toInt(), 3);
    EXPECT_EQ(r.rows[0][3].toInt(), 1);
    EXPECT_EQ(r.rows[0][4].toString(), "   7  "); // char(6) comes back blank-padded
    EXPECT_TRUE(r.rows[1][1].isNull());
    EXPECT_TRUE(r.rows[1][2].isNull());
    EXPECT_TRUE(r.rows[1][4].isNull());
}

TEST_P(AdoContract, TransactionsNestAcrossExecutesAndRollbackUndoesEverything)
{
    cn.executeSteps({step(sqlite::Step::Begin)});
    execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    cn.executeSteps({step(sqlite::Step::Begin)});
    EXPECT_EQ(cn.transactionCount(), 2);
    execute("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')");
    cn.executeSteps({step(sqlite::Step::Commit)}); // the inner commit only lowers the count
    EXPECT_EQ(cn.transactionCount(), 1);
    cn.executeSteps({step(sqlite::Step::Rollback)});
    EXPECT_FALSE(cn.isInTransaction());
    EXPECT_EQ(count("1 = 1"), 0);

    EXPECT_EQ(cn.BeginTrans(), 1);
    execute("INSERT INTO articulos (id, codigo) VALUES (3, 'A3')");
    EXPECT_EQ(cn.BeginTrans(), 2);
    cn.CommitTrans();
    cn.CommitTrans();
    EXPECT_EQ(count("1 = 1"), 1);
    Connection other; // committed rows are seen by another connection
    other.Open(text("planta"));
    EXPECT_EQ(other.executeSteps({sqlStep("SELECT count(*) FROM articulos")}).rows[0][0].toInt(),
              1);
}

TEST_P(AdoContract, FailingStatementLeavesTheTransactionOpen)
{
    cn.BeginTrans();
    execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    Error e = failureOf([&] {
        cn.executeSteps({sqlStep("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')"),
                         sqlStep("INSERT INTO articulos (id, codigo) VALUES (1, 'dup')"),
                         sqlStep("INSERT INTO articulos (id, codigo) VALUES (3, 'A3')")});
    });
    EXPECT_EQ(e.NativeError, 2627);
    EXPECT_TRUE(cn.isInTransaction());
    EXPECT_EQ(count("1 = 1"), 2); // the batch stopped at its failing statement
    cn.RollbackTrans();
    EXPECT_EQ(count("1 = 1"), 0);
}

TEST_P(AdoContract, CommitOrRollbackWithoutBeginFails)
{
    EXPECT_EQ(failureOf([&] { cn.executeSteps({step(sqlite::Step::Commit)}); }).NativeError, 3902);
    EXPECT_EQ(failureOf([&] { cn.executeSteps({step(sqlite::Step::Rollback)}); }).NativeError,
              3903);
    EXPECT_EQ(failureOf([&] { cn.CommitTrans(); }).Number, -2147168242);
}

TEST_P(AdoContract, IfExistsRunsTheChosenBranch)
{
    sqlite::Step test;
    test.kind = sqlite::Step::IfExists;
    test.sql = "SELECT EXISTS (SELECT 1 FROM familias WHERE codigo = 'vac')";
    test.then = {sqlStep("INSERT INTO articulos (id, codigo) VALUES (1, 'SI')")};
    test.otherwise = {sqlStep("INSERT INTO articulos (id, codigo) VALUES (1, 'NO')")};
    cn.executeSteps({test});
    test.sql = "SELECT EXISTS (SELECT 1 FROM familias WHERE codigo = 'XXX')";
    test.then = {sqlStep("INSERT INTO articulos (id, codigo) VALUES (2, 'SI')")};
    test.otherwise = {sqlStep("INSERT INTO articulos (id, codigo) VALUES (2, 'NO')")};
    cn.executeSteps({test});
    EXPECT_EQ(
        value("SELECT group_concat(codigo, ',') FROM (SELECT codigo FROM articulos ORDER BY id)")
            .toString(),
        "SI,NO");
}

// Each native error produced by a real failing statement, with ADO's number and SQL state.
TEST_P(AdoContract, StatementErrorsCarrySqlServerNumbers)
{
    execute("INSERT INTO articulos (id, codigo, nombre_ai, barras) VALUES (1, 'A1', 'uno', '779')");
    struct Case {
        const char* sql;
        long native;
        long number;
    } cases[] = {
        {"SELECT sin_columna FROM articulos", 207, -2147217900},
        {"SELECT * FROM no_existe", 208, -2147217865},
        {"SELECT FROM WHERE", 102, -2147217900},
        {"INSERT INTO articulos (id, codigo) VALUES (2, NULL)", 515, -2147217873},
        {"INSERT INTO articulos (id, codigo, familia) VALUES (2, 'A2', 'OVI')", 547, -2147217873},
        {"INSERT INTO articulos (id, codigo) VALUES (1, 'A2')", 2627, -2147217873},
        {"INSERT INTO articulos (id, codigo, nombre_ai) VALUES (2, 'A2', 'UNO')", 2627,
         -2147217873},
        {"INSERT INTO articulos (id, codigo, barras) VALUES (2, 'A2', '779')", 2601, -2147217873},
        {"INSERT INTO articulos (id, codigo, nombre) VALUES (2, 'A2', 'once letras')", 8152,
         -2147217873},
        {"UPDATE articulos SET codigo = 'SIETE77' WHERE id = 1", 8152, -2147217873},
    };
    for (const Case& c : cases) {
        Error e = failureOf(QString::fromUtf8(c.sql));
        EXPECT_EQ(e.NativeError, c.native) << c.sql << " — " << e.Description.toStdString();
        EXPECT_EQ(e.Number, c.number) << c.sql;
        EXPECT_FALSE(e.Description.isEmpty()) << c.sql;
        EXPECT_EQ(e.Source, "SQLOLEDB");
    }
    Error e = failureOf([&] { value("SELECT tsql_add(1, 'abc')"); });
    EXPECT_EQ(e.NativeError, 245);
    EXPECT_EQ(e.Number, -2147217900);
    // SQL Server's words kept for the log; the operator reads the cause in Spanish.
    EXPECT_EQ(failureOf("SELECT * FROM no_existe").Original, "Invalid object name 'no_existe'.");
    EXPECT_EQ(failureOf("SELECT * FROM no_existe").Description,
              "No existe en la base de datos la tabla o vista «no_existe».");
    // The next operation starts with an empty list.
    execute("UPDATE articulos SET nombre = 'x'");
    EXPECT_EQ(cn.Errors().Count(), 0);
}

TEST_P(AdoContract, TextComparisonFollowsSqlServerCollation)
{
    cn.executeSteps({sqlStep("INSERT INTO articulos (id, codigo, nombre, nombre_ai) VALUES "
                             "(1, 'A1', 'ÑANDÚ', 'Camión'), (2, '   1', 'árbol', 'Pingüino'), "
                             "(3, 'B7  ', 'Zorro', 'oso')")});
    struct Case {
        const char* where;
        long rows;
    } cases[] = {
        {"nombre = 'ñandú'", 1}, // case ignored beyond ASCII
        {"nombre = 'ÑANDU'", 0}, // accents count
        {"nombre = 'nandú'", 0}, // Ñ is not N
        {"codigo = 'a1'", 1},    // ASCII case
        {"codigo = 'B7'", 1},    // trailing blanks ignored
        {"codigo = 'b7     '", 1},
        {"codigo = '1'", 0}, // leading blanks count: "   1" is not
                             // "1"
        {"codigo = '   1'", 1},
        {"nombre_ai = 'CAMION'", 1}, // the accent-insensitive
                                     // variant
        {"nombre_ai = 'pinguino'", 1},
        {"nombre LIKE 'ñan%'", 1},  // LIKE ignores case
        {"nombre LIKE 'ARBOL'", 0}, // … but not accents
        {"nombre LIKE '_RBOL'", 1},
        {"nombre LIKE '[x-z]%'", 1},
        {"nombre LIKE '[^z]%'", 2},
        {"codigo LIKE '%1'", 2},
        {"nombre LIKE 'Ñ%Ú'", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(QString::fromUtf8(c.where)), c.rows) << c.where;
    // Ordering: accented letters sort with their base letter.
    EXPECT_EQ(value("SELECT group_concat(nombre, ',') FROM (SELECT nombre FROM articulos ORDER BY "
                    "nombre)")
                  .toString(),
              QString::fromUtf8("árbol,ÑANDÚ,Zorro"));
    EXPECT_EQ(value("SELECT 'a10%' LIKE 'a10!%' ESCAPE '!'").toInt(), 1);
    EXPECT_EQ(value("SELECT 'a105' LIKE 'a10!%' ESCAPE '!'").toInt(), 0);
}

TEST_P(AdoContract, ExtensionFunctionsRunOnThePath)
{
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT len('ab  ')", "2"},
        {"SELECT tsql_isnull(NULL, 'x')", "x"},
        {"SELECT \"left\"('abcdef', 2) || tsql_right('abcdef', 2)", "abef"},
        {"SELECT charindex('C', 'abcabc', 4)", "6"},
        {"SELECT replicate('0', 3) || space(2) || 'x'", "000  x"},
        {"SELECT str(2.5, 5)", "    3"},
        {"SELECT dateadd('month', 1, '2024-01-31')", "2024-02-29 00:00:00"},
        {"SELECT datediff('dd', '31/12/2023', '2024-01-02 10:00:00')", "2"},
        {"SELECT datepart('dw', '20240107')", "1"},
        {"SELECT year('05/03/2024') * 100 + month('05/03/2024')", "202403"},
        {"SELECT tsql_convert('varchar(10)', '2024-03-05 10:20:30', 103)", "05/03/2024"},
        {"SELECT tsql_convert('datetime', '05/03/2024', 103)", "2024-03-05 00:00:00"},
        {"SELECT tsql_convert('decimal(18,2)', '12.345')", "12.35"},
        {"SELECT tsql_add('a', 'b') || tsql_add(1, '2')", "ab3"},
        {"SELECT tsql_var_set('@n', 5) + tsql_var('@N')", "10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.expected))
            << c.sql;
    EXPECT_TRUE(value("SELECT tsql_add(NULL, 'b')").isNull());
    const QRegularExpression stored(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(\.\d{3})?$)");
    EXPECT_TRUE(stored.match(value("SELECT getdate()").toString()).hasMatch());
}

TEST_P(AdoContract, SessionContextIsKeptPerConnection)
{
    value("SELECT tsql_set_session_context('usuario_logueado', 'JUAN')");
    EXPECT_EQ(value("SELECT session_context('usuario_logueado')").toString(), "JUAN");
    value("SELECT tsql_set_session_context('usuario_logueado', 'ANA')");
    EXPECT_EQ(value("SELECT session_context('usuario_logueado')").toString(), "ANA");
    Connection other;
    other.Open(text("planta"));
    EXPECT_TRUE(other.executeSteps({sqlStep("SELECT session_context('usuario_logueado')")})
                    .rows[0][0]
                    .isNull());
}

TEST_P(AdoContract, InjectedLostLinkFailsTheNextOperationsAndLosesTheTransaction)
{
    cn.BeginTrans();
    execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    ado::faults::injectLostLink(cn, 2);
    for (int i = 0; i < 2; ++i) {
        Error e = failureOf("SELECT 1");
        EXPECT_EQ(e.Number, -2147467259);
        EXPECT_EQ(e.NativeError, 11);
        EXPECT_EQ(e.SQLState, "08S01");
    }
    EXPECT_FALSE(cn.isInTransaction());
    EXPECT_EQ(count("1 = 1"), 0);

    ado::faults::injectFailedReopens(cn, 2);
    cn.Close();
    for (int i = 0; i < 2; ++i) {
        Error e = failureOf([&] { cn.Open(cn.ConnectionString(), "sa", "x"); });
        EXPECT_EQ(e.Number, -2147467259);
        EXPECT_EQ(cn.State(), adStateClosed);
    }
    cn.Open(cn.ConnectionString(), "sa", "x");
    EXPECT_EQ(cn.State(), adStateOpen);
}

// The file runs in write-ahead-log mode with commits synced before they are reported.
TEST_P(AdoContract, FileRunsInWalModeWithFullSync)
{
    EXPECT_EQ(value("PRAGMA journal_mode").toString().toLower(), "wal");
    EXPECT_EQ(value("PRAGMA synchronous").toInt(), 2); // FULL
}

// A reader never waits for a writer: another connection's open transaction does not stop a
// read of the committed rows.
TEST_P(AdoContract, ReaderDoesNotWaitForAnotherConnectionsWrite)
{
    Connection reader;
    reader.setCommandTimeout(1);
    reader.Open(text("planta"));
    cn.Execute("BEGIN TRANSACTION");
    cn.Execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    EXPECT_EQ(reader.Execute("SELECT COUNT(*) FROM familias").rows.value(0).value(0).toInt(), 2);
    EXPECT_EQ(reader.Execute("SELECT COUNT(*) FROM articulos").rows.value(0).value(0).toInt(), 0);
    cn.Execute("COMMIT TRANSACTION");
}

// A write lock held past the wait is a busy database (SQL Server's lock time-out, with the
// operator's text), never a lost link: the waiting connection stays open and its transaction
// count untouched, the holder's work is unharmed, and once the lock is gone the same
// connection writes.
TEST_P(AdoContract, LockHeldPastTheWaitFailsAsBusyNotAsALostLink)
{
    cn.Execute("BEGIN TRANSACTION");
    cn.Execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    Connection waiting;
    waiting.setCommandTimeout(1);
    waiting.Open(text("planta"));
    for (const char* sql : {"INSERT INTO articulos (id, codigo) VALUES (2, 'A2')",
                            "BEGIN TRANSACTION INSERT INTO articulos (id, codigo) VALUES (2, 'A2') "
                            "COMMIT TRANSACTION"}) {
        Error e = failureOf(waiting, [&] { waiting.Execute(sql); });
        EXPECT_EQ(e.NativeError, kLockTimeout) << sql;
        EXPECT_NE(e.Number, adErrUnspecified);
        EXPECT_EQ(e.Description, "La base de datos está ocupada con el trabajo de otro puesto.");
        EXPECT_TRUE(isBusyError(e));
        EXPECT_EQ(waiting.State(), adStateOpen);
        EXPECT_FALSE(waiting.isInTransaction());
    }
    cn.Execute("COMMIT TRANSACTION");
    waiting.Execute("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')");
    EXPECT_EQ(count("1 = 1"), 2);
}

// Past the short wait the operator is asked: waiting again runs the statement once the lock is
// gone; giving up fails it as busy. The short wait is the installation's, not the command
// time-out.
TEST_P(AdoContract, PastTheShortWaitTheOperatorChoosesToWaitAgainOrGiveUp)
{
    platform::InstallSettings::setValue(kBusyWaitSetting, "1");
    cn.Execute("BEGIN TRANSACTION");
    cn.Execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    Connection waiting;
    QList<bool> answers = {true, false};
    int asked = 0;
    waiting.setBusyPrompt([&] {
        ++asked;
        return answers.takeFirst();
    });
    waiting.setCommandTimeout(0); // no limit of its own (the ODBC driver takes it at the open)
    waiting.Open(text("planta"));
    Error e = failureOf(
        waiting, [&] { waiting.Execute("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')"); });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(e.NativeError, kLockTimeout);

    waiting.setBusyPrompt([&] {
        ++asked;
        cn.Execute("COMMIT TRANSACTION"); // the other station finishes meanwhile
        return true;
    });
    waiting.Execute("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')");
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(count("1 = 1"), 2);
}

// A lock time-out and a deadlock victim reported by the engine reach the same question; the
// statement runs again when the operator waits.
TEST_P(AdoContract, LockTimeOutAndDeadlockVictimAskTheSameQuestion)
{
    int asked = 0;
    cn.setBusyPrompt([&] {
        ++asked;
        return asked == 1;
    });
    ado::faults::injectStatementErrors(cn, {kDeadlockVictim});
    cn.Execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    EXPECT_EQ(asked, 1);
    ado::faults::injectStatementErrors(cn, {kLockTimeout});
    Error e = failureOf("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(e.NativeError, kLockTimeout);
    EXPECT_EQ(e.Description, "La base de datos está ocupada con el trabajo de otro puesto.");
    EXPECT_EQ(count("1 = 1"), 1);
}

// While the embedded engine waits for a lock the program goes on handling its events (the
// window paints; here a timer ends the other connection's transaction), and a statement an
// event sends on the waiting connection itself fails as busy instead of re-entering it.
TEST(AdoLocks, EventsRunWhileALockIsAwaited)
{
    createDatabase(QDir(testsupport::programFolder()).filePath("planta.db"), kSchema);
    const QString texto = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;")
                              .arg(testsupport::programFolder());
    Connection a;
    Connection b;
    a.Open(texto);
    b.setCommandTimeout(30);
    b.Open(texto);
    a.Execute("BEGIN TRANSACTION");
    a.Execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    bool reentered = false;
    QTimer::singleShot(50, [&] {
        try {
            b.Execute("SELECT 1");
        } catch (const ComError& e) {
            reentered = isBusyError(e.error());
        }
        a.Execute("COMMIT TRANSACTION");
    });
    b.Execute("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')");
    EXPECT_TRUE(reentered);
    EXPECT_EQ(a.Execute("SELECT COUNT(*) FROM articulos").rows.value(0).value(0).toInt(), 2);
}

// A read WITH (UPDLOCK, HOLDLOCK) inside a transaction holds what it read until the commit: a
// second connection's transaction waits at its BEGIN (here past its time-out, as busy) instead
// of reading the same maximum, and after the commit it reads the first one's row. A
// transaction that has written keeps its work through a later locked read.
TEST(AdoLocks, UpdlockReadInsideATransactionHoldsUntilTheCommit)
{
    createDatabase(QDir(testsupport::programFolder()).filePath("planta.db"), kSchema);
    const QString texto = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;")
                              .arg(testsupport::programFolder());
    const QString maximo = QStringLiteral("SELECT MAX(id) FROM articulos WITH (UPDLOCK, HOLDLOCK)");
    Connection a;
    Connection b;
    a.Open(texto);
    b.setCommandTimeout(1);
    b.Open(texto);

    a.Execute("BEGIN TRANSACTION");
    a.Execute(maximo);
    try {
        b.Execute("BEGIN TRANSACTION");
        ADD_FAILURE() << "the second transaction did not wait";
    } catch (const ComError&) {
        EXPECT_EQ(b.Errors().Item(0).NativeError, kLockTimeout);
    }
    EXPECT_FALSE(b.isInTransaction());
    a.Execute("INSERT INTO articulos (id, codigo) VALUES (1, 'A1')");
    a.Execute("COMMIT TRANSACTION");

    b.Execute("BEGIN TRANSACTION");
    EXPECT_EQ(b.Execute(maximo).rows.value(0).value(0).toInt(), 1);
    b.Execute("INSERT INTO articulos (id, codigo) VALUES (2, 'A2')");
    b.Execute(maximo);
    b.Execute("COMMIT TRANSACTION");
    EXPECT_EQ(a.Execute("SELECT COUNT(*) FROM articulos").rows.value(0).value(0).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Paths, AdoContract,
                         ::testing::Values(EnginePath{"Qsqlite", "sqlite"},
                                           EnginePath{"SqliteOdbc", "sqlite-odbc"}),
                         [](const auto& caso) { return std::string(caso.param.name); });

} // namespace
