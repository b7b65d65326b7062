// Connection texts (reading the OLE DB text, writing ODBC texts that no value can break out of)
// and the mapping of engine failures to SQL Server's native errors.
#include "platform/ado/connection.h"
#include "platform/ado/connection_text.h"
#include "platform/ado/error_map.h"
#include "platform/sqlite/sqlite_api.h"
#include "support/support.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ado;

// A reader of ODBC texts as drivers read them (braces, "}}" inside), to check what the driver sees.
static EngineFailure failure(const char* message)
{
    // Sets nothing but the message. When the result is passed on as it is, the mapping has to
    // decide from the text alone; tests that need a state, native or SQLite code set it on the
    // result afterwards.
    EngineFailure f;
    f.message = QString::fromUtf8(message);
    return f;
}

// Each turn of the loop reads one pair: i stands at the start of a keyword and j runs through its
// value. Keywords come back in upper case, so "Server" is looked up as "SERVER". For "PWD={a}}b};"
// the key is PWD, the doubled brace gives one "}", the next single one ends the value, and the
// result is a}b.
static QMap<QString, QString> readOdbc(const QString& text)
{
    QMap<QString, QString> keys;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        // A rest without "=" holds no further pair, so reading ends there.
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).toUpper();
        QString value;
        qsizetype j = eq + 1;
        // A brace opens a quoted value only when it comes right after "="; further on it is an
        // ordinary character.
        if (j < text.size() && text[j] == u'{') {
            ++j;
            while (j < text.size()) {
                if (text[j] == u'}') {
                    // The pair has to be looked for before a lone brace is taken as the end, or a
                    // value holding "}" would be cut short there.
                    if (j + 1 < text.size() && text[j + 1] == u'}') {
                        value += u'}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
        } else {
            const qsizetype end = text.indexOf(u';', j);
            value = text.mid(j, (end < 0 ? text.size() : end) - j);
            j = end < 0 ? text.size() : end;
        }
        keys.insert(key, value);
        // Searching from j, past the value, keeps a ";" inside braces from being taken for the
        // separator.
        i = text.indexOf(u';', j);
        i = i < 0 ? text.size() : i + 1;
    }
    return keys;
}

TEST(ConnectionText, OleDbTextIsReadByKeywordWhateverTheCaseAndBlanks)
{
    // One text joins the hard cases: keywords in mixed case, a blank before "=", a repeated
    // Server, and a quoted password where ";" is plain text and the doubled quote stands for one,
    // giving a;b"c.
    auto keys = parseConnectionText("PROVIDER=SQLOLEDB;Server=sqlite:/datos;Database "
                                    "=planta;UId=sa;Pwd=\"a;b\"\"c\";Server=otro");
    EXPECT_EQ(keys.value("provider"), "SQLOLEDB");
    EXPECT_EQ(keys.value("server"), "sqlite:/datos"); // the first one counts
    EXPECT_EQ(keys.value("database"), "planta");
    EXPECT_EQ(keys.value("uid"), "sa");
    EXPECT_EQ(keys.value("pwd"), "a;b\"c");
    auto oracle = parseConnectionText("Provider=OraOLEDB.Oracle.1;Data Source=PLANTA;User Id=u;"
                                      "Password=p;");
    EXPECT_EQ(oracle.value("data source"), "PLANTA");
    EXPECT_EQ(oracle.value("user id"), "u");
}

TEST(ConnectionText, BracedOdbcValuesCannotChangeTheKeywords)
{
    // The values try, in turn, a bare separator, closing the brace and opening another, a text
    // that looks like an escaped brace, one that looks already quoted, and a mix. "}}" must be
    // written as {}}}}}: two doubled braces between the outer ones.
    const QString hostile[] = {"x;PWD=robada", "x};DATABASE={otra", "}}", "{a}",
                               "a;b}c;LoadExt=/tmp/m.so"};
    for (const QString& value : hostile) {
        auto text = odbcConnectionText(
            {{"DRIVER", "FreeTDS"}, {"Server", "srv"}, {"UID", value}, {"PWD", value}},
            OdbcQuoting::Braces);
        ASSERT_TRUE(text) << value.toStdString();
        const auto keys = readOdbc(*text);
        // QMap gives its keys sorted, hence an order other than the one written. Comparing the
        // whole list also catches a keyword that was added.
        EXPECT_EQ(keys.keys(), QStringList({"DRIVER", "PWD", "SERVER", "UID"}))
            << text->toStdString();
        EXPECT_EQ(keys.value("UID"), value);
        EXPECT_EQ(keys.value("PWD"), value);
        EXPECT_EQ(keys.value("SERVER"), "srv");
    }
    // The loop only shows that writer and reader agree; this pins the exact text, with its closing
    // separator.
    EXPECT_EQ(*odbcConnectionText({{"PWD", "a}b"}}, OdbcQuoting::Braces), "PWD={a}}b};");
}

TEST(ConnectionText, PlainOdbcValuesWithSeparatorsAreRefused)
{
    EXPECT_EQ(*odbcConnectionText({{"Database", "/datos/planta.db"}, {"NoCreat", "1"}},
                                  OdbcQuoting::Plain),
              "Database=/datos/planta.db;NoCreat=1;");
    // Plain quoting has no way to escape, so a value holding ";" or a brace yields no text at all
    // instead of an altered one.
    for (const char* value : {"a;LoadExt=/tmp/m.so", "{a}", "a}"})
        EXPECT_FALSE(odbcConnectionText({{"Database", value}}, OdbcQuoting::Plain)) << value;
    // The null is added as a QChar because a literal with a null inside would be cut there on
    // conversion to QString. Braces do not make such a value acceptable.
    EXPECT_FALSE(odbcConnectionText({{"PWD", QString("a") + QChar(0) + "b"}}, OdbcQuoting::Braces));
    // Braces enclose only the value, so the keyword needs its own check.
    EXPECT_FALSE(odbcConnectionText({{"PWD;UID", "a"}}, OdbcQuoting::Braces));
}

// SQLite's ODBC driver reads no braces: a database name holding ";" must not reach it at all,
// while the engine's own handle opens the same file.
TEST(ConnectionText, SqliteOdbcPathRefusesANameThatWouldAddKeywords)
{
    const QString name = "a;NoCreat=0";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(testsupport::programFolder()).filePath(name + ".db").toUtf8(), &db),
              SQLITE_OK);
    // sqlite3_open puts off its work on the file; creating a table makes it a real database for
    // the opens below.
    sqlite3_exec(db, "CREATE TABLE t (x int)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The quotes keep the ";" of the name inside the Database value. The name goes without the
    // ".db" that the file has on disk.
    auto text = [&](const char* server) {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1:%2;Database =\"%3\";")
            .arg(server, testsupport::programFolder(), name);
    };
    Connection viaOdbc;
    try {
        viaOdbc.Open(text("sqlite-odbc"));
        ADD_FAILURE() << "opened through the ODBC driver";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), -2147467259);
        // The number is the same as for an unreachable server; the native tells them apart, 4060
        // here and 17 there.
        EXPECT_EQ(viaOdbc.Errors().Item(0).NativeError, 4060);
    }
    Connection direct;
    direct.Open(text("sqlite"));
    EXPECT_EQ(direct.State(), adStateOpen);
}

