// The installation settings file: read once per change of the file, written whole and
// owner-only.
#include "platform/install_settings.h"

#include "platform/folders.h"
#include "platform/ini_document.h"
#include "platform/lang/textfile.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace platform
{

// Keeps the installation's settings as key and value lines that stand before the first section of
// one INI file, hence the empty section name in each look-up. The path is worked out again at each
// call, so a changed environment variable takes effect at the next one. Reads fall back to a
// default, while a write loads the text, changes one key and writes everything back.
QString InstallSettings::path()
{
    const QString env = qEnvironmentVariable("STATION_SETTINGS").trimmed();
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return programFile(QStringLiteral("estacion.conf"));
}

QString InstallSettings::folder()
{
    return QFileInfo(path()).absolutePath();
}

QString InstallSettings::value(const QString& key, const QString& defaultValue)
{
    const auto doc = documentoDeAjustes(path(), lang::TextEncoding::Utf8, Comienzo::Clave);
    if (!doc)
        return defaultValue;
    return doc->value(QString(), key).value_or(defaultValue);
}

QStringList InstallSettings::list(const QString& key)
{
    QStringList items;
    for (const QString& item : value(key).split(u','))
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    return items;
}

void InstallSettings::setValue(const QString& key, const QString& value)
{
    const QString file = path();
    const AjustesLeidos leido = leerAjustes(file, lang::TextEncoding::Utf8, Comienzo::Clave);
    // Thrown before anything is written, so a file that could not be read stays as it was.
    if (const QString causa = causaParaNoGrabar(leido); !causa.isEmpty())
        throw ArchivoNoGrabado(file, QStringLiteral("the file could not be read"), causa);
    IniDocument doc(leido.texto);
    // A refused key or value throws here, ahead of the write.
    doc.setValue(QString(), key, value);
    olvidarAjustes(file);
    QString systemText;
    if (!lang::writeText(file, doc.text(), lang::TextEncoding::Utf8, kPrivateFile, &systemText))
        throw ArchivoNoGrabado(file, systemText);
}

} // namespace platform
