// A SELECT's rows stepped from the embedded engine as they are read, forward only, so that a
// reader of every row (the grids' export) holds one row at a time instead of the whole result.
// The fields, their types and sizes and the values are the ones a read-only recordset opened on
// the same statement gives; a failure while stepping is the provider's error, left in the
// connection's Errors() and thrown as ado::ComError, as a recordset's open reports it.
#pragma once

#include "platform/ado/recordset.h"
#include "platform/ado/statement_cache.h"

#include <QList>
#include <QVariant>
#include <memory>

namespace ado
{

struct SelectShape;

// Defined with the recordset: the types it gives a statement's columns (`fromValues` set when a
// column's type comes from the rows' values), and a value as it shows it.
QList<FieldInfo> describeColumns(Connection& connection, const SelectShape& shape,
                                 const QueryResult& result, bool* fromValues = nullptr);
void showValue(QVariant& value, long type);

class RowStream
{
  public:
    // The statement (SQL Server's dialect) opened on the embedded engine and stepped to its
    // first row. Nothing where only a recordset reads it as it must be read: another engine, a
    // batch or anything but one SELECT, a column typed by its values, a database busy with
    // another station's lock, a connection with a fault injected. Throws what the statement's
    // translation or preparation fails with.
    static std::unique_ptr<RowStream> open(Connection& connection, const QString& sql);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    const QList<FieldInfo>& fields() const { return fields_; }
    bool eof() const { return eof_; }
    // The current row's value (Null an invalid QVariant); past the end, Null.
    QVariant value(int field) const { return current_.value(field); }
    // Steps to the next row; a failure throws the provider's error and ends the rows.
    void moveNext();
    // 1-based position of the current row.
    long position() const { return position_; }
    // The statement's rows, counted by the engine without reading them, in the snapshot the
    // rows are read from while any is left; asked of the engine once.
    long count();

  private:
    RowStream(Connection& connection, sqlite3* db, StatementCache::Lease statement,
              QByteArray translated, QList<FieldInfo> fields);
    // Reads the row the statement stands on, or ends the rows at SQLITE_DONE; false with `rc`
    // on a failure.
    bool step(int& rc);
    [[noreturn]] void fail(int rc);

    Connection& connection_;
    sqlite3* db_;
    StatementCache::Lease statement_;
    QByteArray translated_; // the statement as the engine runs it
    QList<FieldInfo> fields_;
    QList<QVariant> current_;
    long position_ = 0;
    long count_ = -1;
    bool eof_ = false;
};

} // namespace ado
