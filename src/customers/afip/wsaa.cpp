// The authentication client: the signed login ticket request, the SOAP loginCms call and the
// ticket cache (memory and an encoded owner-only file).
#include "customers/afip/wsaa.h"

#include "customers/afip/soap_https.h"

#include "core/utilidades/codificacion.h"
#include "platform/install_settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace customers::afip
{

namespace
{

// Every failure thrown directly in this file carries this origin, and exigirRespuesta is handed it
// too, so callers can tell a login failure from one of the service the ticket is for.
const QString kOrigenAutenticacion = QStringLiteral("WSAA");
// A ticket is taken as expired this long before its expiration.
constexpr int kMargenSegundos = 60;

struct Ticket {
    QString xml;
    QString token;
    QString sign;
    QDateTime expiracion; // as the agency wrote it, on its clock
    QDateTime vence;      // on this computer's clock

    // A ticket without a valid vence counts as expired. With vence at 12:00:00, the ticket is
    // still used at 11:58:59, but at 11:59:00 the sum reaches vence and a new login is needed; the
    // margin keeps a ticket from running out between this check and its use.
    bool vigente() const
    {
        return vence.isValid() && QDateTime::currentDateTimeUtc().addSecs(kMargenSegundos) < vence;
    }
};

// The map is shared by all WSAA objects of the process, so a ticket one of them obtained serves
// the others. It is built at the first call, and its keys are those Autenticar composes.
QHash<QString, Ticket>& enMemoria()
{
    static QHash<QString, Ticket> tickets;
    return tickets;
}

// Being noreturn, it lets callers use a pointer or optional right after the check that ends here.
[[noreturn]] void fallarAutenticacion(qint32 numero, const QString& texto)
{
    throw core::ErrorInfo{numero, texto, kOrigenAutenticacion, std::nullopt};
}

// "yyyy-MM-ddTHH:mm:ss+hh:mm", the offset always written.
QString isoConDesfase(const QDateTime& momento)
{
    const int desfase = momento.offsetFromUtc();
    const int minutos = std::abs(desfase) / 60;
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (desfase < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QChar(u'0'))
               .arg(minutos % 60, 2, 10, QChar(u'0'));
}

// A missing element reads as an empty text and so gives an invalid date, which callers test with
// isValid instead of handling an error.
QDateTime momento(const QByteArray& xml, const QString& elemento)
{
    return QDateTime::fromString(textoElemento(xml, elemento).value_or(QString()).trimmed(),
                                 Qt::ISODateWithMs);
}

// The ticket in `xml`, taken as expiring at `vence` on this computer's clock, or at its own
// expiration when no time is given.
std::optional<Ticket> ticketDe(const QString& xml, const QDateTime& vence = QDateTime())
{
    Ticket t;
    t.xml = xml;
    const QByteArray bytes = xml.toUtf8();
    t.token = textoElemento(bytes, QStringLiteral("token")).value_or(QString()).trimmed();
    t.sign = textoElemento(bytes, QStringLiteral("sign")).value_or(QString()).trimmed();
    t.expiracion = momento(bytes, QStringLiteral("expirationTime"));
    // All three parts are required, so a Ticket that leaves this function has a token, a sign and
    // a usable expiration.
    if (t.token.isEmpty() || t.sign.isEmpty() || !t.expiracion.isValid())
        return std::nullopt;
    t.vence = vence.isValid() ? vence : t.expiracion;
    return t;
}

// A ticket that has just come: it lives, on this computer's clock, from now for as long as the
// agency gave it (from its generation to its expiration, both on the agency's clock).
std::optional<Ticket> ticketRecibido(const QString& xml)
{
    std::optional<Ticket> t = ticketDe(xml);
    if (!t)
        return t;
    // If the agency's clock says 10:00 to 22:00 and the ticket comes at 10:05 here, the 43200
    // seconds are counted from 10:05 and vence is 22:05. When the generation time is missing or
    // not before the expiration, vence stays at the ticket's own expiration.
    const QDateTime generado = momento(xml.toUtf8(), QStringLiteral("generationTime"));
    if (generado.isValid() && generado < t->expiracion)
        t->vence = QDateTime::currentDateTimeUtc().addSecs(generado.secsTo(t->expiracion));
    return t;
}

// The cache file: one encoded line per ticket, each a small JSON object {clave, ticket, vence}
// (a line without "vence" expires with the ticket's own expiration).
QList<QPair<QString, Ticket>> leerCache()
{
    QList<QPair<QString, Ticket>> lista;
    QFile f(rutaCacheTickets());
    if (!f.open(QIODevice::ReadOnly))
        return lista;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        if (linea.trimmed().isEmpty())
            continue;
        try {
            // A decoded line that is not JSON yields an empty object, hence an empty ticket text
            // that ticketDe turns down; only decoding failures reach the catch below.
            const QJsonObject o =
                QJsonDocument::fromJson(
                    core::decodificar(QString::fromUtf8(linea.trimmed())).toUtf8())
                    .object();
            const QDateTime vence = QDateTime::fromString(
                o.value(QStringLiteral("vence")).toString(), Qt::ISODateWithMs);
            if (auto t = ticketDe(o.value(QStringLiteral("ticket")).toString(), vence);
                t && t->vigente())
                lista.append({o.value(QStringLiteral("clave")).toString(), *t});
        } catch (const core::ErrorCodificacion&) {
            // A line this installation cannot read is dropped.
        }
    }
    return lista;
}

// Rewrites the cache file without the key's ticket and, when one is given, with `ticket`.
void guardarEnCache(const QString& clave, const std::optional<Ticket>& ticket)
{
    try {
        QList<QPair<QString, Ticket>> lista = leerCache();
        // Removing the key's entry before appending keeps one line per key, which buscar relies on
        // as it takes the first match.
        lista.removeIf([&](const auto& e) { return e.first == clave; });
        if (ticket)
            lista.append({clave, *ticket});
        // The whole content is encoded before the file is opened, so an encoding failure leaves
        // the existing file as it was.
        QByteArray contenido;
        for (const auto& [c, t] : lista) {
            QJsonObject o{{QStringLiteral("clave"), c},
                          {QStringLiteral("ticket"), t.xml},
                          {QStringLiteral("vence"), t.vence.toUTC().toString(Qt::ISODateWithMs)}};
            contenido +=
                core::codificar(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)))
                    .toUtf8() +
                '\n';
        }
        // QSaveFile writes to a temporary file and replaces the cache at commit, so an interrupted
        // write does not leave half a cache behind. A failure to open or commit is not reported:
        // the login has already succeeded and the ticket is in memory.
        QSaveFile f(rutaCacheTickets());
        if (!f.open(QIODevice::WriteOnly))
            return;
        // The permissions are narrowed before the content goes in, because the tickets give access
        // on the taxpayer's behalf.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(contenido);
        f.commit();
    } catch (const core::ErrorCodificacion&) {
        // Without the installation's key the ticket is kept in memory only.
    }
}

