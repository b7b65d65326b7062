// The statements the article window writes back: the catalogue code rows, the article row, the
// price row (sale or purchase list), the unit equivalences of a new article, and the picture and
// replication of the article row.
#include "articles/actualizar_articulo.h"

#include "articles/frm_art_alta.h"
#include "core/datos/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/pares_campos.h"
#include "core/utilidades/enlace_campos.h"
#include "core/utilidades/globales.h"
#include "media/pictures/rt_img_thumbs.h"
#include "platform/ado/recordset.h"
#include "platform/ui/dialogs.h"
#include "replication/actualiza_gempresas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace articulos
{

// Turns what the article window holds into SQL. Column and value pairs are gathered with
// AgregarCampo, and ArmarSentencia makes them one INSERT or UPDATE in the window's Sentencias. The
// pairs sit in one program-wide set, gParesCampos, so a statement has to be closed before the
// pairs of the next one begin. The agregar functions only append to Sentencias and leave running
// it to their caller, while ejecutarUnoAUno and the picture step write to the database themselves.
// Article codes are brought to 25 characters and list codes to 4 before they are written or
// compared, so that both sides match.
core::Funciones& fn()
{
    return core::gFunciones();
}

QString texto(const QString& valor)
{
    return core::SQLValue(valor, core::kLiteralTexto);
}

QString valorCampo(const FrmArtAlta& f, const char* df)
{
    const QLineEdit* b = f.campo(QLatin1String(df));
    return b ? b->text() : QString();
}

namespace
{

QString dataField(const QWidget* w)
{
    return w ? w->property(core::EnlaceCampos::kPropiedadCampo).toString() : QString();
}

bool es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString codigoArticulo25(const FrmArtAlta& f)
{
    return fn().FormatoCodigo(lang::Trim(valorCampo(f, "IdArticulo")), 25);
}

// The list name of a price list, "" when the list has no header row.
QString nombreLista(const QString& lista4)
{
    return core::gDB()
        .DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista4, QStringLiteral("Nombre"),
                    QStringLiteral("IdLista"), 8, QString(), true, false)
        .toString();
}

QString importe(const FrmArtAlta& f, const char* df)
{
    return fn().ValorMoneda(valorCampo(f, df)).toString();
}

// Creates the recordset on first use and hands back the same object afterwards. The window owns
// it, so the reference is good only until RsArticulo is reset.
ado::Recordset& rsArticulo(FrmArtAlta& f)
{
    if (!f.RsArticulo)
        f.RsArticulo = std::make_unique<ado::Recordset>();
    return *f.RsArticulo;
}

} // namespace

