// A routine's steps run under the rule every error box's caller follows (platform/ui/
// retry_rule.h): Retry repeats the failing step, Ignore goes on with the next step, any other
// answer leaves. And the policies the routines use: the common error box (InformarError), the
// data layer's (DB_Dll.TratamientoErrores), the utility components' (Funciones.ManejarError),
// and carrying on silently, the failure written to DMERR.LOG.
//
// A routine that traps errors writes its statements as steps and hands them to runSteps with
// the reporter it uses:
//
//     const bool completed = core::runSteps({
//         core::pasoDe([&] { ejecutar(sql1); }),
//         core::pasoDe([&] { ejecutar(sql2); }),
//     }, core::reporterFor(QStringLiteral("Actualizar Datos")));
//     if (!completed)
//         return resultado; // the operator chose to leave: return what is held so far
//
// A routine whose shape does not fit a list runs each step through paso(reporter, work), which
// answers whether to go on; a routine that passes failures over runs pasoSilencioso(work).
#pragma once

#include "core/errores.h"
#include "core/traduccion_errores.h"
#include "platform/source_location.h"
#include "platform/ui/retry_rule.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace core
{

// What the caller does after the operator's answer (the rule, in platform/ui/retry_rule.h).
using ui::decide;
using ui::Decision;

// A step: does its work and returns the error it met, or nothing.
using Step = std::function<std::optional<ErrorInfo>()>;
// Shows an error and returns the operator's answer (InformarError, TratamientoErrores …).
using Reporter = std::function<int(const ErrorInfo&)>;

// Runs the steps in order. A step that fails goes to the reporter: Retry runs it again, Ignore
// goes on with the next one, any other answer stops. An error numbered 0 counts as success.
// Returns true when the last step was passed (done or ignored), false when the operator left.
bool runSteps(std::span<const Step> steps, const Reporter& reporter);
// The same, telling also whether a step was passed over: Left when the operator left, Ignored
// when the last step was passed but some step's failure was ignored, Done when every step worked.
ui::StepEnd runStepsOutcome(std::span<const Step> steps, const Reporter& reporter);
// The steps written in place, run where they stand (not copied into a list first).
bool runSteps(std::initializer_list<Step> steps, const Reporter& reporter);
ui::StepEnd runStepsOutcome(std::initializer_list<Step> steps, const Reporter& reporter);

// The error the work raised (see errorDeExcepcion), or nothing when it completed.
std::optional<ErrorInfo> errorDelTrabajo(const std::function<void()>& trabajo);
// A step made of work that raises its errors.
Step pasoDe(std::function<void()> trabajo);
// A step made of work that returns the error it found itself, or raises one.
Step pasoConFallo(std::function<std::optional<ErrorInfo>()> trabajo);

// ---- Policies ----

// The common error box (InformarError) under the routine's label.
Reporter reporterFor(const QString& rutina);
// The data layer's error box is reporterDatos (core/datos/db_dll.h), the utility components'
// reporterUtilidad (core/utilidades/globales.h).
// No box: the failure is written to DMERR.LOG under the label and passed over (Ignore).
Reporter reporterSilencioso(const QString& rutina);

// Runs one piece of work as a step of a routine: an error goes to the reporter; Retry runs the
// work again; true when it completed or was ignored, false when the operator chose to leave.
bool paso(const Reporter& reporter, const std::function<void()>& trabajo);

// The operator chose to leave the routine (any answer but Retry and Ignore).
struct AbandonoRutina {
};
// paso() for routines whose steps stand inside loops and branches: throws AbandonoRutina when
// the operator chose to leave; the routine catches it where it ends.
void pasoOAbandono(const Reporter& reporter, const std::function<void()>& trabajo);

// Runs one piece of work whose failure the routine passes over: the failure is written to
// DMERR.LOG under the routine (the caller's function, unless named) and the routine goes on.
// Exceptions that are not the program's errors (a routine's control-flow signal) pass through.
void pasoSilencioso(const std::function<void()>& trabajo,
                    const platform::SourceLocation& donde = platform::SourceLocation::current());
void pasoSilencioso(const QString& rutina, const std::function<void()>& trabajo);

QString rutinaDe(const platform::SourceLocation& donde);

// The silent steps of one routine, named after the routine that holds it:
//     const core::PasosSilenciosos paso;
//     paso([&] { … });
class PasosSilenciosos
{
  public:
    explicit PasosSilenciosos(
        const platform::SourceLocation& donde = platform::SourceLocation::current())
        : rutina_(rutinaDe(donde))
    {
    }
    void operator()(const std::function<void()>& trabajo) const
    {
        pasoSilencioso(rutina_, trabajo);
    }

  private:
    QString rutina_;
};

// The routine's label of a source location: the function's own name ("txtFields_GotFocus").
QString rutinaDe(const platform::SourceLocation& donde);

} // namespace core
