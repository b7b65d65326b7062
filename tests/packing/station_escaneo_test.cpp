// A scan is a scan wherever it lands: the scanner's code and its Enter, typed at a scanner's
// speed or reading as a piece code, reach the model as that piece's scan whatever has the focus
// (a field, the box grid, a button, a check box, the order field), leave the field they went
// into as it was, and give up any rewrite; a refused or unreadable one leaves no piece to pack.
// Questions: a scanner's keys never answer one, and one that deletes or closes has No as its
// default. KILOS is the operator's while they type into it, whatever the automatic reading does,
// and Enter before the scale answered says so.
#include "station_grid_fixture.h"

#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "platform/serial/scale_reader.h"
#include "support/timed_keys.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

namespace escaneo_estacion
{

namespace gc = grilla_cajas;

// A bound on waiting for the event loop that no busy machine reaches: a wait ends as soon as its
// condition holds.
constexpr int kEspera = 120000;
using estaciontest::kBovino;
using testsupport::kPersonGapMs;
using testsupport::kScannerGapMs;

class Escaneo : public estaciontest::Camino
{
  protected:
    // The scanner (or a person) types the code and its Enter, each key where the focus is when
    // it arrives, `intervalo` ms apart.
    void escanear(const QString& codigo, int intervalo = kScannerGapMs)
    {
        // With no control focused the keys go to the window itself.
        for (const testsupport::TimedKey& k : testsupport::typedKeys(codigo, reloj_, intervalo))
            testsupport::sendTimedKey(
                QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), k);
        reloj_ += 100000;
    }
    // The keys of a scan, as typed into a message box while it is open.
    QList<testsupport::TimedKey> teclasDeEscaneo(const QString& codigo)
    {
        const QList<testsupport::TimedKey> teclas =
            testsupport::typedKeys(codigo, reloj_, kScannerGapMs);
        reloj_ += 100000;
        return teclas;
    }
    // Piece D1 packed into one box of LOMO, one piece, 20 kg; the focus back in KILOS.
    void primeraCaja()
    {
        arrancar(kBovino);
        teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
        empacar(QStringLiteral("LOMO"), 200);
        ASSERT_EQ(cajas(), 1);
        ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
        primera_ = celda(1, gc::kId).toInt();
    }
    // Alt+P from wherever the focus is, the scale answering, and Enter there.
    void pesarYConfirmar(int decimas)
    {
        altP(decimas);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static double kgDeCaja(int id) { return filaCaja(id)["KG"].toDouble(); }
    // The grid row that shows a box; -1 when none does.
    int filaDeCaja(int id) const
    {
        for (int fila = gc::kPrimeraFila; fila < w->MSFlexGrid5->Rows(); ++fila)
            if (w->MSFlexGrid5->RowData(fila) == id)
                return fila;
        return -1;
    }

    int primera_ = 0;
    quint64 reloj_ = 5000000;
};

// ---- Where the scan lands ------------------------------------------------------------------

// Where the focus is left after the first box, and how.
struct Lugar {
    const char* nombre;
    std::function<void(Escaneo&)> preparar;
};

class EscaneoDondeCae : public Escaneo, public testing::WithParamInterface<std::pair<int, int>>
{
  public:
    static const QList<Lugar>& lugares();
    static void clic(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    using Escaneo::campo;
    using Escaneo::clicEnCelda;
    estaciontest::MenuEspecie& menuEspecie() { return menu; }
};

const QList<Lugar>& EscaneoDondeCae::lugares()
{
    static const QList<Lugar> l = {
        {"TheBoxGridWithABoxChosen",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             e.clicEnCelda(1, gc::kKg);
             ASSERT_TRUE(e.w->ModoModificacion());
         }},
        {"ReprintModify",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             e.clicEnCelda(1, gc::kKg);
             e.clic(e.w->cmdReimprimirUno);
         }},
        {"TheDeleteQuestionAnsweredNo",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             e.clicEnCelda(1, gc::kKg);
             testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Esta seguro de borrar"));
             e.clic(e.w->CmdBorrarCuarteo);
         }},
        {"UseScaleClicked",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             e.clic(e.w->ChkBalanza);
             e.clic(e.w->ChkBalanza);
             ASSERT_TRUE(e.w->ChkBalanza->isChecked());
         }},
        {"ProductAfterADoubleEnter",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             QTest::keyClick(e.campo(frmEmpaque2024::kKilos), Qt::Key_Return);
         }},
        {"PiecesAfterLoad",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             e.clic(e.w->CmdIniciar);
         }},
        {"PiecesAfterNew",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Inicia un nuevo proceso"));
             e.menuEspecie().fila = kBovino;
             e.clic(e.w->CmdNueva);
             e.menuEspecie().fila = -1;
             // The window is active again once the species menu has closed.
             e.w->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(e.w.get(), kEspera));
         }},
        {"TheOrderField",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             e.clic(e.campo(frmEmpaque2024::kIdPreparacion));
         }},
        {"Kilos", [](Escaneo&) {}},
        {"NoControl",
         [](Escaneo& t) {
             auto& e = static_cast<EscaneoDondeCae&>(t);
             // A key typed into a field first, then the focus gone from every control.
             testsupport::sendTimedKey(e.campo(frmEmpaque2024::kKilos),
                                       {Qt::Key_Escape, QStringLiteral("\x1b"), 1});
             QApplication::focusWidget()->clearFocus();
             ASSERT_EQ(QApplication::focusWidget(), nullptr);
         }},
    };
    return l;
}

