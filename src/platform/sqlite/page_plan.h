// The grid's page statement as the translator recognises it:
//
//   SELECT list FROM (SELECT TOP n * FROM T WHERE K NOT IN (SELECT TOP skip K FROM T [WHERE c]
//   [ORDER BY o]) [AND (c)] [ORDER BY o]) AS alias [outer WHERE] [outer ORDER BY]
//
// When K is unique and never NULL in T, the derived table holds rows skip + 1 … skip + n of
// "T WHERE c ORDER BY o, K": an engine may fetch them as an offset page, or as a keyset page
// after (or before) the ordering values of a row of a page it served, instead of listing every
// skipped key. The plan carries the translated pieces for both, and, where the statement outside
// the derived table only repeats its condition and ordering, its select list over T itself.
#pragma once

#include "platform/sqlite/batch.h"

#include <QList>
#include <QString>
#include <optional>

namespace sqlite
{

struct PagePlan {
    struct Term {
        QString sql; // the ordering expression, translated (without ASC / DESC)
        bool descending = false;
    };
    QString table;     // T as written, without brackets
    QString key;       // K as written, without brackets
    QString source;    // "FROM T", translated
    QString condition; // c translated, "" for none
    QString orderBy;   // the ordering items, translated, ending with the key
    QList<Term> order; // the same, one term each
    qint64 skip = 0;
    qint64 size = 0;
    QString head, tail; // the statement before and after the derived table's brackets
    // The statement's select list over T itself under the derived table's name ("SELECT list
    // FROM T AS alias"), when the statement outside the derived table only orders its rows as
    // the derived table does and narrows them by c again; empty otherwise. Rows read after it in
    // the plan's order need neither the derived table nor a second sort. `flatOrderBy`: the
    // outer ordering's items, each column under the derived table's name, so that none is taken
    // for a select-list item of the same name.
    QString flatHead, flatOrderBy, flatReversedOrderBy;

    // "SELECT * FROM T WHERE …" with `where` (or c alone, or nothing), ordered, at most n rows.
    QString rowsAfter(const QString& where) const;
    // The derived table's rows counted ("SELECT COUNT(*) FROM T WHERE c").
    QString countRows() const;
    // The ordering items the other way round, the key's too.
    QString reversedOrderBy() const;
    // The statement with `rows` standing for the derived table.
    QString statement(const QString& rows) const;
    // The statement reading the rows `where` admits (with c), at most n of them after the first
    // `offset`, in the plan's order: over T itself where the plan has a flat head.
    QString statementAfter(const QString& where, qint64 offset = 0) const;
    // The statement reading the same in the opposite order, `count` rows after the first
    // `offset`: the rows before an anchor, or the rows of a page counted from the end. Over T
    // itself they come in that opposite order and `turned` is set, for the reader to turn them
    // back; otherwise the statement puts them back in the plan's order itself.
    QString statementBefore(const QString& where, qint64 offset, qint64 count, bool& turned) const;
};

struct Context;
struct Node;

// ORDER BY … OFFSET n ROWS [FETCH NEXT|FIRST m ROWS|ROW ONLY] → LIMIT m OFFSET n (LIMIT -1
// without FETCH), at every level.
void offsetFetchToLimit(QList<Node>& level);

// The step of a grid page statement (the as-written `sql` with its plan), or nullopt when the
// statement is not one.
std::optional<Step> gridPageStep(const QList<Node>& nodes, Context& cx);

} // namespace sqlite
