// The connection's error list as ADO gives it (number, native error, SQL state, description,
// source) and the exception our ADO stand-in raises where ADO raises a run-time error. Every
// error that enters the list or is raised carries a Spanish description naming its cause; what
// the engine or the driver said is kept apart in Original, for the error log only.
#pragma once

#include <QList>
#include <QString>
#include <exception>

namespace ado
{

// ADO's error numbers that the data layer tests.
enum ErrorNumber : long {
    adErrUnspecified = -2147467259, // E_FAIL: a lost link, a server that cannot be reached
    adErrCommand = -2147217900,     // errors in the command text
    adErrIntegrity = -2147217873,   // integrity violation (keys, NULL, truncation)
    adErrNoObject = -2147217865,    // the table or view does not exist
    adErrObjectClosed = 3704,       // operation not allowed when the object is closed
    adErrObjectOpen = 3705,         // operation not allowed when the object is open
    adErrInvalidConnection = 3709,  // the connection cannot be used: closed or invalid
};

// Native errors of SQL Server that the system and the engine rely on.
enum NativeError : long {
    kLostLink = 11,      // general network error: the connection is broken
    kCannotConnect = 17, // the server does not exist or access was denied
    kInvalidColumn = 207,
    kInvalidObject = 208,
    kSyntax = 102,
    kConversion = 245,
    kNotNull = 515,
    kConstraint = 547, // FOREIGN KEY or CHECK constraint conflict
    kDuplicateUniqueIndex = 2601,
    kDuplicateKey = 2627, // PRIMARY KEY or UNIQUE constraint
    kNoBeginForCommit = 3902,
    kNoBeginForRollback = 3903,
    kCannotOpenDatabase = 4060,
    kTruncation = 8152,
    kDeadlockVictim = 1205,     // chosen as a deadlock victim: the transaction was rolled back
    kLockTimeout = 1222,        // a lock held by another session outlasted the wait
    kDiskFull = 1105,           // no room left for the database's data
    kTransactionLogFull = 9002, // no room left for the database's log
    kReadOnlyDatabase = 3906,   // the database (or, embedded, its file or folder) is read-only
    kCannotOpenFile = 5120,     // the database's file cannot be opened (missing, no permission)
    kNotADatabase = 5172,       // the database's file is not a database
    // The system's error on a database's file; on the embedded engine: its file replaced or moved,
    // or its journal removed, while a connection had it open.
    kDatabaseFileChanged = 823,
    kUserMessage = 50000, // from here on: the installation's own messages (RAISERROR)
};

struct Error {
    long Number = 0;
    long NativeError = 0;
    QString SQLState;
    QString Description; // Spanish, naming the cause (never shown in English to an operator)
    QString Source;
    // What the engine or the driver said (English as a rule, and possibly holding the values of
    // the statement): for the error log, masked, never for a box. Empty until described.
    QString Original;
};

// The error with its Spanish description: its own text moves to Original and the description
// names the cause (error_map.cpp). An error already described is returned as it is.
Error described(Error e);

// Connection.Errors: what the last operation of the connection left.
class Errors
{
  public:
    int Count() const { return int(items_.size()); }
    // Item(i), 0-based as ADO's collection is.
    const Error& Item(int index) const { return items_.at(index); }
    void Clear() { items_.clear(); }
    void Add(const Error& e) { items_.append(described(e)); }

  private:
    QList<Error> items_;
};

// Raised where ADO raises a run-time error: the error's number, description and source.
class ComError : public std::exception
{
  public:
    explicit ComError(Error e) : error_(described(std::move(e))), what_(error_.Description.toUtf8())
    {
    }
    long Number() const { return error_.Number; }
    const QString& Description() const { return error_.Description; }
    const QString& Source() const { return error_.Source; }
    const Error& error() const { return error_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    Error error_;
    QByteArray what_;
};

} // namespace ado
