// Speed of the two staging writers of an order's printouts, each against plain SQLite doing the
// same work in one transaction on a copy of the same database (our collations and functions
// registered, full sync, each statement prepared once), measured in the same run, samples
// interleaved with each side first in turns, medians of the rounds and the range of the
// sample-by-sample ratios, wall and processor time, the machine's load before and after:
// - the order sheet ("Planilla") of an order of 20,000 boxes in secondary packing (20 groups of
//   article, lot and sheet, 2,000 lines of ten weights) and of an order of 20,000 cuts in primary
//   packing (10 articles): the groups and their weights read, this workstation's rows replaced by
//   the order's lines;
// - the label run's staging rows of the general label, 2,000 and 20,000 pieces: the earlier
//   run's rows of the lot and order replaced, one row per piece.
// Run by hand: build/bench/staging_bench [rounds, 7 unless given] (a minute or two).
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/sistema.h"
#include "packing/station/modelo/mod_tropas.h"
#include "packing/station/modelo/modelo.h"
#include "platform/ado/embedded_schema.h"
#include "platform/folders.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{

// The three order numbers key all the data: crearBase writes the rows under them, and the floor
// and the checks in main look them up again. The two secondary orders share one table and differ
// only by number and grouping.
constexpr int kPedidoSecundario = 1; // its 20,000 boxes in 20 groups
constexpr int kPedidoPrimario = 2;   // its 20,000 cuts
constexpr int kPedidoUnGrupo = 3;    // its 20,000 boxes of one article, lot and sheet
// Must stay a multiple of 500, because crearBase always fills whole batches: 20,100 would write
// 20,500 rows per order. The 2,000 lines expected in main are this number divided by ten weights a
// line, so both change together.
constexpr int kCajas = 20000;
constexpr int kTropa = 321;
// Becomes the session's workstation and user in main. The sheet rows carry it with "_X" added,
// "PC1|ANA_X", which is the value that both the floor and the line count in main use.
const char* const kPuesto = "PC1|ANA";
const char* const kNombreEtiqueta = "BIFE ANGOSTO";
// Piso::etiquetas writes the same day as the literal "2026-12-16"; change both, or the two sides
// stage different rows.
const char* const kFechaProduccion = "16/12/2026";

using banco::medir;
using banco::stop;
using banco::Tiempo;

// The plant: the schema, one user, the secondary orders' boxes (4 articles, 5 lots and sheets;
// one article, lot and sheet; weights with up to two decimals) and the primary order's cuts (10
// articles), all open.
void crearBase(const QTemporaryDir& dir)
{
    ado::Connection cn;
    banco::abrirNuevaConEsquema(cn, dir);
    // One transaction around all the inserts, so that the 80 bulk statements are not each
    // committed to disk on their own.
    cn.Execute("BEGIN TRANSACTION");
    for (int pedido : {kPedidoSecundario, kPedidoPrimario, kPedidoUnGrupo})
        cn.Execute(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, "
                                  "CONTROLADOPOR) VALUES (%1, 'EMPAQUE')")
                       .arg(pedido));
    // Each pass sends 500 numbers as two statements, one with 1,000 boxes (500 for each secondary
    // order) and one with 500 cuts; 40 passes make the 20,000 of each order.
    for (int desde = 0; desde < kCajas; desde += 500) {
        QStringList cajas, cortes;
        for (int i = desde; i < desde + 500; ++i) {
            // Weights run from 20.00 to 29.99 and repeat every 1,000 rows. Two fixed decimals keep
            // the text a plain SQL number with a point.
            const QString kg = QString::number(20 + (i % 1000) * 0.01, 'f', 2);
            cajas << QStringLiteral("(7, %1, %2, '                     1001', %3, %4)")
                         .arg(kTropa)
                         .arg(kg)
                         .arg(i + 1)
                         .arg(kPedidoUnGrupo);
            // The sheet and the lot move together with i % 5 while the article moves with (i / 5)
            // % 4, so the combinations repeat every 20 rows: 20 groups of 1,000 boxes. For i = 7
            // that is sheet 9, lot 323, article 1002. The article is padded with spaces on the
            // left to 25 characters, which is why the floor compares it through LTRIM.
            cajas << QStringLiteral("(%1, %2, %3, '%4', %5, %6)")
                         .arg(7 + i % 5)
                         .arg(kTropa + i % 5)
                         .arg(kg)
                         .arg(QString::number(1001 + (i / 5) % 4).rightJustified(25, u' '))
                         .arg(i + 1)
                         .arg(kPedidoSecundario);
            // Ten articles, 2001 to 2010, of 2,000 cuts each. The order goes in IDCOMPROBANTE as
            // quoted text, unlike the numeric IDPREPARACION of the boxes, and the floor binds it
            // as text for the same reason.
            cortes << QStringLiteral("(%1, 7, %2, '%3', '%4', 'EMP')")
                          .arg(kTropa)
                          .arg(kg)
                          .arg(QString::number(2001 + i % 10).rightJustified(25, u' '))
                          .arg(kPedidoPrimario);
        }
        cn.Execute("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, "
                   "SECUENCIA, IDPREPARACION) VALUES " +
                   cajas.join(u','));
        cn.Execute("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, KG, IDARTICULO, "
                   "IDCOMPROBANTE, TC) VALUES " +
                   cortes.join(u','));
    }
    cn.Execute("COMMIT TRANSACTION");
}

