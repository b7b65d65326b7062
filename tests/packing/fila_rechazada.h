// A write that the database stops part-way, for the tests of writers that must leave all of
// their rows or none: a trigger of the embedded database refuses a row of a table once enough of
// its rows match, as a full disk or a constraint would refuse it.
#pragma once

#include "core/datos/db_dll.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace estaciontest
{

// From now on the insert of a row into `tabla` fails while `filas` of its rows match `condicion`
// (SQLite's own SQL): the first `filas` rows are written, the next one is refused.
inline void rechazarFilaTras(const char* tabla, const char* condicion, int filas)
{
    const QByteArray sql = QStringLiteral("CREATE TRIGGER fila_rechazada BEFORE INSERT ON %1 WHEN "
                                          "(SELECT COUNT(*) FROM %1 WHERE %2) >= %3 BEGIN SELECT "
                                          "RAISE(ABORT, 'fila rechazada'); END")
                               .arg(QLatin1String(tabla), QLatin1String(condicion))
                               .arg(filas)
                               .toUtf8();
    char* error = nullptr;
    ASSERT_EQ(
        sqlite3_exec(core::gDB().gCnn.sqliteHandle(), sql.constData(), nullptr, nullptr, &error),
        SQLITE_OK)
        << error;
}

} // namespace estaciontest
