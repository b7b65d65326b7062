// The step runner: the one place where an error box's answer decides what happens next.
#include "core/step_runner.h"

#include "platform/ado/errors.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

namespace core
{

Decision decide(int answer)
{
    if (answer == ui::vbRetry)
        return Decision::Retry;
    if (answer == ui::vbIgnore)
        return Decision::Next;
    return Decision::Leave;
}

bool runSteps(const std::vector<Step>& steps, const Reporter& reporter)
{
    for (const Step& step : steps) {
        for (;;) {
            const std::optional<ErrorInfo> error = step();
            if (!error || !error->isError())
                break;
            const Decision d = decide(reporter(*error));
            if (d == Decision::Leave)
                return false;
            if (d == Decision::Next)
                break;
        }
    }
    return true;
}

Reporter reporterFor(const QString& rutina)
{
    return [rutina](const ErrorInfo& e) { return int(InformarError(e, kBotonesError, rutina)); };
}

std::optional<ErrorInfo> errorDelTrabajo(const std::function<void()>& trabajo, bool otras)
{
    try {
        trabajo();
    } catch (const ado::ComError& e) {
        return ErrorInfo{qint32(e.Number()), e.Description(), e.Source(), std::nullopt};
    } catch (const ErrorInfo& e) {
        return e;
    } catch (const lang::OverflowError&) {
        return ErrorInfo{6, QStringLiteral("Overflow"), QString(), std::nullopt};
    } catch (const std::exception& e) {
        if (!otras)
            throw;
        return ErrorInfo{5, QString::fromUtf8(e.what()), QString(), std::nullopt};
    }
    return std::nullopt;
}

} // namespace core
