// The customer and supplier window as the operator uses it: the load by mode, the keys, the
// generic account behind F3, the AltaClientesSoloEventuales rule, the validation of the coded
// fields (once per visit, never on Esc) and the F5 look-up.
#include "clientes_fixture.h"

#include "customers/busqueda_codigo.h"
#include "customers/padron_cliente.h"
#include "lookup/consultas_fixture.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "platform/install_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace customers;

namespace
{

// The window's own behaviour, with a code-search control that never opens.
class Ventana : public clientestest::ClientesTest
{
  protected:
    void SetUp() override
    {
        // The base prepares the test first; the factory is then in place before the test body
        // builds a window.
        ClientesTest::SetUp();
        setFabricaBusquedaCodigo([](QWidget* padre) { return new BusquedaCodigo(padre); });
    }
    void TearDown() override
    {
        // Undone in the reverse order, so the factory does not stay on for other tests.
        setFabricaBusquedaCodigo(nullptr);
        ClientesTest::TearDown();
    }

    static void escribir(QLineEdit* campo, const QString& texto)
    {
        // Taking the focus first makes the field being left run its own leave handling, as it
        // would for an operator. The text is then typed key by key after a clear, since fields
        // such as IVA load with a value. The focus needs an active window, hence ventanaActiva in
        // the tests that call this.
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, texto);
    }
};

TEST_F(Ventana, CaptionsAndButtonsByMode)
{
    // The last flag stands for both the enabled and the visible state of the F3 button.
    struct Caso {
        bool cliente, maestro;
        const char *titulo, *eventual, *aceptar;
        bool eventualHabilitado;
    };
    // The second flag decides more than the first: with it set, both account kinds share the same
    // captions and F3 is off.
    const Caso casos[] = {
        {true, false, "Cliente | Cliente Eventual", "[F3] Cliente Eventual",
         "[F2] Cliente Habitual", true},
        {false, false, "Carga de Datos de Proveedores", "[F3] Proveedor Eventual",
         "[F2] Proveedor Habitual", true},
        {true, true, "Cliente | Cliente Eventual", "[F3] Cliente Eventual", "[F2] Aceptar", false},
        {false, true, "Cliente | Cliente Eventual", "[F3] Cliente Eventual", "[F2] Aceptar", false},
    };
    for (const Caso& c : casos) {
        auto w = ventana(c.cliente, c.maestro);
        EXPECT_EQ(w->windowTitle(), c.titulo);
        EXPECT_EQ(w->CmdEventual->text(), c.eventual);
        EXPECT_EQ(w->CmdAceptar->text(), c.aceptar);
        EXPECT_EQ(w->CmdEventual->isEnabled(), c.eventualHabilitado);
        // isVisibleTo tells whether the button would show along with its window, so the answer
        // does not depend on the window being on screen.
        EXPECT_EQ(w->CmdEventual->isVisibleTo(w.get()), c.eventualHabilitado);
        EXPECT_TRUE(w->CmdAceptar->isEnabled());
    }
}

TEST_F(Ventana, AfterLoadingTheVatConditionIsOneAndTheDocumentTypeTheCuit)
{
    auto w = ventana(true);
    EXPECT_EQ(w->campo("IVA")->text(), "1");
    // The descriptions are found by index: 0 for the document type, 1 for the province and 3 for
    // the VAT condition.
    EXPECT_EQ(w->lblDetalle[3]->text(), "Responsable Inscripto");
    EXPECT_EQ(w->campo("DOCUMENTOTIPO")->text(), "80");
    // Loading sets type 80 without describing it; the label is filled when the field is validated.
    EXPECT_EQ(w->lblDetalle[0]->text(), "...");
    EXPECT_EQ(w->LblProceso->text(), "...");
    EXPECT_FALSE(w->BusquedaCodigo1->isVisibleTo(w.get()));
    // The fields are found by their data fields, whatever their index.
    EXPECT_EQ(w->txtFields[4]->property("DataField").toString(), "NUMERO_DOCUMENTO");
    EXPECT_EQ(w->txtFields[8]->property("Tag").toString(), "ta_codigospostales");
    // Thirteen characters hold a number with its dashes, such as 20-22333444-5.
    EXPECT_EQ(w->txtFields[4]->maxLength(), 13);
}

