// Customer and supplier accounts on a real SQLite file: the next code under a prefix, the look-up
// by document number, the rows an account is created with, and the creations that must leave
// nothing behind.
#include "clientes_fixture.h"

#include "customers/cuentas_clientes.h"
#include "platform/sqlite/sqlite_api.h"
#include "platform/ui/dialogs.h"
#include "support/enlace_perdido.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace customers;

namespace
{

// Checks how account codes are numbered and how the window finds or creates customer and supplier
// accounts. A test sets configuration keys, fills the window's fields, calls a click handler or an
// add method, and then compares gCodigo, the window's state and the stored rows. The fixture
// starts with two accounts, customer 112010045 and supplier 211010007, so the next codes are
// 112010046 and 211010008. Expected error boxes get their answer before the call that shows them,
// and counts taken beforehand show whether a refused creation left rows.
class Cuentas : public clientestest::ClientesTest
{
  protected:
    // Fills the window's fields by data field.
    static void llenar(FrmCliEventual& w, std::initializer_list<std::pair<const char*, QString>> v)
    {
        // The text is set without moving the focus, so filling a field does not pass through the
        // keys or the leaving of a field.
        for (const auto& [campo, texto] : v)
            w.campo(QLatin1String(campo))->setText(texto);
    }
    static void segmentos(const QStringList& largos)
    {
        // The order of these keys gives the lists passed in their meaning:
        // {"1","1","2","2","3","0"} sets Digitos_Capitulo to 1 and Digitos_Cuenta to 3.
        const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
        // A list shorter than six would store an empty value for the keys left over, because
        // value() returns an empty string past the end.
        for (int i = 0; i < 6; ++i)
            configurar(QString::fromLatin1(claves[i]), largos.value(i));
    }
    // Counts customers and suppliers together, so the untouched fixture gives 2.
    static int cuentas() { return cuenta("MA_CUENTAS"); }
    static int adicionales() { return cuenta("MA_CUENTASADIC"); }
};

// ---- The next code ----

struct CasoCodigo {
    // Shown by SCOPED_TRACE when an expectation of the case fails.
    const char* caso;
    // Segment lengths in the key order of segmentos().
    QStringList segmentos;
    const char* prefijo;
    QStringList codigos; // customer accounts besides the fixture's 112010045
    const char* esperado;
};

// The cases share one database, so each sets all six lengths again and removes the accounts it
// added.
TEST_F(Cuentas, NextCodeUnderThePrefix)
{
    // In the first case the lengths add up to 9 and the prefix has 5 characters, leaving 4 digits:
    // 0045 plus one gives 0046. In text order 1120199 beats 112010045, since its sixth character
    // is 9 against 0, and 99 plus one is padded to 0100. A suffix of 9999 becomes 10000 and is not
    // cut. In the last case an underscore read as a wildcard would let 11x0099 in as the highest
    // code and give 0100 instead of 0006.
    const CasoCodigo casos[] = {
        {"the highest plus one, to the level's width",
         {"1", "1", "2", "2", "3", "0"},
         "11201",
         {},
         "112010046"},
        {"a shorter code counts in text order",
         {"1", "1", "2", "2", "3", "0"},
         "11201",
         {"1120199"},
         "112010100"},
        {"no code under the prefix yet", {"1", "1", "2", "2", "3", "0"}, "11202", {}, "112020001"},
        {"a full width grows one digit",
         {"1", "1", "2", "2", "3", "0"},
         "11203",
         {"112039999"},
         "1120310000"},
        {"empty prefix and level 0: the bare number",
         {"0", "1", "2", "2", "3", "0"},
         "",
         {},
         "112010046"},
        {"every segment: the whole code's length",
         {"1", "1", "1", "1", "1", "1"},
         "113",
         {},
         "113001"},
        {"the prefix's wildcards are literal",
         {"1", "1", "1", "4", "0", "0"},
         "11_",
         {"11_0005", "11x0099"},
         "11_0006"},
    };
    for (const CasoCodigo& c : casos) {
        SCOPED_TRACE(c.caso);
        segmentos(c.segmentos);
        // Type CL puts the code in the customer list, which is the one read when the second
        // argument of UltimoClienteProveedor is false.
        for (const QString& codigo : c.codigos)
            cuentaExistente(codigo, "X", "CL", "");
        EXPECT_EQ(UltimoClienteProveedor(QString::fromLatin1(c.prefijo), false), c.esperado);
        // Without this, 112039999 would still be there for the empty prefix, whose highest code
        // would then give 112040000 instead of 112010046.
        for (const QString& codigo : c.codigos)
            ejecutar("DELETE FROM MA_CUENTAS WHERE Codigo = '" + codigo + "'");
    }
}

// The same prefix gives two answers: the supplier list already holds 211010007, while the customer
// list has nothing under 21101 and starts at 0001.
TEST_F(Cuentas, NextCodeReadsTheSupplierListForSuppliers)
{
    EXPECT_EQ(UltimoClienteProveedor("21101", true), "211010008");
    EXPECT_EQ(UltimoClienteProveedor("21101", false), "211010001");
}

TEST_F(Cuentas, ALevelShorterThanThePrefixIsReportedAndGivesNoCode)
{
    // With the first length at 0 the prefix 11201 cannot be numbered, even though the other
    // lengths add up to 8.
    segmentos({"0", "1", "2", "2", "3", "0"});
    // The reply is set together with a text expected in the box, and it must be there before the
    // call because the box is answered during it.
    testsupport::dialogs().answer(ui::vbAbort, "no se puede numerar la cuenta nueva");
    EXPECT_EQ(UltimoClienteProveedor("11201", false), "");
    // The title names the function that failed, which tells this box from one raised elsewhere.
    EXPECT_TRUE(testsupport::dialogs().shown().last().title.contains("UltimoClienteProveedor"));

    // Ignore goes on past the failing step: still no code.
    testsupport::dialogs().answer(ui::vbIgnore, "no se puede numerar la cuenta nueva");
    EXPECT_EQ(UltimoClienteProveedor("11201", false), "");
}

TEST_F(Cuentas, TheOtherFormOfADocumentNumber)
{
    // A number with separators loses them, and a bare one is split into its first two characters,
    // up to eight from the third, and its last one. 30712345671 gives 30, 71234567 and 1. The
    // eight digits 12345678 give 12, 345678 and again the final 8, and an empty number leaves just
    // the two dashes.
    const std::pair<const char*, const char*> casos[] = {
        {"30-71234567-1", "30712345671"},
        {"30/71234567.1", "30712345671"},
        {"30712345671", "30-71234567-1"},
        {"12345678", "12-345678-8"},
        {"", "--"},
    };
    for (const auto& [numero, otra] : casos)
        EXPECT_EQ(otraFormaDocumento(numero), otra) << numero;
}

// ---- Finding an account ----

TEST_F(Cuentas, AnExistingCustomerIsFoundByItsNumberInEitherForm)
{
    // The second form also has a blank at each end, so the number must be trimmed before it is
    // compared.
    for (const char* numero : {"30-71234567-1", " 30712345671 "}) {
        auto w = ventana(true);
        // The typed name differs from the stored one, which shows that the number alone decides
        // the match.
        llenar(*w, {{"NUMERO_DOCUMENTO", numero}, {"CONTACTO", "Otro nombre"}});
        w->CmdAceptar_Click();
        EXPECT_EQ(w->gCodigo, "112010045") << numero;
        EXPECT_TRUE(w->Aceptar);
        EXPECT_FALSE(w->isVisible());
    }
    // Still the fixture's two accounts: finding one inserts nothing, though the same button
    // creates an account when the number is unknown.
    EXPECT_EQ(cuentas(), 2);
}

TEST_F(Cuentas, AnExistingSupplierIsFoundByItsNumberInEitherForm)
{
    // The argument false asks for a regular supplier, looked up by the typed number; true would
    // ask for the generic one.
    for (const char* numero : {"20123456786", "20-12345678-6"}) {
        auto w = ventana(false);
        llenar(*w, {{"NUMERO_DOCUMENTO", numero}});
        w->AgregarProveedor(false);
        EXPECT_EQ(w->gCodigo, "211010007") << numero;
    }
    // A customer's number is not looked for among suppliers.
    auto w = ventana(false);
    // This number belongs to customer 112010045, so getting the next supplier code shows that the
    // look-up stays within suppliers.
    llenar(*w, {{"NUMERO_DOCUMENTO", "30712345671"}, {"CONTACTO", "Proveedor nuevo"}});
    w->AgregarProveedor(false);
    EXPECT_EQ(w->gCodigo, "211010008");
}

// ---- Creating an account ----

TEST_F(Cuentas, ANewCustomerGetsTheNextCodeAndBothRows)
{
    // These four keys supply the new row's IdLISTA, CLASE, IDMOTIVOVTA and IDCOND_CPRA_VTA, in
    // that order; the last two are stored right-aligned to four characters.
    configurar("BRIM_LISTAPR", "L2");
    configurar("ClaseDePrecioDefault", "A");
    configurar("MotivoVentasDefault", "7");
    configurar("CondicionVentaDefault", "2");
    // Ten characters more than the stored street keeps, so the expected row ends at 50.
    const QString calle = QString(60, u'x');
    auto w = ventana(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"},
                {"CONTACTO", "Carnes D'Angelo"},
                {"FANTASIA", "La Vaca"},
                {"CALLE", calle},
                {"LOCALIDAD", "  "},
                {"CPOSTAL", "5000"},
                {"PROVINCIA", "2"},
                {"IVA", "6"},
                {"DOCUMENTOTIPO", "80"},
                {"MAIL", "ventas@vaca.com"},
                {"FAX", "  351 555 "}});
    w->CmdAceptar_Click();
    EXPECT_EQ(w->gCodigo, "112010046");
    EXPECT_TRUE(w->Aceptar);
    // CONTACTO becomes the account's description, and its apostrophe must reach the row unchanged.
    // Of the flags read here, LIBRO_IVA_VENTAS alone is 1.
    EXPECT_EQ(fila("SELECT Descripcion, DV, TITULO, AJUSTE, INDICE, BLOQUEO, LIBRO_IVA_COMPRAS, "
                   "LIBRO_IVA_VENTAS, BIENES, DADA_DE_BAJA, TIPOVISTA, CAJAYBANCO FROM MA_CUENTAS "
                   "WHERE Codigo = '112010046'"),
              "Carnes D'Angelo|0|0|0|0|0|0|1|0|0|CL|0");
    // The extra-data CONTACTO comes from FANTASIA, not from the field of the same name. A blank
    // town is stored as a dot. Province and country are right-aligned to four characters, while a
    // customer's document type and VAT condition are padded on the right. The trimmed fax goes to
    // FAX, leaving [fax$] NULL.
    EXPECT_EQ(fila("SELECT CONTACTO, IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, CALLE, CPOSTAL, "
                   "LOCALIDAD, PROVINCIA, PAIS, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, MAIL, FAX, "
                   "[fax$] FROM MA_CUENTASADIC WHERE Codigo = '112010046'"),
              "La Vaca|   2|L2|A|   7|" + std::string(50, 'x') +
                  "|5000|.|   2|   1|80  |20-22333444-5|6   |ventas@vaca.com|351 555|NULL");
    // Found by its number from now on.
    auto otra = ventana(true);
    // The row holds the number with dashes and the search uses it bare; a failed match would
    // create 112010047 instead.
    llenar(*otra, {{"NUMERO_DOCUMENTO", "20223334445"}});
    otra->AgregarCliente(false);
    EXPECT_EQ(otra->gCodigo, "112010046");
}

