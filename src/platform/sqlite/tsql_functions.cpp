// SQL Server's functions as SQLite functions, the TSQL collations and the LIKE override: the
// extension every embedded connection gets. Functions fail the way SQL Server would with an error
// text "tsql:NNN:description", NNN being SQL Server's native error number.
#include "platform/sqlite/tsql_functions.h"

#include "platform/sqlite/result_types.h"
#include "platform/sqlite/sqlite_api.h"
#include "platform/sqlite/tsql_dates.h"
#include "platform/sqlite/tsql_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

namespace tsql
{
namespace
{

// A value kept across statements: a batch variable or a session context entry.
using Kept = std::variant<std::monostate, qint64, double, QByteArray>;

// What one connection keeps: its batch variables and its session context.
struct ConnectionState {
    QHash<QString, Kept> variables; // by lower-case name, "@" included
    QHash<QString, Kept> session;   // by key as given
};

ConnectionState* stateOf(sqlite3_context* ctx)
{
    return static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

void destroyState(void* p)
{
    delete static_cast<ConnectionState*>(p);
}

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}
bool isNumber(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString numberText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString textOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        break;
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(t, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void raise(sqlite3_context* ctx, int native, const QString& description)
{
    const QByteArray b = QStringLiteral("tsql:%1:%2").arg(native).arg(description).toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

// SQL Server's reading of a text as an integer: blanks around allowed, an empty text is 0.
std::optional<qint64> integerFrom(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> realFrom(const QString& text)
{
    static const QRegularExpression number(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

QString conversionFailed(const QString& text, const char* type)
{
    return QStringLiteral(
               "Conversion failed when converting the varchar value '%1' to data type %2.")
        .arg(text, QString::fromLatin1(type));
}

// Half away from zero on the decimal value the number is written as (1.005 rounds to 1.01 at two
// decimals, as SQL Server's decimal arithmetic gives it, not to the binary value's 1.00).
double roundHalfAway(double v, int decimals)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale =
        decimals >= 0 && decimals < 16 ? kPowers[decimals] : std::pow(10.0, decimals);
    const double scaled = v * scale;
    // Away from a half the binary error of the product cannot move the result.
    const double fraction = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(fraction - 0.5) > 1e-9 * std::max(1.0, std::fabs(scaled)))
        return std::round(scaled) / scale;
    // Near a half: the scaled value as its 15 significant digits read back, so that 1.005 at two
    // places is 1.01 as SQL Server's decimal gives, without a text of Qt's.
    char digits[64];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, scaled, std::chars_format::general, 15);
    double decimal = scaled;
    std::from_chars(digits, written.ptr, decimal);
    return std::round(decimal) / scale;
}

// A text that is no date: out of range when it is written as one (month 13 in the session's
// order), else not a date at all; each with SQL Server's number and text.
void raiseDateConversion(sqlite3_context* ctx, const QString& text)
{
    if (outOfRangeDate(text))
        raise(ctx, 242,
              "The conversion of a varchar data type to a datetime data type resulted in an "
              "out-of-range value.");
    else
        raise(ctx, 241,
              "Conversion failed when converting date and/or time from character string.");
}

std::optional<QDateTime> dateOf(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNumber(v)) // SQL Server reads a number as days since 1900-01-01
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc())
            .addMSecs(qint64(std::llround(sqlite3_value_double(v) * 86400000.0)));
    auto d = parseDate(textOf(v));
    if (!d)
        raiseDateConversion(ctx, textOf(v));
    return d;
}

std::optional<DatePart> partOf(sqlite3_context* ctx, sqlite3_value* v)
{
    auto part = datePartNamed(textOf(v));
    if (!part)
        raise(ctx, 155, QStringLiteral("'%1' is not a recognized datepart option.").arg(textOf(v)));
    return part;
}

// ---- functions -------------------------------------------------------------------------------

// GETDATE() is a datetime: the clock in three-hundredths of a second.
void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, isoText(kept(now(), DateKeeping::Ticks)));
}

void fnIsnull(sqlite3_context* ctx, int, sqlite3_value** a)
{
    sqlite3_result_value(ctx, isNull(a[0]) ? a[1] : a[0]);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QString s = textOf(a[0]);
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    sqlite3_result_int64(ctx, n);
}

void leftOrRight(sqlite3_context* ctx, sqlite3_value** a, bool left)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(a[1]);
    if (n < 0)
        return raise(ctx, 536,
                     QStringLiteral("Invalid length parameter passed to the %1 function.")
                         .arg(left ? "left" : "right"));
    const QString s = textOf(a[0]);
    resultText(ctx, left ? s.left(n) : s.right(n));
}
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** a)
{
    leftOrRight(ctx, a, true);
}
void fnRight(sqlite3_context* ctx, int, sqlite3_value** a)
{
    leftOrRight(ctx, a, false);
}

void fnSubstring(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    const qint64 start = sqlite3_value_int64(a[1]), length = sqlite3_value_int64(a[2]);
    if (length < 0)
        return raise(ctx, 537,
                     "Invalid length parameter passed to the LEFT or SUBSTRING function.");
    const QString s = textOf(a[0]);
    const qint64 from = std::max<qint64>(start, 1),
                 to = std::min<qint64>(start + length, s.size() + 1);
    resultText(ctx, to > from ? s.mid(from - 1, to - from) : QString());
}

