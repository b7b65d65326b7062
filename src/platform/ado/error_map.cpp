// Native errors and ADO numbers for the engine's failures.
#include "platform/ado/error_map.h"

#include <QRegularExpression>

namespace ado
{

long adoNumberFor(long native)
{
    switch (native) {
    case kInvalidObject:
        return adErrNoObject;
    case kNotNull:
    case kConstraint:
    case kDuplicateKey:
    case kDuplicateUniqueIndex:
    case kTruncation:
        return adErrIntegrity;
    case kLostLink:
    case kCannotConnect:
    case kCannotOpenDatabase:
        return adErrUnspecified;
    default:
        return adErrCommand;
    }
}

static QString sqlStateFor(long native)
{
    switch (native) {
    case kInvalidObject:
        return "42S02";
    case kInvalidColumn:
        return "42S22";
    case kNotNull:
    case kConstraint:
    case kDuplicateKey:
    case kDuplicateUniqueIndex:
        return "23000";
    case kTruncation:
        return "22001";
    case kConversion:
        return "22018";
    case kLostLink:
        return "08S01";
    default:
        return "42000";
    }
}

bool isLinkState(const QString& sqlState)
{
    static const QStringList states = {"08S01", "08003", "08007", "HYT00", "HYT01"};
    return states.contains(sqlState.trimmed().toUpper());
}

std::optional<std::pair<QString, QStringList>> uniqueFailure(const QString& message)
{
    static const QRegularExpression re(R"(UNIQUE constraint failed: ([^\s]+(?:, [^\s]+)*))");
    auto m = re.match(message);
    if (!m.hasMatch())
        return std::nullopt;
    QString table;
    QStringList columns;
    for (const QString& item : m.captured(1).split(", ")) {
        const qsizetype dot = item.lastIndexOf(u'.');
        table = item.left(dot);
        columns.append(item.mid(dot + 1));
    }
    return std::make_pair(table, columns);
}

namespace
{

struct Mapped {
    long native;
    QString description;
};

QString captured(const QString& text, const char* pattern)
{
    auto m = QRegularExpression(QString::fromLatin1(pattern)).match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// SQLite's text (possibly wrapped by the ODBC driver) → SQL Server's native error and wording.
Mapped mapSqliteMessage(QString text)
{
    // SQLite's ODBC driver writes "[SQLite]message (code)".
    static const QRegularExpression wrapping(R"(^(\[[^\]]*\])+\s*|\s*\(\d+\)$)");
    text.remove(wrapping);
    if (auto m = QRegularExpression(R"(tsql:(\d+):(.*?)(?: \(\d+\))?$)",
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(text);
        m.hasMatch())
        return {m.captured(1).toLong(), m.captured(2)};
    if (text.contains("no such table")) {
        return {kInvalidObject, QStringLiteral("Invalid object name '%1'.")
                                    .arg(captured(text, R"(no such table:\s*([^\s(]+))"))};
    }
    if (text.contains("no such column")) {
        return {kInvalidColumn, QStringLiteral("Invalid column name '%1'.")
                                    .arg(captured(text, R"(no such column:\s*([^\s(]+))"))};
    }
    if (text.contains("syntax error") || text.contains("incomplete input") ||
        text.contains("unrecognized token")) {
        const QString near = captured(text, R"(near \"(.*)\": syntax error)");
        return {kSyntax, QStringLiteral("Incorrect syntax near '%1'.").arg(near)};
    }
    if (text.contains("UNIQUE constraint failed") || text.contains("PRIMARY KEY must be unique") ||
        text.contains("is not unique")) {
        return {kDuplicateKey,
                QStringLiteral("Violation of PRIMARY KEY or UNIQUE KEY constraint. Cannot insert "
                               "duplicate key (%1).")
                    .arg(captured(text, R"(constraint failed:\s*([^(]+))"))};
    }
    if (text.contains("NOT NULL constraint failed") || text.contains("may not be NULL")) {
        const QString column = captured(text, R"(NOT NULL constraint failed:\s*([^\s(]+))");
        const qsizetype dot = column.lastIndexOf(u'.');
        return {kNotNull,
                QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; "
                               "column does not allow nulls. INSERT fails.")
                    .arg(column.mid(dot + 1), column.left(std::max<qsizetype>(dot, 0)))};
    }
    if (text.contains("FOREIGN KEY constraint failed")) {
        return {kConstraint, "The statement conflicted with the FOREIGN KEY constraint."};
    }
    if (text.contains("CHECK constraint failed")) {
        const QString name = captured(text, R"(CHECK constraint failed:\s*([^\s(]+))");
        if (name.startsWith("tsql_size_", Qt::CaseInsensitive))
            return {kTruncation, "String or binary data would be truncated."};
        return {
            kConstraint,
            QStringLiteral("The statement conflicted with the CHECK constraint \"%1\".").arg(name)};
    }
    if (text.contains("cannot commit - no transaction is active")) {
        return {kNoBeginForCommit,
                "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."};
    }
    if (text.contains("cannot rollback - no transaction is active")) {
        return {kNoBeginForRollback,
                "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."};
    }
    return {0, text};
}

// SQLite's codes that mean the database itself is out of reach, taken as a broken link.
bool isLinkCode(int extendedCode)
{
    switch (extendedCode & 0xff) {
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
    case 26: // SQLITE_NOTADB
        return true;
    default:
        return false;
    }
}

bool isLinkMessage(const QString& text)
{
    static const QStringList texts = {"disk I/O error", "unable to open database file",
                                      "file is not a database"};
    for (const QString& t : texts) {
        if (text.contains(t))
            return true;
    }
    return false;
}

// SQLITE_BUSY and SQLITE_LOCKED: another connection holds the lock past the wait.
bool isBusyCode(int extendedCode)
{
    return (extendedCode & 0xff) == 5 || (extendedCode & 0xff) == 6;
}

bool isBusyMessage(const QString& text)
{
    return text.contains("database is locked") || text.contains("database table is locked") ||
           text.contains("database schema is locked");
}

} // namespace

const char* const kBusyDescription = "La base de datos está ocupada con el trabajo de otro puesto.";

bool isBusyError(const Error& error)
{
    return error.NativeError == kLockTimeout || error.NativeError == kDeadlockVictim;
}

Error errorForStatement(const EngineFailure& failure, Dialect dialect, const QString& source)
{
    // A lock wait is told apart before the link: the session is still there.
    if (dialect == Dialect::Server
            ? (failure.native == kLockTimeout || failure.native == kDeadlockVictim)
            : (failure.sqliteCode >= 0 ? isBusyCode(failure.sqliteCode)
                                       : isBusyMessage(failure.message)))
        return busyError(source, dialect == Dialect::Server ? failure.native : kLockTimeout);
    if (isLinkState(failure.sqlState) ||
        (dialect == Dialect::SqliteEngine &&
         ((failure.sqliteCode >= 0 && isLinkCode(failure.sqliteCode)) ||
          (failure.sqliteCode < 0 && isLinkMessage(failure.message))))) {
        Error e = lostLinkError(source);
        if (!failure.message.isEmpty())
            e.Description += " (" + failure.message + ")";
        return e;
    }
    Error e;
    e.Source = source;
    if (dialect == Dialect::Server) {
        e.NativeError = failure.native;
        e.Description = failure.message;
        e.SQLState = failure.sqlState;
    } else {
        const Mapped m = mapSqliteMessage(failure.message);
        if (m.native == kLockTimeout || m.native == kDeadlockVictim)
            return busyError(source, m.native);
        e.NativeError = m.native;
        e.Description = m.description;
        e.SQLState = sqlStateFor(m.native);
    }
    e.Number = adoNumberFor(e.NativeError);
    return e;
}

Error lostLinkError(const QString& source)
{
    return Error{adErrUnspecified, kLostLink, "08S01",
                 "General network error. Check your network documentation.", source};
}

Error busyError(const QString& source, long native)
{
    return Error{adErrCommand, native, native == kDeadlockVictim ? "40001" : "HY000",
                 QString::fromUtf8(kBusyDescription), source};
}

Error cannotConnectError(long native, const QString& description, const QString& source)
{
    return Error{adErrUnspecified, native, "08001", description, source};
}

Error objectStateError(long number)
{
    Error e;
    e.Number = number;
    e.Source = "ADODB.Connection";
    switch (number) {
    case adErrObjectClosed:
        e.Description = "Operation is not allowed when the object is closed.";
        break;
    case adErrObjectOpen:
        e.Description = "Operation is not allowed when the object is open.";
        break;
    default:
        e.Description = "The connection cannot be used to perform this operation. It is either "
                        "closed or invalid in this context.";
        break;
    }
    return e;
}

} // namespace ado
