// A statement with its values bound as ODBC parameters, run once on a statement handle of its
// own (SQLExecDirect): a server's driver sends the text and the values in one call, with no
// handle to prepare beforehand nor to free afterwards, so it costs one round trip as a batch
// does.
#pragma once

#include "platform/ado/connection.h"
#include "platform/ado/error_map.h"

#include <QString>
#include <QVariantList>

namespace ado
{

// Runs `sql` with a "?" for each of `values` on the ODBC connection `connection` (an SQLHDBC):
// the rows of the first result that has rows go to `result` when it holds none yet, the rows
// changed by a write to `affected` (`server`: as the driver counts them; otherwise only for a
// statement that changes rows). False with the driver's diagnostics in `failure`.
bool runWithOdbcParameters(void* connection, const QString& sql, const QVariantList& values,
                           bool server, QueryResult* result, long* affected,
                           EngineFailure& failure);

// The driver's diagnostics of a failed call on `handle`: a statement handle, or with
// `connectionHandle` the connection's own (SQLHDBC).
EngineFailure odbcDiagnostics(void* handle, bool connectionHandle = false);

} // namespace ado
