// A statement's rows read from the engine as they are asked for, on each road (the embedded
// engine's handle, SQLite's ODBC driver, SQL Server through FreeTDS and the stand-in): the same
// fields, types, sizes, values and NULLs as the read-only recordset on the same statement, a
// failure part-way reported as the recordset reports it, the link shared with other statements
// while the rows are read, the statements left to the recordset, and the faults a test sets met
// on the stream's own road.
#include "platform/ado/odbc_row_stream.h"
#include "platform/ado/row_stream.h"
#include "platform/lang/lang.h"
#include "support/connection_faults.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ado;

namespace
{

const char* const kStreamSchema[] = {
    "CREATE TABLE lotes (id int NOT NULL PRIMARY KEY, codigo varchar(8), kilos decimal(12,2), "
    "cajas smallint, alta datetime, dia date, precio money, factor float, activo bit, "
    "nota varchar(300))",
    "INSERT INTO lotes VALUES (1, '0012', 10.5, 3, '2024-03-01 08:30:00', '2024-03-01', 7.25, "
    "0.5, 1, 'uno')",
    "INSERT INTO lotes VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    "INSERT INTO lotes VALUES (3, '', 0, -1, '2024-03-02', '2024-03-02', 0, -2.5, 0, '')",
    "CREATE TABLE piezas (lote int, peso decimal(8,3), texto varchar(10))",
    "INSERT INTO piezas VALUES (1, 1.5, '1'), (1, 2.25, '2'), (3, 4, 'x')",
    "CREATE TABLE muchas (id int NOT NULL PRIMARY KEY, nombre varchar(20), kilos decimal(10,2), "
    "alta datetime)",
    // Texts repeated down their columns, broken by a NULL and by a different text: each row
    // shows its own value, not the one above it.
    "CREATE TABLE repetidas (id int NOT NULL PRIMARY KEY, codigo varchar(8), alta datetime, "
    "nota varchar(10))",
    "INSERT INTO repetidas VALUES (1, '0012', '2024-03-01 08:30:00', 'a'), "
    "(2, '0012', '2024-03-01 08:30:00', 'a'), (3, NULL, NULL, NULL), "
    "(4, '0012', '2024-03-01 08:30:00', 'a'), (5, '0013', '2024-03-02', ''), "
    "(6, '0013', '2024-03-02', 'a'), (7, '0012', '2024-03-01 08:30:00', 'a')",
};
constexpr int kMuchas = 3000;

enum class Road { Embedded, SqliteOdbc, SqlServer };

const char* nameOf(Road road)
{
    switch (road) {
    case Road::Embedded:
        return "embedded";
    case Road::SqliteOdbc:
        return "sqlite-odbc";
    case Road::SqlServer:
        return "SQL Server";
    }
    return "";
}

class RowStreamTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QFile::remove(QDir(testsupport::programFolder()).filePath("planta.db"));
        cn.setCreateDatabase(true);
        cn.Open(text("sqlite"));
        for (const char* sql : kStreamSchema)
            cn.Execute(sql);
        cn.BeginTrans();
        for (int first = 1; first <= kMuchas; first += 500) {
            QStringList values;
            for (int id = first; id < first + 500 && id <= kMuchas; ++id)
                values << QStringLiteral("(%1, %2, %3.25, '2024-03-%4 0%5:15:00')")
                              .arg(id)
                              .arg(id % 7 == 0 ? QStringLiteral("NULL")
                                               : QStringLiteral("'pieza %1'").arg(id))
                              .arg(id)
                              .arg(1 + id % 28, 2, 10, QLatin1Char('0'))
                              .arg(id % 10);
            cn.Execute("INSERT INTO muchas VALUES " + values.join(u','));
        }
        cn.CommitTrans();
    }
    void TearDown() override
    {
        for (Connection* c : {&cn, &odbc, &server})
            if (c->State() == adStateOpen)
                c->Close();
        standin.reset();
    }

    static QString text(const QString& server)
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database=planta;UId=sa;Pwd=x;")
            .arg(server);
    }
    static QString text(const char* embedded)
    {
        return text(QStringLiteral("%1:%2").arg(embedded, testsupport::programFolder()));
    }

    // The database through `road`, opened on first use.
    Connection& through(Road road)
    {
        if (road == Road::SqliteOdbc && odbc.State() != adStateOpen)
            odbc.Open(text("sqlite-odbc"));
        if (road == Road::SqlServer && !standin) {
            standin = std::make_unique<testsupport::TdsStandIn>(testsupport::programFolder(),
                                                                QStringLiteral("planta"));
            EXPECT_TRUE(standin->start());
            server.Open(text(standin->server()));
            EXPECT_EQ(server.engine(), ado::Engine::SqlServer);
        }
        return road == Road::Embedded ? cn : road == Road::SqliteOdbc ? odbc : server;
    }

    // What a read-only recordset reads of `sql`, row by row.
    static QList<QList<QVariant>> recordsetRows(Connection& c, const QString& sql)
    {
        Recordset rs;
        rs.Open(sql, &c);
        QList<QList<QVariant>> rows;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QList<QVariant> row;
            for (int f = 0; f < rs.Fields().Count(); ++f)
                row.append(rs.Fields(f).Value());
            rows.append(row);
        }
        return rows;
    }

    static QList<QVariant> currentRow(const RowStream& stream)
    {
        QList<QVariant> row;
        for (int f = 0; f < stream.fields().size(); ++f)
            row.append(stream.value(f));
        return row;
    }

    Connection cn;
    Connection odbc;
    std::unique_ptr<testsupport::TdsStandIn> standin;
    Connection server;
};