void trimSide(sqlite3_context* ctx, sqlite3_value** a, bool leading)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QString s = textOf(a[0]);
    qsizetype b = 0, e = s.size();
    if (leading)
        while (b < e && s[b] == u' ')
            ++b;
    else
        while (e > b && s[e - 1] == u' ')
            --e;
    resultText(ctx, s.mid(b, e - b));
}
void fnLtrim(sqlite3_context* ctx, int, sqlite3_value** a)
{
    trimSide(ctx, a, true);
}
void fnRtrim(sqlite3_context* ctx, int, sqlite3_value** a)
{
    trimSide(ctx, a, false);
}

// UPPER and LOWER over the whole Latin alphabet, accented letters included (SQLite's own change
// ASCII letters only), one character for one as SQL Server maps them: ß has no single capital and
// stays, and so does µ, whose capital is a Greek letter outside the server's code page.
void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool upper)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    if (isNumber(v))
        return resultText(ctx, textOf(v));
    const auto* bytes = reinterpret_cast<const unsigned char*>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    if (std::all_of(bytes, bytes + size, [](unsigned char c) { return c < 0x80; })) {
        QByteArray out(reinterpret_cast<const char*>(bytes), size);
        for (char& c : out)
            c = upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c)
                      : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
        return sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    }
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), size);
    for (QChar& c : text)
        if (c != u'\u00B5')
            c = upper ? c.toUpper() : c.toLower();
    resultText(ctx, text);
}
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** a)
{
    changeCase(ctx, a[0], true);
}
void fnLower(sqlite3_context* ctx, int, sqlite3_value** a)
{
    changeCase(ctx, a[0], false);
}

void fnCharindex(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc > 2 && isNull(a[2])))
        return sqlite3_result_null(ctx);
    const QString needle = textOf(a[0]).toCaseFolded(), hay = textOf(a[1]).toCaseFolded();
    const qint64 start = argc > 2 ? std::max<qint64>(sqlite3_value_int64(a[2]), 1) : 1;
    if (needle.isEmpty())
        return sqlite3_result_int64(ctx, 0);
    sqlite3_result_int64(ctx, hay.indexOf(needle, start - 1) + 1);
}

void fnReplicate(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || sqlite3_value_int64(a[1]) < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, textOf(a[0]).repeated(sqlite3_value_int64(a[1])));
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || sqlite3_value_int64(a[0]) < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, QString(sqlite3_value_int64(a[0]), u' '));
}

// STR(number[, length[, decimals]]): right-aligned, "*" filled when it does not fit.
void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    std::optional<double> v = isNumber(a[0]) ? sqlite3_value_double(a[0]) : realFrom(textOf(a[0]));
    if (!v)
        return raise(ctx, 8114, "Error converting data type varchar to float.");
    const int length = argc > 1 ? sqlite3_value_int(a[1]) : 10;
    const int decimals = argc > 2 ? std::clamp(sqlite3_value_int(a[2]), 0, 16) : 0;
    if (length <= 0)
        return sqlite3_result_null(ctx);
    QString s = QString::number(roundHalfAway(*v, decimals), 'f', decimals);
    if (s.size() > length) {
        // SQL Server drops decimals before giving up on the number
        const QString whole = QString::number(roundHalfAway(*v, 0), 'f', 0);
        if (whole.size() > length)
            return resultText(ctx, QString(length, u'*'));
        const int room = length - int(whole.size()) - 1;
        s = room > 0 ? QString::number(roundHalfAway(*v, room), 'f', room) : whole;
    }
    resultText(ctx, s.rightJustified(length, u' '));
}

void fnDateadd(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    auto part = partOf(ctx, a[0]);
    if (!part)
        return;
    auto date = dateOf(ctx, a[2]);
    if (!date)
        return;
    qint64 amount = isNumber(a[1]) ? qint64(sqlite3_value_double(a[1])) : 0;
    if (!isNumber(a[1])) {
        auto n = integerFrom(textOf(a[1]));
        if (!n)
            return raise(ctx, 245, conversionFailed(textOf(a[1]), "int"));
        amount = *n;
    }
    resultText(ctx, isoText(kept(dateAdd(*part, amount, *date), DateKeeping::Ticks)));
}

void fnDatediff(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    auto part = partOf(ctx, a[0]);
    if (!part)
        return;
    auto from = dateOf(ctx, a[1]);
    if (!from)
        return;
    auto to = dateOf(ctx, a[2]);
    if (!to)
        return;
    sqlite3_result_int64(ctx, dateDiff(*part, *from, *to));
}

void fnDatepart(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[1]))
        return sqlite3_result_null(ctx);
    auto part = partOf(ctx, a[0]);
    if (!part)
        return;
    if (auto date = dateOf(ctx, a[1]))
        sqlite3_result_int(ctx, datePartOf(*part, *date));
}

void datePartFunction(sqlite3_context* ctx, sqlite3_value* v, DatePart part)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    if (auto date = dateOf(ctx, v))
        sqlite3_result_int(ctx, datePartOf(part, *date));
}
void fnYear(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePartFunction(ctx, a[0], DatePart::Year);
}
void fnMonth(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePartFunction(ctx, a[0], DatePart::Month);
}
void fnDay(sqlite3_context* ctx, int, sqlite3_value** a)
{
    datePartFunction(ctx, a[0], DatePart::Day);
}

