// The station window on the simulated scale over a real pseudo-terminal: "&PESAR" puts the
// weight in the kilos box under both decimal conventions, odd and split replies, the automatic
// timer, the port indicator, "Conf. Balanza", a missing device offering the settings dialog,
// the Spanish messages of a port that cannot be opened,
// settings surviving a restart, and the stored scale options.
#include "core/utilidades/globales.h"
#include "packing/frm_props.h"
#include "packing/serial_settings_store.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/scale_weight.h"
#include "platform/lang/lang.h"
#include "platform/serial/mscomm.h"
#include "platform/serial/scale_reader.h"
#include "platform/serial_fake_scale.h"
#include "platform/ui/dialogs.h"
#include "support/support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using platform::serial::FrameAssembler;
using platform::serial::MSComm;
using platform::serial::ScaleReader;
using testsupport::FakeScale;

namespace
{

constexpr int waitMs = FakeScale::waitMs;

lang::Regional conComa()
{
    return lang::Regional::esAR();
}

lang::Regional conPunto()
{
    lang::Regional r = lang::Regional::esAR();
    r.decimalSeparator = u'.';
    r.thousandsSeparator = u',';
    return r;
}

void elegir(QComboBox* lista, const QString& texto)
{
    const int indice = lista->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    lista->setCurrentIndex(indice);
}

void cerrarDialogo()
{
    if (auto* dialogo = packing::frmProps::instance()) {
        dialogo->cmdCancel->click();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return packing::frmProps::instance() == nullptr; }, waitMs));
    }
}

class StationScale : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(scale.ready());
        mapear(1, scale.device());
        lang::Regional::setForTests(conComa());
        abrirVentana();
    }
    // A station whose weighing frame is enabled, as after a piece has been accepted.
    void abrirVentana()
    {
        ventana = std::make_unique<frmEmpaque2024>();
        ventana->FrmBalanza->setEnabled(true);
    }
    void TearDown() override
    {
        cerrarDialogo();
        ventana.reset();
        packing::frmProps::setModalHook(nullptr);
        lang::Regional::setForTests(std::nullopt);
        for (const char* nombre : {"STATION_COM1", "STATION_COM2", "STATION_COM3"})
            qunsetenv(nombre);
    }

    static void mapear(int puerto, const QString& dispositivo)
    {
        qputenv(QStringLiteral("STATION_COM%1").arg(puerto).toLatin1(), dispositivo.toLocal8Bit());
    }
    static QString sinDispositivo() { return testsupport::inProgramFolder("no-such-tty"); }

    frmEmpaque2024& w() { return *ventana; }
    QLineEdit* kilos() { return w().txtFields[frmEmpaque2024::kKilos]; }
    ScaleReader& lector() { return *w().findChild<ScaleReader*>(); }
    bool indicaAbierto() { return !w().ImgOn->isHidden() && w().iMGoFF->isHidden(); }
    bool indicaCerrado() { return w().ImgOn->isHidden() && !w().iMGoFF->isHidden(); }

    // The scale in use, as the start-up sets it.
    void usarBalanza(bool automatica = false, const QString& segundos = QStringLiteral("3"))
    {
        w().AplicarOpcionesBalanza(true, automatica, segundos);
    }

    // Presses "&PESAR" and waits for its request's outcome (a weight, or none and why);
    // returns the kilos box.
    QString pesar()
    {
        QSignalSpy pesos(&lector(), &ScaleReader::weighed);
        QSignalSpy fallos(&lector(), &ScaleReader::weighingFailed);
        w().CMdPesar->click();
        if (!QTest::qWaitFor([&] { return !pesos.isEmpty() || !fallos.isEmpty(); }, waitMs))
            return QStringLiteral("<sin respuesta>");
        return kilos()->text();
    }

    FakeScale scale;
    std::unique_ptr<frmEmpaque2024> ventana;
};

} // namespace

