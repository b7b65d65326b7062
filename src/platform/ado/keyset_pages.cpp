// Grid pages as keyset pages on the embedded engine.
#include "platform/ado/keyset_pages.h"

#include "platform/ado/sqlite_rows.h"
#include "platform/sqlite/page_plan.h"
#include "platform/sqlite/sqlite_api.h"

#include <algorithm>
#include <utility>

namespace ado
{

namespace
{

constexpr qsizetype kShapesKept = 32;

QList<QVariantList> rowsOf(sqlite3* db, StatementCache& statements, const QString& sql)
{
    int rc = SQLITE_OK;
    const StatementCache::Lease s = statements.prepare(db, sql.toUtf8(), rc);
    QueryResult result;
    if (s)
        readRows(s.get(), &result);
    return result.rows;
}

QString quoted(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

void bindValue(sqlite3_stmt* statement, int index, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, index, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// The term names the key itself ("ID", "T"."ID", [ID]): never NULL.
bool namesKey(const QString& termSql, const QString& key)
{
    QString name = termSql;
    name.remove(QLatin1Char('"')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return name.compare(key, Qt::CaseInsensitive) == 0 ||
           name.endsWith(QLatin1Char('.') + key, Qt::CaseInsensitive);
}

// The rows that follow `anchor` in the order of `terms`, SQLite's NULLs first going up and last
// going down, as SQL Server orders them; `binds` gets the values in the order of the "?". With
// `andAnchor` the anchor's own row too: the last term, the key, compared inclusively, so that an
// index on the key still serves the condition.
QString afterAnchor(const QList<sqlite::PagePlan::Term>& terms, const QString& key,
                    const QVariantList& anchor, QVariantList& binds, bool andAnchor = false)
{
    QStringList alternatives;
    QStringList equal;
    QVariantList equalBinds;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const sqlite::PagePlan::Term& t = terms[i];
        const QVariant& v = anchor.value(i);
        const bool null = !v.isValid() || v.isNull();
        const bool inclusive = andAnchor && i == terms.size() - 1;
        QString after;
        if (null)
            after = t.descending ? QString() : t.sql + QStringLiteral(" IS NOT NULL");
        else if (!t.descending)
            after = t.sql + (inclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?"));
        else if (namesKey(t.sql, key))
            after = t.sql + (inclusive ? QStringLiteral(" <= ?") : QStringLiteral(" < ?"));
        else
            after = QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(t.sql);
        if (!after.isEmpty()) {
            alternatives.append(QStringList(equal + QStringList{after}).join(" AND "));
            binds += equalBinds;
            if (!null)
                binds.append(v);
        }
        equal.append(t.sql + (null ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?")));
        if (!null)
            equalBinds.append(v);
    }
    if (alternatives.isEmpty())
        return QStringLiteral("0");
    if (alternatives.size() == 1)
        return alternatives.first();
    return QStringLiteral("((") + alternatives.join(QStringLiteral(") OR (")) +
           QStringLiteral("))");
}

QList<sqlite::PagePlan::Term> reversedTerms(QList<sqlite::PagePlan::Term> terms)
{
    for (sqlite::PagePlan::Term& t : terms)
        t.descending = !t.descending;
    return terms;
}

// Runs `sql` with `binds` into `result` (its columns only when it has none yet).
KeysetPages::Outcome runInto(sqlite3* db, StatementCache& statements, const QString& sql,
                             const QVariantList& binds, QueryResult& result, EngineFailure& failure)
{
    int rc = SQLITE_OK;
    const StatementCache::Lease s = statements.prepare(db, sql.toUtf8(), rc);
    if (!s) {
        failure = sqliteFailure(db, rc == SQLITE_OK ? SQLITE_MISUSE : rc);
        return KeysetPages::Outcome::Failed;
    }
    for (int i = 0; i < binds.size(); ++i)
        bindValue(s.get(), i + 1, binds[i]);
    result.columns += statements.columns(s);
    rc = readRows(s.get(), &result);
    if (rc != SQLITE_DONE) {
        failure = sqliteFailure(db, rc);
        return KeysetPages::Outcome::Failed;
    }
    return KeysetPages::Outcome::Done;
}

// One read for a count and the page it places, when the connection has no transaction open:
// both then see the same rows, whatever another connection commits in between.
class OneRead
{
  public:
    explicit OneRead(sqlite3* db) : db_(sqlite3_get_autocommit(db) ? db : nullptr)
    {
        if (db_ && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            db_ = nullptr;
    }
    ~OneRead()
    {
        // A read that cannot commit has nothing to keep.
        if (db_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    OneRead(const OneRead&) = delete;
    OneRead& operator=(const OneRead&) = delete;

  private:
    sqlite3* db_;
};

} // namespace

void KeysetPages::clear()
{
    schema_ = -1;
    uniqueKeys_.clear();
    served_.clear();
    counted_.clear();
}

bool KeysetPages::keyIsUnique(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan)
{
    const QString id = plan.table.toUpper() + QLatin1Char('\n') + plan.key.toUpper();
    if (auto it = uniqueKeys_.constFind(id); it != uniqueKeys_.cend())
        return *it;
    // cid, name, type, notnull, dflt_value, pk
    const QList<QVariantList> columns =
        rowsOf(db, statements, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(plan.table)));
    int keyParts = 0;
    bool keyIsPrimary = false, keyNotNull = false;
    for (const QVariantList& c : columns) {
        if (c.size() < 6)
            continue;
        const bool isKey = c[1].toString().compare(plan.key, Qt::CaseInsensitive) == 0;
        if (c[5].toInt() > 0) {
            ++keyParts;
            keyIsPrimary = keyIsPrimary || isKey;
        }
        if (isKey)
            keyNotNull =
                c[3].toInt() != 0 ||
                (c[5].toInt() > 0 && c[2].toString().compare("INTEGER", Qt::CaseInsensitive) == 0);
    }
    bool unique = keyNotNull && keyIsPrimary && keyParts == 1;
    if (keyNotNull && !unique) {
        // seq, name, unique, origin, partial
        for (const QVariantList& index : rowsOf(
                 db, statements, QStringLiteral("PRAGMA index_list(%1)").arg(quoted(plan.table)))) {
            if (index.size() < 5 || index[2].toInt() != 1 || index[4].toInt() != 0)
                continue;
            const QList<QVariantList> parts =
                rowsOf(db, statements,
                       QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index[1].toString())));
            if (parts.size() == 1 && parts[0].size() > 2 &&
                parts[0][2].toString().compare(plan.key, Qt::CaseInsensitive) == 0)
                unique = true;
        }
    }
    uniqueKeys_.insert(id, unique);
    return unique;
}

std::optional<KeysetPages::Bounds> KeysetPages::keyBounds(const sqlite::PagePlan& plan,
                                                          const Served& served)
{
    // Ordered by the key alone, the ordering values of the rows served are their keys: nothing
    // to read again, and the page follows the rows shown even when they were deleted since.
    // Whole numbers only, so that a key shown in another form is read back by the engine. The
    // rows may have been served in the other order: the bounds are put in the plan's.
    const auto whole = [](const QVariant& v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    };
    if (plan.order.size() != 1 || !namesKey(plan.order[0].sql, plan.key) ||
        !whole(served.firstKey) || !whole(served.lastKey))
        return std::nullopt;
    qint64 first = served.firstKey.toLongLong(), last = served.lastKey.toLongLong();
    if ((first > last) != plan.order[0].descending)
        std::swap(first, last);
    return Bounds{{first}, {last}};
}

std::optional<KeysetPages::Bounds> KeysetPages::boundsOf(sqlite3* db, StatementCache& statements,
                                                         const sqlite::PagePlan& plan,
                                                         const Served& served)
{
    // The two rows by their keys, put in the plan's order by the engine itself (its collations
    // included); a row deleted since leaves the page without its bounds.
    QStringList values;
    for (const sqlite::PagePlan::Term& t : plan.order)
        values.append(t.sql);
    const QString sql = QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) +
                        QLatin1Char(' ') + plan.source + QStringLiteral(" WHERE ") +
                        quoted(plan.key) + QStringLiteral(" IN (?, ?) ORDER BY ") + plan.orderBy;
    QueryResult rows;
    EngineFailure failure;
    if (runInto(db, statements, sql, {served.firstKey, served.lastKey}, rows, failure) !=
        Outcome::Done)
        return std::nullopt;
    const bool one = served.firstKey == served.lastKey;
    if (rows.rows.size() != (one ? 1 : 2))
        return std::nullopt;
    return Bounds{rows.rows.first(), rows.rows.last()};
}

void KeysetPages::remember(const QString& shape, const sqlite::PagePlan& plan,
                           const QueryResult& result)
{
    qsizetype column = -1;
    for (qsizetype c = 0; c < result.columns.size() && column < 0; ++c)
        if (result.columns[c].name.compare(plan.key, Qt::CaseInsensitive) == 0)
            column = c;
    if (column < 0 || result.rows.isEmpty()) {
        served_.remove(shape);
        return;
    }
    if (!served_.contains(shape) && served_.size() >= kShapesKept)
        served_.clear();
    served_.insert(shape,
                   Served{plan.skip, qint64(result.rows.size()), result.rows.first().value(column),
                          result.rows.last().value(column)});
}

QString KeysetPages::byPlace(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan,
                             const QString& shape, bool& turned, EngineFailure& failure)
{
    // The database as this read sees it: a read begins its snapshot, and the data version is the
    // snapshot's, with this connection's changes counted apart (its own transaction's writes
    // leave the version as it was until they commit; a count made while it writes is not kept).
    statements.number(db, QByteArrayLiteral("PRAGMA schema_version"));
    unsigned int version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    const qint64 changes = sqlite3_total_changes64(db);
    const bool writing = sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
    const auto known = counted_.constFind(shape);
    std::optional<qint64> rows;
    if (known != counted_.cend() && !writing && known->version == version &&
        known->changes == changes)
        rows = known->rows;
    // A page before the middle of the rows as they were last counted is skipped to from the
    // start: no count is needed for that.
    const bool nearStart = known != counted_.cend() && plan.skip <= known->rows / 2;
    if (!rows && !nearStart) {
        QueryResult counted;
        if (runInto(db, statements, plan.countRows(), {}, counted, failure) != Outcome::Done)
            return {};
        rows = counted.rows.value(0).value(0).toLongLong();
        if (writing) {
            counted_.remove(shape);
        } else {
            if (!counted_.contains(shape) && counted_.size() >= kShapesKept)
                counted_.clear();
            counted_.insert(shape, Counted{version, changes, *rows});
        }
    }
    if (!rows || plan.skip <= *rows / 2)
        return plan.statementAfter({}, plan.skip);
    const qint64 end = std::min(plan.skip + plan.size, *rows);
    return plan.statementBefore({}, *rows - end, std::max<qint64>(0, end - plan.skip), turned);
}

KeysetPages::Outcome KeysetPages::run(sqlite3* db, StatementCache& statements,
                                      const sqlite::PagePlan& plan, qint64 schemaVersion,
                                      QueryResult& result, EngineFailure& failure)
{
    if (!db || plan.size <= 0 || plan.order.isEmpty() || result.returnsRows())
        return Outcome::AsWritten;
    const qint64 schema = schemaVersion >= 0
                              ? schemaVersion
                              : statements.number(db, QByteArrayLiteral("PRAGMA schema_version"));
    if (schema != schema_) {
        uniqueKeys_.clear();
        served_.clear();
        counted_.clear();
        schema_ = schema;
    }
    // A key that may repeat or be NULL: the statement's own NOT IN decides which rows the page
    // holds.
    if (!keyIsUnique(db, statements, plan))
        return Outcome::AsWritten;

    const QString shape =
        plan.source + QLatin1Char('\n') + plan.condition + QLatin1Char('\n') + plan.orderBy;
    const Served served = served_.value(shape);
    const bool next = served.skip >= 0 && plan.skip == served.skip + served.size;
    const bool previous = served.skip >= 0 && plan.skip + plan.size == served.skip;
    // The page shown asked again (a refresh, other columns): from its first row on, so that it
    // shows the same rows, with those another connection added or removed among them.
    const bool same = served.skip >= 0 && plan.skip == served.skip;
    QString statement;
    QVariantList binds;
    bool turned = false; // the rows come in the opposite order
    if (plan.skip == 0) {
        statement = plan.statementAfter({});
    } else if (next || previous || same) {
        std::optional<Bounds> bounds = keyBounds(plan, served);
        if (!bounds)
            bounds = boundsOf(db, statements, plan, served);
        if (bounds && same) {
            statement =
                plan.statementAfter(afterAnchor(plan.order, plan.key, bounds->first, binds, true));
        } else if (bounds && next) {
            statement = plan.statementAfter(afterAnchor(plan.order, plan.key, bounds->last, binds));
        } else if (bounds) {
            statement = plan.statementBefore(
                afterAnchor(reversedTerms(plan.order), plan.key, bounds->first, binds), 0,
                plan.size, turned);
        }
    }
    // Any other page, or one whose bounds are gone: at its place.
    std::optional<OneRead> read;
    if (statement.isEmpty()) {
        read.emplace(db);
        statement = byPlace(db, statements, plan, shape, turned, failure);
        if (statement.isEmpty()) {
            served_.remove(shape);
            return Outcome::Failed;
        }
    }
    const Outcome outcome = runInto(db, statements, statement, binds, result, failure);
    if (turned)
        std::reverse(result.rows.begin(), result.rows.end());
    if (outcome == Outcome::Done)
        remember(shape, plan, result);
    else
        served_.remove(shape);
    return outcome;
}

} // namespace ado