// A false result covers both a query that did not open and a code with no row. RsArticulo exists
// afterwards in either case, and closing it is left to the caller.
bool abrirFilaArticulo(FrmArtAlta& f, const QString& codigo)
{
    ado::Recordset& rs = rsArticulo(f);
    QString sql = QStringLiteral("SELECT * FROM v_ma_articulos WHERE IDARTICULO = ") +
                  texto(fn().FormatoCodigo(lang::Trim(codigo), 25));
    // The picture step edits this row through the recordset, so it is opened for updating. With
    // optimistic locking ADO locks the row only while Update runs, not while the picture is being
    // stored.
    core::gDB().AbrirRecordset(sql, rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return false;
    rs.MoveFirst();
    return true;
}

namespace
{

// The price pairs every price statement writes after the list's own columns.
void paresDescripcion(const FrmArtAlta& f)
{
    core::AgregarCampo(QStringLiteral("DESCRIPCIONARTICULO"), valorCampo(f, "descripcion"),
                       core::kLiteralTexto);
    core::AgregarCampo(QStringLiteral("RUBRO"), fn().FormatoCodigo(valorCampo(f, "IdRubro"), 4),
                       core::kLiteralTexto);
    core::AgregarCampo(QStringLiteral("Idunidad"), fn().FormatoCodigo(valorCampo(f, "IdUnidad"), 4),
                       core::kLiteralTexto);
}

// Currency code 1 right-aligned in 4 characters; the three leading spaces are part of the stored
// value.
const QString kMoneda = QStringLiteral("   1");

} // namespace

// The running process name decides, so the same code acts differently from one executable to
// another: in this one tipoListaPrograma gives C and agregarPrecioExistente adds no price row.
bool enProgramaCompras()
{
    return core::nombreProceso().compare(kProgramaCompras, Qt::CaseInsensitive) == 0;
}

QString tipoListaPrograma()
{
    return enProgramaCompras() ? QStringLiteral("C") : QStringLiteral("V");
}

// Meant for text that becomes part of a column name, where quoting it as a literal cannot help.
// Class 1 gives Precio1; an empty class fails because the pattern asks for at least one character,
// and a space inside fails too.
bool claseValida(const QString& clase)
{
    static const QRegularExpression patron(QStringLiteral("^[A-Za-z0-9]+$"));
    return patron.match(clase).hasMatch();
}

QString leerClasePrecio(const QString& clave, bool& valida)
{
    QString clase = lang::Trim(core::Cfg(clave));
    // The default goes in before the check, so a setting read as blank counts as the valid class 1
    // and raises no message.
    if (clase.isEmpty())
        clase = QStringLiteral("1");
    valida = claseValida(clase);
    if (!valida) {
        // The class names a column of the statements: anything else is refused.
        ui::MsgBox(QStringLiteral("La clase de precio configurada en ") + clave +
                       QStringLiteral(" no es valida: ") + clase,
                   ui::vbOKOnly + ui::vbCritical, QStringLiteral("Aviso al Operador"));
        return QString();
    }
    return clase;
}

QString tablaElCodigo(Catalogo c)
{
    switch (c) {
    case Catalogo::Rubro:
        return QStringLiteral("v_ta_rubros");
    case Catalogo::Marca:
        return QStringLiteral("V_TA_TipoArticulo");
    case Catalogo::Unidad:
        break;
    }
    return QStringLiteral("v_ta_unidad");
}

// The statements must run in the order given, because the second relies on the row the first may
// have just created. With descripcionAlta A and descripcionNueva B, a missing row is inserted with
// A and then set to B, while an existing row only gets B. With a blank descripcionNueva an
// existing row is not touched.
QStringList sentenciasCatalogo(Catalogo c, const QString& codigo, const QString& descripcionAlta,
                               const QString& descripcionNueva)
{
    QString tablaTest, columnaTest, tabla, columna;
    switch (c) {
    case Catalogo::Rubro:
        tablaTest = tabla = QStringLiteral("v_ta_rubros");
        columnaTest = columna = QStringLiteral("idrubro");
        break;
    case Catalogo::Marca:
        tablaTest = QStringLiteral("v_ta_tipoArticulo");
        columnaTest = QStringLiteral("idtipo");
        tabla = QStringLiteral("v_ta_TipoArticulo");
        columna = QStringLiteral("idTipo");
        break;
    case Catalogo::Unidad:
        tablaTest = tabla = QStringLiteral("v_ta_unidad");
        columnaTest = columna = QStringLiteral("idunidad");
        break;
    }
    // One existence test serves both statements, negated for the insert and plain for the update.
    // Its closing line break separates the condition from the statement that follows.
    const QString test = QStringLiteral("exists(select ") + columnaTest + QStringLiteral(" from ") +
                         tablaTest + QStringLiteral(" where ") + columnaTest +
                         QStringLiteral(" = ") + texto(codigo) + QStringLiteral(")\r\n");
    QStringList r;
    r << QStringLiteral("if not ") + test + QStringLiteral("insert into ") + tabla +
             QStringLiteral(" (") + columna + QStringLiteral(", descripcion) values (") +
             texto(codigo) + QStringLiteral(", ") + texto(descripcionAlta) + QStringLiteral(")");
    if (!lang::Trim(descripcionNueva).isEmpty())
        r << QStringLiteral("if ") + test + QStringLiteral("update ") + tabla +
                 QStringLiteral(" set descripcion = ") + texto(descripcionNueva) +
                 QStringLiteral(" where ") + columna + QStringLiteral(" = ") + texto(codigo);
    return r;
}

void ejecutarUnoAUno(const QStringList& sentencias)
{
    for (QString s : sentencias) {
        core::gDB().EjecutaConsultaSQL(s);
        // A refusal is looked for in the connection's Errors collection, which has to be read
        // before the next statement uses the same connection.
        ado::Errors& errores = core::gDB().gCnn.Errors();
        if (errores.Count() > 0)
            ui::MsgBox(errores.Item(0).Description, ui::vbOKOnly);
    }
}

QString codigoBalanza(const QString& codigo, int digitos)
{
    const QString c = lang::Trim(codigo);
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    // With digitos 5, the code 123 gets two zeros and becomes 00123. A code of 5 or more digits
    // returns here, which also keeps the number of zeros below from going negative; an empty code
    // fails the pattern and comes back empty.
    if (!numero.match(c).hasMatch() || c.size() >= digitos)
        return c;
    return QString(digitos - c.size(), QLatin1Char('0')) + c;
}

QString listaEn4(const QString& lista)
{
    return fn().FormatoCodigo(lista, 4);
}

// ---- The article row ----

void agregarSentenciaArticulo(FrmArtAlta& f, const QString& claseProveedor, int& campo)
{
    const QString codigo = codigoArticulo25(f);
    for (int i = 0; i < f.txtFields.size(); ++i) {
        // Recorded before the box is handled, so that if the work on it throws, the caller still
        // holds the index of that box.
        campo = i;
        const QLineEdit* b = f.txtFields[i];
        const QString df = dataField(b);
        const QString t = lang::Trim(b->text());
        const auto par = [&](const QString& columna, const QString& valor, const QString& tipo,
                             bool nueva = false) {
            core::AgregarCampo(columna, valor, tipo, nueva);
        };
        // Among the boxes, only this one sends its pair with nueva set to true. In the price and
        // equivalence statements the same flag goes with the first pair, so the place of the
        // IdArticulo box in txtFields matters when boxes are added or moved.
        if (es(df, "IdArticulo")) {
            par(df, fn().FormatoCodigo(t, 25), core::kLiteralTexto, true);
        } else if (es(df, "Precio")) {
            par(QStringLiteral("Precio") + f.ClasePrecio, t, core::kLiteralNumero);
        } else if (es(df, "IdUnidad") || es(df, "IdRubro") || es(df, "IdTipo")) {
            par(df, fn().FormatoCodigo(t, 4), core::kLiteralTexto);
        } else if (es(df, "Costo")) {
            // In retail mode the cost is stored twice: with claseProveedor 3 it goes to Precio3 as
            // well as to the Costo column.
            if (f.ModoRetail)
                par(QStringLiteral("Precio") + claseProveedor, t, core::kLiteralNumero);
            par(df, t, core::kLiteralNumero);
        } else if (es(df, "Codigo")) {
            par(QStringLiteral("CodigoBarra"), fn().FormatoCodigo(t, 25), core::kLiteralTexto);
        } else if (es(df, "TasaIVA")) {
            par(df, t, core::kLiteralNumero);
        } else if (es(df, "Utl_P1")) {
            // The margin belongs to the price row only.
        } else if (es(df, "CodigoArtProveedor")) {
            par(df, fn().FormatoCodigo(t, 25), core::kLiteralTexto);
        } else if (es(df, "Descripcion") || es(df, "IdFamilia") || es(df, "CuentaProveedor") ||
                   es(df, "RutaImagen")) {
            par(df, t, core::kLiteralTexto);
        } else {
            // Fields without a rule of their own are added with the article recordset at hand,
            // which is created here if nothing has opened it yet. The text is passed as typed,
            // without the trim used in the branches above.
            core::AgregarCampoRecordset(rsArticulo(f), df, b->text());
        }
    }
    for (int i = 0; i < f.ChkFields.size(); ++i) {
        campo = i;
        // A check box with no data field has no column and is skipped. A partially checked one
        // counts as checked and is written as 1.
        const QString df = lang::Trim(dataField(f.ChkFields[i]));
        if (!df.isEmpty())
            core::AgregarCampo(df,
                               f.ChkFields[i]->checkState() != Qt::Unchecked ? QStringLiteral("1")
                                                                             : QStringLiteral("0"),
                               core::kLiteralTexto);
    }
    campo = int(f.ChkFields.size());
    core::AgregarCampo(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), core::kLiteralTexto);
    // The pairs are gathered in any case, but a statement comes out only for an article that
    // exists or is marked as new. ArticuloExistente also chooses UPDATE over INSERT, and it
    // prevails when both flags are set.
    if (f.ArticuloExistente || f.ArticuloNuevo.toBool())
        core::ArmarSentencia(core::gParesCampos(), f.Sentencias, QStringLiteral("v_ma_articulos"),
                             f.ArticuloExistente,
                             QStringLiteral("Where IdArticulo = ") + texto(codigo));
}

