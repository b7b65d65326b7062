// Labels rendered from the fixture plant to PDF and read back: the box label's texts and its
// GS1-128 barcode, the sheep variants, and the primary labels of the label run.
#include "report_fixture.h"

#include "platform/report/driver.h"
#include "support/support.h"

#include <QDir>

using namespace report;
using namespace reporttest;

namespace
{

class LabelTest : public ReportFixture
{
  protected:
    // Prints the box label through the driver (printer destination) and returns the PDF.
    QString printBox(int id, bool sheep = false, const QString& product = QString())
    {
        QString last;
        EtiquetaCaja caja;
        caja.esOvino = sheep;
        caja.categoria = product;
        EXPECT_TRUE(Imprimir(engine, id, caja, last));
        EXPECT_EQ(engine.archivosGenerados().size(), 1);
        return engine.archivosGenerados().value(0);
    }
};

TEST_F(LabelTest, BoxLabelShowsProductWeightLotAndDatesAndItsGs1BarcodeDecodes)
{
    addBox("1002", 18.3, 15, 321, 7, 1);
    const int id = addBox("1001", 25.4, 15, 321, 7, 2, /*frozen*/ true, /*vacuum*/ true);
    const QString pdf = printBox(id);
    const QString text = pdfText(pdf);
    expectTexts(text, {"BIFE ANGOSTO SIN HUESO", "25,40 kg", "321", "16/12/2026",
                       "16/12/2026 09:41", "CONGELADO", "ENVASADO AL VACIO"});
    EXPECT_FALSE(text.contains("NALGA")) << "only the selected box is printed";
    // Two symbols, as one does not fit across the label with modules of half a millimetre.
    expectTexts(text, {"(01)07791234000012(3102)002540",
                       QStringLiteral("(13)261216(10)321(21)%1").arg(id)});

    const QStringList pngs = pdfToPng(pdf, testsupport::inProgramFolder("png"), 300);
    ASSERT_EQ(pngs.size(), 1);
    QStringList codes = decodeBarcodes(pngs[0]);
    codes.replaceInStrings(QChar(0x1d), QStringLiteral("<GS>"));
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"CODE-128:01077912340000123102002540",
                                  QStringLiteral("CODE-128:1326121610321<GS>21%1").arg(id)}));
}

// The carton GTIN: the article's DUN code, else its barcode made 14 digits, each only with a
// right check digit; an article without one gets its own code (240) and no net weight (3102),
// which GS1 allows only beside a GTIN.
TEST_F(LabelTest, BoxBarcodeCarriesTheCartonGtinOrTheArticleCode)
{
    struct Case {
        const char* article;
        const char* first; // the first symbol's line
    };
    const Case cases[] = {
        {"1001", "(01)07791234000012(3102)001234"}, // DUN code (a GTIN-13 made 14 digits)
        {"1002", "(01)07791234000029(3102)001234"}, // no DUN: the barcode
        {"1003", "(01)07791234000036(3102)001234"}, // DUN with a wrong check digit: the barcode
        {"6C", "(240)6C"},                          // none: the article's code, no weight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.article);
        const int id = addBox(c.article, 12.34, 15, 321, 7, 1);
        const QString text = pdfText(printBox(id)).simplified();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.first))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("(13)261216(10)321(21)%1").arg(id)) ||
                    text.contains(QStringLiteral("(240)6C(13)261216(10)321(21)%1").arg(id)))
            << text.toStdString();
        EXPECT_EQ(text.contains("(3102)"), QString::fromLatin1(c.first).contains("(3102)"));
    }
}

TEST_F(LabelTest, SheepBoxLabelUsesTheProductsFileAndKeepsItsCode)
{
    const int id = addBox("6C", 18.75, 20, 400, 9, 3);
    QString last = "COT";
    EtiquetaCaja caja;
    caja.esOvino = true;
    caja.categoria = " 6C ";
    ASSERT_TRUE(Imprimir(engine, id, caja, last));
    EXPECT_EQ(last, "6C");
    EXPECT_TRUE(engine.ajustes().archivo.endsWith("/V_MV_ETIQUETA_EMPAQUESEC_6C.RPT"));
    ASSERT_EQ(engine.archivosGenerados().size(), 1);
    // No GTIN for the article: the barcode carries the internal article code (240), and then
    // no net weight; short enough to fit one symbol.
    expectTexts(pdfText(engine.archivosGenerados()[0]).simplified(),
                {"CARNE OVINA", "CARCASA EN 6 CORTES", "CARCASA OVINA EN 6 CORTES", "18,75 kg",
                 QStringLiteral("(240)6C(13)261216(10)400(21)%1").arg(id)});

    // A product without a label file of its own is a clear error, not a blank label.
    caja.categoria = "XX";
    testsupport::dialogs().answer(ui::vbAbort,
                                  "No se encuentra el informe V_MV_ETIQUETA_EMPAQUESEC_XX.RPT");
    Imprimir(engine, id, caja, last);
    EXPECT_EQ(last, "XX");
}

// The label run's request: the files for the cut code, the species' selection formula, and for
// the general label the label name and article text as formulas 0 and 1.
class LabelRunTest : public ReportFixture
{
  protected:
    QStringList run(const QString& cut, bool sheep, int order, int lot, const QString& name = {},
                    const QString& article = {})
    {
        QStringList pdfs;
        for (const QString& file : archivosEtiquetaPrimaria(cut)) {
            ArgumentosReporte a;
            a.nombre = carpetaPrograma() + file;
            a.camposOrden = QStringList{QString()};
            a.formulaSeleccion = seleccionEtiquetasOrden(sheep, order, lot);
            a.conexion = "DSN=PLANTA; UID=op; PWD=clave";
            a.formulas.fill(QString());
            if (file == "V_MV_ETIQUETA_EMPAQUEPRI.RPT") {
                a.formulas[0] = "NOMBREREP='" + name + "'";
                a.formulas[1] = "TITULARCUIT='" + article + "'";
            }
            SolicitudReporte base;
            base.copias = 1;
            base.destino = DestinoImpresora;
            EXPECT_TRUE(Reporte(engine, a, base)) << file.toStdString();
            pdfs += engine.archivosGenerados();
        }
        return pdfs;
    }
};

