// The production order's number as the station reads it from the order field: a whole number
// written in digits ("012" is order 12); any other text names no order, and the reader says why.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace estacion
{

// The order that the text names, or nothing when the text (blanks around it aside) is not a
// whole number of digits that fits an order number.
std::optional<qint32> numeroPedido(const QString& texto);

// The order field's text read once, where its key or its button arrives.
struct LecturaPedido {
    std::optional<qint32> numero; // the order it names
    QString texto;                // the text read, without the blanks around it

    bool esPedido() const { return numero.has_value(); }
    // Why the text names no order (nothing typed, no whole number of digits, too large), for
    // the operator; empty when it names one.
    QString motivo() const;
};

LecturaPedido leerPedido(const QString& texto);

} // namespace estacion