TEST_F(RowStreamTest, ReadsWhatTheRecordsetReads)
{
    const char* const statements[] = {
        "SELECT * FROM lotes ORDER BY id",
        "SELECT nota, id, alta FROM lotes with(nolock) WHERE id <> 1 ORDER BY id DESC",
        "SELECT l.codigo, p.peso, p.texto FROM lotes l INNER JOIN piezas p ON p.lote = l.id "
        "ORDER BY p.peso",
        "SELECT TOP 2 codigo, MAX(kilos) AS kilos, COUNT(*) AS n FROM lotes GROUP BY codigo "
        "ORDER BY codigo",
        "SELECT ISNULL(codigo, 'sin') AS codigo, CONVERT(datetime, dia) AS dia FROM lotes",
        "SELECT id FROM lotes WHERE id > 10",
        "SELECT id, nombre, kilos, alta FROM muchas ORDER BY id DESC",
        "SELECT codigo, alta, nota, id FROM repetidas ORDER BY id",
    };
    for (const Road road : {Road::Embedded, Road::SqliteOdbc, Road::SqlServer}) {
        Connection& c = through(road);
        for (const char* sql : statements) {
            SCOPED_TRACE(std::string(nameOf(road)) + ": " + sql);
            Recordset rs;
            rs.Open(sql, &c);
            const std::unique_ptr<RowStream> stream = RowStream::open(c, sql);
            ASSERT_TRUE(stream);
            ASSERT_EQ(stream->fields().size(), rs.Fields().Count());
            for (int f = 0; f < rs.Fields().Count(); ++f) {
                EXPECT_EQ(stream->fields()[f].name, rs.Fields(f).Name());
                EXPECT_EQ(stream->fields()[f].type.type, rs.Fields(f).Type());
                EXPECT_EQ(stream->fields()[f].type.definedSize, rs.Fields(f).DefinedSize());
            }
            EXPECT_EQ(stream->count(), rs.RecordCount());
            long rows = 0;
            for (; !rs.EOF_(); rs.MoveNext(), stream->moveNext(), ++rows) {
                ASSERT_FALSE(stream->eof());
                EXPECT_EQ(stream->position(), rs.AbsolutePosition());
                for (int f = 0; f < rs.Fields().Count(); ++f) {
                    const QVariant expected = rs.Fields(f).Value(), got = stream->value(f);
                    ASSERT_EQ(got.metaType(), expected.metaType()) << f;
                    ASSERT_EQ(got, expected) << f;
                    ASSERT_EQ(lang::isNull(got), lang::isNull(expected)) << f;
                }
            }
            EXPECT_TRUE(stream->eof());
            EXPECT_EQ(stream->count(), rows);
        }
    }
}