// Memory is tried first; an expired entry there does not end the search, since the file may hold a
// newer ticket. One found in the file is copied to memory, which spares reading and decoding the
// file next time.
std::optional<Ticket> buscar(const QString& clave)
{
    auto& memoria = enMemoria();
    if (auto it = memoria.constFind(clave); it != memoria.constEnd() && it->vigente())
        return *it;
    for (const auto& [c, t] : leerCache())
        if (c == clave) {
            memoria.insert(clave, t);
            return t;
        }
    return std::nullopt;
}

// These deleters hand each OpenSSL object back to its own free function, so the exceptions thrown
// midway through firmarCms release what was already loaded.
struct LiberarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct LiberarX509 {
    void operator()(X509* x) const { X509_free(x); }
};
struct LiberarClave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberarCms {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};

// Never prompts for a passphrase: an encrypted key simply fails to load.
int sinFrase(char*, int, int, void*)
{
    // This is the passphrase's length; with no callback at all OpenSSL would ask on the console
    // and hold up the program.
    return 0;
}

// The file is read through Qt and copied into a memory BIO, so the BIO does not depend on the
// local buffer. Null means the file could not be opened, and callers must test for it before
// reading PEM.
std::unique_ptr<BIO, LiberarBio> abrirArchivo(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray datos = f.readAll();
    BIO* b = BIO_new(BIO_s_mem());
    BIO_write(b, datos.constData(), int(datos.size()));
    return std::unique_ptr<BIO, LiberarBio>(b);
}

} // namespace

