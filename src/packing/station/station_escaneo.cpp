// Scans at the window: the program's listener takes the scanner's keys before any window gets
// them; a code typed at a person's speed with its Enter into the window is heard here. Either goes
// to one place, which hands the code to the model as that piece's scan.
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

namespace
{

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
    if (estacion::esTeclaEnter(tecla)) {
        const QLineEdit* campo = campoDeTexto(control);
        const std::optional<QString> codigo = estacion::codigoTecleado(
            std::exchange(tecleado_, QString()), campo ? campo->text() : QString());
        if (!codigo) {
            huellas_.clear();
            return false;
        }
        deshacerTeclas();
        if (estacion::EscuchaEscaneos* escucha = estacion::EscuchaEscaneos::instancia())
            escucha->entregar(this, *codigo);
        return true;
    }
    if (const std::optional<QChar> c = estacion::caracterTecleado(*evento)) {
        if (tecleado_.size() >= estacion::ReconocedorEscaneo::kMaximoCaracteres) {
            tecleado_.remove(0, 1);
            if (!huellas_.isEmpty())
                huellas_.removeFirst();
        }
        tecleado_ += *c;
        huellas_.append(textosDeCampos());
    } else if (!estacion::esTeclaModificadora(tecla)) {
        tecleado_.clear();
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

void frmEmpaque2024::deshacerTeclas()
{
    const QStringList antes = huellas_.value(0);
    huellas_.clear();
    if (antes.size() != camposDeTexto_.size())
        return;
    for (int i = 0; i < antes.size(); ++i)
        if (camposDeTexto_[i]->text() != antes[i])
            camposDeTexto_[i]->setText(antes[i]);
}

void frmEmpaque2024::teclaRetenida(QWidget* control)
{
    // KILOS is the operator's from their first key, though the key reaches it a moment later.
    if (control == txtFields[kKilos]) {
        focoEnKilos();
        modelo_.empezarTecleoKilos();
    }
}

void frmEmpaque2024::tomarEscaneo(const QString& codigo)
{
    tecleado_.clear();
    huellas_.clear();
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
