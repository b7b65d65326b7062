// The station's window as a view of its model, walked with the operator's keys: a scan that
// reaches the kilos, the weight typed or read as the one number the row, the grid and the label
// carry, an order of the other species, "Reimprimir/Modificar" and Alt+P on a chosen box, the grid
// redrawn from what was written, a label that cannot be printed, the causes the messages name,
// the status line once a write goes through again, "Cancelar" and the cell editor's double click.
#include "station_grid_fixture.h"

#include "core/errores.h"
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "platform/serial/scale_reader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

namespace vista_estacion
{

namespace gc = grilla_cajas;
using estaciontest::kBovino;
using estaciontest::kOvino;

class Vista : public estaciontest::Camino
{
  protected:
    // Keys into whatever has the focus, as the scanner or the operator types them.
    static void teclas(const QString& texto, bool enter = true)
    {
        QTest::keyClicks(QApplication::focusWidget(), texto);
        if (enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Piece D1 scanned, product LOMO and one piece entered: the box waits for its kilos.
    void cajaDeD1()
    {
        teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
        teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
        teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
    }
    // A scanner's code and its Enter, each key where the focus is when it is typed.
    static void escaner(const QString& codigo)
    {
        for (const QChar c : codigo)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The field emptied and focused, then the text typed into it.
    void enCampo(int indice, const QString& texto, bool enter = true)
    {
        QLineEdit* c = campo(indice);
        c->setFocus();
        ASSERT_TRUE(enfocado(indice));
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Delete);
        teclas(texto, enter);
    }
    void enKilos(const QString& texto, bool enter = true)
    {
        enCampo(frmEmpaque2024::kKilos, texto, enter);
    }
    static double kgDeCaja(int id)
    {
        return valor(QStringLiteral("SELECT KG FROM V_MV_TROPA_EMPAQUE WHERE ID = %1")
                         .arg(id)
                         .toUtf8()
                         .constData())
            .toDouble();
    }
    // A box of order 5 written by another station.
    static void cajaAjena(const char* articulo, double kg, int secuencia)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, "
                           "SECUENCIA, FechaElaboracion, FechaAlta, IDPREPARACION, Bultos) VALUES "
                           "(1, 101, %1, '%2', %3, '2026-12-16', '2026-12-16 08:00:00', 5, 1)")
                .arg(kg)
                .arg(QString::fromLatin1(articulo).rightJustified(25, u' '))
                .arg(secuencia)
                .toUtf8()
                .constData());
    }
    static QString log()
    {
        QFile f(core::rutaLogPrograma());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// ---- The scanner's next piece reaches the kilos ------------------------------------------

TEST_F(Vista, APieceCodeTypedIntoKilosIsThatPiecesScanNeverAWeight)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));

    // The next piece scanned while the kilos keep the focus: it is that piece, and its box
    // takes its key.
    teclas(QStringLiteral("D4"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    EXPECT_EQ(w->lbltropa->text(), "102");
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    altP(210);
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    teclas(QString());
    ASSERT_EQ(cajas(), 2);
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 102);
    EXPECT_EQ(ultimaCaja()["CLAVEROMANEO"].toInt(), 4);

    // A refused scan there leaves no earlier piece to pack: Alt+P and Enter write nothing.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("ESTA PIEZA FUE PROCESADA 1"));
    teclas(QStringLiteral("D2"));
    EXPECT_TRUE(w->lbltropa->text().isEmpty());
    EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("cargue una pieza valida"));
    altP(220);
    teclas(QString());
    EXPECT_EQ(cajas(), 2);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

