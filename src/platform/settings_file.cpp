// Settings files read once per version and kept, with their size limit.
#include "platform/settings_file.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <sys/stat.h>

namespace platform
{

namespace
{

// What tells one version of a file from another: its inode (a file replaced atomically gets a
// new one), its size and its modification time to the nanosecond.
struct VersionAjustes {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const VersionAjustes& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<VersionAjustes> versionDe(const QString& ruta)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return VersionAjustes{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Guardado {
    VersionAjustes version;
    lang::TextEncoding encoding;
    QStringList lineas;
    std::optional<IniDocument> documento; // made on first asking
};

QMutex& candado()
{
    static QMutex m;
    return m;
}

QHash<QString, Guardado>& guardados()
{
    static QHash<QString, Guardado> cache;
    return cache;
}

// The kept entry of the file, read again when it changed; null when it cannot be read.
Guardado* entradaDe(const QString& ruta, lang::TextEncoding encoding)
{
    const std::optional<VersionAjustes> version = versionDe(ruta);
    if (!version) {
        guardados().remove(ruta);
        return nullptr;
    }
    if (version->size > kLimiteArchivoAjustes) {
        guardados().remove(ruta);
        throw ArchivoDemasiadoGrande(ruta, version->size);
    }
    auto it = guardados().find(ruta);
    if (it != guardados().end() && it->version == *version && it->encoding == encoding)
        return &*it;
    std::optional<QStringList> lineas = lang::readLines(ruta, encoding);
    if (!lineas)
        return nullptr;
    // A file changed while it was read is read again next time.
    Guardado leido{versionDe(ruta) == version ? *version : VersionAjustes{}, encoding,
                   std::move(*lineas), std::nullopt};
    return &*guardados().insert(ruta, std::move(leido));
}

} // namespace

ArchivoDemasiadoGrande::ArchivoDemasiadoGrande(const QString& ruta, qint64 tamano)
    : std::runtime_error("settings file too large"),
      mensaje_(QStringLiteral("El archivo %1 mide %2 MB: es demasiado grande para ser un archivo "
                              "de configuración (se admiten hasta %3 MB) y no se leyó. Está "
                              "dañado o no es el archivo del programa; consulte al "
                              "administrador de sistemas.")
                   .arg(QDir::toNativeSeparators(ruta))
                   .arg(tamano / (1024 * 1024))
                   .arg(kLimiteArchivoAjustes / (1024 * 1024)))
{
}

std::optional<QStringList> leerAjustes(const QString& ruta, lang::TextEncoding encoding)
{
    QMutexLocker bloqueo(&candado());
    const Guardado* g = entradaDe(ruta, encoding);
    if (!g)
        return std::nullopt;
    return g->lineas;
}

std::optional<IniDocument> documentoDeAjustes(const QString& ruta, lang::TextEncoding encoding)
{
    QMutexLocker bloqueo(&candado());
    Guardado* g = entradaDe(ruta, encoding);
    if (!g)
        return std::nullopt;
    if (!g->documento)
        g->documento = IniDocument(g->lineas);
    return g->documento;
}

void olvidarAjustes(const QString& ruta)
{
    QMutexLocker bloqueo(&candado());
    guardados().remove(ruta);
}

} // namespace platform
