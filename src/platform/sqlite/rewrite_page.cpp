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

// Whether the select list before the derived table gives one row per row of it, each from that
// row alone: no DISTINCT or TOP, no aggregate or window over the rows.
bool reducesToItsRows(const Nodes& head)
{
    for (const Node& n : head) {
        if (n.kind != Node::Leaf) {
            if (!reducesToItsRows(n.kids))
                return false;
            continue;
        }
        for (const char* w :
             {"DISTINCT", "TOP", "OVER", "COUNT", "COUNT_BIG", "SUM", "AVG", "MIN", "MAX", "STDEV",
              "STDEVP", "VAR", "VARP", "STRING_AGG", "CHECKSUM_AGG", "GROUPING"})
            if (spelled(n, w) || n.is(w))
                return false;
    }
    return true;
}

// Whether a name is qualified anywhere in the nodes ("T.col").
bool qualifies(const Nodes& nodes)
{
    for (const Node& n : nodes)
        if (n.isOp(".") || (n.kind != Node::Leaf && qualifies(n.kids)))
            return true;
    return false;
}

// The page statement's select list over T itself under the derived table's name, and the outer
// ordering, when what follows the derived table is only its name, the condition c again (or
// none) and the derived table's own ordering under its name: nothing otherwise. `condition`,
// `table` and `items` are the derived table's c, its FROM and its ORDER BY items, translated;
// none may name a table.
struct Flat {
    QString head, orderBy, reversedOrderBy;
};

std::optional<Flat> flatOf(const Nodes& planned, int pg, const Nodes& condition, const Nodes& table,
                           const Nodes& items)
{
    const Nodes tail = planned.mid(pg + 1);
    int k = 0;
    if (k < tail.size() && tail[k].is("AS"))
        ++k;
    if (k >= tail.size() || !tail[k].isName())
        return std::nullopt;
    const Node alias = tail[k];
    Nodes outerCondition, outerOrder;
    if (!clauses(tail, k + 1, "WHERE", outerCondition, outerOrder) || outerOrder.isEmpty() ||
        qualifies(condition) || qualifies(items) || qualifies(table))
        return std::nullopt;
    if (!outerCondition.isEmpty() &&
        render(unwrapped(outerCondition)) != render(unwrapped(condition)))
        return std::nullopt;
    // The outer ordering with the derived table's name taken off its terms.
    QList<Nodes> terms = splitCommas(outerOrder);
    for (Nodes& term : terms) {
        if (term.size() >= 3 && term[0].isName() &&
            term[0].tok.text.compare(alias.tok.text, ci) == 0 && term[1].isOp("."))
            term = term.mid(2);
    }
    if (render(joinCommas(terms)) != render(items))
        return std::nullopt;
    // The outer ordering the other way round, each term's direction turned over.
    QStringList reversedTerms;
    for (Nodes term : splitCommas(outerOrder)) {
        const bool descending = !term.isEmpty() && term.last().is("DESC");
        if (!term.isEmpty() && (term.last().is("ASC") || term.last().is("DESC")))
            term.removeLast();
        reversedTerms << render(term) +
                             (descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return Flat{render(planned.mid(0, pg)) + QLatin1Char(' ') + render(table) +
                    QStringLiteral(" AS ") + render(Nodes{alias}),
                render(outerOrder), reversedTerms.join(QStringLiteral(", "))};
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

namespace
{

// " WHERE " with c and `where` (either may be empty), or nothing.
QString whereOf(const PagePlan& plan, const QString& where)
{
    if (!plan.condition.isEmpty() && !where.isEmpty())
        return QStringLiteral(" WHERE (") + plan.condition + QStringLiteral(") AND ") + where;
    if (!plan.condition.isEmpty() || !where.isEmpty())
        return QStringLiteral(" WHERE ") + plan.condition + where;
    return {};
}

// The rows `where` admits, in `orderBy`, at most `limit`: what follows "SELECT * FROM T".
QString orderedRows(const PagePlan& plan, const QString& where, const QString& orderBy,
                    qint64 limit)
{
    return whereOf(plan, where) + QStringLiteral(" ORDER BY ") + orderBy +
           QStringLiteral(" LIMIT %1").arg(limit);
}

QString rowsOf(const PagePlan& plan, const QString& where, const QString& orderBy, qint64 limit)
{
    return QStringLiteral("SELECT * ") + plan.source + orderedRows(plan, where, orderBy, limit);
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

QString PagePlan::statementAfter(const QString& where, qint64 offset) const
{
    const QString offsetText = offset > 0 ? QStringLiteral(" OFFSET %1").arg(offset) : QString();
    if (flatHead.isEmpty())
        return statement(rowsAfter(where) + offsetText);
    return flatHead + orderedRows(*this, where, flatOrderBy, size) + offsetText;
}

QString PagePlan::statementBefore(const QString& where, qint64 offset, qint64 count,
                                  bool& turned) const
{
    const QString offsetText = offset > 0 ? QStringLiteral(" OFFSET %1").arg(offset) : QString();
    turned = !flatHead.isEmpty();
    if (turned)
        return flatHead + orderedRows(*this, where, flatReversedOrderBy, count) + offsetText;
    return statement(putBack(*this, rowsOf(*this, where, reversedOrderBy(), count) + offsetText));
}

QString PagePlan::countRows() const
{
    return QStringLiteral("SELECT COUNT(*) ") + source + whereOf(*this, QString());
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
    if (reducesToItsRows(nodes.mid(0, g))) {
        if (const auto flat = flatOf(planned, pg, w >= 0 ? r.mid(w + 1, o - w - 1) : Nodes{},
                                     r.mid(3, (w >= 0 ? w : o) - 3), items)) {
            plan->flatHead = flat->head;
            plan->flatOrderBy = flat->orderBy;
            plan->flatReversedOrderBy = flat->reversedOrderBy;
        }
    }
    step.page = plan;
    return step;
}

} // namespace sqlite
