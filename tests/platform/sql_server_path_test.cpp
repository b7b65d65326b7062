// The connection on the SQL Server path, end to end through FreeTDS's driver to the tests' TDS
// stand-in: one round trip per statement (the transaction count followed from what was sent),
// the whole reply read (a statement's rows after another's count), a busy database inside a
// transaction failing the whole transaction, and every transaction whole after the server ended
// the one before, on each protocol version.
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using ado::ComError;
using ado::Connection;

namespace
{

class SqlServerPath : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        {
            Connection embedded;
            embedded.setCreateDatabase(true);
            embedded.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=PLANTA;")
                              .arg(testsupport::programFolder()));
            embedded.Execute(
                "CREATE TABLE Cajas (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                "Pedido int NOT NULL, Kilos decimal(18,2) NULL, Nota varchar(20) NULL, "
                "Alta datetime NULL)");
            embedded.Execute("CREATE TABLE Claves (Codigo varchar(4) NOT NULL PRIMARY KEY)");
        }
        standin = std::make_unique<testsupport::TdsStandIn>(testsupport::programFolder(),
                                                            QStringLiteral("PLANTA"));
        ASSERT_TRUE(standin->start());
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =PLANTA;UId=sa;Pwd=x;")
                    .arg(standin->server()));
        ASSERT_EQ(cn.engine(), ado::Engine::SqlServer);
        // As the program's connections begin: the suite writes its dates day first.
        cn.Execute("SET DATEFORMAT dmy");
        standin->clear();
    }
    void TearDown() override
    {
        if (cn.State() == ado::adStateOpen)
            cn.Close();
        standin.reset();
    }

    QString rows(const QString& sql) { return standin->rows(sql); }
    // The connection opened again on the stand-in speaking TDS `version`.
    void reopen(const char* version)
    {
        if (cn.State() == ado::adStateOpen)
            cn.Close();
        ASSERT_EQ(::setenv("TDSVER", version, 1), 0);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database=PLANTA;UId=sa;Pwd=x;")
                    .arg(standin->server()));
        ::unsetenv("TDSVER");
        cn.Execute("SET DATEFORMAT dmy");
        standin->clear();
    }
    // Another station's session on the stand-in.
    std::unique_ptr<Connection> otherStation()
    {
        auto other = std::make_unique<Connection>();
        other->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database=PLANTA;UId=sa;Pwd=x;")
                        .arg(standin->server()));
        return other;
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
    Connection cn;
};

} // namespace

// Five reads and five writes are ten batches: the transaction count is never asked while the
// batches tell it.
TEST_F(SqlServerPath, EachStatementIsOneRoundTrip)
{
    QStringList sent;
    for (int i = 1; i <= 5; ++i) {
        sent << QStringLiteral("INSERT INTO Cajas (Pedido, Kilos) VALUES (7, %1.5)").arg(i)
             << QStringLiteral("SELECT COUNT(*) FROM Cajas WHERE Pedido = 7");
        cn.Execute(sent[sent.size() - 2]);
        EXPECT_EQ(cn.Execute(sent.last()).rows.value(0).value(0).toInt(), i);
    }
    EXPECT_EQ(cn.transactionCount(), 0);
    EXPECT_EQ(standin->batches(), sent);
    EXPECT_EQ(standin->requests().size(), 10);

    // A transaction begun, nested and ended as text: counted from what was sent.
    standin->clear();
    cn.Execute("BEGIN TRANSACTION");
    EXPECT_EQ(cn.transactionCount(), 1);
    cn.Execute("BEGIN TRAN\nUPDATE Cajas SET Nota = 'a' WHERE Id = 1");
    EXPECT_EQ(cn.transactionCount(), 2);
    cn.Execute("COMMIT TRANSACTION");
    EXPECT_EQ(cn.transactionCount(), 1);
    cn.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(cn.transactionCount(), 0);
    EXPECT_EQ(standin->requests().size(), 4);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Cajas WHERE Nota = 'a'"), "0");
}

