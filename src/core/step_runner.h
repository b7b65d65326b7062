// The rule every error box's caller follows, stated once: Retry repeats the failing step,
// Ignore goes on with the next step, any other answer leaves.
//
// A routine that traps errors writes its statements as steps and hands them to runSteps with
// the reporter it uses:
//
//     const bool completed = core::runSteps({
//         [&]() -> std::optional<core::ErrorInfo> { return ejecutar(sql1); },
//         [&]() -> std::optional<core::ErrorInfo> { return ejecutar(sql2); },
//     }, core::reporterFor(QStringLiteral("Actualizar Datos")));
//     if (!completed)
//         return resultado; // the operator chose to leave: return what is held so far
//
// A routine whose shape does not fit a list of steps asks decide(answer) after its reporter.
#pragma once

#include "core/errores.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace core
{

// What the caller does after the operator's answer.
enum class Decision { Retry, Next, Leave };
Decision decide(int answer);

// A step: does its work and returns the error it met, or nothing.
using Step = std::function<std::optional<ErrorInfo>()>;
// Shows an error and returns the operator's answer (InformarError, TratamientoErrores …).
using Reporter = std::function<int(const ErrorInfo&)>;

// Runs the steps in order. A step that fails goes to the reporter: Retry runs it again, Ignore
// goes on with the next one, any other answer stops. An error numbered 0 counts as success.
// Returns true when the last step was passed (done or ignored), false when the operator left.
bool runSteps(const std::vector<Step>& steps, const Reporter& reporter);

// The common reporter with a routine label, as a Reporter.
Reporter reporterFor(const QString& rutina);

// Runs a piece of work and returns the error it raised as the error boxes take it: an ADO
// error, an error raised as an ErrorInfo, an overflow (6) and, when `otras` is set, any other
// exception (5); nothing when it completed. Without `otras` other exceptions pass through.
std::optional<ErrorInfo> errorDelTrabajo(const std::function<void()>& trabajo, bool otras);

} // namespace core