// A text that is a stored date ("yyyy-mm-dd hh:mm:ss"): "+" with a number adds days to it, as
// SQL Server adds days to a datetime.
std::optional<QDateTime> storedDate(const QString& text)
{
    static const QRegularExpression stored(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(\.\d{1,3})?$)");
    if (!stored.match(text).hasMatch())
        return std::nullopt;
    return parseDate(text);
}

// SQL Server's "+": texts concatenate; a number with a text reads the text as a number of the
// number's type; a stored date plus a number adds days; NULL gives NULL.
void fnAdd(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const bool n0 = isNumber(a[0]), n1 = isNumber(a[1]);
    if (!n0 && !n1)
        return resultText(ctx, textOf(a[0]) + textOf(a[1]));
    if (n0 != n1) {
        sqlite3_value* number = n0 ? a[0] : a[1];
        const QString text = textOf(n0 ? a[1] : a[0]);
        if (auto date = storedDate(text)) {
            const qint64 ms = std::llround(sqlite3_value_double(number) * 86400000.0);
            return resultText(ctx, isoText(kept(date->addMSecs(ms), DateKeeping::Ticks)));
        }
        if (sqlite3_value_type(number) == SQLITE_INTEGER) {
            auto v = integerFrom(text);
            if (!v)
                return raise(ctx, 245, conversionFailed(text, "int"));
            return sqlite3_result_int64(ctx, sqlite3_value_int64(number) + *v);
        }
        auto v = realFrom(text);
        if (!v)
            return raise(ctx, 8114, "Error converting data type varchar to numeric.");
        return sqlite3_result_double(ctx, sqlite3_value_double(number) + *v);
    }
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]) + sqlite3_value_int64(a[1]));
    sqlite3_result_double(ctx, sqlite3_value_double(a[0]) + sqlite3_value_double(a[1]));
}

// tsql_date_arith(op, a, b): "+" or "-" where one side is a datetime; each side a date, or a
// number read as days since 1900-01-01 as SQL Server reads it: the answer is a datetime (a date
// less 1 is the day before; one date less another the days between, counted from 1900-01-01).
void fnDateArith(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    const auto x = dateOf(ctx, a[1]);
    if (!x)
        return;
    const auto y = dateOf(ctx, a[2]);
    if (!y)
        return;
    const QDateTime epoch(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
    const qint64 from = epoch.msecsTo(*x), by = epoch.msecsTo(*y);
    const bool minus = sqlite3_value_bytes(a[0]) == 1 && sqlite3_value_text(a[0])[0] == '-';
    resultText(ctx,
               isoText(kept(epoch.addMSecs(minus ? from - by : from + by), DateKeeping::Ticks)));
}

// An operand of "/" or "%": an integer or a real; a text read as a number, as the server
// converts it (error 245 or 8114 when it is none).
struct Operand {
    bool integer = false;
    qint64 i = 0;
    double d = 0;
};

std::optional<Operand> operandOf(sqlite3_context* ctx, sqlite3_value* v)
{
    Operand o;
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        o.integer = true;
        o.i = sqlite3_value_int64(v);
        o.d = double(o.i);
        return o;
    }
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        o.d = sqlite3_value_double(v);
        return o;
    }
    const QString text = textOf(v);
    if (auto n = integerFrom(text)) {
        o.integer = true;
        o.i = *n;
        o.d = double(*n);
        return o;
    }
    if (auto r = realFrom(text)) {
        o.d = *r;
        return o;
    }
    raise(ctx, 8114, "Error converting data type varchar to numeric.");
    return std::nullopt;
}

// tsql_divide(a, b) and tsql_modulo(a, b): "/" and "%" as SQL Server does them with ANSI_WARNINGS
// on: a zero divisor is error 8134, not NULL; integers divide to an integer.
void divideOrModulo(sqlite3_context* ctx, sqlite3_value** a, bool modulo)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    auto x = operandOf(ctx, a[0]);
    if (!x)
        return;
    auto y = operandOf(ctx, a[1]);
    if (!y)
        return;
    if (y->integer ? y->i == 0 : y->d == 0.0)
        return raise(ctx, 8134, "Divide by zero error encountered.");
    if (x->integer && y->integer && !(x->i == INT64_MIN && y->i == -1))
        return sqlite3_result_int64(ctx, modulo ? x->i % y->i : x->i / y->i);
    sqlite3_result_double(ctx, modulo ? std::fmod(x->d, y->d) : x->d / y->d);
}
void fnDivide(sqlite3_context* ctx, int, sqlite3_value** a)
{
    divideOrModulo(ctx, a, false);
}
void fnModulo(sqlite3_context* ctx, int, sqlite3_value** a)
{
    divideOrModulo(ctx, a, true);
}

// The decimal quotient cut (not rounded) to `decimals`, as SQL Server's decimal division
// gives it; a quotient a few units of the last binary digit under a whole step (0.3 / 0.1) is
// that step.
double truncatedTo(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) <= 8 * DBL_EPSILON * std::max(1.0, std::fabs(scaled)))
        return nearest / scale;
    return std::trunc(scaled) / scale;
}

