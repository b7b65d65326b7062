// The taxpayer-registry query against the fake agency: each registry case filling the customer
// window, the ticket reused across queries and restarts, Retry without a new login, failures
// that leave the typed fields alone, the file checks, the province and VAT mappings and the
// certificate page's address.
#include "afip_agencia_falsa.h"
#include "clientes_fixture.h"

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/utilidades/codificacion.h"
#include "core/utilidades/globales.h"
#include "customers/afip/consulta_padron.h"
#include "customers/afip/padron_ventana.h"
#include "customers/afip/soap_https.h"
#include "customers/padron_cliente.h"
#include "platform/install_settings.h"
#include "session/inicio/base_estadisticas.h"
#include "support/support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace customers;

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// The address is nested in the general data, while the regimes follow as a sibling. Values go in
// unescaped, so they must be valid XML text.
QByteArray persona(const char* generales, const char* domicilio, const char* regimenes)
{
    return QByteArray("<datosGenerales>") + generales + "<domicilioFiscal>" + domicilio +
           "</domicilioFiscal></datosGenerales>" + regimenes;
}

// The tests expect this list to read as VAT status "AC", condition code 1; tax 10 beside it must
// not change that.
const char* kIva = "<datosRegimenGeneral><impuesto><idImpuesto>30</idImpuesto>"
                   "<descripcionImpuesto>IVA</descripcionImpuesto></impuesto>"
                   "<impuesto><idImpuesto>10</idImpuesto></impuesto></datosRegimenGeneral>";
// Expected to read as "EX", condition code 4.
const char* kExento = "<datosRegimenGeneral><impuesto><idImpuesto>32</idImpuesto>"
                      "</impuesto></datosRegimenGeneral>";
// Holds no VAT entry: expected to read as "NI" with the simplified regime "S", condition code 5.
const char* kMonotributo = "<datosMonotributo><categoriaMonotributo><idCategoria>3"
                           "</idCategoria></categoriaMonotributo><impuesto><idImpuesto>20"
                           "</idImpuesto></impuesto></datosMonotributo>";

