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

template <typename T> const T* TranslationCache::Kept<T>::keep(const QString& key, T value)
{
    if (capacity_ <= 0)
        return nullptr;
    if (kept_.size() >= capacity_ && !order_.isEmpty())
        kept_.remove(order_.takeFirst());
    order_.append(key);
    return &*kept_.insert(key, std::move(value));
}

Translation TranslationCache::translate(const QString& tsql, bool bindValues)
{
    if (const Translation* known = translations_.find(tsql))
        return *known;
    if (bindValues && tsql.contains(QLatin1String("VALUES"), Qt::CaseInsensitive)) {
        if (std::optional<Translation> bound = translateShape(tsql))
            return std::move(*bound);
    }
    Translation t = sqlite::translate(tsql, columns_.lookup());
    // A batch that changes the schema is translated afresh each time: the cache is emptied
    // after it runs anyway.
    if (!ColumnCache::changesSchema(t.steps))
        translations_.keep(tsql, t);
    return t;
}

// The batch's translation by its shape with its values bound, or nothing when it has no values
// to take out or its shape cannot serve (then it is translated as written, which also reports
// its errors as they read).
std::optional<Translation> TranslationCache::translateShape(const QString& tsql)
{
    std::optional<Parameterized> p;
    try {
        p = parameterize(tsql, tokenize(tsql));
    } catch (const TranslateError&) {
        return std::nullopt;
    }
    if (!p)
        return std::nullopt;
    const Shape* shape = shapes_.find(p->shape);
    Shape made;
    if (!shape) {
        made.valueSlots = p->valueSlots;
        made.translation =
            sqlite::translate(withParameters(*p), columns_.lookup(), made.valueSlots);
        if (!made.translation.error.isEmpty() || ColumnCache::changesSchema(made.translation.steps))
            made.translation = Translation{};
        shape = shapes_.keep(p->shape, made);
        if (!shape)
            shape = &made;
    }
    if (shape->translation.steps.isEmpty())
        return std::nullopt;
    Translation t = shape->translation;
    if (!bindValues(shape->valueSlots, *p, t.parameters))
        return std::nullopt;
    return t;
}

QString TranslationCache::boundKey(const QString& tsql, const QList<Parameter>& values)
{
    // A NULL is translated as a text; the kinds of the values lead, one character each.
    QString key;
    key.reserve(values.size() + 1 + tsql.size());
    for (const Parameter& v : values)
        key += QChar(char16_t(u'a' + (v.kind == Parameter::Null ? Parameter::Text : v.kind)));
    key += u'|';
    key += tsql;
    return key;
}

Translation TranslationCache::translateBound(const QString& tsql, const QList<Parameter>& values,
                                             const QString& key)
{
    const Shape* shape = bound_.find(key);
    Shape made;
    if (!shape) {
        QList<Parameter::Kind> kinds;
        kinds.reserve(values.size());
        for (const Parameter& v : values)
            kinds.append(v.kind);
        std::optional<Tokens> tokens;
        try {
            tokens = withPlaceholders(tokenize(tsql), kinds, made.valueSlots);
        } catch (const TranslateError& e) {
            made.translation.error = e.text();
            made.translation.native = e.native();
            return made.translation;
        }
        if (!tokens) {
            made.translation.error =
                QStringLiteral("the statement has another count of \"?\" than the %1 values given")
                    .arg(values.size());
            return made.translation;
        }
        made.translation = sqlite::translate(*tokens, columns_.lookup(), made.valueSlots);
        // A batch that changes the schema is translated afresh each time (the cache is emptied
        // after it runs anyway), as is one that did not translate.
        if (!made.translation.error.isEmpty() || ColumnCache::changesSchema(made.translation.steps))
            return made.translation;
        shape = bound_.keep(key, made);
        if (!shape)
            shape = &made;
    }
    Translation t = shape->translation;
    t.parameters = values;
    for (int v = 0; v < values.size(); ++v) {
        if (const int native = fitValue(shape->valueSlots[v], t.parameters[v])) {
            t.steps.clear();
            t.parameters.clear();
            t.error = fitError(shape->valueSlots[v], values[v], native);
            t.native = native;
            return t;
        }
    }
    return t;
}

void TranslationCache::clear()
{
    columns_.clear();
    translations_.clear();
    shapes_.clear();
    bound_.clear();
}

} // namespace sqlite
