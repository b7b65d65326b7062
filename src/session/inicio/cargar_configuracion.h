// The configuration the suite's programs share, loaded once per start into the session values:
// the options of TA_CONFIGURACION (group "DATOS"), the session user's row of TA_USUARIOS and the
// business unit's fiscal data from v_ta_unidadNegocio with the company-wide fallbacks.
#pragma once

#include <QString>
#include <stdexcept>

namespace session
{

// A value that must be a number and is not (the VAT condition "RI", a missing key's blank).
class ErrorConversion : public std::invalid_argument
{
  public:
    using std::invalid_argument::invalid_argument;
};

// Loads every option into core::sesion(). `Carpeta` is the program folder with its trailing
// separator. A value whose reading or conversion fails keeps the value it had; nothing is
// reported.
void CargarConfiguracion(const QString& Carpeta);

// The fiscal data of the business unit `UNegocio`: its own row and per-unit keys when the unit
// has a tax ID of its own, the company's keys for whatever is still empty. Results that the unit
// does not fill keep the value they came with. Sets the session's gCondIvaUnidadNegocio and then
// gCondIvaEmpresa; throws ErrorConversion (after the first is set) when the VAT condition is not
// a number. Errors of the look-up reach the caller too.
void DatosUnidadNegocio(const QString& UNegocio, QString& RazonSocial, QString& Cuit,
                        QString& InicioActividades, QString& IngresosBrutos, QString& CondicionIva,
                        QString& PuntoVenta, QString& Domicilio);

} // namespace session
