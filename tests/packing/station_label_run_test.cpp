// The label run of a production order on a database made from the suite's schema: labels
// printed to PDF and read back, the order closed once, the quartering rows and the staging rows
// written, the 3C run in three files, typed label texts and the refusals.
#include "fila_rechazada.h"
#include "packing/station/box_grid_columns.h"
#include "station_grid_fixture.h"
#include "support/enlace_perdido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace
{

using estaciontest::PlantaEtiquetas;

// A cattle entry of the cut list: the description padded to 100, "¦", the code in the last 10.
QString entradaBovina(const QString& descripcion, const QString& codigo)
{
    // A short description is filled with spaces and a short code is pushed right: "Bife angosto
    // sin hueso" (22 characters) gets 78 spaces, then the bar, then six spaces and "1001", 111
    // characters in total. leftJustified does not cut a longer text, so a description over 100
    // would move the bar out of its column.
    return descripcion.leftJustified(100) + QChar(u'¦') + codigo.rightJustified(10);
}
// A sheep entry: the description padded to 98, "¦", the code in the last 11.
QString entradaOvina(const QString& descripcion, const QString& codigo)
{
    // The bar sits two columns earlier than in a cattle entry and the entry is 110 characters
    // long, so the two layouts cannot be swapped: "3C" is preceded by nine spaces here.
    return descripcion.leftJustified(98) + QChar(u'¦') + codigo.rightJustified(11);
}

// Sets up open order 15 with lot 321, two quartering pieces, one box and two cut entries, on which
// the tests below press the primary label button. Tests change what they need before the click,
// then compare the database, the printed PDFs, the dialogs and the report engine's last settings.
class CorridaEtiquetas : public PlantaEtiquetas
{
  protected:
    void SetUp() override
    {
        PlantaEtiquetas::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // test the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The three names are distinct so that a label shows which one was used: the short
        // description has two parts around a slash, and the supplier's code is unlike either.
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, DescripAbrev, "
            "CodigoArtProveedor, IDTIPO, IDRUBRO) VALUES ('1001', 'Bife angosto sin hueso', "
            "'BIFE ANGOSTO/STRIPLOIN', 'PRV-1001', '1', '1')");
        // No FECHA_FINALIZACION is given, so the order starts open, and 'EMPAQUE' in CONTROLADOPOR
        // lets a test see the close replace it with the cut code.
        sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
            "CONTROLADOPOR) VALUES (15, '2026-12-16 08:00:00', 'ana', 'EMPAQUE')");
        // Two quartering pieces taken by order 15, one by another order.
        sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, KG, IDARTICULO, IDCOMPROBANTE, TC, "
            "Etiquetas) VALUES (321, 60.5, '1001', '15', 'EMP', 'X')");
        sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, KG, IDARTICULO, IDCOMPROBANTE, TC, "
            "Etiquetas) VALUES (321, 61, '1001', '15', 'EMP', 'X')");
        // This piece belongs to order 16 and its Etiquetas stays NULL, which shows whether a run
        // for order 15 marks pieces that are not its own.
        sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, KG, IDARTICULO, IDCOMPROBANTE, TC) "
            "VALUES (321, 62, '1001', '16', 'EMP')");
        // Cleared first so that the positions are known: index 0 is the cattle cut 1001 and index
        // 1 the sheep cut 3C.
        w->cmbCortes->clear();
        w->cmbCortes->addItem(entradaBovina(QStringLiteral("Bife angosto sin hueso"), "1001"));
        w->cmbCortes->addItem(
            entradaOvina(QStringLiteral("CORTE EN CUARTOS (3 PARTES) CUARTO DELANTERO/TRASERO/"
                                        "CENTRAL - CORTES OVINOS CON HUESO"),
                         "3C"));
        w->cmbCortes->setCurrentIndex(0);
        // The order's production day is its boxes'; its lot, its pieces'.
        sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, IDARTICULO, "
            "FechaElaboracion) VALUES (15, 1, 20, '1001', '16/12/2026')");
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("15"));
        w->modelo().cargar(15);
        // The total is typed apart from the two quartering pieces on record, so a run that stages
        // 3 rows and marks 2 pieces shows that the two counts have different sources.
        w->TxtTotal->setText(QStringLiteral("3"));
        w->modelo().elegirEspecie(estacion::Especie::Bovina);
        w->chkPantalla->setChecked(false);
        w->CHKCONGELADO->setChecked(false);
        w->CHKALVACIO->setChecked(false);
        w->LblFinalizada->setVisible(false);
    }

    // Runs pdftotext on each printed file with "-" as output, which sends the text to standard
    // output, and joins the results. With several files the text does not tell which one a word
    // came from.
    QString textoPdfs() const
    {
        QString texto;
        for (const QString& f : impresos())
            texto += testsupport::runProgram(QStringLiteral("pdftotext"), {f, QStringLiteral("-")});
        return texto;
    }
    // Needs at least one dialog to have been shown, since back() on an empty list is undefined.
    const ui::DialogRecord& ultimoDialogo() const { return testsupport::dialogs().shown().back(); }
    // A NULL result also converts to 0, so an expected 0 is meaningful for COUNT queries but would
    // not tell a NULL column from a zero.
    static int cuenta(const char* consulta) { return valor(consulta).toInt(); }
};

