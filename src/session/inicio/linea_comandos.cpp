// The start-up line of the suite's programs: the key look-up, the line made from the arguments,
// the start's values with their defaults, and the host part of a server text.
#include "session/inicio/linea_comandos.h"

#include <QRegularExpression>
#include <QStringList>

namespace session
{

namespace
{

// Where the value of the key found at `desde` starts (after its blanks and "="), or -1 when the
// key stands there only as the beginning of a longer word.
qsizetype inicioValor(const QString& linea, qsizetype desde)
{
    qsizetype i = desde;
    while (i < linea.size() && linea.at(i) == u' ')
        ++i;
    return i < linea.size() && linea.at(i) == u'=' ? i + 1 : -1;
}

} // namespace

std::optional<QString> valorParametro(const QString& linea, const QString& clave)
{
    if (clave.isEmpty())
        return std::nullopt;
    for (qsizetype pos = linea.indexOf(clave, 0, Qt::CaseInsensitive); pos >= 0;
         pos = linea.indexOf(clave, pos + 1, Qt::CaseInsensitive)) {
        const qsizetype inicio = inicioValor(linea, pos + clave.size());
        if (inicio < 0)
            continue;
        const qsizetype fin = linea.indexOf(u';', inicio);
        QString valor = linea.mid(inicio, fin < 0 ? -1 : fin - inicio);
        return valor.remove(u'=').trimmed();
    }
    return std::nullopt;
}

QString sinParametro(const QString& linea, const QString& clave)
{
    QString resto = linea;
    if (clave.isEmpty())
        return resto;
    qsizetype pos = resto.indexOf(clave, 0, Qt::CaseInsensitive);
    while (pos >= 0) {
        const qsizetype inicio = inicioValor(resto, pos + clave.size());
        if (inicio < 0) {
            pos = resto.indexOf(clave, pos + 1, Qt::CaseInsensitive);
            continue;
        }
        const qsizetype fin = resto.indexOf(u';', inicio);
        resto.remove(pos, fin < 0 ? resto.size() - pos : fin + 1 - pos);
        pos = resto.indexOf(clave, pos, Qt::CaseInsensitive);
    }
    return resto;
}

QString lineaDeComandos(int argc, const char* const* argv)
{
    QStringList palabras;
    for (int i = 1; i < argc; ++i)
        palabras << QString::fromLocal8Bit(argv[i]);
    return palabras.join(u' ');
}

ParametrosInicio leerParametrosInicio(const QString& linea)
{
    const auto valor = [&](const char* clave) {
        return valorParametro(linea, QString::fromLatin1(clave));
    };
    ParametrosInicio p;
    p.parametroAdicional = valor("@ParametroAdicional").value_or(QString());
    p.menu = valor("@Menu").value_or(QString());
    p.servidor = valor("@Server").value_or(QString());
    p.dbName = valor("@DbName").value_or(QString());
    p.usuario = valor("@Usuario").value_or(QString());
    p.usuarioSesion = valor("@UsuarioLogeado").value_or(QString());
    if (p.usuarioSesion.isEmpty())
        p.usuarioSesion = p.usuario;
    if (const auto password = valor("@Password")) {
        p.password = *password;
        // An empty password never names the database: a line without either is no hand-over.
        const bool traspaso =
            !password->isEmpty() && password->compare(p.dbName, Qt::CaseInsensitive) == 0;
        p.passwordSesion = traspaso ? kMarcaSesionIniciada : *password;
    }
    p.caja = valor("@Caja").value_or(QStringLiteral("1"));
    return p;
}

bool esServidorEmbebido(const QString& servidor)
{
    static const QRegularExpression embebido(QStringLiteral("^sqlite(-odbc)?(:.*)?$"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
    return embebido.match(servidor.trimmed()).hasMatch();
}

QString NombreServidor(const QString& servidor)
{
    if (esServidorEmbebido(servidor))
        return servidor;
    QString host = servidor;
    const qsizetype barra = host.indexOf(u'/');
    if (barra >= 0)
        host = host.mid(barra + 1);
    const qsizetype dosPuntos = host.indexOf(u':');
    return dosPuntos >= 0 ? host.left(dosPuntos) : host;
}

} // namespace session
