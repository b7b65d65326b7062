// Date parts, date texts and SQL Server's date arithmetic for the embedded engine.
#include "platform/sqlite/tsql_dates.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

namespace tsql
{

// Turns date texts into UTC-tagged QDateTime values, does SQL Server's date arithmetic on them and
// writes them back as ISO or styled text. Parsing tries two hand-written readers first and falls
// to regular expressions for what both leave; the reader that recognises a form also settles
// whether it holds a real date. Day or month first comes from a per-thread setting, so it must be
// set on the thread that parses. Names looked up by datePartNamed give the enum that dateAdd,
// dateDiff and datePartOf switch on. Styled output has two entrances, from a QDateTime or straight
// from stored bytes, sharing one pattern writer.
std::optional<DatePart> datePartNamed(const QString& name)
{
    static const QHash<QString, DatePart> parts = {
        {"year", DatePart::Year},       {"yy", DatePart::Year},
        {"yyyy", DatePart::Year},       {"quarter", DatePart::Quarter},
        {"qq", DatePart::Quarter},      {"q", DatePart::Quarter},
        {"month", DatePart::Month},     {"mm", DatePart::Month},
        {"m", DatePart::Month},         {"dayofyear", DatePart::DayOfYear},
        {"dy", DatePart::DayOfYear},    {"y", DatePart::DayOfYear},
        {"day", DatePart::Day},         {"dd", DatePart::Day},
        {"d", DatePart::Day},           {"week", DatePart::Week},
        {"wk", DatePart::Week},         {"ww", DatePart::Week},
        {"weekday", DatePart::Weekday}, {"dw", DatePart::Weekday},
        {"w", DatePart::Weekday},       {"hour", DatePart::Hour},
        {"hh", DatePart::Hour},         {"minute", DatePart::Minute},
        {"mi", DatePart::Minute},       {"n", DatePart::Minute},
        {"second", DatePart::Second},   {"ss", DatePart::Second},
        {"s", DatePart::Second},        {"millisecond", DatePart::Millisecond},
        {"ms", DatePart::Millisecond},  {"iso_week", DatePart::IsoWeek},
        {"isowk", DatePart::IsoWeek},   {"isoww", DatePart::IsoWeek},
    };
    // The keys are all lower case, so the name is folded before the look-up. The short forms are
    // easy to confuse: "m" is the month while "mi" and "n" are the minute, and "y" is the day of
    // the year, not the year.
    auto it = parts.find(name.trimmed().toLower());
    if (it == parts.end())
        return std::nullopt;
    return *it;
}

// Takes the number of digits written as well as the value, because "0024" and "24" give the same
// number but mean different years. With two digits 49 becomes 2049 and 50 becomes 1950.
static int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

static std::optional<QDateTime> build(int y, int mo, int d, int h, int mi, int s, int ms)
{
    static const QTimeZone utc = QTimeZone::utc();
    QDate date(y, mo, d);
    QTime time(h, mi, s, ms);
    // Out-of-range fields are refused, not carried over: 30 February or hour 24 gives nothing
    // instead of a neighbouring day.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, utc);
}

namespace
{

// A date's fields as numbers.
struct Fields {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
};

// The form the engine stores, "yyyy-mm-dd[ hh:mm[:ss[.fff]]]" ("T" allowed) with every field at
// full width, read character by character (bytes or UTF-16): false when the text has another
// form.
template <typename Char> bool storedFields(const Char* c, qsizetype n, Fields& f)
{
    // The four lengths are the date alone, then with minutes, with seconds and with milliseconds.
    // Fixing the length first keeps the constant indexes below inside the text, since each later
    // group is read only when n is long enough for it.
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return false;
    auto digits = [c](qsizetype at, int count, int& value) {
        value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const auto d = c[i];
            // For UTF-8 bytes this also refuses any part of a non-ASCII character: it compares
            // below '0' where char is signed and above '9' where it is unsigned.
            if (d < '0' || d > '9')
                return false;
            value = value * 10 + int(d - '0');
        }
        return true;
    };
    f = Fields{};
    if (!digits(0, 4, f.y) || c[4] != '-' || !digits(5, 2, f.mo) || c[7] != '-' ||
        !digits(8, 2, f.d))
        return false;
    if (n > 10 && ((c[10] != ' ' && c[10] != 'T') || !digits(11, 2, f.h) || c[13] != ':' ||
                   !digits(14, 2, f.mi)))
        return false;
    if (n > 16 && (c[16] != ':' || !digits(17, 2, f.s)))
        return false;
    if (n > 19 && ((c[19] != '.' && c[19] != ':') || !digits(20, 3, f.ms)))
        return false;
    // Only the form has been checked: "2024-13-45" gets here too. Callers must still pass the
    // fields through build or realDate.
    return true;
}

bool realDate(const Fields& f)
{
    return QDate::isValid(f.y, f.mo, f.d) && QTime::isValid(f.h, f.mi, f.s, f.ms);
}

} // namespace

