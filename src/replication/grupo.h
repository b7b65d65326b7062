// The group database shared by the companies of a group: which tables' changes go there
// (TablaReplicaGrupo), the configuration keys that describe it, and ConectarBaseGrupo, which
// points the replication's connection gDBGrupo() at any target (each point of sale, the group).
#pragma once

#include <QString>

namespace replication
{

// Keys of TA_CONFIGURACION, group "DATOS".
inline const QString kGrpDeshabilitado = QStringLiteral("GRP_Deshabilitado");
inline const QString kGrpTablas = QStringLiteral("GRP_Tablas");
inline const QString kGrpChecks = QStringLiteral("GRP_CHECKS");
inline const QString kGrpTipos = QStringLiteral("GRP_Tipos");
inline const QString kGrpServer = QStringLiteral("GRP_Server");
inline const QString kGrpBase = QStringLiteral("GRP_Base");
inline const QString kGrpUser = QStringLiteral("GRP_User");
// Read as other programs of the suite store it; never logged or shown.
inline const QString kGrpPassword = QStringLiteral("GRP_Password");

// True when a change of `tabla` goes to the group database: group replication is on
// (GRP_Deshabilitado "0") with a table list (auxiliary value of GRP_Tablas, each name followed
// by "|"), and the table is listed or is one of the voucher and contact tables that always go;
// the account tables then obey GRP_CHECKS for the session's mode word.
bool TablaReplicaGrupo(const QString& tabla);

enum class Destino { PuntoDeVenta, Grupo };

// Connects gDBGrupo() to a target, closing its previous connection first. For the group
// database a blank servidor, base or usuario is first filled from GRP_Server, GRP_Base or
// GRP_User (the caller's variable receives it); a point of sale's blanks stay blank. The
// server is cut before its first ":" and then mapped by servidorDestino (a target that cannot be
// mapped is left closed without an attempt). The open shows the data layer's connection error;
// the outcome is gDBGrupo().gOpenFlag.
void ConectarBaseGrupo(QString& servidor, QString& base, QString& usuario, const QString& clave,
                       Destino destino);

} // namespace replication
