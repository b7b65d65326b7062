// Closing a cattle lot's slaughter weight list into carcass stock: the end stamp on the lot, one
// stock row per half, the articles of new categories and one stock receipt of type "IR" for the
// sheet. The whole close is one transaction on gDB.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace packing
{

// The points where the close writes, in the order it reaches them.
enum class PasoCierre {
    Estampa,      // the end stamp on the lot
    Articulo,     // a new category's article
    Stock,        // the batch of the stock rows
    Unidad,       // the unit of pieces
    Comprobante,  // the batch of the receipt rows
    Confirmacion, // the commit
};

// Called just before each of those points (tests inject failures there); none by default.
using ObservadorCierre = std::function<void(PasoCierre)>;
void setObservadorCierre(ObservadorCierre observador);

// The next receipt number after `ultimo` (13 characters: a four-character prefix, an 8-digit
// running number and a letter); nothing when the running number would pass 99999999.
std::optional<QString> siguienteComprobante(const QString& ultimo);

// Closes the weight list of lot `lote` (a bare lot number) when it is still open and its highest
// animal weighed on both halves equals `cantidadEsperada`; the receipt covers sheet `planilla`.
// Runs on gDB in one transaction: the lot's rows are stamped, the stock rows of every sheet of
// the weight list rebuilt, missing articles created and the receipt written with the next number
// (read under a lock held until the commit). Any failure rolls everything back before its message
// shows, so the close can be run again; a lot whose stock halves carry an order's mark is not
// closed (told). True when the close was committed.
bool FinalizaRomaneo(const QString& lote, const QString& planilla, const QString& cantidadEsperada);

} // namespace packing
