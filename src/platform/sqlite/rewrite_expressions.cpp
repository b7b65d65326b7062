// Expression rewrites: function calls through the function map, @variables, SQL Server's "+",
// COLLATE names, and the literals that meet columns (date texts → ISO text, a text column
// compared with a number converted to a number as SQL Server does).
#include "platform/sqlite/expression_type.h"
#include "platform/sqlite/function_map.h"
#include "platform/sqlite/result_types.h"
#include "platform/sqlite/rewrite.h"
#include "platform/sqlite/tsql_dates.h"

#include <QDate>
#include <QRegularExpression>
#include <cstring>

namespace sqlite
{

const QList<QPair<QString, QString>>& Context::columnsOf(const QString& table)
{
    auto known = byText.constFind(table);
    if (known != byText.constEnd())
        return *known;
    const QString key = table.toUpper();
    auto it = tables.find(key);
    if (it == tables.end())
        it = tables.insert(key, lookup ? lookup(table) : QList<QPair<QString, QString>>{});
    return *byText.insert(table, *it);
}

void Context::setColumns(const QString& table, const QList<QPair<QString, QString>>& columns)
{
    tables.insert(table.toUpper(), columns);
    byText.clear();
}

void Context::forget(const QString& table)
{
    tables.remove(table.toUpper());
    byText.clear();
}

QString Context::columnType(const QString& table, const QString& column)
{
    for (const auto& c : columnsOf(table))
        if (c.first.compare(column, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

void Context::noteInsert(const QString& table)
{
    bool identity = false;
    for (const auto& column : columnsOf(table))
        identity = identity || column.second == QLatin1String("INTEGER"); // the identity's mark
    if (identity) {
        identityTable = table;
        insertAfterIdentity = false;
    } else if (!identityTable.isEmpty()) {
        insertAfterIdentity = true;
    }
}

QString Context::scopeIdentity() const
{
    if (identityTable.isEmpty())
        return QStringLiteral("NULL");
    if (!insertAfterIdentity)
        return QStringLiteral("last_insert_rowid()");
    return QStringLiteral("(SELECT seq FROM sqlite_sequence WHERE name = '%1')")
        .arg(QString(identityTable).replace(u'\'', QLatin1String("''")));
}

QString Scope::typeOf(Context& cx, const QString& qualifier, const QString& column) const
{
    for (const Scope* s = this; s; s = s->outer) {
        for (const auto& t : s->tables) {
            if (!qualifier.isEmpty() && qualifier.compare(t.first, Qt::CaseInsensitive) != 0)
                continue;
            QString type = cx.columnType(t.second, column);
            if (!type.isEmpty() || !qualifier.isEmpty())
                return type;
        }
        for (const Derived& d : s->derived) {
            if (!qualifier.isEmpty() && qualifier.compare(d.alias, Qt::CaseInsensitive) != 0)
                continue;
            QString type;
            if (d.columns.contains(QStringLiteral("*")) ||
                d.columns.contains(column, Qt::CaseInsensitive))
                type = d.inner->typeOf(cx, QString(), column);
            if (!type.isEmpty() || !qualifier.isEmpty())
                return type;
        }
    }
    return {};
}

namespace
{

// The columns a query's select list passes on by name: "*" (or "q.*") for all of them, a bare
// or qualified column for itself; expressions and renamed columns pass nothing known.
QStringList passedColumns(const Nodes& query)
{
    int select = 0;
    while (select < query.size() && !query[select].is("SELECT"))
        ++select;
    if (select >= query.size())
        return {};
    const auto [first, end] = selectListOf(query, select);
    QStringList columns;
    for (const Nodes& item : splitCommas(query.mid(first, end - first))) {
        const Node& last = item.isEmpty() ? Node() : item.last();
        const bool bare = item.size() == 1 || (item.size() == 3 && item[1].isOp("."));
        if (bare && last.isOp("*"))
            columns.append(QStringLiteral("*"));
        else if (bare && last.isName())
            columns.append(last.tok.text);
    }
    return columns;
}

// Reads a table reference at `i` (a name, or a query in brackets, then an optional alias) into
// the scope.
int readTable(const Nodes& level, int i, Scope& s)
{
    if (i < level.size() && level[i].kind == Node::Group) {
        const Nodes& query = level[i].kids;
        ++i;
        if (i < level.size() && level[i].is("AS"))
            ++i;
        if (i >= level.size() || !level[i].isName())
            return i;
        Scope::Derived d;
        d.alias = level[i].tok.text;
        d.inner = std::make_shared<const Scope>(scopeOf(query, nullptr));
        d.columns = passedColumns(query);
        s.derived.append(d);
        return i + 1;
    }
    if (i >= level.size() || !level[i].isName())
        return i;
    QString table = level[i].tok.text;
    ++i;
    while (i + 1 < level.size() && level[i].isOp(".") && level[i + 1].isName()) {
        table = level[i + 1].tok.text;
        i += 2;
    }
    QString alias = table;
    if (i + 1 < level.size() && level[i].is("AS") && level[i + 1].isName()) {
        alias = level[i + 1].tok.text;
        i += 2;
    } else if (i < level.size() && level[i].isName() &&
               (level[i].tok.kind == Token::Name || !level[i].tok.keyword)) {
        alias = level[i].tok.text;
        ++i;
    }
    s.tables.append({alias, table});
    return i;
}

} // namespace

Scope scopeOf(const Nodes& level, const Scope* outer)
{
    Scope s;
    s.outer = outer;
    bool tables = false; // most levels are a function's arguments: nothing to read
    for (const Node& n : level)
        if (n.is("FROM") || n.is("JOIN") || n.is("INTO") || n.is("UPDATE") || n.is("DELETE")) {
            tables = true;
            break;
        }
    if (!tables)
        return s;
    bool inFrom = false;
    for (int i = 0; i < level.size(); ++i) {
        const Node& n = level[i];
        if (n.kind != Node::Leaf)
            continue;
        if (n.is("FROM") || n.is("JOIN") || (n.is("INTO") && i > 0 && level[i - 1].is("INSERT")) ||
            (i == 0 && (n.is("UPDATE") || n.is("DELETE")))) {
            inFrom = n.is("FROM") || n.is("JOIN");
            i = readTable(level, i + 1, s) - 1;
        } else if (inFrom && n.isOp(",")) {
            i = readTable(level, i + 1, s) - 1;
        } else if (n.is("WHERE") || n.is("GROUP") || n.is("ORDER") || n.is("HAVING") ||
                   n.is("UNION") || n.is("SET") || n.is("LIMIT")) {
            inFrom = false;
        }
    }
    return s;
}

TypeClass typeClass(const QString& declaredType)
{
    if (declaredType.isEmpty())
        return TypeClass::Unknown;
    // Declared types are short ASCII words: lower them in a buffer, no allocation.
    char t[64];
    const int n = int(qMin<qsizetype>(declaredType.size(), sizeof t - 1));
    for (int i = 0; i < n; ++i) {
        const char16_t c = declaredType[i].unicode();
        t[i] = c < 128 ? char(c >= 'A' && c <= 'Z' ? c + 32 : c) : '?';
    }
    t[n] = 0;
    if (std::strstr(t, "date") || std::strncmp(t, "time", 4) == 0)
        return TypeClass::Date;
    if (std::strstr(t, "char") || std::strstr(t, "text"))
        return TypeClass::Text;
    return TypeClass::Number;
}

QString isoDate(const QString& text, tsql::DateKeeping keeping)
{
    // The engine's own date reader, so a literal and a date function read a text alike.
    const std::optional<QDateTime> value = tsql::parseDate(text);
    return value ? tsql::isoText(tsql::kept(*value, keeping)) : QString();
}

namespace
{

int charSize(const QString& declaredType)
{
    static const QRegularExpression fixed(QStringLiteral(R"(^\s*n?char\s*\(\s*(\d+)\s*\)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = fixed.match(declaredType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// (tsql_convert('type', literal)): the engine converts it, and fails, as SQL Server would.
Node convertedValue(const Node& literal, const QString& type)
{
    Nodes call = callNodes(QStringLiteral("tsql_convert"),
                           {Node::text(type), Node::op(QStringLiteral(",")), literal});
    return Node::group({call[0], call[1]}); // one node
}

// The digits of a decimal, numeric or money column: after the point (its scale) and before it.
struct DecimalDigits {
    int scale = -1; // -1: not such a column
    int whole = 0;
};

DecimalDigits decimalDigits(const QString& declaredType)
{
    static const QRegularExpression decimal(
        QStringLiteral(
            R"(^\s*(decimal|numeric|money|smallmoney)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = decimal.match(declaredType);
    if (!m.hasMatch())
        return {};
    if (m.captured(1).compare(QLatin1String("money"), Qt::CaseInsensitive) == 0)
        return {4, 15};
    if (m.captured(1).compare(QLatin1String("smallmoney"), Qt::CaseInsensitive) == 0)
        return {4, 6};
    const int precision = m.captured(2).isEmpty() ? 18 : std::min(m.captured(2).toInt(), 38);
    const int scale = m.captured(3).isEmpty() ? 0 : std::min(m.captured(3).toInt(), precision);
    return {scale, precision - scale};
}

// Whether a value written into a column of those digits needs the conversion: a number with
// more decimals or more whole digits than the column has, a real taken out of the batch, any
// expression; never a text (converted as such), a number that fits, NULL or DEFAULT.
bool convertsOnWrite(const Nodes& value, const DecimalDigits& digits)
{
    if (value.isEmpty())
        return false;
    if (value.size() > 1)
        return true;
    const Node& n = value[0];
    if (n.kind == Node::Group)
        return convertsOnWrite(n.kids, digits);
    if (n.kind != Node::Leaf)
        return true;
    switch (n.tok.kind) {
    case Token::Number: {
        if (n.tok.text.contains(u'e', Qt::CaseInsensitive))
            return true;
        const qsizetype dot = n.tok.text.indexOf(u'.');
        QStringView whole = QStringView(n.tok.text).left(dot < 0 ? n.tok.text.size() : dot);
        while (whole.startsWith(u'0'))
            whole = whole.mid(1);
        return (dot >= 0 && n.tok.text.size() - dot - 1 > digits.scale) ||
               whole.size() > digits.whole;
    }
    case Token::Parameter:
        return n.tok.text.startsWith(QLatin1String("CAST")); // a real's
    case Token::Variable:
        return true;
    case Token::Word:
        return !n.tok.keyword;
    case Token::Name:
        return true;
    default:
        return false;
    }
}

// A date text meeting a column or value of `declaredType` ("" for a datetime expression).
Node dateValue(const Node& literal, const QString& declaredType = {})
{
    QString iso = isoDate(literal.tok.text, tsql::keepingOf(declaredType));
    if (!iso.isEmpty())
        return Node::text(iso);
    return convertedValue(literal, declaredType.isEmpty() ? QStringLiteral("datetime")
                                                          : declaredType); // not a form we read
}

} // namespace

bool isArithmetic(const Node& n)
{
    return n.isOp("+") || n.isOp("-") || n.isOp("*") || n.isOp("/") || n.isOp("%");
}

int operandEnd(const Nodes& level, int k)
{
    if (k >= level.size())
        return k;
    const Node& n = level[k];
    if (n.kind != Node::Leaf)
        return k + 1;
    if (n.tok.kind == Token::Operator)
        return n.isOp("-") || n.isOp("+") ? operandEnd(level, k + 1) : k;
    if (n.tok.kind == Token::Word && n.tok.keyword && !n.is("NULL"))
        return k;
    int e = k + 1;
    while (e + 1 < level.size() && level[e].isOp(".") && level[e + 1].isName())
        e += 2;
    if (n.isName() && e < level.size() && level[e].kind == Node::Group)
        ++e;
    return e;
}

namespace
{

// tsql_convert('type', value), in brackets.
Nodes convertedTo(const QString& type, const Nodes& value)
{
    Nodes call = callNodes(QStringLiteral("tsql_convert"),
                           Nodes{Node::text(type), Node::op(QStringLiteral(","))} + value);
    return Nodes{Node::group({call[0], call[1]})};
}

// A whole number written into an integer column of `declaredType`: one out of the column's range
// (or with decimals) goes through the conversion, which refuses it as SQL Server does (8115,
// 220) or cuts its decimals; a value taken out of the batch is checked when it is bound.
// False when the column is no integer.
bool fitIntegerToColumn(Nodes& value, const QString& declaredType, QList<ValueSlot>* valueSlots)
{
    const QString base = declaredType == QLatin1String("INTEGER")
                             ? QStringLiteral("int")
                             : declaredType.toLower().section(u'(', 0, 0).trimmed();
    qint64 low = 0, high = 0;
    if (value.size() != 1 || value[0].kind != Node::Leaf || !integerRange(base, low, high))
        return false;
    const Token& t = value[0].tok;
    if (t.kind == Token::Parameter && valueSlots) {
        ValueSlot& slot = (*valueSlots)[t.value];
        if (slot.kind != Parameter::Text) {
            slot.fit = ValueSlot::Ranged;
            slot.low = low;
            slot.high = high;
        }
        return slot.kind != Parameter::Text;
    }
    if (t.kind != Token::Number)
        return false;
    bool whole = false;
    const qint64 n = t.text.toLongLong(&whole);
    if (!whole || n < low || n > high)
        value = convertedTo(base, value);
    return true;
}

} // namespace

void fitValueToColumn(Nodes& value, const QString& declaredType, QList<ValueSlot>* valueSlots,
                      bool rounded)
{
    if (const DecimalDigits digits = decimalDigits(declaredType); rounded && digits.scale >= 0) {
        // A value written into decimal(p,s), numeric or money is rounded to the column's scale,
        // as SQL Server stores it, and refused (8115) when its whole part has more digits than
        // the column; a parameter is fitted when it is bound.
        const bool parameter = value.size() == 1 && value[0].kind == Node::Leaf &&
                               value[0].tok.kind == Token::Parameter;
        if (parameter && valueSlots) {
            ValueSlot& slot = (*valueSlots)[value[0].tok.value];
            if (slot.kind != Parameter::Text) {
                slot.fit = ValueSlot::Scaled;
                slot.width = digits.scale;
                slot.whole = digits.whole;
                return;
            }
        } else if (convertsOnWrite(value, digits)) {
            value = convertedTo(declaredType, value);
            return;
        }
    }
    if (rounded && fitIntegerToColumn(value, declaredType, valueSlots))
        return;
    if (value.size() != 1 || value[0].kind != Node::Leaf)
        return;
    ValueSlot* slot = nullptr;
    if (value[0].tok.kind == Token::Parameter && valueSlots) {
        slot = &(*valueSlots)[value[0].tok.value];
        if (slot->kind != Parameter::Text)
            return;
    } else if (value[0].tok.kind != Token::Text) {
        return;
    }
    switch (typeClass(declaredType)) {
    case TypeClass::Date:
        if (slot) {
            slot->fit = ValueSlot::Date;
            slot->keeping = tsql::keepingOf(declaredType);
        } else {
            value[0] = dateValue(value[0], declaredType);
        }
        break;
    case TypeClass::Text:
        if (int n = charSize(declaredType); n > 0 && slot) {
            slot->fit = ValueSlot::Padded;
            slot->width = n;
        } else if (n > 0 && value[0].tok.text.size() < n) {
            value[0].tok.text = value[0].tok.text.leftJustified(n, u' ');
        }
        break;
    case TypeClass::Number: // '' into an int is 0, 'abc' into a decimal is error 8114
        value[0] = convertedValue(value[0], declaredType == QLatin1String("INTEGER")
                                                ? QStringLiteral("int")
                                                : declaredType);
        break;
    default:
        break;
    }
}

namespace
{

bool isComparison(const Node& n)
{
    return n.isOp("=") || n.isOp("<>") || n.isOp("!=") || n.isOp("<") || n.isOp(">") ||
           n.isOp("<=") || n.isOp(">=") || n.isOp("!<") || n.isOp("!>");
}

bool isBoundary(const Node& n)
{
    if (n.kind != Node::Leaf)
        return false;
    if (n.tok.kind == Token::Word)
        return n.tok.keyword;
    if (n.tok.kind == Token::Operator)
        return isComparison(n) || n.isOp(",") || n.isOp(";");
    return false;
}

struct Operand {
    TypeClass cls = TypeClass::Unknown;
};

// Column reference ending at `last` (name or qualifier.name); its declared type or "".
QString columnTypeAt(const Nodes& level, int last, int& first, Context& cx, const Scope& scope)
{
    if (last < 0 || last >= level.size() || !level[last].isName() ||
        (level[last].tok.kind == Token::Word && level[last].tok.keyword))
        return {};
    first = last;
    QString qualifier;
    if (last >= 2 && level[last - 1].isOp(".") && level[last - 2].isName()) {
        qualifier = level[last - 2].tok.text;
        first = last - 2;
    }
    if (last + 1 < level.size() && level[last + 1].kind == Node::Group)
        return {}; // a function call
    return scope.typeOf(cx, qualifier, level[last].tok.text);
}

TypeClass classOf(const Nodes& nodes, Context& cx, const Scope& scope)
{
    if (nodes.isEmpty())
        return TypeClass::Unknown;
    if (nodes.size() == 1 && nodes[0].kind == Node::Leaf) {
        const Token& t = nodes[0].tok;
        if (t.kind == Token::Text)
            return TypeClass::Text;
        if (t.kind == Token::Number)
            return TypeClass::Number;
    }
    int first = 0;
    QString type = columnTypeAt(nodes, nodes.size() - 1, first, cx, scope);
    if (first == 0 && !type.isEmpty())
        return typeClass(type) == TypeClass::Date ? TypeClass::Unknown : typeClass(type);
    // Arithmetic of numbers only.
    for (const Node& n : nodes) {
        if (n.kind == Node::Group) {
            if (classOf(n.kids, cx, scope) != TypeClass::Number)
                return TypeClass::Unknown;
        } else if (!(n.kind == Node::Leaf && (n.tok.kind == Token::Number || isArithmetic(n)))) {
            return TypeClass::Unknown;
        }
    }
    return TypeClass::Number;
}

// SQL Server's "+": numbers add, texts concatenate; only the engine knows which for a value
// of unknown type, so anything not clearly both numbers or both texts goes to tsql_add.
// One expression [s, e) holding a binary "+", folded left to right into SQLite's form.
Nodes foldPlus(const Nodes& level, int s, int e, Context& cx, const Scope& scope)
{
    // terms split at binary + and -
    QList<Nodes> terms{Nodes{}};
    QList<QString> ops;
    for (int k = s; k < e; ++k) {
        const Node& n = level[k];
        bool binary = (n.isOp("+") || n.isOp("-")) && !terms.last().isEmpty() &&
                      !(terms.last().last().kind == Node::Leaf &&
                        terms.last().last().tok.kind == Token::Operator);
        if (binary) {
            ops.append(n.tok.text);
            terms.append(Nodes{});
        } else {
            terms.last().append(n);
        }
    }
    Nodes acc = terms[0];
    TypeClass accClass = classOf(acc, cx, scope);
    for (int k = 0; k < ops.size(); ++k) {
        const Nodes& term = terms[k + 1];
        TypeClass termClass = classOf(term, cx, scope);
        if (ops[k] == QLatin1String("-")) {
            acc.append(Node::op(ops[k]));
            acc += term;
            accClass = accClass == TypeClass::Number && termClass == TypeClass::Number
                           ? TypeClass::Number
                           : TypeClass::Unknown;
        } else if (accClass == TypeClass::Number && termClass == TypeClass::Number) {
            acc.append(Node::op(QStringLiteral("+")));
            acc += term;
        } else if (accClass == TypeClass::Text && termClass == TypeClass::Text) {
            acc.append(Node::op(QStringLiteral("||")));
            acc += term;
        } else {
            Nodes args = acc;
            args.append(Node::op(QStringLiteral(",")));
            args += term;
            acc = callNodes(QStringLiteral("tsql_add"), args);
            accClass = TypeClass::Unknown;
        }
    }
    return acc;
}

// SQL Server's "+": numbers add, texts concatenate; only the engine knows which for a value
// of unknown type, so anything not clearly both numbers or both texts goes to tsql_add.
void rewritePlus(Nodes& level, Context& cx, const Scope& scope)
{
    // The expressions (runs between boundaries) that hold a binary "+".
    const auto plus = [](const Node& n) { return n.isOp("+"); };
    for (const auto& [from, to] : runsHolding(level, isBoundary, plus)) {
        Nodes folded = foldPlus(level, from, to, cx, scope);
        level = level.mid(0, from) + folded + level.mid(to);
    }
}

// Index of the first node of the operand ending at `last`.
int operandStart(const Nodes& level, int last)
{
    int s = last;
    if (level[s].kind == Node::Group && s > 0 && level[s - 1].isName() &&
        !(level[s - 1].tok.kind == Token::Word && level[s - 1].tok.keyword))
        --s; // a call
    while (s >= 2 && level[s].isName() && level[s - 1].isOp(".") && level[s - 2].isName())
        s -= 2;
    return s;
}

// SQL Server with ANSI_WARNINGS on (as every ODBC and OLE DB client sets it) stops at a division
// by zero (error 8134) where SQLite answers NULL: a / b and a % b whose divisor is not a number
// other than zero become tsql_divide(a, b) and tsql_modulo(a, b).
void rewriteDivisions(Nodes& level)
{
    for (int k = 1; k + 1 < level.size(); ++k) {
        const bool divide = level[k].isOp("/");
        if (!divide && !level[k].isOp("%"))
            continue;
        const int rightEnd = operandEnd(level, k + 1);
        if (rightEnd == k + 1)
            continue;
        const Nodes right = level.mid(k + 1, rightEnd - k - 1);
        if (right.size() == 1 && right[0].kind == Node::Leaf &&
            right[0].tok.kind == Token::Number && right[0].tok.text.toDouble() != 0)
            continue;
        // The left operand: the run of * / % before the operator, as they bind left to right.
        int start = operandStart(level, k - 1);
        while (start >= 2 && (level[start - 1].isOp("*") || level[start - 1].isOp("/") ||
                              level[start - 1].isOp("%")))
            start = operandStart(level, start - 2);
        if (operandEnd(level, start) == start)
            continue; // no operand to the left: leave it to the engine
        Nodes args = level.mid(start, k - start);
        args.append(Node::op(QStringLiteral(",")));
        args += right;
        const Nodes call =
            callNodes(divide ? QStringLiteral("tsql_divide") : QStringLiteral("tsql_modulo"), args);
        level.remove(start, rightEnd - start);
        level.insert(start, call[1]);
        level.insert(start, call[0]);
        k = start + 1;
    }
}

// Whether the call whose arguments are the group at `args` gives a date.
bool isDateCall(const Nodes& level, int args)
{
    if (args < 1 || args >= level.size() || level[args].kind != Node::Group ||
        level[args - 1].kind != Node::Leaf || level[args - 1].tok.kind != Token::Word)
        return false;
    const QString& name = level[args - 1].tok.text;
    if (name == QLatin1String("getdate") || name == QLatin1String("dateadd") ||
        name == QLatin1String("tsql_date_arith"))
        return true;
    const Nodes& a = level[args].kids;
    return name == QLatin1String("tsql_convert") && !a.isEmpty() && a[0].kind == Node::Leaf &&
           a[0].tok.kind == Token::Text && typeClass(a[0].tok.text) == TypeClass::Date;
}

// Literals meeting columns: date texts against date columns, numbers against text columns.
void rewriteComparisons(Nodes& level, Context& cx, const Scope& scope)
{
    auto isLiteral = [&](int k, Token::Kind kind) {
        return k >= 0 && k < level.size() && level[k].kind == Node::Leaf &&
               level[k].tok.kind == kind &&
               (k + 1 >= level.size() || isBoundary(level[k + 1]) || level[k + 1].is("AND"));
    };
    auto numberFor = [&](int literal, int first, int last) {
        QString type = level[literal].tok.text.contains(u'.') ||
                               level[literal].tok.text.contains(u'e', Qt::CaseInsensitive)
                           ? QStringLiteral("float")
                           : QStringLiteral("int");
        Nodes column = level.mid(first, last - first + 1);
        Nodes args{Node::text(type), Node::op(QStringLiteral(","))};
        args += column;
        Nodes call = callNodes(QStringLiteral("tsql_convert"), args);
        level.remove(first, last - first + 1);
        level.insert(first, call[1]);
        level.insert(first, call[0]);
        return first + 1;
    };
    auto plainColumn = [&](int last) {
        int f = 0;
        return !columnTypeAt(level, last, f, cx, scope).isEmpty() ||
               (last >= 0 && last < level.size() && level[last].isName() &&
                !(last + 1 < level.size() && level[last + 1].kind == Node::Group));
    };
    // A call whose arguments are the group at `args` and that is no date.
    auto textCall = [&](int args) {
        return args >= 1 && args < level.size() && level[args].kind == Node::Group &&
               level[args - 1].isName() && !level[args - 1].tok.keyword && !isDateCall(level, args);
    };
    for (int k = 0; k < level.size(); ++k) {
        // The inserts below move the list's storage: keep what the node is, not a reference.
        const bool comparison = isComparison(level[k]);
        const bool between = level[k].is("BETWEEN");
        const bool in = level[k].is("IN");
        int first = 0;
        // SQL Server compares texts with the database's collation even where no column
        // gives one (LTRIM(RTRIM(CLAVE)) = 'x'); SQLite would compare them as binary.
        if (comparison && isLiteral(k + 1, Token::Text) && !plainColumn(k - 1) &&
            !isDateCall(level, k - 1)) {
            level.insert(k + 2, Node::word(QStringLiteral("COLLATE")));
            level.insert(k + 3, Node::word(QStringLiteral("TSQL")));
        } else if (comparison && isLiteral(k - 1, Token::Text) && k + 1 < level.size() &&
                   !isDateCall(level, k + 2)) {
            int last = k + 1;
            if (last + 2 < level.size() && level[last + 1].isOp(".") && level[last + 2].isName())
                last += 2;
            if (!plainColumn(last)) { // 'x' = LTRIM(col): the text's collation decides
                level.insert(k, Node::word(QStringLiteral("COLLATE")));
                level.insert(k + 1, Node::word(QStringLiteral("TSQL")));
                k += 2;
            }
        } else if (comparison && textCall(k - 1) && textCall(k + 2) &&
                   (k + 3 >= level.size() || isBoundary(level[k + 3]) || level[k + 3].is("AND"))) {
            // Two computed values (LTRIM(RTRIM(a.IdArticulo)) = LTRIM(RTRIM(e.IDARTICULO))):
            // the same, and an index on the left one's expression can serve the comparison.
            level.insert(k + 3, Node::word(QStringLiteral("COLLATE")));
            level.insert(k + 4, Node::word(QStringLiteral("TSQL")));
        }
        // Only a literal on the other side can need a change: skip column = column at once.
        auto literalAt = [&](int j) {
            return j >= 0 && j < level.size() && level[j].kind == Node::Leaf &&
                   (level[j].tok.kind == Token::Text || level[j].tok.kind == Token::Number);
        };
        if (comparison && !literalAt(k + 1) && !literalAt(k - 1))
            continue;
        if (comparison) {
            // A date text meeting a date expression (getdate(), DATEADD, CONVERT to a date).
            if (isLiteral(k + 1, Token::Text) && isDateCall(level, k - 1)) {
                if (QString iso = isoDate(level[k + 1].tok.text); !iso.isEmpty())
                    level[k + 1] = Node::text(iso);
                continue;
            }
            if (isLiteral(k - 1, Token::Text) && isDateCall(level, k + 2)) {
                if (QString iso = isoDate(level[k - 1].tok.text); !iso.isEmpty())
                    level[k - 1] = Node::text(iso);
                continue;
            }
            // A trimmed value meeting a number (RTRIM(LTRIM(PERIODO)) = 2024): SQL Server
            // converts the text to the number; SQLite would never match a text with a number.
            if (isLiteral(k + 1, Token::Number) && k >= 2 && level[k - 1].kind == Node::Group &&
                level[k - 2].kind == Node::Leaf &&
                (level[k - 2].tok.text.compare(QLatin1String("ltrim"), Qt::CaseInsensitive) == 0 ||
                 level[k - 2].tok.text.compare(QLatin1String("rtrim"), Qt::CaseInsensitive) == 0)) {
                k = numberFor(k + 1, k - 2, k - 1) + 1;
                continue;
            }
            QString leftType = columnTypeAt(level, k - 1, first, cx, scope);
            if (!leftType.isEmpty()) {
                TypeClass c = typeClass(leftType);
                if (c == TypeClass::Date && isLiteral(k + 1, Token::Text))
                    level[k + 1] = dateValue(level[k + 1], leftType);
                else if (c == TypeClass::Text && isLiteral(k + 1, Token::Number))
                    k = numberFor(k + 1, first, k - 1) + 1;
                continue;
            }
            int last = k + 1;
            if (last + 2 < level.size() && level[last + 1].isOp("."))
                last += 2;
            int f = 0;
            QString rightType = columnTypeAt(level, last, f, cx, scope);
            if (f != k + 1 || rightType.isEmpty())
                continue;
            TypeClass c = typeClass(rightType);
            if (c == TypeClass::Date && isLiteral(k - 1, Token::Text))
                level[k - 1] = dateValue(level[k - 1], rightType);
            else if (c == TypeClass::Text && k >= 1 && level[k - 1].kind == Node::Leaf &&
                     level[k - 1].tok.kind == Token::Number)
                numberFor(k - 1, f, last), k = f + 1;
        } else if (between || in) {
            int opIndex = k;
            int colLast = k - 1;
            if (colLast >= 0 && level[colLast].is("NOT"))
                --colLast;
            QString type = columnTypeAt(level, colLast, first, cx, scope);
            if (typeClass(type) != TypeClass::Date)
                continue;
            if (between) {
                if (isLiteral(opIndex + 1, Token::Text))
                    level[opIndex + 1] = dateValue(level[opIndex + 1], type);
                if (opIndex + 3 < level.size() && level[opIndex + 2].is("AND") &&
                    isLiteral(opIndex + 3, Token::Text))
                    level[opIndex + 3] = dateValue(level[opIndex + 3], type);
            } else if (opIndex + 1 < level.size() && level[opIndex + 1].kind == Node::Group) {
                for (Node& v : level[opIndex + 1].kids)
                    if (v.kind == Node::Leaf && v.tok.kind == Token::Text)
                        v = dateValue(v, type);
            }
        }
    }
}

QString collationFor(const QString& name)
{
    const QString n = name.toUpper();
    if (n.contains(QLatin1String("_CI_AI")))
        return QStringLiteral("TSQL_CI_AI");
    if (n.contains(QLatin1String("_CI_AS")) || n == QLatin1String("DATABASE_DEFAULT"))
        return QStringLiteral("TSQL");
    if (n.contains(QLatin1String("_CS_")) || n.contains(QLatin1String("_BIN")))
        return QStringLiteral("BINARY");
    throw TranslateError(QStringLiteral("unknown collation %1").arg(name));
}

// Rewrites the call at `i` (name) / `i + 1` (arguments) by its rule.
void rewriteCall(Nodes& level, int i)
{
    const QString name = level[i].tok.text;
    const FunctionRule* rule = findFunction(name);
    if (!rule)
        throw TranslateError(QStringLiteral("unknown function %1").arg(name));
    Nodes& args = level[i + 1].kids;
    QList<Nodes> parts = args.isEmpty() ? QList<Nodes>{} : splitCommas(args);
    if (rule->form != FunctionRule::Cast &&
        (parts.size() < rule->minArgs || parts.size() > rule->maxArgs))
        throw TranslateError(
            QStringLiteral("%1 takes %2 argument(s), not %3")
                .arg(name.toUpper())
                .arg(rule->minArgs == rule->maxArgs
                         ? QString::number(rule->minArgs)
                         : QStringLiteral("%1 to %2").arg(rule->minArgs).arg(rule->maxArgs))
                .arg(parts.size()));
    switch (rule->form) {
    case FunctionRule::Same:
    case FunctionRule::Renamed:
        level[i].tok.setWord(QLatin1String(rule->sqlite));
        break;
    case FunctionRule::NoArgs:
        level[i] = Node::word(QLatin1String(rule->sqlite));
        level.remove(i + 1);
        break;
    case FunctionRule::DatePart: {
        Nodes& part = parts[0];
        QString word = part.size() == 1 ? part[0].tok.text : QString();
        QString full = datePartName(word);
        if (full.isEmpty() || part[0].kind != Node::Leaf)
            throw TranslateError(QStringLiteral("%1 with an unknown date part %2")
                                     .arg(name.toUpper(), render(part)));
        part = Nodes{Node::text(full)};
        level[i].tok.setWord(QLatin1String(rule->sqlite));
        args = joinCommas(parts);
        break;
    }
    case FunctionRule::Convert: {
        QString type = render(parts[0]).toLower().remove(u' ');
        parts[0] = Nodes{Node::text(type)};
        level[i].tok.setWord(QLatin1String(rule->sqlite));
        args = joinCommas(parts);
        break;
    }
    case FunctionRule::Cast: {
        int as = -1;
        for (int k = 0; k < args.size(); ++k)
            if (args[k].is("AS"))
                as = k;
        if (as <= 0 || as == args.size() - 1)
            throw TranslateError(QStringLiteral("CAST without \"AS type\""));
        QString type = render(args.mid(as + 1)).toLower().remove(u' ');
        Nodes value = args.mid(0, as);
        args = Nodes{Node::text(type), Node::op(QStringLiteral(","))};
        args += value;
        level[i].tok.setWord(QLatin1String(rule->sqlite));
        break;
    }
    }
}

QString declaredTypeOf(const Nodes& e, Context& cx, const Scope& scope);

// An aggregate's argument without its DISTINCT or ALL.
Nodes aggregated(const Nodes& args)
{
    return !args.isEmpty() && (args[0].is("DISTINCT") || args[0].is("ALL")) ? args.mid(1) : args;
}

// The type of a value among others (COALESCE's, CASE's): a whole number literal is an int, NULL
// has none of its own (empty: left out).
std::optional<QString> valueType(const Nodes& e, Context& cx, const Scope& scope)
{
    if (e.size() == 1 && e[0].kind == Node::Leaf && e[0].is("NULL"))
        return std::nullopt;
    if (e.size() == 1 && e[0].kind == Node::Leaf && e[0].tok.kind == Token::Number &&
        !e[0].tok.text.contains(u'.') && !e[0].tok.text.contains(u'e', Qt::CaseInsensitive))
        return e[0].tok.text.size() > 9 ? QStringLiteral("numeric(%1,0)").arg(e[0].tok.text.size())
                                        : QStringLiteral("int");
    return declaredTypeOf(e, cx, scope);
}

// The type named by CONVERT(type, …) or CAST(… AS type), as written; empty when there is none.
Nodes typeOfConversion(const QString& function, const Nodes& args)
{
    if (function == QLatin1String("CONVERT"))
        return splitCommas(args).value(0);
    for (int k = int(args.size()) - 2; k > 0; --k)
        if (args[k].is("AS"))
            return args.mid(k + 1);
    return {};
}

// The values a CASE chooses among: the expressions after each THEN and after ELSE, as [from, to)
// in its nodes.
QList<QPair<int, int>> caseResults(const Node& c)
{
    QList<QPair<int, int>> results;
    int from = -1;
    for (int k = 0; k <= c.kids.size(); ++k) {
        const bool end = k == c.kids.size();
        if (!end && !c.kids[k].is("WHEN") && !c.kids[k].is("THEN") && !c.kids[k].is("ELSE"))
            continue;
        if (from >= 0)
            results.append({from, k});
        from = !end && (c.kids[k].is("THEN") || c.kids[k].is("ELSE")) ? k + 1 : -1;
    }
    return results;
}

// The type of a CASE: its values' type of highest precedence, "" when one of them is not known.
QString caseType(const Node& c, Context& cx, const Scope& scope)
{
    QStringList types;
    for (const auto& [from, to] : caseResults(c)) {
        const std::optional<QString> t = valueType(c.kids.mid(from, to - from), cx, scope);
        if (t && t->isEmpty())
            return {};
        if (t)
            types << *t;
    }
    return commonType(types);
}

// A CASE typed as SQL Server types it: each value that is not of the CASE's type is converted to
// it where it is chosen, so a text that is no number gives error 245 (or 8114) instead of
// standing in a number's column, and a whole number takes a decimal's scale.
void convertCaseResults(Node& c, Context& cx, const Scope& scope)
{
    const QString type = caseType(c, cx, scope);
    if (type.isEmpty())
        return;
    const TypeClass target = typeClass(type);
    const bool scaled = isScaledType(type);
    const QList<QPair<int, int>> results = caseResults(c);
    for (auto it = results.crbegin(); it != results.crend(); ++it) {
        const Nodes value = c.kids.mid(it->first, it->second - it->first);
        const std::optional<QString> own = valueType(value, cx, scope);
        if (!own || own->compare(type, Qt::CaseInsensitive) == 0)
            continue;
        const TypeClass from = typeClass(*own);
        if (from == target && !(scaled && target == TypeClass::Number))
            continue;
        c.kids.remove(it->first, it->second - it->first);
        c.kids.insert(it->first, convertedTo(type, value).first());
    }
}

// Declared type of an expression when the translator knows it: a column, a @variable, MAX or
// MIN of a column, SUM and AVG, ISNULL and COALESCE, CASE, CONVERT and CAST, arithmetic, a text
// literal (varchar, or nvarchar written N''), a decimal literal (numeric(38, its decimals), as
// SQL Server types it), the identity functions (numeric(38,0)).
QString declaredTypeOf(const Nodes& e, Context& cx, const Scope& scope)
{
    if (e.size() == 1 && e[0].kind == Node::Leaf) {
        const Token& t = e[0].tok;
        if (t.kind == Token::Variable && !t.text.startsWith(QLatin1String("@@")))
            return cx.variableTypes.value(t.text.mid(1).toLower());
        if (t.kind == Token::Variable &&
            t.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("numeric(38,0)");
        if (t.kind == Token::Number) {
            const int dot = int(t.text.indexOf(u'.'));
            if (dot < 0 || t.text.contains(u'e', Qt::CaseInsensitive))
                return {};
            return QStringLiteral("numeric(38,%1)").arg(t.text.size() - dot - 1);
        }
        if (t.kind == Token::Text)
            return QStringLiteral("%1varchar(%2)")
                .arg(t.national ? QStringLiteral("n") : QString())
                .arg(std::max<qsizetype>(t.text.size(), 1));
    }
    if (e.size() == 1 && e[0].kind == Node::Group)
        return declaredTypeOf(e[0].kids, cx, scope);
    if (e.size() == 1 && e[0].kind == Node::Case)
        return caseType(e[0], cx, scope);
    if (e.size() == 2 && e[1].kind == Node::Group && e[0].kind == Node::Leaf) {
        const QString f = e[0].tok.upper();
        if (f == QLatin1String("SCOPE_IDENTITY") && e[1].kids.isEmpty())
            return QStringLiteral("numeric(38,0)");
        if (f == QLatin1String("GETDATE") || f == QLatin1String("DATEADD"))
            return QStringLiteral("datetime");
        if (f == QLatin1String("CONVERT") || f == QLatin1String("CAST")) {
            const Nodes type = typeOfConversion(f, e[1].kids);
            return type.isEmpty() ? QString() : render(type).toLower().remove(u' ');
        }
        if (f == QLatin1String("MAX") || f == QLatin1String("MIN"))
            return declaredTypeOf(aggregated(e[1].kids), cx, scope);
        if (f == QLatin1String("SUM"))
            return sumType(declaredTypeOf(aggregated(e[1].kids), cx, scope));
        if (f == QLatin1String("AVG"))
            return averageType(declaredTypeOf(aggregated(e[1].kids), cx, scope));
        if (f == QLatin1String("ISNULL") || f == QLatin1String("COALESCE")) {
            const QList<Nodes> args = splitCommas(e[1].kids);
            if (f == QLatin1String("ISNULL"))
                return args.isEmpty() ? QString() : declaredTypeOf(args[0], cx, scope);
            QStringList types;
            for (const Nodes& a : args) {
                const std::optional<QString> t = valueType(a, cx, scope);
                if (t && t->isEmpty())
                    return {};
                if (t)
                    types << *t;
            }
            return commonType(types);
        }
    }
    if (const QString arithmetic = arithmeticType(e, cx, scope); !arithmetic.isEmpty())
        return arithmetic;
    int first = 0;
    const QString type = columnTypeAt(e, int(e.size()) - 1, first, cx, scope);
    if (first != 0)
        return {};
    if (type == QLatin1String("INTEGER"))
        return QStringLiteral("int");
    // varchar(MAX) is kept as "varchar": unbounded, not CONVERT's 30 characters
    if (typeClass(type) == TypeClass::Text && !type.contains(u'('))
        return type + QStringLiteral("(max)");
    return type;
}

// The argument of a typed rule as written (before the call is rewritten).
Nodes typedArgument(const FunctionRule& rule, const Nodes& args)
{
    if (rule.form == FunctionRule::Cast) {
        for (int k = int(args.size()) - 1; k > 0; --k)
            if (args[k].is("AS"))
                return args.mid(0, k);
        return {};
    }
    const QList<Nodes> parts = splitCommas(args);
    return rule.typedArg < parts.size() ? parts[rule.typedArg] : Nodes{};
}

// The call at `i` after its rewrite: its typed form, the declared type added last.
void passDeclaredType(Nodes& level, int i, const FunctionRule& rule, const QString& type)
{
    Nodes& args = level[i + 1].kids;
    if (rule.form == FunctionRule::Convert || rule.form == FunctionRule::Cast) {
        if (splitCommas(args).size() < 3) // no style: NULL in its place
            args += {Node::op(QStringLiteral(",")), Node::word(QStringLiteral("NULL"))};
    }
    args += {Node::op(QStringLiteral(",")), Node::text(type)};
    level[i].tok.setWord(QLatin1String(rule.typed));
}

// The arguments of a text function that SQL Server converts to text when they are numbers.
QList<int> textArguments(const QString& function)
{
    static const QHash<QString, QList<int>> arguments = {
        {"LTRIM", {0}},         {"RTRIM", {0}},       {"LEN", {0}},   {"LEFT", {0}},
        {"RIGHT", {0}},         {"SUBSTRING", {0}},   {"UPPER", {0}}, {"LOWER", {0}},
        {"REPLACE", {0, 1, 2}}, {"CHARINDEX", {0, 1}}};
    return arguments.value(function.toUpper());
}

// A decimal or money argument of a text function becomes its text as SQL Server writes it,
// its scale kept (2.50 is '2.50', money two decimals): LTRIM(RTRIM(KG)) = '2.50' finds the row.
void convertNumberArguments(Node& args, const QList<int>& which, Context& cx, const Scope& scope)
{
    QList<Nodes> parts = splitCommas(args.kids);
    bool changed = false;
    for (int k : which) {
        if (k >= parts.size())
            continue;
        const QString type = declaredTypeOf(parts[k], cx, scope);
        if (!isScaledType(type))
            continue;
        Nodes call = callNodes(
            QStringLiteral("tsql_convert"),
            Nodes{Node::text(QStringLiteral("varchar(max)")), Node::op(QStringLiteral(","))} +
                parts[k] +
                Nodes{Node::op(QStringLiteral(",")), Node::word(QStringLiteral("NULL")),
                      Node::op(QStringLiteral(",")), Node::text(type)});
        parts[k] = call;
        changed = true;
    }
    if (changed)
        args.kids = joinCommas(parts);
}

// AVG of an integer is an integer, its quotient cut towards zero: avg(…) becomes
// CAST(avg(…) AS INTEGER) at `i`.
void averageAsInteger(Nodes& level, int i)
{
    const Nodes inner{level[i], level[i + 1], Node::word(QStringLiteral("AS")),
                      Node::word(QStringLiteral("INTEGER"))};
    level[i] = Node::word(QStringLiteral("CAST"));
    level[i + 1] = Node::group(inner);
}

bool startsTableReference(const Node& prev)
{
    return prev.is("FROM") || prev.is("JOIN") || prev.is("INTO") || prev.is("UPDATE") ||
           prev.is("TABLE") || prev.is("REFERENCES") || prev.is("VIEW") || prev.is("INSERT") ||
           prev.is("DELETE");
}

} // namespace

QString expressionType(const Tokens& expression, const QList<QPair<QString, QString>>& tables,
                       const ColumnLookup& columns)
{
    try {
        Tokens tokens = expression;
        stripOwnerPrefixes(tokens);
        const Nodes e = buildTree(tokens);
        Context cx;
        cx.lookup = columns;
        Scope scope;
        for (const auto& [table, alias] : tables)
            scope.tables.append({alias, table});
        return declaredTypeOf(e, cx, scope);
    } catch (const TranslateError&) {
        return {};
    }
}

void rewriteExpressions(Nodes& level, Context& cx, const Scope* outer)
{
    Scope scope = scopeOf(level, outer);
    rewriteDecimalArithmetic(level, cx, scope);
    for (int i = 0; i < level.size(); ++i) {
        Node& n = level[i];
        if (n.kind == Node::Leaf && n.tok.kind == Token::Variable) {
            if (n.tok.text.startsWith(QLatin1String("@@"))) {
                QString sys = systemVariable(n.tok.text);
                if (sys.isEmpty())
                    throw TranslateError(
                        QStringLiteral("unsupported system variable %1").arg(n.tok.text));
                n = Node::word(sys);
            } else {
                Nodes call = callNodes(QStringLiteral("tsql_var"),
                                       {Node::text(n.tok.text.mid(1).toLower())});
                level[i] = call[0];
                level.insert(i + 1, call[1]);
                ++i;
            }
            continue;
        }
        if (n.is("COLLATE") && i + 1 < level.size() && level[i + 1].isName()) {
            level[i + 1] = Node::word(collationFor(level[i + 1].tok.text));
            ++i;
            continue;
        }
        if (n.is("CURRENT_TIMESTAMP")) {
            n = Node::word(QStringLiteral("getdate()"));
            continue;
        }
        if (n.kind == Node::Leaf && n.tok.kind == Token::Word && i + 1 < level.size() &&
            level[i + 1].kind == Node::Group && (!n.tok.keyword || n.is("LEFT") || n.is("RIGHT")) &&
            !(i > 0 && startsTableReference(level[i - 1])) &&
            !(i > 1 && level[i - 1].isOp(".") && startsTableReference(level[i - 2]))) {
            if (n.tok.upper() == QLatin1String("SCOPE_IDENTITY") && level[i + 1].kids.isEmpty()) {
                level[i] = Node::word(cx.scopeIdentity());
                level.remove(i + 1);
                continue;
            }
            const FunctionRule* rule = findFunction(n.tok.text);
            const QString type =
                rule && rule->typedArg >= 0
                    ? declaredTypeOf(typedArgument(*rule, level[i + 1].kids), cx, scope)
                    : QString();
            const bool integerAverage =
                n.tok.upper() == QLatin1String("AVG") &&
                isIntegerType(declaredTypeOf(aggregated(level[i + 1].kids), cx, scope));
            if (const QList<int> texts = textArguments(n.tok.text); !texts.isEmpty())
                convertNumberArguments(level[i + 1], texts, cx, scope);
            rewriteCall(level, i);
            if (i + 1 < level.size() && level[i + 1].kind == Node::Group)
                rewriteExpressions(level[i + 1].kids, cx, &scope);
            if (!type.isEmpty())
                passDeclaredType(level, i, *rule, type);
            if (integerAverage)
                averageAsInteger(level, i);
            ++i;
            continue;
        }
        if (n.kind == Node::Case)
            convertCaseResults(n, cx, scope);
        if (n.kind != Node::Leaf)
            rewriteExpressions(n.kids, cx, &scope);
    }
    rewriteDivisions(level);
    rewritePlus(level, cx, scope);
    rewriteComparisons(level, cx, scope);
}

} // namespace sqlite
