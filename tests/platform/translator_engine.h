// The translator's end-to-end tests run on the embedded engine: an ado::Connection on a real
// SQLite file (our extension's functions and collations registered), batches in SQL Server's
// dialect going through the translator as the system sends them.
#pragma once

#include "platform/ado/connection.h"

#include <QStringList>
#include <QVariantList>
#include <string>

namespace translatortest
{

struct BatchResult {
    QString error;            // "native: description" of the failure; empty on success
    QStringList columns;      // of the first statement that returned rows
    QList<QVariantList> rows; // its rows
};

// Rows as "a|b;c|d", NULL as "NULL", each value after its type ("qlonglong:5") when
// `withTypes`; "ERROR: " and the error for a failure.
std::string rowsText(const BatchResult& r, bool withTypes = false);

class Engine
{
  public:
    // Opens (creating it when missing) the embedded database file `path` (NAME.db).
    explicit Engine(const QString& path);

    BatchResult run(const QString& tsql);
    // Declared columns of a table, as the connection hands them to the translator.
    QList<QPair<QString, QString>> columns(const QString& table);
    ado::Connection& connection() { return cn; }

  private:
    ado::Connection cn;
};

} // namespace translatortest
