// One replication step: gDBGrupo() connected to a target (a point of sale or the group database)
// and the target's copy of the changed central row brought in line with it (inserted, updated or
// deleted); and VerificaCampos, the column list of a table read from a connection's schema.
#pragma once

#include "replication/grupo.h"

#include <QString>
#include <array>

namespace core
{
class DB_Dll;
}

namespace replication
{

// The change being repeated, as ActualizaGEmpresas received it.
struct Cambio {
    QString tabla;                  // without "@ADMIN_"
    qint32 operacion = 0;           // 1 or 2 insert-or-update, 3 delete, anything else nothing
    std::array<QString, 6> valores; // the key values as ready SQL literals; empty: not used
    QString condicion;              // an extra condition, with or without "WHERE "
};

// A replication target: where it is, its login, and the operations it accepts ("1" at position 1
// insert, 2 update, 3 delete).
struct Objetivo {
    QString servidor, base, usuario, clave;
    QString operaciones;
    Destino destino = Destino::PuntoDeVenta;
};

// The column names of `tabla` in the database `conexion.gDBName`, from the schema of its
// connection, joined by "," (each between "[" and "]" with `conCorchetes`), leaving out the
// columns named like one of the five excluded names (without regard to case); `tipos` receives
// their ADO type numbers joined by ",". "" when the table has no columns there. Errors go to
// InformarError ("VerificaCampos"): Retry repeats, Ignore goes on, anything else returns "".
QString VerificaCampos(const QString& tabla, core::DB_Dll& conexion, const QString& excluir1,
                       const QString& excluir2, const QString& excluir3, const QString& excluir4,
                       bool conCorchetes, QString& tipos, const QString& excluir5 = QString());

// The condition that selects the changed row: the extra condition (" WHERE " put in front unless
// it holds "WHERE "), then each key name with its value joined by " AND ".
QString condicionCambio(const Cambio& cambio);

// Repeats the change on one target through gDBGrupo(). A target that cannot be opened ends the
// step after the data layer's connection error. A statement that fails on the target is shown
// (and, for updates and deletes, written to AUX_ERR). Run-time errors (ado::ComError, for
// example a target column the central table lacks) reach the caller.
void ReplicarEnBase(Objetivo objetivo, const Cambio& cambio);

} // namespace replication
