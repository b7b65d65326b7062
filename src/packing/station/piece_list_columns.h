// The columns of the piece list `ListVTropas` that the station reads back: the piece's code and
// its stock identity, and the role its kind is kept under beside that identity. The list is
// filled and read by two halves of the window, so they live here.
#pragma once

#include <Qt>

namespace lista_piezas
{

inline constexpr int kColCodigo = 6;
inline constexpr int kColIdStock = 7;
// The entry's piece kind, kept with its stock identity.
inline constexpr int kRolClase = Qt::UserRole;

} // namespace lista_piezas
