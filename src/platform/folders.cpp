// The program folder and case-insensitive file look-up within it.
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {
QString& overrideFolder()
{
    static QString f;
    return f;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("STATION_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString& folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return exact;
}

QString programFile(const QString& name) { return findFileNoCase(programFolder(), name); }

bool createPrivateFile(const QString& path)
{
    QFile f(path);
    if (f.exists())
        return true;
    // Created with its permissions, never readable by others for a moment.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        return f.exists();
    return true;
}

} // namespace platform