TEST(StationScaleWeight, KilosShowTheScaleDecimalsFixedInBothConventions)
{
    using platform::serial::ScaleReading;
    struct Caso {
        qint64 unidades;
        int decimales;
        const char* coma;
        const char* punto;
    };
    const Caso casos[] = {
        {250, 1, "25,0", "25.0"},
        {256, 1, "25,6", "25.6"},
        {-1234, 1, "-123,4", "-123.4"},
        {0, 1, "0,0", "0.0"},
        {5, 1, "0,5", "0.5"},
        {9999999, 1, "999999,9", "999999.9"},
        {2560, 2, "25,60", "25.60"},
        {25, 0, "25", "25"},
        {12345678, 1, "1234567,8", "1234567.8"}, // no grouping
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coma);
        ScaleReading lectura;
        lectura.units = c.unidades;
        lectura.decimals = c.decimales;
        lang::Regional::setForTests(conComa());
        EXPECT_EQ(packing::kilosDeLectura(lectura), QString::fromLatin1(c.coma));
        lang::Regional::setForTests(conPunto());
        EXPECT_EQ(packing::kilosDeLectura(lectura), QString::fromLatin1(c.punto));
    }
    ScaleReading error;
    error.kind = ScaleReading::ScaleError;
    EXPECT_EQ(packing::kilosDeLectura(error), QStringLiteral("ERROR BALANZA"));
    lang::Regional::setForTests(std::nullopt);
}

TEST_F(StationScale, PesarPutsTheWeightInTheKilosBoxInEitherDecimalConvention)
{
    usarBalanza();
    ASSERT_NE(w().MSComm1, nullptr);
    EXPECT_TRUE(w().MSComm1->PortOpen());
    EXPECT_TRUE(indicaAbierto());
    EXPECT_EQ(w().MSComm1->RThreshold(), 1);

    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
    EXPECT_DOUBLE_EQ(core::gFunciones().ValorMoneda(kilos()->text()).toDouble(), 123.4);
    EXPECT_TRUE(lector().assembler().Texto().isEmpty());

    lang::Regional::setForTests(conPunto());
    ASSERT_TRUE(scale.command(QStringLiteral("weight 56789")));
    EXPECT_EQ(pesar(), QStringLiteral("5678.9"));
    EXPECT_DOUBLE_EQ(core::gFunciones().ValorMoneda(kilos()->text()).toDouble(), 5678.9);
    ASSERT_TRUE(scale.command(QStringLiteral("weight 50")));
    EXPECT_EQ(pesar(), QStringLiteral("5.0"));
}

TEST_F(StationScale, OddAndSplitRepliesGiveTheAgreedResults)
{
    usarBalanza();
    struct Caso {
        const char* modo;
        const char* coma;  // the kilos box under a "," convention
        const char* punto; // and under a "." one
    };
    const Caso casos[] = {
        {"negative", "-123,4", "-123.4"}, // shown; the confirmation refuses it
        {"garbage", "", ""},              // the scale's error frame: no weight, never 0
        {"partial", "123,4", "123.4"},    // five characters, then the rest
        {"noisy", "123,4", "123.4"},      // line noise, then the frame a moment later
        {"stable", "123,4", "123.4"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        ASSERT_TRUE(scale.command(QStringLiteral("mode ") + QString::fromLatin1(c.modo)));
        for (const auto& [regional, esperado] :
             {std::pair{conComa(), c.coma}, std::pair{conPunto(), c.punto}}) {
            lang::Regional::setForTests(regional);
            kilos()->setText(QStringLiteral("7"));
            if (!*esperado)
                testsupport::dialogs().answer(
                    ui::vbOK, packing::textoSinPeso(platform::serial::WeighingFailure::ScaleError));
            EXPECT_EQ(pesar(), QString::fromLatin1(esperado));
            EXPECT_TRUE(lector().assembler().Texto().isEmpty());
            EXPECT_EQ(testsupport::dialogs().pending(), 0);
        }
    }
}

TEST_F(StationScale, HalfReplyNeverJoinsTheNextOne)
{
    usarBalanza();
    qint64 ahora = 0;
    lector().setClock([&ahora] { return ahora; });
    ASSERT_TRUE(scale.command(QStringLiteral("mode truncated")));
    kilos()->setText(QStringLiteral("7"));
    w().CMdPesar->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lector().assembler().Texto() == u"   12"; }, waitMs));
    // Asked again, the scale's earlier "7" is no longer its answer.
    EXPECT_TRUE(kilos()->text().isEmpty());

    ahora += 2 * FrameAssembler::defaultGapMs; // the line stayed silent
    ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
    ASSERT_TRUE(scale.command(QStringLiteral("weight 777")));
    EXPECT_EQ(pesar(), QStringLiteral("77,7"));
}

