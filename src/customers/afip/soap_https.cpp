// The agency clients' SOAP POST over verified TLS, and the few XML helpers they share.
#include "customers/afip/soap_https.h"

#include "core/errores.h"
#include "platform/install_settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QXmlStreamReader>

namespace customers::afip
{

namespace
{

// In milliseconds; used when the setting is absent, not a whole number, zero or negative.
constexpr int kTiempoEsperaPorDefecto = 30000;

QString host(const QString& clave, const QString& porDefecto)
{
    QString h = platform::InstallSettings::value(clave, porDefecto).trimmed();
    while (h.endsWith(u'/'))
        h.chop(1);
    return h;
}

int tiempoEspera()
{
    bool ok = false;
    const int ms = platform::InstallSettings::value(kSettingTiempoEspera).trimmed().toInt(&ok);
    // Text such as "45s" fails the conversion and gives 30000. Zero must not pass either, because
    // Qt takes it as no time-out and the wait could then last forever.
    return ok && ms > 0 ? ms : kTiempoEsperaPorDefecto;
}

QSslConfiguration configuracionTls()
{
    // This is a copy of the process-wide default, so the changes below affect only the request
    // that receives it.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString ca = platform::InstallSettings::value(kSettingCaAdicional).trimmed();
    // Adds to the authorities already trusted instead of replacing them. A path that yields no
    // certificates adds nothing, and verification goes on with the rest.
    if (!ca.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromPath(ca, QSsl::Pem));
    return tls;
}

} // namespace

QString hostAutenticacion()
{
    return host(kSettingHostAutenticacion, QStringLiteral("https://wsaa.afip.gov.ar"));
}

QString hostPadron()
{
    return host(kSettingHostPadron, QStringLiteral("https://aws.afip.gov.ar"));
}

QString hostConstancia()
{
    return host(kSettingHostConstancia, QStringLiteral("https://seti.afip.gob.ar"));
}

RespuestaSoap postSoap(const QUrl& direccion, const QByteArray& accionSoap,
                       const QByteArray& envoltorio)
{
    RespuestaSoap r;
    // Refused before anything is sent, so an envelope carrying a token never travels over plain
    // HTTP. `respondio` stays false, and exigirRespuesta reports it as no answer, with this text.
    if (!direccion.isValid() || direccion.scheme().compare(u"https", Qt::CaseInsensitive) != 0) {
        r.falla = QStringLiteral("La dirección del servicio no es válida (se requiere https)");
        return r;
    }
    QNetworkAccessManager red;
    QNetworkRequest pedido(direccion);
    pedido.setSslConfiguration(configuracionTls());
    // Qt counts the time without data moving, not the whole call, so an answer that keeps arriving
    // may take longer than this.
    pedido.setTransferTimeout(tiempoEspera());
    pedido.setHeader(QNetworkRequest::ContentTypeHeader,
                     QByteArrayLiteral("text/xml; charset=utf-8"));
    // The value is sent between quotes; an empty action, as the registry client passes, becomes a
    // pair of quotes.
    pedido.setRawHeader("SOAPAction", '"' + accionSoap + '"');
    // A redirect is not followed, so the envelope is never sent on to another address; a 302 comes
    // back as a status, which exigirRespuesta rejects.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* respuesta = red.post(pedido, envoltorio);
    QEventLoop espera;
    QObject::connect(respuesta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A reply that had already finished would not signal again, and the loop would never quit.
    // Leaving out user input keeps a click from starting another command during the wait, while
    // timers and painting go on.
    if (!respuesta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status is looked at before error(), because Qt also reports 4xx and 5xx answers as
    // errors, and a SOAP fault arrives as a 500 whose body is needed.
    if (estado.isValid()) {
        r.respondio = true;
        r.estado = estado.toInt();
        r.razon = respuesta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        r.cuerpo = respuesta->readAll();
    } else {
        switch (respuesta->error()) {
        // Qt ends a transfer that timed out with this code, the same as for an aborted one.
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            r.falla = QStringLiteral("El servicio no respondió a tiempo");
            break;
        case QNetworkReply::SslHandshakeFailedError:
            r.falla = QStringLiteral("No se pudo verificar el certificado del servicio");
            break;
        default:
            r.falla = QStringLiteral("No se pudo conectar con el servicio");
            break;
        }
    }
    // The reply is a child of the local manager and cannot outlive this call, so `r` carries
    // copies of all that callers need.
    respuesta->deleteLater();
    return r;
}

void exigirRespuesta(const RespuestaSoap& r, const FallasServicio& fallas)
{
    const auto fallar = [&](qint32 numero, const QString& texto) {
        throw core::ErrorInfo{numero, texto, fallas.origen, std::nullopt};
    };
    if (!r.respondio)
        fallar(fallas.sinRespuesta, r.falla);
    // The fault is sought before the status is judged: a 500 with a fault gets the number chosen
    // by `rechazo`, which may mark a refused ticket, while a 500 without one falls through to the
    // HTTP error. The body of a 503 is not examined.
    if (r.estado == 200 || r.estado == 500) {
        if (const auto falta = faltaSoap(r.cuerpo))
            fallar(fallas.rechazo(*falta), fallas.textoRechazo + *falta);
    }
    if (r.estado != 200) {
        QString texto = fallas.servicio + QStringLiteral(" respondió con el error HTTP ") +
                        QString::number(r.estado);
        // With a reason the text ends like "HTTP 503 (Service Unavailable)"; without one, at the
        // number.
        if (!r.razon.trimmed().isEmpty())
            texto += QStringLiteral(" (") + r.razon.trimmed() + u')';
        fallar(fallas.http, texto);
    }
}

std::optional<QString> textoElemento(const QByteArray& xml, const QString& nombre)
{
    QXmlStreamReader lector(xml);
    while (!lector.atEnd()) {
        // A parse error also ends the loop, so malformed XML gives nullopt unless the element came
        // before the damage. An element that is present but empty gives an empty string, not
        // nullopt.
        lector.readNext();
        if (lector.isStartElement() && lector.name() == nombre)
            return lector.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return std::nullopt;
}

std::optional<QString> faltaSoap(const QByteArray& xml)
{
    // Tests that the element is present, not that it has text, so an empty Fault still counts as a
    // refusal.
    if (!textoElemento(xml, QStringLiteral("Fault")))
        return std::nullopt;
    const QString codigo = textoElemento(xml, QStringLiteral("faultcode")).value_or(QString());
    const QString texto = textoElemento(xml, QStringLiteral("faultstring")).value_or(QString());
    return codigo.isEmpty() ? texto : codigo + QStringLiteral(": ") + texto;
}

QString escaparXml(const QString& texto)
{
    // Replaces <, >, & and double quotes, any of which but the last two could otherwise be read as
    // markup; single quotes stay, so the result does not suit an attribute in single quotes.
    return texto.toHtmlEscaped();
}

} // namespace customers::afip
