// SQL Server's result types of the expressions whose type is not their argument's: SUM and AVG,
// and the values COALESCE (or CASE) chooses among. Types are declared-type texts ("int",
// "decimal(10,2)", "money"); "" where SQL Server's answer is not known from the argument.
#pragma once

#include <QString>
#include <QStringList>
#include <limits>

namespace sqlite
{

// SUM: an int of any size but bigint gives int; a decimal(p,s) gives decimal(38,s); money gives
// money; float gives float.
QString sumType(const QString& argument);
// AVG: an integer gives an integer (the quotient cut towards zero), decimal(p,s) gives
// decimal(38,max(s,6)), money money, float float.
QString averageType(const QString& argument);
// The type of highest precedence among the arguments (datetime, float, decimal, money, bigint,
// int, smallint, tinyint, bit, then texts), a decimal wide enough for every argument's digits.
// "" when one of them is unknown.
QString commonType(const QStringList& arguments);
// Whether a type is an integer type of SQL Server's (int, bigint, smallint, tinyint).
bool isIntegerType(const QString& type);
// The values an integer type of SQL Server's holds, by its name in lower case without arguments
// ("int", "smallint", "tinyint", "bigint"); false for any other name.
inline bool integerRange(const QString& base, qint64& low, qint64& high)
{
    if (base == QLatin1String("int") || base == QLatin1String("integer")) {
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
    } else if (base == QLatin1String("smallint")) {
        low = -32768;
        high = 32767;
    } else if (base == QLatin1String("tinyint")) {
        low = 0;
        high = 255;
    } else if (base == QLatin1String("bigint")) {
        low = std::numeric_limits<qint64>::min();
        high = std::numeric_limits<qint64>::max();
    } else {
        return false;
    }
    return true;
}

// Whether a type is exact with decimals: decimal, numeric, money or smallmoney.
bool isScaledType(const QString& type);

} // namespace sqlite
