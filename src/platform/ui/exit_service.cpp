// The exit service: records the request and quits the application's event loop.
#include "platform/ui/exit_service.h"

#include <QCoreApplication>

namespace ui
{
namespace
{
bool gEnding = false;
int gCode = 0;
std::function<void(int)>& handler()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

void endProgram(int code)
{
    gEnding = true;
    gCode = code;
    if (handler()) {
        handler()(code);
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::exit(code);
}

bool programEnding()
{
    return gEnding;
}
int exitCode()
{
    return gCode;
}
void setExitHandler(std::function<void(int)> h)
{
    handler() = std::move(h);
}
void resetExit()
{
    gEnding = false;
    gCode = 0;
}

} // namespace ui
