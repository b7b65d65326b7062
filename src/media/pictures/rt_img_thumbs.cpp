// The article picture folder: storing and deleting an article's picture and its thumbnails,
// the program-folder paths, the aspect fit and the picture-name clean-up.
#include "media/pictures/rt_img_thumbs.h"

#include "core/utilidades/globales.h"
#include "media/pictures/archivos.h"
#include "platform/folders.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace Rt_ImgThumbs
{

namespace
{

const QChar kBarra = QLatin1Char('\\');

bool esRutaWindowsAbsoluta(const QString& ruta)
{
    return ruta.startsWith(QStringLiteral("\\\\")) ||
           (ruta.size() >= 2 && ruta[1] == QLatin1Char(':'));
}

// An absolute path stays as written; a relative one (the suite writes them with backslashes)
// goes under the program folder with "/" separators.
QString resolver(const QString& ruta)
{
    if (esRutaWindowsAbsoluta(ruta) || ruta.startsWith(QLatin1Char('/')))
        return ruta;
    QString relativa = ruta;
    relativa.replace(kBarra, QLatin1Char('/'));
    return platform::programFolder() + QLatin1Char('/') + relativa;
}

// The picture folder as the suite writes it: one trailing backslash.
QString conBarraFinal(const QString& carpeta)
{
    QString c = carpeta;
    while (c.endsWith(kBarra) || c.endsWith(QLatin1Char('/')))
        c.chop(1);
    return c + kBarra;
}

// The picture folder's full path with its trailing separator. A folder too short for
// RutaCompleta (none at all, "I\") still lies under the program folder, never under the
// process's working folder.
QString carpetaCompletaDe(const QString& carpeta)
{
    const QString completa = RutaCompleta(carpeta);
    if (!completa.isEmpty())
        return completa;
    return QDir::cleanPath(resolver(carpeta)) + QLatin1Char('/');
}

bool codigoValido(const QString& codigo)
{
    return media::NombreDentroDeCarpeta(lang::Trim(codigo));
}

QString rutaThumb(const QString& carpetaCompleta, const CajaThumb& caja, const QString& codigo)
{
    return carpetaCompleta + QLatin1String(caja.carpeta) + QLatin1Char('/') + codigo +
           QStringLiteral(".bmp");
}

// Deletes the file `nombre` of `carpeta` (found without regard to case, as files copied from
// a Windows installation keep their own) when it can be opened.
void borrarSiExiste(const QString& carpeta, const QString& nombre)
{
    const QString ruta = platform::findFileNoCase(carpeta, nombre);
    if (media::PuedeAbrirArchivo(ruta))
        QFile::remove(ruta);
}

void borrarThumbs(const QString& carpetaCompleta, const QString& codigo)
{
    for (int i = int(std::size(kCajasThumb)) - 1; i >= 0; --i)
        borrarSiExiste(carpetaCompleta + QLatin1String(kCajasThumb[i].carpeta),
                       codigo + QStringLiteral(".bmp"));
}

} // namespace

QString NombreImagen(const QString& codigo, qint16 numero)
{
    QString nombre = lang::Trim(codigo);
    if (numero != 0)
        nombre += QLatin1Char('_') + (numero > 0 ? QStringLiteral(" ") : QString()) +
                  QString::number(numero);
    return nombre;
}

bool GuardarImagenYThumbs(QString& carpeta, const QString& origen, const QString& codigo,
                          qint16 numero, QString& destino, bool forzarJpg)
{
    if (!codigoValido(codigo))
        return false;

    QString unidad, ruta, nombre, extension;
    core::gFunciones().SepararRuta(origen, unidad, ruta, nombre, extension);
    if (forzarJpg)
        extension = QStringLiteral("jpg");

    carpeta = conBarraFinal(carpeta);
    destino = carpeta + NombreImagen(codigo, numero) + QLatin1Char('.') + extension;

    const QString origenLimpio = lang::Trim(origen);
    const bool enSuSitio =
        destino == origen ||
        origenLimpio.compare(lang::Trim(platform::programFolder() + kBarra + destino),
                             Qt::CaseInsensitive) == 0 ||
        QDir::cleanPath(origenLimpio)
                .compare(QDir::cleanPath(resolver(destino)), Qt::CaseInsensitive) == 0;

    const QString carpetaCompleta = carpetaCompletaDe(carpeta);
    if (!ExisteCarpeta(carpetaCompleta))
        CrearCarpeta(carpetaCompleta);
    for (const CajaThumb& caja : kCajasThumb) {
        const QString sub = carpetaCompleta + QLatin1String(caja.carpeta);
        if (!ExisteCarpeta(sub))
            CrearCarpeta(sub);
    }

    const QString guardada = resolver(destino);
    if (!enSuSitio && !media::CopiarArchivo(resolver(origen), guardada)) {
        ui::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen +
                       QStringLiteral("\r\nen ") + destino,
                   ui::vbOKOnly);
        return false;
    }

    const QString codigoLimpio = lang::Trim(codigo);
    QImageReader lector(guardada);
    lector.setDecideFormatFromContent(true);
    const QImage imagen = lector.read();
    if (imagen.isNull()) {
        // Thumbnails of an earlier picture would show the wrong article picture.
        borrarThumbs(carpetaCompleta, codigoLimpio);
        return true;
    }
    for (const CajaThumb& caja : kCajasThumb)
        Miniatura(imagen, caja.ancho, caja.alto)
            .save(rutaThumb(carpetaCompleta, caja, codigoLimpio), "BMP");
    return true;
}