TEST_F(StationScale, TimerReadsRepeatedlyAndStopsAtZero)
{
    usarBalanza();
    ASSERT_TRUE(scale.command(QStringLiteral("mode changing")));
    ASSERT_TRUE(scale.command(QStringLiteral("weight 100")));
    w().TxtSegundos->setText(QStringLiteral("0.05"));
    w().TxtSegundos_LostFocus();
    EXPECT_FALSE(w().Timer1->isActive());

    // Each request empties the kilos box until its answer comes.
    QStringList leidos;
    QObject::connect(kilos(), &QLineEdit::textChanged, kilos(), [&](const QString& texto) {
        if (!texto.isEmpty())
            leidos << texto;
    });
    w().Chkautomatica->setChecked(true);
    EXPECT_TRUE(w().Timer1->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return leidos.size() >= 3; }, waitMs));
    // Each tick reads again, and every reply is read whatever the machine's load: the scale's
    // weight grows by half a kilo a reply.
    EXPECT_EQ(leidos.mid(0, 3), (QStringList{"10,0", "10,5", "11,0"}));

    // Above 10 or below 0 is refused: the box shows "3" and the interval stays.
    for (const char* rechazado : {"11", "-2"}) {
        SCOPED_TRACE(rechazado);
        w().TxtSegundos->setText(QString::fromLatin1(rechazado));
        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Maximo 10 segundos"));
        w().TxtSegundos_LostFocus();
        EXPECT_EQ(w().TxtSegundos->text(), QStringLiteral("3"));
        EXPECT_EQ(w().Timer1->interval(), 50);
        EXPECT_TRUE(w().Timer1->isActive());
    }
    w().TxtSegundos->setText(QStringLiteral("10"));
    w().TxtSegundos_LostFocus();
    EXPECT_EQ(w().Timer1->interval(), 10000);

    // 0 stops the readings, also when the box is ticked again.
    w().TxtSegundos->setText(QStringLiteral("0"));
    w().TxtSegundos_LostFocus();
    EXPECT_FALSE(w().Timer1->isActive());
    w().Chkautomatica->setChecked(false);
    w().Chkautomatica->setChecked(true);
    EXPECT_FALSE(w().Timer1->isActive());
}

TEST_F(StationScale, StartOptionsSetTheBoxesTheTimerAndThePort)
{
    // Not in use: "&PESAR" disabled, the port stays closed and a press sends nothing, silently.
    w().AplicarOpcionesBalanza(false, false, QStringLiteral("0"));
    EXPECT_FALSE(w().ChkBalanza->isChecked());
    EXPECT_FALSE(w().CMdPesar->isEnabled());
    EXPECT_FALSE(w().MSComm1->PortOpen());
    EXPECT_EQ(w().TxtSegundos->text(), QStringLiteral("3"));
    EXPECT_FALSE(w().Timer1->isActive());
    w().CMdPesar_Click();

    w().AplicarOpcionesBalanza(true, true, QStringLiteral("2.5"));
    EXPECT_TRUE(w().ChkBalanza->isChecked());
    EXPECT_TRUE(w().CMdPesar->isEnabled());
    EXPECT_TRUE(w().MSComm1->PortOpen());
    EXPECT_TRUE(w().Chkautomatica->isChecked());
    EXPECT_EQ(w().TxtSegundos->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w().Timer1->interval(), 2500);
    EXPECT_TRUE(w().Timer1->isActive());
}

