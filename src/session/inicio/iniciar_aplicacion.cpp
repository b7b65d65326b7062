// IniciarAplicacion: the start-up sequence in its order (banner, start-up line, workstation key,
// main connection, statistics database, look-up service, configuration, user check with up to
// three sign-in attempts, usage row), and how it ends when any of them fails.
#include "session/inicio/iniciar_aplicacion.h"

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/registros.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "platform/folders.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/exit_service.h"
#include "session/acceso/credenciales.h"
#include "session/acceso/frm_acceso.h"
#include "session/display/dll_display.h"
#include "session/inicio/base_estadisticas.h"
#include "session/inicio/cargar_configuracion.h"
#include "session/inicio/linea_comandos.h"
#include "session/inicio/usuario_sesion.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <memory>
#include <utility>

namespace session
{

namespace
{
const QString kArchivoIni = QStringLiteral("QV710ap.INI");
const QString kTituloBanner = QStringLiteral("Conectando Base de Datos");
const QString kRutina = QStringLiteral("IniciarAplicacion");
constexpr qint32 kFondoBlanco = 0xFFFFFF;
constexpr int kIntentos = 3;
constexpr int kLargoPuesto = 50;

// The start-up's work the first window does not wait for, when the caller leaves it for later.
struct Diferido {
    bool activo = false;
    bool abrirEstadisticas = false;
    bool registrarUso = false;
};

Diferido& diferido()
{
    static Diferido d;
    return d;
}

// The session's command time-out on the main connection. A time-out the connection refuses
// leaves its default: statements still run.
void aplicarTimeOut()
{
    core::pasoSilencioso(kRutina,
                         [] { core::gDB().gCnn.setCommandTimeout(core::sesion().gTimeOut); });
}

PreparacionConsultas& preparacionConsultas()
{
    static PreparacionConsultas preparar;
    return preparar;
}

// Whether this start's line handed over a user already signed in, and no sign-in window has
// given a password since: only then does the marker stand for the stored password.
bool& traspasoDeLinea()
{
    static bool pendiente = false;
    return pendiente;
}

// The sign-in window as the database object asks for connection data: what it accepts is the
// user's own typing, never a hand-over.
std::optional<core::DatosAcceso> pedirAccesoSinTraspaso(const core::DatosAcceso& inicial)
{
    std::optional<core::DatosAcceso> datos = pedirAcceso(inicial);
    if (datos)
        traspasoDeLinea() = false;
    return datos;
}

// An error the start-up cannot go on after: shown and logged before the program ends.
struct ErrorInicio {
    core::ErrorInfo info;
};

// The program's own command line: its arguments after the program's name.
QString lineaPropia()
{
    QStringList argumentos = QCoreApplication::arguments();
    if (!argumentos.isEmpty())
        argumentos.removeFirst();
    return argumentos.join(u' ');
}

// "COMPUTER|USER" in capitals, the pair that names this workstation.
QString parEquipoUsuario(const QString& equipo, const QString& usuario)
{
    return equipo.toUpper() + QStringLiteral("|") + usuario.toUpper();
}

// The start-up line made from the workstation's sign-in section of the settings file. User and
// password are stored encoded; their defaults are handed over encoded, so that a missing key
// decodes to the default itself.
QString lineaArchivoIni()
{
    const core::Funciones& f = core::gFunciones();
    const core::ArchivoIni& ini = core::gIni();
    const QString seccion =
        parEquipoUsuario(core::gSistema().NombreEquipo(), core::gSistema().UsuarioWindows()) +
        QStringLiteral("BaseDeDatos");
    const Credencial porDefecto = accesoArchivoIniPorDefecto();
    const auto leer = [&](const char* clave, const QString& porDef) {
        return ini.LeerValor(kArchivoIni, seccion, QString::fromLatin1(clave), porDef);
    };
    const auto sinBarras = [&](const QString& v) {
        return f.QuitarCaracteres(v, QStringLiteral("|"));
    };
    const QString servidor = sinBarras(leer("Servidor", QString()));
    const QString base = sinBarras(leer("DbName", QString()));
    const QString usuario =
        sinBarras(f.Decodificar(leer("Usuario", f.Codificar(porDefecto.usuario))));
    const QString password =
        sinBarras(f.Decodificar(leer("UserPassWord", f.Codificar(porDefecto.password))));
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;torv@");
}

class Inicio
{
  public:
    Inicio(bool usarArchivoIni, const QString& linea, QString& connString, long cursor)
        : usarArchivoIni_(usarArchivoIni), linea_(linea), connString_(connString),
          connStringDado_(connString), cursor_(cursor)
    {
    }