// A batch that failed after beginning a transaction leaves the count in doubt: the server is
// asked once, and the count followed again from there.
TEST_F(SqlServerPath, TheCountIsAskedOnlyWhenABatchLeftItInDoubt)
{
    cn.Execute("INSERT INTO Claves (Codigo) VALUES ('A')");
    standin->clear();
    EXPECT_THROW(cn.Execute("BEGIN TRANSACTION\nINSERT INTO Claves (Codigo) VALUES ('A')"),
                 ComError);
    EXPECT_EQ(cn.transactionCount(), 1);
    EXPECT_EQ(cn.transactionCount(), 1);
    cn.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(cn.transactionCount(), 0);
    EXPECT_EQ(standin->batches(),
              QStringList({"BEGIN TRANSACTION\nINSERT INTO Claves (Codigo) VALUES ('A')",
                           "SELECT @@TRANCOUNT", "ROLLBACK TRANSACTION"}));
}

// The rows of a statement that follows another's count in the same batch (the box and its
// identity), and values of each type as the server sends them.
TEST_F(SqlServerPath, TheReplyIsReadToItsEnd)
{
    long affected = -1;
    const ado::QueryResult r = cn.Execute(
        "INSERT INTO Cajas (Pedido, Kilos, Nota, Alta) VALUES (7, 25.4, 'caja', '16/12/2026 "
        "08:30') SELECT Id, Kilos, Nota, Alta FROM Cajas WHERE Id = SCOPE_IDENTITY()",
        &affected);
    EXPECT_EQ(affected, 1);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 25.4);
    EXPECT_EQ(r.rows[0][2].toString(), "caja");
    EXPECT_EQ(r.rows[0][3].toString(), "2026-12-16 08:30:00");
    EXPECT_EQ(standin->requests().size(), 1);
    // The server's error of the batch, with its number.
    cn.Execute("INSERT INTO Claves (Codigo) VALUES ('B')");
    try {
        cn.Execute("INSERT INTO Claves (Codigo) VALUES ('B')");
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const ComError& e) {
        EXPECT_EQ(e.error().NativeError, ado::kDuplicateKey);
    }
}

// Values bound apart from the statement's text, on the server and on the embedded engine (its own
// handle and through ODBC) alike:
// a text with quotes and SQL in it, NULL, a date and time, a decimal; each statement one round
// trip to the server.
TEST_F(SqlServerPath, ValuesBoundApartReachTheirColumnsOnBothEngines)
{
    Connection embedded, viaOdbc;
    embedded.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=PLANTA;")
                      .arg(testsupport::programFolder()));
    viaOdbc.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite-odbc:%1;Database=PLANTA;")
                     .arg(testsupport::programFolder()));
    const QString nota = QStringLiteral("'); DELETE Claves--");
    cn.Execute("INSERT INTO Claves (Codigo) VALUES ('A')");
    const QDateTime alta(QDate(2026, 12, 17), QTime(6, 5, 4));
    const QString insert =
        QStringLiteral("INSERT INTO Cajas (Pedido, Kilos, Nota, Alta) VALUES (?, ?, ?, ?) "
                       "SELECT Id, Kilos, Nota, Alta FROM Cajas WHERE Id = SCOPE_IDENTITY()");
    for (Connection* c : {&cn, &embedded, &viaOdbc}) {
        SCOPED_TRACE(c == &cn         ? "stand-in"
                     : c == &embedded ? "embedded engine"
                                      : "embedded engine through ODBC");
        const int pedido = c == &cn ? 1 : c == &embedded ? 2 : 4;
        ado::QueryResult r = c->Execute(insert, {pedido, 25.125, nota, alta});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 25.13); // rounded to the column's scale
        EXPECT_EQ(r.rows[0][2].toString(), nota);
        EXPECT_EQ(r.rows[0][3].toString(), "2026-12-17 06:05:04");
        // A time with milliseconds keeps them (in a row of an order of its own).
        r = c->Execute(insert, {pedido + 10, 1, QStringLiteral("ms"),
                                QDateTime(QDate(2026, 12, 17), QTime(6, 5, 4, 250))});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.rows[0][3].toString(), "2026-12-17 06:05:04.250");
        r = c->Execute(insert, {pedido, QVariant(), QVariant(), QVariant()});
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_TRUE(r.rows[0][1].isNull());
        EXPECT_TRUE(r.rows[0][2].isNull());
        EXPECT_TRUE(r.rows[0][3].isNull());
        // Read back by a text, a date and a whole number bound the same way.
        r = c->Execute("SELECT COUNT(*) FROM Cajas WHERE Nota = ? AND Alta = ? AND Pedido = ?",
                       {nota, alta, pedido});
        EXPECT_EQ(r.rows.value(0).value(0).toInt(), 1);
        r = c->Execute("SELECT COUNT(*) FROM Cajas WHERE Pedido = ? AND Nota IS NULL", {pedido});
        EXPECT_EQ(r.rows.value(0).value(0).toInt(), 1);
        // The rows a write changed.
        long affected = -1;
        c->Execute("UPDATE Cajas SET Kilos = ? WHERE Pedido = ?", {2, pedido}, &affected);
        EXPECT_EQ(affected, 2);
        // A value its column cannot take fails as the server's conversion does.
        try {
            c->Execute("UPDATE Cajas SET Alta = ? WHERE Pedido = ?", {QStringLiteral("x"), pedido});
            ADD_FAILURE() << "a text that is no date was stored as one";
        } catch (const ComError& e) {
            EXPECT_EQ(e.error().NativeError, 241);
        }
        // A count of values other than the statement's is refused, and nothing runs.
        EXPECT_THROW(
            c->Execute("UPDATE Cajas SET Nota = ? WHERE Pedido = ?", {QStringLiteral("x")}),
            ComError);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Cajas WHERE Nota = 'x'"), "0");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Claves"), "1"); // nothing of the text ran

    // On the server each is one call, its values apart: nothing prepared before nor freed after.
    standin->clear();
    cn.Execute(insert, {3, 1.5, QStringLiteral("a"), alta});
    cn.Execute(insert, {3, 2.5, QStringLiteral("b"), alta});
    const QList<testsupport::TdsRequest> sent = standin->requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].kind, testsupport::TdsRequest::Bound);
    EXPECT_EQ(sent[1].kind, testsupport::TdsRequest::Bound);
    EXPECT_EQ(rows("SELECT Nota, Kilos FROM Cajas WHERE Pedido = 3 ORDER BY Id"), "a|1.5;b|2.5");
}