// tsql_arith(op, a, b, scale): "+", "-", "*", "/" or "%" of decimal or money values, as SQL
// Server computes them: the answer has the scale the translator worked out from the operands'
// types (21.00 / 4 is 5.250000, never the integer division a whole value stored as an integer
// would give); a quotient is cut to that scale, any other answer rounded to it.
void fnArith(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    const QString op = textOf(a[0]);
    const int scale = std::clamp(sqlite3_value_int(a[3]), 0, 38);
    auto x = operandOf(ctx, a[1]);
    if (!x)
        return;
    auto y = operandOf(ctx, a[2]);
    if (!y)
        return;
    const bool divides = op == u"/" || op == u"%";
    if (divides && y->d == 0.0)
        return raise(ctx, 8134, "Divide by zero error encountered.");
    double r = 0;
    if (op == u"+")
        r = x->d + y->d;
    else if (op == u"-")
        r = x->d - y->d;
    else if (op == u"*")
        r = x->d * y->d;
    else if (op == u"/")
        r = truncatedTo(x->d / y->d, scale);
    else
        r = std::fmod(x->d, y->d);
    if (op != u"/")
        r = roundHalfAway(r, scale);
    if (scale == 0 && std::fabs(r) < 9e15)
        return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// tsql_int(op, a, b): "+", "-" or "*" of two ints, refused beyond an int's range as SQL Server
// does (8115); values that are no whole numbers go as SQLite computes them.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2]))
        return sqlite3_result_null(ctx);
    const char op = sqlite3_value_bytes(a[0]) > 0
                        ? reinterpret_cast<const char*>(sqlite3_value_text(a[0]))[0]
                        : '+';
    if (sqlite3_value_type(a[1]) != SQLITE_INTEGER || sqlite3_value_type(a[2]) != SQLITE_INTEGER) {
        const double x = sqlite3_value_double(a[1]), y = sqlite3_value_double(a[2]);
        return sqlite3_result_double(ctx, op == '*' ? x * y : op == '-' ? x - y : x + y);
    }
    const qint64 x = sqlite3_value_int64(a[1]), y = sqlite3_value_int64(a[2]);
    qint64 r = 0;
    const bool overflow = op == '*'   ? __builtin_mul_overflow(x, y, &r)
                          : op == '-' ? __builtin_sub_overflow(x, y, &r)
                                      : __builtin_add_overflow(x, y, &r);
    if (overflow || r < std::numeric_limits<qint32>::min() ||
        r > std::numeric_limits<qint32>::max())
        return raise(ctx, 8115,
                     "Arithmetic overflow error converting expression to data type int.");
    sqlite3_result_int64(ctx, r);
}

// A declared SQL Server type: "varchar(10)", "decimal(18,2)", "int", "datetime" …
struct TypeName {
    QString base;
    int length = -1;  // -1: not given
    bool max = false; // (MAX): no limit
    int scale = -1;
};

TypeName typeNamed(const QString& text)
{
    static const QRegularExpression re(R"(^\s*(\w+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)");
    TypeName t;
    auto m = re.match(text);
    if (!m.hasMatch()) {
        t.base = text.trimmed().toLower();
        return t;
    }
    t.base = m.captured(1).toLower();
    if (m.captured(2).compare("max", Qt::CaseInsensitive) == 0)
        t.max = true;
    else if (!m.captured(2).isEmpty())
        t.length = m.captured(2).toInt();
    if (!m.captured(3).isEmpty())
        t.scale = m.captured(3).toInt();
    return t;
}

// A number of a declared decimal, numeric or money type as SQL Server writes it as text: with
// the type's scale (money: two decimals, four with style 2); "" for any other source.
QString scaledNumberText(sqlite3_value* v, const TypeName* source, int style)
{
    if (!source || !isNumber(v))
        return {};
    int scale = -1;
    if (source->base == "money" || source->base == "smallmoney")
        scale = style == 2 ? 4 : 2;
    else if (source->base == "decimal" || source->base == "numeric")
        scale = source->scale < 0 ? 0 : source->scale;
    if (scale < 0)
        return {};
    return QString::number(roundHalfAway(sqlite3_value_double(v), scale), 'f', scale);
}

// The target type of a conversion and the family it belongs to.
struct Target {
    enum Family { Text, Integer, Decimal, Date, Other };
    TypeName type;
    Family family = Other;
    int scale = -1; // a decimal's digits after the point
    // A text: the characters kept (-1: all) and, for char and nchar, the width it is padded to.
    int keep = -1;
    int padTo = 0;
};

// How SQL Server names the type of a value in its conversion errors: a declared type when the
// statement gives one, else the value's own (a whole number within an int's range is an int, any
// other number numeric, as SQL Server types such a constant).
QString sourceTypeName(sqlite3_value* v, const TypeName* source)
{
    if (source && !source->base.isEmpty())
        return source->base == "decimal" ? QStringLiteral("numeric") : source->base;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_value_int64(v);
        return n >= INT32_MIN && n <= INT32_MAX ? QStringLiteral("int") : QStringLiteral("numeric");
    }
    case SQLITE_FLOAT:
        return QStringLiteral("numeric");
    default:
        return QStringLiteral("varchar");
    }
}

