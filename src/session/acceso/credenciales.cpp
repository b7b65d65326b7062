// Reads the installation's database logins from the installation settings.
#include "session/acceso/credenciales.h"

#include "platform/install_settings.h"

namespace session
{

namespace
{
// One text serves as the default of both the login and the password of the statistics database.
const QString kLoginEstadisticasPorDefecto = QStringLiteral("KV_RECUENTOPLAZ");
const QString kUsuarioIniPorDefecto = QStringLiteral("DalMira");
const QString kPasswordIniPorDefecto = QStringLiteral("pandero");
} // namespace

// No default is passed, so an installation without these settings gets two empty texts.
Credencial loginBaseDatos()
{
    using platform::InstallSettings;
    return {InstallSettings::value(QStringLiteral("DatabaseLogin")),
            InstallSettings::value(QStringLiteral("DatabasePassword"))};
}

// Each setting falls back on its own: a configured login without a configured password is paired
// with the default password.
Credencial loginEstadisticas()
{
    using platform::InstallSettings;
    return {
        InstallSettings::value(QStringLiteral("StatisticsLogin"), kLoginEstadisticasPorDefecto),
        InstallSettings::value(QStringLiteral("StatisticsPassword"), kLoginEstadisticasPorDefecto)};
}

// Here too the user and the password fall back separately.
Credencial accesoArchivoIniPorDefecto()
{
    using platform::InstallSettings;
    return {
        InstallSettings::value(QStringLiteral("IniUsuarioPorDefecto"), kUsuarioIniPorDefecto),
        InstallSettings::value(QStringLiteral("IniPasswordPorDefecto"), kPasswordIniPorDefecto)};
}

} // namespace session
