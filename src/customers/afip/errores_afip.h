// The error numbers of the tax agency's clients: one per failure, so that the query can tell a
// ticket the registry refused (the only failure a new login mends) from every other one.
#pragma once

#include <QtGlobal>

namespace customers::afip
{

// The object errors' base plus ours.
constexpr qint32 kErrorAfipBase = -2147221504 + 0x2000;

// Signing the login request.
constexpr qint32 kErrorCertificado = kErrorAfipBase + 1;  // the certificate cannot be read
constexpr qint32 kErrorClavePrivada = kErrorAfipBase + 2; // the private key cannot be read
constexpr qint32 kErrorClaveAjena = kErrorAfipBase + 3;   // the key is not the certificate's
constexpr qint32 kErrorFirma = kErrorAfipBase + 4;        // the request cannot be signed
// The authentication service.
constexpr qint32 kErrorSinRespuestaAutenticacion = kErrorAfipBase + 5; // no HTTP answer
constexpr qint32 kErrorRechazoAutenticacion = kErrorAfipBase + 6;      // a SOAP fault
constexpr qint32 kErrorRespuestaAutenticacion = kErrorAfipBase + 7;    // a malformed answer
constexpr qint32 kErrorHttpAutenticacion = kErrorAfipBase + 8;         // HTTP status not 200
// The registry.
constexpr qint32 kErrorTicketNoValido = kErrorAfipBase + 10;     // a ticket without token or sign
constexpr qint32 kErrorSinConectar = kErrorAfipBase + 11;        // no service address
constexpr qint32 kErrorSinRespuestaPadron = kErrorAfipBase + 12; // no HTTP answer
constexpr qint32 kErrorRechazoPadron = kErrorAfipBase + 20;      // a SOAP fault
// The registry refused the access ticket ("token o sign invalidos"): a new login may mend it.
constexpr qint32 kErrorTicketRechazado = kErrorAfipBase + 21;
constexpr qint32 kErrorSinDatos = kErrorAfipBase + 22;        // no data of the person
constexpr qint32 kErrorRespuestaPadron = kErrorAfipBase + 23; // a malformed answer
constexpr qint32 kErrorHttpPadron = kErrorAfipBase + 24;      // HTTP status not 200
// The query: a client could not be created.
constexpr qint32 kErrorCliente = kErrorAfipBase + 30;

} // namespace customers::afip
