// The pages of hosts of every shape, in both faces, on a real embedded database: ordered by a
// position of the select list, by an alias, with a table's alias, joined by commas, from a
// derived table, by an expression, over ties and NULLs. Every page, reached forwards, backwards
// from the last one and by the page list, holds the statement's own rows in its order, ties
// broken by the key, and no error box shows.
#include "core/db_dll_fixture.h"
#include "grids/control/dm_db_grid.h"
#include "grids/planta_rows.h"

#include "platform/ado/recordset.h"
#include "platform/grid/flex_grid.h"

#include <QComboBox>

namespace
{

constexpr int kHostRows = 23;
constexpr int kHostPageSize = 4;

struct Host {
    const char* shape;
    const char* sql;
    const char* expected; // the statement's own IDs in its order, the key breaking ties
};

const Host kHosts[] = {
    {"position", "SELECT ID, NOMBRE, IMPORTE FROM V_TA_PAG ORDER BY 2",
     "SELECT ID FROM V_TA_PAG ORDER BY NOMBRE, ID"},
    {"position of an alias, descending",
     "SELECT ID, IMPORTE AS Monto FROM V_TA_PAG WHERE ACTIVO = 1 ORDER BY 2 DESC",
     "SELECT ID FROM V_TA_PAG WHERE ACTIVO = 1 ORDER BY IMPORTE DESC, ID"},
    {"alias", "SELECT ID, NOMBRE AS Cliente FROM V_TA_PAG ORDER BY Cliente",
     "SELECT ID FROM V_TA_PAG ORDER BY NOMBRE, ID"},
    {"table alias",
     "SELECT p.ID, p.NOMBRE FROM V_TA_PAG p WHERE p.ACTIVO = 1 ORDER BY p.NOMBRE DESC",
     "SELECT ID FROM V_TA_PAG WHERE ACTIVO = 1 ORDER BY NOMBRE DESC, ID"},
    {"comma join",
     "SELECT p.ID, g.DESCRIPCION FROM V_TA_PAG p, V_TA_GRUPOS g WHERE g.ID = p.GRUPO ORDER BY "
     "g.DESCRIPCION",
     "SELECT p.ID FROM V_TA_PAG p, V_TA_GRUPOS g WHERE g.ID = p.GRUPO ORDER BY g.DESCRIPCION, "
     "p.ID"},
    {"derived table",
     "SELECT * FROM (SELECT ID, NOMBRE, IMPORTE FROM V_TA_PAG WHERE GRUPO > 1) d ORDER BY IMPORTE",
     "SELECT ID FROM V_TA_PAG WHERE GRUPO > 1 ORDER BY IMPORTE, ID"},
    {"expression", "SELECT ID, IMPORTE, GRUPO FROM V_TA_PAG ORDER BY IMPORTE * GRUPO DESC",
     "SELECT ID FROM V_TA_PAG ORDER BY IMPORTE * GRUPO DESC, ID"},
    {"alias of an expression", "SELECT ID, IMPORTE * GRUPO AS Total FROM V_TA_PAG ORDER BY Total",
     "SELECT ID FROM V_TA_PAG ORDER BY IMPORTE * GRUPO, ID"},
    {"ties and NULLs", "SELECT ID, NOMBRE FROM V_TA_PAG ORDER BY NOMBRE DESC",
     "SELECT ID FROM V_TA_PAG ORDER BY NOMBRE DESC, ID"},
};

class HostPagesTest : public dbdlltest::BaseDatos, public ::testing::WithParamInterface<bool>
{
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        abrirPrincipal();
        cn.Open(texto());
        cn.Execute("CREATE TABLE V_TA_PAG (ID int NOT NULL PRIMARY KEY, NOMBRE varchar(20) NULL, "
                   "IMPORTE decimal(12,2) NULL, GRUPO int NOT NULL, ACTIVO int NOT NULL)");
        cn.Execute("CREATE TABLE V_TA_GRUPOS (ID int NOT NULL PRIMARY KEY, DESCRIPCION "
                   "varchar(20))");
        for (const char* g : {"1, 'vacunos'", "2, 'ovinos'", "3, 'achuras'", "4, 'cortes'"})
            cn.Execute(QStringLiteral("INSERT INTO V_TA_GRUPOS VALUES (%1)").arg(g));
        const char* nombres[] = {"ana", "beto", nullptr, "carla", "Ana"};
        for (int i = 1; i <= kHostRows; ++i) {
            const char* n = nombres[i % 5];
            cn.Execute(QStringLiteral("INSERT INTO V_TA_PAG VALUES (%1, %2, %3, %4, %5)")
                           .arg(i)
                           .arg(n ? QStringLiteral("'%1'").arg(n) : QStringLiteral("NULL"))
                           .arg(i % 6 == 0 ? QStringLiteral("NULL")
                                           : QString::number((i % 4) * 2.5, 'f', 2))
                           .arg(i % 4 + 1)
                           .arg(i % 3 != 0 ? 1 : 0));
        }
    }

    static QString texto() { return plantatest::texto(); }

