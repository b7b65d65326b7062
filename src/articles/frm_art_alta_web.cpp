// The article window's web look-ups: the older master-base service by barcode with its fall-back
// to the product-information service, that service's full look-up and picture step, and the
// reference-price list of other shops with their icons.
#include "articles/el_codigo.h"
#include "articles/frm_art_alta.h"

#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/errores.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "media/json/json_reader.h"
#include "media/pictures/imagen_upc.h"
#include "media/web/http_sincrono.h"
#include "media/web/product_info_client.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>
#include <QUrl>

namespace
{

// Looks an article up on the web by barcode and fills the window with what comes back.
// ObtenerDescMaestra asks the older service, turns its rubro, brand and unit texts into codes, and
// passes the barcode on to ObtenerDescMaestra2025, which also stands in when the older service
// cannot be reached. That method either resets and fills the form or, with llenarlist true, adds
// just the picture and the offers. The offers stay in the shared client, so
// LlenarPreciosReferencia has to run after a successful GetProductInfo. A double click on a listed
// offer opens its address.
const QString kNoExiste =
    QStringLiteral("Actualmente el codigo informado no existe en la base maestra");

void estado(QLabel* l, const QString& texto, const char* color)
{
    l->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(color)));
    l->setText(texto);
    // Draws the label at once; otherwise the new text could stay unseen until the look-up that
    // follows has ended.
    l->repaint();
}

// A name the service gives for a file: no folders, drives or parent steps in it.
bool nombreSeguro(const QString& nombre)
{
    return !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\')) &&
           !nombre.contains(QLatin1Char(':')) && !nombre.contains(QLatin1String(".."));
}

QString claveIcono(const QString& comercio)
{
    // Icons are stored and looked up under this same key, so both sides must build it here; shop
    // "Uno" becomes "DUno".
    return QStringLiteral("D") + comercio;
}

} // namespace

media::ProductInfoClient& FrmArtAlta::clienteProductos()
{
    // Created on first use and then kept, because the offers read by one method are listed by
    // another.
    if (!cliente_)
        cliente_ = std::make_unique<media::ProductInfoClient>();
    return *cliente_;
}

// ---- Older master base ----

