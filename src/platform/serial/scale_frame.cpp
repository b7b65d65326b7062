// The reading-interval rule of the scale.
#include "platform/serial/scale_frame.h"

#include "platform/lang/lang.h"

#include <cmath>

namespace platform::serial
{

ReadingInterval judgeReadingSeconds(const QString& text)
{
    ReadingInterval result;
    result.seconds = lang::Val(text);
    if (result.seconds > maxReadingSeconds || result.seconds < 0) {
        result.verdict = ReadingInterval::Refused;
        return result;
    }
    result.intervalMs = int(std::nearbyint(result.seconds * 1000.0));
    return result;
}

double startingReadingSeconds(const QString& stored)
{
    const auto judged = judgeReadingSeconds(stored);
    if (judged.verdict == ReadingInterval::Refused || judged.seconds == 0)
        return defaultReadingSeconds;
    return judged.seconds;
}

QString storedReadingSeconds(const QString& typed)
{
    const auto judged = judgeReadingSeconds(typed);
    if (judged.verdict == ReadingInterval::Refused)
        return QString::number(defaultReadingSeconds);
    return QString::number(judged.seconds);
}

} // namespace platform::serial
