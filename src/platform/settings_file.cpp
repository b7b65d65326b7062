// Settings files read once per version and kept, with their size limit, their narrowing to
// their owner and the checks of a version read for the first time.
#include "platform/settings_file.h"

#include "platform/error_log.h"
#include "platform/folders.h"
#include "platform/ui/status_notice.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <cerrno>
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

// The file as the system sees it: its version, its permission bits, or why there is none.
struct Visto {
    AjustesLeidos::Estado estado = AjustesLeidos::Estado::Falta;
    VersionAjustes version;
    mode_t modo = 0;
};

Visto verArchivo(const QString& ruta)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? AjustesLeidos::Estado::Falta
                                                    : AjustesLeidos::Estado::Ilegible};
    if (!S_ISREG(st.st_mode))
        return {AjustesLeidos::Estado::Ilegible};
    return {
        AjustesLeidos::Estado::Leido, {st.st_dev, st.st_ino, st.st_size, st.st_mtim}, st.st_mode};
}

struct Guardado {
    VersionAjustes version;
    lang::TextEncoding encoding;
    Comienzo comienzo;
    AjustesLeidos leido;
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

QString nombreDe(lang::TextEncoding encoding)
{
    return encoding == lang::TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                : QStringLiteral("Windows-1252 (ANSI)");
}

QString avisoDeTexto(const QString& ruta, lang::TextEncoding encoding, lang::TextProblem problema)
{
    const QString archivo = QDir::toNativeSeparators(ruta);
    QString causa;
    switch (problema) {
    case lang::TextProblem::Utf16:
        causa = QStringLiteral("está guardado como UTF-16 (Unicode)");
        break;
    case lang::TextProblem::NotText:
        causa = QStringLiteral("no es texto: tiene bytes nulos (puede estar guardado como UTF-16)");
        break;
    case lang::TextProblem::InvalidUtf8:
    case lang::TextProblem::None:
        causa = QStringLiteral("no está escrito en %1").arg(nombreDe(encoding));
        break;
    }
    return QStringLiteral("El archivo de configuración %1 %2 y el programa lo lee como texto %3: "
                          "no se tomó ninguno de sus valores y rigen los valores "
                          "predeterminados. Guárdelo como texto %3 o consulte al administrador "
                          "de sistemas.")
        .arg(archivo, causa, nombreDe(encoding));
}

bool esSeccion(QStringView linea)
{
    const QStringView t = linea.trimmed();
    return t.startsWith(u'[') && t.contains(u']');
}

// The notice of a text whose first line (the first neither blank nor a comment) is not what its
// format begins with; empty when it is.
QString avisoDeComienzo(const QString& ruta, QStringView texto, Comienzo comienzo)
{
    if (comienzo == Comienzo::Cualquiera)
        return QString();
    QStringView primera;
    for (qsizetype at = 0; at < texto.size();) {
        const lang::LineSpan linea = lang::lineAt(texto, at);
        const QStringView t = texto.sliced(linea.begin, linea.end - linea.begin).trimmed();
        if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#')) {
            primera = t;
            break;
        }
        at = linea.next;
    }
    if (primera.isEmpty())
        return QString();
    const QString archivo = QDir::toNativeSeparators(ruta);
    if (comienzo == Comienzo::Seccion) {
        if (esSeccion(primera))
            return QString();
        return QStringLiteral("El archivo de configuración %1 no empieza con una sección "
                              "([NOMBRE]) como debe: lo que está antes de su primera sección no "
                              "se toma. Revise el archivo o consulte al administrador de "
                              "sistemas.")
            .arg(archivo);
    }
    if (!esSeccion(primera) && primera.indexOf(u'=') > 0)
        return QString();
    return QStringLiteral("El archivo de configuración %1 no empieza con un valor (NOMBRE=valor) "
                          "como debe%2: los valores que estén bajo una sección no se toman y "
                          "rigen los valores predeterminados. Revise el archivo o consulte al "
                          "administrador de sistemas.")
        .arg(archivo,
             esSeccion(primera) ? QStringLiteral(" sino con una sección ([…])") : QString());
}

// What a look at the file leaves to do once the cache is released (a narrowing, a notice): the
// work writes to the error log, whose own settings are read through here.
struct Pendiente {
    bool estrechar = false;
    QString aviso;
};

