// The station's handlers take keys as the suite's key codes (Enter 13, F5 116, Delete 46 …)
// and shift states (1 Shift, 2 Ctrl, 4 Alt), through the program's one key-code table (the key
// preview turns Qt's keys into them).
#pragma once

#include "platform/grid/key_codes.h"

namespace teclas
{

inline constexpr int kEnter = platform::keys::vbKeyReturn;
inline constexpr int kF5 = 116;

} // namespace teclas