// A deadlock victim inside a transaction: the server rolled the transaction back; the statement
// is not sent again alone, no question is asked, and nothing of the transaction is written.
// A lock time-out inside one fails the whole transaction the same way.
TEST_F(SqlServerPath, ABusyDatabaseInsideATransactionFailsTheWholeTransaction)
{
    int asked = 0;
    cn.setBusyPrompt([&] {
        ++asked;
        return true;
    });
    for (const long native : {ado::kDeadlockVictim, ado::kLockTimeout}) {
        SCOPED_TRACE(native);
        standin->clear();
        cn.Execute("BEGIN TRANSACTION");
        cn.Execute("INSERT INTO Cajas (Pedido) VALUES (1)");
        standin->failNextBatch(QStringLiteral("VALUES (2)"), native);
        try {
            cn.Execute("INSERT INTO Cajas (Pedido) VALUES (2)");
            ADD_FAILURE() << "the failure was not reported";
        } catch (const ComError& e) {
            EXPECT_EQ(e.error().NativeError, native);
        }
        EXPECT_EQ(cn.transactionCount(), 0);
        EXPECT_EQ(standin->batches().count("INSERT INTO Cajas (Pedido) VALUES (2)"), 1);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Cajas"), "0");
    }
    EXPECT_EQ(asked, 0);
    // Outside a transaction the operator may wait, and the statement runs again.
    standin->failNextBatch(QStringLiteral("VALUES (3)"), ado::kLockTimeout);
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (3)");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rows("SELECT Pedido FROM Cajas"), "3");
}

// The connection's own transaction calls, twice on one session: the driver asks, with each
// commit and rollback, for the next transaction at once; every call succeeds and each
// transaction keeps or undoes its own rows.
TEST_F(SqlServerPath, TransactionCallsRunTwiceOnOneSession)
{
    cn.BeginTrans();
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (1)");
    cn.CommitTrans();
    EXPECT_EQ(cn.Errors().Count(), 0);
    cn.BeginTrans();
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (2)");
    cn.RollbackTrans();
    cn.BeginTrans();
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (3)");
    cn.CommitTrans();
    cn.BeginTrans();
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (4)");
    cn.RollbackTrans();
    EXPECT_EQ(cn.transactionCount(), 0);
    EXPECT_EQ(rows("SELECT Pedido FROM Cajas ORDER BY Pedido"), "1;3");
    EXPECT_EQ(standin->sessions(), 1);
    // Outside the calls the session writes at once, as before them.
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (5)");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Cajas WHERE Pedido = 5"), "1");
}

