// The synchronous GET of the web look-ups: the caller waits in a local event loop that takes
// no user input, bounded by a transfer time-out. Failures come back as our own texts, which
// never carry the address (it holds the service key).
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace media
{

struct RespuestaHttp {
    // True when the server answered with a status; `estado` and `cuerpo` are then its answer.
    bool respondio = false;
    int estado = 0;
    QByteArray cuerpo;
    // Why no answer came (connection refused, time-out …), for the operator. Empty when the
    // server answered.
    QString falla;
    // No answer because the server could not be reached at all: the connection was refused or
    // the host was unreachable (not a name that does not resolve, nor a time-out).
    bool sinConexion = false;
};

// Transfer time-out of every request unless a caller asks for another (milliseconds).
constexpr int kTiempoEsperaHttp = 30000;

// Sends GET `direccion` and waits for the whole answer or the time-out, which also covers
// connecting. Redirections are followed unless they go from https to http. An invalid address
// is a failure too.
RespuestaHttp GetSincrono(const QUrl& direccion, int tiempoEsperaMs = kTiempoEsperaHttp);

} // namespace media
