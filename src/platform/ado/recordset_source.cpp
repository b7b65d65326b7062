// Reading a SELECT statement's shape for the recordset with the translator's tokenizer: the FROM
// clause, the select list and the typing of its expressions.
#include "platform/ado/recordset_source.h"

#include "platform/sqlite/expression_type.h"
#include "platform/sqlite/result_types.h"

namespace ado
{

namespace
{

using sqlite::Token;
using sqlite::Tokens;

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isOp(const Token& t, const char* op)
{
    return t.isOp(op);
}

bool isIdentifier(const Token& t)
{
    return t.kind == Token::Word || t.kind == Token::Name;
}

// The statement's tokens; none when the tokenizer refuses the text (the engine then reports it).
Tokens tokensOf(const QString& sql)
{
    try {
        return sqlite::tokenize(sql);
    } catch (const sqlite::TranslateError&) {
        return {};
    }
}

bool isClauseWord(const Token& t)
{
    static const char* words[] = {"where",  "group",     "order", "having", "union",
                                  "except", "intersect", "for",   "option", "into"};
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return false;
}

bool isJoinWord(const Token& t)
{
    return isWord(t, "join") || isWord(t, "inner") || isWord(t, "left") || isWord(t, "right") ||
           isWord(t, "full") || isWord(t, "cross") || isWord(t, "outer") || isWord(t, "on");
}

// Tokens [from, to) split at the commas outside parentheses.
QList<std::pair<int, int>> splitAtCommas(const Tokens& t, int from, int to)
{
    QList<std::pair<int, int>> parts;
    int depth = 0;
    int start = from;
    for (int i = from; i < to; ++i) {
        if (isOp(t[i], "("))
            ++depth;
        else if (isOp(t[i], ")"))
            --depth;
        else if (depth == 0 && isOp(t[i], ",")) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    if (start < to)
        parts.append({start, to});
    return parts;
}

// An item's expression without its alias ("expr AS a", "expr a", "a = expr").
std::pair<int, int> withoutAlias(const Tokens& t, int from, int to)
{
    if (to - from >= 3 && isIdentifier(t[from]) && isOp(t[from + 1], "="))
        return {from + 2, to};
    if (to - from >= 3 && isWord(t[to - 2], "as"))
        return {from, to - 2};
    if (to - from >= 2 && (isIdentifier(t[to - 1]) || t[to - 1].kind == Token::Text) &&
        !isWord(t[to - 1], "end") && !isOp(t[to - 2], ".")) {
        const Token& before = t[to - 2];
        if (isIdentifier(before) || before.kind == Token::Number || before.kind == Token::Text ||
            isOp(before, ")"))
            return {from, to - 1};
    }
    return {from, to};
}

// The table's name of a reference "db.dbo.T" or "db..T": its last part.
int tableReference(const Tokens& t, int i, int to, QString& name)
{
    if (i >= to || !isIdentifier(t[i]))
        return -1;
    name = t[i++].text;
    while (i < to && isOp(t[i], ".")) {
        ++i;
        if (i < to && isIdentifier(t[i]))
            name = t[i++].text;
    }
    return i;
}

} // namespace

// The statement's first word when the text starts with one (after blanks), else "".
static QStringView firstWord(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    const qsizetype start = i;
    while (i < sql.size() && (sql[i].isLetter() || sql[i] == u'_'))
        ++i;
    return i < sql.size() && !sql[i].isSpace() ? QStringView()
                                               : QStringView(sql).mid(start, i - start);
}

SelectShape analyseSelect(const QString& sql)
{
    SelectShape shape;
    // A batch that plainly starts with another word (an INSERT with its read-back) is not read
    // whole.
    if (const QStringView word = firstWord(sql);
        !word.isEmpty() && word.compare(u"select", Qt::CaseInsensitive) != 0)
        return shape;
    const Tokens t = tokensOf(sql);
    const int n = int(t.size());
    if (n == 0 || !isWord(t[0], "select"))
        return shape;
    shape.isSelect = true;
    bool updatable = true;
    int i = 1;
    if (i < n && isWord(t[i], "distinct")) {
        updatable = false;
        ++i;
    } else if (i < n && isWord(t[i], "all")) {
        ++i;
    }
    if (i < n && isWord(t[i], "top")) {
        ++i;
        if (i < n && isOp(t[i], "(")) {
            while (i < n && !isOp(t[i], ")"))
                ++i;
            ++i;
        } else {
            ++i;
        }
        if (i < n && isWord(t[i], "percent"))
            ++i;
        if (i < n && isWord(t[i], "with") && i + 1 < n && isWord(t[i + 1], "ties"))
            i += 2;
    }
    if (i >= n)
        return shape;
    shape.selectListStart = t[i].position;
    const int listStart = i;
    int depth = 0;
    for (; i < n; ++i) {
        if (isOp(t[i], "("))
            ++depth;
        else if (isOp(t[i], ")"))
            --depth;
        else if (depth == 0 && (isWord(t[i], "from") || isClauseWord(t[i])))
            break;
    }
    for (const auto& [from, to] : splitAtCommas(t, listStart, i)) {
        const auto [a, b] = withoutAlias(t, from, to);
        shape.items.append(t.mid(a, b - a));
    }
    if (i < n && isWord(t[i], "into"))
        updatable = false;
    if (i >= n || !isWord(t[i], "from"))
        return shape;
    ++i;
    // The FROM clause: table references after FROM, JOIN or a comma; ON conditions skipped.
    bool expectTable = true;
    depth = 0;
    for (; i < n; ++i) {
        if (depth == 0 && isClauseWord(t[i]))
            break;
        if (isOp(t[i], "(")) {
            ++depth;
            if (expectTable)
                updatable = false; // a derived table
            expectTable = false;
            continue;
        }
        if (isOp(t[i], ")")) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (isWord(t[i], "join") || isOp(t[i], ",")) {
            updatable = false;
            expectTable = true;
            continue;
        }
        if (!expectTable)
            continue;
        QString name;
        const int next = tableReference(t, i, n, name);
        if (next < 0) {
            expectTable = false;
            continue;
        }
        QString alias = name;
        int j = next;
        if (j < n && isWord(t[j], "as"))
            ++j;
        if (j < n && isIdentifier(t[j]) && !isWord(t[j], "with") && !isClauseWord(t[j]) &&
            !isJoinWord(t[j])) {
            alias = t[j].text;
            ++j;
        }
        shape.tables.append({name, alias.toLower()});
        i = j - 1;
        expectTable = false;
    }
    for (; i < n; ++i) {
        if (isWord(t[i], "group") || isWord(t[i], "having") || isWord(t[i], "union") ||
            isWord(t[i], "except") || isWord(t[i], "intersect") || isOp(t[i], ";"))
            updatable = false;
    }
    if (updatable && shape.tables.size() == 1)
        shape.table = shape.tables[0].first;
    return shape;
}

namespace
{

struct Typing {
    const SelectShape& shape;
    const TableColumns& columns;

