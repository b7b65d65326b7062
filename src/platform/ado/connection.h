// ADO's Connection on Linux: opens the suite's database from the OLE DB style text the data layer
// builds, runs SQL Server statements with affected-row counts and transactions, and keeps ADO's
// Errors list with SQL Server's native error numbers. Behind it: the embedded SQLite engine
// (QSQLITE, or SQLite's ODBC driver), SQL Server (QODBC + FreeTDS) or Oracle (QODBC).
//
// Where ADO raises a run-time error, these members throw ado::ComError; provider errors are also
// left in Errors(). The object's own state errors (3704, 3705, 3709) leave Errors() as it was.
#pragma once

#include "platform/ado/column.h"
#include "platform/ado/error_map.h"
#include "platform/ado/errors.h"
#include "platform/ado/keyset_pages.h"
#include "platform/ado/statement_cache.h"
#include "platform/sqlite/batch.h"
#include "platform/sqlite/translator_columns.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;
class QSqlQuery;

namespace ado
{

class Connection;
class OpenedFiles;

// What a connection meets before it works, as if the link, the server or another station
// caused it: the seam through which the tests' support sets faults. The program installs none.
// The faults are met where the engine would report them, on the road the connection takes
// with or without them: a statement, a transaction call, a row stream's open or its next row.
class ConnectionSeam
{
  public:
    virtual ~ConnectionSeam() = default;
    // Before an operation or a row stream's next row: true when it meets a lost link.
    virtual bool linkLost(const Connection& connection) = 0;
    // Before an Open: the error it fails with, if any; `source` names the provider.
    virtual std::optional<Error> openFailure(const Connection& connection,
                                             const QString& source) = 0;
    // Before a statement (a row stream's first included): the native error it fails with, if
    // any, as a server reports it.
    virtual std::optional<long> statementFailure(const Connection& connection) = 0;
    // The connection is gone.
    virtual void forget(const Connection& connection) = 0;
};
// Installs the seam every connection asks; nullptr: none.
void setConnectionSeam(ConnectionSeam* seam);

enum ObjectStateEnum : long { adStateClosed = 0, adStateOpen = 1 };

enum class Engine {
    None,         // not open
    Embedded,     // SQLite through QSQLITE, our functions registered on its handle
    EmbeddedOdbc, // SQLite through SQLite's ODBC driver, our functions loaded with LoadExt=
    SqlServer,    // statements pass unchanged
    Oracle,       // statements arrive already rewritten by the data layer
    Access, // an Access file through the MDBTools ODBC driver: read-only, statements unchanged
};

// The rows of the first statement of a batch that returned rows.
struct QueryResult {
    QList<Column> columns;
    QList<QList<QVariant>> rows; // NULL as a null QVariant
    bool returnsRows() const { return !columns.isEmpty(); }
};

// A value given apart from its statement as the embedded engine binds it (dates in the form they
// are stored in, reals by their shortest spelling); nothing for a value it cannot bind.
std::optional<sqlite::Parameter> boundParameter(const QVariant& value);
// Whether the value is a whole number (a bool included), bound as an integer.
bool holdsWholeNumber(const QVariant& value);
// A value in the form the embedded engine stores it: dates and times as their ISO texts.
QVariant storedForm(const QVariant& value);

// Where the engines are found. The installation's settings fill it at start-up; tests too.
struct EngineSettings {
    QString dataFolder;                  // embedded databases NAME.db; empty: the program folder
    QString sqlServerDriver = "FreeTDS"; // ODBC driver names
    QString oracleDriver = "Oracle";
    QString sqliteOdbcDriver = "SQLite3";
    QString accessDriver = "MDBTools";
    QString extensionPath; // the loadable module; empty: next to the executable, else the build's
};
EngineSettings& engineSettings();

// The absolute path of the loadable module with our SQLite functions.
QString tsqlExtensionPath();

// A busy database: what the operator is asked once a lock held by another station has outlasted
// the short wait (or a server reported a lock time-out or a deadlock). True: wait again.
using BusyPrompt = std::function<bool()>;
// The short wait in seconds: the installation setting ESPERA_BLOQUEO, 5 by default.
int busyWaitSeconds();
constexpr const char* kBusyWaitSetting = "ESPERA_BLOQUEO";

class Connection
{
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with the given text (empty: the ConnectionString property). A non-empty user or
    // password replaces the text's own. The text's Server selects the engine: "sqlite" or
    // "sqlite:FOLDER" the embedded engine, "sqlite-odbc[:FOLDER]" the embedded engine through
    // SQLite's ODBC driver, any other name a SQL Server; an OraOLEDB provider selects Oracle, a
    // Jet provider the Access file named by Data Source (its failures carry the Access engine's
    // number as SQL state: "3044" invalid path, "3024" file not found, "3051" cannot open). The
    // embedded database is the file Database + ".db" in the folder; a missing file cannot be opened
    // unless setCreateDatabase(true). Throws 3705 when open; -2147467259 when it cannot connect.
    void Open(const QString& connectionString = {}, const QString& userId = {},
              const QString& password = {}, long options = -1);
    // Throws 3704 when already closed. An open transaction is rolled back.
    void Close();
    long State() const { return engine_ == Engine::None ? adStateClosed : adStateOpen; }

    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& text); // throws 3705 when open
    long CommandTimeout() const { return commandTimeout_; }
    // Seconds a statement may wait, 0 without limit (on the embedded engine: the wait for a lock
    // held by another connection; through SQLite's ODBC driver it takes effect at the next Open).
    void setCommandTimeout(long seconds);
    long CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(long location) { cursorLocation_ = location; }
    QString DefaultDatabase() const { return defaultDatabase_; }
    // On a server: USE the database. On the embedded engine only the open database can be named.
    void setDefaultDatabase(const QString& name);
    // The provider's error list of the last operation.
    ado::Errors& Errors() { return errors_; }
    // The question of a busy database. Without one, a lock is waited for up to the command
    // time-out and then fails as busy; with one, up to the short wait, then it asks.
    void setBusyPrompt(BusyPrompt prompt) { busyPrompt_ = std::move(prompt); }
    const BusyPrompt& busyPrompt() const { return busyPrompt_; }

