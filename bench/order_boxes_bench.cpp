// Speed of a box as the order grows while other stations write, and of opening an order, each
// against its floor in the same run:
// - a box with another station's box committed before it (another connection's insert into the
//   same order, untimed), in orders of 1, 1,000 and 20,000 boxes, against plain SQLite doing the
//   same writes on a copy of the same database without the schema's change numbers, with the
//   same other writer before each of its boxes (banco::FloorBox: each statement prepared once,
//   one transaction);
// - the first box after an order of 20,000 boxes is opened ("Cargar", its piece scanned again),
//   against the boxes after it;
// - opening an order of 20,000 boxes with the window shown ("Cargar": its header, pieces,
//   products and boxes read, the grid filled, and the window painted after the click), against
//   plain SQLite reading the order's rows, every column of each;
// - a box into a fresh order and into one of 20,000 boxes with the window shown offscreen and
//   painted after each box, against the floor.
// The scenarios take turns sample by sample; medians of the samples and the range of their
// ratios are printed, in wall and in processor time, with the machine's load before and after.
// Run by hand: build/bench/order_boxes_bench [rounds, 5 unless given] (about a minute). A second
// argument runs one kind of sample alone, for a profile: "other" (boxes after another station's),
// "open" (the opening and the first box after it) or "shown" (the window shown); only the
// figures of the samples run are printed then.
#include "bench_estacion.h"
#include "bench_planta.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/grid/flex_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr int kPedido = 1;
constexpr int kCajas = 20;         // timed boxes of one sample
constexpr int kCajasPintadas = 10; // timed boxes of one sample with the window shown
const char* const kProducto = "1001";

using banco::FloorBox;
using banco::medir;
using banco::Tiempo;

// The plant's schema, one user, the product, the piece and the order with `cajas` boxes.
void crearBase(const QString& carpeta, int cajas)
{
    ado::Connection cn;
    banco::plantaConPedido(cn, carpeta, kPedido);
    cn.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, "
                              "IDRUBRO) VALUES ('%1', 'Bife angosto sin hueso', '   1', '   B')")
                   .arg(QLatin1String(kProducto)));
    cn.Execute("BEGIN TRANSACTION");
    banco::cajasDelPedido(cn, cajas, kPedido);
    cn.Execute("COMMIT TRANSACTION");
}