// A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test goes
// on. An existing file is replaced, which the tests use to swap certificates and keys.
void escribirArchivo(const QString& nombre, const QByteArray& datos)
{
    QFile f(testsupport::inProgramFolder(nombre));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Google Test builds a new fixture for each test, so the agency's counters start at zero and tests
// can compare them with absolute numbers. Only the certificates from pki() are shared between
// tests.
class PadronAfip : public clientestest::ClientesTest
{
  protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        reiniciarModCuitAFIP();
        instalarConsultaPadron();
        // Codes are stored padded to four characters. Corrientes is held as "  05", with a zero,
        // so the lookup has to try that form too; the tests expect "05" back from it.
        for (const char* sql : {
                 "INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('   1', 'CUIT')",
                 "INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('   3', 'Catamarca')",
                 "INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('   4', 'Pcia. Córdoba')",
                 "INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('  05', 'Corrientes')",
                 "INSERT INTO TA_ESTADOS (Codigo, Descripcion) VALUES ('  23', 'Tierra del "
                 "Fuego')",
                 "INSERT INTO TA_CONDIVA (Codigo, Descripcion) VALUES ('   2', 'No Inscripto')",
                 "INSERT INTO TA_CONDIVA (Codigo, Descripcion) VALUES ('   4', 'Exento')",
                 "INSERT INTO TA_CONDIVA (Codigo, Descripcion) VALUES ('   5', 'Monotributista')",
             })
            ejecutar(QString::fromUtf8(sql));
        session::AbrirBaseEstadisticas();
        ASSERT_TRUE(core::gDBEstadisticas().gOpenFlag);
        // Spaces and hyphens are part of the case: the agency must receive 30712345671 as the
        // represented number.
        core::GrabaCfgDM(QStringLiteral("CuitSistemas"), QStringLiteral(" 30-71234567-1 "));

        core::crearClaveSiFalta();
        // The certificate and key must be a matching pair signed by the test authority, or
        // loginCms refuses the signature. Tests that swap these files count on starting from this
        // state.
        escribirArchivo("Certificado.crt", afiptest::pki().cliente);
        escribirArchivo("CPrivada.key", afiptest::pki().clienteClave);
        escribirArchivo("afip_ca_info.crt", afiptest::pki().ca);
        escribirArchivo("ca_tls.crt", afiptest::pki().ca);
        // The agency must listen before the settings below are written, since host() contains the
        // port the system assigns here.
        ASSERT_TRUE(agencia.listen());
        platform::InstallSettings::setValue(afip::kSettingHostAutenticacion, agencia.host());
        platform::InstallSettings::setValue(afip::kSettingHostPadron, agencia.host());
        // Nothing connects to this address: the opener set at the end of SetUp only records it.
        platform::InstallSettings::setValue(afip::kSettingHostConstancia,
                                            QStringLiteral("https://constancia.example"));
        // The fake server's certificate comes from the test authority, which no system trusts by
        // itself, so it is supplied as an additional one for TLS.
        platform::InstallSettings::setValue(afip::kSettingCaAdicional,
                                            testsupport::inProgramFolder("ca_tls.crt"));
        // A long wait, so that a slow machine does not fail the other tests; ATimeOutFailsTheQuery
        // lowers it to 300.
        platform::InstallSettings::setValue(afip::kSettingTiempoEspera, QStringLiteral("20000"));

        agencia.registrar("30712345671",
                          persona("<razonSocial>FRIGORIFICO DEL SUR SA</razonSocial>",
                                  "<direccion>RUTA 5 KM 10</direccion><localidad>LA PLATA"
                                  "</localidad><codPostal>1900</codPostal><idProvincia>1"
                                  "</idProvincia><descripcionProvincia>BUENOS AIRES"
                                  "</descripcionProvincia>",
                                  kIva));
        // The postal code has spaces around it; the window is expected to show "9410".
        agencia.registrar("27312345671",
                          persona("<apellido>GOMEZ</apellido><nombre>ANA</nombre>",
                                  "<direccion>SAN MARTIN 12</direccion><localidad>USHUAIA"
                                  "</localidad><codPostal> 9410 </codPostal><idProvincia>24"
                                  "</idProvincia>",
                                  kExento));
        agencia.registrar("20333333334",
                          persona("<apellido>LOPEZ</apellido><nombre>JUAN</nombre>",
                                  "<direccion>BELGRANO 3</direccion><localidad>CATAMARCA"
                                  "</localidad><codPostal>4700</codPostal><idProvincia>2"
                                  "</idProvincia>",
                                  kMonotributo));
        // No regimes at all: neither VAT nor simplified regime, for which condition code 2 is
        // expected.
        agencia.registrar("20444444445",
                          persona("<apellido>PEREZ</apellido><nombre>LUIS</nombre>",
                                  "<direccion>MITRE 4</direccion><localidad>GOYA</localidad>"
                                  "<codPostal>3450</codPostal><idProvincia>4</idProvincia>",
                                  ""));
        // Has no town, unlike 20777777778, which has the same postal code and province. The pair
        // shows that the postal-code table is consulted when the town is missing.
        agencia.registrar("30555555551",
                          persona("<razonSocial>CAMPO SA</razonSocial>",
                                  "<direccion>RUTA 9</direccion><codPostal>5000</codPostal>"
                                  "<idProvincia>15</idProvincia>",
                                  kIva));
        // Gives the province by name only, without a code, so the match must be made on the
        // description.
        agencia.registrar("27666666661",
                          persona("<razonSocial>ESTANCIA SRL</razonSocial>",
                                  "<direccion>CAMINO 2</direccion><localidad>RIO CUARTO"
                                  "</localidad><codPostal>5800</codPostal>"
                                  "<descripcionProvincia>CORDOBA</descripcionProvincia>",
                                  kIva));
        agencia.registrar("20777777778",
                          persona("<razonSocial>VILLA SA</razonSocial>",
                                  "<direccion>RUTA 36</direccion><localidad>VILLA NUEVA"
                                  "</localidad><codPostal>5000</codPostal><idProvincia>15"
                                  "</idProvincia>",
                                  kIva));
        // An identity number of eight digits instead of a CUIT, with neither postal code nor
        // province in the address.
        agencia.registrar("12345678", persona("<apellido>DIAZ</apellido><nombre>EVA</nombre>",
                                              "<direccion>SARMIENTO 1</direccion>"
                                              "<localidad>LA PLATA</localidad>",
                                              ""));
        // Records the address in place of opening a browser. FullyEncoded keeps the percent
        // escapes, so the certificate page test can compare them.
        core::gSistema().setAbridor([this](const QUrl& url) {
            abiertas << url.toString(QUrl::FullyEncoded);
            return true;
        });
    }

    void TearDown() override
    {
        // Takes out what instalarConsultaPadron put in during SetUp, before the base fixture is
        // torn down.
        setAccionesPadron({});
        reiniciarModCuitAFIP();
        ClientesTest::TearDown();
    }

    // The window with the operator's typing in place.
    std::unique_ptr<FrmCliEventual> ventanaTipeada(const QString& numero)
    {
        // The typed name, street, town and postal code differ from all the registered answers, so
        // a field overwritten by mistake shows up when the texts are compared.
        auto w = ventana(true);
        w->campo("NUMERO_DOCUMENTO")->setText(numero);
        w->campo("CONTACTO")->setText("Tipeado por el operador");
        w->campo("CALLE")->setText("Calle tipeada");
        w->campo("LOCALIDAD")->setText("Pueblo tipeado");
        w->campo("CPOSTAL")->setText("1234");
        w->campo("PROVINCIA")->setText("1");
        w->campo("IVA")->setText("3");
        // These two labels describe the document type and the VAT condition. They are not part of
        // tipeados(), because a failed query is expected to reset them to "...".
        w->lblDetalle[0]->setText("DNI");
        w->lblDetalle[3]->setText("Consumidor Final");
        return w;
    }

    // A window whose registry query for `numero` has run.
    std::unique_ptr<FrmCliEventual> consultada(const QString& numero)
    {
        // The fields are read as soon as this returns, so the click must run the query to its end.
        // An answer for a box that may come up has to be queued beforehand.
        auto w = ventana(true);
        w->campo("NUMERO_DOCUMENTO")->setText(numero);
        w->CmdValidaCuit_Click();
        return w;
    }

    // A snapshot of nine fields in fixed order, compared before and after a click to show that a
    // failed query changed none of them. FANTASIA and DOCUMENTOTIPO are included although
    // ventanaTipeada leaves them alone.
    static QStringList tipeados(FrmCliEventual& w)
    {
        QStringList t;
        for (const char* c : {"NUMERO_DOCUMENTO", "CONTACTO", "FANTASIA", "CALLE", "LOCALIDAD",
                              "CPOSTAL", "PROVINCIA", "IVA", "DOCUMENTOTIPO"})
            t << w.campo(c)->text();
        return t;
    }

    afiptest::AgenciaFalsa agencia;
    QStringList abiertas;
};

