// The texts and workbook formats of the grid's values by kind of column.
#include "grids/control/grid_values.h"

#include "grids/export/export_interfaces.h"
#include "platform/ado/field.h"
#include "platform/lang/lang.h"
#include "platform/sqlite/tsql_dates.h"

#include <QDateTime>
#include <cmath>

namespace grids
{

namespace
{

// Shared by shownText and sheetFormat, so that the grid and the exported cell agree: two fixed
// decimals and two optional ones.
const QString kAmount = QStringLiteral("#,##0.00##");

bool isWhole(double v)
{
    // The bound lies just under the largest qlonglong (about 9.223e18), which keeps the cast in
    // cellValue defined; NaN and infinities are refused for the same reason.
    return std::isfinite(v) && v == std::floor(v) && std::abs(v) < 9.2e18;
}

// A number of any kind the value holds, or a text that is one ("." as its point); nothing else.
std::optional<double> numberOf(const QVariant& value)
{
    if (lang::isNumberValue(value))
        return value.toDouble();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The decimals a number has, as its shortest text, never with an exponent.
QString realText(double v)
{
    QString s = lang::Format(v, QStringLiteral("0.###############"));
    // A value without decimals can leave the separator at the end of the text. One character is
    // cut, which relies on a separator of one character.
    if (s.endsWith(lang::Regional::current().decimalSeparator))
        s.chop(1);
    return s;
}

bool hasTime(const QDateTime& at)
{
    // An invalid date counts as having no time, so sheetFormat falls back to the short date for a
    // value that is not a date.
    return at.isValid() && at.time() != QTime(0, 0);
}

} // namespace

ColumnKind columnKind(int adoType)
{
    using namespace ado;
    // The order of the tests matters: the exact decimal and floating types must be picked out
    // before isNumberType, since any number type that reaches the last line becomes Integer.
    if (isDateType(adoType))
        return ColumnKind::Date;
    if (adoType == adBoolean)
        return ColumnKind::Boolean;
    if (adoType == adCurrency || adoType == adDecimal || adoType == adNumeric ||
        adoType == adVarNumeric)
        return ColumnKind::Amount;
    if (adoType == adSingle || adoType == adDouble)
        return ColumnKind::Real;
    return isNumberType(adoType) ? ColumnKind::Integer : ColumnKind::Text;
}

ColumnKind kindOfValue(const QVariant& value)
{
    // Amount is not among the answers, as a value alone does not tell an amount from another
    // number; a double or float gives Real even when it is whole.
    const int type = value.typeId();
    if (lang::isNumberValue(value))
        return type == QMetaType::Double || type == QMetaType::Float ? ColumnKind::Real
                                                                     : ColumnKind::Integer;
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return ColumnKind::Date;
    return type == QMetaType::Bool ? ColumnKind::Boolean : ColumnKind::Text;
}

QVariant cellValue(const QVariant& value, ColumnKind kind)
{
    if (lang::isNull(value))
        return QVariant();
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Amount:
    case ColumnKind::Real: {
        const std::optional<double> n = numberOf(value);
        // A text that cannot be read as a number is handed back unchanged, so the cell still shows
        // what the field held.
        if (!n)
            return value;
        // The resulting type carries information: in an Integer column 12.0 becomes the long long
        // 12, while 12.5 or a number too large for the cast stays a double. shownText and
        // sheetFormat choose by that type.
        if (kind == ColumnKind::Integer && isWhole(*n))
            return QVariant(qlonglong(*n));
        return QVariant(*n);
    }
    case ColumnKind::Date:
        // A plain date becomes midnight of that day, which hasTime reads as a date without time.
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        if (value.typeId() == QMetaType::QString) {
            if (const auto at = tsql::parseDate(value.toString()))
                return QVariant(*at);
        }
        return value;
    case ColumnKind::Text:
    case ColumnKind::Boolean:
        return value;
    }
    return value;
}

QString shownText(const QVariant& value, ColumnKind kind)
{
    const QVariant v = cellValue(value, kind);
    if (lang::isNull(v))
        return QString();
    switch (kind) {
    case ColumnKind::Integer:
        // A long long here is a whole number that cellValue has confirmed, so its digits are
        // exact. Anything else in an Integer column falls through and is shown like a Real, 12.5
        // keeping its decimal.
        if (v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        [[fallthrough]];
    case ColumnKind::Real:
        if (const std::optional<double> n = numberOf(v))
            return realText(*n);
        // Values that are not numbers leave the switch and are shown by textOf, as dates, booleans
        // and texts are.
        break;
    case ColumnKind::Amount:
        if (const std::optional<double> n = numberOf(v))
            return lang::Format(*n, kAmount);
        break;
    case ColumnKind::Date:
    case ColumnKind::Boolean:
    case ColumnKind::Text:
        break;
    }
    return lang::textOf(v);
}

QString sheetFormat(ColumnKind kind, const QVariant& value)
{
    // Expects the value as cellValue returns it: the Integer case tells a whole number from a
    // fraction by the variant's type, so a raw double 12.0 would get the general format.
    switch (kind) {
    case ColumnKind::Integer:
        // A whole number shown by its digits, however long; a fraction in the general format.
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                   ? QString()
                   : QStringLiteral("0");
    case ColumnKind::Amount:
        return kAmount;
    case ColumnKind::Real:
    case ColumnKind::Boolean:
        return QString();
    case ColumnKind::Date: {
        const lang::Regional& r = lang::Regional::current();
        return hasTime(value.toDateTime()) ? r.shortDate + QLatin1Char(' ') + r.shortTime
                                           : r.shortDate;
    }
    case ColumnKind::Text:
        // "@" is the workbook's text format; it keeps a code such as "007" from being shown as a
        // number.
        return QStringLiteral("@");
    }
    return QString();
}

} // namespace grids