// Nothing is sent for what the recordset must read: a server sees the statement once.
TEST_F(RowStreamTest, LeavesToTheRecordsetWhatItMustReadWhole)
{
    struct Case {
        const char* sql;
        QList<Road> roads;
    } cases[] = {
        // A column typed by its values (a server types it itself).
        {"SELECT LEN(codigo) * 2 AS doble FROM lotes", {Road::Embedded, Road::SqliteOdbc}},
        {"SELECT 1 AS a; SELECT 2 AS b", {Road::Embedded, Road::SqliteOdbc, Road::SqlServer}},
        {"SELECT id FROM lotes\r\nDELETE FROM piezas", {Road::SqlServer}},
        {"DECLARE @n int SET @n = 1 SELECT id FROM lotes WHERE id = @n",
         {Road::Embedded, Road::SqliteOdbc, Road::SqlServer}},
        {"UPDATE lotes SET cajas = 1 WHERE id = 99",
         {Road::Embedded, Road::SqliteOdbc, Road::SqlServer}},
        {"SELECT id INTO copia FROM lotes", {Road::SqlServer}},
    };
    for (const Case& k : cases) {
        for (const Road road : k.roads) {
            SCOPED_TRACE(std::string(nameOf(road)) + ": " + k.sql);
            Connection& c = through(road);
            if (standin)
                standin->clear();
            EXPECT_FALSE(RowStream::open(c, k.sql));
            if (road == Road::SqlServer) {
                EXPECT_EQ(standin->batches(), QStringList());
            }
        }
    }
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM piezas").rows.value(0).value(0).toInt(), 3);
    // Inside a server's transaction a failed count could end the transaction.
    Connection& c = through(Road::SqlServer);
    c.Execute("BEGIN TRANSACTION");
    standin->clear();
    EXPECT_FALSE(RowStream::open(c, "SELECT id FROM lotes"));
    EXPECT_EQ(standin->batches(), QStringList());
    c.Execute("ROLLBACK TRANSACTION");
    EXPECT_TRUE(RowStream::open(c, "SELECT id FROM lotes"));
}

// SQL Server refuses an ORDER BY in a derived table unless TOP or OFFSET chooses the rows, and a
// statement that is not one SELECT that only reads is not counted (nor run twice).
TEST_F(RowStreamTest, AServerStatementIsCountedAsADerivedTable)
{
    struct Case {
        const char* sql;
        const char* counting; // nullptr: not counted
    } cases[] = {
        {"SELECT a FROM t ORDER BY a", "SELECT COUNT(*) FROM (SELECT a FROM t \n) t"},
        {"SELECT a, 'ORDER BY' AS b FROM t WHERE c IN (SELECT TOP 1 c FROM u ORDER BY c) "
         "order by a DESC;",
         "SELECT COUNT(*) FROM (SELECT a, 'ORDER BY' AS b FROM t WHERE c IN (SELECT TOP 1 c FROM "
         "u ORDER BY c) \n) t"},
        {"SELECT TOP 5 a FROM t ORDER BY a",
         "SELECT COUNT(*) FROM (SELECT TOP 5 a FROM t ORDER BY a\n) t"},
        {"SELECT DISTINCT TOP (5) a FROM t ORDER BY a",
         "SELECT COUNT(*) FROM (SELECT DISTINCT TOP (5) a FROM t ORDER BY a\n) t"},
        {"SELECT TOP 5 a FROM t UNION SELECT b FROM u ORDER BY 1",
         "SELECT COUNT(*) FROM (SELECT TOP 5 a FROM t UNION SELECT b FROM u \n) t"},
        {"SELECT a FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY",
         "SELECT COUNT(*) FROM (SELECT a FROM t ORDER BY a OFFSET 10 ROWS FETCH NEXT 5 ROWS "
         "ONLY\n) t"},
        {"SELECT a FROM t -- el final", "SELECT COUNT(*) FROM (SELECT a FROM t -- el final\n) t"},
        {"SELECT a INTO x FROM t", nullptr},
        {"SELECT a FROM t; DELETE FROM t", nullptr},
        {"SELECT a FROM t\r\nUPDATE t SET a = 1", nullptr},
        {"UPDATE t SET a = 1", nullptr},
        {"SELECT a FROM t FOR XML AUTO", nullptr},
        {"SELECT 'sin cerrar FROM t", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        const std::optional<QString> counting = OdbcRowStream::countingOf(k.sql);
        if (!k.counting)
            EXPECT_FALSE(counting) << counting.value_or(QString()).toStdString();
        else
            EXPECT_EQ(counting.value_or("(none)"), k.counting);
    }
}

TEST_F(RowStreamTest, AFailurePartWayIsTheRecordsetsErrorAndEndsTheRows)
{
    // What the recordset reports for the row that cannot be read.
    Error expected;
    try {
        Recordset rs;
        rs.Open("SELECT texto FROM piezas WHERE CONVERT(int, texto) > 0 AND texto = 'x'", &cn);
        FAIL() << "the conversion did not fail";
    } catch (const ComError& e) {
        expected = e.error();
    }

    const std::unique_ptr<RowStream> stream =
        RowStream::open(cn, "SELECT texto FROM piezas WHERE CONVERT(int, texto) > 0");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->value(0).toString(), "1");
    stream->moveNext();
    EXPECT_EQ(stream->value(0).toString(), "2");
    try {
        stream->moveNext();
        FAIL() << "the third row was read";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), expected.Number);
        EXPECT_EQ(e.error().NativeError, expected.NativeError);
        EXPECT_EQ(e.error().Description, expected.Description);
    }
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).Description, expected.Description);
    EXPECT_TRUE(stream->eof());
    EXPECT_FALSE(stream->value(0).isValid());
    // The connection goes on.
    EXPECT_EQ(cn.Execute("SELECT COUNT(*) FROM piezas").rows.value(0).value(0).toInt(), 3);
}

