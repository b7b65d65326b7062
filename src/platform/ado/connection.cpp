// The ADO Connection stand-in: opening the engines, running translated batches on the embedded
// engine or plain statements on a server, transactions counted as SQL Server counts them, and the
// Errors list.
#include "platform/ado/connection.h"

#include "platform/ado/connection_text.h"
#include "platform/ado/database_files.h"
#include "platform/ado/duplicate_key.h"
#include "platform/ado/odbc_parameters.h"
#include "platform/ado/odbc_transaction.h"
#include "platform/ado/sqlite_rows.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/sqlite/page_plan.h"
#include "platform/sqlite/rewrite.h"
#include "platform/sqlite/sqlite_api.h"
#include "platform/sqlite/tsql_dates.h"
#include "platform/sqlite/tsql_functions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringMatcher>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sql.h>
#include <sqlext.h>
#include <utility>

#ifndef STATION_TSQL_MODULE
#define STATION_TSQL_MODULE ""
#endif

namespace ado
{

namespace
{

constexpr long kNoTransaction = -2147168242; // XACT_E_NOTRANSACTION
constexpr long kNoSuchDatabase = 911;
constexpr long kLoginFailed = 18456;
constexpr long kTransactionEndedInTrigger = 3609;

// The engine's lock wait for a command time-out: 0 means no limit, as in ADO.
int lockWaitMilliseconds(long seconds)
{
    if (seconds <= 0 || seconds > 2000000)
        return 2000000000;
    return int(seconds * 1000);
}

QString quotedIdentifier(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The declared type of an ODBC result column, as near as the driver tells it.
QString declaredTypeOf(const QSqlField& field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return "int";
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return "bigint";
    case QMetaType::Double:
        // A numeric or decimal of the server keeps its precision and scale, numeric(38,0) too.
        return field.precision() > 0 || field.typeID() == SQL_NUMERIC ||
                       field.typeID() == SQL_DECIMAL
                   ? QStringLiteral("decimal(%1,%2)")
                         .arg(field.length())
                         .arg(std::max(field.precision(), 0))
                   : QStringLiteral("float");
    case QMetaType::Bool:
        return "bit";
    case QMetaType::QDateTime:
        return "datetime";
    case QMetaType::QDate:
        return "date";
    case QMetaType::QByteArray:
        return "varbinary";
    case QMetaType::QString:
        return field.length() > 0 ? QStringLiteral("varchar(%1)").arg(field.length())
                                  : QStringLiteral("varchar");
    default:
        return {};
    }
}

// The driver's own diagnostics of a failed ODBC statement: SQL state, native error, message.
EngineFailure odbcFailure(const QSqlQuery& query)
{
    EngineFailure f;
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (handle.isValid() && handle.metaType() == QMetaType::fromType<SQLHANDLE>())
        f = odbcDiagnostics(*static_cast<const SQLHANDLE*>(handle.constData()));
    if (f.message.isEmpty()) {
        f.message = query.lastError().databaseText();
        f.sqlState = query.lastError().nativeErrorCode().left(5);
    }
    return f;
}

sqlite::Step stepOf(sqlite::Step::Kind kind)
{
    sqlite::Step step;
    step.kind = kind;
    return step;
}

// SQL Server's and ODBC drivers' message prefixes ("[FreeTDS][SQL Server]") are not part of the
// description ADO gives.
QString withoutDriverPrefixes(QString text)
{
    static const QRegularExpression prefixes(R"(^(\[[^\]]*\])+\s*)");
    return text.remove(prefixes);
}

// The text without its comments, quotes kept as they are. SQLite's ODBC driver scans statements
// for ";" without knowing comments.
QByteArray withoutComments(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char close = c == '[' ? ']' : c;
            qsizetype end = text.indexOf(close, i + 1);
            end = end < 0 ? text.size() - 1 : end;
            out += text.mid(i, end - i + 1);
            i = end; // a doubled quote reads as two quoted pieces side by side: the same text
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            const qsizetype end = text.indexOf('\n', i);
            i = end < 0 ? text.size() : end - 1;
            out += ' ';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? text.size() : end + 1;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// What a batch sent to a server does to the session's transaction count, read from its own
// text: its BEGIN, COMMIT and ROLLBACK TRANSACTION statements in order. `unknown` when the text
// cannot tell (a transaction statement under IF, a rollback to a savepoint, a procedure).
struct TransactionEffect {
    QList<sqlite::Step::Kind> steps;
    bool unknown = false;
    bool touches() const { return unknown || !steps.isEmpty(); }
};

bool effectOf(const QList<sqlite::Statement>& statements, TransactionEffect& effect,
              bool conditional)
{
    for (const sqlite::Statement& s : statements) {
        if (s.kind != sqlite::Statement::Plain) {
            const bool branch = conditional || s.kind == sqlite::Statement::If;
            if (!effectOf(s.then, effect, branch) || !effectOf(s.otherwise, effect, branch))
                return false;
            continue;
        }
        if (s.tokens.isEmpty())
            continue;
        const QString first = s.tokens[0].upper();
        const QString second = s.tokens.size() > 1 ? s.tokens[1].upper() : QString();
        const bool tranWord = second == u"TRAN" || second == u"TRANSACTION" || second == u"WORK";
        std::optional<sqlite::Step::Kind> kind;
        if (first == u"BEGIN" && (tranWord || second == u"DISTRIBUTED"))
            kind = sqlite::Step::Begin;
        else if (first == u"COMMIT")
            kind = sqlite::Step::Commit;
        else if (first == u"ROLLBACK")
            kind = sqlite::Step::Rollback;
        else if (first == u"SAVE")
            continue;
        const bool procedure =
            (first == u"EXEC" || first == u"EXECUTE") &&
            std::none_of(s.tokens.begin(), s.tokens.end(), [](const sqlite::Token& t) {
                return t.text.compare(QLatin1String("sp_set_session_context"),
                                      Qt::CaseInsensitive) == 0;
            });
        // ROLLBACK TRAN name may undo to a savepoint only; a procedure may do anything.
        const qsizetype words = s.tokens.size() - (tranWord ? 2 : 1);
        if (procedure || (kind && conditional) || (kind == sqlite::Step::Rollback && words > 0)) {
            effect.unknown = true;
            return false;
        }
        if (kind)
            effect.steps.append(*kind);
    }
    return true;
}

TransactionEffect transactionEffectOf(const QString& text)
{
    static const QRegularExpression mentions(
        R"(\b(TRAN|TRANSACTION|COMMIT|ROLLBACK|EXEC|EXECUTE)\b)",
        QRegularExpression::CaseInsensitiveOption);
    TransactionEffect effect;
    if (!mentions.match(text).hasMatch())
        return effect;
    try {
        effectOf(sqlite::splitBatch(sqlite::tokenize(text)), effect, false);
    } catch (const std::exception&) {
        effect.unknown = true;
    }
    return effect;
}

} // namespace

// SQLite's ODBC driver turns date texts into dates; the embedded engine's own form is the ISO
// text they are stored as ("yyyy-mm-dd hh:mm:ss[.fff]"), on both paths alike.
QVariant storedForm(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return tsql::isoText(value.toDateTime()); // digits put in place, no format parsed
    case QMetaType::QDate:
        return value.toDate().toString("yyyy-MM-dd") + " 00:00:00";
    case QMetaType::QTime:
        return value.toTime().toString("HH:mm:ss");
    default:
        return value;
    }
}

int busyWaitSeconds()
{
    bool ok = false;
    const int seconds = platform::InstallSettings::value(QString::fromLatin1(kBusyWaitSetting))
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds > 0 ? seconds : 5;
}

EngineSettings& engineSettings()
{
    static EngineSettings settings;
    return settings;
}

QString tsqlExtensionPath()
{
    if (!engineSettings().extensionPath.isEmpty())
        return QFileInfo(engineSettings().extensionPath).absoluteFilePath();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("libtsql.so");
    if (QFileInfo::exists(beside))
        return beside;
    return QString::fromUtf8(STATION_TSQL_MODULE);
}

namespace
{
std::atomic<ConnectionSeam*> installedSeam{nullptr};

ConnectionSeam* seam()
{
    return installedSeam.load(std::memory_order_acquire);
}
} // namespace

void setConnectionSeam(ConnectionSeam* seam)
{
    installedSeam.store(seam, std::memory_order_release);
}

bool Connection::linkLostBySeam() const
{
    ConnectionSeam* s = seam();
    return s && s->linkLost(*this);
}

void Connection::failLinkLost()
{
    loseLink();
    fail(lostLinkError(source()));
}

// What an engine reports of a statement that met the fault: its native error, as a server's.
std::optional<EngineFailure> Connection::injectedFailure() const
{
    ConnectionSeam* s = seam();
    const std::optional<long> native = s ? s->statementFailure(*this) : std::nullopt;
    if (!native)
        return std::nullopt;
    return EngineFailure{QStringLiteral("tsql:%1:injected").arg(*native), "HY000", *native, -1};
}

Connection::Connection() : openedFiles_(std::make_unique<OpenedFiles>())
{
    // Connections are made on more than one thread (a test's server has its own).
    static std::atomic<int> counter{0};
    dbName_ = QStringLiteral("ado.connection.%1").arg(++counter);
}

Connection::~Connection()
{
    if (State() == adStateOpen) {
        try {
            Close();
        } catch (const ComError&) {
            // A destructor has no one to tell: the connection goes either way.
        }
    }
    if (ConnectionSeam* s = seam())
        s->forget(*this);
}

QString Connection::source() const
{
    return provider_.isEmpty() ? "SQLOLEDB" : provider_;
}

sqlite3* Connection::sqliteHandle() const
{
    if (engine_ != Engine::Embedded)
        return nullptr;
    if (handle_) // asked once per open: the driver's answer is a QVariant looked at by its name
        return handle_;
    const QVariant v = db_.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        handle_ = *static_cast<sqlite3* const*>(v.constData());
    return handle_;
}

std::optional<quint64> Connection::dataVersion() const
{
    sqlite3* db = sqliteHandle();
    unsigned int version = 0;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    // A reopened handle counts from its own start: the generation, new at every open, keeps a
    // number read before it from ever meeting one read after.
    return (schemaGeneration_ << 32) | version;
}

void Connection::fail(const Error& error)
{
    errors_.Add(error);
    throw ComError(error);
}

void Connection::failOpen(long native, const QString& description)
{
    failOpen(cannotConnectError(native, description, source()));
}

void Connection::failOpen(const Error& error)
{
    if (db_.isValid()) {
        statements_.clear();
        handle_ = nullptr;
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(dbName_);
    }
    engine_ = Engine::None;
    fail(error);
}

void Connection::requireOpen() const
{
    if (State() != adStateOpen)
        throw ComError(objectStateError(adErrInvalidConnection));
}

void Connection::beginOperation()
{
    errors_.Clear();
    schemaJustRead_ = false;
    // An event handled while this connection waits for a lock cannot use it in the meantime.
    if (waitingForLock_)
        fail(busyError(source()));
    if (linkLostBySeam())
        failLinkLost();
}

// A broken link takes the open transaction with it, as a server ends the session's transaction.
void Connection::loseLink()
{
    if (tranCount_ > 0) {
        EngineFailure ignored;
        if (embedded()) {
            runStatement("ROLLBACK", nullptr, nullptr, ignored);
        } else if (engine_ == Engine::SqlServer) {
            // Whether the server's session went with the link is not known here (a link given
            // up on may still be there): its transaction is ended, so that none of it stays
            // open, to be committed by a later batch of the same session.
            runStatement(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"), nullptr,
                         nullptr, ignored);
        } else {
            db_.rollback();
        }
    }
    tranCount_ = 0;
    tranCountKnown_ = true; // a new session begins with none
}

void Connection::setConnectionString(const QString& text)
{
    if (State() == adStateOpen)
        throw ComError(objectStateError(adErrObjectOpen));
    connectionString_ = text;
}

void Connection::Open(const QString& connectionString, const QString& userId,
                      const QString& password, long)
{
    if (State() == adStateOpen)
        throw ComError(objectStateError(adErrObjectOpen));
    errors_.Clear();
    forgetSchema();
    pages_.clear();
    statements_.clear();
    if (!connectionString.isEmpty())
        connectionString_ = connectionString;
    const QMap<QString, QString> keys = parseConnectionText(connectionString_);
    provider_ = keys.value("provider", "SQLOLEDB");
    if (ConnectionSeam* s = seam())
        if (std::optional<Error> failure = s->openFailure(*this, source()))
            failOpen(*failure);
    tranCount_ = 0;
    tranCountKnown_ = true;
    xactAbort_ = false;
    monthFirst_ = false;
    const QString server = keys.value("server", keys.value("data source"));
    static const QRegularExpression embeddedServer(R"(^sqlite(-odbc)?(?::(.*))?$)",
                                                   QRegularExpression::CaseInsensitiveOption);
    if (provider_.contains("oracle", Qt::CaseInsensitive)) {
        openServer(keys, true, userId, password);
    } else if (provider_.contains("jet", Qt::CaseInsensitive)) {
        openAccess(keys);
    } else if (auto m = embeddedServer.match(server.trimmed()); m.hasMatch()) {
        openEmbedded(keys, m.captured(2).trimmed(), !m.captured(1).isEmpty());
    } else {
        openServer(keys, false, userId, password);
    }
}

// Opens the Qt database; a failure is "cannot connect": `native` unless the driver's SQL state says
// the login was refused.
void Connection::openDatabase(const QString& driver, const QString& databaseName, long native,
                              const QString& description)
{
    handle_ = nullptr;
    db_ = QSqlDatabase::addDatabase(driver, dbName_);
    db_.setDatabaseName(databaseName);
    if (!db_.open()) {
        const QSqlError e = db_.lastError();
        const QString detail = withoutDriverPrefixes(e.databaseText());
        if (e.nativeErrorCode().startsWith("28000"))
            failOpen(kLoginFailed, detail);
        failOpen(native, detail.isEmpty() ? description : description + " (" + detail + ")");
    }
}

void Connection::openEmbedded(const QMap<QString, QString>& keys, const QString& folder,
                              bool viaOdbc)
{
    const QString name = keys.value("database", keys.value("initial catalog")).trimmed();
    QString dir = folder;
    if (dir.isEmpty())
        dir = engineSettings().dataFolder.isEmpty() ? platform::programFolder()
                                                    : engineSettings().dataFolder;
    const QString cannotOpen =
        QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
            .arg(name);
    // The name names a file in the data folder, never a path elsewhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        failOpen(kCannotOpenDatabase, cannotOpen);
    const QString file = QDir(dir).absoluteFilePath(name + ".db");
    const bool creating = createDatabase_;
    createDatabase_ = false;
    // A missing file, a read-only file or folder and a full disk are told as such; a database
    // found damaged in this run is not opened again until it is repaired.
    if (auto obstacle = embeddedOpenObstacle(name, file, creating, source()))
        failOpen(*obstacle);
    if (damagedFiles().contains(QFileInfo(file).absoluteFilePath()))
        failOpen(embeddedOpenError(name, file, "database disk image is malformed", source()));
    if (changedDatabaseFiles().contains(QFileInfo(file).absoluteFilePath()))
        failOpen(Error{adErrUnspecified, kDatabaseFileChanged, "08001",
                       changedDescription(name, file), source(),
                       "The database file was changed under a connection of this program: it "
                       "is not opened again until the program starts again."});
    openedFiles_->forget();
    // A new database holds the plant's data and the points of sale's logins: owner only. The
    // engine's work files take the database file's permissions.
    if (creating && !QFileInfo::exists(file) && !platform::createPrivateFile(file))
        failOpen(embeddedOpenError(name, file, "unable to open database file", source()));
    // One left wider by an older installation is narrowed before the engine opens it (its work
    // files are created with the database file's permissions).
    for (const char* suffix : {"", "-wal", "-shm"})
        platform::restringirAlDueno(file + QLatin1String(suffix));

    if (viaOdbc) {
        const QString extension = tsqlExtensionPath();
        auto text = odbcConnectionText({{"DRIVER", engineSettings().sqliteOdbcDriver},
                                        {"Database", file},
                                        {"LoadExt", extension},
                                        {"NoCreat", QFileInfo(file).isFile() ? "1" : "0"},
                                        {"Timeout", QString::number(lockWaitMs())},
                                        {"FKSupport", "1"}},
                                       OdbcQuoting::Plain);
        // Qt reads a text holding ".dsn" as a file DSN: such a path cannot be given to it.
        if (!text || text->contains(".dsn", Qt::CaseInsensitive))
            failOpen(kCannotOpenDatabase, cannotOpen);
        openDatabase("QODBC", *text, kCannotOpenDatabase, cannotOpen);
        engine_ = Engine::EmbeddedOdbc;
    } else {
        openDatabase("QSQLITE", file, kCannotOpenDatabase, cannotOpen);
        engine_ = Engine::Embedded;
        sqlite3* handle = sqliteHandle();
        if (!handle || tsql::registerFunctions(handle) != SQLITE_OK ||
            sqlite3_create_function_v2(handle, "tsql_trancount", 0, SQLITE_UTF8, this,
                                       &Connection::tranCountFunction, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            failOpen(kCannotOpenDatabase,
                     cannotOpen + " (the SQL functions could not be registered)");
        sqlite3_busy_handler(handle, lockWait_, lockWaitArg_ ? lockWaitArg_ : this);
    }
    databaseFile_ = file;
    openedDatabase_ = name;
    EngineFailure failure;
    QueryResult check;
    // The functions must be there (LoadExt fails silently in the ODBC driver) and keys enforced.
    // Write-ahead logging: readers never wait for a writer. A commit is synced before it is
    // reported (FULL): in WAL mode NORMAL may lose the last commits on a power cut.
    if (!runStatement("PRAGMA foreign_keys = ON", nullptr, nullptr, failure) ||
        !runStatement("SELECT tsql_add('a', 'b')", &check, nullptr, failure) ||
        !runWaiting("PRAGMA journal_mode = WAL", nullptr, nullptr, failure, false) ||
        !runStatement("PRAGMA synchronous = FULL", nullptr, nullptr, failure))
        failOpen(embeddedOpenError(name, file, failure.message, source()));
    // The files its commits go to, its journal made by now: looked at again before each commit.
    if (!viaOdbc)
        openedFiles_->remember(file);
}

// @@TRANCOUNT: the count of this connection's transaction as its steps run, so that a batch's
// own BEGIN or COMMIT is seen by its later statements.
void Connection::tranCountFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, static_cast<Connection*>(sqlite3_user_data(context))->tranCount_);
}

void Connection::setLockWait(LockWait wait, void* arg)
{
    lockWait_ = wait ? wait : &Connection::busyWait;
    lockWaitArg_ = wait ? arg : nullptr;
    if (sqlite3* handle = sqliteHandle())
        sqlite3_busy_handler(handle, lockWait_, lockWaitArg_ ? lockWaitArg_ : this);
}

// The lock wait of the embedded engine's own handle: short naps while the program goes on
// painting its windows (user input waits), until the wait's limit.

int Connection::busyWait(void* self, int count)
{
    auto* c = static_cast<Connection*>(self);
    if (count == 0) {
        c->busySince_.start();
        c->busyLimitMs_ = c->lockWaitMs();
    }
    if (c->waitingForLock_ || c->busySince_.elapsed() >= c->busyLimitMs_)
        return 0;
    QThread::msleep(count < 20 ? 2 : 15);
    if (QCoreApplication::instance()) {
        c->waitingForLock_ = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        c->waitingForLock_ = false;
    }
    return 1;
}

// How long one lock wait lasts: the command time-out, cut to the short wait when the operator
// can be asked.
int Connection::lockWaitMs() const
{
    const int command = lockWaitMilliseconds(commandTimeout_);
    if (!busyPrompt_)
        return command;
    return std::min(command, busyWaitSeconds() * 1000);
}

bool Connection::isBusyFailure(const EngineFailure& failure) const
{
    return isBusyError(
        errorForStatement(failure, embedded() ? Dialect::SqliteEngine : Dialect::Server, source()));
}

// Runs a statement; when a lock outlasts the wait and the operator chooses to wait again, the
// statement runs again (the engine undid it whole). `mayAskAgain` false: the busy failure is
// returned at once.
bool Connection::runWaiting(const QString& sql, QueryResult* result, long* affected,
                            EngineFailure& failure, bool mayAskAgain,
                            const QList<sqlite::Parameter>* values, bool beginsTransaction,
                            const QVariantList* serverValues)
{
    for (;;) {
        const QueryResult before = result ? *result : QueryResult();
        if (std::optional<EngineFailure> injected = injectedFailure()) {
            failure = std::move(*injected);
        } else if (runStatement(sql, result, affected, failure, values, serverValues)) {
            return true;
        }
        if (!isBusyFailure(failure))
            return false;
        // Within a transaction a busy database fails the whole transaction: a deadlock victim's
        // is already gone, and a statement that timed out is never run again alone, after its
        // transaction's earlier statements. The writer runs it again from its BEGIN.
        if (beginsTransaction || transactionCount() > 0) {
            endTransactionAfterBusy(failure);
            return false;
        }
        if (!mayAskAgain || waitingForLock_ || !busyPrompt_ || !busyPrompt_())
            return false;
        if (result)
            *result = before;
    }
}

// Ends the open transaction after a busy failure inside it: nothing of it stays written.
void Connection::endTransactionAfterBusy(const EngineFailure& failure)
{
    EngineFailure ignored;
    if (embedded())
        runStatement("ROLLBACK", nullptr, nullptr, ignored);
    else if (failure.native != kDeadlockVictim) // the server rolled the victim's back itself
        runStatement("ROLLBACK TRANSACTION", nullptr, nullptr, ignored);
    tranCount_ = 0;
    tranCountKnown_ = true;
}

// The Access engine's own number travels as the SQL state, as Jet reports its errors.
void Connection::openAccess(const QMap<QString, QString>& keys)
{
    const QString file = keys.value("data source").trimmed();
    const QFileInfo info(file);
    const auto failAccess = [&](long number, const QString& description) {
        failOpen(Error{adErrUnspecified, number, QString::number(number), description,
                       "Microsoft JET Database Engine"});
    };
    if (file.isEmpty() || !info.dir().exists())
        failAccess(3044, QStringLiteral("'%1' is not a valid path.").arg(file));
    if (!info.isFile())
        failAccess(3024, QStringLiteral("Could not find file '%1'.").arg(file));
    const QString cannotOpen = QStringLiteral("Cannot open the file '%1'.").arg(file);
    auto text = odbcConnectionText(
        {{"DRIVER", engineSettings().accessDriver}, {"DBQ", info.absoluteFilePath()}},
        OdbcQuoting::Plain);
    if (!text || text->contains(".dsn", Qt::CaseInsensitive))
        failAccess(3051, cannotOpen);
    db_ = QSqlDatabase::addDatabase("QODBC", dbName_);
    db_.setDatabaseName(*text);
    if (!db_.open())
        failAccess(3051, cannotOpen);
    engine_ = Engine::Access;
    databaseFile_.clear();
    openedDatabase_.clear();
}

void Connection::openServer(const QMap<QString, QString>& keys, bool oracle, const QString& user,
                            const QString& password)
{
    const QString login = !user.isEmpty() ? user : keys.value("uid", keys.value("user id"));
    const QString secret =
        !password.isEmpty() ? password : keys.value("pwd", keys.value("password"));
    QList<OdbcField> fields;
    if (oracle) {
        fields = {{"DRIVER", engineSettings().oracleDriver},
                  {"DBQ", keys.value("data source")},
                  {"UID", login},
                  {"PWD", secret}};
    } else {
        fields = {{"DRIVER", engineSettings().sqlServerDriver},
                  {"Server", keys.value("server", keys.value("data source"))},
                  {"Database", keys.value("database", keys.value("initial catalog"))},
                  {"UID", login},
                  {"PWD", secret}};
    }
    const QString described = oracle ? keys.value("data source") : keys.value("server");
    auto text = odbcConnectionText(fields, OdbcQuoting::Braces);
    if (!text || text->contains(".dsn", Qt::CaseInsensitive))
        failOpen(kCannotConnect, "Server does not exist or access denied.");
    openDatabase("QODBC", *text, kCannotConnect,
                 QStringLiteral("Server %1 does not exist or access denied.").arg(described));
    engine_ = oracle ? Engine::Oracle : Engine::SqlServer;
    databaseFile_.clear();
    openedDatabase_ = oracle ? QString() : keys.value("database");
}

void Connection::Close()
{
    if (State() != adStateOpen)
        throw ComError(objectStateError(adErrObjectClosed));
    releaseLink();
    errors_.Clear();
    if (tranCount_ > 0) {
        EngineFailure ignored;
        if (embedded()) {
            runStatement("ROLLBACK", nullptr, nullptr, ignored);
        } else if (engine_ == Engine::SqlServer) {
            try {
                serverTransactionCall(sqlite::Step::Rollback);
            } catch (const ComError&) {
                // The session ends with the link: the server rolls back what is left open.
            }
        } else {
            db_.rollback();
        }
    }
    tranCount_ = 0;
    schemaVersion_ = -1;
    statements_.clear();
    pages_.clear();
    handle_ = nullptr;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(dbName_);
    sqlite3_close(metadata_);
    metadata_ = nullptr;
    engine_ = Engine::None;
}

void Connection::setCommandTimeout(long seconds)
{
    commandTimeout_ = seconds;
}

void Connection::setDefaultDatabase(const QString& name)
{
    if (State() == adStateOpen) {
        errors_.Clear();
        if (embedded()) {
            if (name.trimmed().compare(openedDatabase_, Qt::CaseInsensitive) != 0) {
                fail(
                    Error{adErrUnspecified, kNoSuchDatabase, "08004",
                          QStringLiteral("Database '%1' does not exist. Make sure that the name is "
                                         "entered correctly.")
                              .arg(name),
                          source()});
            }
        } else if (engine_ == Engine::SqlServer) {
            EngineFailure failure;
            if (!runStatement("USE [" + QString(name).replace("]", "]]") + "]", nullptr, nullptr,
                              failure))
                failStatement(failure);
        }
    }
    defaultDatabase_ = name;
}

namespace
{

bool onlyTransactionSteps(const QList<sqlite::Step>& steps)
{
    return !steps.isEmpty() && std::all_of(steps.begin(), steps.end(), [](const sqlite::Step& s) {
        return s.kind == sqlite::Step::Begin || s.kind == sqlite::Step::Commit ||
               s.kind == sqlite::Step::Rollback;
    });
}

// One SELECT, read as written: it can run inside a read transaction of its own.
bool isReadAlone(const sqlite::Translation& t)
{
    return t.steps.size() == 1 && t.steps[0].kind == sqlite::Step::Sql && !t.steps[0].page &&
           !t.updlock &&
           QStringView(t.steps[0].sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive);
}

// Binds `values` to the statement's parameters ?N (N-1 indexes `values`); the texts stay in
// `values` while the statement runs. The translated statements hold no parameters but ?N, whose
// index SQLite makes N: each is bound by its number, without looking its name up (a look-up
// that walks the statement's parameters, for each of them).
int bindValues(sqlite3_stmt* statement, const QList<sqlite::Parameter>& values)
{
    const int count = std::min(sqlite3_bind_parameter_count(statement), int(values.size()));
    for (int i = 1; i <= count; ++i) {
        const sqlite::Parameter& v = values[i - 1];
        const int rc = v.kind == sqlite::Parameter::Integer
                           ? sqlite3_bind_int64(statement, i, v.integer)
                       : v.kind == sqlite::Parameter::Null
                           ? sqlite3_bind_null(statement, i)
                           : sqlite3_bind_text(statement, i, v.text.constData(), int(v.text.size()),
                                               SQLITE_STATIC);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace

// The embedded databases found damaged during this run (absolute paths of their files).
QSet<QString>& Connection::damagedFiles()
{
    static QSet<QString> files;
    return files;
}

// A write committed now would go where nobody reads it: into a file no longer at the database's
// path, or into a journal that is gone and is lost with the process. The transaction is undone.
// What was committed before is carried, through this connection's own journal, into the file it
// opened, and that journal is emptied, so that its pages are never laid over whatever file now
// stands at the path (a restored copy). Nothing more is written until the program starts again.
std::optional<EngineFailure> Connection::filesChanged()
{
    sqlite3* handle = sqliteHandle();
    if (!handle)
        return std::nullopt;
    const std::optional<QString> change = openedFiles_->changed();
    if (!change)
        return std::nullopt;
    openedFiles_->forget();
    EngineFailure ignored;
    if (!sqlite3_get_autocommit(handle))
        runStatement("ROLLBACK", nullptr, nullptr, ignored);
    tranCount_ = 0;
    // Its close must not delete, by the path, a journal that may no longer be its own.
    int persist = 1;
    sqlite3_file_control(handle, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    int frames = -1;
    int carried = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, &frames, &carried);
    changedDatabaseFiles().insert(databaseFile_);
    return EngineFailure{QStringLiteral("tsql:%1:%2 Its journal was carried into the file opened "
                                        "(%3 of %4 pages: %5).")
                             .arg(kDatabaseFileChanged)
                             .arg(*change)
                             .arg(carried)
                             .arg(frames)
                             .arg(QString::fromUtf8(sqlite3_errstr(rc))),
                         "HY000", 0, -1};
}

bool Connection::runStatement(const QString& sql, QueryResult* result, long* affected,
                              EngineFailure& failure, const QList<sqlite::Parameter>* values,
                              const QVariantList* serverValues)
{
    // Nothing more is sent to a database found damaged, or whose files were changed under the
    // program: each statement meets the cause. Its rollback still goes, so that no transaction
    // it holds keeps other stations waiting.
    if (embedded() && !databaseFile_.isEmpty() && sql != QLatin1String("ROLLBACK")) {
        if (damagedFiles().contains(databaseFile_)) {
            failure =
                EngineFailure{QStringLiteral("database disk image is malformed"), "HY000", 0, 11};
            return false;
        }
        if (changedDatabaseFiles().contains(databaseFile_)) {
            failure = EngineFailure{QStringLiteral("tsql:%1:The database file was changed under a "
                                                   "connection of this program: nothing more is "
                                                   "written to it.")
                                        .arg(kDatabaseFileChanged),
                                    "HY000", 0, -1};
            return false;
        }
    }
    bool ok = false;
    if (engine_ == Engine::Embedded) {
        ok = runSqlite(sql, result, affected, failure, values);
    } else if (values && !values->isEmpty()) {
        // Through SQLite's ODBC driver: the translated steps' ?N bound by their numbers.
        QVariantList odbcValues;
        odbcValues.reserve(values->size());
        for (const sqlite::Parameter& v : *values) {
            if (v.kind == sqlite::Parameter::Null)
                odbcValues.append(QVariant(QMetaType::fromType<QString>()));
            else if (v.kind == sqlite::Parameter::Integer)
                odbcValues.append(QVariant(v.integer));
            else
                odbcValues.append(QString::fromUtf8(v.text));
        }
        ok = runOdbc(sql, result, affected, failure, &odbcValues);
    } else {
        ok = runOdbc(sql, result, affected, failure, serverValues);
    }
    if (!ok)
        failure.statement = sql;
    return ok;
}

bool Connection::runSqlite(const QString& sql, QueryResult* result, long* affected,
                           EngineFailure& failure, const QList<sqlite::Parameter>* values)
{
    sqlite3* db = sqliteHandle();
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    while (tail < end) {
        int rc = SQLITE_OK;
        const StatementCache::Lease statement = statements_.prepare(db, tail, int(end - tail), rc);
        if (rc != SQLITE_OK) {
            failure = sqliteFailure(db, rc);
            return false;
        }
        tail = statement.tail();
        if (!statement)
            continue; // blanks or a comment
        // With a server's locks a transaction's first write waits for the write lock, as a
        // server's does: SQLite fails at once a read transaction it cannot make a write one.
        if (locksAsServer_ && tranCount_ > 0 && !sqlite3_get_autocommit(db) &&
            !sqlite3_stmt_readonly(statement.get()) &&
            sqlite3_txn_state(db, "main") != SQLITE_TXN_WRITE)
            takeWriteLock();
        if (values && !values->isEmpty()) {
            rc = bindValues(statement.get(), *values);
            if (rc != SQLITE_OK) {
                failure = sqliteFailure(db, rc);
                return false;
            }
        }
        // A write outside a transaction commits as it runs: the files are looked at first.
        if (sqlite3_get_autocommit(db) && !sqlite3_stmt_readonly(statement.get()))
            if (std::optional<EngineFailure> changed = filesChanged()) {
                failure = *changed;
                return false;
            }
        const bool collect =
            result && sqlite3_column_count(statement.get()) > 0 && !result->returnsRows();
        if (collect)
            result->columns = statements_.columns(statement);
        rc = readRows(statement.get(), collect ? result : nullptr);
        if (rc != SQLITE_DONE) {
            failure = sqliteFailure(db, rc);
            return false;
        }
        if (affected && statement.changesRows())
            *affected = sqlite3_changes(db);
    }
    return true;
}

// SQLite's ODBC driver takes one statement at a time: a step holding several is cut where SQLite
// itself sees a complete statement (never inside quotes or a trigger's body).
QStringList Connection::statementsOf(const QString& sql) const
{
    if (engine_ != Engine::EmbeddedOdbc)
        return {sql};
    QStringList statements;
    const QByteArray text = withoutComments(sql.toUtf8());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != ';')
            continue;
        const QByteArray piece = text.mid(start, i - start + 1);
        if (sqlite3_complete(piece.constData())) {
            if (!piece.chopped(1).trimmed().isEmpty())
                statements.append(QString::fromUtf8(piece));
            start = i + 1;
        }
    }
    if (!text.mid(start).trimmed().isEmpty())
        statements.append(QString::fromUtf8(text.mid(start)));
    return statements;
}

bool Connection::runOdbc(const QString& sql, QueryResult* result, long* affected,
                         EngineFailure& failure, const QVariantList* values)
{
    for (const QString& statement : statementsOf(sql)) {
        if (!runOdbcStatement(statement, result, affected, failure, values))
            return false;
    }
    return true;
}

QList<Column> Connection::odbcColumns(const QSqlQuery& query, const QString& sql)
{
    const QSqlRecord record = query.record();
    const QStringList declared = declaredTypesOf(sql);
    QList<Column> columns;
    for (int c = 0; c < record.count(); ++c) {
        const QString type = declared.value(c);
        columns.append(
            {record.fieldName(c), type.isEmpty() ? declaredTypeOf(record.field(c)) : type});
    }
    return columns;
}

QList<QVariant> Connection::odbcRow(const QSqlQuery& query, int columns)
{
    QList<QVariant> row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c)
        row.append(query.isNull(c) ? QVariant() : storedForm(query.value(c)));
    return row;
}

EngineFailure Connection::failureOf(const QSqlQuery& query)
{
    return odbcFailure(query);
}

void* Connection::odbcHandle() const
{
    const QVariant handle = db_.isValid() ? db_.driver()->handle() : QVariant();
    return handle.isValid() && handle.metaType() == QMetaType::fromType<SQLHANDLE>()
               ? *static_cast<const SQLHANDLE*>(handle.constData())
               : nullptr;
}

void Connection::releaseLink()
{
    if (const std::function<void()> release = std::exchange(releaseLink_, {}))
        release();
}

bool Connection::runOdbcStatement(const QString& sql, QueryResult* result, long* affected,
                                  EngineFailure& failure, const QVariantList* values)
{
    releaseLink();
    if (values && !values->isEmpty()) {
        // The values go as the driver's parameters, apart from the statement's text.
        return runWithOdbcParameters(odbcHandle(), sql, *values, engine_ == Engine::SqlServer,
                                     result, affected, failure);
    }
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        failure = odbcFailure(query);
        return false;
    }
    return readOdbcReply(query, sql, result, affected, failure);
}