// Keys typed while "Confirma Pesada" has the focus go on to the kilos with it: a scan typed there
// is the next piece's, never a weight of the piece before.
TEST_F(Vista, AScanTypedOnConfirmWeighingIsTheNextPiecesScan)
{
    arrancar(kBovino);
    w->ChkBalanza->setChecked(false);
    cajaDeD1();
    enKilos(QStringLiteral("20"));
    ASSERT_EQ(cajas(), 1);

    w->CmdAgregar->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CmdAgregar->hasFocus(); }, 2000));
    escaner(QStringLiteral("D4"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    EXPECT_EQ(cajas(), 1);
    EXPECT_EQ(w->lbltropa->text(), "102");
    enKilos(QStringLiteral("21"));
    ASSERT_EQ(cajas(), 2);
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 102);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 21);
}

// Whatever the scanner types into KILOS after the weight shown there is a scan: the piece it
// names, the accepted one told as such, or a refusal that leaves no piece to pack.
TEST_F(Vista, TextTypedIntoKilosIsAScanOrRefusedNeverAWeight)
{
    arrancar(kBovino);
    cajaDeD1();
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));

    // The accepted piece scanned again: told, and it stays.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("La pieza D1 ya esta cargada"));
    escaner(QStringLiteral("D1"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(w->lbltropa->text(), "101");
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));

    // The next piece scanned after the weight the scale put there.
    altP(200);
    ASSERT_FALSE(campo(frmEmpaque2024::kKilos)->hasSelectedText());
    testsupport::dialogs().clear();
    escaner(QStringLiteral("D4"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    EXPECT_EQ(w->lbltropa->text(), "102");

    // A scan nothing identifies: refused as no number, and no piece stays to pack.
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    altP(210);
    const QString refusado = campo(frmEmpaque2024::kKilos)->text() + QStringLiteral("X1");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("no es un numero: ") + refusado);
    escaner(QStringLiteral("X1"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_TRUE(w->lbltropa->text().isEmpty());
    // Its text is selected: the next entry replaces it.
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->selectedText(), refusado);
    altP(220);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("cargue una pieza valida"));
    teclas(QString());
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 0);
}

// ---- One weight ----------------------------------------------------------------------------

TEST_F(Vista, TypedKilosAreTheOneWeightOfRowGridKilosAndLabel)
{
    arrancar(kBovino);
    w->ChkBalanza->setChecked(false);
    cajaDeD1();
    etiquetasNuevas();
    enKilos(QStringLiteral("12,345"));
    ASSERT_EQ(cajas(), 1);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 12.35);
    EXPECT_EQ(celda(1, gc::kKg), "12,35");
    const QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("12,35 kg")) << etiquetas[0].toStdString();

    // Kilos typed that are no weight are told as such, never as below the minimum.
    const struct {
        const char* tecleado;
        const char* mensaje;
    } casos[] = {{"abc", "no es un numero: abc"},
                 {"1e3", "no es un numero: 1e3"},
                 {"12,3,4", "no es un numero"},
                 {"-7", "es negativo"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tecleado);
        testsupport::dialogs().clear();
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(caso.mensaje));
        enKilos(QString::fromUtf8(caso.tecleado));
        EXPECT_EQ(cajas(), 1);
        ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
        EXPECT_FALSE(testsupport::dialogs().shown()[0].prompt.contains("minimo"));
    }
}

// "PESAR" follows "Usa Balanza" as the operator ticks it: with the scale off a press would
// change nothing and say nothing.
TEST_F(Vista, WeighFollowsTheScaleSwitch)
{
    arrancar(kBovino);
    for (const bool usa : {false, true, false}) {
        if (w->ChkBalanza->isChecked() != usa)
            QTest::mouseClick(w->ChkBalanza, Qt::LeftButton);
        ASSERT_EQ(w->ChkBalanza->isChecked(), usa);
        EXPECT_EQ(w->CMdPesar->isEnabled(), usa);
    }
}

TEST_F(Vista, ANegativeScaleReadingIsToldAsNegative)
{
    arrancar(kBovino);
    cajaDeD1();
    ASSERT_TRUE(balanza.command(QStringLiteral("mode negative")));
    auto* lector = w->findChild<platform::serial::ScaleReader*>();
    ASSERT_NE(lector, nullptr);
    QSignalSpy tramas(lector, &platform::serial::ScaleReader::frameReceived);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("peso negativo"));
    teclas(QString());
    EXPECT_EQ(cajas(), 0);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

