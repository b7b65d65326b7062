// ValidaUsuario and RegistrarControlAcceso on the main connection.
#include "session/inicio/usuario_sesion.h"

#include "core/utilidades/codificacion.h"

#include "core/datos/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/lista_sentencias.h"
#include "core/sentencias/pares_campos.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"

#include "core/step_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace session
{

namespace
{
QString texto(const QString& valor)
{
    return core::SQLValue(valor, core::kLiteralTexto);
}

bool enLista(const QStringList& lista, const QString& nombre)
{
    return lista.contains(nombre, Qt::CaseInsensitive);
}

QString enCodigos(const QStringList& codigos)
{
    QStringList literales;
    for (const QString& c : codigos)
        literales << texto(c);
    return literales.join(QStringLiteral(", "));
}

constexpr int kIntentosRegistro = 120;

// The usage row kept from the database by another station's lock, written again every few
// seconds (the installation's lock wait) without asking, until it is written, another error
// stops it, or a number of attempts have passed. Never inside a transaction of the program.
void reintentarRegistro(QStringList sentencias, int intento)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || intento > kIntentosRegistro) {
        core::escribirLog(core::rutaLogPrograma(), QStringLiteral("RegistrarControlAcceso"),
                          QStringLiteral("No se pudo registrar el ingreso en Control_Acceso: la "
                                         "base de datos siguió ocupada."),
                          0, QString());
        return;
    }
    QTimer::singleShot(ado::busyWaitSeconds() * 1000, app, [sentencias, intento] {
        core::DB_Dll& db = core::gDB();
        if (!db.gOpenFlag || db.gCnn.State() != ado::adStateOpen)
            return;
        if (db.gCnn.isInTransaction()) {
            reintentarRegistro(sentencias, intento + 1);
            return;
        }
        bool error = false;
        qint32 nativo = 0;
        QString script;
        QString textoError;
        {
            core::SinPreguntarOcupada sinPreguntar(db);
            core::GActualizarDatoScript(sentencias, error, nativo, false, false, script, textoError,
                                        false);
        }
        if (error && (nativo == ado::kLockTimeout || nativo == ado::kDeadlockVictim))
            reintentarRegistro(sentencias, intento + 1);
    });
}

// The user's task for the program: the menu entry granted to the user that runs it.
QString tareaDelUsuario(const QString& programa)
{
    core::DB_Dll& db = core::gDB();
    QString tarea;
    ado::Recordset rs;
    // A task that cannot be read is none: the usage log then names the program alone.
    const core::PasosSilenciosos paso;
    paso([&] {
        QString sql =
            QStringLiteral(
                "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre "
                "FROM TA_TAREAS with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = "
                "TA_MENU.Clave WHERE TA_TAREAS.USUARIO = ") +
            texto(core::sesion().gUsuarioSesion) + QStringLiteral(" AND TA_MENU.Proceso LIKE ") +
            texto(QStringLiteral("%") + programa + QStringLiteral("%"));
        db.AbrirRecordset(sql, rs);
        if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
            tarea = lang::textOf(rs.Fields(QStringLiteral("Nombre")).Value());
        } else if (lang::igual(db.gUsuario, db.gDBName) ||
                   lang::igual(db.gUsuario, kUsuarioSupervisor)) {
            tarea = core::nombreProceso();
        }
    });
    paso([&] { db.CierraRecordset(rs); });
    return tarea;
}
} // namespace

ReglasProgramas& reglasProgramas()
{
    static ReglasProgramas reglas = reglasInstaladas();
    return reglas;
}

ReglasProgramas reglasInstaladas()
{
    ReglasProgramas reglas;
    for (const QString& par : core::listaInstalacion(kProgramasNombreRegistrado)) {
        const qsizetype dos = par.indexOf(u':');
        if (dos > 0 && !par.mid(dos + 1).trimmed().isEmpty())
            reglas.nombreRegistrado.emplace_back(par.left(dos).trimmed(),
                                                 par.mid(dos + 1).trimmed());
    }
    reglas.sinTarea = core::listaInstalacion(kProgramasSinTarea);
    reglas.sinRegistro = core::listaInstalacion(kProgramasSinRegistro);
    return reglas;
}

