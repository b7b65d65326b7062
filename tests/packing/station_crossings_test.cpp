// Crossings of the station's roads, walked through the window as an operator walks them: a piece
// scanned while a box is chosen for rewrite, a rewrite ended after a new piece, pieces of the
// other species, products of the other species, "Nueva " after a piece, a closed order, the
// keyboard alone, the rewrite's banner, and "N&uevo" of the product look-up. Each once wrote a
// wrong box or showed a wrong screen.
#include "station_grid_fixture.h"
#include "station_lookup_window.h"

#include "packing/station/box_grid_columns.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace
{

namespace gc = grilla_cajas;
using estaciontest::Camino;
using estaciontest::kBovino;
using estaciontest::kOvino;

const QString kSinPieza = QStringLiteral("cargue una pieza valida antes de confirmar la caja");

class Cruces : public Camino
{
  protected:
    // The mark a stock half carries: its order ("" free).
    static QString marcaMedia(int idStock)
    {
        return lang::textOf(valor(QStringLiteral("SELECT NROREMITO FROM V_MV_TROPA_STOCK WHERE "
                                                 "ID = %1")
                                      .arg(idStock)
                                      .toUtf8()
                                      .constData()));
    }
    // A fresh station window on the same plant, started for the species.
    void reiniciarEstacion(int especie, const char* modo = "")
    {
        w.reset();
        w = std::make_unique<frmEmpaque2024>();
        w->motorInforme().setPdfFolder(pdfs);
        arrancar(especie, modo);
    }
    QString banner() const { return w->FrmBalanza->title(); }
    // The banner is drawn whole inside the scale panel.
    bool bannerEntero() const
    {
        return QFontMetrics(w->FrmBalanza->font()).horizontalAdvance(banner()) + 20 <=
               w->FrmBalanza->width();
    }
};

// Another station's writes on the order, on a connection of its own.
void otraEstacion(const QString& sentencia)
{
    ado::Connection otra;
    otra.Open(core::gDB().gCnn.ConnectionString());
    otra.Execute(sentencia);
}

// Another station's boxes as the grid shows them: a box it deleted leaves the grid, the boxes it
// wrote take their places by number whatever the order of their writes, and a box it rewrote
// shows its kilos once read, at the latest when the operator chooses it.
TEST_F(Cruces, TheGridShowsTheOrdersBoxesAsTheDatabaseHoldsThemInOrder)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    const QString pedido = QString::number(w->modelo().pedido()->numero);
    const auto caja = [&](int secuencia, int kg) {
        otraEstacion(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, "
                                    "IDARTICULO, Bultos) VALUES (%1, %2, %3, '%4', 1)")
                         .arg(pedido)
                         .arg(secuencia)
                         .arg(kg)
                         .arg(QStringLiteral("LOMO").rightJustified(25)));
    };
    caja(2, 30);
    caja(3, 31);
    caja(4, 32);
    otraEstacion(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = 33 WHERE IDPREPARACION = %1 "
                                "AND SECUENCIA = 2")
                     .arg(pedido));
    otraEstacion(QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = %1 AND "
                                "SECUENCIA = 3")
                     .arg(pedido));
    // This station's next box reads what the other wrote.
    pesar(200);
    QTest::mouseClick(w->CmdAgregar, Qt::LeftButton);
    ASSERT_EQ(cajas(), 4);
    const auto filas = [&] {
        QStringList f;
        for (int r = gc::kPrimeraFila; r < w->MSFlexGrid5->Rows(); ++r)
            f << celda(r, gc::kSec) + u'=' + celda(r, gc::kKg);
        return f;
    };
    EXPECT_EQ(filas(), (QStringList{"1=20", "2=33", "4=32", "5=20", "="}));

    // A box rewritten since, chosen: its row and KILOS show what the database holds.
    otraEstacion(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = 44 WHERE IDPREPARACION = %1 "
                                "AND SECUENCIA = 4")
                     .arg(pedido));
    clicEnCelda(3, gc::kKg);
    EXPECT_EQ(celda(3, gc::kSec), QStringLiteral("4"));
    EXPECT_EQ(celda(3, gc::kKg), QStringLiteral("44"));
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), QStringLiteral("44"));
}

