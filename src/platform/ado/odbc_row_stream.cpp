// A SELECT's rows fetched through ODBC as they are asked for: counted first by a statement of
// their own (the link answers one statement at a time), then read forward one row at a time.
#include "platform/ado/odbc_row_stream.h"

#include "platform/ado/recordset_source.h"
#include "platform/sqlite/rewrite.h"

#include <QSqlError>
#include <utility>

namespace ado
{

std::optional<QString> OdbcRowStream::countingOf(const QString& sql)
{
    sqlite::Tokens tokens;
    try {
        tokens = sqlite::tokenize(sql);
        if (tokens.isEmpty() || !tokens[0].isWord("SELECT") ||
            sqlite::splitBatch(tokens).size() != 1)
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto word = [&](qsizetype i, const char* w) {
        return i < tokens.size() && tokens[i].isWord(w);
    };
    // TOP of the outer SELECT keeps its ORDER BY: it chooses the rows.
    const bool top = word(1, "TOP") || ((word(1, "DISTINCT") || word(1, "ALL")) && word(2, "TOP"));
    qsizetype end = sql.size();
    int orderBy = -1;
    bool offset = false;
    bool setOperator = false;
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const sqlite::Token& t = tokens[i];
        if (t.isOp("(")) {
            ++depth;
        } else if (t.isOp(")")) {
            --depth;
        } else if (depth > 0) {
            continue;
        } else if (t.isOp(";")) {
            // Only semicolons may follow the statement.
            for (qsizetype j = i + 1; j < tokens.size(); ++j)
                if (!tokens[j].isOp(";"))
                    return std::nullopt;
            end = t.position;
            break;
        } else if (word(i, "INTO") || word(i, "FOR")) {
            return std::nullopt; // SELECT … INTO writes; FOR UPDATE / XML / BROWSE
        } else if (word(i, "UNION") || word(i, "EXCEPT") || word(i, "INTERSECT")) {
            setOperator = true;
        } else if (word(i, "ORDER") && word(i + 1, "BY")) {
            orderBy = t.position;
        } else if (word(i, "OFFSET")) {
            offset = true;
        }
    }
    if (orderBy >= 0 && !offset && !(top && !setOperator))
        end = std::min<qsizetype>(end, orderBy);
    // The closing parenthesis on a line of its own: a comment at the end cannot hide it.
    return QStringLiteral("SELECT COUNT(*) FROM (") + sql.left(end) + QStringLiteral("\n) t");
}

std::unique_ptr<RowStream> OdbcRowStream::open(Connection& connection, const QString& sql)
{
    // Batch variables belong to the recordset's road; so does a server's open transaction,
    // which a failed count could end (XACT_ABORT).
    if (sql.contains(u'@'))
        return nullptr;
    connection.requireOpen();
    const bool server = connection.engine() != Engine::EmbeddedOdbc;
    if (server && (connection.tranCount_ > 0 || !connection.tranCountKnown_))
        return nullptr;
    connection.beginOperation();
    // The statement as the recordset runs it on this engine, and the statement counting it.
    QString text;
    QString counting;
    if (server) {
        const std::optional<QString> countingText = countingOf(sql);
        if (!countingText)
            return nullptr;
        text = sql;
        counting = *countingText;
    } else {
        const std::optional<QByteArray> translated = oneSelect(connection, sql);
        if (!translated)
            return nullptr;
        text = QString::fromUtf8(*translated);
        counting = QStringLiteral("SELECT count(*) FROM (") + text + QStringLiteral("\n) t");
    }

    // Counted before the rows are asked for: while they come, the link serves nothing else.
    // Another station's commit in between shows in the rows, not in the count.
    QueryResult counted;
    EngineFailure failure;
    // A count that fails, as the engine reports it or as the tests' seam makes it, leaves the
    // statement to the recordset, which runs it and reports what it meets.
    if (connection.injectedFailure() ||
        !connection.runStatement(counting, &counted, nullptr, failure) || counted.rows.isEmpty())
        return nullptr;
    const long total = long(counted.rows[0].value(0).toLongLong());

    auto query = std::make_unique<QSqlQuery>(connection.db_);
    query->setForwardOnly(true);
    if (!query->exec(text)) {
        failure = Connection::failureOf(*query);
        if (connection.isBusyFailure(failure))
            return nullptr; // the recordset waits and asks
        connection.failStatement(failure);
    }
    if (!query->isSelect())
        return nullptr;
    QueryResult columns;
    columns.columns = connection.odbcColumns(*query, text);
    bool fromValues = false;
    QList<FieldInfo> fields = describeColumns(connection, analyseSelect(sql), columns, &fromValues);
    if (fromValues)
        return nullptr; // typed by every row's value: read whole
    std::unique_ptr<OdbcRowStream> stream(
        new OdbcRowStream(connection, std::move(query), std::move(fields), total));
    if (!stream->advance(failure)) {
        if (connection.isBusyFailure(failure))
            return nullptr;
        connection.failStatement(failure);
    }
    return stream;
}

OdbcRowStream::OdbcRowStream(Connection& connection, std::unique_ptr<QSqlQuery> query,
                             QList<FieldInfo> fields, long counted)
    : RowStream(connection, std::move(fields)), query_(std::move(query))
{
    count_ = counted;
    holdsLink_ = true;
    connection_.releaseLink_ = [this] { release(); };
}

OdbcRowStream::~OdbcRowStream()
{
    // A reply not read to its end is cancelled by the driver as the query goes.
    closeQuery();
}

OdbcRowStream::Fetch OdbcRowStream::fetch(QList<QVariant>& row, EngineFailure& failure)
{
    if (query_->next()) {
        row = Connection::odbcRow(*query_, int(fields_.size()));
        return Fetch::Row;
    }
    // A server reports an error that came after the last row with the reply's end.
    if (!query_->lastError().isValid() && connection_.engine() == Engine::SqlServer) {
        while (query_->nextResult()) {
        }
    }
    if (query_->lastError().isValid()) {
        failure = Connection::failureOf(*query_);
        return Fetch::Failed;
    }
    return Fetch::End;
}

bool OdbcRowStream::advance(EngineFailure& failure)
{
    QList<QVariant> row;
    Fetch outcome = Fetch::End;
    if (!setAside_.isEmpty()) {
        row = setAside_.takeFirst();
        outcome = Fetch::Row;
    } else if (failureAside_) {
        failure = *std::exchange(failureAside_, std::nullopt);
        outcome = Fetch::Failed;
    } else if (query_) {
        outcome = fetch(row, failure);
    }
    if (outcome == Fetch::Row) {
        setCurrent(std::move(row));
        return true;
    }
    if (outcome == Fetch::End)
        count_ = position_;
    end();
    closeQuery();
    return outcome == Fetch::End;
}

void OdbcRowStream::release()
{
    holdsLink_ = false; // the connection has let go of this stream's hold already
    if (!query_)
        return;
    for (;;) {
        QList<QVariant> row;
        EngineFailure failure;
        const Fetch outcome = fetch(row, failure);
        if (outcome == Fetch::Row) {
            setAside_.append(std::move(row));
            continue;
        }
        if (outcome == Fetch::Failed)
            failureAside_ = failure;
        break;
    }
    query_.reset();
}

void OdbcRowStream::closeQuery()
{
    query_.reset();
    if (holdsLink_) {
        holdsLink_ = false;
        connection_.releaseLink_ = {};
    }
}

void OdbcRowStream::moveNext()
{
    if (eof_)
        return;
    if (linkLost()) {
        closeQuery();
        connection_.failLinkLost();
    }
    EngineFailure failure;
    if (!advance(failure))
        connection_.failStatement(failure);
}

long OdbcRowStream::count()
{
    return count_;
}

} // namespace ado
