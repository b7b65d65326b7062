// The article window's data: loading an article by its barcode (fields, list price, VAT, flags,
// picture), the checks of the code, supplier and supplier-article fields, the description labels
// and the F5 look-ups, with the look-up lists' choices scripted.
#include "articulos_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace
{

using namespace articulostest;

// Fixture for the window's tests. It seeds one article with its unit, two rubros, its type and
// three accounts, then opens the window on that data. A test fills a box, runs the field's check
// through validar() or a function key through Form_KeyDown(), and reads the outcome from the
// window's boxes, labels and flags.
class DatosArticulo : public BaseVentana
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first and abrir() last, so the rows are already in the tables when
        // the window opens.
        BaseVentana::SetUp();
        // Codes are stored right-aligned with leading blanks, such as '   3' for rubro 3, while
        // the tests type them without blanks. The zero rate and the two Nulls of the article are
        // the cases the load test checks. The three accounts differ in TipoVista: 'PR', 'CL' and
        // none.
        for (const char* s : {
                 "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra, IDUNIDAD, "
                 "IDRUBRO, IDTIPO, TasaIVA, Costo, Precio1, Exento, Pesable, RutaImagen) VALUES "
                 "('                       42', 'YERBA 1KG', '            7790000000017', 'KG', "
                 "'   3', '   5', 0, 100, 130, 1, NULL, NULL)",
                 "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'KILOGRAMO')",
                 "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion, Pesable) VALUES ('   3', "
                 "'ALMACEN', 0)",
                 "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion, Pesable) VALUES ('   4', "
                 "'CARNES', 1)",
                 "INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('   5', 'ACME')",
                 "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista) VALUES "
                 "('2101001', 'P1', 'PROVEEDOR SA', 'PR')",
                 "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('1101', "
                 "'CLIENTE SA', 'CL')",
                 "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('5101', 'GASTOS')",
             })
            ejecutar(QString::fromUtf8(s));
        abrir();
    }
    // Calls the check directly, so a test needs neither a shown window nor a change of focus to
    // run it. The outcome is left in the window, mainly in HayError.
    void validar(const char* df, const QString& texto)
    {
        box(df)->setText(texto);
        frm->CampoValida(box(df));
    }
};

TEST_F(DatosArticulo, AKnownBarcodeLoadsTheArticle)
{
    // Needed for the focus check near the end: Qt gives the focus to a widget only while its
    // window is shown.
    mostrar(*frm);
    validar("Codigo", QStringLiteral("7790000000017"));
    EXPECT_FALSE(frm->HayError);
    EXPECT_TRUE(frm->ArticuloExistente);
    // Compared as a QVariant so that a value never set does not pass for false, as it would
    // through toBool().
    EXPECT_EQ(frm->ArticuloNuevo, QVariant(false));
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("YERBA 1KG"));
    EXPECT_EQ(lang::Trim(box("IdArticulo")->text()), QStringLiteral("42"));
    EXPECT_EQ(frm->ClasePrecio, QStringLiteral("1"));
    // "Brim_ListaPR" missing: the list query finds nothing and the bound load stays.
    EXPECT_EQ(frm->pIdLista, QStringLiteral(" "));
    EXPECT_EQ(box("TasaIVA")->text(), QStringLiteral("21")); // stored 0: the default rate
    EXPECT_EQ(frm->TasaIvaActual, lang::Currency::fromInt(21));
    EXPECT_EQ(frm->CostoAnterior, lang::Currency::fromInt(100));
    EXPECT_TRUE(frm->ChkFields[0]->isChecked());  // Exento
    EXPECT_FALSE(frm->ChkFields[1]->isChecked()); // Pesable Null
    EXPECT_EQ(frm->TxtDesc[0]->text(), QStringLiteral("ALMACEN"));
    EXPECT_EQ(frm->TxtDesc[1]->text(), QStringLiteral("ACME"));
    EXPECT_EQ(frm->TxtDesc[2]->text(), QStringLiteral("KILOGRAMO"));
    // The reference-price refresh that ends the load replaces the load's message; here no
    // product service is configured.
    EXPECT_TRUE(frm->LblProceso->text().startsWith(
        QStringLiteral("No se ha podido consultar el EAN en el webservice")));
    EXPECT_EQ(frm->Label9->property("Tag").toString(), QStringLiteral("7790000000017"));
    EXPECT_EQ(QApplication::focusWidget(), box("Precio"));
    EXPECT_EQ(frm->imglogo->toolTip(), QString());
}