bool Connection::readOdbcReply(QSqlQuery& query, const QString& sql, QueryResult* result,
                               long* affected, EngineFailure& failure)
{
    // A server answers each statement of a batch in turn (its rows, its count or its error):
    // the reply is read to its end, so that an error of a later statement is not missed.
    const bool server = engine_ == Engine::SqlServer;
    for (;;) {
        if (query.isSelect()) {
            if (result && !result->returnsRows()) {
                result->columns = odbcColumns(query, sql);
                const int columns = int(result->columns.size());
                while (query.next())
                    result->rows.append(odbcRow(query, columns));
                if (query.lastError().isValid()) {
                    failure = odbcFailure(query);
                    return false;
                }
            }
        } else if (affected && (server ? query.numRowsAffected() >= 0 : changesRows(sql))) {
            *affected = query.numRowsAffected();
        }
        if (!server)
            return true;
        if (!query.nextResult())
            break;
    }
    if (query.lastError().isValid()) {
        failure = odbcFailure(query);
        return false;
    }
    return true;
}

// Through SQLite's ODBC driver the declared types are read from SQLite itself: the statement is
// prepared (never run) on a read-only handle of our own on the same file. Empty when SQLite cannot
// say (a table created inside the connection's open transaction, a lock): the driver's types serve.
QStringList Connection::declaredTypesOf(const QString& sql)
{
    if (engine_ != Engine::EmbeddedOdbc)
        return {};
    if (!metadata_) {
        if (sqlite3_open_v2(databaseFile_.toUtf8().constData(), &metadata_, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(metadata_);
            metadata_ = nullptr;
            return {};
        }
        tsql::registerFunctions(metadata_);
    }
    QStringList types;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(metadata_, text.constData(), int(text.size()), &statement, nullptr) ==
            SQLITE_OK &&
        statement) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const char* declared = sqlite3_column_decltype(statement, c);
            types.append(declared ? QString::fromUtf8(declared) : QString());
        }
    }
    sqlite3_finalize(statement);
    return types;
}

