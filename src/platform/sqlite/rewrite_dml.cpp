// Statement rewrites of queries and writes: SELECT, INSERT (INTO added, literals fitted to
// their columns), UPDATE … FROM (target alias moved into SQLite's UPDATE … FROM form) and
// DELETE without FROM or with a join.
#include "platform/sqlite/rewrite.h"

namespace sqlite
{

namespace
{

// Builds a parenthesised list for INSERT: the names a and b become one Group node holding a , b.
// Returning it as a Nodes of one element lets callers append it to the statement head with +=.
Nodes columnList(const QStringList& columns)
{
    Nodes list;
    for (const QString& c : columns) {
        if (!list.isEmpty())
            list.append(Node::op(QStringLiteral(",")));
        list.append(nameNode(c));
    }
    return {Node::group(list)};
}

// Returns the index of the first node at or after from that matches any of the words, or -1. Only
// this level is searched: a FROM or WHERE inside a parenthesised subquery sits in the kids of a
// Group node and is not found, so clause boundaries are those of the outer statement.
int findTop(const Nodes& nodes, int from, std::initializer_list<const char*> words)
{
    for (int i = from; i < nodes.size(); ++i)
        for (const char* w : words)
            if (nodes[i].is(w))
                return i;
    return -1;
}

// Columns a positional INSERT fills: every declared column but the identity (rowid alias).
QStringList insertableColumns(Context& cx, const QString& table)
{
    QStringList out;
    // The order of columnsOf is kept, because positional values are later paired with these names
    // by index. Only a type spelled exactly INTEGER is skipped; a column declared int stays in the
    // list.
    for (const auto& c : cx.columnsOf(table))
        if (c.second != QLatin1String("INTEGER"))
            out.append(c.first);
    if (out.isEmpty())
        throw TranslateError(
            QStringLiteral("INSERT without a column list into %1, whose columns are unknown")
                .arg(table));
    return out;
}

// SQL Server refuses a batch that gives one column two values (error 264).
void requireOnce(QStringList& seen, const QString& column)
{
    // The comparison ignores case, so Name and NAME count as the same column. The caller's list
    // grows with each accepted name, which is why insertStatement can use it directly as its
    // column list.
    if (seen.contains(column, Qt::CaseInsensitive))
        throw TranslateError(
            QStringLiteral("The column name '%1' is specified more than once in the SET clause or "
                           "column list of an INSERT. A column cannot be assigned more than one "
                           "value in the same clause. Modify the clause to make sure that a column "
                           "is updated only once. If this statement updates or inserts columns "
                           "into a view, column aliasing can conceal the duplication in your code.")
                .arg(column),
            264);
    seen.append(column);
}

// The items of INSERT … SELECT fitted to the columns they are written into, as VALUES are: a
// decimal rounded to its column's scale and refused beyond its precision, a date text read as a
// date. A select list whose items cannot be matched to the columns one by one (*, a UNION) is
// left as it is.
void fitSelectToColumns(Nodes& query, const QStringList& columns, const QString& table, Context& cx)
{
    for (const Node& n : query)
        if (n.is("UNION") || n.is("EXCEPT") || n.is("INTERSECT"))
            return;
    const auto [first, end] = selectListOf(query, 0);
    QList<Nodes> items = splitCommas(query.mid(first, end - first));
    // Pairing is by position, so a different count means the items cannot be assigned to columns
    // here and the query keeps its form.
    if (items.size() != columns.size())
        return;
    for (int c = 0; c < items.size(); ++c) {
        QString alias;
        // The alias is taken off before fitting and put back after it, so that whatever fitting
        // does to the value applies to the expression alone and not to "expr AS name".
        Nodes value = withoutAlias(items[c], &alias);
        // The count check does not catch every star: SELECT * into a single listed column is one
        // item for one column. Returning in the middle of the loop is harmless to the query, since
        // the fitted items are joined back into it only after the last one.
        if (value.isEmpty() || value.last().isOp("*"))
            return;
        fitValueToColumn(value, cx.columnType(table, columns[c]), cx.valueSlots);
        if (!alias.isEmpty())
            value += {Node::word(QStringLiteral("AS")), nameNode(alias, true)};
        items[c] = value;
    }
    query = query.mid(0, first) + joinCommas(items) + query.mid(end);
}

} // namespace

QStringList selectStatement(Nodes nodes, Context& cx)
{
    // Catches SELECT @x = ..., where the variable comes directly after SELECT; a variable that is
    // merely selected has no "=" behind it and passes.
    if (nodes.size() > 2 && nodes[1].kind == Node::Leaf && nodes[1].tok.kind == Token::Variable &&
        nodes[2].isOp("="))
        throw TranslateError(QStringLiteral("assigning variables in a SELECT is not supported"));
    topToLimit(nodes);
    rewriteExpressions(nodes, cx, nullptr);
    return {render(nodes)};
}

QStringList insertStatement(Nodes nodes, Context& cx)
{
    int i = 1;
    // INTO is optional in the input, but the head built below always writes it.
    if (i < nodes.size() && nodes[i].is("INTO"))
        ++i;
    const QString table = qualifiedName(nodes, i, "INSERT");
    QStringList columns;
    Nodes head{Node::word(QStringLiteral("INSERT")), Node::word(QStringLiteral("INTO")),
               nameNode(table)};
    if (i < nodes.size() && nodes[i].kind == Node::Group) {
        for (const Nodes& c : splitCommas(nodes[i].kids)) {
            int k = 0;
            requireOnce(columns, qualifiedName(c, k, "INSERT column"));
        }
        head += columnList(columns);
        ++i;
    }
    Nodes rest = nodes.mid(i);
    if (!rest.isEmpty() && rest[0].is("VALUES")) {
        // Without a written list the columns are spelled out in the output, so the values, which
        // leave out the identity, line up by name: for (id INTEGER, a, b), VALUES (1, 2) is
        // written to (a, b).
        if (columns.isEmpty()) {
            columns = insertableColumns(cx, table);
            head += columnList(columns);
        }
        // The nodes after VALUES alternate between row groups and commas, and each row is checked
        // and fitted on its own.
        for (int r = 1; r < rest.size(); ++r) {
            if (rest[r].isOp(","))
                continue;
            if (rest[r].kind != Node::Group)
                throw TranslateError(QStringLiteral("VALUES without a parenthesised row"));
            QList<Nodes> values = splitCommas(rest[r].kids);
            if (values.size() != columns.size())
                throw TranslateError(QStringLiteral("INSERT into %1 names %2 column(s) but "
                                                    "gives %3 value(s)")
                                         .arg(table)
                                         .arg(columns.size())
                                         .arg(values.size()));
            for (int c = 0; c < values.size(); ++c) {
                // The value is fitted before the general rewrites, so anything fitting adds to it
                // passes through them too. SET values in updateStatement follow the same order.
                fitValueToColumn(values[c], cx.columnType(table, columns[c]), cx.valueSlots);
                topToLimit(values[c]);
                rewriteExpressions(values[c], cx, nullptr);
            }
            rest[r].kids = joinCommas(values);
        }
    } else if (!rest.isEmpty() && rest[0].is("SELECT")) {
        topToLimit(rest);
        fitSelectToColumns(rest, columns.isEmpty() ? insertableColumns(cx, table) : columns, table,
                           cx);
        rewriteExpressions(rest, cx, nullptr);
    } else if (!(rest.size() == 2 && rest[0].is("DEFAULT") && rest[1].is("VALUES"))) {
        throw TranslateError(QStringLiteral("INSERT into %1 without VALUES or SELECT").arg(table));
    }
    cx.changesTables = true;
    cx.noteInsert(table);
    return {render(head + rest)};
}

QStringList updateStatement(Nodes nodes, Context& cx)
{
    int i = 1;
    if (i < nodes.size() && nodes[i].is("TOP"))
        throw TranslateError(QStringLiteral("UPDATE TOP is not supported"));
    const QString target = qualifiedName(nodes, i, "UPDATE");
    if (i >= nodes.size() || !nodes[i].is("SET"))
        throw TranslateError(QStringLiteral("UPDATE %1 without SET").arg(target));
    int setStart = i + 1;
    // For UPDATE t SET a = 1 FROM u WHERE x the nodes are numbered 0 to 9: setStart is 3, fromAt 6
    // and whereAt 8. The assignments are then nodes 3 to 5, from is node 7 and where is node 9.
    // WHERE is searched for from FROM onwards when there is one.
    int fromAt = findTop(nodes, setStart, {"FROM"});
    int whereAt = findTop(nodes, fromAt < 0 ? setStart : fromAt, {"WHERE"});
    int setEnd = fromAt >= 0 ? fromAt : (whereAt >= 0 ? whereAt : nodes.size());
    Nodes from = fromAt >= 0
                     ? nodes.mid(fromAt + 1, (whereAt >= 0 ? whereAt : nodes.size()) - fromAt - 1)
                     : Nodes{};
    Nodes where = whereAt >= 0 ? nodes.mid(whereAt + 1) : Nodes{};
    // SQL Server refuses a WHERE with nothing after it; dropping it would change every row.
    if (whereAt >= 0 && where.isEmpty())
        throw TranslateError(QStringLiteral("UPDATE %1: WHERE without a condition").arg(target));

    // The target named by its alias (or name) in FROM: SQLite names it in UPDATE instead.
    QString table = target, alias;
    if (!from.isEmpty()) {
        // The split above removed the word FROM, so it is put back for scopeOf to read the tables.
        // Each entry pairs the name a table goes by in the statement with its real name.
        Nodes probe{Node::word(QStringLiteral("FROM"))};
        probe += from;
        Scope s = scopeOf(probe, nullptr);
        int found = -1;
        for (int k = 0; k < s.tables.size(); ++k)
            if (s.tables[k].first.compare(target, Qt::CaseInsensitive) == 0)
                found = k;
        // The code below removes the target from the head of the FROM list, which works only when
        // it is the first table.
        if (found > 0)
            throw TranslateError(QStringLiteral("UPDATE … FROM whose target %1 is not the first "
                                                "table of FROM is not supported")
                                     .arg(target));
        if (found == 0) {
            table = s.tables[0].second;
            alias = s.tables[0].first;
            // Steps over the target's name and its alias, with or without AS, leaving what
            // follows: a comma, a join or nothing.
            int k = 0;
            qualifiedName(from, k, "FROM");
            if (k < from.size() && from[k].is("AS"))
                k += 2;
            else if (k < from.size() && from[k].isName() &&
                     from[k].tok.text.compare(alias, Qt::CaseInsensitive) == 0)
                ++k;
            Nodes rest = from.mid(k);
            // FROM t a, u b leaves u b; the condition linking the two is already in WHERE.
            if (!rest.isEmpty() && rest[0].isOp(",")) {
                rest.remove(0);
            } else if (!rest.isEmpty()) {
                // Accepts JOIN or INNER JOIN. A LEFT JOIN stops the loop at j = 0 and is refused:
                // it keeps target rows without a match, which its ON condition would drop once
                // moved into WHERE.
                int j = 0;
                while (j < rest.size() && (rest[j].is("INNER") || rest[j].is("JOIN")))
                    ++j;
                if (j == 0 || !rest[j - 1].is("JOIN"))
                    throw TranslateError(QStringLiteral("UPDATE … FROM: only an inner join of "
                                                        "the target is supported"));
                rest = rest.mid(j);
                int on = findTop(rest, 0, {"ON"});
                if (on < 0)
                    throw TranslateError(QStringLiteral("UPDATE … FROM: JOIN without ON"));
                // The first join's condition ends where the next join begins. Only this condition
                // is cut out; later joins keep their own ON in FROM.
                int next =
                    findTop(rest, on + 1, {"JOIN", "INNER", "LEFT", "RIGHT", "CROSS", "FULL"});
                int end = next < 0 ? rest.size() : next;
                Nodes condition = rest.mid(on + 1, end - on - 1);
                rest = rest.mid(0, on) + rest.mid(end);
                // Both sides are put in parentheses so that an OR in either keeps its meaning: ON
                // a.id = b.id with WHERE x = 1 OR y = 2 becomes (a.id = b.id) AND (x = 1 OR y =
                // 2).
                if (where.isEmpty())
                    where = condition;
                else
                    where = Nodes{Node::group(condition), Node::word(QStringLiteral("AND")),
                                  Node::group(where)};
            }
            from = rest;
        }
    }

    // The target was taken out of from, so it is added here by hand, ahead of the remaining
    // tables. SET, FROM and WHERE are all rewritten against this one scope.
    Scope scope;
    scope.tables.append({alias.isEmpty() ? table : alias, table});
    if (!from.isEmpty()) {
        Nodes probe{Node::word(QStringLiteral("FROM"))};
        probe += from;
        scope.tables += scopeOf(probe, nullptr).tables;
    }

    QList<Nodes> assignments = splitCommas(nodes.mid(setStart, setEnd - setStart));
    QStringList assigned;
    for (Nodes& a : assignments) {
        int eq = -1;
        // The first "=" separates column from value; later ones, as in a CASE condition, belong to
        // the value.
        for (int k = 0; k < a.size(); ++k)
            if (a[k].isOp("=")) {
                eq = k;
                break;
            }
        if (eq <= 0)
            throw TranslateError(QStringLiteral("UPDATE %1: an assignment without \"=\" (%2)")
                                     .arg(target, render(a)));
        if (a[0].kind == Node::Leaf && a[0].tok.kind == Token::Variable)
            throw TranslateError(
                QStringLiteral("assigning variables in an UPDATE is not supported"));
        int k = 0;
        QString column = qualifiedName(a, k, "SET");
        requireOnce(assigned, column);
        Nodes value = a.mid(eq + 1);
        fitValueToColumn(value, cx.columnType(table, column), cx.valueSlots);
        topToLimit(value);
        rewriteExpressions(value, cx, &scope);
        a = Nodes{nameNode(column), Node::op(QStringLiteral("="))} + value;
    }

    Nodes out{Node::word(QStringLiteral("UPDATE")), nameNode(table)};
    if (!alias.isEmpty() && alias.compare(table, Qt::CaseInsensitive) != 0)
        out += Nodes{Node::word(QStringLiteral("AS")), nameNode(alias)};
    out.append(Node::word(QStringLiteral("SET")));
    out += joinCommas(assignments);
    if (!from.isEmpty()) {
        topToLimit(from);
        rewriteExpressions(from, cx, &scope);
        out.append(Node::word(QStringLiteral("FROM")));
        out += from;
    }
    if (!where.isEmpty()) {
        topToLimit(where);
        rewriteExpressions(where, cx, &scope);
        out.append(Node::word(QStringLiteral("WHERE")));
        out += where;
    }
    cx.changesTables = true;
    return {render(out)};
}

QStringList deleteStatement(Nodes nodes, Context& cx)
{
    int i = 1;
    if (i < nodes.size() && nodes[i].is("TOP"))
        throw TranslateError(QStringLiteral("DELETE TOP is not supported"));
    if (i < nodes.size() && nodes[i].is("FROM"))
        ++i;
    const QString target = qualifiedName(nodes, i, "DELETE");
    cx.changesTables = true;
    // A second FROM marks the join form. The first one, as in DELETE FROM a FROM t a, was skipped
    // above.
    if (i < nodes.size() && nodes[i].is("FROM")) {
        // DELETE t FROM tabla t JOIN … WHERE …: the rows of the target that the join finds.
        Nodes query{Node::word(QStringLiteral("SELECT")), nameNode(target),
                    Node::op(QStringLiteral(".")), Node::word(QStringLiteral("rowid"))};
        query += nodes.mid(i);
        Scope s = scopeOf(query, nullptr);
        // The target may be an alias, but DELETE needs the real table: DELETE a FROM t a JOIN u ON
        // ... becomes DELETE FROM t WHERE rowid IN (SELECT a.rowid FROM t a JOIN u ON ...).
        QString table;
        for (const auto& t : s.tables)
            if (t.first.compare(target, Qt::CaseInsensitive) == 0)
                table = t.second;
        if (table.isEmpty())
            throw TranslateError(
                QStringLiteral("DELETE %1 FROM …: %1 is not a table of the FROM").arg(target));
        topToLimit(query);
        rewriteExpressions(query, cx, nullptr);
        Nodes out{Node::word(QStringLiteral("DELETE")),
                  Node::word(QStringLiteral("FROM")),
                  nameNode(table),
                  Node::word(QStringLiteral("WHERE")),
                  Node::word(QStringLiteral("rowid")),
                  Node::word(QStringLiteral("IN")),
                  Node::group(query)};
        return {render(out)};
    }
    Nodes out{Node::word(QStringLiteral("DELETE")), Node::word(QStringLiteral("FROM")),
              nameNode(target)};
    Nodes rest = nodes.mid(i);
    // Only WHERE or the end of the statement may follow the target here; anything else is refused
    // instead of being copied into the output.
    if (!rest.isEmpty() && !rest[0].is("WHERE"))
        throw TranslateError(QStringLiteral("DELETE from %1 followed by \"%2\"")
                                 .arg(target, render(rest.mid(0, 1))));
    Scope scope;
    scope.tables.append({target, target});
    topToLimit(rest);
    rewriteExpressions(rest, cx, &scope);
    return {render(out + rest)};
}

} // namespace sqlite