    ResultadoInicio correr();

  private:
    void mostrarBanner();
    void leerLinea();
    bool conectar(bool pedirDatos);
    void prepararSesionDatos();
    void traspaso();
    bool controlarUsuario();
    bool intentosDeAcceso(bool& reconectado);
    ResultadoInicio terminar();

    bool usarArchivoIni_;
    QString linea_;
    QString& connString_;
    const QString connStringDado_;
    long cursor_;
    QString carpeta_;
    bool pedirDatos_ = false;
    std::unique_ptr<frmAcceso> ventana_;
};

ResultadoInicio Inicio::terminar()
{
    gDisplay().CartelCerrar();
    ui::endProgram();
    return ResultadoInicio::Terminar;
}

void Inicio::mostrarBanner()
{
    Dll_Display& display = gDisplay();
    display.CartelInicio(kTituloBanner, false);
    bool cancelado = false;
    display.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), core::nombreProceso(),
                          QStringLiteral("Espere por favor"));
}

// The start-up line's values into the session and the database object's connection data.
void Inicio::leerLinea()
{
    core::Sesion& s = core::sesion();
    core::DB_Dll& db = core::gDB();
    const ParametrosInicio p = leerParametrosInicio(linea_);
    s.gParametroAdicional = p.parametroAdicional;
    s.gMenu = p.menu;
    s.gUsuarioSesion = p.usuarioSesion;
    if (p.passwordSesion)
        s.gPasswordSesion = *p.passwordSesion;
    traspasoDeLinea() = p.passwordSesion == kMarcaSesionIniciada;
    s.gCaja = p.caja;

    QString servidor = p.servidor;
    if (!lang::Trim(servidor).isEmpty() && servidor.startsWith(u'#')) {
        servidor.remove(0, 1);
        if (connString_.isEmpty()) {
            connString_ = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") +
                          core::valorConexion(p.dbName) + QStringLiteral(";User Id=") +
                          core::valorConexion(p.usuario) + QStringLiteral(";Password=") +
                          core::valorConexion(p.password) + QStringLiteral(";");
        }
    }
    const Credencial login = loginBaseDatos();
    db.gUsuario = login.usuario;
    db.gUserPassWord = login.password;
    db.gDBName = p.dbName;
    db.gServidor = NombreServidor(servidor);
    pedirDatos_ = lang::Trim(servidor).isEmpty() || lang::Trim(p.usuario).isEmpty();
}

// The main connection, the statistics database and the command time-out. False when the main
// connection did not open (the database object has told why).
bool Inicio::conectar(bool pedirDatos)
{
    core::DB_Dll& db = core::gDB();
    db.OpenServerADODB(pedirDatos, cursor_, connString_, true, true);
    if (!db.gOpenFlag)
        return false;
    if (diferido().activo) {
        // The statistics database (and the time-out it configures) waits for the window: the
        // connection runs with the default time-out until then.
        core::sesion().gTimeOut = kTimeOutPorDefecto;
        diferido().abrirEstadisticas = true;
    } else {
        AbrirBaseEstadisticas();
    }
    aplicarTimeOut();
    return true;
}

// What the rest of the program needs of an open database: the report connection, the print
// library's folder, the look-up service and the configuration.
void Inicio::prepararSesionDatos()
{
    core::DB_Dll& db = core::gDB();
    if (db.gDBName.isEmpty())
        return;
    // The look-up service and the configuration read their options from one read of the table.
    const core::ConfiguracionDeUnaLectura unaLectura;
    core::sesion().gDsnReportes = QStringLiteral("DSN=") + db.gDBName + QStringLiteral("; UID=") +
                                  db.gUsuario + QStringLiteral("; PWD=") + db.gUserPassWord;
    core::gImpresion().RutaSistema = carpeta_;
    db.gCnn.setDefaultDatabase(db.gDBName);
    if (const PreparacionConsultas& preparar = preparacionConsultas()) {
        const core::ErrorInfo error = preparar(db.gConnString);
        if (error.isError())
            throw ErrorInicio{error};
    }
    CargarConfiguracion(carpeta_);
}