// Wherever the focus is, the scan is that piece's: no message, the field it went into as it was,
// the chosen box left alone, and the next Alt+P and Enter write a box of the scanned piece.
TEST_P(EscaneoDondeCae, TheScanIsThatPiecesAndItsBoxFollows)
{
    const Lugar& lugar = lugares()[GetParam().first];
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    ASSERT_NO_FATAL_FAILURE(lugar.preparar(*this));
    ASSERT_EQ(testsupport::dialogs().pending(), 0);
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
    const QString enFoco = foco->objectName();
    // What the operator had entered (a chosen box's product, given up with its rewrite, comes
    // back as the operator typed it).
    const auto entradas = [&] {
        return QStringList{lang::Trim(campo(frmEmpaque2024::kCategoria)->text()),
                           campo(frmEmpaque2024::kPiezas)->text(),
                           campo(frmEmpaque2024::kIdPreparacion)->text()};
    };
    const QStringList antes = entradas();
    testsupport::dialogs().clear();

    escanear(QStringLiteral("D4"), GetParam().second);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty())
        << "in " << enFoco.toStdString() << ": "
        << testsupport::dialogs().shown().value(0).prompt.toStdString();
    EXPECT_EQ(w->lbltropa->text(), "102") << "in " << enFoco.toStdString();
    EXPECT_EQ(w->lblSecuencia->text(), "2");
    EXPECT_FALSE(w->ModoModificacion());
    EXPECT_EQ(w->FrmBalanza->title(), "Balanza");
    EXPECT_EQ(entradas(), antes);
    EXPECT_DOUBLE_EQ(kgDeCaja(primera_), 20);

    // The box: the product and pieces where a new order has none yet, the scale's weight, Enter.
    if (campo(frmEmpaque2024::kCategoria)->text().isEmpty()) {
        teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
        teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
    }
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    const int antesCajas = cajas();
    pesarYConfirmar(210);
    ASSERT_EQ(cajas(), antesCajas + 1);
    EXPECT_EQ(ultimaCaja()["CLAVEROMANEO"].toInt(), 4);
    EXPECT_EQ(ultimaCaja()["IDTROPA"].toInt(), 102);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 21);
    EXPECT_DOUBLE_EQ(kgDeCaja(primera_), 20);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

std::string nombreDeLugar(const testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::string(EscaneoDondeCae::lugares()[info.param.first].nombre) +
           (info.param.second == kScannerGapMs ? "" : "_AtAPersonsSpeed");
}

