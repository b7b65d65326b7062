// The article window's data: the checks of the barcode, code, supplier and supplier-article
// fields, the F5 look-ups, the description labels, and the loading of an existing article with
// its price and picture.
#include "articles/actualizar_articulo.h"
#include "articles/el_codigo.h"
#include "articles/frm_art_alta.h"
#include "articles/precios.h"

#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/errores.h"
#include "core/step_runner.h"
#include "core/utilidades/archivos.h"
#include "core/utilidades/globales.h"
#include "lookup/lookup.h"
#include "media/pictures/imagen_upc.h"
#include "media/pictures/rt_img_thumbs.h"
#include "platform/error_log.h"
#include "platform/folders.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <stdexcept>

namespace
{

// The queries below append the result straight after an equals sign and add no quotes of their
// own, so every text value has to pass through here before it joins a sentence.
QString lit(const QString& texto)
{
    return core::gDB().SQLValue(texto, QStringLiteral("'"));
}

// The sentence is copied to a local first, so AbrirRecordset works on a string of its own and the
// caller's text cannot change. The caller checks State and EOF_ before reading a field, and closes
// the recordset.
void abrir(const QString& sentencia, ado::Recordset& rs)
{
    QString texto = sentencia;
    core::gDB().AbrirRecordset(texto, rs);
}

// A null widget and a widget without the property both give an empty string, so callers can test
// for a blank name alone.
QString dataField(const QWidget* w)
{
    return w ? w->property(core::EnlaceCampos::kPropiedadCampo).toString() : QString();
}

// The property has two uses: on a box it names the table that holds its codes, and on a label it
// names the column VerRelacion reads the description from.
QString tag(const QWidget* w)
{
    return w ? w->property("Tag").toString() : QString();
}

// Ties the data field of a code box to the table and key column that its code is looked up in.
// validarDatos walks the rows, so a new row gives another field the same check.
struct TablaCodigo {
    const char* dataField;
    const char* tabla;
    const char* columna;
};
const TablaCodigo kTablasCodigo[] = {
    {"IdUnidad", "v_ta_unidad", "idunidad"},
    {"idTipo", "v_ta_tipoarticulo", "idTipo"},
    {"idRubro", "v_ta_rubros", "idRubro"},
};

} // namespace

// Created on first use and then shared: validarDatos and Consultar hand it to ExisteEnTabla, and
// AsignarDatos reads the article from it. Running another search on it replaces the row that
// loading depends on.
ado::Recordset& FrmArtAlta::rsArticulo()
{
    if (!RsArticulo)
        RsArticulo = std::make_unique<ado::Recordset>();
    return *RsArticulo;
}

// The copy to a QWidget list keeps the order, so the index found is also valid for the list passed
// in. A field that no box carries gives nullptr, which callers must test.
QWidget* FrmArtAlta::porCampo(const QList<QLineEdit*>& lista, const QString& df) const
{
    QList<QWidget*> controles(lista.begin(), lista.end());
    const int i = core::gEnlaceCampos().IndiceCampo(df, controles);
    return i >= 0 ? controles.value(i) : nullptr;
}

QLabel* FrmArtAlta::etiquetaPorCampo(const QString& df) const
{
    QList<QWidget*> controles(lblDesc.begin(), lblDesc.end());
    const int i = core::gEnlaceCampos().IndiceCampo(df, controles);
    return i >= 0 ? lblDesc.value(i) : nullptr;
}

// ---- Field checks other than the prices ----

