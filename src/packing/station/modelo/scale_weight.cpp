// The kilos box's text for a reading of the scale, and the operator's text for no weight.
#include "packing/station/modelo/scale_weight.h"

#include "platform/lang/lang.h"

namespace packing
{

QString kilosDeLectura(const platform::serial::ScaleReading& lectura)
{
    // The error frame is settled before units or decimals are touched, so no figure from it
    // reaches the box.
    if (lectura.kind == platform::serial::ScaleReading::ScaleError)
        return kErrorBalanza;
    // Ten to the power of the decimals: 1 decimal gives 10, and 0 leaves 1, so the units are shown
    // whole.
    qint64 divisor = 1;
    for (int i = 0; i < lectura.decimals; ++i)
        divisor *= 10;
    // The sign is put back at the end: -5 with 2 decimals would otherwise divide to 0 and lose its
    // minus.
    const qint64 absoluto = lectura.units < 0 ? -lectura.units : lectura.units;
    QString texto = QString::number(absoluto / divisor);
    // Padding keeps the zeros after the separator: 2505 with 2 decimals leaves remainder 5,
    // written "05".
    if (lectura.decimals > 0)
        texto += lang::Regional::current().decimalSeparator +
                 QString::number(absoluto % divisor).rightJustified(lectura.decimals, u'0');
    // A negative zero ("-0000") is a plain zero.
    return lectura.units < 0 ? u'-' + texto : texto;
}

QString textoSinPeso(platform::serial::WeighingFailure motivo)
{
    using platform::serial::WeighingFailure;
    switch (motivo) {
    case WeighingFailure::NoAnswer:
        return QStringLiteral("La balanza no respondió al pedido de peso. Vuelva a pesar.");
    case WeighingFailure::NotAWeight:
        return QStringLiteral("La respuesta de la balanza no es un peso. Vuelva a pesar.");
    case WeighingFailure::ScaleError:
        return QStringLiteral("La balanza informa un error. Revísela y vuelva a pesar.");
    case WeighingFailure::ScaleLost:
        break;
    }
    // ScaleLost breaks out to here, as would a value without a case, so a text is always returned.
    return QStringLiteral("Se perdió la balanza: se desconectó o no responde. Vuelva a pesar "
                          "cuando esté conectada.");
}

} // namespace packing
