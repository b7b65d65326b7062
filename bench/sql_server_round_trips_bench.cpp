// Round trips of "Confirma Pesada" on the SQL Server path: the station confirms boxes on gDB
// opened through FreeTDS's driver on the tests' TDS stand-in (loopback), which counts every
// request. Prints the round trips and the SQL batches per box confirmation, how many of them
// asked the transaction count, and their ratio to the statements a box confirmation sends:
//   the order's highest box number, the server's date, BEGIN TRANSACTION, the highest box
//   number read again under a lock with the server's date and time, the session context, the
//   box row's INSERT and its read back with the identity (one batch, two statements), COMMIT
//   TRANSACTION, the box row read back for the grid and its article's description: 10.
// The time per box over the wire is printed beside the same work on the embedded engine.
// Run by hand: build/bench/sql_server_round_trips_bench (a few seconds).
#include "bench_estacion.h"
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/ado/embedded_schema.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/dialogs.h"
#include "support/tds_standin.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kPedido = 1;
constexpr int kCajas = 100;
constexpr double kSentenciasPorCaja = 10; // the statements a box confirmation sends (above)

void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNueva(cn, dir);
    QString error;
    if (!ado::createSchemaIfEmpty(cn, &error))
        banco::stop("schema", error);
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', "
               "'EMPAQUE', 1)");
    banco::piezaYPedido(cn, kPedido);
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
               "('1001', 'Bife angosto sin hueso', '   1', '   B')");
}

// The station on the order, label printing off.
std::unique_ptr<frmEmpaque2024> estacion()
{
    auto w = banco::estacionEnPedido(kPedido, "1001");
    w->ChkImprimir->setChecked(false);
    return w;
}

struct Medida {
    double idasYVueltas = 0; // per box
    double lotes = 0;
    double cuentas = 0; // batches asking @@TRANCOUNT
    double msServidor = 0;
    double msEmbebido = 0;
};
Medida gMedida;

// Confirms kCajas boxes on the SQL Server path, then as many on the embedded engine.
void BM_IdasYVueltasPorCaja(benchmark::State& state)
{
    QTemporaryDir dir;
    banco::prepararPlanta(dir, crearBase); // gDB on the embedded file
    // Milliseconds per box of kCajas boxes confirmed on the station.
    const auto confirmar = [](frmEmpaque2024& w) {
        return banco::msOf([&] {
                   for (int i = 0; i < kCajas; ++i) {
                       w.txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
                       w.CmdAgregar_Click();
                   }
               }) /
               kCajas;
    };
    for (auto _ : state) {
        // The embedded engine: the same station, the same boxes.
        gMedida.msEmbebido = confirmar(*estacion());
        core::gDB().gCnn.Close();
        testsupport::TdsStandIn standin(dir.path(), QStringLiteral("planta"));
        if (!standin.start()) {
            state.SkipWithError("the stand-in cannot listen");
            return;
        }
        core::DB_Dll& db = core::gDB();
        db.gServidor = standin.server();
        db.OpenServerADODB();
        if (!db.gOpenFlag || db.gCnn.engine() != ado::Engine::SqlServer) {
            state.SkipWithError("gDB did not open on the stand-in");
            return;
        }
        auto w = estacion();
        const int filas = w->MSFlexGrid5->Rows();
        standin.clear();
        gMedida.msServidor = confirmar(*w);
        if (w->MSFlexGrid5->Rows() - filas != kCajas)
            state.SkipWithError("a confirmation did not add its box");
        const QStringList lotes = standin.batches();
        gMedida.idasYVueltas = double(standin.requests().size()) / kCajas;
        gMedida.lotes = double(lotes.size()) / kCajas;
        gMedida.cuentas = double(lotes.count(QStringLiteral("SELECT @@TRANCOUNT"))) / kCajas;
        w.reset();
        core::reiniciarInstanciasDB(); // the connection goes before the stand-in
    }
    state.counters["idas_y_vueltas"] = gMedida.idasYVueltas;
    state.counters["lotes"] = gMedida.lotes;
}
BENCHMARK(BM_IdasYVueltasPorCaja)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setDialogService(std::make_unique<banco::SinDialogos>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gMedida.lotes > 0) {
        std::printf("SQL Server path, per box confirmation: %.2f round trips, %.2f batches (%.2f "
                    "asking @@TRANCOUNT); the box confirmation sends %.0f statements: ratio %.2f "
                    "(round trips) and %.2f (batches)\n",
                    gMedida.idasYVueltas, gMedida.lotes, gMedida.cuentas, kSentenciasPorCaja,
                    gMedida.idasYVueltas / kSentenciasPorCaja, gMedida.lotes / kSentenciasPorCaja);
        std::printf("time per box: %.3f ms through FreeTDS and the loopback stand-in, %.3f ms on "
                    "the embedded engine: ratio %.2f\n",
                    gMedida.msServidor, gMedida.msEmbebido,
                    gMedida.msServidor / gMedida.msEmbebido);
    }
    benchmark::Shutdown();
    return 0;
}
