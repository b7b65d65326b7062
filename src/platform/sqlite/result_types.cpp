// SQL Server's result types of aggregates and of COALESCE.
#include "platform/sqlite/result_types.h"

#include <algorithm>

namespace sqlite
{

namespace
{

// Works out result types purely from declared-type texts. Each text is first cut by parsed() into
// a lower-case base name and, for decimals, a precision and a scale; the public functions then
// choose by that base. averageType handles decimals itself and leaves the rest to sumType, while
// commonType ranks the bases by precedence() and gathers the digits a decimal result must hold. No
// state is kept between calls, and an empty text means the type is unknown.
struct Parsed {
    QString base; // lower case, without its arguments
    int precision = 0;
    int scale = 0;
};

Parsed parsed(const QString& type)
{
    const QString t = type.toLower().remove(u' ');
    Parsed p{t.section(u'(', 0, 0)};
    if (p.base == u"integer")
        p.base = QStringLiteral("int");
    if (p.base == u"numeric")
        p.base = QStringLiteral("decimal");
    const QStringList args = t.section(u'(', 1).remove(u')').split(u',');
    if (p.base == u"decimal") {
        // A missing or zero precision becomes 18 and one above 38 is cut to 38, so the scale's
        // upper bound is at least 1. "decimal(5,9)" reads as 5,5: precision minus scale can't go
        // below zero.
        p.precision = args.value(0).toInt() > 0 ? std::min(args.value(0).toInt(), 38) : 18;
        p.scale = std::clamp(args.value(1).toInt(), 0, p.precision);
    }
    return p;
}

// Precedence among SQL Server's types: the higher wins (texts lowest).
int precedence(const QString& base)
{
    static const char* const order[] = {
        "datetime", "smalldatetime", "date",   "float",   "real",     "decimal",
        "money",    "smallmoney",    "bigint", "int",     "smallint", "tinyint",
        "bit",      "nvarchar",      "nchar",  "varchar", "char"};
    constexpr int count = int(std::size(order));
    // The place in the list gives the rank: "datetime" gets 17, "char" gets 1, and 0 is left for a
    // name that isn't listed.
    for (int i = 0; i < count; ++i)
        if (base == QLatin1String(order[i]))
            return count - i;
    return 0;
}

// Digits of an integer type as a decimal.
int integerDigits(const QString& base)
{
    return base == u"bigint"     ? 19
           : base == u"int"      ? 10
           : base == u"smallint" ? 5
           : base == u"tinyint"  ? 3
                                 : 1;
}

} // namespace

bool isIntegerType(const QString& type)
{
    const QString base = parsed(type).base;
    return base == u"int" || base == u"bigint" || base == u"smallint" || base == u"tinyint";
}

bool isScaledType(const QString& type)
{
    const QString base = parsed(type).base;
    return base == u"decimal" || base == u"money" || base == u"smallmoney";
}

QString sumType(const QString& argument)
{
    const Parsed p = parsed(argument);
    if (p.base == u"bigint")
        return QStringLiteral("bigint");
    if (isIntegerType(argument))
        return QStringLiteral("int");
    if (p.base == u"decimal")
        return QStringLiteral("decimal(38,%1)").arg(p.scale);
    if (p.base == u"money" || p.base == u"smallmoney")
        return QStringLiteral("money");
    if (p.base == u"float" || p.base == u"real")
        return QStringLiteral("float");
    return {};
}

QString averageType(const QString& argument)
{
    const Parsed p = parsed(argument);
    // decimal(10,2) averages to decimal(38,6), while decimal(10,8) keeps its 8 decimals.
    if (p.base == u"decimal")
        return QStringLiteral("decimal(38,%1)").arg(std::max(p.scale, 6));
    return sumType(argument);
}

QString commonType(const QStringList& arguments)
{
    QString best;
    int bestRank = -1;
    int whole = 0, scale = 0; // a decimal's digits before and after the point, over all
    bool anyDecimal = false;
    for (const QString& a : arguments) {
        const Parsed p = parsed(a);
        const int rank = precedence(p.base);
        // One argument of unknown type makes the whole answer unknown, whatever the others are.
        if (rank == 0)
            return {};
        if (p.base == u"decimal") {
            anyDecimal = true;
            whole = std::max(whole, p.precision - p.scale);
            scale = std::max(scale, p.scale);
        } else if (isIntegerType(a) || p.base == u"bit") {
            whole = std::max(whole, integerDigits(p.base));
        }
        if (rank > bestRank) {
            bestRank = rank;
            best = a;
        }
    }
    // int with decimal(10,2): whole is max(10, 8) = 10 and scale 2, giving decimal(12,2). When a
    // type such as float outranks the decimal, the digits gathered are not used.
    if (anyDecimal && parsed(best).base == u"decimal")
        return QStringLiteral("decimal(%1,%2)").arg(std::min(whole + scale, 38)).arg(scale);
    return best;
}

} // namespace sqlite
