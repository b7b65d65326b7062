// Speed of "Confirma Pesada" into an order that already holds 5,000 boxes (checks, the box
// number under its lock, the box row in its transaction, the grid row), against the floor in the
// same run:
// - without the label, against plain SQLite on the same file: the same work with each statement
//   prepared once, in one transaction (the product and order checks, the box number under the
//   write lock with the time, the row and its identity, the row read back for the grid). One
//   floor box follows each confirmation, so that the disk and the processor the machine's other
//   work leaves weigh on both alike;
// - with the box label printed to a PDF file, against the time the scale's 9-character frame
//   takes on the wire at 9600 baud (8 data bits, no parity, 1 stop bit: 10 bits a character).
// Prints each time and its ratio, in wall time and in processor time.
// Run by hand: build/bench/box_confirmation_bench (a few seconds).
#include "bench_estacion.h"
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "packing/station/box_confirmation.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"
#include "platform/report/engine.h"
#include "platform/sqlite/translator_schema.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sqlite3.h>

namespace
{

constexpr int kCajasPrevias = 5000;
constexpr int kPedido = 1;
constexpr int kMedidas = 400;
constexpr int kMedidasEtiqueta = 100;
constexpr double kTramaMs = 9 * 10 * 1000.0 / 9600; // the scale's frame on the wire

// The plant's schema, one user, one article and the order's 5,000 boxes.
void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNueva(cn, dir);
    banco::esquemaDeEstacion(cn);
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
    double etiquetaMs = 0;
    double confirmacionCpuMs = 0; // the process's processor time per box
    double altaCpuMs = 0;
    double etiquetaCpuMs = 0;

    Escenario()
    {
        ui::setDialogService(std::make_unique<banco::SinDialogos>());
        banco::prepararPlanta(dir, crearBase);

        // The station on the order, its 5,000 boxes in the grid, a piece of lot 321 shown.
        w = banco::estacionEnPedido(kPedido);
        // The layouts as the installation leaves them; labels printed to PDF files.
        const QDir fuente(banco::fuente(QStringLiteral("reports")));
        const QString destino = dir.filePath(QStringLiteral("reports"));
        QDir().mkpath(destino);
        for (const QString& f : fuente.entryList(QDir::Files))
            QFile::copy(fuente.filePath(f), QDir(destino).filePath(f));
        w->motorInforme().setPdfFolder(dir.filePath(QStringLiteral("etiquetas")));
        std::printf("order %d: %d boxes in the grid\n", kPedido, w->MSFlexGrid5->Rows() - 2);
    }
};

