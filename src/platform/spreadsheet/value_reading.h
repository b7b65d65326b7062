// How a text handed to a cell is read: as a number (with the regional decimal and thousands
// separators), as a date, a time or a date and time, or not at all. Also the spreadsheet's date
// serial numbers and column letters, which the sheet model and its writer share.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace spreadsheet
{

// The regional separators numbers are read with. The regional profile of the workstation fills
// them; the default is the plant's own profile (1.234,5).
struct Separators {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
};

// The number a whole text holds (blanks around it ignored): an optional sign, digits with
// optional thousands separators in groups of three, an optional decimal part and exponent.
// Nothing when the text holds anything else.
std::optional<double> readNumber(const QString& text, const Separators& separators);

// A date, a time of day, or both. A null date means a time of day alone.
struct DateValue {
    QDate date;
    QTime time; // invalid when the text gave no time
    bool hasTime() const { return time.isValid(); }
};

// The date or time a whole text holds: "yyyy/m/d" or "yyyy-m-d", "dd/m/yyyy" (a day of two
// digits, so "5/3/2024" stays text), each optionally followed by a time "h:mm" or "h:mm:ss"
// (ISO's "T" and fractions of a second accepted), or a time alone.
std::optional<DateValue> readDateTime(const QString& text);

// The spreadsheet's serial number of a date and time (days since 1899-12-30, the time as a
// fraction); a time alone is its fraction. Dates before March 1900 follow the spreadsheet's
// count, which holds a 29 February 1900.
double dateSerial(const DateValue& value);

// The letters of a 1-based column number: 1 "A", 26 "Z", 27 "AA", 53 "BA". Empty below 1.
QString columnName(int column);
// The 1-based column number of letters ("A" 1, "AZ" 52); 0 when they are not letters.
int columnNumber(const QString& letters);

} // namespace spreadsheet
