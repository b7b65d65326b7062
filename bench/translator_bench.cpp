// The translator's cost as the station meets it: every box sends the box insert with its own
// values (weight, number, time), so its batch is never a text seen before and takes the
// bound-values path (the translation kept by the batch's shape, the values taken out and bound).
// On the plant's schema, each against its floor in the same run:
// - the translation alone of a new box's batch, against the look-up of a text kept as written
//   (what the bound-values path costs beyond a cache hit);
// - the whole batch through the connection (translated, run, the row read back, committed),
//   against SQLite's own statements prepared once with the same values bound, on the same file,
//   one floor box after each; and the translation's share of the whole.
// The measures take turns sample by sample; medians of the samples and the range of their
// ratios, wall and processor time, and the machine's load.
// Run by hand: build/bench/translator_bench [rounds, 7 unless given].
#include "bench_planta.h"
#include "packing/station/modelo/box_confirmation.h"
#include "platform/ado/connection.h"
#include "platform/ado/embedded_schema.h"
#include "platform/sqlite/translator_columns.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kPedido = 12;
constexpr int kMuestra = 100; // batches of one sample

// The batch the station sends for a new box, with values of its own.
confirmacion::Sentencia lote(int n)
{
    confirmacion::CajaNueva caja;
    caja.planilla = 7;
    caja.lote = 345;
    caja.peso = lang::Currency::fromDouble(18.0 + (n % 997) / 100.0);
    caja.producto = QStringLiteral("1001");
    caja.secuencia = 1 + n % 30000;
    caja.fecha = QDateTime(QDate(2026, 12, 16), QTime(6, 0)).addSecs(n);
    caja.pedido = kPedido;
    caja.piezas = 1 + n % 3;
    confirmacion::Sentencia alta = confirmacion::sentenciaAlta(caja);
    alta.texto =
        QStringLiteral("BEGIN TRANSACTION\n") + alta.texto + QStringLiteral("\nCOMMIT TRANSACTION");
    return alta;
}

struct Banco {
    QTemporaryDir carpeta;
    ado::Connection cn;
    sqlite::TranslationCache traducciones{[this](const QString& table) { return columnas(table); }};
    std::unique_ptr<banco::FloorBox> piso;
    int siguiente = 0; // values of the next box

    Banco()
    {
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;Pwd=x;")
                    .arg(carpeta.path()));
        QString error;
        if (!ado::createSchemaIfEmpty(cn, &error))
            banco::stop("schema", error);
        cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES ('1001', 'Bife')");
        piso = std::make_unique<banco::FloorBox>(
            QDir(carpeta.path()).filePath(QStringLiteral("planta.db")), kPedido, "1001",
            banco::FloorBox::Insert);
    }

    QList<QPair<QString, QString>> columnas(const QString& table)
    {
        QList<QPair<QString, QString>> out;
        for (const ado::Column& c : cn.columnsOf(table))
            out.append({c.name, c.declaredType});
        return out;
    }

    // The next sample's batches, each with values of its own.
    QList<confirmacion::Sentencia> lotes()
    {
        QList<confirmacion::Sentencia> out;
        for (int i = 0; i < kMuestra; ++i)
            out << lote(siguiente++);
        return out;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", banco::fuente(QStringLiteral("db")).toLocal8Bit());
    const int rondas = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 7;
    const QString cargaAntes = banco::machineLoad();
    Banco b;
    // The shape as the station's first box leaves it; a text kept as written.
    const auto traducir = [&b](const confirmacion::Sentencia& s) {
        QList<sqlite::Parameter> valores;
        for (const QVariant& v : s.valores)
            valores.append(*ado::boundParameter(v));
        return b.traducciones.translateBound(s.texto, valores,
                                             sqlite::TranslationCache::boundKey(s.texto, valores));
    };
    traducir(lote(-1));
    std::vector<banco::Tiempo> nuevo, repetido, completo, piso;
    for (int r = 0; r < rondas; ++r) {
        // The translation alone: new values each time; and a text kept as written, found again.
        const QList<confirmacion::Sentencia> textos = b.lotes();
        const banco::Tiempo t = banco::medir([&] {
            for (const confirmacion::Sentencia& s : textos)
                if (!traducir(s).error.isEmpty())
                    banco::stop("translation", s.texto);
        });
        b.traducciones.translate(textos.first().texto, false);
        const banco::Tiempo u = banco::medir([&] {
            for (int i = 0; i < kMuestra; ++i)
                b.traducciones.translate(textos.first().texto, false);
        });
        nuevo.push_back({t.ms / kMuestra, t.cpuMs / kMuestra});
        repetido.push_back({u.ms / kMuestra, u.cpuMs / kMuestra});
        // The whole batch through the connection, each followed by one floor box.
        banco::Tiempo todo, suelo;
        for (const confirmacion::Sentencia& s : b.lotes()) {
            const banco::Tiempo c = banco::medir([&] {
                if (b.cn.Execute(s.texto, s.valores).rows.isEmpty())
                    banco::stop("box", QStringLiteral("not read back"));
            });
            const banco::Tiempo p = banco::medir([&] { b.piso->box(); });
            todo.ms += c.ms, todo.cpuMs += c.cpuMs, suelo.ms += p.ms, suelo.cpuMs += p.cpuMs;
        }
        completo.push_back({todo.ms / kMuestra, todo.cpuMs / kMuestra});
        piso.push_back({suelo.ms / kMuestra, suelo.cpuMs / kMuestra});
    }
    std::printf("box insert batches, each with values of its own; %d rounds, each sample the mean "
                "of %d batches; machine load (1, 5, 15 min) %s before, %s after\n",
                rondas, kMuestra, qPrintable(cargaAntes), qPrintable(banco::machineLoad()));
    const auto solaPared = banco::ratioRange(nuevo, repetido, false);
    const auto solaCpu = banco::ratioRange(nuevo, repetido, true);
    std::printf("translation alone, bound-values path: %.2f us a batch (processor %.2f); a text "
                "kept as written, found again: %.2f us (processor %.2f): ratio %.1f "
                "(%.1f-%.1f), processor %.1f (%.1f-%.1f)\n",
                1000 * banco::medianOf(nuevo, false), 1000 * banco::medianOf(nuevo, true),
                1000 * banco::medianOf(repetido, false), 1000 * banco::medianOf(repetido, true),
                banco::medianRatio(nuevo, repetido, false), solaPared.first, solaPared.second,
                banco::medianRatio(nuevo, repetido, true), solaCpu.first, solaCpu.second);
    const auto pared = banco::ratioRange(completo, piso, false);
    const auto cpu = banco::ratioRange(completo, piso, true);
    std::printf("whole batch through the connection %.3f ms (processor %.3f), SQLite's prepared "
                "statements with the values bound %.3f ms (processor %.3f): ratio %.2f "
                "(%.2f-%.2f), processor %.2f (%.2f-%.2f)\n",
                banco::medianOf(completo, false), banco::medianOf(completo, true),
                banco::medianOf(piso, false), banco::medianOf(piso, true),
                banco::medianRatio(completo, piso, false), pared.first, pared.second,
                banco::medianRatio(completo, piso, true), cpu.first, cpu.second);
    std::printf("translation's share of the whole batch: %.1f%% (processor %.1f%%)\n",
                100 * banco::medianRatio(nuevo, completo, false),
                100 * banco::medianRatio(nuevo, completo, true));
    return 0;
}
