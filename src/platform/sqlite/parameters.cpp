// Values of INSERT … VALUES rows taken out of a batch and bound instead.
#include "platform/sqlite/parameters.h"

#include "platform/sqlite/rewrite.h"

#include <cmath>

namespace sqlite
{

namespace
{

// More values than this stay written in: such a batch (an import's many rows) is rarely sent
// twice alike, and SQLite limits the parameters of a statement.
constexpr int kMostValues = 2000;

bool isNameToken(const Token& t)
{
    return t.kind == Token::Name || (t.kind == Token::Word && !t.keyword);
}

// The kind a literal token is bound as, or nothing when it stays written in: a number with an
// exponent or too many digits for a 64-bit integer keeps SQLite's own reading of its spelling.
std::optional<Parameter::Kind> boundKind(const Token& t)
{
    if (t.kind == Token::Text)
        return Parameter::Text;
    if (t.kind != Token::Number)
        return std::nullopt;
    bool point = false;
    for (const QChar c : t.text) {
        if (c == u'.')
            point = true;
        else if (!c.isDigit())
            return std::nullopt; // 1e3
    }
    if (point)
        return t.text.size() <= 40 ? std::optional(Parameter::Real) : std::nullopt;
    return t.text.size() <= 18 ? std::optional(Parameter::Integer) : std::nullopt;
}

// The token made the parameter ?N of the value at `index` (N = index + 1).
void makeParameter(Token& t, int index, Parameter::Kind kind)
{
    const QString n = QString::number(index + 1);
    t.kind = Token::Parameter;
    t.value = index;
    t.text =
        kind == Parameter::Real ? QStringLiteral("CAST(?%1 AS REAL)").arg(n) : QLatin1Char('?') + n;
}

// Index of the ")" closing the "(" at `open`, or -1.
int closing(const Tokens& t, int open)
{
    int depth = 0;
    for (int k = open; k < t.size(); ++k) {
        if (t[k].isOp("("))
            ++depth;
        else if (t[k].isOp(")") && --depth == 0)
            return k;
    }
    return -1;
}

// The literal values of the VALUES rows of the INSERT at `at`: their token indexes.
QList<int> insertValues(const Tokens& t, int at)
{
    int k = at + 1;
    if (k < t.size() && t[k].is("INTO"))
        ++k;
    if (k >= t.size() || !isNameToken(t[k]))
        return {};
    ++k;
    while (k < t.size() && t[k].isOp(".")) {
        while (k < t.size() && t[k].isOp("."))
            ++k;
        if (k >= t.size() || !isNameToken(t[k]))
            return {};
        ++k;
    }
    if (k < t.size() && t[k].isOp("(")) {
        k = closing(t, k);
        if (k < 0)
            return {};
        ++k;
    }
    if (k >= t.size() || !t[k].is("VALUES"))
        return {};
    QList<int> found;
    ++k;
    while (k < t.size() && t[k].isOp("(")) {
        const int end = closing(t, k);
        if (end < 0)
            return {};
        int start = k + 1, depth = 0;
        for (int j = k + 1; j <= end; ++j) {
            if (t[j].isOp("("))
                ++depth;
            else if (t[j].isOp(")") && j < end)
                --depth;
            if (depth == 0 && (t[j].isOp(",") || j == end)) {
                if (j == start + 1 && boundKind(t[start]))
                    found.append(start);
                start = j + 1;
            }
        }
        k = end + 1;
        if (k + 1 < t.size() && t[k].isOp(",") && t[k + 1].isOp("("))
            ++k;
        else
            break;
    }
    return found;
}

} // namespace

std::optional<Parameterized> parameterize(const QString& tsql, Tokens tokens)
{
    QList<int> taken;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isOp("?") || t.isOp(":"))
            return std::nullopt;
        if (t.is("INSERT"))
            taken += insertValues(tokens, i);
    }
    if (taken.isEmpty() || taken.size() > kMostValues)
        return std::nullopt;
    Parameterized p;
    p.shape.reserve(tsql.size());
    p.valueSlots.reserve(taken.size());
    int from = 0;
    for (const int at : std::as_const(taken)) {
        const Token& t = tokens[at];
        const Parameter::Kind kind = *boundKind(t);
        // The marker cannot stand in a batch that translates: the tokenizer refuses it.
        p.shape += QStringView(tsql).mid(from, t.position - from);
        p.shape += QChar(char16_t(1 + int(kind)));
        from = literalEnd(tsql, t);
        p.valueSlots.append(ValueSlot{kind});
    }
    p.shape += QStringView(tsql).mid(from);
    p.tokens = std::move(tokens);
    p.taken = std::move(taken);
    return p;
}

Tokens withParameters(const Parameterized& p)
{
    Tokens tokens = p.tokens;
    for (int v = 0; v < p.taken.size(); ++v) {
        makeParameter(tokens[p.taken[v]], v, p.valueSlots[v].kind);
    }
    return tokens;
}