QString FrmArtAlta::ObtenerDescMaestra(const QString& codigo, bool& error, QString& mensaje)
{
    QString activo = QString::number(valorCheck(ChkBaseMaestra));
    // With the look-up switched off, the description comes back empty, and error and mensaje stay
    // as the caller set them.
    if (!core::TextoABooleano(activo, true)) {
        estado(LblProceso, QStringLiteral("Consultando Base Maestra DESACTIVADA..."), "yellow");
        return QString();
    }
    estado(LblProceso, QStringLiteral("Consultando Base Maestra..."), "yellow");
    const QString servicio = lang::Trim(core::Cfg(QStringLiteral("WSArticulos")));
    if (servicio.isEmpty()) {
        estado(
            LblProceso,
            QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, "
                           "Configuracion del Sistema, Solapa Articulos"),
            "yellow");
        error = false;
        return QString();
    }
    const QString barra = lang::Trim(codigo);
    if (barra.isEmpty()) {
        mensaje = QStringLiteral("Debe informar el codigo.");
        ui::MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), ui::vbCritical,
                   QStringLiteral("Aviso al Operador"));
        error = true;
        return QString();
    }
    // Set before the request, so if the operator abandons it the label already tells why; the
    // later outcomes overwrite it.
    estado(LblProceso, QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"), "yellow");

    // The request and the reading of its answer; Retry repeats them, Ignore reads an empty one.
    JSON::Value raiz;
    QString texto;
    bool sinConexion = false;
    const auto pedir = [&]() -> std::optional<core::ErrorInfo> {
        // The encoded barcode is joined directly to the setting, which must therefore end exactly
        // where the code begins.
        const media::RespuestaHttp r = media::GetSincrono(
            QUrl(servicio + QString::fromLatin1(QUrl::toPercentEncoding(barra))));
        if (r.respondio) {
            texto = QString::fromUtf8(r.cuerpo);
            // The answer may be a list of one: without its brackets, [{"descripcion":"X"}] reads
            // as the plain object the code below expects.
            texto.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            if (lang::Trim(texto).isEmpty())
                return std::nullopt;
            raiz = JSON::ParseJson(texto);
            if (raiz.isObject())
                return std::nullopt;
            texto.clear(); // an answer passed over reads as an empty one
            return core::ErrorInfo{13, QStringLiteral("Type mismatch"),
                                   QStringLiteral("ObtenerDescMaestra")};
        }
        // A missing connection is not returned as an error, so no error box appears and the newer
        // service is tried after the run.
        sinConexion = r.sinConexion;
        if (sinConexion)
            return std::nullopt;
        texto.clear();
        return core::ErrorInfo{int(0x80072EE2u), r.falla, QStringLiteral("ObtenerDescMaestra")};
    };
    if (!core::runSteps({pedir}, core::reporterFor(QStringLiteral("ObtenerDescMaestra"))))
        return QString();
    // The older service cannot be reached: the newer one fills the window instead.
    if (sinConexion)
        return ObtenerDescMaestra2025(barra, false, QString(), false);

    if (lang::Trim(texto).isEmpty()) {
        estado(LblProceso, QStringLiteral("NO HAY INFO"), "yellow");
        error = true;
        mensaje = kNoExiste;
        estado(LblProceso, mensaje, "white");
        return QString();
    }
    // Text that gets this far was parsed into an object, since pedir clears the text when it turns
    // an answer down.
    const JSON::ObjectRef objeto = raiz.toObject();
    const QString descripcion = objeto->value(QStringLiteral("descripcion")).toText();
    if (lang::Trim(descripcion).isEmpty()) {
        ObtenerDescMaestra2025(barra, false, QString(), false);
        // The newer service may have filled the window, but the caller is still told that the
        // older base has no description for this code.
        error = true;
        mensaje = kNoExiste;
        estado(LblProceso, mensaje, "white");
        return QString();
    }
    struct Catalogo {
        const char* clave;
        const char* tabla;
        const char* campo;
    };
    // Each row ties a text in the answer to its catalogue table and box: the box takes the code
    // from ElCodigo, the label takes the text.
    for (const Catalogo& c : {Catalogo{"descRubro", "v_ta_rubros", "idRubro"},
                              Catalogo{"descMarca", "V_TA_TipoArticulo", "idTipo"},
                              Catalogo{"descUnidad", "v_ta_unidad", "idUnidad"}}) {
        QString descripcionCatalogo = objeto->value(QLatin1String(c.clave)).toText();
        const QString codigoCatalogo =
            articulos::ElCodigo(QLatin1String(c.tabla), descripcionCatalogo);
        if (QLineEdit* box = campo(QLatin1String(c.campo)))
            box->setText(codigoCatalogo);
        if (QLabel* l = etiquetaPorCampo(QLatin1String(c.campo)))
            l->setText(descripcionCatalogo);
    }
    estado(LblProceso, QStringLiteral("Encontrado..."), "lime");
    // Passing true keeps the description and codes just written, which the reset in the other mode
    // could clear.
    ObtenerDescMaestra2025(barra, false, QString(), true);
    return descripcion;
}

// ---- Product-information service ----

