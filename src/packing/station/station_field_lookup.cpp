// The field look-up (F5 or "Consultar"): the focused field's tag chooses what to offer (orders,
// free halves or cuts, products, or the suite's table look-up), and the chosen value goes into
// the field and through its validation as if typed and confirmed.
#include "core/utilidades/globales.h"
#include "lookup/consultar_tabla.h"
#include "lookup/lib_cls_cons3.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_keys.h"
#include "packing/station/station_steps.h"
#include "platform/ui/busy_guard.h"

#include <QLineEdit>

QString frmEmpaque2024::consultarLista(const QString& sentencia, const QString& devuelto)
{
    lookup::Lib_ClsCons3& c = lookup::gConsultas();
    c.CampoDevuelto = devuelto;
    QString busqueda;
    QString where;
    c.ConsultaSearch(sentencia, c.CmpsDevueltos, QString(), busqueda, where);
    return c.ValorDevuelto;
}

void frmEmpaque2024::CmdConsulta_Click()
{
    Consultar();
}

void frmEmpaque2024::Consultar()
{
    const ui::BusyGuard enCurso(pasosConVentana_);
    QWidget* control = ControlActual;
    if (!control)
        return;
    const QString tag = lang::Trim(control->property("Tag").toString());
    if (tag.isEmpty())
        return;

    QString valor;
    // A lookup that fails chooses nothing: the field stays as it was, to be typed instead.
    estacion::pasoSilencioso([&] {
        if (lang::igual(tag, QStringLiteral("V_MV_TROPA_EMPAQUE_CAB"))) {
            if (const std::optional<qint32> pedido = modelo_.elegirPedido())
                valor = QString::number(*pedido);
        } else if (lang::igual(tag, QStringLiteral("PIEZA"))) {
            // A half whose code cannot be built leaves the piece field as it was.
            if (const std::optional<estacion::CodigoPieza> pieza = modelo_.elegirPieza())
                valor = pieza->texto();
        } else if (lang::igual(tag, QStringLiteral("V_MA_ARTICULOS"))) {
            // A product chosen or not, the next confirmed weighing makes a new box.
            modelo_.soltarCaja();
            dibujar();
            if (EsOvino()) {
                valor = lang::Trim(
                    lookup::gConsultas()
                        .MenuOpciones(QStringLiteral("PRODUCTOS              ."),
                                      {QStringLiteral("CUARTO DELANTERO                 COD"),
                                       QStringLiteral("CUARTO CENTRAL                   COC"),
                                       QStringLiteral("CUARTO TRASERO                   COT")})
                        .right(5));
            } else {
                valor = modelo_.elegirProducto();
            }
        } else {
            QString tabla = tag;
            QString campo;
            QString item;
            lookup::ConsultarTabla(tabla, campo, valor, item, 1, QString());
        }
    });
    // What the model could not read for the lists is told.
    contarFallas();

    valor = lang::Trim(valor);
    if (valor.isEmpty() || lang::igual(tag, QStringLiteral("Fecha")))
        return;
    auto* edicion = qobject_cast<QLineEdit*>(control);
    if (lang::igual(tag, QStringLiteral("PIEZA"))) {
        txtFields[kPieza]->setText(valor);
        // It tells its own failures.
        CmdCargar_Click();
        return;
    }
    const int indice = txtFields.indexOf(edicion);
    if (indice < 0)
        return;
    edicion->setText(valor);
    // It tells its own failures.
    txtFields_KeyDown(indice, teclas::kEnter, 0);
}