// The hand-over: the launcher signed the user in, so the check runs with the stored password.
void Inicio::traspaso()
{
    core::Sesion& s = core::sesion();
    if (!traspasoDeLinea() || s.gPasswordSesion != kMarcaSesionIniciada)
        return;
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    QString sql =
        QStringLiteral("SELECT TOP 1 Password FROM TA_USUARIOS with(nolock) WHERE Nombre = ") +
        core::SQLValue(s.gUsuarioSesion, core::kLiteralTexto);
    db.AbrirRecordset(sql, rs);
    QString guardada;
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        guardada = lang::textOf(rs.Fields(QStringLiteral("Password")).Value());
    db.CierraRecordset(rs);
    // A stored password that cannot be decoded is a fault of the key file, told as such by the
    // start-up: never a wrong password. One written outside the encoding leaves the marker: the
    // user check then tells it and offers the sign-in window.
    if (!guardada.isEmpty()) {
        try {
            s.gPasswordSesion = core::gFunciones().Decodificar(guardada);
        } catch (const core::ErrorCodificacion& e) {
            if (e.causa() != core::ErrorCodificacion::Causa::TextoNoValido)
                throw;
        }
    }
}

// The outcome of one user check.
enum class Chequeo { Aceptado, Rechazado, NoCodificado };

// ValidaUsuario, where a stored password that is not in the installation's encoding (written by
// another program, or in clear) refuses that user with its own message; a missing, unreadable
// or replaced key file still reaches the start-up, which ends.
Chequeo chequearUsuario(const QString& usuario, const QString& clave)
{
    try {
        return ValidaUsuario(usuario, clave) ? Chequeo::Aceptado : Chequeo::Rechazado;
    } catch (const core::ErrorCodificacion& e) {
        if (e.causa() != core::ErrorCodificacion::Causa::TextoNoValido)
            throw;
        core::avisarError(core::errorDeExcepcion(), kRutina);
        return Chequeo::NoCodificado;
    }
}

// The user check and, when it refuses, the sign-in attempts. False when the program ends.
bool Inicio::controlarUsuario()
{
    core::Sesion& s = core::sesion();
    traspaso();
    for (Chequeo c;
         (c = chequearUsuario(s.gUsuarioSesion, s.gPasswordSesion)) != Chequeo::Aceptado;) {
        if (c == Chequeo::Rechazado)
            ui::MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!\n"
                                      "Intentelo nuevamente"),
                       ui::vbCritical, QStringLiteral("Atencion!"));
        bool reconectado = false;
        if (intentosDeAcceso(reconectado))
            return true;
        if (!reconectado)
            return false;
    }
    return true;
}

// Up to three sign-ins in the window. True when one is accepted on the same database; false
// when the program ends, or with `reconectado` set when the window named another database or
// server and the connection was reopened there (the check then starts again).
bool Inicio::intentosDeAcceso(bool& reconectado)
{
    core::Sesion& s = core::sesion();
    core::DB_Dll& db = core::gDB();
    for (int intento = 1; intento <= kIntentos; ++intento) {
        if (!ventana_)
            ventana_ = std::make_unique<frmAcceso>();
        ventana_->cargar({db.gDBName, db.gServidor, s.gUsuarioSesion, s.gPasswordSesion, 0});
        ventana_->exec();
        if (!ventana_->Aceptar)
            return false;
        // What comes back from the window was typed (or left standing): never a hand-over.
        traspasoDeLinea() = false;
        const Chequeo chequeo = chequearUsuario(s.gUsuarioSesion, s.gPasswordSesion);
        if (chequeo == Chequeo::Aceptado) {
            const QString base = ventana_->TxtDbName->text();
            const QString servidor = ventana_->TxtServidor->text();
            if (lang::igual(base, db.gDBName) && lang::igual(servidor, db.gServidor))
                return true;
            db.gDBName = base;
            db.gServidor = servidor;
            // The typed database and server are opened as they stand; a connection text built
            // here for the start-up line's database would still name the old one.
            connString_ = connStringDado_;
            if (!conectar(false))
                return false;
            prepararSesionDatos();
            reconectado = true;
            return false;
        }
        if (chequeo == Chequeo::Rechazado)
            ui::MsgBox(QStringLiteral("Usuario o Clave incorrecta"), ui::vbInformation,
                       QStringLiteral("Atencion"));
        core::GrabaAccionComprobante(QString(), QString(), QStringLiteral("0"), true, false, false,
                                     QStringLiteral("Intento de inicio de sesion fallido"));
    }
    ui::MsgBox(QStringLiteral("Demasiados intentos para iniciar sesión!\n"
                              "Comuniquese con el administrador de sistemas"),
               ui::vbCritical, QStringLiteral("Atencion!"));
    return false;
}