QString rutaCacheTickets()
{
    return platform::InstallSettings::value(
        kSettingCacheTickets,
        QDir(platform::InstallSettings::folder()).filePath(QStringLiteral("ticket_afip.dat")));
}

void olvidarTicketsEnMemoria()
{
    enMemoria().clear();
}

QByteArray solicitudTicket(const QString& servicio, const QDateTime& ahora)
{
    // The upper bound is exclusive, so the number runs from 1 to 2147483646: not zero, and within
    // a signed 32-bit integer.
    const quint32 id = QRandomGenerator::system()->bounded(1u, 0x7fffffffu);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<loginTicketRequest version=\"1.0\"><header>"
                          "<uniqueId>%1</uniqueId>"
                          "<generationTime>%2</generationTime>"
                          "<expirationTime>%3</expirationTime>"
                          "</header><service>%4</service></loginTicketRequest>")
        .arg(id)
        .arg(isoConDesfase(ahora.addSecs(-600)), isoConDesfase(ahora.addSecs(600)),
             escaparXml(servicio))
        .toUtf8();
}

QByteArray firmarCms(const QByteArray& contenido, const QString& rutaCertificado,
                     const QString& rutaClave)
{
    auto bioCert = abrirArchivo(rutaCertificado);
    std::unique_ptr<X509, LiberarX509> cert(
        bioCert ? PEM_read_bio_X509(bioCert.get(), nullptr, sinFrase, nullptr) : nullptr);
    if (!cert)
        fallarAutenticacion(kErrorCertificado, QStringLiteral("No se pudo leer el certificado"));
    auto bioClave = abrirArchivo(rutaClave);
    std::unique_ptr<EVP_PKEY, LiberarClave> clave(
        bioClave ? PEM_read_bio_PrivateKey(bioClave.get(), nullptr, sinFrase, nullptr) : nullptr);
    if (!clave)
        fallarAutenticacion(kErrorClavePrivada, QStringLiteral("No se pudo leer la clave privada"));
    // Checking the pair first gives a mismatched key its own error number instead of a general
    // signing failure.
    if (X509_check_private_key(cert.get(), clave.get()) != 1)
        fallarAutenticacion(kErrorClaveAjena,
                            QStringLiteral("La clave privada no corresponde al certificado"));

    // This BIO reads straight from `contenido` without copying it, so that array must outlive the
    // signing.
    std::unique_ptr<BIO, LiberarBio> datos(
        BIO_new_mem_buf(contenido.constData(), int(contenido.size())));
    // CMS_BINARY signs the bytes as they are, without converting line ends. Since CMS_DETACHED is
    // not given, the request travels inside the signature.
    std::unique_ptr<CMS_ContentInfo, LiberarCms> cms(
        CMS_sign(cert.get(), clave.get(), nullptr, datos.get(), CMS_BINARY));
    if (!cms)
        fallarAutenticacion(kErrorFirma,
                            QStringLiteral("No se pudo firmar la solicitud de acceso"));
    std::unique_ptr<BIO, LiberarBio> salida(BIO_new(BIO_s_mem()));
    if (i2d_CMS_bio(salida.get(), cms.get()) != 1)
        fallarAutenticacion(kErrorFirma,
                            QStringLiteral("No se pudo firmar la solicitud de acceso"));
    // The pointer leads into memory owned by `salida`; QByteArray copies it before `salida` is
    // freed on return.
    char* p = nullptr;
    const long n = BIO_get_mem_data(salida.get(), &p);
    return QByteArray(p, int(n));
}

