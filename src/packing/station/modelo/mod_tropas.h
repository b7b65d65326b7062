// The staging of the order sheet: the lines of a production order (up to ten weights of one
// article, and in secondary packing of one lot and slaughter sheet) written as this
// workstation's rows of V_MV_TROPA_AUX for the sheet's report to read.
#pragma once

#include "core/datos/puerto_datos.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace modTropas
{

// This workstation's tag of its order-sheet rows: gPcUsuario followed by "_X".
QString etiquetaPuesto();

// Replaces this workstation's staging rows by the lines of the order, in one transaction, through
// the data port in force: in primary packing the weights of the quarters and cuts the order took,
// in secondary packing the weights of its boxes. What stopped it, when something did: a read that
// failed stages nothing, a failure of the writes leaves the workstation's rows as they were (the
// window tells it in a box titled "Error").
std::optional<core::Falla> GenerarTropaAux(std::int32_t pedido, bool empaqueSecundario);

} // namespace modTropas