TEST_F(LabelRunTest, CattleGeneralLabelPrintsOneLabelPerStagingRowOfTheOrderAndLot)
{
    addLabelRun(15, 321, "MEDIA RES NOVILLO D'ORO", 3, true, true);
    addLabelRun(15, 322, "OTRA TROPA", 1, false, false);
    addLabelRun(16, 321, "OTRA ORDEN", 2, false, false);
    const QStringList pdfs = run("NOV", false, 15, 321, "MEDIA RES NOVILLO D''ORO", "BA-77");
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    EXPECT_EQ(text.count("MEDIA RES NOVILLO D'ORO"), 3) << text.toStdString();
    expectTexts(text, {"BA-77", "1 de 3", "3 de 3", "15/12/2026", "CONGELADO", "ENVASADO AL VACIO",
                       "15-321-2"});
    EXPECT_FALSE(text.contains("OTRA"));

    // Read at 150 dpi, as a dock's reader sees a label.
    const QStringList pngs = pdfToPng(pdfs[0], testsupport::inProgramFolder("png"), 150);
    ASSERT_EQ(pngs.size(), 3);
    EXPECT_EQ(decodeBarcodes(pngs[2]), QStringList{"CODE-128:15-321-3"});
}

TEST_F(LabelRunTest, SheepGeneralLabelSelectsTheOrdersRowsWhateverTheLot)
{
    addLabelRun(15, 321, "CORDERO", 1, false, false);
    addLabelRun(15, 322, "CORDERO", 1, false, false);
    addLabelRun(16, 321, "OTRA ORDEN", 1, false, false);
    const QStringList pdfs = run("*", true, 15, 0, "CORDERO", "");
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    EXPECT_EQ(text.count("CORDERO"), 2) << text.toStdString();
    expectTexts(text, {"ENFRIADO", "321", "322"});
}

TEST_F(LabelRunTest, SheepCutLabelsPrintEachHalfTakenByTheOrder)
{
    addStockHalf(400, 9, 1, "D", 9.8, "15");
    addStockHalf(400, 9, 1, "I", 9.6, "15");
    addStockHalf(400, 9, 2, "D", 10.2, "");
    addStockHalf(400, 9, 2, "I", 10.1, "16");

    QStringList pdfs = run("6C", true, 15, 0);
    ASSERT_EQ(pdfs.size(), 1);
    QString text = pdfText(pdfs[0]).simplified();
    EXPECT_EQ(text.count("CARCASA OVINA CONGELADA EN 6 CORTES"), 2) << text.toStdString();
    expectTexts(text, {"MEDIA DERECHA", "MEDIA IZQUIERDA", "9,80 kg", "9,60 kg", "14/12/2026"});
    EXPECT_FALSE(text.contains("10,20"));
    EXPECT_FALSE(text.contains("10,10"));

    pdfs = run("3c", true, 15, 0);
    ASSERT_EQ(pdfs.size(), 3);
    const char* quarters[] = {"CUARTO CENTRAL", "CUARTO DELANTERO", "CUARTO TRASERO"};
    for (int i = 0; i < 3; ++i) {
        text = pdfText(pdfs[i]).simplified();
        EXPECT_EQ(text.count(quarters[i]), 2) << quarters[i];
    }
}

TEST_F(LabelRunTest, CattleFormulaOnASheepCutLabelIsAnError)
{
    addStockHalf(400, 9, 1, "D", 9.8, "15");
    ArgumentosReporte a;
    a.nombre = carpetaPrograma() + "V_MV_ETIQUETA_EMPAQUEPRI_6C.RPT";
    a.formulaSeleccion = seleccionEtiquetasOrden(false, 15, 400);
    testsupport::dialogs().answer(ui::vbIgnore,
                                  "3 Error en la fórmula de selección: campo desconocido "
                                  "{V_MV_TROPA_STOCK.clasif4}");
    EXPECT_FALSE(Reporte(engine, a));
}

TEST_F(LabelTest, SelectionWithOrPrintsEachMatchingBoxOnItsOwnLabel)
{
    const int a = addBox("1001", 21, 15, 321, 7, 1);
    addBox("1001", 22, 15, 321, 7, 2);
    const int c = addBox("1002", 23, 15, 321, 7, 3);
    ArgumentosReporte args = argumentosEtiquetaCaja(a, EtiquetaCaja{});
    args.formulaSeleccion =
        QStringLiteral("{V_MV_TROPA_ROMANEO.id}=%1 or {V_MV_TROPA_ROMANEO.id} = %2").arg(a).arg(c);
    ASSERT_TRUE(Reporte(engine, args));
    const QStringList pngs =
        pdfToPng(engine.archivosGenerados().value(0), testsupport::inProgramFolder("png"), 100);
    EXPECT_EQ(pngs.size(), 2);
    const QString text = pdfText(engine.archivosGenerados().value(0));
    expectTexts(text, {"21,00 kg", "23,00 kg"});
    EXPECT_FALSE(text.contains("22,00 kg"));
}
} // namespace
