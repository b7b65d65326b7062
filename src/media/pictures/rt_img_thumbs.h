// Rt_ImgThumbs: the article picture folder. A copy of an article's picture under the picture
// folder (a folder relative to the program folder, written the suite's way with backslashes)
// and five bitmap thumbnails of it in thumbs0..thumbs4, plus the path, aspect-fit and
// picture-name helpers the article window uses.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace Rt_ImgThumbs
{

// The thumbnail boxes, smallest first: folder thumbsN holds the picture fitted into box N.
struct CajaThumb {
    const char* carpeta;
    int ancho;
    int alto;
};
inline constexpr CajaThumb kCajasThumb[] = {{"thumbs0", 20, 24},
                                            {"thumbs1", 60, 80},
                                            {"thumbs2", 100, 120},
                                            {"thumbs3", 200, 240},
                                            {"thumbs4", 300, 360}};

// Stores the picture `origen` as the article's picture `numero` (0: the article's own) and
// writes its five thumbnails. `carpeta` comes back with its trailing backslash; `destino`
// receives the stored picture's path relative to the program folder as the suite records it
// ("Imagenes\123.jpg", "Imagenes\123_ 2.jpg"). With `forzarJpg` the extension is "jpg" whatever
// the source's. False when the copy failed (the operator was told, the old thumbnails stay) or
// the code would name a file outside the picture folder (nothing stored, no message). A stored
// picture that cannot be read as a picture writes no thumbnails and removes the old five.
bool GuardarImagenYThumbs(QString& carpeta, const QString& origen, const QString& codigo,
                          qint16 numero, QString& destino, bool forzarJpg = false);

// Deletes picture `numero` of the article in every picture extension (jpg, jpeg, bmp, gif,
// png) and the article's five thumbnails, whichever exist. Reports nothing.
void BorrarImagenYThumbs(const QString& carpeta, const QString& codigo, qint16 numero);

// The file-system path of a path relative to the program folder. Fewer than 3 characters give
// "". A path beginning with two backslashes, with a drive ("D:"), or with "/" is absolute and
// kept as it is; a relative one is put under the program folder, its backslashes turned into
// "/". A path whose first "." stands at its second character or later is a file path; any
// other is a folder path and gets one trailing separator. The program folder's own name takes
// no part in that test.
QString RutaCompleta(const QString& ruta);

// Whether the folder exists; CrearCarpeta creates one folder whose parent exists and says
// whether it did.
bool ExisteCarpeta(const QString& ruta);
bool CrearCarpeta(const QString& ruta);

// The largest size of `ancho` x `alto` that fits the box keeping the proportions; a picture
// that already fits keeps its size (never enlarged). Single precision, as the stored
// thumbnails were always computed.
void AjustarProporcion(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoFinal,
                       float& altoFinal);
// One reduction step: `lado` shrinks by `delta` and `otro` keeps its proportion to it.
void ReducirProporcional(float& lado, float& otro, float delta);

// A picture name fit for a file name: a known lower-case picture extension is kept and every
// "." of the rest becomes "_" ("a.b.jpg" → "a_b.jpg", "FOTO.JPG" → "FOTO_JPG").
QString LimpiarNombreImagen(const QString& nombre);

// The picture's name inside the picture folder: the code without surrounding blanks, then for
// a number other than 0 "_" and the number with its sign position (" 2", "-2").
QString NombreImagen(const QString& codigo, qint16 numero);

// A picture object that owns the bitmap `bitmap`: none for an empty bitmap (the handle 0).
std::unique_ptr<QPixmap> CrearPictureDeBitmap(QImage bitmap);

// The thumbnail of `imagen` for a box: the fitted size, each side rounded half to even, drawn
// by averaging the source pixels each target pixel covers.
QImage Miniatura(const QImage& imagen, int anchoCaja, int altoCaja);

} // namespace Rt_ImgThumbs
