// The fake tax agency: certificates made with OpenSSL at start, a small HTTP/1.1 server over
// QSslServer, and the two services' answers.
#include "afip_agencia_falsa.h"

#include "customers/afip/soap_https.h"

#include <QDateTime>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QUuid>

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace afiptest
{

namespace
{

using customers::afip::textoElemento;

// The caller owns the returned key and frees it with EVP_PKEY_free, as generar does. A failure
// throws, so it comes out of the first call to pki().
EVP_PKEY* nuevaClave()
{
    EVP_PKEY* k = EVP_EC_gen("P-256");
    if (!k)
        throw std::runtime_error("key generation failed");
    return k;
}

// Builds one extension from OpenSSL's text syntax, for example "CA:FALSE". The context names the
// issuer and the subject, and no configuration database is needed for the values used here.
void extension(X509* cert, X509* emisor, int nid, const char* valor)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emisor, cert, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    // X509_add_ext stores a duplicate, at the end of the list for -1, so the local extension still
    // has to be freed.
    X509_add_ext(cert, e, -1);
    X509_EXTENSION_free(e);
}

// A certificate for `clave` named `cn`, signed by the issuer (itself when none).
X509* certificado(EVP_PKEY* clave, const char* cn, X509* emisor, EVP_PKEY* claveEmisor, bool ca,
                  const char* nombresAlt)
{
    // The counter runs on through both authorities, so no two certificates of a run share a serial
    // number.
    static long serie = 1;
    X509* x = X509_new();
    // The encoded version counts from zero: 2 means X.509 v3, the version that may carry
    // extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serie++);
    // Validity starts an hour in the past, so a certificate used right after it is made is already
    // valid, and ends two days from now.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400L * 2);
    X509_set_pubkey(x, clave);
    X509_NAME* nombre = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // A certificate without issuer takes its own subject as issuer. The name is copied, so the CN
    // must have been added before this.
    X509_set_issuer_name(x, emisor ? X509_get_subject_name(emisor) : nombre);
    extension(x, emisor ? emisor : x, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca)
        extension(x, x, NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
    if (nombresAlt)
        extension(x, emisor, NID_subject_alt_name, nombresAlt);
    // The signature covers everything set above, so it comes last; a field changed afterwards
    // would make it invalid.
    X509_sign(x, claveEmisor ? claveEmisor : clave, EVP_sha256());
    return x;
}

// The memory BIO owns the bytes that p points to, so they are copied into the QByteArray before
// the BIO is freed.
QByteArray pem(X509* x)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    QByteArray r(p, int(n));
    BIO_free(b);
    return r;
}

// No cipher and no passphrase are given, so the key is written as plain PEM that can be read back
// without a password.
QByteArray pem(EVP_PKEY* k)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    QByteArray r(p, int(n));
    BIO_free(b);
    return r;
}

// Builds two separate chains. The taxpayer's and the stranger's certificates carry the same CN,
// "contribuyente", so a check by name could not tell them apart; the issuing authority does.
Pki generar()
{
    Pki r;
    EVP_PKEY* caClave = nuevaClave();
    X509* ca = certificado(caClave, "Autoridad de prueba", nullptr, nullptr, true, nullptr);
    EVP_PKEY* srvClave = nuevaClave();
    X509* srv =
        certificado(srvClave, "localhost", ca, caClave, false, "DNS:localhost,IP:127.0.0.1");
    EVP_PKEY* cliClave = nuevaClave();
    X509* cli = certificado(cliClave, "contribuyente", ca, caClave, false, nullptr);
    EVP_PKEY* otraClave = nuevaClave();
    X509* otra = certificado(otraClave, "Otra autoridad", nullptr, nullptr, true, nullptr);
    EVP_PKEY* extClave = nuevaClave();
    X509* ext = certificado(extClave, "contribuyente", otra, otraClave, false, nullptr);
    // The values follow the order of Pki's members and must change with it: all are QByteArray, so
    // a swap would still compile. The second authority's own certificate is not handed out.
    r = {pem(ca), pem(srv), pem(srvClave), pem(cli), pem(cliClave), pem(ext), pem(extClave)};
    for (X509* x : {ca, srv, cli, otra, ext})
        X509_free(x);
    for (EVP_PKEY* k : {caClave, srvClave, cliClave, otraClave, extClave})
        EVP_PKEY_free(k);
    return r;
}

