// DB_Dll, the database access object: one connection per instance with the data it was opened
// with, the statements and recordsets run on it, the recovery of a lost connection, and the
// error box of the data layer. gDB() is the main instance the whole program uses.
#pragma once

#include "core/datos/caja_errores_datos.h"
#include "core/datos/conexion_script.h"
#include "core/datos/oracle.h"
#include "core/datos/sinonimos.h"
#include "core/datos/sql_literales.h"
#include "core/errores.h"
#include "core/step_runner.h"
#include "core/traduccion_errores.h"
#include "core/utilidades/dialogo_archivo.h"
#include "core/utilidades/funciones.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core
{

// ---- The sign-in window, as the data layer asks it for the connection data ----

// What the window shows when it opens and what it gives back when the user accepts.
struct DatosAcceso {
    QString TxtDbName;
    QString TxtServidor;
    QString TxtUserId;       // the application user (shown; the window stores what is typed)
    QString TxtUserPassword; // that user's password
    int CboPlataformaDB = 0; // 0 "SQL Server", any later entry "ORACLE"
};

// Shows the sign-in window modally with the data given. Returns the data accepted ("Conectar"),
// or nothing when the user cancelled. The window itself stores the user and password typed
// into the session values. The session area installs it at start-up; none installed counts as
// a cancelled window.
using SignInPrompt = std::function<std::optional<DatosAcceso>(const DatosAcceso& inicial)>;
void setSignInPrompt(SignInPrompt prompt);

// ---- Texts of the object ----

// The question asked when a connection stays lost (Yes: try again, No: close the program).
QString textoConexionPerdida(const QString& gDBName, const QString& gServidor);
inline const QString kTituloConexionPerdida = QStringLiteral("AVISO AL OPERADOR");
// Asks it, naming the main connection: true when the operator chose to try again; No ends the
// program.
bool preguntarConexionPerdida();
// The explanation shown when a connection cannot be opened; `servidor` and `usuario` are the
// main instance's.
QString textoAyudaConexion(const ado::Error& e, const QString& servidor, const QString& usuario);
inline const QString kTituloAyudaConexion = QStringLiteral(" Error de Conexion a Base de Datos");

// The question asked when a lock held by another station outlasts the short wait, or a server
// reports a lock time-out or a deadlock (Retry: wait again, Cancel: the statement fails as busy).
QString textoBaseOcupada();
inline const QString kTituloBaseOcupada = QStringLiteral("Base de datos ocupada");

// A value as a connection text carries it: unchanged, unless it could end its keyword early or
// read as quoted (a ";" inside, a leading quote); then between double quotes, inner ones
// doubled, so that nothing typed can add or change a keyword.
QString valorConexion(const QString& valor);

// Whether the error is a busy database (a lock time-out or a deadlock), which the operator has
// already been asked about.
bool esBaseOcupada(const ErrorInfo& e);

// Asks the busy question; true when the operator chose Reintentar.
bool preguntarBaseOcupada();
// The operator chose Cancelar at the busy question a writer put after its transaction ended:
// the cause counts as told, and the notice that nothing was written goes to the status line
// (and the log, under `rutina`). Returns that notice.
QString avisarBaseOcupadaAbandonada(const QString& rutina);

class DB_Dll;

// A writer's transaction that a busy database ended (a deadlock victim, a lock time-out):
// nothing of it stays written. The data layer's members raise it only inside
// EscribirEnTransaccion, through the writer's own code up to there. It is no std::exception,
// so that no handler of a writer's steps takes it for an error of its own step.
struct TransaccionInterrumpida {
    ado::Error error;
};

// Runs `escribir`, a writer's whole transaction from its BEGIN TRANSACTION to its COMMIT, on
// `db`. When a busy database ends that transaction, the operator is asked the busy question:
// Reintentar runs `escribir` again from its BEGIN, with whatever it reads read again; Cancelar
// leaves with nothing written (the question says so) and false. Otherwise it returns what
// `escribir` returned. A statement is never run again alone after its transaction was lost.
bool EscribirEnTransaccion(DB_Dll& db, const std::function<bool()>& escribir);

// One attempt of `escribir` as EscribirEnTransaccion runs it, without the question: what
// `escribir` returned, or nothing when a busy database ended its transaction (nothing of it
// stays written), for the caller to ask once nothing is held and run it again if told to.
std::optional<bool> IntentarEnTransaccion(DB_Dll& db, const std::function<bool()>& escribir);

// The table hint of a read whose rows must stay as read until the transaction it is part of
// ends, such as a next number taken before it is written: " WITH (UPDLOCK, HOLDLOCK) ", so
// that a second writer waits for the first one's commit (the embedded engine holds its write
// lock from BEGIN anyway); on Oracle, which has no such hint, a blank.
QString conBloqueoHastaConfirmar(const DB_Dll& db);

// The statements a freshly opened connection runs before anything else: on SQL Server the
// day/month/year order of the date literals the system writes, whatever the login's language,
// and, on the main connection (`principal`), reads that take no shared locks.
QStringList sentenciasAlConectar(ado::Engine engine, bool principal = false);

class DB_Dll
{
  public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Public state ----
    // The object's own view of whether its connection is usable (see OpenServerADODB and
    // ReintentaConectar); OpenLocalADODB leaves it alone.
    bool gOpenFlag = false;
    // True (Null counts as false): OpenLocalADODB answers a file's password request with
    // gUserPassWord instead of asking.
    QVariant gIgnoraPassWord;
    // The connection; the whole program reads it to open recordsets, run statements and read
    // Errors().
    ado::Connection gCnn;
    QString gProveedor; // the OLE DB provider name
    QString gServidor;  // a "#" anywhere marks an Oracle connection
    QString gDBName;    // database; Oracle: the data source; Access: the file's path
    QString gUsuario;   // the database login
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString; // the connection text last built or given
    QString gExtended;   // appended to the SQL Server and Access texts
    QString gLogErr;     // this instance's error log; empty: DMERR.LOG in the program folder
    // Declared for the suite's other programs; no member of the object uses them.
    ado::Recordset glrcs;
    QVariant gCursorLocation;
    QString gDsn;
    bool ParametrosSQL = false;
    qint16 gDMTimeOut = 0;

    // The file chooser of OpenLocalADODB, created on first use.
    DialogoArchivo& CmdDlg();

    // ---- Connection ----
    // Opens this instance's connection to a SQL Server or Oracle server (or the embedded
    // engine, server "sqlite[:FOLDER]"). The outcome is in gOpenFlag, gEsAdmin and gConnString.
    // `PideParametrosSQL` asks for the database and server in the sign-in window first;
    // `ConnString` empty or blank builds the text from the fields; `ValidaAdmin` false counts the
    // user as administrator; `MuestraError` false fails in silence.
    void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3,
                         const QString& ConnString = QString(), bool ValidaAdmin = true,
                         bool MuestraError = true);
    // Closes and reopens the connection with its own text and this instance's login;
    // gOpenFlag tells the outcome.
    void ReintentaConectar();
    // The same without a box: the error that kept it from opening, or nothing.
    std::optional<ado::Error> Reabrir();
    // Opens an Access file (gProveedor set to pJETOLEDB40 or pJETOLEDB35 first), asking for the
    // file when gDBName is blank and for its password when it has one.
    void OpenLocalADODB(const QString& ConnString = QString(),
                        const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));

    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // The connection text of the fields: Oracle when gServidor holds "#", else SQL Server.
    QString textoConexion() const;
    // The Access text of the fields.
    QString textoConexionAccess(const QString& CadenaID, const QString& CadenaPWD) const;

    // ---- Statements and recordsets ----
    // Opens `LRCS` on the statement (closed first when open). `SentenciaSQL` comes back after the
    // restricted-view rule. A lost connection is reopened (two reconnects before the operator
    // is asked); other failures go to the error box "AbrirRecordset", after which `LRCS` is open
    // only when its open succeeded.
    void AbrirRecordset(QString& SentenciaSQL, ado::Recordset& LRCS,
                        ado::Connection* Conexionactiva = nullptr,
                        long CursorType = ado::adOpenForwardOnly,
                        long LockType = ado::adLockReadOnly, long Options = -1,
                        bool ConvOracle = true);
    void AbrirRecordset(QString&& SentenciaSQL, ado::Recordset& LRCS,
                        ado::Connection* Conexionactiva = nullptr,
                        long CursorType = ado::adOpenForwardOnly,
                        long LockType = ado::adLockReadOnly, long Options = -1,
                        bool ConvOracle = true);
    // Members kept for the suite's other programs: they take their arguments and do nothing.
    void QConsulta(const QVariant& TB, const QVariant& Rsp, const QVariant& Cl1,
                   const QVariant& Cl2, const QVariant& CmpDisplay, const QVariant& SQLWHERE)
    {
        (void)TB, (void)Rsp, (void)Cl1, (void)Cl2, (void)CmpDisplay, (void)SQLWHERE;
    }
    void QGridConsulta(const QVariant& Sentencia, const QVariant& CampoDevuelto1,
                       const QVariant& gCnnString, const QVariant& CampoDevuelto2,
                       const QVariant& CampoDevuelto3)
    {
        (void)Sentencia, (void)CampoDevuelto1, (void)gCnnString, (void)CampoDevuelto2,
            (void)CampoDevuelto3;
    }
    // Closes the recordset when open; a pending edit is cancelled first, without a message.
    void CierraRecordset(ado::Recordset& LrcsTemp);
    // Runs a statement or script that returns no rows. Raises nothing and shows nothing but
    // the lost-connection question: the outcome is gCnn.Errors(), empty after a success and
    // holding the failure otherwise. A lost connection is reopened (four reconnects before the
    // operator is asked) and the statement run again, except inside a transaction: then the
    // lost-link error stays in the list and the transaction has ended, for the caller to roll
    // back. `SentenciaSQL` comes back prepared (without "@Admin_"; on Oracle what remained
    // unexecuted). `RecordsAffected` receives the rows affected (on Oracle, each statement's
    // count is added to it); `LRCS`, when given, receives the statement's rows.
    void EjecutaConsultaSQL(QString& SentenciaSQL, qint32* RecordsAffected = nullptr,
                            ado::Recordset* LRCS = nullptr);
    void EjecutaConsultaSQL(QString&& SentenciaSQL, qint32* RecordsAffected = nullptr,
                            ado::Recordset* LRCS = nullptr);
    // The same for a statement with a "?" for each of `valores`, which are bound to it and never
    // written into its text (ado::Connection::Execute). Not on Oracle.
    void EjecutaConsultaSQL(QString&& SentenciaSQL, const QVariantList& valores,
                            qint32* RecordsAffected = nullptr, ado::Recordset* LRCS = nullptr);
    // Ends the open transaction through the connection's own call (a commit, or with `confirmar`
    // false a rollback), whatever began it: on SQL Server a transaction the driver holds is ended
    // by the driver, so that the next one begins on the server again. As EjecutaConsultaSQL does
    // with "COMMIT TRANSACTION": raises nothing, never runs it again, and leaves the failure in
    // gCnn.Errors().
    void TerminarTransaccion(bool confirmar);
    // The same without reconnection: a failure other than a lost link, a missing object, a
    // key or a syntax error shows its description.
    void EjecutaConsultaRSQL(QString& SentenciaSQL, qint32* RecordsAffected = nullptr,
                             ado::Recordset* LRCS = nullptr);

    // ---- Table look-ups ----
    // Data-type codes (`Tipodato`, `Tipo`): 8 text (a quoted literal), 7 date (the caller's ready
    // literal), 3/5/4 numbers (the value's leading number, written with "."), any other code the
    // value as passed. A non-empty `Condicion` replaces the value's test.
    //
    // ExisteEnTabla, ExisteEnTablaST and DatosTabla trap their errors: a lost connection (native
    // 11 first on the list of the connection that read) reopens this instance's connection
    // (ExisteEnTabla, ExisteEnTablaST: two reconnects; DatosTabla: four) before the operator is
    // asked; any other error shows its description in an Abort/Retry/Ignore box "Aviso al Operador"
    // (Retry repeats the step, Ignore goes on, Abort returns what is held).

    // Whether a row matches. With `LRCS`, the recordset is (re)opened on the statement and left
    // open on its first row for the caller (forward-only read-only with `SoloLectura`, else the
    // types it carries); then the statement is not rewritten for Oracle.
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado,
                       const QString& Campo = QStringLiteral("Codigo"),
                       ado::Recordset* LRCS = nullptr, const QVariant& Tipodato = 8,
                       const QString& Condicion = QString(), bool SoloLectura = false);
    // The same on gDB's connection whatever instance it is called on, with no row limit, the
    // code-8 value and column untrimmed, no restricted views and no Oracle rewriting.
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado,
                         const QString& Campo = QStringLiteral("Codigo"),
                         ado::Recordset* LRCS = nullptr, const QVariant& Tipodato = 8,
                         const QString& Condicion = QString(), bool SoloLectura = false);
    // The text of column `CampoDevuelto` of the first row whose `Campo` matches, "" when none
    // matches (a Null too); no value at all when this instance's gOpenFlag is false after the
    // open. `Condicion` is joined with " AND ". With `IgnoraError` an error gives "" silently.
    // The overload taking the caller's `Tipodato` variable turns "'" into 8 there.
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                        const QString& CampoDevuelto,
                        const QString& Campo = QStringLiteral("Codigo"),
                        const QVariant& Tipodato = 8, const QString& Condicion = QString(),
                        bool UsaTrim = true, bool IgnoraError = false);
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                        const QString& CampoDevuelto, const QString& Campo, QVariant& Tipodato,
                        const QString& Condicion = QString(), bool UsaTrim = true,
                        bool IgnoraError = false);
    // The Busca members trap nothing: an error of their statement reaches the caller as
    // ado::ComError. Each returns no value when the statement gives no row.
    //
    // The largest value: with `Tipo` 7 the value itself ("" for Null), else its leading number
    // (Null gives 0). On V_MA_ARTICULOS a maximum beginning with "0" is read again without the
    // codes that begin with "0", the condition that leaves them out being added to the caller's
    // `Condicion` (created when none was given); that second maximum is returned whatever it is.
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                         const QVariant& Tipo = QVariant(), QString* Condicion = nullptr);
    // The largest value's leading number (Null gives 0).
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                               const QVariant& Tipo = 8, const QString& Condicion = QString());
    // The smallest value's leading number (Null gives 0).
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                         const QVariant& Tipo = QVariant(), const QString& Condicion = QString());

    // ---- Schema checks (schema rowsets of this instance's connection) ----
    // Adds a column: "ALTER TABLE dbo.T ADD C type Null|Not Null" and, with a default, a
    // constraint DF_T_C. Run through EjecutaConsultaSQL.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo,
                  bool PermiteNulos, const QVariant& ValorDefault = QVariant());
    // Whether a table or view of that name exists (case and surrounding blanks ignored).
    bool ExisteTablaDB(const QString& Tabla);
    // Whether the table has the column (case and surrounding blanks ignored); always true while
    // gDB's provider names Oracle.
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    // Adds the column when the table exists, the column does not and `Agregar` is set. Always
    // true.
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = false,
                    const QString& Tipo = QString(), bool PermiteNulos = true,
                    const QVariant& ValorDefault = QVariant());

    // ---- Literals, names, restricted views and the Oracle dialect (sql_literales.h,
    // sinonimos.h, oracle.h) ----
    QString SQLValue(const QVariant& Valor, const QString& Tipo) const
    {
        return core::SQLValue(Valor, Tipo);
    }
    QString SQLValue2(const QVariant& Valor, const QString& Tipo) const
    {
        return core::SQLValue2(Valor, Tipo);
    }
    bool adodate(const QVariant& Qtype) const { return core::adodate(Qtype); }
    QString ADOComilla(const QVariant& Qtype) const { return core::ADOComilla(Qtype); }
    bool ADOText(const QVariant& Qtype) const { return core::ADOText(Qtype); }
    bool ADONumeric(const QVariant& Qtype) const { return core::ADONumeric(Qtype); }
    bool ADOCurrency(const QVariant& Qtype) const { return core::ADOCurrency(Qtype); }
    bool ADOBoolean(const QVariant& Qtype) const { return core::ADOBoolean(Qtype); }
    QString stSTF(QString& rsName, qint16 rnPart) const { return core::stSTF(rsName, rnPart); }
    QString AddBrackets(const QString& n) const { return core::AddBrackets(n); }
    QString StripConnect(const QString& n) const { return core::StripConnect(n); }
    QString StripBrackets(const QString& n) const { return core::StripBrackets(n); }
    QString StripOwner(QString& n) const { return core::StripOwner(n); }
    QString StripFileName(const QString& n) const { return core::StripFileName(n); }
    // The statement after the restricted-view rule, for this instance's administrator flag.
    QString SS_TSinonimos(const QString& texto) const;
    // The statement rewritten for Oracle when gConnString names it.
    QString ORACLE_Dicc(const QString& Valor) const
    {
        return core::ORACLE_Dicc(Valor, gConnString);
    }

    // ---- Error box ----
    QString ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& ruta) { gLogErr = ruta.toString(); }
    // Shows the error (Abort, Retry, Ignore by default), logs the answer in this instance's log
    // and returns it; 0 and nothing shown for error 0.
    qint16 TratamientoErrores(const ErrorInfo& CodErr, int Botones = kBotonesError,
                              const QString& Rutina = QString());

    // The instance's own Funciones object.
    Funciones& funciones();

  private:
    // How a lost connection's recovery ended.
    enum class TrasPerdida {
        Repetir,  // the connection is back: the failing step may run again
        Limite,   // back, but the reconnects allowed for this call are used up
        Terminar, // the operator chose to close the program
    };
    TrasPerdida recuperarConexion(qint16& contador);
    TrasPerdida recuperarConexionBreve(qint16& contador);
    TrasPerdida preguntarPorConexion();
    // The look-ups' error rules over their steps; false when the operator left or the program
    // is ending. `pasoTrasReconectar`: the step that runs again after a reconnect (-1: the
    // failing one).
    enum class Reconexion { Ninguna, Breve, Larga };
    bool pasosConsulta(const std::vector<std::function<void()>>& pasos, Reconexion modo,
                       bool IgnoraError = false, int pasoTrasReconectar = -1);
    bool conexionPerdida();
    bool baseOcupada();
    // The failure of a data step: the connection's errors and the statements' argument errors;
    // any other exception passes through.
    static std::optional<ErrorInfo> falloDeDatos(const std::function<void()>& paso);
    bool existeSegun(const QString& sentencia, ado::Recordset* LRCS, bool SoloLectura,
                     bool convOracle, Reconexion modo = Reconexion::Breve);
    friend bool ExisteRegistro(const QString&, const QString&, const QString&, ado::Recordset*,
                               const QVariant&, const QString&, bool);

    // A busy database ended the open transaction inside EscribirEnTransaccion: raises
    // TransaccionInterrumpida for the writer to run it again from its BEGIN. `enTransaccion`:
    // the connection was inside a transaction when the failing statement was sent.
    void interrumpirSiTransaccionPerdida(bool enTransaccion);
    bool enTransaccion();
    std::optional<QVariant> agregadoDe(const QString& sentencia);
    // EscribirEnTransaccion calls running on this instance.
    int escrituras_ = 0;
    friend std::optional<bool> IntentarEnTransaccion(DB_Dll& db,
                                                     const std::function<bool()>& escribir);

    // The steps that close and open the connection again (ReintentaConectar, Reabrir).
    std::vector<std::function<void()>> pasosReapertura();
    bool pedirDatosConexion();
    bool elegirArchivoAccess();
    void determinarAdministrador(bool MuestraError);
    void prepararSesion();
    void terminarSinAbrir();
    QString prepararEjecucion(const QString& sentencia) const;
    ado::Error listado(const ado::Error& fallo);
    std::optional<ado::Error> ejecutar(QString& sentencia, const QVariantList* valores,
                                       qint32* RecordsAffected, ado::Recordset* LRCS);
    void ejecutarConReintento(QString& SentenciaSQL, const QVariantList* valores,
                              qint32* RecordsAffected, ado::Recordset* LRCS);

    QString DescartaSentenciaNoOracle(QString& sentencia) const
    {
        return core::DescartaSentenciaNoOracle(sentencia);
    }
    QString EjecutaScriptOracle(QString& script, qint32& total);

    std::unique_ptr<DialogoArchivo> cmdDlg_;
    std::unique_ptr<Funciones> funciones_;
};

