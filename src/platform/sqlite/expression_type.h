// The type SQL Server gives an expression, as the translator works it out, for what reads a
// statement's result columns (the recordset's fields, the tests' server describing its columns on
// the wire): arithmetic of decimals with the server's precision and scale, a datetime moved by
// days as a datetime, CASE by precedence, the identity functions as numeric(38,0).
#pragma once

#include "platform/sqlite/batch.h"
#include "platform/sqlite/tokenizer.h"

namespace sqlite
{

// The declared type of `expression`, one item of a select list whose FROM names `tables` (table,
// alias), its columns' types read through `columns` ("decimal(13,2)", "datetime"); "" when it
// is not known.
QString expressionType(const Tokens& expression, const QList<QPair<QString, QString>>& tables,
                       const ColumnLookup& columns);

} // namespace sqlite
