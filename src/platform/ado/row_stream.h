// A SELECT's rows read from the engine as they are asked for, forward only, so that a reader of
// every row (the grids' export) holds one row at a time instead of the whole result: stepped on
// the embedded engine's own handle, or fetched through ODBC from a server (or SQLite's ODBC
// driver) with a forward-only query. The fields, their types and sizes and the values are the
// ones a read-only recordset opened on the same statement gives; a failure while reading is the
// provider's error, left in the connection's Errors() and thrown as ado::ComError, as a
// recordset's open reports it.
#pragma once

#include "platform/ado/recordset.h"

#include <QList>
#include <QVariant>
#include <memory>
#include <optional>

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
    // The statement (SQL Server's dialect, as the recordset sends it to the connection's
    // engine) opened and read to its first row. Nothing where only a recordset reads it as it
    // must be read: a batch or anything but one SELECT, batch variables, a column typed by its
    // values, a database busy with another station's lock, a server connection inside a
    // transaction, a statement whose rows cannot be counted apart. Throws what the statement's
    // translation, preparation or first row fails with.
    // The stream must not outlive the connection.
    static std::unique_ptr<RowStream> open(Connection& connection, const QString& sql);
    virtual ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    const QList<FieldInfo>& fields() const { return fields_; }
    bool eof() const { return eof_; }
    // The current row's value (Null an invalid QVariant); past the end, Null.
    QVariant value(int field) const { return current_.value(field); }
    // Steps to the next row; a failure throws the provider's error and ends the rows.
    virtual void moveNext() = 0;
    // 1-based position of the current row.
    long position() const { return position_; }
    // The statement's rows, counted by the engine without reading them; once the rows reached
    // their end, the rows read.
    virtual long count() = 0;

  protected:
    RowStream(Connection& connection, QList<FieldInfo> fields);
    // The statement translated for the embedded engine (through its handle or SQLite's ODBC
    // driver) as the engine runs it, when it is one SELECT that can be read as it comes.
    static std::optional<QByteArray> oneSelect(Connection& connection, const QString& sql);
    // `row` made the current one, its values shown as the recordset shows them.
    void setCurrent(QList<QVariant> row);
    // The rows are over: at their end, or at a failure.
    void end();
    // Before the next row: whether it meets a lost link (ConnectionSeam); the rows are then
    // over, and the stream lets go of the engine's statement and fails as the link does.
    bool linkLost();

    Connection& connection_;
    QList<FieldInfo> fields_;
    QList<QVariant> current_;
    long position_ = 0;
    long count_ = -1;
    bool eof_ = false;
};

} // namespace ado