// The options stored in the configuration are the start-up's test (station_orders_test.cpp);
// here, what applying them does to the window and the port.
TEST_F(StationScale, GrabaBalanzaAppliesTheOptionsAndReopensThePort)
{
    w().ChkBalanza->setChecked(true);
    w().Chkautomatica->setChecked(false);
    w().TxtSegundos->setText(QStringLiteral("11"));
    w().GrabaBalanza();
    EXPECT_TRUE(w().CMdPesar->isEnabled());
    EXPECT_TRUE(w().MSComm1->PortOpen());
    EXPECT_TRUE(indicaAbierto());
    EXPECT_FALSE(w().Timer1->isActive());

    w().ChkBalanza->setChecked(false);
    w().Chkautomatica->setChecked(true);
    w().TxtSegundos->setText(QStringLiteral("0"));
    w().GrabaBalanza();
    EXPECT_FALSE(w().CMdPesar->isEnabled());
    EXPECT_FALSE(w().modelo().usaBalanza());
}

TEST_F(StationScale, ScaleUnpluggedIsLostAndItsLastWeightGoes)
{
    EXPECT_TRUE(indicaCerrado());
    usarBalanza();
    EXPECT_TRUE(indicaAbierto());
    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
    testsupport::dialogs().answer(ui::vbOK, frmEmpaque2024::kBalanzaPerdida);
    scale.quit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicaCerrado(); }, waitMs));
    EXPECT_FALSE(w().MSComm1->PortOpen());
    EXPECT_TRUE(kilos()->text().isEmpty());
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    // Nothing to send to: "&PESAR" says so; the timer's requests say it on the status line.
    testsupport::dialogs().answer(ui::vbOK, frmEmpaque2024::kBalanzaPerdida);
    w().CMdPesar_Click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    w().Timer1_Timer();
    EXPECT_EQ(w().lblDesc->text(), frmEmpaque2024::kBalanzaPerdida);
    EXPECT_TRUE(kilos()->text().isEmpty());
}

// Unplugged and plugged back: the station reopens the port by itself, the indicator goes ON
// again and "&PESAR" weighs, with no settings dialog and no "Conf. Balanza".
TEST_F(StationScale, UnpluggedScaleComesBackWithoutTheDialog)
{
    packing::frmProps::setModalHook([](packing::frmProps&) { ADD_FAILURE() << "dialog shown"; });
    usarBalanza();
    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
    testsupport::dialogs().answer(ui::vbOK, frmEmpaque2024::kBalanzaPerdida);
    ASSERT_TRUE(scale.unplug());
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicaCerrado(); }, waitMs));
    EXPECT_TRUE(kilos()->text().isEmpty());

    ASSERT_TRUE(scale.command(QStringLiteral("weight 256")));
    ASSERT_TRUE(scale.plugIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicaAbierto(); }, waitMs));
    EXPECT_EQ(packing::frmProps::instance(), nullptr);
    EXPECT_EQ(pesar(), QStringLiteral("25,6"));
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}

