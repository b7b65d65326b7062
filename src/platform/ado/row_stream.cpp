// A SELECT's rows stepped lazily on the embedded engine's own handle.
#include "platform/ado/row_stream.h"

#include "platform/ado/recordset_source.h"
#include "platform/ado/sqlite_rows.h"
#include "platform/sqlite/sqlite_api.h"

namespace ado
{

namespace
{

// One SELECT as the translator wrote it, without values to bind or rows to hold: what can be
// stepped as it is read.
bool isOneSelect(const sqlite::Translation& t)
{
    return t.error.isEmpty() && t.steps.size() == 1 && t.steps[0].kind == sqlite::Step::Sql &&
           !t.steps[0].page && !t.updlock && t.parameters.isEmpty() &&
           QStringView(t.steps[0].sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive);
}

} // namespace

std::unique_ptr<RowStream> RowStream::open(Connection& connection, const QString& sql)
{
    // Faults a test installed, batch variables and the busy question belong to the recordset's
    // road.
    if (connection.engine() != Engine::Embedded || connection.faults_ != nullptr ||
        sql.contains(u'@'))
        return nullptr;
    connection.requireOpen();
    connection.beginOperation();
    connection.forgetSchemaWhenChanged();
    sqlite::Translation translation;
    try {
        translation = connection.translatorCache_.translate(sql, true);
    } catch (const std::exception&) {
        return nullptr; // the recordset reports it
    }
    if (!isOneSelect(translation))
        return nullptr;
    QByteArray text = translation.steps[0].sql.trimmed().toUtf8();
    while (text.endsWith(';'))
        text.chop(1);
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
    std::unique_ptr<RowStream> stream(
        new RowStream(connection, db, std::move(statement), std::move(text), std::move(fields)));
    if (!stream->step(rc)) {
        // A lock another station holds: the recordset waits and asks.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return nullptr;
        stream->fail(rc);
    }
    return stream;
}

RowStream::RowStream(Connection& connection, sqlite3* db, StatementCache::Lease statement,
                     QByteArray translated, QList<FieldInfo> fields)
    : connection_(connection), db_(db), statement_(std::move(statement)),
      translated_(std::move(translated)), fields_(std::move(fields))
{
}

RowStream::~RowStream() = default;

bool RowStream::step(int& rc)
{
    rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) {
        const int columns = int(fields_.size());
        current_.resize(columns);
        for (int c = 0; c < columns; ++c) {
            current_[c] = columnValue(statement_.get(), c);
            showValue(current_[c], fields_[c].type.type);
        }
        ++position_;
        return true;
    }
    // The end, or a failure: the rows are over and the statement goes back to the cache.
    if (count_ < 0 && rc == SQLITE_DONE)
        count_ = position_;
    eof_ = true;
    current_.clear();
    statement_ = StatementCache::Lease();
    return rc == SQLITE_DONE;
}

void RowStream::fail(int rc)
{
    connection_.failStatement(sqliteFailure(db_, rc));
}

void RowStream::moveNext()
{
    if (eof_)
        return;
    int rc = SQLITE_OK;
    if (!step(rc))
        fail(rc);
}

long RowStream::count()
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