TEST_F(Cuentas, ANewSupplierFallsBackOnItsDefaults)
{
    // A purchase reason of 0 counts as not set: the row below gets 1 in IdMotivoCpra.
    configurar("MotivoComprasDefault", "0");
    auto w = ventana(false);
    // IVA and DOCUMENTOTIPO are emptied on purpose, so that the values stored come from the
    // fallback and not from what the window loaded.
    llenar(*w, {{"NUMERO_DOCUMENTO", "27-11222333-4"},
                {"CONTACTO", "Hacienda Norte"},
                {"PROVINCIA", " "},
                {"IVA", ""},
                {"DOCUMENTOTIPO", ""},
                {"FAX", " 11 4444 "}});
    w->CmdAceptar_Click();
    EXPECT_EQ(w->gCodigo, "211010008");
    EXPECT_EQ(fila("SELECT Descripcion, TIPOVISTA, LIBRO_IVA_VENTAS FROM MA_CUENTAS WHERE Codigo "
                   "= '211010008'"),
              "Hacienda Norte|PR|1");
    // Suppliers differ from customers here: blank codes fall back on 1, document type and VAT
    // condition are right-aligned, and the fax goes to [fax$], with FAX and MAIL left NULL. The
    // sales reason stays NULL because a supplier has a purchase reason instead.
    EXPECT_EQ(fila("SELECT CONTACTO, IDCOND_CPRA_VTA, IdLISTA, CLASE, IdMotivoCpra, IDMOTIVOVTA, "
                   "CALLE, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, "
                   "IVA, FCC_Sin_OC, [fax$], FAX, MAIL FROM MA_CUENTASADIC WHERE Codigo = "
                   "'211010008'"),
              ".|   1|||   1|NULL|.|1|.|   1|   1|   1|27-11222333-4|   1|1|11 4444|NULL|NULL");
}

