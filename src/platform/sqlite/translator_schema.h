// The suite's schema scripts (db/schema.sql and the statistics database's own), in SQL Server's
// dialect, that an empty embedded database is created from through the translator.
#pragma once

#include <QString>

namespace ado
{
class Connection;
}

namespace sqlite
{

// The schema script for a database: db/schema_estadisticas.sql for DM_ESTADISTICAS,
// db/schema.sql for any other, followed by its companion for the embedded engine alone
// (schema_embebido.sql: what SQL Server's dialect cannot declare, such as an index on an
// expression) when the same folder holds one. Looked for in $STATION_DB_DIR, then in "db" of the
// program folder and of the executable's folder and its parent, then in the source tree. Empty,
// with `error` naming the file, when none is found.
QString schemaScript(const QString& database, QString* error = nullptr);

// First start of an embedded database: when the connection's database holds no table, runs its
// schema script (named after the database file) through the connection and so through the
// translator. True when it created the schema; false when there was nothing to do or it failed,
// with `error` naming the failure.
bool createSchemaIfEmpty(ado::Connection& connection, QString* error = nullptr);

} // namespace sqlite