// ---- The price row ----

void agregarPrecioExistente(FrmArtAlta& f, const QString& claseProveedor, const QString& tipoLista)
{
    // The purchases program empties the list, so the blank test further down ends the function
    // with no price statement.
    if (enProgramaCompras()) {
        f.pIdLista.clear();
    } else {
        // A list that could not be read is an error of this step, never "no list": the article
        // would be saved without its price row and reported saved.
        const std::optional<QString> lista = core::CfgLeida(QStringLiteral("Brim_ListaPR"));
        // An empty optional means the setting could not be read, whereas a blank string means that
        // no list is configured. The exception carries the connection's first error if there is
        // one, and a general message otherwise.
        if (!lista)
            throw ado::ComError(core::gDB().gCnn.Errors().Count() > 0
                                    ? core::gDB().gCnn.Errors().Item(0)
                                    : ado::Error{ado::adErrUnspecified, 0, "",
                                                 "No se pudo leer Brim_ListaPR", "Cfg"});
        f.pIdLista = *lista;
    }
    f.ListaGrabacion = f.pIdLista;
    if (lang::Trim(f.ListaGrabacion).isEmpty())
        return;
    const QString lista = listaEn4(f.ListaGrabacion);
    const QString codigo = codigoArticulo25(f);
    // The row of this list and article, whatever its list type: the table holds one row per list
    // and article, so a purchase row of the sale list is the row the update rewrites.
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM V_MA_PRECIOS WHERE IDLISTA = ") + texto(lista) +
                  QStringLiteral(" AND IDARTICULO = ") + texto(codigo);
    core::gDB().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool existe = rs.State() == ado::adStateOpen && !rs.EOF_();
    if (existe) {
        // On an update the list and article codes go in the WHERE clause instead of among the
        // pairs, and NOMBRE stays as stored.
        core::AgregarCampo(QStringLiteral("PRECIO") + f.ClasePrecio, importe(f, "PRECIO"),
                           core::kLiteralNumero, true);
        core::AgregarCampo(QStringLiteral("IDMONEDA"), kMoneda, core::kLiteralTexto);
        core::AgregarCampo(QStringLiteral("Costo"), lang::Trim(valorCampo(f, "COSTO")),
                           core::kLiteralNumero);
        if (f.ModoRetail)
            core::AgregarCampo(QStringLiteral("Precio") + claseProveedor,
                               lang::Trim(valorCampo(f, "COSTO")), core::kLiteralNumero);
        core::AgregarCampo(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"),
                           core::kLiteralNumero);
        core::AgregarCampo(QStringLiteral("TIPOLISTA"), tipoLista, core::kLiteralTexto);
        core::AgregarCampo(QStringLiteral("UTILIDAD"), lang::Trim(valorCampo(f, "Utl_P1")),
                           core::kLiteralNumero);
        paresDescripcion(f);
        core::ArmarSentencia(core::gParesCampos(), f.Sentencias, QStringLiteral("V_MA_PRECIOS"),
                             true,
                             QStringLiteral("Where IdArticulo = ") + texto(codigo) +
                                 QStringLiteral(" AND IDLISTA = ") + texto(lista));
    } else {
        core::AgregarCampo(QStringLiteral("IDLISTA"), lista, core::kLiteralTexto, true);
        // The list name is copied into the price row when it is inserted, looked up by the
        // 4-character code; a list without a header row leaves it empty.
        core::AgregarCampo(QStringLiteral("NOMBRE"), nombreLista(lista), core::kLiteralTexto);
        core::AgregarCampo(QStringLiteral("IDARTICULO"),
                           fn().FormatoCodigo(valorCampo(f, "IDARTICULO"), 25),
                           core::kLiteralTexto);
        core::AgregarCampo(QStringLiteral("COSTO"), importe(f, "COSTO"), core::kLiteralNumero);
        core::AgregarCampo(QStringLiteral("PRECIO") + f.ClasePrecio, importe(f, "PRECIO"),
                           core::kLiteralNumero);
        core::AgregarCampo(QStringLiteral("UTILIDAD"), lang::Trim(valorCampo(f, "Utl_P1")),
                           core::kLiteralNumero);
        core::AgregarCampo(QStringLiteral("IDMONEDA"), kMoneda, core::kLiteralTexto);
        core::AgregarCampo(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"),
                           core::kLiteralNumero);
        core::AgregarCampo(QStringLiteral("TIPOLISTA"), tipoLista, core::kLiteralTexto);
        paresDescripcion(f);
        core::ArmarSentencia(core::gParesCampos(), f.Sentencias, QStringLiteral("V_MA_PRECIOS"),
                             false);
    }
    core::gDB().CierraRecordset(rs);
}

