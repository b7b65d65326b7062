// Prepared statements kept per handle: a statement sent again runs its kept preparation with
// fresh values and the schema as it is now; one run again while it runs gets its own; the least
// recently used goes first; nothing is left unfinalized when the handle closes; the connection
// reports each run's affected rows and works again after it is reopened.
#include "platform/ado/connection.h"
#include "platform/ado/statement_cache.h"
#include "platform/sqlite/sqlite_api.h"
#include "support/support.h"

#include <QDir>
#include <gtest/gtest.h>

using ado::StatementCache;

namespace
{

class StatementCacheTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        exec("CREATE TABLE t (a int); INSERT INTO t VALUES (1), (2), (3)");
    }
    void TearDown() override
    {
        cache.clear();
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK) << "a statement was left unfinalized";
    }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), 0); }
    qint64 first(const StatementCache::Lease& s)
    {
        return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : -1;
    }

    sqlite3* db = nullptr;
    StatementCache cache{2};
    int rc = SQLITE_OK;
};

TEST_F(StatementCacheTest, AKeptStatementRunsWithTodaysValuesAndSchema)
{
    const QByteArray sum = "SELECT sum(a) FROM t";
    sqlite3_stmt* kept = nullptr;
    {
        const auto s = cache.prepare(db, sum, rc);
        kept = s.get();
        EXPECT_EQ(first(s), 6);
    }
    exec("UPDATE t SET a = a * 10");
    {
        const auto s = cache.prepare(db, sum, rc);
        EXPECT_EQ(s.get(), kept);
        EXPECT_EQ(first(s), 60);
    }
    const QByteArray all = "SELECT * FROM t";
    {
        const auto s = cache.prepare(db, all, rc);
        EXPECT_EQ(sqlite3_column_count(s.get()), 1);
    }
    exec("ALTER TABLE t ADD COLUMN b int");
    const auto s = cache.prepare(db, all, rc);
    ASSERT_EQ(sqlite3_step(s.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_count(s.get()), 2);
}

TEST_F(StatementCacheTest, ARunInsideARunGetsItsOwnStatement)
{
    const QByteArray sql = "SELECT a FROM t ORDER BY a";
    const auto outer = cache.prepare(db, sql, rc);
    ASSERT_EQ(first(outer), 1);
    {
        const auto inner = cache.prepare(db, sql, rc);
        EXPECT_NE(inner.get(), outer.get());
        EXPECT_EQ(first(inner), 1);
    }
    ASSERT_EQ(sqlite3_step(outer.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(outer.get(), 0), 2);
}

TEST_F(StatementCacheTest, TheLeastRecentlyUsedGoesFirstAndALeasedOneStays)
{
    const auto prepared = [&] {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
            ++n;
        return n;
    };
    sqlite3_stmt* one = nullptr;
    {
        one = cache.prepare(db, "SELECT 1", rc).get();
    }
    {
        cache.prepare(db, "SELECT 2", rc);
    }
    {
        cache.prepare(db, "SELECT 1", rc);
    } // 2 is now the oldest
    {
        cache.prepare(db, "SELECT 3", rc);
    }
    EXPECT_EQ(prepared(), 2);
    EXPECT_EQ(cache.prepare(db, "SELECT 1", rc).get(), one);

    // Clearing while a statement is leased: it is finalized when the lease ends.
    {
        const auto leased = cache.prepare(db, "SELECT 4", rc);
        cache.clear();
        EXPECT_EQ(prepared(), 1);
        EXPECT_EQ(first(leased), 4);
    }
    EXPECT_EQ(prepared(), 0);
}

TEST_F(StatementCacheTest, TextsThatAreNotOneStatement)
{
    // Only a comment: nothing to run, and the text's end.
    const QByteArray comment = "-- nothing to do\n";
    const auto empty = cache.prepare(db, comment, rc);
    EXPECT_EQ(rc, SQLITE_OK);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.tail(), comment.constData() + comment.size());
    // Two statements: the first runs, and where the second starts; run again, the same.
    const QByteArray two = "SELECT 6; SELECT 7";
    for (int run = 0; run < 2; ++run) {
        const auto s = cache.prepare(db, two, rc);
        EXPECT_EQ(first(s), 6);
        EXPECT_EQ(QByteArray(s.tail()).trimmed(), "SELECT 7");
    }
    // A statement that does not compile: its error, nothing leased.
    const auto bad = cache.prepare(db, "SELECT * FROM missing", rc);
    EXPECT_EQ(rc, SQLITE_ERROR);
    EXPECT_FALSE(bad);
}

TEST(StatementCacheConnection, EachRunReportsItsRowsAndAReopenedConnectionWorks)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    const QString text = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =kept;")
                             .arg(testsupport::programFolder());
    cn.Open(text);
    cn.Execute("CREATE TABLE c (id int NOT NULL PRIMARY KEY, n int)");
    for (int i = 1; i <= 3; ++i) {
        long affected = 0;
        cn.Execute(QStringLiteral("INSERT INTO c (id, n) VALUES (%1, 0)").arg(i), &affected);
        EXPECT_EQ(affected, 1);
    }
    for (long expected : {3L, 3L}) {
        long affected = 0;
        cn.Execute("UPDATE c SET n = n + 1", &affected);
        EXPECT_EQ(affected, expected);
    }
    const QString sum = QStringLiteral("SELECT SUM(n) FROM c");
    EXPECT_EQ(cn.Execute(sum).rows.value(0).value(0).toInt(), 6);
    cn.Close();
    cn.Open(text);
    cn.Execute("UPDATE c SET n = 0 WHERE id = 1");
    EXPECT_EQ(cn.Execute(sum).rows.value(0).value(0).toInt(), 4);
    cn.Close();
}

// Inside a transaction the schema is read once; a table made anew inside it and rolled back
// leaves the statements translated for the old table, not for the one that was undone.
TEST(StatementCacheConnection, ASchemaChangeRolledBackIsForgotten)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =deshecha;")
                .arg(testsupport::programFolder()));
    cn.Execute("CREATE TABLE t (n varchar(20) NULL)");
    const QString insert = QStringLiteral("INSERT INTO t (n) VALUES ('abcdefgh')");
    cn.Execute("BEGIN TRANSACTION");
    cn.Execute("DROP TABLE t");
    cn.Execute("CREATE TABLE t (n varchar(3) NULL)");
    EXPECT_THROW(cn.Execute(insert), ado::ComError); // would be truncated
    cn.Execute("ROLLBACK TRANSACTION");
    cn.Execute(insert);
    EXPECT_EQ(cn.Execute("SELECT n FROM t").rows.value(0).value(0).toString(), "abcdefgh");
    cn.Close();
}

} // namespace
