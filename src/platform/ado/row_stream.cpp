// A SELECT's rows read as they are asked for: the road each engine takes, and the embedded
// engine's road, stepped lazily on its own handle.
#include "platform/ado/row_stream.h"

#include "platform/ado/odbc_row_stream.h"
#include "platform/ado/recordset_source.h"
#include "platform/ado/sqlite_rows.h"
#include "platform/sqlite/sqlite_api.h"

#include <cstring>
#include <optional>
#include <vector>

namespace ado
{

// The embedded engine's road: the statement stepped on the connection's handle, the count
// asked of the engine in the read snapshot the rows come from.
class SqliteRowStream : public RowStream
{
  public:
    static std::unique_ptr<RowStream> open(Connection& connection, const QString& sql);
    void moveNext() override;
    long count() override;

  private:
    SqliteRowStream(Connection& connection, sqlite3* db, StatementCache::Lease statement,
                    QByteArray translated, QList<FieldInfo> fields);
    // Reads the row the statement stands on, or ends the rows at SQLITE_DONE; false with `rc`
    // on a failure.
    bool step(int& rc);
    [[noreturn]] void fail(int rc);

    sqlite3* db_;
    StatementCache::Lease statement_;
    QByteArray translated_; // the statement as the engine runs it
    // Each column's text in the row before, where it was a text (what a reader of every row of
    // an order meets most: its codes and dates repeated down the rows).
    std::vector<std::optional<QByteArray>> textAbove_;
};

RowStream::RowStream(Connection& connection, QList<FieldInfo> fields)
    : connection_(connection), fields_(std::move(fields))
{
}

RowStream::~RowStream() = default;

std::unique_ptr<RowStream> RowStream::open(Connection& connection, const QString& sql)
{
    switch (connection.engine()) {
    case Engine::Embedded:
        return SqliteRowStream::open(connection, sql);
    case Engine::EmbeddedOdbc:
    case Engine::SqlServer:
    case Engine::Oracle:
        return OdbcRowStream::open(connection, sql);
    default:
        return nullptr;
    }
}

std::optional<QByteArray> RowStream::oneSelect(Connection& connection, const QString& sql)
{
    connection.forgetSchemaWhenChanged();
    sqlite::Translation t;
    try {
        t = connection.translatorCache_.translate(sql, connection.engine() == Engine::Embedded);
    } catch (const std::exception&) {
        return std::nullopt; // the recordset reports it
    }
    // Without values to bind or rows to hold.
    if (!t.error.isEmpty() || t.steps.size() != 1 || t.steps[0].kind != sqlite::Step::Sql ||
        t.steps[0].page || t.updlock || !t.parameters.isEmpty() ||
        !QStringView(t.steps[0].sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive))
        return std::nullopt;
    QByteArray text = t.steps[0].sql.trimmed().toUtf8();
    while (text.endsWith(';'))
        text.chop(1);
    return text;
}

void RowStream::setCurrent(QList<QVariant> row)
{
    current_ = std::move(row);
    const qsizetype columns = fields_.size();
    current_.resize(columns);
    for (qsizetype c = 0; c < columns; ++c)
        showValue(current_[c], fields_[c].type.type);
    ++position_;
}

void RowStream::end()
{
    eof_ = true;
    current_.clear();
}

bool RowStream::linkLost()
{
    if (!connection_.linkLostBySeam())
        return false;
    end();
    return true;
}

std::unique_ptr<RowStream> SqliteRowStream::open(Connection& connection, const QString& sql)
{
    // Batch variables and the busy question belong to the recordset's road.
    if (sql.contains(u'@'))
        return nullptr;
    connection.requireOpen();
    connection.beginOperation();
    std::optional<QByteArray> translated = oneSelect(connection, sql);
    if (!translated)
        return nullptr;
    QByteArray text = std::move(*translated);
    sqlite3* db = connection.sqliteHandle();
    int rc = SQLITE_OK;
    StatementCache::Lease statement = connection.statements_.prepare(db, text, rc);
    if (rc != SQLITE_OK)
        connection.failStatement(sqliteFailure(db, rc));
    if (!statement || *statement.tail() != '\0' || sqlite3_column_count(statement.get()) == 0)
        return nullptr;
    QueryResult columns;
    columns.columns = connection.statements_.columns(statement);
    bool fromValues = false;
    QList<FieldInfo> fields = describeColumns(connection, analyseSelect(sql), columns, &fromValues);
    if (fromValues)
        return nullptr; // typed by every row's value: read whole
    std::unique_ptr<SqliteRowStream> stream(new SqliteRowStream(
        connection, db, std::move(statement), std::move(text), std::move(fields)));
    if (std::optional<EngineFailure> injected = connection.injectedFailure()) {
        if (connection.isBusyFailure(*injected))
            return nullptr; // as a lock met at the first row
        connection.failStatement(*injected);
    }
    if (!stream->step(rc)) {
        // A lock another station holds: the recordset waits and asks.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return nullptr;
        stream->fail(rc);
    }
    return stream;
}

SqliteRowStream::SqliteRowStream(Connection& connection, sqlite3* db,
                                 StatementCache::Lease statement, QByteArray translated,
                                 QList<FieldInfo> fields)
    : RowStream(connection, std::move(fields)), db_(db), statement_(std::move(statement)),
      translated_(std::move(translated))
{
}

bool SqliteRowStream::step(int& rc)
{
    rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) {
        // The row is read into the one before it, in place: a value the same as above stays.
        sqlite3_stmt* const statement = statement_.get();
        const int columns = int(fields_.size());
        textAbove_.resize(std::size_t(columns));
        if (current_.size() != columns)
            current_.resize(columns);
        for (int c = 0; c < columns; ++c) {
            std::optional<QByteArray>& above = textAbove_[std::size_t(c)];
            QVariant& value = current_[c];
            if (sqlite3_column_type(statement, c) != SQLITE_TEXT) {
                above.reset();
                value = columnValue(statement, c);
            } else {
                // A text the same as the one above it keeps that row's value as shown (a date's
                // text is read once for the rows that repeat it).
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                const int bytes = sqlite3_column_bytes(statement, c);
                if (above && above->size() == bytes &&
                    std::memcmp(above->constData(), text, std::size_t(bytes)) == 0)
                    continue;
                above = QByteArray(text, bytes);
                value = QString::fromUtf8(text, bytes);
            }
            showValue(value, fields_[c].type.type);
        }
        ++position_;
        return true;
    }
    // The end, or a failure: the rows are over and the statement goes back to the cache.
    if (count_ < 0 && rc == SQLITE_DONE)
        count_ = position_;
    end();
    statement_ = StatementCache::Lease();
    return rc == SQLITE_DONE;
}

void SqliteRowStream::fail(int rc)
{
    connection_.failStatement(sqliteFailure(db_, rc));
}

void SqliteRowStream::moveNext()
{
    if (eof_)
        return;
    if (linkLost()) {
        statement_ = StatementCache::Lease();
        connection_.failLinkLost();
    }
    int rc = SQLITE_OK;
    if (!step(rc))
        fail(rc);
}

long SqliteRowStream::count()
{
    if (count_ >= 0)
        return count_;
    // While the statement stands on a row its read snapshot holds: the count sees the same rows.
    int rc = SQLITE_OK;
    const QByteArray counting = "SELECT count(*) FROM (" + translated_ + "\n)";
    const StatementCache::Lease statement = connection_.statements_.prepare(db_, counting, rc);
    if (rc != SQLITE_OK || !statement)
        fail(rc);
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW)
        fail(rc);
    count_ = long(sqlite3_column_int64(statement.get(), 0));
    return count_;
}

} // namespace ado