// The content of a CMS signed by a certificate of the test authority; nullopt otherwise.
std::optional<QByteArray> verificarCms(const QByteArray& der)
{
    BIO* entrada = BIO_new_mem_buf(der.constData(), int(der.size()));
    CMS_ContentInfo* cms = d2i_CMS_bio(entrada, nullptr);
    BIO_free(entrada);
    if (!cms)
        return std::nullopt;
    // The store holds the test authority alone, so a signer whose chain ends at the other
    // authority fails verification.
    X509_STORE* almacen = X509_STORE_new();
    BIO* bca = BIO_new_mem_buf(pki().ca.constData(), int(pki().ca.size()));
    X509* ca = PEM_read_bio_X509(bca, nullptr, nullptr, nullptr);
    BIO_free(bca);
    // The store takes its own reference, so the local one is released at once.
    X509_STORE_add_cert(almacen, ca);
    X509_free(ca);
    BIO* salida = BIO_new(BIO_s_mem());
    std::optional<QByteArray> contenido;
    // The signer's certificate and the content are both taken from the CMS itself, hence the two
    // null arguments. CMS_BINARY leaves the content's line ends as they are.
    if (CMS_verify(cms, nullptr, almacen, nullptr, salida, CMS_BINARY) == 1) {
        char* p = nullptr;
        const long n = BIO_get_mem_data(salida, &p);
        contenido = QByteArray(p, int(n));
    }
    BIO_free(salida);
    X509_STORE_free(almacen);
    CMS_ContentInfo_free(cms);
    return contenido;
}

// The body goes in as it is: callers must pass well-formed XML with its text already escaped.
QByteArray sobre(const QByteArray& cuerpo)
{
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           cuerpo + "</soap:Body></soap:Envelope>";
}

} // namespace

// Generated on the first call and kept until the program ends, so the server's certificate and the
// files the tests write come from one and the same authority.
const Pki& pki()
{
    static const Pki p = generar();
    return p;
}

// Only the text is escaped; the code is inserted raw and so must hold no markup characters.
QByteArray falta(const QString& codigo, const QString& texto)
{
    return sobre("<soap:Fault><faultcode>" + codigo.toUtf8() + "</faultcode><faultstring>" +
                 texto.toHtmlEscaped().toUtf8() + "</faultstring></soap:Fault>");
}

AgenciaFalsa::AgenciaFalsa() : servidor_(new QSslServer(this))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(pki().servidor, QSsl::Pem));
    tls.setPrivateKey(QSslKey(pki().servidorClave, QSsl::Ec, QSsl::Pem));
    // No client certificate is asked for at TLS level: the taxpayer proves who it is by the CMS
    // signature that loginCms verifies.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    servidor_->setSslConfiguration(tls);
    connect(servidor_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        // The cast relies on QSslServer queueing QSslSocket objects.
        while (QTcpSocket* s = servidor_->nextPendingConnection())
            atender(static_cast<QSslSocket*>(s));
    });
}

AgenciaFalsa::~AgenciaFalsa() = default;

bool AgenciaFalsa::listen()
{
    // Port 0 lets the system pick a free one, so port() and host() are useful only after this call
    // succeeds.
    return servidor_->listen(QHostAddress::LocalHost, 0);
}

quint16 AgenciaFalsa::port() const
{
    return servidor_->serverPort();
}

QString AgenciaFalsa::host() const
{
    // Uses the name "localhost", which the server certificate lists, so the client's host name
    // check can pass.
    return QStringLiteral("https://localhost:%1").arg(port());
}

void AgenciaFalsa::registrar(const QString& idPersona, const QByteArray& persona)
{
    personas_.insert(idPersona, persona);
}