// Key 118 is F7. The barcode typed before the key survives the reset and is validated again, so
// the typed cost of 1 gives way to the stored 100 and Grabando, set by hand here, comes back
// false.
TEST_F(DatosArticulo, F7ValidatesTheTypedBarcodeAgainAfterAReset)
{
    box("Codigo")->setText(QStringLiteral("7790000000017"));
    box("Costo")->setText(QStringLiteral("1"));
    frm->Grabando = true;
    frm->Form_KeyDown(118, 0);
    EXPECT_EQ(box("Codigo")->text(), QStringLiteral("7790000000017"));
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("YERBA 1KG"));
    EXPECT_EQ(lang::Trim(box("Costo")->text()), QStringLiteral("100"));
    EXPECT_FALSE(frm->Grabando);
    EXPECT_TRUE(frm->ArticuloExistente);
}

TEST_F(DatosArticulo, TheListPriceComesFromTheConfiguredListOrTheArticleRow)
{
    // The list code must match IDLISTA as stored, blanks included.
    config(QStringLiteral("Brim_ListaPR"), QStringLiteral("   1"));
    ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, PRECIO) "
                            "VALUES ('   1', '                       42', 'V', 150)"));
    // Gives the list row two different prices, 150 in PRECIO and 155 in Precio1, so the check
    // below shows which column the load reads. The article's own 130 is a third value and cannot
    // be mistaken for either.
    ejecutar(QStringLiteral("UPDATE V_MA_PRECIOS SET Precio1 = 155"));
    validar("Codigo", QStringLiteral("7790000000017"));
    EXPECT_EQ(frm->pIdLista, QStringLiteral("   1"));
    EXPECT_EQ(frm->campo(QStringLiteral("Precio"))->text().toDouble(), 155.0);
    // The margin is recomputed from the loaded price (exempt: no VAT taken out).
    EXPECT_EQ(box("Utl_P1")->text(), QStringLiteral("55"));

    // With the list emptied, the price falls back to the article row's Precio1 of 130. The window
    // stays open between the two loads, so the setting has to be read again at validation.
    config(QStringLiteral("Brim_ListaPR"), QString());
    validar("Codigo", QStringLiteral("7790000000017"));
    EXPECT_EQ(frm->campo(QStringLiteral("Precio"))->text().toDouble(), 130.0);
}

TEST_F(DatosArticulo, AnUnknownBarcodeIsANewArticle)
{
    // With ChkLimpiar off, the old description is still cleared, but the outcome is told in
    // LblProceso and no reply to a message is prepared.
    frm->ChkLimpiar->setChecked(false);
    box("Descripcion")->setText(QStringLiteral("vieja"));
    validar("Codigo", QStringLiteral("123"));
    EXPECT_TRUE(frm->ArticuloNuevo.toBool());
    EXPECT_FALSE(frm->ArticuloExistente);
    EXPECT_EQ(box("Descripcion")->text(), QString());
    EXPECT_EQ(frm->LblProceso->text(), QStringLiteral("Consultando Base Maestra DESACTIVADA..."));

    frm->ChkLimpiar->setChecked(true);
    box("IdArticulo")->setText(QStringLiteral("9"));
    // The reply is set before validar() because the message opens inside that call.
    testsupport::dialogs().answer(ui::vbOK, "El producto no existe, complete la descripcion");
    validar("Codigo", QStringLiteral("123"));
    EXPECT_EQ(box("IdArticulo")->text(), QString());

    // A code of blanks is no error to answer: the article simply remains marked as new.
    validar("Codigo", QStringLiteral("   "));
    EXPECT_TRUE(frm->ArticuloNuevo.toBool());
}

TEST_F(DatosArticulo, CodeFieldsShowTheirDescriptionOrAskForOne)
{
    mostrar(*frm);
    irA("IdUnidad");
    validar("IdUnidad", QStringLiteral("KG"));
    EXPECT_EQ(frm->lblDesc[2]->text(), QStringLiteral("KILOGRAMO"));
    EXPECT_EQ(frm->TxtDesc[2]->text(), QStringLiteral("KILOGRAMO"));
    // An unknown unit is not an error. The focus moves to the description box beside it, where the
    // user can type the text for the new code.
    validar("IdUnidad", QStringLiteral("ZZ"));
    EXPECT_FALSE(frm->HayError);
    EXPECT_EQ(QApplication::focusWidget(), frm->TxtDesc[2]);

    // The rubro decides "Producto para Balanza"; an unknown rubro leaves it.
    validar("IdRubro", QStringLiteral("4"));
    EXPECT_TRUE(frm->ChkFields[1]->isChecked());
    // Must follow rubro 4, which ticked the box: only from a ticked state does the next check tell
    // "left alone" from "cleared".
    validar("IdRubro", QStringLiteral("99"));
    EXPECT_TRUE(frm->ChkFields[1]->isChecked());
    validar("IdRubro", QStringLiteral("3"));
    EXPECT_FALSE(frm->ChkFields[1]->isChecked());
}

