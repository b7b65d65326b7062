// Exact decimal digits of a number, used inside the language module for rounding and
// formatting without the surprises of binary fractions. Not part of the module's public API.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace lang::detail
{

struct Decimal {
    bool negative = false;
    std::string intDigits = "0"; // no leading zeros except a lone "0"
    std::string fracDigits;      // may carry trailing zeros
};

enum class Rounding { HalfEven, HalfAwayFromZero };

// The shortest decimal that reads back as `v` (v must be finite).
Decimal fromDouble(double v);
// "[-|+]digits[.digits]" with surrounding blanks; nullopt otherwise.
std::optional<Decimal> parsePlain(const QString& s);
std::optional<Decimal> parsePlain(std::string_view s);
void roundTo(Decimal& d, int digits, Rounding mode);
bool isZero(const Decimal& d);
double toDouble(const Decimal& d);

} // namespace lang::detail
