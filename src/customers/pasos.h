// How the customer window's routines run their steps: the field and pop-up handlers pass over a
// failing step, and the trapping routines turn a step's failure into the error they report.
#pragma once

#include "core/errores.h"
#include "core/step_runner.h"

#include <exception>
#include <functional>
#include <optional>

namespace customers
{

inline void pasoSilencioso(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (const std::exception&) {
    } catch (const core::ErrorInfo&) {
    }
}

// The error a step met: an ADO error, an overflow, or an error it raised itself; none when it
// completed.
inline std::optional<core::ErrorInfo> errorDelPaso(const std::function<void()>& accion)
{
    return core::errorDelTrabajo(accion, false);
}

} // namespace customers