TEST_F(DatosArticulo, TheSupplierMustBeAnAccountOfASupplierOrCustomer)
{
    // P1 is the account's CodigoOpcional. The check accepts it and replaces the text with the
    // account's Codigo, 2101001.
    validar("CuentaProveedor", QStringLiteral("P1"));
    EXPECT_FALSE(frm->HayError);
    EXPECT_EQ(box("CuentaProveedor")->text(), QStringLiteral("2101001"));
    EXPECT_EQ(frm->lblDesc[4]->text(), QStringLiteral("PROVEEDOR SA"));
    validar("CuentaProveedor", QStringLiteral("1101"));
    EXPECT_FALSE(frm->HayError);

    // Two refusals with their own messages: 7777 is in no account, while 5101 exists but has no
    // TipoVista, so it is neither supplier nor customer.
    const std::pair<const char*, const char*> fallas[] = {
        {"7777", "El Codigo Ingresado es inexistente!!!"},
        {"5101", "El Codigo Ingresado no Corresponde a un Proveedor "}};
    for (const auto& [cuenta, mensaje] : fallas) {
        testsupport::dialogs().answer(ui::vbOK, mensaje);
        validar("CuentaProveedor", QLatin1String(cuenta));
        EXPECT_TRUE(frm->HayError) << cuenta;
    }
}

TEST_F(DatosArticulo, ASupplierArticleCodeInUseWarnsOnlyForANewArticle)
{
    // No WHERE is needed, since the fixture seeds a single article. The supplier's code is stored
    // with leading blanks and must still match the typed X-1.
    ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET CuentaProveedor = '2101001', "
                            "CodigoArtProveedor = '                      X-1'"));
    box("CuentaProveedor")->setText(QStringLiteral("2101001"));
    // Both passes use the same supplier and code; the flag alone decides whether the message
    // appears.
    frm->ArticuloExistente = true;
    validar("CodigoArtProveedor", QStringLiteral("X-1"));
    frm->ArticuloExistente = false;
    testsupport::dialogs().answer(ui::vbOK, "ya existe!!!");
    validar("CodigoArtProveedor", QStringLiteral("X-1"));
    // The message is a warning: the field is still accepted.
    EXPECT_FALSE(frm->HayError);
}

TEST_F(DatosArticulo, DescriptionLabelsFollowTheirCodes)
{
    box("IdRubro")->setText(QStringLiteral("4"));
    box("IdTipo")->setText(QStringLiteral("77"));
    box("CuentaProveedor")->setText(QStringLiteral("1101"));
    // Fills the labels from the codes already in the boxes, without running the fields' checks.
    // Labels 0, 1, 2 and 4 belong to rubro, type, unit and supplier.
    frm->VerRelacion();
    EXPECT_EQ(frm->lblDesc[0]->text(), QStringLiteral("CARNES"));
    EXPECT_EQ(frm->lblDesc[1]->text(), QString()); // not in its table
    // No unit was entered, which shows as "..."; a code that is not found, like type 77 above,
    // gives an empty label instead.
    EXPECT_EQ(frm->lblDesc[2]->text(), QStringLiteral("..."));
    EXPECT_EQ(frm->lblDesc[4]->text(), QStringLiteral("CLIENTE SA"));
}

TEST_F(DatosArticulo, F5LooksUpTheFocusedBoxByItsTable)
{
    mostrar(*frm);
    QStringList pedidas;
    // Stands in for the user's choice and notes which table was asked for. The blanks around KG
    // check that the choice is trimmed before it reaches the box.
    frm->setElegirCodigo([&](const QString& tabla) {
        pedidas << tabla;
        return QStringLiteral(" KG ");
    });
    // The article look-up returns an article code, not a barcode. The window has to turn 42 into
    // 7790000000017 for the Codigo box and then load the article.
    frm->setElegirArticulo([] { return QStringLiteral("42"); });

    // Boxes without a table (none, or one blank) have no look-up.
    for (int i : {int(FrmArtAlta::kDescripcion), int(FrmArtAlta::kCodigoArtProveedor)}) {
        // Key 116 is F5. It acts on the box named by IndiceCampoActual, so the test sets the index
        // instead of moving the focus.
        frm->IndiceCampoActual = i;
        frm->Form_KeyDown(116, 0);
    }
    EXPECT_TRUE(pedidas.isEmpty());

    frm->IndiceCampoActual = FrmArtAlta::kIdUnidad;
    frm->Form_KeyDown(116, 0);
    EXPECT_EQ(pedidas, QStringList{QStringLiteral("V_ta_unidad")});
    EXPECT_EQ(box("IdUnidad")->text(), QStringLiteral("KG"));
    EXPECT_EQ(frm->lblDesc[2]->text(), QStringLiteral("KILOGRAMO"));

    frm->IndiceCampoActual = FrmArtAlta::kCodigo;
    frm->Form_KeyDown(116, 0);
    EXPECT_EQ(box("Codigo")->text(), QStringLiteral("7790000000017"));
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("YERBA 1KG"));
    EXPECT_TRUE(frm->ArticuloExistente);

    // Cancelled: nothing changes.
    frm->setElegirArticulo([] { return QString(); });
    box("Codigo")->setText(QStringLiteral("x"));
    // IndiceCampoActual still points to Codigo from the step above, so this F5 opens the article
    // look-up again.
    frm->Form_KeyDown(116, 0);
    EXPECT_EQ(box("Codigo")->text(), QStringLiteral("x"));
}