void agregarPrecioNuevo(FrmArtAlta& f, const QString& tipoLista)
{
    // ListaGrabacion must be filled in before the call: unlike agregarPrecioExistente, this
    // function neither sets it nor stops on a blank list.
    const QString lista = listaEn4(f.ListaGrabacion);
    core::AgregarCampo(QStringLiteral("IDLISTA"), lista, core::kLiteralTexto, true);
    core::AgregarCampo(QStringLiteral("NOMBRE"), nombreLista(lista), core::kLiteralTexto);
    core::AgregarCampo(QStringLiteral("IDARTICULO"),
                       fn().FormatoCodigo(valorCampo(f, "IDARTICULO"), 25), core::kLiteralTexto);
    core::AgregarCampo(QStringLiteral("COSTO"), importe(f, "COSTO"), core::kLiteralNumero);
    core::AgregarCampo(QStringLiteral("PRECIO") + f.ClasePrecio, importe(f, "PRECIO"),
                       core::kLiteralNumero);
    core::AgregarCampo(QStringLiteral("IDMONEDA"), kMoneda, core::kLiteralTexto);
    core::AgregarCampo(QStringLiteral("TIPOLISTA"), tipoLista, core::kLiteralTexto);
    core::AgregarCampo(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"), core::kLiteralNumero);
    paresDescripcion(f);
    core::ArmarSentencia(core::gParesCampos(), f.Sentencias, QStringLiteral("V_MA_PRECIOS"), false);
}

// ---- Unit equivalences ----

void agregarEquivalencias(FrmArtAlta& f)
{
    // Equivalences that other articles hold with PARATODOS at 1 are copied to this one. The unit
    // may be on either side, so for unit A both A to B and B to A are taken. The GROUP BY folds
    // equal rows into one: if forty articles share a pair and its coefficient, a single row is
    // read.
    const QString codigo = fn().FormatoCodigo(valorCampo(f, "IDARTICULO"), 25);
    const QString unidad = fn().FormatoCodigo(valorCampo(f, "IDUNIDAD"), 4);
    ado::Recordset rs;
    QString sql = QStringLiteral("SELECT IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE FROM S_TA_EQUIV "
                                 "WHERE PARATODOS = 1 AND IDARTICULO <> ") +
                  texto(codigo) + QStringLiteral(" AND (IDUNIDAD = ") + texto(unidad) +
                  QStringLiteral(" OR IDUNIDAD_EQUIV = ") + texto(unidad) +
                  QStringLiteral(") GROUP BY IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE");
    core::gDB().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        rs.MoveFirst();
        while (!rs.EOF_()) {
            const QString u = lang::textOf(rs.Fields(QStringLiteral("IDUNIDAD")).Value());
            const QString ue = lang::textOf(rs.Fields(QStringLiteral("IDUNIDAD_EQUIV")).Value());
            const QVariant k = rs.Fields(QStringLiteral("COEFICIENTE")).Value();
            // The DELETE precedes its INSERT so that running the list again does not double the
            // row. If articles disagree on a coefficient, the pair is read once for each value,
            // and each later DELETE removes the row inserted before it, leaving one row for the
            // pair.
            f.Sentencias.append(QStringLiteral("DELETE FROM s_ta_equiv WHERE idarticulo = ") +
                                texto(codigo) + QStringLiteral(" AND idunidad = ") + texto(u) +
                                QStringLiteral(" AND IDUNIDAD_EQUIV = ") + texto(ue));
            core::AgregarCampo(QStringLiteral("IdArticulo"), codigo, core::kLiteralTexto, true);
            core::AgregarCampo(QStringLiteral("IdUnidad"), u, core::kLiteralTexto);
            core::AgregarCampo(QStringLiteral("IDUNIDAD_EQUIV"), ue, core::kLiteralTexto);
            core::AgregarCampo(QStringLiteral("Coeficiente"),
                               core::SQLValue(k, core::kLiteralNumero), core::kLiteralNumero);
            core::AgregarCampo(QStringLiteral("PARATODOS"), QStringLiteral("1"),
                               core::kLiteralTexto);
            core::ArmarSentencia(core::gParesCampos(), f.Sentencias, QStringLiteral("S_TA_EQUIV"),
                                 false);
            rs.MoveNext();
        }
    }
    core::gDB().CierraRecordset(rs);
}