TEST_F(CorridaEtiquetas, OpenCattleOrderIsClosedMarkedStagedAndPrintedOneLabelPerPiece)
{
    w->CHKALVACIO->setChecked(true);
    // The answer is queued before the click because the dialog opens and must be answered inside
    // it. The text is a part of the prompt the answer is meant for.
    testsupport::dialogs().answer(ui::vbYes,
                                  " Se imprimiran las etiquetas para 3 piezas/animales \n"
                                  "Bife angosto sin hueso");
    w->CmdPrimario_Click();

    const ui::DialogRecord& confirmacion = ultimoDialogo();
    EXPECT_EQ(confirmacion.title, "ATENCION");
    EXPECT_TRUE(confirmacion.prompt.endsWith(
        "\nRecuerde que al imprimir las etiquetas se cierra la produccion\n-CONFIRMA ? "))
        << confirmacion.prompt.toStdString();

    // The header is closed with the cut code.
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 15")
                  .toString(),
              "1001");
    EXPECT_FALSE(
        valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 15")
            .isNull());
    // isVisibleTo asks whether the label would show if its window did. The window is never shown
    // in this test, so isVisible would be false whatever the run did.
    EXPECT_TRUE(w->LblFinalizada->isVisibleTo(w.get()));
    EXPECT_TRUE(w->LblFinalizada->text().contains("FINALIZADA"));

    // The order's quartering pieces carry the packing data and the label list; others not.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = '15' AND "
                     "Etiquetas = 'X , 1001' AND ALVACIO = 1 AND CONGELADO = 0 AND "
                     "FechaEmpaque IS NOT NULL"),
              2);
    EXPECT_TRUE(
        valor("SELECT Etiquetas FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = '16'").isNull());

    // One staging row per piece, all alike.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE IDTROPA = 321 AND clasif4 = '15' "
                     "AND Tipo = 'EMPAQUE PRIMARIA' AND clasif2 = 'Bife angosto sin hueso' AND "
                     "clasif = '2026-12-16' AND COL2 = 1 AND COL3 = 0 AND Pagina = 3 AND "
                     "USUARIO LIKE '%|ana'"),
              3);
    EXPECT_EQ(w->TxtCopias->text(), "3");

    // The general label: one page per row, the vacuum-packed name of the article.
    ASSERT_EQ(impresos().size(), 1);
    // Three labels come out as pages of a single file, named after the report it was printed from.
    EXPECT_TRUE(QFileInfo(impresos()[0]).fileName().startsWith("V_MV_ETIQUETA_EMPAQUEPRI_"));
    const QString texto = textoPdfs();
    for (const char* s : {"BIFE ANGOSTO SIN HUESO", "STRIPLOIN", "ENVASADO AL VACIO", "1 de 3",
                          "2 de 3", "3 de 3", "16/12/2026"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    EXPECT_EQ(w->motorInforme().ajustes().formulaSeleccion,
              "{V_MV_TROPA_STOCK.clasif4}='15' AND {V_MV_TROPA_STOCK.IDTROPA}=321 ");
    // Vacuum packed takes the part of the short description after the slash: 'BIFE
    // ANGOSTO/STRIPLOIN' gives STRIPLOIN. Without vacuum or freezing the whole text is used, and
    // frozen takes the supplier's code, as later tests check.
    EXPECT_EQ(w->motorInforme().ajustes().formulas.value(1), "TITULARCUIT='STRIPLOIN'");
    // The number of labels comes from the staging rows, one page per row. Three engine copies on
    // top of three rows would print nine labels.
    EXPECT_EQ(w->motorInforme().ajustes().copias, 1);
}

// A click on a box of another day shows that day in the date field: the run stages the day
// shown, not the order's last box's.
TEST_F(CorridaEtiquetas, TheRunStagesTheDayTheFieldShows)
{
    // A second box with a later day makes the order's last day differ from that of the first box,
    // so the two possible sources of the staged date can be told apart.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, IDARTICULO, "
        "FechaElaboracion) VALUES (15, 2, 21, '1001', '17/12/2026')");
    w->show();
    w->cargaTropa();
    ASSERT_EQ(campo(frmEmpaque2024::kFecha)->text(), QStringLiteral("17/12/2026"));
    // Grid row 0 holds the captions, so row 1 is the box with sequence 1, dated 16/12/2026.
    clicEnCelda(1, grilla_cajas::kKg);
    ASSERT_EQ(campo(frmEmpaque2024::kFecha)->text(), QStringLiteral("16/12/2026"));
    // The cut and the total are set again here so that the run does not depend on what the reload
    // and the click left in them.
    w->cmbCortes->clear();
    w->cmbCortes->addItem(entradaBovina(QStringLiteral("Bife angosto sin hueso"), "1001"));
    w->cmbCortes->setCurrentIndex(0);
    w->TxtTotal->setText(QStringLiteral("3"));
    testsupport::dialogs().answer(ui::vbYes, " Se imprimiran las etiquetas para 3");
    w->CmdPrimario_Click();
    // A zero shows that the queued answer was used, so the confirmation with the total of 3 did
    // open.
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif4 = '15' AND "
                     "clasif = '2026-12-16'"),
              3);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif = '2026-12-17'"), 0);
}

