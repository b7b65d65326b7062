// What the SQL Server → SQLite translator hands to the embedded engine: a batch of steps.
// Most steps are one SQLite statement; transaction statements and IF EXISTS become steps of
// their own so the connection can count nested transactions and choose a branch.
//
// The statements use functions and collations of our SQLite extension (registered on every
// embedded connection): getdate, isnull, len, left, right, charindex, replicate, str, space,
// substring, ltrim, rtrim, dateadd, datediff, datepart, year, month, day (date parts passed as
// text: dateadd('day', 1, x)), tsql_add (SQL Server's "+"), tsql_convert(type, value[, style]),
// tsql_var / tsql_var_set (batch variables), session_context / tsql_set_session_context, and
// the collations TSQL (SQL Server's default text comparison) and TSQL_CI_AI. An extension
// function that fails the way SQL Server would raises an error text starting "tsql:NNN:" where
// NNN is SQL Server's native error number.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace sqlite
{

struct PagePlan; // page_plan.h

struct Step {
    enum Kind {
        Sql,      // run `sql`
        Begin,    // BEGIN TRANSACTION (nesting counted by the connection); `immediate` when the
                  // transaction will read with UPDLOCK (SQLite BEGIN IMMEDIATE)
        Commit,   // COMMIT TRANSACTION
        Rollback, // ROLLBACK TRANSACTION (undoes everything, whatever the nesting)
        IfExists, // run `sql` (SELECT EXISTS(...)); its single value chooses `then` or `otherwise`
    };
    Kind kind = Sql;
    QString sql;
    bool immediate = false;
    // The first step of a SQL Server statement: after an error that ends only its statement
    // (a duplicate key, with XACT_ABORT OFF) the batch runs on from the next such step.
    bool startsStatement = false;
    QList<Step> then;
    QList<Step> otherwise;
    // A grid's page statement (Sql steps only): the same rows as `sql`, which an engine may
    // fetch as a keyset or offset page instead (page_plan.h); `sql` stays the statement as
    // written.
    std::shared_ptr<const PagePlan> page;
};

// A value bound to the steps' parameter ?N (N = its index + 1), taken out of the batch's text or
// given apart from it (parameters.h). A real is bound as its spelling and read by
// CAST(?N AS REAL), which is how SQLite reads the literal itself.
struct Parameter {
    enum Kind { Integer, Real, Text, Null };
    Kind kind = Text;
    qint64 integer = 0;
    QByteArray text; // UTF-8: a text's value or a real's spelling
};

struct Translation {
    QList<Step> steps;
    QList<Parameter> parameters; // bound to the steps' ?N
    bool updlock = false;        // a statement reads WITH (UPDLOCK) or (XLOCK): its rows are held
    QString error;  // not empty: the statement could not be translated; the text names the problem
    int native = 0; // with `error`: SQL Server's own error number for it, 0 for a syntax error
};

// Declared columns of a table (name, declared type as written, e.g. "varchar(20)"), or an
// empty list when the table is unknown. The connection supplies it from its own database.
using ColumnLookup = std::function<QList<QPair<QString, QString>>(const QString& table)>;

// Translates one SQL Server batch (one or more statements, with or without semicolons).
Translation translate(const QString& tsql, const ColumnLookup& columns = {});

} // namespace sqlite