void AgenciaFalsa::atender(QSslSocket* s)
{
    // A request may come in several pieces. The buffer is shared with the lambda and lives as long
    // as the connection to readyRead does.
    auto buffer = std::make_shared<QByteArray>();
    const auto leer = [this, s, buffer] {
        *buffer += s->readAll();
        const qsizetype fin = buffer->indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QByteArray cabecera = buffer->left(fin);
        qsizetype largo = 0;
        for (const QByteArray& linea : cabecera.split('\n'))
            if (linea.toLower().startsWith("content-length:"))
                largo = linea.mid(15).trimmed().toLongLong();
        // Waits for the whole body: with the header end at 200 and a length of 50, the request is
        // complete at 254 bytes, 4 being the blank line.
        if (buffer->size() < fin + 4 + largo)
            return;
        // The second word of "POST /path HTTP/1.1", without its query string.
        const QByteArray ruta = cabecera.split(' ').value(1).split('?').value(0);
        // Only registry queries are silenced, so a login still succeeds. The socket stays open
        // without an answer, and the request does not use up a pending proxy failure.
        if (callar_ && ruta.endsWith("personaServiceA5")) {
            ++consultas_;
            buffer->clear();
            return;
        }
        int estado = 200;
        QByteArray tipo = "text/xml; charset=utf-8", razon;
        QByteArray respuesta;
        // Decided before responder runs, so logins_, rechazados_ and consultas_ do not move for a
        // request the proxy answers.
        if (caerProxy_ > 0) {
            --caerProxy_;
            ++respuestasProxy_;
            estado = 502;
            razon = "Bad Gateway";
            tipo = "text/html";
            respuesta = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                        "<center><h1>502 Bad Gateway</h1></center>\r\n</body>\r\n</html>\r\n";
        } else {
            respuesta = responder(ruta, buffer->mid(fin + 4, largo), estado);
            razon = estado == 200 ? "OK" : "Error";
        }
        buffer->clear();
        s->write("HTTP/1.1 " + QByteArray::number(estado) + ' ' + razon + "\r\nContent-Type: " +
                 tipo + "\r\nContent-Length: " + QByteArray::number(respuesta.size()) +
                 "\r\nConnection: close\r\n\r\n" + respuesta);
        // Closes after the pending bytes are written; the disconnected signal then deletes the
        // socket. Each connection thus serves one answer.
        s->disconnectFromHost();
    };
    connect(s, &QIODevice::readyRead, this, leer);
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    // Data that arrived before the connect above would raise no new readyRead, so it is read here.
    if (s->bytesAvailable() > 0)
        leer();
}

QDateTime AgenciaFalsa::ahora() const
{
    return QDateTime::currentDateTimeUtc().addSecs(desfase_);
}

QByteArray AgenciaFalsa::responder(const QByteArray& ruta, const QByteArray& cuerpo, int& estado)
{
    if (ruta == "/ws/services/LoginCms")
        return loginCms(cuerpo, estado);
    if (ruta == "/sr-padron/webservices/personaServiceA5")
        return getPersona(cuerpo, estado);
    estado = 404;
    return QByteArray();
}

