// The ODBC road of a SELECT's rows read as they are asked for: a forward-only query on the
// connection's link (SQL Server through FreeTDS, Oracle, SQLite's ODBC driver), fetched one row
// at a time, its rows counted by a statement of their own before it runs.
#pragma once

#include "platform/ado/row_stream.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

namespace ado
{

class OdbcRowStream : public RowStream
{
  public:
    // See RowStream::open.
    static std::unique_ptr<RowStream> open(Connection& connection, const QString& sql);
    ~OdbcRowStream() override;
    void moveNext() override;
    long count() override;

    // The text that counts a server statement's rows: the statement as a derived table, without
    // the ORDER BY that ends it (SQL Server refuses one there without TOP or OFFSET). Nothing
    // when the text is not one SELECT that only reads (a batch, SELECT … INTO).
    static std::optional<QString> countingOf(const QString& sql);

  private:
    OdbcRowStream(Connection& connection, std::unique_ptr<QSqlQuery> query, QList<FieldInfo> fields,
                  long counted);
    enum class Fetch { Row, End, Failed };
    // The query's next row into `row`, or its end, or its failure into `failure`.
    Fetch fetch(QList<QVariant>& row, EngineFailure& failure);
    // Makes the next row current, from the rows set aside or the link; false with `failure`.
    bool advance(EngineFailure& failure);
    // Reads the rest of the rows off the link (and the failure met there, for its turn), so
    // that the link can serve another statement.
    void release();
    void closeQuery();

    std::unique_ptr<QSqlQuery> query_;
    bool holdsLink_ = false;
    QList<QList<QVariant>> setAside_; // rows read off the link before they were asked for
    std::optional<EngineFailure> failureAside_;
};

} // namespace ado