// A look-up that fails is told by its own cause and number in the common box (it was once
// reported as an overflow, error 6, with the platform's English text).
TEST_F(DatosArticulo, AFailedLookUpIsToldByItsOwnCause)
{
    mostrar(*frm);
    frm->setElegirCodigo([](const QString&) -> QString {
        throw ado::ComError(
            ado::Error{ado::adErrUnspecified, ado::kLostLink, QStringLiteral("08S01"),
                       QStringLiteral("General network error. Check your network "
                                      "documentation."),
                       QStringLiteral("Microsoft OLE DB Provider for SQL Server"), QString()});
    });
    frm->IndiceCampoActual = FrmArtAlta::kIdUnidad;
    testsupport::dialogs().answer(ui::vbAbort);
    frm->Form_KeyDown(116, 0);
    // An ASSERT, because constLast() below must not be called on an empty list.
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    const ui::DialogRecord& d = testsupport::dialogs().shown().constLast();
    EXPECT_TRUE(d.prompt.contains(QStringLiteral("(%1)").arg(ado::adErrUnspecified)))
        << d.prompt.toStdString();
    EXPECT_FALSE(d.prompt.contains(QStringLiteral("network"))) << d.prompt.toStdString();
    EXPECT_FALSE(d.prompt.contains(QStringLiteral("Desbordamiento"))) << d.prompt.toStdString();
    // The error came before any choice was returned, so the box keeps its empty text.
    EXPECT_TRUE(box("IdUnidad")->text().isEmpty());
}

TEST_F(DatosArticulo, ThePictureComesFromTheFolderByTheArticleCode)
{
    QDir(testsupport::programFolder()).mkpath(QStringLiteral("fotos"));
    QImage foto(40, 20, QImage::Format_RGB32);
    foto.fill(Qt::red);
    const QString ruta = testsupport::inProgramFolder(QStringLiteral("fotos/42.jpg"));
    // Stops here if the JPG cannot be written, since the checks below would then fail for a reason
    // unrelated to the window.
    ASSERT_TRUE(foto.save(ruta, "JPG"));
    frm->CarpetaImagenes = QStringLiteral("fotos");
    // The stored path points to another folder. After the load, the box and the tooltip must both
    // name the file under CarpetaImagenes.
    ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = 'c:\\\\viejo\\\\42.jpg'"));
    validar("Codigo", QStringLiteral("7790000000017"));
    EXPECT_FALSE(frm->PicLogo->pixmap().isNull());
    // Both sides go through cleanPath() so that redundant separators do not make equal paths
    // differ.
    EXPECT_EQ(QDir::cleanPath(frm->imglogo->toolTip()), QDir::cleanPath(ruta));
    EXPECT_EQ(QDir::cleanPath(box("RutaImagen")->text()), QDir::cleanPath(ruta));

    // A missing file opens no message: the previous picture is removed and the tooltip says so.
    frm->AsignarFoto(testsupport::inProgramFolder(QStringLiteral("no.jpg")));
    EXPECT_EQ(frm->imglogo->toolTip(), QStringLiteral("No existe el archivo..."));
    EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
}

// A picture file that is no picture: the box names the file in Spanish, the reader's own text
// goes to DMERR.LOG.
TEST_F(DatosArticulo, APictureThatCannotBeReadIsToldInSpanish)
{
    const QString ruta = testsupport::inProgramFolder(QStringLiteral("roto.jpg"));
    // The file exists but holds plain text, so it gets past the case of a missing file and fails
    // when the image is read.
    testsupport::writeBytes(ruta, "no es una imagen");
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("no es una imagen que el programa"));
    frm->AsignarFoto(ruta);
    EXPECT_TRUE(testsupport::dialogs().shown().constLast().prompt.contains(ruta));
    EXPECT_TRUE(QString::fromLatin1(testsupport::readBytes(
                                        testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))))
                    .contains(QStringLiteral("Rutina: - AsignarFoto")));
}

} // namespace