INSTANTIATE_TEST_SUITE_P(Lugares, EscaneoDondeCae,
                         testing::Values(std::pair{0, kScannerGapMs}, std::pair{1, kScannerGapMs},
                                         std::pair{2, kScannerGapMs}, std::pair{3, kScannerGapMs},
                                         std::pair{4, kScannerGapMs}, std::pair{5, kScannerGapMs},
                                         std::pair{6, kScannerGapMs}, std::pair{7, kScannerGapMs},
                                         std::pair{8, kScannerGapMs}, std::pair{9, kScannerGapMs},
                                         std::pair{0, kPersonGapMs}, std::pair{3, kPersonGapMs},
                                         std::pair{5, kPersonGapMs}),
                         nombreDeLugar);

// A scan refused, or one nothing identifies, ends the earlier piece wherever it lands: no box is
// written until a piece is accepted again.
TEST_F(Escaneo, ARefusedOrUnreadableScanLeavesNoPieceToPack)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    const struct {
        const char* lugar;
        std::function<void()> preparar;
        const char* codigo;
        const char* mensaje;
    } casos[] = {
        {"the box grid", [&] { clicEnCelda(1, gc::kKg); }, "X1", "Pieza inexistente!"},
        {"Usa Balanza", [&] { QTest::mouseClick(w->ChkBalanza, Qt::LeftButton); }, "D2",
         "ESTA PIEZA FUE PROCESADA 1"},
        {"Reimprimir/Modificar",
         [&] {
             clicEnCelda(1, gc::kKg);
             QTest::mouseClick(w->cmdReimprimirUno, Qt::LeftButton);
         },
         "C99", "LA FAENA AUN NO ESTA FINALIZADA"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.lugar);
        // A piece accepted again first, so that there is one to end.
        if (w->lbltropa->text().isEmpty())
            teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
        ASSERT_EQ(w->lbltropa->text(), "101");
        testsupport::dialogs().clear();
        caso.preparar();
        if (!w->ChkBalanza->isChecked())
            QTest::mouseClick(w->ChkBalanza, Qt::LeftButton);
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(caso.mensaje));
        escanear(QString::fromLatin1(caso.codigo));
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_TRUE(w->lbltropa->text().isEmpty());
        EXPECT_FALSE(w->ModoModificacion());

        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("cargue una pieza valida"));
        pesarYConfirmar(230);
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_EQ(cajas(), 1);
        EXPECT_DOUBLE_EQ(kgDeCaja(primera_), 20);
    }
}

// ---- Questions -------------------------------------------------------------------------------

// A scan typed while "Esta seguro de borrar…" is open never answers it: the operator's own answer
// does, and the scan is taken once the question is over. An Enter meant for nothing answers No.
TEST_F(Escaneo, AScanNeverAnswersAQuestionAndADeletionDefaultsToNo)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    clicEnCelda(1, gc::kKg);
    testsupport::dialogs().clear();
    testsupport::dialogs()
        .typeIntoNextBox(teclasDeEscaneo(QStringLiteral("D4")))
        .answer(ui::vbNo, QStringLiteral("Esta seguro de borrar"));
    QTest::mouseClick(w->CmdBorrarCuarteo, Qt::LeftButton);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    const ui::DialogRecord pregunta = testsupport::dialogs().shown()[0];
    EXPECT_FALSE(pregunta.answeredByKeys);
    EXPECT_EQ(ui::defaultAnswer(pregunta.style), ui::vbNo);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 1);
    // Once the question is over the scan is that piece's, and the rewrite is given up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbltropa->text() == "102"; }, kEspera));
    EXPECT_FALSE(w->ModoModificacion());

    // Answered Yes by the operator while the scanner types: the box goes, then the scan is taken.
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    clicEnCelda(1, gc::kKg);
    testsupport::dialogs()
        .typeIntoNextBox(teclasDeEscaneo(QStringLiteral("D4")))
        .answer(ui::vbYes, QStringLiteral("Esta seguro de borrar"));
    QTest::mouseClick(w->CmdBorrarCuarteo, Qt::LeftButton);
    EXPECT_EQ(cajas(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbltropa->text() == "102"; }, kEspera));

    // An Enter nobody meant for the question (no scan before it) answers it No: nothing goes.
    altP(220);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(cajas(), 1);
    const int fila = filaDeCaja(ultimaCaja()["ID"].toInt());
    ASSERT_GT(fila, 0);
    clicEnCelda(fila, gc::kKg);
    ASSERT_TRUE(w->ModoModificacion());
    testsupport::dialogs().clear();
    testsupport::dialogs().typeIntoNextBox({{Qt::Key_Return, QStringLiteral("\r"), reloj_}});
    QTest::mouseClick(w->CmdBorrarCuarteo, Qt::LeftButton);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_TRUE(testsupport::dialogs().shown()[0].answeredByKeys);
    EXPECT_EQ(cajas(), 1);

    // Finishing the order, and the label run that closes it, default to No as well.
    testsupport::dialogs().clear();
    testsupport::dialogs().typeIntoNextBox({{Qt::Key_Return, QStringLiteral("\r"), reloj_}});
    QTest::mouseClick(w->CmdFinalizar, Qt::LeftButton);
    w->cmbCortes->setCurrentIndex(w->BuscarCodigoEnCombo(w->cmbCortes, QStringLiteral("LOMO")));
    testsupport::dialogs().typeIntoNextBox({{Qt::Key_Return, QStringLiteral("\r"), reloj_}});
    QTest::mouseClick(w->CmdPrimario, Qt::LeftButton);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 2);
    for (const ui::DialogRecord& r : testsupport::dialogs().shown()) {
        EXPECT_TRUE(r.answeredByKeys);
        EXPECT_EQ(ui::defaultAnswer(r.style), ui::vbNo) << r.prompt.toStdString();
    }
    EXPECT_TRUE(
        valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 5")
            .isNull());
}

