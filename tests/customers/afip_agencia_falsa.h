// A fake tax agency for the registry tests, on 127.0.0.1 over TLS: certificates generated when
// the tests start (a test certification authority, the server's certificate, a taxpayer's
// certificate and key, and a stranger's pair signed by another authority), the authentication
// service (it verifies the CMS signature against the test authority and refuses a second ticket
// while one is valid) and the registry's getPersona for a few known people; a proxy's error page,
// a cut answer and a clock set apart from the computer's on request.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QSslServer;
class QSslSocket;

namespace afiptest
{

// PEM texts generated once per test program.
struct Pki {
    QByteArray ca;            // the test authority's certificate
    QByteArray servidor;      // the agency's TLS certificate (localhost, 127.0.0.1)
    QByteArray servidorClave; // its key
    QByteArray cliente;       // the taxpayer's certificate, signed by the test authority
    QByteArray clienteClave;
    QByteArray extrano; // a certificate signed by another authority
    QByteArray extranoClave;
};
const Pki& pki();

class AgenciaFalsa : public QObject
{
  public:
    AgenciaFalsa();
    ~AgenciaFalsa() override;

    bool listen();
    quint16 port() const;
    // "https://localhost:PORT"
    QString host() const;

    // The getPersona answer body (inside personaReturn) for a person's id.
    void registrar(const QString& idPersona, const QByteArray& persona);

    int logins() const { return logins_; } // tickets given
    int loginsRechazados() const { return rechazados_; }
    int consultas() const { return consultas_; } // getPersona asked (answered or not)
    QString ultimaCuitRepresentada() const { return representada_; }
    QString ultimoServicio() const { return servicio_; }
    // The next `n` getPersona requests get a server fault.
    void fallarConsultas(int n) { fallarConsultas_ = n; }
    // Forgets the ticket it gave, as an agency that was reset (its token is then wrong).
    void olvidarTicket()
    {
        token_.clear();
        sign_.clear();
        vence_ = 0;
    }
    // getPersona requests are accepted and never answered (the client's time-out ends them).
    void callar(bool si) { callar_ = si; }
    // The next `n` getPersona requests get HTTP 200 with a cut answer.
    void malformarConsultas(int n) { malformarConsultas_ = n; }
    // The next `n` requests, to either service, get a proxy's HTTP 502 page (HTML): the agency
    // never sees them.
    void caerProxy(int n) { caerProxy_ = n; }
    int respuestasProxy() const { return respuestasProxy_; }
    // The agency's clock runs this far from the computer's (seconds, + ahead).
    void desfasarReloj(qint64 segundos) { desfase_ = segundos; }
    // How long a ticket lives (12 hours unless told).
    void duracionTicket(qint64 segundos) { duracion_ = segundos; }

  private:
    void atender(QSslSocket* s);
    QByteArray responder(const QByteArray& ruta, const QByteArray& cuerpo, int& estado);
    QDateTime ahora() const; // the agency's clock
    QByteArray loginCms(const QByteArray& cuerpo, int& estado);
    QByteArray getPersona(const QByteArray& cuerpo, int& estado);

    QSslServer* servidor_;
    QHash<QString, QByteArray> personas_;
    QString token_, sign_;
    qint64 vence_ = 0; // ms since epoch
    int logins_ = 0, rechazados_ = 0, consultas_ = 0, fallarConsultas_ = 0;
    int malformarConsultas_ = 0, caerProxy_ = 0, respuestasProxy_ = 0;
    qint64 desfase_ = 0, duracion_ = 12 * 3600;
    bool callar_ = false;
    QString representada_, servicio_;
};

// A SOAP fault envelope.
QByteArray falta(const QString& codigo, const QString& texto);

} // namespace afiptest
