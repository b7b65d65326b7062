// Speed of "Confirma Pesada" as a plant sees it: into a fresh order (its boxes deleted and the
// station opened on it again before every sample, so that each sample's boxes are the order's
// first), and into orders that already hold 5,000 or 20,000 boxes, with a catalogue of 1, 5,000
// or 50,000 articles (the product stored first or after the others, where a reading of the
// catalogue would find it last), each against its floor in the same run:
// - the box without its label, against plain SQLite on a copy of the same database: the same
//   work with each statement prepared once, in one transaction (the product found by its key, the
//   order's finishing date, the box number under the write lock with the time, the row, its
//   identity, the row read back for the grid). One floor box follows each confirmation, so that
//   what the machine's other work leaves weighs on both alike;
// - the box with its label printed to a PDF file, against the time the scale's 9-character frame
//   takes on the wire at 9600 baud (8 data bits, no parity, 1 stop bit: 10 bits a character),
//   and against the same box with one article;
// - the label alone, and its PDF written by the engine's writer and by Qt's.
// The scenarios take turns sample by sample (the order rotated each round), each sample the mean
// of a run of boxes; medians of the rounds and the range of the ratios are printed, in wall and
// in processor time, with the machine's load before and after.
// Run by hand: build/bench/box_confirmation_bench [rounds, 7 unless given] (half a minute).
#include "bench_estacion.h"
#include "bench_planta.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/ado/embedded_schema.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"
#include "platform/report/engine.h"
#include "platform/report/render.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

constexpr int kPedido = 1;
constexpr int kCajasSinEtiqueta = 40; // boxes of one sample
constexpr int kCajasConEtiqueta = 20;
constexpr int kEtiquetas = 20;
constexpr double kTramaMs = 9 * 10 * 1000.0 / 9600; // the scale's frame on the wire
const char* const kProducto = "1001";

using banco::FloorBox;
using banco::medir;
using banco::SinDialogos;
using banco::Tiempo;

struct Catalogo {
    const char* nombre;
    int articulos;        // the product among them
    bool productoAlFinal; // stored after the others
    int cajasPrevias;     // the order's boxes before the first sample; 0: a fresh order each
};

// The plant's schema, one user, the catalogue and the order's boxes.
void crearBase(const QString& carpeta, const Catalogo& c)
{
    ado::Connection cn;
    banco::plantaConPedido(cn, carpeta, kPedido);
    const auto producto = [&] {
        cn.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, "
                                  "IDRUBRO, CODIGOBARRADUN) VALUES ('%1', 'Bife angosto sin "
                                  "hueso', '   1', '   B', '7791234000012')")
                       .arg(QLatin1String(kProducto)));
    };
    cn.Execute("BEGIN TRANSACTION");
    if (!c.productoAlFinal)
        producto();
    // The other articles, right-aligned codes as the suite stores them.
    for (int desde = 0; desde < c.articulos - 1; desde += 500) {
        QStringList filas;
        for (int i = desde; i < std::min(desde + 500, c.articulos - 1); ++i)
            filas << QStringLiteral("('%1', 'Articulo %2', '1', '1')")
                         .arg(QString::number(100000 + i).rightJustified(25, u' '))
                         .arg(i);
        cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES " +
                   filas.join(u','));
    }
    if (c.productoAlFinal)
        producto();
    banco::cajasDelPedido(cn, c.cajasPrevias, kPedido);
    cn.Execute("COMMIT TRANSACTION");
}

// gDB on the catalogue's database.
void abrirGDB(const QString& carpeta)
{
    if (!banco::abrirGDB(carpeta))
        banco::stop("gDB", carpeta);
}

// One catalogue: its database, the station on the order, its floor, its samples.
struct Escenario {
    Catalogo catalogo;
    QString carpeta;
    std::unique_ptr<frmEmpaque2024> w;
    std::unique_ptr<FloorBox> piso;
    QString carpetaPdf;
    std::vector<Tiempo> sinEtiqueta, pisoCaja, conEtiqueta, etiqueta, pdfPropio, pdfQt;

    Escenario(const Catalogo& c, const QString& base, const QString& informes)
        : catalogo(c), carpeta(QDir(base).filePath(QString::fromLatin1(c.nombre)))
    {
        QDir().mkpath(carpeta);
        crearBase(carpeta, c);
        // The floor writes a copy of the plant's database: each is the lone writer of its file,
        // as a station is. A write by another connection into the station's database makes its
        // next box read the order's boxes again, which a lone station's box does not.
        banco::copiarParaPiso(carpeta);
        abrirGDB(carpeta);
        carpetaPdf = QDir(informes).filePath(QString::fromLatin1(c.nombre));
        abrirEstacion();
        piso = std::make_unique<FloorBox>(QDir(carpeta).filePath(QStringLiteral("piso.db")),
                                          kPedido, kProducto, FloorBox::Checked);
        if (w->MSFlexGrid5->Rows() - 2 != c.cajasPrevias)
            banco::stop("order",
                        QStringLiteral("%1 boxes in the grid").arg(w->MSFlexGrid5->Rows()));
    }