TEST_F(Ventana, TheRuleOfOnlyGenericCustomersHoldsInEveryMode)
{
    // Blanks around the value and lower case still count as a yes.
    configurar("AltaClientesSoloEventuales", " si ");
    for (const auto& [cliente, maestro] :
         {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}}) {
        auto w = ventanaActiva(cliente, maestro);
        EXPECT_FALSE(w->CmdAceptar->isEnabled());
        EXPECT_EQ(w->LblProceso->text(),
                  "segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL");
        // F2 does nothing.
        QTest::keyClick(w->campo("CONTACTO"), Qt::Key_F2);
        // The key must be refused as well as the button, or F2 would get round the disabled button
        // and close the window.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->Aceptar);
    }
    configurar("AltaClientesSoloEventuales", "NO");
    auto w = ventana(true);
    // Activation is run by hand so that the rule is applied with the new value.
    w->Form_Activate();
    EXPECT_TRUE(w->CmdAceptar->isEnabled());
}

TEST_F(Ventana, ListedProgramsCreateNoRegularAccount)
{
    // The entry for the running program carries a leading blank and an .exe ending, and must match
    // all the same.
    platform::InstallSettings::setValue(
        "ProgramasSinAltaHabitual",
        "Caja; " + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".exe");
    EXPECT_FALSE(ventana(true)->CmdAceptar->isEnabled());
    EXPECT_FALSE(ventana(false)->CmdAceptar->isEnabled());
    // The list does not apply with the second flag set, unlike AltaClientesSoloEventuales, which
    // disables the button there too.
    EXPECT_TRUE(ventana(true, true)->CmdAceptar->isEnabled());
    // Other programs in the list leave this one free to create regular accounts.
    platform::InstallSettings::setValue("ProgramasSinAltaHabitual", "Caja;Pedidos");
    EXPECT_TRUE(ventana(true)->CmdAceptar->isEnabled());
}

TEST_F(Ventana, F2InTheMasterCreatesNothingAndHides)
{
    auto w = ventanaActiva(true, true);
    escribir(w->campo("CONTACTO"), "Nuevo");
    QTest::keyClick(w->campo("CONTACTO"), Qt::Key_F2);
    EXPECT_TRUE(w->Aceptar);
    EXPECT_FALSE(w->isVisible());
    // Accepted with an empty code: Aceptar alone does not mean that an account was created.
    EXPECT_EQ(w->gCodigo, "");
    EXPECT_EQ(cuenta("MA_CUENTAS"), 2);
    // The fields stay readable while the window is only hidden.
    EXPECT_EQ(w->campo("CONTACTO")->text(), "Nuevo");
}

TEST_F(Ventana, F3TwiceCreatesTheGenericCustomerOnce)
{
    auto w = ventanaActiva(true);
    // A stale code, set to show that F3 clears it; the generic account's code is left in the
    // configuration key read below.
    w->gCodigo = "previo";
    QTest::keyClick(w->campo("NUMERO_DOCUMENTO"), Qt::Key_F3);
    EXPECT_TRUE(w->Aceptar);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->gCodigo, "");
    EXPECT_EQ(fila("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTACONSUMIDORFINAL'"),
              "112010046");
    EXPECT_EQ(fila("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = '112010046'"),
              "Consumidor Final");

    // A second window has no memory of the first, so the account has to be found in the database.
    // The count of 3 is the two fixture accounts plus one generic.
    auto otra = ventanaActiva(true);
    otra->gCodigo = "previo";
    QTest::keyClick(otra->campo("NUMERO_DOCUMENTO"), Qt::Key_F3);
    EXPECT_TRUE(otra->Aceptar);
    EXPECT_EQ(otra->gCodigo, "");
    EXPECT_EQ(cuenta("MA_CUENTAS"), 3);
}

TEST_F(Ventana, F3ForSuppliersStoresTheirGenericAccount)
{
    auto w = ventana(false);
    // Runs the handler without the key. Suppliers have a configuration key of their own, so their
    // generic account does not replace the customers' one.
    w->CmdEventual_Click();
    EXPECT_EQ(fila("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTAPROVEEDORESVARIOS'"),
              "211010008");
    EXPECT_EQ(fila("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = '211010008'"),
              "Proveedores Varios");
}

