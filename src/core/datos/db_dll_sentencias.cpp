// DB_Dll's statements and recordsets: AbrirRecordset, CierraRecordset, EjecutaConsultaSQL and
// EjecutaConsultaRSQL, with the recovery of a lost connection they share.
#include "core/datos/db_dll.h"

#include "core/datos/texto_sql.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/exit_service.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace core
{

namespace
{
const QString kTrans = QStringLiteral("TRANS");
const QString kBeginTran = QStringLiteral("BEGIN TRAN");

QList<ado::Error> copiaDe(ado::Errors& lista)
{
    QList<ado::Error> copia;
    for (int i = 0; i < lista.Count(); ++i)
        copia.append(lista.Item(i));
    return copia;
}

// Puts a failed statement's errors back after a reconnect cleared the list, so the caller
// still reads the failure.
void restaurar(ado::Errors& lista, const QList<ado::Error>& errores)
{
    lista.Clear();
    for (const ado::Error& e : errores)
        lista.Add(e);
}

ado::Error errorDe(const ErrorArgumento& e)
{
    const ErrorInfo info = e.info();
    return ado::Error{info.number, 0, QString(), info.description, info.source};
}

bool abierta(ado::Connection& cnn)
{
    return cnn.State() == ado::adStateOpen;
}
} // namespace

// The lost connection's recovery: one reconnect, then, while it keeps failing, further
// reconnects counted in `contador` (one call's counter), and once it reaches 3 the operator's
// question before each further attempt. No ends the program; once it is ending, nothing more
// is tried or asked.
DB_Dll::TrasPerdida DB_Dll::recuperarConexion(qint16& contador)
{
    if (ui::programEnding())
        return TrasPerdida::Terminar;
    ReintentaConectar();
    if (gOpenFlag)
        return ++contador < 3 ? TrasPerdida::Repetir : TrasPerdida::Limite;
    for (;;) {
        ReintentaConectar();
        if (gOpenFlag)
            return TrasPerdida::Repetir;
        if (++contador < 3)
            continue;
        if (preguntarPorConexion() == TrasPerdida::Terminar)
            return TrasPerdida::Terminar;
    }
}

// The shorter recovery of the existence checks: one reconnect, then one more, and when that
// fails too the operator's question before each further attempt. Each reconnect that succeeds
// counts; the third leaves the error to the caller's box.
DB_Dll::TrasPerdida DB_Dll::recuperarConexionBreve(qint16& contador)
{
    if (ui::programEnding())
        return TrasPerdida::Terminar;
    ReintentaConectar();
    while (!gOpenFlag) {
        ReintentaConectar();
        if (gOpenFlag)
            break;
        if (preguntarPorConexion() == TrasPerdida::Terminar)
            return TrasPerdida::Terminar;
    }
    return ++contador < 3 ? TrasPerdida::Repetir : TrasPerdida::Limite;
}

// The lost-connection question, naming the main connection: Yes tries again, No ends the
// program.
DB_Dll::TrasPerdida DB_Dll::preguntarPorConexion()
{
    return preguntarConexionPerdida() ? TrasPerdida::Repetir : TrasPerdida::Terminar;
}

bool DB_Dll::enTransaccion()
{
    return abierta(gCnn) && gCnn.isInTransaction();
}

void DB_Dll::interrumpirSiTransaccionPerdida(bool enTransaccionAntes)
{
    if (escrituras_ == 0 || !enTransaccionAntes || !abierta(gCnn) || gCnn.isInTransaction())
        return;
    ado::Errors& lista = gCnn.Errors();
    if (lista.Count() > 0 && ado::isBusyError(lista.Item(0)))
        throw TransaccionInterrumpida{lista.Item(0)};
}

void DB_Dll::AbrirRecordset(QString&& SentenciaSQL, ado::Recordset& LRCS,
                            ado::Connection* Conexionactiva, long CursorType, long LockType,
                            long Options, bool ConvOracle)
{
    QString sentencia = std::move(SentenciaSQL);
    AbrirRecordset(sentencia, LRCS, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::Recordset& LRCS,
                            ado::Connection* Conexionactiva, long CursorType, long LockType,
                            long Options, bool ConvOracle)
{
    qint16 contador = 2;
    CierraRecordset(LRCS);
    SentenciaSQL = SS_TSinonimos(SentenciaSQL);
    ado::Connection& conexion = Conexionactiva ? *Conexionactiva : gCnn;

    QString origen;
    bool dentro = false; // inside a transaction of this instance's connection
    const auto paso = [&](std::function<void()> trabajo) -> Step {
        return [this, &conexion, &dentro, trabajo = std::move(trabajo)] {
            std::optional<ErrorInfo> fallo = falloDeDatos(trabajo);
            if (fallo)
                interrumpirSiTransaccionPerdida(&conexion == &gCnn && dentro);
            return fallo;
        };
    };
    const Reporter reporter = [&](const ErrorInfo& fallo) -> int {
        // A busy database: the operator chose to stop waiting, or it ended the transaction the
        // recordset was read in; the recordset stays closed.
        if (esBaseOcupada(fallo))
            return ui::vbAbort;
        // A cause of the database's file itself (damaged, changed under the program, full,
        // read-only) is told as what it is: no reconnect mends it.
        ado::Errors& lista = gCnn.Errors();
        if ((fallo.number == ado::adErrUnspecified ||
             fallo.number == ado::adErrInvalidConnection) &&
            lista.Count() > 0 && !esPersistente(causaDe(fallo))) {
            const QList<ado::Error> errores = copiaDe(lista);
            const TrasPerdida tras = recuperarConexion(contador);
            if (tras == TrasPerdida::Repetir && !dentro)
                return ui::vbRetry;
            restaurar(gCnn.Errors(), errores);
            // Inside a transaction the statement is not run again on the new session: the
            // recordset stays closed and the caller rolls back.
            if (tras == TrasPerdida::Terminar || dentro)
                return ui::vbAbort;
        }
        return TratamientoErrores(fallo, kBotonesError, QStringLiteral("AbrirRecordset"));
    };
    runSteps(
        {
            paso([&] {
                origen = ConvOracle && esConexionOracle(gCnn.ConnectionString())
                             ? core::ORACLE_Dicc(SentenciaSQL, gCnn.ConnectionString())
                             : SentenciaSQL;
            }),
            paso([&] {
                dentro = abierta(conexion) && conexion.isInTransaction();
                LRCS.Open(origen, &conexion, CursorType, LockType, Options);
            }),
            // Not inside a transaction of this connection: what the events run would run
            // inside it, and its locks would be held the longer.
            paso([&] {
                if (!dentro)
                    QCoreApplication::processEvents();
            }),
        },
        reporter);
}

void DB_Dll::CierraRecordset(ado::Recordset& LrcsTemp)
{
    runSteps({[&]() -> std::optional<ErrorInfo> {
                 try {
                     if (LrcsTemp.State() != ado::adStateClosed)
                         LrcsTemp.Close();
                 } catch (const ado::ComError& e) {
                     if (e.Number() != ado::adErrIllegalOperation)
                         return infoError(e.error());
                     // A row still being edited: its edit is dropped and the close tried once
                     // more, and the recordset is given up whatever these two meet.
                     try {
                         LrcsTemp.CancelUpdate();
                     } catch (const ado::ComError&) {
                         // No edit left to drop: the close is what matters.
                     }
                     try {
                         if (LrcsTemp.State() != ado::adStateClosed)
                             LrcsTemp.Close();
                     } catch (const ado::ComError&) {
                         // The caller is done with it: nothing it or the operator could do.
                     }
                 }
                 return std::nullopt;
             }},
             [&](const ErrorInfo& fallo) -> int {
                 // Only Retry tries the close again: Ignore, like any other answer, leaves it.
                 return TratamientoErrores(fallo, kBotonesError, QStringLiteral("CierraRecordset"));
             });
}

std::optional<ErrorInfo> DB_Dll::falloDeDatos(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const ado::ComError& e) {
        return infoError(e.error());
    } catch (const ErrorArgumento& e) {
        return e.info();
    }
    return std::nullopt;
}

// Runs the prepared statement once: on Oracle through the script runner, elsewhere on the
// connection. Returns the failure, if any, listed in the connection's errors.
std::optional<ado::Error> DB_Dll::ejecutar(QString& sentencia, const QVariantList* valores,
                                           qint32* RecordsAffected, ado::Recordset* LRCS)
{
    try {
        if (esConexionOracle(gCnn.ConnectionString())) {
            // The Oracle rewriting works on whole texts: it is given no values to bind.
            if (valores)
                return listado(ado::Error{ado::adErrCommand, 0, QString(),
                                          QStringLiteral("Sentencia con valores aparte en Oracle"),
                                          QString()});
            qint32 total = RecordsAffected ? *RecordsAffected : 0;
            const auto guardar = qScopeGuard([&] {
                if (RecordsAffected)
                    *RecordsAffected = total;
            });
            EjecutaScriptOracle(sentencia, total);
            return std::nullopt;
        }
        long afectadas = -1;
        ado::Recordset filas = valores ? ado::Execute(gCnn, sentencia, *valores, &afectadas)
                                       : ado::Execute(gCnn, sentencia, &afectadas);
        if (RecordsAffected)
            *RecordsAffected = qint32(afectadas);
        if (LRCS)
            *LRCS = std::move(filas);
        return std::nullopt;
    } catch (const ado::ComError& e) {
        return listado(e.error());
    } catch (const ErrorArgumento& e) {
        return listado(errorDe(e));
    }
}

void DB_Dll::TerminarTransaccion(bool confirmar)
{
    const bool dentro = enTransaccion();
    try {
        if (confirmar)
            gCnn.CommitTrans();
        else
            gCnn.RollbackTrans();
        // A commit that reached the disk: a lasting cause of failed writes is over.
        if (confirmar && !enTransaccion())
            escrituraCorrecta();
        return;
    } catch (const ado::ComError& e) {
        listado(e.error());
    }
    interrumpirSiTransaccionPerdida(dentro);
}

// A failure the provider did not list (a closed connection, a text the Oracle rewriting cannot
// take) replaces what the list held: callers read this statement's outcome there, never an
// earlier one's.
ado::Error DB_Dll::listado(const ado::Error& fallo)
{
    ado::Errors& lista = gCnn.Errors();
    for (int i = 0; i < lista.Count(); ++i) {
        const ado::Error& e = lista.Item(i);
        if (e.Number == fallo.Number && e.NativeError == fallo.NativeError &&
            e.Description == fallo.Description)
            return fallo;
    }
    lista.Clear();
    lista.Add(fallo);
    return fallo;
}

QString DB_Dll::prepararEjecucion(const QString& sentencia) const
{
    return PreparaSentenciaEjecucion(sentencia, gEsAdmin, sesion().gSSConfidencialidad,
                                     nombreProceso());
}

void DB_Dll::EjecutaConsultaSQL(QString&& SentenciaSQL, qint32* RecordsAffected,
                                ado::Recordset* LRCS)
{
    QString sentencia = std::move(SentenciaSQL);
    EjecutaConsultaSQL(sentencia, RecordsAffected, LRCS);
}

void DB_Dll::EjecutaConsultaSQL(QString&& SentenciaSQL, const QVariantList& valores,
                                qint32* RecordsAffected, ado::Recordset* LRCS)
{
    QString sentencia = std::move(SentenciaSQL);
    ejecutarConReintento(sentencia, &valores, RecordsAffected, LRCS);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, qint32* RecordsAffected,
                                ado::Recordset* LRCS)
{
    ejecutarConReintento(SentenciaSQL, nullptr, RecordsAffected, LRCS);
}

void DB_Dll::ejecutarConReintento(QString& SentenciaSQL, const QVariantList* valores,
                                  qint32* RecordsAffected, ado::Recordset* LRCS)
{
    SentenciaSQL = prepararEjecucion(SentenciaSQL);
    qint16 contador = 0;
    for (;;) {
        // A batch that begins a transaction of its own is part of the writer's transaction.
        const bool dentro = enTransaccion() || contiene(SentenciaSQL, kBeginTran);
        qint32 propias = 0;
        qint32* afectadas = RecordsAffected ? RecordsAffected : &propias;
        const std::optional<ado::Error> fallo = ejecutar(SentenciaSQL, valores, afectadas, LRCS);
        if (!fallo) {
            // A write that reached the disk: a full disk or a read-only database is over, and
            // will be told again should it come back.
            if (!enTransaccion() &&
                (*afectadas > 0 || contiene(SentenciaSQL, QStringLiteral("COMMIT"))))
                escrituraCorrecta();
            return;
        }
        interrumpirSiTransaccionPerdida(dentro);
        ado::Errors& lista = gCnn.Errors();
        if (contiene(SentenciaSQL, kTrans) || lista.Item(0).NativeError != ado::kLostLink)
            return;
        const QList<ado::Error> errores = copiaDe(lista);
        if (recuperarConexion(contador) == TrasPerdida::Repetir && !dentro)
            continue;
        // Given up, or inside a transaction (never run again in autocommit on the new
        // session): the lost link stays in the list and the caller rolls back.
        restaurar(gCnn.Errors(), errores);
        return;
    }
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, qint32* RecordsAffected,
                                 ado::Recordset* LRCS)
{
    SentenciaSQL = prepararEjecucion(SentenciaSQL);
    const std::optional<ado::Error> fallo = ejecutar(SentenciaSQL, nullptr, RecordsAffected, LRCS);
    if (!fallo)
        return;
    static const QList<long> callados = {ado::adErrUnspecified, ado::adErrIntegrity,
                                         ado::adErrNoObject, ado::adErrCommand};
    if (!callados.contains(fallo->Number) && !contiene(SentenciaSQL, kTrans))
        avisarError(infoError(*fallo), QStringLiteral("EjecutaConsultaRSQL"),
                    ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
}

} // namespace core
