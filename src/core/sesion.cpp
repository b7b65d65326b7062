// The program-wide session values.
#include "core/sesion.h"

#include "platform/install_settings.h"

namespace core
{

// Keeps one function-local Sesion, built on first use and reset by assignment, so references to it
// stay valid.
QStringList listaInstalacion(const char* clave)
{
    return platform::InstallSettings::list(QString::fromLatin1(clave));
}

Sesion& sesion()
{
    static Sesion valores;
    return valores;
}

void reiniciarSesion()
{
    sesion() = Sesion();
}

} // namespace core