void FrmArtAlta::validarDatos(const QString& df, QLineEdit* control, QString& valor,
                              const std::function<void(const QString&)>& fallo, PasosCampo& pasos)
{
    // Nothing is checked during this call; it only queues steps in pasos, to be run in order
    // later. The steps hold valor by reference, so the caller's variable must outlive them, and a
    // change made by one step is seen by the next.
    core::DB_Dll& db = core::gDB();
    core::Funciones& f = core::gFunciones();
    // Each statement is a step of its own: a failing one is reported alone and Retry repeats
    // it. A step answering false ends the branch.
    const auto paso = [&](std::function<bool()> p) { pasos.push_back(std::move(p)); };
    if (lang::igual(lang::Trim(df), "Codigo")) {
        paso([this, &db, &f, &valor] {
            // A blank barcode means a new article, so neither the article table nor the
            // description look-up is consulted.
            if (lang::Trim(valor).isEmpty()) {
                ArticuloNuevo = true;
                ArticuloExistente = false;
            } else if (db.ExisteEnTabla(
                           QStringLiteral("V_MA_ARTICULOS"), f.FormatoCodigo(lang::Trim(valor), 25),
                           QStringLiteral("codigobarra"), &rsArticulo(), 8, QString(), true)) {
                // The search above was given rsArticulo(), the same recordset that the loading
                // reads, so no other search on it may come between the two.
                cargarArticuloEncontrado();
            } else {
                bool error = false;
                QString aviso;
                const QString descripcion = ObtenerDescMaestra(valor, error, aviso);
                QLineEdit* desc = campo(QStringLiteral("Descripcion"));
                // With ChkLimpiar at 0 the description found is written even when it is empty,
                // which wipes the box. Otherwise an empty result leaves the typed description
                // alone, clears IdArticulo and asks the operator to complete the description.
                if (valorCheck(ChkLimpiar) == 0 || !descripcion.isEmpty()) {
                    desc->setText(descripcion);
                } else {
                    campo(QStringLiteral("IdArticulo"))->clear();
                    ui::MsgBox(QStringLiteral("El producto no existe, complete la descripcion "
                                              "para darlo de alta!"),
                               ui::vbInformation, QStringLiteral("Atenciòn"));
                }
                ArticuloNuevo = true;
                ArticuloExistente = false;
            }
            return true;
        });
        // Runs after the article step, so a picture already loaded from disk prevents the
        // download. DescargarImagen throws its error, and as a separate step it can be repeated
        // without loading the article again.
        paso([this] {
            if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked())
                DescargarImagen();
            return true;
        });
        paso([this] {
            campo(QStringLiteral("Precio"))->setFocus();
            return true;
        });
        return;
    }
    // For example, idTipo matches the second row and queues one step that searches
    // v_ta_tipoarticulo by idTipo. idRubro matches the third and queues a second step as well.
    for (const TablaCodigo& t : kTablasCodigo) {
        if (!lang::igual(lang::Trim(df), t.dataField))
            continue;
        paso([this, &db, &valor, t] {
            const QString tabla = QLatin1String(t.tabla);
            // One recordset serves all three code fields. It is created when first needed and
            // closed at the end of each check, so the next check starts with it closed.
            if (!RsCodigos)
                RsCodigos = std::make_unique<ado::Recordset>();
            QWidget* caja = porCampo(TxtDesc, QLatin1String(t.dataField));
            if (db.ExisteEnTabla(tabla, valor, QLatin1String(t.columna), RsCodigos.get(), 8,
                                 QString(), true)) {
                const QString descripcion =
                    lang::textOf(RsCodigos->Fields(QStringLiteral("descripcion")).Value());
                // The description goes to both the label and the description box that share the
                // code's data field. Either may be missing from the window, hence the separate
                // tests.
                if (QLabel* l = etiquetaPorCampo(QLatin1String(t.dataField)))
                    l->setText(descripcion);
                if (auto* d = qobject_cast<QLineEdit*>(caja))
                    d->setText(descripcion);
            } else if (caja) {
                // An unknown code is not an error here: the focus moves to the description box,
                // the texts stay as they were, and the step still answers true so that the
                // following steps run.
                caja->setFocus();
            }
            db.CierraRecordset(*RsCodigos);
            return true;
        });
        if (!lang::igual(lang::Trim(df), "idRubro"))
            return;
        // A rubro also decides the article's pesable box. A blank code leaves that box as it is,
        // and so does a code that finds no row.
        paso([this, &db, &f, &valor] {
            if (lang::Trim(valor).isEmpty())
                return true;
            ado::Recordset rs;
            abrir(QStringLiteral("select * from v_ta_rubros where idrubro = ") +
                      lit(f.FormatoCodigo(lang::Trim(valor), 4)),
                  rs);
            if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                QList<QWidget*> casillas(ChkFields.begin(), ChkFields.end());
                const int i =
                    core::gEnlaceCampos().IndiceCampo(QStringLiteral("pesable"), casillas);
                if (i >= 0) {
                    const QVariant pesable = rs.Fields(QStringLiteral("pesable")).Value();
                    // A null counts as not ticked and any number other than zero as ticked, so
                    // both 1 and -1 tick the box.
                    ChkFields[i]->setChecked(!lang::isNull(pesable) && pesable.toDouble() != 0);
                }
            }
            db.CierraRecordset(rs);
            return true;
        });
        return;
    }
    // Three steps in a fixed order: check the account and put its code in the box, refresh the
    // labels from that box, then move the focus. The first answers false for a blank, unknown or
    // wrong kind of account, and the other two are then skipped.
    if (lang::igual(lang::Trim(df), "CuentaProveedor")) {
        paso([this, &db, &valor, control, fallo] {
            if (lang::Trim(valor).isEmpty())
                return false;
            ado::Recordset rs;
            bool porOpcional = false;
            if (!core::ExisteCuenta(valor, &rs, true, porOpcional)) {
                fallo(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
                return false;
            }
            // The code stored in the account replaces what was typed, both in the caller's
            // variable and in the box. VerRelacion reads the box, so this has to come before it.
            valor = lang::textOf(rs.Fields(QStringLiteral("Codigo")).Value());
            control->setText(valor);
            // Read before the recordset is closed, because the test below needs the value
            // afterwards. Accounts of view PR or CL pass; any other gets the message.
            const QString vista = lang::textOf(rs.Fields(QStringLiteral("TipoVista")).Value());
            db.CierraRecordset(rs);
            if (!lang::igual(lang::Trim(vista), "PR") && !lang::igual(lang::Trim(vista), "CL")) {
                fallo(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                return false;
            }
            return true;
        });
        paso([this] {
            VerRelacion();
            return true;
        });
        paso([this, &valor, control] {
            control->setText(valor);
            EnfocaProveedor();
            return true;
        });
        return;
    }
    if (lang::igual(lang::Trim(df), "CodigoArtProveedor")) {
        // This check only warns. A blank code ends it quietly, and a repeated one shows the notice
        // but still answers true, so the operator can go on.
        paso([this, &db, &f, &valor] {
            if (lang::Trim(valor).isEmpty())
                return false;
            ado::Recordset rs;
            abrir(QStringLiteral("select idarticulo from v_ma_articulos where "
                                 "cuentaproveedor= ") +
                      lit(campo(QStringLiteral("CuentaProveedor"))->text()) +
                      QStringLiteral(" and codigoartproveedor=") +
                      lit(f.FormatoCodigo(lang::Trim(valor), 25)),
                  rs);
            // The answer is kept before closing, since the recordset's state no longer tells it
            // afterwards.
            const bool existe = rs.State() == ado::adStateOpen && !rs.EOF_();
            db.CierraRecordset(rs);
            // A loaded article would find its own row with this query, so the notice is limited to
            // windows that do not hold an existing article.
            if (existe && !ArticuloExistente)
                ui::MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\n"
                                          "Es solo un aviso, puede continuar"),
                           ui::vbInformation, QStringLiteral("Atencion"));
            return true;
        });
    }
}

