// Texts and numbers of the language module: trimming, Val, half-to-even rounding, 16-bit and
// 32-bit conversions and the currency type, on exact decimal digits.
#include "platform/lang/decimal.h"
#include "platform/lang/lang.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace lang
{

// ---- Texts ----------------------------------------------------------------------------------

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    // A text of blanks alone is already empty after RTrim, so LTrim then has nothing to skip.
    return LTrim(RTrim(s));
}

// ---- Numbers --------------------------------------------------------------------------------

bool isWholeNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNumberValue(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ||
           isWholeNumberValue(v);
}

// ---- Exact decimals -------------------------------------------------------------------------

namespace detail
{

namespace
{
// Brings the digits to the form the struct promises: "007" becomes "7" and "000" becomes "0". Zero
// loses its sign, so no "-0" reaches the callers. Trailing zeros of the fraction stay.
void normalise(Decimal& d)
{
    const auto nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? "0" : d.intDigits.substr(nz);
    if (isZero(d))
        d.negative = false;
}
} // namespace

Decimal fromDouble(double v)
{
    // Fixed notation writes no exponent, so the extremes need room: over 300 integer digits for
    // the largest double, over 320 decimals for the smallest.
    char buf[400];
    // Without a precision argument to_chars gives the shortest digits that read back as v, so
    // 2.675 comes out as "2.675". Callers must keep infinity and NaN away, as their text would be
    // taken for digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    const std::string text(buf, res.ptr);
    Decimal d;
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') {
        d.negative = true;
        body.remove_prefix(1);
    }
    const auto dot = body.find('.');
    d.intDigits = std::string(body.substr(0, dot));
    if (dot != std::string_view::npos)
        d.fracDigits = std::string(body.substr(dot + 1));
    normalise(d);
    return d;
}

namespace
{
// "[-|+]digits[.digits]" between blanks, over any character type.
template <typename Char> std::optional<Decimal> parsePlainChars(const Char* p, std::size_t n)
{
    std::size_t i = 0;
    while (i < n && p[i] == Char(' '))
        ++i;
    while (n > i && p[n - 1] == Char(' '))
        --n;
    Decimal d;
    if (i < n && (p[i] == Char('-') || p[i] == Char('+'))) {
        d.negative = p[i] == Char('-');
        ++i;
    }
    std::string intPart, frac;
    bool dot = false;
    for (; i < n; ++i) {
        const Char c = p[i];
        // Either side of the point may be empty: ".5" and "5." are read, while a lone "." is
        // refused below. A second point, a grouping mark or an inner blank ends in nullopt.
        if (c >= Char('0') && c <= Char('9'))
            (dot ? frac : intPart).push_back(char(c));
        else if (c == Char('.') && !dot)
            dot = true;
        else
            return std::nullopt;
    }
    if (intPart.empty() && frac.empty())
        return std::nullopt;
    d.intDigits = intPart.empty() ? "0" : intPart;
    d.fracDigits = frac;
    normalise(d);
    return d;
}
} // namespace

std::optional<Decimal> parsePlain(const QString& s)
{
    return parsePlainChars(s.utf16(), std::size_t(s.size()));
}

std::optional<Decimal> parsePlain(std::string_view s)
{
    return parsePlainChars(s.data(), s.size());
}

bool isZero(const Decimal& d)
{
    return d.intDigits.find_first_not_of('0') == std::string::npos &&
           d.fracDigits.find_first_not_of('0') == std::string::npos;
}

// Works on the digits as text, so no binary error enters. The result has at most `digits`
// decimals, but a shorter fraction is returned without padding, which callers needing a fixed
// width must add.
void roundTo(Decimal& d, int digits, Rounding mode)
{
    if (digits < 0)
        digits = 0;
    if (int(d.fracDigits.size()) <= digits)
        return;
    const std::string rest = d.fracDigits.substr(digits);
    // Integer and kept decimals are joined so that a carry can cross the point: 9.996 to 2
    // decimals keeps "999", which becomes "1000" and is split again into "10" and "00".
    std::string kept = d.intDigits + d.fracDigits.substr(0, digits);
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        // It is an exact half only when nothing but zeros follow the 5. 2.5001 goes up in both
        // modes, 2.5000 depends on the mode.
        const bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
        if (beyond || mode == Rounding::HalfAwayFromZero)
            up = true;
        else
            up = (kept.back() - '0') % 2 == 1;
    }
    if (up) {
        // Each trailing 9 turns to 0 and the carry moves left; if every digit was a 9, a new
        // leading 1 is put in front.
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
        else
            kept.insert(kept.begin(), '1');
    }
    d.intDigits = kept.substr(0, kept.size() - digits);
    d.fracDigits = kept.substr(kept.size() - digits);
    // Needed after rounding too: -0.4 to no decimals leaves "0", which must lose its minus.
    normalise(d);
}

