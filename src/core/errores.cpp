// The error box and log line of both reporters, the common reporter InformarError, and the plain
// message that tells an error's cause.
#include "core/errores.h"

#include "core/secretos.h"
#include "core/traduccion_errores.h"
#include "platform/ado/error_map.h"
#include "platform/error_log.h"
#include "platform/file_descriptor.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/lang/textfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/status_notice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core
{

QString mensajeError(const ErrorInfo& e)
{
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(e.number) +
           QStringLiteral(") ") + lang::Trim(traducido(e).description);
}

QString tituloError(const ErrorInfo& e, const QString& rutina, const QString& sufijo)
{
    QString t = e.source;
    if (!rutina.isEmpty())
        t += QStringLiteral(" - ") + rutina;
    return t + sufijo;
}

QString palabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case ui::vbCancel:
        return QStringLiteral("Cancelar");
    case ui::vbAbort:
        return QStringLiteral("Abortar");
    case ui::vbRetry:
        return QStringLiteral("Reintentar");
    case ui::vbIgnore:
        return QStringLiteral("Ignorar");
    case ui::vbYes:
        return QStringLiteral("Sí");
    case ui::vbNo:
        return QStringLiteral("No");
    default:
        return QString();
    }
}

QString lineaLogError(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                      int respuesta)
{
    QString linea = lang::Format(momento, QStringLiteral("mm-dd-yyyy")) + QLatin1Char(' ') +
                    lang::Format(momento, QStringLiteral("hh:mm:ss")) + QStringLiteral(" Rutina: ");
    if (!rutina.isEmpty())
        linea += QStringLiteral("- ") + lang::RTrim(rutina);
    return linea + QStringLiteral(" Mensaje ") + lang::Trim(mensaje) +
           QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
}

namespace
{

// The platform's own windows write their drivers' texts to the program's log.
const bool kRegistroInstalado = [] {
    // The engine's messages about a statement keep none of the secrets it gave.
    ado::setMessageMasker(&ocultarValoresDeSentencia);
    platform::setErrorLogWriter(
        [](const QString& rutina, const QString& mensaje, const QString& original) {
            escribirLog(rutaLogPrograma(), rutina, mensaje, 0, original);
        });
    return true;
}();

QByteArray lineasDeLog(const QString& rutina, const QString& mensaje, int respuesta,
                       const QString& original, const QString& respuestaTexto)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    QString linea = lineaLogError(ahora, rutina, ocultarSecretosMensaje(mensaje), respuesta);
    if (!respuestaTexto.isEmpty())
        linea += respuestaTexto;
    QByteArray bytes = lang::toWindows1252(linea) + "\r\n";
    const QString detalle = lang::Trim(original);
    if (!detalle.isEmpty() && !mensaje.contains(detalle)) {
        QString segunda = lang::Format(ahora, QStringLiteral("mm-dd-yyyy")) + QLatin1Char(' ') +
                          lang::Format(ahora, QStringLiteral("hh:mm:ss")) +
                          QStringLiteral(" Rutina: ");
        if (!rutina.isEmpty())
            segunda += QStringLiteral("- ") + lang::RTrim(rutina);
        segunda +=
            QStringLiteral(" Texto original: ") + ocultarSecretosMensaje(detalle)
                                                      .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                                      .replace(QLatin1Char('\n'), QLatin1Char(' '));
        bytes += lang::toWindows1252(segunda) + "\r\n";
    }
    return bytes;
}

// A log file opened for appending: created owner-only, narrowed to its owner when found wider,
// and never through a symbolic link (one put in its place would send the plant's statements
// and messages, and the narrowing, to whatever it points at): a link is refused.
class ArchivoLog
{
  public:
    explicit ArchivoLog(QString ruta) : ruta_(std::move(ruta)) {}

    const QString& ruta() const { return ruta_; }
    // Why it could not be opened or written, in Spanish.
    const QString& causa() const { return causa_; }
    bool esEnlace() const { return enlace_; }