// With no default configured, a customer gets blanks of the column's width, four for the condition
// and the reason and one for the list and the class, where a supplier would get 1.
TEST_F(Cuentas, AMissingCustomerKeyWritesItsBlank)
{
    auto w = ventana(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"}, {"CONTACTO", "Sin claves"}});
    w->AgregarCliente(false);
    EXPECT_EQ(fila("SELECT IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA FROM MA_CUENTASADIC "
                   "WHERE Codigo = '112010046'"),
              "    | | |    ");
}

TEST_F(Cuentas, AnEmptyNumberIsNotLookedUpAndCreatesTheAccount)
{
    // This account has an empty number too, so looking up the blank one typed below could return
    // it instead of creating Mostrador.
    cuentaExistente("112010050", "SIN NUMERO", "CL", "");
    auto w = ventana(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "  "}, {"CONTACTO", "Mostrador"}});
    w->AgregarCliente(false);
    // Numbering goes on from the highest code, 112010050, and does not fill the gap after
    // 112010045.
    EXPECT_EQ(w->gCodigo, "112010051");
    EXPECT_EQ(fila("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = '112010051'"), "Mostrador");
}

TEST_F(Cuentas, TheGenericCustomerIsLookedUpByItsOwnNumber)
{
    // The typed number belongs to a regular customer: the generic account is created anyway.
    auto w = ventana(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "30712345671"}, {"PROVINCIA", "2"}});
    w->AgregarCliente(true);
    EXPECT_EQ(w->gCodigo, "112010046");
    // Document type 3, VAT condition 3 and the number 99999999995 are fixed for the generic
    // customer, but the typed province 2 is kept.
    EXPECT_EQ(fila("SELECT c.Descripcion, a.CONTACTO, a.CALLE, a.CPOSTAL, a.LOCALIDAD, "
                   "a.PROVINCIA, a.DOCUMENTO_TIPO, a.NUMERO_DOCUMENTO, a.IVA, a.MAIL, a.FAX "
                   "FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.Codigo = c.Codigo WHERE "
                   "c.Codigo = '112010046'"),
              "Consumidor Final||.|1|.|   2|3   |99999999995|3   ||");
    // Once it exists it is found by that number.
    w->AgregarCliente(true);
    EXPECT_EQ(w->gCodigo, "112010046");
    // The two fixture accounts plus one generic: the second call added no row.
    EXPECT_EQ(cuentas(), 3);
}

