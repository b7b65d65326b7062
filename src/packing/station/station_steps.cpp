// The station's two ways of running a routine's steps.
#include "packing/station/station_steps.h"
#include "core/datos/caja_errores_datos.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"

namespace estacion
{
namespace
{

// The station's errors carry its window's name when their layer gave them none.
std::optional<core::ErrorInfo> errorDe(const std::function<void()>& accion)
{
    std::optional<core::ErrorInfo> e = core::errorDelTrabajo(accion);
    if (e && e->source.isEmpty())
        e->source = QStringLiteral("frmEmpaque2024");
    return e;
}

} // namespace

bool paso(const std::function<void()>& accion)
{
    return core::runSteps({[&] { return errorDe(accion); }}, core::reporterUtilidad());
}

bool pasoDatos(const QString& rutina, const std::function<void()>& accion)
{
    const core::Reporter silencioso = core::reporterSilencioso(rutina);
    return core::runSteps({[&]() -> std::optional<core::ErrorInfo> {
                              const auto e = errorDe(accion);
                              if (!e || e->number != 5)
                                  return e;
                              silencioso(*e); // passed over, and written down
                              return std::nullopt;
                          }},
                          core::reporterDatos(rutina));
}

void pasoSilencioso(const std::function<void()>& accion)
{
    core::pasoSilencioso(QStringLiteral("frmEmpaque2024"), accion);
}

} // namespace estacion