TEST_F(Ventana, F3WithoutACodeWritesNothingAndStaysOpen)
{
    // A first length of 0 leaves no level to number under, so no code can be computed.
    configurar("Digitos_Capitulo", "0");
    auto w = ventanaActiva(true);
    testsupport::dialogs().answer(ui::vbAbort, "no se puede numerar la cuenta nueva");
    QTest::keyClick(w->campo("NUMERO_DOCUMENTO"), Qt::Key_F3);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Aceptar);
    EXPECT_EQ(w->LblProceso->text(), "No se pudo obtener el código de la nueva cuenta");
    // The key must stay unset, or it would name a generic account that does not exist.
    EXPECT_EQ(fila("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTACONSUMIDORFINAL'"), "");
}

TEST_F(Ventana, F2CreatesTheCustomerFromTheTypedFields)
{
    auto w = ventanaActiva(true);
    // Typed rather than set, so the creation reads what went through the keyboard and the focus
    // changes.
    escribir(w->campo("NUMERO_DOCUMENTO"), "20-22333444-5");
    escribir(w->campo("CONTACTO"), "Carnes Sur");
    QTest::keyClick(w->campo("CONTACTO"), Qt::Key_F2);
    EXPECT_TRUE(w->Aceptar);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->gCodigo, "112010046");
}

// Each box takes no more than its column holds: a name, trade name, street, town or e-mail typed
// longer is cut where it is typed, and F2 creates the customer instead of failing.
TEST_F(Ventana, TextBoxesTakeNoMoreThanTheirColumns)
{
    auto w = ventanaActiva(true);
    // CONTACTO takes 100 because it ends up in the account's description, while FANTASIA goes to
    // the 50 characters of the extra-data CONTACTO.
    const struct {
        const char* campo;
        int largo;
    } campos[] = {{"CONTACTO", 100}, {"FANTASIA", 50}, {"CALLE", 50},
                  {"LOCALIDAD", 50}, {"MAIL", 100},    {"FAX", 150}};
    for (const auto& c : campos) {
        // 160 characters is more than the widest box takes, 150 for FAX, so each one has to cut.
        escribir(w->campo(c.campo), QString(160, u'a'));
        EXPECT_EQ(w->campo(c.campo)->text().size(), c.largo) << c.campo;
    }
    escribir(w->campo("NUMERO_DOCUMENTO"), "20-22333444-5");
    QTest::keyClick(w->campo("NUMERO_DOCUMENTO"), Qt::Key_F2);
    EXPECT_EQ(w->gCodigo, "112010046");
    EXPECT_EQ(fila("SELECT LEN(DESCRIPCION) FROM MA_CUENTAS WHERE CODIGO = '112010046'"), "100");
    // The 50 in CONTACTO is the length of the typed FANTASIA, not the 100 of the box with the
    // column's name.
    EXPECT_EQ(fila("SELECT LEN(CONTACTO), LEN(LOCALIDAD), LEN(MAIL) FROM MA_CUENTASADIC WHERE "
                   "CODIGO = '112010046'"),
              "50|50|100");
}

TEST_F(Ventana, EscDoesNotValidateTheFieldBeingLeft)
{
    auto w = ventanaActiva(true);
    // 99 is not a province, so validating on the way out would replace the dots in LblProceso and
    // set invalido().
    escribir(w->campo("PROVINCIA"), "99");
    QTest::keyClick(w->campo("PROVINCIA"), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Aceptar);
    EXPECT_EQ(w->LblProceso->text(), "...");
    EXPECT_FALSE(w->invalido());
}