    bool abrir()
    {
        if (fd_)
            return true;
        platform::FileDescriptor fd(
            ::open(QFile::encodeName(ruta_).constData(),
                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat st {
        };
        if (!fd)
            return fallo(errno);
        if (::fstat(fd.get(), &st) != 0)
            return fallo(errno);
        if (!S_ISREG(st.st_mode))
            return fallo(ENXIO);
        fd_ = std::move(fd);
        platform::restringirAlDueno(fd_.get(), ruta_);
        return true;
    }

    // Appends all of the bytes. A line cut short by the failure (a disk filled in the middle of
    // it) is taken back, so the log holds no half line.
    bool anexar(const QByteArray& bytes)
    {
        if (!abrir())
            return false;
        struct stat st {
        };
        const off_t antes = ::fstat(fd_.get(), &st) == 0 ? st.st_size : -1;
        qsizetype hecho = 0;
        while (hecho < bytes.size()) {
            const ssize_t n =
                ::write(fd_.get(), bytes.constData() + hecho, size_t(bytes.size() - hecho));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int numero = n < 0 ? errno : ENOSPC;
                // Only when the half line is the file's end (no other writer came after): a
                // failure to cut it leaves it, and the lines go to the other log all the same.
                if (hecho > 0 && antes >= 0 && ::fstat(fd_.get(), &st) == 0 &&
                    st.st_size == antes + hecho) {
                    [[maybe_unused]] const int cortado = ::ftruncate(fd_.get(), antes);
                }
                return fallo(numero);
            }
            hecho += n;
        }
        return true;
    }

  private:
    bool fallo(int numero)
    {
        enlace_ = numero == ELOOP;
        causa_ = numero == ENXIO ? QStringLiteral("no es un archivo común")
                                 : platform::causaFallaSistema(numero);
        if (causa_.isEmpty())
            causa_ = QStringLiteral("el sistema no lo permitió (error %1)").arg(numero);
        return false;
    }

    QString ruta_;
    platform::FileDescriptor fd_;
    QString causa_;
    bool enlace_ = false;
};

// The causes told in this run: a cause that lasts (a full disk, a log replaced by a link) is
// told once, not at every line.
QSet<QString>& causasDichas()
{
    static QSet<QString> dichas;
    return dichas;
}

// Whether `causa` is told for the first time (it counts as told from now on).
bool primeraVez(const QString& causa)
{
    if (causasDichas().contains(causa))
        return false;
    causasDichas().insert(causa);
    return true;
}

// Appends the lines to the log or, when it cannot take them, to the installation's other log,
// with a line there (once per cause) saying why. A log that is a link is told once on the
// window's status line too; and when neither log takes the lines, the status line says so, once
// per cause: nothing else would tell that the errors go unrecorded.
void anexar(ArchivoLog& log, const QByteArray& lineas)
{
    if (log.anexar(lineas))
        return;
    const QString archivo = QDir::toNativeSeparators(log.ruta());
    ArchivoLog otro(rutaLogAlternativo());
    bool escrito = false;
    if (QFileInfo(otro.ruta()).absoluteFilePath() != QFileInfo(log.ruta()).absoluteFilePath()) {
        QDir().mkpath(QFileInfo(otro.ruta()).absolutePath());
        const QString porQue =
            QStringLiteral("No se pudo escribir en el registro de errores %1: %2. Sus líneas van "
                           "a este registro.")
                .arg(archivo, log.causa());
        const QString clave = QStringLiteral("otro|") + log.ruta() + u'|' + log.causa();
        if (!primeraVez(clave) || otro.anexar(lineasDeLog(QStringLiteral("Registro de errores"),
                                                          porQue, 0, QString(), QString())))
            escrito = otro.anexar(lineas);
        else
            causasDichas().remove(clave); // not told: told with the next line that gets there
    }
    const QString destino = QDir::toNativeSeparators(otro.ruta());
    if (log.esEnlace() && primeraVez(QStringLiteral("enlace|") + log.ruta()))
        ui::statusNotice(QStringLiteral("El registro de errores %1 es un enlace simbólico: no se "
                                        "escribe en él, los errores van a %2. Consulte al "
                                        "administrador de sistemas.")
                             .arg(archivo, destino));
    if (!escrito && primeraVez(QStringLiteral("ninguno|") + log.ruta() + u'|' + log.causa() + u'|' +
                               otro.ruta() + u'|' + otro.causa()))
        ui::statusNotice(QStringLiteral("No se pudo escribir el registro de errores %1 (%2) ni el "
                                        "registro alternativo %3 (%4): los errores no quedan "
                                        "registrados. Consulte al administrador de sistemas.")
                             .arg(archivo, log.causa(), destino,
                                  otro.causa().isEmpty() ? QStringLiteral("es el mismo archivo")
                                                         : otro.causa()));
}

} // namespace