// ---- Picture and replication ----

void grabarImagenArticulo(FrmArtAlta& f, const QString& codigo)
{
    if (abrirFilaArticulo(f, codigo)) {
        ado::Recordset& rs = *f.RsArticulo;
        const QString ruta = lang::Trim(valorCampo(f, "RutaImagen"));
        const QString clave = lang::Trim(codigo);
        if (!ruta.isEmpty()) {
            QString carpeta = f.CarpetaImagenes, destino;
            // The row's fields change only when this call succeeds: Imagen is emptied and
            // RutaImagen takes destino, not the path in the window. If it fails, the fields keep
            // their values and the row still goes on to Update and replication.
            if (Rt_ImgThumbs::GuardarImagenYThumbs(carpeta, ruta, clave, 0, destino, true)) {
                rs.Fields(QStringLiteral("Imagen")) = QVariant();
                rs.Fields(QStringLiteral("desdetrigger")) = 1;
                rs.Fields(QStringLiteral("RutaImagen")) = destino;
            }
        } else {
            Rt_ImgThumbs::BorrarImagenYThumbs(f.CarpetaImagenes, clave, 0);
        }
        // Update comes before replication so that the row is already saved when it is sent.
        // replicarArticulo takes its code from the IdArticulo box and not from codigo, so both
        // must name the same article.
        rs.Update();
        replicarArticulo(f);
    }
    // Also needed when no row was found, because abrirFilaArticulo opens the recordset before it
    // can tell.
    if (f.RsArticulo)
        core::gDB().CierraRecordset(*f.RsArticulo);
}

void replicarArticulo(FrmArtAlta& f)
{
    // The article is identified by one value, quoted here in the same 25-character form as in the
    // WHERE clauses, so the other five places are sent empty.
    replication::ActualizaGEmpresas(
        QStringLiteral("V_MA_ARTICULOS"), 2,
        {texto(codigoArticulo25(f)), QString(), QString(), QString(), QString(), QString()});
}

} // namespace articulos