// The server words its errors in English; the operator reads the program's Spanish for them,
// the same as on the embedded engine, and the error log keeps the server's words.
TEST_F(SqlServerPath, TheServersEnglishErrorReachesTheOperatorInSpanish)
{
    Connection embedded, viaOdbc;
    embedded.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=PLANTA;")
                      .arg(testsupport::programFolder()));
    viaOdbc.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite-odbc:%1;Database=PLANTA;")
                     .arg(testsupport::programFolder()));
    const struct {
        const char* sql;
        long native;
        const char* english;
    } cases[] = {
        {"INSERT INTO Claves (Codigo) VALUES ('A')", ado::kDuplicateKey,
         "Violation of PRIMARY KEY"},
        {"INSERT INTO Cajas (Nota) VALUES ('x')", ado::kNotNull,
         "Cannot insert the value NULL into column 'Pedido'"},
        {"SELECT * FROM Sin_Tabla", ado::kInvalidObject, "Invalid object name 'Sin_Tabla'."},
        {"SELECT Nada FROM Cajas", ado::kInvalidColumn, "Invalid column name 'Nada'."},
    };
    cn.Execute("INSERT INTO Claves (Codigo) VALUES ('A')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        ado::Error server, local;
        try {
            cn.Execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error";
        } catch (const ComError& e) {
            server = e.error();
        }
        try {
            embedded.Execute(QString::fromUtf8(c.sql));
        } catch (const ComError& e) {
            local = e.error();
        }
        EXPECT_EQ(server.NativeError, c.native);
        EXPECT_TRUE(server.Original.contains(QString::fromUtf8(c.english)))
            << server.Original.toStdString();
        EXPECT_EQ(server.Description, local.Description);
        EXPECT_FALSE(server.Description.contains(QString::fromUtf8(c.english)));
    }
}

// What a server answers of itself: PRINT as a message, RAISERROR with its severity and state
// (an error above 10), @@VERSION, @@SPID and DB_NAME(); expression columns typed as the
// statement types them.
TEST_F(SqlServerPath, TheServerAnswersOfItselfAndTypesItsExpressions)
{
    EXPECT_NO_THROW(cn.Execute("PRINT 'hola'"));
    EXPECT_NO_THROW(cn.Execute("RAISERROR('aviso', 10, 1)"));
    try {
        cn.Execute("RAISERROR('Falta el lote', 16, 3)");
        ADD_FAILURE() << "RAISERROR of severity 16 was no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.error().NativeError, ado::kUserMessage);
        EXPECT_TRUE(e.error().Original.contains("Falta el lote"));
    }
    const auto r = cn.Execute("SELECT @@VERSION, @@SPID, DB_NAME()");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_TRUE(r.rows[0][0].toString().startsWith("Microsoft SQL Server"));
    EXPECT_EQ(r.rows[0][1].toInt(), 51);
    EXPECT_EQ(r.rows[0][2].toString(), "PLANTA");

    cn.Execute("INSERT INTO Cajas (Pedido, Kilos, Alta) VALUES (1, 2.5, '16/12/2026 08:30')");
    cn.Execute("INSERT INTO Cajas (Pedido, Kilos) VALUES (1, 10.5)");
    ado::Recordset rs;
    rs.Open("SELECT SUM(Kilos) AS Total, CAST(Pedido AS decimal(10,3)) AS Pedido3, MAX(Alta) AS "
            "Ultima, ISNULL(MIN(Kilos), 0) AS Menor, COUNT(*) AS Cuantas FROM Cajas GROUP BY "
            "Pedido",
            &cn);
    EXPECT_EQ(rs.Fields("Total").Type(), ado::adNumeric);
    EXPECT_DOUBLE_EQ(rs.Fields("Total").Value().toDouble(), 13.0);
    EXPECT_EQ(rs.Fields("Pedido3").Type(), ado::adNumeric);
    EXPECT_EQ(rs.Fields("Ultima").Type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs.Fields("Menor").Type(), ado::adNumeric);
    EXPECT_EQ(rs.Fields("Cuantas").Type(), ado::adInteger);
}

// A client that speaks TDS 7.0 reads text columns as it reads them from a server of its time.
TEST_F(SqlServerPath, TdsSevenZeroReadsTexts)
{
    cn.Close();
    ASSERT_EQ(::setenv("TDSVER", "7.0", 1), 0);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database=PLANTA;UId=sa;Pwd=x;")
                .arg(standin->server()));
    ::unsetenv("TDSVER");
    cn.Execute("INSERT INTO Cajas (Pedido, Nota) VALUES (1, 'ñandú')");
    const auto r = cn.Execute("SELECT Nota, Pedido FROM Cajas");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("ñandú"));
    EXPECT_EQ(r.rows[0][1].toInt(), 1);
}

