// The prints of the label run and of the order sheet: a report file of the program's folder run
// through the report driver with a sort list of one empty entry, formulas 0 to 4 given (the first
// two as the caller says, the rest cleared) and the display settings of every request.
#pragma once

#include "core/sesion.h"
#include "platform/lang/lang.h"
#include "platform/report/driver.h"

#include <optional>

namespace estacion
{

inline bool imprimirInforme(report::ReportEngine& motor, const QString& archivo,
                            const QString& seleccion, int destino, std::optional<int> copias,
                            const QString& formula0 = QString(),
                            const QString& formula1 = QString())
{
    report::SolicitudReporte base;
    base.visualizacion = report::AjustesVisualizacion{};
    base.destino = destino;
    base.copias = copias;
    report::ArgumentosReporte args;
    args.nombre = report::carpetaPrograma() + archivo;
    args.camposOrden = {QString()};
    args.formulaSeleccion = seleccion;
    args.conexion = core::sesion().gDsnReportes;
    args.formulas = {formula0, formula1, QString(), QString(), QString()};
    return report::Reporte(motor, args, base);
}

} // namespace estacion
