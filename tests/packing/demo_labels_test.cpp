// The demo plant's box labels as a customer's dock reads them: each printed through the station,
// rendered at 150 dpi and every barcode decoded, its GS1 element strings checked against the
// box row; and the bars' X-dimension and height measured on the rendered page.
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "demo_plant.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/report/barcode.h"
#include "platform/report/engine.h"
#include "support/support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace
{

constexpr int kDpi = 150;

// The element strings of a decoded GS1-128 symbol ("01…3102…" with GS after a variable item).
QMap<QString, QString> elementStrings(QString data)
{
    static const QMap<QString, int> fixed = {{"01", 14}, {"3102", 6}, {"13", 6}};
    QMap<QString, QString> out;
    while (!data.isEmpty()) {
        QString ai;
        for (const QString& candidate :
             {QStringLiteral("3102"), QStringLiteral("240"), QStringLiteral("01"),
              QStringLiteral("13"), QStringLiteral("10"), QStringLiteral("21")})
            if (data.startsWith(candidate)) {
                ai = candidate;
                break;
            }
        if (ai.isEmpty()) {
            out.insert(QStringLiteral("?"), data);
            break;
        }
        data.remove(0, ai.size());
        if (fixed.contains(ai)) {
            out.insert(ai, data.left(fixed[ai]));
            data.remove(0, fixed[ai]);
        } else {
            const qsizetype gs = data.indexOf(QChar(0x1d));
            out.insert(ai, gs < 0 ? data : data.left(gs));
            data.remove(0, gs < 0 ? data.size() : gs + 1);
        }
    }
    return out;
}

class DemoLabels : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(estaciontest::abrirPlantaDemo());
        core::sesion().gDsnReportes = QStringLiteral("DSN=planta; UID=informes; PWD=x");

        const QDir fuente(testsupport::sourcePath(QStringLiteral("reports")));
        const QString destino = testsupport::inProgramFolder(QStringLiteral("reports"));
        QDir().mkpath(destino);
        for (const QString& f : fuente.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fuente.filePath(f), QDir(destino).filePath(f)));
        w = std::make_unique<frmEmpaque2024>();
        w->motorInforme().setPdfFolder(testsupport::inProgramFolder(QStringLiteral("etiquetas")));
        w->ChkImprimir->setChecked(true);
        w->chkPantalla->setChecked(false);
    }
    void TearDown() override
    {
        w.reset();
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    struct Caja {
        int id = 0;
        QString gtin; // the article's DUN code, else its barcode, as 14 digits
        double kg = 0;
        QDate elaboracion;
        int tropa = 0;
        int secuencia = 0;
    };
    static QList<Caja> cajas()
    {
        const ado::QueryResult r = core::gDB().gCnn.Execute(QStringLiteral(
            "SELECT e.ID, a.CODIGOBARRADUN, a.CodigoBarra, e.KG, e.FechaElaboracion, e.IDTROPA, "
            "e.SECUENCIA FROM V_MV_TROPA_EMPAQUE e JOIN V_MA_ARTICULOS a ON a.IDARTICULO = "
            "e.IDARTICULO ORDER BY e.ID"));
        QList<Caja> out;
        for (const QList<QVariant>& f : r.rows) {
            Caja c;
            c.id = f[0].toInt();
            c.gtin = f[1].toString().trimmed();
            if (c.gtin.isEmpty())
                c.gtin = f[2].toString().trimmed().rightJustified(14, u'0');
            c.kg = f[3].toDouble();
            c.elaboracion = f[4].toDateTime().date();
            c.tropa = f[5].toInt();
            c.secuencia = f[6].toInt();
            out.append(c);
        }
        return out;
    }

    // Prints the box's label and renders it at 150 dpi; the page's PNG.
    QString etiqueta(int id)
    {
        const QString carpeta = testsupport::inProgramFolder(QStringLiteral("etiquetas"));
        for (const QString& f : QDir(carpeta).entryList(QDir::Files))
            QFile::remove(QDir(carpeta).filePath(f));
        w->Imprimir(id);
        const QStringList pdfs = QDir(carpeta).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (pdfs.size() != 1)
            return {};
        const QString prefijo = QDir(carpeta).filePath(QStringLiteral("pagina"));
        testsupport::runProgram(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"),
                                 QString::number(kDpi), QDir(carpeta).filePath(pdfs[0]), prefijo});
        const QStringList pngs = QDir(carpeta).entryList({QStringLiteral("pagina*.png")});
        return pngs.size() == 1 ? QDir(carpeta).filePath(pngs[0]) : QString();
    }

    std::unique_ptr<frmEmpaque2024> w;
};

} // namespace

