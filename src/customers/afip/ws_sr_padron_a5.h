// `WSSrPadronA5`: our client of the tax agency's taxpayer registry. Under an access ticket and on
// behalf of a represented taxpayer it asks `getPersona` for a tax ID and exposes the answer as
// read-only text properties. Failures (no answer, an HTTP status other than 200, a refusal, a
// refused ticket, a malformed answer, an unknown person) are raised as core::ErrorInfo, each with
// its own number (errores_afip.h).
#pragma once

#include "customers/afip/wsaa.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace customers::afip
{

// The registry's answer, as the query reads it.
struct PersonaPadron {
    QString Denominacion;
    QString Direccion;
    QString Localidad;
    QString Provincia; // the agency's numeric code, or the province's name when no code came
    QString cod_postal;
    QString imp_iva;
    QString Monotributo;
};

// Reads a getPersona answer (the body of an HTTP 200 without a SOAP fault) into the properties.
// Throws core::ErrorInfo for an answer that is not one (kErrorRespuestaPadron) and for an answer
// holding no data of the person (kErrorSinDatos).
PersonaPadron leerPersona(const QByteArray& respuesta);

class WSSrPadronA5
{
  public:
    // Takes the ticket given by WSAA.Autenticar. Throws core::ErrorInfo when it holds no token
    // or sign.
    void SetTicketAcceso(const QString& ticket);
    // The represented taxpayer's CUIT, on whose behalf queries are made.
    QString Cuit() const { return cuit_; }
    void setCuit(const QString& cuit) { cuit_ = cuit; }
    // Takes the service's address from its description address (the path without "?wsdl").
    // True when the address is usable; the cache argument is accepted and not used.
    bool Conectar(const QString& cache, const QString& urlWsdl);
    // Asks the registry for the person. Throws core::ErrorInfo; the properties are emptied
    // first, so a failed query leaves nothing of the previous answer.
    bool Consultar(const QString& idPersona);

    QString Denominacion() const { return persona_.Denominacion; }
    QString Direccion() const { return persona_.Direccion; }
    QString Localidad() const { return persona_.Localidad; }
    QString Provincia() const { return persona_.Provincia; }
    QString cod_postal() const { return persona_.cod_postal; }
    QString imp_iva() const { return persona_.imp_iva; }
    QString Monotributo() const { return persona_.Monotributo; }

  private:
    QString token_;
    QString sign_;
    QString cuit_;
    QUrl servicio_;
    PersonaPadron persona_;
};

} // namespace customers::afip
