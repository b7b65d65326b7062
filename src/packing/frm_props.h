// The serial settings dialog "Propiedades de CommPort": shows the scale port's
// settings, applies the operator's choice to the port at once and keeps it in the serial settings
// store. Opened without blocking by "Conf. Balanza", modally when the port cannot be opened.
#pragma once

#include "platform/serial/mscomm.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform::serial
{
class ScaleReader;
}

namespace packing
{

// Title of the messages about the scale port (opening it, applying or storing its settings).
inline const QString kTituloBalanza = QStringLiteral("Balanza");

// A settings text split from its end as the dialog reads it: speed, parity letter, data bits
// and stop bits ("9600,n,8,1" → "9600", 'n', "8", "1"; a "." means stop bits "1.5").
struct SettingsTextParts {
    QString speed;
    QChar parity;
    QString dataBits;
    QString stopBits;
};
SettingsTextParts splitSettingsText(const QString& text);

class frmProps : public QDialog
{
    Q_OBJECT
  public:
    // With the port's reader the dialog shows, and keeps up to date, how many of the scale's
    // frames were dropped.
    explicit frmProps(platform::serial::MSComm& port, QWidget* parent = nullptr,
                      const platform::serial::ScaleReader* reader = nullptr);

    // Places and fills the dialog; runs each time it is shown.
    void Form_Load();
    void LoadPropertySettings();
    void cmdOK_Click();
    void cmdCancel_Click();
    void optEcho_Click(int index);
    void optFlow_Click(int index);

    // The settings text the lists make: speed, parity letter, data bits, stop bits.
    QString settingsFromLists() const;

    // Shows the one dialog without blocking (raises it when already shown).
    static frmProps* mostrar(platform::serial::MSComm& port, QWidget* parent = nullptr,
                             const platform::serial::ScaleReader* reader = nullptr);
    // Shows it modally and returns when it closes. While the dialog is already on screen the
    // call does nothing: the operator already has it.
    static void mostrarModal(platform::serial::MSComm& port, QWidget* parent = nullptr,
                             const platform::serial::ScaleReader* reader = nullptr);
    // The dialog on screen, if any.
    static frmProps* instance();
    // Tests: run the modal dialog through `hook` (which drives its controls) instead of an
    // event loop of its own; nullptr restores the real modal run.
    static void setModalHook(std::function<void(frmProps&)> hook);

    // Chosen handshaking code and echo choice.
    int iFlow = 0;
    bool iTempEcho = false;

    QTabWidget* tabSettings;
    QFrame* fraSettings;
    QComboBox* cboPort;
    QComboBox* cboSpeed;
    QComboBox* cboDataBits;
    QComboBox* cboParity;
    QComboBox* cboStopBits;
    QList<QRadioButton*> optEcho;
    QList<QRadioButton*> optFlow;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    // "Tramas descartadas: N", shown when the dialog has the port's reader.
    QLabel* lblDescartadas;

  private:
    platform::serial::MSComm& port_;
};

} // namespace packing
