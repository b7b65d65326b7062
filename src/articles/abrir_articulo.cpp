// The host's way into the article window.
#include "articles/abrir_articulo.h"

#include "articles/frm_art_alta.h"

namespace articulos
{

// Takes the window through load, barcode, the caller's set-up and modal display, in that order, so
// `preparar` finds the barcode already placed.
ResultadoArticulo abrirFrmArtAlta(QWidget* owner, bool DesdeConsulta, const QString& codigoBarra,
                                  const std::function<void(FrmArtAlta&)>& preparar)
{
    FrmArtAlta frm(owner);
    frm.DesdeConsulta = DesdeConsulta;
    frm.Cargar();
    if (!codigoBarra.isEmpty()) {
        frm.CodArtNuevo = codigoBarra;
        frm.PonerCodigo();
    }
    if (preparar)
        preparar(frm);
    frm.exec();
    // Copied before Descargar, while the window still holds what the operator left.
    ResultadoArticulo r{frm.pAceptar, frm.CodArtNuevo, frm.pIdLista};
    frm.Descargar();
    return r;
}

} // namespace articulos
