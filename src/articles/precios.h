// The article's price arithmetic: the sale price from cost, margin and VAT rate, the margin from a
// typed sale price, and whether a VAT rate is one of the rates enabled in the configuration.
// Amounts are four-decimal fixed-point values; quotients are formed in floating point and rounded
// to four decimals, halves to the even neighbour.
#pragma once

#include "platform/lang/lang.h"

#include <QString>

namespace articulos
{

using lang::Currency;

// A floating-point intermediate as an amount: to the nearest ten-thousandth, half to even.
Currency aImporte(double v);

// Whether VAT applies to the price of the field `campo`: the article is not exempt and either the
// master's prices include VAT, or class-2 prices do and the field is a class-2 price (its sixth
// character is "2").
bool aplicaIva(bool exento, bool preciosConIva, bool precioClase2ConIva, const QString& campo);

// The sale price from cost C and margin M: C + (M × C) / 100, with M × C formed as an amount; with
// VAT the result is multiplied by 1 + T/100. Raises lang::OverflowError out of range.
Currency precioDesdeMargen(Currency costo, Currency margen, Currency tasa, bool conIva);

// The margin from a typed sale price P: the net price N (P, or P / (1 + T/100) with VAT), then
// 100 × N / C − 100, with 100 × N formed as an amount, re-rounded to the configured decimals
// (written by FmtMoneda and read back). A cost of zero gives no margin (zero).
Currency margenDesdePrecio(Currency costo, Currency precio, Currency tasa, bool conIva);
// The net price of the computation above.
Currency precioNeto(Currency precio, Currency tasa, bool conIva);

// The text of an amount in the margin box: its shortest decimal form with the regional decimal
// separator.
QString textoImporte(Currency importe);

// Whether `tasa` (percent, single precision) rounded to four decimals equals one of the configured
// rates "PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2", read afresh in that order.
bool EsAlicuotaIva(float tasa);

} // namespace articulos