// A piece scanned while a box is chosen ends the rewrite: the next weighing is the new piece's
// own box, and the chosen box keeps its weight, lot and label.
TEST_F(Cruces, ScanningAPieceWhileABoxIsChosenEndsTheRewrite)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    const int primera = celda(1, gc::kId).toInt();
    etiquetasNuevas();

    clicEnCelda(1, gc::kKg);
    ASSERT_TRUE(banner().contains(QStringLiteral("REESCRIBE LA CAJA 1")));
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D4"));
    EXPECT_EQ(banner(), "Balanza");
    empacar(QStringLiteral("LOMO"), 315);

    ASSERT_EQ(cajas(), 2);
    EXPECT_DOUBLE_EQ(filaCaja(primera)["KG"].toDouble(), 20);
    EXPECT_EQ(filaCaja(primera)["IDTROPA"].toInt(), 101);
    const QVariantMap nueva = ultimaCaja();
    EXPECT_EQ(nueva["IDTROPA"].toInt(), 102);
    EXPECT_EQ(nueva["IDPLANILLA"].toInt(), 2);
    EXPECT_EQ(nueva["CLAVEROMANEO"].toInt(), 4);
    EXPECT_DOUBLE_EQ(nueva["KG"].toDouble(), 31.5);
    const QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains(QStringLiteral("31,50 kg"))) << etiquetas[0].toStdString();
}

// A rewrite ended after a new piece was accepted gives back the operator's entries, never the
// sheet copied from the chosen box: the next box (and so its label) is the new piece's lot and
// sheet.
TEST_F(Cruces, AfterARewriteEndsTheNextBoxIsTheNewPiecesLotAndSheet)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    etiquetasNuevas();

    clicEnCelda(1, gc::kKg);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D4"));
    // A click on the row without a box ends any rewrite.
    clicEnCelda(w->MSFlexGrid5->Rows() - 1, gc::kKg);
    empacar(QStringLiteral("LOMO"), 250);

    ASSERT_EQ(cajas(), 2);
    const QVariantMap caja = ultimaCaja();
    EXPECT_EQ(caja["IDTROPA"].toInt(), 102);
    EXPECT_EQ(caja["IDPLANILLA"].toInt(), 2);
    EXPECT_EQ(w->lblplanilla->text(), "2");
}

// A piece of the other species is refused with both species named: nothing is marked, and no
// box can be confirmed without a piece of the order's species.
TEST_F(Cruces, APieceOfTheOtherSpeciesIsRefusedNamingBoth)
{
    struct Caso {
        int especie;
        const char* codigo;
        const char* mensaje;
        const char* producto;
        const char* marca; // the piece's row and its mark column
    };
    const Caso casos[] = {
        {kBovino, "D3", "La pieza D3 es de especie OVINA: esta estacion empaca especie BOVINA",
         "LOMO", "SELECT NROREMITO FROM V_MV_TROPA_STOCK WHERE IDTROPA = 201"},
        {kOvino, "C1", "La pieza C1 es de especie BOVINA: esta estacion empaca especie OVINA", "6C",
         "SELECT IDCOMPROBANTE FROM V_MV_TROPA_CUARTEODESP WHERE ID = 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        reiniciarEstacion(c.especie);
        testsupport::dialogs().clear();
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        teclear(frmEmpaque2024::kPieza, QString::fromLatin1(c.codigo));
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_TRUE(lang::textOf(valor(c.marca)).isEmpty());
        EXPECT_TRUE(listados().isEmpty());

        teclear(frmEmpaque2024::kCategoria, QString::fromLatin1(c.producto));
        teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
        pesar(100);
        testsupport::dialogs().answer(ui::vbOK, kSinPieza);
        w->CmdAgregar->click();
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_EQ(cajas(), 0);
    }
}

// "Confirma Pesada" applies the product check Enter applies: a product of the other species is
// refused there too, and no box is written with it.
TEST_F(Cruces, ABoxTakesOnlyAProductOfTheOrdersSpecies)
{
    struct Caso {
        int especie;
        const char* pieza;
        const char* producto;
        const char* mensaje;
    };
    const Caso casos[] = {
        {kBovino, "D1", "COC", "VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA DES Y RUBRO B"},
        {kOvino, "D3", "LOMO", "VALORES PERMITIDO PARA OVINOS: COC   COT    COD   6C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.producto);
        // The order empty again: a piece left in it would make it of that piece's species.
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL WHERE NROREMITO = '5'");
        reiniciarEstacion(c.especie);
        testsupport::dialogs().clear();
        teclear(frmEmpaque2024::kPieza, QString::fromLatin1(c.pieza));
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        teclear(frmEmpaque2024::kCategoria, QString::fromLatin1(c.producto));
        campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("1"));
        pesar(200);
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        w->CmdAgregar->click();
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_EQ(cajas(), 0);
        EXPECT_TRUE(etiquetasNuevas().isEmpty());
    }
}

// Secondary packing of a sheep order (closed with "6C") packs sheep products with the sheep
// label, and refuses a cattle product.
TEST_F(Cruces, SecondaryPackingOfASheepOrderTakesSheepProductsWithTheSheepLabel)
{
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, CONTROLADOPOR, "
        "FECHA_FINALIZACION) VALUES (7, '2026-12-16', 'ana', '6C', '2026-12-16 10:00:00')");
    arrancar(-1, "S");
    ASSERT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), "7");
    // Refused on Enter and again on "Confirma Pesada".
    testsupport::dialogs()
        .answer(ui::vbOK, QStringLiteral("VALORES PERMITIDO PARA OVINOS"))
        .answer(ui::vbOK, QStringLiteral("VALORES PERMITIDO PARA OVINOS"));
    empacar(QStringLiteral("LOMO"), 200);
    EXPECT_EQ(cajas(), 0);

    empacar(QStringLiteral("6C"), 191);
    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(ultimaCaja()["IDPREPARACION"].toInt(), 7);
    const QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains(QStringLiteral("CARNE OVINA"))) << etiquetas[0].toStdString();
    EXPECT_FALSE(etiquetas[0].contains(QStringLiteral("BOVINA"))) << etiquetas[0].toStdString();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