QString textoIngreso(const QDateTime& momento)
{
    return lang::Format(momento, core::FormatoFecha() + QStringLiteral(" ") + core::FormatoHora());
}

bool ValidaUsuario(const QString& Usuario, const QString& Clave)
{
    core::DB_Dll& db = core::gDB();
    QString sql = QStringLiteral("SELECT NOMBRE, Password FROM TA_USUARIOS WHERE NOMBRE = ") +
                  texto(lang::Trim(Usuario)) + QStringLiteral(" AND SISTEMA IN (") +
                  enCodigos(kSistemasUsuario) + QStringLiteral(")");
    ado::Recordset rs;
    db.AbrirRecordset(sql, rs, &db.gCnn);
    if (rs.State() != ado::adStateOpen || rs.EOF_()) {
        db.CierraRecordset(rs);
        return false;
    }
    core::sesion().gUsuarioSesion = Usuario;
    const QString guardada = lang::textOf(rs.Fields(QStringLiteral("Password")).Value());
    db.CierraRecordset(rs);
    // A stored password that cannot be decoded (a missing, emptied or replaced key file, a
    // changed row) is no wrong password: core::ErrorCodificacion reaches the start-up, which
    // names the cause instead of refusing the user.
    return lang::igual(Clave, core::gFunciones().Decodificar(guardada));
}

void RegistrarControlAcceso(const QString& Proceso)
{
    core::Sesion& s = core::sesion();
    core::DB_Dll& db = core::gDB();
    QString programa = Proceso.isEmpty() ? core::nombreProceso() : Proceso;
    if (s.gUsuarioSesion.isEmpty())
        s.gUsuarioSesion = db.gUsuario;

    const ReglasProgramas& reglas = reglasProgramas();
    for (const auto& [variante, registrado] : reglas.nombreRegistrado) {
        if (lang::igual(programa, variante)) {
            programa = registrado;
            break;
        }
    }
    if (enLista(reglas.sinRegistro, programa))
        return;
    const QString tarea =
        enLista(reglas.sinTarea, programa) ? QString() : tareaDelUsuario(programa);
    if (lang::igual(core::nombreProceso(), kProgramaMenu))
        return;

    // A list of its own: the pairs another routine is collecting stay untouched, and the
    // session's user is handed over as a copy, so building the row never changes it.
    // The access log must never stop a sign-in: a row it cannot write is only missing there.
    core::pasoSilencioso(QStringLiteral("RegistrarControlAcceso"), [&] {
        core::ParesCampos pares;
        const QString tipo = core::kLiteralTexto;
        const QString ingreso = textoIngreso(QDateTime::currentDateTime());
        core::AgregarCampo(pares, QStringLiteral("Maquina"),
                           lang::Trim(core::gSistema().NombreEquipo()).toUpper(), tipo, true);
        core::AgregarCampo(pares, QStringLiteral("Usuario"), lang::Trim(s.gUsuarioSesion).toUpper(),
                           tipo);
        core::AgregarCampo(pares, QStringLiteral("Formulario"), lang::Trim(programa).toUpper(),
                           tipo);
        core::AgregarCampo(pares, QStringLiteral("Tarea"), lang::Trim(tarea).toUpper(), tipo);
        core::AgregarCampo(pares, QStringLiteral("Ingreso"), ingreso, tipo);
        core::AgregarCampo(pares, QStringLiteral("NombreUsuario"), QString(s.gUsuarioSesion), tipo);
        QStringList sentencias;
        core::ArmarSentencia(pares, sentencias, QStringLiteral("Control_Acceso"), false);
        bool error = false;
        qint32 nativo = 0;
        QString script;
        QString textoError;
        core::GActualizarDatoScript(sentencias, error, nativo, false, false, script, textoError,
                                    true);
        // The operator gave up waiting for another station's lock: the start is still recorded,
        // a little later, without asking again.
        if (error && (nativo == ado::kLockTimeout || nativo == ado::kDeadlockVictim))
            reintentarRegistro(sentencias, 1);
    });
}

} // namespace session