// ---- Every message names its cause ---------------------------------------------------------

// Wherever a weight is typed (KILOS with the scale off, "Kg Actual", "Reimprimir/Modificar"), a
// text that is no weight is told with its cause and the text read; nothing is written. Below and
// above the limits are told where limits apply.
TEST_F(Vista, KilosTypedAnywhereAreToldWithTheirCause)
{
    arrancar(kBovino);
    QTest::mouseClick(w->ChkBalanza, Qt::LeftButton);
    ASSERT_FALSE(w->ChkBalanza->isChecked());
    cajaDeD1();
    enKilos(QStringLiteral("25"));
    ASSERT_EQ(cajas(), 1);
    const int id = celda(1, gc::kId).toInt();
    const QString marcaD1 = primeraFila(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE "
                                                       "IDTROPA = 101"))["KGCUARTEOINGRESO"]
                                .toString();

    const struct {
        const char* texto;
        const char* enKilos; // nullptr: no message there
        const char* enKgActual;
        const char* enReimprimir;
    } casos[] = {
        {"abc", "no es un numero: abc", "no es un numero: abc", "no es un numero: abc"},
        {"1e3", "no es un numero: 1e3", "no es un numero: 1e3", "no es un numero: 1e3"},
        {"-7", "es negativo: -7", "es negativo: -7", "es negativo: -7"},
        {"99999999999999999999", "demasiado grande: 99999999999999999999",
         "demasiado grande: 99999999999999999999", "demasiado grande: 99999999999999999999"},
        // Enter on an empty KILOS goes back to the product: nothing to tell there.
        {"", nullptr, "Falta el kilaje", "Falta el kilaje"},
        {"4,99", "menor al minimo permitido", "menor al minimo permitido", nullptr},
        {"600,01", "mayor al maximo permitido", "mayor al maximo permitido", nullptr},
    };
    const auto dicho = [](const char* mensaje, const std::function<void()>& hacer) {
        if (!mensaje)
            return;
        SCOPED_TRACE(mensaje);
        testsupport::dialogs().clear();
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(mensaje));
        hacer();
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromUtf8(c.texto);
        // The piece scanned again (told it is the one accepted, unless a text in KILOS that held
        // a letter ended it): any rewrite given up, the box waits for its kilos.
        testsupport::dialogs().clear();
        if (w->modelo().pieza())
            testsupport::dialogs().answer(ui::vbOK, QStringLiteral("ya esta cargada"));
        teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
        ASSERT_EQ(testsupport::dialogs().pending(), 0);
        ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
        dicho(c.enKilos, [&] { enKilos(texto); });
        dicho(c.enKgActual, [&] { enCampo(frmEmpaque2024::kKilosAnimal, texto); });
        dicho(c.enReimprimir, [&] {
            clicEnCelda(1, gc::kKg);
            enKilos(texto, false);
            w->cmdReimprimirUno->click();
        });
        EXPECT_EQ(cajas(), 1);
        EXPECT_DOUBLE_EQ(kgDeCaja(id), 25);
        EXPECT_EQ(primeraFila(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE IDTROPA = "
                                             "101"))["KGCUARTEOINGRESO"]
                      .toString(),
                  marcaD1);
    }
}

