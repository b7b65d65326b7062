// Creates an empty embedded database's schema from the suite's script.
#include "platform/ado/embedded_schema.h"

#include "platform/ado/connection.h"
#include "platform/sqlite/translator_schema.h"

#include <QFileInfo>

namespace ado
{

bool createSchemaIfEmpty(Connection& connection, QString* error)
{
    if (connection.engine() != Engine::Embedded && connection.engine() != Engine::EmbeddedOdbc)
        return false;
    try {
        if (!connection.tableNames().isEmpty())
            return false;
        const QString script =
            sqlite::schemaScript(QFileInfo(connection.databaseFile()).completeBaseName(), error);
        if (script.isEmpty())
            return false;
        // One transaction: a schema is created whole or not at all (a half-made one would pass
        // for a database on the next start), and one commit instead of one per table.
        connection.BeginTrans();
        try {
            connection.Execute(script);
            connection.CommitTrans();
        } catch (const ComError&) {
            connection.RollbackTrans();
            throw;
        }
        return true;
    } catch (const ComError& e) {
        if (error)
            *error = e.Description();
        return false;
    }
}

} // namespace ado