// A scan typed while the operator is asked about a database another station keeps busy gives
// the box up, even when the operator then answers Reintentar: the box was the earlier piece's.
// The scan is taken once the question is over.
TEST_F(Escaneo, AScanTypedIntoTheBusyQuestionGivesTheBoxUp)
{
    arrancar(kBovino);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
    teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
    altP(200);
    estaciontest::BloqueoDeOtraEstacion otra;
    testsupport::dialogs()
        .typeIntoNextBox(teclasDeEscaneo(QStringLiteral("D4")))
        .answer(ui::vbRetry, QStringLiteral("ocupada con el trabajo"));
    {
        // The other station lets go while the question is open: Reintentar would write the box.
        auto previo =
            ui::setDialogService(std::make_unique<estaciontest::ConAccion>([&] { otra.soltar(); }));
        QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
        ui::setDialogService(std::move(previo));
    }
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbltropa->text() == "102"; }, kEspera));
    EXPECT_EQ(cajas(), 0);
    EXPECT_FALSE(enTransaccion());
    // The screen says that the box was not written, after the scan's own steps too.
    EXPECT_TRUE(w->lblDesc->text().startsWith(QStringLiteral("No se grabó nada.")))
        << w->lblDesc->text().toStdString();
}

// ---- KILOS and the scale -------------------------------------------------------------------

