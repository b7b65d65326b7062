// ADO field types from declared SQL Server types, the conversions a field assignment makes, and
// the Field handle over a recordset's current row.
#include "platform/ado/field.h"

#include "platform/ado/recordset.h"
#include "platform/lang/lang.h"
#include "platform/sqlite/tsql_dates.h"

#include <QDateTime>
#include <QRegularExpression>
#include <limits>

namespace ado
{

namespace
{

// One row of the lookup that fieldTypeOfDeclared scans from the top, taking the first row whose
// name is equal. Names must be in lower case, since the declared name is lowered before the
// comparison.
struct TypeRow {
    const char* name;
    long type;
    // For a type that takes a length, this is the size used when none is declared: "varchar" alone
    // gives 200/1.
    long size; // for the types without a length
};

// Declared type name → ADO type; the sizes are what ADO reports for SQL Server's columns.
constexpr TypeRow kTypes[] = {
    {"varchar", adVarChar, 1},
    {"char", adChar, 1},
    {"nvarchar", adVarWChar, 1},
    {"nchar", adWChar, 1},
    {"text", adLongVarChar, 2147483647},
    {"ntext", adLongVarWChar, 1073741823},
    {"int", adInteger, 4},
    {"integer", adInteger, 4},
    {"smallint", adSmallInt, 2},
    {"tinyint", adUnsignedTinyInt, 1},
    {"bigint", adBigInt, 8},
    {"real", adSingle, 4},
    {"float", adDouble, 8},
    {"double", adDouble, 8},
    {"money", adCurrency, 8},
    {"smallmoney", adCurrency, 4},
    {"decimal", adNumeric, 19},
    {"numeric", adNumeric, 19},
    {"bit", adBoolean, 2},
    {"datetime", adDBTimeStamp, 16},
    {"smalldatetime", adDBTimeStamp, 16},
    {"datetime2", adDBTimeStamp, 16},
    {"date", adDBTimeStamp, 16},
    {"uniqueidentifier", adGUID, 16},
    {"varbinary", adVarBinary, 1},
    {"binary", adBinary, 1},
    {"image", adLongVarBinary, 2147483647},
    {"blob", adLongVarBinary, 2147483647},
};

// Decides whether a number in parentheses replaces the table's size. For other types it is
// ignored, so "decimal(10, 2)" keeps 19.
bool hasLength(long type)
{
    return type == adVarChar || type == adChar || type == adVarWChar || type == adWChar ||
           type == adVarBinary || type == adBinary;
}

// A number typed as text: "." or the regional decimal separator, blanks around allowed.
std::optional<double> numberOfText(const QString& text)
{
    QString t = text.trimmed();
    // Blank text is no number, not zero, so a number field refuses it.
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = t.toDouble(&ok);
    // The "." reading goes first, so "1.5" is 1.5 under any regional setting. With a decimal
    // comma, "1,5" fails at first and is read again as "1.5"; "1.234,5" turns into "1.234.5" and
    // stays refused.
    if (!ok && lang::Regional::current().decimalSeparator != u'.') {
        t.replace(lang::Regional::current().decimalSeparator, u'.');
        v = t.toDouble(&ok);
    }
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<double> numberOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return numberOfText(value.toString());
    // Taken before the general case so that True reaches an integer field as -1, not 1.
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0; // the language's True
    default:
        return lang::isNumberValue(value) ? std::optional<double>(value.toDouble()) : std::nullopt;
    }
}

// Rounds first and checks the range after, so the limits apply to the value that would be stored:
// for 0 to 255, 255.4 gives 255, while 255.5 rounds to 256 and is refused. Halves go to the even
// neighbour, 2.5 to 2.
std::optional<QVariant> wholeNumber(double v, double low, double high)
{
    const double r = lang::roundHalfEven(v);
    if (r < low || r > high)
        return std::nullopt;
    return QVariant(qlonglong(r));
}

} // namespace

std::optional<FieldType> fieldTypeOfDeclared(const QString& declaredType)
{
    // The name is matched lazily so that blanks before the parenthesis stay out of it, yet it may
    // hold inner blanks. The length is any word, which lets "max" through, and a second number, as
    // in "decimal(10, 2)", is matched but not captured.
    static const QRegularExpression shape(
        R"(^\s*([A-Za-z_][A-Za-z_0-9 ]*?)\s*(?:\(\s*(\w+)\s*(?:,\s*\d+\s*)?\))?\s*$)");
    const auto m = shape.match(declaredType);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1).toLower();
    const QString length = m.captured(2).toLower();
    for (const TypeRow& row : kTypes) {
        if (name != QLatin1String(row.name))
            continue;
        FieldType t{row.type, row.size};
        if (hasLength(row.type) && !length.isEmpty()) {
            if (length == QLatin1String("max")) {
                // A "max" length moves the column to the long type of its family: "nvarchar(max)"
                // becomes 203, "varbinary(max)" 205 and "varchar(max)" 201.
                t.type = row.type == adVarWChar    ? adLongVarWChar
                         : row.type == adVarBinary ? adLongVarBinary
                                                   : adLongVarChar;
                t.definedSize = 2147483647;
            } else {
                t.definedSize = length.toLong();
            }
        }
        return t;
    }
    return std::nullopt;
}