// "Nueva " ends the piece of the order left: the next box waits for a piece of the new order.
TEST_F(Cruces, NuevaEndsThePieceOfThePreviousOrder)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);

    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Inicia un nuevo proceso"));
    menu.fila = kBovino;
    w->CmdNueva->click();
    menu.fila = -1;
    ASSERT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), "6");
    EXPECT_TRUE(w->lbltropa->text().isEmpty());

    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
    pesar(200);
    testsupport::dialogs().answer(ui::vbOK, kSinPieza);
    QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 1);
}

// The label run closes the order on screen at once: its boxes can no longer be deleted or
// rewritten, and no piece is marked into it.
TEST_F(Cruces, AClosedOrderTakesNoMoreCorrectionsOrPieces)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    w->cmbCortes->setCurrentIndex(w->BuscarCodigoEnCombo(w->cmbCortes, QStringLiteral("LOMO")));
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Se imprimiran las etiquetas"));
    w->CmdPrimario->click();
    ASSERT_FALSE(
        valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 5")
            .isNull());

    for (QWidget* control :
         {static_cast<QWidget*>(w->CmdBorrarCuarteo), static_cast<QWidget*>(w->cmdReimprimirUno),
          static_cast<QWidget*>(w->CmdCargar), static_cast<QWidget*>(w->CmdOtro),
          static_cast<QWidget*>(campo(frmEmpaque2024::kPieza))})
        EXPECT_FALSE(control->isEnabledTo(w.get())) << control->objectName().toStdString();

    // The operator tries anyway: the box stays, no piece is marked, and the scan is told why.
    clicEnCelda(1, gc::kKg);
    QTest::mouseClick(w->CmdBorrarCuarteo, Qt::LeftButton);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("esta finalizada"));
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D4"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 1);
    EXPECT_TRUE(marcaMedia(5).isEmpty());
}

// An order another station has finished takes no piece here.
TEST_F(Cruces, AnOrderFinishedAtAnotherStationTakesNoPiece)
{
    arrancar(kBovino);
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = getDate() WHERE IDPREPARACION = 5");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("esta finalizada"));
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D4"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_TRUE(marcaMedia(5).isEmpty());
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_FALSE(w->CmdAgregar->isEnabled());
}

