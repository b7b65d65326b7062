// The client-side Recordset: reading a statement's rows and column types, moves, filter and sort,
// and the write-back of AddNew/Update/Delete as statements on the statement's table (rows found by
// rowid on the embedded engine, by their original values on a server).
#include "platform/ado/recordset.h"

#include "platform/ado/recordset_source.h"
#include "platform/ado/row_stream.h"
#include "platform/lang/lang.h"
#include "platform/sqlite/tsql_dates.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

namespace ado
{

namespace
{

// Holds a statement's whole result in memory and turns changes to it into INSERT, UPDATE and
// DELETE statements. Open runs the text, fieldsOf settles the column types and openResult fills
// `rows_`; `view_` then lists the indexes of the rows that pass the filter, in sort order, and
// `position_` points into `view_`, not into `rows_`. Edits gather in `pending_`, with the fields
// touched in `assigned_`, until Update writes them; the moves, the filter and the sort call Update
// first. A deleted row keeps its place in `view_`, so code that walks the view must test
// `deleted`.
constexpr long kRowNotFound = -2147217864; // DB_E_NOTFOUND: the row to write is gone
constexpr long kBadArguments = 3001;
const QString kRowidAlias = QStringLiteral("ado_rowid_");

[[noreturn]] void raise(long number)
{
    Error e;
    e.Number = number;
    e.Source = "ADODB.Recordset";
    switch (number) {
    case adErrObjectClosed:
    case adErrObjectOpen:
    case adErrInvalidConnection:
        // objectStateError returns a whole Error, which overwrites the source set above, so it is
        // set again.
        e = objectStateError(number);
        e.Source = "ADODB.Recordset";
        break;
    case adErrNoCurrentRecord:
        e.Description = "Either BOF or EOF is True, or the current record has been deleted. "
                        "Requested operation requires a current record.";
        break;
    case adErrIllegalOperation:
        e.Description = "Operation is not allowed in this context.";
        break;
    case adErrFeatureNotAvailable:
        e.Description = "Current Recordset does not support updating. This may be a limitation "
                        "of the provider, or of the selected locktype.";
        break;
    case adErrItemNotFound:
        e.Description = "Item cannot be found in the collection corresponding to the requested "
                        "name or ordinal.";
        break;
    case adErrDataConversion:
        e.Description = "Application uses a value of the wrong type for the current operation.";
        break;
    default:
        e.Description = "Arguments are of the wrong type, are out of acceptable range, or are in "
                        "conflict with one another.";
        break;
    }
    throw ComError(e);
}

} // namespace

// The types of a statement's output columns: what the statement says of each (its table's
// declared type, or the type of its expression), else the engine's declared type, else the
// values' own storage class.
namespace
{

// What the statement itself says of its columns' types (nothing on a server, or when it says
// nothing whole).
std::optional<QStringList> declaredColumnTypes(Connection& connection, const SelectShape& shape)
{
    // Lives for this one call: a statement that names one table in several expressions asks the
    // connection for its columns once. Names are put in lower case, so Client and CLIENT share an
    // entry.
    QHash<QString, QList<std::pair<QString, QString>>> cache;
    const TableColumns lookup = [&](const QString& table) {
        const QString key = table.toLower();
        if (!cache.contains(key)) {
            QList<std::pair<QString, QString>> columns;
            for (const Column& c : connection.knownColumnsOf(table))
                columns.append({c.name, c.declaredType});
            cache.insert(key, columns);
        }
        return cache.value(key);
    };
    // A server describes its result columns itself: asking it for a table's columns as well
    // would cost a round trip for every recordset opened.
    return connection.engine() == Engine::SqlServer ? std::optional<QStringList>()
                                                    : declaredTypesOf(shape, lookup);
}

// Each column's type as the statement (`declared`) or else the engine declares it; none where
// neither does.
QList<std::optional<FieldType>> declaredFieldTypes(Connection& connection,
                                                   std::optional<QStringList> declared,
                                                   const QueryResult& result)
{
    // A list of another length cannot be matched to the result by position: with 3 types for 4
    // columns, a field could be given its neighbour's. It is dropped whole.
    if (declared && declared->size() != result.columns.size())
        declared.reset();
    QList<std::optional<FieldType>> types;
    types.reserve(result.columns.size());
    for (int c = 0; c < result.columns.size(); ++c) {
        std::optional<FieldType> type;
        if (declared)
            type = fieldTypeOfDeclared(declared->at(c));
        // Through ODBC the driver's types are guesses from the values: only ours count.
        if (!type && connection.engine() != Engine::EmbeddedOdbc)
            type = fieldTypeOfDeclared(result.columns[c].declaredType);
        types.append(type);
    }
    return types;
}

// The fields of a result whose columns are typed `types`, the others by their values.
QList<FieldInfo> typedFields(const QList<std::optional<FieldType>>& types,
                             const QueryResult& result, bool* fromValues)
{
    QList<FieldInfo> fields;
    fields.reserve(result.columns.size());
    for (int c = 0; c < result.columns.size(); ++c) {
        FieldInfo f;
        f.name = result.columns[c].name;
        std::optional<FieldType> type = types.value(c);
        if (!type) {
            // Raised here and not lowered elsewhere, so callers start it at false. It tells them
            // that another result of the same statement may be typed differently.
            if (fromValues)
                *fromValues = true;
            // What a column ends up with when it holds nothing but NULLs, or when there are no
            // rows: a text of size 1.
            FieldType byValue{adVarChar, 1};
            for (const auto& row : result.rows) {
                const QVariant& v = row.value(c);
                if (lang::isNull(v))
                    continue;
                const FieldType t = fieldTypeOfValue(v);
                if (t.type != byValue.type && byValue.type != adVarChar)
                    continue; // the first value's class decides; texts only widen
                // Texts keep the larger size: 3, then 7, then 5 give 7.
                byValue = t.type == adVarChar && byValue.type == adVarChar
                              ? FieldType{adVarChar, qMax(t.definedSize, byValue.definedSize)}
                              : t;
            }
            type = byValue;
        }
        f.type = *type;
        fields.append(f);
    }
    return fields;
}

} // namespace

// The road without caches, taken by OdbcRowStream::open. It passes a result that has columns but
// no rows, so `fromValues` tells it that the types cannot be known before the rows are read.
QList<FieldInfo> describeColumns(Connection& connection, const SelectShape& shape,
                                 const QueryResult& result, bool* fromValues)
{
    return typedFields(
        declaredFieldTypes(connection, declaredColumnTypes(connection, shape), result), result,
        fromValues);
}

namespace
{

// What a statement's text says of it, read once per text: the same statement opened again
// (a page shown again, a look-up repeated) is not analysed again.
SelectShape shapeOf(const QString& sql)
{
    constexpr qsizetype kKept = 256;
    thread_local QHash<QString, SelectShape> kept;
    auto it = kept.constFind(sql);
    if (it == kept.cend()) {
        if (kept.size() >= kKept)
            kept.clear();
        it = kept.insert(sql, analyseSelect(sql));
    }
    // A copy: a reference into the table would not survive its next clearing.
    return *it;
}

// The output columns' types of a statement on the embedded engine, kept per statement shape (a
// one-table statement's select list and table, else its text) and result columns while the
// connection's schema generation holds; types that came from the values themselves (no declared
// type) are not kept.
QList<FieldInfo> fieldsOf(Connection& connection, const QString& sql, const SelectShape& shape,
                          const QueryResult& result)
{
    const bool keep = connection.engine() == Engine::Embedded;
    // The same text opened again (a page shown again, a look-up repeated): found by the text
    // itself, without composing its shape's key. Where the values type a column, what the
    // statement declares is kept and only the values are looked at again.
    // A batch that is not a SELECT (a write with its read-back) is typed by its result's
    // columns: found by its text while they are the same columns.
    struct Kept {
        quint64 generation = 0;
        QList<FieldInfo> fields;
        bool fromValues = false;
        QList<std::optional<FieldType>> types; // where the values type a column
        QList<Column> columns;                 // of a batch that is not a SELECT
    };
    constexpr qsizetype kKept = 256;
    thread_local QHash<QString, Kept> byText;
    const auto sameColumns = [&](const QList<Column>& columns) {
        return std::equal(columns.cbegin(), columns.cend(), result.columns.cbegin(),
                          result.columns.cend(), [](const Column& a, const Column& b) {
                              return a.name == b.name && a.declaredType == b.declaredType;
                          });
    };
    const bool byItsText = keep;
    if (byItsText) {
        // A hit needs the same schema generation, as declared types may change with the schema,
        // and the same number of columns. With `fromValues` the kept declared types are combined
        // with this result's values, so the sizes follow the rows just read.
        if (auto it = byText.constFind(sql); it != byText.cend() &&
                                             it->generation == connection.schemaGeneration() &&
                                             it->fields.size() == result.columns.size() &&
                                             (shape.isSelect || sameColumns(it->columns)))
            return it->fromValues ? typedFields(it->types, result, nullptr) : it->fields;
    }
    QString key;
    if (keep) {
        // A statement on one table: the types follow from its select list and the table, not
        // from the values in its conditions. Any other: from its whole text.
        key.reserve(64 + sql.size() + 40 * result.columns.size());
        key += QString::number(connection.schemaGeneration());
        if (!shape.isSelect) {
            // Not a SELECT (a batch's read-back): the types come from the result's columns.
            key += QLatin1Char('\x1b');
        } else if (!shape.table.isEmpty() && !shape.items.isEmpty()) {
            // `SELECT name FROM client WHERE id = 1` and the same with `id = 2` get one key here,
            // so a look-up with its value written into the text is typed once. The control
            // characters keep neighbouring parts apart: without them, columns `ab`, `c` and `a`,
            // `bc` would read alike.
            key += QLatin1Char('\x1f');
            key += shape.table;
            for (const sqlite::Tokens& item : shape.items) {
                key += QLatin1Char('\x1d');
                for (const sqlite::Token& t : item) {
                    key += t.text;
                    key += QLatin1Char(' ');
                }
            }
        } else {
            key += QLatin1Char('\x1c');
            key += sql;
        }
        for (const Column& c : result.columns) {
            key += QLatin1Char('\x1f');
            key += c.name;
            key += QLatin1Char('\x1e');
            key += c.declaredType;
        }
    }
    thread_local QHash<QString, QList<FieldInfo>> kept;
    const auto keepByText = [&](const QList<FieldInfo>& fields, bool fromValues,
                                QList<std::optional<FieldType>> types) {
        if (!byItsText)
            return;
        if (byText.size() >= kKept)
            byText.clear();
        byText.insert(sql, Kept{connection.schemaGeneration(), fields, fromValues, std::move(types),
                                shape.isSelect ? QList<Column>() : result.columns});
    };
    if (keep) {
        if (auto it = kept.constFind(key); it != kept.cend()) {
            // Noted under this text as well, so that the next opening stops at the first look-up
            // and composes no key.
            keepByText(*it, false, {});
            return *it;
        }
    }
    bool fromValues = false;
    QList<std::optional<FieldType>> types =
        declaredFieldTypes(connection, declaredColumnTypes(connection, shape), result);
    const QList<FieldInfo> fields = typedFields(types, result, &fromValues);
    // The key may leave the condition's values out, so types drawn from the rows of one condition
    // must not be handed to another. keepByText below keeps the declared types of such a result,
    // to be completed from the values each time.
    if (keep && !fromValues) {
        if (kept.size() >= kKept)
            kept.clear();
        kept.insert(key, fields);
    }
    keepByText(fields, fromValues,
               fromValues ? std::move(types) : QList<std::optional<FieldType>>());
    return fields;
}

} // namespace

// A value made as the recordset shows it, in place: dates as QDateTime (the embedded engine
// keeps ISO text), Null as the empty value; most values stay as they come, untouched.
void showValue(QVariant& v, long type)
{
    // What the engine gives most and needs nothing: numbers, and texts of text columns.
    const int id = v.metaType().id();
    // A bit is read as a number too.
    const bool number = isNumberType(type) || type == adBoolean;
    if (id == QMetaType::LongLong || id == QMetaType::Double ||
        (id == QMetaType::QString && !isDateType(type) && !number))
        return;
    if (lang::isNull(v)) {
        if (v.isValid())
            v = QVariant();
        return;
    }
    if (isDateType(type) && id == QMetaType::QString) {
        // A text that does not read as a date stays as it is, so the program still sees what is
        // stored.
        if (auto d = tsql::parseDate(v.toString().trimmed()))
            v = QVariant(*d);
    } else if (isDateType(type) && id == QMetaType::QDate) {
        v = QVariant(v.toDate().startOfDay());
    } else if (number && id == QMetaType::QString) {
        // A driver that does not know a declared number type hands its values over as text.
        if (auto n = convertForField(v, type == adBoolean ? adInteger : type))
            v = *n;
    }
}

namespace
{

// The order shared by sorting and filtering, chosen by the pair of types. NULL comes before a
// value and equals NULL; a date on either side makes dates of both; two non-texts compare as
// numbers. A number against a text compares as numbers when the text reads as one, so 9 comes
// before "10"; two texts compare as texts without regard to case, so "10" comes before "9".
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = lang::isNull(a), bn = lang::isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ta != QMetaType::QString && tb != QMetaType::QString) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ta != QMetaType::QString || tb != QMetaType::QString) {
        bool okA = false, okB = false;
        const double x = a.toString().trimmed().toDouble(&okA);
        const double y = b.toString().trimmed().toDouble(&okB);
        if (okA && okB)
            return x < y ? -1 : (y < x ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace

// ---- Fields ---------------------------------------------------------------------------------

int FieldList::Count() const
{
    return recordset_->fieldCount();
}

Field FieldList::Item(int index) const
{
    if (recordset_->State() != adStateOpen)
        raise(adErrObjectClosed);
    if (index < 0 || index >= recordset_->fieldCount())
        raise(adErrItemNotFound);
    return Field(recordset_, index);
}

Field FieldList::Item(const QString& name) const
{
    if (recordset_->State() != adStateOpen)
        raise(adErrObjectClosed);
    const int index = recordset_->indexOf(name);
    if (index < 0)
        raise(adErrItemNotFound);
    return Field(recordset_, index);
}

// The first of several fields with one name wins, as in a join that selects two `id` columns; the
// later ones can be reached by index. Spaces around the name asked for are ignored, and -1 means
// not found.
int Recordset::indexOf(const QString& name) const
{
    const QStringView wanted = QStringView(name).trimmed();
    // Names equal but for case are of the same length: the others are passed over unread.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.size() == wanted.size() &&
            QStringView(fields_[i].name).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldInfo& Recordset::fieldInfo(int index) const
{
    requireOpen();
    return fields_.at(index);
}

// During an edit or an AddNew the program reads back its own unsaved values; otherwise currentRow
// raises when there is no row to read.
QVariant Recordset::value(int index) const
{
    requireOpen();
    if (editMode_ != adEditNone)
        return pending_.values.at(index);
    return currentRow().values.at(index);
}

// The edit lives in `pending_`, so the row in `rows_` still has its original values; a row being
// added has none.
QVariant Recordset::originalValue(int index) const
{
    requireOpen();
    if (editMode_ == adEditAdd)
        return QVariant();
    return currentRow().original.at(index);
}

void Recordset::setValue(int index, const QVariant& value)
{
    requireOpen();
    requireUpdatable();
    // Converted before the edit begins: a value refused here opens no edit.
    const auto converted = convertForField(value, fields_.at(index).type.type);
    if (!converted)
        raise(adErrDataConversion);
    // The first assignment copies the current row with its key and original values, and later ones
    // work on that copy. Until Update succeeds, the row in `rows_` is untouched.
    if (editMode_ == adEditNone) {
        pending_ = currentRow();
        editMode_ = adEditInProgress;
    }
    pending_.values[index] = *converted;
    // Update writes the fields named here and no others, so a column the program left alone is not
    // overwritten.
    assigned_.insert(index);
}

// ---- Opening and closing --------------------------------------------------------------------

void Recordset::setCursorType(long type)
{
    if (open_)
        raise(adErrObjectOpen);
    cursorType_ = type;
}

void Recordset::setLockType(long type)
{
    if (open_)
        raise(adErrObjectOpen);
    lockType_ = type;
}

void Recordset::reset()
{
    table_.clear();
    keyedByRowid_ = false;
    tableColumns_.clear();
    fields_.clear();
    rows_.clear();
    view_.clear();
    deletedInView_ = 0;
    position_ = 0;
    editMode_ = adEditNone;
    pending_ = Row();
    assigned_.clear();
    filter_ = 0;
    sort_.clear();
}

bool Recordset::embedded() const
{
    return connection_ && (connection_->engine() == Engine::Embedded ||
                           connection_->engine() == Engine::EmbeddedOdbc);
}

void Recordset::Open(const QString& source, Connection* connection, long cursorType, long lockType,
                     long)
{
    if (open_)
        raise(adErrObjectOpen);
    if (!connection || connection->State() != adStateOpen)
        raise(adErrInvalidConnection);
    if (cursorType != adOpenUnspecified)
        cursorType_ = cursorType;
    if (lockType != adLockUnspecified)
        lockType_ = lockType;
    reset();
    connection_ = connection;
    const SelectShape shape = shapeOf(source);
    // Writing back needs a lock type that allows it and a statement in which analyseSelect found a
    // table. Otherwise the rows can be read, but setValue, AddNew and Delete raise.
    const bool updatable = lockType_ != adLockReadOnly && !shape.table.isEmpty();
    bool keyed = updatable && embedded();
    QueryResult result;
    if (keyed) {
        // The rowid column is a first attempt: when the connection raises an error, the plain
        // statement runs, and a fault of the statement itself is reported from there.
        try {
            result = connection->Execute(withRowid(source, shape, kRowidAlias));
        } catch (const ComError&) {
            keyed = false; // a view has no rowid: the plain statement decides
        }
    }
    if (!keyed)
        result = connection->Execute(source);
    if (!result.returnsRows())
        return; // a statement that returns no rows ran; the recordset stays closed, as in ADO
    QList<QVariant> keys;
    if (keyed) {
        // The rowid comes off the columns and off the rows alike, so that field indexes match the
        // program's statement again.
        result.columns.removeFirst();
        for (auto& row : result.rows)
            keys.append(row.takeFirst());
    }
    // Typed while `result` still has its rows, since a column without a declared type is typed by
    // its values; the next call moves them away.
    const QList<FieldInfo> fields = fieldsOf(*connection, source, shape, result);
    openResult(connection, source, fields, std::move(result.rows));
    // Keys and table are set after openResult, which begins with reset and would wipe them.
    // `rows_` keeps the order of reading whatever the view does, so key i belongs to row i.
    for (int i = 0; i < keys.size(); ++i)
        rows_[i].key = keys[i];
    if (updatable) {
        table_ = shape.table;
        keyedByRowid_ = keyed;
        // Maps the lower-case name to the table's own spelling; writableFields takes a field
        // without an entry here for an expression.
        for (const Column& c : connection->knownColumnsOf(table_))
            tableColumns_.insert(c.name.toLower(), c.name);
    }
}

void Recordset::openResult(Connection* connection, const QString& source,
                           const QList<FieldInfo>& fields, QList<QList<QVariant>> rows)
{
    if (open_)
        raise(adErrObjectOpen);
    reset();
    connection_ = connection;
    source_ = source;
    fields_ = fields;
    rows_.reserve(rows.size());
    const qsizetype columns = fields_.size();
    // A text the same as the one above it in its column is shown the same: a date's text is
    // read once for the rows that repeat it.
    std::vector<std::pair<QVariant, QVariant>> above(static_cast<std::size_t>(columns));
    for (auto& values : rows) {
        Row row;
        row.values = std::move(values);
        row.values.resize(columns);
        for (qsizetype c = 0; c < columns; ++c) {
            QVariant& v = row.values[c];
            auto& [asRead, asShown] = above[std::size_t(c)];
            if (v.typeId() != QMetaType::QString) {
                showValue(v, fields_[c].type.type);
                continue;
            }
            if (asRead.typeId() == QMetaType::QString && v == asRead) {
                v = asShown;
                continue;
            }
            // Saved before showValue, which changes `v` in place: the pair must hold the text as
            // it came.
            asRead = v;
            showValue(v, fields_[c].type.type);
            asShown = v;
        }
        // The shown form serves as the original too, and keyCondition turns it back into a
        // literal.
        row.original = row.values;
        rows_.append(std::move(row));
    }
    open_ = true;
    rebuildView();
}

void Recordset::Close()
{
    requireOpen();
    // A pending edit is neither saved nor dropped here: the program calls Update or CancelUpdate
    // first.
    if (editMode_ != adEditNone)
        raise(adErrIllegalOperation);
    reset();
    open_ = false;
}

void Recordset::requireOpen() const
{
    if (!open_)
        raise(adErrObjectClosed);
}

void Recordset::requireUpdatable() const
{
    if (lockType_ == adLockReadOnly || table_.isEmpty())
        raise(adErrFeatureNotAvailable);
}

// ---- Position -------------------------------------------------------------------------------

void Recordset::rebuildView()
{
    view_.clear();
    view_.reserve(rows_.size());
    deletedInView_ = 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (!rows_[i].deleted && matchesFilter(rows_[i]))
            view_.append(i);
    if (!sortKeys_.isEmpty()) {
        // Stable, so rows with equal keys stay in the order they were read. A later key is looked
        // at when the ones before it are equal, and a descending key turns the sign round; wholly
        // equal rows return false both ways, as the sort requires.
        std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) {
            for (const auto& [index, descending] : sortKeys_) {
                const int c = compareValues(rows_[a].values[index], rows_[b].values[index]);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    position_ = 0;
}

int Recordset::visibleCount() const
{
    if (deletedInView_ == 0)
        return int(view_.size());
    return int(
        std::count_if(view_.begin(), view_.end(), [this](int i) { return !rows_[i].deleted; }));
}

// False before the first row, past the last one and on a row just deleted, whose place the
// position keeps until a move.
bool Recordset::hasCurrentRow() const
{
    return position_ >= 0 && position_ < view_.size() && !rows_[view_[position_]].deleted;
}

Recordset::Row& Recordset::currentRow()
{
    if (!hasCurrentRow())
        raise(adErrNoCurrentRecord);
    return rows_[view_[position_]];
}

const Recordset::Row& Recordset::currentRow() const
{
    if (!hasCurrentRow())
        raise(adErrNoCurrentRecord);
    return rows_[view_[position_]];
}

bool Recordset::BOF() const
{
    requireOpen();
    if (editMode_ == adEditAdd)
        return false;
    // A current row is a visible one: the rows are only counted when there is none.
    return position_ < 0 || (!hasCurrentRow() && visibleCount() == 0);
}

bool Recordset::EOF_() const
{
    requireOpen();
    if (editMode_ == adEditAdd)
        return false;
    // With no visible rows BOF and EOF_ are both true. On a deleted row with others still alive
    // both are false, though there is no current row to read.
    return position_ >= view_.size() || (!hasCurrentRow() && visibleCount() == 0);
}

void Recordset::finishPendingEdit()
{
    // An edit left open is saved by the move that follows it, as in ADO. When Update throws, the
    // move does not happen and the edit stays open.
    if (editMode_ != adEditNone)
        Update();
}

// The first row at or after `from` (step 1) or at or before it (step -1) that is not deleted.
int Recordset::nextLive(int from, int step) const
{
    // Running off the view gives its size or -1, the values that EOF_ and BOF test for.
    int p = from;
    while (p >= 0 && p < view_.size() && rows_[view_[p]].deleted)
        p += step;
    return p;
}

void Recordset::MoveFirst()
{
    requireOpen();
    finishPendingEdit();
    position_ = nextLive(0, 1);
}

void Recordset::MoveLast()
{
    requireOpen();
    finishPendingEdit();
    position_ = nextLive(int(view_.size()) - 1, -1);
    // In an empty view the search returns -1; 0 puts the position where MoveFirst puts it.
    if (position_ < 0 && view_.isEmpty())
        position_ = 0;
}

void Recordset::MoveNext()
{
    requireOpen();
    finishPendingEdit();
    // Moving from the last row to the end is allowed, moving on from there is not. On a deleted
    // row the search starts behind it, so a loop that deletes and then moves passes over no row;
    // once no visible row is left, EOF_ is true and MoveNext raises.
    if (EOF_())
        raise(adErrNoCurrentRecord);
    position_ = nextLive(position_ + 1, 1);
}

void Recordset::MovePrevious()
{
    requireOpen();
    finishPendingEdit();
    if (BOF())
        raise(adErrNoCurrentRecord);
    position_ = nextLive(position_ - 1, -1);
}

long Recordset::RecordCount() const
{
    requireOpen();
    return visibleCount();
}

long Recordset::AbsolutePosition() const
{
    requireOpen();
    if (visibleCount() == 0)
        return adPosUnknown;
    if (position_ < 0)
        return adPosBOF;
    if (position_ >= view_.size())
        return adPosEOF;
    if (deletedInView_ == 0)
        return position_ + 1;
    // One-based among the live rows: with four rows, the second deleted and `position_` at 2, the
    // loop adds 1 for the first and 0 for the second, and the answer is 2.
    long n = 1;
    for (int p = 0; p < position_; ++p)
        n += rows_[view_[p]].deleted ? 0 : 1;
    return n;
}

void Recordset::setAbsolutePosition(long position)
{
    requireOpen();
    finishPendingEdit();
    // Checked after the pending edit is saved, since a row just added raises the count.
    if (position < 1 || position > visibleCount())
        raise(kBadArguments);
    if (deletedInView_ == 0) {
        position_ = int(position - 1);
        return;
    }
    long n = 0;
    for (int p = 0; p < view_.size(); ++p) {
        if (!rows_[view_[p]].deleted && ++n == position) {
            position_ = p;
            return;
        }
    }
}

// ---- Filter and sort ------------------------------------------------------------------------

bool Recordset::matchesFilter(const Row& row) const
{
    if (filterGroups_.isEmpty())
        return true;
    // The groups are joined by OR and the criteria within one by AND: the first group that holds
    // entirely lets the row in, and the first criterion that fails ends its group.
    for (const auto& group : filterGroups_) {
        bool all = true;
        for (const Criterion& c : group) {
            const QVariant& v = row.values[c.field];
            bool ok;
            // Against null, `=` asks for NULL and `<>` for a value; the other operators match
            // nothing.
            if (lang::isNull(c.value)) {
                ok = c.op == "=" ? lang::isNull(v) : (c.op == "<>" && !lang::isNull(v));
            } else if (lang::isNull(v)) {
                // As in SQL, a NULL meets no comparison with a value, `<>` included.
                ok = false;
            } else if (c.op == "like") {
                ok = c.like.match(v.toString()).hasMatch();
            } else {
                const int r = compareValues(v, c.value);
                ok = c.op == "="    ? r == 0
                     : c.op == "<>" ? r != 0
                     : c.op == "<"  ? r < 0
                     : c.op == ">"  ? r > 0
                     : c.op == "<=" ? r <= 0
                                    : r >= 0;
            }
            if (!ok) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

void Recordset::setFilter(const QVariant& criteria)
{
    requireOpen();
    finishPendingEdit();
    // Gathered apart and stored at the end, so a text that cannot be read, or that names an
    // unknown field, leaves the former filter in force.
    QList<QList<Criterion>> groups;
    // Criteria that are not a text, such as the number 0, clear the filter as an empty text does.
    const QString text =
        criteria.metaType().id() == QMetaType::QString ? criteria.toString() : QString();
    if (!text.trimmed().isEmpty()) {
        // One criterion per match: name, operator, value, and the word or the end that follows.
        // `City like 'Par*' and Age >= 30 or Age = null` gives three matches in two groups: City
        // with Age >= 30, then Age = null. A name with a space needs its brackets.
        static const QRegularExpression clause(
            R"(\s*(\[[^\]]+\]|[\w@#$]+)\s*(<=|>=|<>|=|<|>|like\b)\s*('(?:[^']|'')*'|#[^#]*#|[-+]?\d+(?:\.\d+)?|null\b)\s*(and\b|or\b|$))",
            QRegularExpression::CaseInsensitiveOption);
        groups.append(QList<Criterion>());
        int offset = 0;
        while (offset < text.size()) {
            // Anchored where the last match ended, so text that fits no criterion is refused
            // instead of skipped.
            const auto m = clause.match(text, offset, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                raise(kBadArguments);
            QString name = m.captured(1);
            if (name.startsWith(u'['))
                name = name.mid(1, name.size() - 2);
            const int field = indexOf(name);
            if (field < 0)
                raise(adErrItemNotFound);
            const QString raw = m.captured(3);
            QVariant value;
            // `'O''Brien'` is kept as O'Brien; a bare number becomes a double, and null leaves the
            // value empty.
            if (raw.startsWith(u'\''))
                value = raw.mid(1, raw.size() - 2).replace("''", "'");
            else if (raw.startsWith(u'#'))
                value =
                    convertForField(raw.mid(1, raw.size() - 2), adDBTimeStamp).value_or(QVariant());
            else if (raw.compare("null", Qt::CaseInsensitive) != 0)
                value = raw.toDouble();
            Criterion criterion{field, m.captured(2).toLower(), value, {}};
            if (criterion.op == "like" && !lang::isNull(value)) {
                // Escaping comes first, so that a point in the pattern means a point; the escaped
                // star then becomes `.*`, and `a.b*` gives `^a\.b.*$`.
                QString pattern = QRegularExpression::escape(value.toString());
                pattern.replace("\\*", ".*").replace("%", ".*");
                criterion.like = QRegularExpression("^" + pattern + "$",
                                                    QRegularExpression::CaseInsensitiveOption);
            }
            groups.last().append(criterion);
            offset = int(m.capturedEnd(0));
            if (m.captured(4).compare("or", Qt::CaseInsensitive) == 0)
                groups.append(QList<Criterion>());
            else if (m.captured(4).isEmpty())
                break;
        }
    }
    filterGroups_ = groups;
    filter_ = groups.isEmpty() ? QVariant(0) : criteria;
    rebuildView();
}

void Recordset::setSort(const QString& order)
{
    requireOpen();
    finishPendingEdit();
    // `Name desc, [Birth date]` gives Name descending, then Birth date ascending. As in setFilter,
    // the former keys hold until the names are all found; an empty order leaves no keys and brings
    // the order of reading back.
    QList<std::pair<int, bool>> keys;
    for (const QString& part : order.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        // A single word is taken as the name, so a column that is itself called desc can be sorted
        // on.
        if (words.size() > 1 && (words.last().compare("desc", Qt::CaseInsensitive) == 0 ||
                                 words.last().compare("asc", Qt::CaseInsensitive) == 0)) {
            descending = words.takeLast().compare("desc", Qt::CaseInsensitive) == 0;
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const int index = indexOf(name);
        if (index < 0)
            raise(adErrItemNotFound);
        keys.append({index, descending});
    }
    sortKeys_ = keys;
    sort_ = order;
    rebuildView();
}

// ---- Writing back ---------------------------------------------------------------------------

QString Recordset::quotedName(const QString& name) const
{
    // SQLite and Oracle quote names with double quotes, SQL Server with brackets. The closing
    // character is doubled inside the name, so `a]b` becomes `[a]]b]`.
    if (embedded() || connection_->engine() == Engine::Oracle)
        return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}

QString Recordset::literal(const QVariant& value, long type) const
{
    if (lang::isNull(value))
        return "NULL";
    const bool server = !embedded();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // 17 digits bring the same double back when the text is read, which an equality in
        // keyCondition depends on: 0.1 is written 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime: {
        const QDateTime d = value.toDateTime();
        if (!server)
            return u'\'' + tsql::isoText(d) + u'\'';
        // Oracle's DATE holds whole seconds, and the format is spelled out so that the session's
        // own date format has no say.
        if (connection_->engine() == Engine::Oracle)
            return "TO_DATE('" + d.toString("yyyy-MM-dd HH:mm:ss") + "','YYYY-MM-DD HH24:MI:SS')";
        // Without hyphens SQL Server reads the date alike under whatever language its session has:
        // 20240305 is 5 March, not 3 May.
        return u'\'' + d.toString("yyyyMMdd HH:mm:ss.zzz") + u'\'';
    }
    case QMetaType::QByteArray:
        return (server && connection_->engine() != Engine::Oracle ? "0x" : "X'") +
               QString::fromLatin1(value.toByteArray().toHex()) +
               (server && connection_->engine() != Engine::Oracle ? "" : "'");
    default: {
        const QString quoted =
            u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        // SQL Server reads a literal without N in a code page and would lose letters outside it,
        // so texts for wide columns get the prefix.
        const bool unicode = type == adVarWChar || type == adWChar || type == adLongVarWChar;
        return server && unicode && connection_->engine() == Engine::SqlServer ? u'N' + quoted
                                                                               : quoted;
    }
    }
}

// The table's column written by each field: the first field of each column name; expression
// columns are not written.
QList<std::pair<int, QString>> Recordset::writableFields(const QSet<int>& among) const
{
    QList<std::pair<int, QString>> out;
    QSet<QString> seen;
    for (int i = 0; i < fields_.size(); ++i) {
        const QString key = fields_[i].name.toLower();
        if (seen.contains(key) || !tableColumns_.contains(key))
            continue;
        // Noted before `among` is looked at, so a second field of the same name is passed over
        // even when the first is not among those asked for: a statement must not set one column
        // twice.
        seen.insert(key);
        if (among.contains(i))
            out.append({i, tableColumns_.value(key)});
    }
    return out;
}

QString Recordset::keyCondition(const Row& row) const
{
    // The rowid finds the row whatever its values are now. Without it the row is looked for by the
    // values it was read with, so one that has been changed in the database since is not found.
    if (keyedByRowid_)
        return "rowid = " + QString::number(row.key.toLongLong());
    QSet<int> all;
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].type.definedSize < 8000) // long texts and binaries cannot be compared
            all.insert(i);
    QStringList terms;
    for (const auto& [index, column] : writableFields(all)) {
        // The original values, not the edited ones, as the database still holds those. `= NULL` is
        // true for no row in SQL, hence IS NULL.
        const QVariant& v = row.original[index];
        terms.append(lang::isNull(v)
                         ? quotedName(column) + " IS NULL"
                         : quotedName(column) + " = " + literal(v, fields_[index].type.type));
    }
    // With nothing to compare, the condition matches no row; an empty one would reach the whole
    // table.
    return terms.isEmpty() ? QStringLiteral("1 = 0") : terms.join(" AND ");
}

long Recordset::run(const QString& sql)
{
    // Stays -1 when no count is reported, which requireOneRow lets pass.
    long affected = -1;
    if (embedded()) {
        sqlite::Step step;
        step.sql = sql;
        connection_->executeSteps({step}, &affected);
    } else {
        connection_->Execute(sql, &affected);
    }
    return affected;
}

void Recordset::requireOneRow(long affected)
{
    if (affected != 0)
        return;
    // A count of 0 means that the row is gone or no longer has its original values. The error goes
    // into the connection's Errors before it is thrown, so a program that reads that collection
    // finds it there too.
    const Error e{kRowNotFound, 0, "",
                  "Row cannot be located for updating. Some values may have been changed "
                  "since it was last read.",
                  "Microsoft Cursor Engine"};
    connection_->Errors().Add(e);
    throw ComError(e);
}

void Recordset::writeInsert(Row& row)
{
    QStringList columns, values;
    // Columns the program did not assign are left out, so that the database's defaults apply. With
    // none assigned, DEFAULT VALUES stands in for the two lists, which may not be empty.
    for (const auto& [index, column] : writableFields(assigned_)) {
        columns.append(quotedName(column));
        values.append(literal(row.values[index], fields_[index].type.type));
    }
    const QString table = quotedName(table_);
    run(columns.isEmpty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                          : "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                                values.join(", ") + ")");
    if (!keyedByRowid_)
        return;
    // The row as stored: defaults and identities filled in by the database.
    sqlite::Step step;
    // SQLite keeps this number per connection, so it is asked for before another INSERT can run
    // there.
    step.sql = "SELECT last_insert_rowid()";
    row.key = connection_->continueSteps({step}).rows.value(0).value(0);
    QSet<int> all;
    for (int i = 0; i < fields_.size(); ++i)
        all.insert(i);
    const auto stored = writableFields(all);
    QStringList names;
    for (const auto& [index, column] : stored)
        names.append(quotedName(column));
    if (names.isEmpty())
        return;
    step.sql = "SELECT " + names.join(", ") + " FROM " + table +
               " WHERE rowid = " + QString::number(row.key.toLongLong());
    const QueryResult back = connection_->continueSteps({step});
    if (back.rows.isEmpty())
        return;
    // Column k of the answer belongs to `stored[k]`, whose first part is the field's index. Fields
    // without a column in the table keep what they had.
    for (int k = 0; k < stored.size(); ++k) {
        const int index = stored[k].first;
        QVariant value = back.rows[0].value(k);
        showValue(value, fields_[index].type.type);
        row.values[index] = value;
    }
}

void Recordset::writeUpdate(Row& row)
{
    QStringList sets;
    for (const auto& [index, column] : writableFields(assigned_))
        sets.append(quotedName(column) + " = " +
                    literal(row.values[index], fields_[index].type.type));
    // Assignments to expression columns alone leave nothing to write, and an UPDATE with an empty
    // SET is not valid SQL.
    if (sets.isEmpty())
        return;
    requireOneRow(run("UPDATE " + quotedName(table_) + " SET " + sets.join(", ") + " WHERE " +
                      keyCondition(row)));
}

void Recordset::AddNew()
{
    requireOpen();
    requireUpdatable();
    finishPendingEdit();
    pending_ = Row();
    for (int i = 0; i < fields_.size(); ++i)
        pending_.values.append(QVariant());
    assigned_.clear();
    // Taken after finishPendingEdit, which may itself have added a row and moved the position.
    positionBeforeAdd_ = position_;
    editMode_ = adEditAdd;
}

void Recordset::Update()
{
    requireOpen();
    if (editMode_ == adEditNone)
        return;
    requireUpdatable();
    // A copy: if writing throws, `pending_`, `assigned_` and the edit mode are as before, and the
    // program can correct the values or cancel.
    Row row = pending_;
    if (editMode_ == adEditAdd) {
        writeInsert(row);
        row.original = row.values;
        rows_.append(row);
        // The new row goes to the end of the view and becomes current, whatever the filter and
        // sort say; they apply to it at the next rebuildView.
        view_.append(int(rows_.size()) - 1);
        position_ = int(view_.size()) - 1;
    } else {
        writeUpdate(row);
        row.original = row.values;
        rows_[view_[position_]] = row;
    }
    pending_ = Row();
    assigned_.clear();
    editMode_ = adEditNone;
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (editMode_ == adEditAdd)
        position_ = positionBeforeAdd_;
    pending_ = Row();
    assigned_.clear();
    editMode_ = adEditNone;
}

void Recordset::Delete()
{
    requireOpen();
    requireUpdatable();
    // A row being added is not in the database yet: deleting it means dropping the edit.
    if (editMode_ == adEditAdd) {
        CancelUpdate();
        return;
    }
    CancelUpdate();
    Row& row = currentRow();
    requireOneRow(run("DELETE FROM " + quotedName(table_) + " WHERE " + keyCondition(row)));
    // Marked once the statement has gone through. The row stays in `view_`, so that the position
    // remains valid and the next move starts from here; rebuildView leaves it out later.
    row.deleted = true;
    ++deletedInView_;
}

// ---- Execute --------------------------------------------------------------------------------

namespace
{
// `table_` stays empty on this road, so a recordset made here refuses setValue, AddNew and Delete;
// writing back needs Recordset::Open. A statement without rows gives a closed recordset.
Recordset withRows(Connection& connection, const QString& commandText, QueryResult result)
{
    Recordset rs;
    if (result.returnsRows()) {
        const SelectShape shape = shapeOf(commandText);
        rs.openResult(&connection, commandText, fieldsOf(connection, commandText, shape, result),
                      std::move(result.rows));
    }
    return rs;
}
} // namespace

Recordset Execute(Connection& connection, const QString& commandText, long* recordsAffected)
{
    return withRows(connection, commandText, connection.Execute(commandText, recordsAffected));
}

Recordset Execute(Connection& connection, const QString& commandText, const QVariantList& values,
                  long* recordsAffected)
{
    return withRows(connection, commandText,
                    connection.Execute(commandText, values, recordsAffected));
}

} // namespace ado
