// The installation's database logins: the configured login of the main connection and the
// statistics database's, each with its password, kept in the owner-only installation settings.
// Nothing here logs or shows a password.
#pragma once

#include <QString>

namespace session
{

struct Credencial {
    QString usuario;
    QString password;
};

// The configured database login with which the main connection opens ("DatabaseLogin",
// "DatabasePassword"; empty by default).
Credencial loginBaseDatos();
// The statistics database's login ("StatisticsLogin", "StatisticsPassword"; both default to the
// suite's historical value).
Credencial loginEstadisticas();
// The user and password the settings-file sign-in falls back on when "QV710ap.INI" holds none
// ("IniUsuarioPorDefecto", "IniPasswordPorDefecto"; by default the suite's historical values).
Credencial accesoArchivoIniPorDefecto();

} // namespace session
