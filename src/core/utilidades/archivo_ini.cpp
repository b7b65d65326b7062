// ArchivoIni over the INI document and the Windows-1252 line files, with each file's lines kept
// between reads until the file changes (platform/settings_file.h).
#include "core/utilidades/archivo_ini.h"

#include "core/traduccion_errores.h"

#include "platform/folders.h"
#include "platform/ini_document.h"
#include "platform/lang/textfile.h"
#include "platform/settings_file.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace core
{

namespace
{

// A settings file's failure as the error boxes take it (number 75 with its own message and
// title), registered with the one translation when the program starts.
const bool kTraduccionDelArchivoIni = [] {
    registrarTraduccion([](const std::exception& e) -> std::optional<ErrorInfo> {
        const auto* propio = dynamic_cast<const ErrorArchivoIni*>(&e);
        if (!propio)
            return std::nullopt;
        ErrorInfo info{75, propio->mensaje(), propio->titulo(), std::nullopt};
        info.original = QString::fromUtf8(propio->what());
        return info;
    });
    return true;
}();

} // namespace

ErrorArchivoIni::ErrorArchivoIni(const QString& mensaje, const QString& titulo)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), titulo_(titulo)
{
    (void)kTraduccionDelArchivoIni;
}

void exigirWindows1252(const QString& texto)
{
    if (const std::optional<QChar> c = lang::notInWindows1252(texto)) {
        throw ErrorArchivoIni(
            QStringLiteral("El texto contiene el carácter \"%1\" (U+%2), que el archivo de "
                           "configuración no puede guardar.")
                .arg(*c)
                .arg(QString::number(c->unicode(), 16).toUpper().rightJustified(4, u'0')),
            kTituloArchivoIni);
    }
}

QString ArchivoIni::rutaDe(const QString& archivo)
{
    QString nombre = archivo.trimmed();
    if (QFileInfo(nombre).suffix().isEmpty())
        nombre += QStringLiteral(".INI");
    return platform::programFile(nombre);
}

QString ArchivoIni::LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                              const QString& porDefecto) const
{
    // Read again only when the file changed since the last read; a file larger than any
    // settings file is refused (platform::ArchivoDemasiadoGrande).
    const auto documento = platform::documentoDeAjustes(rutaDe(archivo));
    if (!documento)
        return porDefecto;
    return documento->value(seccion, clave).value_or(porDefecto);
}

void ArchivoIni::GrabarValor(const QString& archivo, const QString& seccion, const QString& clave,
                             const QString& valor) const
{
    for (const QString& texto : {seccion, clave, valor})
        exigirWindows1252(texto);
    const QString ruta = rutaDe(archivo);
    const platform::AjustesLeidos leido =
        platform::leerAjustes(ruta, lang::TextEncoding::Windows1252, platform::Comienzo::Seccion);
    if (const QString causa = platform::causaParaNoGrabar(leido); !causa.isEmpty())
        throw ErrorArchivoIni(
            platform::mensajeConCausa(
                QStringLiteral("No se grabó el valor en el archivo de configuración %1")
                    .arg(QDir::toNativeSeparators(ruta)),
                causa),
            kTituloArchivoIni);
    platform::IniDocument doc(leido.texto);
    doc.setValue(seccion, clave, valor);
    platform::olvidarAjustes(ruta);
    // The workstation's sections may hold a sign-in's encoded user and password: owner only.
    QString textoDelSistema;
    if (!lang::writeText(ruta, doc.text(), lang::TextEncoding::Windows1252, platform::kPrivateFile,
                         &textoDelSistema)) {
        const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
        if (!carpeta.isWritable() || (QFileInfo::exists(ruta) && !QFileInfo(ruta).isWritable()))
            throw ErrorArchivoIni(
                QStringLiteral("No se puede grabar el archivo de configuración %1: la carpeta "
                               "del programa es de solo lectura.")
                    .arg(ruta),
                kTituloArchivoIni);
        throw ErrorArchivoIni(
            platform::mensajeFallaArchivo(
                QStringLiteral("No se pudo grabar el archivo de configuración %1").arg(ruta),
                textoDelSistema),
            kTituloArchivoIni);
    }
}

int avisarErrorArchivo(const std::exception& e, const QString& mensajePorDefecto)
{
    if (const auto* error = dynamic_cast<const ErrorArchivoIni*>(&e))
        return ui::MsgBox(error->mensaje(), ui::vbExclamation, error->titulo());
    return ui::MsgBox(mensajePorDefecto, ui::vbExclamation, kTituloArchivoIni);
}

} // namespace core
