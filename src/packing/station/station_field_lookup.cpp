// The field look-up (F5 or "Consultar"): the focused field's tag chooses what to offer (orders,
// free halves or cuts, products, or the suite's table look-up), and the chosen value goes into
// the field and through its validation as if typed and confirmed.
#include "core/configuracion.h"
#include "core/datos/db_dll.h"
#include "core/utilidades/globales.h"
#include "lookup/consultar_tabla.h"
#include "lookup/lib_cls_cons3.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"

#include <QLineEdit>

namespace
{

using estacion::numeroSql;
using estacion::textoSql;

bool igual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString campoTexto(ado::Recordset& rs, const QString& campo)
{
    return lang::textOf(core::gFunciones().SinNulo(rs.Fields(campo).Value()));
}

// A list look-up of a whole statement: the chosen row's column `devuelto` ("" when cancelled).
QString consultarLista(const QString& sentencia, const QString& devuelto)
{
    lookup::Lib_ClsCons3& c = lookup::gConsultas();
    c.CampoDevuelto = devuelto;
    QString busqueda;
    QString where;
    c.ConsultaSearch(sentencia, c.CmpsDevueltos, QString(), busqueda, where);
    return c.ValorDevuelto;
}

// The half code of a chosen stock half: its side letter and the row number of its animal in the
// weight list; "" when either row cannot be read.
QString codigoMedia(const QString& idStock)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    estacion::abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE ID = ") +
                        numeroSql(lang::Trim(idStock)),
                    rs);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return {};
    const QString lado = lang::Trim(campoTexto(rs, QStringLiteral("lado")));
    const QString condicion = QStringLiteral(" WHERE idTropa = ") +
                              numeroSql(rs.Fields(QStringLiteral("idtropa")).Value()) +
                              QStringLiteral(" AND idplanilla = ") +
                              numeroSql(rs.Fields(QStringLiteral("IdPLanilla")).Value()) +
                              QStringLiteral(" AND categoria = ") +
                              textoSql(campoTexto(rs, QStringLiteral("Categoria"))) +
                              QStringLiteral(" AND secuencia = ") +
                              numeroSql(rs.Fields(QStringLiteral("secuencia")).Value());
    db.CierraRecordset(rs);
    estacion::abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO") + condicion, rs);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return {};
    const QString id = lang::Trim(campoTexto(rs, QStringLiteral("ID")));
    db.CierraRecordset(rs);
    return lado + id;
}

} // namespace

void frmEmpaque2024::CmdConsulta_Click()
{
    Consultar();
}

void frmEmpaque2024::Consultar()
{
    QWidget* control = ControlActual;
    if (!control)
        return;
    const QString tag = lang::Trim(control->property("Tag").toString());
    if (tag.isEmpty())
        return;

    QString valor;
    estacion::pasoSilencioso([&] {
        if (igual(tag, QStringLiteral("V_MV_TROPA_EMPAQUE_CAB"))) {
            valor = consultarLista(QStringLiteral("SELECT IDPREPARACION, CONTROLADOPOR AS "
                                                  "EMPAQUE, FECHA_INICIO FROM "
                                                  "V_MV_TROPA_EMPAQUE_CAB"),
                                   QStringLiteral("IDPREPARACION"));
        } else if (igual(tag, QStringLiteral("PIEZA")) && EsOvino) {
            const QString id = consultarLista(
                QStringLiteral("SELECT CATEGORIA, SECUENCIA, LADO, KG, FECHA, IDTROPA, IDPLANILLA, "
                               "ID FROM V_MV_TROPA_STOCK WHERE (NROREMITO = '' OR NROREMITO IS "
                               "NULL) AND kg > 1 AND CATEGORIA IN ('BR', 'CO', 'CP', 'CR', 'OV') "
                               "ORDER BY FECHA DESC"),
                QStringLiteral("ID"));
            // A half whose code cannot be built leaves the piece field as it was.
            if (!lang::Trim(id).isEmpty())
                valor = codigoMedia(id);
        } else if (igual(tag, QStringLiteral("PIEZA"))) {
            const QString id = consultarLista(
                QStringLiteral("SELECT IDARTICULO AS CATEGORIA, SECUENCIA, 'C' AS LADO, KG, "
                               "FECHAELABORACION AS FECHA, IDTROPA, IDPLANILLA, ID FROM "
                               "V_MV_TROPA_CUARTEODESP WHERE (IDCOMPROBANTE = '' OR IDCOMPROBANTE "
                               "IS NULL) AND kg > 1 ORDER BY FECHAELABORACION DESC"),
                QStringLiteral("ID"));
            if (!lang::Trim(id).isEmpty())
                valor = QStringLiteral("C") + lang::Trim(id);
        } else if (igual(tag, QStringLiteral("V_MA_ARTICULOS"))) {
            // A product chosen or not, the next confirmed weighing makes a new box.
            terminarReescritura(false);
            if (EsOvino) {
                valor = lang::Trim(
                    lookup::gConsultas()
                        .MenuOpciones(QStringLiteral("PRODUCTOS              ."),
                                      {QStringLiteral("CUARTO DELANTERO                 COD"),
                                       QStringLiteral("CUARTO CENTRAL                   COC"),
                                       QStringLiteral("CUARTO TRASERO                   COT")})
                        .right(5));
            } else {
                core::Funciones& f = core::gFunciones();
                valor = consultarLista(
                    QStringLiteral("SELECT idArticulo, Descripcion FROM V_MA_ARTICULOS WHERE "
                                   "IDTIPO = ") +
                        textoSql(f.FormatoCodigo(core::Cfg(QStringLiteral("TipoDesposte")), 4)) +
                        QStringLiteral(" AND IDRUBRO = ") +
                        textoSql(f.FormatoCodigo(QStringLiteral("B"), 4)),
                    QStringLiteral("idArticulo"));
            }
        } else {
            QString tabla = tag;
            QString campo;
            QString item;
            lookup::ConsultarTabla(tabla, campo, valor, item, 1, QString());
        }
    });

    valor = lang::Trim(valor);
    if (valor.isEmpty() || igual(tag, QStringLiteral("Fecha")))
        return;
    auto* edicion = qobject_cast<QLineEdit*>(control);
    if (igual(tag, QStringLiteral("PIEZA"))) {
        estacion::pasoSilencioso([&] {
            txtFields[kPieza]->setText(valor);
            CmdCargar_Click();
        });
        return;
    }
    const int indice = txtFields.indexOf(edicion);
    if (indice < 0)
        return;
    estacion::pasoSilencioso([&] {
        edicion->setText(valor);
        txtFields_KeyDown(indice, teclas::kEnter, 0);
    });
}