QString WSAA::Autenticar(const QString& servicio, const QString& rutaCertificado,
                         const QString& rutaClave, const QString& urlWsaa, const QString&,
                         const QString&, const QString&, const QString&, const QString&)
{
    // The ticket belongs to the certificate (the taxpayer), the service and the agency's host.
    QFile archivoCert(rutaCertificado);
    if (!archivoCert.open(QIODevice::ReadOnly))
        fallarAutenticacion(kErrorCertificado, QStringLiteral("No se pudo leer el certificado"));
    // Hashing the certificate's bytes rather than its path makes a renewed certificate start with
    // its own ticket, while the same file moved elsewhere keeps finding the old one. The file is
    // therefore needed even when a ticket is cached; the private key is read only for a new login.
    const QString clave =
        servicio + u'|' + urlWsaa + u'|' +
        QString::fromLatin1(
            QCryptographicHash::hash(archivoCert.readAll(), QCryptographicHash::Sha256).toHex());

    std::optional<Ticket> ticket = buscar(clave);
    if (!ticket) {
        const QByteArray firmado = firmarCms(
            solicitudTicket(servicio, QDateTime::currentDateTime()), rutaCertificado, rutaClave);
        const QByteArray sobre =
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:wsaa=\"http://wsaa.view.sua.dvadac.desein.afip.gov\"><soapenv:Header/>"
            "<soapenv:Body><wsaa:loginCms><wsaa:in0>" +
            firmado.toBase64() + "</wsaa:in0></wsaa:loginCms></soapenv:Body></soapenv:Envelope>";
        // Nothing of the body is read until exigirRespuesta returns, as it raises the failures of
        // the exchange with the numbers and texts given here.
        const RespuestaSoap r = postSoap(QUrl(urlWsaa), QByteArray(), sobre);
        exigirRespuesta(r, {kOrigenAutenticacion, QStringLiteral("El servicio de autenticación"),
                            QStringLiteral("El servicio de autenticación rechazó el pedido: "),
                            kErrorSinRespuestaAutenticacion, kErrorHttpAutenticacion,
                            [](const QString&) { return kErrorRechazoAutenticacion; }});
        // The ticket is an XML document carried as text inside this element, so it is extracted
        // first and then read a second time by ticketRecibido.
        const auto retorno = textoElemento(r.cuerpo, QStringLiteral("loginCmsReturn"));
        ticket = retorno ? ticketRecibido(*retorno) : std::nullopt;
        if (!ticket)
            fallarAutenticacion(
                kErrorRespuestaAutenticacion,
                QStringLiteral("El servicio de autenticación dio una respuesta no válida"));
        enMemoria().insert(clave, *ticket);
        guardarEnCache(clave, *ticket);
    }
    // The properties change only once a ticket is in hand, so a failed call leaves those of the
    // previous one. Expiracion gives the agency's own time, not the local vence that decides
    // reuse.
    clave_ = clave;
    token_ = ticket->token;
    sign_ = ticket->sign;
    expiracion_ = ticket->expiracion;
    return ticket->xml;
}

// Both stores must be cleared, or buscar would bring the ticket back from the file. Before the
// first success there is no key and nothing happens; Token and Sign keep the old values until the
// next Autenticar.
void WSAA::DescartarTicket()
{
    if (clave_.isEmpty())
        return;
    enMemoria().remove(clave_);
    guardarEnCache(clave_, std::nullopt);
}

} // namespace customers::afip
