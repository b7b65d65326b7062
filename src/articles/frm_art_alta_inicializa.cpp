// The article window's reset between articles (`Inicializa`), which clears the form and applies the
// price options, and `PonerCodigo`, through which a host presets the barcode.
#include "articles/actualizar_articulo.h"
#include "articles/frm_art_alta.h"
#include "articles/precios.h"

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

bool esSi(const QString& valor)
{
    return lang::Trim(valor).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

} // namespace

void FrmArtAlta::Inicializa()
{
    // The window is made ready as far as the settings allow: a setting or a look-up that fails
    // leaves its part as it was, and the operator can still type an article.
    const core::PasosSilenciosos paso;
    paso([&] { ModoRetail = esSi(core::Cfg(QStringLiteral("RETAIL"))); });
    paso([&] {
        if (valorCheck(ChkLimpiar) == 0)
            core::gEnlaceCampos().LimpiarFormulario(fraDatos);
        else if (QLineEdit* codigo = campo(QStringLiteral("IdArticulo")))
            codigo->clear();
    });
    paso([&] {
        core::gEnlaceCampos().PrepararCampo(txtFields[kCodigo]);
        txtFields[kCodigo]->setFocus();
    });
    PicLogo->clear();
    paso([&] {
        PrecioClase2ConIva = esSi(core::Cfg(QStringLiteral("Clase2ConIva")));
        PreciosConIva = esSi(core::Cfg(QStringLiteral("MaestroArticuloConIva")));
    });
    lblPreciosIva->setVisible(PreciosConIva);
    paso([&] {
        if (!ModoRetail)
            return;
        QLineEdit* precio = campo(QStringLiteral("Precio"));
        precio->setEnabled(true);
        precio->show();
        campo(QStringLiteral("utl_p1"))->show();
        lbRubro[4]->show();
        lblPreciosIva->show();
    });
    pIdLista.clear();
    paso([&] {
        if (TasaIvaActual.isZero())
            TasaIvaActual = core::gFunciones().ValorMoneda(core::Cfg(QStringLiteral("PIVA")));
    });
    paso([&] {
        // The suite's purchases program keeps no sale price list.
        if (articulos::enProgramaCompras()) {
            LblLista->setText(QStringLiteral("Lista: COMPRA"));
            return;
        }
        pIdLista = core::Cfg(QStringLiteral("Brim_ListaPR"));
        const QString nombre =
            core::gDB()
                .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"),
                            core::gFunciones().FormatoCodigo(pIdLista, 4), QStringLiteral("Nombre"),
                            QStringLiteral("IdLista"), 8, QString(), true, false)
                .toString();
        LblLista->setText(QStringLiteral("Lista: ") + pIdLista + QLatin1Char(' ') + nombre);
    });
    paso(
        [&] { campo(QStringLiteral("TasaIva"))->setText(articulos::textoImporte(TasaIvaActual)); });
    for (int i = 0; i <= 2; ++i)
        TxtDesc[i]->clear();
    for (QCheckBox* c : ChkFields)
        c->setChecked(false);
    LblProceso->setStyleSheet(QStringLiteral("background-color: white;"));
    Grabando = false;
    LblProceso->clear();
    PrecioAnterior = lang::Currency();
    CostoAnterior = lang::Currency();
}

void FrmArtAlta::PonerCodigo()
{
    Cargar();
    campo(QStringLiteral("Codigo"))->setText(lang::Trim(CodArtNuevo));
    CodArtNuevo.clear();
}