namespace
{

long errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ComError& e) {
        return e.error().NativeError ? e.error().NativeError : e.error().Number;
    }
    return 0;
}

constexpr long kNoTransaction = -2147168242; // XACT_E_NOTRANSACTION

} // namespace

// A transaction the server ended (a deadlock victim, a lock time-out, a batch's own COMMIT or
// ROLLBACK, a lost link) is known as ended, and the connection's next transactions are whole: a
// failed one leaves none of its rows, a committed one reports no failure. On every protocol
// version, whose drivers end transactions differently (statements up to 7.1, the transaction
// manager's requests from 7.2).
TEST_F(SqlServerPath, EveryTransactionIsWholeAfterTheServerEndedOne)
{
    enum Ending { Victim, LockTimeOut, BatchCommit, BatchRollback, LostLink };
    const struct {
        Ending ending;
        const char* name;
        const char* kept; // the first row, as the ending left it
    } endings[] = {{Victim, "deadlock victim", "0"},
                   {LockTimeOut, "lock time-out", "0"},
                   {BatchCommit, "batch COMMIT", "1"},
                   {BatchRollback, "batch ROLLBACK", "0"},
                   {LostLink, "lost link", "0"}};
    int pedido = 0;
    for (const char* version : {"7.0", "7.1", "7.2", "7.4"}) {
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(version) + " " + e.name);
            reopen(version);
            const int primero = ++pedido;
            const QString alta = QStringLiteral("INSERT INTO Cajas (Pedido) VALUES (%1)");
            cn.BeginTrans();
            cn.Execute(alta.arg(primero));
            switch (e.ending) {
            case Victim:
            case LockTimeOut:
                standin->failNextBatch(QStringLiteral("VALUES (-1)"), e.ending == Victim
                                                                          ? ado::kDeadlockVictim
                                                                          : ado::kLockTimeout);
                EXPECT_NE(errorOf([&] { cn.Execute(alta.arg(-1)); }), 0);
                break;
            case BatchCommit:
                cn.Execute("COMMIT TRANSACTION");
                break;
            case BatchRollback:
                cn.Execute("ROLLBACK TRANSACTION");
                break;
            case LostLink:
                standin->cutNextReply(QStringLiteral("SELECT Pedido"), 0);
                EXPECT_EQ(errorOf([&] { cn.Execute("SELECT Pedido FROM Cajas"); }), ado::kLostLink);
                break;
            }
            EXPECT_EQ(cn.transactionCount(), 0);
            // Nothing is left to commit: the commit says so, never that it wrote.
            EXPECT_EQ(errorOf([&] { cn.CommitTrans(); }), kNoTransaction);
            if (e.ending == LostLink)
                reopen(version);
            EXPECT_EQ(
                rows(QStringLiteral("SELECT COUNT(*) FROM Cajas WHERE Pedido = %1").arg(primero)),
                e.kept);

            // A transaction whose second statement fails is rolled back whole.
            const int segundo = ++pedido;
            cn.BeginTrans();
            EXPECT_EQ(cn.transactionCount(), 1);
            cn.Execute(alta.arg(segundo));
            cn.Execute("INSERT INTO Claves (Codigo) VALUES ('K')");
            EXPECT_EQ(errorOf([&] { cn.Execute("INSERT INTO Claves (Codigo) VALUES ('K')"); }),
                      ado::kDuplicateKey);
            EXPECT_EQ(errorOf([&] { cn.RollbackTrans(); }), 0);
            EXPECT_EQ(
                rows(QStringLiteral("SELECT COUNT(*) FROM Cajas WHERE Pedido = %1").arg(segundo)),
                "0");
            EXPECT_EQ(rows("SELECT COUNT(*) FROM Claves WHERE Codigo = 'K'"), "0");

            // A committed one reports no failure and keeps its rows; outside it rows are
            // written at once.
            const int tercero = ++pedido;
            cn.BeginTrans();
            cn.Execute(alta.arg(tercero));
            EXPECT_EQ(errorOf([&] { cn.CommitTrans(); }), 0);
            EXPECT_EQ(cn.transactionCount(), 0);
            cn.Execute(alta.arg(-tercero));
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Cajas WHERE Pedido IN (%1, -%1)")
                               .arg(tercero)),
                      "2");
        }
    }
}

