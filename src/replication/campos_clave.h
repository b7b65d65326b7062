// The key columns of the tables the replication copies: a fixed rule list over table names that
// tells which columns identify a row, so that the copy of a changed row can be found in a target.
#pragma once

#include <QString>
#include <array>

namespace replication
{

// Up to eight key column names, in the order in which the caller gives their values; the
// names a rule does not give are empty.
using CamposClave = std::array<QString, 8>;

// The key column names of `tabla` (every "@ADMIN_" removed, names compared without regard to
// case). Names built from the table name ("ID" + part of it) keep the caller's letters. A name
// that no rule knows gives eight empty names.
CamposClave CamposClaveTabla(const QString& tabla);

// `tabla` without any "@ADMIN_", whatever its case.
QString sinPrefijoAdmin(const QString& tabla);

} // namespace replication
