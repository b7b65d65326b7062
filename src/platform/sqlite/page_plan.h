// The grid's page statement as the translator recognises it:
//
//   SELECT list FROM (SELECT TOP n * FROM T WHERE K NOT IN (SELECT TOP skip K FROM T [WHERE c]
//   [ORDER BY o]) [AND (c)] [ORDER BY o]) AS alias [outer WHERE] [outer ORDER BY]
//
// When K is unique and never NULL in T, the derived table holds rows skip + 1 … skip + n of
// "T WHERE c ORDER BY o, K": an engine may fetch them as an offset page, or as a keyset page
// after (or before) the ordering values of a row of a page it served, instead of listing every
// skipped key. The plan carries the translated pieces for both.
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

    // The derived table's rows as an offset page.
    QString offsetRows() const;
    // "SELECT * FROM T WHERE …" with `where` (or c alone, or nothing), ordered, at most n rows.
    QString rowsAfter(const QString& where) const;
    // The n rows before those `where` admits in the other direction: taken in the opposite
    // order, then put back in the plan's order.
    QString rowsBefore(const QString& where) const;
    // The `count` rows that come after the last `after` rows in the plan's order: taken from the
    // end in the opposite order, then put back in the plan's order.
    QString rowsFromEnd(qint64 after, qint64 count) const;
    // The derived table's rows counted ("SELECT COUNT(*) FROM T WHERE c").
    QString countRows() const;
    // The ordering items the other way round, the key's too.
    QString reversedOrderBy() const;
    // The statement with `rows` standing for the derived table.
    QString statement(const QString& rows) const;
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