// The floors on the copy of the plant's database.
class Piso
{
  public:
    // Opens the copy and prepares each statement once, so that the timed calls only bind, step and
    // reset. The copied file must already hold the schema, since preparing a statement against a
    // table that isn't there fails and stops the run.
    explicit Piso(const QString& file)
    {
        db_ = banco::abrirEscritor(file, "floor");
        // IMMEDIATE takes the write lock at the start, so the groups and weights are read in the
        // same transaction that replaces the rows.
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        // Order sheets and label runs share V_MV_TROPA_AUX. This delete goes by workstation,
        // whatever the order, and leaves the label rows alone because their user has no "_X".
        borrarPuesto_ = prepare("DELETE FROM V_MV_TROPA_AUX WHERE USUARIO = ?");
        // Grouping by all three columns gives one row per article, lot and sheet: 20 for the order
        // with mixed boxes and one for the order with a single group.
        gruposCajas_ = prepare("SELECT IDARTICULO, IDTROPA, IDPLANILLA FROM V_MV_TROPA_EMPAQUE "
                               "WHERE IDPREPARACION = ? GROUP BY IDARTICULO, IDTROPA, IDPLANILLA");
        pesosCajas_ = prepare("SELECT KG FROM V_MV_TROPA_EMPAQUE WHERE LTRIM(IDARTICULO) = ? AND "
                              "IDPREPARACION = ? AND IDTROPA = ? AND IDPLANILLA = ?");
        gruposCortes_ = prepare("SELECT IDARTICULO FROM V_MV_TROPA_CUARTEODESP WHERE "
                                "IDCOMPROBANTE = ? GROUP BY IDARTICULO");
        pesosCortes_ = prepare("SELECT KG FROM V_MV_TROPA_CUARTEODESP WHERE LTRIM(IDARTICULO) = "
                               "? AND IDCOMPROBANTE = ?");
        linea_ = prepare("INSERT INTO V_MV_TROPA_AUX (secuencia, usuarioPlanilla, corral, IDTROPA, "
                         "IDPLANILLA, USUARIO, IDARTICULO, COL13, BULTOS, COL1, COL2, COL3, COL4, "
                         "COL5, COL6, COL7, COL8, COL9, COL10) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, "
                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Limited to the label run's Tipo, so that the order sheet lines in the same table stay.
        borrarEtiquetas_ = prepare("DELETE FROM V_MV_TROPA_AUX WHERE IDTROPA = ? AND clasif4 = ? "
                                   "AND Tipo = 'EMPAQUE PRIMARIA'");
        etiqueta_ = prepare("INSERT INTO V_MV_TROPA_AUX (IDTROPA, USUARIO, clasif4, clasif, col2, "
                            "col3, clasif2, Clasif3, Pagina, Tipo) VALUES (?, ?, ?, ?, 0, 0, ?, ?, "
                            "?, 'EMPAQUE PRIMARIA')");
    }
    // Statements are finalized before the connection is closed, because sqlite3_close refuses with
    // SQLITE_BUSY while one is still alive. Finalizing a null pointer does nothing.
    ~Piso()
    {
        for (sqlite3_stmt* s : {begin_, commit_, borrarPuesto_, gruposCajas_, pesosCajas_,
                                gruposCortes_, pesosCortes_, linea_, borrarEtiquetas_, etiqueta_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    // The object owns the connection and its statements; a copy would finalize and close them a
    // second time.
    Piso(const Piso&) = delete;
    Piso& operator=(const Piso&) = delete;

    // The order sheet: the groups read, each group's weights ten to a line, the workstation's
    // rows replaced by the lines; returns the lines written.
    int planilla(int numero, bool secundario)
    {
        const QByteArray puesto = QByteArray(kPuesto) + "_X";
        const QByteArray pedido = QByteArray::number(numero);
        step(begin_);
        // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so the array must
        // live until the statement has run. Resetting doesn't clear bindings, hence each call
        // binds its own arrays again before stepping.
        sqlite3_bind_text(borrarPuesto_, 1, puesto.constData(), -1, SQLITE_STATIC);
        step(borrarPuesto_);
        struct Grupo {
            QByteArray articulo;
            qint64 tropa = 0, planilla = 0;
        };
        std::vector<Grupo> grupos;
        // Both group queries give the article first; only the secondary one also has lot and
        // sheet, so these stay 0 for primary packing.
        sqlite3_stmt* g = secundario ? gruposCajas_ : gruposCortes_;
        if (secundario)
            sqlite3_bind_int(g, 1, numero);
        else
            sqlite3_bind_text(g, 1, pedido.constData(), -1, SQLITE_STATIC);
        // The article is copied into a QByteArray at once, because the pointer from
        // sqlite3_column_text lasts only until the next step or reset.
        while (sqlite3_step(g) == SQLITE_ROW)
            grupos.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(g, 0))),
                              secundario ? sqlite3_column_int64(g, 1) : 0,
                              secundario ? sqlite3_column_int64(g, 2) : 0});
        // A statement that has been stepped must be reset before it can be bound again, which the
        // next call does.
        sqlite3_reset(g);
        int lineas = 0;
        for (const Grupo& grupo : grupos) {
            // The weight queries compare LTRIM(IDARTICULO), so the padded article has to lose its
            // spaces here or nothing would match. The inserted line keeps the padded form.
            const QByteArray articulo = grupo.articulo.trimmed();
            sqlite3_stmt* p = secundario ? pesosCajas_ : pesosCortes_;
            sqlite3_bind_text(p, 1, articulo.constData(), -1, SQLITE_STATIC);
            if (secundario) {
                sqlite3_bind_int(p, 2, numero);
                sqlite3_bind_int64(p, 3, grupo.tropa);
                sqlite3_bind_int64(p, 4, grupo.planilla);
            } else {
                sqlite3_bind_text(p, 2, pedido.constData(), -1, SQLITE_STATIC);
            }
            std::vector<double> pesos;
            while (sqlite3_step(p) == SQLITE_ROW)
                pesos.push_back(sqlite3_column_double(p, 0));
            sqlite3_reset(p);
            // Each group starts a new line, so a line never mixes groups. A group of 1,000 boxes
            // gives 100 full lines; one of 23 would give lines of 10, 10 and 3.
            for (size_t desde = 0; desde < pesos.size(); desde += 10) {
                const size_t n = std::min<size_t>(10, pesos.size() - desde);
                // Summing integers keeps binary rounding errors from building up: 20.01 and 20.02
                // add 200100 and 200200, and 400300 is divided once at the end to give 40.03.
                qint64 total = 0; // in ten-thousandths, as the fixed-point total
                // The order's number goes in secuencia for secondary packing and, as text, in
                // corral for primary packing. The line check in main picks its column by the same
                // rule.
                sqlite3_bind_int(linea_, 1, secundario ? numero : 0);
                sqlite3_bind_text(linea_, 2, secundario ? "" : pedido.constData(), -1,
                                  SQLITE_STATIC);
                sqlite3_bind_int64(linea_, 3, grupo.tropa);
                sqlite3_bind_int64(linea_, 4, grupo.planilla);
                sqlite3_bind_text(linea_, 5, puesto.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(linea_, 6, grupo.articulo.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_int(linea_, 7, int(n));
                for (size_t i = 0; i < 10; ++i) {
                    if (i < n) {
                        sqlite3_bind_double(linea_, 10 + int(i), pesos[desde + i]);
                        total += qRound64(pesos[desde + i] * 10000);
                    } else {
                        sqlite3_bind_null(linea_, 10 + int(i));
                    }
                }
                sqlite3_bind_double(linea_, 8, double(total) / 10000);
                step(linea_);
                ++lineas;
            }
        }
        step(commit_);
        return lineas;
    }

    // The label run's staging rows: the earlier run's deleted, one row per piece.
    void etiquetas(int piezas)
    {
        // The order is text here because clasif4 is compared and written as text, in the delete as
        // well as in the insert.
        const QByteArray pedido = QByteArray::number(kPedidoPrimario);
        const QByteArray usuario = QByteArray("PC1|ana");
        const QByteArray hoy = QDate::currentDate().toString("yyyy-MM-dd").toLatin1();
        step(begin_);
        sqlite3_bind_int(borrarEtiquetas_, 1, kTropa);
        sqlite3_bind_text(borrarEtiquetas_, 2, pedido.constData(), -1, SQLITE_STATIC);
        step(borrarEtiquetas_);
        // Bound once before the loop: step() resets the statement but its bindings stay, so each
        // pass inserts an identical row. The last value is the number of pieces in the run, not
        // the number of the piece.
        sqlite3_bind_int(etiqueta_, 1, kTropa);
        sqlite3_bind_text(etiqueta_, 2, usuario.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(etiqueta_, 3, pedido.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(etiqueta_, 4, "2026-12-16", -1, SQLITE_STATIC);
        sqlite3_bind_text(etiqueta_, 5, kNombreEtiqueta, -1, SQLITE_STATIC);
        sqlite3_bind_text(etiqueta_, 6, hoy.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(etiqueta_, 7, piezas);
        for (int i = 0; i < piezas; ++i)
            step(etiqueta_);
        step(commit_);
    }

  private:
    // Called only from the constructor, after db_ is open. The persistent flag tells SQLite that
    // the statement will be kept and reused for long. A failure ends the run with SQLite's
    // message.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            stop("floor", QString::fromUtf8(sqlite3_errmsg(db_)));
        return s;
    }
    // For statements whose rows aren't needed: it steps once, stops the run on anything but DONE
    // or ROW, and resets so the statement can be bound and run again. The reading loops in
    // planilla call sqlite3_step themselves because they need every row.
    void step(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            stop("floor", QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_reset(s);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *borrarPuesto_ = nullptr,
                 *gruposCajas_ = nullptr, *pesosCajas_ = nullptr, *gruposCortes_ = nullptr,
                 *pesosCortes_ = nullptr, *linea_ = nullptr, *borrarEtiquetas_ = nullptr,
                 *etiqueta_ = nullptr;
};

// Counts through gDB, so it sees the rows of our writers and not those in the floor's copy.
qint64 contar(const QString& sql)
{
    return core::gDB().gCnn.Execute(sql).rows.value(0).value(0).toLongLong();
}

// One measure: ours and the floor's samples.
struct Medida {
    // The sample vectors run in parallel: the same index in both belongs to the same round, which
    // is what the sample-by-sample ratios rely on. The closures refer to locals of main and must
    // not outlive them.
    const char* nombre;
    std::function<void()> propio, piso;
    std::function<void()> comprobar; // after ours: the rows it wrote are there
    std::vector<Tiempo> nuestras, delPiso;
};

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is built, which is when Qt picks its platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least five rounds: an argument of 3, or one that isn't a number and so reads as 0, gives
    // 5.
    const int rondas = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 7;
    ui::setDialogService(std::make_unique<banco::SinDialogos>());

    QTemporaryDir dir;
    banco::prepararPlanta(dir, crearBase);
    core::sesion().gPcUsuario = QString::fromLatin1(kPuesto);
    // The floor writes a copy: each side is the lone writer of its file.
    core::gDB().gCnn.Close();
    // Committed pages may still be in the write-ahead log, so it is copied along with the
    // database, and under the matching name, since SQLite looks for it as the file's name plus
    // "-wal". It may be absent, because the last connection to close normally folds it in and
    // removes it.
    for (const QString& sufijo : {QString(), QStringLiteral("-wal")})
        if (QFile::exists(dir.filePath(QStringLiteral("planta.db") + sufijo)))
            QFile::copy(dir.filePath(QStringLiteral("planta.db") + sufijo),
                        dir.filePath(QStringLiteral("piso.db") + sufijo));
    // Opened again only after the copy, so that nothing is written to the source while it is being
    // copied.
    banco::abrirGDB(dir);
    Piso piso(dir.filePath(QStringLiteral("piso.db")));

    // The label run's staging goes through the station's model, the primary order loaded.
    estacion::Modelo modelo;
    modelo.elegirEspecie(estacion::Especie::Bovina);
    modelo.cargar(kPedidoPrimario);
    // Without the order loaded the label run would have nothing valid to work on, so the bench
    // ends here rather than time it.
    if (!modelo.pedido())
        stop("order", QString::number(kPedidoPrimario));
    // Runs the model's label staging and ends the bench unless it is accepted and also sets
    // borradas, so a refused run can't enter the samples as a fast one.
    const auto etiquetas = [&](int piezas) {
        bool borradas = false;
        const estacion::Resultado r = modelo.grabarEtiquetasOrden(
            {kPedidoPrimario, kTropa, QString::fromLatin1(kNombreEtiqueta),
             QDate::fromString(QString::fromLatin1(kFechaProduccion), QStringLiteral("dd/MM/yyyy")),
             double(piezas), false, false},
            borradas);
        if (!r.acepto() || !borradas)
            stop("label run", r.mensaje);
    };
    const auto planilla = [](int pedido, bool secundario) {
        if (const auto error = modTropas::GenerarTropaAux(pedido, secundario))
            stop("order sheet", core::textoDe(*error));
    };
    // Builds the check for one order. The inner closure copies the order and the kind of packing,
    // since it is called long after this call has returned.
    const auto lineas = [](int pedido, bool secundario) {
        return [=] {
            const qint64 n = contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE "
                                                   "USUARIO = '%1_X' AND %2 = %3")
                                        .arg(QLatin1String(kPuesto))
                                        .arg(secundario ? "secuencia" : "corral")
                                        .arg(secundario ? QString::number(pedido)
                                                        : QStringLiteral("'%1'").arg(pedido)));
            // All three orders come to the same count: 20 groups of 1,000 boxes give 100 lines
            // each, one group of 20,000 gives 2,000, and 10 articles of 2,000 cuts give 200 each.
            const int esperadas = 2000;
            if (n != esperadas)
                stop("order sheet", QStringLiteral("%1 lines").arg(n));
        };
    };
    // The count must match exactly, which also proves the earlier run's rows were replaced: 2,000
    // pieces staged on top of 20,000 left behind would count 22,000.
    const auto filas = [](int esperadas) {
        return [=] {
            const qint64 n = contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE "
                                                   "Tipo = 'EMPAQUE PRIMARIA' AND clasif4 = '%1'")
                                        .arg(kPedidoPrimario));
            if (n != esperadas)
                stop("label run", QStringLiteral("%1 rows").arg(n));
        };
    };
    std::vector<Medida> medidas = {
        {"order sheet, secondary packing, 20,000 boxes in 20 groups (2,000 lines)",
         [&] { planilla(kPedidoSecundario, true); },
         [&] { piso.planilla(kPedidoSecundario, true); }, lineas(kPedidoSecundario, true)},
        {"order sheet, secondary packing, 20,000 boxes in one group (2,000 lines)",
         [&] { planilla(kPedidoUnGrupo, true); }, [&] { piso.planilla(kPedidoUnGrupo, true); },
         lineas(kPedidoUnGrupo, true)},
        {"order sheet, primary packing, 20,000 cuts in 10 groups (2,000 lines)",
         [&] { planilla(kPedidoPrimario, false); }, [&] { piso.planilla(kPedidoPrimario, false); },
         lineas(kPedidoPrimario, false)},
        {"label run, 2,000 pieces", [&] { etiquetas(2000); }, [&] { piso.etiquetas(2000); },
         filas(2000)},
        {"label run, 20,000 pieces", [&] { etiquetas(20000); }, [&] { piso.etiquetas(20000); },
         filas(20000)},
    };

    // One untimed pass: statements prepared, pages read once.
    for (Medida& m : medidas) {
        // The check comes right after our writer because the next order sheet replaces the same
        // workstation's rows. It also stops a writer that produces the wrong rows before any
        // timing starts.
        m.propio();
        m.comprobar();
        m.piso();
    }
    const QString cargaAntes = banco::machineLoad();
    for (int r = 0; r < rondas; ++r) {
        // The order of the measures is part of the work timed: the 2,000-piece run deletes the
        // 20,000 rows left by the pass before, and the 20,000-piece run deletes those 2,000. Both
        // sides go through the same sequence, so their deletes match.
        for (Medida& m : medidas) {
            const auto nuestro = [&] { m.nuestras.push_back(medir(m.propio)); };
            const auto delPiso = [&] { m.delPiso.push_back(medir(m.piso)); };
            // Even rounds start with ours and odd ones with the floor, so that neither side always
            // runs on what the other left in the caches. With 7 rounds ours goes first in 4.
            if (r % 2 == 0) {
                nuestro();
                delPiso();
            } else {
                delPiso();
                nuestro();
            }
            // Outside both timings. It can follow the floor's run because that one writes only to
            // its own file.
            m.comprobar();
        }
    }
    std::printf("%d rounds; machine load (1, 5, 15 min) %s before, %s after\n", rondas,
                qPrintable(cargaAntes), qPrintable(banco::machineLoad()));
    for (const Medida& m : medidas) {
        // The last argument selects the clock, false for wall time and true for processor time,
        // here and in the medians printed below.
        const auto pared = banco::ratioRange(m.nuestras, m.delPiso, false);
        const auto cpu = banco::ratioRange(m.nuestras, m.delPiso, true);
        std::printf("%s: %.1f ms (processor %.1f), plain SQLite in one transaction %.1f ms "
                    "(processor %.1f): ratio %.2f (%.2f-%.2f), processor %.2f (%.2f-%.2f)\n",
                    m.nombre, banco::medianOf(m.nuestras, false), banco::medianOf(m.nuestras, true),
                    banco::medianOf(m.delPiso, false), banco::medianOf(m.delPiso, true),
                    banco::medianRatio(m.nuestras, m.delPiso, false), pared.first, pared.second,
                    banco::medianRatio(m.nuestras, m.delPiso, true), cpu.first, cpu.second);
    }
    return 0;
}