    // Runs a statement or batch in SQL Server's dialect. `recordsAffected` receives the rows
    // changed by the last INSERT, UPDATE or DELETE of the batch (-1 when none ran). Returns the
    // rows of the first statement that returned rows. Throws 3709 when closed, the provider's error
    // otherwise (the batch stops at its failing statement; an open transaction stays open).
    QueryResult Execute(const QString& commandText, long* recordsAffected = nullptr);
    // The same for a statement written with a "?" for each of `values`, which are bound to it,
    // never written into its text: on the embedded engine the text is translated once for the
    // kinds of its values and prepared once, on a server it goes with ODBC parameters. A value
    // is NULL (a null or invalid QVariant), a whole number or bool, a real, a date and time or
    // date, or a text.
    QueryResult Execute(const QString& commandText, const QVariantList& values,
                        long* recordsAffected = nullptr);
    // The embedded engines: runs already translated steps.
    //
    // A lock held by another connection is waited for (the window keeps painting) and, past the
    // short wait, the busy prompt decides whether to wait again; a statement it gives up on
    // fails as busy (native 1222 or 1205), never as a lost link. Within a transaction the
    // embedded engine is written to only after BEGIN IMMEDIATE, so a writer waits at its BEGIN
    // and never in the middle of its work.
    QueryResult executeSteps(const QList<sqlite::Step>& steps, long* recordsAffected = nullptr);
    // The same, as part of the operation under way (a recordset reading back the row its Update
    // just wrote): no new operation begins, so the error list and the lost-link injection see
    // one Update, as ADO's is one call.
    QueryResult continueSteps(const QList<sqlite::Step>& steps);

    // The connection's own transaction calls, counted together with BEGIN TRANSACTION statements.
    // BeginTrans always begins a transaction (on SQL Server one the server counts, whatever ended
    // the one before); CommitTrans and RollbackTrans throw XACT_E_NOTRANSACTION when none is open
    // (the server may have ended it: a deadlock victim, a lost link, a batch's own ROLLBACK), and
    // the driver's or server's error when they fail.
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // @@TRANCOUNT: BEGINs not yet committed (0 outside a transaction). On a server it is
    // followed from what this connection sent (BEGIN, COMMIT and ROLLBACK TRANSACTION in its
    // batches, its transaction calls) and from the errors that end a transaction (a deadlock
    // victim); the server is asked only after a batch that left it in doubt.
    int transactionCount();
    bool isInTransaction() { return transactionCount() > 0; }

    Engine engine() const { return engine_; }
    // The file of an embedded database ("" on a server), and the database's name as the
    // connection text named it ("" on Oracle).
    QString databaseFile() const { return databaseFile_; }
    QString openedDatabase() const { return openedDatabase_; }
    // Makes the next Open create the embedded database file when it is missing (the installation).
    void setCreateDatabase(bool create) { createDatabase_ = create; }
    // The embedded engine's transactions take their locks as a server's do: BEGIN TRANSACTION
    // takes none, a read WITH (UPDLOCK) or the first write takes the write lock, held to the
    // commit (what the tests' SQL Server stand-in runs its sessions with). By default every
    // transaction takes the write lock at its BEGIN.
    void setLocksAsAServer(bool server) { locksAsServer_ = server; }

