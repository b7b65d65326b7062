// How a failure of the engine becomes an ADO error carrying SQL Server's native number and a
// Spanish description of its cause: SQLite's messages (from its own handle or through SQLite's
// ODBC driver), our extension's "tsql:NNN:" errors, the ODBC SQL states of a broken link, a
// server's own natives, and the state of an embedded database's file and folder when it cannot
// be opened. What the engine said is kept in the error's Original, for the error log.
#pragma once

#include "platform/ado/errors.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace ado
{

// What the engine said about a failing statement.
struct EngineFailure {
    QString message;     // the engine's text (SQLite's message, or the ODBC driver's)
    QString sqlState;    // the ODBC SQL state, when through ODBC
    long native = 0;     // the ODBC native error; kept as is for a SQL Server
    int sqliteCode = -1; // SQLite's extended result code, on the embedded engine's own handle
    QString statement;   // the statement that failed
};

// Masks the secret values a failed statement gave (an unquoted password comes back in the
// engine's "Invalid column name 'x'") in the error's texts; installed by the data layer.
using MessageMasker = std::function<QString(const QString& text, const QString& statement)>;
void setMessageMasker(MessageMasker masker);
QString maskedForStatement(const QString& text, const QString& statement);

enum class Dialect {
    SqliteEngine, // the embedded engine, directly or through SQLite's ODBC driver
    Server,       // SQL Server or Oracle: natives and texts come from the server
};

// The ADO error for a failing statement. `source` names the provider.
Error errorForStatement(const EngineFailure& failure, Dialect dialect, const QString& source);

// The ADO number that goes with a native error (208 → no object, integrity errors …).
long adoNumberFor(long native);

// The Spanish description of an error's cause: by its native error when it has one, else by
// its ADO number; `original` is what the engine said (names of objects and columns are taken
// from it, values never).
QString spanishDescription(long number, long native, const QString& original);

// Whether the ODBC SQL state means the link is gone (08S01, 08003, 08007, HYT00, HYT01).
bool isLinkState(const QString& sqlState);

// Whether the error is a busy database: a lock held by another station outlasted the wait, or
// the server chose this session as a deadlock victim. Never a lost link.
bool isBusyError(const Error& error);
// The text a busy database's error carries, whatever the engine said.
extern const char* const kBusyDescription;

// Table and columns named by SQLite's "UNIQUE constraint failed: t.a, t.b", if that is the text.
std::optional<std::pair<QString, QStringList>> uniqueFailure(const QString& message);

// The standard errors of the link and of the object's state. `detail`: what the engine said.
Error lostLinkError(const QString& source, const QString& detail = QString());
Error busyError(const QString& source, long native = kLockTimeout);
Error cannotConnectError(long native, const QString& description, const QString& source);
Error objectStateError(long number);

// ---- The embedded database's file ----

// What an embedded database's open depends on: its file, its folder and the room on the disk.
struct DatabaseFileState {
    bool exists = false;        // the file is there
    bool folderExists = false;  // its folder is there
    bool writable = true;       // the file can be written (when it exists)
    bool folderWritable = true; // the folder can take the engine's work files
    qint64 bytesFree = -1;      // room on the disk; -1 when the system does not say
};
using DatabaseFileProbe = std::function<DatabaseFileState(const QString& file)>;
// The state as the file system gives it, or as the probe installed by a test says.
DatabaseFileState probeDatabaseFile(const QString& file);
// Installs a probe (tests: a disk that is full, a folder that is read-only); nullptr restores
// the file system's.
void setDatabaseFileProbe(DatabaseFileProbe probe);

// Less room than this on the disk of an embedded database is a full disk: the engine's work
// files and its first write need it.
constexpr qint64 kMinimumBytesFree = 64 * 1024;

// The Spanish text of a damaged database (damaged pages, or a file that is no database),
// naming it and its file when known, and telling the operator to call for its repair.
QString damagedDescription(const QString& name, const QString& file);
// The Spanish text of a database whose file was changed under the program (replaced, moved, or
// stripped of its journal), naming it and its file when known, and telling the operator to call
// for its check.
QString changedDescription(const QString& name, const QString& file);

// Why the embedded database `name` (file `file`) cannot be opened, before the engine is asked:
// its file missing (unless `creating`), its file or folder read-only, or its disk full.
std::optional<Error> embeddedOpenObstacle(const QString& name, const QString& file, bool creating,
                                          const QString& source);
// The error of an embedded open that the engine refused with `message`: the cause the file's
// state shows (full disk, read-only, not a database, not readable), else "cannot open".
Error embeddedOpenError(const QString& name, const QString& file, const QString& message,
                        const QString& source);

} // namespace ado
