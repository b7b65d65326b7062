// The targets' server texts and the pending-mark programs, from the installation settings.
#include "replication/destinos.h"

#include "core/datos/db_dll.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"

#include <QDir>
#include <QRegularExpression>

namespace replication
{

namespace
{

// "sqlite" or "sqlite-odbc" when the main connection's server names the embedded engine.
std::optional<QString> motorEmbebido()
{
    // The engine word must be followed by ":" or the end of the text, so "SQLite:C:/datos" gives
    // "SQLite" while a server called "sqliteserver" does not match.
    static const QRegularExpression embebido(QStringLiteral(R"(^\s*(sqlite(-odbc)?)\s*(:|$))"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto m = embebido.match(core::gDB().gServidor);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// The host becomes one folder under the root, so a separator or ".." would make the path point
// somewhere else.
bool esNombreDeCarpeta(const QString& host)
{
    return !host.isEmpty() && host != QStringLiteral(".") && host != QStringLiteral("..") &&
           !host.contains(u'/') && !host.contains(u'\\') && !host.contains(QChar(0));
}

bool programaEnLista(const QString& programa, const QString& ajuste)
{
    static const QRegularExpression separadores(QStringLiteral("[,;]"));
    const QString lista = platform::InstallSettings::value(ajuste);
    for (QString nombre : lista.split(separadores, Qt::SkipEmptyParts)) {
        nombre = nombre.trimmed();
        // Only the setting's entry loses ".exe"; `programa` has to come without it. An entry "
        // Caja.exe " matches "caja".
        if (nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
            nombre.chop(4);
        if (!nombre.isEmpty() && nombre.compare(programa, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> servidorDestino(const QString& host)
{
    const auto motor = motorEmbebido();
    if (!motor)
        return host;
    const QString raiz = platform::InstallSettings::value(kAjusteCarpetaDestinos).trimmed();
    const QString nombre = lang::Trim(host);
    if (raiz.isEmpty() || !esNombreDeCarpeta(nombre))
        return std::nullopt;
    // The database name is not part of this text: root "/datos/replica" and host "CAJA1" give
    // "sqlite:/datos/replica/CAJA1".
    return *motor + u':' + QDir(raiz).filePath(nombre);
}

// The lists are tried in this order and the first match wins, so a program named in two of them
// gets only the earlier mark.
Pendientes pendientesDelPrograma(const QString& programa)
{
    if (programaEnLista(programa, kAjusteProgramasClientes))
        return Pendientes::ClientesYProveedores;
    if (programaEnLista(programa, kAjusteProgramasTablas))
        return Pendientes::Tablas;
    if (programaEnLista(programa, kAjusteProgramasArticulos))
        return Pendientes::ArticulosYPrecios;
    return Pendientes::Ninguno;
}

} // namespace replication
