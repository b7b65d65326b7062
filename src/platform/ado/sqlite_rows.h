// Reading a prepared SQLite statement into a QueryResult: what the connection and its page
// runner share.
#pragma once

#include "platform/ado/connection.h"

struct sqlite3_stmt;

namespace ado
{

// The engine's failure of the last call on `db` that returned `rc`.
EngineFailure sqliteFailure(sqlite3* db, int rc);

// Steps the statement to its end, appending its rows to `result` when given; SQLite's last
// result code (SQLITE_DONE when every row was read).
int readRows(sqlite3_stmt* statement, QueryResult* result);
// One value of the current row: integer, double, text, bytes or null.
QVariant columnValue(sqlite3_stmt* statement, int column);

} // namespace ado
