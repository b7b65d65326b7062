// What the page statement needs to know of the host's SELECT statement, read with the
// translator's tokenizer at the statement's top level: the items of its select list (each
// expression and its alias), whether it reads one table by its plain name, and the items of an
// ORDER BY text.
#pragma once

#include <QList>
#include <QString>

namespace grids
{

struct HostItem {
    QString expression; // as written, without its alias
    QString alias;      // the name written after it (with or without AS), brackets removed
    bool star = false;  // "*" or "t.*"
};

struct OrderTerm {
    QString expression;    // as written, without its direction
    QString direction;     // "Asc", "Desc" as written, or "" for none
    bool position = false; // a number: a column of the select list by its place
};

// The select list's items of the statement's first SELECT; empty when it has none.
QList<HostItem> selectItems(const QString& sql);

// Whether the statement's top-level FROM names one table by its plain name (with its owner and
// locking hints, if any) and nothing else: no alias, no join, no comma, no derived table.
bool readsOnePlainTable(const QString& sql);

// The items of an ORDER BY text ("Order by a Desc, 2" or the items alone).
QList<OrderTerm> orderTerms(const QString& orderBy);

// " Order by " and the terms, apart by ", ".
QString orderText(const QList<OrderTerm>& terms);

// A name without its brackets: "[Cod]" → "Cod".
QString bareName(const QString& name);

} // namespace grids