    // The face under test on `sql`, keyed by ID, loaded at its first page.
    std::unique_ptr<grids::DmDbGrid> loaded(const char* sql) const
    {
        std::unique_ptr<grids::DmDbGrid> grid;
        if (GetParam()) {
            auto udb = std::make_unique<grids::DmDbGridUDB>();
            udb->pConnString = texto();
            grid = std::move(udb);
        } else {
            grid = std::make_unique<grids::DmDbGrid>();
        }
        grid->setSql(QString::fromUtf8(sql));
        grid->setPrimaryKey("ID");
        grid->setPageSize(kHostPageSize);
        grid->LoadDmDBGrid();
        return grid;
    }
    QStringList ids(const QString& sql) { return plantatest::firstColumn(cn, sql); }

    static QStringList shown(const grids::DmDbGrid& grid)
    {
        const platform::FlexGrid& g = *grid.MSFlexGrid1;
        for (int c = 1; c < g.Cols(); ++c)
            if (g.TextMatrix(0, c).compare("ID", Qt::CaseInsensitive) == 0) {
                QStringList out;
                for (int r = 1; r < g.Rows(); ++r)
                    out << g.TextMatrix(r, c);
                return out;
            }
        return {};
    }

    ado::Connection cn;
};

TEST_P(HostPagesTest, EveryPageHoldsTheStatementsOwnRowsInItsOrder)
{
    for (const Host& h : kHosts) {
        SCOPED_TRACE(h.shape);
        const QStringList all = ids(QString::fromUtf8(h.expected));
        ASSERT_GT(all.size(), kHostPageSize);
        const int pages = (int(all.size()) + kHostPageSize - 1) / kHostPageSize;
        auto page = [&](int n) { return all.mid((n - 1) * kHostPageSize, kHostPageSize); };

        const auto grid = loaded(h.sql);
        ASSERT_EQ(grid->UltimaPagina(), pages);
        EXPECT_TRUE(grid->SentenciaPagina().contains("Paginacion"))
            << "paged: " << grid->SentenciaPagina().toStdString();

        // Forwards, page after page.
        for (int n = 1; n <= pages; ++n) {
            EXPECT_EQ(grid->PaginaActual(), n);
            EXPECT_EQ(shown(*grid), page(n)) << "forwards, page " << n;
            grid->cmdSiguiente_Click();
        }
        // From the first page to the last, then back page before page.
        grid->cmdPrimero_Click();
        grid->cmdUltimo_Click();
        for (int n = pages; n >= 1; --n) {
            EXPECT_EQ(grid->PaginaActual(), n);
            EXPECT_EQ(shown(*grid), page(n)) << "backwards, page " << n;
            grid->cmdAnterior_Click();
        }
        // Jumps through the page list.
        for (int n : {pages - 1, 2, pages, 3, 1}) {
            grid->cboPagSelect->setCurrentIndex(n - 1);
            EXPECT_EQ(shown(*grid), page(n)) << "jump to page " << n;
        }
    }
}

// Another station commits between page changes: rows ordered before the page shown and one of
// the rows after it deleted. The page after is the statement's rows that now follow the last row
// shown, and the page before those that now precede the first row of the page then shown. (A
// host paged through its own statement as a derived table pages by position instead.)
TEST_P(HostPagesTest, TheNextAndPreviousPagesFollowTheRowsShownAcrossAnotherStationsCommits)
{
    const char* const host = "SELECT ID, NOMBRE FROM V_TA_PAG ORDER BY NOMBRE DESC";
    const QString order = QStringLiteral("SELECT ID FROM V_TA_PAG ORDER BY NOMBRE DESC, ID");
    const auto grid = loaded(host);
    grid->cmdSiguiente_Click();
    grid->cmdSiguiente_Click();
    const QStringList third = shown(*grid);
    ASSERT_EQ(third.join(','), ids(order).mid(2 * kHostPageSize, kHostPageSize).join(','));

    // Rows that order first ("zz" before every name, descending) and the second row after the
    // page shown gone.
    const QStringList before = ids(order);
    const QString gone = before.value(int(before.indexOf(third.last())) + 2);
    cn.Execute("INSERT INTO V_TA_PAG VALUES (101, 'zz', 1, 1, 1), (102, 'zz', 2, 1, 1), "
               "(103, 'zzz', 3, 1, 1)");
    cn.Execute(QStringLiteral("DELETE FROM V_TA_PAG WHERE ID = %1").arg(gone));
    QStringList now = ids(order);
    grid->cmdSiguiente_Click();
    const QStringList next = shown(*grid);
    EXPECT_EQ(next.join(','), now.mid(now.indexOf(third.last()) + 1, kHostPageSize).join(','))
        << now.join(',').toStdString();
    EXPECT_FALSE(next.contains(gone));

    // Another commit, then back: the rows just before the page shown.
    cn.Execute("INSERT INTO V_TA_PAG VALUES (104, 'zzzz', 4, 1, 1)");
    now = ids(order);
    grid->cmdAnterior_Click();
    const qsizetype first = now.indexOf(next.first());
    EXPECT_EQ(shown(*grid).join(','), now.mid(first - kHostPageSize, kHostPageSize).join(','))
        << now.join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothFaces, HostPagesTest, ::testing::Values(false, true),
                         [](const auto& p) {
                             return p.param ? std::string("DmDbGridUDB") : std::string("DmDbGrid");
                         });

} // namespace
