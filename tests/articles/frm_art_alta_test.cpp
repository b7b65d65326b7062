// The article window as a whole: its reset with and without "Mantener valores al grabar", the
// options read at load, the per-user options stored and restored across windows, the keys seen
// before the focused control, and what F2 and Esc hand back to the host.
#include "articles/abrir_articulo.h"
#include "articulos_fixture.h"

#include "core/utilidades/globales.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace
{

using namespace articulostest;

// Shared helpers for the tests below: one fills the window with leftovers for a reset to remove,
// the other reads the keep-values option straight from the settings file instead of from the check
// box.
class VentanaArticulos : public BaseVentana
{
  protected:
    // Leaves a trace in each place the reset tests look at: boxes, the three description boxes,
    // check boxes, picture, progress label, the Grabando flag and the previous price. TasaIVA is
    // left out on purpose, because a reset writes a rate into it instead of emptying it.
    void llenar()
    {
        const char* campos[] = {
            "Codigo",          "Descripcion",        "Precio",     "Costo",
            "Utl_P1",          "IdUnidad",           "IdRubro",    "IdTipo",
            "CuentaProveedor", "CodigoArtProveedor", "RutaImagen", "IdArticulo"};
        // valorDe keeps two letters and adds a 9, so Precio gets "Pr9" and IdUnidad "Id9": three
        // characters, which still fit the four-character code boxes.
        for (const char* df : campos)
            box(df)->setText(valorDe(df));
        for (int i = 0; i < 3; ++i)
            frm->TxtDesc[i]->setText(QStringLiteral("d"));
        for (QCheckBox* c : frm->ChkFields)
            c->setChecked(true);
        frm->PicLogo->setPixmap(QPixmap(10, 10));
        frm->LblProceso->setText(QStringLiteral("algo"));
        frm->Grabando = true;
        frm->PrecioAnterior = lang::Currency::fromInt(3);
    }
    // A value that fits every box (codes hold 4 characters).
    static QString valorDe(const char* df) { return QString::fromLatin1(df).left(2) + "9"; }
    // The default "(nada)" differs from both stored values, so a key that was never written cannot
    // pass for a "0".
    static QString ini()
    {
        return core::gIni().LeerValor(QStringLiteral("QV710ap.INI"),
                                      QStringLiteral("PC1|ANALimpiarPantallaDeArticulos"),
                                      QStringLiteral("Valor"), QStringLiteral("(nada)"));
    }
};

TEST_F(VentanaArticulos, ResetKeepingValuesEmptiesOnlyTheArticleCodeAndTheReadings)
{
    abrir();
    // A ticked ChkLimpiar keeps the values and an unticked one clears them; the next test runs the
    // opposite case.
    frm->ChkLimpiar->setChecked(true);
    frm->ChkBuscarImagen->setChecked(true);
    llenar();
    frm->Inicializa();
    EXPECT_EQ(box("IdArticulo")->text(), QString());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frm->TxtDesc[i]->text(), QString());
    // ChkBuscarImagen must stay out of ChkFields: these boxes describe the article and are
    // unticked by a reset, while that one is a user's option and is expected ticked further down.
    for (QCheckBox* c : frm->ChkFields)
        EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
    EXPECT_EQ(frm->LblProceso->text(), QString());
    EXPECT_FALSE(frm->Grabando);
    EXPECT_TRUE(frm->PrecioAnterior.isZero());
    EXPECT_EQ(box("TasaIVA")->text(), QStringLiteral("21"));
    for (const char* df :
         {"Codigo", "Descripcion", "Precio", "Costo", "Utl_P1", "IdUnidad", "IdRubro", "IdTipo",
          "CuentaProveedor", "CodigoArtProveedor", "RutaImagen"})
        EXPECT_EQ(box(df)->text(), valorDe(df)) << df;
    EXPECT_TRUE(frm->ChkBuscarImagen->isChecked());
}

TEST_F(VentanaArticulos, ResetWithoutKeepingValuesClearsTheArticleButNotTheUsersOptions)
{
    abrir();
    frm->ChkLimpiar->setChecked(false);
    frm->ChkBuscarImagen->setChecked(true);
    frm->ChkOrdenDP->setChecked(true);
    llenar();
    frm->Inicializa();
    // The VAT box is skipped because the reset puts the rate back into it; an empty text there
    // would be wrong. The object name in the message tells which box kept its text.
    for (QLineEdit* t : frm->txtFields)
        if (t != box("TasaIVA")) {
            EXPECT_EQ(t->text(), QString()) << t->objectName().toStdString();
        }
    EXPECT_EQ(box("TasaIVA")->text(), QStringLiteral("21"));
    EXPECT_TRUE(frm->ChkBuscarImagen->isChecked());
    EXPECT_TRUE(frm->ChkOrdenDP->isChecked());
    EXPECT_FALSE(frm->ChkLimpiar->isChecked());
}

