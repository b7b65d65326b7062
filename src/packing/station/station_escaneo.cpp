// Scans on the window: every key the station receives is heard by the scan recogniser, wherever
// the focus is (a field, the box grid, a button, a check box, an open message box); the Enter of a
// scan goes to one place, which hands the code to the model as that piece's scan.
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <utility>

namespace
{

bool esEnter(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

// A key that only changes the next one (Shift for a capital, as a scanner types it): it neither
// adds to the recogniser's run nor ends it.
bool esModificador(int tecla)
{
    return tecla == Qt::Key_Shift || tecla == Qt::Key_CapsLock || tecla == Qt::Key_unknown;
}

// The printable character a press types, unless a modifier other than Shift goes with it.
std::optional<QChar> caracterDe(const QKeyEvent& evento)
{
    const QString texto = evento.text();
    if (texto.size() != 1 || !texto[0].isPrint() ||
        (evento.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    return texto[0];
}

// The key's time for the recogniser: a key held down repeats at a fixed rate, which is no
// scanner's; its time is taken as unknown.
quint64 momentoDe(const QKeyEvent& evento)
{
    return evento.isAutoRepeat() ? 0 : evento.timestamp();
}

// The text field a key typed into the control goes to: the control itself, or an editable list's
// own field.
QLineEdit* campoDeTexto(QWidget* control)
{
    if (auto* campo = qobject_cast<QLineEdit*>(control))
        return campo;
    if (auto* lista = qobject_cast<QComboBox*>(control))
        return lista->lineEdit();
    return nullptr;
}

} // namespace

bool frmEmpaque2024::oirTecla(QWidget* control, QKeyEvent* evento)
{
    const int tecla = evento->key();
    if (esEnter(tecla)) {
        const QLineEdit* campo = campoDeTexto(control);
        const std::optional<estacion::ReconocedorEscaneo::Escaneo> escaneo =
            escaner_.enter(momentoDe(*evento), campo ? campo->text() : QString());
        if (!escaneo) {
            huellas_.clear();
            return false;
        }
        deshacerTeclas(escaneo->desde);
        recibirEscaneo(escaneo->codigo);
        return true;
    }
    if (const std::optional<QChar> c = caracterDe(*evento)) {
        const int lugar = escaner_.caracter(momentoDe(*evento), *c);
        while (huellas_.size() > lugar)
            huellas_.removeFirst();
        while (huellas_.size() < lugar)
            huellas_.append(QStringList());
        huellas_.append(textosDeCampos());
    } else if (!esModificador(tecla)) {
        escaner_.otraTecla();
        huellas_.clear();
    }
    return false;
}

QStringList frmEmpaque2024::textosDeCampos()
{
    if (camposDeTexto_.isEmpty())
        camposDeTexto_ = findChildren<QLineEdit*>();
    QStringList textos;
    textos.reserve(camposDeTexto_.size());
    for (const QLineEdit* campo : std::as_const(camposDeTexto_))
        textos << campo->text();
    return textos;
}

void frmEmpaque2024::deshacerTeclas(int desde)
{
    const QStringList antes = huellas_.value(desde);
    huellas_.clear();
    if (antes.size() != camposDeTexto_.size())
        return;
    for (int i = 0; i < antes.size(); ++i)
        if (camposDeTexto_[i]->text() != antes[i])
            camposDeTexto_[i]->setText(antes[i]);
}

void frmEmpaque2024::recibirEscaneo(const QString& codigo)
{
    if (ui::boxesOpen() > 0 || confirmacionEnCurso_ > 0) {
        escaneosRetenidos_ << codigo;
        programarEntrega();
        return;
    }
    // A cell editor the scan's keys opened (edit mode) closes without writing its text.
    txtEdit->setVisible(false);
    // The weighing shown and any rewrite end with the scan.
    modelo_.recibirEscaneo();
    dibujar();

    QLineEdit* pieza = txtFields[kPieza];
    // Where no piece can be taken now, the scan still ends the earlier piece, and says why.
    if (!pieza->isEnabledTo(this)) {
        estacion::Resultado r = estacion::Resultado::rechazado(QString());
        estacion::pasoSilencioso(
            [&] { r = pasoDelModelo([&] { return modelo_.rechazarEscaneo(codigo); }); });
        mostrarPieza();
        mostrar(r);
        return;
    }
    if (const std::optional<estacion::Resultado> yaAceptada =
            modelo_.piezaYaAceptada(estacion::leerCodigoPieza(codigo))) {
        pieza->clear();
        mostrar(*yaAceptada);
        enfocarTrasPieza();
        return;
    }
    // The piece field's Enter: its checks, its messages, and the focus where it puts it.
    pieza->setText(codigo);
    CampoValida(pieza);
}

bool frmEmpaque2024::takeKey(const QKeyEvent& key)
{
    const int tecla = key.key();
    if (esEnter(tecla)) {
        huellas_.clear();
        const std::optional<estacion::ReconocedorEscaneo::Escaneo> escaneo =
            escaner_.enter(momentoDe(key), QString());
        if (!escaneo)
            return false;
        escaneosRetenidos_ << escaneo->codigo;
        return true;
    }
    if (const std::optional<QChar> c = caracterDe(key)) {
        escaner_.caracter(momentoDe(key), *c);
        // A scanner's keys after its first never reach the box, so none presses a button by its
        // underlined letter.
        return escaner_.rafaga();
    }
    if (!esModificador(tecla))
        escaner_.otraTecla();
    return false;
}

// Keys typed into a box make a run of their own: none joins what was typed before it opened or
// after it closed.
void frmEmpaque2024::boxOpened()
{
    escaner_.olvidar();
}

void frmEmpaque2024::boxClosed()
{
    escaner_.olvidar();
    if (!escaneosRetenidos_.isEmpty())
        programarEntrega();
}

void frmEmpaque2024::programarEntrega()
{
    // Taken once the event loop is back: after the step that asked the question is over.
    if (std::exchange(entregaPendiente_, true))
        return;
    QMetaObject::invokeMethod(this, &frmEmpaque2024::entregarEscaneos, Qt::QueuedConnection);
}

void frmEmpaque2024::entregarEscaneos()
{
    entregaPendiente_ = false;
    // In the order typed, those typed into the boxes the scans themselves open included.
    while (!escaneosRetenidos_.isEmpty()) {
        // A box still open hands them on when it closes.
        if (ui::boxesOpen() > 0)
            return;
        if (confirmacionEnCurso_ > 0) {
            programarEntrega();
            return;
        }
        recibirEscaneo(escaneosRetenidos_.takeFirst());
    }
}