TEST_F(CorridaEtiquetas, FinishedOrderIsNotClosedAgainButPrintsAndMarksAgain)
{
    // A closing date and a controller that the run itself would not write, so any second close
    // would be visible in either column.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = '2026-12-01 10:00:00', "
        "CONTROLADOPOR = 'OTRO' WHERE IDPREPARACION = 15");
    // Staging rows of an earlier run are replaced, those of another order stay.
    sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo) VALUES (321, '15', "
        "'EMPAQUE PRIMARIA')");
    sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo) VALUES (321, '16', "
        "'EMPAQUE PRIMARIA')");
    // Both boxes are ticked to show which one decides the second label line: frozen wins over
    // vacuum packed, as the supplier's code checked below proves.
    w->CHKALVACIO->setChecked(true);
    w->CHKCONGELADO->setChecked(true);
    w->TxtTotal->setText(QStringLiteral("2"));
    for (int corrida = 1; corrida <= 2; ++corrida) {
        testsupport::dialogs().answer(ui::vbYes, "-CONFIRMA ? ");
        w->CmdPrimario_Click();
        // The reminder that printing closes the production belongs to open orders, so it must be
        // absent from the confirmation of a finished one.
        EXPECT_FALSE(ultimoDialogo().prompt.contains("Recuerde")) << corrida;
    }
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB").toString(), "OTRO");
    EXPECT_EQ(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB")
                  .toDateTime()
                  .toString("yyyy-MM-dd HH:mm"),
              "2026-12-01 10:00");
    // Every run appends its code, with no check for one already there: 'X' becomes 'X , 1001'
    // after the first and 'X , 1001 , 1001' after the second.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = '15' AND "
                     "Etiquetas = 'X , 1001 , 1001' AND CONGELADO = 1"),
              2);
    // Two rows, not five: the run deletes the rows of its lot and order before writing its own, so
    // neither the old row nor the first run's two remain.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif4 = '15'"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif4 = '16'"), 1);
    // Frozen: the supplier's article code in place of the short description.
    EXPECT_EQ(w->motorInforme().ajustes().formulas.value(1), "TITULARCUIT='PRV-1001'");
    EXPECT_EQ(impresos().size(), 2);
}