// Runs seven people through seven separate windows. Each row gives the number as typed and the
// field texts expected after the query, covering the VAT conditions and the ways a province is
// found.
TEST_F(PadronAfip, EachRegistryCaseFillsTheWindowWithOneLogin)
{
    struct Caso {
        const char *tipeado, *nombre, *calle, *localidad, *cp, *provincia, *iva;
    };
    const Caso casos[] = {
        // registered VAT payer, typed with its hyphens
        {"30-71234567-1", "FRIGORIFICO DEL SUR SA", "RUTA 5 KM 10", "LA PLATA", "1900", "1", "1"},
        // exempt, agency province 24
        {"27 31234567 1", "GOMEZ ANA", "SAN MARTIN 12", "USHUAIA", "9410", "23", "4"},
        // simplified regime, agency province 2
        {"20/33333333/4", "LOPEZ JUAN", "BELGRANO 3", "CATAMARCA", "4700", "3", "5"},
        // registered for neither; province 4 held only as "05"
        {"20-44444444-5", "PEREZ LUIS", "MITRE 4", "GOYA", "3450", "05", "2"},
        // a postal code and no town: the postal-code table gives the town and the province
        {"30-55555555-1", "CAMPO SA", "RUTA 9", "Cordoba Capital", "5000", "   2", "1"},
        // a town and a postal code of the table: the postal code is not validated, so the
        // unmapped province stays empty
        {"20-77777777-8", "VILLA SA", "RUTA 36", "VILLA NUEVA", "5000", "", "1"},
        // a province by name that equals a description of TA_ESTADOS
        {"27-66666666-1", "ESTANCIA SRL", "CAMINO 2", "RIO CUARTO", "5800", "2", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipeado);
        auto w = ventana(true);
        w->campo("NUMERO_DOCUMENTO")->setText(c.tipeado);
        w->campo("CONTACTO")->setText("Lo que tipeó el operador");
        w->CmdValidaCuit_Click();
        // The expected number is the typed one without separators: "20/33333333/4" becomes
        // 20333333334.
        EXPECT_EQ(w->campo("NUMERO_DOCUMENTO")->text(),
                  QString::fromLatin1(c.tipeado).remove(u'-').remove(u' ').remove(u'/'));
        // The trade name was empty, so it takes the name the operator typed before the registry's
        // name replaces it in CONTACTO.
        EXPECT_EQ(w->campo("FANTASIA")->text(), "Lo que tipeó el operador");
        EXPECT_EQ(w->campo("CONTACTO")->text(), c.nombre);
        EXPECT_EQ(w->campo("CALLE")->text(), c.calle);
        EXPECT_EQ(w->campo("LOCALIDAD")->text(), c.localidad);
        EXPECT_EQ(w->campo("CPOSTAL")->text(), c.cp);
        EXPECT_EQ(w->campo("PROVINCIA")->text(), c.provincia);
        EXPECT_EQ(w->campo("IVA")->text(), c.iva);
        EXPECT_EQ(w->campo("DOCUMENTOTIPO")->text(), "80");
        EXPECT_EQ(w->lblDetalle[0]->text(), "C.U.I.T.");
        EXPECT_EQ(w->LblProceso->text(), "...");
    }
    // The first query logs in and the other six reuse its ticket, though each has its own window.
    // A second login would have been refused and counted in loginsRechazados().
    EXPECT_EQ(agencia.logins(), 1);
    EXPECT_EQ(agencia.loginsRechazados(), 0);
    EXPECT_EQ(agencia.consultas(), 7);
    EXPECT_EQ(agencia.ultimoServicio(), "ws_sr_padron_a5");
    EXPECT_EQ(agencia.ultimaCuitRepresentada(), "30712345671");
}

// The counterpart of the copy into FANTASIA: a trade name already typed is not overwritten, and
// the typed contact is simply replaced. The dots of "12.345.678" are removed before the query, and
// without regimes the condition is 2.
TEST_F(PadronAfip, FilledFantasiaKeepsItsTextAndAnIdentityNumberIsQueried)
{
    auto w = ventana(true);
    w->campo("NUMERO_DOCUMENTO")->setText("12.345.678");
    w->campo("FANTASIA")->setText("Almacén Eva");
    w->campo("CONTACTO")->setText("Eva");
    w->CmdValidaCuit_Click();
    EXPECT_EQ(w->campo("NUMERO_DOCUMENTO")->text(), "12345678");
    EXPECT_EQ(w->campo("FANTASIA")->text(), "Almacén Eva");
    EXPECT_EQ(w->campo("CONTACTO")->text(), "DIAZ EVA");
    EXPECT_EQ(w->campo("IVA")->text(), "2");
}

