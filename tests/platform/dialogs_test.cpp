// The dialog service's scripted answers, the style → buttons rules, the keys typed into an open
// box offered first to the key watcher, and the key-bubbling guard.
#include "platform/ui/key_bubble_guard.h"
#include "support/support.h"
#include "support/timed_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace ui;

TEST(Dialogs, ButtonSetsAndEscapeAnswerFollowTheStyle)
{
    struct Case {
        int style;
        QList<int> buttons;
        int escape;
    } cases[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel | vbQuestion, {vbOK, vbCancel}, vbCancel},
        {vbAbortRetryIgnore | vbCritical, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
        {vbYesNoCancel, {vbYes, vbNo, vbCancel}, vbCancel},
        {vbYesNo | vbDefaultButton2, {vbYes, vbNo}, vbNo},
        {vbRetryCancel, {vbRetry, vbCancel}, vbCancel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buttonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(escapeAnswer(c.style), c.escape) << c.style;
    }
}

TEST(Dialogs, ScriptedAnswersAreGivenInOrderAndRecorded)
{
    testsupport::dialogs().answer(vbRetry, "Error").answerInput(QStringLiteral("12"));
    EXPECT_EQ(MsgBox(QStringLiteral("Ha ocurrido el Siguiente Error"), 18, QStringLiteral("t")),
              vbRetry);
    EXPECT_EQ(InputBox(QStringLiteral("Cantidad")), QStringLiteral("12"));
    ASSERT_EQ(testsupport::dialogs().shown().size(), 2);
    EXPECT_EQ(testsupport::dialogs().shown()[0].title, QStringLiteral("t"));
    EXPECT_EQ(testsupport::dialogs().shown()[0].buttons, (QList<int>{vbAbort, vbRetry, vbIgnore}));
}

TEST(Dialogs, UnexpectedDialogFailsTheTestInsteadOfHanging)
{
    static int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = MsgBox(QStringLiteral("¿Seguro?"), vbYesNo),
                            "unexpected message box");
    EXPECT_EQ(answer, vbNo);
}

TEST(Dialogs, CancelledInputBoxGivesEmptyText)
{
    testsupport::dialogs().answerInput(std::nullopt);
    EXPECT_EQ(InputBox(QStringLiteral("Nombre"), QString(), QStringLiteral("x")), QString());
}

namespace
{

// A key watcher for the tests: takes the keys whose text is in `toma` (an Enter as "\r") until it
// has taken `veces` of them; counts what it was offered and the boxes that closed.
struct Vigia : BoxKeyWatcher {
    QString toma;
    int veces = 1000;
    QStringList ofrecidas;
    int cerradas = 0;
    int abiertasAlOfrecer = 0;
    bool takeKey(const QKeyEvent& key) override
    {
        ofrecidas << key.text();
        abiertasAlOfrecer = boxesOpen();
        if (veces > 0 && !key.text().isEmpty() && toma.contains(key.text())) {
            --veces;
            return true;
        }
        return false;
    }
    void boxClosed() override { ++cerradas; }
};

// Installs the watcher while it lives.
struct ConVigia {
    explicit ConVigia(Vigia& v) : previo(setBoxKeyWatcher(&v)) {}
    ~ConVigia() { setBoxKeyWatcher(previo); }
    BoxKeyWatcher* previo;
};

} // namespace

