// Speed of "Confirma Pesada" into an order that already holds 5,000 boxes (checks, the box
// number under its lock, the box row in its transaction, the grid row; no label), against the
// bare insert with its identity read on the same embedded database file. Prints both rates and
// their ratio, in wall time and in processor time.
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "packing/station/box_confirmation.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"
#include "platform/sqlite/translator_schema.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{

constexpr int kCajasPrevias = 5000;
constexpr int kPedido = 1;
constexpr int kMedidas = 400;

// Any message box means the run went wrong: say so and stop.
class SinDialogos : public ui::DialogService
{
    [[noreturn]] static void detener(const QString& texto)
    {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(texto));
        std::exit(1);
    }
    int msgBox(const QString& prompt, int, const QString&) override { detener(prompt); }
    std::optional<QString> inputBox(const QString& p, const QString&, const QString&) override
    {
        detener(p);
    }
    std::optional<QString> chooseFile(const ui::FileRequest& r) override { detener(r.title); }
    std::optional<QDate> chooseDate(const QString& t, const QDate&) override { detener(t); }
};

// The plant's schema, one user, one article and the order's 5,000 boxes.
void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNueva(cn, dir);
    QString error;
    if (!sqlite::createSchemaIfEmpty(cn, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        std::exit(1);
    }
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', "
               "'EMPAQUE', 1)");
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
               "('1001', 'Bife angosto sin hueso', '1', '1')");
    cn.Execute("BEGIN TRANSACTION");
    for (int desde = 1; desde <= kCajasPrevias; desde += 500) {
        QStringList filas;
        for (int s = desde; s < desde + 500; ++s)
            filas << QStringLiteral("(7, 321, 0, 25.5, '                     1001', %1, "
                                    "'2026-12-16', '2026-12-16 08:00:00', 0, %2, 1, 0, 0)")
                         .arg(s)
                         .arg(kPedido);
        cn.Execute("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, IDARTICULO, "
                   "SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, IDPREPARACION, Bultos, "
                   "congelado, alvacio) VALUES " +
                   filas.join(u','));
    }
    cn.Execute("COMMIT TRANSACTION");
}

struct Escenario {
    QTemporaryDir dir;
    std::unique_ptr<frmEmpaque2024> w;
    double confirmacionMs = 0; // wall time per box
    double altaMs = 0;
    double confirmacionCpuMs = 0; // the process's processor time per box
    double altaCpuMs = 0;

    Escenario()
    {
        platform::setProgramFolder(dir.path());
        ui::setDialogService(std::make_unique<SinDialogos>());
        crearBase(dir);
        banco::abrirGDB(dir);

        // The station on the order, its 5,000 boxes in the grid, a piece of lot 321 shown.
        w = std::make_unique<frmEmpaque2024>();
        w->txtFields[frmEmpaque2024::kIdPreparacion]->setText(QString::number(kPedido));
        w->inicializaGrid();
        w->cargaTropa();
        w->PesoMinimo = 5;
        w->PesoMaximo = 600;
        w->lbltropa->setText(QStringLiteral("321"));
        w->lblplanilla->setText(QStringLiteral("7"));
        w->txtFields[frmEmpaque2024::kCategoria]->setText(QStringLiteral("1001"));
        w->txtFields[frmEmpaque2024::kPiezas]->setText(QStringLiteral("1"));
        w->ChkImprimir->setChecked(false);
        std::printf("order %d: %d boxes in the grid\n", kPedido, w->MSFlexGrid5->Rows() - 2);
    }
};

std::unique_ptr<Escenario> gEscenario;

// Processor milliseconds the process has used since `desde`.
double cpuMs(std::clock_t desde)
{
    return double(std::clock() - desde) * 1000.0 / CLOCKS_PER_SEC;
}

Escenario& escenario()
{
    if (!gEscenario)
        gEscenario = std::make_unique<Escenario>();
    return *gEscenario;
}

void BM_ConfirmaPesada(benchmark::State& state)
{
    Escenario& e = escenario();
    const int antes = e.w->MSFlexGrid5->Rows();
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    for (auto _ : state) {
        e.w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
        e.w->CmdAgregar_Click();
    }
    e.confirmacionMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    e.confirmacionCpuMs = cpuMs(cpu) / double(state.iterations());
    if (e.w->MSFlexGrid5->Rows() - antes != state.iterations())
        state.SkipWithError("a confirmation did not add its box");
    state.counters["cajas/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConfirmaPesada)->Iterations(kMedidas)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same row written by the bare statement: the insert and its identity read, in autocommit.
void BM_AltaDirecta(benchmark::State& state)
{
    Escenario& e = escenario();
    confirmacion::CajaNueva caja;
    caja.planilla = 7;
    caja.lote = QStringLiteral("321");
    caja.peso = lang::Currency::fromDouble(25.4);
    caja.producto = QStringLiteral("1001");
    caja.fecha = QDateTime::currentDateTime();
    caja.pedido = QString::number(kPedido);
    caja.piezas = 1;
    int secuencia = 100000;
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    for (auto _ : state) {
        caja.secuencia = ++secuencia;
        const ado::QueryResult r = core::gDB().gCnn.Execute(confirmacion::sentenciaAlta(caja));
        benchmark::DoNotOptimize(r.rows.value(0).value(0).toLongLong());
    }
    e.altaMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    e.altaCpuMs = cpuMs(cpu) / double(state.iterations());
    state.counters["cajas/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AltaDirecta)->Iterations(kMedidas)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gEscenario && gEscenario->confirmacionMs > 0 && gEscenario->altaMs > 0) {
        const Escenario& e = *gEscenario;
        std::printf("confirmation %.3f ms (%.0f boxes/s), bare insert %.3f ms (%.0f boxes/s): "
                    "ratio %.2f; processor time %.3f ms against %.3f ms: ratio %.2f\n",
                    e.confirmacionMs, 1000.0 / e.confirmacionMs, e.altaMs, 1000.0 / e.altaMs,
                    e.confirmacionMs / e.altaMs, e.confirmacionCpuMs, e.altaCpuMs,
                    e.confirmacionCpuMs / e.altaCpuMs);
    }
    gEscenario.reset(); // the window goes before the application
    benchmark::Shutdown();
    return 0;
}