// A registry name longer than the columns: the name and the trade name it is copied to are cut
// to what their columns take, and F2 then creates the customer.
TEST_F(PadronAfip, ALongRegistryNameIsCutToItsColumnsAndTheCustomerIsCreated)
{
    // 12 characters plus 130 make 142, so the cut to 100 leaves "FRIGORIFICO " and 88 X.
    const QString larga = QStringLiteral("FRIGORIFICO ") + QString(130, u'X');
    agencia.registrar("30888888884",
                      persona(("<razonSocial>" + larga + "</razonSocial>").toUtf8().constData(),
                              "<direccion>RUTA 5</direccion><localidad>LA PLATA</localidad>"
                              "<codPostal>1900</codPostal><idProvincia>1</idProvincia>",
                              kIva));
    auto w = ventana(true);
    w->campo("NUMERO_DOCUMENTO")->setText("30-88888888-4");
    // The 120 typed characters move to FANTASIA, which keeps 50 of them; the registry's name then
    // takes their place here.
    w->campo("CONTACTO")->setText(QString(120, u'N'));
    w->CmdValidaCuit_Click();
    EXPECT_EQ(w->campo("FANTASIA")->text(), QString(50, u'N'));
    EXPECT_EQ(w->campo("CONTACTO")->text(), larga.left(100));
    w->CmdAceptar_Click();
    EXPECT_FALSE(w->gCodigo.isEmpty());
    // Reads the stored rows as well as the window, to show that the cut texts went into the tables
    // whole. The contact column holds the trade name, not the registry name.
    EXPECT_EQ(fila("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '" + w->gCodigo + "'"),
              larga.left(100).toStdString());
    EXPECT_EQ(fila("SELECT CONTACTO FROM MA_CUENTASADIC WHERE CODIGO = '" + w->gCodigo + "'"),
              std::string(50, 'N'));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

// Shows that the ticket outlives the process through a file that does not show it in plain text.
// After the memory is cleared, only that file can supply it.
TEST_F(PadronAfip, TicketIsReusedAfterARestartFromTheEncodedCache)
{
    auto w = ventana(true);
    w->campo("NUMERO_DOCUMENTO")->setText("30712345671");
    w->CmdValidaCuit_Click();
    ASSERT_EQ(agencia.logins(), 1);

    const QString cache = afip::rutaCacheTickets();
    ASSERT_TRUE(QFileInfo::exists(cache));
    // In Qt's permission flags the two low hexadecimal digits are group and others, so the mask
    // 0x0077 must find nothing set.
    EXPECT_EQ(QFileInfo(cache).permissions() & 0x0077, 0) << "owner-only";
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenido = f.readAll();
    // Both words occur in the ticket's XML, so finding either would mean it was stored as it came.
    EXPECT_FALSE(contenido.contains("token"));
    EXPECT_FALSE(contenido.contains("loginTicketResponse"));

    afip::olvidarTicketsEnMemoria(); // as after a restart
    auto otra = ventana(true);
    otra->campo("NUMERO_DOCUMENTO")->setText("20-33333333-4");
    otra->CmdValidaCuit_Click();
    EXPECT_EQ(otra->campo("CONTACTO")->text(), "LOPEZ JUAN");
    // The agency refuses a login while its ticket lives, so a client that ignored the file would
    // show up in one of these two counters.
    EXPECT_EQ(agencia.logins(), 1);
    EXPECT_EQ(agencia.loginsRechazados(), 0);
}

// One failure is armed and Retry is queued as the answer to its box. The agency then sees two
// queries, the failed one and the repeat, under a single login.
TEST_F(PadronAfip, RetryOnAFailedCallRepeatsItWithoutLoggingInAgain)
{
    agencia.fallarConsultas(1);
    testsupport::dialogs().answer(ui::vbRetry, "Servicio no disponible");
    auto w = ventanaTipeada("30-71234567-1");
    w->CmdValidaCuit_Click();
    EXPECT_EQ(w->campo("CONTACTO")->text(), "FRIGORIFICO DEL SUR SA");
    EXPECT_EQ(agencia.consultas(), 2);
    EXPECT_EQ(agencia.logins(), 1);
    EXPECT_TRUE(testsupport::dialogs().shown().last().title.contains(
        " - consultaPadronContribuyentesAFIP"));
}

TEST_F(PadronAfip, FailedQueriesLeaveTheTypedFieldsUntouched)
{
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        const char* mensaje; // part of the box's prompt, also shown in the status line
        int respuesta;
    };
    // In this order: no ticket is held until the third case logs in.
    const Caso casos[] = {
        {"key of another certificate",
         [] { escribirArchivo("CPrivada.key", afiptest::pki().extranoClave); },
         "La clave privada no corresponde al certificado", ui::vbAbort},
        {"signature of a stranger",
         [] {
             // Both files change, so the pair matches and the signature is well formed, but the
             // other authority issued the certificate and verificarCms rejects it.
             escribirArchivo("Certificado.crt", afiptest::pki().extrano);
             escribirArchivo("CPrivada.key", afiptest::pki().extranoClave);
         },
         "Firma inválida", ui::vbAbort},
        {"unknown person", [] {}, "No existe persona con ese Id", ui::vbIgnore},
        {"service down, abandoned", [this] { agencia.fallarConsultas(1); },
         "Servicio no disponible", ui::vbAbort},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Resets the module's state, so that one case does not run on what the previous one left
        // in it.
        reiniciarModCuitAFIP();
        c.preparar();
        // The answer must be queued before the click that brings up the box, and is matched by
        // part of the prompt.
        testsupport::dialogs().answer(c.respuesta, c.mensaje);
        // Compares as std::string, since == on two char pointers would compare addresses.
        // 20-12345678-6 has a correct check digit but is not registered, so the query does reach
        // the agency.
        auto w = ventanaTipeada(c.nombre == std::string("unknown person") ? "20-12345678-6"
                                                                          : "30-71234567-1");
        const QStringList antes = tipeados(*w);
        w->CmdValidaCuit_Click();
        EXPECT_EQ(tipeados(*w), antes);
        EXPECT_TRUE(w->LblProceso->text().contains(QString::fromUtf8(c.mensaje)))
            << w->LblProceso->text().toStdString();
        // The typed codes stay, but their descriptions are cleared.
        EXPECT_EQ(w->lblDetalle[0]->text(), "...");
        EXPECT_EQ(w->lblDetalle[3]->text(), "...");
        // Puts the good pair back for the next case; the third one needs it to log in.
        escribirArchivo("Certificado.crt", afiptest::pki().cliente);
        escribirArchivo("CPrivada.key", afiptest::pki().clienteClave);
    }
}

