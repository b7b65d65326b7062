// Reading a prepared SQLite statement into a QueryResult.
#include "platform/ado/sqlite_rows.h"

#include "platform/sqlite/sqlite_api.h"

#include <cstring>
#include <vector>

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
    // A text the same as the one above it in its column shares that row's value: the rows of a
    // table mostly repeat their codes and dates, and each text made is a copy to keep and free.
    std::vector<QByteArray> lastText(result ? std::size_t(columns) : 0);
    qsizetype above = -1; // the row read before this one, once there is one
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!result)
            continue;
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) != SQLITE_TEXT) {
                row.append(columnValue(statement, c));
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            const int bytes = sqlite3_column_bytes(statement, c);
            QByteArray& last = lastText[std::size_t(c)];
            if (above >= 0 && last.size() == bytes &&
                std::memcmp(last.constData(), text, std::size_t(bytes)) == 0) {
                const QVariant& same = result->rows.at(above).at(c);
                if (same.typeId() == QMetaType::QString) {
                    row.append(same);
                    continue;
                }
            }
            last.resize(bytes);
            std::memcpy(last.data(), text, std::size_t(bytes));
            row.append(QString::fromUtf8(text, bytes));
        }
        result->rows.append(std::move(row));
        above = result->rows.size() - 1;
    }
    return rc;
}

} // namespace ado
