// The step runner: the one place where an error box's answer decides what happens next, and
// where a step's failure becomes the error the boxes take.
#include "core/step_runner.h"

#include "platform/ui/dialogs.h"

namespace core
{

// Runs a routine's work as steps whose failures are values, and lets the reporter's answer decide
// whether to repeat, go on or stop. errorDelTrabajo turns exceptions into ErrorInfo for pasoDe,
// pasoConFallo, paso and the silent steps; each runSteps form and paso end in this loop. An answer
// to leave returns at once, so later steps do not run. Silent steps bypass the loop and hand a
// failure straight to the silent reporter.
ui::StepEnd runStepsOutcome(std::span<const Step> steps, const Reporter& reporter)
{
    ui::StepEnd fin = ui::StepEnd::Done;
    for (const Step& step : steps) {
        const auto fallo = [&]() -> std::optional<ErrorInfo> {
            std::optional<ErrorInfo> error = step();
            if (error && !error->isError())
                return std::nullopt;
            return error;
        };
        switch (ui::runStep(fallo, reporter)) {
        case ui::StepEnd::Left:
            return ui::StepEnd::Left;
        case ui::StepEnd::Ignored:
            // Not undone by a later success: steps ending Done, Ignored, Done give Ignored.
            fin = ui::StepEnd::Ignored;
            break;
        case ui::StepEnd::Done:
            break;
        }
    }
    return fin;
}

bool runSteps(std::span<const Step> steps, const Reporter& reporter)
{
    return runStepsOutcome(steps, reporter) != ui::StepEnd::Left;
}

ui::StepEnd runStepsOutcome(std::initializer_list<Step> steps, const Reporter& reporter)
{
    return runStepsOutcome(std::span<const Step>(steps.begin(), steps.size()), reporter);
}

bool runSteps(std::initializer_list<Step> steps, const Reporter& reporter)
{
    return runStepsOutcome(steps, reporter) != ui::StepEnd::Left;
}

std::optional<ErrorInfo> errorDelTrabajo(const std::function<void()>& trabajo)
{
    // Other thrown types, such as AbandonoRutina, match neither handler and travel on to the
    // routine that catches them.
    try {
        trabajo();
    } catch (const std::exception&) {
        // errorDeExcepcion() reads std::current_exception(), so it must be called inside the
        // handler.
        return errorDeExcepcion();
    } catch (const ErrorInfo&) {
        return errorDeExcepcion();
    }
    return std::nullopt;
}

Step pasoDe(std::function<void()> trabajo)
{
    // The step owns its work, so it can be stored and run, or repeated, after this call returns.
    return [trabajo = std::move(trabajo)] { return errorDelTrabajo(trabajo); };
}

Step pasoConFallo(std::function<std::optional<ErrorInfo>()> trabajo)
{
    return [trabajo = std::move(trabajo)] {
        std::optional<ErrorInfo> hallado;
        // A raised error wins; hallado is then still empty because the assignment never took
        // place.
        if (std::optional<ErrorInfo> lanzado = errorDelTrabajo([&] { hallado = trabajo(); }))
            return lanzado;
        return hallado;
    };
}

Reporter reporterFor(const QString& rutina)
{
    return [rutina](const ErrorInfo& e) { return int(InformarError(e, kBotonesError, rutina)); };
}

Reporter reporterSilencioso(const QString& rutina)
{
    return [rutina](const ErrorInfo& e) {
        const ErrorInfo t = traducido(e);
        escribirLog(rutaLogPrograma(), rutina, mensajeError(t), 0, t.original,
                    QStringLiteral("(sin aviso: se continuó)"));
        return int(ui::vbIgnore);
    };
}

bool paso(const Reporter& reporter, const std::function<void()>& trabajo)
{
    return runSteps({[&] { return errorDelTrabajo(trabajo); }}, reporter);
}

void pasoOAbandono(const Reporter& reporter, const std::function<void()>& trabajo)
{
    // Throwing leaves nested loops at once; paso cannot swallow the signal, since errorDelTrabajo
    // does not catch it.
    if (!paso(reporter, trabajo))
        throw AbandonoRutina{};
}

// The routine's label is made only when there is a failure to write down: silent steps run in
// loops over grid cells.
void pasoSilencioso(const std::function<void()>& trabajo, const platform::SourceLocation& donde)
{
    if (const std::optional<ErrorInfo> e = errorDelTrabajo(trabajo); e && e->isError())
        reporterSilencioso(rutinaDe(donde))(*e);
}

void pasoSilencioso(const QString& rutina, const std::function<void()>& trabajo)
{
    if (const std::optional<ErrorInfo> e = errorDelTrabajo(trabajo); e && e->isError())
        reporterSilencioso(rutina)(*e);
}

QString rutinaDe(const platform::SourceLocation& donde)
{
    // "void ns::Clase::nombre(int)" → "nombre"; a lambda's operator() names its function.
    QString firma = QString::fromUtf8(donde.function_name());
    const qsizetype parentesis = firma.indexOf(u'(');
    if (parentesis >= 0)
        firma.truncate(parentesis);
    const qsizetype separador = firma.lastIndexOf(QStringLiteral("::"));
    const qsizetype blanco = firma.lastIndexOf(u' ');
    // The later start wins: in "void ns::Clase::nombre" the "::" gives 16 and the blank 5, so the
    // name begins at 16.
    const qsizetype desde =
        std::max(separador >= 0 ? separador + 2 : 0, blanco >= 0 ? blanco + 1 : qsizetype(0));
    QString nombre = firma.mid(desde);
    // With no usable name the label is file and line, such as "b.cpp:12" for "a/b.cpp".
    if (nombre.isEmpty() || nombre.startsWith(QStringLiteral("operator")))
        nombre = QString::fromUtf8(donde.file_name()).section(u'/', -1) + u':' +
                 QString::number(donde.line());
    return nombre;
}

} // namespace core
