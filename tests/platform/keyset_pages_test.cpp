// The grid's page statement on the embedded engine: fetched as keyset pages, every page holds
// exactly the rows of the statement as written, whatever order the pages are asked in, with
// NULLs and ties in the ordering, after changes by this or another connection, inside a
// transaction that is rolled back, and with a key that is not unique (run as written). The page
// after or before the one shown, and the page shown asked again, follow the rows shown when
// another connection commits in between.
#include "translator_engine.h"

#include "support/support.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

constexpr int kRows = 23;
constexpr int kPageSize = 4;

// The grid's page statement over T, ordered by NOMBRE (descending or not) with K breaking ties.
QString pageStatement(const QString& key, const QString& direction, int page)
{
    const QString order = QStringLiteral("Order by NOMBRE %1, %2").arg(direction, key);
    return QStringLiteral("SELECT  ID, NOMBRE  FROM (SELECT TOP %1 *  FROM T WHERE %2 NOT IN "
                          "(SELECT TOP %3 %2 FROM T WHERE ACTIVO = 1   %4 )  and (ACTIVO = 1)  "
                          "%4 ) AS Paginacion  WHERE ACTIVO = 1   Order by Paginacion.NOMBRE "
                          "%5, Paginacion.%2 ")
        .arg(kPageSize)
        .arg(key)
        .arg(kPageSize * (page - 1))
        .arg(order, direction);
}

QStringList ids(const translatortest::BatchResult& r)
{
    EXPECT_EQ(r.error, "");
    QStringList out;
    for (const QVariantList& row : r.rows)
        out << row.value(0).toString();
    return out;
}

class KeysetPagesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        engine.run("CREATE TABLE T (ID int NOT NULL PRIMARY KEY, GRUPO int NOT NULL, "
                   "NOMBRE varchar(20) NULL, ACTIVO int)");
        const char* nombres[] = {"ana", "beto", nullptr, "carla", "Ana"};
        for (int i = 1; i <= kRows; ++i) {
            const char* n = nombres[i % 5];
            engine.run(QStringLiteral("INSERT INTO T VALUES (%1, %2, %3, %4)")
                           .arg(i)
                           .arg(i % 7)
                           .arg(n ? QStringLiteral("'%1'").arg(n) : QStringLiteral("NULL"))
                           .arg(i % 4 != 0 ? 1 : 0));
        }
    }

    // The rows of the statement the pages stand for, in its order.
    QStringList expected(const QString& direction)
    {
        return ids(
            engine.run(QStringLiteral("SELECT ID FROM T WHERE ACTIVO = 1 ORDER BY NOMBRE %1, ID")
                           .arg(direction)));
    }

    QStringList page(const QString& direction, int n, const QString& key = "ID")
    {
        return ids(engine.run(pageStatement(key, direction, n)));
    }

    translatortest::Engine engine{testsupport::inProgramFolder("planta.db")};
};

TEST_F(KeysetPagesTest, PagesInAnyOrderHoldTheRowsOfTheStatementAsWritten)
{
    for (const QString direction : {"Asc", "Desc"}) {
        SCOPED_TRACE(direction.toStdString());
        const QStringList all = expected(direction);
        const int pages = (int(all.size()) + kPageSize - 1) / kPageSize;
        // Far pages first, back to the start, past the end, then the rest.
        for (int n : {pages, 3, 1, pages + 2, 2, pages - 1, pages})
            EXPECT_EQ(page(direction, n), all.mid((n - 1) * kPageSize, kPageSize)) << "page " << n;
        // Every page after the one before, then back, over the NULLs and the ties.
        for (int n = 1; n <= pages; ++n)
            EXPECT_EQ(page(direction, n), all.mid((n - 1) * kPageSize, kPageSize)) << "page " << n;
        for (int n = pages; n >= 1; --n)
            EXPECT_EQ(page(direction, n), all.mid((n - 1) * kPageSize, kPageSize)) << "page " << n;
    }
}

TEST_F(KeysetPagesTest, TheNextAndPreviousPagesFollowTheRowsShownAcrossAnotherConnectionsCommit)
{
    const QStringList before = expected("Asc");
    ASSERT_EQ(page("Asc", 4), before.mid(12, kPageSize));
    // A row committed by another station that sorts first moves every row one place on; the
    // next page still starts after the last row shown, the previous one ends before the first.
    translatortest::Engine other{testsupport::inProgramFolder("planta.db")};
    other.run("INSERT INTO T VALUES (100, 1, NULL, 1)");
    EXPECT_EQ(page("Asc", 5), before.mid(16, kPageSize));
    other.run("INSERT INTO T VALUES (101, 1, NULL, 1)");
    EXPECT_EQ(page("Asc", 4), before.mid(12, kPageSize));
    // The rows shown deleted since: the page is taken by its place.
    other.run(QStringLiteral("DELETE FROM T WHERE ID IN (%1)")
                  .arg(before.mid(12, kPageSize).join(QStringLiteral(", "))));
    EXPECT_EQ(page("Asc", 5), expected("Asc").mid(16, kPageSize));
}

