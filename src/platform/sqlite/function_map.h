// The function map: each SQL Server function the translator accepts and how SQLite (with our
// extension) says it. A function not in the table is an error naming it.
#pragma once

#include <QString>

namespace sqlite
{

struct FunctionRule {
    enum Form {
        Same,     // same name, same arguments
        Renamed,  // `sqlite` name, same arguments
        DatePart, // first argument is a date part word: dateadd(day, …) → dateadd('day', …)
        Convert,  // CONVERT(type, value[, style]) → tsql_convert('type', value[, style])
        Cast,     // CAST(value AS type) → tsql_convert('type', value)
        NoArgs,   // replaced by `sqlite` with its own arguments, e.g. last_insert_rowid()
    };
    const char* tsql;   // upper case
    const char* sqlite; // the name (or whole call for NoArgs) SQLite gets
    Form form;
    int minArgs;
    int maxArgs;
    // SQL Server's answer depends on the declared type of one argument (ISNULL takes the type
    // of its first, CONVERT keeps a decimal's scale): when the translator knows that type (a
    // column, a @variable, a decimal literal), it calls `typed` instead, the type text added
    // as the last argument.
    int typedArg = -1;
    const char* typed = nullptr;
};

// The rule for a function name (any case), or nullptr.
const FunctionRule* findFunction(const QString& name);
// A date part word or abbreviation (dd, mm, yyyy, hh, mi …) → the full name ("day"), or "".
QString datePartName(const QString& word);
// @@name → SQLite expression, or "" when unsupported.
QString systemVariable(const QString& name);

} // namespace sqlite
