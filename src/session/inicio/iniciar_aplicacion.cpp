// IniciarAplicacion: the start-up sequence, in the order the session needs it.
#include "session/inicio/iniciar_aplicacion.h"

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/ui/exit_service.h"
#include "session/acceso/credenciales.h"
#include "session/inicio/linea_comandos.h"

namespace session
{

namespace
{
PreparacionConsultas& preparacionConsultas()
{
    static PreparacionConsultas preparar;
    return preparar;
}
} // namespace

void setPreparacionConsultas(PreparacionConsultas preparar)
{
    preparacionConsultas() = std::move(preparar);
}

ResultadoInicio IniciarAplicacion(bool /*UsarArchivoIni*/, const QString& LineaComando,
                                  QString& ConnString, long lCursor)
{
    core::Sesion& s = core::sesion();
    core::DB_Dll& db = core::gDB();
    const ParametrosInicio p = leerParametrosInicio(LineaComando);
    s.gParametroAdicional = p.parametroAdicional;
    s.gUsuarioSesion = p.usuarioSesion;
    if (p.passwordSesion)
        s.gPasswordSesion = *p.passwordSesion;
    s.gCaja = p.caja;
    const Credencial login = loginBaseDatos();
    db.gUsuario = login.usuario;
    db.gUserPassWord = login.password;
    db.gDBName = p.dbName;
    db.gServidor = NombreServidor(p.servidor);
    db.OpenServerADODB(p.servidor.trimmed().isEmpty() || p.usuario.trimmed().isEmpty(), lCursor,
                       ConnString, true, true);
    if (!db.gOpenFlag) {
        ui::endProgram();
        return ResultadoInicio::Terminar;
    }
    return ResultadoInicio::Continuar;
}

ResultadoInicio IniciarAplicacion(const QString& LineaComando)
{
    QString connString;
    return IniciarAplicacion(false, LineaComando, connString, 3);
}

} // namespace session
