// The article window's own save: an article found by its barcode, or without barcode by its
// description, is handed to the update; any other gets the next free code, its catalogue code
// rows, its article row, picture, scale barcode and row in the sale price list.
#pragma once

#include <QString>

class FrmArtAlta;

namespace articulos
{

// The save of the window's F2 (AltaArticulos). The code, the catalogue codes and the article
// row are written in one transaction, the code read under a lock held to its commit. HayError
// is set when nothing or only part was written; CodArtNuevo holds the new code (right-aligned in
// 25) once the article row is in, and CodigoBarraGrabado the barcode of the article written.
void GrabarArticulo(FrmArtAlta& f);

// The INSERT of the article row and of its price row as the new-article save writes them.
QString sentenciaAltaArticulo(FrmArtAlta& f, const QString& codigo, const QString& clase,
                              const QString& claseProveedor, const QString& unidad,
                              const QString& marca, const QString& rubro, const QString& fecha);
QString sentenciaAltaPrecio(FrmArtAlta& f, const QString& codigo, const QString& lista,
                            const QString& clase, const QString& claseProveedor);

} // namespace articulos