// The pieces of a box are a whole number: another text in "Piezas" is told at its Enter, which
// keeps the focus there, and again when the box is confirmed; no box is written.
TEST_F(Vista, PiecesThatAreNoNumberAreToldAndWriteNoBox)
{
    arrancar(kBovino);
    QTest::mouseClick(w->ChkBalanza, Qt::LeftButton);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    const struct {
        const char* piezas;
        const char* mensaje;
    } casos[] = {
        {"abc", "La cantidad de piezas ingresada no es un numero entero: abc"},
        {"3 cajas", "La cantidad de piezas ingresada no es un numero entero: 3 cajas"},
        {"2,5", "La cantidad de piezas ingresada no es un numero entero: 2,5"},
        {"99999999999", "La cantidad de piezas ingresada es demasiado grande: 99999999999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.piezas);
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
        enCampo(frmEmpaque2024::kPiezas, QString::fromUtf8(c.piezas));
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_TRUE(enfocado(frmEmpaque2024::kPiezas));
    }
    // Typed without its Enter, the text reaches the confirmation, which tells it.
    enCampo(frmEmpaque2024::kPiezas, QStringLiteral("x"), false);
    testsupport::dialogs().answer(
        ui::vbOK, QStringLiteral("La cantidad de piezas ingresada no es un numero entero: x"));
    enKilos(QStringLiteral("25"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 0);

    enCampo(frmEmpaque2024::kPiezas, QStringLiteral("2"));
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    enKilos(QStringLiteral("25"));
    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(ultimaCaja()["BULTOS"].toInt(), 2);
}

// A text in the order field that names no order is told, by its Enter or by "Cargar", and the
// screen keeps the order it shows: its pieces, its boxes, the box being packed.
TEST_F(Vista, AnOrderFieldThatNamesNoOrderIsToldAndTheScreenStays)
{
    arrancar(kBovino);
    QTest::mouseClick(w->ChkBalanza, Qt::LeftButton);
    cajaDeD1();
    enKilos(QStringLiteral("25"));
    ASSERT_EQ(cajas(), 1);
    const auto pantalla = [&] {
        return QStringList{celda(1, gc::kId), QString::number(w->ListVTropas->topLevelItemCount()),
                           campo(frmEmpaque2024::kCategoria)->text(),
                           campo(frmEmpaque2024::kPiezas)->text(), w->lbltropa->text()};
    };
    const QStringList antes = pantalla();
    ASSERT_EQ(antes[1], "1");

    const struct {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"abc", "El texto ingresado no es un numero de orden de produccion: abc"},
        {"-5", "El texto ingresado no es un numero de orden de produccion: -5"},
        {"", "Debe informar el numero de la orden de produccion!"},
        {"1234567890", "El numero de orden de produccion ingresado es demasiado grande: "
                       "1234567890"},
    };
    for (const bool porBoton : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.texto) + (porBoton ? " Cargar" : " Enter"));
            testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.mensaje));
            enCampo(frmEmpaque2024::kIdPreparacion, QString::fromUtf8(c.texto), !porBoton);
            if (porBoton)
                w->CmdIniciar->click();
            EXPECT_EQ(testsupport::dialogs().pending(), 0);
            EXPECT_EQ(pantalla(), antes);
            ASSERT_TRUE(w->modelo().pedido().has_value());
            EXPECT_EQ(w->modelo().pedido()->numero, 5);
            EXPECT_TRUE(enfocado(frmEmpaque2024::kIdPreparacion));
        }
    }
    // The order's own number opens it again.
    testsupport::dialogs().clear();
    enCampo(frmEmpaque2024::kIdPreparacion, QStringLiteral("5"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    EXPECT_EQ(celda(1, gc::kId), antes[0]);
}

// ---- The order's species -------------------------------------------------------------------

TEST_F(Vista, ASheepStationNeitherPacksRewritesDeletesNorClosesACattleOrder)
{
    cajaAjena("LOMO", 21.7, 1);
    arrancar(kOvino);
    ASSERT_EQ(celda(1, gc::kKg), "21,7");
    const int id = celda(1, gc::kId).toInt();

    // The rewrite by a weighing, by "Reimprimir/Modificar" and the deletion are refused; the
    // deletion before its question is asked.
    clicEnCelda(1, gc::kKg);
    altP(95);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("es de especie BOVINA y esta "
                                                           "estacion empaca especie OVINA"));
    teclas(QString());
    EXPECT_DOUBLE_EQ(kgDeCaja(id), 21.7);
    EXPECT_EQ(celda(1, gc::kKg), "21,7");
    clicEnCelda(1, gc::kKg);
    etiquetasNuevas();
    enKilos(QStringLiteral("9,5"), false);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("especie BOVINA"));
    w->cmdReimprimirUno->click();
    EXPECT_DOUBLE_EQ(kgDeCaja(id), 21.7);
    EXPECT_TRUE(etiquetasNuevas().isEmpty()); // no label of the other species' file
    clicEnCelda(1, gc::kKg);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("especie BOVINA"));
    w->CmdBorrarCuarteo->click();
    EXPECT_EQ(cajas(), 1);
    // The kilos 0 of "Reimprimir/Modificar" delete the box: refused the same way, unasked.
    clicEnCelda(1, gc::kKg);
    enKilos(QStringLiteral("0"), false);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("especie BOVINA"));
    w->cmdReimprimirUno->click();
    EXPECT_EQ(cajas(), 1);

    // A sheep piece is not packed into it, nor is it closed.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("especie BOVINA"));
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D3"));
    EXPECT_TRUE(w->lbltropa->text().isEmpty());
    EXPECT_TRUE(listados().isEmpty());
    w->cmbCortes->setCurrentIndex(0);
    // Refused before the operator is asked to confirm the run, or the finishing.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("especie BOVINA"));
    w->CmdPrimario->click();
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("especie BOVINA"));
    w->CmdFinalizar->click();
    EXPECT_TRUE(
        valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 5")
            .isNull());
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 1);
}

