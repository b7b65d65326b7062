// The new-article save: look-up of an existing article, the next free code, the catalogue code
// rows, the article row, its picture and scale barcode (each replicated) and its sale price row.
#include "articles/grabar_articulo_nuevo.h"

#include "articles/actualizar_articulo.h"
#include "articles/el_codigo.h"
#include "articles/frm_art_alta.h"
#include "articles/proximo_codigo.h"
#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sentencias/registros.h"
#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/globales.h"
#include "lookup/existe_articulo.h"
#include "platform/ado/errors.h"
#include "platform/ado/recordset.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace articulos
{

namespace
{

QString numero(const QString& v)
{
    return core::SQLValue(fn().ValorMoneda(v).toString(), core::kLiteralNumero);
}

int marcado(const QCheckBox* c)
{
    return c && c->checkState() != Qt::Unchecked ? 1 : 0;
}

// Runs one statement on gDB; false (and the first error's description shown) when refused.
// `nativo` receives the refusal's native error.
bool ejecutar(QString sql, long* nativo = nullptr)
{
    core::gDB().EjecutaConsultaSQL(sql);
    ado::Errors& errores = core::gDB().gCnn.Errors();
    if (errores.Count() == 0)
        return true;
    if (nativo)
        *nativo = errores.Item(0).NativeError;
    ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly);
    return false;
}

// Whether `valor` is in column `columna` of V_MA_ARTICULOS; when it is, the IdArticulo box takes
// that row's code and the article is handed to the update.
bool entregarExistente(FrmArtAlta& f, const QString& valor, const QString& columna)
{
    core::DB_Dll& db = core::gDB();
    if (!db.ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), valor, columna))
        return false;
    f.ArticuloNuevo = false;
    f.ArticuloExistente = true;
    f.campo(QStringLiteral("IdArticulo"))
        ->setText(lang::Trim(db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), valor,
                                           QStringLiteral("IDARTICULO"), columna)
                                 .toString()));
    f.ActualizarDatos();
    f.CodigoBarraGrabado = f.HayError ? QString() : lang::Trim(valorCampo(f, "Codigo"));
    return true;
}

struct CodigoAlta {
    Catalogo catalogo;
    const char* campo;
    QString codigo;
    QString descripcion;
};

// The rubro, brand and unit codes of a new article and their code rows. False when a description
// found no free code: nothing of the article may be written then.
bool codigosAlGrabar(FrmArtAlta& f, QString& rubro, QString& marca, QString& unidad)
{
    CodigoAlta codigos[] = {{Catalogo::Rubro, "idRubro", {}, {}},
                            {Catalogo::Marca, "idTipo", {}, {}},
                            {Catalogo::Unidad, "idunidad", {}, {}}};
    for (CodigoAlta& c : codigos) {
        c.codigo = fn().FormatoCodigo(lang::Trim(valorCampo(f, c.campo)), 4);
        for (QLineEdit* d : f.TxtDesc)
            if (d->property(core::EnlaceCampos::kPropiedadCampo)
                    .toString()
                    .compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0)
                c.descripcion = d->text();
    }
    for (CodigoAlta& c : codigos) {
        if (!lang::Trim(c.codigo).isEmpty() || c.descripcion.isEmpty())
            continue;
        c.codigo = ElCodigo(tablaElCodigo(c.catalogo), c.descripcion);
        if (c.codigo.isEmpty() && !c.descripcion.isEmpty())
            return false;
    }
    CodigoAlta& u = codigos[2];
    if (lang::Trim(u.codigo).isEmpty())
        u.codigo = QStringLiteral("UD");
    if (u.descripcion.isEmpty())
        u.descripcion = QStringLiteral("UNIDAD");
    for (const CodigoAlta& c : codigos)
        ejecutarUnoAUno(sentenciasCatalogo(c.catalogo, c.codigo, c.descripcion, c.descripcion));
    rubro = codigos[0].codigo;
    marca = codigos[1].codigo;
    unidad = u.codigo;
    return true;
}

// The generated barcode of a scale article typed without one, written into its row and
// replicated.
void barraDeBalanza(FrmArtAlta& f, const QString& codigo)
{
    QCheckBox* pesable = f.ChkFields.value(1);
    QLineEdit* barra = f.campo(QStringLiteral("Codigo"));
    if (!pesable || pesable->checkState() != Qt::Checked || !lang::Trim(barra->text()).isEmpty())
        return;
    barra->setText(codigoBalanza(codigo, f.DigitosCodigoBalanza));
    if (abrirFilaArticulo(f, codigo)) {
        ado::Recordset& rs = *f.RsArticulo;
        rs.Fields(QStringLiteral("desdetrigger")) = 1;
        rs.Fields(QStringLiteral("codigobarra")) = barra->text();
        rs.Update();
        replicarArticulo(f);
    }
    if (f.RsArticulo)
        core::gDB().CierraRecordset(*f.RsArticulo);
}

