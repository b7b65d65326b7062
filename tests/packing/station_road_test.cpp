// The station's road as an operator walks it, started as the program starts it on a small plant:
// the species chosen at start, a piece typed and confirmed with Enter, the pieces, the simulated
// scale's weight, the box with its label PDF, and the label run that closes the order; and the
// roads that once put a wrong lot, weight or species on a box.
#include "station_grid_fixture.h"

#include "packing/station/box_grid_columns.h"
#include "packing/station/station_inicio.h"
#include "platform/grid/flex_grid.h"
#include "platform/serial/scale_reader.h"
#include "platform/serial_fake_scale.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace
{

namespace gc = grilla_cajas;
using estaciontest::Camino;
using estaciontest::kBovino;
using estaciontest::kOvino;
using estaciontest::kSeisCortes;

// ---- One road per species, start to closed order ----------------------------------------

TEST_F(Camino, CattleRoadFromStartToClosedOrder)
{
    arrancar(kBovino);
    ASSERT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), "5");
    EXPECT_FALSE(w->EsOvino());
    EXPECT_EQ(w->cmbCortes->count(), 2); // LOMO and BIFE
    ASSERT_TRUE(enfocado(frmEmpaque2024::kPieza));

    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    EXPECT_EQ(w->lbltropa->text(), "101");
    EXPECT_EQ(listados(), QStringList{"D1"});
    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    EXPECT_EQ(w->lblCategoria->text(), "LOMO VACUNO");
    teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
    EXPECT_TRUE(enfocado(frmEmpaque2024::kKilos));
    pesar(254);
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), "25,4");
    w->CmdAgregar->click();

    ASSERT_EQ(cajas(), 1);
    const QVariantMap caja = ultimaCaja();
    EXPECT_EQ(caja["IDTROPA"].toInt(), 101);
    EXPECT_EQ(caja["IDPLANILLA"].toInt(), 1);
    EXPECT_EQ(caja["IDPREPARACION"].toInt(), 5);
    EXPECT_EQ(caja["CLAVEROMANEO"].toInt(), 1); // the weight-list row of "D1"
    EXPECT_DOUBLE_EQ(caja["KG"].toDouble(), 25.4);
    QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("CARNE BOVINA")) << etiquetas[0].toStdString();
    EXPECT_TRUE(etiquetas[0].contains("25,40 kg")) << etiquetas[0].toStdString();

    // The label run of the cut closes the order and prints; the order takes no more boxes.
    w->cmbCortes->setCurrentIndex(w->BuscarCodigoEnCombo(w->cmbCortes, QStringLiteral("LOMO")));
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Se imprimiran las etiquetas"));
    w->CmdPrimario->click();
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 5")
                  .toString(),
              "LOMO");
    EXPECT_FALSE(
        valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 5")
            .isNull());
    EXPECT_EQ(etiquetasNuevas().size(), 1);
    EXPECT_FALSE(w->CmdAgregar->isEnabled());
    EXPECT_FALSE(w->CMdPesar->isEnabled());
    EXPECT_FALSE(campo(frmEmpaque2024::kKilos)->isEnabled());
}

TEST_F(Camino, SheepRoadFromStartToClosedOrder)
{
    arrancar(kOvino);
    ASSERT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), "5");
    // The open order ("EMPAQUE") leaves the species chosen: the sheep cut list.
    EXPECT_TRUE(w->EsOvino());
    ASSERT_EQ(w->cmbCortes->count(), 2);
    EXPECT_TRUE(w->cmbCortes->itemText(0).startsWith(kSeisCortes));

    teclear(frmEmpaque2024::kPieza, QStringLiteral("d3"));
    EXPECT_EQ(w->lbltropa->text(), "201");
    EXPECT_TRUE(w->EsOvino()); // "Cargar  >" shows the order's state again
    // The sheep product passes the sheep check.
    empacar(QStringLiteral("6C"), 191);
    ASSERT_EQ(cajas(), 1);
    const QVariantMap caja = ultimaCaja();
    EXPECT_EQ(caja["IDTROPA"].toInt(), 201);
    EXPECT_EQ(caja["CLAVEROMANEO"].toInt(), 3);
    EXPECT_EQ(caja["IDARTICULO"].toString().trimmed(), "6C");
    QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("CARNE OVINA")) << etiquetas[0].toStdString();
    EXPECT_FALSE(etiquetas[0].contains("BOVINA")) << etiquetas[0].toStdString();
    EXPECT_TRUE(etiquetas[0].contains("19,10 kg")) << etiquetas[0].toStdString();

    // Reloading the order keeps the species too.
    w->CmdIniciar->click();
    EXPECT_TRUE(w->EsOvino());
    EXPECT_TRUE(w->cmbCortes->itemText(0).startsWith(kSeisCortes));

    w->cmbCortes->setCurrentIndex(0);
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Se imprimiran las etiquetas"));
    w->CmdPrimario->click();
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 5")
                  .toString(),
              "6C");
    etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1); // one label file for the half of the order
    EXPECT_TRUE(etiquetas[0].contains("MEDIA DERECHA")) << etiquetas[0].toStdString();
    EXPECT_FALSE(w->CmdAgregar->isEnabled());
}