void raiseArithmeticOverflow(sqlite3_context* ctx, sqlite3_value* v, const TypeName* source,
                             const QString& target)
{
    raise(ctx, 8115,
          QStringLiteral("Arithmetic overflow error converting %1 to data type %2.")
              .arg(sourceTypeName(v, source), target));
}

void convertToText(sqlite3_context* ctx, const Target& target, sqlite3_value* v, int style,
                   const TypeName* source)
{
    // A stored date in a style, as a grid shows one in every row, is written from its bytes.
    char styled[kStyledSize];
    const int n = style >= 0 && sqlite3_value_type(v) == SQLITE_TEXT
                      ? formatStoredStyle(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v), style, styled)
                      : 0;
    if (n > 0 && target.padTo == 0 && (target.keep < 0 || n <= target.keep))
        return sqlite3_result_text(ctx, styled, n, SQLITE_TRANSIENT);
    QString s = n > 0 ? QString::fromLatin1(styled, n) : scaledNumberText(v, source, style);
    if (s.isEmpty()) {
        s = textOf(v);
        if (style >= 0 && !isNumber(v)) {
            if (auto date = parseDate(s)) {
                const QString dated = formatStyle(*date, style);
                if (!dated.isEmpty())
                    s = dated;
            }
        }
    }
    if (target.keep >= 0 && s.size() > target.keep && n == 0 && isNumber(v)) {
        // A number does not fit the text: a whole number into char or varchar is "*"; any
        // other number, or any into nchar or nvarchar, is an overflow.
        qint64 low = 0, high = 0;
        const bool whole =
            sqlite3_value_type(v) == SQLITE_INTEGER &&
            (!source || sqlite::integerRange(source->base, low, high) || source->base == "bit");
        if (!whole || target.type.base.startsWith(u'n'))
            return raiseArithmeticOverflow(ctx, v, source, target.type.base);
        s = QStringLiteral("*");
    }
    if (target.keep >= 0)
        s = s.left(target.keep);
    if (target.padTo > 0)
        s = s.leftJustified(target.padTo, u' ');
    resultText(ctx, s);
}

// SQL Server's overflow error for a value outside the integer type `type`: a text's (244 for the
// small types, 248 for int), a whole number's into a small type (220), any other (8115).
void raiseOverflow(sqlite3_context* ctx, const TypeName& type, sqlite3_value* v)
{
    const QString base = type.base;
    if (!isNumber(v)) {
        if (base == "int")
            return raise(ctx, 248,
                         QStringLiteral("The conversion of the varchar value '%1' overflowed an "
                                        "int column.")
                             .arg(textOf(v)));
        return raise(ctx, 244,
                     QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 "
                                    "column. Use a larger integer column.")
                         .arg(textOf(v), base == "smallint" ? "INT2" : "INT1"));
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER && (base == "smallint" || base == "tinyint"))
        return raise(ctx, 220,
                     QStringLiteral("Arithmetic overflow error for data type %1, value = %2.")
                         .arg(base)
                         .arg(sqlite3_value_int64(v)));
    raise(ctx, 8115,
          QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
              .arg(base));
}

void convertToInteger(sqlite3_context* ctx, const TypeName& type, sqlite3_value* v)
{
    qint64 value = 0;
    qint64 low = 0, high = 0;
    const bool ranged = sqlite::integerRange(type.base, low, high);
    if (isNumber(v)) {
        const double whole = std::trunc(sqlite3_value_double(v));
        if (sqlite3_value_type(v) == SQLITE_FLOAT && ranged &&
            (whole < double(low) || whole > double(high)))
            return raiseOverflow(ctx, type, v);
        value = sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) : qint64(whole);
    } else {
        auto n = integerFrom(textOf(v));
        if (!n)
            return raise(ctx, 245, conversionFailed(textOf(v), type.base.toUtf8().constData()));
        value = *n;
    }
    if (ranged && (value < low || value > high))
        return raiseOverflow(ctx, type, v);
    if (type.base == "bit")
        value = value != 0;
    sqlite3_result_int64(ctx, value);
}

// The digits after the point a conversion to a decimal type keeps: -1 for float and real,
// which keep the value as it is.
int decimalScaleOf(const TypeName& type)
{
    if (type.base == "float" || type.base == "real")
        return -1;
    if (type.base == "money" || type.base == "smallmoney")
        return 4;
    if ((type.base == "decimal" || type.base == "numeric") && type.scale < 0)
        return 0;
    return type.scale;
}

// The largest magnitude a decimal type holds, exclusive: 10^(precision - scale) for decimal and
// numeric (precision 18 when not given), the money types' ranges; 0 for float and real.
double decimalLimitOf(const TypeName& type, int scale)
{
    if (type.base == "money")
        return 922337203685477.5808;
    if (type.base == "smallmoney")
        return 214748.3648;
    if (type.base != "decimal" && type.base != "numeric")
        return 0;
    const int precision = type.length > 0 ? std::min(type.length, 38) : 18;
    return std::pow(10.0, std::max(precision - scale, 0));
}