TEST(Dialogs, TheDefaultAnswerIsTheStylesDefaultButton)
{
    EXPECT_EQ(defaultAnswer(vbYesNo), vbYes);
    EXPECT_EQ(defaultAnswer(vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(defaultAnswer(vbAbortRetryIgnore | vbDefaultButton3), vbIgnore);
    // A default the set has no button for falls back to its first.
    EXPECT_EQ(defaultAnswer(vbOKOnly | vbDefaultButton2), vbOK);
}

// Qt's boxes offer every key typed into them to the watcher; the keys it takes never reach the
// box, and one it leaves acts as the box has it act (Enter: the default button).
TEST(Dialogs, AQtBoxOffersItsKeysToTheWatcherFirst)
{
    Vigia vigia;
    vigia.toma = QStringLiteral("D4\r");
    vigia.veces = 3; // the scan "D4" and its Enter; the second Enter goes to the box
    const ConVigia instalado(vigia);
    auto previo = setDialogService(nullptr);
    QTimer teclas;
    int enviadas = 0;
    int esperas = 0;
    QObject::connect(&teclas, &QTimer::timeout, [&] {
        QWidget* caja = QApplication::activeModalWidget();
        if (!caja || !caja->isVisible())
            return;
        // Keys that left the box open: it is told and closed, never waited on.
        if (enviadas > 0) {
            if (++esperas == 400) {
                ADD_FAILURE() << "the box is still open after its keys";
                caja->close();
            }
            return;
        }
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : caja;
        for (const testsupport::TimedKey& k : testsupport::typedKeys(QStringLiteral("D4"), 1000, 8))
            testsupport::sendTimedKey(foco, k);
        testsupport::sendTimedKey(foco, {Qt::Key_Return, QStringLiteral("\r"), 5000});
        enviadas = 4;
    });
    teclas.start(5);
    const int respuesta =
        MsgBox(QStringLiteral("Esta seguro de borrar el registro seleccionado?"),
               vbQuestion | vbYesNo | vbDefaultButton2, QStringLiteral("Atencion"));
    teclas.stop();
    setDialogService(std::move(previo));
    EXPECT_EQ(respuesta, vbNo);
    EXPECT_EQ(vigia.ofrecidas, (QStringList{"D", "4", "\r", "\r"}));
    EXPECT_EQ(vigia.abiertasAlOfrecer, 1);
    EXPECT_EQ(vigia.cerradas, 1);
    EXPECT_EQ(boxesOpen(), 0);
}

// A character typed into one of the program's boxes never answers it, not even the letter a button
// underlines (a scanner's code may begin with it, and its first key cannot be told from a
// person's); Escape, Enter, a click (and Alt with the letter) do.
TEST(Dialogs, ALetterTypedIntoAQtBoxNeverAnswersIt)
{
    const struct {
        const char* nombre;
        int estilo;
        QString letras;
        Qt::KeyboardModifiers modificadores;
        int respuesta;
    } casos[] = {
        {"the letters of Si and No", vbYesNo | vbDefaultButton2, QStringLiteral("SsNn"),
         Qt::NoModifier, vbNo},
        {"the letters of the error box", vbAbortRetryIgnore, QStringLiteral("ROA"), Qt::NoModifier,
         vbIgnore},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Vigia vigia; // takes nothing
        const ConVigia instalado(vigia);
        auto previo = setDialogService(nullptr);
        QTimer teclas;
        int ronda = 0;
        QObject::connect(&teclas, &QTimer::timeout, [&] {
            QWidget* caja = QApplication::activeModalWidget();
            if (!caja || !caja->isVisible())
                return;
            QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : caja;
            if (ronda == 0) {
                // As the window system delivers them: shortcuts first, then the press.
                for (const QChar letra : caso.letras)
                    QTest::keyClick(foco, char(letra.toLatin1()), caso.modificadores);
            } else if (ronda == 1) {
                // Still open after the letters: Escape closes it.
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(foco, &escape);
            } else if (ronda == 400) {
                ADD_FAILURE() << "the box is still open after Escape";
                caja->close();
            }
            ++ronda;
        });
        teclas.start(5);
        const int respuesta = MsgBox(QStringLiteral("Pregunta"), vbQuestion | caso.estilo);
        teclas.stop();
        setDialogService(std::move(previo));
        EXPECT_EQ(respuesta, caso.respuesta);
        EXPECT_EQ(boxesOpen(), 0);
    }
}

// The scripted service types keys into its boxes as Qt's would have them typed: each offered to the
// watcher, and an Enter it leaves answers the box with its default; a letter never answers it (not
// even the one a button underlines); otherwise the queued answer does.
TEST(Dialogs, KeysTypedIntoAScriptedBoxActAsOnTheProgramsBoxes)
{
    const struct {
        const char* nombre;
        const char* teclas; // '\r' is Enter
        const char* toma;
        int estilo;
        int respuesta;
        bool porTeclas;
    } casos[] = {
        {"taken, the operator answers", "D4\r", "D4\r", vbYesNo, vbYes, false},
        {"an Enter left to the box", "D4\r", "D4", vbYesNo | vbDefaultButton2, vbNo, true},
        {"a button's letter left to the box", "S", "", vbYesNo | vbDefaultButton2, vbNo, false},
        {"a letter no button has", "D", "", vbYesNo, vbYes, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Vigia vigia;
        vigia.toma = QString::fromLatin1(caso.toma);
        const ConVigia instalado(vigia);
        testsupport::dialogs().clear();
        QList<testsupport::TimedKey> teclas;
        for (const char c : QByteArray(caso.teclas))
            teclas.append({c == '\r' ? int(Qt::Key_Return) : int(c), QString(QChar(c)), 1000});
        testsupport::dialogs().typeIntoNextBox(teclas);
        if (!caso.porTeclas)
            testsupport::dialogs().answer(caso.respuesta);
        EXPECT_EQ(MsgBox(QStringLiteral("Pregunta"), vbQuestion | caso.estilo), caso.respuesta);
        ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
        EXPECT_EQ(testsupport::dialogs().shown()[0].answeredByKeys, caso.porTeclas);
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_EQ(vigia.cerradas, 1);
    }
}

// A press travelling up to the parents of the control that first got it is heard once; once it
// is released, a new press at the same address (events live on the stack) is a new press, also
// when it goes straight to a parent (the window itself, with no control focused).
TEST(KeyBubbleGuard, APressIsHeardOnceAndTheNextOneAfterItsRelease)
{
    QWidget ventana;
    auto* campo = new QWidget(&ventana);
    KeyBubbleGuard guarda;
    const QKeyEvent tecla(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("D"));
    EXPECT_TRUE(guarda.firstReceipt(campo, &tecla));
    EXPECT_FALSE(guarda.firstReceipt(&ventana, &tecla));
    guarda.reset();
    EXPECT_TRUE(guarda.firstReceipt(&ventana, &tecla));
}