// Another station on a file: a connection of its own that commits one box into the order.
class OtraEstacion
{
  public:
    explicit OtraEstacion(const QString& archivo)
    {
        db_ = banco::abrirEscritor(archivo, "other station");
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, "
                               "IDARTICULO, SECUENCIA, FechaElaboracion, FechaAlta, "
                               "ClaveRomaneo, IDPREPARACION, Bultos, congelado, alvacio) SELECT "
                               "7, 321, 0, 30.5, '                     1001', "
                               "COALESCE(MAX(SECUENCIA), 0) + 1, '2026-12-16', "
                               "'2026-12-16 08:00:00', 0, ?1, 1, 0, 0 FROM V_MV_TROPA_EMPAQUE "
                               "WHERE IDPREPARACION = ?1",
                               -1, &caja_, nullptr) != SQLITE_OK)
            banco::stop("other station", QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    ~OtraEstacion()
    {
        sqlite3_finalize(caja_);
        sqlite3_close(db_);
    }
    OtraEstacion(const OtraEstacion&) = delete;
    OtraEstacion& operator=(const OtraEstacion&) = delete;

    void caja()
    {
        sqlite3_bind_int(caja_, 1, kPedido);
        if (sqlite3_step(caja_) != SQLITE_DONE)
            banco::stop("other station", QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_reset(caja_);
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* caja_ = nullptr;
};

// Plain SQLite reading an order's rows, every column of each, by the order's index.
Tiempo leerFilas(const QString& archivo)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    tsql::registerFunctions(db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT * FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ? ORDER BY "
                       "SECUENCIA",
                       -1, &s, nullptr);
    qint64 leidos = 0;
    const Tiempo t = medir([&] {
        sqlite3_bind_int(s, 1, kPedido);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                leidos += sqlite3_column_bytes(s, c);
        sqlite3_reset(s);
    });
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (leidos == 0)
        banco::stop("floor", QStringLiteral("no row read"));
    return t;
}

// One order: its database and a copy for the floor, the station on the order.
struct Escenario {
    const char* nombre;
    int cajasPrevias;
    QString carpeta;
    std::unique_ptr<frmEmpaque2024> w;
    std::unique_ptr<FloorBox> piso;
    std::unique_ptr<OtraEstacion> otra, otraPiso;

    Escenario(const char* n, int cajas, const QString& base)
        : nombre(n), cajasPrevias(cajas), carpeta(QDir(base).filePath(QString::fromLatin1(n)))
    {
        QDir().mkpath(carpeta);
        crearBase(carpeta, cajas);
        banco::copiarParaPiso(carpeta);
        // The floor is plain SQLite: the box's writes without the change numbers the schema's
        // trigger keeps for the stations.
        sqlite3* db = nullptr;
        sqlite3_open_v2(archivo("piso.db").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        for (const char* evento : {"INSERT", "UPDATE", "DELETE"})
            sqlite3_exec(db,
                         QByteArray("DROP TRIGGER TR_V_MV_TROPA_EMPAQUE_CAMBIOS_").append(evento),
                         nullptr, nullptr, nullptr);
        sqlite3_close(db);
        abrir();
        piso =
            std::make_unique<FloorBox>(archivo("piso.db"), kPedido, kProducto, FloorBox::Checked);
        otra = std::make_unique<OtraEstacion>(archivo("planta.db"));
        otraPiso = std::make_unique<OtraEstacion>(archivo("piso.db"));
    }
    QString archivo(const char* nombreArchivo) const
    {
        return QDir(carpeta).filePath(QString::fromLatin1(nombreArchivo));
    }
    void abrir()
    {
        if (!banco::abrirGDB(carpeta))
            banco::stop("gDB", carpeta);
        w.reset();
        w = banco::estacionEnPedido(kPedido, kProducto);
    }
    void confirmar()
    {
        w->ChkImprimir->setChecked(false);
        w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
        w->CmdAgregar_Click();
    }
    void comprobar(int filasAntes, int cajas)
    {
        if (w->MSFlexGrid5->Rows() - filasAntes != cajas)
            banco::stop(nombre, QStringLiteral("a box is missing from the grid"));
    }
};

// A sample of boxes each after another station's box, and of the floor's likewise.
void conOtra(Escenario& e, std::vector<Tiempo>& cajas, std::vector<Tiempo>& piso)
{
    if (!banco::abrirGDB(e.carpeta))
        banco::stop("gDB", e.carpeta);
    e.confirmar(); // statements prepared again on the reopened connection, untimed
    const int antes = e.w->MSFlexGrid5->Rows();
    Tiempo caja, suelo;
    for (int i = 0; i < kCajas; ++i) {
        e.otra->caja();
        const Tiempo t = medir([&] { e.confirmar(); });
        e.otraPiso->caja();
        const Tiempo p = medir([&] { e.piso->box(); });
        caja.ms += t.ms, caja.cpuMs += t.cpuMs, suelo.ms += p.ms, suelo.cpuMs += p.cpuMs;
    }
    // This station's boxes and the other's, each in its row.
    e.comprobar(antes, 2 * kCajas);
    cajas.push_back({caja.ms / kCajas, caja.cpuMs / kCajas});
    piso.push_back({suelo.ms / kCajas, suelo.cpuMs / kCajas});
}

void imprimir(const char* que, const std::vector<Tiempo>& a, const char* floor,
              const std::vector<Tiempo>& b)
{
    if (a.empty() || b.empty()) {
        std::printf("  %s: not run\n", que);
        return;
    }
    const auto pared = banco::ratioRange(a, b, false);
    const auto cpu = banco::ratioRange(a, b, true);
    std::printf("  %s %.3f ms (processor %.3f), %s %.3f ms (processor %.3f): ratio %.2f "
                "(%.2f-%.2f), processor %.2f (%.2f-%.2f)\n",
                que, banco::medianOf(a, false), banco::medianOf(a, true), floor,
                banco::medianOf(b, false), banco::medianOf(b, true),
                banco::medianRatio(a, b, false), pared.first, pared.second,
                banco::medianRatio(a, b, true), cpu.first, cpu.second);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 5;
    ui::setDialogService(std::make_unique<banco::SinDialogos>());
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", banco::fuente(QStringLiteral("db")).toLocal8Bit());
    core::sesion().gUsuarioSesion = QStringLiteral("ana");
    QTemporaryDir dir;
    platform::setProgramFolder(dir.path());
    const QString cargaAntes = banco::machineLoad();

    Escenario uno("order of 1 box", 1, dir.path());
    Escenario mil("order of 1,000 boxes", 1000, dir.path());
    Escenario veinte("order of 20,000 boxes", 20000, dir.path());
    Escenario fresca("fresh order, window shown", 0, dir.path());
    Escenario pintada("order of 20,000 boxes, window shown", 20000, dir.path());
    Escenario* const conOtras[] = {&uno, &mil, &veinte};
    std::vector<Tiempo> cajas[3], pisos[3];
    std::vector<Tiempo> primera, siguientes, apertura, lectura;
    std::vector<Tiempo> cajasVistas[2], pisosVistos[2];

    const auto abiertaYPrimera = [&] {
        Escenario& e = veinte;
        if (!banco::abrirGDB(e.carpeta))
            banco::stop("gDB", e.carpeta);
        e.confirmar(); // statements prepared again, untimed
        // "Cargar" on the order, as the operator opens it: the window shown, and painted once
        // the click is over.
        e.w->show();
        QApplication::processEvents();
        apertura.push_back(medir([&] {
            e.w->CmdIniciar_Click();
            QApplication::processEvents();
        }));
        e.w->hide();
        QApplication::processEvents();
        lectura.push_back(leerFilas(e.archivo("planta.db")));
        if (e.w->MSFlexGrid5->Rows() - 2 < 20000)
            banco::stop("open", QStringLiteral("the order's boxes are not in the grid"));
        // The piece scanned again (Cargar gives it up), the product and pieces given.
        e.w->txtFields[frmEmpaque2024::kPieza]->setText(QStringLiteral("D1"));
        e.w->CmdCargar_Click();
        e.w->txtFields[frmEmpaque2024::kCategoria]->setText(QLatin1String(kProducto));
        e.w->txtFields[frmEmpaque2024::kPiezas]->setText(QStringLiteral("1"));
        const int antes = e.w->MSFlexGrid5->Rows();
        primera.push_back(medir([&] { e.confirmar(); }));
        Tiempo resto;
        for (int i = 0; i < kCajas; ++i) {
            const Tiempo t = medir([&] { e.confirmar(); });
            resto.ms += t.ms, resto.cpuMs += t.cpuMs;
        }
        e.comprobar(antes, kCajas + 1);
        siguientes.push_back({resto.ms / kCajas, resto.cpuMs / kCajas});
    };
    const auto vista = [&](Escenario& e, std::vector<Tiempo>& caja, std::vector<Tiempo>& piso) {
        if (!banco::abrirGDB(e.carpeta))
            banco::stop("gDB", e.carpeta);
        if (e.cajasPrevias == 0) {
            core::gDB().gCnn.Execute(
                QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = %1")
                    .arg(kPedido));
            e.abrir();
        }
        e.w->show();
        QApplication::processEvents();
        e.confirmar(); // untimed: statements prepared again
        QApplication::processEvents();
        const int antes = e.w->MSFlexGrid5->Rows();
        Tiempo t, p;
        for (int i = 0; i < kCajasPintadas; ++i) {
            // The box and the window painted after it, as the operator sees it.
            const Tiempo c = medir([&] {
                e.confirmar();
                QApplication::processEvents();
            });
            const Tiempo f = medir([&] { e.piso->box(); });
            t.ms += c.ms, t.cpuMs += c.cpuMs, p.ms += f.ms, p.cpuMs += f.cpuMs;
        }
        e.comprobar(antes, kCajasPintadas);
        e.w->hide();
        caja.push_back({t.ms / kCajasPintadas, t.cpuMs / kCajasPintadas});
        piso.push_back({p.ms / kCajasPintadas, p.cpuMs / kCajasPintadas});
    };

    const std::vector<std::pair<const char*, std::function<void()>>> muestras = {
        {"other", [&] { conOtra(uno, cajas[0], pisos[0]); }},
        {"other", [&] { conOtra(mil, cajas[1], pisos[1]); }},
        {"other", [&] { conOtra(veinte, cajas[2], pisos[2]); }},
        {"open", abiertaYPrimera},
        {"shown", [&] { vista(fresca, cajasVistas[0], pisosVistos[0]); }},
        {"shown", [&] { vista(pintada, cajasVistas[1], pisosVistos[1]); }},
    };
    const QByteArray solo = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (int r = 0; r < rondas; ++r)
        for (size_t k = 0; k < muestras.size(); ++k) {
            const auto& [clase, muestra] = muestras[(k + size_t(r)) % muestras.size()];
            if (solo.isEmpty() || solo == clase)
                muestra();
        }

    std::printf("%d rounds, each sample the mean of %d boxes (%d with the window shown); machine "
                "load (1, 5, 15 min) %s before, %s after\n",
                rondas, kCajas, kCajasPintadas, qPrintable(cargaAntes),
                qPrintable(banco::machineLoad()));
    for (int i = 0; i < 3; ++i) {
        std::printf("\n%s, another station's box committed before each box:\n",
                    conOtras[i]->nombre);
        imprimir("box", cajas[i], "plain SQLite with the same other writer", pisos[i]);
    }
    std::printf("\norder of 20,000 boxes opened:\n");
    imprimir("first box after the opening", primera, "the boxes after it", siguientes);
    imprimir("opening (\"Cargar\")", apertura, "plain SQLite reading the order's rows", lectura);
    const char* const vistas[] = {"fresh order", "order of 20,000 boxes"};
    for (int i = 0; i < 2; ++i) {
        std::printf("\n%s, window shown offscreen and painted after each box:\n", vistas[i]);
        imprimir("box", cajasVistas[i], "plain SQLite", pisosVistos[i]);
    }
    std::fflush(stdout);
    // The windows go before the application.
    for (Escenario* e : {&uno, &mil, &veinte, &fresca, &pintada})
        e->w.reset();
    return 0;
}
