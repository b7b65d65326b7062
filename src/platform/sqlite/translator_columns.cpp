// The column cache a connection can keep between batches.
#include "platform/sqlite/translator_columns.h"

namespace sqlite
{

ColumnLookup ColumnCache::lookup()
{
    return [this](const QString& table) {
        const QString key = table.toUpper();
        auto it = columns_.constFind(key);
        if (it != columns_.constEnd())
            return *it;
        auto columns = source_ ? source_(table) : QList<QPair<QString, QString>>{};
        if (!columns.isEmpty()) // an unknown table may be created later
            columns_.insert(key, columns);
        return columns;
    };
}

bool ColumnCache::changesSchema(const QList<Step>& steps)
{
    for (const Step& s : steps) {
        const QStringView sql = QStringView(s.sql).trimmed();
        if (sql.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive) || changesSchema(s.then) ||
            changesSchema(s.otherwise))
            return true;
    }
    return false;
}

Translation TranslationCache::translate(const QString& tsql)
{
    auto known = translations_.constFind(tsql);
    if (known != translations_.constEnd())
        return *known;
    Translation t = sqlite::translate(tsql, columns_.lookup());
    // A batch that changes the schema is translated afresh each time: the cache is emptied
    // after it runs anyway.
    if (ColumnCache::changesSchema(t.steps) || capacity_ <= 0)
        return t;
    if (translations_.size() >= capacity_ && !order_.isEmpty())
        translations_.remove(order_.takeFirst());
    translations_.insert(tsql, t);
    order_.append(tsql);
    return t;
}

void TranslationCache::clear()
{
    columns_.clear();
    translations_.clear();
    order_.clear();
}

} // namespace sqlite