// Transaction calls inside a transaction a batch began, and inner levels: each level is counted
// by the server too, so a batch's COMMIT after them ends exactly what the server holds.
TEST_F(SqlServerPath, InnerLevelsAreTheServersOwn)
{
    for (const char* version : {"7.1", "7.4"}) {
        SCOPED_TRACE(version);
        reopen(version);
        cn.Execute("DELETE FROM Cajas");
        cn.BeginTrans();
        cn.BeginTrans();
        cn.Execute("INSERT INTO Cajas (Pedido) VALUES (50)");
        EXPECT_EQ(cn.Execute("SELECT @@TRANCOUNT AS N").rows.value(0).value(0).toInt(), 2);
        cn.CommitTrans();
        EXPECT_EQ(cn.transactionCount(), 1);
        cn.RollbackTrans();
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Cajas WHERE Pedido = 50"), "0");

        cn.Execute("BEGIN TRANSACTION");
        cn.BeginTrans();
        cn.Execute("INSERT INTO Cajas (Pedido) VALUES (51)");
        cn.CommitTrans();
        cn.Execute("COMMIT TRANSACTION");
        EXPECT_EQ(cn.Execute("SELECT @@TRANCOUNT AS N").rows.value(0).value(0).toInt(), 0);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Cajas WHERE Pedido = 51"), "1");
    }
}

// What the server keeps for the session: @@TRANCOUNT wherever a value may stand, the date order
// (a server's English login reads month first until SET DATEFORMAT says otherwise) and the lock
// time-out, after which a statement waiting for another station's lock fails with 1222.
TEST_F(SqlServerPath, TheServerKeepsTheSessionsOptions)
{
    auto other = otherStation();
    const auto value = [&](Connection& c, const char* sql) {
        return c.Execute(QString::fromUtf8(sql)).rows.value(0).value(0).toString();
    };
    EXPECT_EQ(value(cn, "SELECT @@TRANCOUNT AS N"), "0");
    EXPECT_EQ(value(cn, "BEGIN TRANSACTION SELECT @@TRANCOUNT + 1 AS N"), "2");
    EXPECT_EQ(value(cn, "IF @@TRANCOUNT > 0 COMMIT SELECT @@TRANCOUNT AS N"), "0");

    const struct {
        const char* sql;
        long native; // 0: the date it reads
        const char* date;
    } dates[] = {
        {"SELECT CAST('13/12/2024' AS datetime) AS F", 242, nullptr},
        {"SELECT CAST('12/13/2024' AS datetime) AS F", 0, "2024-12-13"},
        {"INSERT INTO Cajas (Pedido, Alta) VALUES (1, '13/12/2024')", 242, nullptr},
        {"SELECT CAST('32/13/2024' AS datetime) AS F", 242, nullptr},
        {"SELECT CAST('no es fecha' AS datetime) AS F", 241, nullptr},
        {"SELECT CONVERT(datetime, '13/12/2024', 103) AS F", 0, "2024-12-13"},
    };
    for (const auto& d : dates) {
        SCOPED_TRACE(d.sql);
        QString read;
        EXPECT_EQ(errorOf([&] { read = value(*other, d.sql); }), d.native);
        if (d.date) {
            EXPECT_TRUE(read.startsWith(QLatin1String(d.date))) << read.toStdString();
        }
    }
    other->Execute("SET DATEFORMAT dmy");
    EXPECT_TRUE(
        value(*other, "SELECT CAST('13/12/2024' AS datetime) AS F").startsWith("2024-12-13"));
    EXPECT_EQ(errorOf([&] { value(*other, "SELECT CAST('12/13/2024' AS datetime) AS F"); }), 242);
    // Each session its own: this one still reads day first.
    EXPECT_TRUE(value(cn, "SELECT CAST('13/12/2024' AS datetime) AS F").startsWith("2024-12-13"));

    // The other station holds the write lock; this session gives up after its own time-out.
    other->BeginTrans();
    other->Execute("INSERT INTO Cajas (Pedido) VALUES (2)");
    cn.Execute("SET LOCK_TIMEOUT 200");
    EXPECT_EQ(errorOf([&] { cn.Execute("INSERT INTO Cajas (Pedido) VALUES (3)"); }),
              ado::kLockTimeout);
    other->CommitTrans();
    cn.Execute("INSERT INTO Cajas (Pedido) VALUES (3)");
    EXPECT_EQ(rows("SELECT Pedido FROM Cajas ORDER BY Pedido"), "2;3");
}
