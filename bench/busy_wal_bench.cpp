// Box confirmations on an embedded database file, as the station's data work does them: the
// order's next box number read under its lock, the box row and its identity, in one transaction.
// First one station alone, with the file in rollback-journal mode and in WAL mode (both synced
// FULL), against SQLite's own prepared insert-and-commit on the same file as the floor. Then two
// processes confirming into the same order: the 99th-percentile wait of a confirmation, and how
// many waits went past the short wait without the operator being asked.
#include "bench_planta.h"
#include "packing/station/box_confirmation.h"
#include "platform/ado/connection.h"
#include "platform/sqlite/sqlite_api.h"
#include "platform/sqlite/translator_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kPedido = 1;
constexpr int kConfirmaciones = 300; // each process, in the two-process run

QString textoConexion(const QString& carpeta)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;Pwd=x;")
        .arg(carpeta);
}

void detener(const char* que, const QString& detalle)
{
    std::fprintf(stderr, "%s: %s\n", que, qPrintable(detalle));
    std::exit(1);
}

void crearBase(const QString& carpeta)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(textoConexion(carpeta));
    QString error;
    if (!sqlite::createSchemaIfEmpty(cn, &error))
        detener("schema", error);
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
               "('1001', 'Bife angosto sin hueso', '1', '1')");
}

