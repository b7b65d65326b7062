// The start-up line of the suite's programs: "@key=value;" pairs read by key, the line made from
// the program's own arguments, and the host part of a server text. Pure functions, shared by the
// start-up, the look-up launcher and every other reader of such pairs.
#pragma once

#include <QString>
#include <optional>

namespace session
{

// The password value with which a launching program says it has already signed the user in.
inline const QString kMarcaSesionIniciada = QStringLiteral("~ ~");

// The value of one key of the line, or nothing when the key does not occur. The key is found
// without regard to case, only as a whole key followed by optional blanks and "=" (so "@Usuario"
// is not found inside "@UsuarioLogeado"); the first such occurrence counts. The value runs to the
// next ";" (to the end of the line when none follows), loses every "=" and is trimmed.
std::optional<QString> valorParametro(const QString& linea, const QString& clave);

// The line without any pair of the key: each whole key found as valorParametro finds it is taken
// out with its value and the ";" that ends it (to the end of the line when none follows).
QString sinParametro(const QString& linea, const QString& clave);

// The program's own command line: its arguments after the program name joined by single blanks.
QString lineaDeComandos(int argc, const char* const* argv);

// The values of one start, each with its default when its key is absent.
struct ParametrosInicio {
    QString parametroAdicional; // "@ParametroAdicional", the station's mode word
    QString menu;               // "@Menu"
    QString servidor;           // "@Server" ("#" first: an Oracle server)
    QString dbName;             // "@DbName"
    QString usuario;            // "@Usuario"
    QString usuarioSesion;      // "@UsuarioLogeado", else "@Usuario" when absent or empty
    // The session password: "@Password", or the marker when it names the database (the launcher's
    // hand-over); nothing when the key is absent, so the session keeps the password it has.
    std::optional<QString> passwordSesion;
    QString password;                   // "@Password" as written
    QString caja = QStringLiteral("1"); // "@Caja"
};

// Every key of the start-up line read with its default and the hand-over rule.
ParametrosInicio leerParametrosInicio(const QString& linea);

// Whether a server text names the embedded engine ("sqlite", "sqlite:FOLDER", "sqlite-odbc…").
bool esServidorEmbebido(const QString& servidor);

// The host part of a server text: after the first "/", before the first ":" of what remains. A
// server text naming the embedded engine is a folder, not a host, and comes back unchanged.
QString NombreServidor(const QString& servidor);

} // namespace session
