// The statement-list runner and the explanation of update errors.
#include "core/sentencias/lista_sentencias.h"

#include "core/datos/db_dll.h"
#include "core/datos/texto_sql.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sentencias/registros.h"
#include "core/step_runner.h"
#include "platform/invariant.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <optional>

namespace core
{

namespace
{
const QString kRetorno = QStringLiteral("\r");
const QString kSaltoDeLinea = QStringLiteral("\r\n");
const QString kRutinaScript = QStringLiteral("GActualizarDatoScript");

// The list is walked with a 16-bit index, as the suite's callers size it.
constexpr qsizetype kMaximoSentencias = lang::kInt16Max + 1;

QString textoConversion(const QString& campo)
{
    return QStringLiteral("Verifique las siguientes opciones: ") + kSaltoDeLinea + kSaltoDeLinea +
           QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + kSaltoDeLinea +
           kSaltoDeLinea + QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") +
           kSaltoDeLinea + kSaltoDeLinea + QStringLiteral("En el campo: ") + campo;
}
} // namespace

QString textoErroresScript(const ado::Errors& lista)
{
    QString texto;
    const int lineas = lista.Count() == 1 ? 1 : lista.Count() - 1;
    for (int i = 0; i < lineas; ++i) {
        const ado::Error& e = lista.Item(i);
        texto +=
            QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + kSaltoDeLinea;
    }
    return texto;
}

void GActualizarDatoScript(const QStringList& Sentencias, bool& Error, qint32& ErrorNativo,
                           bool ToleraDuplicados, bool ToleraConflictos, QString& Script,
                           QString& TextoError, bool MostrarAviso)
{
    Error = false;
    const Reporter reportar = reporterFor(kRutinaScript);

    QString cuerpo;
    const bool armado = runSteps({pasoDe([&] {
                                     if (Sentencias.size() > kMaximoSentencias)
                                         throw lang::OverflowError("statement list");
                                     for (const QString& s : Sentencias) {
                                         if (!lang::Trim(s).isEmpty())
                                             cuerpo += kRetorno + s;
                                     }
                                 })},
                                 reportar);
    if (!armado || cuerpo.isEmpty())
        return;

    DB_Dll& db = gDB();
    const QString script =
        QStringLiteral("BEGIN TRANSACTION ") + kRetorno + kRetorno + cuerpo + kRetorno;
    qint32 nativo = 0;
    QString texto;
    ErrorInfo primero; // the first error, as the one error path tells it
    // The errors the connection holds after the script, and again after the COMMIT.
    const auto leerErrores = [&] {
        ado::Errors& lista = db.gCnn.Errors();
        if (lista.Count() == 0)
            return;
        nativo = qint32(lista.Item(0).NativeError);
        primero = infoError(lista.Item(0));
        Error = true;
        texto = textoErroresScript(lista);
    };
    const auto explicarErrores = [&] {
        ado::Errors& lista = db.gCnn.Errors();
        if ((ToleraDuplicados && nativo == ado::kDuplicateKey) ||
            (ToleraConflictos && nativo == ado::kConstraint)) {
            TextoError = lista.Item(0).Description;
            texto.clear();
        } else {
            TextoError = texto;
        }
        lista.Clear();
    };
    // The script is the whole transaction: one that a busy database ended is sent again whole
    // when the operator chooses to wait.
    bool terminado = false; // the last attempt ran to its end, not ended by a busy database
    const auto enviar = [&] {
        GuardaTransaccion guarda(db);
        Error = false;
        nativo = 0;
        texto.clear();
        primero = ErrorInfo();
        terminado = false;
        const bool completo = runSteps(
            {
                pasoDe([&] { Script = script; }),
                pasoDe([&] {
                    QString enviado = script; // comes back changed
                    db.EjecutaConsultaSQL(enviado);
                }),
                pasoDe(leerErrores),
                pasoDe(explicarErrores),
                pasoDe([&] {
                    if (!Error) {
                        // A COMMIT that fails wrote nothing: an error like any statement's.
                        guarda.confirmar();
                        leerErrores();
                        if (Error)
                            explicarErrores();
                    }
                    if (Error)
                        guarda.deshacer();
                }),
                pasoDe([&] {
                    // A busy database: the operator gave up its wait; the row would wait for the
                    // same lock and ask again. Its line goes to DMERR.LOG below.
                    if (Error && !esBaseOcupada(primero)) {
                        // The error row stands for a list written in none of its rows: it is
                        // written after the rollback, never inside the list's transaction.
                        INVARIANT(!guarda.vigente(), guarda.deshacer());
                        GrabaErrorAuxErr(script, nombreProceso(), nativo, texto);
                    }
                }),
                pasoDe([&] {
                    if (!Error)
                        return;
                    ErrorInfo aviso = primero;
                    aviso.description = texto;
                    if (MostrarAviso && !lang::Trim(texto).isEmpty())
                        avisarError(aviso, kRutinaScript, ui::vbOKOnly + ui::vbCritical,
                                    kTituloAvisoScript);
                    else
                        escribirLog(rutaLogPrograma(), kRutinaScript, texto, 0, aviso.original);
                }),
                pasoDe([&] { ErrorNativo = nativo; }),
            },
            reportar);
        terminado = true;
        // A list reported written was committed whole: none of its rows waits on the guard.
        INVARIANT(!completo || Error || !guarda.vigente(), return false);
        return completo && !Error;
    };
    EscribirEnTransaccion(db, enviar);
    if (terminado)
        return;
    // The operator stopped waiting for a busy database (the question said nothing was done, and
    // was the telling): the busy error is the run's. A deadlock's rollback freed the locks, so
    // its error row is written; a lock still held would make the row wait for it too, so only
    // its line goes to DMERR.LOG.
    leerErrores();
    explicarErrores();
    Error = true;
    if (nativo == ado::kDeadlockVictim)
        GrabaErrorAuxErr(script, nombreProceso(), nativo, texto);
    else
        escribirLog(rutaLogPrograma(), kRutinaScript, texto, 0, primero.original);
    ErrorNativo = nativo;
}

qint16 ErrorActualizarDatos(const ErrorInfo& Error, const QString& Campo)
{
    const int estilo = ui::vbOKOnly + ui::vbCritical;
    if (Error.number == ado::adErrDataConversion) {
        ui::MsgBox(textoConversion(Campo), estilo, QStringLiteral("Error en conversion de datos"));
        return 0;
    }
    ado::Errors& lista = gDB().gCnn.Errors();
    if (lista.Count() > 0) {
        escribirLog(rutaLogPrograma(), QStringLiteral("Actualizar Datos"),
                    lista.Item(0).Description, 0, lista.Item(0).Original);
        const ado::Error primero = lista.Item(0);
        const QString descripcion = QStringLiteral("Descripcion del Error: ") +
                                    QString::number(primero.NativeError) + QStringLiteral(" - ") +
                                    primero.Description;
        bool explicado = true;
        switch (primero.NativeError) {
        case 1010:
            ui::MsgBox(textoConversion(Campo), estilo,
                       QStringLiteral("Error en conversion de datos "));
            break;
        case ado::kNotNull:
            ui::MsgBox(descripcion, estilo,
                       QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO"));
            break;
        case ado::kDuplicateKey:
            ui::MsgBox(descripcion + kSaltoDeLinea + kSaltoDeLinea +
                           QStringLiteral("La grabacion se ha cancelado... Cambie el campo "
                                          "principal e intente grabar nuevamente"),
                       estilo, QStringLiteral("Clave Duplicada"));
            break;
        default:
            explicado = false;
        }
        if (explicado) {
            lista.Clear();
            return 0;
        }
    }
    const qint16 respuesta =
        InformarError(Error, kBotonesError, QStringLiteral("Actualizar Datos"));
    return respuesta == ui::vbAbort || respuesta == ui::vbRetry || respuesta == ui::vbIgnore
               ? respuesta
               : qint16(0);
}

} // namespace core
