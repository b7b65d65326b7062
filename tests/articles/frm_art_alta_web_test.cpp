// The article window's web look-ups against a loopback server: the older master base (hit, empty,
// refused connection, a page that is no JSON), the product-information service's full look-up
// and its failure, the picture cached under the barcode, and the reference-price list.
#include "articulos_fixture.h"
#include "support/http_server.h"

#include "core/utilidades/globales.h"
#include "media/pictures/imagen_upc.h"
#include "platform/install_settings.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>

namespace
{

using namespace articulostest;
using testsupport::HttpAnswer;

// Both arguments are pasted in as raw JSON: a picture name needs its own quotes, as in "p.png"
// with them, while null goes without. precios is a whole array, empty by default.
QByteArray producto(const QByteArray& imagen, const QByteArray& precios = "[]")
{
    return R"({"data":{"description":"Yerba Mate 1kg","imageLinkToDownload":null,"imageName":)" +
           imagen +
           R"(,"descriptionBrand":"La Huerta","descriptionUnitOfMeasurement":"KG","prices":)" +
           precios + "}}";
}

// The date is counted back from today, so the offers keep their age whatever day the tests run.
// precio is text so that the JSON number appears as written, for instance 12.5.
QByteArray oferta(const char* comercio, int diasAtras, const char* precio, int cantidad,
                  bool disponible)
{
    const QByteArray fecha =
        QDate::currentDate().addDays(-diasAtras).toString(Qt::ISODate).toLatin1();
    return QByteArray(R"({"commerce":")") + comercio + R"(","priceDate":")" + fecha +
           R"(","isAvailable":)" + (disponible ? "true" : "false") + R"(,"availableQuantity":)" +
           QByteArray::number(cantidad) + R"(,"currentPrice":)" + precio + R"(,"url":"https://)" +
           comercio + R"(.example/o"})";
}

