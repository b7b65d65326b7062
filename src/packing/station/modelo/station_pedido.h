// The production order's number as the station reads it from the order field: a whole number
// written in digits ("012" is order 12); any other text names no order.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace estacion
{

// The order that the text names, or nothing when the text (blanks around it aside) is not a
// whole number of digits that fits an order number.
std::optional<qint32> numeroPedido(const QString& texto);

} // namespace estacion