ResultadoInicio Inicio::correr()
{
    core::Sesion& s = core::sesion();
    core::DB_Dll& db = core::gDB();
    try {
        mostrarBanner();
        carpeta_ = core::gFunciones().BarraFinal(platform::programFolder());
        s.gArchivoAyuda = carpeta_ + QStringLiteral("htmlhelp/torvelopro.chm");
        s.gCLetra = 0;
        s.gCFondo = kFondoBlanco;
        if (linea_.isEmpty())
            linea_ = lineaPropia();
        if (usarArchivoIni_ && lang::Trim(linea_).isEmpty())
            linea_ = lineaArchivoIni();

        s.gPcUsuario =
            puestoDeTrabajo(core::gSistema().NombreEquipo(), core::gSistema().UsuarioWindows());
        s.gStyleBar = lang::Val(core::gIni().LeerValor(
            kArchivoIni, s.gPcUsuario, QStringLiteral("FlatToolbars"), QStringLiteral("1")));
        core::setSignInPrompt(&pedirAccesoSinTraspaso);

        if (db.gOpenFlag) {
            traspasoDeLinea() = false;
        } else {
            leerLinea();
            if (!conectar(pedirDatos_))
                return terminar();
        }
        prepararSesionDatos();
        if (!controlarUsuario())
            return terminar();
        if (diferido().activo)
            diferido().registrarUso = true;
        else
            RegistrarControlAcceso(QString());
        gDisplay().CartelCerrar();
        return ResultadoInicio::Continuar;
    } catch (const ErrorInicio& e) {
        gDisplay().CartelCerrar();
        core::reportarError(e.info, ui::vbCritical, kRutina, core::kSufijoInformarError,
                            core::rutaLogTratamientoErrores(db.gLogErr), true);
    } catch (const core::ErrorCodificacion&) {
        // The key file: no user can sign in until it is put right. Told by its path, with no
        // sign-in attempts counted and no failed sign-in recorded.
        gDisplay().CartelCerrar();
        core::avisarError(core::errorDeExcepcion(), kRutina);
    } catch (const std::exception&) {
        gDisplay().CartelCerrar();
        core::reportarError(core::errorDeExcepcion(), ui::vbCritical, kRutina,
                            core::kSufijoInformarError, core::rutaLogTratamientoErrores(db.gLogErr),
                            true);
    }
    ui::endProgram(1);
    return ResultadoInicio::Terminar;
}
} // namespace

QString puestoDeTrabajo(const QString& equipo, const QString& usuario)
{
    const QString par = parEquipoUsuario(equipo, usuario);
    return lang::Trim(par).size() > kLargoPuesto ? par.left(kLargoPuesto) : par;
}

void setInicioDiferido(bool diferir)
{
    diferido() = Diferido{diferir};
}

void completarInicio()
{
    Diferido& d = diferido();
    if (std::exchange(d.abrirEstadisticas, false)) {
        AbrirBaseEstadisticas();
        aplicarTimeOut();
    }
    if (std::exchange(d.registrarUso, false))
        RegistrarControlAcceso(QString());
}

void setPreparacionConsultas(PreparacionConsultas preparar)
{
    preparacionConsultas() = std::move(preparar);
}

ResultadoInicio IniciarAplicacion(bool UsarArchivoIni, const QString& LineaComando,
                                  QString& ConnString, long lCursor)
{
    return Inicio(UsarArchivoIni, LineaComando, ConnString, lCursor).correr();
}

ResultadoInicio IniciarAplicacion(const QString& LineaComando)
{
    QString connString;
    return IniciarAplicacion(false, LineaComando, connString, 3);
}

} // namespace session
