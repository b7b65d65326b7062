// The station's two ways of running a routine's steps.
#include "packing/station/station_steps.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/grid/flex_grid.h"

#include <exception>

namespace estacion
{
namespace
{

// The exception in flight as the error boxes take it.
core::ErrorInfo errorEnCurso()
{
    try {
        throw;
    } catch (const ado::ComError& e) {
        return core::infoError(e.error());
    } catch (const lang::OverflowError&) {
        return {6, QStringLiteral("Overflow"), QStringLiteral("frmEmpaque2024"), std::nullopt};
    } catch (const platform::FlexGridError& e) {
        return {e.number(), e.description(), QStringLiteral("MSFlexGrid"), std::nullopt};
    } catch (const std::exception& e) {
        return {5, QString::fromUtf8(e.what()), QStringLiteral("frmEmpaque2024"), std::nullopt};
    }
}

// Runs the step; the error it raised, if any.
std::optional<core::ErrorInfo> intentar(const std::function<void()>& accion)
{
    try {
        accion();
        return std::nullopt;
    } catch (...) {
        return errorEnCurso();
    }
}

} // namespace

bool paso(const std::function<void()>& accion)
{
    return core::runSteps({[&] { return intentar(accion); }}, [](const core::ErrorInfo& e) {
        return int(core::gFunciones().ManejarError(e));
    });
}

bool pasoDatos(const QString& rutina, const std::function<void()>& accion)
{
    return core::runSteps({[&]() -> std::optional<core::ErrorInfo> {
                              const auto e = intentar(accion);
                              return e && e->number == 5 ? std::nullopt : e;
                          }},
                          [&](const core::ErrorInfo& e) {
                              return int(
                                  core::gDB().TratamientoErrores(e, core::kBotonesError, rutina));
                          });
}

void pasoSilencioso(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (...) {
    }
}

} // namespace estacion
