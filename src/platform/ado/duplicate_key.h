// SQL Server's wording of a duplicate key on the embedded engine: the name of the constraint the
// row broke, as the table's script declares it or as SQL Server would make one up.
#pragma once

#include <QString>
#include <QStringList>

namespace ado
{

// The name of the PRIMARY KEY (`primary`) or UNIQUE constraint over `columns` of `table`, read
// from the table's CREATE TABLE text as the engine keeps it; without one, the name SQL Server
// gives an unnamed constraint (PK__Claves__ and sixteen hexadecimal digits), made from the table
// and its columns so that it stays the same.
QString constraintName(const QString& table, const QString& tableSql, const QStringList& columns,
                       bool primary);

} // namespace ado