// The new article's code, its catalogue codes and its row, in one transaction. False when
// nothing was written; the operator has been told why.
bool altaArticulo(FrmArtAlta& f, QString& codigo, const QString& clase,
                  const QString& claseProveedor, QString& rubro, QString& marca, QString& unidad)
{
    core::DB_Dll& db = core::gDB();
    // The server's time read before the locks are taken.
    const QString fecha = core::literalFechaHora(core::FechaServidor());
    core::GuardaTransaccion guarda(db);
    if (!ejecutar(QStringLiteral("BEGIN TRANSACTION")))
        return false;
    QLineEdit* cajaCodigo = f.campo(QStringLiteral("IdArticulo"));
    codigo = ProximoCodigoArticulo(cajaCodigo, f.LblProceso);
    cajaCodigo->setText(lang::Trim(codigo));
    if (codigo.isEmpty() || lookup::ExisteArticulo(codigo)) {
        ui::MsgBox(QStringLiteral("Error al obtener el nuevo codigo ") + codigo +
                       QStringLiteral("\r\nNo se pudo dar de alta automaticamente"),
                   ui::vbOKOnly + ui::vbCritical, QStringLiteral("Atención"));
        return false;
    }
    if (!codigosAlGrabar(f, rubro, marca, unidad))
        return false;
    // A look-up that had to reconnect left the transaction behind: the row would be written
    // alone.
    if (!guarda.vigente()) {
        ui::MsgBox(QStringLiteral("Se perdió la conexión con la base de datos: el artículo no se "
                                  "grabó."),
                   ui::vbOKOnly);
        return false;
    }
    if (!ejecutar(
            sentenciaAltaArticulo(f, codigo, clase, claseProveedor, unidad, marca, rubro, fecha)))
        return false;
    guarda.confirmar();
    ado::Errors& errores = db.gCnn.Errors();
    if (errores.Count() > 0) {
        ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly);
        return false;
    }
    return true;
}

} // namespace

QString sentenciaAltaArticulo(FrmArtAlta& f, const QString& codigo, const QString& clase,
                              const QString& claseProveedor, const QString& unidad,
                              const QString& marca, const QString& rubro, const QString& fecha)
{
    const QString costo = valorCampo(f, "Costo");
    QString columnas =
        QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo,DesdeTrigger,CodigoBarra,"
                       "Descripcion,IdUnidad,UsaSerie,UsaLote,Exento,Suspendido,Pesable,"
                       "idTipo,idRubro, fhultimocosto, fhalta, Costo, precio") +
        clase;
    QStringList valores{texto(codigo),
                        QStringLiteral("0"),
                        texto(fn().FormatoCodigo(lang::Trim(valorCampo(f, "Codigo")), 25)),
                        texto(lang::Trim(valorCampo(f, "Descripcion"))),
                        texto(fn().FormatoCodigo(lang::Trim(unidad), 4)),
                        QStringLiteral("0"),
                        QStringLiteral("0"),
                        QString::number(marcado(f.ChkFields.value(0))),
                        QStringLiteral("0"),
                        QString::number(marcado(f.ChkFields.value(1))),
                        texto(fn().FormatoCodigo(lang::Trim(marca), 4)),
                        texto(fn().FormatoCodigo(lang::Trim(rubro), 4)),
                        fecha,
                        fecha,
                        numero(costo),
                        numero(valorCampo(f, "Precio"))};
    if (f.ModoRetail) {
        columnas += QStringLiteral(", precio") + claseProveedor;
        valores << numero(lang::Trim(costo));
    }
    columnas += QStringLiteral(", CuentaProveedor, CodigoArtProveedor,RutaImagen) VALUES (");
    valores << texto(lang::Trim(valorCampo(f, "CuentaProveedor")))
            << texto(fn().FormatoCodigo(lang::Trim(valorCampo(f, "CodigoArtProveedor")), 25))
            << texto(lang::Trim(valorCampo(f, "RutaImagen")));
    return columnas + valores.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString sentenciaAltaPrecio(FrmArtAlta& f, const QString& codigo, const QString& lista,
                            const QString& clase, const QString& claseProveedor)
{
    const QString nombre = core::gDB()
                               .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista,
                                           QStringLiteral("Nombre"), QStringLiteral("IdLista"))
                               .toString();
    const QString costo = lang::Trim(valorCampo(f, "Costo"));
    return QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,DESDETRIGGER,descripcionarticulo,"
                          "IdArticulo,ConIVA,TipoLista, Nombre, Costo, Utilidad,Precio") +
           claseProveedor + QStringLiteral(", PRECIO") + clase + QStringLiteral(") VALUES (") +
           QStringList{texto(lista),
                       QStringLiteral("0"),
                       texto(lang::Trim(valorCampo(f, "Descripcion"))),
                       texto(codigo),
                       QStringLiteral("1"),
                       texto(QStringLiteral("V")),
                       texto(nombre),
                       numero(costo),
                       numero(lang::Trim(valorCampo(f, "Utl_P1"))),
                       numero(costo),
                       numero(lang::Trim(valorCampo(f, "Precio")))}
               .join(QLatin1Char(',')) +
           QLatin1Char(')');
}

