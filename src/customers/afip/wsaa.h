// `WSAA`: our client of the tax agency's authentication service. It signs a login ticket request
// for a service with the taxpayer's certificate and key (CMS through OpenSSL), sends it as SOAP
// `loginCms` and hands back the access ticket. A ticket is reused until it expires, in memory
// and in an owner-only cache file written encoded, because the agency refuses a new ticket while
// one is valid (also after a restart). Its expiry is counted on this computer's clock from when
// it came, for as long as the agency gave it, so that a clock set apart from the agency's
// neither drops a valid ticket nor keeps a dead one longer. Failures are raised as
// core::ErrorInfo.
#pragma once

#include "core/errores.h"
#include "customers/afip/errores_afip.h"

#include <QDateTime>
#include <QString>

namespace customers::afip
{

// The installation setting of the cache file's path (default "ticket_afip.dat" beside the
// settings file).
inline const QString kSettingCacheTickets = QStringLiteral("AFIP_CACHE_TICKETS");

class WSAA
{
  public:
    // Returns the access ticket for `servicio` (an XML text holding token, sign and expiration),
    // from the cache while one is valid, else from the service at `urlWsaa`. The five trailing
    // texts are accepted for the callers' sake and not used. Throws core::ErrorInfo.
    QString Autenticar(const QString& servicio, const QString& rutaCertificado,
                       const QString& rutaClave, const QString& urlWsaa, const QString& = QString(),
                       const QString& = QString(), const QString& = QString(),
                       const QString& = QString(), const QString& = QString());

    // Drops the last ticket obtained from memory and from the cache file, so that the next
    // Autenticar logs in again (a ticket the agency no longer takes).
    void DescartarTicket();

    // Read-only properties of the last ticket obtained.
    QString Token() const { return token_; }
    QString Sign() const { return sign_; }
    QDateTime Expiracion() const { return expiracion_; }

  private:
    QString clave_; // the cache key of the last ticket
    QString token_;
    QString sign_;
    QDateTime expiracion_;
};

// The login ticket request's XML for a service, with times in ISO 8601 with their offset.
QByteArray solicitudTicket(const QString& servicio, const QDateTime& ahora);
// The request signed as CMS (DER, content included) with the certificate and key files. Throws
// core::ErrorInfo when a file cannot be read or the signature cannot be made.
QByteArray firmarCms(const QByteArray& contenido, const QString& rutaCertificado,
                     const QString& rutaClave);
// Forgets the tickets held in memory (the cache file stays).
void olvidarTicketsEnMemoria();
// The cache file's path.
QString rutaCacheTickets();

} // namespace customers::afip