// A request the scale leaves unanswered empties the kilos box and says so, in one box (the
// loss it shows says no more); the scale answering again turns the indicator back ON.
TEST_F(StationScale, ScaleThatStopsAnsweringIsLostUntilItAnswersAgain)
{
    usarBalanza();
    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
    ASSERT_TRUE(scale.command(QStringLiteral("mode silent")));
    lector().setReplyTimeoutMs(200);
    const QString sinRespuesta = packing::textoSinPeso(platform::serial::WeighingFailure::NoAnswer);
    testsupport::dialogs().answer(ui::vbOK, sinRespuesta);
    EXPECT_EQ(pesar(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicaCerrado(); }, waitMs));
    EXPECT_TRUE(w().MSComm1->PortOpen()); // open, but nobody answers on it
    EXPECT_EQ(testsupport::dialogs().pending(), 0);

    // Each request of the operator is told; the timer's go to the status line.
    testsupport::dialogs().answer(ui::vbOK, sinRespuesta);
    EXPECT_EQ(pesar(), QString());
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    QSignalSpy fallos(&lector(), &ScaleReader::weighingFailed);
    w().Timer1_Timer();
    ASSERT_TRUE(fallos.wait(waitMs));
    EXPECT_EQ(w().lblDesc->text(), sinRespuesta);

    // The weight first: a late reply to a silent request carries it too.
    lector().setReplyTimeoutMs(ScaleReader::defaultReplyTimeoutMs);
    ASSERT_TRUE(scale.command(QStringLiteral("weight 256")));
    ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
    EXPECT_EQ(pesar(), QStringLiteral("25,6"));
    EXPECT_TRUE(indicaAbierto());
    EXPECT_TRUE(w().lblDesc->text().isEmpty());
}

TEST_F(StationScale, DroppedFramesShowInTheSettingsWindow)
{
    usarBalanza();
    w().CmdConfig->click();
    auto* dialogo = packing::frmProps::instance();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Propiedades de CommPort"));
    EXPECT_FALSE(dialogo->lblDescartadas->isHidden());
    EXPECT_EQ(dialogo->lblDescartadas->text(), QStringLiteral("Tramas descartadas: 0"));

    kilos()->setText(QStringLiteral("7"));
    ASSERT_TRUE(scale.command(QStringLiteral("send \\x20\\x201\\x00234\\r\\n")));
    ASSERT_TRUE(scale.command(QStringLiteral("send \\x20\\x20123.45\\r\\n")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialogo->lblDescartadas->text() == u"Tramas descartadas: 2"; }, waitMs));
    EXPECT_EQ(kilos()->text(), QStringLiteral("7"));
    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
    EXPECT_EQ(dialogo->lblDescartadas->text(), QStringLiteral("Tramas descartadas: 2"));
}

TEST_F(StationScale, MissingDeviceOpensTheSettingsDialogWhichCanMendIt)
{
    mapear(1, sinDispositivo());
    mapear(2, scale.device());
    int ofrecido = 0;
    packing::frmProps::setModalHook([&](packing::frmProps& dialogo) {
        ++ofrecido;
        elegir(dialogo.cboPort, QStringLiteral("COM2"));
        dialogo.cmdOK->click();
    });
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("No se encuentra el dispositivo"));
    usarBalanza();
    EXPECT_EQ(ofrecido, 1);
    EXPECT_EQ(testsupport::dialogs().shown().last().style, ui::vbExclamation);
    EXPECT_FALSE(w().MSComm1->PortOpen());
    EXPECT_TRUE(indicaCerrado());

    // "Conf. Balanza": the dialog beside the station, the port reopened on the stored choice.
    w().CmdConfig->click();
    ASSERT_NE(packing::frmProps::instance(), nullptr);
    EXPECT_EQ(ofrecido, 1);
    EXPECT_TRUE(w().MSComm1->PortOpen());
    EXPECT_EQ(w().MSComm1->CommPort(), 2);
    EXPECT_TRUE(indicaAbierto());
    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
}

