// The customer window's taxpayer-registry commands: "[F7] &Obtener Datos AFIP" fills the
// window's fields from the registry for the typed CUIT; "Descargar constancia inscripcion"
// opens the agency's registration-certificate page for it.
#pragma once

#include <QString>

namespace customers
{

class FrmCliEventual;

void CmdValidaCuit_Click(FrmCliEventual& ventana);
void CmdConstancia_Click(FrmCliEventual& ventana);
// The address of the registration-certificate page for the text typed in the number field.
QString direccionConstancia(const QString& numeroTipeado);

// Installs both commands as the window's registry actions (at the program's start).
void instalarConsultaPadron();

} // namespace customers