QByteArray AgenciaFalsa::loginCms(const QByteArray& cuerpo, int& estado)
{
    // Failure is the default status; only the last step, with the ticket built, sets 200.
    estado = 500;
    const auto firmado = textoElemento(cuerpo, QStringLiteral("in0"));
    const auto contenido =
        firmado ? verificarCms(QByteArray::fromBase64(firmado->toLatin1())) : std::nullopt;
    if (!contenido) {
        ++rechazados_;
        return falta(QStringLiteral("ns1:cms.sign.invalid"), QStringLiteral("Firma inválida"));
    }
    // Kept even when the request is refused below, so ultimoServicio() tells what was last asked
    // under a valid signature.
    servicio_ = textoElemento(*contenido, QStringLiteral("service")).value_or(QString());
    const QDateTime generado = QDateTime::fromString(
        textoElemento(*contenido, QStringLiteral("generationTime")).value_or(QString()),
        Qt::ISODate);
    const QDateTime vence = QDateTime::fromString(
        textoElemento(*contenido, QStringLiteral("expirationTime")).value_or(QString()),
        Qt::ISODate);
    const QDateTime ahora = this->ahora();
    // The request's period is judged by the agency's clock, both ends included. A request dated
    // later than that clock is refused, which matters when the clock runs behind.
    if (servicio_ != u"ws_sr_padron_a5" || !generado.isValid() || !vence.isValid() ||
        generado > ahora || vence < ahora) {
        ++rechazados_;
        return falta(QStringLiteral("ns1:xml.bad"), QStringLiteral("Pedido de acceso inválido"));
    }
    // While a ticket lives, a second login is refused, so a client that loses its ticket shows up
    // in loginsRechazados(). olvidarTicket() sets vence_ to 0 and opens the way again.
    if (vence_ > ahora.toMSecsSinceEpoch()) {
        ++rechazados_;
        return falta(QStringLiteral("ns1:coe.alreadyAuthenticated"),
                     QStringLiteral("El CEE ya posee un TA valido para el acceso al WSN "
                                    "solicitado"));
    }
    ++logins_;
    token_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sign_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime expira = ahora.addSecs(duracion_);
    vence_ = expira.toMSecsSinceEpoch();
    const QString ticket =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><loginTicketResponse "
                       "version=\"1.0\"><header><generationTime>%1</generationTime>"
                       "<expirationTime>%2</expirationTime></header>"
                       "<credentials><token>%3</token><sign>%4</sign></credentials>"
                       "</loginTicketResponse>")
            .arg(ahora.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate),
                 expira.toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate), token_, sign_);
    estado = 200;
    // The ticket is an XML document carried as escaped text, so the client has to unescape it and
    // parse it a second time.
    return sobre("<loginCmsResponse><loginCmsReturn>" + ticket.toHtmlEscaped().toUtf8() +
                 "</loginCmsReturn></loginCmsResponse>");
}

QByteArray AgenciaFalsa::getPersona(const QByteArray& cuerpo, int& estado)
{
    ++consultas_;
    estado = 500;
    // Comes before the ticket check, so an armed failure hits a query whatever token it carries.
    if (fallarConsultas_ > 0) {
        --fallarConsultas_;
        return falta(QStringLiteral("soap:Server"), QStringLiteral("Servicio no disponible"));
    }
    const QString token = textoElemento(cuerpo, QStringLiteral("token")).value_or(QString());
    const QString sign = textoElemento(cuerpo, QStringLiteral("sign")).value_or(QString());
    // The isEmpty test keeps an empty token from matching when no ticket has been given or it was
    // forgotten.
    if (token_.isEmpty() || token != token_ || sign != sign_ ||
        vence_ <= ahora().toMSecsSinceEpoch())
        return falta(QStringLiteral("soap:Server"), QStringLiteral("token o sign invalidos"));
    representada_ = textoElemento(cuerpo, QStringLiteral("cuitRepresentada")).value_or(QString());
    const QString id = textoElemento(cuerpo, QStringLiteral("idPersona")).value_or(QString());
    if (!personas_.contains(id))
        return falta(QStringLiteral("soap:Server"), QStringLiteral("No existe persona con ese Id"));
    estado = 200;
    // Reached only with a valid ticket and a known person; other queries leave the count as it is.
    // The answer stops inside a tag, under HTTP 200.
    if (malformarConsultas_ > 0) {
        --malformarConsultas_;
        return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               "<ns2:getPersonaResponse xmlns:ns2=\"http://a5.soap.ws.server.puc.sr/\">"
               "<personaReturn><datosGenerales><razonSo";
    }
    return sobre("<ns2:getPersonaResponse xmlns:ns2=\"http://a5.soap.ws.server.puc.sr/\">"
                 "<personaReturn>" +
                 personas_.value(id) + "</personaReturn></ns2:getPersonaResponse>");
}

} // namespace afiptest