TEST_F(DemoLabels, EveryBarcodeDecodesAt150DpiAndCarriesTheBoxRow)
{
    const QList<Caja> todas = cajas();
    ASSERT_GE(todas.size(), 3);
    for (const Caja& c : todas) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(report::gtin14(c.gtin), c.gtin) << "the demo's article has a valid GTIN";
        const QString png = etiqueta(c.id);
        ASSERT_FALSE(png.isEmpty());
        const QStringList leidos =
            testsupport::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png})
                .split(u'\n', Qt::SkipEmptyParts);
        // Two symbols: (01)+(3102), then (13)+(10)+(21).
        ASSERT_EQ(leidos.size(), 2) << leidos.join(u'|').toStdString();
        QMap<QString, QString> elementos;
        for (const QString& leido : leidos) {
            ASSERT_TRUE(leido.startsWith(QStringLiteral("CODE-128:"))) << leido.toStdString();
            const auto partes = elementStrings(leido.mid(9));
            EXPECT_TRUE(partes.contains(QStringLiteral("01")) ||
                        partes.contains(QStringLiteral("13")));
            elementos.insert(partes);
        }
        const QMap<QString, QString> esperados = {
            {QStringLiteral("01"), c.gtin},
            {QStringLiteral("3102"),
             QStringLiteral("%1").arg(qRound64(c.kg * 100), 6, 10, QLatin1Char('0'))},
            {QStringLiteral("13"), c.elaboracion.toString(QStringLiteral("yyMMdd"))},
            {QStringLiteral("10"), QString::number(c.tropa)},
            {QStringLiteral("21"), QString::number(c.id)},
        };
        EXPECT_EQ(elementos, esperados);

        // The box number printed, and the serial named beside it.
        const QString texto = testsupport::runProgram(
            QStringLiteral("pdftotext"),
            {QDir(testsupport::inProgramFolder(QStringLiteral("etiquetas")))
                 .filePath(QDir(testsupport::inProgramFolder(QStringLiteral("etiquetas")))
                               .entryList({QStringLiteral("*.pdf")})
                               .value(0)),
             QStringLiteral("-")});
        EXPECT_TRUE(texto.contains(QStringLiteral("CAJA N°")));
        EXPECT_TRUE(texto.contains(QStringLiteral("N° DE SERIE (21)")));
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(c.id))));
        EXPECT_TRUE(
            texto.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(c.secuencia))));
    }
}

// The bars as printed: the rows of the page that cross each symbol, read as runs of dark and
// light pixels. A GS1-128 symbol is a start character, data characters and a check character
// of 11 modules and 3 bars each, and a stop of 13 modules and 4 bars: the number of bars gives
// the modules, and the symbol's width over them the X-dimension. The bars' height is the run of
// rows that cross the same bars.
TEST_F(DemoLabels, BarsAreAtLeastHalfAMillimetreWideAnd32MillimetresHigh)
{
    const QList<Caja> todas = cajas();
    ASSERT_FALSE(todas.isEmpty());
    const QImage pagina(etiqueta(todas[0].id));
    ASSERT_FALSE(pagina.isNull());
    const double mmPorPunto = 25.4 / kDpi;

    // Dark runs of one row, as [start, end) columns; the label's frame lines (a pixel or two
    // wide at its edges) are left out by keeping to the columns inside it.
    const auto barrasDeFila = [&](int y) {
        QList<QPair<int, int>> barras;
        const int desde = int(6 / mmPorPunto), hasta = pagina.width() - int(6 / mmPorPunto);
        int inicio = -1;
        for (int x = desde; x <= hasta; ++x) {
            const bool oscuro = x < hasta && qGray(pagina.pixel(x, y)) < 128;
            if (oscuro && inicio < 0)
                inicio = x;
            if (!oscuro && inicio >= 0) {
                barras.append({inicio, x});
                inicio = -1;
            }
        }
        return barras;
    };
    // A symbol is a run of rows that cross the same bars (the same count, the same ends), at
    // least 10 mm of them; rows of text change from one to the next.
    const auto esSimbolo = [](const QList<QPair<int, int>>& barras) {
        return barras.size() >= 3 * 5 + 4 && (barras.size() - 4) % 3 == 0;
    };
    struct Simbolo {
        int filaInicio = -1;
        int filas = 0;
        QList<QPair<int, int>> barras;
    };
    QList<Simbolo> simbolos;
    Simbolo actual;
    const auto cerrar = [&] {
        if (actual.filas * mmPorPunto >= 10)
            simbolos.append(actual);
        actual = {};
    };
    for (int y = 0; y < pagina.height(); ++y) {
        const auto barras = barrasDeFila(y);
        const bool igual = actual.filas > 0 && barras.size() == actual.barras.size() &&
                           qAbs(barras.first().first - actual.barras.first().first) <= 1 &&
                           qAbs(barras.last().second - actual.barras.last().second) <= 1;
        if (!igual) {
            cerrar();
            if (esSimbolo(barras))
                actual = {y, 0, barras};
        }
        if (actual.filaInicio >= 0)
            ++actual.filas;
    }
    cerrar();
    ASSERT_EQ(simbolos.size(), 2);
    for (const Simbolo& s : simbolos) {
        SCOPED_TRACE(s.filaInicio);
        const int caracteres = int((s.barras.size() - 4) / 3);
        const int modulos = 11 * caracteres + 13;
        const double ancho = (s.barras.last().second - s.barras.first().first) * mmPorPunto;
        const double x = ancho / modulos;
        EXPECT_GE(x, 0.495) << ancho << " mm over " << modulos << " modules";
        EXPECT_LE(x, 0.6);
        EXPECT_GE(s.filas * mmPorPunto, 32.0);
        // Quiet zones of at least 10 modules on both sides, inside the label's frame.
        EXPECT_GE(s.barras.first().first * mmPorPunto - 4.5, 10 * 0.495);
        EXPECT_LE(s.barras.last().second * mmPorPunto, 148 - 4.5 - 10 * 0.495);
    }
}