// While it lives, a busy database is not asked about on `db`: a statement that meets another
// station's lock fails as busy once the wait is over. `UnSegundo` cuts the wait to one second,
// for writes the program retries by itself, where the operator has nothing to decide;
// `LaDeSiempre` keeps the usual wait, for a writer that asks the operator itself once its
// transaction is over.
class SinPreguntarOcupada
{
  public:
    enum class Espera { UnSegundo, LaDeSiempre };
    explicit SinPreguntarOcupada(DB_Dll& db, Espera espera = Espera::UnSegundo);
    ~SinPreguntarOcupada();
    SinPreguntarOcupada(const SinPreguntarOcupada&) = delete;
    SinPreguntarOcupada& operator=(const SinPreguntarOcupada&) = delete;

  private:
    DB_Dll& db_;
    long espera_;
};

// The running program's executable name, without folder and extension.
QString nombreProceso();

// The program-wide instances, created empty and closed on first use and kept to the end.
DB_Dll& gDB();
DB_Dll& gDB2();
DB_Dll& gDBRemota();
DB_Dll& gDBEstadisticas();
// The replication's own connection, pointed at each target database in turn with that
// target's login.
DB_Dll& gDBGrupo();
// Drops the program-wide instances (their connections close); the next use creates them anew.
void reiniciarInstanciasDB();

} // namespace core
