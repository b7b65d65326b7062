// How a failure of the engine becomes an ADO error carrying SQL Server's native number: SQLite's
// messages (from its own handle or through SQLite's ODBC driver), our extension's "tsql:NNN:"
// errors, and the ODBC SQL states of a broken link.
#pragma once

#include "platform/ado/errors.h"

#include <QStringList>
#include <optional>

namespace ado
{

// What the engine said about a failing statement.
struct EngineFailure {
    QString message;     // the engine's text (SQLite's message, or the ODBC driver's)
    QString sqlState;    // the ODBC SQL state, when through ODBC
    long native = 0;     // the ODBC native error; kept as is for a SQL Server
    int sqliteCode = -1; // SQLite's extended result code, on the embedded engine's own handle
};

enum class Dialect {
    SqliteEngine, // the embedded engine, directly or through SQLite's ODBC driver
    Server,       // SQL Server or Oracle: natives and texts come from the server
};

// The ADO error for a failing statement. `source` names the provider.
Error errorForStatement(const EngineFailure& failure, Dialect dialect, const QString& source);

// The ADO number that goes with a native error (208 → no object, integrity errors …).
long adoNumberFor(long native);

// Whether the ODBC SQL state means the link is gone (08S01, 08003, 08007, HYT00, HYT01).
bool isLinkState(const QString& sqlState);

// Whether the error is a busy database: a lock held by another station outlasted the wait, or
// the server chose this session as a deadlock victim. Never a lost link.
bool isBusyError(const Error& error);
// The text a busy database's error carries, whatever the engine said.
extern const char* const kBusyDescription;

// Table and columns named by SQLite's "UNIQUE constraint failed: t.a, t.b", if that is the text.
std::optional<std::pair<QString, QStringList>> uniqueFailure(const QString& message);

// The standard errors of the link and of the object's state.
Error lostLinkError(const QString& source);
Error busyError(const QString& source, long native = kLockTimeout);
Error cannotConnectError(long native, const QString& description, const QString& source);
Error objectStateError(long number);

} // namespace ado
