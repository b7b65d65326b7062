// ArchivoIni over the INI document and the Windows-1252 line files, with each file's lines kept
// between reads until the file changes.
#include "core/utilidades/archivo_ini.h"

#include "platform/folders.h"
#include "platform/ini_document.h"
#include "platform/lang/textfile.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <stdexcept>
#include <sys/stat.h>

namespace core
{

namespace
{

// What tells one version of a file from another: its inode (a file replaced atomically gets a
// new one), its size and its modification time to the nanosecond.
struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Version& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<Version> versionOf(const QString& ruta)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return std::nullopt;
    return Version{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Leido {
    Version version;
    platform::IniDocument documento;
};

QMutex& candado()
{
    static QMutex m;
    return m;
}

QHash<QString, Leido>& leidos()
{
    static QHash<QString, Leido> cache;
    return cache;
}

// The file's document, read again only when the file changed since the last read.
std::optional<platform::IniDocument> documentoDe(const QString& ruta)
{
    QMutexLocker bloqueo(&candado());
    const std::optional<Version> version = versionOf(ruta);
    if (!version) {
        leidos().remove(ruta);
        return std::nullopt;
    }
    auto it = leidos().find(ruta);
    if (it != leidos().end() && it->version == *version)
        return it->documento;
    const auto lineas = lang::readLines(ruta);
    if (!lineas)
        return std::nullopt;
    // A file changed while it was read is read again next time.
    if (versionOf(ruta) == version)
        leidos().insert(ruta, Leido{*version, platform::IniDocument(*lineas)});
    return platform::IniDocument(*lineas);
}

void olvidar(const QString& ruta)
{
    QMutexLocker bloqueo(&candado());
    leidos().remove(ruta);
}

} // namespace

ErrorArchivoIni::ErrorArchivoIni(const QString& mensaje, const QString& titulo)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje), titulo_(titulo)
{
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
    const auto documento = documentoDe(rutaDe(archivo));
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
    platform::IniDocument doc(lang::readLines(ruta).value_or(QStringList()));
    doc.setValue(seccion, clave, valor);
    olvidar(ruta);
    // The workstation's sections may hold a sign-in's encoded user and password: owner only.
    if (!lang::writeLines(ruta, doc.lines(), lang::TextEncoding::Windows1252,
                          platform::kPrivateFile)) {
        const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
        if (!carpeta.isWritable() || (QFileInfo::exists(ruta) && !QFileInfo(ruta).isWritable()))
            throw ErrorArchivoIni(
                QStringLiteral("No se puede grabar el archivo de configuración %1: la carpeta "
                               "del programa es de solo lectura.")
                    .arg(ruta),
                kTituloArchivoIni);
        throw ErrorArchivoIni(
            QStringLiteral("No se pudo grabar el archivo de configuración %1.").arg(ruta),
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
