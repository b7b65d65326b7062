// Finds and reads the schema scripts an empty embedded database is created from.
#include "platform/sqlite/translator_schema.h"

#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sqlite
{

QString schemaScript(const QString& database, QString* error)
{
    const QString base =
        database.compare(QLatin1String("DM_ESTADISTICAS"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("schema_estadisticas")
            : QStringLiteral("schema");
    const QString file = base + QStringLiteral(".sql");
    QStringList folders;
    if (QString env = qEnvironmentVariable("STATION_DB_DIR"); !env.isEmpty())
        folders << env;
    folders << platform::programFolder() + QStringLiteral("/db");
    if (QCoreApplication::instance()) {
        const QString exe = QCoreApplication::applicationDirPath();
        folders << exe + QStringLiteral("/db") << exe + QStringLiteral("/../db");
    }
    // This file sits in src/platform/sqlite of the source tree, beside db/.
    folders << QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../../db");
    for (const QString& folder : folders) {
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString script = QString::fromUtf8(f.readAll());
        // What only the embedded engine can hold, from the same folder, after the tables.
        QFile embedded(QDir(folder).filePath(base + QStringLiteral("_embebido.sql")));
        if (embedded.open(QIODevice::ReadOnly))
            script += QStringLiteral("\nGO\n") + QString::fromUtf8(embedded.readAll());
        return script;
    }
    if (error)
        *error = QStringLiteral("schema script %1 not found").arg(file);
    return {};
}

} // namespace sqlite