// The article of RsArticulo loaded, its descriptions shown, and the window marked as holding it.
void FrmArtAlta::cargarArticuloEncontrado()
{
    // The order matters: AsignarDatos fills the code boxes, VerRelacion turns those codes into
    // label texts, and the loop copies the labels to the description boxes. Run earlier, the copy
    // would take the previous article's descriptions.
    AsignarDatos();
    VerRelacion();
    // Relies on the first three labels and the first three description boxes standing for the same
    // fields in the same order. Both lists need at least three entries.
    for (int i = 0; i <= 2; ++i)
        TxtDesc[i]->setText(lblDesc[i]->text());
    ArticuloNuevo = false;
    ArticuloExistente = true;
}

void FrmArtAlta::EnfocaProveedor()
{
    if (QLineEdit* box = campo(QStringLiteral("cuentaproveedor")))
        box->setFocus();
}

// ---- Descriptions and look-ups ----

void FrmArtAlta::VerRelacion()
{
    // Pairs each label with the boxes that have the same data field, ignoring case, and a table in
    // their Tag. Boxes without a table are passed over, so plain text fields never touch a label.
    core::DB_Dll& db = core::gDB();
    for (QLabel* etiqueta : lblDesc) {
        for (QLineEdit* box : txtFields) {
            const QString dfBox = lang::Trim(dataField(box));
            const QString tabla = lang::Trim(tag(box));
            if (dfBox.isEmpty() || tabla.isEmpty() ||
                lang::Trim(dataField(etiqueta)).compare(dfBox, Qt::CaseInsensitive) != 0)
                continue;
            const QString codigo = lang::Trim(box->text());
            if (codigo.isEmpty()) {
                // Without a code there is nothing to look up, and the dots replace the description
                // of the earlier code.
                etiqueta->setText(QStringLiteral("..."));
                continue;
            }
            QString columna = lang::Trim(dataField(etiqueta));
            // The article calls this column CUENTAPROVEEDOR, but the accounts table is searched by
            // CODIGO. A supplier box tagged VT_PROVEEDORES therefore reads DESCRIPCION from
            // MA_CUENTAS where CODIGO is the typed code.
            if (lang::igual(columna, "CUENTAPROVEEDOR"))
                columna = QStringLiteral("CODIGO");
            const QString descripcion = lang::igual(lang::Trim(tabla), "VT_PROVEEDORES")
                                            ? db.DatosTabla(QStringLiteral("MA_CUENTAS"), codigo,
                                                            QStringLiteral("DESCRIPCION"), columna,
                                                            8, QString(), true, false)
                                                  .toString()
                                            : db.DatosTabla(tabla, codigo, tag(etiqueta), columna,
                                                            8, QString(), true, false)
                                                  .toString();
            etiqueta->setText(descripcion);
            etiqueta->setToolTip(descripcion);
        }
    }
}