// ---- The species holds ------------------------------------------------------------------

TEST_F(Camino, SpeciesChosenHoldsOverOpenOrdersAndCutCodesStillTellIt)
{
    arrancar(kOvino);
    // "Cargar" on the open order, a piece, and F5 on the product: all stay ovine.
    w->CmdIniciar->click();
    EXPECT_TRUE(w->EsOvino());
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D3"));
    EXPECT_TRUE(w->EsOvino());
    EXPECT_TRUE(w->cmbCortes->itemText(0).startsWith(kSeisCortes));
    // A cattle product is refused with the sheep message.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("VALORES PERMITIDO PARA OVINOS"));
    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    EXPECT_TRUE(w->ErrorValidacion());

    // An order closed with a cattle cut code is a cattle order; with a sheep code, a sheep one.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, CONTROLADOPOR, "
        "FECHA_FINALIZACION) VALUES (3, '2026-12-10', 'ana', 'LOMO', '2026-12-11')");
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("3"));
    w->CmdIniciar->click();
    EXPECT_FALSE(w->EsOvino());
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = '3C' WHERE IDPREPARACION = 3");
    w->CmdIniciar->click();
    EXPECT_TRUE(w->EsOvino());
}

// ---- A refused piece leaves nothing behind ------------------------------------------------

TEST_F(Camino, RefusedPieceLeavesNoLotSheetOrWeightAndNoBoxUntilAValidPiece)
{
    arrancar(kBovino);
    const struct {
        const char* codigo;
        const char* mensaje;
    } casos[] = {
        {"D2", "ESTA PIEZA FUE PROCESADA 1"},                               // taken by order 1
        {"D99", "Pieza inexistente!"},        {"X1", "Pieza inexistente!"}, // no such kind of piece
        {"DX", "Pieza inexistente!"},         {"12", "Pieza inexistente!"},
    };
    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("1"));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        testsupport::dialogs().clear();
        teclear(frmEmpaque2024::kPieza, QStringLiteral("D1")); // a good piece first
        ASSERT_EQ(w->lbltropa->text(), "101");
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(caso.mensaje));
        teclear(frmEmpaque2024::kPieza, QString::fromUtf8(caso.codigo));
        ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
        EXPECT_EQ(testsupport::dialogs().shown()[0].title, "Aviso al operador...");
        for (QLabel* l : {w->lbltropa, w->lblplanilla, w->lblLado, w->lblKg, w->LblEspecie})
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
        EXPECT_TRUE(campo(frmEmpaque2024::kKilosAnimal)->text().isEmpty());
        // No box until a valid piece: the weight is refused with a message.
        const int antes = cajas();
        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("cargue una pieza valida"));
        pesar(200);
        w->CmdAgregar->click();
        EXPECT_EQ(cajas(), antes);
    }
    // A valid piece again: its box carries its own lot and sheet.
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    pesar(200);
    w->CmdAgregar->click();
    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 101);
    EXPECT_EQ(ultimaCaja()["IDPLANILLA"].toInt(), 1);
}

// ---- The rewrite of a box is visible and ends ---------------------------------------------