TEST_F(VentanaArticulos, TheVatBoxShowsTheLastArticlesRateOnceOneWasLoaded)
{
    abrir();
    EXPECT_EQ(box("TasaIVA")->text(), QStringLiteral("21"));
    // The rate is parsed with a decimal point but shown with a comma, so 10.5 must come out as
    // "10,5". The reset takes it from TasaIvaActual and no longer falls back on 21.
    frm->TasaIvaActual = *lang::Currency::parse(QStringLiteral("10.5"));
    frm->Inicializa();
    EXPECT_EQ(box("TasaIVA")->text(), QStringLiteral("10,5"));
}

TEST_F(VentanaArticulos, ThePriceListCaptionAndTheVatNotice)
{
    abrir();
    // With no list configured the id is one blank. The caption is "Lista: ", the id, a blank and
    // the name, so a blank id and an empty name leave three blanks after the colon.
    EXPECT_EQ(frm->pIdLista, QStringLiteral(" "));
    EXPECT_EQ(frm->LblLista->text(), QStringLiteral("Lista:   "));
    // isHidden() tells whether the label itself was hidden, so it gives a useful answer even
    // though the window has not been shown; isVisible() would be false either way.
    EXPECT_TRUE(frm->lblPreciosIva->isHidden());

    // These settings change while the window is open, and the reset alone must pick them up. The
    // setting holds "1" and the table "   1", so the name is found only if the id is padded for
    // the search; "si" in lower case must count as yes.
    config(QStringLiteral("Brim_ListaPR"), QStringLiteral("1"));
    ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IdLista, Nombre) VALUES ('   1', "
                            "'Minorista')"));
    config(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("si"));
    frm->Inicializa();
    EXPECT_EQ(frm->pIdLista, QStringLiteral("1"));
    EXPECT_EQ(frm->LblLista->text(), QStringLiteral("Lista: 1 Minorista"));
    EXPECT_TRUE(frm->PreciosConIva);
    EXPECT_FALSE(frm->lblPreciosIva->isHidden());

    // RETAIL shows the notice whatever the VAT option says.
    config(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("NO"));
    config(QStringLiteral("RETAIL"), QStringLiteral("SI"));
    frm->Inicializa();
    EXPECT_TRUE(frm->ModoRetail);
    EXPECT_FALSE(frm->lblPreciosIva->isHidden());
}

TEST_F(VentanaArticulos, PonerCodigoPutsTheTrimmedCodeAndEmptiesIt)
{
    abrir();
    frm->CodArtNuevo = QStringLiteral("  7790001  ");
    frm->PonerCodigo();
    EXPECT_EQ(box("Codigo")->text(), QStringLiteral("7790001"));
    EXPECT_EQ(frm->CodArtNuevo, QString());
    // The first call used up CodArtNuevo, so a second call writes an empty text over the code
    // instead of leaving the old one in the box.
    frm->PonerCodigo();
    EXPECT_EQ(box("Codigo")->text(), QString());
}

TEST_F(VentanaArticulos, LoadReadsThePictureFolderTheScaleDigitsAndTheBanner)
{
    config(QStringLiteral("RutaImagenes"), QStringLiteral("  fotos  "));
    // The expected number is the count of C in the mask, in either case: "ccc" gives 3 and "PCcP"
    // gives 2. A mask without a C, or an empty one, gives 5.
    const std::pair<const char*, int> casos[] = {
        {"", 5}, {"XYZ", 5}, {"2PPPPPCCCCCD", 5}, {"ccc", 3}, {"PCcP", 2}};
    for (const auto& [tipo, digitos] : casos) {
        // The mask is read at load, so it has to be stored before the window is opened, and each
        // case needs a window of its own.
        config(QStringLiteral("TIPOEAN"), QLatin1String(tipo));
        abrir();
        EXPECT_EQ(frm->DigitosCodigoBalanza, digitos) << tipo;
    }
    EXPECT_EQ(frm->CarpetaImagenes, QStringLiteral("fotos"));
    EXPECT_FALSE(frm->Label1->isHidden());
    abrir(true);
    EXPECT_TRUE(frm->Label1->isHidden());
}

TEST_F(VentanaArticulos, TheKeepValuesOptionComesFromTheSettingsFileAndGoesBack)
{
    abrir();
    EXPECT_FALSE(frm->ChkLimpiar->isChecked());
    EXPECT_EQ(ini(), QStringLiteral("0")); // the change at load is written back
    // Ticking the box is enough to write the file; no save or close is needed. The window opened
    // next then starts from that "1".
    frm->ChkLimpiar->setChecked(true);
    EXPECT_EQ(ini(), QStringLiteral("1"));
    abrir();
    EXPECT_TRUE(frm->ChkLimpiar->isChecked());
}

