// ConexionBaseRemota: the point-of-sale check with its V_TA_TPV marks, and the configured remote
// sets of the statistics database.
#include "replication/conexion_remota.h"

#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"
#include "replication/destinos.h"
#include "session/inicio/linea_comandos.h"

#include <QCoreApplication>
#include <functional>

namespace replication
{

namespace
{

const QString kRutinaConexion = QStringLiteral("Conexion Base Remota");
constexpr long kTiempoComandoRemoto = 360;
constexpr long kErrorObjetoCerrado = 3704;

// Runs one step under the routine's error rule: an operation on a closed object is passed over,
// any other error asks Retry or Cancel. False when the operator cancelled.
bool pasoRemoto(const std::function<void()>& accion)
{
    return core::paso(
        [](const core::ErrorInfo& e) {
            if (e.number == kErrorObjetoCerrado)
                return int(ui::vbIgnore);
            return int(core::InformarError(e, ui::vbRetryCancel, kRutinaConexion));
        },
        accion);
}

// Opens gDBRemota() on a host (already reduced to its name) in silence. A host that is blank or
// cannot be mapped to a target is not tried.
bool abrir(core::DB_Dll& db, const QString& host, const QString& base, const QString& usuario,
           const QString& clave)
{
    db.gProveedor = core::gDB().pSQLOLEDB();
    const std::optional<QString> servidor = host.isEmpty() ? std::nullopt : servidorDestino(host);
    db.gServidor = servidor.value_or(host);
    db.gDBName = base;
    db.gUsuario = usuario;
    db.gUserPassWord = clave;
    if (!servidor) {
        db.gOpenFlag = false;
        return false;
    }
    QCoreApplication::processEvents();
    db.OpenServerADODB(false, 3, QString(), true, false);
    return db.gOpenFlag;
}

// The connection just opened works on its database with a long command time-out.
bool prepararAbierta(core::DB_Dll& db)
{
    return pasoRemoto([&] {
        db.gCnn.setDefaultDatabase(db.gDBName);
        db.gCnn.setCommandTimeout(kTiempoComandoRemoto);
    });
}

void ejecutarEnPrincipal(const QString& sentencia)
{
    core::gDB().EjecutaConsultaSQL(QString(sentencia));
}

// The point of sale's row: reached, or not reached with the data the running program keeps
// marked as pending for it.
void registrarEstado(const QString& codigo, bool conectado)
{
    const QString literal =
        core::gDB().SQLValue(core::gFunciones().FormatoCodigo(codigo, 4), core::kLiteralTexto);
    const QString donde = QStringLiteral(" WHERE CODIGO = ") + literal;
    if (conectado) {
        ejecutarEnPrincipal(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1") + donde);
        return;
    }
    ejecutarEnPrincipal(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ") +
                        core::literalFechaHora(core::FechaServidor()) + donde);
    switch (pendientesDelPrograma(core::nombreProceso())) {
    case Pendientes::ClientesYProveedores:
        ejecutarEnPrincipal(
            QStringLiteral("UPDATE V_TA_TPV SET PEND_CLIENTES= 1, PEND_PROVEEDORES = 1") + donde);
        break;
    case Pendientes::Tablas:
        ejecutarEnPrincipal(QStringLiteral("UPDATE V_TA_TPV SET PEND_TABLAS = 1") + donde);
        break;
    case Pendientes::ArticulosYPrecios:
        ejecutarEnPrincipal(
            QStringLiteral("UPDATE V_TA_TPV SET PEND_ARTICULOS = 1,PEND_PRECIOS = 1") + donde);
        break;
    case Pendientes::Ninguno:
        break;
    }
}

// One configured set: its keys read, the empty server and database filled with their defaults
// (and stored), then the connection tried.
bool conectarConjunto(core::DB_Dll& db, const ClavesRemotas& claves, const QString& ajusteServidor,
                      const QString& claveGuardada, bool& cancelado)
{
    QString servidor = lang::Trim(core::CfgDM(claves.servidor));
    if (servidor.isEmpty()) {
        servidor = lang::Trim(platform::InstallSettings::value(ajusteServidor));
        if (!servidor.isEmpty())
            core::GrabaCfgDM(claveGuardada, servidor, QString(), false, core::kGrupoDatos, true);
    }
    QString base = lang::Trim(core::CfgDM(claves.base));
    if (base.isEmpty()) {
        base = kBaseRemotaPorDefecto;
        core::GrabaCfgDM(claves.base, base, QString(), false, core::kGrupoDatos, true);
    }
    const QString usuario = lang::Trim(core::CfgDM(claves.usuario));
    const QString password = lang::Trim(core::CfgDM(claves.password));

    db.gCnn.setCommandTimeout(core::sesion().gTimeOut);
    if (!abrir(db, session::NombreServidor(servidor), base, usuario, password))
        return false;
    if (!prepararAbierta(db)) {
        cancelado = true;
        return false;
    }
    core::Sesion& s = core::sesion();
    s.gRemotoServidor = servidor;
    s.gRemotoBase = base;
    s.gRemotoUsuario = usuario;
    s.gRemotoPassword = password;
    return true;
}

} // namespace

bool ConexionBaseRemota(const QString& servidor, const QString& base, const QString& usuario,
                        const QString& clave, const QString& codigo, const QString& puerto,
                        bool /*reservado*/)
{
    if (lang::Trim(puerto) == QStringLiteral("3306"))
        return false;
    core::DB_Dll& db = core::gDBRemota();
    if (db.gOpenFlag && !pasoRemoto([&] { db.gCnn.Close(); }))
        return false;

    if (lang::Trim(servidor).isEmpty()) {
        bool cancelado = false;
        if (conectarConjunto(db, kClavesRemotas, kAjusteServidorRemoto, QStringLiteral("grserver"),
                             cancelado))
            return true;
        if (cancelado)
            return false;
        return conectarConjunto(db, kClavesRemotas1, kAjusteServidorRemoto1,
                                kClavesRemotas1.servidor, cancelado);
    }

    const bool abierta = abrir(db, session::NombreServidor(lang::Trim(servidor)), lang::Trim(base),
                               lang::Trim(usuario), lang::Trim(clave));
    if (abierta && !prepararAbierta(db))
        return false;
    if (!lang::Trim(codigo).isEmpty())
        registrarEstado(codigo, abierta);
    return abierta;
}

} // namespace replication
