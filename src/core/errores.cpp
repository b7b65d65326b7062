// The error box and log line of both reporters, the common reporter InformarError, and the plain
// message that tells an error's cause.
#include "core/errores.h"

#include "core/secretos.h"
#include "core/traduccion_errores.h"
#include "platform/ado/error_map.h"
#include "platform/error_log.h"
#include "platform/folders.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/lang/textfile.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

// Appends the bytes to the log, or to the installation's other log when it cannot be written
// (a read-only program folder). Both are created owner-only: they hold statements and messages.
void anexar(QFile& log, const QByteArray& lineas)
{
    if (!log.isOpen())
        platform::restringirAlDueno(log.fileName());
    if (log.isOpen() ||
        log.open(QIODevice::WriteOnly | QIODevice::Append, platform::kPrivateFile)) {
        if (log.write(lineas) == lineas.size())
            return;
        log.close();
    }
    QFile otro(rutaLogAlternativo());
    QDir().mkpath(QFileInfo(otro.fileName()).absolutePath());
    platform::restringirAlDueno(otro.fileName());
    if (otro.open(QIODevice::WriteOnly | QIODevice::Append, platform::kPrivateFile))
        otro.write(lineas);
}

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

} // namespace

void escribirLog(const QString& logPath, const QString& rutina, const QString& mensaje,
                 int respuesta, const QString& original, const QString& respuestaTexto)
{
    QFile log(logPath);
    anexar(log, lineasDeLog(rutina, mensaje, respuesta, original, respuestaTexto));
}

qint16 reportarError(const ErrorInfo& error, int botones, const QString& rutina,
                     const QString& sufijo, const QString& logPath, bool openFirst)
{
    // The common reporter holds its log open from the start, so the file exists even when
    // nothing is written; a failure to open it changes nothing else.
    QFile log(logPath);
    if (openFirst) {
        platform::restringirAlDueno(logPath);
        log.open(QIODevice::WriteOnly | QIODevice::Append, platform::kPrivateFile);
    }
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
