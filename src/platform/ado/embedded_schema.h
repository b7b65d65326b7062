// The schema of an empty embedded database, created on its first start through the connection.
#pragma once

#include <QString>

namespace ado
{
class Connection;

// First start of an embedded database: when the connection's database holds no table, runs its
// schema script (sqlite::schemaScript, named after the database file) through the connection
// and so through the translator. True when it created the schema; false when there was nothing
// to do or it failed, with `error` naming the failure.
bool createSchemaIfEmpty(Connection& connection, QString* error = nullptr);

} // namespace ado