// The page shown asked again (a refresh) starts at its first row, as the next page starts after
// its last: rows written before it by either connection do not move it, rows written among its
// rows show, and rows written and rolled back inside a transaction come and go.
TEST_F(KeysetPagesTest, ThePageShownAskedAgainStartsAtItsFirstRowAndShowsTheChanges)
{
    QStringList shown = page("Asc", 4);
    ASSERT_EQ(shown, expected("Asc").mid(12, kPageSize));
    // The rows of the statement now from the first row shown on.
    const auto fromFirstShown = [&] {
        const QStringList all = expected("Asc");
        return all.mid(all.indexOf(shown.first()), kPageSize);
    };
    // A row at the start, by this connection.
    engine.run("INSERT INTO T VALUES (100, 1, NULL, 1)");
    EXPECT_EQ(page("Asc", 4), fromFirstShown());
    // Another connection's commit: rows before the page gone, one among its rows added.
    translatortest::Engine other{testsupport::inProgramFolder("planta.db")};
    other.run(QStringLiteral("INSERT INTO T SELECT 102, 1, NOMBRE, 1 FROM T WHERE ID = %1")
                  .arg(shown.first()));
    other.run("DELETE FROM T WHERE ID IN (100, 1, 2)");
    shown = page("Asc", 4);
    EXPECT_EQ(shown, fromFirstShown());
    EXPECT_TRUE(shown.contains(QStringLiteral("102")));
    // Rows written and rolled back inside a transaction.
    engine.run("BEGIN TRANSACTION");
    engine.run(QStringLiteral("INSERT INTO T SELECT 101, 1, NOMBRE, 1 FROM T WHERE ID = %1")
                   .arg(shown.first()));
    EXPECT_EQ(page("Asc", 4), fromFirstShown());
    EXPECT_TRUE(page("Asc", 4).contains(QStringLiteral("101")));
    engine.run("ROLLBACK TRANSACTION");
    EXPECT_EQ(page("Asc", 4), fromFirstShown());
    EXPECT_FALSE(page("Asc", 4).contains(QStringLiteral("101")));
    // A page by its place once the rows shown are gone.
    other.run(QStringLiteral("DELETE FROM T WHERE ID IN (%1)").arg(page("Asc", 4).join(u',')));
    EXPECT_EQ(page("Asc", 4), expected("Asc").mid(12, kPageSize));
}

// Ordered by the key alone, as most grids are: the keys shown are the bounds themselves.
TEST_F(KeysetPagesTest, PagesOrderedByTheKeyAloneFollowTheKeysShownEvenWhenDeleted)
{
    const auto keyPage = [&](const QString& direction, int n) {
        return ids(engine.run(
            QStringLiteral("SELECT  ID, NOMBRE  FROM (SELECT TOP %1 *  FROM T WHERE ID NOT IN "
                           "(SELECT TOP %2 ID FROM T   Order by ID %3 )   Order by ID %3 ) AS "
                           "Paginacion    Order by Paginacion.ID %3 ")
                .arg(kPageSize)
                .arg(kPageSize * (n - 1))
                .arg(direction)));
    };
    const auto keys = [&](const QString& direction) {
        return ids(engine.run(QStringLiteral("SELECT ID FROM T ORDER BY ID %1").arg(direction)));
    };
    for (const QString direction : {"Asc", "Desc"}) {
        SCOPED_TRACE(direction.toStdString());
        const QStringList all = keys(direction);
        const int pages = (int(all.size()) + kPageSize - 1) / kPageSize;
        for (int n = 1; n <= pages; ++n)
            EXPECT_EQ(keyPage(direction, n), all.mid((n - 1) * kPageSize, kPageSize)) << n;
        for (int n = pages; n >= 1; --n)
            EXPECT_EQ(keyPage(direction, n), all.mid((n - 1) * kPageSize, kPageSize)) << n;
    }
    // Page 3 shows 9 to 12; another station deletes them and a row before them: the next page
    // starts after 12 (its place would skip 13 to 16), and the page before that one ends
    // before 13.
    ASSERT_EQ(keyPage("Asc", 3), (QStringList{"9", "10", "11", "12"}));
    translatortest::Engine other{testsupport::inProgramFolder("planta.db")};
    other.run("DELETE FROM T WHERE ID IN (2, 9, 10, 11, 12)");
    EXPECT_EQ(keyPage("Asc", 4), (QStringList{"13", "14", "15", "16"}));
    EXPECT_EQ(keyPage("Asc", 3), (QStringList{"5", "6", "7", "8"}));
}

