// Grid pages as keyset pages on the embedded engine.
#include "platform/ado/keyset_pages.h"

#include "platform/ado/sqlite_rows.h"
#include "platform/sqlite/page_plan.h"
#include "platform/sqlite/sqlite_api.h"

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

// The rows that follow `anchor` in the plan's order, SQLite's NULLs first going up and last
// going down, as SQL Server orders them; `binds` gets the values in the order of the "?".
QString afterAnchor(const sqlite::PagePlan& plan, const QVariantList& anchor, QVariantList& binds)
{
    QStringList alternatives;
    QStringList equal;
    QVariantList equalBinds;
    for (qsizetype i = 0; i < plan.order.size(); ++i) {
        const sqlite::PagePlan::Term& t = plan.order[i];
        const QVariant& v = anchor.value(i);
        const bool null = !v.isValid() || v.isNull();
        QString after;
        if (null)
            after = t.descending ? QString() : t.sql + QStringLiteral(" IS NOT NULL");
        else if (!t.descending)
            after = t.sql + QStringLiteral(" > ?");
        else if (namesKey(t.sql, plan.key))
            after = t.sql + QStringLiteral(" < ?");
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

// Runs `sql` with `binds` into `result` (its columns only when it has none yet).
KeysetPages::Outcome runInto(sqlite3* db, StatementCache& statements, const QString& sql,
                             const QVariantList& binds, QueryResult& result,
                             EngineFailure& failure)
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

} // namespace

void KeysetPages::clear()
{
    version_ = Version();
    uniqueKeys_.clear();
    shapes_.clear();
}

KeysetPages::Version KeysetPages::versionOf(sqlite3* db, StatementCache& statements) const
{
    return {sqlite3_total_changes64(db),
            statements.number(db, QByteArrayLiteral("PRAGMA data_version")),
            statements.number(db, QByteArrayLiteral("PRAGMA schema_version"))};
}

bool KeysetPages::keyIsUnique(sqlite3* db, StatementCache& statements,
                              const sqlite::PagePlan& plan)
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
        for (const QVariantList& index :
             rowsOf(db, statements, QStringLiteral("PRAGMA index_list(%1)").arg(quoted(plan.table)))) {
            if (index.size() < 5 || index[2].toInt() != 1 || index[4].toInt() != 0)
                continue;
            const QList<QVariantList> parts = rowsOf(
                db, statements, QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index[1].toString())));
            if (parts.size() == 1 && parts[0].size() > 2 &&
                parts[0][2].toString().compare(plan.key, Qt::CaseInsensitive) == 0)
                unique = true;
        }
    }
    uniqueKeys_.insert(id, unique);
    return unique;
}

bool KeysetPages::extend(sqlite3* db, StatementCache& statements, const sqlite::PagePlan& plan,
                         Shape& shape, qsizetype wanted, EngineFailure& failure)
{
    QStringList values;
    for (const sqlite::PagePlan::Term& t : plan.order)
        values.append(t.sql);
    QVariantList binds;
    QString where = plan.condition;
    if (!shape.anchors.isEmpty()) {
        const QString after = afterAnchor(plan, shape.anchors.last(), binds);
        where =
            where.isEmpty() ? after : QLatin1Char('(') + where + QStringLiteral(") AND ") + after;
    }
    const QString sql = QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) +
                        QLatin1Char(' ') + plan.source +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                        QStringLiteral(" ORDER BY ") + plan.orderBy;
    int rc = SQLITE_OK;
    const StatementCache::Lease s = statements.prepare(db, sql.toUtf8(), rc);
    if (!s) {
        failure = sqliteFailure(db, rc == SQLITE_OK ? SQLITE_MISUSE : rc);
        return false;
    }
    for (int i = 0; i < binds.size(); ++i)
        bindValue(s.get(), i + 1, binds[i]);
    qint64 row = 0;
    while (shape.anchors.size() < wanted && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (++row < plan.size)
            continue;
        row = 0;
        QVariantList anchor;
        for (int c = 0; c < values.size(); ++c)
            anchor.append(columnValue(s.get(), c));
        shape.anchors.append(anchor);
    }
    if (shape.anchors.size() < wanted) {
        if (rc != SQLITE_DONE) {
            failure = sqliteFailure(db, rc);
            return false;
        }
        shape.ended = true;
    }
    return true;
}

KeysetPages::Outcome KeysetPages::run(sqlite3* db, StatementCache& statements,
                                      const sqlite::PagePlan& plan, QueryResult& result,
                                      EngineFailure& failure)
{
    if (!db || plan.size <= 0 || plan.order.isEmpty() || result.returnsRows())
        return Outcome::AsWritten;
    const Version now = versionOf(db, statements);
    if (now.schema != version_.schema)
        uniqueKeys_.clear();
    if (!(now == version_))
        shapes_.clear();
    version_ = now;
    if (!keyIsUnique(db, statements, plan))
        return Outcome::AsWritten;
    // Inside a transaction the rows may still be rolled back: nothing is remembered.
    if (plan.skip == 0 || plan.skip % plan.size != 0 || !sqlite3_get_autocommit(db))
        return runInto(db, statements, plan.statement(plan.skip == 0 ? plan.rowsAfter({}) : plan.offsetRows()),
                       {}, result, failure);
    const QString id = plan.source + QLatin1Char('\n') + plan.condition + QLatin1Char('\n') +
                       plan.orderBy + QLatin1Char('\n') + QString::number(plan.size);
    if (!shapes_.contains(id) && shapes_.size() >= kShapesKept)
        shapes_.clear();
    Shape& shape = shapes_[id];
    const qsizetype wanted = qsizetype(plan.skip / plan.size);
    if (shape.anchors.size() < wanted && !shape.ended &&
        !extend(db, statements, plan, shape, wanted, failure)) {
        shapes_.remove(id);
        return Outcome::Failed;
    }
    QVariantList binds;
    const QString after = shape.anchors.size() < wanted
                              ? QStringLiteral("0") // past the last row
                              : afterAnchor(plan, shape.anchors[wanted - 1], binds);
    return runInto(db, statements, plan.statement(plan.rowsAfter(after)), binds, result, failure);
}

} // namespace ado
