// ArchivoIni: the suite's settings stores ("QV710ap.INI", the scale's "QUORIBA_B1"), INI files
// in the program folder with Windows' rules: Windows-1252, CR LF, sections and keys matched
// without regard to case, file names matched without regard to case. A store name without an
// extension names the file NAME.INI ("QUORIBA_B1" → "QUORIBA_B1.INI"). A file is read once per
// change (its lines are kept until its inode, size or time changes), so what another program
// writes is seen at the next read; every write replaces the file atomically.
#pragma once

#include <QString>
#include <stdexcept>

namespace core
{

inline const QString kTituloArchivoIni = QStringLiteral("Archivo de configuración");

// A settings file that cannot take a value (a character Windows-1252 cannot hold) or cannot be
// written (a read-only program folder): the operator's message and its title.
class ErrorArchivoIni : public std::runtime_error
{
  public:
    ErrorArchivoIni(const QString& mensaje, const QString& titulo);
    const QString& mensaje() const { return mensaje_; }
    const QString& titulo() const { return titulo_; }

  private:
    QString mensaje_;
    QString titulo_;
};

// Throws ErrorArchivoIni naming the first character of the text that Windows-1252 cannot hold:
// the suite's files would store it as "?".
void exigirWindows1252(const QString& texto);

// Shows a failed write of a settings or registration file: an ErrorArchivoIni with its own
// message and title, any other error with `mensajePorDefecto`. Returns the answer.
int avisarErrorArchivo(const std::exception& e, const QString& mensajePorDefecto);

class ArchivoIni
{
  public:
    // The value last written, or `porDefecto` when the store, section or key is missing, or
    // the store cannot be read as text (told on the status line and in DMERR.LOG).
    QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                      const QString& porDefecto) const;
    // Stores the value. Throws std::invalid_argument for a value with a line break (or a
    // section/key that cannot be written), ErrorArchivoIni for a character Windows-1252 cannot
    // hold (named in the message; nothing is written) and when the file cannot be written, or
    // is there and cannot be read as text (its values would be lost; nothing is written).
    void GrabarValor(const QString& archivo, const QString& seccion, const QString& clave,
                     const QString& valor) const;

    // The file behind a store name.
    static QString rutaDe(const QString& archivo);
};

} // namespace core