// Opens the look-up that suits the current box's Tag. Choosing an article loads it whole, while
// choosing a code from another table writes it in the box and then acts as if Enter had been
// pressed there.
void FrmArtAlta::Consultar()
{
    // An index outside the list gives a null pointer here rather than a bad access, so the call
    // does nothing when no box is current.
    QLineEdit* box = txtFields.value(IndiceCampoActual);
    if (!box)
        return;
    const QString tabla = tag(box);
    // A box without a table (no Tag, or a blank one) has no look-up.
    if (lang::Trim(tabla).isEmpty())
        return;
    QString valor;
    const bool completo = core::runSteps(
        {
            core::pasoDe([&] {
                if (lang::igual(lang::Trim(tabla), "V_MA_ARTICULOS")) {
                    // When a picker function has been set it is used in place of the look-up
                    // window; the same holds for elegirCodigo_ below. The code after it treats the
                    // chosen value alike in both cases.
                    if (elegirArticulo_) {
                        valor = elegirArticulo_();
                    } else {
                        QString r, r2, r3, r4;
                        lookup::SubConsultaLike(QStringLiteral("V_MA_Articulos"), QString(), r,
                                                false, false, QString(), r2, r3, r4);
                        lookup::gConsultas().CampoDevuelto = QStringLiteral("IdArticulo");
                        valor = lookup::gConsultas().ValorDevuelto;
                    }
                    // The chosen value is an article id, so the search is by IDARTICULO and not by
                    // barcode as in validarDatos. It fills the shared recordset for
                    // cargarArticuloEncontrado.
                    if (core::gDB().ExisteEnTabla(
                            QStringLiteral("V_MA_ARTICULOS"),
                            core::gFunciones().FormatoCodigo(lang::Trim(valor), 25),
                            QStringLiteral("IDARTICULO"), &rsArticulo(), 8, QString(), true)) {
                        const QString barra = lang::textOf(
                            rsArticulo().Fields(QStringLiteral("codigobarra")).Value());
                        txtFields[kCodigo]->setText(barra);
                        cargarArticuloEncontrado();
                        box->setText(lang::Trim(barra));
                        valor.clear();
                        // The article is already loaded, so this leaves the step before the
                        // simulated key press. An id that is not found does go on to it, with the
                        // id as the box's text.
                        return;
                    }
                } else if (elegirCodigo_) {
                    valor = elegirCodigo_(tabla);
                } else {
                    QString t = tabla, campoDesc, item;
                    lookup::ConsultarTabla(t, campoDesc, valor, item, true, QString());
                }
                // Leaving the look-up without choosing gives a blank value, and the box then keeps
                // its text. Key 13 is Enter.
                if (!lang::Trim(valor).isEmpty()) {
                    box->setText(lang::Trim(valor));
                    txtFields_KeyDown(txtFields.indexOf(box), 13, 0);
                }
            }),
        },
        core::reporterFor(QStringLiteral("Consultar")));
    Q_UNUSED(completo);
}