TEST_F(CorridaEtiquetas, SecondRunOnTheSameScreenDoesNotCloseTheOrderAgain)
{
    testsupport::dialogs().answer(ui::vbYes, "Recuerde que al imprimir");
    w->CmdPrimario_Click();
    // The closing date is moved back to a fixed day, since two closes moments apart would carry
    // the same date and a repeated one could go unseen.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = '2026-12-01 10:00:00'");
    // This text names no article, so a second close would replace the 1001 in the header with
    // another code.
    w->cmbCortes->setEditText(QStringLiteral("Otro corte"));
    testsupport::dialogs().answer(ui::vbYes, "-CONFIRMA ? ");
    w->CmdPrimario_Click();
    EXPECT_FALSE(ultimoDialogo().prompt.contains("Recuerde"));
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB").toString(), "1001");
    EXPECT_EQ(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB")
                  .toDateTime()
                  .toString("yyyy-MM-dd"),
              "2026-12-01");
}

TEST_F(CorridaEtiquetas, SheepThreeCutsPrintsThreeFilesAndCreatesTheMissingHeader)
{
    sql("DELETE FROM V_MV_TROPA_EMPAQUE_CAB");
    // The two halves of one animal carry the order in NROREMITO and 'EMP' in TC, the pair by which
    // the 3C report selects its records. Their kilos differ so that both can be found in the
    // printed text.
    sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, FECHA, "
        "LADO, NROREMITO, TC) VALUES (7, 500, 'COR', 1, 9.5, '2026-12-10', 'D', '15', 'EMP')");
    sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, FECHA, "
        "LADO, NROREMITO, TC) VALUES (7, 500, 'COR', 1, 9.7, '2026-12-10', 'I', '15', 'EMP')");
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->cmbCortes->setCurrentIndex(1);
    w->TxtTotal->setText(QStringLiteral("2"));
    testsupport::dialogs().answer(ui::vbYes, "Recuerde que al imprimir");
    w->CmdPrimario_Click();

    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 15")
                  .toString(),
              "3C");
    EXPECT_FALSE(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB").isNull());
    // The typed total of 2 is not used as the number of copies for this cut.
    EXPECT_EQ(w->TxtCopias->text(), "1");
    // No quartering row and no staging row is touched.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE Etiquetas = 'X'"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX"), 0);

    QStringList nombres;
    // Keeps the first five parts between underscores, such as V_MV_ETIQUETA_EMPAQUEPRI_COC, and
    // drops the rest of the name, which varies from file to file.
    for (const QString& f : impresos())
        nombres << QFileInfo(f).fileName().section('_', 0, 4);
    // Sorted so that the comparison does not depend on the order in which the files are listed.
    nombres.sort();
    EXPECT_EQ(nombres.join(' '), "V_MV_ETIQUETA_EMPAQUEPRI_COC V_MV_ETIQUETA_EMPAQUEPRI_COD "
                                 "V_MV_ETIQUETA_EMPAQUEPRI_COT");
    // COT is printed last.
    EXPECT_TRUE(w->motorInforme().ajustes().archivo.endsWith("V_MV_ETIQUETA_EMPAQUEPRI_COT.RPT"));
    EXPECT_EQ(w->motorInforme().ajustes().formulaSeleccion,
              "{V_MV_TROPA_STOCK.nroremito}='15' AND {V_MV_TROPA_STOCK.TC}='EMP'");
    const QString texto = textoPdfs();
    EXPECT_TRUE(texto.contains("9,50 kg")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("9,70 kg"));
}

TEST_F(CorridaEtiquetas, TypedTextNamingNoArticleGetsTheStarCodeAndKeepsItsQuotes)
{
    w->cmbCortes->setEditText(QStringLiteral("  Corte de O'Brien "));
    w->TxtTotal->setText(QStringLiteral("2"));
    // The question shows the text as typed, outer spaces included. Trimming shows up later, in the
    // entry that replaces it.
    testsupport::dialogs().answer(ui::vbYes, "  Corte de O'Brien ");
    w->CmdPrimario_Click();

    // The trimmed text takes the cattle layout, with "*" as a code right-aligned in ten
    // characters: nine spaces and the star.
    EXPECT_EQ(w->cmbCortes->currentText(), QStringLiteral("Corte de O'Brien").leftJustified(100) +
                                               QChar(u'¦') + QString(9, ' ') + "*");
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB").toString(), "*");
    // The doubled quote is SQL's way to write one inside a literal, so the stored text has a
    // single quote. The report formula below needs the same doubling for its own literal.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif2 = 'Corte de O''Brien'"), 2);
    EXPECT_EQ(w->motorInforme().ajustes().formulas.value(0), "NOMBREREP='Corte de O''Brien'");
    EXPECT_EQ(w->motorInforme().ajustes().formulas.value(1), "TITULARCUIT=''");
    EXPECT_TRUE(textoPdfs().contains("CORTE DE O'BRIEN")) << textoPdfs().toStdString();
}