// The kept entry of the file, read again when it changed.
Guardado* entradaDe(const QString& ruta, lang::TextEncoding encoding, Comienzo comienzo,
                    Pendiente& pendiente, AjustesLeidos::Estado& estado)
{
    const Visto visto = verArchivo(ruta);
    estado = visto.estado;
    if (visto.estado != AjustesLeidos::Estado::Leido) {
        guardados().remove(ruta);
        return nullptr;
    }
    if (visto.version.size > kLimiteArchivoAjustes) {
        guardados().remove(ruta);
        throw ArchivoDemasiadoGrande(ruta, visto.version.size);
    }
    // The file holds logins, encoded passwords or the plant's settings: one found readable by
    // others is narrowed, whether its text is kept or read now.
    pendiente.estrechar = (visto.modo & 0077) != 0;
    auto it = guardados().find(ruta);
    if (it != guardados().end() && it->version == visto.version && it->encoding == encoding &&
        it->comienzo == comienzo)
        return &*it;

    lang::TextProblem problema = lang::TextProblem::None;
    std::optional<QString> texto = lang::readText(ruta, encoding, &problema);
    AjustesLeidos leido;
    if (texto) {
        leido.estado = AjustesLeidos::Estado::Leido;
        pendiente.aviso = avisoDeComienzo(ruta, *texto, comienzo);
        leido.texto = std::move(*texto);
    } else if (problema != lang::TextProblem::None) {
        leido.estado = AjustesLeidos::Estado::NoEsTexto;
        leido.aviso = avisoDeTexto(ruta, encoding, problema);
        pendiente.aviso = leido.aviso;
    } else {
        estado = AjustesLeidos::Estado::Ilegible;
        guardados().remove(ruta);
        return nullptr;
    }
    // A file changed while it was read is read again next time.
    const VersionAjustes leida =
        verArchivo(ruta).version == visto.version ? visto.version : VersionAjustes{};
    return &*guardados().insert(
        ruta, Guardado{leida, encoding, comienzo, std::move(leido), std::nullopt});
}

void terminar(const QString& ruta, const Pendiente& pendiente)
{
    if (pendiente.estrechar)
        restringirAlDueno(ruta);
    if (!pendiente.aviso.isEmpty()) {
        writeErrorLog(QStringLiteral("Ajustes"), pendiente.aviso, QString());
        ui::statusNotice(pendiente.aviso);
    }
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

AjustesLeidos leerAjustes(const QString& ruta, lang::TextEncoding encoding, Comienzo comienzo)
{
    Pendiente pendiente;
    AjustesLeidos leido;
    {
        QMutexLocker bloqueo(&candado());
        if (const Guardado* g = entradaDe(ruta, encoding, comienzo, pendiente, leido.estado))
            leido = g->leido;
    }
    terminar(ruta, pendiente);
    return leido;
}

std::optional<IniDocument> documentoDeAjustes(const QString& ruta, lang::TextEncoding encoding,
                                              Comienzo comienzo)
{
    Pendiente pendiente;
    std::optional<IniDocument> documento;
    {
        QMutexLocker bloqueo(&candado());
        AjustesLeidos::Estado estado;
        Guardado* g = entradaDe(ruta, encoding, comienzo, pendiente, estado);
        if (g && g->leido) {
            if (!g->documento)
                g->documento = IniDocument(g->leido.texto);
            documento = g->documento;
        }
    }
    terminar(ruta, pendiente);
    return documento;
}

QString causaParaNoGrabar(const AjustesLeidos& leido)
{
    switch (leido.estado) {
    case AjustesLeidos::Estado::Leido:
    case AjustesLeidos::Estado::Falta:
        return QString();
    case AjustesLeidos::Estado::Ilegible:
        return QStringLiteral("no se puede leer (falta el permiso de lectura o no es un archivo "
                              "común) y grabarlo borraría los valores que ya tiene");
    case AjustesLeidos::Estado::NoEsTexto:
        return QStringLiteral("no es texto en la codificación del programa y grabarlo borraría "
                              "los valores que ya tiene");
    }
    return QString();
}

void olvidarAjustes(const QString& ruta)
{
    QMutexLocker bloqueo(&candado());
    guardados().remove(ruta);
}

} // namespace platform