TEST_F(Cuentas, TheGenericSupplierHasFixedData)
{
    auto w = ventana(false);
    // The typed number is that of supplier 211010007, and neither it nor the province or the fax
    // reaches the generic row, which has 11111, province 1 and an empty fax.
    llenar(*w, {{"NUMERO_DOCUMENTO", "20123456786"}, {"PROVINCIA", "2"}, {"FAX", "123"}});
    w->AgregarProveedor(true);
    EXPECT_EQ(w->gCodigo, "211010008");
    EXPECT_EQ(fila("SELECT c.Descripcion, a.CONTACTO, a.PROVINCIA, a.DOCUMENTO_TIPO, "
                   "a.NUMERO_DOCUMENTO, a.IVA, a.FCC_Sin_OC, a.[fax$] FROM MA_CUENTAS c JOIN "
                   "MA_CUENTASADIC a ON a.Codigo = c.Codigo WHERE c.Codigo = '211010008'"),
              "Proveedores Varios|.|   1|   1|11111|   1|1|");
}

TEST_F(Cuentas, AnExistingExtraDataRowIsLeftAsItWas)
{
    // The row has no account of its own, so numbering does not see it and still hands out
    // 112010046.
    ejecutar("INSERT INTO MA_CUENTASADIC (Codigo, CONTACTO) VALUES ('112010046', 'HUERFANO')");
    auto w = ventana(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"}, {"CONTACTO", "Nuevo"}});
    w->AgregarCliente(false);
    EXPECT_EQ(w->gCodigo, "112010046");
    EXPECT_EQ(fila("SELECT CONTACTO FROM MA_CUENTASADIC WHERE Codigo = '112010046'"), "HUERFANO");
}

// ---- Creations that leave nothing ----

TEST_F(Cuentas, ACodeStillTakenAfterTheSecondTryCreatesNothing)
{
    // An account outside the customer list holds the next code, so it is computed again alike.
    cuentaExistente("112010046", "OTRA", "PR", "");
    // Counted after the blocking account is added, so that a difference can come from the creation
    // alone.
    const int antes = cuentas();
    auto w = ventanaActiva(true);
    // A code left from before must be cleared by the failure, or it would pass for the new
    // account's code.
    w->gCodigo = "previo";
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"}, {"CONTACTO", "Nuevo"}});
    testsupport::dialogs().answer(ui::vbOK, "El código 112010046 ya existe");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->gCodigo, "");
    EXPECT_FALSE(w->Aceptar);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->LblProceso->text(), "El código 112010046 ya existe: no se creó la cuenta");
    EXPECT_EQ(cuentas(), antes);
}