// The stored form read without the general patterns: true when the text has that form, with
// the date in `result` (nothing when the form holds no real date).
static bool readStored(const QString& t, std::optional<QDateTime>& result)
{
    Fields f;
    if (!storedFields(reinterpret_cast<const char16_t*>(t.utf16()), t.size(), f))
        return false;
    // An impossible date leaves `result` empty while the function still returns true, which makes
    // parseOrdered stop there and not try other forms on the same text.
    result = build(f.y, f.mo, f.d, f.h, f.mi, f.s, f.ms);
    return true;
}

// "d/m/yyyy[ h:m[:s]]" (or "." or "-" between the date's parts, two-digit years, one or two
// digits for the other fields), the form the programs write, read without the general
// patterns: true when the text has that form (a date or not), false to leave it to them.
static bool readSlashed(const QString& t, bool monthFirst, std::optional<QDateTime>& result)
{
    const QChar* c = t.constData();
    const qsizetype n = t.size();
    qsizetype i = 0;
    // Reads `least` to `most` digits at i and moves i past them; it fails if yet another digit
    // follows, so "123" is not taken as 12 with a 3 left over. After a failure i may already have
    // moved, which is why every caller returns at once.
    auto number = [&](int least, int most, int& value) {
        const qsizetype from = i;
        value = 0;
        while (i < n && i - from < most && c[i] >= u'0' && c[i] <= u'9')
            value = value * 10 + (c[i++].unicode() - u'0');
        return i - from >= least && !(i < n && c[i] >= u'0' && c[i] <= u'9');
    };
    int first, second, year, h = 0, mi = 0, s = 0;
    if (!number(1, 2, first) || i >= n)
        return false;
    const QChar separator = c[i];
    if (separator != u'/' && separator != u'.' && separator != u'-')
        return false;
    ++i;
    // Both separators must be the same character, as the \2 in the general slashed pattern also
    // demands: "1/2-2024" is refused by both.
    if (!number(1, 2, second) || i >= n || c[i] != separator)
        return false;
    ++i;
    const qsizetype yearAt = i;
    // The reader accepts two to four digits, so a three-digit year has to be turned away
    // separately.
    if (!number(2, 4, year) || i - yearAt == 3)
        return false;
    year = fullYear(year, int(i - yearAt));
    if (i < n) {
        if (!c[i].isSpace())
            return false;
        while (i < n && c[i].isSpace())
            ++i;
        if (!number(1, 2, h) || i >= n || c[i] != u':')
            return false;
        ++i;
        // After the minutes only the end of the text or a colon is accepted. "1/2/2024 3:05 PM"
        // therefore returns false here, with `result` untouched, and is read by the slashed
        // pattern and readTime.
        if (!number(1, 2, mi))
            return false;
        if (i < n) {
            if (c[i] != u':')
                return false;
            ++i;
            if (!number(1, 2, s) || i < n)
                return false; // fractions, AM/PM: the general patterns
        }
    }
    // The order is never guessed from the numbers: "13/12/2024" with the month first asks for
    // month 13, so `result` is empty, and returning true keeps the other order from being tried.
    result = monthFirst ? build(year, first, second, h, mi, s, 0)
                        : build(year, second, first, h, mi, s, 0);
    return true;
}

