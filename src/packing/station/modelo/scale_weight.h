// The kilos box's text for a reading of the scale: the weight with the scale's decimals, fixed,
// in the regional format, or the scale's error; and what the operator reads when a request to
// the scale brought no weight.
#pragma once

#include "platform/serial/frame_assembler.h"
#include "platform/serial/scale_reader.h"

#include <QString>

namespace packing
{

// Shown in the kilos box for the scale's error frame; no weight is read out of it.
inline const QString kErrorBalanza = QStringLiteral("ERROR BALANZA");

// "25,0", "25,6", "-123,4" (or with "." under that convention): the regional decimal separator,
// no grouping, as many decimals as the scale has. The scale's error frame gives kErrorBalanza.
QString kilosDeLectura(const platform::serial::ScaleReading& lectura);

// Why there is no weight, for the operator: no answer, a reply that is not a weight, the
// scale's error, the scale lost (disconnected, or its port closed).
QString textoSinPeso(platform::serial::WeighingFailure motivo);

} // namespace packing
