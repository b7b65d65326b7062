// The serial settings store and the dialog "Propiedades de CommPort": what the dialog
// shows, what "Aceptar" applies and stores, what the port refuses, and the port's opening with the
// stored settings (a missing device offers the dialog; settings survive a restart).
#include "core/utilidades/globales.h"
#include "packing/abrir_comm.h"
#include "packing/frm_props.h"
#include "packing/serial_settings_store.h"
#include "platform/serial_fake_scale.h"
#include "support/support.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace packing;
using platform::serial::MSComm;
using testsupport::FakeScale;

namespace
{

QString stored(const QString& key)
{
    return leerPropiedad(key, QStringLiteral("<none>"));
}

void store(const QString& key, const QString& value)
{
    grabarPropiedad(key, value);
}

// What the dialog shows, in one line: port, speed, parity, data, stop, flow, echo.
QString shown(const frmProps& d)
{
    // An index of -1 stays when no button of the group is checked, so the line then prints -1 and
    // can't be mistaken for the first choice.
    int flow = -1, echo = -1;
    for (int i = 0; i < d.optFlow.size(); ++i)
        if (d.optFlow[i]->isChecked())
            flow = i;
    for (int i = 0; i < d.optEcho.size(); ++i)
        if (d.optEcho[i]->isChecked())
            echo = i;
    return QStringList{d.cboPort->currentText(),     d.cboSpeed->currentText(),
                       d.cboParity->currentText(),   d.cboDataBits->currentText(),
                       d.cboStopBits->currentText(), QString::number(flow),
                       QString::number(echo)}
        .join(u' ');
}

// Picks an entry by its text as the operator would. The ASSERT leaves only this helper, so after a
// missing text the test is marked failed but its caller runs on with the old choice.
void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // findText gives -1 for an absent text, and setting that index would silently clear the box.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

class SerialSettings : public ::testing::Test
{
  protected:
    // The modal hook and the environment belong to the whole process and outlive the fixture. A
    // hook left behind could still be called after the locals its lambda captured by reference are
    // gone.
    void TearDown() override
    {
        frmProps::setModalHook(nullptr);
        // These names must cover each number the tests give to mapPort; another one would leak its
        // device into later tests.
        for (const char* name : {"STATION_COM1", "STATION_COM2", "STATION_COM3"})
            qunsetenv(name);
    }
    // Points a port number at a device through the environment: mapPort(2, path) sets
    // STATION_COM2. The tests call it before the port is opened.
    void mapPort(int number, const QString& device)
    {
        qputenv(QStringLiteral("STATION_COM%1").arg(number).toLatin1(), device.toLocal8Bit());
    }
    QString missingDevice() const { return testsupport::inProgramFolder("no-such-tty"); }

    // GoogleTest builds a new fixture for each test, so each begins with a closed port at its
    // defaults: COM1, "9600,n,8,1" and handshaking 0.
    MSComm port;
};

} // namespace

TEST_F(SerialSettings, StoreReadsBackExactlyAcrossInstancesAndCase)
{
    EXPECT_EQ(stored(kKeySettings), QStringLiteral("<none>"));
    store(kKeySettings, QStringLiteral("9600,N,8,1"));
    store(kKeyHandshaking, QStringLiteral(" 3"));
    store(kKeyEcho, QStringLiteral("Añejo"));
    // Section and key are written here in lower case. They must land on the entry stored above and
    // replace its value, not add a second one.
    core::ArchivoIni().GrabarValor(QStringLiteral("quoriba_b1"), QStringLiteral("propiedades"),
                                   QStringLiteral("settings"), QStringLiteral("4800,E,7,1"));
    // The same key under another section must leave the serial section's value alone.
    core::ArchivoIni().GrabarValor(kSerialStore, QStringLiteral("OTRA"), kKeySettings,
                                   QStringLiteral("x"));

    core::reiniciarUtilidades(); // as the next run of the program reads it
    EXPECT_EQ(stored(kKeySettings), QStringLiteral("4800,E,7,1"));
    EXPECT_EQ(stored(kKeyHandshaking), QStringLiteral(" 3"));
    EXPECT_EQ(stored(kKeyEcho), QStringLiteral("Añejo"));
    EXPECT_EQ(core::ArchivoIni().LeerValor(kSerialStore, QStringLiteral("otra"),
                                           QStringLiteral("SETTINGS"), {}),
              QStringLiteral("x"));

    // The suite's file: QUORIBA_B1.INI in the program folder, Windows-1252, CR LF.
    const QByteArray bytes = testsupport::readBytes(testsupport::inProgramFolder("QUORIBA_B1.INI"));
    EXPECT_TRUE(bytes.contains("[PROPIEDADES]\r\nSettings=4800,E,7,1\r\n"));
    // The leading space is part of the value, so the file holds it in quotes; this is what lets "
    // 3" read back exactly.
    EXPECT_TRUE(bytes.contains("Handshaking=\" 3\"\r\n"));
    // The literal is cut after \xf1 because a hex escape takes every hex digit that follows, and
    // the "e" of "ejo" would be read as one.
    EXPECT_TRUE(bytes.contains("Echo=A\xf1"
                               "ejo\r\n"));
}

