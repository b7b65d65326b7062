// The connections registered on this computer: BASES.TXT in the program folder, one record a
// line (Windows-1252, CR LF) of five comma-separated fields: name, database, login, encoded
// password, server. RegistrarBaseEnArchivo is the file's only writer.
#pragma once

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace session
{

struct RegistroBase {
    QString nombre;   // "DATABASE / SERVER", the key shown in the list
    QString base;     // the database, as typed
    QString usuario;  // the database login
    QString password; // encoded
    QString servidor; // as typed: "#" first marks Oracle, ":port" may close it
};

// The file's path.
QString rutaBases();
// One line read with the delimited-input rules (comma-separated, fields optionally between double
// quotes, blanks around unquoted fields dropped); nothing when it has not exactly five fields.
std::optional<RegistroBase> leerRegistro(const QString& linea);
// Every well-formed record of the file, in file order (a malformed line is skipped); empty when
// the file is missing. Throws std::runtime_error when it exists and cannot be read.
std::vector<RegistroBase> leerBases();
// The connection's name: the database and the server (cut before its first ":") trimmed, in
// capitals, joined by " / ".
QString nombreConexion(const QString& base, const QString& servidor);
// Whether a value can be stored in a record: no comma, quote or line break.
bool valorAlmacenable(const QString& valor);

// A record that cannot be stored (a field holding a comma, a quote or a line break).
class ValorNoAlmacenable : public std::invalid_argument
{
  public:
    using std::invalid_argument::invalid_argument;
};

// Appends one record (each field trimmed, the password encoded; with `oracle` the server gets
// "#" first), rewriting the file atomically and owner-only. Throws ValorNoAlmacenable,
// core::ErrorArchivoIni for a character Windows-1252 cannot hold, core::ErrorDelSistema (75)
// when the file cannot be read or written, core::ErrorCodificacion when the password cannot be
// encoded.
void RegistrarBaseEnArchivo(const QString& nombre, const QString& base, const QString& usuario,
                            const QString& password, const QString& servidor, bool oracle);

} // namespace session
