// Round trips of "Confirma Pesada" on the SQL Server path: the station confirms boxes on gDB
// opened through FreeTDS's driver on the tests' TDS stand-in (loopback), which counts every
// request. Prints the round trips and the SQL batches per box confirmation, how many of them
// asked the transaction count, and their ratio to the statements a box confirmation sends:
//   the order's highest box number, the server's date, BEGIN TRANSACTION, the highest box
//   number read again under a lock with the server's date and time, the session context, the
//   box row's INSERT and its read back with the identity (one batch, two statements), COMMIT
//   TRANSACTION, the box row read back for the grid and its article's description: 10.
// The goal: a box, a rewrite of a chosen box and an edit-mode confirmation's write in at most 2
// requests (the write's one batch and its commit). Each is counted, and the box's wall time is
// then measured with the stand-in serving each request 1, 10 and 30 ms after it arrives (a
// server across a network), against the two round trips that are its floor. The time per box
// over the wire is printed beside the same work on the embedded engine, with the machine's load.
// Run by hand: build/bench/sql_server_round_trips_bench (under a minute).
#include "bench_estacion.h"
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/kilos.h"
#include "packing/station/modelo/modelo.h"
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

constexpr int kDemoras[] = {1, 10, 30}; // ms the stand-in waits before serving a request
constexpr int kCajasConDemora = 20;     // boxes timed at each delay
constexpr int kCorreccionesEdicion = 3; // boxes corrected in the edit-mode confirmation

struct Medida {
    double idasYVueltas = 0; // per box
    double lotes = 0;
    double cuentas = 0; // batches asking @@TRANCOUNT
    double msServidor = 0;
    double msEmbebido = 0;
    int reescritura = -1; // requests of a chosen box's rewrite
    int edicion = -1;     // requests of an edit-mode confirmation's write
    double msConDemora[std::size(kDemoras)] = {};
    QString carga;
};
Medida gMedida;

// The requests `trabajo` sends through the stand-in.
int pedidos(testsupport::TdsStandIn& standin, const std::function<void()>& trabajo)
{
    standin.clear();
    trabajo();
    return int(standin.requests().size());
}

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

        // A chosen box rewritten with a new weighing, as the grid's click and "Confirma Pesada".
        const qint32 elegida = w->MSFlexGrid5->RowData(1);
        w->modelo().elegirCaja(elegida);
        gMedida.reescritura = pedidos(standin, [&] {
            w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("31"));
            w->CmdAgregar_Click();
        });
        if (standin.rows(
                QStringLiteral("SELECT KG FROM V_MV_TROPA_EMPAQUE WHERE ID = %1").arg(elegida)) !=
            QStringLiteral("31"))
            state.SkipWithError("the chosen box was not rewritten");

        // Edit mode's write of corrected boxes, on a station of its own on the same order.
        {
            estacion::Modelo edicion;
            edicion.fijarModo(estacion::Modo::Edicion);
            edicion.cargar(kPedido);
            for (int f = 1; f <= kCorreccionesEdicion; ++f)
                edicion.corregirKilos(w->MSFlexGrid5->RowData(f + 1),
                                      estacion::leerKilos(QStringLiteral("27")));
            QList<std::pair<qint32, QString>> reescritas;
            gMedida.edicion = pedidos(standin, [&] { edicion.reescribirPedido(reescritas); });
            if (standin.rows(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE WHERE KG = "
                                            "27")) != QString::number(kCorreccionesEdicion))
                state.SkipWithError("the edit-mode confirmation did not write its boxes");
        }

        // The box across a network: each request served the delay after it arrives.
        gMedida.carga = banco::machineLoad();
        for (size_t d = 0; d < std::size(kDemoras); ++d) {
            standin.setRequestDelay(kDemoras[d]);
            gMedida.msConDemora[d] =
                banco::msOf([&] {
                    for (int i = 0; i < kCajasConDemora; ++i) {
                        w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
                        w->CmdAgregar_Click();
                    }
                }) /
                kCajasConDemora;
        }
        standin.setRequestDelay(0);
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
        std::printf("requests (goal at most 2): a box %.2f, a chosen box's rewrite %d, an "
                    "edit-mode confirmation's write of %d boxes %d\n",
                    gMedida.idasYVueltas, gMedida.reescritura, kCorreccionesEdicion,
                    gMedida.edicion);
        for (size_t d = 0; d < std::size(kDemoras); ++d)
            std::printf("a box with each request served %d ms after it arrives: %.2f ms wall, "
                        "%.2fx two round trips (%d ms)\n",
                        kDemoras[d], gMedida.msConDemora[d],
                        gMedida.msConDemora[d] / (2.0 * kDemoras[d]), 2 * kDemoras[d]);
        std::printf("machine load (1, 5, 15 min) %s\n", qPrintable(gMedida.carga));
    }
    benchmark::Shutdown();
    return 0;
}
