// SQL Server's date arithmetic on the embedded engine, where dates are stored as ISO text
// "yyyy-mm-dd hh:mm:ss[.fff]": reading the date texts the system writes, the date parts, DATEADD,
// DATEDIFF, DATEPART and CONVERT's date styles.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tsql
{

enum class DatePart {
    Year,
    Quarter,
    Month,
    DayOfYear,
    Day,
    Week,
    Weekday,
    Hour,
    Minute,
    Second,
    Millisecond,
    IsoWeek
};

// "day", "dd", "d", "mm", "yy", "hh", "mi", "ss", "dw", "week", "quarter" … as SQL Server names
// them.
std::optional<DatePart> datePartNamed(const QString& name);

// Which of day and month comes first in a date text ("13/12/2024"): SET DATEFORMAT's, for the
// statements the calling thread runs. Day first until a connection sets it otherwise.
enum class DateOrder { DayMonth, MonthDay };
DateOrder dateOrder();
void setDateOrder(DateOrder order);

// Reads ISO text ("yyyy-mm-dd[ hh:mm[:ss[.fff]]]", a "T" allowed), day/month/year text
// ("dd/mm/yyyy[ hh:mm[:ss]]", "dd/mm/yy", "-" or "." as separators; month first under
// DateOrder::MonthDay) and "yyyymmdd[ hh:mm:ss]". Two-digit years below 50 are 20yy, as SQL
// Server's cut-off has it. Dates are kept in UTC so that no daylight-saving gap can move them.
std::optional<QDateTime> parseDate(const QString& text);
// Whether a text parseDate does not read is written as a date, its numbers in a date's places
// but no day of the calendar in the date order ("13/12/2024" month first): SQL Server's
// out-of-range conversion (error 242), not a text no date form reads (241).
bool outOfRangeDate(const QString& text);

// "yyyy-mm-dd hh:mm:ss", with ".fff" when the milliseconds are not zero.
QString isoText(const QDateTime& value);

// How a date type keeps the time of day: datetime in three-hundredths of a second (milliseconds
// ending in 0, 3 or 7), smalldatetime to the minute, date not at all, datetime2 and time to the
// millisecond (all the engine keeps).
enum class DateKeeping { Milliseconds, Ticks, Minutes, Days };
// The keeping of a declared type ("datetime", "smalldatetime" …); Ticks for any other text.
DateKeeping keepingOf(const QString& declaredType);
// The value as a column of that keeping holds it, rounded as SQL Server rounds it (.999 s is the
// next second of a datetime, 29.999 s the next minute of a smalldatetime).
QDateTime kept(const QDateTime& value, DateKeeping keeping);

QDateTime dateAdd(DatePart part, qint64 amount, const QDateTime& value);
// Boundaries crossed between the two dates, as SQL Server counts them (weeks start on Sunday).
qint64 dateDiff(DatePart part, const QDateTime& from, const QDateTime& to);
// Weekday counts Sunday as 1 and the week of the year starts on Sunday (SQL Server's default).
int datePartOf(DatePart part, const QDateTime& value);

// CONVERT(varchar, date, style) for the styles SQL Server knows; empty when the style is unknown.
QString formatStyle(const QDateTime& value, int style);
// The same for a date in the form the engine stores ("yyyy-mm-dd[ hh:mm[:ss[.fff]]]"), straight
// from its bytes into `out` (kStyledSize characters): the characters written, 0 when the text
// has another form or no real date, or the style is unknown.
constexpr int kStyledSize = 32;
int formatStoredStyle(const char* text, qsizetype size, int style, char* out);
// CONVERT(datetime, text, style): 103 reads day/month/year, 101 month/day/year, 112 yyyymmdd; other
// styles read as parseDate.
std::optional<QDateTime> parseStyle(const QString& text, int style);

// The current local time as a UTC-tagged value (what GETDATE() gives).
QDateTime now();

} // namespace tsql