// A ticket the registry no longer takes is dropped, from memory and from the cache file, and one
// new login mends the query without asking the operator.
TEST_F(PadronAfip, ATicketTheRegistryRefusesIsDroppedAndOneNewLoginTried)
{
    auto w = ventana(true);
    w->campo("NUMERO_DOCUMENTO")->setText("30712345671");
    w->CmdValidaCuit_Click();
    ASSERT_EQ(agencia.logins(), 1);

    // The client still holds its ticket in memory and on disk, but the agency no longer accepts it
    // and is free to give another.
    agencia.olvidarTicket();
    const int cajas = int(testsupport::dialogs().shown().size());
    auto otra = ventanaTipeada("20-33333333-4");
    otra->CmdValidaCuit_Click();
    EXPECT_EQ(otra->campo("CONTACTO")->text(), "LOPEZ JUAN");
    EXPECT_EQ(agencia.logins(), 2);
    // Three queries: the first window's, the one refused for its old token, and the repeat after
    // the new login.
    EXPECT_EQ(agencia.consultas(), 3);
    // The number of boxes has not grown, so the recovery went on without the operator.
    EXPECT_EQ(testsupport::dialogs().shown().size(), cajas);

    // The new ticket is the one kept: after a restart it is used without a login.
    afip::olvidarTicketsEnMemoria();
    auto tercera = ventana(true);
    tercera->campo("NUMERO_DOCUMENTO")->setText("30712345671");
    tercera->CmdValidaCuit_Click();
    EXPECT_EQ(tercera->campo("CONTACTO")->text(), "FRIGORIFICO DEL SUR SA");
    EXPECT_EQ(agencia.logins(), 2);
    EXPECT_EQ(agencia.loginsRechazados(), 0);
}

// Failures of a query under a valid ticket: each has its own error number and text, and none
// of them drops the ticket, so the next query (also after a restart) needs no new login, which
// the agency would refuse while its ticket lives.
TEST_F(PadronAfip, FailuresOtherThanARefusedTicketKeepTheTicket)
{
    // Gets the ticket that all the cases below must leave in place.
    consultada("30712345671");
    ASSERT_EQ(agencia.logins(), 1);

    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        qint32 numero;
        const char* mensaje; // the box's description and then the status line
    };
    // Each case arms exactly one failure, which the first query of the round uses up, so the
    // second query of the same round gets a normal answer.
    const Caso casos[] = {
        {"a cut answer", [this] { agencia.malformarConsultas(1); }, afip::kErrorRespuestaPadron,
         "El padrón dio una respuesta no válida"},
        {"a proxy's 502 page", [this] { agencia.caerProxy(1); }, afip::kErrorHttpPadron,
         "El padrón respondió con el error HTTP 502 (Bad Gateway)"},
        {"the agency's refusal", [this] { agencia.fallarConsultas(1); }, afip::kErrorRechazoPadron,
         "El padrón rechazó la consulta: soap:Server: Servicio no disponible"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.preparar();
        testsupport::dialogs().answer(ui::vbAbort, QString::fromUtf8(c.mensaje));
        auto w = ventanaTipeada("20-33333333-4");
        const QStringList antes = tipeados(*w);
        w->CmdValidaCuit_Click();
        EXPECT_EQ(tipeados(*w), antes);
        EXPECT_EQ(w->LblProceso->text(), QString::fromUtf8(c.mensaje));
        // The box shows the error number in parentheses, so the three kinds of failure can be told
        // apart by more than their text.
        EXPECT_TRUE(testsupport::dialogs().shown().last().prompt.contains(
            QStringLiteral("(%1)").arg(c.numero)))
            << testsupport::dialogs().shown().last().prompt.toStdString();

        afip::olvidarTicketsEnMemoria(); // as after a restart
        // With the memory cleared, this succeeds without a login only if the failure left the
        // cache file alone too.
        EXPECT_EQ(consultada("30712345671")->campo("CONTACTO")->text(), "FRIGORIFICO DEL SUR SA");
    }
    EXPECT_EQ(agencia.logins(), 1);
    EXPECT_EQ(agencia.loginsRechazados(), 0);
    EXPECT_EQ(agencia.respuestasProxy(), 1);
}