// One box confirmation's database work; the milliseconds it took, waits included.
double confirmar(ado::Connection& cn, int& secuencia)
{
    QElapsedTimer t;
    t.start();
    try {
        cn.Execute("BEGIN TRANSACTION");
        const QVariant maximo =
            cn.Execute(confirmacion::sentenciaSecuenciaBloqueada(QString::number(kPedido)))
                .rows.value(0)
                .value(0);
        confirmacion::CajaNueva caja;
        caja.planilla = 7;
        caja.lote = QStringLiteral("321");
        caja.peso = lang::Currency::fromDouble(25.4);
        caja.producto = QStringLiteral("1001");
        caja.secuencia = confirmacion::siguienteSecuencia(maximo);
        caja.fecha = QDateTime::currentDateTime();
        caja.pedido = QString::number(kPedido);
        caja.piezas = 1;
        cn.Execute(confirmacion::sentenciaAlta(caja));
        cn.Execute("COMMIT TRANSACTION");
        secuencia = caja.secuencia;
    } catch (const ado::ComError& e) {
        detener("confirmation", e.Description());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void modoDiario(ado::Connection& cn, const char* modo)
{
    sqlite::Step paso;
    paso.sql = QStringLiteral("PRAGMA journal_mode = %1").arg(QString::fromLatin1(modo));
    const QString obtenido = cn.executeSteps({paso}).rows.value(0).value(0).toString();
    if (obtenido.compare(QString::fromLatin1(modo), Qt::CaseInsensitive) != 0)
        detener("journal mode", obtenido);
}

struct Resultados {
    double diario = 0; // confirmations per second, rollback journal
    double wal = 0;
    double piso = 0; // SQLite's prepared insert-and-commit per second
};
Resultados gResultados;

std::unique_ptr<QTemporaryDir> gCarpeta;
const QString& carpeta()
{
    static QString ruta;
    if (!gCarpeta) {
        gCarpeta = std::make_unique<QTemporaryDir>();
        ruta = gCarpeta->path();
        crearBase(ruta);
    }
    return ruta;
}

void confirmaciones(benchmark::State& state, const char* modo, double& resultado)
{
    ado::Connection cn;
    cn.Open(textoConexion(carpeta()));
    modoDiario(cn, modo);
    int secuencia = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(confirmar(cn, secuencia));
    resultado = double(state.iterations()) * 1e9 / double(t.nsecsElapsed());
    state.counters["cajas/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ConfirmacionDiario(benchmark::State& state)
{
    confirmaciones(state, "DELETE", gResultados.diario);
}
BENCHMARK(BM_ConfirmacionDiario)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConfirmacionWal(benchmark::State& state)
{
    confirmaciones(state, "WAL", gResultados.wal);
}
BENCHMARK(BM_ConfirmacionWal)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: SQLite itself, one prepared insert committed at a time, WAL and FULL sync.
void BM_PisoSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    const QByteArray archivo = QDir(carpeta()).filePath("piso.db").toUtf8();
    sqlite3_open(archivo.constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS "
                 "cajas (id INTEGER PRIMARY KEY, pedido int, secuencia int, kg real)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* alta = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cajas (pedido, secuencia, kg) VALUES (1, ?, 25.4)", -1,
                       &alta, nullptr);
    int secuencia = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(alta, 1, ++secuencia);
        sqlite3_step(alta);
        sqlite3_reset(alta);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    gResultados.piso = double(state.iterations()) * 1e9 / double(t.nsecsElapsed());
    sqlite3_finalize(alta);
    sqlite3_close(db);
}
BENCHMARK(BM_PisoSqlite)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// One process's share of the two-process run: its waits in milliseconds, one a line, then the
// number of times the operator was asked.
int confirmarComoOtroPuesto(const QString& carpetaBase, int cuantas)
{
    int preguntas = 0;
    ado::Connection cn;
    cn.setBusyPrompt([&] {
        ++preguntas;
        return true;
    });
    cn.Open(textoConexion(carpetaBase));
    int secuencia = 0;
    for (int i = 0; i < cuantas; ++i)
        std::printf("%.3f\n", confirmar(cn, secuencia));
    std::printf("preguntas %d\n", preguntas);
    return 0;
}

struct Esperas {
    QList<double> ms;
    int preguntas = 0;
};

Esperas leerEsperas(QProcess& p)
{
    Esperas e;
    for (const QByteArray& linea : p.readAllStandardOutput().split('\n')) {
        if (linea.startsWith("preguntas "))
            e.preguntas = linea.mid(10).toInt();
        else if (!linea.trimmed().isEmpty())
            e.ms.append(linea.toDouble());
    }
    return e;
}

void dosPuestos()
{
    const QString base = carpeta();
    const QStringList args = {QStringLiteral("--otro-puesto"), base,
                              QString::number(kConfirmaciones)};
    QProcess a;
    QProcess b;
    a.start(QCoreApplication::applicationFilePath(), args);
    b.start(QCoreApplication::applicationFilePath(), args);
    if (!a.waitForFinished(600000) || !b.waitForFinished(600000))
        detener("two stations", "a process did not finish");
    Esperas ea = leerEsperas(a);
    const Esperas eb = leerEsperas(b);
    QList<double> todas = ea.ms + eb.ms;
    if (todas.size() != 2 * kConfirmaciones)
        detener("two stations",
                QString::fromUtf8(a.readAllStandardError() + b.readAllStandardError()));
    std::sort(todas.begin(), todas.end());
    const double p50 = todas[todas.size() / 2];
    const double p99 = todas[std::min<qsizetype>(todas.size() - 1, todas.size() * 99 / 100)];
    const double corta = ado::busyWaitSeconds() * 1000.0;
    const qsizetype pasadas =
        std::count_if(todas.begin(), todas.end(), [&](double ms) { return ms > corta; });
    const int preguntas = ea.preguntas + eb.preguntas;
    std::printf("two processes, %d confirmations each into order %d: wait p50 %.2f ms, p99 %.2f "
                "ms (%.2f times one station's mean), max %.2f ms; waits past the short wait of "
                "%.0f s: %lld, operator asked %d times; waits past it without asking: %lld\n",
                kConfirmaciones, kPedido, p50, p99, p99 * gResultados.wal / 1000.0, todas.last(),
                corta / 1000.0, static_cast<long long>(pasadas), preguntas,
                static_cast<long long>(std::max<qsizetype>(0, pasadas - preguntas)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--otro-puesto")
        return confirmarComoOtroPuesto(QString::fromLocal8Bit(argv[2]),
                                       QByteArray(argv[3]).toInt());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Resultados& r = gResultados;
    if (r.diario > 0 && r.wal > 0 && r.piso > 0) {
        std::printf("one station: rollback journal %.0f confirmations/s, WAL %.0f/s (WAL/journal "
                    "%.2f); floor, SQLite's prepared insert-and-commit: %.0f/s (WAL confirmation "
                    "at %.2f of the floor)\n",
                    r.diario, r.wal, r.wal / r.diario, r.piso, r.wal / r.piso);
        dosPuestos();
    }
    gCarpeta.reset();
    benchmark::Shutdown();
    return 0;
}
