// The texts of the grid's search and ordering: the pieces of a search condition over all pages
// and the ORDER BY text for one column or several.
#pragma once

#include <QString>

namespace grids
{

// A text column: " CONVERT(NVARCHAR(MAX),ref) LIKE '%text%' ESCAPE '!'", the whole value
// compared (a plain NVARCHAR would cut it at 30 characters); the text as a quoted literal whose
// wildcards are escaped, so that they are found as typed.
QString piezaTexto(const QString& ref, const QString& texto);
// A date column: " ref = 'text'".
QString piezaFecha(const QString& ref, const QString& texto);
// The filter with one more condition, joined by " and " unless the filter is blank.
QString agregarCondicion(const QString& filtro, const QString& pieza);

// Natural order: the base statement's own ORDER BY (from its first " Order by" to its end), ""
// when it has none, or `previo` when "Order by" stands in it without a blank before it.
QString ordenNatural(const QString& sql, const QString& previo);
// One column: " Order by ref Asc " or " Order by ref Desc ".
QString ordenUnaColumna(const QString& ref, bool ascendente);
// Several columns: every earlier mention of `ref` leaves `orderBy`, then the column is appended
// with its direction, so it orders last.
QString ordenVariasColumnas(const QString& orderBy, const QString& ref, bool ascendente);

} // namespace grids