TEST_F(Cuentas, ACodeLongerThanTheLevelIsRefused)
{
    // The next number is 10000, which makes a ten-character code where the lengths allow nine.
    // UltimoClienteProveedor returns such a code, and the creation is what refuses it.
    cuentaExistente("112019999", "LLENO", "CL", "");
    const int antes = cuentas();
    auto w = ventanaActiva(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"}, {"CONTACTO", "Nuevo"}});
    testsupport::dialogs().answer(ui::vbOK, "El código 1120110000 excede el largo");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->gCodigo, "");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->LblProceso->text().startsWith("El código 1120110000 excede"));
    EXPECT_EQ(cuentas(), antes);
}

TEST_F(Cuentas, AFailedExtraDataInsertUndoesTheAccountRow)
{
    {
        // A second connection to the same file adds a trigger that refuses every extra-data row.
        sqlite3* db = nullptr;
        // The block limits this db, which hides the fixture's db() used at the end of the test.
        // The trigger is stored in the file, so it also acts on the window's connection after this
        // one is closed.
        ASSERT_EQ(
            sqlite3_open(
                QDir(testsupport::programFolder()).filePath("suite.db").toUtf8().constData(), &db),
            SQLITE_OK);
        // RAISE(ABORT) undoes the failing insert but leaves the transaction open with its earlier
        // changes, so the account row goes away only if the creation itself rolls back.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER rechazo BEFORE INSERT ON MA_CUENTASADIC BEGIN "
                               "SELECT RAISE(ABORT, 'datos adicionales rechazados'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const int antes = cuentas();
    auto w = ventanaActiva(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"}, {"CONTACTO", "Nuevo"}});
    testsupport::dialogs().answer(ui::vbOK, "datos adicionales rechazados");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->gCodigo, "");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->LblProceso->text().contains("datos adicionales rechazados"));
    EXPECT_EQ(cuentas(), antes);
    // A transaction left open here would take in whatever the connection writes next.
    EXPECT_EQ(db().gCnn.transactionCount(), 0);
}

