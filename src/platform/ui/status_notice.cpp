// The status line's notices from below the windows, handed to the dialog service when a program
// has one.
#include "platform/ui/status_notice.h"

#include <utility>

namespace ui
{
namespace
{

StatusNoticeSink& sumidero()
{
    static StatusNoticeSink sink = nullptr;
    return sink;
}

QString& enEspera()
{
    static QString aviso;
    return aviso;
}

} // namespace

void statusNotice(const QString& text)
{
    if (const StatusNoticeSink sink = sumidero())
        sink(text);
    else
        enEspera() = text;
}

void setStatusNoticeSink(StatusNoticeSink sink)
{
    sumidero() = sink;
    if (sink && !enEspera().isEmpty())
        sink(std::exchange(enEspera(), QString()));
}

} // namespace ui
