// The synchronous SOAP call of the tax agency's clients: a POST over HTTPS that waits in a local
// event loop taking no user input, bounded by a time-out. TLS is always verified, against the
// system's trust store plus the installation's extra certification authority, if any.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace customers::afip
{

// Installation settings of the agency's clients.
inline const QString kSettingHostAutenticacion = QStringLiteral("AFIP_HOST_WSAA");
inline const QString kSettingHostPadron = QStringLiteral("AFIP_HOST_PADRON");
inline const QString kSettingHostConstancia = QStringLiteral("AFIP_HOST_CONSTANCIA");
// A PEM file of one more certification authority trusted for the agency's TLS (tests).
inline const QString kSettingCaAdicional = QStringLiteral("AFIP_CA_TLS");
// Time-out of each call, in milliseconds.
inline const QString kSettingTiempoEspera = QStringLiteral("AFIP_TIEMPO_ESPERA");

// The host (scheme, name and port, no path) of each service, from the settings.
QString hostAutenticacion();
QString hostPadron();
QString hostConstancia();

struct RespuestaSoap {
    bool respondio = false; // an HTTP status came back
    int estado = 0;
    QString razon; // the status's reason phrase, as the server sent it
    QByteArray cuerpo;
    QString falla; // why no answer came, for the operator; never holds the request
};

// POSTs the SOAP envelope and waits for the answer or the time-out.
RespuestaSoap postSoap(const QUrl& direccion, const QByteArray& accionSoap,
                       const QByteArray& envoltorio);

// How one service's failures are told: the errors' source, the service's name in the texts
// ("El padrón") and the numbers of no answer, of an HTTP status other than 200 and of a refusal
// (a SOAP fault, whose number may depend on its text).
struct FallasServicio {
    QString origen;
    QString servicio;
    QString textoRechazo; // put before the fault's text
    qint32 sinRespuesta;
    qint32 http;
    std::function<qint32(const QString& falta)> rechazo;
};

// Returns when the answer is one to read (HTTP 200 without a SOAP fault); otherwise throws
// core::ErrorInfo: no answer; a SOAP fault (HTTP 500 or 200), the service's refusal; any other
// HTTP status, named in the text, whatever the body holds (a proxy's error page is no answer
// of the service).
void exigirRespuesta(const RespuestaSoap& r, const FallasServicio& fallas);

// The text of the first element named `nombre` (local name, any namespace) in `xml`.
std::optional<QString> textoElemento(const QByteArray& xml, const QString& nombre);
// A SOAP fault's code and text, when the answer is one.
std::optional<QString> faltaSoap(const QByteArray& xml);

// The text escaped for an XML element.
QString escaparXml(const QString& texto);

} // namespace customers::afip