// ---- "Reimprimir/Modificar" and Alt+P on a chosen box ------------------------------------

TEST_F(Vista, ReprintModifyWritesTheKilosTypedAndAltPOnAChosenBoxLeadsToKilos)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    const int id = celda(1, gc::kId).toInt();
    etiquetasNuevas();

    // With the scale in use, the kilos typed for a correction are written.
    clicEnCelda(1, gc::kKg);
    enKilos(QStringLiteral("30"), false);
    w->cmdReimprimirUno->click();
    EXPECT_DOUBLE_EQ(kgDeCaja(id), 30);
    EXPECT_EQ(celda(1, gc::kKg), "30");
    QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("30,00 kg")) << etiquetas[0].toStdString();

    // With the scale off no limit applies to it.
    w->ChkBalanza->setChecked(false);
    clicEnCelda(1, gc::kKg);
    enKilos(QStringLiteral("700"), false);
    w->cmdReimprimirUno->click();
    EXPECT_DOUBLE_EQ(kgDeCaja(id), 700);
    EXPECT_EQ(celda(1, gc::kKg), "700");

    // Alt+P on the chosen box takes the focus to the kilos, so Enter rewrites it.
    w->ChkBalanza->setChecked(true);
    clicEnCelda(1, gc::kKg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MSFlexGrid5->hasFocus(); }, 2000));
    altP(222);
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    teclas(QString());
    EXPECT_DOUBLE_EQ(kgDeCaja(id), 22.2);
    EXPECT_EQ(celda(1, gc::kKg), "22,2");
    EXPECT_EQ(cajas(), 1);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());

    // Enter on the grid goes on to the kilos as well.
    clicEnCelda(1, gc::kKg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MSFlexGrid5->hasFocus(); }, 2000));
    QTest::keyClick(w->MSFlexGrid5, Qt::Key_Return);
    EXPECT_TRUE(enfocado(frmEmpaque2024::kKilos));
}

// A weighing made before a box is chosen is not that box's weight: the rewrite waits for its
// own.
TEST_F(Vista, AWeighingMadeBeforeChoosingABoxDoesNotRewriteIt)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    const int id = celda(1, gc::kId).toInt();
    altP(385);
    clicEnCelda(1, gc::kKg);
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), "20");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("presione PESAR"));
    w->CmdAgregar->click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_DOUBLE_EQ(kgDeCaja(id), 20);
}