    // The station on the order, its boxes in the grid, the piece of lot 321 accepted.
    void abrirEstacion()
    {
        w.reset();
        w = banco::estacionEnPedido(kPedido, kProducto);
        w->motorInforme().setPdfFolder(carpetaPdf);
    }

    void confirmar(bool imprimir)
    {
        w->ChkImprimir->setChecked(imprimir);
        w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("25,4"));
        w->CmdAgregar_Click();
    }

    void borrarEtiquetas()
    {
        QDir pdfs(w->motorInforme().pdfFolder());
        for (const QString& f : pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            pdfs.remove(f);
    }

    // One sample of each measure, with gDB on this catalogue.
    void muestra()
    {
        abrirGDB(carpeta);
        if (catalogo.cajasPrevias == 0) {
            core::gDB().gCnn.Execute(
                QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = %1")
                    .arg(kPedido));
            abrirEstacion();
        }
        confirmar(true); // the reopened connection's statements prepared again, untimed
        confirmar(false);
        const int antes = w->MSFlexGrid5->Rows();
        Tiempo caja, suelo;
        for (int i = 0; i < kCajasSinEtiqueta; ++i) {
            const Tiempo t = medir([&] { confirmar(false); });
            const Tiempo p = medir([&] { piso->box(); });
            caja.ms += t.ms, caja.cpuMs += t.cpuMs, suelo.ms += p.ms, suelo.cpuMs += p.cpuMs;
        }
        sinEtiqueta.push_back({caja.ms / kCajasSinEtiqueta, caja.cpuMs / kCajasSinEtiqueta});
        pisoCaja.push_back({suelo.ms / kCajasSinEtiqueta, suelo.cpuMs / kCajasSinEtiqueta});

        const int pdfsAntes = int(archivos());
        const Tiempo con = medir([&] {
            for (int i = 0; i < kCajasConEtiqueta; ++i)
                confirmar(true);
        });
        conEtiqueta.push_back({con.ms / kCajasConEtiqueta, con.cpuMs / kCajasConEtiqueta});
        if (w->MSFlexGrid5->Rows() - antes != kCajasSinEtiqueta + kCajasConEtiqueta ||
            int(archivos()) - pdfsAntes != kCajasConEtiqueta)
            banco::stop("confirmation", QStringLiteral("a box or its label is missing"));

        // The label of the last box alone, and its pages written by each writer.
        const int id = core::gDB()
                           .gCnn.Execute("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE")
                           .rows.value(0)
                           .value(0)
                           .toInt();
        const Tiempo sola = medir([&] {
            for (int i = 0; i < kEtiquetas; ++i)
                w->Imprimir(id);
        });
        etiqueta.push_back({sola.ms / kEtiquetas, sola.cpuMs / kEtiquetas});
        // Each to a file of its own, as labels are printed.
        const report::RenderedReport* doc = w->motorInforme().ultimoInforme();
        const QDir pdfs(w->motorInforme().pdfFolder());
        QString error;
        const Tiempo propio = medir([&] {
            for (int i = 0; i < kEtiquetas; ++i)
                doc->writePdf(pdfs.filePath(QStringLiteral("propio%1.pdf").arg(i)), 1, &error);
        });
        const Tiempo qt = medir([&] {
            for (int i = 0; i < kEtiquetas; ++i)
                doc->writeQtPdf(pdfs.filePath(QStringLiteral("qt%1.pdf").arg(i)), 1, &error);
        });
        if (!error.isEmpty())
            banco::stop("label", error);
        pdfPropio.push_back({propio.ms / kEtiquetas, propio.cpuMs / kEtiquetas});
        pdfQt.push_back({qt.ms / kEtiquetas, qt.cpuMs / kEtiquetas});
        borrarEtiquetas();
    }

    qsizetype archivos() const
    {
        return QDir(w->motorInforme().pdfFolder())
            .entryList({QStringLiteral("*.pdf")}, QDir::Files)
            .size();
    }
};