// A number or text into decimal(p,s), numeric or a money type: rounded to the scale, refused
// (8115) when its whole part needs more digits than the type has, never stored cut; into float
// or real as it is.
void convertToDecimal(sqlite3_context* ctx, const Target& target, sqlite3_value* v,
                      const TypeName* source)
{
    const int scale = target.scale;
    const bool real = scale < 0;
    const double limit = real ? 0 : decimalLimitOf(target.type, scale);
    const QString targetName =
        target.type.base == "decimal" ? QStringLiteral("numeric") : target.type.base;
    if (sqlite3_value_type(v) == SQLITE_INTEGER && scale > 0) {
        // A whole number needs no rounding.
        const qint64 whole = sqlite3_value_int64(v);
        if (whole > -(qint64(1) << 53) && whole < (qint64(1) << 53)) {
            if (std::fabs(double(whole)) >= limit)
                return raiseArithmeticOverflow(ctx, v, source, targetName);
            return sqlite3_result_double(ctx, double(whole));
        }
    }
    std::optional<double> value = isNumber(v) ? sqlite3_value_double(v) : realFrom(textOf(v));
    if (!value && real && textOf(v).trimmed().isEmpty())
        value = 0.0; // '' is 0 as a float, an error as a decimal
    if (!value)
        return raise(ctx, 8114,
                     QStringLiteral("Error converting data type varchar to %1.")
                         .arg(real ? QStringLiteral("float") : QStringLiteral("numeric")));
    if (real)
        return sqlite3_result_double(ctx, *value);
    const double rounded = roundHalfAway(*value, scale);
    if (std::fabs(rounded) >= limit)
        return raiseArithmeticOverflow(ctx, v, source, targetName);
    if (scale == 0 && std::fabs(rounded) < 9e18)
        return sqlite3_result_int64(ctx, qint64(rounded));
    sqlite3_result_double(ctx, rounded);
}

void convertToDate(sqlite3_context* ctx, const TypeName& type, sqlite3_value* v, int style)
{
    std::optional<QDateTime> date;
    if (isNumber(v)) {
        date = dateOf(ctx, v);
    } else if (textOf(v).trimmed().isEmpty()) {
        date = QDateTime(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
    } else {
        date = parseStyle(textOf(v), style);
        if (!date)
            raiseDateConversion(ctx, textOf(v));
    }
    if (!date)
        return;
    resultText(ctx, isoText(kept(*date, keepingOf(type.base))));
}

Target targetNamed(const QString& text)
{
    static const QStringList texts = {"varchar", "nvarchar", "char",   "nchar",
                                      "text",    "ntext",    "sysname"};
    static const QStringList integers = {"int", "bigint", "smallint", "tinyint", "bit"};
    static const QStringList decimals = {"decimal",    "numeric", "money",
                                         "smallmoney", "float",   "real"};
    static const QStringList dates = {"datetime", "date", "smalldatetime", "datetime2", "time"};
    Target t{typeNamed(text)};
    t.family = texts.contains(t.type.base)      ? Target::Text
               : integers.contains(t.type.base) ? Target::Integer
               : decimals.contains(t.type.base) ? Target::Decimal
               : dates.contains(t.type.base)    ? Target::Date
                                                : Target::Other;
    if (t.family == Target::Decimal)
        t.scale = decimalScaleOf(t.type);
    if (t.family == Target::Text) {
        const TypeName& type = t.type;
        const int length = type.length >= 0 ? type.length : 30;
        if (!type.max && type.base != "text" && type.base != "ntext")
            t.keep = length;
        if (type.base == "char" || type.base == "nchar")
            t.padTo = length;
    }
    return t;
}

// SQL Server's conversion of `v` to the type `target` (CONVERT, CAST, a value assigned to a
// column); `source`, when given, is the value's declared type.
void convertTo(sqlite3_context* ctx, const Target& target, sqlite3_value* v, int style,
               const TypeName* source)
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    switch (target.family) {
    case Target::Text:
        return convertToText(ctx, target, v, style, source);
    case Target::Integer:
        return convertToInteger(ctx, target.type, v);
    case Target::Decimal:
        return convertToDecimal(ctx, target, v, source);
    case Target::Date:
        return convertToDate(ctx, target.type, v, style);
    case Target::Other:
        break;
    }
    sqlite3_result_value(ctx, v);
}

// What argument `arg`, a constant of the statement, names (read by `named`): read once per
// statement and not once per row.
template <typename T>
const T& constantOf(sqlite3_context* ctx, sqlite3_value** a, int arg, std::optional<T>& once,
                    T (*named)(const QString&))
{
    if (auto* cached = static_cast<T*>(sqlite3_get_auxdata(ctx, arg)))
        return *cached;
    sqlite3_set_auxdata(ctx, arg, new T(named(textOf(a[arg]))),
                        [](void* p) { delete static_cast<T*>(p); });
    if (auto* cached = static_cast<T*>(sqlite3_get_auxdata(ctx, arg)))
        return *cached;
    return once.emplace(named(textOf(a[arg]))); // SQLite could not keep it
}

const Target& targetOf(sqlite3_context* ctx, sqlite3_value** a, int arg,
                       std::optional<Target>& once)
{
    return constantOf(ctx, a, arg, once, &targetNamed);
}

