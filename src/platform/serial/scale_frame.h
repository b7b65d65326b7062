// The rule for the seconds between automatic readings of the scale (its frames are assembled
// in frame_assembler.h).
#pragma once

#include <QString>

namespace platform::serial
{

// The seconds typed for automatic reading, judged: the number at the start of the text
// (blanks skipped, "." as the decimal point, 0 when there is none).
struct ReadingInterval {
    enum Verdict { Accepted, Refused } verdict = Accepted;
    double seconds = 0;
    // The timer interval in milliseconds, rounded half to even; 0 means the timer stays
    // stopped. Meaningful only when accepted.
    int intervalMs = 0;
};
inline constexpr double maxReadingSeconds = 10;
inline constexpr double defaultReadingSeconds = 3;
// Above 10 seconds, or below 0, is refused ("Maximo 10 segundos").
ReadingInterval judgeReadingSeconds(const QString& text);
// The seconds stored in the configuration, as the station starts with them: 3 when they read
// 0, and 3 for a stored value that would be refused.
double startingReadingSeconds(const QString& stored);
// The seconds to store for the next start: "3" for a value that is refused, else the number
// itself with "." as its decimal point, so that it reads back the same in any locale.
QString storedReadingSeconds(const QString& typed);

} // namespace platform::serial
