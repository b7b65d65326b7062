// The error box and log line of both reporters, and the common reporter InformarError.
#include "core/errores.h"

#include "core/utilidades/globales.h"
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
           QStringLiteral(") ") + lang::Trim(e.description);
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

qint16 reportarError(const ErrorInfo& e, int botones, const QString& rutina, const QString& sufijo,
                     const QString& logPath, bool openFirst)
{
    // The common reporter holds its log open from the start, so the file exists even when
    // nothing is written; a failure to open it changes nothing else.
    QFile log(logPath);
    if (openFirst)
        log.open(QIODevice::WriteOnly | QIODevice::Append);
    if (!e.isError())
        return 0;

    const QString mensaje = mensajeError(e);
    const int respuesta = ui::MsgBox(mensaje, botones, tituloError(e, rutina, sufijo));

    const QByteArray linea = lang::toWindows1252(lineaLogError(QDateTime::currentDateTime(), rutina,
                                                               mensaje, respuesta)) +
                             "\r\n";
    if (log.isOpen() || log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (log.write(linea) == linea.size())
            return qint16(respuesta);
        log.close();
    }
    // The program folder may be read-only: the line goes to the installation's other log.
    QFile otro(rutaLogAlternativo());
    QDir().mkpath(QFileInfo(otro.fileName()).absolutePath());
    if (otro.open(QIODevice::WriteOnly | QIODevice::Append))
        otro.write(linea);
    return qint16(respuesta);
}

QString rutaLogAlternativo()
{
    const QString porDefecto =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("DMERR.LOG"));
    return platform::InstallSettings::value(QString::fromLatin1(kLogAlternativoSetting),
                                            porDefecto);
}

QString rutaLogInformarError()
{
    QString carpeta = lang::Trim(qEnvironmentVariable("temp"));
    if (carpeta.isEmpty())
        carpeta = gSistema().DirectorioTemporal();
    return gFunciones().BarraFinal(carpeta) + QStringLiteral("DMERR.LOG");
}

QString rutaLogTratamientoErrores(const QString& gLogErr)
{
    if (!gLogErr.isEmpty())
        return gLogErr;
    return gFunciones().BarraFinal(platform::programFolder()) + QStringLiteral("DMERR.LOG");
}

qint16 InformarError(const ErrorInfo& e, int botones, const QString& rutina)
{
    return reportarError(e, botones, rutina, kSufijoInformarError, rutaLogInformarError(), true);
}

} // namespace core
