// The write-back of the article window: the rubro, brand and unit code rows, the statements of
// the article row, of its price row and of a new article's unit equivalences, and the helpers
// the new-article save shares with the update (scale barcode, picture step, replication).
#pragma once

#include "core/step_runner.h"

#include <QString>
#include <QStringList>
#include <functional>

class FrmArtAlta;

namespace core
{
class Funciones;
}

namespace articulos
{

// Helpers of the saves: the program-wide Funciones, a text literal, and the text of the window's
// box bound to a data field ("" when none is).
core::Funciones& fn();
QString texto(const QString& valor);
QString valorCampo(const FrmArtAlta& f, const char* df);

// The suite's purchases program: it keeps no sale price list and writes purchase rows ("C").
inline const QString kProgramaCompras = QStringLiteral("Compras");
bool enProgramaCompras();
// "V" (a sale list), or "C" in the purchases program.
QString tipoListaPrograma();

// A price class names a column ("Precio" + class): letters and digits only.
bool claseValida(const QString& clase);
// The configured price class of `clave` trimmed, "1" when blank. Empty (and the operator told)
// when it is not a valid class.
QString leerClasePrecio(const QString& clave, bool& valida);

// The catalogues an article names by code.
enum class Catalogo { Rubro, Marca, Unidad };
// The table ElCodigo takes for a catalogue.
QString tablaElCodigo(Catalogo c);
// The two statements that make a code row exist and carry a description: create when missing
// (with `descripcionAlta`), then describe when present (with `descripcionNueva`); the second is
// left out when `descripcionNueva` is blank, so a shared row never loses its description.
QStringList sentenciasCatalogo(Catalogo c, const QString& codigo, const QString& descripcionAlta,
                               const QString& descripcionNueva);
// Runs each statement on its own on gDB; a refusal shows its first error and the next one runs.
void ejecutarUnoAUno(const QStringList& sentencias);

// The barcode of a scale article: a numeric code padded on the left with zeros to `digitos`,
// a longer or non-numeric code kept whole (trimmed).
QString codigoBalanza(const QString& codigo, int digitos);

// The window's price list code as written and matched: right-aligned in 4.
QString listaEn4(const QString& lista);

// The update's statements, built from the window (each appended to the window's Sentencias):
// the article row (UPDATE when ArticuloExistente, else INSERT); the existing article's price row
// for ListaGrabacion (UPDATE when the row of that list, article and list type exists, else
// INSERT); the price row of a new article; and the new article's unit equivalences.
// `campo` receives the index of the text box being handled (the error box names it).
void agregarSentenciaArticulo(FrmArtAlta& f, const QString& claseProveedor, int& campo);
void agregarPrecioExistente(FrmArtAlta& f, const QString& claseProveedor, const QString& tipoLista);
void agregarPrecioNuevo(FrmArtAlta& f, const QString& tipoLista);
void agregarEquivalencias(FrmArtAlta& f);

// The picture step on the article row of `codigo` (trimmed): with a path in the window the
// picture is stored with its thumbnails and the row records it; without one, the files under the
// code are removed. The row is saved and replicated. Nothing when the row is missing.
void grabarImagenArticulo(FrmArtAlta& f, const QString& codigo);
// Opens the window's RsArticulo, editable, on the article row of `codigo` (trimmed, right-aligned
// in 25); true when it holds the row.
bool abrirFilaArticulo(FrmArtAlta& f, const QString& codigo);
// The replication of the article row whose code is in the window's IdArticulo box.
void replicarArticulo(FrmArtAlta& f);

// The codes of the rubro, brand and unit descriptions typed in the window (found or created by
// ElCodigo; the unit "UD" when none), written back into the code boxes; returns the statements
// that make their code rows exist with those descriptions.
QStringList codigosDesdeDescripciones(FrmArtAlta& f);

} // namespace articulos
