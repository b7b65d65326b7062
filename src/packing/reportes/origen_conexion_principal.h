// The report engine's records read through the program's main connection (gDB): the layout's
// query, in SQL Server's dialect with "?" parameters, runs through the connection with its
// values bound, so the embedded engine's translator serves it too.
#pragma once

#include "platform/report/data_source.h"

#include <QString>
#include <QVariantList>

namespace ado
{
class Connection;
}

namespace reportes
{

// Reads through gDB's connection when it is open, at each query.
class OrigenConexionPrincipal : public report::ReportDataSource
{
  public:
    bool query(const QString& sql, const QVariantList& params, report::ReportTable* out,
               QString* error) override;
};

// Whether gDB's connection is on the embedded engine, whose records the report engine reads
// through it (a server is reached through the report connection's own data source).
bool conexionPrincipalEmbebida();

} // namespace reportes