double toDouble(const Decimal& d)
{
    std::string text = (d.negative ? "-" : "") + d.intDigits;
    if (!d.fracDigits.empty())
        text += "." + d.fracDigits;
    return std::strtod(text.c_str(), nullptr);
}

} // namespace detail

// ---- Val and rounding -----------------------------------------------------------------------

double Val(const QString& s)
{
    std::string text;
    // These flags hold what has been accepted so far, and so which characters may still follow.
    // The text collected is always a plain number or the beginning of one.
    bool digits = false, dot = false, exp = false, expSign = false, expDigits = false;
    for (const QChar c : s) {
        // Skipped even between digits, so "1 2 3" collects "123".
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        // Characters beyond ASCII become a null character, which matches no branch and ends the
        // reading.
        const char ch = c.unicode() < 128 ? char(c.unicode()) : '\0';
        if (text.empty() && (ch == '-' || ch == '+')) {
            text.push_back(ch);
        } else if (ch >= '0' && ch <= '9') {
            text.push_back(ch);
            (exp ? expDigits : digits) = true;
        } else if (ch == '.' && !dot && !exp) {
            text.push_back(ch);
            dot = true;
        } else if ((ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') && digits && !exp) {
            // An exponent needs a digit before it, and D is stored as e: "1.5D2" collects "1.5e2".
            text.push_back('e');
            exp = true;
        } else if ((ch == '-' || ch == '+') && exp && !expSign && !expDigits) {
            text.push_back(ch);
            expSign = true;
        } else {
            break;
        }
    }
    // A lone sign or point also ends here, with 0.
    if (!digits)
        return 0.0;
    // Cuts from the e onwards, so the sign of an unfinished "12E-" goes as well.
    if (exp && !expDigits) // "12E" reads as 12
        text.erase(text.find('e'));
    return std::strtod(text.c_str(), nullptr);
}

double roundHalfEven(double v, int digits)
{
    if (!std::isfinite(v))
        return v;
    detail::Decimal d = detail::fromDouble(v);
    detail::roundTo(d, digits, detail::Rounding::HalfEven);
    return detail::toDouble(d);
}

namespace
{
// A whole number rounds to itself: only a fraction needs the decimal rounding.
double roundedWhole(double v)
{
    // Infinity equals its own truncation and NaN equals nothing, but both come back unchanged and
    // are stopped by the callers' isfinite test.
    return v == std::trunc(v) ? v : roundHalfEven(v);
}
} // namespace

qint16 CInt(double v)
{
    const double r = roundedWhole(v);
    // The range is tested after rounding: 32767.4 fits as 32767, 32767.5 goes to 32768 and throws,
    // and -32768.5 goes to the even -32768 and fits.
    if (!std::isfinite(r) || r < kInt16Min || r > kInt16Max)
        throw OverflowError("Overflow");
    return qint16(r);
}

qint32 CLng(double v)
{
    const double r = roundedWhole(v);
    // Both limits of qint32 are exact as doubles, so the comparison itself rounds nothing.
    if (!std::isfinite(r) || r < std::numeric_limits<qint32>::min() ||
        r > std::numeric_limits<qint32>::max())
        throw OverflowError("Overflow");
    return qint32(r);
}

// ---- Currency -------------------------------------------------------------------------------

namespace
{
Currency fromDecimal(detail::Decimal d)
{
    detail::roundTo(d, 4, detail::Rounding::HalfEven);
    // With the fraction filled to four places, the joined digits are the count of ten-thousandths:
    // 12.5 gives "12", "5" and "000", so 125000. Rounding first keeps the fill length from going
    // below zero.
    std::string digits = d.intDigits + d.fracDigits + std::string(4 - d.fracDigits.size(), '0');
    qint64 raw = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), raw);
    // More digits than a qint64 can hold are reported here, before the sign is applied.
    if (res.ec != std::errc())
        throw OverflowError("Overflow");
    return Currency::fromRaw(d.negative ? -raw : raw);
}

