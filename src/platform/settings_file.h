// The settings files the program reads often (the suite's settings files, the installation's
// settings, BASES.TXT): each read once per version of the file and kept, and refused above a
// size that no installation reaches, so a damaged or hostile file cannot exhaust the memory.
#pragma once

#include "platform/ini_document.h"
#include "platform/lang/textfile.h"

#include <QString>
#include <QStringList>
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

// The file's lines (as lang::readLines gives them), read again only when the file changed (its
// inode, size or modification time); nullopt when it cannot be read. Throws
// ArchivoDemasiadoGrande above the limit.
std::optional<QStringList>
leerAjustes(const QString& ruta, lang::TextEncoding encoding = lang::TextEncoding::Windows1252);

// The file read as an INI document, kept the same way.
std::optional<IniDocument>
documentoDeAjustes(const QString& ruta,
                   lang::TextEncoding encoding = lang::TextEncoding::Windows1252);

// Drops what is kept of the file (its writer replaced it).
void olvidarAjustes(const QString& ruta);

} // namespace platform
