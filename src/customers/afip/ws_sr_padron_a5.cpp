// The registry client: the SOAP getPersona call and the reading of its answer, including our rule
// for the VAT and simplified-regime statuses.
#include "customers/afip/ws_sr_padron_a5.h"

#include "customers/afip/soap_https.h"
#include "customers/afip/wsaa.h"

#include "core/errores.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace customers::afip
{

namespace
{

const QString kOrigen = QStringLiteral("WSSrPadronA5");

// Tax numbers of the registry's lists: VAT, VAT exempt, and the simplified regime.
const QString kImpuestoIva = QStringLiteral("30");
const QString kImpuestoIvaExento = QStringLiteral("32");
const QString kImpuestoMonotributo = QStringLiteral("20");

[[noreturn]] void fallar(qint32 numero, const QString& texto)
{
    throw core::ErrorInfo{numero, texto, kOrigen, std::nullopt};
}

const FallasServicio kFallas{kOrigen,
                             QStringLiteral("El padrón"),
                             QStringLiteral("El padrón rechazó la consulta: "),
                             kErrorSinRespuestaPadron,
                             kErrorHttpPadron,
                             [](const QString& falta) {
                                 // The agency no longer takes the access ticket: a new login may
                                 // mend it.
                                 return falta.contains(QStringLiteral("token o sign inv"),
                                                       Qt::CaseInsensitive)
                                            ? kErrorTicketRechazado
                                            : kErrorRechazoPadron;
                             }};

} // namespace

PersonaPadron leerPersona(const QByteArray& respuesta)
{
    QStringList pila;
    QString razonSocial, apellido, nombre, idProvincia, nombreProvincia;
    QStringList impuestosGenerales, impuestosMonotributo;
    bool hayPersona = false, hayDatosGenerales = false, hayCategoriaMonotributo = false;
    PersonaPadron p;

    QXmlStreamReader lector(respuesta);
    while (!lector.atEnd()) {
        lector.readNext();
        if (lector.isStartElement()) {
            pila.append(lector.name().toString());
            if (pila.last() == u"personaReturn")
                hayPersona = true;
            if (pila.last() == u"datosGenerales")
                hayDatosGenerales = true;
            if (pila.last() == u"categoriaMonotributo" && pila.contains(u"datosMonotributo"))
                hayCategoriaMonotributo = true;
        } else if (lector.isEndElement()) {
            if (!pila.isEmpty())
                pila.removeLast();
        } else if (lector.isCharacters() && !lector.isWhitespace() && pila.size() >= 2) {
            const QString hoja = pila.last();
            const QString padre = pila.at(pila.size() - 2);
            const QString texto = lector.text().toString().trimmed();
            if (padre == u"datosGenerales") {
                if (hoja == u"razonSocial")
                    razonSocial += texto;
                else if (hoja == u"apellido")
                    apellido += texto;
                else if (hoja == u"nombre")
                    nombre += texto;
            } else if (padre == u"domicilioFiscal" && pila.contains(u"datosGenerales")) {
                if (hoja == u"direccion")
                    p.Direccion += texto;
                else if (hoja == u"localidad")
                    p.Localidad += texto;
                else if (hoja == u"codPostal")
                    p.cod_postal += texto;
                else if (hoja == u"idProvincia")
                    idProvincia += texto;
                else if (hoja == u"descripcionProvincia")
                    nombreProvincia += texto;
            } else if (padre == u"impuesto" && hoja == u"idImpuesto") {
                if (pila.contains(u"datosRegimenGeneral"))
                    impuestosGenerales.append(texto);
                else if (pila.contains(u"datosMonotributo"))
                    impuestosMonotributo.append(texto);
            }
        }
    }
    // Only a well-formed getPersona answer can say that the registry holds nothing of the person.
    if (lector.hasError() || !hayPersona)
        fallar(kErrorRespuestaPadron, QStringLiteral("El padrón dio una respuesta no válida"));
    if (!hayDatosGenerales)
        fallar(kErrorSinDatos,
               QStringLiteral("El padrón no informa datos de la persona consultada"));

    p.Denominacion = !razonSocial.isEmpty() ? razonSocial : (apellido + u' ' + nombre).trimmed();
    p.Provincia = !idProvincia.isEmpty() ? idProvincia : nombreProvincia;

    // Our rule for the statuses the query maps to a VAT condition:
    // - imp_iva is "AC" (registered) when the general regime lists VAT (tax 30); else "EX"
    //   (exempt) when it lists VAT exempt (tax 32); else "NI" (not registered for VAT);
    // - Monotributo is "S" when the simplified regime lists its tax (20) or a category; else
    //   "N", never empty, so a person registered for neither maps to "2", not to "5".
    if (impuestosGenerales.contains(kImpuestoIva))
        p.imp_iva = QStringLiteral("AC");
    else if (impuestosGenerales.contains(kImpuestoIvaExento))
        p.imp_iva = QStringLiteral("EX");
    else
        p.imp_iva = QStringLiteral("NI");
    p.Monotributo = impuestosMonotributo.contains(kImpuestoMonotributo) || hayCategoriaMonotributo
                        ? QStringLiteral("S")
                        : QStringLiteral("N");
    return p;
}

void WSSrPadronA5::SetTicketAcceso(const QString& ticket)
{
    const QByteArray xml = ticket.toUtf8();
    token_ = textoElemento(xml, QStringLiteral("token")).value_or(QString()).trimmed();
    sign_ = textoElemento(xml, QStringLiteral("sign")).value_or(QString()).trimmed();
    if (token_.isEmpty() || sign_.isEmpty())
        fallar(kErrorTicketNoValido, QStringLiteral("El ticket de acceso no es válido"));
}

bool WSSrPadronA5::Conectar(const QString&, const QString& urlWsdl)
{
    QUrl url(urlWsdl);
    url.setQuery(QString());
    servicio_ = url;
    return url.isValid() && url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

bool WSSrPadronA5::Consultar(const QString& idPersona)
{
    persona_ = PersonaPadron();
    if (!servicio_.isValid() || servicio_.isEmpty())
        fallar(kErrorSinConectar, QStringLiteral("No se conectó con el servicio del padrón"));
    if (token_.isEmpty())
        fallar(kErrorTicketNoValido, QStringLiteral("El ticket de acceso no es válido"));
    const QByteArray sobre =
        QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/"
                       "envelope/\" xmlns:a5=\"http://a5.soap.ws.server.puc.sr/\">"
                       "<soapenv:Header/><soapenv:Body><a5:getPersona>"
                       "<token>%1</token><sign>%2</sign>"
                       "<cuitRepresentada>%3</cuitRepresentada><idPersona>%4</idPersona>"
                       "</a5:getPersona></soapenv:Body></soapenv:Envelope>")
            .arg(escaparXml(token_), escaparXml(sign_), escaparXml(cuit_), escaparXml(idPersona))
            .toUtf8();
    const RespuestaSoap r = postSoap(servicio_, QByteArray(), sobre);
    exigirRespuesta(r, kFallas);
    persona_ = leerPersona(r.cuerpo);
    return true;
}

} // namespace customers::afip
