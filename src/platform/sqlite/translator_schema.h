// The suite's schema scripts (db/schema.sql and the statistics database's own), in SQL Server's
// dialect, that an empty embedded database is created from through the translator
// (ado::createSchemaIfEmpty runs them).
#pragma once

#include <QString>

namespace sqlite
{

// The schema script for a database: db/schema_estadisticas.sql for DM_ESTADISTICAS,
// db/schema.sql for any other, followed by its companion for the embedded engine alone
// (schema_embebido.sql: what SQL Server's dialect cannot declare, such as an index on an
// expression) when the same folder holds one. Looked for in $STATION_DB_DIR, then in "db" of the
// program folder and of the executable's folder and its parent, then in the source tree. Empty,
// with `error` naming the file, when none is found.
QString schemaScript(const QString& database, QString* error = nullptr);

} // namespace sqlite
