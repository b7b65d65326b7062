// The tests' SQL Server as an outside client meets it: FreeTDS's ODBC driver through pyodbc, on
// TDS 7.1 (transactions as batches) and 7.4 (the transaction manager's requests), running the
// transaction sequences a server keeps whole (outside_client.py beside this file).
#include "platform/ado/connection.h"
#include "platform/spreadsheet_readback.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

QString count(testsupport::TdsStandIn& standin, const QString& where)
{
    return standin.rows(QStringLiteral("SELECT COUNT(*) FROM Cajas WHERE ") + where);
}

} // namespace

TEST(OutsideClient, EveryTransactionIsWholeAfterTheServerEndedOne)
{
    {
        ado::Connection embedded;
        embedded.setCreateDatabase(true);
        embedded.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=PLANTA;")
                          .arg(testsupport::programFolder()));
        embedded.Execute("CREATE TABLE Cajas (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                         "Pedido int NOT NULL)");
        embedded.Execute("CREATE TABLE Claves (Codigo varchar(4) NOT NULL PRIMARY KEY)");
    }
    testsupport::TdsStandIn standin(testsupport::programFolder(), QStringLiteral("PLANTA"));
    ASSERT_TRUE(standin.start());
    int base = 0;
    for (const char* version : {"7.1", "7.4"}) {
        SCOPED_TRACE(version);
        base += 100;
        standin.failNextBatch(QStringLiteral("VALUES (-1)"), ado::kDeadlockVictim);
        standin.cutNextReply(QStringLiteral("SELECT Pedido AS corte"), 0);
        QProcess client;
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(readback::python(), // the system's, with its pyodbc
                     {testsupport::sourcePath(QStringLiteral("tests/platform/outside_client.py")),
                      QString::number(standin.port()), QString::fromLatin1(version),
                      QString::number(base)});
        // A bound no machine misses unless the client hangs.
        ASSERT_TRUE(client.waitForFinished(300000));
        const QString said = QString::fromUtf8(client.readAll());
        EXPECT_EQ(client.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.trimmed().endsWith(QLatin1String("ok"))) << said.toStdString();
        // Committed: after the victim, the time-out, the cancel, the batches, the lost link.
        QStringList kept;
        for (int k : {3, 6, 9, 10, 12, 15, 18})
            kept << QString::number(base + k);
        const QString list = kept.join(QLatin1String(", "));
        EXPECT_EQ(count(standin, QStringLiteral("Pedido IN (%1)").arg(list)), "7");
        // Rolled back, by the server or the client, and never written alone afterwards.
        EXPECT_EQ(
            count(standin, QStringLiteral("Pedido > %1 AND Pedido < %2 AND Pedido NOT IN (%3)")
                               .arg(base)
                               .arg(base + 100)
                               .arg(list)),
            "0");
        EXPECT_EQ(standin.rows("SELECT COUNT(*) FROM Claves"), "0");
        // The client's time-out reached the server as a cancel.
        const QList<testsupport::TdsRequest> sent = standin.requests();
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const testsupport::TdsRequest& r) {
            return r.kind == testsupport::TdsRequest::Attention;
        }));
        standin.clear();
    }
}