// A server that cannot be reached (nothing listens on the port; no Oracle driver installed) fails
// to connect the way ADO reports it, and the connection keeps the text it was given.
TEST(ConnectionText, UnreachableServersCannotConnect)
{
    const QString texts[] = {
        "PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =planta;UId=sa;Pwd=x;",
        "Provider=OraOLEDB.Oracle.1;Data Source=PLANTA;User Id=u;Password=p;",
    };
    for (const QString& text : texts) {
        Connection cn;
        try {
            // User and password are also passed apart from the text, yet ConnectionString must
            // return the text exactly as given.
            cn.Open(text, "sa", "x");
            ADD_FAILURE() << "opened " << text.toStdString();
        } catch (const ComError& e) {
            EXPECT_EQ(e.Number(), -2147467259);
            // Stops the test if the count is wrong, before Item(0) is read.
            ASSERT_EQ(cn.Errors().Count(), 1);
            EXPECT_EQ(cn.Errors().Item(0).NativeError, 17) << text.toStdString();
        }
        EXPECT_EQ(cn.State(), adStateClosed);
        EXPECT_EQ(cn.ConnectionString(), text);
    }
    Connection oracle;
    // The text can be read back without any attempt to open.
    oracle.setConnectionString(texts[1]);
    EXPECT_TRUE(oracle.ConnectionString().contains("ORACLE", Qt::CaseInsensitive));
}