TEST_F(Ventana, LeavingAFieldValidatesItOncePerVisit)
{
    auto w = ventanaActiva(true);
    escribir(w->campo("PROVINCIA"), "99");
    // Moving to the cancel button does not validate.
    w->CmdCancelar->setFocus();
    EXPECT_EQ(w->LblProceso->text(), "...");
    // Tab to another field does, and the leave is not refused.
    escribir(w->campo("PROVINCIA"), "99");
    // Tab reports the bad code but lets the focus go, whereas Enter, further down, keeps it in the
    // field.
    QTest::keyClick(w->campo("PROVINCIA"), Qt::Key_Tab);
    EXPECT_EQ(w->LblProceso->text(), "La Provincia ingresada no existe");
    EXPECT_EQ(w->lblDetalle[1]->text(), "...");
    EXPECT_TRUE(w->campo("IVA")->hasFocus());

    // Enter validates and keeps the focus on a code that does not exist.
    w->LblProceso->setText("...");
    escribir(w->campo("IVA"), "9");
    QTest::keyClick(w->campo("IVA"), Qt::Key_Return);
    EXPECT_EQ(w->LblProceso->text(), "La condicion de Iva ingresada no existe");
    EXPECT_TRUE(w->campo("IVA")->hasFocus());
    // Once confirmed, leaving the field does not validate it again.
    w->LblProceso->setText("...");
    // The code is still wrong, but Enter has already reported it in this visit; a second
    // validation would bring the message back.
    w->campo("DOCUMENTOTIPO")->setFocus();
    EXPECT_EQ(w->LblProceso->text(), "...");

    // An existing code moves the focus on.
    escribir(w->campo("PROVINCIA"), " 2 ");
    QTest::keyClick(w->campo("PROVINCIA"), Qt::Key_Return);
    EXPECT_EQ(w->lblDetalle[1]->text(), "Cordoba");
    EXPECT_TRUE(w->campo("IVA")->hasFocus());
}

TEST_F(Ventana, CodedFieldsShowTheirDescriptionsAndFillDependentFields)
{
    auto w = ventana(true);
    QLineEdit* provincia = w->campo("PROVINCIA");
    QLineEdit* iva = w->campo("IVA");
    QLineEdit* tipo = w->campo("DOCUMENTOTIPO");
    QLineEdit* cp = w->campo("CPOSTAL");
    QLineEdit* localidad = w->campo("LOCALIDAD");

    // CampoValida is called directly here, so these checks need neither focus nor an active
    // window.
    provincia->setText("  1 ");
    w->CampoValida(provincia);
    EXPECT_EQ(w->lblDetalle[1]->text(), "Buenos Aires");
    // A cleared province keeps its description.
    provincia->setText("");
    w->CampoValida(provincia);
    EXPECT_EQ(w->lblDetalle[1]->text(), "Buenos Aires");

    // The VAT condition also sets the document type: 3 gives 3 and 6 gives 80.
    iva->setText("3");
    w->CampoValida(iva);
    EXPECT_EQ(w->lblDetalle[3]->text(), "Consumidor Final");
    EXPECT_EQ(tipo->text(), "3");
    iva->setText("6");
    w->CampoValida(iva);
    EXPECT_EQ(tipo->text(), "80");
    // Clearing the VAT condition resets its description, unlike the province above, which keeps
    // its own.
    iva->setText("");
    w->CampoValida(iva);
    EXPECT_EQ(w->lblDetalle[3]->text(), "...");

    tipo->setText("96");
    w->CampoValida(tipo);
    EXPECT_EQ(w->lblDetalle[0]->text(), "DNI");
    // An unknown type loses the DNI description of the previous one, so the label does not
    // describe another code.
    tipo->setText("42");
    w->CampoValida(tipo);
    EXPECT_EQ(w->lblDetalle[0]->text(), "...");
    EXPECT_TRUE(w->invalido());
    EXPECT_EQ(w->LblProceso->text(), "El tipo de documento ingresado no existe");

    // A known postal code keeps a typed town and fills only a blank province.
    localidad->setText("Barrio Centro");
    // The province is still blank from the step above, so 5000 fills it with 2, padded to four
    // characters. The valid code also clears invalido(), set by the document type 42.
    cp->setText("5000");
    w->CampoValida(cp);
    EXPECT_EQ(localidad->text(), "Barrio Centro");
    EXPECT_EQ(provincia->text(), "   2");
    EXPECT_FALSE(w->invalido());
    // The opposite case: a blank town is filled from the postal code, and the province already
    // typed stays at 1 although 5000 belongs to 2.
    localidad->setText("");
    provincia->setText("1");
    w->CampoValida(cp);
    EXPECT_EQ(localidad->text(), "Cordoba Capital");
    EXPECT_EQ(provincia->text(), "1");
    // An unknown one changes nothing and says nothing; the last message stays.
    localidad->setText("");
    cp->setText("9999");
    w->CampoValida(cp);
    EXPECT_EQ(localidad->text(), "");
    EXPECT_FALSE(w->invalido());
    EXPECT_EQ(w->LblProceso->text(), "El tipo de documento ingresado no existe");

    // A quote in a code is compared as typed.
    provincia->setText("1'");
    w->CampoValida(provincia);
    EXPECT_TRUE(w->invalido());
    EXPECT_EQ(w->LblProceso->text(), "La Provincia ingresada no existe");
}