QString FrmArtAlta::ObtenerDescMaestra2025(const QString& codigo, bool, const QString&,
                                           bool llenarlist)
{
    media::ProductInfoClient& cliente = clienteProductos();
    // The code is written after the reset, because Inicializa clears the form or at least the
    // article code.
    if (!llenarlist) {
        Inicializa();
        txtFields[kCodigo]->setText(codigo);
    }
    Label9->setProperty("Tag", codigo);
    // The client outlives a single look-up, so its settings are read again each time, before the
    // request that needs them.
    cliente.LeerConfiguracion([](const QString& clave) { return core::Cfg(clave); });
    URL_SERVICE = cliente.URL_SERVICE;
    API_KEY = cliente.API_KEY;
    ListView1->clear();
    LblProceso->clear();
    // Emptied before the request, so a failed look-up leaves no texts from the previous article in
    // these members.
    pDescription.clear();
    pDescriptionBrand.clear();
    pDescriptionUnitOfMeasurement.clear();
    pImageLinkToDownload.clear();
    pImageName.clear();
    estado(LblProceso, QStringLiteral("Consultando Base Maestra..."), "yellow");

    if (!cliente.GetProductInfo(codigo)) {
        ErrMessage = cliente.ErrMessage;
        LblProceso->setVisible(true);
        LblProceso->setText(QStringLiteral("No se ha podido consultar el EAN en el webservice, "
                                           "ha ocurrido el siguiente error: \r\n\r\n") +
                            ErrMessage);
        return QString();
    }
    Description = cliente.Description;
    DescriptionBrand = cliente.DescriptionBrand;
    DescriptionUnitOfMeasurement = cliente.DescriptionUnitOfMeasurement;
    ImageLinkToDownload = cliente.ImageLinkToDownload;
    ImageName = cliente.ImageName;

    QString carpeta = media::ProductInfoClient::CarpetaTemporal();
    QString nombre = ImageName;
    if (!llenarlist) {
        txtFields[kDescripcion]->setText(Description.toUpper());
        // Brand and unit arrive as descriptions, not codes. When their code boxes are empty, the
        // save finds the codes from these texts through ElCodigo.
        if (auto* marca = qobject_cast<QLineEdit*>(porCampo(TxtDesc, QStringLiteral("idtipo"))))
            marca->setText(DescriptionBrand.toUpper());
        if (auto* unidad = qobject_cast<QLineEdit*>(porCampo(TxtDesc, QStringLiteral("IdUnidad"))))
            unidad->setText(DescriptionUnitOfMeasurement.toUpper());
        pDescription = txtFields[kDescripcion]->text();
        pDescriptionBrand =
            porCampo(TxtDesc, QStringLiteral("idtipo"))->property("text").toString();
        pDescriptionUnitOfMeasurement =
            porCampo(TxtDesc, QStringLiteral("IdUnidad"))->property("text").toString();
        pImageLinkToDownload = ImageLinkToDownload;
        pImageName = ImageName;
        // Cut at the first dot, so "779.front.png" ends up as "779.jpg", matching the JPG format
        // asked for in the download.
        if (nombre.contains(QLatin1Char('.')))
            nombre = nombre.left(nombre.indexOf(QLatin1Char('.')));
        // With no picture name this gives ".jpg", whose base name is empty, so the test further
        // down puts the barcode in its place.
        nombre += QStringLiteral(".jpg");
        const QString cache =
            lang::Trim(core::Cfg(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY")));
        // The configured folder is used only if it exists; otherwise the picture goes to the
        // temporary folder.
        if (!cache.isEmpty() && QFileInfo(cache).isDir())
            carpeta = cache;
    }
    // A product without a picture name keeps its picture under its own barcode, never under a
    // name every such product would share.
    if (QFileInfo(nombre).completeBaseName().isEmpty())
        nombre = lang::Trim(codigo) + QStringLiteral(".jpg");

    if (valorCheck(ChkBaseMaestra) == 1 && nombreSeguro(nombre)) {
        const QString archivo = QDir(carpeta).filePath(nombre);
        // A picture already on disk is used again without a download. A failed download only
        // leaves its text in ErrMessage, and the prices are still listed.
        bool hay = QFileInfo::exists(archivo);
        if (!hay) {
            QString falla;
            hay = cliente.DownloadProductImage(codigo, archivo, falla, QStringLiteral("JPG"));
            if (!hay)
                ErrMessage = falla;
        }
        if (hay) {
            const QImage imagen = QImageReader(archivo).read();
            // A file that is no picture is passed over.
            if (!imagen.isNull()) {
                // The save stores a picture when imglogo holds one and writes RutaImagen into the
                // article row, so both are set from the same readable file.
                imglogo->setPixmap(QPixmap::fromImage(imagen));
                campo(QStringLiteral("RutaImagen"))->setText(archivo);
                media::Escalar_Imagen(imagen, PicLogo);
            }
        }
    }
    LlenarPreciosReferencia();
    // With llenarlist true this is empty, because pDescription was cleared above and is filled
    // only in the other mode.
    return pDescription;
}

// ---- Reference prices ----

void FrmArtAlta::LlenarPreciosReferencia()
{
    media::ProductInfoClient& cliente = clienteProductos();
    const QList<media::PriceItem>& ofertas = cliente.priceItems();
    // The icons are loaded before the rows, since each row takes its icon at the moment it is
    // created.
    ImageList1.clear();
    const QString carpeta = media::ProductInfoClient::CarpetaTemporal();
    QSet<QString> pedidos;
    for (const media::PriceItem& o : ofertas) {
        // A shop with several offers is asked for its icon once.
        if (pedidos.contains(o.commerce) || !nombreSeguro(o.commerce))
            continue;
        // Noted before the request, so a shop whose icon cannot be fetched is not asked again for
        // its next offer.
        pedidos.insert(o.commerce);
        const QString archivo = QDir(carpeta).filePath(o.commerce + QStringLiteral("fav-icon.ico"));
        if (!cliente.TryGetFavIconCommerce(o.commerce, archivo))
            continue;
        const QImage icono = QImageReader(archivo).read();
        if (!icono.isNull())
            ImageList1.insert(claveIcono(o.commerce),
                              QIcon(QPixmap::fromImage(icono.scaled(16, 16, Qt::KeepAspectRatio))));
    }
    ListView1->setIconSize(QSize(16, 16));

    const QDate hoy = QDate::currentDate();
    int mejor = -1;
    lang::Currency menor;
    for (int n = 0; n < ofertas.size(); ++n) {
        const media::PriceItem& o = ofertas[n];
        AddGetPriceListItem(o);
        // Days from today to the price date, negative for the past. On the 10th, a price of the
        // 10th gives 0 and can be the best, the 6th gives -4 and stays plain, the 5th gives -5 and
        // is painted red.
        const qint64 dias = hoy.daysTo(o.priceDate);
        // A zero in menor means no offer has been chosen yet. With 120, 100 and 100 the second
        // wins, as an equal price does not replace it.
        if (dias >= 0 && (o.currentPrice < menor || menor.isZero()) && o.availableQuantity > 0 &&
            o.isAvailable) {
            menor = o.currentPrice;
            mejor = n;
        }
        // Offer n is row n only because the list was cleared before and each offer appends one
        // row; sorting or skipping rows would paint the wrong one.
        if (dias <= -5 || o.availableQuantity == 0 || !o.isAvailable)
            PaintListviewItem(ListView1->topLevelItem(n), 255, false);
    }
    if (mejor >= 0)
        PaintListviewItem(ListView1->topLevelItem(mejor), 65280, true);
}

void FrmArtAlta::AddGetPriceListItem(const media::PriceItem& item)
{
    // Giving the list as parent appends the row and makes the list its owner, so it is not deleted
    // here.
    auto* fila = new QTreeWidgetItem(ListView1);
    fila->setText(0, item.commerce);
    fila->setIcon(0, ImageList1.value(claveIcono(item.commerce)));
    const QChar separador = lang::Regional::current().decimalSeparator;
    fila->setText(1, item.priceDate.toString(QStringLiteral("dd/MM/yy")));
    // Padded to two decimals while the separator is still a point, and only then localised: 12
    // becomes 12.00, 12.5 becomes 12.50, shown as 12,50 where the comma is used.
    QString precio = item.currentPrice.rounded(2).toString();
    if (!precio.contains(QLatin1Char('.')))
        precio += QStringLiteral(".00");
    else if (precio.section(QLatin1Char('.'), 1).length() == 1)
        precio += QLatin1Char('0');
    fila->setText(2, QStringLiteral("$ ") + precio.replace(QLatin1Char('.'), separador));
    fila->setText(3, QString::number(item.availableQuantity));
    fila->setText(4, item.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"));
    // ListView1_DblClick reads the address back from this column, so the two indexes must change
    // together.
    fila->setText(5, item.url);
}

void FrmArtAlta::PaintListviewItem(QTreeWidgetItem* item, quint32 Color, bool bold)
{
    // topLevelItem returns null for a row that does not exist.
    if (!item)
        return;
    // Red is the lowest byte and blue the third: 255 gives pure red, and 65280 (0xFF00) pure
    // green.
    const QColor color(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF));
    for (int c = 0; c < item->columnCount(); ++c) {
        item->setForeground(c, color);
        QFont f = item->font(c);
        f.setBold(bold);
        item->setFont(c, f);
    }
}

void FrmArtAlta::ListView1_DblClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    // The current row can remain set after its selection is removed, so both are tested.
    if (!item || !item->isSelected()) {
        ui::MsgBox(QStringLiteral("Debe seleccionar un item para abrir. Verifiquelo y vuelva a "
                                  "intentarlo"),
                   ui::vbCritical, QStringLiteral("Aviso al operador"));
        return;
    }
    const QString direccion = lang::Trim(item->text(5));
    const QString esquema = QUrl(direccion).scheme().toLower();
    // Only web addresses are opened: anything else the service sent could start a program.
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        return;
    core::gSistema().EjecutarShell(qintptr(winId()), QStringLiteral("open"), direccion, QString(),
                                   QString(), 0);
}