TEST_F(Camino, GridClickRewritesOneBoxVisiblyReprintsItAndThenAddsBoxesAgain)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    empacar(QStringLiteral("BIFE"), 210);
    ASSERT_EQ(cajas(), 2);
    const int primera = celda(1, gc::kId).toInt();
    etiquetasNuevas();

    clicEnCelda(1, gc::kKg);
    EXPECT_TRUE(w->FrmBalanza->title().contains("REESCRIBE LA CAJA 1"))
        << w->FrmBalanza->title().toStdString();
    pesar(222);
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 2);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT KG FROM V_MV_TROPA_EMPAQUE WHERE ID = %1")
                               .arg(primera)
                               .toUtf8()
                               .constData())
                         .toDouble(),
                     22.2);
    EXPECT_EQ(celda(1, gc::kKg), "22,2");
    QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("22,20 kg")) << etiquetas[0].toStdString();
    EXPECT_TRUE(etiquetas[0].contains("LOMO VACUNO")) << etiquetas[0].toStdString();
    // The rewrite ended: the frame says so and the next weighing is a new box of the piece
    // with the product the operator had.
    EXPECT_EQ(w->FrmBalanza->title(), "Balanza");
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), "BIFE");
    pesar(230);
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 3);
    EXPECT_EQ(ultimaCaja()["IDARTICULO"].toString().trimmed(), "BIFE");
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 101);

    // "Cancelar" and a click on the empty row end a rewrite as well.
    clicEnCelda(2, gc::kKg);
    EXPECT_NE(w->FrmBalanza->title(), "Balanza");
    clicEnCelda(w->MSFlexGrid5->Rows() - 1, gc::kKg);
    EXPECT_EQ(w->FrmBalanza->title(), "Balanza");
    EXPECT_FALSE(w->ModoModificacion());
    clicEnCelda(2, gc::kKg);
    w->CmdInicializa->click();
    EXPECT_EQ(w->FrmBalanza->title(), "Balanza");
    EXPECT_FALSE(w->ModoModificacion());
}

// ---- A finished order takes no box -------------------------------------------------------

TEST_F(Camino, FinishedOrderTakesNoBoxEvenWhenAnotherStationClosedIt)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("1"));
    pesar(200);
    // Another station closes the order meanwhile: the confirmation refuses, weighing stops.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = '2026-12-16 10:00:00' WHERE "
        "IDPREPARACION = 5");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("esta finalizada"));
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 0);
    EXPECT_FALSE(w->CmdAgregar->isEnabled());
    EXPECT_FALSE(w->CMdPesar->isEnabled());
    // Enter in the kilos field weighs nothing either.
    QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
    EXPECT_EQ(cajas(), 0);

    // "Finalizar" on an open order does the same.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL WHERE IDPREPARACION = 5");
    w->CmdIniciar->click();
    EXPECT_TRUE(w->CmdAgregar->isEnabled());
    testsupport::dialogs()
        .answer(ui::vbYes, QStringLiteral("marca como finalizado"))
        .answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"))
        .answer(ui::vbNo, QStringLiteral("Inicia un nuevo proceso"));
    w->CmdFinalizar->click();
    EXPECT_FALSE(w->CmdAgregar->isEnabled());
    EXPECT_FALSE(w->CMdPesar->isEnabled());
}

// ---- The confirmation checks what it writes ----------------------------------------------

TEST_F(Camino, ConfirmationRefusesAnUnknownProductAndAnOrderNotLoaded)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("1"));
    pesar(200);
    // A product typed without Enter that no article has.
    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("NADA"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("El articulo ingresado no existe!"));
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 0);
    // Another order number typed but not loaded: the box would go to it.
    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("LOMO"));
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("9"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("no esta cargada"));
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 0);
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("5"));
    w->CmdAgregar->click();
    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(ultimaCaja()["IDPREPARACION"].toInt(), 5);
    EXPECT_TRUE(testsupport::dialogs().pending() == 0);
}

// ---- The road without the mouse ----------------------------------------------------------