TEST_F(CorridaEtiquetas, TypedTextNamingAnArticleBecomesItsEntry)
{
    // The text equals the article's description without the padding and code of a list entry, so
    // the run has to look the article up to find 1001.
    w->cmbCortes->setEditText(QStringLiteral("Bife angosto sin hueso"));
    testsupport::dialogs().answer(ui::vbYes);
    w->CmdPrimario_Click();
    EXPECT_EQ(w->cmbCortes->currentText(),
              entradaBovina(QStringLiteral("Bife angosto sin hueso"), "1001"));
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB").toString(), "1001");
    EXPECT_EQ(w->motorInforme().ajustes().formulas.value(1),
              "TITULARCUIT='BIFE ANGOSTO/STRIPLOIN'");
}

TEST_F(CorridaEtiquetas, RefusalsWriteAndPrintNothing)
{
    // A null corte picks the first list entry instead of typing a text, and a respuesta of 0
    // stands for a plain OK on a message box.
    struct Caso {
        const char* corte;
        const char* pedido;
        int respuesta;
        const char* mensaje;
    };
    // One refusal for each stage: no label text, the operator's No, and an order number that does
    // not read as a number.
    const Caso casos[] = {
        {"   ", "15", 0, "DEBE ELEGIR EL TIPO DE ETIQUETA"},
        {nullptr, "15", ui::vbNo, "-CONFIRMA ? "},
        {nullptr, "15x", 0, "no es valido"},
    };
    for (const Caso& c : casos) {
        if (c.corte)
            w->cmbCortes->setEditText(QString::fromUtf8(c.corte));
        else
            w->cmbCortes->setCurrentIndex(0);
        campo(frmEmpaque2024::kIdPreparacion)->setText(QString::fromUtf8(c.pedido));
        testsupport::dialogs().answer(c.respuesta ? c.respuesta : ui::vbOK, c.mensaje);
        w->CmdPrimario_Click();
        // The cases share one database, so this also guarantees that the next case starts from an
        // open order with unmarked pieces.
        EXPECT_TRUE(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB").isNull())
            << c.mensaje;
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE Etiquetas = 'X'"), 2);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX"), 0);
        EXPECT_TRUE(impresos().isEmpty());
    }
}

TEST_F(CorridaEtiquetas, LabelListTooLongIsReportedAndTheRunStillPrints)
{
    // The run would append " , 1001", seven characters, and bring the list to 4002. The update has
    // to fail as a whole: both lists are still 3995 long afterwards, neither cut nor extended.
    sql(QStringLiteral("UPDATE V_MV_TROPA_CUARTEODESP SET Etiquetas = '%1' WHERE "
                       "IDCOMPROBANTE = '15'")
            .arg(QString(3995, 'X'))
            .toUtf8()
            .constData());
    testsupport::dialogs().answer(ui::vbYes, "-CONFIRMA ? ");
    testsupport::dialogs().answer(ui::vbOK, "más largo de lo que admite");
    w->CmdPrimario_Click();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE LEN(Etiquetas) = 3995"), 2);
    EXPECT_EQ(impresos().size(), 1);
}

TEST_F(CorridaEtiquetas, ZeroPiecesDeletesOldStagingRowsAndStillRunsTheReport)
{
    sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo) VALUES (321, '15', "
        "'EMPAQUE PRIMARIA')");
    w->TxtTotal->setText(QStringLiteral("0"));
    testsupport::dialogs().answer(ui::vbYes, "para 0 piezas");
    // The label file asks for records: with none the engine's error box opens.
    testsupport::dialogs().answer(ui::vbIgnore, "Ha ocurrido el siguiente error: ");
    w->CmdPrimario_Click();
    // The delete of the earlier rows does not depend on there being new ones to write, so a total
    // of 0 leaves the staging table empty.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX"), 0);
    EXPECT_EQ(w->TxtCopias->text(), "0");
    EXPECT_TRUE(impresos().isEmpty());
}