TEST_F(Ventana, F5ListsTheActiveFieldsTableAndConfirmsTheChoice)
{
    auto w = ventanaActiva(true);
    w->campo("PROVINCIA")->setFocus();
    // Set up before F5 because the list opens and closes within that key press. It narrows the
    // list by its first search box and picks the row with Enter.
    lookuptest::cuandoSeMuestre<lookup::Lib_FrmCons3>([](lookup::Lib_FrmCons3& l) {
        QTest::keyClicks(l.CmbSearch.at(0), "Cordoba");
        QTest::keyClick(l.ListView1, Qt::Key_Return);
    });
    QTest::keyClick(w->campo("PROVINCIA"), Qt::Key_F5);
    EXPECT_EQ(w->campo("PROVINCIA")->text(), "2");
    EXPECT_EQ(w->lblDetalle[1]->text(), "Cordoba");
    // A choice from the list counts as confirmed: it shows the description and moves on, as Enter
    // does with a valid code.
    EXPECT_TRUE(w->campo("IVA")->hasFocus());

    // A cancelled look-up changes nothing; a field without a table looks nothing up.
    lookuptest::cuandoSeMuestre<lookup::Lib_FrmCons3>(
        [](lookup::Lib_FrmCons3& l) { QTest::keyClick(l.ListView1, Qt::Key_Escape); });
    w->campo("IVA")->setFocus();
    w->cmdConsultar_Click();
    EXPECT_EQ(w->campo("IVA")->text(), "1");
    w->campo("CONTACTO")->setFocus();
    // The next key acts on the active field, so the test stops here if CONTACTO, index 0, is not
    // the one.
    ASSERT_EQ(w->campoActivo(), 0);
    QTest::keyClick(w->campo("CONTACTO"), Qt::Key_F5);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Ventana, F5OnThePostalCodeFillsTheTownAndTheProvince)
{
    auto w = ventanaActiva(true);
    // Typed beforehand to tell the two routes apart: validating a typed postal code keeps this
    // town, choosing from the list replaces it.
    w->campo("LOCALIDAD")->setText("Escrita");
    w->campo("CPOSTAL")->setFocus();
    lookuptest::cuandoSeMuestre<lookup::Lib_FrmCons3>([](lookup::Lib_FrmCons3& l) {
        QTest::keyClicks(l.CmbSearch.at(0), "La Plata");
        QTest::keyClick(l.ListView1, Qt::Key_Return);
    });
    QTest::keyClick(w->campo("CPOSTAL"), Qt::Key_F5);
    EXPECT_EQ(w->campo("CPOSTAL")->text(), "1900");
    EXPECT_EQ(w->campo("PROVINCIA")->text(), "1");
    EXPECT_EQ(w->lblDetalle[1]->text(), "Buenos Aires");
    // The town chosen in the list replaces the one typed.
    EXPECT_EQ(w->campo("LOCALIDAD")->text(), "La Plata");
}

TEST_F(Ventana, F7RunsTheRegistryQuery)
{
    int consultas = 0;
    // The first action stands in for the registry query and receives the window, whose fields it
    // can fill. The second is null, which the certificate button pressed later must accept.
    setAccionesPadron({[&](FrmCliEventual& v) {
                           ++consultas;
                           v.campo("CONTACTO")->setText("Desde el padron");
                       },
                       nullptr});
    auto w = ventanaActiva(false);
    QTest::keyClick(w->campo("NUMERO_DOCUMENTO"), Qt::Key_F7);
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(w->campo("CONTACTO")->text(), "Desde el padron");
    w->CmdConstancia_Click(); // nothing installed: nothing happens
    // The action holds a reference to the local counter, so it is removed before the test ends.
    setAccionesPadron({});
}

} // namespace
