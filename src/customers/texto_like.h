// Typed text inside a LIKE pattern as a literal, for a pattern written with ESCAPE '!': the data
// layer's own escaping.
#pragma once

#include "core/datos/sql_literales.h"

namespace customers
{

using core::escaparLike;

} // namespace customers
