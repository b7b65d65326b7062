// Reading and appending the records of BASES.TXT.
#include "session/acceso/bases_registradas.h"

#include "core/utilidades/archivo_ini.h"

#include "core/errores.h"
#include "core/utilidades/codificacion.h"
#include "platform/folders.h"
#include "platform/lang/textfile.h"
#include "platform/settings_file.h"

#include <QDir>

namespace session
{

namespace
{
// A failure of BASES.TXT itself (error 75, the language's path or file access error).
core::ErrorDelSistema errorArchivo(const QString& texto)
{
    return core::ErrorDelSistema(
        core::ErrorInfo{75, texto, QStringLiteral("BASES.TXT"), std::nullopt});
}
} // namespace

QString rutaBases()
{
    return platform::programFile(QStringLiteral("BASES.TXT"));
}

// One index walks the line and takes one field per turn, so `A,"b, c",d,e,` gives five fields: the
// comma inside the quotes stays in the second and the last is empty. An empty line gives a single
// empty field and is refused by the count at the end.
std::optional<RegistroBase> leerRegistro(const QString& linea)
{
    QStringList campos;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (true) {
        while (i < n && (linea[i] == u' ' || linea[i] == u'\t'))
            ++i;
        QString campo;
        if (i < n && linea[i] == u'"') {
            const qsizetype cierre = linea.indexOf(u'"', i + 1);
            if (cierre < 0)
                return std::nullopt; // an unclosed quote
            // Quoted text is kept as it stands, blanks included, while an unquoted field is
            // trimmed. A doubled quote is not an escape: `"a""b"` closes after the a, and the
            // quote that follows makes the line malformed.
            campo = linea.mid(i + 1, cierre - i - 1);
            i = cierre + 1;
            while (i < n && linea[i] == u' ')
                ++i;
            if (i < n && linea[i] != u',')
                return std::nullopt; // text after the closing quote
        } else {
            const qsizetype coma = linea.indexOf(u',', i);
            const qsizetype fin = coma < 0 ? n : coma;
            campo = linea.mid(i, fin - i).trimmed();
            i = fin;
        }
        campos << campo;
        // Tested before stepping over the comma: a line that ends in a comma still has its empty
        // last field to add, so the loop must run once more with the index at the end.
        if (i >= n)
            break;
        ++i; // the comma
    }
    if (campos.size() != 5)
        return std::nullopt;
    return RegistroBase{campos[0], campos[1], campos[2], campos[3], campos[4]};
}

std::vector<RegistroBase> leerBases()
{
    const QString ruta = rutaBases();
    std::vector<RegistroBase> registros;
    const platform::AjustesLeidos leido = platform::leerAjustes(ruta);
    if (leido.estado == platform::AjustesLeidos::Estado::Ilegible)
        throw errorArchivo(QStringLiteral("No se puede leer el archivo de conexiones registradas "
                                          "%1: no hay permiso para leerlo.")
                               .arg(QDir::toNativeSeparators(ruta)));
    // A file that is not text was told when it was read: no connection is listed.
    const QStringView texto = leido.texto;
    // The view points into `leido`, which must live as long as this loop. Each line is copied out
    // to be parsed, and a line that gives no record is passed over without a message.
    for (qsizetype at = 0; at < texto.size();) {
        const lang::LineSpan linea = lang::lineAt(texto, at);
        if (auto r = leerRegistro(texto.sliced(linea.begin, linea.end - linea.begin).toString()))
            registros.push_back(*r);
        at = linea.next;
    }
    return registros;
}

// For example "ventas" and "srv01:1433" give "VENTAS / SRV01". The port is no part of the name, so
// the same database and server on two ports share one name.
QString nombreConexion(const QString& base, const QString& servidor)
{
    QString srv = servidor.trimmed().toUpper();
    if (const qsizetype dos = srv.indexOf(u':'); dos >= 0)
        srv = srv.left(dos);
    return base.trimmed().toUpper() + QStringLiteral(" / ") + srv;
}

// The writer joins the fields with bare commas and adds no quotes, so one of these characters
// would shift the fields or split the record when it is read back. An empty value is accepted.
bool valorAlmacenable(const QString& valor)
{
    for (const QChar c : valor) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return false;
    }
    return true;
}

// Every field is checked before the file is touched, so a refused record leaves the file as it
// was. Duplicates are not looked for here; the caller does that by name beforehand.
void RegistrarBaseEnArchivo(const QString& nombre, const QString& base, const QString& usuario,
                            const QString& password, const QString& servidor, bool oracle)
{
    const QString srv = oracle ? QStringLiteral("#") + servidor : servidor;
    // The order is the one leerRegistro gives back by position. The password is encoded first, so
    // the checks below apply to the encoded text that is really stored.
    const QStringList campos{nombre.trimmed(), base.trimmed(), usuario.trimmed(),
                             core::codificar(password).trimmed(), srv.trimmed()};
    for (const QString& campo : campos) {
        if (!valorAlmacenable(campo))
            throw ValorNoAlmacenable("a value holds a comma, a quote or a line break");
        core::exigirWindows1252(campo);
    }
    const QString ruta = rutaBases();
    const platform::AjustesLeidos leido = platform::leerAjustes(ruta);
    // The whole file is written again from what was read, so a file that could not be read
    // properly must stop the step here; going on would replace the existing records with the new
    // one alone.
    if (const QString causa = platform::causaParaNoGrabar(leido); !causa.isEmpty())
        throw errorArchivo(platform::mensajeConCausa(
            QStringLiteral("No se puede grabar el archivo de conexiones registradas %1")
                .arg(QDir::toNativeSeparators(ruta)),
            causa));
    // The old lines are carried over as text, without parsing, so malformed ones survive the
    // rewrite too.
    QStringList lineas = lang::splitLines(leido.texto);
    lineas << campos.join(u',');
    // The records hold logins and encoded passwords: owner only.
    platform::olvidarAjustes(ruta);
    if (!lang::writeLines(ruta, lineas, lang::TextEncoding::Windows1252, platform::kPrivateFile))
        throw errorArchivo(QStringLiteral("No se puede grabar el archivo de conexiones "
                                          "registradas %1: la carpeta del programa es de solo "
                                          "lectura o el disco está lleno.")
                               .arg(QDir::toNativeSeparators(ruta)));
}

} // namespace session