// The server lost after the first thousand rows of its reply: those rows were read, then the
// lost link is the provider's error, and the rows are over.
TEST_F(RowStreamTest, ALinkLostPartWayEndsTheRowsWithItsError)
{
    Connection& c = through(Road::SqlServer);
    const QString sql = QStringLiteral("SELECT id, nombre FROM muchas ORDER BY id");
    standin->cutNextReply(sql, 1000);
    const std::unique_ptr<RowStream> stream = RowStream::open(c, sql);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->count(), kMuchas);
    long read = 0;
    try {
        for (; !stream->eof(); stream->moveNext())
            EXPECT_EQ(stream->value(0).toInt(), ++read);
        FAIL() << "every row was read";
    } catch (const ComError& e) {
        EXPECT_EQ(e.error().NativeError, kLostLink);
        EXPECT_EQ(e.error().SQLState, "08S01");
    }
    EXPECT_EQ(read, 1000);
    ASSERT_EQ(c.Errors().Count(), 1);
    EXPECT_EQ(c.Errors().Item(0).NativeError, kLostLink);
    EXPECT_TRUE(stream->eof());
    EXPECT_FALSE(stream->value(0).isValid());
    // The link opened again serves the next statement.
    c.Close();
    c.Open(text(standin->server()));
    EXPECT_EQ(c.Execute("SELECT COUNT(*) FROM muchas").rows.value(0).value(0).toInt(), kMuchas);
}

// A server answers one statement at a time: a statement sent while the rows are read (an event
// handled during an export), a second stream, or a stream given up part-way leave every row
// to its reader and the link to the next statement.
TEST_F(RowStreamTest, OtherStatementsShareTheLinkWhileTheRowsAreRead)
{
    const QString sql = QStringLiteral("SELECT id, nombre, kilos, alta FROM muchas ORDER BY id");
    for (const Road road : {Road::SqliteOdbc, Road::SqlServer}) {
        SCOPED_TRACE(nameOf(road));
        Connection& c = through(road);
        const QList<QList<QVariant>> expected = recordsetRows(c, sql);
        ASSERT_EQ(expected.size(), kMuchas);

        std::unique_ptr<RowStream> first = RowStream::open(c, sql);
        ASSERT_TRUE(first);
        QList<QList<QVariant>> read;
        for (; !first->eof() && read.size() < 10; first->moveNext())
            read.append(currentRow(*first));
        EXPECT_EQ(c.Execute("SELECT COUNT(*) FROM lotes").rows.value(0).value(0).toInt(), 3);
        const std::unique_ptr<RowStream> second =
            RowStream::open(c, "SELECT id FROM muchas WHERE id > 2990 ORDER BY id");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->value(0).toInt(), 2991);
        for (; !first->eof(); first->moveNext())
            read.append(currentRow(*first));
        EXPECT_TRUE(read == expected);
        EXPECT_EQ(first->count(), kMuchas);
        long rest = 0;
        for (; !second->eof(); second->moveNext())
            ++rest;
        EXPECT_EQ(rest, 10);

        // Given up after its first row: the reply is cancelled and the link goes on.
        first = RowStream::open(c, sql);
        ASSERT_TRUE(first);
        first.reset();
        EXPECT_EQ(c.Execute("SELECT COUNT(*) FROM muchas").rows.value(0).value(0).toInt(), kMuchas);
        // Closing the connection with rows still coming keeps them for their reader.
        first = RowStream::open(c, "SELECT id FROM muchas WHERE id <= 3 ORDER BY id");
        ASSERT_TRUE(first);
        c.Close();
        for (long id = 1; id <= 3; ++id, first->moveNext())
            EXPECT_EQ(first->value(0).toInt(), id);
        EXPECT_TRUE(first->eof());
    }
}

