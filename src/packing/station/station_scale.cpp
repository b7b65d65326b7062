// The scale: opening its serial port, asking for a weight (button or timer), assembling the
// reply into the kilos field, the port indicator, and the stored scale options.
#include "packing/abrir_comm.h"
#include "packing/frm_props.h"
#include "packing/scale_port_events.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/scale_weight.h"
#include "platform/ui/busy_guard.h"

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
#include <utility>

using namespace platform::serial;

ScaleReader& frmEmpaque2024::lectorBalanza()
{
    if (lectorBalanza_)
        return *lectorBalanza_;
    MSComm1 = new MSComm(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    lectorBalanza_ = new ScaleReader(*MSComm1, *Timer1, this);
    connect(MSComm1, &MSComm::OnComm, this, &frmEmpaque2024::MSComm1_OnComm);
    // The kilos box shows the answer to the last request, or nothing; frames nobody asked for
    // change nothing.
    connect(lectorBalanza_, &ScaleReader::weighed, this, &frmEmpaque2024::pesoLeido);
    connect(lectorBalanza_, &ScaleReader::weighingFailed, this, &frmEmpaque2024::pesadaFallida);
    connect(lectorBalanza_, &ScaleReader::scaleLost, this, &frmEmpaque2024::BalanzaPerdida);
    connect(lectorBalanza_, &ScaleReader::commEvent, this, [this](int codigo) {
        packing::tratarEventoPuerto(*MSComm1, codigo, [this](const QString& linea) {
            modelo_.avisarEnLinea(linea);
            dibujar();
        });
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
    const ui::BusyGuard enCurso(pasosConVentana_);
    auto& puerto = lectorBalanza().port();
    core::gFunciones().PrepararFormulario(this, false);
    if (packing::abrirComm(puerto, this, lectorBalanza_))
        EstadoBalanza();
}

// ON while the port is open and the scale has not been lost. The model knows it too: with the
// scale gone, a confirmation says so.
void frmEmpaque2024::EstadoBalanza()
{
    const bool abierto =
        MSComm1 && MSComm1->PortOpen() && (!lectorBalanza_ || lectorBalanza_->answering());
    ImgOn->setVisible(abierto);
    iMGoFF->setVisible(!abierto);
    // Typed kilos (the scale not in use) are no business of the port.
    if (!MSComm1 || !modelo_.usaBalanza())
        return;
    if (abierto) {
        modelo_.recuperarBalanza();
    } else {
        // What the operator is typing is no weight of the scale's: it stays.
        focoEnKilos();
        modelo_.perderBalanza();
    }
    dibujar();
}

// The weight shown came from a scale that is gone: it is taken away, so that it can never be
// confirmed as the box's weight, and the operator is told once: not again when the operator's
// request that showed the loss was told already (the scale silent, or its reply cut short; or
// the device gone while the request waited).
void frmEmpaque2024::BalanzaPerdida()
{
    focoEnKilos();
    modelo_.perderBalanza();
    EstadoBalanza();
    dibujar();
    const bool avisada = pedidoAvisado_ == lectorBalanza().requests() &&
                         (MSComm1->PortOpen() || motivoAvisado_ == WeighingFailure::ScaleLost);
    if (avisada)
        return;
    QApplication::beep();
    ui::MsgBox(kBalanzaPerdida, ui::vbExclamation, QStringLiteral("Aviso"));
}

void frmEmpaque2024::pedirPeso(bool delOperador)
{
    // What the scale said before this request is no longer the box's weight; the timer's request
    // leaves alone what the operator is typing into KILOS.
    if (!modelo_.usaBalanza())
        return;
    focoEnKilos();
    modelo_.pedirPeso(delOperador);
    dibujar();
    lectorBalanza().request();
}

void frmEmpaque2024::pesoLeido(const ScaleReading& lectura)
{
    // While the operator types into KILOS the weight waits, and is shown once they are done.
    focoEnKilos();
    modelo_.leerPeso(lang::Currency::fromDouble(lectura.kilos()), packing::kilosDeLectura(lectura));
    dibujar();
}

void frmEmpaque2024::pesadaFallida(WeighingFailure motivo)
{
    focoEnKilos();
    // The timer's failure goes to the status line: it asks again in a moment, and a box each
    // time would pile up. The operator's own request is told in a box.
    const bool delOperador = modelo_.fallarPesada(motivo);
    dibujar();
    if (!delOperador)
        return;
    const QString texto = packing::textoSinPeso(motivo);
    pedidoAvisado_ = lectorBalanza().requests();
    motivoAvisado_ = motivo;
    QApplication::beep();
    ui::MsgBox(texto, ui::vbExclamation, QStringLiteral("Aviso"));
}

void frmEmpaque2024::AplicarOpcionesBalanza(bool usaBalanza, bool automatica,
                                            const QString& segundos)
{
    ChkBalanza->setChecked(usaBalanza);
    modelo_.usarBalanza(usaBalanza);
    CMdPesar->setEnabled(modelo_.vista().pesar);
    if (usaBalanza)
        AbrirComm();
    Chkautomatica->setChecked(automatica);
    // The stored seconds are shown as stored (0 or none: 3). The timer takes them when it can
    // hold them (up to 65,535 ms); otherwise it keeps its design interval of 5 seconds.
    double guardados = lang::Val(segundos);
    if (guardados == 0)
        guardados = defaultReadingSeconds;
    TxtSegundos->setText(QString::number(guardados));
    const double ms = std::nearbyint(guardados * 1000.0);
    auto& lector = lectorBalanza();
    lector.setIntervalMs(ms > 0 && ms <= 65535 ? int(ms) : 5000);
    lector.setAutomatic(automatica);
}

void frmEmpaque2024::GrabaBalanza()
{
    const bool usa = ChkBalanza->isChecked();
    modelo_.usarBalanza(usa);
    CMdPesar->setEnabled(modelo_.vista().pesar);
    if (usa)
        AbrirComm();
    const bool automatica = Chkautomatica->isChecked();
    lectorBalanza().setAutomatic(automatica);
    // Seconds above the limit (a stored "100" shown as read included) are stored as the default.
    modelo_.guardarOpcionesBalanza(usa, automatica, storedReadingSeconds(TxtSegundos->text()));
}

void frmEmpaque2024::CMdPesar_Click()
{
    // The weighing is what the scale answers to this request. The kilos take the focus however
    // the button was pressed (a click, Alt+P from any control), so that Enter confirms the box
    // once the weight is there.
    if (txtFields[kKilos]->isEnabled())
        txtFields[kKilos]->setFocus();
    pedirPeso(true);
}

void frmEmpaque2024::Timer1_Timer()
{
    pedirPeso(false);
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

void frmEmpaque2024::focoEnKilos()
{
    modelo_.enfocarKilos(focusWidget() == txtFields[kKilos]);
}
