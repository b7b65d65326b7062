// Speed of the grid control over 1,000,000 rows of an embedded database, against the floor in
// the same run:
// - the whole page change (page statement, rows bound, numbered and totalled) at 2,000 rows a
//   page, at pages 1, 100 and 500, each sampled several times; prints the ratio of page 500 to
//   page 1;
// - the grid's own page statement (as the grid composed it, opened through the data layer and
//   read field by field) at 200 rows a page, at pages 1, 100, 500 and 5,000, against a keyset
//   statement prepared once on plain SQLite over the same file; prints each ratio, and the
//   first visit of each page, which scans the keys up to it once.
// Also the time to the first page shown (count, page list, first page dressed).
// Run by hand: build/bench/grid_paging_bench (about a minute, most of it filling the table).
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "grids/control/dm_db_grid.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace
{

constexpr int kRows = 1'000'000;
constexpr int kPageSize = 2000;
constexpr int kStatementPageSize = 200;
constexpr int kSamples = 7;

// The database "planta" with its users and the table of a million movements.
void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNuevaConUsuario(cn, dir);
    cn.Execute("CREATE TABLE V_MOVIMIENTOS (ID int NOT NULL PRIMARY KEY, NOMBRE varchar(20), "
               "DEBE decimal(12,2), HABER decimal(12,2))");
    cn.Execute("BEGIN TRANSACTION");
    for (int from = 1; from <= kRows; from += 1000) {
        QStringList values;
        for (int i = from; i < from + 1000; ++i)
            values << QStringLiteral("(%1,'mov %1',%2,%3)").arg(i).arg(i % 977 * 1.25).arg(i % 13);
        cn.Execute("INSERT INTO V_MOVIMIENTOS (ID, NOMBRE, DEBE, HABER) VALUES " +
                   values.join(','));
    }
    cn.Execute("COMMIT TRANSACTION");
}

struct Setting {
    QTemporaryDir dir;
    Setting() { banco::prepararPlanta(dir, crearBase); }
    QString file() const { return dir.filePath(QStringLiteral("planta.db")); }
};

Setting& setting()
{
    static Setting s;
    return s;
}

void configurar(grids::DmDbGrid& grid, int pageSize)
{
    grid.setSql("SELECT ID, NOMBRE, DEBE, HABER FROM V_MOVIMIENTOS");
    grid.setPrimaryKey("ID");
    grid.setPageSize(pageSize);
    grid.pCamposTotalizar = "Debe,Haber";
    grid.pColorIntercalado = true;
}

// Goes to `page` through the page list, as the operator does.
void irA(grids::DmDbGrid& grid, int page)
{
    grid.cboPagSelect->setCurrentIndex(page - 1);
}

void BM_FirstPage(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        grids::DmDbGrid grid;
        configurar(grid, kPageSize);
        const double ms = banco::msOf([&] { grid.LoadDmDBGrid(); });
        state.SetIterationTime(ms / 1000.0);
        std::printf("first page shown: %.1f ms (%d pages, %d grid rows with the totals row)\n", ms,
                    grid.UltimaPagina(), grid.MSFlexGrid1->Rows() - 1);
    }
}
BENCHMARK(BM_FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageChange(benchmark::State& state)
{
    setting();
    grids::DmDbGrid grid;
    configurar(grid, kPageSize);
    grid.LoadDmDBGrid();
    for (auto _ : state) {
        double first = 0;
        for (int page : {1, 100, 500}) {
            // Each sample comes from a neighbouring page.
            const int from = page == 1 ? 2 : page - 1;
            irA(grid, from);
            const double firstVisit = banco::msOf([&] { irA(grid, page); });
            std::vector<double> samples;
            for (int s = 0; s < kSamples; ++s) {
                irA(grid, from);
                samples.push_back(banco::msOf([&] { irA(grid, page); }));
            }
            const double m = banco::median(samples);
            if (page == 1)
                first = m;
            std::printf("page change to page %d of %d: %.1f ms (median of %d; first visit %.1f "
                        "ms); %.2fx page 1\n",
                        page, grid.UltimaPagina(), m, kSamples, firstVisit, m / first);
            state.SetIterationTime(m / 1000.0);
        }
    }
}
BENCHMARK(BM_PageChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: the same page as a keyset statement prepared once, every value read, the amounts
// rounded to two places as the grid's statement converts its totalled columns.
struct Keyset {
    sqlite3* db = nullptr;
    sqlite3_stmt* page = nullptr;
    explicit Keyset(const QString& file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const char* sql = "SELECT ID, NOMBRE, ROUND(DEBE, 2), ROUND(HABER, 2) FROM "
                          "V_MOVIMIENTOS WHERE ID > ? ORDER BY ID LIMIT ?";
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &page, nullptr);
    }
    ~Keyset()
    {
        sqlite3_finalize(page);
        sqlite3_close(db);
    }
    // The rows after key `after`; the count read.
    int read(qint64 after, int size)
    {
        sqlite3_reset(page);
        sqlite3_bind_int64(page, 1, after);
        sqlite3_bind_int(page, 2, size);
        int n = 0;
        double sum = 0;
        while (sqlite3_step(page) == SQLITE_ROW) {
            sum += double(sqlite3_column_int64(page, 0)) + sqlite3_column_double(page, 2) +
                   sqlite3_column_double(page, 3);
            benchmark::DoNotOptimize(sqlite3_column_text(page, 1));
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        return n;
    }
};

// The grid's statement opened as the grid opens it, every field of every row read.
int abrir(const QString& statement)
{
    ado::Recordset rs;
    core::gDB().AbrirRecordset(QString(statement), rs);
    int n = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        for (int f = 0; f < rs.Fields().Count(); ++f)
            benchmark::DoNotOptimize(rs.Fields(f).Value());
        ++n;
    }
    rs.Close();
    return n;
}

void BM_PageStatement(benchmark::State& state)
{
    setting();
    grids::DmDbGrid grid;
    configurar(grid, kStatementPageSize);
    grid.LoadDmDBGrid();
    Keyset keyset(setting().file());
    for (auto _ : state) {
        for (int page : {1, 100, 500, 5000}) {
            // The grid composes (and shows) the page once; its statement is then timed alone.
            const double firstVisit = banco::msOf([&] { irA(grid, page); });
            const QString statement = grid.SentenciaPagina();
            std::vector<double> ours, floor;
            int rows = 0, floorRows = 0;
            for (int s = 0; s < kSamples; ++s) {
                ours.push_back(banco::msOf([&] { rows = abrir(statement); }));
                floor.push_back(banco::msOf([&] {
                    floorRows =
                        keyset.read(qint64(page - 1) * kStatementPageSize, kStatementPageSize);
                }));
            }
            const double m = banco::median(ours), f = banco::median(floor);
            std::printf("page statement at page %d (%d rows): %.2f ms, keyset floor %.2f ms (%d "
                        "rows): %.2fx; grid's first visit %.1f ms\n",
                        page, rows, m, f, floorRows, m / f, firstVisit);
            state.SetIterationTime(m / 1000.0);
        }
    }
}
BENCHMARK(BM_PageStatement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
