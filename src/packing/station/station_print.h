// The prints of the label run and of the order sheet: the order they print, and a report file
// of the program's folder run through the report driver with a sort list of one empty entry,
// formulas 0 to 4 given (the first two as the caller says, the rest cleared) and the display
// settings of every request.
#pragma once

#include "core/sesion.h"
#include "packing/station/modelo/station_pedido.h"
#include "platform/lang/lang.h"
#include "platform/report/driver.h"
#include "platform/ui/dialogs.h"

#include <optional>

namespace estacion
{

// The order the order field names; a text that is no order number is refused with a message,
// so nothing is staged, closed or printed for it.
inline std::optional<qint32> pedidoParaImprimir(const QString& texto)
{
    const std::optional<qint32> pedido = numeroPedido(texto);
    if (!pedido)
        ui::MsgBox(QStringLiteral("El numero de orden de produccion no es valido: ") +
                       lang::Trim(texto),
                   ui::vbExclamation, QStringLiteral("ATENCION"));
    return pedido;
}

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