void GrabarArticulo(FrmArtAlta& f)
{
    bool fin = false;
    QString claseProveedor, clase, barra, descripcion, codigo, rubro, marca, unidad;
    const auto paso = [&](std::function<void()> cuerpo) {
        return core::pasoDe([&fin, cuerpo = std::move(cuerpo)] {
            if (!fin)
                cuerpo();
        });
    };
    // The save stops here: nothing, or not all, of the article was written.
    const auto fallo = [&] {
        f.HayError = true;
        fin = true;
    };
    // A step the operator abandoned (Abort in its error box) leaves the save unfinished.
    const bool completo = core::runSteps(
        {
            paso([&] {
                bool valida = true;
                if (f.ModoRetail)
                    claseProveedor =
                        leerClasePrecio(QStringLiteral("ClasePrecioListaProv"), valida);
                barra = lang::Trim(valorCampo(f, "Codigo"));
                descripcion = lang::Trim(valorCampo(f, "Descripcion"));
                if (valida)
                    clase = leerClasePrecio(QStringLiteral("ClasePrecioVenta"), valida);
                if (!valida)
                    fallo();
            }),
            paso([&] {
                if (!barra.isEmpty()) {
                    if (!entregarExistente(f, barra, QStringLiteral("codigobarra"))) {
                        f.ArticuloNuevo = true;
                        f.ArticuloExistente = false;
                        return;
                    }
                    fin = true;
                } else if (!descripcion.isEmpty()) {
                    if (entregarExistente(f, descripcion, QStringLiteral("DESCRIPCION"))) {
                        fin = true;
                        return;
                    }
                    f.ArticuloNuevo = true;
                    f.ArticuloExistente = false;
                }
            }),
            paso([&] {
                // A new article: an earlier failed save no longer counts.
                f.HayError = false;
                f.CodArtNuevo.clear();
                f.CodigoBarraGrabado.clear();
            }),
            paso([&] {
                // The price list is read before anything is written: a read that fails stops
                // the save with nothing written, never an article saved without its price row.
                if (enProgramaCompras()) {
                    f.pIdLista.clear();
                    return;
                }
                const std::optional<QString> lista = core::CfgLeida(QStringLiteral("Brim_ListaPR"));
                if (lista)
                    f.pIdLista = *lista;
                else
                    fallo();
            }),
            paso([&] {
                // The code is taken in the transaction that writes the article row, read under
                // a lock held to its commit: two workstations saving at once never compute the
                // same code. A busy database that ends it runs it again from its start.
                const bool escrito = core::EscribirEnTransaccion(core::gDB(), [&] {
                    return altaArticulo(f, codigo, clase, claseProveedor, rubro, marca, unidad);
                });
                if (escrito)
                    f.CodArtNuevo = codigo;
                else
                    fallo();
            }),
            paso([&] {
                if (!f.imglogo->pixmap().isNull())
                    grabarImagenArticulo(f, codigo);
            }),
            paso([&] { barraDeBalanza(f, codigo); }),
            paso([&] { f.CodigoBarraGrabado = lang::Trim(valorCampo(f, "Codigo")); }),
            paso([&] {
                if (f.pIdLista.isEmpty())
                    fin = true;
            }),
            paso([&] {
                if (!ejecutar(sentenciaAltaPrecio(f, codigo, listaEn4(f.pIdLista), clase,
                                                  claseProveedor)))
                    fallo();
            }),
            paso([&] {
                if (!ejecutar(QStringLiteral("UPDATE V_MA_PRECIOS SET DESDETRIGGER = 0, PRECIO") +
                              clase + QStringLiteral(" = ") + numero(valorCampo(f, "Precio")) +
                              QStringLiteral(" WHERE IDARTICULO = ") + texto(codigo) +
                              QStringLiteral(" AND IDLISTA = ") + texto(listaEn4(f.pIdLista)) +
                              QStringLiteral(" AND tipolista = 'V'")))
                    f.HayError = true;
            }),
        },
        core::reporterFor(QStringLiteral("AltaArticulos")));
    if (!completo)
        f.HayError = true;
}

} // namespace articulos