// The key of the row that `statement` could not write for a duplicate of `columns` in `table`,
// as "(v1, v2)": the statement runs again under a savepoint, with triggers that fail naming the
// key of the first row another row already holds, and is undone. "" when it cannot be told.
QString Connection::duplicateKeyOf(const QString& table, const QStringList& columns,
                                   const QString& statement, const QList<sqlite::Parameter>* values)
{
    sqlite3* db = sqliteHandle();
    if (!db || statement.isEmpty() || columns.isEmpty())
        return {};
    QStringList same, key;
    for (const QString& column : columns) {
        same << quotedIdentifier(column) + " = NEW." + quotedIdentifier(column);
        key << "NEW." + quotedIdentifier(column);
    }
    const QString target = quotedIdentifier(table);
    const QString fail = "SELECT tsql_duplicate_key(" + key.join(", ") + "); END";
    const QString held = "WHEN EXISTS (SELECT 1 FROM " + target + " WHERE " + same.join(" AND ");
    const QByteArray triggers =
        ("CREATE TEMP TRIGGER tsql_duplicate_insert BEFORE INSERT ON " + target + " " + held +
         ") BEGIN " + fail + "; CREATE TEMP TRIGGER tsql_duplicate_update BEFORE UPDATE ON " +
         target + " " + held + " AND rowid <> OLD.rowid) BEGIN " + fail)
            .toUtf8();
    // Nothing waits or asks here: a lock another connection took meanwhile leaves the key untold.
    sqlite3_busy_handler(db, nullptr, nullptr);
    const auto restore = qScopeGuard(
        [&] { sqlite3_busy_handler(db, lockWait_, lockWaitArg_ ? lockWaitArg_ : this); });
    if (sqlite3_exec(db, "SAVEPOINT tsql_duplicate_key", nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    QString found;
    EngineFailure again;
    if (sqlite3_exec(db, triggers.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        !runSqlite(statement, nullptr, nullptr, again, values)) {
        static const QLatin1String mark("tsql_duplicate_key:");
        if (const qsizetype at = again.message.indexOf(mark); at >= 0)
            found = again.message.mid(at + mark.size());
    }
    sqlite3_exec(db, "ROLLBACK TO tsql_duplicate_key; RELEASE tsql_duplicate_key", nullptr, nullptr,
                 nullptr);
    return found;
}

// A duplicate key worded as SQL Server words it: the constraint or unique index by its name, the
// table, and the duplicate key's value.
void Connection::refineUniqueError(Error& error, const EngineFailure& failure,
                                   const QList<sqlite::Parameter>* values)
{
    auto failed = uniqueFailure(failure.message);
    if (!failed)
        return;
    const auto& [table, columns] = *failed;
    const QString key = duplicateKeyOf(table, columns, failure.statement, values);
    const QString value =
        key.isEmpty() ? QString() : QStringLiteral(" The duplicate key value is %1.").arg(key);
    QString origin = QStringLiteral("pk");
    for (const auto& index : rowsOf("PRAGMA index_list(" + quotedIdentifier(table) + ")")) {
        // seq, name, unique, origin ('c' CREATE INDEX, 'u' UNIQUE constraint, 'pk'), partial
        if (index.size() < 4 || index[2].toInt() != 1)
            continue;
        QStringList indexColumns;
        for (const auto& info :
             rowsOf("PRAGMA index_info(" + quotedIdentifier(index[1].toString()) + ")"))
            indexColumns.append(info.value(2).toString());
        if (indexColumns != columns)
            continue;
        if (index[3].toString() == "c") {
            error.NativeError = kDuplicateUniqueIndex;
            error.Description = QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' "
                                               "with unique index '%2'.%3")
                                    .arg(table, index[1].toString(), value);
            return;
        }
        origin = index[3].toString();
        break;
    }
    const QList<QList<QVariant>> script =
        rowsOf("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" +
               QString(table).replace(u'\'', QLatin1String("''")) + "'");
    const QString name = constraintName(table, script.value(0).value(0).toString(), columns,
                                        origin == QLatin1String("pk"));
    error.Description = QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate "
                                       "key in object 'dbo.%3'.%4")
                            .arg(origin == QLatin1String("pk") ? QLatin1String("PRIMARY KEY")
                                                               : QLatin1String("UNIQUE KEY"),
                                 name, table, value);
}

Error Connection::statementError(const EngineFailure& failure,
                                 const QList<sqlite::Parameter>* values)
{
    Error error =
        errorForStatement(failure, embedded() ? Dialect::SqliteEngine : Dialect::Server, source());
    if (!embedded())
        error.Original = withoutDriverPrefixes(error.Original);
    if (embedded() && error.NativeError == kDuplicateKey) {
        // Worded as SQL Server words it (the index's kind and table), then described again.
        error.Description = error.Original;
        error.Original.clear();
        refineUniqueError(error, failure, values);
        error = described(error);
    }
    if (error.NativeError == kLostLink)
        loseLink();
    // A secret the statement gave may come back in the engine's words (an unquoted value read
    // as a column's name).
    error.Description = maskedForStatement(error.Description, failure.statement);
    error.Original = maskedForStatement(error.Original, failure.statement);
    // Damaged pages: told by the database's name and file, and nothing more is written to it.
    if (embedded() && error.NativeError == kNotADatabase) {
        error.Description = damagedDescription(openedDatabase_, databaseFile_);
        if (!databaseFile_.isEmpty())
            damagedFiles().insert(databaseFile_);
    }
    if (embedded() && error.NativeError == kDatabaseFileChanged)
        error.Description = changedDescription(openedDatabase_, databaseFile_);
    // Errors that tell the session's transaction count: the deadlock victim's transaction, an
    // uncommittable one and one a trigger ended were rolled back; a COMMIT or ROLLBACK without a
    // BEGIN met none.
    if (!embedded() &&
        (error.NativeError == kDeadlockVictim || error.NativeError == 3998 ||
         error.NativeError == kTransactionEndedInTrigger ||
         error.NativeError == kNoBeginForCommit || error.NativeError == kNoBeginForRollback)) {
        tranCount_ = 0;
        tranCountKnown_ = true;
    }
    // With SET XACT_ABORT ON any error rolls the transaction back.
    if (embedded() && xactAbort_ && tranCount_ > 0) {
        EngineFailure ignored;
        runStatement("ROLLBACK", nullptr, nullptr, ignored);
        tranCount_ = 0;
    }
    // A failure SQLite answers by rolling the whole transaction back ends SQL Server's count too.
    if (sqlite3* handle = sqliteHandle();
        handle && tranCount_ > 0 && sqlite3_get_autocommit(handle))
        tranCount_ = 0;
    return error;
}

void Connection::failStatement(const EngineFailure& failure)
{
    fail(statementError(failure));
}

// An error that ends only its statement, as SQL Server's do with XACT_ABORT OFF: the batch runs
// on with the next statement and the error is reported when it ends. Any other error ends the
// batch.
bool Connection::endsStatementOnly(const Error& error) const
{
    if (xactAbort_)
        return false;
    switch (error.NativeError) {
    case kDuplicateKey:
    case kDuplicateUniqueIndex:
    case kConstraint:
    case kNotNull:
    case kTruncation:
        return true;
    default:
        return false;
    }
}

bool Connection::runTransactionStatement(const QString& sql, bool failOnError)
{
    EngineFailure failure;
    if (!runWaiting(sql, nullptr, nullptr, failure, failOnError)) {
        if (failOnError)
            failStatement(failure);
        return false;
    }
    return true;
}

// A read WITH (UPDLOCK) inside an open transaction holds what it read until the commit. SQLite
// locks the whole database, and a transaction begun by a BEGIN TRANSACTION of its own batch is
// deferred: one that has not written yet is begun again as BEGIN IMMEDIATE, so a second
// connection waits here for the first one's commit instead of reading the same rows. Nothing was
// written, so ending it first loses nothing.
void Connection::takeWriteLock()
{
    sqlite3* handle = sqliteHandle();
    if (!handle || sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE)
        return;
    runTransactionStatement("COMMIT");
    runTransactionStatement("BEGIN IMMEDIATE");
}

// SQL Server never gives an identity twice, not even one taken by an insert that was rolled
// back: the sequences the transaction moved on stay where it left them.
void Connection::rollbackKeepingIdentities()
{
    static const QString sequences = QStringLiteral("SELECT name, seq FROM sqlite_sequence");
    QueryResult before, after;
    EngineFailure ignored;
    const bool read = runStatement(sequences, &before, nullptr, ignored);
    runTransactionStatement("ROLLBACK");
    if (!read || before.rows.isEmpty() || !runStatement(sequences, &after, nullptr, ignored))
        return;
    QHash<QString, qint64> kept;
    for (const auto& row : std::as_const(after.rows))
        kept.insert(row.value(0).toString(), row.value(1).toLongLong());
    for (const auto& row : std::as_const(before.rows)) {
        const QString table = row.value(0).toString();
        const qint64 taken = row.value(1).toLongLong();
        if (kept.value(table, -1) >= taken)
            continue;
        const QString quoted = QString(table).replace(u'\'', QLatin1String("''"));
        const QString sql =
            kept.contains(table)
                ? QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = '%2'")
                : QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%2', %1)");
        runStatement(sql.arg(taken).arg(quoted), nullptr, nullptr, ignored);
    }
}

void Connection::runSteps(const QList<sqlite::Step>& steps, QueryResult& result, long& affected,
                          const QList<sqlite::Parameter>* values)
{
    for (const sqlite::Step& step : steps) {
        // After a statement-terminating error the rest of that statement's steps are skipped.
        if (skipStatement_ && !step.startsStatement)
            continue;
        skipStatement_ = false;
        const qint64 schemaVersion = schemaJustRead_ ? schemaVersion_ : -1;
        schemaJustRead_ = false;
        switch (step.kind) {
        case sqlite::Step::Sql: {
            EngineFailure failure;
            if (step.page && engine_ == Engine::Embedded) {
                const auto outcome = pages_.run(sqliteHandle(), statements_, *step.page,
                                                schemaVersion, result, failure);
                if (outcome == KeysetPages::Outcome::Failed)
                    failStatement(failure);
                if (outcome == KeysetPages::Outcome::Done)
                    break;
            }
            if (!runWaiting(step.sql, &result, &affected, failure, true, values)) {
                const Error error = statementError(failure, values);
                if (!terminated_ || !endsStatementOnly(error))
                    fail(error);
                errors_.Add(error);
                terminated_->append(error);
                skipStatement_ = true;
            }
            break;
        }
        case sqlite::Step::Begin:
            // Every transaction of the suite writes: it takes the write lock at its BEGIN, where
            // waiting is safe, instead of failing half-way when another writer came first.
            if (tranCount_ == 0) {
                runTransactionStatement(locksAsServer_ && !step.immediate ? "BEGIN"
                                                                          : "BEGIN IMMEDIATE");
                schemaSeenInTransaction_ = false;
            }
            ++tranCount_;
            break;
        case sqlite::Step::Commit:
            if (tranCount_ == 0)
                fail(Error{adErrCommand, kNoBeginForCommit, "25000",
                           "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.",
                           source()});
            if (tranCount_ == 1) {
                sqlite3* handle = sqliteHandle();
                if (handle && sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE)
                    if (std::optional<EngineFailure> changed = filesChanged())
                        failStatement(*changed);
                runTransactionStatement("COMMIT");
            }
            --tranCount_;
            break;
        case sqlite::Step::Rollback:
            if (tranCount_ == 0)
                fail(Error{
                    adErrCommand, kNoBeginForRollback, "25000",
                    "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.",
                    source()});
            rollbackKeepingIdentities();
            tranCount_ = 0;
            break;
        case sqlite::Step::IfExists: {
            QueryResult test;
            EngineFailure failure;
            if (!runWaiting(step.sql, &test, nullptr, failure, true, values))
                failStatement(failure);
            const bool exists = !test.rows.isEmpty() && !test.rows[0].isEmpty() &&
                                test.rows[0][0].toLongLong() != 0;
            runSteps(exists ? step.then : step.otherwise, result, affected, values);
            break;
        }
        }
    }
}

// Runs a batch's steps; an error that ended only its statement is raised once the batch has
// run, the first of them (every one is in Errors()).
void Connection::runBatch(const QList<sqlite::Step>& steps, QueryResult& result, long& affected,
                          const QList<sqlite::Parameter>* values)
{
    // An event handled during a lock wait may run a batch of its own: this one's state is kept.
    QList<Error> terminated;
    QList<Error>* const outer = terminated_;
    const bool outerSkip = skipStatement_;
    terminated_ = &terminated;
    skipStatement_ = false;
    const auto restore = qScopeGuard([&] {
        terminated_ = outer;
        skipStatement_ = outerSkip;
    });
    runSteps(steps, result, affected, values);
    if (!terminated.isEmpty())
        throw ComError(terminated.first());
}

QueryResult Connection::executeSteps(const QList<sqlite::Step>& steps, long* recordsAffected)
{
    requireOpen();
    beginOperation();
    QueryResult result;
    long affected = -1;
    tsql::setDateOrder(monthFirst_ ? tsql::DateOrder::MonthDay : tsql::DateOrder::DayMonth);
    // Steps come untranslated here (schema scripts): any of them may change a table.
    forgetSchema();
    runBatch(steps, result, affected);
    if (recordsAffected)
        *recordsAffected = affected;
    return result;
}

QueryResult Connection::continueSteps(const QList<sqlite::Step>& steps)
{
    requireOpen();
    QueryResult result;
    long affected = -1;
    runBatch(steps, result, affected);
    return result;
}

// The translations and columns kept no longer hold: the schema may have changed.
void Connection::forgetSchema()
{
    translatorCache_.clear();
    schemaSeenInTransaction_ = false; // read the version again, so that a rollback is noticed
    static std::atomic<quint64> generations{0};
    schemaGeneration_ = ++generations;
}

// Another connection that changed the schema (a column added, a table created) moves its
// version: the translations and columns kept from before no longer hold.
void Connection::forgetSchemaWhenChanged()
{
    // Inside this connection's transaction it holds the write lock: once the version was read
    // there, no other connection can change the schema before the transaction ends.
    if (tranCount_ > 0 && schemaSeenInTransaction_)
        return;
    schemaSeenInTransaction_ = tranCount_ > 0;
    qint64 version = -1; // unknown: keep nothing
    if (sqlite3* db = engine_ == Engine::Embedded ? sqliteHandle() : nullptr) {
        version = statements_.number(db, QByteArrayLiteral("PRAGMA schema_version"));
    } else { // through SQLite's ODBC driver: asked as a statement
        QueryResult r;
        EngineFailure failure;
        if (runStatement("PRAGMA schema_version", &r, nullptr, failure) && !r.rows.isEmpty())
            version = r.rows[0].value(0).toLongLong();
    }
    if (version < 0 || version != schemaVersion_)
        forgetSchema();
    schemaVersion_ = version;
    schemaJustRead_ = version >= 0;
}

QueryResult Connection::Execute(const QString& commandText, long* recordsAffected)
{
    return execute(commandText, nullptr, recordsAffected);
}

QueryResult Connection::Execute(const QString& commandText, const QVariantList& values,
                                long* recordsAffected)
{
    return execute(commandText, &values, recordsAffected);
}

bool holdsWholeNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool || lang::isWholeNumberValue(value);
}