TEST(ErrorMap, SqliteMessagesBecomeSqlServerNatives)
{
    // The constraint's name decides between the two CHECK rows: "tsql_size_" gives 8152, another
    // name 547. A "tsql:245:" prefix carries the native itself, and neither "[SQLite]" in front
    // nor " (1)" behind may hinder the match.
    struct Case {
        const char* message;
        long native;
        long number;
        const char* state;
    } cases[] = {
        {"no such table: ta_usuarios", 208, -2147217865, "42S02"},
        {"no such column: nombre", 207, -2147217900, "42S22"},
        {"near \"FROM\": syntax error", 102, -2147217900, "42000"},
        {"UNIQUE constraint failed: t.a, t.b", 2627, -2147217873, "23000"},
        {"NOT NULL constraint failed: t.a", 515, -2147217873, "23000"},
        {"FOREIGN KEY constraint failed", 547, -2147217873, "23000"},
        {"CHECK constraint failed: tsql_size_nombre", 8152, -2147217873, "22001"},
        {"CHECK constraint failed: ck_precio", 547, -2147217873, "23000"},
        {"tsql:245:Conversion failed when converting the varchar value 'x' to data type int.", 245,
         -2147217900, "22018"},
        {"tsql:245:Conversion failed (1)", 245, -2147217900, "22018"}, // the ODBC driver's suffix
        {"datatype mismatch", 0, -2147217900, "42000"},
        {"[SQLite]no such table: x (1)", 208, -2147217865, "42S02"},
    };
    for (const Case& c : cases) {
        Error e = errorForStatement(failure(c.message), Dialect::SqliteEngine, "SQLOLEDB");
        EXPECT_EQ(e.NativeError, c.native) << c.message;
        EXPECT_EQ(e.Number, c.number) << c.message;
        EXPECT_EQ(e.SQLState, c.state) << c.message;
    }
    // Original keeps only the words of the message, without the "tsql:245:" prefix and the " (1)"
    // suffix.
    EXPECT_EQ(
        errorForStatement(failure("tsql:245:Conversion failed (1)"), Dialect::SqliteEngine, "")
            .Original,
        "Conversion failed");
}

TEST(ErrorMap, BrokenLinksBecomeNative11WhateverTheEngine)
{
    for (const char* state : {"08S01", "08003", "HYT00"}) {
        EngineFailure f;
        f.message = "[FreeTDS][SQL Server]Read from the server failed";
        f.sqlState = state;
        // A native that differs from the expected one, to show that the state prevails and 11
        // replaces it.
        f.native = 20004;
        for (Dialect d : {Dialect::Server, Dialect::SqliteEngine}) {
            Error e = errorForStatement(f, d, "SQLOLEDB");
            EXPECT_EQ(e.Number, -2147467259) << state;
            EXPECT_EQ(e.NativeError, 11) << state;
        }
    }
    // A lock that outlasted the wait is a busy database on every engine, never a lost link.
    EngineFailure locked = failure("[SQLite]database is locked (5)");
    EngineFailure busyCode = failure("database is locked");
    busyCode.sqliteCode = 5; // SQLITE_BUSY
    EngineFailure tableLocked = failure("database table is locked");
    // An extended code keeps the primary one in its low byte: 6 | 256 is 262, so comparing the
    // whole number with 6 would miss it.
    tableLocked.sqliteCode = 6 | (1 << 8); // SQLITE_LOCKED_SHAREDCACHE
    EngineFailure lockTimeout =
        failure("[FreeTDS][SQL Server]Lock request time out period exceeded.");
    // The state set next, HYT00, also stands among the broken links above; here the native 1222
    // must win over it.
    lockTimeout.native = 1222;
    lockTimeout.sqlState = "HYT00";
    EngineFailure deadlock = failure("[FreeTDS][SQL Server]Transaction was deadlocked");
    // A deadlock keeps its own native, 1205, but still counts as busy and gets the same
    // description.
    deadlock.native = 1205;
    deadlock.sqlState = "40001";
    const struct {
        EngineFailure f;
        Dialect d;
        long native;
    } busy[] = {{locked, Dialect::SqliteEngine, 1222},
                {busyCode, Dialect::SqliteEngine, 1222},
                {tableLocked, Dialect::SqliteEngine, 1222},
                {lockTimeout, Dialect::Server, 1222},
                {deadlock, Dialect::Server, 1205}};
    for (const auto& c : busy) {
        Error b = errorForStatement(c.f, c.d, "SQLOLEDB");
        EXPECT_EQ(b.NativeError, c.native) << c.f.message.toStdString();
        // This is the number of a lost link, which a lock must not be given.
        EXPECT_NE(b.Number, -2147467259) << c.f.message.toStdString();
        EXPECT_TRUE(isBusyError(b));
        EXPECT_EQ(b.Description, "La base de datos está ocupada con el trabajo de otro puesto.");
    }
    // A server's own natives pass unchanged.
    EngineFailure server = failure("[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint");
    server.sqlState = "23000";
    server.native = 2627;
    Error e = errorForStatement(server, Dialect::Server, "SQLOLEDB");
    EXPECT_EQ(e.NativeError, 2627);
    // The same number as SQLite's UNIQUE failure gets, so a duplicate key looks alike on both
    // engines.
    EXPECT_EQ(e.Number, -2147217873);
}
