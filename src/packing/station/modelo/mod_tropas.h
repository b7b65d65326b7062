// The staging of the order sheet: the lines of a production order (up to ten weights of one
// article, and in secondary packing of one lot and slaughter sheet) written as this
// workstation's rows of V_MV_TROPA_AUX for the sheet's report to read.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace modTropas
{

// This workstation's tag of its order-sheet rows: gPcUsuario followed by "_X".
QString etiquetaPuesto();

// Replaces this workstation's staging rows by the lines of the order, in one transaction: in
// primary packing the weights of the quarters and cuts the order took, in secondary packing the
// weights of its boxes. A failure of the writes leaves the workstation's rows as they were and
// gives its text (the window shows it in a box titled "Error"); a read that failed, told by the
// data layer, stages nothing and gives none.
std::optional<QString> GenerarTropaAux(std::int32_t pedido, bool empaqueSecundario);

} // namespace modTropas
