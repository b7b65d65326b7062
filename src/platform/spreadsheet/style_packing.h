// A cell's font, fill and border packed into one 64-bit word, so that a cell carries its style
// without a table and the writer can key its formats on it.
#pragma once

#include "platform/spreadsheet/workbook.h"

namespace spreadsheet
{

// Bits: 0-23 font colour, 24 font colour set, 25-48 fill, 49 fill set, 50 bold, 51 border,
// 52-59 font size in half points (0: the sheet's size).
inline quint64 packStyle(const CellStyle& s)
{
    quint64 packed = 0;
    if (s.fontColor)
        packed |= quint64(*s.fontColor & 0xFFFFFF) | (quint64(1) << 24);
    if (s.fill)
        packed |= (quint64(*s.fill & 0xFFFFFF) << 25) | (quint64(1) << 49);
    if (s.bold)
        packed |= quint64(1) << 50;
    if (s.border)
        packed |= quint64(1) << 51;
    // Rounded half away from zero, as lround does, without a call into the maths library for
    // every cell.
    const double halfPoints = s.fontSize * 2;
    packed |= quint64(quint8(qint64(halfPoints < 0 ? halfPoints - 0.5 : halfPoints + 0.5))) << 52;
    return packed;
}

inline CellStyle unpackStyle(quint64 packed)
{
    CellStyle s;
    if (packed & (quint64(1) << 24))
        s.fontColor = Rgb(packed & 0xFFFFFF);
    if (packed & (quint64(1) << 49))
        s.fill = Rgb((packed >> 25) & 0xFFFFFF);
    s.bold = packed & (quint64(1) << 50);
    s.border = packed & (quint64(1) << 51);
    s.fontSize = double((packed >> 52) & 0xFF) / 2.0;
    return s;
}

} // namespace spreadsheet
