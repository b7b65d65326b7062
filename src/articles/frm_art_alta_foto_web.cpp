// The article window's picture buttons (choose a file, paste from the clipboard, remove) and its
// web buttons (search the web for the description, look the barcode up).
#include "articles/actualizar_articulo.h"
#include "articles/frm_art_alta.h"

#include "core/utilidades/dialogo_archivo.h"
#include "core/utilidades/globales.h"
#include "core/utilidades/sistema.h"
#include "media/pictures/imagen_upc.h"
#include "media/pictures/rt_img_thumbs.h"
#include "platform/folders.h"
#include "platform/install_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace
{

// The installation setting of the web search's site, and its default.
const QString kAjusteSitioBusqueda = QStringLiteral("WebSearchSite");
const QString kSitioBusqueda = QStringLiteral("https://www.google.com");

bool esDireccionWeb(const QString& direccion)
{
    const QString esquema = QUrl(direccion).scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

// Shared by the two paste steps that can end up without a usable image: saving the file and
// reading it back.
core::ErrorInfo errorImagen()
{
    return core::ErrorInfo{481, QStringLiteral("Invalid picture"), QStringLiteral("CmdPegar_Click"),
                           std::nullopt};
}

} // namespace

QString FrmArtAlta::sitioBusquedaWeb()
{
    // Closing slashes are removed because CmdGoogle_Click adds a path that starts with one; a site
    // ending in / would otherwise give a double slash.
    QString sitio =
        lang::Trim(platform::InstallSettings::value(kAjusteSitioBusqueda, kSitioBusqueda));
    while (sitio.endsWith(QLatin1Char('/')))
        sitio.chop(1);
    return sitio;
}

void FrmArtAlta::CmdBuscar1_Click()
{
    try {
        core::DialogoArchivo dialogo;
        dialogo.Filtro = QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico");
        dialogo.Titulo = QStringLiteral("Buscar Archivos");
        dialogo.IndiceFiltro = 1;
        dialogo.OpcionAdicional = true;
        dialogo.MostrarAbrir();
        const QString ruta = lang::Trim(dialogo.NombreArchivo);
        // Cancelling leaves both the current picture and its path untouched.
        if (dialogo.Cancelado || ruta.isEmpty())
            return;
        campo(QStringLiteral("RutaImagen"))->setText(ruta);
        AsignarFoto(ruta);
    } catch (const std::exception&) {
        // The chooser's errors end the command without a message.
    }
}

void FrmArtAlta::CmdPegar_Click()
{
    // Filled by the second step and used by the later ones, so the steps depend on their order:
    // show the clipboard image, build the path, save, record the path, reload, scale.
    QString ruta;
    core::runSteps(
        {
            core::pasoDe([&] {
                imglogo->setPixmap(QPixmap::fromImage(QGuiApplication::clipboard()->image()));
            }),
            core::pasoDe([&] {
                // Article 123 gives TMP_123.jpg in the picture folder. The name depends only on
                // the article, so pasting again writes over the earlier file.
                ruta =
                    Rt_ImgThumbs::RutaCompleta(core::gFunciones().BarraFinal(CarpetaImagenes)) +
                    QStringLiteral("TMP_") +
                    Rt_ImgThumbs::LimpiarNombreImagen(lang::Trim(txtFields[kIdArticulo]->text())) +
                    QStringLiteral(".jpg");
            }),
            core::pasoDe([&] {
                // A clipboard without an image leaves a null pixmap, which is caught here before a
                // file is written or the path box changes.
                if (imglogo->pixmap().isNull() || !imglogo->pixmap().save(ruta, "JPG"))
                    throw errorImagen();
            }),
            core::pasoDe([&] { campo(QStringLiteral("Rutaimagen"))->setText(ruta); }),
            core::pasoDe([&] {
                // Reads the saved file back, so the window shows the JPG as stored, with its
                // compression, and not the clipboard's copy.
                const QImage imagen(ruta);
                if (imagen.isNull())
                    throw errorImagen();
                imglogo->setPixmap(QPixmap::fromImage(imagen));
            }),
            core::pasoDe([&] { media::Escalar_Imagen(imglogo->pixmap().toImage(), PicLogo); }),
        },
        core::reporterFor(QStringLiteral("CmdPegar_Click")));
}

void FrmArtAlta::CmdQuitar1_Click()
{
    imglogo->clear();
    PicLogo->clear();
    // Only the window is emptied; the picture file stays on disk.
    campo(QStringLiteral("RutaImagen"))->clear();
}

void FrmArtAlta::CmdGoogle_Click()
{
    // Each word is percent-encoded, so that what is typed stays the search's text.
    QStringList palabras = lang::Trim(txtFields[kDescripcion]->text()).split(QLatin1Char(' '));
    // Encoding goes word by word, before joining, so the + signs that separate words stay as they
    // are while a typed + becomes %2B and & becomes %26. For example, "té & café" gives
    // t%C3%A9+%26+caf%C3%A9.
    for (QString& p : palabras)
        p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    const QString direccion =
        sitioBusquedaWeb() + QStringLiteral("/search?q=") + palabras.join(QLatin1Char('+'));
    // The site comes from a setting, and the shell's open command would act on other kinds of
    // address as well, so anything but a web address is dropped silently.
    if (!esDireccionWeb(direccion))
        return;
    core::gSistema().EjecutarShell(qintptr(winId()), QStringLiteral("open"), direccion, QString(),
                                   QString(), 0);
}

void FrmArtAlta::Command1_Click()
{
    // The same look-up that ends AsignarDatos, but with the barcode as it stands in the box and
    // false as the last argument, where the loading passes true to keep the fields.
    ObtenerDescMaestra2025(txtFields[kCodigo]->text(), false, QString(), false);
}