// The database refuses a staging row part-way: the earlier run's rows stay as they were, none of
// this run's is written, the refusal is told and no label prints (the earlier run's rows would
// print the earlier run's labels).
TEST_F(CorridaEtiquetas, AStagingRowRefusedKeepsTheEarlierRunsRowsAndPrintsNothing)
{
    // Pagina holds the run's total, so 2 marks the earlier run's rows and 3 those of the run under
    // test.
    for (int i = 0; i < 2; ++i)
        sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (321, '15', "
            "'EMPAQUE PRIMARIA', 2)");
    estaciontest::rechazarFilaTras("V_MV_TROPA_AUX", "clasif4 = '15' AND Pagina = 3", 2);
    testsupport::dialogs().answer(ui::vbYes, "-CONFIRMA ? ");
    testsupport::dialogs().answer(ui::vbOK, "fila rechazada");
    w->CmdPrimario_Click();
    // Finding both old rows proves that the delete and the inserts are undone together. A delete
    // kept on its own would leave the order with no staging rows.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif4 = '15' AND Pagina = 2"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE Pagina = 3"), 0);
    EXPECT_TRUE(impresos().isEmpty());
}

TEST_F(CorridaEtiquetas, SixCutsByScreenOpensTheReportInTheWindow)
{
    sql("DELETE FROM V_MV_TROPA_EMPAQUE_CAB");
    sql("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, KG, NROREMITO, TC) VALUES (500, 9.5, '15', "
        "'EMP')");
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->cmbCortes->addItem(
        entradaOvina(QStringLiteral("CARCASA OVINA CONGELADA EN 6 CORTES"), QStringLiteral("6C")));
    // The new entry comes after the two added in SetUp, hence index 2.
    w->cmbCortes->setCurrentIndex(2);
    w->chkPantalla->setChecked(true);
    testsupport::dialogs().answer(ui::vbYes, "-CONFIRMA ? ");
    w->CmdPrimario_Click();
    EXPECT_TRUE(impresos().isEmpty());
    // The cut sets the number of copies here: 6, although the total is still 3.
    EXPECT_EQ(w->TxtCopias->text(), "6");
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB").toString(), "6C");
    EXPECT_TRUE(w->motorInforme().ajustes().archivo.endsWith("/V_MV_ETIQUETA_EMPAQUEPRI_6C.RPT"));
    EXPECT_EQ(w->motorInforme().ajustes().destino, report::DestinoVentana);
    // Fatal, because the report read next exists only if the window was opened.
    ASSERT_NE(w->motorInforme().ventana(), nullptr);
    EXPECT_TRUE(w->motorInforme().ultimoInforme()->texts(0).join(' ').contains("9,50 kg"));
}

// The close meeting the database held by another station is the busy database's question. Given
// up there, nothing is closed, marked, staged or printed and the order does not show finished;
// tried again once the other station let go, the run is whole.
TEST_F(CorridaEtiquetas, ACloseThatFailsIsToldAndLeftThereDoesNothing)
{
    // Undoes what a run writes in the header and the pieces, so both passes start from an open,
    // unmarked order. Staging rows and printed files are not cleared here.
    const auto preparar = [&] {
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = 'EMPAQUE', FECHA_FINALIZACION = "
            "NULL WHERE IDPREPARACION = 15");
        sql("UPDATE V_MV_TROPA_CUARTEODESP SET Etiquetas = 'X', FechaEmpaque = NULL WHERE "
            "IDCOMPROBANTE = '15'");
        w->LblFinalizada->setVisible(false);
    };
    // Cancel has to go first: it leaves no staging rows and no files, so the counts of the second
    // pass are its own. After a whole run the zeros expected from Cancel would not hold.
    for (const int respuesta : {ui::vbCancel, ui::vbRetry}) {
        SCOPED_TRACE(respuesta);
        preparar();
        {
            const estaciontest::Respuestas operador([&](const ui::DialogRecord& caja) {
                // The low three bits of a message box style name its buttons; icon and default
                // button lie above them. A yes/no box with a question icon is 4 + 32 = 36, and 36
                // & 7 is 4, vbYesNo.
                const int estilo = caja.style & 7;
                // The other station takes the database while the operator confirms the run,
                // and lets go before the operator answers "Reintentar".
                if (estilo == ui::vbYesNo)
                    otraEstacionTomaLaBase();
                // The confirmation also passes through here after the database has been taken, so
                // its answer comes from desistir. What remains below is the busy database's
                // question.
                if (estilo != ui::vbRetryCancel)
                    return estaciontest::Respuestas::desistir(caja);
                // The lock must be gone before Retry is returned, or the repeated close would meet
                // it again and ask a second time.
                if (respuesta == ui::vbRetry)
                    otraEstacionSueltaLaBase();
                return respuesta;
            });
            w->CmdPrimario_Click();
            // With Cancel the other station still holds the database at this point, and the
            // queries below would run into its lock.
            otraEstacionSueltaLaBase();
            // One question exactly: Cancel is not followed by another attempt that asks again, and
            // Retry succeeds the first time.
            EXPECT_EQ(operador.preguntasDeBaseOcupada(), 1);
        }

        const bool entera = respuesta == ui::vbRetry;
        EXPECT_EQ(!valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                         "IDPREPARACION = 15")
                       .isNull(),
                  entera);
        EXPECT_EQ(w->LblFinalizada->isVisibleTo(w.get()), entera);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = '15' "
                         "AND Etiquetas = 'X , 1001'"),
                  entera ? 2 : 0);
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX"), entera ? 3 : 0);
        EXPECT_EQ(impresos().size(), entera ? 1 : 0);
    }
}

} // namespace

