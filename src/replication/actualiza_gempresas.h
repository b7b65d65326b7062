// ActualizaGEmpresas, the one entry point of the replication: after a window has written a row of
// a master table into the central database, the change is repeated on every active point of sale
// that does not exclude that kind of table and then, where configured, on the group database.
#pragma once

#include <QString>
#include <QVariant>
#include <array>

namespace replication
{

// The table families of the points of sale, each with the exclusion flag of V_TA_TPV it obeys.
enum class Familia { Ninguna, Articulos, Precios, Cuentas, Tablas, Configuracion };
// The family of a table (compared without regard to case); Ninguna for a table no point of sale
// receives.
Familia familiaDeTabla(const QString& tabla);
// The V_TA_TPV column that excludes the family ("" for configuration and none).
QString banderaExclusion(Familia familia);

// `tabla` loses every "@ADMIN_" (the caller's variable too). `operacion` 1 or 2: the row was
// inserted or updated (the target's row is inserted when missing, else updated); 3: deleted; any
// other value connects each target and changes nothing. `valores`: the values of the table's
// key columns (first six of CamposClaveTabla) as ready SQL literals, "" for a column left out of
// the condition; `condicion`: an extra condition, with or without "WHERE ". The points of sale
// are handled in code order, unreachable ones reported in a message, before the group database.
// Run-time errors go to InformarError ("ActualizaGEmpresas"): Retry repeats the failing step,
// Ignore goes on with the next, anything else leaves. `reservado` and `reservadoFlag` are not
// used.
void ActualizaGEmpresas(QString& tabla, qint32 operacion, const std::array<QString, 6>& valores,
                        const QString& condicion = QString(), const QVariant& reservado = {},
                        bool reservadoFlag = false);
// The same for a caller that does not need the table's name back.
inline void ActualizaGEmpresas(const QString& tabla, qint32 operacion,
                               const std::array<QString, 6>& valores,
                               const QString& condicion = QString())
{
    QString nombre = tabla;
    ActualizaGEmpresas(nombre, operacion, valores, condicion);
}

} // namespace replication