FieldType fieldTypeOfValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return {adInteger, 4};
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // The size of the number decides, not the width of its C++ type: a 64-bit 5 is adInteger,
        // 3000000000 is adBigInt. Two values of one column can therefore give different types.
        const qlonglong v = value.toLongLong();
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return {adInteger, 4};
        return {adBigInt, 8};
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return {adDouble, 8};
    case QMetaType::Bool:
        return {adBoolean, 2};
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return {adDBTimeStamp, 16};
    case QMetaType::QByteArray:
        return {adLongVarBinary, 2147483647};
    default:
        // Sized by this one value's text, "abc" giving 200/3. The minimum of 1 covers empty text
        // and an invalid value, which also ends up here.
        return {adVarChar, long(qMax<qsizetype>(1, value.toString().size()))};
    }
}

bool isDateType(long type)
{
    // Declared types and values both map to adDBTimeStamp alone, even a plain "date"; the other
    // codes matter only for types that come from elsewhere.
    return type == adDate || type == adDBDate || type == adDBTime || type == adDBTimeStamp;
}

bool isNumberType(long type)
{
    switch (type) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
    case adNumeric:
    case adVarNumeric:
        return true;
    default:
        return false;
    }
}

bool isTextType(long type)
{
    switch (type) {
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
    case adGUID:
        return true;
    default:
        return false;
    }
}

std::optional<QVariant> convertForField(const QVariant& value, long type)
{
    // The result has two levels: an optional holding an invalid QVariant is a Null to store, an
    // empty optional is a refusal. Callers must test the optional before looking at the value.
    if (lang::isNull(value))
        return QVariant();
    if (isTextType(type)) {
        // Text passes as it is, with no check against the field's defined size, which this
        // function is not given.
        if (value.metaType().id() == QMetaType::QString)
            return value;
        return QVariant(lang::textOf(value));
    }
    if (isDateType(type)) {
        if (value.metaType().id() == QMetaType::QDateTime)
            return value;
        // A date alone becomes the start of its day, so that date fields hold only QDateTime.
        if (value.metaType().id() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        // Numbers are refused here and never read as day counts.
        if (value.metaType().id() != QMetaType::QString)
            return std::nullopt;
        // The language's reading has priority: text that both parsers accept takes its result, and
        // the T-SQL forms are tried only when it fails.
        if (auto d = lang::parseDate(value.toString()))
            return QVariant(*d);
        if (auto d = tsql::parseDate(value.toString().trimmed()))
            return QVariant(*d);
        return std::nullopt;
    }
    if (type == adBoolean) {
        if (value.metaType().id() == QMetaType::QString) {
            // Only these words are settled here. Other text goes on to be read as a number, so "0"
            // is false, "-1" is true and "abc" is refused.
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("verdadero"))
                return QVariant(true);
            if (t == QLatin1String("false") || t == QLatin1String("falso"))
                return QVariant(false);
        }
        const auto n = numberOf(value);
        return n ? std::optional<QVariant>(QVariant(*n != 0)) : std::nullopt;
    }
    if (isNumberType(type)) {
        const auto n = numberOf(value);
        if (!n)
            return std::nullopt;
        switch (type) {
        case adSmallInt:
            return wholeNumber(*n, -32768, 32767);
        case adUnsignedTinyInt:
            return wholeNumber(*n, 0, 255);
        case adInteger:
            return wholeNumber(*n, std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max());
        case adBigInt:
            return wholeNumber(*n, -9.2233720368547758e18, 9.2233720368547758e18);
        default:
            // The remaining number types keep the double unrounded, with no range check: 2.345 for
            // a money field stays 2.345.
            return QVariant(*n);
        }
    }
    // Binary types, and codes that none of the tests above cover, take the value unconverted.
    return value;
}

QString Field::Name() const
{
    // The handle holds just a pointer and a column index, so the recordset must outlive it.
    return recordset_->fieldInfo(index_).name;
}

QVariant Field::Value() const
{
    // Nothing is cached, so one handle gives the new row's value once the recordset has moved.
    return recordset_->value(index_);
}

void Field::setValue(const QVariant& value)
{
    // The value is handed over unconverted; the checks and the errors they throw come from the
    // recordset.
    recordset_->setValue(index_, value);
}

long Field::Type() const
{
    return recordset_->fieldInfo(index_).type.type;
}

long Field::DefinedSize() const
{
    return recordset_->fieldInfo(index_).type.definedSize;
}

QVariant Field::OriginalValue() const
{
    return recordset_->originalValue(index_);
}

} // namespace ado
