// Where the program keeps its files. The suite keeps its shared files (settings file,
// registered connections, error log, query masks, report layouts, pictures) in the program's
// folder; on Linux the executable's folder is often not writable, so STATION_HOME may name
// another. Tests point it at a temporary folder.
#pragma once

#include <QFileDevice>
#include <QString>
#include <stdexcept>

namespace platform
{

// The program's folder, without a trailing separator.
QString programFolder();
// Overrides the program folder (tests, or a host that knows better); empty restores the default.
void setProgramFolder(const QString& folder);

// The path with exactly one trailing separator: "\" for a path written with backslashes only,
// "/" otherwise; extra trailing separators dropped. An empty path gives "/".
QString withTrailingSeparator(const QString& path);

// A file of the program folder found without regard to case (files copied from a Windows
// installation keep their own case). Returns the existing file's path, or the folder joined
// with `name` as given when none exists.
QString programFile(const QString& name);

// Finds `name` in `folder` without regard to case; the path as given when nothing matches.
QString findFileNoCase(const QString& folder, const QString& name);

// Owner read and write only (0600): the files that hold the plant's data, logins, encoded
// passwords or statements (the embedded database, BASES.TXT, the settings files, DMERR.LOG).
inline constexpr QFileDevice::Permissions kPrivateFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and those above it that are missing; false with the system's error
// number (errno) of the step that failed.
bool crearCarpeta(const QString& path, int* numero);

// Creates `path` empty and owner-only when it does not exist (an existing file is left as it
// is). True when the file exists afterwards.
bool createPrivateFile(const QString& path);

// The Spanish cause of a failed file operation, from the system's own text for it (Qt's
// errorString(), the C library's English text of the failing call): "el disco está lleno",
// "no hay permiso …". Empty when the text names no cause known here; the system's text itself
// belongs in the error log, never in a box.
QString causaFallaArchivo(const QString& textoDelSistema);

// The same from the system's error number (errno); empty for a number without a cause here.
QString causaFallaSistema(int numero);

// "`accion`: `the cause`." (or "`accion`." when the text names no known cause).
QString mensajeFallaArchivo(const QString& accion, const QString& textoDelSistema);
// "`accion`: `causa`." (or "`accion`." without a cause).
QString mensajeConCausa(const QString& accion, const QString& causa);

// A file of the program's that could not be written: its path and the system's text of the
// failure (for the error log; the Spanish cause is read from it), or the Spanish cause itself
// when the system had nothing to say (a file refused before it was written).
class ArchivoNoGrabado : public std::runtime_error
{
  public:
    ArchivoNoGrabado(const QString& ruta, const QString& textoDelSistema,
                     const QString& causa = QString())
        : std::runtime_error(("cannot write " + ruta + ": " + textoDelSistema).toStdString()),
          ruta_(ruta), texto_(textoDelSistema), causa_(causa)
    {
    }
    const QString& ruta() const { return ruta_; }
    const QString& textoDelSistema() const { return texto_; }
    // "el disco está lleno" …, from the system's text unless given.
    QString causa() const { return causa_.isEmpty() ? causaFallaArchivo(texto_) : causa_; }

  private:
    QString ruta_;
    QString texto_;
    QString causa_;
};

// Narrows a file of the program's that holds logins, keys, statements or data to its owner
// (0600) when it is found readable or writable by others (left by an older installation, or
// copied in), and writes a line of it to the error log. True when it narrowed it. Every file of
// the program's is narrowed here: the embedded database and its work files, the settings files,
// BASES.TXT, consultas.dmx, the encoding's key and the error logs.
bool restringirAlDueno(const QString& path);
// The same for the file open on `fd` (`path` names it in the log line): a file opened without
// following a link is narrowed itself, never what a link put in its place points to.
bool restringirAlDueno(int fd, const QString& path);

} // namespace platform