// ---- Loading an article ----

void FrmArtAlta::AsignarDatos()
{
    // The article's row fills what it can: a column the row lacks or a value its box cannot
    // take leaves that box as it was, and the rest of the window still shows the article.
    const core::PasosSilenciosos paso;
    // Expects rsArticulo() to stand on the article's row. The order counts: the class and the
    // boxes come first, then price, tax rate and remembered amounts, and CalcularPrecio only once
    // those are set.
    core::DB_Dll& db = core::gDB();
    core::Funciones& f = core::gFunciones();
    ado::Recordset& rs = rsArticulo();
    const auto columna = [&](const QString& nombre) { return rs.Fields(nombre).Value(); };
    paso([&] {
        // The class picks the price column further down. A blank setting becomes 1, so the price
        // is then read from Precio1.
        ClasePrecio = lang::Trim(core::Cfg(QStringLiteral("ClasePrecioVenta")));
        if (ClasePrecio.isEmpty())
            ClasePrecio = QStringLiteral("1");
    });
    ArticuloExistente = true;
    paso([&] {
        // Only the boxes whose data field is a column of the row take a value.
        QSet<QString> columnas;
        // Names are put in lower case on both sides, so the case used in the view and in the data
        // fields need not agree.
        for (int i = 0; i < rs.Fields().Count(); ++i)
            columnas.insert(rs.Fields(i).Name().toLower());
        QList<QWidget*> enlazados;
        for (QLineEdit* t : txtFields)
            if (columnas.contains(dataField(t).toLower()))
                enlazados.append(t);
        core::gEnlaceCampos().CargarControles(enlazados, rs);
    });
    paso([&] {
        const QVariant d = columna(QStringLiteral("Descripcion"));
        if (!lang::isNull(d))
            txtFields[kDescripcion]->setText(d.toString());
    });
    for (QCheckBox* c : ChkFields)
        paso([&] {
            // Each check box is a step of its own, so a column missing for one does not keep the
            // others from being set.
            const QVariant v = columna(dataField(c));
            c->setChecked(!lang::isNull(v) && v.toDouble() != 0);
        });
    LblProceso->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    // Painted at once, because the queries and picture loading that follow hold up the window's
    // normal painting.
    LblProceso->repaint();
    paso([&] { CodArtNuevo = campo(QStringLiteral("IdArticulo"))->text(); });
    paso([&] { pIdLista = core::Cfg(QStringLiteral("Brim_ListaPR")); });
    paso([&] {
        // The class names a column: one that is not letters and digits is not read (the save
        // refuses it with its message).
        if (!articulos::claseValida(ClasePrecio))
            return;
        // The name is joined to the query as plain text, which is why the class is checked first.
        // Class 2 gives Precio2, read from V_MA_PRECIOS when a price list is configured and from
        // the article's own row when none is.
        const QString precio = QStringLiteral("Precio") + ClasePrecio;
        QVariant valor;
        if (!pIdLista.isEmpty()) {
            ado::Recordset lista;
            abrir(QStringLiteral("SELECT ") + precio +
                      QStringLiteral(" FROM V_MA_PRECIOS WHERE tipolista = 'V' AND idlista = ") +
                      lit(articulos::listaEn4(pIdLista)) + QStringLiteral(" AND idarticulo = ") +
                      lit(f.FormatoCodigo(lang::textOf(columna(QStringLiteral("IdArticulo"))), 25)),
                  lista);
            // An article absent from the list leaves valor unset, and the price box then keeps the
            // text it had.
            if (lista.State() == ado::adStateOpen && !lista.EOF_())
                valor = lista.Fields(0).Value();
            db.CierraRecordset(lista);
        } else {
            valor = columna(precio);
        }
        if (!lang::isNull(valor))
            campo(QStringLiteral("Precio"))->setText(lang::textOf(valor));
    });
    paso([&] {
        QLineEdit* iva = campo(QStringLiteral("TasaIva"));
        const lang::Currency tasa = f.ValorMoneda(iva->text());
        // A rate that reads as zero is replaced by the PIVA setting; any other rate stands. The
        // box is rewritten from the result, so it and TasaIvaActual agree.
        TasaIvaActual = tasa.isZero() ? f.ValorMoneda(core::Cfg(QStringLiteral("PIVA"))) : tasa;
        iva->setText(articulos::textoImporte(TasaIvaActual));
    });
    // A text that is no number leaves the remembered amount as it was.
    const auto importe = [](const QString& texto) -> std::optional<lang::Currency> {
        // A decimal comma becomes a point before parsing, so 12,50 is read as 12.50.
        QString t = lang::Trim(texto);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        return lang::Currency::parse(t);
    };
    // Taken after the price step has filled the box and before CalcularPrecio is called, so these
    // are the amounts as loaded.
    paso([&] {
        if (const auto p = importe(campo(QStringLiteral("Precio"))->text()))
            PrecioAnterior = *p;
        if (const auto c = importe(campo(QStringLiteral("Costo"))->text()))
            CostoAnterior = *c;
    });
    paso([&] { CalcularPrecio(QStringLiteral("Precio"), false); });
    paso([&] {
        const QString codigo = lang::Trim(lang::textOf(columna(QStringLiteral("IdArticulo"))));
        const QString ruta = lang::textOf(columna(QStringLiteral("RutaImagen")));
        const QString carpeta =
            core::gFunciones().BarraFinal(Rt_ImgThumbs::RutaCompleta(CarpetaImagenes));
        // The stored path only decides whether thumbnails are tried; it is not opened itself. For
        // code 123 the order is thumbs4/123.bmp, thumbs4/123.jpg, then 123.bmp and 123.jpg in the
        // picture folder, and the first that exists is shown.
        if (!ruta.isEmpty()) {
            for (const char* ext : {".bmp", ".jpg"}) {
                const QString miniatura =
                    carpeta + QStringLiteral("thumbs4/") + codigo + QLatin1String(ext);
                if (core::ExisteArchivo(miniatura)) {
                    AsignarFoto(miniatura);
                    return;
                }
            }
        } else {
            imglogo->clear();
        }
        fotoDeCarpeta(codigo);
    });
    // The reference prices of other shops for this barcode; the fields stay as loaded.
    paso([&] {
        ObtenerDescMaestra2025(lang::Trim(lang::textOf(columna(QStringLiteral("codigobarra")))),
                               false, QString(), true);
    });
}