// A page reached by a jump is the page at its place among the rows as they are now: past the
// middle it is counted from the end, by a count taken again whenever either connection wrote,
// inside this connection's transaction too and after its rollback.
TEST_F(KeysetPagesTest, APageJumpedToIsAtItsPlaceAfterWritesOfEitherConnection)
{
    translatortest::Engine other{testsupport::inProgramFolder("planta.db")};
    int nuevo = 100;
    const auto jumps = [&](const QString& direction, const char* after) {
        SCOPED_TRACE(after);
        const QStringList all = expected(direction);
        const int pages = (int(all.size()) + kPageSize - 1) / kPageSize;
        ASSERT_GE(pages, 4);
        // Each from page 1, so that none is the page after or before the one shown.
        for (int n : {pages, pages - 1, 3, pages + 1}) {
            page(direction, 1);
            EXPECT_EQ(page(direction, n), all.mid((n - 1) * kPageSize, kPageSize)) << "page " << n;
        }
    };
    for (const QString direction : {"Asc", "Desc"}) {
        SCOPED_TRACE(direction.toStdString());
        jumps(direction, "as written");
        // Rows that sort first and last, and rows among the last pages, committed by another
        // station; two of the first rows removed.
        other.run(QStringLiteral("INSERT INTO T VALUES (%1, 1, NULL, 1)").arg(nuevo++));
        other.run(QStringLiteral("INSERT INTO T VALUES (%1, 1, 'zz', 1)").arg(nuevo++));
        other.run(QStringLiteral("INSERT INTO T VALUES (%1, 1, 'carla', 1)").arg(nuevo++));
        other.run(QStringLiteral("DELETE FROM T WHERE ID IN (%1)")
                      .arg(expected(direction).mid(0, 2).join(u',')));
        jumps(direction, "another station's commit");
        engine.run("BEGIN TRANSACTION");
        engine.run(QStringLiteral("INSERT INTO T VALUES (%1, 1, 'beto', 1)").arg(nuevo++));
        jumps(direction, "this connection's transaction");
        engine.run(QStringLiteral("INSERT INTO T VALUES (%1, 1, 'beto', 1)").arg(nuevo++));
        jumps(direction, "a second write in it");
        engine.run("ROLLBACK TRANSACTION");
        jumps(direction, "its rollback");
        engine.run(QStringLiteral("DELETE FROM T WHERE ID = %1").arg(expected(direction).last()));
        jumps(direction, "this connection's own commit");
    }
}

// The rows are counted for a page past the middle once, and again only after a write.
TEST_F(KeysetPagesTest, TheRowsAreCountedAgainOnlyAfterAWrite)
{
    int counts = 0;
    sqlite3_trace_v2(
        engine.connection().sqliteHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* c, void* statement, void*) {
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains("COUNT("))
                ++*static_cast<int*>(c);
            return 0;
        },
        &counts);
    const int pages = (int(expected("Asc").size()) + kPageSize - 1) / kPageSize;
    counts = 0;
    const auto jump = [&](int n) {
        page("Asc", 1);
        return page("Asc", n);
    };
    jump(pages);
    EXPECT_EQ(counts, 1);
    jump(pages - 1);
    jump(pages);
    EXPECT_EQ(counts, 1) << "nothing written: the count holds";
    jump(2);
    EXPECT_EQ(counts, 1) << "a page near the start is skipped to without a count";
    translatortest::Engine other{testsupport::inProgramFolder("planta.db")};
    other.run("INSERT INTO T VALUES (100, 1, NULL, 1)");
    EXPECT_EQ(jump(pages), expected("Asc").mid((pages - 1) * kPageSize, kPageSize));
    EXPECT_EQ(counts, 2);
    sqlite3_trace_v2(engine.connection().sqliteHandle(), 0, nullptr, nullptr);
}

// A select list that sums up the page's rows sums up those rows alone, whichever way the page
// is read.
TEST_F(KeysetPagesTest, AnAggregateOverThePageTakesThePagesRowsAlone)
{
    const auto contar = [&](int page) {
        return ids(engine.run(
            QStringLiteral("SELECT COUNT(*) AS N FROM (SELECT TOP %1 * FROM T WHERE ID NOT IN "
                           "(SELECT TOP %2 ID FROM T ORDER BY ID) ORDER BY ID) AS Paginacion "
                           "ORDER BY Paginacion.ID")
                .arg(kPageSize)
                .arg(kPageSize * (page - 1))));
    };
    for (int page : {1, 2, 3, 2, 6})
        EXPECT_EQ(contar(page), QStringList{QString::number(page < 6 ? kPageSize : 3)}) << page;
}

TEST_F(KeysetPagesTest, AKeyThatRepeatsKeepsTheStatementAsWritten)
{
    // NOT IN leaves out every row whose GRUPO is among the skipped rows' groups ("ana" and
    // "Ana" tie, so the rows are compared in any order).
    QStringList second = page("Asc", 2, "GRUPO");
    const auto groups =
        engine.run("SELECT ID, GRUPO FROM T WHERE ACTIVO = 1 ORDER BY NOMBRE, GRUPO");
    QSet<int> skipped;
    for (int i = 0; i < kPageSize; ++i)
        skipped.insert(groups.rows[i][1].toInt());
    QStringList asWritten;
    for (const QVariantList& row : groups.rows)
        if (!skipped.contains(row[1].toInt()) && asWritten.size() < kPageSize)
            asWritten << row[0].toString();
    second.sort();
    asWritten.sort();
    EXPECT_EQ(second, asWritten);
    EXPECT_EQ(second.size(), kPageSize);
}

} // namespace