// A proxy's error page in place of the login's answer: an HTTP error naming its status, no
// ticket kept; the next query logs in.
TEST_F(PadronAfip, AProxysErrorPageAtLoginNamesItsStatus)
{
    // With no ticket held, the first request of the query is the login, so that is the one the
    // proxy answers.
    agencia.caerProxy(1);
    const QString mensaje = QStringLiteral(
        "El servicio de autenticación respondió con el error HTTP 502 (Bad Gateway)");
    testsupport::dialogs().answer(ui::vbAbort, mensaje);
    auto w = ventanaTipeada("30-71234567-1");
    const QStringList antes = tipeados(*w);
    w->CmdValidaCuit_Click();
    EXPECT_EQ(tipeados(*w), antes);
    EXPECT_EQ(w->LblProceso->text(), mensaje);
    EXPECT_TRUE(testsupport::dialogs().shown().last().prompt.contains(
        QStringLiteral("(%1)").arg(afip::kErrorHttpAutenticacion)));
    // Neither given nor refused: the page came back before the agency looked at the request.
    EXPECT_EQ(agencia.logins() + agencia.loginsRechazados(), 0);

    EXPECT_EQ(consultada("30712345671")->campo("CONTACTO")->text(), "FRIGORIFICO DEL SUR SA");
    EXPECT_EQ(agencia.logins(), 1);
}

// The agency's clock set apart from the computer's, ahead or behind: a ticket is kept for as
// long as the agency gave it, counted from when it came, so the next queries (the second after
// a restart) need no login. With the clock behind, the ticket's own expiration has already
// passed on the computer's clock when it comes.
TEST_F(PadronAfip, ATicketLivesItsLengthWhateverTheAgencysClock)
{
    // Five minutes of life against a clock eight minutes off. Behind, the ticket says it expires
    // at now - 480 + 300 seconds, which is 180 seconds ago on the computer; ahead, it says 780
    // seconds from now.
    agencia.duracionTicket(5 * 60);
    for (const qint64 desfase : {-8 * 60, 8 * 60}) {
        SCOPED_TRACE(desfase);
        // The ticket is held in three places: the module's memory, the cache file and the agency.
        // All three are cleared, otherwise the second round would reuse the old ticket or have its
        // login refused.
        reiniciarModCuitAFIP();
        QFile::remove(afip::rutaCacheTickets());
        agencia.olvidarTicket();
        // With the clock behind, loginCms accepts the request only if its generation time lies at
        // least those 480 seconds back.
        agencia.desfasarReloj(desfase);
        const int logins = agencia.logins();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(consultada("20-33333333-4")->campo("CONTACTO")->text(), "LOPEZ JUAN") << i;
            // The second query uses the ticket from memory; clearing it here makes the third read
            // the file.
            if (i == 1)
                afip::olvidarTicketsEnMemoria();
        }
        EXPECT_EQ(agencia.logins(), logins + 1);
        EXPECT_EQ(agencia.loginsRechazados(), 0);
    }
}

TEST_F(PadronAfip, ATimeOutFailsTheQuery)
{
    // Shortens the wait from the 20000 of SetUp, as here it has to run out.
    platform::InstallSettings::setValue(afip::kSettingTiempoEspera, QStringLiteral("300"));
    agencia.callar(true);
    testsupport::dialogs().answer(ui::vbAbort, "no respondió a tiempo");
    auto w = ventanaTipeada("30-71234567-1");
    const QStringList antes = tipeados(*w);
    w->CmdValidaCuit_Click();
    EXPECT_EQ(tipeados(*w), antes);
    EXPECT_EQ(w->LblProceso->text(), "El servicio no respondió a tiempo");
    // The login is answered, since callar silences only the registry; the single query was
    // received and left without a reply.
    EXPECT_EQ(agencia.consultas(), 1);
}

