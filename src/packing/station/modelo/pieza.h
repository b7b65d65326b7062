// A piece of a slaughtered animal as the station knows it: the code printed on it ("C" and the
// row of a quarter or cut from boning, "D" or "I" and the weight-list row of the animal whose
// right or left half it is), and the piece once accepted into an order, as one value.
#pragma once

#include "packing/station/modelo/especie.h"
#include "platform/lang/lang.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace estacion
{

// The table that holds a piece and its mark: a half's carcass stock row, or a quartering row.
enum class ClasePieza { Media, Cuarteo };

struct CodigoPieza {
    ClasePieza clase = ClasePieza::Media;
    QString letra; // "C", "D" or "I", as typed (either case)
    qint64 numero = 0;
    QString tecleado; // the code as it was typed or read, without blanks around it
    // The code written the one way: the capital letter and the number ("d6" gives "D6").
    QString texto() const;
};

// The code read: a "C", "D" or "I" (any case) followed by a whole number above 0; nothing for any
// other text (blanks around it aside).
std::optional<CodigoPieza> leerCodigoPieza(const QString& texto);

// Nothing typed where a piece code is asked for.
inline const QString kPiezaSinInformar = QStringLiteral("debe informar la pieza");

// A piece accepted into an order: what the detail shows of it and what its boxes carry.
struct Pieza {
    CodigoPieza codigo;
    QString tecleado;           // the code as it was typed or read
    qint32 pedido = 0;          // the order it was accepted into
    qint64 lote = 0;            // idtropa
    qint64 planilla = 0;        // IdPLanilla
    QString lado;               // the code's letter as typed
    QString secuencia;          // the animal's number in the lot (garron), as read
    lang::Currency kilos;       // its weight: a cut's kg, a right half's kgd, a left half's kgi
    lang::Currency kilosActual; // the weight it is marked with ("Kg Actual")
    QString articulo;           // the category or article code of the piece
    QString rubro;              // that article's group
    QString descripcion;        // that article's description
    QString fechaFaena;         // slaughter (half) or production (cut) date
    Especie especie = Especie::Bovina; // its article's group's
    qint64 idStock = 0;     // the row that holds its mark: stock row (half) or quartering row (cut)
    bool delPedido = false; // it held the order's mark already when it was read
    // The box's `ClaveRomaneo`: the weight-list row of a half, the quartering row of a cut.
    qint64 claveRomaneo() const { return codigo.numero; }
};

} // namespace estacion