TEST_F(VentanaArticulos, OptionsAreStoredPerUserAndRestoredInANewWindow)
{
    abrir();
    // The window has to be shown, not just loaded, because the per-user options are restored when
    // it is activated.
    mostrar(*frm);
    frm->ChkOrdenDP->setChecked(true);
    frm->ChkBuscarImagen->setChecked(true);
    // The row must exist as soon as the box is ticked, while the window is still open, and it
    // carries the session user.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = "
                                   "'ChkOrdenDP' AND USUARIO = 'ana'"))
                  .toString(),
              QStringLiteral("1"));
    // The key goes to a text box, yet the window acts on it: Esc unloads the window with pAceptar
    // false, and by then one Height row is stored for the user.
    QTest::keyClick(box("Codigo"), Qt::Key_Escape);
    EXPECT_FALSE(frm->cargada());
    EXPECT_FALSE(frm->pAceptar);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE PROPIEDAD = "
                                   "'Height' AND USUARIO = 'ana'"))
                  .toInt(),
              1);

    abrir();
    EXPECT_FALSE(frm->ChkOrdenDP->isChecked()); // restored on activation, not at load
    mostrar(*frm);
    EXPECT_TRUE(frm->ChkOrdenDP->isChecked());
    EXPECT_TRUE(frm->ChkBuscarImagen->isChecked());
    EXPECT_FALSE(frm->ChkControlPrecios->isChecked());
    frm->hide();
    frm->Descargar();

    // The user changes between two windows, after the previous one was unloaded. beto has no
    // stored rows, so ana's tick must not show up in his window.
    core::sesion().gUsuarioSesion = QStringLiteral("beto");
    abrir();
    mostrar(*frm);
    EXPECT_FALSE(frm->ChkOrdenDP->isChecked());
}

TEST_F(VentanaArticulos, AConfiguredMasterBaseTicksItsBoxAtEveryLoad)
{
    abrir();
    mostrar(*frm);
    // Ticking and unticking leaves the box off before the window closes. The window opened after
    // the service is configured must tick it all the same, so the configuration wins over what the
    // user left.
    frm->ChkBaseMaestra->setChecked(true);
    frm->ChkBaseMaestra->setChecked(false);
    frm->cmdCancelar_Click();
    config(QStringLiteral("WSArticulos"), QStringLiteral("http://127.0.0.1:1/"));
    abrir();
    mostrar(*frm);
    EXPECT_TRUE(frm->ChkBaseMaestra->isChecked());
}

TEST_F(VentanaArticulos, F2WithoutDescriptionSavesNothingAndHides)
{
    abrir();
    mostrar(*frm);
    bool llamado = false;
    frm->setGrabacion([&](FrmArtAlta&) { llamado = true; });
    // The tag holds a barcode from an earlier look-up. It must not reach the host when nothing was
    // saved, hence the empty CodArtNuevo below.
    frm->Label9->setProperty("Tag", QStringLiteral("7790000000001"));
    box("Descripcion")->setText(QStringLiteral("   "));
    QTest::keyClick(box("Descripcion"), Qt::Key_F2);
    EXPECT_FALSE(llamado);
    // pAceptar is true although nothing was saved, so a host cannot take it as proof of a new
    // article; it has to look at CodArtNuevo too. The window is hidden but still loaded, which
    // keeps these fields readable.
    EXPECT_TRUE(frm->pAceptar);
    EXPECT_EQ(frm->CodArtNuevo, QString());
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(frm->cargada());
}

TEST_F(VentanaArticulos, F2FromALookUpSavesResetsAndStays)
{
    abrir(true);
    mostrar(*frm);
    // This tag differs from the barcode typed below, so the final check shows that the code handed
    // back is the one the save recorded and not the tag.
    frm->Label9->setProperty("Tag", QStringLiteral("111"));
    // Stands in for the save. It records the barcode while the box still has it, since the reset
    // that follows a good save empties the box. The article code is padded to 25 characters and
    // appears that way in the message.
    frm->setGrabacion([](FrmArtAlta& f) {
        f.CodArtNuevo = QStringLiteral("                       42");
        f.CodigoBarraGrabado = f.campo(QStringLiteral("Codigo"))->text();
    });
    box("Codigo")->setText(QStringLiteral("7791234567890"));
    box("Descripcion")->setText(QStringLiteral("Yerba"));
    QTest::keyClick(box("Descripcion"), Qt::Key_F2);
    EXPECT_TRUE(frm->pAceptar);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->LblProceso->text(),
              QStringLiteral("Se ha grabado correctamente el articulo                        42"));
    EXPECT_EQ(frm->CodArtNuevo, QStringLiteral("7791234567890"));
    EXPECT_EQ(box("Descripcion")->text(), QString()); // reset, "Mantener" unticked
    EXPECT_FALSE(frm->Grabando);
    EXPECT_EQ(QApplication::focusWidget(), box("Codigo"));
}

