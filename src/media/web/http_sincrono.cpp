// The synchronous GET over QtNetwork.
#include "media/web/http_sincrono.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace media
{

namespace
{

// An error that came with a whole answer: the server said no (404, 500 …). Any other error
// (refused, time-out, connection cut) leaves no answer to trust, even after a status line.
bool errorDeContenido(QNetworkReply::NetworkError error)
{
    const int e = int(error);
    return e == 0 || (e >= 201 && e <= 299) || (e >= 401 && e <= 499);
}

// Qt's own error strings name the address, key included: these texts say what happened only.
QString textoFalla(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("No se pudo conectar con el servidor: la conexion fue rechazada");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("No se pudo conectar con el servidor: no se encontro el servidor");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("El servidor no respondio a tiempo");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("El servidor cerro la conexion sin responder");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("No se pudo establecer una conexion segura con el servidor");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("La direccion del servidor no es valida");
    default:
        return QStringLiteral("Error de comunicacion con el servidor (") +
               QString::number(int(error)) + QLatin1Char(')');
    }
}

} // namespace

RespuestaHttp GetSincrono(const QUrl& direccion, int tiempoEsperaMs)
{
    RespuestaHttp r;
    if (!direccion.isValid() || direccion.isRelative()) {
        r.falla = QStringLiteral("La direccion del servidor no es valida");
        return r;
    }
    QNetworkRequest pedido(direccion);
    pedido.setTransferTimeout(tiempoEsperaMs);
    // A manager of its own: its network thread has ended when the call returns, so no request
    // is still being torn down there when the program ends.
    QNetworkAccessManager gestor;
    std::unique_ptr<QNetworkReply> respuesta(gestor.get(pedido));
    if (!respuesta->isFinished()) {
        QEventLoop espera;
        QObject::connect(respuesta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QVariant estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (estado.isValid() && errorDeContenido(respuesta->error())) {
        r.respondio = true;
        r.estado = estado.toInt();
        r.cuerpo = respuesta->readAll();
    } else {
        r.falla = textoFalla(respuesta->error());
        r.sinConexion = respuesta->error() == QNetworkReply::ConnectionRefusedError ||
                        respuesta->error() == QNetworkReply::UnknownNetworkError;
    }
    return r;
}

} // namespace media
