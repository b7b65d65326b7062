// The data layer's row test that the look-up windows use on Accept (DB_Dll.ExisteEnTabla): the
// first row of a table whose column, trimmed, equals a text, read on the main connection.
#pragma once

#include "platform/ado/recordset.h"

#include <QString>

namespace lookup
{

// Opens `rs` through gDB's AbrirRecordset, forward-only and read-only, on ExisteEnTabla's
// statement for a text value (the column trimmed, the value trimmed with its quotes doubled), and
// leaves it on the row found. True when the table has a matching row; false when it has none or
// the statement could not be opened (reported by AbrirRecordset).
bool existeEnTabla(const QString& tabla, const QString& valor, const QString& columna,
                   ado::Recordset& rs);

} // namespace lookup
