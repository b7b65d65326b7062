// ADO's Recordset on Linux, always a client-side cursor: the rows of a statement read at open,
// moves with BOF/EOF, fields by index or by name without regard to case, Filter and Sort, and for
// an updatable recordset AddNew/Update/Delete written back as statements on the statement's table.
//
// Where ADO raises a run-time error, members throw ado::ComError: 3704 on a closed recordset, 3705
// when opening an open one, 3709 on a closed connection, 3021 without a current row, 3219 when
// closing with a pending edit, 3251 when writing through a read-only one. A failing statement
// (open or write) leaves the provider's error in the connection's Errors() as Execute does.
#pragma once

#include "platform/ado/connection.h"
#include "platform/ado/field.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVariant>

namespace ado
{

enum CursorTypeEnum : long {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : long {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum EditModeEnum : long { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };

enum PositionEnum : long { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// ADO's error numbers of the recordset itself.
enum RecordsetError : long {
    adErrNoCurrentRecord = 3021,
    adErrIllegalOperation = 3219,
    adErrFeatureNotAvailable = 3251,
};

// A result column as the recordset reports it.
struct FieldInfo {
    QString name;
    FieldType type;
};

class Recordset;

// Recordset.Fields: the columns in the statement's order.
class FieldList
{
  public:
    explicit FieldList(Recordset* recordset) : recordset_(recordset) {}
    int Count() const;
    // By ordinal (0-based) or by name without regard to case; a name the statement returns twice
    // finds the first. Throws 3265 when there is no such field.
    Field Item(int index) const;
    Field Item(const QString& name) const;
    Field operator[](int index) const { return Item(index); }
    Field operator[](const QString& name) const { return Item(name); }

  private:
    Recordset* recordset_;
};

class Recordset
{
  public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    Recordset(Recordset&&) = default;
    Recordset& operator=(Recordset&&) = default;

    // Opens on a statement in SQL Server's dialect. Cursor and lock types given as -1 keep the ones
    // set before. A lock type other than read-only makes the recordset updatable when the
    // statement reads one table: SELECT … FROM T [with(nolock)] [WHERE …] [ORDER BY …]; its rows
    // are then written back by rowid on the embedded engine, by their original values on a
    // server, and only the fields that name a column of T are written. A statement that returns
    // no rows runs and leaves the recordset closed.
    void Open(const QString& source, Connection* connection, long cursorType = adOpenUnspecified,
              long lockType = adLockUnspecified, long options = -1);
    // Throws 3704 when closed, 3219 with a pending edit (the recordset stays open).
    void Close();
    long State() const { return open_ ? adStateOpen : adStateClosed; }

    long CursorType() const { return cursorType_; }
    void setCursorType(long type); // throws 3705 when open
    long LockType() const { return lockType_; }
    void setLockType(long type); // throws 3705 when open
    QString Source() const { return source_; }
    Connection* ActiveConnection() const { return connection_; }

    bool BOF() const;
    // ADO's EOF (the name EOF itself is a macro of the C library).
    bool EOF_() const;
    // Moves with a pending edit write it first, as ADO's do.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Rows in the recordset, after its filter (-1 never: every cursor here is a client one).
    long RecordCount() const;
    // 1-based position of the current row; adPosBOF or adPosEOF off the rows, adPosUnknown empty.
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);

    FieldList Fields() { return FieldList(this); }
    Field Fields(int index) { return Fields().Item(index); }
    Field Fields(const QString& name) { return Fields().Item(name); }

    // Criteria "name op value [AND|OR …]" (op one of = <> < > <= >= LIKE; values 'text',
    // #date#, numbers, Null); an empty text or 0 shows every row. The first row becomes current.
    QVariant Filter() const { return filter_; }
    void setFilter(const QVariant& criteria);
    // "name [ASC|DESC], …"; empty restores the statement's order. The first row becomes current.
    QString Sort() const { return sort_; }
    void setSort(const QString& order);

    long EditMode() const { return editMode_; }
    // Starts a new row (written by Update). Throws 3251 on a read-only recordset.
    void AddNew();
    // Writes the pending edit as one INSERT or UPDATE. A failure throws the provider's error and
    // leaves the edit pending and the row as the database has it.
    void Update();
    void CancelUpdate();
    // Deletes the current row from the table at once.
    void Delete();

    // Fills a closed recordset from rows already read (Execute, schema rowsets): read-only.
    void openResult(Connection* connection, const QString& source, const QList<FieldInfo>& fields,
                    QList<QList<QVariant>> rows);

    // For Field.
    const FieldInfo& fieldInfo(int index) const;
    QVariant value(int index) const;
    QVariant originalValue(int index) const;
    void setValue(int index, const QVariant& value);
    int fieldCount() const { return int(fields_.size()); }
    int indexOf(const QString& name) const;

  private:
    struct Row {
        QList<QVariant> values;   // what the recordset shows
        QList<QVariant> original; // what the database holds
        QVariant key;             // the embedded engine's rowid
        bool deleted = false;
    };
    struct Criterion {
        int field;
        QString op; // = <> < > <= >= like
        QVariant value;
        QRegularExpression like; // the pattern of "like", compiled once per filter
    };

    void requireOpen() const;
    void requireUpdatable() const;
    Row& currentRow();
    const Row& currentRow() const;
    bool hasCurrentRow() const;
    int visibleCount() const;
    int nextLive(int from, int step) const;
    void rebuildView();
    bool matchesFilter(const Row& row) const;
    void finishPendingEdit();
    QList<std::pair<int, QString>> writableFields(const QSet<int>& among) const;
    void writeInsert(Row& row);
    void writeUpdate(Row& row);
    long run(const QString& sql);
    void requireOneRow(long affected);
    QString keyCondition(const Row& row) const;
    QString literal(const QVariant& value, long type) const;
    QString quotedName(const QString& name) const;
    bool embedded() const;
    void reset();

    Connection* connection_ = nullptr;
    bool open_ = false;
    long cursorType_ = adOpenForwardOnly;
    long lockType_ = adLockReadOnly;
    QString source_;
    QString table_; // the table written back; empty: not updatable
    bool keyedByRowid_ = false;
    QHash<QString, QString> tableColumns_; // the table's columns, by lower-case name
    QList<FieldInfo> fields_;
    QList<Row> rows_;
    QList<int> view_;       // rows in the order shown, after filter and sort
    int deletedInView_ = 0; // rows of view_ deleted since it was built: none lets positions and
                            // counts be read without walking the rows
    int position_ = 0;      // index into view_; -1 BOF, view_.size() EOF
    long editMode_ = adEditNone;
    Row pending_;        // the row being added or edited
    QSet<int> assigned_; // fields given a value in the pending edit
    int positionBeforeAdd_ = 0;
    QVariant filter_ = 0;
    QList<QList<Criterion>> filterGroups_; // OR of ANDs
    QString sort_;
    QList<std::pair<int, bool>> sortKeys_; // field, descending
};

// Connection.Execute for a row-returning statement: a read-only recordset on its rows, closed when
// the statement returned none. Errors as Connection::Execute.
Recordset Execute(Connection& connection, const QString& commandText,
                  long* recordsAffected = nullptr);
// The same for a statement with a "?" for each of `values`, bound to it (Connection::Execute).
Recordset Execute(Connection& connection, const QString& commandText, const QVariantList& values,
                  long* recordsAffected = nullptr);

} // namespace ado