// A picture file's bytes in `formato`.
QByteArray imagen(const char* formato = "JPG", QSize tamano = QSize(8, 8))
{
    // The size matters to callers: a picture of unusual dimensions shows which server route it
    // came from.
    QImage img(tamano, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

QByteArray jpeg()
{
    return imagen();
}

// Opens the article window against a local server that answers for both look-up services. Each
// test replaces just the routes it cares about and then reads the window, the requests received or
// the files left in the cache folder.
class WebArticulo : public BaseVentana
{
  protected:
    void SetUp() override
    {
        BaseVentana::SetUp();
        ASSERT_TRUE(server.listen());
        QDir(testsupport::programFolder()).mkpath(QStringLiteral("cache"));
        // The server must already be listening, because its base address goes into the settings,
        // and the settings must be stored before the window opens at the end, since the
        // master-base box is ticked at load.
        config(QStringLiteral("WSArticulos"), server.baseUrl() + QStringLiteral("/ws/"));
        config(QStringLiteral("WS_PRODUCTINFO_URL"), server.baseUrl());
        config(QStringLiteral("WS_PRODUCTINFO_API_KEY"), QStringLiteral("clave"));
        config(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY"),
               testsupport::inProgramFolder(QStringLiteral("cache")));
        // The process-wide Temp variable points into the test's own folder for the duration of a
        // test and is unset in TearDown, so that later tests do not inherit it.
        qputenv("Temp", testsupport::inProgramFolder(QStringLiteral("cache")).toLocal8Bit());
        server.route("/ProductInfo/", HttpAnswer::json(producto("null")));
        // Shop icons are answered with not found by default, so the reference list has to be built
        // without them.
        server.route("/CommerceFavIcon/", HttpAnswer::notFound());
        server.route("/ProductImage/", HttpAnswer::binary(jpeg(), "image/jpeg"));
        abrir();
        ASSERT_TRUE(frm->ChkBaseMaestra->isChecked()); // WSArticulos configured
    }
    void TearDown() override
    {
        qunsetenv("Temp");
        BaseVentana::TearDown();
    }
    // Runs the barcode validation directly, without focus changes or key presses, so the requests
    // and messages that follow come from that one call.
    void validarBarra(const char* barra)
    {
        box("Codigo")->setText(QLatin1String(barra));
        frm->CampoValida(box("Codigo"));
    }
    // Paths in the order the server received them. Tests use the position to check which service
    // was asked first and the count to check that nothing was asked twice.
    QStringList caminos() const
    {
        QStringList s;
        for (const auto& r : server.requests())
            s << QString::fromLatin1(r.path);
        return s;
    }

    testsupport::HttpServer server;
};

// "Descargar imagen " ticked: a barcode without a picture on screen fetches its picture from the
// picture server into the picture box; a download that is no picture is an error for the caller.
TEST_F(WebArticulo, DescargarImagenShowsTheBarcodesPicture)
{
    server.route("/UPC/", HttpAnswer::binary(imagen("PNG", QSize(40, 30)), "image/png"));
    server.route("/ws/", HttpAnswer::json("[]"));
    // This setting is not part of the window and would outlive the test, so it is emptied again at
    // the end.
    platform::InstallSettings::setValue(media::kServidorImagenesUpc, server.baseUrl());
    QDir(testsupport::programFolder()).mkpath(QStringLiteral("Imagenes"));
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    frm->ChkBuscarImagen->setChecked(true);
    box("IdArticulo")->setText(QStringLiteral("42"));
    validarBarra("7791234567890");
    EXPECT_TRUE(caminos().contains(QStringLiteral("/UPC/7791234567890.png")))
        << caminos().join(' ').toStdString();
    // The 40 by 30 size identifies the picture server's answer: the default product picture is 8
    // by 8.
    EXPECT_EQ(frm->PicLogo->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(frm->lblMensaje->text(), QStringLiteral("Imagen descargada con exito..."));
    // No file of that temporary name may remain in the picture folder once the picture is on
    // screen.
    EXPECT_FALSE(
        QFileInfo::exists(testsupport::inProgramFolder(QStringLiteral("Imagenes/TMP_42.jpg"))));

    // The answer still claims to be a PNG, so the refusal has to come from the bytes and not from
    // the declared type.
    server.route("/UPC/", HttpAnswer::binary("no es una imagen", "image/png"));
    // The picture box is emptied first, both because the download is meant for a barcode without a
    // picture and so that the last check can show that nothing was put there.
    frm->PicLogo->clear();
    EXPECT_THROW(frm->DescargarImagen(), core::ErrorInfo);
    EXPECT_TRUE(frm->PicLogo->pixmap().isNull());
    platform::InstallSettings::setValue(media::kServidorImagenesUpc, QString());
}

// A failing step of the barcode's validation reports its own error, and Retry repeats that step
// alone: the picture download is asked again, the master base is not.
TEST_F(WebArticulo, AFailingValidationStepReportsItselfAndRetryRepeatsIt)
{
    server.route("/UPC/", HttpAnswer::binary("no es una imagen", "image/png"));
    server.route("/ws/", HttpAnswer::json("[]"));
    platform::InstallSettings::setValue(media::kServidorImagenesUpc, server.baseUrl());
    QDir(testsupport::programFolder()).mkpath(QStringLiteral("Imagenes"));
    frm->CarpetaImagenes = QStringLiteral("Imagenes");
    frm->ChkBuscarImagen->setChecked(true);
    // Two answers are queued for the same error: Retry makes the download run a second time, and
    // Ignore lets the validation go on after that attempt fails as well.
    testsupport::dialogs().answer(ui::vbRetry, "481");
    testsupport::dialogs().answer(ui::vbIgnore, "481");
    // Only boxes shown after this point are examined, which keeps any from the window's opening
    // out of the count of two.
    const qsizetype antes = testsupport::dialogs().shown().size();
    validarBarra("7791234567890");
    const auto cajas = testsupport::dialogs().shown().mid(antes);
    ASSERT_EQ(cajas.size(), 2);
    for (const auto& caja : cajas) {
        EXPECT_TRUE(caja.prompt.contains(QStringLiteral("(481) La imagen no es válida.")))
            << caja.prompt.toStdString();
        EXPECT_TRUE(caja.title.contains(QStringLiteral("CAMPO_VALIDA")))
            << caja.title.toStdString();
    }
    // Two picture requests against one master-base request: Retry went back to the failing step
    // and not to the start of the validation.
    EXPECT_EQ(caminos().count(QStringLiteral("/UPC/7791234567890.png")), 2);
    EXPECT_EQ(caminos().count(QStringLiteral("/ws/7791234567890")), 1);
    // Ignore went on: the article is new and no check failed.
    EXPECT_TRUE(frm->ArticuloNuevo.toBool());
    EXPECT_FALSE(frm->HayError);
    platform::InstallSettings::setValue(media::kServidorImagenesUpc, QString());
}

TEST_F(WebArticulo, TheOlderMasterBaseFillsDescriptionAndCodes)
{
    server.route("/ws/", HttpAnswer::json(R"([{"descripcion":"YERBA","descRubro":"ALMACEN",)"
                                          R"("descMarca":"ACME","descUnidad":"KILO"}])"));
    validarBarra("7791234567890");
    // The older base is asked first and the newer service second, even though the first had an
    // answer. The description stays "YERBA" and is not replaced by the newer service's "Yerba Mate
    // 1kg".
    EXPECT_EQ(caminos().value(0), QStringLiteral("/ws/7791234567890"));
    EXPECT_EQ(caminos().value(1), QStringLiteral("/ProductInfo/7791234567890"));
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("YERBA"));
    // The service sends names and the boxes hold codes, so the names have to be turned into codes.
    // Category and unit both get 1000, each in its own table.
    EXPECT_EQ(box("IdRubro")->text(), QStringLiteral("1000"));
    EXPECT_EQ(box("IdUnidad")->text(), QStringLiteral("1000"));
    EXPECT_EQ(frm->lblDesc[0]->text(), QStringLiteral("ALMACEN"));
    // The brand is checked in the database: a row for ACME must exist under code 1000. The stored
    // code may be padded, hence the trim.
    EXPECT_EQ(valor(QStringLiteral("SELECT IdTipo FROM V_TA_TIPOARTICULO WHERE DESCRIPCION = "
                                   "'ACME'"))
                  .toString()
                  .trimmed(),
              QStringLiteral("1000"));
    EXPECT_EQ(frm->Label9->property("Tag").toString(), QStringLiteral("7791234567890"));
    EXPECT_EQ(frm->LblProceso->text(), QStringLiteral("Consultando Base Maestra..."));
    EXPECT_TRUE(frm->ArticuloNuevo.toBool());
}

TEST_F(WebArticulo, AnEmptyAnswerMeansTheMasterBaseDoesNotKnowIt)
{
    server.route("/ws/", HttpAnswer::json("[]"));
    // Text left from an earlier article must go when the barcode is unknown, or it would look like
    // the description of the new one.
    box("Descripcion")->setText(QStringLiteral("antes"));
    validarBarra("111");
    EXPECT_EQ(box("Descripcion")->text(), QString());
    EXPECT_EQ(frm->LblProceso->text(),
              QStringLiteral("Actualmente el codigo informado no existe en la base maestra"));
    // An empty list is a valid answer, so the newer service is not asked. That differs from the
    // refused connection in the next test.
    EXPECT_EQ(caminos(), QStringList{QStringLiteral("/ws/111")});
}

TEST_F(WebArticulo, ARefusedConnectionFallsBackToTheNewerService)
{
    // Nothing listens on this port, so the connection itself fails; the newer service on the
    // working server then supplies the article.
    config(QStringLiteral("WSArticulos"),
           QStringLiteral("http://127.0.0.1:%1/ws/").arg(testsupport::HttpServer::refusedPort()));
    validarBarra("7791234567890");
    // The service sends "Yerba Mate 1kg" and "La Huerta"; the window stores them in capitals.
    // Brand and unit go to the second and third description boxes.
    EXPECT_EQ(box("Descripcion")->text(), QStringLiteral("YERBA MATE 1KG"));
    EXPECT_EQ(frm->TxtDesc[1]->text(), QStringLiteral("LA HUERTA"));
    EXPECT_EQ(frm->TxtDesc[2]->text(), QStringLiteral("KG"));
    EXPECT_EQ(frm->pDescription, QStringLiteral("YERBA MATE 1KG"));
    EXPECT_EQ(box("Codigo")->text(), QStringLiteral("7791234567890"));
    // No picture name: the picture is kept under the barcode.
    const QString foto = testsupport::inProgramFolder(QStringLiteral("cache/7791234567890.jpg"));
    EXPECT_TRUE(QFileInfo::exists(foto));
    EXPECT_EQ(QDir::cleanPath(box("RutaImagen")->text()), QDir::cleanPath(foto));
    EXPECT_FALSE(frm->PicLogo->pixmap().isNull());
    // With a null picture name, a file name built from it without a check would be just the
    // extension.
    EXPECT_FALSE(QFileInfo::exists(testsupport::inProgramFolder(QStringLiteral("cache/.jpg"))));
}

TEST_F(WebArticulo, AnAnswerThatIsNoJsonGoesToTheErrorBox)
{
    server.route("/ws/", HttpAnswer::html("<html>mantenimiento</html>"));
    // The page arrives with a good status but cannot be read as JSON, so the error box appears and
    // Abort ends the step. The article still counts as new, and the newer service is not tried.
    testsupport::dialogs().answer(ui::vbAbort, "Un valor no es del tipo esperado");
    validarBarra("222");
    EXPECT_TRUE(frm->ArticuloNuevo.toBool());
    EXPECT_EQ(caminos(), QStringList{QStringLiteral("/ws/222")});
}

TEST_F(WebArticulo, AFailedProductLookUpSaysWhy)
{
    server.route("/ProductInfo/", HttpAnswer::notFound());
    // Called directly, without the older base, so the message can only come from this service. The
    // HTTP status must be part of the text, after an empty line.
    frm->ObtenerDescMaestra2025(QStringLiteral("333"), false, QString(), false);
    EXPECT_EQ(frm->LblProceso->text(),
              QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el "
                             "siguiente error: \r\n\r\nHTTP Status = 404"));
}

TEST_F(WebArticulo, TheReferenceListMarksTheBestAndTheStaleOffers)
{
    // Seven offers, each with its own reason to be marked or not: two from today that compete with
    // Sur's 10, one from yesterday, one five days old, one with no units left and one not
    // available.
    const QByteArray precios =
        "[" + oferta("Norte", 0, "12.5", 3, true) + "," + oferta("Sur", 0, "10", 1, true) + "," +
        oferta("Sur", 0, "11", 2, true) + "," + oferta("Este", 1, "9", 5, true) + "," +
        oferta("Oeste", 5, "8", 5, true) + "," + oferta("Centro", 0, "7", 0, true) + "," +
        oferta("Lejos", 0, "1234.5", 4, false) + "]";
    server.route("/ProductInfo/", HttpAnswer::json(producto(R"("p.png")", precios)));
    frm->ObtenerDescMaestra2025(QStringLiteral("444"), false, QString(), true);
    QTreeWidget* lista = frm->ListView1;
    ASSERT_EQ(lista->topLevelItemCount(), 7);
    const auto fila = [&](int n) { return lista->topLevelItem(n); };
    EXPECT_EQ(fila(0)->text(0), QStringLiteral("Norte"));
    EXPECT_EQ(fila(0)->text(1), QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
    EXPECT_EQ(fila(0)->text(2), QStringLiteral("$ 12,50"));
    // The price gets two decimals and a comma but no thousands separator: 1234.5 becomes "$
    // 1234,50".
    EXPECT_EQ(fila(6)->text(2), QStringLiteral("$ 1234,50"));
    EXPECT_EQ(fila(0)->text(3), QStringLiteral("3"));
    EXPECT_EQ(fila(6)->text(4), QStringLiteral("NO"));
    EXPECT_EQ(fila(0)->text(5), QStringLiteral("https://Norte.example/o"));
    const QColor verde(0, 255, 0), rojo(255, 0, 0);
    // Cheaper offers exist, at 9, 8 and 7, but they are from yesterday, five days old or out of
    // stock. Among today's usable ones, 12.5, 10 and 11, the lowest is 10.
    EXPECT_EQ(fila(1)->foreground(0).color(), verde); // 10.00 today: the best
    EXPECT_TRUE(fila(1)->font(0).bold());
    EXPECT_NE(fila(3)->foreground(0).color(), rojo); // yesterday: neither best nor stale
    // Three different reasons give the same red: row 4 is five days old, row 5 has quantity 0 and
    // row 6 is not available.
    for (int n : {4, 5, 6})
        EXPECT_EQ(fila(n)->foreground(0).color(), rojo) << n;
    // Each shop's icon is asked for once, the shop with two offers too.
    EXPECT_EQ(caminos().count(QStringLiteral("/CommerceFavIcon/Sur")), 1);
    // The list is for reading only; the fields are left alone.
    EXPECT_EQ(box("Descripcion")->text(), QString());
}

TEST_F(WebArticulo, DoubleClickOpensOnlyWebAddresses)
{
    QStringList abiertas;
    // The opener is replaced so that addresses are collected instead of launching a browser. It
    // captures a local list by reference and belongs to a shared object, so it must be removed
    // before the test ends.
    core::gSistema().setAbridor([&](const QUrl& u) {
        abiertas << u.toString();
        return true;
    });
    // The list is still empty on the first double click, so the message must appear and nothing
    // may be opened.
    testsupport::dialogs().answer(ui::vbOK, "Debe seleccionar un item para abrir");
    frm->ListView1_DblClick();
    // Column 5 comes from a web service, so its text is not limited to web pages. The file and
    // script addresses must be dropped, leaving the https one as the sole entry.
    for (const char* url : {"https://norte.example/o", "file:///etc/passwd", "javascript:x()"}) {
        auto* item = new QTreeWidgetItem(frm->ListView1);
        item->setText(5, QLatin1String(url));
        frm->ListView1->setCurrentItem(item);
        item->setSelected(true);
        frm->ListView1_DblClick();
    }
    core::gSistema().setAbridor(nullptr);
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("https://norte.example/o")});
}

} // namespace