    QString columnType(const QString& qualifier, const QString& name) const
    {
        for (const auto& [table, alias] : shape.tables) {
            if (!qualifier.isEmpty() && qualifier.compare(alias, Qt::CaseInsensitive) != 0 &&
                qualifier.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            for (const auto& [column, type] : columns(table))
                if (column.compare(name, Qt::CaseInsensitive) == 0)
                    return type;
        }
        return {};
    }

    QString typeOf(const Tokens& t, int from, int to) const
    {
        while (to - from >= 2 && isOp(t[from], "(") && isOp(t[to - 1], ")"))
            ++from, --to;
        if (from >= to)
            return {};
        if (to - from == 1 && isIdentifier(t[from]))
            return columnType({}, t[from].text);
        if (to - from == 3 && isIdentifier(t[from]) && isOp(t[from + 1], ".") &&
            isIdentifier(t[to - 1]))
            return columnType(t[from].text, t[to - 1].text);
        if (to - from >= 3 && t[from].kind == Token::Word && isOp(t[from + 1], "(") &&
            isOp(t[to - 1], ")")) {
            const Token& f = t[from];
            const bool whole = closingParen(t, from + 1) == to - 1;
            const int first =
                from + 2 < to - 1 && (isWord(t[from + 2], "distinct") || isWord(t[from + 2], "all"))
                    ? from + 3
                    : from + 2;
            if (whole && (isWord(f, "max") || isWord(f, "min")))
                return typeOf(t, first, to - 1);
            if (whole && isWord(f, "sum"))
                return sqlite::sumType(typeOf(t, first, to - 1));
            if (whole && isWord(f, "avg"))
                return sqlite::averageType(typeOf(t, first, to - 1));
            if (whole && isWord(f, "isnull")) {
                const auto arguments = splitAtCommas(t, from + 2, to - 1);
                return arguments.isEmpty() ? QString()
                                           : typeOf(t, arguments[0].first, arguments[0].second);
            }
            if (whole && isWord(f, "coalesce")) {
                QStringList types;
                for (const auto& [a, b] : splitAtCommas(t, from + 2, to - 1)) {
                    if (b - a == 1 && isWord(t[a], "null"))
                        continue;
                    const QString type = typeOf(t, a, b);
                    if (type.isEmpty())
                        return {};
                    types << type;
                }
                return sqlite::commonType(types);
            }
            if (isWord(f, "count"))
                return "int";
            if (isWord(f, "count_big"))
                return "bigint";
            if (isWord(f, "getdate") || isWord(f, "dateadd") || isWord(f, "getutcdate"))
                return "datetime";
            if (isWord(f, "convert") && to - from > 3 && t[from + 2].kind == Token::Word) {
                const auto arguments = splitAtCommas(t, from + 2, to - 1);
                return isDateTypeName(t[from + 2].text)
                           ? QStringLiteral("datetime")
                           : text(t, arguments.value(0).first, arguments.value(0).second);
            }
            if (isWord(f, "cast") && whole) {
                int as = to - 2;
                while (as > from + 2 && !isWord(t[as], "as"))
                    --as;
                if (as > from + 2)
                    return isDateTypeName(t[as + 1].text) ? QStringLiteral("datetime")
                                                          : text(t, as + 1, to - 1);
            }
        }
        // A constant: a whole number is an int (numeric beyond ten digits), one with a point
        // numeric(p,s).
        if (to - from == 1 && t[from].kind == Token::Number &&
            !t[from].text.contains(u'e', Qt::CaseInsensitive)) {
            const QString& n = t[from].text;
            const qsizetype dot = n.indexOf(u'.');
            if (dot < 0)
                return n.size() > 9 ? QStringLiteral("numeric(%1,0)").arg(n.size())
                                    : QStringLiteral("int");
            return QStringLiteral("numeric(%1,%2)")
                .arg(std::max<qsizetype>(n.size() - 1, 1))
                .arg(n.size() - dot - 1);
        }
        // Texts, arithmetic, CASE, the identity functions …: as the translator types them.
        return sqlite::expressionType(t.mid(from, to - from), shape.tables, columns);
    }

    // A type name as written between `from` and `to`: "decimal(10,2)", "bit".
    static QString text(const Tokens& t, int from, int to)
    {
        QString out;
        for (int i = from; i < to && i < t.size(); ++i)
            out += t[i].text;
        return out;
    }

    static bool isDateTypeName(const QString& name)
    {
        const QString n = name.toLower();
        return n == "datetime" || n == "smalldatetime" || n == "date" || n == "datetime2";
    }

    static int closingParen(const Tokens& t, int open)
    {
        int depth = 0;
        for (int i = open; i < t.size(); ++i) {
            if (isOp(t[i], "("))
                ++depth;
            else if (isOp(t[i], ")") && --depth == 0)
                return i;
        }
        return -1;
    }
};

} // namespace

std::optional<QList<QString>> declaredTypesOf(const SelectShape& shape, const TableColumns& columns)
{
    if (!shape.isSelect || shape.items.isEmpty())
        return std::nullopt;
    Typing typing{shape, columns};
    QList<QString> types;
    for (const Tokens& t : shape.items) {
        if (t.size() == 1 && isOp(t[0], "*")) {
            if (shape.tables.isEmpty())
                return std::nullopt;
            for (const auto& [table, alias] : shape.tables) {
                const auto declared = columns(table);
                if (declared.isEmpty())
                    return std::nullopt;
                for (const auto& c : declared)
                    types.append(c.second);
            }
        } else if (t.size() == 3 && isIdentifier(t[0]) && isOp(t[1], ".") && isOp(t[2], "*")) {
            bool found = false;
            for (const auto& [table, alias] : shape.tables) {
                if (t[0].text.compare(alias, Qt::CaseInsensitive) != 0 &&
                    t[0].text.compare(table, Qt::CaseInsensitive) != 0)
                    continue;
                for (const auto& c : columns(table))
                    types.append(c.second);
                found = true;
                break;
            }
            if (!found)
                return std::nullopt;
        } else {
            types.append(typing.typeOf(t, 0, int(t.size())));
        }
    }
    return types;
}

QString withRowid(const QString& sql, const SelectShape& shape, const QString& alias)
{
    if (shape.selectListStart < 0)
        return sql;
    return sql.left(shape.selectListStart) + "rowid AS " + alias + ", " +
           sql.mid(shape.selectListStart);
}

} // namespace ado