TEST_F(VentanaArticulos, AFailedSaveKeepsTheEntryAndHandsBackNoCode)
{
    abrir(true);
    frm->setGrabacion([](FrmArtAlta& f) {
        // HayError is how the save routine reports a failure. The window then skips its reset, so
        // Grabando stays true and the description stays typed for another try.
        f.HayError = true;
        f.CodigoBarraGrabado.clear();
    });
    box("Descripcion")->setText(QStringLiteral("Yerba"));
    frm->CmdAlta_Click();
    EXPECT_TRUE(frm->pAceptar);
    EXPECT_TRUE(frm->Grabando);
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("Yerba"));
    EXPECT_EQ(frm->CodArtNuevo, QString());
    EXPECT_EQ(frm->LblProceso->text(), QString());

    // With no routine of the host's the window's own save writes the article.
    frm->setGrabacion({});
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HayError);
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_ARTICULOS WHERE DESCRIPCION = 'Yerba'")), 1);
}

TEST_F(VentanaArticulos, AHostOpensTheWindowAndReadsWhatF2AndEscHandBack)
{
    // Builds the callback that prepares the window for the host: it installs a save that reports
    // barcode 555, types a description so that F2 has something to save, and queues the key.
    const auto pulsar = [](Qt::Key tecla) {
        return [tecla](FrmArtAlta& f) {
            f.setGrabacion([](FrmArtAlta& g) { g.CodigoBarraGrabado = QStringLiteral("555"); });
            f.campo(QStringLiteral("Descripcion"))->setText(QStringLiteral("Sal"));
            // The key must not be sent right here, as the window is still being prepared. A zero
            // timer fires once the event loop runs, and using the window as context drops the
            // timer if the window is destroyed first.
            QTimer::singleShot(
                0, &f, [&f, tecla] { QTest::keyClick(f.campo(QStringLiteral("Codigo")), tecla); });
        };
    };
    auto r =
        articulos::abrirFrmArtAlta(nullptr, false, QStringLiteral(" 555 "), pulsar(Qt::Key_F2));
    EXPECT_TRUE(r.pAceptar);
    EXPECT_EQ(r.CodArtNuevo, QStringLiteral("555"));
    EXPECT_EQ(r.pIdLista, QStringLiteral(" "));

    r = articulos::abrirFrmArtAlta(nullptr, false, QString(), pulsar(Qt::Key_Escape));
    EXPECT_FALSE(r.pAceptar);
    EXPECT_EQ(r.CodArtNuevo, QString());
}

TEST_F(VentanaArticulos, EnterInTheDescriptionGoesToThePriceWithDescriptionAndPrice)
{
    abrir();
    mostrar(*frm);
    irA("Descripcion");
    QTest::keyClick(box("Descripcion"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("TasaIVA"));

    // Same key, same box: ChkOrdenDP alone changes the next stop from the VAT rate to the price,
    // and IndiceCampoActual has to follow the focus.
    frm->ChkOrdenDP->setChecked(true);
    irA("Descripcion");
    QTest::keyClick(box("Descripcion"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("Precio"));
    EXPECT_EQ(frm->IndiceCampoActual, int(FrmArtAlta::kPrecio));
}

TEST_F(VentanaArticulos, PriceControlModeSendsEveryBoxBackToTheBarcode)
{
    abrir();
    mostrar(*frm);
    frm->ChkControlPrecios->setChecked(true);
    // The focus is asked for in code, without a key, so the way back to the barcode depends on the
    // focus change itself.
    box("Costo")->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), box("Codigo"));
}

TEST_F(VentanaArticulos, ACostConfirmedWithAKeyStaysWhenItFailsAndIsNotValidatedAgainOnLeaving)
{
    abrir();
    mostrar(*frm);
    irA("Costo");
    // Eleven characters, one over the limit of 10 named in the message. Return validates the box,
    // the message is answered, and the focus stays where it was.
    box("Costo")->setText(QStringLiteral("12345678901"));
    testsupport::dialogs().answer(ui::vbOK, "COSTO, limite 10");
    QTest::keyClick(box("Costo"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("Costo"));
    box("Utl_P1")->setFocus(); // validated already in this visit: no second message
    EXPECT_EQ(QApplication::focusWidget(), box("Utl_P1"));
}

} // namespace
