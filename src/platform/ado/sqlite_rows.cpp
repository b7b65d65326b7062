// Reading a prepared SQLite statement into a QueryResult.
#include "platform/ado/sqlite_rows.h"

#include "platform/sqlite/sqlite_api.h"

namespace ado
{

EngineFailure sqliteFailure(sqlite3* db, int rc)
{
    EngineFailure f;
    f.message = QString::fromUtf8(sqlite3_errmsg(db));
    f.native = rc;
    f.sqliteCode = sqlite3_extended_errcode(db);
    return f;
}

QVariant columnValue(sqlite3_stmt* statement, int c)
{
    switch (sqlite3_column_type(statement, c)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, c));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                          sqlite3_column_bytes(statement, c));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                 sqlite3_column_bytes(statement, c));
    }
}

int readRows(sqlite3_stmt* statement, QueryResult* result)
{
    const int columns = sqlite3_column_count(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!result)
            continue;
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnValue(statement, c));
        result->rows.append(std::move(row));
    }
    return rc;
}

} // namespace ado