std::optional<sqlite::Parameter> boundParameter(const QVariant& value)
{
    sqlite::Parameter p;
    if (!value.isValid() || value.isNull()) {
        p.kind = sqlite::Parameter::Null;
        return p;
    }
    if (holdsWholeNumber(value)) {
        if (value.typeId() == QMetaType::ULongLong &&
            value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        p.kind = sqlite::Parameter::Integer;
        p.integer = value.toLongLong();
        return p;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        p.kind = sqlite::Parameter::Real;
        p.text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return p;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        p.text = storedForm(value).toString().toUtf8();
        return p;
    default:
        if (!value.canConvert<QString>())
            return std::nullopt;
        p.text = value.toString().toUtf8();
        return p;
    }
}

// The values given apart, as the embedded engine binds them; a value it cannot bind fails the
// statement before anything is sent.
QList<sqlite::Parameter> Connection::parametersOf(const QVariantList& values)
{
    QList<sqlite::Parameter> parameters;
    parameters.reserve(values.size());
    for (const QVariant& v : values) {
        std::optional<sqlite::Parameter> p = boundParameter(v);
        if (!p)
            fail(Error{adErrCommand, kConversion, "22018",
                       QStringLiteral("A value of type %1 cannot be bound to the statement.")
                           .arg(QString::fromLatin1(v.typeName())),
                       source()});
        parameters.append(std::move(*p));
    }
    return parameters;
}

QueryResult Connection::execute(const QString& commandText, const QVariantList* values,
                                long* recordsAffected)
{
    requireOpen();
    beginOperation();
    QueryResult result;
    long affected = -1;
    if (embedded()) {
        noteDateFormat(commandText);
        // What is kept for this text tells how the schema version is read: a batch of
        // transaction statements alone does not depend on it, and a single read outside a
        // transaction reads it inside the read's own transaction (one instead of two).
        const QList<sqlite::Parameter> parameters =
            values ? parametersOf(*values) : QList<sqlite::Parameter>();
        const QString key =
            values ? sqlite::TranslationCache::boundKey(commandText, parameters) : QString();
        const sqlite::Translation* kept =
            values ? translatorCache_.keptBound(key) : translatorCache_.kept(commandText);
        const bool transactionOnly = kept && onlyTransactionSteps(kept->steps);
        const bool readAlone = kept && engine_ == Engine::Embedded && tranCount_ == 0 &&
                               isReadAlone(*kept) && runTransactionStatement("BEGIN", false);
        const auto endRead = qScopeGuard([&] {
            if (readAlone && !runTransactionStatement("COMMIT", false))
                runTransactionStatement("ROLLBACK", false);
        });
        sqlite::Translation translation;
        try {
            if (!transactionOnly)
                forgetSchemaWhenChanged();
            translation =
                values ? translatorCache_.translateBound(commandText, parameters, key)
                       : translatorCache_.translate(commandText, engine_ == Engine::Embedded);
        } catch (const std::exception& e) {
            translation.error = QString::fromUtf8(e.what());
        }
        if (!translation.error.isEmpty() && translation.native)
            fail(Error{adErrCommand, translation.native, "42000", translation.error, source()});
        if (!translation.error.isEmpty())
            fail(Error{adErrCommand, kSyntax, "42000",
                       QStringLiteral("Incorrect syntax: %1").arg(translation.error), source()});
        // Batch variables live for one batch, as SQL Server's do.
        if (commandText.contains(u'@')) {
            EngineFailure ignored;
            runStatement("SELECT tsql_vars_clear()", nullptr, nullptr, ignored);
        }
        if (sqlite::ColumnCache::changesSchema(translation.steps))
            forgetSchema();
        if (translation.updlock && tranCount_ > 0)
            takeWriteLock();
        noteSessionOptions(commandText);
        runBatch(translation.steps, result, affected, &translation.parameters);
    } else {
        // The session's transaction count follows what this batch does to it, so that it is
        // never asked of the server while the batches tell it.
        const TransactionEffect effect =
            engine_ == Engine::SqlServer ? transactionEffectOf(commandText) : TransactionEffect{};
        EngineFailure failure;
        if (!runWaiting(commandText, &result, &affected, failure, true, nullptr, effect.touches(),
                        values)) {
            // Which of its statements ran is not known: the count is asked when next needed,
            // unless the error itself tells it (failStatement).
            if (effect.touches() || xactAbort_)
                tranCountKnown_ = false;
            failStatement(failure);
        }
        if (effect.unknown)
            tranCountKnown_ = false;
        for (const sqlite::Step::Kind kind : effect.steps) {
            if (kind == sqlite::Step::Begin)
                ++tranCount_;
            else if (kind == sqlite::Step::Commit)
                tranCount_ = std::max(0, tranCount_ - 1);
            else
                tranCount_ = 0;
        }
        noteSessionOptions(commandText);
    }
    if (recordsAffected)
        *recordsAffected = affected;
    return result;
}

// SET DATEFORMAT lasts for the session: the order of day and month in the date texts of this
// batch and the later ones. Taken before the batch is translated (its date literals are read
// then); translations kept under the other order no longer hold.
void Connection::noteDateFormat(const QString& commandText)
{
    static const QStringMatcher mentioned(QStringLiteral("DATEFORMAT"), Qt::CaseInsensitive);
    if (mentioned.indexIn(commandText) >= 0) {
        static const QRegularExpression format(R"(\bDATEFORMAT\s+([a-z]{3})\b)",
                                               QRegularExpression::CaseInsensitiveOption);
        bool monthFirst = monthFirst_;
        for (auto it = format.globalMatch(commandText); it.hasNext();) {
            const QString order = it.next().captured(1).toLower();
            monthFirst = order.indexOf(u'm') < order.indexOf(u'd');
        }
        if (monthFirst != monthFirst_) {
            monthFirst_ = monthFirst;
            translatorCache_.clear();
        }
    }
    tsql::setDateOrder(monthFirst_ ? tsql::DateOrder::MonthDay : tsql::DateOrder::DayMonth);
}

// SET XACT_ABORT ON lasts for the session: an error then rolls the transaction back.
void Connection::noteSessionOptions(const QString& commandText)
{
    // Asked of every batch: the matcher is made once.
    static const QStringMatcher mentioned(QStringLiteral("XACT_ABORT"), Qt::CaseInsensitive);
    if (mentioned.indexIn(commandText) < 0)
        return;
    static const QRegularExpression xactAbort(R"(\bXACT_ABORT\s+(ON|OFF)\b)",
                                              QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator it = xactAbort.globalMatch(commandText);
    while (it.hasNext())
        xactAbort_ = it.next().captured(1).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
}

long Connection::BeginTrans()
{
    transactionCall(sqlite::Step::Begin);
    return tranCount_;
}

void Connection::CommitTrans()
{
    transactionCall(sqlite::Step::Commit);
}

void Connection::RollbackTrans()
{
    transactionCall(sqlite::Step::Rollback);
}

// The connection's own transaction calls: on the embedded engine the same steps as the transaction
// statements; on SQL Server the session's own count (serverTransactionCall); on other servers the
// driver's calls, the nesting counted here.
void Connection::transactionCall(sqlite::Step::Kind kind)
{
    requireOpen();
    beginOperation();
    if (engine_ == Engine::SqlServer) {
        releaseLink();
        serverTransactionCall(kind);
        return;
    }
    if (kind != sqlite::Step::Begin && tranCount_ == 0)
        fail(noTransactionError());
    if (embedded()) {
        QueryResult unused;
        long affected = -1;
        runSteps({stepOf(kind)}, unused, affected);
        return;
    }
    releaseLink();
    bool done = true;
    if (kind == sqlite::Step::Begin) {
        done = tranCount_ > 0 || db_.transaction();
        tranCount_ += done ? 1 : 0;
    } else if (kind == sqlite::Step::Commit) {
        done = tranCount_ > 1 || db_.commit();
        tranCount_ -= done ? 1 : 0;
    } else {
        tranCount_ = 0;
        done = db_.rollback();
    }
    if (!done)
        fail(Error{adErrUnspecified, 0, db_.lastError().nativeErrorCode().left(5),
                   withoutDriverPrefixes(db_.lastError().databaseText()), source()});
}

Error Connection::noTransactionError() const
{
    return Error{kNoTransaction, 0, "25000", "No transaction is active.", source()};
}

// On SQL Server the count is the session's @@TRANCOUNT, whoever ended a transaction. A BEGIN
// always reaches the server: the driver's manual-commit mode begins it, or BEGIN TRANSACTION
// where the driver is in that mode already (a transaction the server ended, a deadlock victim's
// or one a batch committed, left it there) and for an inner level, which the server counts too.
// The driver's commit and rollback end only a transaction that is open; one begun by a batch is
// ended by a statement, as the driver is not in manual-commit mode for it. A call whose outcome
// is in doubt leaves the count to be asked of the server.
void Connection::serverTransactionCall(sqlite::Step::Kind kind)
{
    const int open = transactionCount();
    void* handle = odbcHandle();
    const bool manual = odbcManualCommit(handle).value_or(false);
    EngineFailure failure;
    const auto failed = [&] {
        tranCountKnown_ = false;
        failStatement(failure);
    };
    if (kind == sqlite::Step::Begin) {
        if (open == 0 && !manual
                ? !odbcSetManualCommit(handle, true, failure)
                : !runStatement(QStringLiteral("BEGIN TRANSACTION"), nullptr, nullptr, failure))
            failed();
        tranCount_ = open + 1;
        return;
    }
    // Nothing is open: the server ended the transaction (its error told why), or none began.
    if (open == 0)
        fail(noTransactionError());
    const bool commit = kind == sqlite::Step::Commit;
    if (!manual || (commit && open > 1)) {
        if (!runStatement(commit ? QStringLiteral("COMMIT TRANSACTION")
                                 : QStringLiteral("ROLLBACK TRANSACTION"),
                          nullptr, nullptr, failure))
            failed();
        tranCount_ = commit ? open - 1 : 0;
        return;
    }
    if (!odbcEndTransaction(handle, commit, failure))
        failed();
    tranCount_ = 0;
    // Ending it, the driver began the next transaction at once: leaving manual-commit mode ends
    // that empty one again. Should the driver fail to, a statement ends it, so that nothing
    // written later is held in a transaction no one commits.
    EngineFailure ignored;
    if (!odbcSetManualCommit(handle, false, ignored) &&
        !runStatement(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"), nullptr, nullptr,
                      ignored))
        tranCountKnown_ = false;
}

int Connection::transactionCount()
{
    if (engine_ == Engine::SqlServer && !tranCountKnown_) {
        const auto rows = rowsOf("SELECT @@TRANCOUNT");
        if (!rows.isEmpty() && !rows[0].isEmpty()) {
            tranCount_ = rows[0][0].toInt();
            tranCountKnown_ = true;
        }
    }
    return tranCount_;
}

QList<QList<QVariant>> Connection::rowsOf(const QString& sql)
{
    QueryResult result;
    EngineFailure ignored;
    if (State() != adStateOpen || !runStatement(sql, &result, nullptr, ignored))
        return {};
    return result.rows;
}

QStringList Connection::tableNames()
{
    requireOpen();
    QStringList names;
    if (embedded()) {
        for (const auto& row : rowsOf("SELECT name FROM sqlite_master WHERE type IN ('table', "
                                      "'view') AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"))
            names.append(row.value(0).toString());
    } else if (engine_ == Engine::SqlServer) {
        // A statement, not the driver's catalogue call: one round trip, in the server's answer.
        for (const auto& row : rowsOf("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES"))
            names.append(row.value(0).toString());
    } else {
        releaseLink();
        names = db_.tables(QSql::Tables) + db_.tables(QSql::Views);
    }
    return names;
}

QList<Column> Connection::knownColumnsOf(const QString& table)
{
    if (State() != adStateOpen || !embedded())
        return columnsOf(table);
    forgetSchemaWhenChanged();
    QList<Column> columns;
    for (const auto& [name, type] : translatorCache_.lookup()(table))
        columns.append({name, type});
    return columns;
}

QList<Column> Connection::columnsOf(const QString& table)
{
    QList<Column> columns;
    if (State() != adStateOpen)
        return columns;
    if (embedded()) {
        // cid, name, type, notnull, default, pk
        for (const auto& row : rowsOf("PRAGMA table_info(" + quotedIdentifier(table) + ")"))
            columns.append({row.value(1).toString(), row.value(2).toString()});
    } else if (engine_ == Engine::SqlServer) {
        for (const auto& row :
             rowsOf("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM "
                    "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = N'" +
                    QString(table).replace(u'\'', QStringLiteral("''")) +
                    "' ORDER BY ORDINAL_POSITION")) {
            QString type = row.value(1).toString();
            if (!row.value(2).isNull())
                type += row.value(2).toLongLong() < 0
                            ? QStringLiteral("(max)")
                            : QStringLiteral("(%1)").arg(row.value(2).toLongLong());
            columns.append({row.value(0).toString(), type});
        }
    } else {
        releaseLink();
        const QSqlRecord record = db_.record(table);
        for (int c = 0; c < record.count(); ++c)
            columns.append({record.fieldName(c), declaredTypeOf(record.field(c))});
    }
    return columns;
}

} // namespace ado