// tsql_convert(type, value[, style[, source type]]): SQL Server's CONVERT and CAST.
void fnConvert(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[1]))
        return sqlite3_result_null(ctx);
    std::optional<Target> once;
    std::optional<TypeName> sourceOnce;
    const int style = argc > 2 && !isNull(a[2]) ? sqlite3_value_int(a[2]) : -1;
    const TypeName* source =
        argc > 3 && !isNull(a[3]) ? &constantOf(ctx, a, 3, sourceOnce, &typeNamed) : nullptr;
    convertTo(ctx, targetOf(ctx, a, 0, once), a[1], style, source);
}

// tsql_isnull(value, replacement, type): ISNULL of a value of a declared type, whose answer
// takes that type (a char(2) column with 'NINGUNO' gives 'NI').
void fnTypedIsnull(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (!isNull(a[0]))
        return sqlite3_result_value(ctx, a[0]);
    std::optional<Target> once;
    convertTo(ctx, targetOf(ctx, a, 2, once), a[1], -1, nullptr);
}

// The bytes SQL Server keeps for a value of a fixed-size type; 0 for a type whose values vary
// in length (texts, binaries) or that is not known.
int storageSize(const TypeName& type)
{
    static const QHash<QString, int> sizes = {{"int", 4},      {"integer", 4},
                                              {"smallint", 2}, {"tinyint", 1},
                                              {"bigint", 8},   {"bit", 1},
                                              {"float", 8},    {"real", 4},
                                              {"money", 8},    {"smallmoney", 4},
                                              {"datetime", 8}, {"smalldatetime", 4},
                                              {"date", 3},     {"uniqueidentifier", 16}};
    if (type.base == "decimal" || type.base == "numeric") {
        const int precision = type.length > 0 ? type.length : 18;
        return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
    }
    return sizes.value(type.base);
}

// DATALENGTH(value[, declared type]): bytes SQL Server keeps for the value: those of its type when
// the type has a fixed size (2 for a smallint, 9 for a decimal(10,2)); a character each in a
// (var)char, two in an n(var)char, trailing blanks included; without a type, 4 or 8 for a whole
// number, 8 for a real.
void fnDatalength(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const TypeName type = argc > 1 ? typeNamed(textOf(a[1])) : TypeName{};
    if (const int size = storageSize(type))
        return sqlite3_result_int(ctx, size);
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(a[0]);
        return sqlite3_result_int(ctx, v >= INT32_MIN && v <= INT32_MAX ? 4 : 8);
    }
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, 8);
    case SQLITE_BLOB:
        return sqlite3_result_int(ctx, sqlite3_value_bytes(a[0]));
    default:
        break;
    }
    const bool wide = type.base.startsWith(u'n');
    sqlite3_result_int64(ctx, textOf(a[0]).size() * (wide ? 2 : 1));
}

// tsql_duplicate_key(values…): fails with the text "tsql_duplicate_key:(v1, v2)", the key of a
// row that another row already holds as SQL Server writes it in its duplicate key message (NULL
// as <NULL>); the connection reads it back from the failure of a trigger that calls it.
void fnDuplicateKey(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    QStringList values;
    for (int i = 0; i < argc; ++i)
        values << (isNull(a[i]) ? QStringLiteral("<NULL>") : textOf(a[i]));
    const QByteArray text =
        QStringLiteral("tsql_duplicate_key:(%1)").arg(values.join(QStringLiteral(", "))).toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

// tsql_top_percent(rows, percent): the rows TOP n PERCENT gives, rounded up as SQL Server does.
void fnTopPercent(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const double rows = sqlite3_value_double(a[0]) * sqlite3_value_double(a[1]) / 100.0;
    // 10 PERCENT of 30 rows is 3, not 4 for the binary error of 30 * 0.1.
    sqlite3_result_int64(ctx, qint64(std::ceil(roundHalfAway(rows, 9))));
}

Kept keep(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::monostate();
    default:
        return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                          sqlite3_value_bytes(v));
    }
}

void resultKept(sqlite3_context* ctx, const Kept& k)
{
    if (auto i = std::get_if<qint64>(&k))
        return sqlite3_result_int64(ctx, *i);
    if (auto d = std::get_if<double>(&k))
        return sqlite3_result_double(ctx, *d);
    if (auto t = std::get_if<QByteArray>(&k))
        return sqlite3_result_text(ctx, t->constData(), int(t->size()), SQLITE_TRANSIENT);
    sqlite3_result_null(ctx);
}

void fnVar(sqlite3_context* ctx, int, sqlite3_value** a)
{
    resultKept(ctx, stateOf(ctx)->variables.value(textOf(a[0]).toLower()));
}

void fnVarSet(sqlite3_context* ctx, int, sqlite3_value** a)
{
    stateOf(ctx)->variables.insert(textOf(a[0]).toLower(), keep(a[1]));
    sqlite3_result_value(ctx, a[1]);
}

void fnVarsClear(sqlite3_context* ctx, int, sqlite3_value**)
{
    stateOf(ctx)->variables.clear();
    sqlite3_result_null(ctx);
}

void fnSessionContext(sqlite3_context* ctx, int, sqlite3_value** a)
{
    resultKept(ctx, stateOf(ctx)->session.value(textOf(a[0])));
}