// With the automatic reading on, what the operator types into KILOS stays: the timer's requests
// neither empty nor overwrite it, their answer is shown once the operator is done there (Enter,
// Escape), and the Enter that ends a code typed there is that code's scan, never a box of the
// piece before.
TEST_F(Escaneo, KilosIsTheOperatorsWhileTypingThoughTheReadingIsAutomatic)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    // The timer's ticks are the test's steps, never the clock's.
    w->Timer1->blockSignals(true);
    QTest::mouseClick(w->Chkautomatica, Qt::LeftButton);
    ASSERT_TRUE(w->Chkautomatica->isChecked());
    QLineEdit* kilos = campo(frmEmpaque2024::kKilos);
    kilos->setFocus();
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    auto* lector = lectorDeBalanza();
    ASSERT_NE(lector, nullptr);
    const auto tic = [&](int decimas) {
        ASSERT_TRUE(balanza.command(QStringLiteral("weight %1").arg(decimas)));
        QSignalSpy tramas(lector, &platform::serial::ScaleReader::frameReceived);
        w->Timer1_Timer();
        ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    };

    // A person's keys, the timer asking and the scale answering between them.
    const QList<testsupport::TimedKey> teclas =
        testsupport::typedKeys(QStringLiteral("D4"), reloj_, 450);
    testsupport::sendTimedKey(kilos, teclas[0]);
    ASSERT_NO_FATAL_FAILURE(tic(215));
    ASSERT_NO_FATAL_FAILURE(esperarTeclas());
    EXPECT_EQ(kilos->text(), "D");
    testsupport::sendTimedKey(kilos, teclas[1]);
    ASSERT_NO_FATAL_FAILURE(tic(216));
    ASSERT_NO_FATAL_FAILURE(esperarTeclas());
    EXPECT_EQ(kilos->text(), "D4");
    testsupport::sendTimedKey(QApplication::focusWidget(), teclas[2]);
    EXPECT_EQ(cajas(), 1);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
    EXPECT_EQ(w->lbltropa->text(), "102");
    ASSERT_TRUE(enfocado(frmEmpaque2024::kKilos));
    EXPECT_TRUE(kilos->text().isEmpty());

    // Kilos typed and left with Escape: the answer that waited is shown, and Enter packs it.
    QTest::keyClicks(kilos, QStringLiteral("3"));
    ASSERT_NO_FATAL_FAILURE(tic(224));
    EXPECT_EQ(kilos->text(), "3");
    QTest::keyClick(kilos, Qt::Key_Escape);
    EXPECT_EQ(kilos->text(), "22,4");
    QTest::keyClick(kilos, Qt::Key_Return);
    ASSERT_EQ(cajas(), 2);
    EXPECT_EQ(ultimaCaja()["CLAVEROMANEO"].toInt(), 4);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 22.4);

    // Kilos typed for "Reimprimir/Modificar": the click that leaves KILOS writes what was typed
    // (the answer that waited is dropped), and the next reading shows the scale again.
    const int segunda = ultimaCaja()["ID"].toInt();
    clicEnCelda(filaDeCaja(segunda), gc::kKg);
    kilos->setFocus();
    kilos->selectAll();
    QTest::keyClicks(kilos, QStringLiteral("30"));
    ASSERT_NO_FATAL_FAILURE(tic(231));
    EXPECT_EQ(kilos->text(), "30");
    QTest::mouseClick(w->cmdReimprimirUno, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(kgDeCaja(segunda), 30);
    ASSERT_NO_FATAL_FAILURE(tic(232));
    EXPECT_EQ(kilos->text(), "23,2");
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

// The weight a rewrite showed in KILOS goes with the rewrite: once "Reimprimir/Modificar" has
// written it, or a click on the empty row has given the rewrite up, "Confirma Pesada" writes no
// new box with that weight, which KILOS no longer shows.
TEST_F(Escaneo, TheWeightOfAFinishedRewriteWritesNoNewBox)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    const struct {
        const char* como;
        std::function<void()> terminar;
    } casos[] = {
        {"Reimprimir/Modificar", [&] { QTest::mouseClick(w->cmdReimprimirUno, Qt::LeftButton); }},
        {"the empty row", [&] { clicEnCelda(w->MSFlexGrid5->Rows() - 1, gc::kKg); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.como);
        clicEnCelda(1, gc::kKg);
        altP(480);
        caso.terminar();
        EXPECT_FALSE(w->ModoModificacion());
        EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());
        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("presione PESAR"));
        QTest::mouseClick(w->CmdAgregar, Qt::LeftButton);
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_EQ(cajas(), 1);
    }
}

// Enter on KILOS after PESAR, before the scale has answered, says that the scale has not
// answered yet; once it has, Enter packs the box.
TEST_F(Escaneo, EnterBeforeTheScaleAnsweredSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    ASSERT_TRUE(balanza.command(QStringLiteral("weight 233")));
    auto* lector = lectorDeBalanza();
    QSignalSpy tramas(lector, &platform::serial::ScaleReader::frameReceived);
    // The click sends the request; no event is let through before the Enter, so its answer
    // cannot have been read.
    QTest::mouseClick(w->CMdPesar, Qt::LeftButton);
    ASSERT_TRUE(lector->awaitingAnswer());
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("La balanza todavia no respondio"));
    QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), campo(frmEmpaque2024::kKilos));
    ASSERT_TRUE(tramas.count() > 0 || tramas.wait(testsupport::FakeScale::waitMs));
    QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
    ASSERT_EQ(cajas(), 2);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 23.3);
}

} // namespace escaneo_estacion