static int milliseconds(const QString& fraction)
{
    if (fraction.isEmpty())
        return 0;
    // The digits are a decimal fraction, so they are padded on the right: "5" is 500 ms and "05"
    // is 50 ms.
    return fraction.left(3).leftJustified(3, '0').toInt();
}

// A time of day after a date: "hh:mm[:ss[.fff]]", optionally AM/PM.
static bool readTime(const QString& text, int& h, int& mi, int& s, int& ms)
{
    static const QRegularExpression re(
        R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.:](\d{1,3}))?)?\s*([AaPp][Mm])?$)");
    // Cleared before the empty check, so that a date without a time means midnight.
    h = mi = s = ms = 0;
    if (text.isEmpty())
        return true;
    auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    h = m.captured(1).toInt();
    mi = m.captured(2).toInt();
    // Groups that did not take part in the match are captured as empty text, which toInt turns
    // into 0; seconds and fraction need no test of their own.
    s = m.captured(3).toInt();
    ms = milliseconds(m.captured(4));
    QString half = m.captured(5).toUpper();
    // Noon and midnight are the special cases: 12 PM stays 12, 1 PM becomes 13 and 12 AM becomes
    // 0. Hours too large for a day are left for build to refuse.
    if (half == "PM" && h < 12)
        h += 12;
    if (half == "AM" && h == 12)
        h = 0;
    return true;
}

// Only the separated day/month form depends on `monthFirst`; ISO and yyyymmdd texts have a fixed
// order. The patterns below take what the quick readers leave, such as ISO dates with one-digit
// fields, fractions after a slashed date, AM/PM and the compact form.
static std::optional<QDateTime> parseOrdered(const QString& text, bool monthFirst)
{
    static const QRegularExpression iso(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](.*))?$)");
    static const QRegularExpression slashed(
        R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+(.*))?$)");
    static const QRegularExpression compact(R"(^(\d{4})(\d{2})(\d{2})(?:\s+(.*))?$)");
    const QString t = text.trimmed();
    // The test is on the returned flag, not on the optional: "2024-02-30" has the stored form, so
    // its empty result is final.
    if (std::optional<QDateTime> stored; readStored(t, stored))
        return stored;
    if (std::optional<QDateTime> dated; readSlashed(t, monthFirst, dated))
        return dated;
    int h, mi, s, ms;
    if (auto m = iso.match(t); m.hasMatch()) {
        if (!readTime(m.captured(4).trimmed(), h, mi, s, ms))
            return std::nullopt;
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), h, mi, s,
                     ms);
    }
    if (auto m = slashed.match(t); m.hasMatch()) {
        if (!readTime(m.captured(5).trimmed(), h, mi, s, ms))
            return std::nullopt;
        int first = m.captured(1).toInt(), second = m.captured(3).toInt();
        int year = fullYear(m.captured(4).toInt(), m.captured(4).size());
        return monthFirst ? build(year, first, second, h, mi, s, ms)
                          : build(year, second, first, h, mi, s, ms);
    }
    if (auto m = compact.match(t); m.hasMatch()) {
        if (!readTime(m.captured(4).trimmed(), h, mi, s, ms))
            return std::nullopt;
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), h, mi, s,
                     ms);
    }
    return std::nullopt;
}

namespace
{
// One value per thread, starting day first on each. Code that shares a thread shares the order,
// and setting it on one thread does not reach work done on another.
thread_local DateOrder sessionOrder = DateOrder::DayMonth;
} // namespace

DateOrder dateOrder()
{
    return sessionOrder;
}

void setDateOrder(DateOrder order)
{
    sessionOrder = order;
}

std::optional<QDateTime> parseDate(const QString& text)
{
    return parseOrdered(text, sessionOrder == DateOrder::MonthDay);
}

bool outOfRangeDate(const QString& text)
{
    static const QRegularExpression shaped(
        R"(^(\d{1,2}[/.-]\d{1,2}[/.-](\d{4}|\d{2})|\d{4}-\d{1,2}-\d{1,2})(\s.*)?$)");
    // The pattern looks only at the shape of the date and lets anything follow a space, so a good
    // date with an impossible hour, such as "1/2/2024 25:00", also counts as out of range.
    return !parseDate(text) && shaped.match(text.trimmed()).hasMatch();
}

