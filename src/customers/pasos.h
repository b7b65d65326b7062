// How the customer window's routines run their steps: the field and pop-up handlers pass over a
// failing step, and the trapping routines turn a step's failure into the error they report.
#pragma once

#include "core/errores.h"
#include "platform/ado/errors.h"
#include "platform/lang/lang.h"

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
    try {
        accion();
    } catch (const ado::ComError& e) {
        return core::ErrorInfo{qint32(e.Number()), e.Description(), e.Source(), std::nullopt};
    } catch (const lang::OverflowError&) {
        return core::ErrorInfo{6, QStringLiteral("Overflow"), QString(), std::nullopt};
    } catch (const core::ErrorInfo& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace customers
