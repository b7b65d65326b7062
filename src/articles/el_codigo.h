// The catalogue codes of an article: the code of the rubro, brand (article type), unit, family,
// colour or size that has a given description, created with the next free code when none has it,
// and the letter of a sex or side.
#pragma once

#include <QString>

namespace articulos
{

// The catalogues' description column (V_TA_RUBROS, V_TA_TIPOARTICULO, V_TA_UNIDAD,
// V_TA_FAMILIAS: Descripcion varchar(50)): the longest description ElCodigo can write.
constexpr int kLargoDescripcionCatalogo = 50;

// The code for `descripcion` in the catalogue named `tabla` ("v_ta_tipoarticulo", "v_ta_rubros",
// "v_ta_familias", "v_ta_Unidad", "Color", "Talle", "Sexo"; any case; any other name gives "").
// `descripcion` comes back cleaned of apostrophes, double quotes and commas (for families: the
// last part of the path, trimmed). An empty result for a non-empty description means no free code
// was left: nothing was written, and the caller's save must not go on. A refused insert shows the
// database's text once and still returns the new code. Raises std::invalid_argument when a stored
// code that must be a number is not one; read failures are the data layer's.
QString ElCodigo(const QString& tabla, QString& descripcion);

// The next free code of a type, rubro or unit catalogue ("" when every prefix is used up).
QString NuevoCodigoTabla(const QString& tabla, const QString& columna);

} // namespace articulos
