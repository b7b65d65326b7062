// The error box and the error log shared by the whole system: the error handed over, the box's
// text and title, the answer words, the log line of DMERR.LOG, and the two reporters built on
// them (InformarError here; DB_Dll.TratamientoErrores calls reportarError with its own suffix
// and log path).
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <stdexcept>

namespace core
{

// An error trapped by a routine. Number 0 is no error.
struct ErrorInfo {
    qint32 number = 0;
    QString description;               // what the operator reads: Spanish, naming the cause
    QString source;                    // the component that raised it
    std::optional<qint32> nativeError; // the database's own number, when it came from there
    // What the platform, the engine or the driver said, when the description is not its own
    // text: for the error log only (masked), never for a box.
    QString original;

    bool isError() const { return number != 0; }
};

// An exception that carries the error it stands for (the areas' own errors derive from it, so the
// one translation takes their number and text as they are).
class ErrorDelSistema : public std::runtime_error
{
  public:
    explicit ErrorDelSistema(ErrorInfo e)
        : std::runtime_error(e.description.toStdString()), error_(std::move(e))
    {
    }
    const ErrorInfo& error() const { return error_; }

  private:
    ErrorInfo error_;
};

// Abort, Retry and Ignore with the stop icon: the buttons of every error box by default.
constexpr int kBotonesError = 18;

// Title suffixes of the two reporters (each begins and ends with a blank).
inline const QString kSufijoInformarError = QStringLiteral(" Aviso al operador!!! - 2 ");
inline const QString kSufijoTratamientoErrores = QStringLiteral(" Aviso al operador!!! - 5 ");

// "Ha ocurrido el Siguiente Error (N) " + the Spanish description (traducido) without
// surrounding blanks.
QString mensajeError(const ErrorInfo& e);
// The source, " - " and the routine label when one is given (not empty), then the suffix.
QString tituloError(const ErrorInfo& e, const QString& rutina, const QString& sufijo);
// The word the log writes for an answer code ("" for OK and unknown codes).
QString palabraRespuesta(int respuesta);
// One log line without its line end: "mm-dd-yyyy hh:mm:ss Rutina: - label Mensaje message
// Respondió : word".
QString lineaLogError(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                      int respuesta);

// The common reporter core. For a real error: shows the box (message, `botones`, title with
// `sufijo`), appends the log line to `logPath` in Windows-1252 with CR LF, followed by a line with
// the error's original text (masked) when it has one, and returns the answer. Error 0: no box, no
// line, returns 0. An error the operator has already been told of (a busy database after its
// question, a full disk or a read-only database already announced, not answered Retry) shows
// no second box: it is logged, told on the window's status line and answered Abort. With
// `openFirst` the log file is opened (and so created) before anything else, as the common reporter
// does; otherwise it is touched only to write a line. A log that cannot be written (a read-only
// program folder, a full disk, a symbolic link put in its place, which is never followed) gets
// the lines in the installation's other log (rutaLogAlternativo), with a line there saying why;
// a link is told once on the window's status line, and so is a line that neither log takes. The
// box still shows and the caller still gets the answer. Log files are created owner-only.
qint16 reportarError(const ErrorInfo& e, int botones, const QString& rutina, const QString& sufijo,
                     const QString& logPath, bool openFirst);

// Appends the lines of one event to the log `logPath` (or the installation's other log): the log
// line of `mensaje` and `respuesta` ("" for none), then the original text when there is one. The
// texts are masked. `respuestaTexto` replaces the answer's word when not empty.
void escribirLog(const QString& logPath, const QString& rutina, const QString& mensaje,
                 int respuesta, const QString& original, const QString& respuestaTexto = QString());

// The program folder's DMERR.LOG: where the data layer, the start-up and the silent steps write
// (a database object's own log, its gLogErr, takes only its own error box's lines).
QString rutaLogPrograma();

// A plain message box (OK and the stop icon unless `estilo` says otherwise) telling an error in
// Spanish, titled with its cause's title unless `titulo` is given; its log line (and original)
// goes to the program's DMERR.LOG under `rutina`. An error already told shows nothing more.
// Returns the answer (0 when nothing was shown).
int avisarError(const ErrorInfo& e, const QString& rutina, int estilo = -1,
                const QString& titulo = QString());

// A failure of a cause the operator was already told of: no second box; the notice that nothing
// was written (avisoRepetido) goes to the window's status line and is returned for the step's
// refusal, and the failure gets its line in the program's DMERR.LOG under `rutina`.
QString avisarRepetido(const ErrorInfo& e, const QString& rutina);

// Where a log line goes when its own log cannot be written: the installation setting
// LOG_ERRORES_ALTERNATIVO (a file path), else DMERR.LOG in the user's local data folder.
constexpr const char* kLogAlternativoSetting = "LOG_ERRORES_ALTERNATIVO";
QString rutaLogAlternativo();

// The log file of the common reporter: the environment's "temp" folder (without surrounding
// blanks), else the system's temporary folder; with one trailing separator, then "DMERR.LOG".
QString rutaLogInformarError();

// The log file of the database object's reporter: `gLogErr` when it is not empty (a whole file
// path), else the program folder with one trailing separator and "DMERR.LOG".
QString rutaLogTratamientoErrores(const QString& gLogErr);

// The common reporter of the windows, common routines and shared components. Callers repeat
// the failing statement on 4 (Retry), continue with the next on 5 (Ignore), and leave
// otherwise; see StepRunner.
qint16 InformarError(const ErrorInfo& e, int botones = kBotonesError,
                     const QString& rutina = QString());

} // namespace core
