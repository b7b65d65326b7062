// What the customer window's taxpayer-registry buttons do ("[F7] &Obtener Datos AFIP" and
// "Descargar constancia inscripcion"): the registry query installs its actions here; until then
// the buttons do nothing.
#pragma once

#include <functional>

namespace customers
{

class FrmCliEventual;

struct AccionesPadron {
    // Fills the window's fields from the registry for the typed document number.
    std::function<void(FrmCliEventual&)> CmdValidaCuit_Click;
    // Shows the registration certificate of the typed document number.
    std::function<void(FrmCliEventual&)> CmdConstancia_Click;
};

// Installs the actions (an empty member: that button does nothing).
void setAccionesPadron(AccionesPadron acciones);
const AccionesPadron& accionesPadron();

} // namespace customers
