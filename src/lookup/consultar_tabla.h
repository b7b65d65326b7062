// The table-driven look-up ConsultarTabla: for a known table or view it knows the description,
// code and item columns, builds the statement and lets the operator choose through gConsultas().
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lookup
{

// The columns a table's look-up uses; the table name may come back renamed.
struct ColumnasTabla {
    QString descripcion;
    QString codigo;
    QString item;
};
// The columns of a known table (names compared without regard to case; the derived code columns
// keep the caller's spelling); nullopt when the name is not known. "TA_COMPROBANTES" and
// "V_TA_Cpte" are renamed "VT_TA_Cpte".
std::optional<ColumnasTabla> columnasTabla(QString& tabla);

// Program file names of the suite that never use the query-mask file: the installation setting
// PROGRAMAS_SIN_MASCARAS (comma-separated), read at first use; this program is not among them.
constexpr const char* kProgramasSinMascaras = "PROGRAMAS_SIN_MASCARAS";
QStringList& programasSinMascaras();

// Looks the table up: `codigo` gets the chosen code ("" when cancelled) and `item` the further
// value of the tables that have one. Without the query-mask file the look-up runs only when
// `sinMascaras` is true; otherwise the column names are handed back and nothing is shown.
void ConsultarTabla(QString& tabla, QString& campo, QString& codigo, QString& item, int sinMascaras,
                    const QString& condicion);

} // namespace lookup
