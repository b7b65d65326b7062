// The translator tests' engine: ado::Connection on a SQLite file, results as plain rows.
#include "translator_engine.h"

#include <QFileInfo>
#include <QStringList>

namespace translatortest
{

// Splits `path` into folder and base name for the connection string: /tmp/x/NAME.db gives
// Server=sqlite:/tmp/x and Database=NAME.
Engine::Engine(const QString& path)
{
    QFileInfo file(path);
    // Set before Open, since it decides whether a missing file may be created there.
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=%2;")
                .arg(file.absolutePath(), file.completeBaseName()));
}

// NULL is tested before `withTypes`, so it never carries a type. A success without rows gives an
// empty string.
std::string rowsText(const BatchResult& r, bool withTypes)
{
    if (!r.error.isEmpty())
        return "ERROR: " + r.error.toStdString();
    QStringList rows;
    for (const QVariantList& row : r.rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull()  ? QStringLiteral("NULL")
                      : withTypes ? QString::fromLatin1(v.typeName()) + u':' + v.toString()
                                  : v.toString());
        rows << cells.join(u'|');
    }
    return rows.join(u';').toStdString();
}

// An ado::ComError becomes text in `error`, so tests compare failures like results; other
// exceptions pass through. Columns and rows are copied after Execute returns, so a batch that
// fails there leaves both empty.
BatchResult Engine::run(const QString& tsql)
{
    BatchResult r;
    try {
        ado::QueryResult q = cn.Execute(tsql);
        for (const ado::Column& c : q.columns)
            r.columns << c.name;
        for (const auto& row : q.rows)
            r.rows << QVariantList(row.begin(), row.end());
    } catch (const ado::ComError& e) {
        r.error = QStringLiteral("%1: %2").arg(e.error().NativeError).arg(e.error().Original);
    }
    return r;
}

QList<QPair<QString, QString>> Engine::columns(const QString& table)
{
    QList<QPair<QString, QString>> out;
    for (const ado::Column& c : cn.columnsOf(table))
        out.append({c.name, c.declaredType});
    return out;
}

} // namespace translatortest
