// The 96-bit decimal read from number texts: accepted forms, rounding of extra digits half to
// even, the range limits and the malformed texts.
#include "media/json/decimal.h"

#include "print.h"

#include <gtest/gtest.h>

using JSON::Decimal;

namespace
{

// One row of the table: the text to read, the status expected and the way the value is written
// back. The last is left empty for texts that are refused, since no value is compared for them.
struct DecimalCase {
    const char* text;
    Decimal::Status status;
    const char* written; // toString() when Ok
};

} // namespace

TEST(Decimal, ReadsWritesRoundsAndRefusesAsTheTable)
{
    using S = Decimal::Status;
    // The smallest step is 1e-28. Read in that unit, the half cases are 0.5, which goes to the
    // even 0, then 1.5 and 2.5, which both go to 2, while 2.51 is past the half and goes to 3. Too
    // many decimals are rounded away, but a whole part too large for the mantissa is refused as an
    // overflow.
    const DecimalCase cases[] = {
        {"0", S::Ok, "0"},
        {"-0", S::Ok, "0"},
        {"12.50", S::Ok, "12.5"},
        {".5", S::Ok, "0.5"},
        {"5.", S::Ok, "5"},
        {"+2", S::Ok, "2"},
        {"-0.5", S::Ok, "-0.5"},
        {"1e3", S::Ok, "1000"},
        {"1E-2", S::Ok, "0.01"},
        {"1.e5", S::Ok, "100000"},
        {"000123.4500", S::Ok, "123.45"},
        // The largest mantissa, and one past it.
        {"79228162514264337593543950335", S::Ok, "79228162514264337593543950335"},
        {"-79228162514264337593543950335", S::Ok, "-79228162514264337593543950335"},
        {"79228162514264337593543950336", S::Overflow, ""},
        {"7.9228162514264337593543950335e28", S::Ok, "79228162514264337593543950335"},
        {"1e29", S::Overflow, ""},
        {"1e999999999999", S::Overflow, ""},
        // Beyond 28 decimals: the dropped digits round half to even.
        {"0.00000000000000000000000000005", S::Ok, "0"},
        {"0.00000000000000000000000000015", S::Ok, "0.0000000000000000000000000002"},
        {"0.00000000000000000000000000025", S::Ok, "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000251", S::Ok, "0.0000000000000000000000000003"},
        {"-0.00000000000000000000000000015", S::Ok, "-0.0000000000000000000000000002"},
        {"1e-40", S::Ok, "0"},
        {"0e99999999999", S::Ok, "0"},
        // Beyond the mantissa's 29 digits: rounded to fit, a carry included.
        {"1.23456789012345678901234567891234", S::Ok, "1.2345678901234567890123456789"},
        {"9.9999999999999999999999999999", S::Ok, "10"},
        {"123456789012345678901234567.891", S::Ok, "123456789012345678901234567.89"},
        // Malformed gatherings.
        {"", S::Malformed, ""},
        {"-", S::Malformed, ""},
        {".", S::Malformed, ""},
        {"e5", S::Malformed, ""},
        {"1e", S::Malformed, ""},
        {"1e+", S::Malformed, ""},
        {"1.2.3", S::Malformed, ""},
        {"1-2", S::Malformed, ""},
        {"--1", S::Malformed, ""},
        {"+-1", S::Malformed, ""},
        {"1e5e5", S::Malformed, ""},
    };
    for (const DecimalCase& c : cases) {
        const Decimal::Parsed parsed = Decimal::fromText(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.status, c.status) << c.text;
        // A refused text promises only its status, so the value is not looked at.
        if (c.status == S::Ok) {
            EXPECT_EQ(parsed.value.toString(), QString::fromLatin1(c.written)) << c.text;
        }
    }
}

TEST(Decimal, EqualValuesCompareEqualWhateverTheScale)
{
    // The arguments are the digits and the number of decimals: 12.50 against 12.5. Comparing the
    // stored digits alone would call them different.
    EXPECT_EQ(Decimal(1250, 2), Decimal(125, 1));
    EXPECT_EQ(Decimal(0, 5), Decimal());
    // Here the digits agree but the scales do not: 12.5 is not 1.25.
    EXPECT_FALSE(Decimal(125, 1) == Decimal(125, 2));
    EXPECT_EQ(Decimal(-125, 1).toString(QStringLiteral(",")), QStringLiteral("-12,5"));
    // 12.5 has an exact binary form, so the conversion loses nothing.
    EXPECT_DOUBLE_EQ(Decimal(-125, 1).toDouble(), -12.5);
}
