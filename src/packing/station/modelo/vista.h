// What the station's window shows of its model after each step: KILOS, the weighing's fields
// (product, pieces, the product's label, the production date, the lot and the sheet), the box
// grid's rows and its highlighted box, the scale panel's banner, the status line, and the
// enabled state the rules decide. The window draws it and keeps none of it.
#pragma once

#include "packing/station/modelo/filas.h"

#include <QList>
#include <QString>
#include <optional>

namespace estacion
{

// Where a step leaves the operator: the field where their next entry goes.
enum class Foco { Producto, Piezas, Kilos };

struct Vista {
    // KILOS: what the station shows there; nothing while the operator is typing into it (what
    // they typed stays theirs), or while the station has written nothing there yet.
    std::optional<QString> kilos;
    // How many times the station has written KILOS: the window writes it again only when the
    // station did, never over what it has not.
    quint64 escriturasKilos = 0;
    // The product and pieces fields and the product's label: the operator's entries, or the
    // chosen box's while it is being rewritten.
    QString producto, piezas, rotuloProducto;
    // The production date, the lot field and the sheet's label: the chosen box's while it is being
    // rewritten; otherwise the order's date and lot and the accepted piece's sheet.
    QString fecha, lote, planilla;
    // The scale panel's title: "Balanza", or the number of the box being rewritten.
    QString banner;
    // The status line under the products: the automatic reading's failure, the port's notices.
    QString estado;
    // The boxes the grid shows (in edit mode with their operator's corrections), and the one
    // highlighted: the box written last, or the one chosen.
    QList<Caja> cajas;
    std::optional<qint32> cajaMarcada;
    // The weighing is open (KILOS, "Confirma Pesada"): the loaded order is open, or the station
    // corrects in edit mode.
    bool pesada = true;
    // "PESAR": the weighing open (always in secondary packing) with the scale in use.
    bool pesar = false;
    // "Confirmar Modificacion": edit mode, with a correction to write.
    bool confirmarCorrecciones = false;
    // Where the operator's next entry goes once a piece is accepted: the product, then the
    // pieces, then the kilos (the pieces while the weighing is closed).
    Foco siguiente = Foco::Producto;
};

} // namespace estacion
