// The scale: opening its serial port, asking for a weight (button or timer), assembling the
// reply into the kilos field, the port indicator, and the stored scale options.
#include "packing/abrir_comm.h"
#include "packing/frm_props.h"
#include "packing/scale_port_events.h"
#include "packing/scale_weight.h"
#include "packing/station/frm_empaque2024.h"

#include "core/utilidades/globales.h"
#include "platform/serial/scale_reader.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

using namespace platform::serial;

namespace
{
QString siNo(bool valor)
{
    return valor ? QStringLiteral("SI") : QStringLiteral("NO");
}
} // namespace

ScaleReader& frmEmpaque2024::lectorBalanza()
{
    if (lectorBalanza_)
        return *lectorBalanza_;
    MSComm1 = new MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    lectorBalanza_ = new ScaleReader(*MSComm1, *Timer1, this);
    connect(MSComm1, &MSComm::OnComm, this, &frmEmpaque2024::MSComm1_OnComm);
    connect(lectorBalanza_, &ScaleReader::frameReceived, this, [this](const ScaleReading& lectura) {
        // Written whatever else the window is doing; a scale that answers again after
        // it was lost shows so. The model takes the frame as the weighing (none for the
        // scale's error frame).
        txtFields[kKilos]->setText(packing::kilosDeLectura(lectura));
        modelo_.leerTrama(lectura.kind == ScaleReading::Weight
                              ? std::optional(lang::Currency::fromDouble(lectura.kilos()))
                              : std::nullopt);
        EstadoBalanza();
    });
    connect(lectorBalanza_, &ScaleReader::scaleLost, this, &frmEmpaque2024::BalanzaPerdida);
    connect(lectorBalanza_, &ScaleReader::commEvent, this, [this](int codigo) {
        packing::tratarEventoPuerto(*MSComm1, codigo,
                                    [this](const QString& linea) { lblDesc->setText(linea); });
    });
    // However the port closes (an error box's Cancel, the device gone) or opens again (the
    // reader reopening a lost scale), and whenever the scale is lost or heard again, the
    // indicator says so.
    connect(MSComm1, &MSComm::portOpenChanged, this, &frmEmpaque2024::EstadoBalanza);
    connect(lectorBalanza_, &ScaleReader::answeringChanged, this, &frmEmpaque2024::EstadoBalanza);
    return *lectorBalanza_;
}

void frmEmpaque2024::AbrirComm()
{
    auto& puerto = lectorBalanza().port();
    core::gFunciones().PrepararFormulario(this, false);
    if (packing::abrirComm(puerto, this, lectorBalanza_))
        EstadoBalanza();
}

// ON while the port is open and the scale has not been lost.
void frmEmpaque2024::EstadoBalanza()
{
    const bool abierto =
        MSComm1 && MSComm1->PortOpen() && (!lectorBalanza_ || lectorBalanza_->answering());
    ImgOn->setVisible(abierto);
    iMGoFF->setVisible(!abierto);
}

// The weight shown came from a scale that is gone: it is taken away, so that it can never be
// confirmed as the box's weight, and the operator is told.
void frmEmpaque2024::BalanzaPerdida()
{
    modelo_.perderBalanza();
    EstadoBalanza();
    txtFields[kKilos]->clear();
    QApplication::beep();
    ui::MsgBox(kBalanzaPerdida, ui::vbExclamation, QStringLiteral("Aviso"));
}

void frmEmpaque2024::AplicarOpcionesBalanza(bool usaBalanza, bool automatica,
                                            const QString& segundos)
{
    ChkBalanza->setChecked(usaBalanza);
    modelo_.usarBalanza(usaBalanza);
    CMdPesar->setEnabled(usaBalanza);
    if (usaBalanza)
        AbrirComm();
    Chkautomatica->setChecked(automatica);
    // The stored seconds are shown as stored (0 or none: 3). The timer takes them when it can
    // hold them (up to 65,535 ms); otherwise it keeps its design interval of 5 seconds.
    double guardados = lang::Val(segundos);
    if (guardados == 0)
        guardados = defaultReadingSeconds;
    TxtSegundos->setText(QString::number(guardados));
    segundosAlIniciar_ = TxtSegundos->text();
    const double ms = std::nearbyint(guardados * 1000.0);
    auto& lector = lectorBalanza();
    lector.setIntervalMs(ms > 0 && ms <= 65535 ? int(ms) : 5000);
    lector.setAutomatic(automatica);
}

void frmEmpaque2024::GrabaBalanza()
{
    const auto grabar = [this](const QString& clave, const QString& valor) {
        if (GrabarOpcionBalanza)
            GrabarOpcionBalanza(clave, valor);
    };
    const bool usa = ChkBalanza->isChecked();
    modelo_.usarBalanza(usa);
    CMdPesar->setEnabled(usa);
    grabar(QStringLiteral("UsaBalanzaMenudencias"), siNo(usa));
    if (usa)
        AbrirComm();
    const bool automatica = Chkautomatica->isChecked();
    lectorBalanza().setAutomatic(automatica);
    grabar(QStringLiteral("UsaBalanzaMenudenciasAutomatica"), siNo(automatica));
    // Seconds left as they were read are stored back unchanged.
    grabar(QStringLiteral("UsaBalanzaMenudenciasSegundo"),
           TxtSegundos->text() == segundosAlIniciar_ ? segundosAlIniciar_
                                                     : storedReadingSeconds(TxtSegundos->text()));
}

void frmEmpaque2024::CMdPesar_Click()
{
    // The weighing is what the scale answers to this request. The kilos keep the focus, so
    // that Enter confirms the box once the weight is there.
    modelo_.pedirPeso();
    lectorBalanza().request();
    if (txtFields[kKilos]->isEnabled() && QApplication::focusWidget() == CMdPesar)
        txtFields[kKilos]->setFocus();
}

void frmEmpaque2024::Timer1_Timer()
{
    CMdPesar_Click();
}

void frmEmpaque2024::MSComm1_OnComm()
{
    lectorBalanza().handleComm();
}

void frmEmpaque2024::Chkautomatica_Click()
{
    lectorBalanza().setAutomatic(Chkautomatica->isChecked());
}

// Seconds above 10 (or below 0) are refused and the box goes back to "3"; the interval stays.
void frmEmpaque2024::TxtSegundos_LostFocus()
{
    if (lectorBalanza().setSeconds(TxtSegundos->text()).verdict == ReadingInterval::Refused) {
        ui::MsgBox(QStringLiteral("Maximo 10 segundos"), ui::vbOKOnly);
        TxtSegundos->setText(QStringLiteral("3"));
    }
}

// The dialog stays open beside the station while the port reopens with the stored settings;
// its "Aceptar" applies the operator's choice to the port afterwards.
void frmEmpaque2024::CmdConfig_Click()
{
    packing::frmProps::mostrar(lectorBalanza().port(), this, lectorBalanza_);
    AbrirComm();
}