double razonFija(const std::vector<Tiempo>& a, double b, bool cpu)
{
    std::vector<double> r;
    for (const Tiempo& x : a)
        r.push_back((cpu ? x.cpuMs : x.ms) / b);
    return banco::median(r);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 7;
    ui::setDialogService(std::make_unique<SinDialogos>());
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", banco::fuente(QStringLiteral("db")).toLocal8Bit());
    core::sesion().gUsuarioSesion = QStringLiteral("ana");

    // The program folder holds the layouts as the installation leaves them.
    QTemporaryDir dir;
    platform::setProgramFolder(dir.path());
    const QDir fuente(banco::fuente(QStringLiteral("reports")));
    const QString informes = dir.filePath(QStringLiteral("reports"));
    QDir().mkpath(informes);
    for (const QString& f : fuente.entryList(QDir::Files))
        QFile::copy(fuente.filePath(f), QDir(informes).filePath(f));

    const QString cargaAntes = banco::machineLoad();
    const Catalogo catalogos[] = {
        {"fresh order, 1 article", 1, false, 0},
        {"order of 5,000 boxes, 1 article", 1, false, 5000},
        {"order of 20,000 boxes, 1 article", 1, false, 20000},
        {"order of 5,000 boxes, 5,000 articles, product after them", 5000, true, 5000},
        {"order of 5,000 boxes, 50,000 articles, product first", 50000, false, 5000},
        {"order of 5,000 boxes, 50,000 articles, product after them", 50000, true, 5000}};
    std::vector<std::unique_ptr<Escenario>> escenarios;
    for (const Catalogo& c : catalogos)
        escenarios.push_back(
            std::make_unique<Escenario>(c, dir.path(), dir.filePath(QStringLiteral("etiquetas"))));
    const size_t n = escenarios.size();
    for (int r = 0; r < rondas; ++r)
        for (size_t k = 0; k < n; ++k)
            escenarios[(k + size_t(r)) % n]->muestra();

    std::printf("%d rounds, each sample the mean of %d boxes without label, %d with it, %d "
                "labels alone; machine load (1, 5, 15 min) %s before, %s after\n",
                rondas, kCajasSinEtiqueta, kCajasConEtiqueta, kEtiquetas, qPrintable(cargaAntes),
                qPrintable(banco::machineLoad()));
    const Escenario& uno = *escenarios[1]; // 5,000 boxes, 1 article
    for (const auto& e : escenarios) {
        std::printf("\n%s:\n", e->catalogo.nombre);
        const auto pared = banco::ratioRange(e->sinEtiqueta, e->pisoCaja, false);
        const auto cpu = banco::ratioRange(e->sinEtiqueta, e->pisoCaja, true);
        std::printf("  box without label %.3f ms (processor %.3f), plain SQLite %.3f ms "
                    "(processor %.3f): ratio %.2f (%.2f-%.2f), processor %.2f (%.2f-%.2f)\n",
                    banco::medianOf(e->sinEtiqueta, false), banco::medianOf(e->sinEtiqueta, true),
                    banco::medianOf(e->pisoCaja, false), banco::medianOf(e->pisoCaja, true),
                    banco::medianRatio(e->sinEtiqueta, e->pisoCaja, false), pared.first,
                    pared.second, banco::medianRatio(e->sinEtiqueta, e->pisoCaja, true), cpu.first,
                    cpu.second);
        std::printf("  box with its label %.3f ms (processor %.3f), the frame on the wire %.3f "
                    "ms: ratio %.2f (processor %.2f)\n",
                    banco::medianOf(e->conEtiqueta, false), banco::medianOf(e->conEtiqueta, true),
                    kTramaMs, razonFija(e->conEtiqueta, kTramaMs, false),
                    razonFija(e->conEtiqueta, kTramaMs, true));
        std::printf(
            "  box with its label against an order of 5,000 boxes with 1 article: ratio %.2f "
            "(processor %.2f)\n",
            banco::medianRatio(e->conEtiqueta, uno.conEtiqueta, false),
            banco::medianRatio(e->conEtiqueta, uno.conEtiqueta, true));
        std::printf("  label alone %.3f ms (processor %.3f); its PDF written %.3f ms (processor "
                    "%.3f), by Qt's writer %.3f ms (processor %.3f): ratio %.2f (processor %.2f)\n",
                    banco::medianOf(e->etiqueta, false), banco::medianOf(e->etiqueta, true),
                    banco::medianOf(e->pdfPropio, false), banco::medianOf(e->pdfPropio, true),
                    banco::medianOf(e->pdfQt, false), banco::medianOf(e->pdfQt, true),
                    banco::medianRatio(e->pdfPropio, e->pdfQt, false),
                    banco::medianRatio(e->pdfPropio, e->pdfQt, true));
    }
    // The label as it was with Qt's writer: the same label, its PDF written the other way.
    std::vector<double> antes, ahora;
    for (size_t i = 0; i < uno.etiqueta.size(); ++i) {
        ahora.push_back(uno.etiqueta[i].cpuMs);
        antes.push_back(uno.etiqueta[i].cpuMs - uno.pdfPropio[i].cpuMs + uno.pdfQt[i].cpuMs);
    }
    std::printf("\nlabel's processor time %.3f ms; with Qt's PDF writer it would be %.3f ms: "
                "ratio %.2f\n",
                banco::median(ahora), banco::median(antes),
                banco::median(ahora) / banco::median(antes));
    escenarios.clear(); // the windows go before the application
    return 0;
}