    // Schema: the user tables and views, and a table's declared columns (empty when unknown).
    QStringList tableNames();
    QList<Column> columnsOf(const QString& table);
    // The same, kept between calls on the embedded engine until the schema changes (whoever
    // changes it): what a recordset reads for every statement it opens.
    QList<Column> knownColumnsOf(const QString& table);
    // A number that changes, for the whole process, whenever the columns this connection knows
    // may have changed (an open, a schema change here or elsewhere): what is kept of a
    // statement's columns under one generation holds while it stays.
    quint64 schemaGeneration() const { return schemaGeneration_; }
    // The embedded engine's SQLite handle while it is open (null on a server): what a trace of
    // the statements it runs is set on.
    sqlite3* sqliteHandle() const;
    // What the embedded engine runs while another connection holds the lock it needs (SQLite's
    // busy handler): the connection's own wait unless a host puts another in its place (a server
    // of the tests waits for its client's cancel too). Kept, so that what sets it aside for a
    // moment puts back the one in force.
    using LockWait = int (*)(void* arg, int count);
    void setLockWait(LockWait wait, void* arg);
    // A number the embedded engine changes whenever its database file is written, by this
    // connection or any other, as seen when this connection's current or last transaction
    // began, never the same across two opens; nothing on a server. Asked without a statement.
    std::optional<quint64> dataVersion() const;

  private:
    // Read a SELECT's rows as they are asked for: on the handle, or through ODBC.
    friend class RowStream;
    friend class SqliteRowStream;
    friend class OdbcRowStream;
    void openEmbedded(const QMap<QString, QString>& keys, const QString& folder, bool viaOdbc);
    void openServer(const QMap<QString, QString>& keys, bool oracle, const QString& user,
                    const QString& password);
    void openDatabase(const QString& driver, const QString& databaseName, long native,
                      const QString& description);
    void openAccess(const QMap<QString, QString>& keys);
    static QSet<QString>& damagedFiles();
    // Before the embedded engine commits a write: its files at their paths are no longer those
    // it opened. Then the write is undone and the database refused from now on; the failure.
    std::optional<EngineFailure> filesChanged();
    [[noreturn]] void failOpen(long native, const QString& description);
    [[noreturn]] void failOpen(const Error& error);
    [[noreturn]] void fail(const Error& error);
    void requireOpen() const;
    void beginOperation();
    bool embedded() const { return engine_ == Engine::Embedded || engine_ == Engine::EmbeddedOdbc; }
    // `values`: bound to the statement's ?N (the embedded engine only).
    // `serverValues`: bound to the "?" of a statement sent through ODBC.
    bool runStatement(const QString& sql, QueryResult* result, long* affected,
                      EngineFailure& failure, const QList<sqlite::Parameter>* values = nullptr,
                      const QVariantList* serverValues = nullptr);
    // `beginsTransaction`: the batch holds transaction statements of its own, so a busy failure
    // ends whatever transaction it left open, as one met inside a transaction does.
    bool runWaiting(const QString& sql, QueryResult* result, long* affected, EngineFailure& failure,
                    bool mayAskAgain = true, const QList<sqlite::Parameter>* values = nullptr,
                    bool beginsTransaction = false, const QVariantList* serverValues = nullptr);
    bool isBusyFailure(const EngineFailure& failure) const;
    static int busyWait(void* self, int count);
    LockWait lockWait_ = &Connection::busyWait;
    void* lockWaitArg_ = nullptr; // null: this connection
    static void tranCountFunction(sqlite3_context* context, int, sqlite3_value**);
    int lockWaitMs() const;
    bool runSqlite(const QString& sql, QueryResult* result, long* affected, EngineFailure& failure,
                   const QList<sqlite::Parameter>* values);
    bool runOdbc(const QString& sql, QueryResult* result, long* affected, EngineFailure& failure,
                 const QVariantList* values = nullptr);
    bool runOdbcStatement(const QString& sql, QueryResult* result, long* affected,
                          EngineFailure& failure, const QVariantList* values = nullptr);
    bool readOdbcReply(QSqlQuery& query, const QString& sql, QueryResult* result, long* affected,
                       EngineFailure& failure);
    QueryResult execute(const QString& commandText, const QVariantList* values,
                        long* recordsAffected);
    QList<sqlite::Parameter> parametersOf(const QVariantList& values);
    QStringList statementsOf(const QString& sql) const;
    // The columns of an ODBC result and its current row (NULL a null QVariant), as a recordset
    // reads them; the driver's diagnostics of a failed ODBC call.
    QList<Column> odbcColumns(const QSqlQuery& query, const QString& sql);
    static QList<QVariant> odbcRow(const QSqlQuery& query, int columns);
    static EngineFailure failureOf(const QSqlQuery& query);
    // A forward-only read still holding the link's reply reads the rest of its rows before
    // the link serves anything else: a server answers one statement at a time.
    void releaseLink();
    QStringList declaredTypesOf(const QString& sql);
    void runSteps(const QList<sqlite::Step>& steps, QueryResult& result, long& affected,
                  const QList<sqlite::Parameter>* values = nullptr);
    // `failOnError` false: a failure returns false (no lock-wait question) instead of throwing.
    bool runTransactionStatement(const QString& sql, bool failOnError = true);
    void takeWriteLock();
    void rollbackKeepingIdentities();
    void transactionCall(sqlite::Step::Kind kind);
    void serverTransactionCall(sqlite::Step::Kind kind);
    Error noTransactionError() const;
    // The ODBC connection's handle (SQLHDBC) under Qt's driver; null when there is none.
    void* odbcHandle() const;
    [[noreturn]] void failStatement(const EngineFailure& failure);
    // `values`: those bound to the failed statement, to tell a duplicate key's value.
    Error statementError(const EngineFailure& failure,
                         const QList<sqlite::Parameter>* values = nullptr);
    bool endsStatementOnly(const Error& error) const;
    void runBatch(const QList<sqlite::Step>& steps, QueryResult& result, long& affected,
                  const QList<sqlite::Parameter>* values = nullptr);
    void refineUniqueError(Error& error, const EngineFailure& failure,
                           const QList<sqlite::Parameter>* values);
    QString duplicateKeyOf(const QString& table, const QStringList& columns,
                           const QString& statement, const QList<sqlite::Parameter>* values);
    void loseLink();
    // The faults of the installed seam (ConnectionSeam), none without one: whether a lost link
    // is met here, and what the next statement fails with instead of running.
    bool linkLostBySeam() const;
    [[noreturn]] void failLinkLost();
    std::optional<EngineFailure> injectedFailure() const;
    void noteSessionOptions(const QString& commandText);
    void noteDateFormat(const QString& commandText);
    void endTransactionAfterBusy(const EngineFailure& failure);
    QList<QList<QVariant>> rowsOf(const QString& sql);
    QString source() const;
    void forgetSchemaWhenChanged();
    void forgetSchema();

