// The language semantics the whole system relies on, in one place: blank-only trimming, reading
// a leading number, strict date recognition, half-to-even rounding, a four-decimal currency
// type, 16-bit integers, Null over QVariant, the Format patterns in use and the regional profile.
//
// Conventions for the whole program:
//   Null      = an invalid QVariant, or one whose isNull() is true (a database Null);
//   empty     = a valid QString "" (not Null);
//   no value  = an absent argument / std::optional without a value.
#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace lang
{

// ---- Texts ----------------------------------------------------------------------------------

// Remove blanks (U+0020 only; tabs and line ends stay) from both ends / the left / the right.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

// Whether two texts are the same but for the case of their letters, as the language's text
// comparison finds them (blanks count: trim first where they must not).
inline bool igual(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
inline bool igual(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
inline bool igual(QStringView a, const char* b)
{
    return igual(a, QLatin1StringView(b));
}

// ---- Numbers --------------------------------------------------------------------------------

// An arithmetic result that does not fit its type (the language's "Overflow").
class OverflowError : public std::overflow_error
{
  public:
    using std::overflow_error::overflow_error;
};

// Whether a value holds a number of any width, an integer or a floating point one (a bool, a
// text, a date or Null is none); whether it holds an integer of any width.
bool isNumberValue(const QVariant& v);
bool isWholeNumberValue(const QVariant& v);

// The leading number of a text, as the language reads it: blanks, tabs and line feeds are
// skipped wherever they stand, an optional sign, digits, "." as decimal point and an optional
// exponent (E or D); reading stops at the first other character. No number gives 0.
double Val(const QString& s);

// `v` rounded to `digits` decimals (0..15), a half going to the even digit (2.5 → 2, 3.5 → 4).
// The value is taken as the shortest decimal that reads back as it, so 2.675 rounds as 2.675
// (→ 2.68) and not as its binary neighbour.
double roundHalfEven(double v, int digits = 0);

constexpr int kInt16Min = -32768;
constexpr int kInt16Max = 32767;
inline bool fitsInt16(double v)
{
    return v >= kInt16Min - 0.5 && v <= kInt16Max + 0.5;
}
// Conversion to a 16-bit / 32-bit integer: half to even; OverflowError outside the range.
qint16 CInt(double v);
qint32 CLng(double v);

// Fixed-point currency: a signed 64-bit count of ten-thousandths. Conversions round half to even
// at the fourth decimal; arithmetic out of range throws OverflowError.
class Currency
{
  public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    static Currency fromDouble(double v);
    static Currency fromInt(qint64 v);
    // A plain number "[-]digits[.digits]" ("." decimal point, no grouping, surrounding blanks
    // allowed); nullopt when the text is not such a number. OverflowError when out of range.
    static std::optional<Currency> parse(const QString& plain);
    // The same over 8-bit text, for readers that build the plain number without a QString.
    static std::optional<Currency> parseAscii(std::string_view plain);

    qint64 raw() const { return raw_; }
    double toDouble() const { return double(raw_) / 10000.0; }
    bool isZero() const { return raw_ == 0; }
    // Rounded to `digits` decimals (0..4), half to even.
    Currency rounded(int digits) const;
    // "1234.5", "-0.0001", "2": "." decimal point, no grouping, no trailing zeros.
    QString toString() const;

    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency operator*(Currency o) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    auto operator<=>(const Currency&) const = default;

  private:
    qint64 raw_ = 0;
};

// ---- Dates ----------------------------------------------------------------------------------

// A date in the regional order (day/month/year for es-AR), "/" or "-" between its parts, a year
// of two or four digits (two digits: 00-29 → 20xx, 30-99 → 19xx), optionally followed by blanks
// and a time hh:mm[:ss] on a 24-hour clock; surrounding blanks are allowed. Anything else (a bare
// number like "2024", "   1" or "3.5", an impossible day) is not a date.
std::optional<QDateTime> parseDate(const QString& s);
bool IsDate(const QString& s);

// ---- Null -----------------------------------------------------------------------------------

inline bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}
// The value, or `ifNull` when it is Null.
inline QVariant nz(const QVariant& v, const QVariant& ifNull = QString(""))
{
    return isNull(v) ? ifNull : v;
}
// The value as text, "" for Null. Dates and date-times in the regional short format.
QString textOf(const QVariant& v);

// ---- Format ---------------------------------------------------------------------------------

// Number patterns built of "0" (digit always shown), "#" (digit shown when significant), ","
// (thousands grouping) and "." (decimal separator): "0000", "###", "0.00", "#,##0.00",
// "###,###,##0." … Output uses the regional separators; the value is rounded half away from
// zero, as the language's Format does ("###" of 0 gives ""). A "." with no decimal digit after
// it is written too ("0." of 12 gives "12," in es-AR).
QString Format(double v, const QString& pattern);
QString Format(Currency v, const QString& pattern);
// Date patterns: d dd m mm yy yyyy h hh n nn s ss (m/mm right after an hour means minutes);
// every other character is copied: "dd/mm/yyyy", "hh:mm:ss", "yyyymmdd", "mm-dd-yyyy".
QString Format(const QDateTime& v, const QString& pattern);
QString Format(const QDate& v, const QString& pattern);

// ---- Regional profile -----------------------------------------------------------------------

enum class DateOrder { DMY, MDY, YMD };

struct Regional {
    DateOrder dateOrder = DateOrder::DMY;
    QString shortDate = QStringLiteral("dd/mm/yyyy"); // a date pattern of Format
    QString shortTime = QStringLiteral("hh:mm:ss");   // 24-hour clock
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.');
    int currencyDigits = 2;

    // Spanish (Argentina): the profile of a plant's workstation.
    static Regional esAR();
    // The system's locale; es-AR when the locale is C/POSIX.
    static Regional fromSystem();
    // The profile in force: the test override, else the system's (read once).
    static const Regional& current();
    // Overrides the profile (tests); nullopt restores the system's.
    static void setForTests(const std::optional<Regional>& profile);
};

} // namespace lang