namespace
{
// A number's spelling rounded half away from zero to `decimals`, on its digits (no binary
// error): 10.555 at two decimals is 10.56, -0.125 is -0.13.
QString roundedSpelling(const QString& number, int decimals)
{
    const qsizetype dot = number.indexOf(u'.');
    if (dot < 0 || number.contains(u'e', Qt::CaseInsensitive) ||
        number.size() - dot - 1 <= decimals)
        return number;
    const bool negative = number.startsWith(u'-');
    QString digits = number.mid(negative || number.startsWith(u'+') ? 1 : 0);
    const qsizetype point = digits.indexOf(u'.');
    const bool up = digits[point + 1 + decimals] >= u'5';
    digits = digits.left(point + 1 + decimals);
    if (decimals == 0)
        digits.chop(1);
    for (qsizetype i = digits.size() - 1; up && i >= 0; --i) {
        if (digits[i] == u'.')
            continue;
        if (digits[i] == u'9') {
            digits[i] = u'0';
            if (i == 0)
                digits.prepend(u'1');
            continue;
        }
        digits[i] = QChar(digits[i].unicode() + 1);
        break;
    }
    if (digits.isEmpty() || digits.startsWith(u'.'))
        digits.prepend(u'0');
    return negative ? u'-' + digits : digits;
}
} // namespace

namespace
{
constexpr int kDateConversion = 241; // a text no date form reads
constexpr int kOverflow = 8115;      // out of an integer column's range
} // namespace

int fitValue(const ValueSlot& slot, Parameter& value)
{
    if (value.kind == Parameter::Null)
        return 0;
    switch (slot.fit) {
    case ValueSlot::Ranged:
        // A number with decimals into an integer column is cut as it is written in; one out of
        // the column's range is refused as the statement runs.
        if (value.kind == Parameter::Real ||
            (value.kind == Parameter::Integer &&
             (value.integer < slot.low || value.integer > slot.high)))
            return kOverflow;
        return 0;
    case ValueSlot::Date: {
        if (value.kind != Parameter::Text)
            return 0;
        const QString iso = isoDate(QString::fromUtf8(value.text), slot.keeping);
        if (iso.isEmpty())
            return kDateConversion;
        value.text = iso.toUtf8();
        return 0;
    }
    case ValueSlot::Padded:
        if (value.kind == Parameter::Text) {
            const QString text = QString::fromUtf8(value.text);
            if (text.size() < slot.width)
                value.text = text.leftJustified(slot.width, u' ').toUtf8();
        }
        return 0;
    case ValueSlot::Scaled: {
        double magnitude = 0;
        if (value.kind == Parameter::Real) {
            value.text = roundedSpelling(QString::fromUtf8(value.text), slot.width).toUtf8();
            magnitude = std::fabs(value.text.toDouble());
        } else if (value.kind == Parameter::Integer) {
            magnitude = std::fabs(double(value.integer));
        }
        return magnitude >= std::pow(10.0, slot.whole) ? kOverflow : 0;
    }
    case ValueSlot::AsWritten:
        return 0;
    }
    return 0;
}

QString fitError(const ValueSlot& slot, const Parameter& value, int native)
{
    if (native == kDateConversion)
        return QStringLiteral("Conversion failed when converting date and/or time from character "
                              "string.");
    if (slot.fit == ValueSlot::Scaled)
        return QStringLiteral("Arithmetic overflow error converting %1 to data type numeric.")
            .arg(value.kind == Parameter::Integer ? QLatin1String("int")
                                                  : QLatin1String("numeric"));
    return QStringLiteral("Arithmetic overflow error converting expression to data type int.");
}

bool bindValues(const QList<ValueSlot>& valueSlots, const Parameterized& p, QList<Parameter>& out)
{
    out.clear();
    out.reserve(p.taken.size());
    for (int v = 0; v < p.taken.size(); ++v) {
        const ValueSlot& s = valueSlots[v];
        const QString& text = p.tokens[p.taken[v]].text;
        Parameter bound;
        bound.kind = s.kind;
        if (s.kind == Parameter::Integer) {
            bool whole = false;
            bound.integer = text.toLongLong(&whole);
            if (!whole && s.fit == ValueSlot::Ranged)
                return false;
        } else {
            bound.text = text.toUtf8();
        }
        // A value that cannot be bound as its column takes it is written in instead.
        if (fitValue(s, bound) != 0)
            return false;
        out.append(std::move(bound));
    }
    return true;
}

std::optional<Tokens> withPlaceholders(Tokens tokens, const QList<Parameter::Kind>& kinds,
                                       QList<ValueSlot>& valueSlots)
{
    valueSlots.clear();
    valueSlots.reserve(kinds.size());
    int v = 0;
    for (Token& t : tokens) {
        if (!t.isOp("?"))
            continue;
        if (v >= kinds.size())
            return std::nullopt;
        const Parameter::Kind kind = kinds[v] == Parameter::Null ? Parameter::Text : kinds[v];
        makeParameter(t, v, kind);
        valueSlots.append(ValueSlot{kind});
        ++v;
    }
    if (v != kinds.size())
        return std::nullopt;
    return tokens;
}

} // namespace sqlite