TEST_F(Cuentas, NoCodeFromTheNumberingCreatesNothing)
{
    // The first length at 0 makes the numbering fail before there is any code to insert.
    segmentos({"0", "1", "2", "2", "3", "0"});
    const int antes = cuentas();
    auto w = ventanaActiva(true);
    llenar(*w, {{"NUMERO_DOCUMENTO", "20-22333444-5"}, {"CONTACTO", "Nuevo"}});
    testsupport::dialogs().answer(ui::vbAbort, "no se puede numerar la cuenta nueva");
    w->CmdAceptar_Click();
    EXPECT_EQ(w->gCodigo, "");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->LblProceso->text().isEmpty());
    EXPECT_EQ(cuentas(), antes);
    EXPECT_EQ(adicionales(), 2);
}

} // namespace

// Wherever the link to the database is lost during a creation and however the boxes are
// answered, an account is written whole or not at all, and a code is handed back only for rows
// that are there.
TEST_F(Cuentas, ALinkLostAnywhereLeavesNoAccountHalfWritten)
{
    // Declared outside the three steps because the first builds the window, the second creates the
    // account and the third checks it.
    std::unique_ptr<customers::FrmCliEventual> w;
    int antes = 0;
    int n = 0;
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             w = ventana(true);
             // A new number for each run, 20-22333400-5 and then 20-22333401-5; with a repeated
             // one, an account written by an earlier run would be found and nothing created.
             llenar(*w, {{"NUMERO_DOCUMENTO", QStringLiteral("20-%1-5").arg(22333400 + n++)},
                         {"CONTACTO", "Carnes del Sur"}});
             // Taken again in each preparation, as earlier runs may have added accounts.
             antes = cuentas();
         },
         [&] { w->AgregarCliente(false); },
         [&](const testsupport::Corte&) {
             // Both directions are checked: no customer without extra data here, and no extra data
             // without its account below.
             EXPECT_EQ(fila("SELECT COUNT(*) FROM MA_CUENTAS c WHERE c.TIPOVISTA = 'CL' AND NOT "
                            "EXISTS (SELECT 1 FROM MA_CUENTASADIC a WHERE a.Codigo = c.Codigo)"),
                       "0");
             EXPECT_EQ(fila("SELECT COUNT(*) FROM MA_CUENTASADIC a WHERE NOT EXISTS "
                            "(SELECT 1 FROM MA_CUENTAS c WHERE c.Codigo = a.Codigo)"),
                       "0");
             if (w->gCodigo.isEmpty()) {
                 EXPECT_EQ(cuentas(), antes); // a creation reported failed wrote nothing
             } else {
                 EXPECT_EQ(fila(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS c JOIN "
                                               "MA_CUENTASADIC a ON a.Codigo = c.Codigo WHERE "
                                               "c.Codigo = '%1'")
                                    .arg(w->gCodigo)),
                           "1");
             }
         }});
    // A sweep that cut the link in too few places would pass the checks above without having
    // tested much.
    EXPECT_GE(posiciones, 5);
}
