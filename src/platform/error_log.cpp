// The hook through which the platform writes to the program's error log.
#include "platform/error_log.h"

namespace platform
{

namespace
{
ErrorLogWriter& writer()
{
    static ErrorLogWriter w;
    return w;
}
} // namespace

void setErrorLogWriter(ErrorLogWriter w)
{
    writer() = std::move(w);
}

void writeErrorLog(const QString& rutina, const QString& mensaje, const QString& original)
{
    if (writer())
        writer()(rutina, mensaje, original);
}

} // namespace platform
