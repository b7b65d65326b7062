// AbrirBaseEstadisticas: every step runs whatever happened to the one before it, and nothing is
// reported; a statistics database that cannot be opened leaves the time-out at 90 seconds.
#include "session/inicio/base_estadisticas.h"

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "platform/ado/embedded_schema.h"
#include "platform/lang/lang.h"
#include "session/acceso/credenciales.h"
#include "session/inicio/linea_comandos.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace session
{

namespace
{

// On the embedded engine the statistics database is a file of its own, created with its
// configuration table the first time it is opened. The connection that creates it is handed
// back open: the caller keeps it until the database object has opened its own, so that closing
// it is not the file's last close, which would checkpoint and sync the file once more.
std::unique_ptr<ado::Connection> crearBaseEmbebida(const QString& textoConexion)
{
    auto cn = std::make_unique<ado::Connection>();
    // A failure is left to the open that follows, which fails in silence.
    core::pasoSilencioso(QStringLiteral("AbrirBaseEstadisticas"), [&] {
        cn->setCreateDatabase(true);
        cn->Open(textoConexion);
        ado::createSchemaIfEmpty(*cn);
    });
    return cn;
}

// The number at the start of the text; 0 when there is none; nothing when it does not fit.
std::optional<qint16> tiempoDe(const QString& texto)
{
    const double n = std::round(lang::Val(texto));
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(n);
}
} // namespace

void AbrirBaseEstadisticas()
{
    qint16& timeOut = core::sesion().gTimeOut;
    timeOut = kTimeOutPorDefecto;
    core::DB_Dll& db = core::gDBEstadisticas();
    // The statistics database is optional: a step that fails leaves it unused or its defaults
    // in force, never the sign-in waiting on it.
    const core::PasosSilenciosos paso;
    if (db.gOpenFlag)
        paso([&] { db.gCnn.Close(); });
    const Credencial login = loginEstadisticas();
    db.gProveedor = core::DB_Dll::pSQLOLEDB();
    db.gServidor = core::gDB().gServidor;
    db.gDBName = kBaseEstadisticas;
    db.gUsuario = login.usuario;
    db.gUserPassWord = login.password;
    std::unique_ptr<ado::Connection> creadora;
    if (esServidorEmbebido(db.gServidor))
        creadora = crearBaseEmbebida(db.textoConexion());

    db.OpenServerADODB(false, 3, QString(), true, false);
    creadora.reset();
    if (db.gOpenFlag) {
        paso([&] { db.gCnn.setDefaultDatabase(kBaseEstadisticas); });
        if (const auto leido = tiempoDe(core::CfgDM(QStringLiteral("TimeOut"))))
            timeOut = *leido;
        if (timeOut == 0)
            core::GrabaCfgDM(QStringLiteral("TimeOut"), 0, QString(), false,
                             QStringLiteral("BaseDeDatos"), true);
    }
    if (timeOut == 0)
        timeOut = kTimeOutPorDefecto;
}

} // namespace session
