// What a broken invariant does: stops a debug or sanitized build where it broke, and leaves a
// line in the product's error log.
#include "platform/invariant.h"

#include "platform/error_log.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace platform
{

void invariantBroken(const char* condition, const char* file, int line)
{
    const QString lugar = QStringLiteral("%1:%2").arg(QString::fromUtf8(file)).arg(line);
#ifndef NDEBUG
    std::fprintf(stderr, "Invariant broken at %s: %s\n", qPrintable(lugar), condition);
    std::fflush(stderr);
    std::abort();
#else
    writeErrorLog(QStringLiteral("Invariante"),
                  QStringLiteral("No se cumple una condición del programa en %1.").arg(lugar),
                  QString::fromUtf8(condition));
#endif
}

} // namespace platform