void BorrarImagenYThumbs(const QString& carpeta, const QString& codigo, qint16 numero)
{
    if (!codigoValido(codigo))
        return;
    const QString carpetaCompleta = carpetaCompletaDe(conBarraFinal(carpeta));
    const QString base = NombreImagen(codigo, numero) + QLatin1Char('.');
    for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png"})
        borrarSiExiste(carpetaCompleta, base + QLatin1String(ext));
    borrarThumbs(carpetaCompleta, lang::Trim(codigo));
}

QString RutaCompleta(const QString& ruta)
{
    if (ruta.size() < 3)
        return QString("");
    QString completa = resolver(ruta);
    if (ruta.indexOf(QLatin1Char('.')) >= 1)
        return completa;
    const QChar separador = esRutaWindowsAbsoluta(ruta) ? kBarra : QLatin1Char('/');
    if (!completa.endsWith(separador))
        completa += separador;
    return completa;
}

bool ExisteCarpeta(const QString& ruta)
{
    return QFileInfo(ruta).isDir();
}

bool CrearCarpeta(const QString& ruta)
{
    return QDir().mkdir(ruta);
}

void ReducirProporcional(float& lado, float& otro, float delta)
{
    const float porcentaje = lado > 0 ? otro * 100.0f / lado : 0.0f;
    lado = lado - delta;
    otro = lado * porcentaje / 100.0f;
}

void AjustarProporcion(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoFinal,
                       float& altoFinal)
{
    // Each pass brings one side to its box; a bound guards against sizes that never settle.
    for (int pasada = 0; pasada < 64; ++pasada) {
        if (ancho > anchoCaja) {
            if (alto > altoCaja && ancho < alto)
                ReducirProporcional(alto, ancho, alto - altoCaja);
            else
                ReducirProporcional(ancho, alto, ancho - anchoCaja);
        } else if (alto > altoCaja) {
            ReducirProporcional(alto, ancho, alto - altoCaja);
        } else {
            break;
        }
    }
    anchoFinal = ancho;
    altoFinal = alto;
}

QString LimpiarNombreImagen(const QString& nombre)
{
    QString base = nombre;
    QString extension;
    if (lang::Trim(nombre.right(5)) == QStringLiteral(".jpeg")) {
        base = nombre.left(nombre.size() - 5);
        extension = QStringLiteral(".jpeg");
    } else {
        const QString ultimos = lang::Trim(nombre.right(4));
        static const QStringList conocidas = {QStringLiteral(".bmp"), QStringLiteral(".jpg"),
                                              QStringLiteral(".png"), QStringLiteral("jpeg"),
                                              QStringLiteral(".gif")};
        if (conocidas.contains(ultimos)) {
            base = nombre.left(nombre.size() - 4);
            extension = ultimos;
        }
    }
    base.replace(QLatin1Char('.'), QLatin1Char('_'));
    return base + extension;
}

std::unique_ptr<QPixmap> CrearPictureDeBitmap(QImage bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    auto picture = std::make_unique<QPixmap>(QPixmap::fromImage(std::move(bitmap)));
    if (picture->isNull())
        return nullptr;
    return picture;
}

QImage Miniatura(const QImage& imagen, int anchoCaja, int altoCaja)
{
    float ancho = 0, alto = 0;
    AjustarProporcion(float(imagen.width()), float(imagen.height()), float(anchoCaja),
                      float(altoCaja), ancho, alto);
    // A sliver of a picture still gets a pixel, so every thumbnail is a readable bitmap.
    const int w = std::max(1, int(lang::roundHalfEven(ancho)));
    const int h = std::max(1, int(lang::roundHalfEven(alto)));
    return imagen.convertToFormat(QImage::Format_RGB32)
        .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace Rt_ImgThumbs