// The floor: what one confirmation must do, on plain SQLite with each statement prepared once,
// in one transaction: the product's check (its description kept for the grid row), the order's
// finishing date, the order's highest box number under the write lock with the time, the box
// row, its identity, and the box row read back for the grid.
class Piso
{
  public:
    explicit Piso(const QString& archivo)
    {
        sqlite3_open_v2(archivo.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        begin_ = preparar("BEGIN IMMEDIATE");
        commit_ = preparar("COMMIT");
        articulo_ =
            preparar("SELECT Descripcion FROM V_MA_ARTICULOS WHERE trim(IdArticulo) = ? LIMIT 1");
        finalizacion_ = preparar(
            "SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = ?");
        numero_ = preparar("SELECT max(SECUENCIA), datetime('now', 'localtime') FROM "
                           "V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ?");
        alta_ = preparar("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, "
                         "IDARTICULO, SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, "
                         "IDPREPARACION, Bultos, congelado, alvacio) VALUES (7, 321, 0, ?, "
                         "'                     1001', ?, ?, ?, 0, ?, 1, 0, 0)");
        fila_ = preparar("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE ID = ?");
    }
    ~Piso()
    {
        for (sqlite3_stmt* s : {begin_, commit_, articulo_, finalizacion_, numero_, alta_, fila_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    Piso(const Piso&) = delete;
    Piso& operator=(const Piso&) = delete;

    // One box of the order; what went wrong, or nothing.
    const char* caja()
    {
        const char* error = nullptr;
        const auto paso = [&](sqlite3_stmt* s) {
            const int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW && !error)
                error = sqlite3_errmsg(db_);
            return rc == SQLITE_ROW;
        };
        paso(begin_);
        sqlite3_reset(begin_);
        sqlite3_bind_text(articulo_, 1, "1001", 4, SQLITE_STATIC);
        if (!paso(articulo_) && !error)
            error = "no article";
        const QByteArray descripcion(
            reinterpret_cast<const char*>(sqlite3_column_text(articulo_, 0)));
        sqlite3_reset(articulo_);
        sqlite3_bind_int(finalizacion_, 1, kPedido);
        if (paso(finalizacion_) && sqlite3_column_type(finalizacion_, 0) != SQLITE_NULL)
            error = "order finished";
        sqlite3_reset(finalizacion_);
        sqlite3_bind_int(numero_, 1, kPedido);
        paso(numero_);
        const int secuencia = sqlite3_column_int(numero_, 0) + 1;
        const QByteArray ahora(reinterpret_cast<const char*>(sqlite3_column_text(numero_, 1)));
        const QByteArray dia = ahora.left(10) + " 00:00:00";
        sqlite3_reset(numero_);
        sqlite3_bind_double(alta_, 1, 25.4);
        sqlite3_bind_int(alta_, 2, secuencia);
        sqlite3_bind_text(alta_, 3, dia.constData(), int(dia.size()), SQLITE_STATIC);
        sqlite3_bind_text(alta_, 4, ahora.constData(), int(ahora.size()), SQLITE_STATIC);
        sqlite3_bind_int(alta_, 5, kPedido);
        paso(alta_);
        sqlite3_reset(alta_);
        sqlite3_bind_int64(fila_, 1, sqlite3_last_insert_rowid(db_));
        if (!paso(fila_) && !error)
            error = "box not read back";
        for (int c = 0; c < sqlite3_column_count(fila_); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(fila_, c));
        benchmark::DoNotOptimize(descripcion.size());
        sqlite3_reset(fila_);
        paso(commit_);
        sqlite3_reset(commit_);
        return error;
    }

  private:
    sqlite3_stmt* preparar(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db_));
            std::exit(1);
        }
        return s;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *articulo_ = nullptr,
                 *finalizacion_ = nullptr, *numero_ = nullptr, *alta_ = nullptr, *fila_ = nullptr;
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

// Confirms one box of 25.4 kg per iteration; wall and processor milliseconds per box.
void confirmar(benchmark::State& state, Escenario& e, double& ms, double& cpuPorCaja)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    for (auto _ : state) {
        e.w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
        e.w->CmdAgregar_Click();
    }
    ms = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    cpuPorCaja = cpuMs(cpu) / double(state.iterations());
}

// Each confirmation is followed by one floor box, timed apart (the framework's clock stopped).
void BM_ConfirmaPesada(benchmark::State& state)
{
    Escenario& e = escenario();
    Piso piso(e.dir.filePath(QStringLiteral("planta.db")));
    const int antes = e.w->MSFlexGrid5->Rows();
    QElapsedTimer t;
    t.start();
    qint64 confirmacionNs = 0, pisoNs = 0;
    std::clock_t confirmacionCpu = 0, pisoCpu = 0;
    for (auto _ : state) {
        const qint64 t0 = t.nsecsElapsed();
        const std::clock_t c0 = std::clock();
        e.w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
        e.w->CmdAgregar_Click();
        const qint64 t1 = t.nsecsElapsed();
        const std::clock_t c1 = std::clock();
        state.PauseTiming();
        const std::clock_t c2 = std::clock();
        const qint64 t2 = t.nsecsElapsed();
        if (const char* error = piso.caja())
            state.SkipWithError(error);
        pisoNs += t.nsecsElapsed() - t2;
        pisoCpu += std::clock() - c2;
        confirmacionNs += t1 - t0;
        confirmacionCpu += c1 - c0;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    e.confirmacionMs = double(confirmacionNs) / 1e6 / n;
    e.confirmacionCpuMs = double(confirmacionCpu) * 1000.0 / CLOCKS_PER_SEC / n;
    e.altaMs = double(pisoNs) / 1e6 / n;
    e.altaCpuMs = double(pisoCpu) * 1000.0 / CLOCKS_PER_SEC / n;
    if (e.w->MSFlexGrid5->Rows() - antes != state.iterations())
        state.SkipWithError("a confirmation did not add its box");
    state.counters["cajas/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["piso_ms"] = e.altaMs;
}
BENCHMARK(BM_ConfirmaPesada)->Iterations(kMedidas)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConfirmaPesadaConEtiqueta(benchmark::State& state)
{
    Escenario& e = escenario();
    e.w->ChkImprimir->setChecked(true);
    const QDir pdfs(e.dir.filePath(QStringLiteral("etiquetas")));
    const auto antes = pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files).size();
    confirmar(state, e, e.etiquetaMs, e.etiquetaCpuMs);
    e.w->ChkImprimir->setChecked(false);
    if (pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files).size() - antes != state.iterations())
        state.SkipWithError("a confirmation did not print its label");
}
BENCHMARK(BM_ConfirmaPesadaConEtiqueta)
    ->Iterations(kMedidasEtiqueta)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gEscenario && gEscenario->confirmacionMs > 0 && gEscenario->altaMs > 0) {
        const Escenario& e = *gEscenario;
        std::printf("confirmation without label %.3f ms (%.0f boxes/s), plain SQLite %.3f ms "
                    "(%.0f boxes/s): ratio %.2f; processor time %.3f ms against %.3f ms: ratio "
                    "%.2f\n",
                    e.confirmacionMs, 1000.0 / e.confirmacionMs, e.altaMs, 1000.0 / e.altaMs,
                    e.confirmacionMs / e.altaMs, e.confirmacionCpuMs, e.altaCpuMs,
                    e.confirmacionCpuMs / e.altaCpuMs);
    }
    if (gEscenario && gEscenario->etiquetaMs > 0) {
        const Escenario& e = *gEscenario;
        std::printf("confirmation with its label to PDF %.3f ms (processor %.3f ms), the frame "
                    "on the wire %.3f ms: ratio %.2f\n",
                    e.etiquetaMs, e.etiquetaCpuMs, kTramaMs, e.etiquetaMs / kTramaMs);
    }
    gEscenario.reset(); // the window goes before the application
    benchmark::Shutdown();
    return 0;
}