// Faults set for a connection change nothing of its road until they are met: a read streamed
// and counted sends the same statements with them as without (on the embedded engine as SQLite
// runs them, on the SQL Server path as the stand-in receives them).
TEST_F(RowStreamTest, AReadSendsTheSameStatementsWithFaultsSet)
{
    const QString sql = QStringLiteral("SELECT id, nombre, kilos FROM muchas WHERE id <= 5");
    for (const Road road : {Road::Embedded, Road::SqlServer}) {
        SCOPED_TRACE(nameOf(road));
        Connection& c = through(road);
        const auto sent = [&] {
            QStringList statements;
            const auto note = [](unsigned, void* to, void* statement, void*) {
                *static_cast<QStringList*>(to)
                    << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
                return 0;
            };
            if (road == Road::Embedded)
                sqlite3_trace_v2(c.sqliteHandle(), SQLITE_TRACE_STMT, note, &statements);
            else
                standin->clear();
            long rows = 0;
            if (const std::unique_ptr<RowStream> stream = RowStream::open(c, sql)) {
                for (; !stream->eof(); stream->moveNext())
                    ++rows;
                EXPECT_EQ(stream->count(), 5);
            }
            EXPECT_EQ(rows, 5) << "the rows were not streamed";
            if (road == Road::Embedded)
                sqlite3_trace_v2(c.sqliteHandle(), 0, nullptr, nullptr);
            else
                statements = standin->batches();
            return statements;
        };
        sent(); // the columns' types read once
        const QStringList without = sent();
        ado::faults::injectLostLink(c, 1, 1000); // far past this read
        ado::faults::injectStatementErrors(c, {});
        const QStringList with = sent();
        ado::faults::injectLostLink(c, 0);
        EXPECT_EQ(with, without);
        EXPECT_TRUE(without.filter(QStringLiteral("BEGIN"), Qt::CaseInsensitive).isEmpty());
    }
}

// The faults are met on the stream's own road, as the engine's would be: a lost link at its
// open or before a row fails it with the link's error (the rows before it were read), and a
// lock met by its statement leaves the statement to the recordset, which waits and asks.
TEST_F(RowStreamTest, FaultsAreMetOnTheStreamsOwnRoad)
{
    const QString sql = QStringLiteral("SELECT id FROM muchas WHERE id <= 10 ORDER BY id");
    for (const Road road : {Road::Embedded, Road::SqliteOdbc, Road::SqlServer}) {
        SCOPED_TRACE(nameOf(road));
        Connection& c = through(road);
        ado::faults::injectLostLink(c, 1);
        try {
            RowStream::open(c, sql);
            ADD_FAILURE() << "the stream opened past a lost link";
        } catch (const ComError& e) {
            EXPECT_EQ(e.error().NativeError, kLostLink);
        }

        ado::faults::injectLostLink(c, 1, 3); // the open and two rows pass
        const std::unique_ptr<RowStream> stream = RowStream::open(c, sql);
        ASSERT_TRUE(stream);
        long read = 0;
        try {
            for (; !stream->eof(); stream->moveNext())
                EXPECT_EQ(stream->value(0).toInt(), ++read);
            ADD_FAILURE() << "every row was read";
        } catch (const ComError& e) {
            EXPECT_EQ(e.error().NativeError, kLostLink);
            EXPECT_EQ(e.error().SQLState, "08S01");
        }
        EXPECT_EQ(read, 3);
        EXPECT_TRUE(stream->eof());
        ASSERT_EQ(c.Errors().Count(), 1);
        EXPECT_EQ(c.Errors().Item(0).NativeError, kLostLink);

        ado::faults::injectStatementErrors(c, {kLockTimeout});
        EXPECT_FALSE(RowStream::open(c, sql));
        EXPECT_TRUE(ado::faults::faultsOf(c).statementErrors.isEmpty());
        EXPECT_TRUE(RowStream::open(c, sql));
    }
}

TEST_F(RowStreamTest, TheCountIsOfTheRowsReadWhileAnotherConnectionCommits)
{
    const std::unique_ptr<RowStream> stream =
        RowStream::open(cn, "SELECT id, codigo FROM lotes ORDER BY id");
    ASSERT_TRUE(stream);
    Connection other;
    other.Open(text("sqlite"));
    other.Execute("INSERT INTO lotes (id, codigo) VALUES (4, 'nuevo')");
    EXPECT_EQ(stream->count(), 3);
    long rows = 0;
    for (; !stream->eof(); stream->moveNext())
        ++rows;
    EXPECT_EQ(rows, 3);
    // The next statement sees the commit.
    EXPECT_EQ(RowStream::open(cn, "SELECT id FROM lotes")->count(), 4);
}

} // namespace
