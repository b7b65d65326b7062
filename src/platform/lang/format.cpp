// Format for numbers and dates, the strict date reader and the regional profile of the
// language module.
#include "platform/lang/decimal.h"
#include "platform/lang/lang.h"

#include <QLocale>
#include <QRegularExpression>
#include <climits>
#include <clocale>
#include <cmath>

namespace lang
{

// ---- Numbers --------------------------------------------------------------------------------

namespace
{

// Turns numbers and dates into text by pattern, reads dates back strictly and holds the regional
// profile that these steps share. A number pattern is first reduced to digit counts and flags; the
// number then goes through as decimal digits, rounded, padded and grouped as text. Date patterns
// are walked run by run, and parseDate takes its field order from the same profile.
// Regional::current() supplies the separators and the order, so an override set for tests changes
// the results of both directions.
struct NumberPattern {
    int minInt = 0; // "0" before the point
    bool grouping = false;
    bool point = false; // the pattern has a "."
    int minFrac = 0;    // "0" after the point
    int maxFrac = 0;    // "0" and "#" after the point
};

NumberPattern parseNumberPattern(const QString& pattern)
{
    NumberPattern p;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('.')) {
            p.point = true;
        } else if (!p.point) {
            // Before the point only "0" and "," have an effect; a "#" there is passed over, since
            // significant integer digits are written in any case.
            if (c == QLatin1Char('0'))
                ++p.minInt;
            else if (c == QLatin1Char(','))
                p.grouping = true;
        } else if (c == QLatin1Char('0')) {
            // A "0" raises both limits, so minFrac never exceeds maxFrac: "0.0##" gives 1 and 3.
            ++p.minFrac;
            ++p.maxFrac;
        } else if (c == QLatin1Char('#')) {
            ++p.maxFrac;
        }
    }
    return p;
}

