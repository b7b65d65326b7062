// The article window's update (ActualizarDatos): codes from the typed descriptions, the article
// row, its price row and a new article's equivalences in one transaction, then the picture with
// the replication, a new article's price row and the automatic barcode.
#include "articles/actualizar_articulo.h"
#include "articles/el_codigo.h"
#include "articles/frm_art_alta.h"

#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/lista_sentencias.h"
#include "core/step_runner.h"
#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/globales.h"
#include "platform/ado/recordset.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace articulos
{

namespace
{

template <typename T> T* porCampo(const QList<T*>& lista, const char* df)
{
    for (T* w : lista)
        if (w && w->property(core::EnlaceCampos::kPropiedadCampo)
                         .toString()
                         .compare(QLatin1String(df), Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

struct Codigo {
    Catalogo catalogo;
    const char* campo; // the data field of the code, description box and label
    QString codigo;
    QString descripcion;
};

} // namespace

// The codes of the descriptions typed in the window: each non-empty description gives its code
// (found or created by ElCodigo), written back into its code box. Returns the statements that
// make the code rows exist with their descriptions.
QStringList codigosDesdeDescripciones(FrmArtAlta& f)
{
    Codigo codigos[] = {{Catalogo::Rubro, "idRubro", {}, {}},
                        {Catalogo::Marca, "idTipo", {}, {}},
                        {Catalogo::Unidad, "idunidad", {}, {}}};
    for (Codigo& c : codigos)
        if (QLineEdit* d = porCampo(f.TxtDesc, c.campo))
            c.descripcion = d->text();
    for (int pasada = 0; pasada < 2; ++pasada)
        for (Codigo& c : codigos)
            if (!c.descripcion.isEmpty() && lang::Trim(c.codigo).isEmpty())
                c.codigo = ElCodigo(tablaElCodigo(c.catalogo), c.descripcion);
    if (codigos[2].codigo.isEmpty())
        codigos[2].codigo = QStringLiteral("UD");
    QStringList sentencias;
    for (const Codigo& c : codigos) {
        if (QLineEdit* b = f.campo(QLatin1String(c.campo)))
            b->setText(core::gFunciones().FormatoCodigo(c.codigo, 4));
        const QLabel* etiqueta = porCampo(f.lblDesc, c.campo);
        sentencias << sentenciasCatalogo(c.catalogo, c.codigo,
                                         etiqueta ? etiqueta->text() : QString(), c.descripcion);
    }
    return sentencias;
}

} // namespace articulos

void FrmArtAlta::ActualizarDatos()
{
    using namespace articulos;
    int campoError = 0;
    bool fin = false; // the routine ended early: the remaining steps do nothing
    QString claseProveedor, tipoLista, codigo;
    QStringList catalogo;

    const auto reportar = [&](const core::ErrorInfo& e) -> int {
        core::gFunciones().ModoEspera(false);
        HayError = true;
        QLineEdit* box = txtFields.value(campoError);
        const int r = core::ErrorActualizarDatos(
            e, box ? box->property(core::EnlaceCampos::kPropiedadCampo).toString() : QString());
        if (r != ui::vbAbort && r != ui::vbRetry && r != ui::vbIgnore && box)
            box->setFocus();
        return r;
    };
    const auto ejecutarLista = [&] {
        qint32 nativo = 0;
        QString script, textoError;
        core::GActualizarDatoScript(Sentencias, HayError, nativo, false, false, script, textoError,
                                    true);
    };
    const auto paso = [&](std::function<void()> cuerpo) {
        return core::pasoDe([&fin, cuerpo = std::move(cuerpo)] {
            if (!fin)
                cuerpo();
        });
    };

    std::vector<core::Step> pasos{
        paso([&] {
            bool valida = true;
            if (ModoRetail)
                claseProveedor = leerClasePrecio(QStringLiteral("ClasePrecioListaProv"), valida);
            tipoLista = tipoListaPrograma();
            codigo = lang::Trim(campo(QStringLiteral("IdArticulo"))->text());
            ListaGrabacion = pIdLista;
            if (valida)
                ClasePrecio = leerClasePrecio(QStringLiteral("ClasePrecioVenta"), valida);
            if (!valida) {
                HayError = true;
                fin = true;
            }
        }),
        // The code rows join the transaction: a failed update leaves them as they were.
        paso([&] { catalogo = codigosDesdeDescripciones(*this); }),
        paso([&] {
            QCheckBox* pesable = nullptr;
            for (QCheckBox* c : ChkFields)
                if (c->property(core::EnlaceCampos::kPropiedadCampo)
                        .toString()
                        .compare(QLatin1String("PESABLE"), Qt::CaseInsensitive) == 0)
                    pesable = c;
            QLineEdit* barra = campo(QStringLiteral("Codigo"));
            if (pesable && pesable->checkState() == Qt::Checked &&
                lang::Trim(barra->text()).isEmpty())
                barra->setText(codigoBalanza(codigo, DigitosCodigoBalanza));
        }),
        paso([&] { Sentencias = catalogo; }),
        paso([&] { agregarSentenciaArticulo(*this, claseProveedor, campoError); }),
        paso([&] {
            if (ArticuloExistente)
                agregarPrecioExistente(*this, claseProveedor, tipoLista);
        }),
        paso([&] {
            if (ArticuloNuevo.toBool())
                agregarEquivalencias(*this);
        }),
        paso([&] {
            ejecutarLista();
            fin = HayError; // nothing after a failed transaction
        }),
        paso([&] {
            if (!imglogo->pixmap().isNull())
                grabarImagenArticulo(*this, codigo);
        }),
        paso([&] {
            if (!ArticuloNuevo.toBool())
                return;
            Sentencias = QStringList{QString()};
            agregarPrecioNuevo(*this, tipoLista);
            ejecutarLista(); // a refused price row leaves HayError set; the barcode step still runs
        }),
        paso([&] {
            const bool fila = abrirFilaArticulo(*this, codigo);
            ado::Recordset& rs = *RsArticulo;
            if (fila && lang::Trim(core::Cfg(QStringLiteral("CodigoBarraAutomatico")))
                                .compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0) {
                rs.Fields(QStringLiteral("codigobarra")) =
                    core::gFunciones().FormatoCodigo(lang::textOf(core::gFunciones().SinNulo(
                                                         rs.Fields(QStringLiteral("ID")).Value())),
                                                     25);
                rs.Update();
            }
            core::gDB().CierraRecordset(rs);
        }),
    };
    core::runSteps(pasos, reportar);
}
