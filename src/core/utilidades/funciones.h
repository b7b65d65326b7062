// Funciones: the suite's text, number, code and path functions, the reversible encoding of
// stored user names and passwords, and the utility error box. Stateless but for the busy
// indication; the program-wide instance is gFunciones() (globales.h), and holders such as
// DB_Dll keep one of their own.
#pragma once

#include "core/errores.h"
#include "platform/lang/lang.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QWidget;

namespace core
{

class Funciones
{
  public:
    // ---- Texts and codes ----
    // Blanks before the text to fill `ancho` characters; a longer text is returned whole
    // (cutting a code or an amount would change it). Width 1 of an empty text gives " ".
    QString AlinearDerecha(const QString& texto, int ancho) const;
    // Cut or blank-padded on the right to exactly `largo` characters.
    QString AnchoFijo(const QString& texto, int largo) const;
    // The code without surrounding blanks, right-aligned in `ancho` ("B" in 4 → "   B"; table
    // codes 4, article codes 25). Without a width: the code without surrounding blanks.
    QString FormatoCodigo(const QString& codigo, std::optional<int> ancho = std::nullopt) const;
    // Blank-separated words (runs of blanks count once).
    int ContarPalabras(const QString& texto) const;
    // The text without any of the given characters (empty ones are ignored).
    QString QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2 = QString(),
                             const QString& c3 = QString()) const;
    // Every occurrence of `buscar` replaced (case counts); an empty `buscar` changes nothing.
    QString Reemplazar(const QString& texto, const QString& buscar, const QString& reemplazo) const;
    QString ReemplazarTexto(const QString& texto, const QString& buscar,
                            const QString& reemplazo) const;
    // The text without the blank filling of a fixed-length field (blanks on the right); "" for
    // Null.
    QString RecortarCampo(const QVariant& valor) const;
    // The value, or "" when it is Null.
    QVariant SinNulo(const QVariant& valor) const;
    // Whether the value equals an element of the list: numbers compare as numbers, anything else
    // as text (case counts).
    bool EstaEnLista(const QVariant& valor, const QVariantList& lista) const;

    // ---- Numbers ----
    // The number a text holds, with "." or "," as decimal separator: the leading number after
    // blanks and a sign; when both separators appear, the last one is the decimal separator
    // and the other groups thousands; one kind appearing more than once groups thousands.
    // A text with no number gives 0. OverflowError beyond the currency's range.
    lang::Currency ValorMoneda(const QString& texto) const;
    double ValorDoble(const QString& texto) const;
    // ValorDoble rounded half to even to a 32-bit integer (OverflowError out of range).
    qint32 ValorEntero(const QString& texto) const;
    // The number carried by a scale's reply, as text that ValorMoneda reads:
    //  - control characters and blanks are not part of it;
    //  - the first run of digits is the number ("." or "," followed by digits continues it);
    //  - a "-" anywhere before that run makes it negative ("-  1234" → "-1234");
    //  - a reply of nothing but blanks and control characters gives "", so the caller leaves
    //    its weight box unchanged; a reply with no digit at all gives "0".
    QString ExtraerNumero(const QString& texto) const;

    // ---- Paths and dates ----
    // The path with exactly one trailing separator: "\" for a path written with backslashes
    // only, "/" otherwise; extra trailing separators dropped. An empty path gives "/".
    QString BarraFinal(const QString& ruta) const;
    // Splits a path ("/" or "\" separators) into drive ("C:" or ""), folder (with its trailing
    // separator), file name without extension, and extension (without the dot).
    void SepararRuta(const QString& ruta, QString& unidad, QString& carpeta, QString& nombre,
                     QString& extension) const;
    // A date text as the suite's SQL date literal 'dd/mm/yyyy' (with ' hh:mm:ss' when it has a
    // time of day), quotes included; "NULL" when the text is not a date.
    QString FechaSQL(const QString& fecha) const;
    // Shows the date chooser starting at `fecha` (today when it is no date); on a choice `fecha`
    // becomes the chosen date "dd/mm/yyyy", on cancel it is unchanged.
    void ElegirFecha(QString& fecha) const;

    // ---- Windows ----
    // Window set-up when a window loads; nothing the system relies on (a no-op here).
    void PrepararFormulario(QWidget* ventana, bool opcion = false) const;
    // Busy cursor on and off; nested calls balance.
    void ModoEspera(bool activar);
    // Whether the control is an element of a control array (named "name_N").
    bool EsArregloControles(const QWidget* control) const;

    // ---- Errors ----
    // The utility error box: the error's message, the buttons (Abort, Retry, Ignore and the stop
    // icon by default), titled with the source and the label. Its line, with the error's
    // original text, goes to the program's DMERR.LOG. Returns the button (4 Retry, 5 Ignore,
    // 3 Abort); 0 and no box for error 0.
    qint16 ManejarError(const ErrorInfo& e, int botones = kBotonesError,
                        const QString& rutina = QString()) const;

    // ---- Encoding of stored user names and passwords (codificacion.h) ----
    // Both throw ErrorCodificacion: a missing key, or a text that fails authentication.
    QString Codificar(const QString& texto) const;
    QString Decodificar(const QString& texto) const;

  private:
    int espera_ = 0;
};

} // namespace core