void fnSetSessionContext(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return raise(ctx, 15600,
                     "An invalid parameter or option was specified for procedure "
                     "'sys.sp_set_session_context'.");
    stateOf(ctx)->session.insert(textOf(a[0]), keep(a[1]));
    sqlite3_result_null(ctx);
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc > 2 && isNull(a[2])))
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc > 2) {
        const QString e = textOf(a[2]);
        if (e.size() != 1)
            return raise(ctx, 506,
                         "The invalid escape character was specified in a LIKE predicate.");
        escape = e[0];
    }
    // The pattern is read once per statement, not once per row.
    const QString pattern = textOf(a[0]);
    auto* cached = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!cached || cached->text() != pattern || cached->escape() != escape) {
        cached = new LikePattern(pattern, escape);
        sqlite3_set_auxdata(ctx, 0, cached, [](void* p) { delete static_cast<LikePattern*>(p); });
        cached = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!cached) // SQLite could not keep it: match once
            return sqlite3_result_int(ctx, likeMatch(pattern, textOf(a[1]), escape));
    }
    sqlite3_result_int(ctx, cached->matches(textOf(a[1])));
}

int collateSignificant(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb,
                       Accents::Significant);
}

int collateIgnored(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb,
                       Accents::Ignored);
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Registration {
    const char* name;
    int arguments;
    Function function;
    bool deterministic;
};

// The function map: SQL name, number of arguments (-1 any), implementation, deterministic.
const Registration kFunctions[] = {
    {"getdate", 0, fnGetdate, false},
    {"isnull", 2, fnIsnull, true},
    {"tsql_isnull", 2, fnIsnull, true}, // ISNULL is a keyword in SQLite
    {"len", 1, fnLen, true},
    {"left", 2, fnLeft, true},
    {"right", 2, fnRight, true},
    {"tsql_left", 2, fnLeft, true}, // LEFT and RIGHT are keywords in SQLite: "left"(…) or these
    {"tsql_right", 2, fnRight, true},
    {"substring", 3, fnSubstring, true},
    {"ltrim", 1, fnLtrim, true},
    {"rtrim", 1, fnRtrim, true},
    {"upper", 1, fnUpper, true},
    {"lower", 1, fnLower, true},
    {"charindex", 2, fnCharindex, true},
    {"charindex", 3, fnCharindex, true},
    {"replicate", 2, fnReplicate, true},
    {"space", 1, fnSpace, true},
    {"str", 1, fnStr, true},
    {"str", 2, fnStr, true},
    {"str", 3, fnStr, true},
    {"dateadd", 3, fnDateadd, true},
    {"datediff", 3, fnDatediff, true},
    {"datepart", 2, fnDatepart, true},
    {"year", 1, fnYear, true},
    {"month", 1, fnMonth, true},
    {"day", 1, fnDay, true},
    {"tsql_add", 2, fnAdd, true},
    {"tsql_convert", 2, fnConvert, true},
    {"tsql_convert", 3, fnConvert, true},
    {"tsql_convert", 4, fnConvert, true},
    {"tsql_isnull", 3, fnTypedIsnull, true},
    {"datalength", 1, fnDatalength, true},
    {"datalength", 2, fnDatalength, true},
    {"tsql_top_percent", 2, fnTopPercent, true},
    {"tsql_duplicate_key", -1, fnDuplicateKey, true},
    {"tsql_divide", 2, fnDivide, true},
    {"tsql_modulo", 2, fnModulo, true},
    {"tsql_arith", 4, fnArith, true},
    {"tsql_date_arith", 3, fnDateArith, true},
    {"tsql_int", 3, fnInt, true},
    {"like", 2, fnLike, true},
    {"like", 3, fnLike, true},
};

// Functions that read or change the connection's own state.
const Registration kStateFunctions[] = {
    {"tsql_var", 1, fnVar, false},
    {"tsql_var_set", 2, fnVarSet, false},
    {"tsql_vars_clear", 0, fnVarsClear, false},
    {"session_context", 1, fnSessionContext, false},
    {"tsql_set_session_context", 2, fnSetSessionContext, false},
};

} // namespace

int registerFunctions(sqlite3* db)
{
    // A "name" that names no column is an invalid column, as on the server, and not a text:
    // statements keep double quotes for names only.
    int dqs = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    if (dqs != SQLITE_OK)
        return dqs;
    for (const Registration& r : kFunctions) {
        // Deterministic functions have no side effects either: an index expression of the
        // schema (ltrim(rtrim(IDARTICULO))) may use them whatever the trust in the schema.
        const int flags =
            SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
        int rc = sqlite3_create_function_v2(db, r.name, r.arguments, flags, nullptr, r.function,
                                            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    auto* state = new ConnectionState;
    bool first = true;
    for (const Registration& r : kStateFunctions) {
        // The first registration owns the state and frees it when the connection closes.
        int rc = sqlite3_create_function_v2(db, r.name, r.arguments, SQLITE_UTF8, state, r.function,
                                            nullptr, nullptr, first ? destroyState : nullptr);
        if (rc != SQLITE_OK) {
            if (first)
                delete state;
            return rc;
        }
        first = false;
    }
    int rc =
        sqlite3_create_collation_v2(db, "TSQL", SQLITE_UTF8, nullptr, collateSignificant, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, "TSQL_CI_AI", SQLITE_UTF8, nullptr, collateIgnored,
                                         nullptr);
    return rc;
}

} // namespace tsql