// A port that cannot be opened at start: the operator reads a Spanish message titled "Balanza"
// naming the port and its device (never the platform's English text), then gets the settings
// dialog under its Spanish caption.
TEST_F(StationScale, PortThatCannotOpenIsReportedInSpanishWithATitle)
{
    MSComm otroPrograma; // holds the scale's device, as another program would
    otroPrograma.setCommPort(3);
    mapear(3, scale.device());
    otroPrograma.setPortOpen(true);
    ASSERT_TRUE(otroPrograma.PortOpen());

    struct Caso {
        QString dispositivo;
        QString mensaje;
    };
    const QString puerto = QStringLiteral("dispositivo del puerto COM1 (%1)");
    const Caso casos[] = {
        {sinDispositivo(), QStringLiteral("No se encuentra el ") + puerto +
                               QStringLiteral(". Verifique que la balanza esté conectada.")},
        {scale.device(),
         QStringLiteral("El ") + puerto + QStringLiteral(" está en uso por otro programa.")},
        {QStringLiteral("/dev/null"),
         QStringLiteral("El ") + puerto +
             QStringLiteral(" no acepta la configuración 9600,n,8,1.")},
    };
    QStringList titulosDialogo;
    packing::frmProps::setModalHook([&](packing::frmProps& dialogo) {
        titulosDialogo << dialogo.windowTitle();
        dialogo.cmdCancel->click();
    });
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dispositivo.toStdString());
        mapear(1, c.dispositivo);
        titulosDialogo.clear();
        const auto antes = testsupport::dialogs().shown().size();
        testsupport::dialogs().answer(ui::vbOK);
        usarBalanza();
        const auto& mostrados = testsupport::dialogs().shown();
        ASSERT_EQ(mostrados.size(), antes + 1);
        EXPECT_EQ(mostrados.last().prompt, c.mensaje.arg(c.dispositivo));
        EXPECT_EQ(mostrados.last().title, QStringLiteral("Balanza"));
        EXPECT_EQ(mostrados.last().style, ui::vbExclamation);
        EXPECT_EQ(mostrados.last().buttons, QList<int>{ui::vbOK});
        EXPECT_EQ(titulosDialogo, QStringList{QStringLiteral("Propiedades de CommPort")});
        EXPECT_FALSE(w().MSComm1->PortOpen());
        EXPECT_TRUE(indicaCerrado());
    }
}

TEST_F(StationScale, ConfBalanzaReopensWithTheStoredSettingsWhileTheDialogIsOpen)
{
    packing::frmProps::setModalHook(
        [](packing::frmProps&) { ADD_FAILURE() << "modal dialog over the open one"; });
    packing::grabarPropiedad(packing::kKeySettings, QStringLiteral("4800,n,8,1"));
    w().CmdConfig->click();
    ASSERT_NE(packing::frmProps::instance(), nullptr);
    EXPECT_TRUE(w().MSComm1->PortOpen());
    EXPECT_EQ(w().MSComm1->Settings(), QStringLiteral("4800,n,8,1"));

    // With the device gone the failure is reported; the dialog on screen is the offer.
    mapear(1, sinDispositivo());
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("No se encuentra el dispositivo"));
    w().CmdConfig->click();
    EXPECT_FALSE(w().MSComm1->PortOpen());
    EXPECT_TRUE(indicaCerrado());
}

TEST_F(StationScale, SettingsSurviveARestart)
{
    mapear(2, scale.device());
    w().CmdConfig->click();
    auto* dialogo = packing::frmProps::instance();
    ASSERT_NE(dialogo, nullptr);
    elegir(dialogo->cboPort, QStringLiteral("COM2"));
    elegir(dialogo->cboSpeed, QStringLiteral("19200"));
    elegir(dialogo->cboStopBits, QStringLiteral("2"));
    dialogo->optFlow[1]->click();
    dialogo->cmdOK->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return packing::frmProps::instance() == nullptr; }, waitMs));

    ventana.reset();
    core::reiniciarUtilidades(); // the next run of the program
    abrirVentana();
    usarBalanza();
    ASSERT_TRUE(w().MSComm1->PortOpen());
    EXPECT_EQ(w().MSComm1->CommPort(), 2);
    EXPECT_EQ(w().MSComm1->Settings(), QStringLiteral("19200,n,8,2"));
    EXPECT_EQ(w().MSComm1->Handshaking(), 1);
    EXPECT_EQ(pesar(), QStringLiteral("123,4"));
}