QString formatDecimal(detail::Decimal d, const QString& pattern)
{
    const NumberPattern p = parseNumberPattern(pattern);
    const Regional& r = Regional::current();
    // Rounding comes first because a carry can add an integer digit that must still be grouped:
    // 999.995 under "#,##0.00" becomes 1000.00.
    detail::roundTo(d, p.maxFrac, detail::Rounding::HalfAwayFromZero);

    // A zero integer part starts out empty and gets its digits from minInt alone, so 0.5 under
    // "#.00" has nothing before the separator.
    QString intPart = d.intDigits == "0" ? QString() : QString::fromStdString(d.intDigits);
    while (intPart.size() < p.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (p.grouping) {
        // Works from the right, so each insertion leaves the positions still to come unmoved:
        // 1234567 is cut at 4, then at 1.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, r.thousandsSeparator);
    }
    QString frac = QString::fromStdString(d.fracDigits);
    while (frac.size() < p.minFrac)
        frac.append(QLatin1Char('0'));
    // Drops the zeros that only "#" places would show: 2.50 under "0.0#" keeps "5".
    while (frac.size() > p.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    QString out = intPart;
    if (p.point)
        out += r.decimalSeparator + frac;
    if (d.negative && !detail::isZero(d))
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString Format(double v, const QString& pattern)
{
    // Infinity and NaN have no decimal digits to work on, so Qt's own text is returned and the
    // pattern is ignored.
    if (!std::isfinite(v))
        return QString::number(v);
    return formatDecimal(detail::fromDouble(v), pattern);
}

QString Format(Currency v, const QString& pattern)
{
    // Currency::toString() writes only an optional sign, digits and a point, which parsePlain
    // accepts, so the result can be dereferenced unchecked.
    return formatDecimal(*detail::parsePlain(v.toString()), pattern);
}

// ---- Dates ----------------------------------------------------------------------------------

namespace
{

// Appends a whole number, zero-filled to `width` digits, without a temporary text (dates are
// formatted for every row shown and every statement written).
void appendNumber(QString& out, int x, int width)
{
    // The remainder of a negative number is negative in C++, which would spoil the digit
    // arithmetic below.
    if (x < 0) {
        out += QStringLiteral("%1").arg(x, width, 10, QLatin1Char('0'));
        return;
    }
    // Ten places hold the largest 32-bit int, 2147483647. Digits come out lowest first and are
    // copied in reverse at the end.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + x % 10);
        x /= 10;
    } while (x != 0);
    for (int i = count; i < width; ++i)
        out += QLatin1Char('0');
    while (count > 0)
        out += QLatin1Char(digits[--count]);
}

} // namespace

QString Format(const QDateTime& v, const QString& pattern)
{
    const QDate d = v.date();
    const QTime t = v.time();
    QString out;
    out.reserve(pattern.size() + 4);
    // Tells minutes from months. In "dd/mm/yyyy hh:mm" the first "mm" follows a day and is the
    // month, the second follows an hour and is the minute.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        const auto put = [&](int x) { appendNumber(out, x, n >= 2 ? 2 : 1); };
        switch (c.unicode()) {
        case 'd':
            put(d.day());
            break;
        case 'm':
            afterHour ? put(t.minute()) : put(d.month());
            break;
        case 'y':
            // One or two letters give the year's last two digits, three or more give at least
            // four: 2024 is "24" or "2024".
            appendNumber(out, n >= 3 ? d.year() : d.year() % 100, n >= 3 ? 4 : 2);
            break;
        case 'h':
            put(t.hour());
            break;
        case 'n':
            put(t.minute());
            break;
        case 's':
            put(t.second());
            break;
        default:
            // Copied from the pattern itself, not from the lower-cased c, so literal letters keep
            // their case.
            out += QStringView(pattern).mid(i, n);
            break;
        }
        // Separators leave the flag alone, so the ":" in "hh:mm" does not break the link; any
        // other letter ends it.
        if (c == QLatin1Char('h'))
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
}

QString Format(const QDate& v, const QString& pattern)
{
    return Format(QDateTime(v, QTime(0, 0)), pattern);
}

std::optional<QDateTime> parseDate(const QString& s)
{
    // Also serves month-first order, as both have the year last; the first two fields are swapped
    // further down. The expressions are static so that they are built once.
    static const QRegularExpression dayFirst(QStringLiteral(
        R"(^(\d{1,2})[/-](\d{1,2})[/-](\d{2}|\d{4})(?: +(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression yearFirst(QStringLiteral(
        R"(^(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?: +(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const DateOrder order = Regional::current().dateOrder;
    const auto m = (order == DateOrder::YMD ? yearFirst : dayFirst).match(Trim(s));
    if (!m.hasMatch())
        return std::nullopt;
    int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
    int day = a, month = b, year = c;
    int yearDigits = int(m.captured(3).size());
    if (order == DateOrder::MDY) {
        day = b;
        month = a;
    } else if (order == DateOrder::YMD) {
        year = a;
        month = b;
        day = c;
        yearDigits = 4;
    }
    // The pivot is 30: 29 becomes 2029 and 30 becomes 1930.
    if (yearDigits == 2)
        year += year < 30 ? 2000 : 1900;
    // The expression checks only digit counts; an impossible day such as 31/2 is caught here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0);
        // A bad time such as 25:00 rejects the whole text; the date alone is not returned.
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

bool IsDate(const QString& s)
{
    return parseDate(s).has_value();
}

// ---- Regional profile -----------------------------------------------------------------------

namespace
{
std::optional<Regional>& overrideProfile()
{
    // Kept inside a function so that it is constructed at first use, whatever the order of static
    // initialisation.
    static std::optional<Regional> p;
    return p;
}
} // namespace

Regional Regional::esAR()
{
    return Regional{};
}

Regional Regional::fromSystem()
{
    const QLocale sys = QLocale::system();
    if (sys.language() == QLocale::C)
        return esAR();
    Regional r;
    // The profile holds one character per separator, so only the first of the locale's text is
    // taken.
    r.decimalSeparator = sys.decimalPoint().isEmpty() ? QLatin1Char(',') : sys.decimalPoint()[0];
    r.thousandsSeparator =
        sys.groupSeparator().isEmpty() ? QLatin1Char('.') : sys.groupSeparator()[0];

    // Qt's short date ("dd/MM/yyyy", "M/d/yy") lower-cased is a date pattern of Format.
    const QString qtDate = sys.dateFormat(QLocale::ShortFormat);
    // Only the order of the first letters counts: "M/d/yy" has M at 0 and d at 2, so it is month
    // first.
    const qsizetype dPos = qtDate.indexOf(QLatin1Char('d'));
    const qsizetype mPos = qtDate.indexOf(QLatin1Char('M'));
    const qsizetype yPos = qtDate.indexOf(QLatin1Char('y'));
    if (yPos >= 0 && yPos < mPos && yPos < dPos)
        r.dateOrder = DateOrder::YMD;
    else if (mPos >= 0 && mPos < dPos)
        r.dateOrder = DateOrder::MDY;
    else
        r.dateOrder = DateOrder::DMY;
    r.shortDate = qtDate.toLower();

    // The monetary digits of the C library's locale (Qt has set it from the environment).
    const lconv* lc = std::localeconv();
    // CHAR_MAX is how the C library says that the locale gives no digit count; 2 is used then.
    r.currencyDigits = lc && lc->frac_digits != CHAR_MAX ? int(lc->frac_digits) : 2;
    return r;
}

const Regional& Regional::current()
{
    if (overrideProfile())
        return *overrideProfile();
    // Read at the first call without an override and kept for the process, so later locale changes
    // are not seen.
    static const Regional system = fromSystem();
    return system;
}

void Regional::setForTests(const std::optional<Regional>& profile)
{
    overrideProfile() = profile;
}

} // namespace lang