// Callers compute in 128 bits, where sums and products of two 64-bit counts are exact, so one test
// of the finished result is enough.
qint64 checked(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw OverflowError("Overflow");
    return qint64(v);
}
} // namespace

Currency Currency::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw OverflowError("Overflow");
    // A whole number well inside the range is exact in ten-thousandths: no decimal reading.
    if (v == std::trunc(v) && std::fabs(v) < 1e11)
        return fromRaw(qint64(v) * 10000);
    return fromDecimal(detail::fromDouble(v));
}

Currency Currency::fromInt(qint64 v)
{
    return fromRaw(checked(__int128(v) * 10000));
}

std::optional<Currency> Currency::parse(const QString& plain)
{
    const auto d = detail::parsePlain(plain);
    if (!d)
        return std::nullopt;
    // A well-formed number that is too large throws; nullopt is only for text that is not a
    // number.
    return fromDecimal(*d);
}

std::optional<Currency> Currency::parseAscii(std::string_view plain)
{
    const auto d = detail::parsePlain(plain);
    if (!d)
        return std::nullopt;
    return fromDecimal(*d);
}

Currency Currency::rounded(int digits) const
{
    // Four decimals are all the type holds, so there is nothing to round.
    if (digits >= 4)
        return *this;
    detail::Decimal d = *detail::parsePlain(toString());
    // 1.235 to 2 decimals is an exact half after an odd 3, so it gives 1.24; 1.245 stays at 1.24.
    detail::roundTo(d, digits, detail::Rounding::HalfEven);
    return fromDecimal(d);
}

QString Currency::toString() const
{
    // Negated as unsigned because the lowest qint64 has no positive counterpart in its own type.
    const unsigned long long mag = raw_ < 0 ? 0ULL - static_cast<unsigned long long>(raw_)
                                            : static_cast<unsigned long long>(raw_);
    QString s = QString::number(mag / 10000);
    unsigned long long frac = mag % 10000;
    if (frac != 0) {
        // The leading zeros must be filled in before the trailing ones are cut: a remainder of 50
        // becomes "0050", then "005", and is written as 0.005.
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return raw_ < 0 ? QLatin1Char('-') + s : s;
}

Currency Currency::operator+(Currency o) const
{
    return fromRaw(checked(__int128(raw_) + o.raw_));
}
Currency Currency::operator-(Currency o) const
{
    return fromRaw(checked(__int128(raw_) - o.raw_));
}
Currency Currency::operator-() const
{
    // Negating the lowest count fits in 128 bits and is then refused by checked().
    return fromRaw(checked(-__int128(raw_)));
}

Currency Currency::operator*(Currency o) const
{
    // The exact product has eight decimals; bring it back to four, half to even.
    const __int128 p = __int128(raw_) * o.raw_;
    __int128 q = p / 10000;
    // Division truncates towards zero and the remainder takes the sign of p, hence the absolute
    // value for the half test.
    const __int128 r = p % 10000;
    const __int128 ar = r < 0 ? -r : r;
    // Counts 3 and 5000 give 15000: quotient 1, remainder 5000, odd, so 2. Counts 1 and 5000 give
    // quotient 0, even, which stays.
    if (ar > 5000 || (ar == 5000 && (q % 2 != 0)))
        q += p < 0 ? -1 : 1;
    return fromRaw(checked(q));
}

// ---- Null -----------------------------------------------------------------------------------

QString textOf(const QVariant& v)
{
    if (isNull(v))
        return QString("");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return Format(v.toDate(), Regional::current().shortDate);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString date = Format(dt, Regional::current().shortDate);
        // A time of exactly midnight is taken as no time, so such a value reads the same as a
        // plain date.
        if (dt.time() == QTime(0, 0))
            return date;
        return date + QLatin1Char(' ') + Format(dt, Regional::current().shortTime);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // The language writes numbers with the regional decimal separator.
        QString s = QString::number(v.toDouble(), 'g', 15);
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3, with the
        // regional separator.
        return s.replace(QLatin1Char('.'), Regional::current().decimalSeparator);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

} // namespace lang
