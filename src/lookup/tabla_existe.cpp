// The row test of the look-up windows, on gDB.
#include "lookup/tabla_existe.h"

#include "core/datos/consultas_tabla.h"
#include "core/datos/db_dll.h"

namespace lookup
{

bool existeEnTabla(const QString& tabla, const QString& valor, const QString& columna,
                   ado::Recordset& rs)
{
    // The data layer's own statement for a text value (type code 8), with no condition.
    core::gDB().AbrirRecordset(core::sentenciaExisteEnTabla(tabla, valor, columna, 8, QString()),
                               rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rs.State() == ado::adStateOpen && !rs.EOF_();
}

} // namespace lookup