// Moves the key away from its default place and blanks the usual CUIT, so the query can only
// succeed through the two settings. The number given as 20-12345678-6 must arrive without hyphens.
TEST_F(PadronAfip, KeyPathAndRepresentedCuitComeFromTheSettingsWhenGiven)
{
    QDir(testsupport::programFolder()).mkpath("claves");
    const QString clave = testsupport::inProgramFolder("claves/privada.pem");
    ASSERT_TRUE(QFile::rename(testsupport::inProgramFolder("CPrivada.key"), clave));
    platform::InstallSettings::setValue(kSettingClavePrivadaAfip, clave);
    core::GrabaCfgDM(QStringLiteral("CuitSistemas"), QStringLiteral(" "));
    platform::InstallSettings::setValue(kSettingCuitRepresentada, QStringLiteral("20-12345678-6"));

    auto w = ventana(true);
    w->campo("NUMERO_DOCUMENTO")->setText("30712345671");
    w->CmdValidaCuit_Click();
    EXPECT_EQ(w->campo("CONTACTO")->text(), "FRIGORIFICO DEL SUR SA");
    EXPECT_EQ(agencia.ultimaCuitRepresentada(), "20123456786");
}

// Each file in turn is moved aside and put back, so exactly one is missing at a time. The check
// must come before any request, which the zero counters confirm.
TEST_F(PadronAfip, MissingFilesStopTheQueryBeforeTheAgencyIsAsked)
{
    struct Caso {
        const char* archivo;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"Certificado.crt", "La ruta informada del certificado (.crt) es incorrecta"},
        {"CPrivada.key", "La ruta de la clave privada (.key) informada es incorrecta"},
        {"afip_ca_info.crt", "La ruta informada del certificado de la autoridad certificante"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        const QString ruta = testsupport::inProgramFolder(c.archivo);
        ASSERT_TRUE(QFile::rename(ruta, ruta + ".aparte"));
        testsupport::dialogs().answer(ui::vbOK, c.mensaje);
        auto w = ventanaTipeada("30-71234567-1");
        const QStringList antes = tipeados(*w);
        w->CmdValidaCuit_Click();
        EXPECT_EQ(tipeados(*w), antes);
        EXPECT_TRUE(w->LblProceso->text().startsWith(QString::fromUtf8(c.mensaje)));
        ASSERT_TRUE(QFile::rename(ruta + ".aparte", ruta));
    }
    const auto& pedidos = testsupport::dialogs().shown();
    // One box per missing file, three in all, so no query went on to a second message.
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_EQ(pedidos[0].title, "Atencion");
    EXPECT_EQ(pedidos[0].style, ui::vbInformation);
    EXPECT_EQ(agencia.logins() + agencia.loginsRechazados() + agencia.consultas(), 0);

    // The authority's path from the configuration, when set, replaces the default file.
    configurar(QStringLiteral("rutaCertificadoAutCertificanteFE"),
               testsupport::inProgramFolder("no_esta.crt"));
    testsupport::dialogs().answer(ui::vbOK, "autoridad certificante");
    auto w = ventanaTipeada("30-71234567-1");
    w->CmdValidaCuit_Click();
    // A hidden file counts as missing.
    escribirArchivo(".ca_oculta.crt", afiptest::pki().ca);
    // The path points at a file that exists with a valid certificate, so its hidden state is what
    // stops the query; the spaces around it must not matter.
    configurar(QStringLiteral("rutaCertificadoAutCertificanteFE"),
               QStringLiteral("  ") + testsupport::inProgramFolder(".ca_oculta.crt") + "  ");
    testsupport::dialogs().answer(ui::vbOK, "autoridad certificante");
    w->CmdValidaCuit_Click();
    EXPECT_EQ(agencia.consultas(), 0);
    // The trimmed path of a visible file lets the query go on.
    configurar(QStringLiteral("rutaCertificadoAutCertificanteFE"),
               QStringLiteral(" ") + testsupport::inProgramFolder("ca_tls.crt") + " ");
    // ca_tls.crt holds the same authority as the default file, so the query can go through. It
    // reuses the window whose earlier attempts failed.
    w->CmdValidaCuit_Click();
    EXPECT_EQ(w->campo("CONTACTO")->text(), "FRIGORIFICO DEL SUR SA");
}

TEST_F(PadronAfip, AComponentThatCannotBeCreatedIsTold)
{
    // The creator returns an empty pointer, as when the component is not available. A null
    // argument leaves the other component to its usual creator: below, the roles are exchanged and
    // only the registry's message appears.
    setCreadoresAfip([] { return std::shared_ptr<afip::WSAA>(); }, nullptr);
    testsupport::dialogs().answer(ui::vbOK, "No se encuentra la biblioteca WSAA.DLL");
    auto w = ventanaTipeada("30-71234567-1");
    const QStringList antes = tipeados(*w);
    w->CmdValidaCuit_Click();
    EXPECT_EQ(tipeados(*w), antes);

    setCreadoresAfip(nullptr, [] { return std::shared_ptr<afip::WSSrPadronA5>(); });
    testsupport::dialogs().answer(ui::vbOK, "No se encuentra la biblioteca ws_sr_padron.DLL");
    w->CmdValidaCuit_Click();
    EXPECT_EQ(tipeados(*w), antes);
    EXPECT_EQ(testsupport::dialogs().shown().last().title, "AVISO AL OPERADOR");
    EXPECT_EQ(agencia.consultas(), 0);
}

