// Box confirmations on an embedded database file, as the station's data work does them: the
// order's next box number read under its lock, the box row and its identity, in one transaction.
// First one station alone, its file in WAL mode synced FULL as every connection opens it, against
// its floor on the same file: SQLite's own prepared statements doing the same work on the same
// table and its index (the order's max() read under the write lock, the row, the row read back by
// its identity, the commit), one floor box after each confirmation; medians of the samples and
// the range of their ratios, wall and processor time, and the machine's load. Then two processes
// confirming into the same order: the 99th-percentile wait of a confirmation, and how many
// waits went past the short wait without the operator being asked.
// Run by hand: build/bench/busy_wal_bench [rounds, 7 unless given].
#include "bench_planta.h"
#include "packing/station/modelo/box_confirmation.h"
#include "platform/ado/connection.h"
#include "platform/ado/embedded_schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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
    banco::stop(que, detalle);
}

void crearBase(const QString& carpeta)
{
    ado::Connection cn;
    cn.setCreateDatabase(true);
    cn.Open(textoConexion(carpeta));
    QString error;
    if (!ado::createSchemaIfEmpty(cn, &error))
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
        caja.lote = 321;
        caja.peso = lang::Currency::fromDouble(25.4);
        caja.producto = QStringLiteral("1001");
        caja.secuencia = confirmacion::siguienteSecuencia(maximo);
        caja.fecha = QDateTime::currentDateTime();
        caja.pedido = kPedido;
        caja.piezas = 1;
        const confirmacion::Sentencia alta = confirmacion::sentenciaAlta(caja);
        cn.Execute(alta.texto, alta.valores);
        cn.Execute("COMMIT TRANSACTION");
        secuencia = caja.secuencia;
    } catch (const ado::ComError& e) {
        detener("confirmation", e.Description());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

constexpr int kMuestra = 40; // confirmations of one sample

// One station: its file, its connection and its floor, and the samples.
struct Estacion {
    QTemporaryDir carpeta;
    ado::Connection cn;
    std::unique_ptr<banco::FloorBox> piso;
    int secuencia = 0;
    std::vector<banco::Tiempo> confirmaciones, pisos;

    Estacion()
    {
        crearBase(carpeta.path());
        cn.Open(textoConexion(carpeta.path()));
        piso = std::make_unique<banco::FloorBox>(
            QDir(carpeta.path()).filePath(QStringLiteral("planta.db")), kPedido, "1001",
            banco::FloorBox::Numbered);
    }

    void muestra()
    {
        banco::Tiempo caja, suelo;
        for (int i = 0; i < kMuestra; ++i) {
            const banco::Tiempo c = banco::medir([&] { confirmar(cn, secuencia); });
            const banco::Tiempo p = banco::medir([&] { piso->box(); });
            caja.ms += c.ms, caja.cpuMs += c.cpuMs, suelo.ms += p.ms, suelo.cpuMs += p.cpuMs;
        }
        confirmaciones.push_back({caja.ms / kMuestra, caja.cpuMs / kMuestra});
        pisos.push_back({suelo.ms / kMuestra, suelo.cpuMs / kMuestra});
    }
};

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

// `unaEstacionMs`: one station's mean confirmation in WAL mode, alone.
void dosPuestos(const QString& base, double unaEstacionMs)
{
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
                kConfirmaciones, kPedido, p50, p99, p99 / unaEstacionMs, todas.last(),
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
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", banco::fuente(QStringLiteral("db")).toLocal8Bit());
    const int rondas = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 7;
    const QString cargaAntes = banco::machineLoad();
    Estacion wal;
    for (int r = 0; r < rondas; ++r)
        wal.muestra();
    std::printf("one station, %d rounds, each sample the mean of %d confirmations, each followed "
                "by one floor box; machine load (1, 5, 15 min) %s before, %s after\n",
                rondas, kMuestra, qPrintable(cargaAntes), qPrintable(banco::machineLoad()));
    const auto pared = banco::ratioRange(wal.confirmaciones, wal.pisos, false);
    const auto cpu = banco::ratioRange(wal.confirmaciones, wal.pisos, true);
    std::printf("  confirmation %.3f ms (processor %.3f), floor on the same table %.3f ms "
                "(processor %.3f): ratio %.2f (%.2f-%.2f), processor %.2f (%.2f-%.2f)\n",
                banco::medianOf(wal.confirmaciones, false),
                banco::medianOf(wal.confirmaciones, true), banco::medianOf(wal.pisos, false),
                banco::medianOf(wal.pisos, true),
                banco::medianRatio(wal.confirmaciones, wal.pisos, false), pared.first, pared.second,
                banco::medianRatio(wal.confirmaciones, wal.pisos, true), cpu.first, cpu.second);
    dosPuestos(wal.carpeta.path(), banco::medianOf(wal.confirmaciones, false));
    return 0;
}