void escribirLog(const QString& logPath, const QString& rutina, const QString& mensaje,
                 int respuesta, const QString& original, const QString& respuestaTexto)
{
    ArchivoLog log(logPath);
    anexar(log, lineasDeLog(rutina, mensaje, respuesta, original, respuestaTexto));
}

qint16 reportarError(const ErrorInfo& error, int botones, const QString& rutina,
                     const QString& sufijo, const QString& logPath, bool openFirst)
{
    // The common reporter holds its log open from the start, so the file exists even when
    // nothing is written; a failure to open it changes nothing else.
    ArchivoLog log(logPath);
    if (openFirst)
        log.abrir();
    if (!error.isError())
        return 0;

    const ErrorInfo e = traducido(error);
    const QString mensaje = mensajeError(e);
    // Told once: a second box for the same cause would send the operator after it again; the
    // failure is still told on the window's line, and the routine leaves with nothing written.
    if (yaAvisado(e)) {
        mostrarAvisoRepetido(e);
        anexar(log, lineasDeLog(rutina, mensaje, 0, e.original,
                                QStringLiteral("(ya informado: no se grabó)")));
        return qint16(ui::vbAbort);
    }
    const int respuesta = ui::MsgBox(mensaje, botones, tituloError(e, rutina, sufijo));
    marcarAvisado(e, respuesta);
    anexar(log, lineasDeLog(rutina, mensaje, respuesta, e.original, QString()));
    return qint16(respuesta);
}

QString rutaLogPrograma()
{
    return rutaLogTratamientoErrores(QString());
}

int avisarError(const ErrorInfo& error, const QString& rutina, int estilo, const QString& titulo)
{
    if (!error.isError())
        return 0;
    const ErrorInfo e = traducido(error);
    const QString texto = lang::Trim(e.description);
    if (yaAvisado(e)) {
        avisarRepetido(e, rutina);
        return 0;
    }
    const int respuesta =
        ui::MsgBox(texto, estilo < 0 ? int(ui::vbOKOnly + ui::vbCritical) : estilo,
                   titulo.isEmpty() ? tituloDe(causaDe(e)) : titulo);
    marcarAvisado(e, respuesta);
    escribirLog(rutaLogPrograma(), rutina, texto, respuesta, e.original);
    return respuesta;
}

QString avisarRepetido(const ErrorInfo& error, const QString& rutina)
{
    const ErrorInfo e = traducido(error);
    const QString aviso = mostrarAvisoRepetido(e);
    escribirLog(rutaLogPrograma(), rutina, lang::Trim(e.description), 0, e.original,
                QStringLiteral("(ya informado: no se grabó)"));
    return aviso;
}

QString rutaLogAlternativo()
{
    const QString porDefecto =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("DMERR.LOG"));
    // The log must be written whatever the settings file holds (one too large is refused).
    try {
        return platform::InstallSettings::value(QString::fromLatin1(kLogAlternativoSetting),
                                                porDefecto);
    } catch (const std::exception&) {
        return porDefecto;
    }
}

QString rutaLogInformarError()
{
    QString carpeta = lang::Trim(qEnvironmentVariable("temp"));
    if (carpeta.isEmpty())
        carpeta = QDir::cleanPath(QDir::tempPath());
    return platform::withTrailingSeparator(carpeta) + QStringLiteral("DMERR.LOG");
}

QString rutaLogTratamientoErrores(const QString& gLogErr)
{
    if (!gLogErr.isEmpty())
        return gLogErr;
    return platform::withTrailingSeparator(platform::programFolder()) + QStringLiteral("DMERR.LOG");
}

qint16 InformarError(const ErrorInfo& e, int botones, const QString& rutina)
{
    return reportarError(e, botones, rutina, kSufijoInformarError, rutaLogInformarError(), true);
}

} // namespace core