// The keyboard carries the whole road: scan and Enter, product and Enter, pieces and Enter,
// Alt+P and Enter pack a box; Enter on the empty piece field tells the piece is missing and
// keeps the accepted piece, and Tab leaves it.
TEST_F(Cruces, TheKeyboardAlonePacksABox)
{
    arrancar(kBovino);
    QLineEdit* pieza = campo(frmEmpaque2024::kPieza);
    ASSERT_TRUE(enfocado(frmEmpaque2024::kPieza));
    const auto teclas = [](const QString& texto) {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    // Enter with nothing typed tells the piece is missing.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("debe informar la pieza"));
    QTest::keyClick(pieza, Qt::Key_Return);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    testsupport::dialogs().clear();

    // The scan: accepted, the road goes on to the product.
    teclas(QStringLiteral("D1"));
    ASSERT_EQ(w->lbltropa->text(), "101");
    EXPECT_TRUE(enfocado(frmEmpaque2024::kCategoria));
    // Back on the empty piece field, Enter tells the same and keeps the piece; Tab leaves the
    // field.
    pieza->setFocus();
    ASSERT_TRUE(enfocado(frmEmpaque2024::kPieza));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("debe informar la pieza"));
    QTest::keyClick(pieza, Qt::Key_Return);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    testsupport::dialogs().clear();
    EXPECT_EQ(w->lbltropa->text(), "101");
    QTest::keyClick(pieza, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pieza->hasFocus(); }, 2000));
    EXPECT_NE(QApplication::focusWidget(), w->CmdCargar);
    pieza->setFocus();
    QTest::keyClick(pieza, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pieza->hasFocus(); }, 2000));

    // Product, pieces, weight, box.
    campo(frmEmpaque2024::kCategoria)->setFocus();
    ASSERT_TRUE(enfocado(frmEmpaque2024::kCategoria));
    teclas(QStringLiteral("LOMO"));
    ASSERT_TRUE(enfocado(frmEmpaque2024::kPiezas));
    teclas(QStringLiteral("1"));
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    ASSERT_TRUE(balanza.command(QStringLiteral("weight 254")));
    auto* lector = w->findChild<platform::serial::ScaleReader*>();
    ASSERT_NE(lector, nullptr);
    QSignalSpy tramas(lector, &platform::serial::ScaleReader::frameReceived);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 101);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 25.4);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());

    // The next box of the same piece and product: Alt+P and Enter.
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    ASSERT_TRUE(balanza.command(QStringLiteral("weight 261")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(cajas(), 2);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 26.1);

    // The next piece with the same product: its scan and Enter lead straight to the kilos.
    pieza->setFocus();
    ASSERT_TRUE(enfocado(frmEmpaque2024::kPieza));
    teclas(QStringLiteral("D4"));
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    ASSERT_TRUE(balanza.command(QStringLiteral("weight 240")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(cajas(), 3);
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 102);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

// The rewrite's banner shows its whole text and the box, and only while a rewrite is armed.
TEST_F(Cruces, TheRewriteBannerShowsTheBoxOnlyWhileARewriteIsArmed)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    empacar(QStringLiteral("BIFE"), 210);
    ASSERT_EQ(cajas(), 2);

    clicEnCelda(1, gc::kKg);
    EXPECT_TRUE(banner().endsWith(QStringLiteral("REESCRIBE LA CAJA 1"))) << banner().toStdString();
    EXPECT_TRUE(bannerEntero()) << banner().toStdString();
    // "Borrar" deletes it: the banner goes.
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Esta seguro de borrar"));
    w->CmdBorrarCuarteo->click();
    EXPECT_EQ(banner(), "Balanza");

    // "Reimprimir/Modificar" ends it as well.
    clicEnCelda(2, gc::kKg);
    EXPECT_TRUE(banner().endsWith(QStringLiteral("REESCRIBE LA CAJA 2"))) << banner().toStdString();
    w->cmdReimprimirUno->click();
    EXPECT_EQ(banner(), "Balanza");

    // Edit mode rewrites no box by weighing: no banner.
    reiniciarEstacion(-1, "Edita");
    clicEnCelda(1, gc::kKg);
    EXPECT_EQ(banner(), "Balanza");
}

// "N&uevo" of the station's product look-up says the option is not implemented, without a
// platform error first.
TEST_F(Cruces, NuevoInTheProductLookUpSaysTheOptionIsNotImplemented)
{
    arrancar(kBovino);
    QLineEdit* producto = campo(frmEmpaque2024::kCategoria);
    producto->setFocus();
    ASSERT_TRUE(enfocado(frmEmpaque2024::kCategoria));
    bool mostrada = false;
    estaciontest::alMostrarse([&](lookup::Lib_FrmCons3& v) {
        mostrada = true;
        QTest::mouseClick(v.CmdNuevo, Qt::LeftButton);
        v.CmdCancelar_Click();
    });
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Opcion no Implementada!"));
    QTest::keyClick(producto, Qt::Key_F5);
    EXPECT_TRUE(mostrada);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_FALSE(testsupport::dialogs().shown()[0].prompt.contains(QStringLiteral("(53)")));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

} // namespace
