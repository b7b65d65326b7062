// Decimal arithmetic as SQL Server does it. SQLite keeps a whole decimal value as an integer and
// knows no scale, so 21.00 / 4 would divide as integers and 0.1 + 0.2 keep a binary remainder.
// Where the translator knows that an operand of "+", "-", "*", "/" or "%" is decimal or money (a
// column, a @variable, a literal with a point, a CAST, an aggregate of one), the operation
// becomes tsql_arith(op, a, b, scale) with the scale of SQL Server's answer.
#include "platform/sqlite/rewrite.h"

#include "platform/sqlite/function_map.h"

#include <algorithm>

namespace sqlite
{

namespace
{

// The type of a numeric expression, as far as SQL Server's rules for the result need it; a
// date, which "+" and "-" move by days.
struct NumType {
    enum Kind { Unknown, Integer, Decimal, Money, Date, Other };
    Kind kind = Unknown;
    int precision = 0; // Integer: its digits as a decimal (int 10, a constant its own count)
    int scale = 0;
    bool numeric() const { return kind == Integer || kind == Decimal || kind == Money; }
};

NumType decimalType(int precision, int scale)
{
    return {NumType::Decimal, precision, scale};
}

NumType parseType(const QString& declared)
{
    const QString t = declared.toLower().remove(u' ');
    const QString base = t.section(u'(', 0, 0);
    const QStringList args = t.section(u'(', 1).remove(u')').split(u',');
    if (base == u"int" || base == u"integer")
        return {NumType::Integer, 10, 0};
    if (base == u"bigint")
        return {NumType::Integer, 19, 0};
    if (base == u"smallint")
        return {NumType::Integer, 5, 0};
    if (base == u"tinyint")
        return {NumType::Integer, 3, 0};
    if (base == u"bit")
        return {NumType::Integer, 1, 0};
    if (base == u"decimal" || base == u"numeric") {
        const int p = args.value(0).toInt() > 0 ? std::min(args.value(0).toInt(), 38) : 18;
        return decimalType(p, std::clamp(args.value(1).toInt(), 0, p));
    }
    if (base == u"money")
        return {NumType::Money, 19, 4};
    if (base == u"smallmoney")
        return {NumType::Money, 10, 4};
    if (base == u"datetime" || base == u"smalldatetime")
        return {NumType::Date};
    return base.isEmpty() ? NumType{} : NumType{NumType::Other};
}

// A constant: an integer has the precision of its digits, a number with a point the precision
// and scale it is written with (12.345 is numeric(5,3)); with an exponent it is a float.
NumType literalType(const QString& text)
{
    if (text.contains(u'e', Qt::CaseInsensitive))
        return {NumType::Other};
    const qsizetype dot = text.indexOf(u'.');
    QString digits = QString(text).remove(u'.').remove(u'-').remove(u'+');
    const int scale = dot < 0 ? 0 : int(text.size() - dot - 1);
    while (digits.size() > std::max(1, scale) && digits.startsWith(u'0'))
        digits.remove(0, 1);
    const int precision = std::max(int(digits.size()), std::max(scale, 1));
    if (dot < 0)
        return {NumType::Integer, std::min(precision, 38), 0};
    return decimalType(std::min(precision, 38), scale);
}

// SQL Server's answer type of `a op b`, both numeric and one of them decimal or money.
NumType resultType(const NumType& a, const NumType& b, QChar op)
{
    if (a.kind != NumType::Decimal && b.kind != NumType::Decimal)
        return {NumType::Money, 19, 4}; // money with money or with a whole number
    const int p1 = a.precision, s1 = a.scale, p2 = b.precision, s2 = b.scale;
    int p = 0, s = 0;
    switch (op.unicode()) {
    case '+':
    case '-':
        s = std::max(s1, s2);
        p = s + std::max(p1 - s1, p2 - s2) + 1;
        if (p > 38)
            s = std::max(0, std::min(s, 38 - std::max(p1 - s1, p2 - s2)));
        break;
    case '*':
    case '/':
        if (op == u'*') {
            p = p1 + p2 + 1;
            s = s1 + s2;
        } else {
            s = std::max(6, s1 + p2 + 1);
            p = p1 - s1 + s2 + s;
        }
        if (p > 38) {
            const int integral = p - s;
            s = integral < 32 ? std::min(s, 38 - integral) : std::min(s, 6);
        }
        break;
    default: // %
        s = std::max(s1, s2);
        p = std::min(p1 - s1, p2 - s2) + s;
        break;
    }
    return decimalType(std::clamp(p, 1, 38), std::clamp(s, 0, 38));
}

// The plain answer type of an operation the rewrite leaves alone.
NumType plainResult(const NumType& a, const NumType& b)
{
    if (a.kind == NumType::Integer && b.kind == NumType::Integer)
        return {NumType::Integer, std::max(a.precision, b.precision), 0};
    return {};
}

bool isRunBoundary(const Node& n)
{
    if (n.kind != Node::Leaf)
        return false;
    if (n.tok.kind == Token::Word)
        return n.tok.keyword && !n.is("NULL");
    return n.tok.kind == Token::Operator && !isArithmetic(n) && !n.isOp(".");
}

NumType expressionType(const Nodes& nodes, Context& cx, const Scope& scope);

NumType callType(const QString& name, const Nodes& args, Context& cx, const Scope& scope)
{
    const QString f = name.toUpper();
    const QList<Nodes> parts = splitCommas(args);
    if (f == u"CAST") {
        for (int k = int(args.size()) - 1; k > 0; --k)
            if (args[k].is("AS"))
                return parseType(render(args.mid(k + 1)));
        return {};
    }
    if (f == u"CONVERT")
        return parts.isEmpty() ? NumType{} : parseType(render(parts[0]));
    if (f == u"GETDATE" || f == u"DATEADD")
        return {NumType::Date};
    if (parts.isEmpty())
        return {};
    const NumType first = expressionType(parts[0], cx, scope);
    if (f == u"ISNULL" || f == u"COALESCE" || f == u"MAX" || f == u"MIN" || f == u"ABS" ||
        f == u"ROUND")
        return first;
    if (f == u"SUM")
        return first.kind == NumType::Decimal ? decimalType(38, first.scale) : first;
    if (f == u"AVG")
        return first.kind == NumType::Decimal ? decimalType(38, std::max(first.scale, 6)) : first;
    if (f == u"FLOOR" || f == u"CEILING")
        return first.kind == NumType::Decimal ? decimalType(first.precision, 0) : first;
    if (f == u"COUNT")
        return {NumType::Integer, 10, 0};
    return {};
}

NumType operandType(const Nodes& operand, Context& cx, const Scope& scope)
{
    int k = 0;
    while (k < operand.size() && (operand[k].isOp("-") || operand[k].isOp("+")))
        ++k;
    const Nodes o = operand.mid(k);
    if (o.isEmpty())
        return {};
    if (o.size() == 1) {
        const Node& n = o[0];
        if (n.kind == Node::Group)
            return expressionType(n.kids, cx, scope);
        if (n.kind != Node::Leaf)
            return {};
        switch (n.tok.kind) {
        case Token::Number:
            return literalType(n.tok.text);
        case Token::Variable:
            return n.tok.text.startsWith(QLatin1String("@@"))
                       ? NumType{}
                       : parseType(cx.variableTypes.value(n.tok.text.mid(1).toLower()));
        case Token::Text:
            return {NumType::Other};
        default:
            break;
        }
    }
    if (o.last().kind == Node::Group && o.size() == 2 && o[0].kind == Node::Leaf &&
        o[0].tok.kind == Token::Word)
        return callType(o[0].tok.text, o[1].kids, cx, scope);
    if (!o.last().isName())
        return {};
    QString qualifier;
    if (o.size() == 3 && o[1].isOp(".") && o[0].isName())
        qualifier = o[0].tok.text;
    else if (o.size() != 1)
        return {};
    const QString declared = scope.typeOf(cx, qualifier, o.last().tok.text);
    return declared == QLatin1String("INTEGER") ? parseType(QStringLiteral("int"))
                                                : parseType(declared);
}

struct Part {
    Nodes nodes;
    NumType type;
};

// `acc op next` into `acc`: tsql_arith when one side is decimal or money and both are numbers
// (with `out`, else only the type), the operator as written otherwise.
void combine(Part& acc, QChar op, const Part& next, bool rewrite, bool* changed)
{
    if ((acc.type.kind == NumType::Date || next.type.kind == NumType::Date) &&
        (op == u'+' || op == u'-')) {
        // A datetime and a number of days (or another datetime): a datetime, as SQL Server
        // gives it (FECHA - 1 is the day before, not the year's number less one).
        if (rewrite) {
            Nodes args{Node::text(QString(op)), Node::op(QStringLiteral(","))};
            args += acc.nodes;
            args.append(Node::op(QStringLiteral(",")));
            args += next.nodes;
            acc.nodes = callNodes(QStringLiteral("tsql_date_arith"), args);
            *changed = true;
        }
        acc.type = {NumType::Date};
        return;
    }
    const bool decimal = acc.type.numeric() && next.type.numeric() &&
                         (acc.type.kind != NumType::Integer || next.type.kind != NumType::Integer);
    if (!decimal) {
        const NumType result = plainResult(acc.type, next.type);
        // Two ints give an int: SQL Server refuses an answer beyond its range (8115), where
        // SQLite would go on in 64 bits.
        if (rewrite && result.kind == NumType::Integer && result.precision <= 10 && op != u'/' &&
            op != u'%') {
            Nodes args{Node::text(QString(op)), Node::op(QStringLiteral(","))};
            args += acc.nodes;
            args.append(Node::op(QStringLiteral(",")));
            args += next.nodes;
            acc.nodes = callNodes(QStringLiteral("tsql_int"), args);
            *changed = true;
        } else {
            acc.nodes.append(Node::op(QString(op)));
            acc.nodes += next.nodes;
        }
        acc.type = result;
        return;
    }
    acc.type = resultType(acc.type, next.type, op);
    if (!rewrite)
        return;
    Node scale;
    scale.tok.kind = Token::Number;
    scale.tok.text = QString::number(acc.type.scale);
    Nodes args{Node::text(QString(op)), Node::op(QStringLiteral(","))};
    args += acc.nodes;
    args.append(Node::op(QStringLiteral(",")));
    args += next.nodes;
    args += {Node::op(QStringLiteral(",")), scale};
    acc.nodes = callNodes(QStringLiteral("tsql_arith"), args);
    *changed = true;
}

// One expression [s, e) of operands and arithmetic operators, "*", "/" and "%" binding before
// "+" and "-", folded left to right. With `out`, its decimal operations rewritten go there and
// `changed` tells whether any was; nothing when it is not such an expression.
std::optional<NumType> fold(const Nodes& level, int s, int e, Context& cx, const Scope& scope,
                            Nodes* out, bool* changed)
{
    QList<Part> terms;
    QList<QChar> termOps;
    Part term;
    bool haveTerm = false;
    QChar factorOp;
    for (int k = s;;) {
        const int end = operandEnd(level, k);
        if (end == k || end > e)
            return std::nullopt;
        const Nodes nodes = level.mid(k, end - k);
        const Part factor{nodes, operandType(nodes, cx, scope)};
        if (haveTerm)
            combine(term, factorOp, factor, out != nullptr, changed);
        else
            term = factor;
        haveTerm = true;
        if (end == e)
            break;
        const Node& op = level[end];
        if (!isArithmetic(op))
            return std::nullopt;
        if (op.isOp("+") || op.isOp("-")) {
            terms.append(term);
            termOps.append(op.tok.text[0]);
            haveTerm = false;
        } else {
            factorOp = op.tok.text[0];
        }
        k = end + 1;
    }
    terms.append(term);
    Part acc = terms[0];
    for (int t = 1; t < terms.size(); ++t)
        combine(acc, termOps[t - 1], terms[t], out != nullptr, changed);
    if (out)
        *out = acc.nodes;
    return acc.type;
}

NumType expressionType(const Nodes& nodes, Context& cx, const Scope& scope)
{
    if (nodes.isEmpty())
        return {};
    return fold(nodes, 0, int(nodes.size()), cx, scope, nullptr, nullptr).value_or(NumType{});
}

QString typeText(const NumType& t)
{
    switch (t.kind) {
    case NumType::Decimal:
        return QStringLiteral("decimal(%1,%2)").arg(t.precision).arg(t.scale);
    case NumType::Money:
        return QStringLiteral("money");
    case NumType::Integer:
        return t.precision > 10 ? QStringLiteral("bigint") : QStringLiteral("int");
    case NumType::Date:
        return QStringLiteral("datetime");
    default:
        return {};
    }
}

} // namespace

QString arithmeticType(const Nodes& e, Context& cx, const Scope& scope)
{
    bool arithmetic = false;
    for (const Node& n : e)
        arithmetic = arithmetic || isArithmetic(n);
    if (!arithmetic)
        return {};
    return typeText(expressionType(e, cx, scope));
}

void rewriteDecimalArithmetic(Nodes& level, Context& cx, const Scope& scope)
{
    for (const auto& [from, to] : runsHolding(level, isRunBoundary, isArithmetic)) {
        Nodes folded;
        bool changed = false;
        if (fold(level, from, to, cx, scope, &folded, &changed) && changed)
            level = level.mid(0, from) + folded + level.mid(to);
    }
}

} // namespace sqlite