// A style names its order; without one (-1) the session's.
std::optional<QDateTime> parseStyle(const QString& text, int style)
{
    if (style < 0)
        return parseDate(text);
    // These are the styles whose output pattern in stylePattern starts with the month, so text
    // written in one of them is read back in the same order.
    if (style == 101 || style == 1 || style == 110 || style == 10)
        return parseOrdered(text, true);
    return parseOrdered(text, false);
}

QString isoText(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // The fixed layout below has room for exactly four year digits and no sign, so other years,
    // and invalid values, go to Qt's formatter.
    if (!d.isValid() || d.year() < 0 || d.year() > 9999 || !t.isValid())
        return value.toString(t.msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written by hand: the date stored with every value, without the locale's formatter.
    char16_t out[23];
    // Fills the field from its last digit backwards, which pads with zeros: 7 in width 2 writes
    // '7', then '0' before it.
    const auto put = [&out](int at, int number, int width) {
        for (int i = at + width - 1; i >= at; --i, number /= 10)
            out[i] = char16_t(u'0' + number % 10);
    };
    put(0, d.year(), 4);
    out[4] = u'-';
    put(5, d.month(), 2);
    out[7] = u'-';
    put(8, d.day(), 2);
    out[10] = u' ';
    put(11, t.hour(), 2);
    out[13] = u':';
    put(14, t.minute(), 2);
    out[16] = u':';
    put(17, t.second(), 2);
    // The buffer has no terminator, so the length is passed explicitly. 19 and 23 are both lengths
    // that storedFields accepts, so these texts are read back without the patterns.
    if (t.msec() == 0)
        return QString(reinterpret_cast<const QChar*>(out), 19);
    out[19] = u'.';
    put(20, t.msec(), 3);
    return QString(reinterpret_cast<const QChar*>(out), 23);
}

DateKeeping keepingOf(const QString& declaredType)
{
    // Drops a precision, so "datetime2(7)" compares as "datetime2".
    const QString base = declaredType.section(u'(', 0, 0).trimmed().toLower();
    if (base == u"smalldatetime")
        return DateKeeping::Minutes;
    if (base == u"date")
        return DateKeeping::Days;
    if (base == u"datetime2" || base == u"time" || base == u"datetimeoffset")
        return DateKeeping::Milliseconds;
    return DateKeeping::Ticks;
}

QDateTime kept(const QDateTime& value, DateKeeping keeping)
{
    if (!value.isValid() || keeping == DateKeeping::Milliseconds)
        return value;
    // Rounding is done on the time of day and added back to midnight, so a carry moves the date by
    // itself: 23:59:59.999 kept in ticks becomes 00:00 of the next day.
    const QDateTime day(value.date(), QTime(0, 0), value.timeZone());
    const qint64 ms = value.time().msecsSinceStartOfDay();
    switch (keeping) {
    case DateKeeping::Ticks: {
        // Worked in whole numbers: 5 ms gives (15 + 5) / 10 = 2 ticks and then 21 / 3 = 7 ms; 999
        // ms gives 300 ticks and then 1000 ms, the next second.
        const qint64 ticks = (ms * 3 + 5) / 10; // 1/300 s, the half rounded up
        return day.addMSecs((ticks * 10 + 1) / 3);
    }
    case DateKeeping::Minutes:
        // The constant is 30001 so that the step up comes at 29.999 s: 29998 + 30001 is still
        // below 60000, while 29999 + 30001 reaches it.
        return day.addSecs((ms + 30001) / 60000 * 60);
    case DateKeeping::Days:
    case DateKeeping::Milliseconds:
        break;
    }
    return day;
}

QDateTime now()
{
    // The local offset is asked of the system once a minute: asking looks at the time zone file
    // again, which costs more than the rest of a statement, and offsets change only on a minute.
    static thread_local qint64 minute = -1;
    static thread_local qint64 offsetMs = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // The starting value of -1 makes the first call on each thread ask for the offset.
    if (ms / 60000 != minute) {
        minute = ms / 60000;
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
    }
    // The offset is added to the instant and the sum labelled UTC: at 10:00 UTC with a +2 h offset
    // the result reads 12:00 UTC. It is a wall-clock reading, comparable with parsed dates, which
    // carry the same label, but not with real UTC instants.
    return QDateTime::fromMSecsSinceEpoch(ms + offsetMs, QTimeZone::utc());
}

QDateTime dateAdd(DatePart part, qint64 amount, const QDateTime& value)
{
    switch (part) {
    case DatePart::Year:
        return value.addYears(int(amount));
    case DatePart::Quarter:
        return value.addMonths(int(amount * 3));
    case DatePart::Month:
        // Qt falls back to the last day of a shorter month: 31 January plus one month is 28 or 29
        // February. The year and quarter cases follow the same rule.
        return value.addMonths(int(amount));
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday:
        return value.addDays(amount);
    case DatePart::Week:
    case DatePart::IsoWeek:
        return value.addDays(amount * 7);
    case DatePart::Hour:
        return value.addSecs(amount * 3600);
    case DatePart::Minute:
        return value.addSecs(amount * 60);
    case DatePart::Second:
        return value.addSecs(amount);
    case DatePart::Millisecond:
        return value.addMSecs(amount);
    }
    return value;
}

// Division rounding down, where C++ rounds towards zero. Times before 1970 are negative
// milliseconds: -1 / 1000 must be second -1, or the step from -1 ms to 0 would not count as
// crossing a second.
static qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Weeks counted from a Sunday: Julian day numbers are 0 on a Monday, so Sunday is 6 (mod 7).
static qint64 sundayWeek(const QDate& d)
{
    // Adding 1 puts the change of week on Sunday: day 5, a Saturday, gives 6 / 7 = 0 and day 6, a
    // Sunday, gives 7 / 7 = 1.
    return floorDiv(d.toJulianDay() + 1, 7);
}

// Each case numbers the unit both dates fall in and subtracts, so elapsed time does not matter: 31
// December to 1 January is one year, and 10:59 to 11:01 is one hour. The result is negative when
// `to` is earlier.
qint64 dateDiff(DatePart part, const QDateTime& from, const QDateTime& to)
{
    const QDate a = from.date(), b = to.date();
    const qint64 msA = from.toMSecsSinceEpoch(), msB = to.toMSecsSinceEpoch();
    switch (part) {
    case DatePart::Year:
        return b.year() - a.year();
    case DatePart::Quarter:
        // Quarters are numbered from 0 within the year: November 2023 to February 2024 is 4 + 0 -
        // 3 = 1.
        return (b.year() - a.year()) * 4 + (b.month() - 1) / 3 - (a.month() - 1) / 3;
    case DatePart::Month:
        return (b.year() - a.year()) * 12 + b.month() - a.month();
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday:
        return a.daysTo(b);
    case DatePart::Week:
    case DatePart::IsoWeek:
        return sundayWeek(b) - sundayWeek(a);
    case DatePart::Hour:
        return floorDiv(msB, 3600000) - floorDiv(msA, 3600000);
    case DatePart::Minute:
        return floorDiv(msB, 60000) - floorDiv(msA, 60000);
    case DatePart::Second:
        return floorDiv(msB, 1000) - floorDiv(msA, 1000);
    case DatePart::Millisecond:
        return msB - msA;
    }
    return 0;
}

int datePartOf(DatePart part, const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    switch (part) {
    case DatePart::Year:
        return d.year();
    case DatePart::Quarter:
        return (d.month() - 1) / 3 + 1;
    case DatePart::Month:
        return d.month();
    case DatePart::DayOfYear:
        return d.dayOfYear();
    case DatePart::Day:
        return d.day();
    case DatePart::Week:
        // The week holding 1 January is week 1, however short. In 2022 that day was a Saturday, so
        // Sunday 2 January is already in week 2.
        return int(sundayWeek(d) - sundayWeek(QDate(d.year(), 1, 1))) + 1;
    case DatePart::Weekday:
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, giving Sunday 1,
        // Monday 2 and Saturday 7.
        return d.dayOfWeek() % 7 + 1;
    case DatePart::Hour:
        return t.hour();
    case DatePart::Minute:
        return t.minute();
    case DatePart::Second:
        return t.second();
    case DatePart::Millisecond:
        return t.msec();
    case DatePart::IsoWeek:
        // ISO weeks start on Monday and may belong to the neighbouring year: 1 January 2022 gives
        // 52.
        return d.weekNumber();
    }
    return 0;
}

namespace
{

// Each style's pattern: yyyy, yy, MM, dd, HH, mm, ss, zzz and literal characters.
const char* stylePattern(int style)
{
    // The longest pattern writes 23 characters; a new one must stay within kStyledSize, because
    // writePattern does not check the space in its buffer.
    static const QHash<int, const char*> patterns = {
        {1, "MM/dd/yy"},
        {101, "MM/dd/yyyy"},
        {2, "yy.MM.dd"},
        {102, "yyyy.MM.dd"},
        {3, "dd/MM/yy"},
        {103, "dd/MM/yyyy"},
        {4, "dd.MM.yy"},
        {104, "dd.MM.yyyy"},
        {5, "dd-MM-yy"},
        {105, "dd-MM-yyyy"},
        {8, "HH:mm:ss"},
        {108, "HH:mm:ss"},
        {10, "MM-dd-yy"},
        {110, "MM-dd-yyyy"},
        {11, "yy/MM/dd"},
        {111, "yyyy/MM/dd"},
        {12, "yyMMdd"},
        {112, "yyyyMMdd"},
        {14, "HH:mm:ss:zzz"},
        {114, "HH:mm:ss:zzz"},
        {20, "yyyy-MM-dd HH:mm:ss"},
        {120, "yyyy-MM-dd HH:mm:ss"},
        {21, "yyyy-MM-dd HH:mm:ss.zzz"},
        {121, "yyyy-MM-dd HH:mm:ss.zzz"},
        {23, "yyyy-MM-dd"},
        {126, "yyyy-MM-ddTHH:mm:ss.zzz"},
    };
    return patterns.value(style, nullptr);
}

// A date of years 1 to 9999 written in `pattern` by hand (the locale's formatter is slow for a
// value of every row a grid shows); the characters written, at most kStyledSize.
int writePattern(const char* pattern, const Fields& f, char* out)
{
    int n = 0;
    const auto put = [&](int number, int width) {
        for (int i = width - 1; i >= 0; --i, number /= 10)
            out[n + i] = char('0' + number % 10);
        n += width;
    };
    for (const char* p = pattern; *p;) {
        const char c = *p;
        int run = 1;
        // Stops at the pattern's end as well, since the terminating zero never equals c.
        while (p[run] == c)
            ++run;
        switch (c) {
        case 'y':
            // A shorter run of y keeps the last two digits: 2024 is written as 24.
            run >= 4 ? put(f.y, 4) : put(f.y % 100, 2);
            break;
        case 'M':
            put(f.mo, 2);
            break;
        case 'd':
            put(f.d, 2);
            break;
        case 'H':
            put(f.h, 2);
            break;
        case 'm':
            put(f.mi, 2);
            break;
        case 's':
            put(f.s, 2);
            break;
        case 'z':
            put(f.ms, 3);
            break;
        default:
            for (int i = 0; i < run; ++i)
                out[n++] = c;
            break;
        }
        p += run;
    }
    // No terminating zero is written; callers must use this count.
    return n;
}

} // namespace

QString formatStyle(const QDateTime& value, int style)
{
    const char* pattern = stylePattern(style);
    if (!pattern)
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || d.year() < 1 || d.year() > 9999 || !t.isValid())
        return value.toString(QLatin1StringView(pattern));
    char out[kStyledSize];
    const int n = writePattern(
        pattern, Fields{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()},
        out);
    return QString::fromLatin1(out, n);
}

int formatStoredStyle(const char* text, qsizetype size, int style, char* out)
{
    const char* pattern = stylePattern(style);
    Fields f;
    // Nothing is written to `out` until the style, the form and the calendar have all passed.
    // realDate also turns away year 0000, which Qt's calendar does not have, so writePattern gets
    // only years 1 to 9999.
    if (!pattern || !storedFields(text, size, f) || !realDate(f))
        return 0;
    return writePattern(pattern, f, out);
}

} // namespace tsql