    QSqlDatabase db_;
    mutable sqlite3* handle_ = nullptr; // the embedded engine's handle, while db_ is open
    sqlite3* metadata_ = nullptr;       // through SQLite's ODBC driver: for declared types
    qint64 schemaVersion_ = -1;
    QString dbName_;
    Engine engine_ = Engine::None;
    QString connectionString_;
    QString provider_;
    QString defaultDatabase_;
    QString openedDatabase_;
    QString databaseFile_;
    // The embedded engine's database file and journal, as opened.
    std::unique_ptr<OpenedFiles> openedFiles_;
    long commandTimeout_ = 30;
    long cursorLocation_ = 2;
    bool createDatabase_ = false;
    int tranCount_ = 0;
    // On a server: whether tranCount_ is the session's count, followed from the batches and
    // transaction calls sent and the errors they met; false once a batch left it in doubt.
    bool tranCountKnown_ = true;
    bool locksAsServer_ = false;
    bool xactAbort_ = false;     // the session runs with SET XACT_ABORT ON
    bool monthFirst_ = false;    // SET DATEFORMAT puts the month before the day (mdy)
    bool skipStatement_ = false; // a statement-terminating error: its remaining steps skipped
    QList<Error>* terminated_ = nullptr; // the batch's statement-terminating errors, while it runs
    BusyPrompt busyPrompt_;
    QElapsedTimer busySince_;
    int busyLimitMs_ = 0;
    bool waitingForLock_ = false; // inside the lock wait's event processing
    ado::Errors errors_;
    std::function<void()> releaseLink_; // set while a forward-only read holds the link
    KeysetPages pages_;                 // grid pages on the embedded engine
    StatementCache statements_;         // the embedded handle's prepared statements
    quint64 schemaGeneration_ = 0;
    bool schemaSeenInTransaction_ = false; // the schema version was read inside the transaction
    // The schema version was read by this operation and no step has run since: a page statement
    // that comes first takes it instead of reading it again.
    bool schemaJustRead_ = false;
    // Declared columns the translator asks for and the translations made with them, kept
    // between batches; emptied on every open, after a batch that changes the schema and when
    // the database's schema version moved (another connection changed it).
    sqlite::TranslationCache translatorCache_{[this](const QString& table) {
        QList<QPair<QString, QString>> columns;
        for (const Column& c : columnsOf(table))
            columns.append({c.name, c.declaredType});
        return columns;
    }};
};

} // namespace ado
