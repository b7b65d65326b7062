// Recognition of the grid's page statement (page_plan.h): the statement as written stays the
// step's SQL; the plan adds the same rows as an offset page and the pieces of a keyset page.
#include "platform/sqlite/page_plan.h"
#include "platform/sqlite/rewrite.h"

namespace sqlite
{

namespace
{

constexpr auto ci = Qt::CaseInsensitive;

int orderAt(const Nodes& level, int from)
{
    for (int i = from; i + 1 < level.size(); ++i)
        if (level[i].is("ORDER") && level[i + 1].is("BY"))
            return i;
    return -1;
}

// A plain word spelled `word` (any case), whether or not the tokenizer knows it.
bool spelled(const Node& n, const char* word)
{
    return n.kind == Node::Leaf && n.tok.kind == Token::Word &&
           n.tok.text.compare(QLatin1String(word), ci) == 0;
}

int wordAt(const Nodes& level, const char* word, int from = 0)
{
    for (int i = from; i < level.size(); ++i)
        if (level[i].is(word))
            return i;
    return -1;
}

bool hasClauseWord(const Nodes& level)
{
    for (const Node& n : level)
        for (const char* w : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "OFFSET",
                              "FOR", "OPTION", "SELECT", "FROM"})
            if (spelled(n, w))
                return true;
    return false;
}

std::optional<qint64> count(const Node& n)
{
    if (n.kind != Node::Leaf || n.tok.kind != Token::Number)
        return std::nullopt;
    bool ok = false;
    const qint64 v = n.tok.text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

bool sameName(const Node& n, const QString& name)
{
    return n.isName() && n.tok.text.compare(name, ci) == 0;
}

Nodes unwrapped(Nodes c)
{
    while (c.size() == 1 && c[0].kind == Node::Group)
        c = c[0].kids;
    return c;
}

// What follows `i` in a query level: [lead condition] [ORDER BY items] and nothing else.
bool clauses(const Nodes& level, int i, const char* lead, Nodes& condition, Nodes& order)
{
    if (i < level.size() && level[i].is(lead)) {
        const int o = orderAt(level, i + 1);
        const int end = o < 0 ? int(level.size()) : o;
        condition = level.mid(i + 1, end - i - 1);
        if (condition.isEmpty())
            return false;
        i = end;
    }
    if (i < level.size()) {
        if (orderAt(level, i) != i)
            return false;
        order = level.mid(i + 2);
        if (order.isEmpty())
            return false;
    }
    return !hasClauseWord(condition) && !hasClauseWord(order);
}

// The column an ORDER BY item names (T.col, [col], col with or without ASC/DESC), or "".
QString orderedColumn(Nodes item)
{
    if (!item.isEmpty() && (item.last().is("ASC") || item.last().is("DESC")))
        item.removeLast();
    if (item.size() == 1 && item[0].isName())
        return item[0].tok.text;
    if (item.size() == 3 && item[0].isName() && item[1].isOp(".") && item[2].isName())
        return item[2].tok.text;
    return {};
}

// The derived table of the outer level: the index of its brackets, or -1.
int derivedAt(const Nodes& level)
{
    const int from = wordAt(level, "FROM");
    return from >= 0 && from + 1 < level.size() && level[from + 1].kind == Node::Group ? from + 1
                                                                                       : -1;
}

} // namespace

void offsetFetchToLimit(Nodes& level)
{
    for (Node& n : level)
        if (n.kind != Node::Leaf)
            offsetFetchToLimit(n.kids);
    const int order = orderAt(level, 0);
    int offset = -1;
    for (int i = order < 0 ? int(level.size()) : order; i < level.size(); ++i)
        if (spelled(level[i], "OFFSET")) {
            offset = i;
            break;
        }
    const auto rows = [&](int i) {
        return i < level.size() && (spelled(level[i], "ROWS") || spelled(level[i], "ROW"));
    };
    if (offset < 0 || !rows(offset + 2))
        return;
    int end = offset + 3;
    Nodes limit{Node::op(QStringLiteral("-")), Node::word(QStringLiteral("1"))};
    if (end + 4 < level.size() && spelled(level[end], "FETCH") &&
        (spelled(level[end + 1], "NEXT") || spelled(level[end + 1], "FIRST")) && rows(end + 3) &&
        spelled(level[end + 4], "ONLY")) {
        limit = Nodes{level[end + 2]};
        end += 5;
    }
    level = level.mid(0, offset) + Nodes{Node::word(QStringLiteral("LIMIT"))} + limit +
            Nodes{Node::word(QStringLiteral("OFFSET")), level[offset + 1]} + level.mid(end);
}

QString PagePlan::offsetRows() const
{
    return rowsAfter(QString()) + QStringLiteral(" OFFSET %1").arg(skip);
}

namespace
{

// "FROM T" with c and `where` (either may be empty).
QString sourceWhere(const PagePlan& plan, const QString& where)
{
    QString out = plan.source;
    if (!plan.condition.isEmpty() && !where.isEmpty())
        out += QStringLiteral(" WHERE (") + plan.condition + QStringLiteral(") AND ") + where;
    else if (!plan.condition.isEmpty() || !where.isEmpty())
        out += QStringLiteral(" WHERE ") + plan.condition + where;
    return out;
}

QString rowsOf(const PagePlan& plan, const QString& where, const QString& orderBy, qint64 limit)
{
    return QStringLiteral("SELECT * ") + sourceWhere(plan, where) + QStringLiteral(" ORDER BY ") +
           orderBy + QStringLiteral(" LIMIT %1").arg(limit);
}

// The rows given in the opposite order, put back in the plan's. The subquery bears the table's
// name, so that a term naming the table still reads.
QString putBack(const PagePlan& plan, const QString& reversedRows)
{
    QString name = plan.table;
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral("SELECT * FROM (") + reversedRows + QStringLiteral(") AS \"") + name +
           QStringLiteral("\" ORDER BY ") + plan.orderBy;
}

} // namespace

QString PagePlan::rowsAfter(const QString& where) const
{
    return rowsOf(*this, where, orderBy, size);
}

QString PagePlan::rowsBefore(const QString& where) const
{
    return putBack(*this, rowsOf(*this, where, reversedOrderBy(), size));
}

QString PagePlan::rowsFromEnd(qint64 after, qint64 count) const
{
    return putBack(*this, rowsOf(*this, QString(), reversedOrderBy(), count) +
                              QStringLiteral(" OFFSET %1").arg(after));
}

QString PagePlan::countRows() const
{
    return QStringLiteral("SELECT COUNT(*) ") + sourceWhere(*this, QString());
}

QString PagePlan::reversedOrderBy() const
{
    QStringList items;
    for (const Term& t : order)
        items.append(t.sql + (t.descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    return items.join(QStringLiteral(", "));
}

QString PagePlan::statement(const QString& derivedRows) const
{
    return head + QStringLiteral(" (") + derivedRows + QStringLiteral(") ") + tail;
}

std::optional<Step> gridPageStep(const Nodes& nodes, Context& cx)
{
    if (nodes.isEmpty() || !nodes[0].is("SELECT"))
        return std::nullopt;
    const int g = derivedAt(nodes);
    if (g < 0)
        return std::nullopt;
    // SELECT TOP n * FROM T WHERE K NOT IN ( … ) [AND c] [ORDER BY o]
    const Nodes& d = nodes[g].kids;
    if (d.size() < 11 || !d[0].is("SELECT") || !d[1].is("TOP") || !d[3].isOp("*") ||
        !d[4].is("FROM") || !d[5].isName() || !d[6].is("WHERE") || !d[7].isName() ||
        !d[8].is("NOT") || !d[9].is("IN") || d[10].kind != Node::Group)
        return std::nullopt;
    const auto size = count(d[2]);
    const QString table = d[5].tok.text;
    const QString key = d[7].tok.text;
    Nodes outerCondition, outerOrder;
    if (!size || !clauses(d, 11, "AND", outerCondition, outerOrder))
        return std::nullopt;
    // A condition joined by AND must not reach past its own brackets.
    if (!(outerCondition.size() == 1 && outerCondition[0].kind == Node::Group) &&
        wordAt(outerCondition, "OR") >= 0)
        return std::nullopt;
    // SELECT TOP skip K FROM T [WHERE c] [ORDER BY o]
    const Nodes& s = d[10].kids;
    if (s.size() < 6 || !s[0].is("SELECT") || !s[1].is("TOP") || !sameName(s[3], key) ||
        !s[4].is("FROM") || !sameName(s[5], table))
        return std::nullopt;
    const auto skip = count(s[2]);
    Nodes innerCondition, innerOrder;
    if (!skip || !clauses(s, 6, "WHERE", innerCondition, innerOrder))
        return std::nullopt;
    if (render(unwrapped(innerCondition)) != render(unwrapped(outerCondition)) ||
        render(innerOrder) != render(outerOrder))
        return std::nullopt;

    // The rows in a total order: the key breaks ties.
    Nodes order = outerOrder;
    bool keyOrders = false;
    for (const Nodes& item : splitCommas(order))
        keyOrders = keyOrders || orderedColumn(item).compare(key, ci) == 0;
    if (!keyOrders) {
        if (!order.isEmpty())
            order.append(Node::op(QStringLiteral(",")));
        order.append(d[7]);
    }
    Nodes rows{d[0], d[3], d[4], d[5]};
    if (!innerCondition.isEmpty())
        rows += Nodes{Node::word(QStringLiteral("WHERE"))} + innerCondition;
    rows += Nodes{Node::word(QStringLiteral("ORDER")), Node::word(QStringLiteral("BY"))} + order;

    Step step;
    step.sql = selectStatement(nodes, cx).join(QStringLiteral(";\n"));

    Nodes planned = nodes;
    planned[g].kids = rows;
    topToLimit(planned);
    rewriteExpressions(planned, cx, nullptr);
    const int pg = derivedAt(planned);
    if (pg < 0)
        return step;
    const Nodes& r = planned[pg].kids;
    const int o = orderAt(r, 0);
    const int w = wordAt(r, "WHERE");
    if (o < 3 || (w >= 0 && w > o) || !r[1].isOp("*") || !r[2].is("FROM"))
        return step;
    auto plan = std::make_shared<PagePlan>();
    plan->table = table;
    plan->key = key;
    plan->skip = *skip;
    plan->size = *size;
    plan->source = render(r.mid(2, (w >= 0 ? w : o) - 2));
    if (w >= 0)
        plan->condition = render(r.mid(w + 1, o - w - 1));
    const Nodes items = r.mid(o + 2);
    plan->orderBy = render(items);
    for (Nodes item : splitCommas(items)) {
        PagePlan::Term term;
        if (!item.isEmpty() && (item.last().is("ASC") || item.last().is("DESC"))) {
            term.descending = item.last().is("DESC");
            item.removeLast();
        }
        term.sql = render(item);
        plan->order.append(term);
    }
    plan->head = render(planned.mid(0, pg));
    plan->tail = render(planned.mid(pg + 1));
    step.page = plan;
    return step;
}

} // namespace sqlite
