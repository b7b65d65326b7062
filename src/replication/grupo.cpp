// The group database's choice per table and the connection of gDBGrupo() to a target.
#include "replication/grupo.h"

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/lang/lang.h"
#include "replication/campos_clave.h"
#include "replication/destinos.h"

namespace replication
{

namespace
{

// The account tables obey GRP_CHECKS: position 1 for the mode word "1", position 3 otherwise;
// "0" there keeps them from the group database.
bool cuentasExcluidasPorChecks()
{
    const QString checks = lang::Trim(core::Cfg(kGrpChecks));
    if (checks.isEmpty())
        return false;
    const bool modoUno = core::sesion().gParametroAdicional == QStringLiteral("1");
    // Zero-based places: with GRP_CHECKS "100", mode "1" reads the first "1" and keeps the tables
    // in, while another mode reads the third character, "0", and excludes them. A text too short
    // for its place excludes nothing.
    const int posicion = modoUno ? 0 : 2;
    return checks.size() > posicion && checks[posicion] == u'0';
}

void rellenar(QString& valor, const QString& clave)
{
    if (lang::Trim(valor).isEmpty())
        valor = core::Cfg(clave);
}

} // namespace

bool TablaReplicaGrupo(const QString& tabla)
{
    const QString deshabilitado = core::Cfg(kGrpDeshabilitado);
    QString lista;
    core::Cfg(kGrpTablas, lista);
    lista = lang::Trim(lista);
    // This return comes before the tables that go without being listed, so they too stay out when
    // the list is empty or the switch is anything but "0", blank included.
    if (lista.isEmpty() || deshabilitado != QStringLiteral("0"))
        return false;
    // With a bar on both sides a name matches only whole: in "|MA_CUENTAS|", "CUENTAS" is not
    // found.
    if (!lista.startsWith(u'|'))
        lista.prepend(u'|');

    const QString nombre = sinPrefijoAdmin(tabla);
    bool va = lista.contains(u'|' + nombre + u'|', Qt::CaseInsensitive);
    if (nombre.contains(QStringLiteral("V_MV_STATUS"), Qt::CaseInsensitive) ||
        nombre.contains(QStringLiteral("V_MV_CPTE"), Qt::CaseInsensitive))
        va = true;
    if (lang::igual(nombre, "ma_contactos_cuentas") || lang::igual(nombre, "ma_cuentas_servicios"))
        va = true;
    // Must stay after the list test, because it withdraws a table that the list let in.
    if ((lang::igual(nombre, "MA_CUENTAS") || lang::igual(nombre, "MA_CUENTASADIC")) &&
        cuentasExcluidasPorChecks())
        va = false;
    return va;
}

void ConectarBaseGrupo(QString& servidor, QString& base, QString& usuario, const QString& clave,
                       Destino destino)
{
    // `clave` has no such default: the caller must bring the password for the group too.
    if (destino == Destino::Grupo) {
        rellenar(servidor, kGrpServer);
        rellenar(base, kGrpBase);
        rellenar(usuario, kGrpUser);
    }
    core::DB_Dll& db = core::gDBGrupo();
    // Either sign of an open link is enough to close it, since the flag and the connection's state
    // may disagree.
    if (db.gOpenFlag || db.gCnn.State() == ado::adStateOpen) {
        try {
            db.gCnn.Close();
        } catch (const ado::ComError&) {
            // The old link is dropped either way: the group's is opened anew below.
        }
        // Callers read this flag as the outcome, so it must be down before the return for a target
        // that cannot be mapped.
        db.gOpenFlag = false;
    }
    // Only the local copy is cut: "CAJA1:1433" opens "CAJA1", and the caller's `servidor` keeps
    // its port.
    const qsizetype dosPuntos = servidor.indexOf(u':');
    const QString host = dosPuntos >= 0 ? servidor.left(dosPuntos) : servidor;
    const std::optional<QString> textoServidor = servidorDestino(host);
    db.gServidor = textoServidor.value_or(host);
    db.gDBName = base;
    db.gUsuario = usuario;
    db.gUserPassWord = clave;
    if (!textoServidor)
        return;
    db.OpenServerADODB(false, 3, QString(), true, true);
}

} // namespace replication
