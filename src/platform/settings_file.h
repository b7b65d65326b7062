// The settings files the program reads often (the suite's settings files, the installation's
// settings, BASES.TXT): each read once per version of the file and kept, and refused above a
// size that no installation reaches, so a damaged or hostile file cannot exhaust the memory.
// A file found readable or writable by others is narrowed to its owner (with its line in the
// error log); a version that is not text in its encoding (saved as UTF-16, say) or does not
// begin as its format does is told once, on the status line and in the error log, with its path.
#pragma once

#include "platform/ini_document.h"
#include "platform/lang/textfile.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace platform
{

// The largest settings file read: far above what any installation writes.
inline constexpr qint64 kLimiteArchivoAjustes = 16 * 1024 * 1024;

// A settings file larger than the limit: its Spanish message names the file and its size.
class ArchivoDemasiadoGrande : public std::runtime_error
{
  public:
    ArchivoDemasiadoGrande(const QString& ruta, qint64 tamano);
    const QString& mensaje() const { return mensaje_; }

  private:
    QString mensaje_;
};

// How a file's first line (the first that is neither blank nor a comment) must look.
enum class Comienzo {
    Cualquiera, // a list of records: any line
    Seccion,    // the suite's INI files: a section header, "[NAME]"
    Clave,      // the installation's settings, without sections: "NAME=value"
};

// A settings file as read.
struct AjustesLeidos {
    enum class Estado {
        Leido,
        Falta,     // no file there
        Ilegible,  // there, but it cannot be read (no right to read it, not a plain file)
        NoEsTexto, // its bytes are not text in its encoding: `aviso` says so
    };
    Estado estado = Estado::Falta;
    QString texto;
    QString aviso; // the Spanish notice of a file that is not text, naming it

    explicit operator bool() const { return estado == Estado::Leido; }
};

// The file's text, read again only when the file changed (its inode, size or modification
// time). Throws ArchivoDemasiadoGrande above the limit, before reading anything.
AjustesLeidos leerAjustes(const QString& ruta,
                          lang::TextEncoding encoding = lang::TextEncoding::Windows1252,
                          Comienzo comienzo = Comienzo::Cualquiera);

// Why the file cannot take one value more without losing what it holds: it is there and could
// not be read, or not as text (a writer rewrites the file whole). Empty when it can.
QString causaParaNoGrabar(const AjustesLeidos& leido);

// The file read as an INI document, kept the same way; nullopt unless it was read (the caller
// takes its defaults: what kept the file from being read was told).
std::optional<IniDocument>
documentoDeAjustes(const QString& ruta,
                   lang::TextEncoding encoding = lang::TextEncoding::Windows1252,
                   Comienzo comienzo = Comienzo::Seccion);

// Drops what is kept of the file (its writer replaced it).
void olvidarAjustes(const QString& ruta);

} // namespace platform
