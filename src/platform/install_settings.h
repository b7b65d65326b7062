// The installation's own settings: database login and password, key paths, driver names,
// service addresses. One owner-only (0600) INI file, UTF-8, outside the suite's shared files:
// the path named by STATION_SETTINGS, else "estacion.conf" in the program folder. Values are
// secrets as often as not: nothing here logs them.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform
{

class InstallSettings
{
  public:
    // The settings file's path.
    static QString path();
    // The folder that holds it (where the installation's key files live by default).
    static QString folder();

    // The value of `key` (keys matched without regard to case), or `defaultValue` when the file
    // or the key is missing, or the file cannot be read as text (told, see settings_file.h).
    static QString value(const QString& key, const QString& defaultValue = QString());
    // A list setting: the value split at commas, each item trimmed, empty items left out; empty
    // when the key is missing.
    static QStringList list(const QString& key);
    // Writes the value; the file is created owner-only and rewritten atomically. Throws
    // ArchivoNoGrabado when the file cannot be written (or is there and cannot be read as text:
    // its values would be lost), ArchivoDemasiadoGrande above the settings files' limit (before
    // reading it), std::invalid_argument for a key or value that cannot be stored (a line
    // break).
    static void setValue(const QString& key, const QString& value);
};

} // namespace platform