// The article's picture in the picture folder itself, by its code.
void FrmArtAlta::fotoDeCarpeta(const QString& codigo)
{
    const QString carpeta =
        core::gFunciones().BarraFinal(Rt_ImgThumbs::RutaCompleta(CarpetaImagenes));
    for (const char* ext : {".bmp", ".jpg"}) {
        const QString archivo = carpeta + codigo + QLatin1String(ext);
        if (core::ExisteArchivo(archivo)) {
            AsignarFoto(archivo);
            // The box takes the full path of the file found. When neither extension exists the box
            // keeps its text and only the pictures are cleared.
            campo(QStringLiteral("RutaImagen"))->setText(archivo);
            return;
        }
    }
    imglogo->clear();
    PicLogo->clear();
}

void FrmArtAlta::AsignarFoto(const QString& Imagen)
{
    // A file that cannot be opened is told only in the tooltip, without a message box, so loading
    // an article is not interrupted by a missing picture.
    if (!core::PuedeAbrirArchivo(Imagen)) {
        imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        imglogo->clear();
        PicLogo->clear();
        return;
    }
    QImageReader lector(Imagen);
    const QImage imagen = lector.read();
    if (imagen.isNull()) {
        // The reader's own words go to the log; the box names the picture and the cause.
        const QString mensaje =
            lector.error() == QImageReader::DeviceError
                ? platform::mensajeFallaArchivo(
                      QStringLiteral("No se pudo leer la imagen ") + Imagen,
                      lector.device() ? lector.device()->errorString() : QString())
                : QStringLiteral("El archivo %1 no es una imagen que el programa pueda mostrar.")
                      .arg(Imagen);
        ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al operador!!!"));
        platform::writeErrorLog(QStringLiteral("AsignarFoto"), mensaje, lector.errorString());
        imglogo->clear();
        return;
    }
    // The large view keeps the image at its own size and PicLogo gets a scaled one. The tooltip
    // becomes the path, replacing any earlier notice that the file was missing.
    imglogo->setPixmap(QPixmap::fromImage(imagen));
    media::Escalar_Imagen(imagen, PicLogo);
    imglogo->setToolTip(Imagen);
}

// Lends the downloader small functions to read and write the window, so it needs no knowledge of
// its controls. Call it from a step or a handler that catches core::ErrorInfo, because a failed
// download is thrown.
void FrmArtAlta::DescargarImagen()
{
    QLineEdit* barra = campo(QStringLiteral("Codigo"));
    QLineEdit* articulo = campo(QStringLiteral("IdArticulo"));
    const media::VentanaImagenUpc ventana{
        [barra] { return barra ? barra->text() : QString(); },
        [barra](const QString& codigo) {
            if (barra)
                barra->setText(codigo);
        },
        [articulo] { return articulo ? articulo->text() : QString(); },
        [this](const QString& texto) {
            lblMensaje->setText(texto);
            // Shows the progress text immediately instead of waiting for control to return to the
            // event loop.
            lblMensaje->repaint();
        },
        [this](const QImage& imagen) { PicLogo->setPixmap(QPixmap::fromImage(imagen)); },
    };
    if (const std::optional<core::ErrorInfo> error =
            media::DescargarImagen(ventana, CarpetaImagenes))
        throw *error;
}

void FrmArtAlta::PerformSearch(const QString& codigoBarras)
{
    Q_UNUSED(codigoBarras);
}
