// The report engine's data source over gDB's connection, the query's values bound to it.
#include "packing/reportes/origen_conexion_principal.h"

#include "core/datos/db_dll.h"
#include "platform/ado/connection.h"
#include "platform/ado/errors.h"

namespace reportes
{
bool OrigenConexionPrincipal::query(const QString& sql, const QVariantList& params,
                                    report::ReportTable* out, QString* error)
{
    ado::Connection& cn = core::gDB().gCnn;
    if (cn.State() != ado::adStateOpen) {
        if (error)
            *error = QStringLiteral("La conexión principal no está abierta");
        return false;
    }
    try {
        // The values are bound: the query's text is the same for every box, translated once.
        const ado::QueryResult result = cn.Execute(sql, params);
        out->columns.clear();
        for (const ado::Column& column : result.columns)
            out->columns.append(column.name);
        out->rows.clear();
        for (const QList<QVariant>& row : result.rows)
            out->rows.append(row);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool conexionPrincipalEmbebida()
{
    const ado::Engine engine = core::gDB().gCnn.engine();
    return engine == ado::Engine::Embedded || engine == ado::Engine::EmbeddedOdbc;
}

} // namespace reportes