// With the weights 5,4,3,2,7,6,5,4,3,2 the digits 3071234567 add up to 142, which leaves 10 when
// divided by 11, so the check digit is 11 - 10 = 1 and the typed 2 is wrong. The number is refused
// before any login or query.
TEST_F(PadronAfip, AWrongCheckDigitOnlyTellsTheStatusLine)
{
    auto w = ventanaTipeada("30-71234567-2");
    const QStringList antes = tipeados(*w);
    w->CmdValidaCuit_Click();
    EXPECT_EQ(tipeados(*w), antes);
    EXPECT_EQ(w->LblProceso->text(), "El Cuit Informado no es válido!");
    EXPECT_EQ(agencia.consultas() + agencia.logins(), 0);
}

// Each pair is what the agency may send and the code expected from CodProvincia. It accepts a
// number or a name, and gives an empty text when the system has no matching code, rather than a
// wrong province.
TEST_F(PadronAfip, ProvinceCodesMapToTheSystemsOwn)
{
    const std::pair<const char*, const char*> casos[] = {
        {"24", "23"},
        {"2", "3"},
        {"15", ""},
        {"07", ""},
        {"4", "05"},                // held only as "05"
        {"0", ""},                  // own code 0 is not in the table
        {"16", ""},                 // own code 6 missing, and it has no "06" either
        {"Cordoba", "2"},           // a description of TA_ESTADOS, before the table
        {"TIERRA DEL FUEGO", "23"}, // by description, any case
        {"catamarca", "3"},         // by the table's name, any case
        {"CIUDAD AUTONOMA BUENOS AIRES", ""},
        {"Santa Fe", ""},
        {"Atlántida", ""},
        {"", ""},
    };
    // The window serves only to reach CodProvincia; no query is made.
    auto w = ventana(true);
    for (const auto& [provincia, esperado] : casos)
        EXPECT_EQ(w->CodProvincia(QString::fromUtf8(provincia)), esperado) << provincia;
}

// The simplified regime is passed as a function, so it is read only when the VAT status does not
// settle the answer. In these cases "NI" or "N" leads to it: "N" or "ni" then gives 2, while "S"
// or an empty text gives 5. Unknown and empty VAT statuses give 1, and case does not matter.
TEST_F(PadronAfip, VatStatusesMapToTheConditionCodes)
{
    struct Caso {
        const char *impIva, *monotributo, *codigo;
        bool leeMonotributo;
    };
    const Caso casos[] = {
        {"AC", "S", "1", false}, {"s", "N", "1", false},  {"NI", "N", "2", true},
        {"n", "ni", "2", true},  {"N", "", "5", true},    {"N", "S", "5", true},
        {"ex", "N", "4", false}, {"XX", "N", "1", false}, {"", "N", "1", false},
    };
    for (const Caso& c : casos) {
        // Set by the callback, so the test sees whether the second status was asked for, not just
        // the resulting code.
        bool leido = false;
        EXPECT_EQ(condicionIva(c.impIva,
                               [&] {
                                   leido = true;
                                   return QString::fromLatin1(c.monotributo);
                               }),
                  c.codigo)
            << c.impIva << "/" << c.monotributo;
        EXPECT_EQ(leido, c.leeMonotributo) << c.impIva;
    }
}

// Parses an answer directly, without agency or window, to check the two statuses that the
// condition code is later worked out from.
TEST_F(PadronAfip, RegistryListsGiveTheVatAndSimplifiedRegimeStatuses)
{
    struct Caso {
        const char* regimenes;
        const char *impIva, *monotributo;
    };
    // The last row has no regimes: it gives "NI" and "N", not empty texts.
    const Caso casos[] = {
        {kIva, "AC", "N"},
        {kExento, "EX", "N"},
        {kMonotributo, "NI", "S"},
        {"", "NI", "N"},
    };
    for (const Caso& c : casos) {
        // A plain root element takes the place of the SOAP envelope, so the parser must find
        // personaReturn without depending on it.
        const afip::PersonaPadron p = afip::leerPersona(
            "<r><personaReturn>" + persona("<razonSocial>X</razonSocial>", "", c.regimenes) +
            "</personaReturn></r>");
        EXPECT_EQ(p.imp_iva, c.impIva);
        EXPECT_EQ(p.Monotributo, c.monotributo);
    }
}

// Three clicks: an empty field opens the page without a number, outer spaces are trimmed, and any
// other text is passed on unchecked but escaped.
TEST_F(PadronAfip, CertificatePageOpensWithTheNumberAsTyped)
{
    auto w = ventana(true);
    w->CmdConstancia_Click();
    w->campo("NUMERO_DOCUMENTO")->setText(" 20123456786 ");
    w->CmdConstancia_Click();
    w->campo("NUMERO_DOCUMENTO")->setText("20 1&2");
    w->CmdConstancia_Click();
    const QString pagina = QStringLiteral(
        "https://constancia.example/padron-puc-constancia-internet/ConsultaConstanciaAction.do?");
    // In "20 1&2" the space becomes %20 and the ampersand %26; left raw, the ampersand would split
    // the query string in two.
    EXPECT_EQ(abiertas, QStringList({pagina, pagina + "20123456786", pagina + "20%201%262"}));
}

} // namespace
