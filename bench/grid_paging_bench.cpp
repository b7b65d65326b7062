// Speed of the grid control over 1,000,000 rows of an embedded database at 2000 rows a page:
// the time to the first page shown (count, page list, first page dressed) and the time of one
// page change (page statement, rows bound, numbered and totalled). Prints both.
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "grids/control/dm_db_grid.h"
#include "platform/ado/connection.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{

constexpr int kRows = 1'000'000;
constexpr int kPageSize = 2000;

// The database "planta" with its users and the table of a million movements.
void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNueva(cn, dir);
    cn.Execute("CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL PRIMARY KEY, "
               "Administrador varchar(5) NULL)");
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('ana', '1')");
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
    Setting()
    {
        platform::setProgramFolder(dir.path());
        crearBase(dir);
        banco::abrirGDB(dir);
    }
};

Setting& setting()
{
    static Setting s;
    return s;
}

void configurar(grids::DmDbGrid& grid)
{
    grid.setSql("SELECT ID, NOMBRE, DEBE, HABER FROM V_MOVIMIENTOS");
    grid.setPrimaryKey("ID");
    grid.setPageSize(kPageSize);
    grid.pCamposTotalizar = "Debe,Haber";
    grid.pColorIntercalado = true;
}

void BM_FirstPage(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        grids::DmDbGrid grid;
        configurar(grid);
        QElapsedTimer t;
        t.start();
        grid.LoadDmDBGrid();
        const double ms = double(t.nsecsElapsed()) / 1e6;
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
    configurar(grid);
    grid.LoadDmDBGrid();
    // Pages near the start, the middle and the end, the last one of the table included.
    const int pages[] = {2, 250, 499, 500, 1};
    int i = 0;
    double total = 0;
    int changes = 0;
    for (auto _ : state) {
        const int page = pages[i++ % std::size(pages)];
        QElapsedTimer t;
        t.start();
        grid.cboPagSelect->setCurrentIndex(page - 1);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++changes;
        std::printf("page %d: %.1f ms\n", page, ms);
    }
    std::printf("per page change: %.1f ms on average\n", total / std::max(1, changes));
}
BENCHMARK(BM_PageChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