// Enter on the box grid, or a second click on the box chosen, goes on to the kilos; where the
// weighing is closed it tells why.
TEST_F(Vista, TheChosenBoxGoesOnToItsWeighingOrTellsWhyItIsClosed)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    const auto enterEnGrilla = [&](const char* mensaje) {
        clicEnCelda(1, gc::kKg);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->MSFlexGrid5->hasFocus(); }, 2000));
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(mensaje));
        QTest::keyClick(w->MSFlexGrid5, Qt::Key_Return);
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
    };

    clicEnCelda(1, gc::kKg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MSFlexGrid5->hasFocus(); }, 2000));
    clicEnCelda(1, gc::kArticulo);
    EXPECT_TRUE(enfocado(frmEmpaque2024::kKilos));

    // After the screen's reset, until a piece is loaded.
    w->CmdInicializa->click();
    ASSERT_FALSE(w->FrmBalanza->isEnabled());
    enterEnGrilla("cargue una pieza valida");

    // An order another station finished.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = getDate() WHERE IDPREPARACION = 5");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("esta finalizada"));
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D4"));
    ASSERT_FALSE(campo(frmEmpaque2024::kKilos)->isEnabled());
    enterEnGrilla("La orden de produccion 5 esta finalizada");
    EXPECT_EQ(cajas(), 1);
}

// ---- The grid shows the boxes as written ---------------------------------------------------

TEST_F(Vista, TheGridShowsEveryBoxAsWrittenAndNamesABoxDeletedElsewhereByItsNumber)
{
    // A box of another order first, so box identities and numbers differ.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, SECUENCIA, "
        "IDPREPARACION, Bultos) VALUES (1, 101, 10, 'LOMO', 1, 4, 1)");
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    empacar(QStringLiteral("BIFE"), 210);
    ASSERT_EQ(cajas(), 3);
    const int primera = celda(1, gc::kId).toInt();
    const int segunda = celda(2, gc::kId).toInt();
    ASSERT_NE(primera, 1);

    // Another station rewrites the second box; this one rewrites the first: both rows show
    // what the database holds.
    sql(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET KG = 33, Bultos = 3 WHERE ID = %1")
            .arg(segunda)
            .toUtf8()
            .constData());
    clicEnCelda(1, gc::kKg);
    altP(222);
    teclas(QString());
    EXPECT_EQ(celda(1, gc::kKg), "22,2");
    EXPECT_EQ(celda(2, gc::kKg), "33");
    EXPECT_EQ(celda(2, gc::kBultos), "3");

    // Another station deletes the first box: the rewrite of it says so by the grid's number,
    // and its row goes.
    clicEnCelda(1, gc::kKg);
    sql(QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = %1")
            .arg(primera)
            .toUtf8()
            .constData());
    altP(230);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("La caja 1 fue borrada por otra "
                                                           "estacion"));
    teclas(QString());
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    for (int fila = gc::kPrimeraFila; fila < w->MSFlexGrid5->Rows(); ++fila)
        EXPECT_NE(w->MSFlexGrid5->RowData(fila), primera) << fila;
    EXPECT_EQ(w->FrmBalanza->title(), "Balanza");
    EXPECT_EQ(cajas(), 2);
}

// ---- A label that cannot be printed --------------------------------------------------------

TEST_F(Vista, ALabelThatCannotBePrintedIsToldLoggedAndReprintedLater)
{
    const QString archivo = QStringLiteral("V_MV_ETIQUETA_EMPAQUESEC_6C.RPT");
    const QString ruta =
        QDir(testsupport::inProgramFolder(QStringLiteral("reports"))).filePath(archivo);
    const QString aparte = ruta + QStringLiteral(".aparte");
    ASSERT_TRUE(QFile::rename(ruta, aparte));
    arrancar(kOvino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D3"));
    testsupport::dialogs().answer(ui::vbIgnore, archivo);
    empacar(QStringLiteral("6C"), 191);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(celda(1, gc::kKg), "19,1");
    EXPECT_TRUE(log().contains(archivo)) << log().toStdString();
    EXPECT_TRUE(etiquetasNuevas().isEmpty());

    // The layout back, "Reimprimir" prints the box as it was written.
    ASSERT_TRUE(QFile::rename(aparte, ruta));
    clicEnCelda(1, gc::kKg);
    w->cmdReimprimirUno->click();
    const QStringList etiquetas = etiquetasNuevas();
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].contains("19,10 kg")) << etiquetas[0].toStdString();
    EXPECT_EQ(cajas(), 1);
}

