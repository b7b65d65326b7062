// The ODBC connection's transaction calls made on its own handle (SQLHDBC), apart from Qt's
// driver: the commit mode set and asked, and a transaction ended, each call's outcome known on
// its own (Qt's commit reports the commit and the return to autocommit as one answer).
#pragma once

#include "platform/ado/error_map.h"

#include <optional>

namespace ado
{

// Whether the driver is in manual-commit mode; nothing when it cannot say.
std::optional<bool> odbcManualCommit(void* connection);
// Puts the driver in manual-commit mode (`manual`) or back in autocommit. A driver for SQL Server
// begins a transaction on the server as it enters manual-commit mode and ends the open one as it
// leaves it. False with the driver's diagnostics in `failure`.
bool odbcSetManualCommit(void* connection, bool manual, EngineFailure& failure);
// Commits (`commit`) or rolls back the driver's transaction. In manual-commit mode a driver for
// SQL Server begins the next transaction at once. False with the driver's diagnostics.
bool odbcEndTransaction(void* connection, bool commit, EngineFailure& failure);

} // namespace ado