TEST_F(Camino, KeysCarryTheRoadAndListsHandTheFocusOn)
{
    arrancar(kOvino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D3"));
    // The accepted piece hands the road on to its product.
    ASSERT_TRUE(enfocado(frmEmpaque2024::kCategoria));
    // A cut chosen with the keys hands the focus to the pieces: what is typed next is the
    // pieces, never the cut's code.
    w->cmbCortes->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->cmbCortes->hasFocus(); }, 2000));
    QTest::keyClick(w->cmbCortes, Qt::Key_Down);
    ASSERT_TRUE(enfocado(frmEmpaque2024::kPiezas));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(campo(frmEmpaque2024::kPiezas)->text(), "1");
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), "6C");
    EXPECT_TRUE(enfocado(frmEmpaque2024::kKilos));

    // A click on the product list's chosen entry chooses it again.
    w->cargarArticulos();
    ASSERT_GT(w->LstProductos->count(), 0);
    w->LstProductos->setCurrentRow(0);
    const QString elegido = campo(frmEmpaque2024::kCategoria)->text();
    ASSERT_FALSE(elegido.isEmpty());
    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("otro"));
    const QRect r = w->LstProductos->visualItemRect(w->LstProductos->item(0));
    QTest::mouseClick(w->LstProductos->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), elegido);

    // "Cancelar" resets the screen: the piece and the weighing go, and the grid and the product
    // list are emptied; the order and its cut list stay.
    empacar(QStringLiteral("6C"), 200);
    ASSERT_EQ(cajas(), 1);
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("12"));
    const int cortes = w->cmbCortes->count();
    w->CmdInicializa->click();
    EXPECT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), "5");
    EXPECT_TRUE(celda(1, gc::kKg).isEmpty());
    EXPECT_EQ(w->cmbCortes->count(), cortes);
    EXPECT_EQ(w->LstProductos->count(), 0);
    EXPECT_EQ(listados(), QStringList{"D3"});
    EXPECT_TRUE(w->lbltropa->text().isEmpty());
    EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());
    EXPECT_TRUE(campo(frmEmpaque2024::kPieza)->text().isEmpty());
    // The next piece, by Enter alone, readies the weighing again.
    EXPECT_FALSE(w->FrmBalanza->isEnabled());
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D3"));
    EXPECT_TRUE(w->FrmBalanza->isEnabled());
}

// ---- Edit mode ---------------------------------------------------------------------------

TEST_F(Camino, EditModeEditsTheCellDoubleClickedConfirmsWithoutAPieceAndReprints)
{
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, SECUENCIA, "
        "FechaElaboracion, FechaAlta, IDPREPARACION, Bultos) VALUES (1, 101, 21.7, "
        "'                     LOMO', 1, '2026-12-16', '2026-12-16 08:00:00', 5, 1)");
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, SECUENCIA, "
        "FechaElaboracion, FechaAlta, IDPREPARACION, Bultos) VALUES (1, 101, 19.9, "
        "'                     BIFE', 2, '2026-12-16', '2026-12-16 08:05:00', 5, 1)");
    arrancar(-1, "Edita");
    ASSERT_EQ(celda(1, gc::kKg), "21,7");
    // Nothing to confirm before a correction.
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());

    clicEnCelda(1, gc::kKg, true);
    ASSERT_TRUE(w->txtEdit->isVisible());
    // The cell's text with the cursor at its end.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->txtEdit, Qt::Key_Backspace);
    QTest::keyClicks(w->txtEdit, QStringLiteral("2,5"));
    QTest::keyClick(w->txtEdit, Qt::Key_Return);
    EXPECT_EQ(celda(1, gc::kKg), "22,5");
    EXPECT_EQ(celda(1, gc::kBultos), "1");
    // Reachable without a piece.
    EXPECT_TRUE(w->cmdConfirmar->isEnabled());

    etiquetasNuevas();
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    w->cmdConfirmar->click();
    EXPECT_DOUBLE_EQ(valor("SELECT KG FROM V_MV_TROPA_EMPAQUE WHERE SECUENCIA = 1").toDouble(),
                     22.5);
    // Only the changed box's label is printed again, with its new weight.
    const QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("22,50 kg")) << etiquetas[0].toStdString();
}

// ---- Automatic-reading seconds -----------------------------------------------------------

TEST_F(Camino, StoredReadingSecondsAreShownAsStoredAndSetTheReadingInterval)
{
    const struct {
        const char* guardado;
        const char* mostrado;
        int intervalo;
    } casos[] = {{"0", "3", 3000},
                 {"7", "7", 7000},
                 {"20", "20", 20000},
                 {"100", "100", 5000},
                 {"0.5", "0.5", 500}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.guardado);
        w->AplicarOpcionesBalanza(false, true, QString::fromUtf8(caso.guardado));
        EXPECT_EQ(w->TxtSegundos->text(), caso.mostrado);
        EXPECT_EQ(w->Timer1->interval(), caso.intervalo);
    }
}

} // namespace