// Pieces are assigned from the right, so a short text lacks its front fields: "8,1" gives stop
// bits 1 and data bits 8, with no speed or parity. The parity letter keeps its case.
TEST_F(SerialSettings, SettingsTextSplitsFromItsEnd)
{
    struct Case {
        const char* text;
        const char* speed;
        char parity;
        const char* data;
        const char* stop;
    };
    const Case cases[] = {
        {"9600,n,8,1", "9600", 'n', "8", "1"},
        {"19200,e,7,2", "19200", 'e', "7", "2"},
        {"115200,O,8,1.5", "115200", 'O', "8", "1.5"},
        {"110,s,5,1", "110", 's', "5", "1"},
        {"", "", 0, "", ""},
        {"8,1", "", 0, "8", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parts = splitSettingsText(QString::fromLatin1(c.text));
        EXPECT_EQ(parts.speed, QString::fromLatin1(c.speed));
        // A parity of 0 in the table becomes the null QChar, which stands for no parity letter in
        // the text.
        EXPECT_EQ(parts.parity, QChar::fromLatin1(c.parity));
        EXPECT_EQ(parts.dataBits, QString::fromLatin1(c.data));
        EXPECT_EQ(parts.stopBits, QString::fromLatin1(c.stop));
    }
}

TEST_F(SerialSettings, DialogShowsThePortAndTheStoredPort)
{
    frmProps fresh(port);
    fresh.Form_Load();
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Propiedades de CommPort"));
    EXPECT_EQ(fresh.size(), QSize(409, 282));
    EXPECT_EQ(fresh.cboPort->count(), 16);
    EXPECT_EQ(fresh.cboPort->itemText(15), QStringLiteral("COM16"));
    EXPECT_EQ(shown(fresh), QStringLiteral("COM1 9600 None 8 1 0 0"));
    EXPECT_EQ(fresh.iFlow, 0);
    EXPECT_FALSE(fresh.iTempEcho);

    // The dialog draws on two sources. Port number and echo come from the store, while speed,
    // parity, bits and flow come from the port object, which is still on COM1 when the dialog
    // shows COM16.
    store(kKeyCommPort, QStringLiteral("16"));
    store(kKeyEcho, QStringLiteral("True"));
    port.setSettings(QStringLiteral("19200,e,7,2"));
    port.setHandshaking(2);
    frmProps loaded(port);
    loaded.Form_Load();
    EXPECT_EQ(shown(loaded), QStringLiteral("COM16 19200 Even 7 2 2 1"));
    EXPECT_EQ(loaded.iFlow, 2);
    EXPECT_TRUE(loaded.iTempEcho);
}

TEST_F(SerialSettings, AceptarAppliesAndStoresTheChoice)
{
    port.setSettings(QStringLiteral("19200,e,7,2"));
    frmProps unchanged(port);
    unchanged.Form_Load();
    unchanged.cmdOK->click();
    EXPECT_EQ(unchanged.result(), QDialog::Accepted);
    // The port is given "19200,e,7,2" but the store receives the parity letter in capitals.
    EXPECT_EQ(stored(kKeySettings), QStringLiteral("19200,E,7,2"));
    EXPECT_EQ(stored(kKeyCommPort), QStringLiteral("1"));
    // Handshaking is stored with a leading space, unlike the port number, which is stored as plain
    // "1".
    EXPECT_EQ(stored(kKeyHandshaking), QStringLiteral(" 0"));
    EXPECT_EQ(stored(kKeyEcho), QStringLiteral("False"));

    // This dialog loads what the port now holds, 19200,e,7,2, so all four lists must be changed to
    // arrive at 4800,m,8,1.
    frmProps changed(port);
    changed.Form_Load();
    choose(changed.cboSpeed, QStringLiteral("4800"));
    choose(changed.cboParity, QStringLiteral("Mark"));
    choose(changed.cboDataBits, QStringLiteral("8"));
    choose(changed.cboStopBits, QStringLiteral("1"));
    changed.optFlow[3]->click();
    changed.optEcho[1]->click();
    changed.cmdOK->click();
    EXPECT_EQ(changed.result(), QDialog::Accepted);
    EXPECT_EQ(port.Settings(), QStringLiteral("4800,m,8,1"));
    EXPECT_EQ(port.Handshaking(), 3);
    EXPECT_EQ(stored(kKeySettings), QStringLiteral("4800,M,8,1"));
    EXPECT_EQ(stored(kKeyHandshaking), QStringLiteral(" 3"));
    EXPECT_EQ(stored(kKeyEcho), QStringLiteral("True"));
}

TEST_F(SerialSettings, SettingsTheLineCannotTakeAreRefusedAndNothingIsStored)
{
    // Each pass spoils one field of the default 9600,n,8,1, giving 9600,n,4,1 and then
    // 9600,n,8,1.5. The pointer to member selects the list to change.
    for (const auto& [list, choice] :
         {std::pair{&frmProps::cboDataBits, "4"}, std::pair{&frmProps::cboStopBits, "1.5"}}) {
        SCOPED_TRACE(choice);
        frmProps dialog(port);
        dialog.Form_Load();
        choose(dialog.*list, QString::fromLatin1(choice));
        // The answer is queued before the click, because the message box opens and is answered
        // inside the click.
        testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Valor de propiedad no válido"));
        dialog.cmdOK->click();
        // A QDialog that has not been closed also reports 0, the value of Rejected, so this says
        // only that the choice was not accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(testsupport::dialogs().shown().last().style, ui::vbExclamation);
        EXPECT_EQ(port.Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_EQ(stored(kKeySettings), QStringLiteral("<none>"));
    }
}

TEST_F(SerialSettings, CancelarAppliesAndStoresNothing)
{
    frmProps dialog(port);
    dialog.Form_Load();
    choose(dialog.cboSpeed, QStringLiteral("300"));
    choose(dialog.cboPort, QStringLiteral("COM5"));
    dialog.optFlow[1]->click();
    dialog.cmdCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(port.Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(port.CommPort(), 1);
    EXPECT_EQ(port.Handshaking(), 0);
    EXPECT_EQ(stored(kKeyCommPort), QStringLiteral("<none>"));
}

TEST_F(SerialSettings, ChangingThePortWhileOpenReopensOrPutsTheOldNumberBack)
{
    FakeScale scale;
    ASSERT_TRUE(scale.ready());
    // COM1 and COM3 lead to the same fake scale and COM2 to nothing, so moving from 1 to 2 must
    // fail and moving from 1 to 3 must succeed.
    mapPort(1, scale.device());
    mapPort(2, missingDevice());
    mapPort(3, scale.device());
    port.setPortOpen(true);

    frmProps dialog(port);
    dialog.Form_Load();
    choose(dialog.cboPort, QStringLiteral("COM2"));
    testsupport::dialogs().answer(ui::vbOK);
    dialog.cmdOK->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Stops the test here if no message was shown, since last() on an empty list is not allowed.
    ASSERT_FALSE(testsupport::dialogs().shown().isEmpty());
    EXPECT_EQ(testsupport::dialogs().shown().last().prompt,
              QStringLiteral("No se encuentra el dispositivo del puerto COM2 (%1). Verifique que "
                             "la balanza esté conectada.")
                  .arg(missingDevice()));
    EXPECT_EQ(testsupport::dialogs().shown().last().title, QStringLiteral("Balanza"));
    // The refused change restores the number but not the connection: the port is back on COM1 and
    // closed.
    EXPECT_EQ(port.CommPort(), 1);
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(stored(kKeyCommPort), QStringLiteral("<none>"));

    // Opened again so that the second change is also made on an open port; the dialog, not yet
    // accepted, is used once more.
    port.setPortOpen(true);
    choose(dialog.cboPort, QStringLiteral("COM3"));
    dialog.cmdOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(port.CommPort(), 3);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(stored(kKeyCommPort), QStringLiteral("3"));
}

TEST_F(SerialSettings, MissingDeviceOffersTheDialogWhichCanMendIt)
{
    FakeScale scale;
    ASSERT_TRUE(scale.ready());
    mapPort(1, missingDevice());
    mapPort(2, scale.device());
    int offered = 0;
    // The hook plays the operator: it runs when the modal dialog is offered, makes the choice and
    // presses Aceptar, so the test does not block.
    frmProps::setModalHook([&](frmProps& dialog) {
        ++offered;
        EXPECT_EQ(frmProps::instance(), &dialog);
        choose(dialog.cboPort, QStringLiteral("COM2"));
        dialog.cmdOK->click();
    });
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("No se encuentra el dispositivo"));
    // The result is true although the port is still closed, so a caller must ask PortOpen() before
    // using the line.
    EXPECT_TRUE(abrirComm(port));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(frmProps::instance(), nullptr);
    // The dialog renumbers the closed port and stores the choice; the next opening uses it.
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(port.CommPort(), 2);
    EXPECT_EQ(stored(kKeyCommPort), QStringLiteral("2"));

    EXPECT_TRUE(abrirComm(port));
    // The count stays at 1 because the second opening finds COM2's device and has no reason to
    // offer the dialog.
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(port.RThreshold(), 1);
    EXPECT_EQ(port.InputLen(), 0);
}

TEST_F(SerialSettings, SettingsSurviveARestart)
{
    FakeScale scale;
    ASSERT_TRUE(scale.ready());
    mapPort(2, scale.device());
    {
        // This port is never opened, and it is gone before the next run begins, so only the store
        // can carry the choices over.
        MSComm firstRun;
        frmProps dialog(firstRun);
        dialog.Form_Load();
        choose(dialog.cboPort, QStringLiteral("COM2"));
        choose(dialog.cboSpeed, QStringLiteral("19200"));
        choose(dialog.cboStopBits, QStringLiteral("2"));
        dialog.optFlow[2]->click();
        dialog.optEcho[1]->click();
        dialog.cmdOK->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    core::reiniciarUtilidades(); // the next run starts with utilities of its own

    // A new port starts from the defaults, so the values checked below can only have come from the
    // store through abrirComm.
    MSComm nextRun;
    EXPECT_TRUE(abrirComm(nextRun));
    EXPECT_TRUE(nextRun.PortOpen());
    EXPECT_EQ(nextRun.CommPort(), 2);
    EXPECT_EQ(nextRun.Settings(), QStringLiteral("19200,n,8,2"));
    EXPECT_EQ(nextRun.Handshaking(), 2);
    frmProps again(nextRun);
    again.Form_Load();
    EXPECT_EQ(shown(again), QStringLiteral("COM2 19200 None 8 2 2 1"));
}

TEST_F(SerialSettings, RefusedStoredSettingsEndTheOpeningWithThePortClosed)
{
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"Settings", "9600,n,4,1", "Valor de propiedad no válido"},
        {"Handshaking", " 7", "Valor de propiedad no válido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        store(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        // Unlike a missing device, a refused setting must not lead to the dialog; the hook fails
        // the test if it is offered.
        frmProps::setModalHook([](frmProps&) { ADD_FAILURE() << "dialog offered"; });
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.message));
        EXPECT_FALSE(abrirComm(port));
        EXPECT_FALSE(port.PortOpen());
        // Overwrites the refused value before the next case. Both cases expect the same message,
        // so a bad Settings left in place could make the Handshaking case pass for the wrong
        // reason.
        store(QString::fromLatin1(c.key), QString());
    }
}

TEST_F(SerialSettings, ModelessDialogIsOneAndKeepsTheModalAway)
{
    int modalRuns = 0;
    frmProps::setModalHook([&](frmProps&) { ++modalRuns; });
    frmProps* shownOnce = frmProps::mostrar(port);
    ASSERT_NE(shownOnce, nullptr);
    EXPECT_TRUE(shownOnce->isVisible());
    EXPECT_EQ(frmProps::mostrar(port), shownOnce);
    // While the modeless dialog exists the modal request is dropped, so the hook does not run and
    // the count stays at 0.
    frmProps::mostrarModal(port);
    EXPECT_EQ(modalRuns, 0);
    shownOnce->cmdCancel->click();
    // The instance may be cleared only once events are processed after the click, hence the wait
    // of up to five seconds. The modal request below needs it gone.
    EXPECT_TRUE(QTest::qWaitFor([] { return frmProps::instance() == nullptr; }, 5000));
    frmProps::mostrarModal(port);
    EXPECT_EQ(modalRuns, 1);
}
