// Where the replication's targets are and what the installation says about them: the server text
// that opens a target's host (on the embedded engine, a folder of database files per host), the
// default remote servers of the statistics database's two sets, and the programs whose failed
// point-of-sale checks leave data marked as pending. None of these has a value built in.
#pragma once

#include <QString>
#include <optional>

namespace replication
{

// Installation settings (platform::InstallSettings).
// The folder that holds, on the embedded engine, one folder per target host with its database
// files: host H and database D open ROOT/H/D.db.
inline const QString kAjusteCarpetaDestinos = QStringLiteral("ReplicationRoot");
// The default servers of the first and second remote sets.
inline const QString kAjusteServidorRemoto = QStringLiteral("RemoteServer");
inline const QString kAjusteServidorRemoto1 = QStringLiteral("RemoteServer1");
// The executable names (separated by "," or ";", with or without ".exe", any case) of the suite's
// programs that mark customers and suppliers, code tables, or articles and prices as pending.
inline const QString kAjusteProgramasClientes = QStringLiteral("PendingCustomersPrograms");
inline const QString kAjusteProgramasTablas = QStringLiteral("PendingTablesPrograms");
inline const QString kAjusteProgramasArticulos = QStringLiteral("PendingArticlesPrograms");

// The server text with which a target on `host` is opened (`host` already reduced to its name:
// no leading part up to "/" and no ":" port). On a server the host itself. When the main
// connection is the embedded engine ("sqlite[…]" server), the same engine on the folder
// ROOT/host; nothing when ROOT is not set or the host is blank or not a plain folder name
// (holding "/" or "\", or "." or ".."): such a target cannot be reached.
std::optional<QString> servidorDestino(const QString& host);

// The data a program leaves pending on a point of sale it cannot reach.
enum class Pendientes { Ninguno, ClientesYProveedores, Tablas, ArticulosYPrecios };
// By the running program's name (compared without regard to case with the settings' lists).
Pendientes pendientesDelPrograma(const QString& programa);

} // namespace replication