// ---- The status line -----------------------------------------------------------------------

// The status line tells the outcome of the last write: after a lasting failure (a read-only
// database), once a box is written and listed again it no longer says that nothing was written.
TEST_F(Vista, TheStatusLineNoLongerSaysTheWriteFailedOnceABoxIsWritten)
{
    arrancar(kBovino);
    QTest::mouseClick(w->ChkBalanza, Qt::LeftButton);
    cajaDeD1();
    testsupport::pragmaEnSesiones(QStringLiteral("PRAGMA query_only = 1"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("solo lectura"));
    enKilos(QStringLiteral("25"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_TRUE(w->sbStatusBar->currentMessage().isEmpty());
    // Told once in a box; the next failure on the status line.
    enKilos(QStringLiteral("25"));
    EXPECT_TRUE(w->sbStatusBar->currentMessage().startsWith(u"No se grabó nada"))
        << w->sbStatusBar->currentMessage().toStdString();
    ASSERT_EQ(cajas(), 0);

    testsupport::pragmaEnSesiones(QStringLiteral("PRAGMA query_only = 0"));
    enKilos(QStringLiteral("25"));
    ASSERT_EQ(cajas(), 1);
    EXPECT_EQ(celda(1, gc::kKg), "25");
    EXPECT_FALSE(w->sbStatusBar->currentMessage().contains(u"No se grab"))
        << w->sbStatusBar->currentMessage().toStdString();
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
}

// ---- "Cancelar" and the cell editor ----------------------------------------------------------

TEST_F(Vista, CancelResetsTheScreenAsTheResetDoes)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(celda(1, gc::kKg), "20");
    ASSERT_GT(w->LstProductos->count(), 0);
    sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
        "'Romaneo_PesoMinimoValido', '7')");
    w->CmdInicializa->click();
    EXPECT_TRUE(celda(1, gc::kKg).isEmpty());
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);
    EXPECT_EQ(w->LstProductos->count(), 0);
    EXPECT_EQ(w->lblMinimo->text(), "Minimo Permitido : 7 kg");
    EXPECT_DOUBLE_EQ(w->PesoMinimo(), 7);
    EXPECT_FALSE(w->ModoModificacion());
}

TEST_F(Vista, InEditModeCancelDisablesTheConfirmationAndADoubleClickEditsAtTheEnd)
{
    cajaAjena("LOMO", 21.7, 1);
    arrancar(-1, "Edita");
    // Nothing corrected yet: nothing to confirm.
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    clicEnCelda(1, gc::kKg, true);
    ASSERT_TRUE(w->txtEdit->isVisible());
    EXPECT_EQ(w->txtEdit->text(), "21,7");
    EXPECT_FALSE(w->txtEdit->hasSelectedText());
    EXPECT_EQ(w->txtEdit->cursorPosition(), 4);
    QTest::keyClicks(w->txtEdit, QStringLiteral("5"));
    EXPECT_EQ(w->txtEdit->text(), "21,75");
    // Esc drops the text: still nothing to confirm; Enter gives it to the box.
    QTest::keyClick(w->txtEdit, Qt::Key_Escape);
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    clicEnCelda(1, gc::kKg, true);
    QTest::keyClicks(w->txtEdit, QStringLiteral("5"));
    QTest::keyClick(w->txtEdit, Qt::Key_Return);
    EXPECT_EQ(celda(1, gc::kKg), "21,75");
    EXPECT_TRUE(w->cmdConfirmar->isEnabled());

    w->CmdInicializa->click();
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
}

} // namespace vista_estacion