// The run with the link lost anywhere: the order is closed, its pieces marked once and its
// staging rows written whole, or what is missing was told; the window shows the order finished
// exactly when the database holds it so.
TEST_F(CorridaEtiquetas, ALinkLostAnywhereLeavesTheRunWholeOrTold)
{
    // The sweep takes the connection and three steps: restore the starting state, run the click,
    // and check what is left after a cut. It returns how many positions it covered.
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = 'EMPAQUE', "
                 "FECHA_FINALIZACION = NULL WHERE IDPREPARACION = 15");
             sql("UPDATE V_MV_TROPA_CUARTEODESP SET Etiquetas = 'X', FechaEmpaque = NULL WHERE "
                 "IDCOMPROBANTE = '15'");
             // The earlier run's rows of the lot and order.
             sql("DELETE FROM V_MV_TROPA_AUX");
             sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (321, '15', "
                 "'EMPAQUE PRIMARIA', 2)");
             sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (321, '15', "
                 "'EMPAQUE PRIMARIA', 2)");
             w->LblFinalizada->setVisible(false);
         },
         [&] { w->CmdPrimario_Click(); },
         [&](const testsupport::Corte& corte) {
             // Read from the database rather than from the window, so that the label can be
             // compared with what was really stored.
             const bool cerrada =
                 !valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                        "IDPREPARACION = 15")
                      .isNull();
             EXPECT_EQ(w->LblFinalizada->isVisibleTo(w.get()), cerrada);
             const int marcadas = cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE "
                                         "IDCOMPROBANTE = '15' AND Etiquetas = 'X , 1001'");
             const int viejas = cuenta("SELECT COUNT(*) FROM V_MV_TROPA_CUARTEODESP WHERE "
                                       "IDCOMPROBANTE = '15' AND Etiquetas = 'X'");
             // A piece marked twice would read 'X , 1001 , 1001' and match neither query, so the
             // sum would fall below 2.
             EXPECT_EQ(marcadas + viejas, 2) << "each piece marked once or not at all";
             // The earlier run's rows, or this run's whole.
             const int anteriores = cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE Pagina = 2");
             const int staged = cuenta("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE Pagina = 3");
             // The swap is all or nothing. Mixed counts such as 2 and 3, or 0 and 0, would mean
             // that the delete and the inserts were not kept together.
             EXPECT_TRUE((anteriores == 2 && staged == 0) || (anteriores == 0 && staged == 3))
                 << anteriores << " " << staged;
             if (corte.respuesta != testsupport::Respuesta::Reintentar)
                 return; // the run's own question was answered No
             const bool entera = cerrada && marcadas == 2 && staged == 3;
             if (!entera) {
                 // The first box is the run's own confirmation, so a count above 1 means that at
                 // least one more was shown to tell of the failure.
                 EXPECT_GT(corte.cajas, 1) << "a part not written is told";
             }
         }});
    // Guards against a sweep that cuts nowhere or hardly anywhere, in which case the checks above
    // would pass without having tested much.
    EXPECT_GE(posiciones, 6);
}
