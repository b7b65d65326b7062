// The program-wide utility objects, created on first use and kept to the end; tests start
// afresh with reiniciarUtilidades().
#pragma once

#include "core/step_runner.h"
#include "core/utilidades/archivo_ini.h"
#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/funciones.h"
#include "core/utilidades/impresion.h"
#include "core/utilidades/sistema.h"

namespace core
{

Funciones& gFunciones();
EnlaceCampos& gEnlaceCampos();
Sistema& gSistema();
ArchivoIni& gIni();
Impresion& gImpresion();

// The utility components' error box (gFunciones().ManejarError), no label, as a step runner's
// reporter; the failure is logged.
Reporter reporterUtilidad();

// Drops the program-wide objects; the next use creates them anew.
void reiniciarUtilidades();

} // namespace core
