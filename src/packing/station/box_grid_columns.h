// The columns of the order's box grid `MSFlexGrid5`: positions, captions and widths. The two
// halves of the station read boxes back from the grid by these positions, so they live here
// and nowhere else.
#pragma once

#include <array>

namespace grilla_cajas
{

enum Columna : int {
    kSec = 0,              // SECUENCIA, the box's number within the order
    kArticulo = 1,         // article code, " - ", description
    kKg = 2,               // KG
    kIdTropa = 3,          // IDTROPA
    kIdPlanilla = 4,       // IDPLANILLA
    kTC = 5,               // TC
    kIdComprobante = 6,    // IDCOMPROBANTE
    kFechaElaboracion = 7, // FechaElaboracion
    kFechaAlta = 8,        // FechaAlta
    kId = 9,               // ID, the box row's identity
    kObservaciones = 10,   // OBSERVACIONES
    kBultos = 11,          // Bultos, pieces in the box (no caption)
    kCantidadColumnas = 12,
};

// Widths hold the caption and a date with its time whole.
struct DefinicionColumna {
    const char* titulo;
    int anchoTwips;
};

inline constexpr std::array<DefinicionColumna, kCantidadColumnas> kColumnas = {{
    {"Sec", 500},
    {"Articulo", 3000},
    {"Kg", 1000},
    {"IDTROPA", 900},
    {"idPlanilla", 900},
    {"TC", 600},
    {"IdComprobante", 2000},
    {"FechaElaboracion", 1800},
    {"fechaalta", 1800},
    {"id", 1200},
    {"Observaciones", 3200},
    {"", 1200},
}};

// Row 0 holds the captions (the one fixed row); boxes start at row 1, and the last row is
// always the empty one the next box goes into.
inline constexpr int kFilaTitulos = 0;
inline constexpr int kPrimeraFila = 1;

} // namespace grilla_cajas
