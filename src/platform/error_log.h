// Where the platform's own windows write what a driver said that no box may show: the program's
// error log, installed by the data layer (nothing is written until then).
#pragma once

#include <QString>
#include <functional>

namespace platform
{

using ErrorLogWriter =
    std::function<void(const QString& rutina, const QString& mensaje, const QString& original)>;
void setErrorLogWriter(ErrorLogWriter writer);
// Writes the event: the routine, the Spanish message the operator read, the driver's own text.
void writeErrorLog(const QString& rutina, const QString& mensaje, const QString& original);

} // namespace platform
