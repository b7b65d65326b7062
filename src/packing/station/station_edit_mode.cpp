// Edit mode's "Confirmar Modificacion": the loaded order's grid written back onto its boxes in
// one transaction, and then the end-of-processing stamp of the production day's lots.
#include "core/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/dialogs.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace
{

namespace gc = grilla_cajas;
using estacion::ejecutar;
using estacion::numeroSql;
using estacion::primerError;
using estacion::textoSql;

const QString kAviso = QStringLiteral("Aviso");

// A box's weight, pieces and remarks as the grid shows them.
struct Anotaciones {
    QString kg;
    QString bultos;
    QString observaciones;
};

// One statement of the rewrite and how many rows it may change.
struct Cambio {
    QString sentencia;
    std::int32_t idCaja = 0;
    bool borrado = false; // a deletion may find the box gone already
};

} // namespace

void frmEmpaque2024::cmdConfirmar_Click()
{
    QString error;
    if (!reescribirPedido(error)) {
        // Nothing was written: the grid keeps the edits and the lots keep their stamp.
        ui::MsgBox(error, ui::vbCritical, kAviso);
        return;
    }
    estacion::pasoSilencioso([&] { inicializaGrid(); });
    ui::MsgBox(QStringLiteral("Finalizado correctamente!"), ui::vbInformation, kAviso);
    // Edit mode asks no species: a box of one of the sheep products takes the sheep label.
    for (const auto& [id, producto] : std::as_const(cajasReescritas_))
        estacion::pasoSilencioso([&] {
            imprimirEtiqueta(id, producto, EsOvino || productoOvino(producto));
        });
    cajasReescritas_.clear();
    estacion::pasoSilencioso([&] { ModificaFinalizacion(); });
    estacion::pasoSilencioso([&] { MensajeFinalizado(); });
    cmdConfirmar->setEnabled(false);
    estacion::pasoSilencioso([&] { Inicializa(); });
}

bool frmEmpaque2024::reescribirPedido(QString& error)
{
    try {
        core::Funciones& f = core::gFunciones();
        platform::FlexGrid& g = *MSFlexGrid5;
        const QString pedido =
            numeroSql(campoDe(QStringLiteral("IdPreparacion"), kIdPreparacion)->text());
        const QString delPedido = QStringLiteral(" AND IDPREPARACION = ") + pedido;

        // What the boxes hold now, to tell the pieces and remarks the operator edited.
        QHash<std::int32_t, Anotaciones> actuales;
        ado::Recordset rs;
        estacion::abrir(QStringLiteral("SELECT ID, KG, Bultos, OBSERVACIONES FROM "
                                       "V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ") +
                            pedido,
                        rs);
        for (; !rs.EOF_(); rs.MoveNext())
            actuales.insert(lang::CLng(lang::Val(estacion::textoCampo(rs, QStringLiteral("ID")))),
                            {estacion::textoCampo(rs, QStringLiteral("KG")),
                             estacion::textoCampo(rs, QStringLiteral("Bultos")),
                             estacion::textoCampo(rs, QStringLiteral("OBSERVACIONES"))});
        cajasReescritas_.clear();
        core::gDB().CierraRecordset(rs);

        // Each box shown and written back keeps its identity and every column the grid does
        // not carry; its number is its place in the grid.
        QList<Cambio> cambios;
        QSet<std::int32_t> escritas;
        for (int i = gc::kPrimeraFila; i < g.Rows(); ++i) {
            const std::int32_t id = g.RowData(i);
            if (id == 0 || !cajasCargadas_.contains(id))
                continue;
            const lang::Currency kg = f.ValorMoneda(g.TextMatrix(i, gc::kKg));
            if (lang::Trim(g.TextMatrix(i, gc::kSec)).isEmpty() ||
                lang::Trim(g.TextMatrix(i, gc::kArticulo)).isEmpty() || kg <= lang::Currency())
                continue;
            escritas.insert(id);
            QString sets = QStringLiteral("KG = ") + kg.toString() +
                           QStringLiteral(", SECUENCIA = ") + QString::number(i);
            const Anotaciones antes = actuales.value(id);
            // A box that now weighs or holds something else needs its label again.
            if (kg != f.ValorMoneda(antes.kg) || g.TextMatrix(i, gc::kBultos) != antes.bultos) {
                const QString articulo = g.TextMatrix(i, gc::kArticulo);
                cajasReescritas_.append(
                    {id, lang::Trim(articulo.left(articulo.indexOf(QStringLiteral(" - "))))});
            }
            if (g.TextMatrix(i, gc::kBultos) != antes.bultos)
                sets += QStringLiteral(", Bultos = ") + numeroSql(g.TextMatrix(i, gc::kBultos));
            if (g.TextMatrix(i, gc::kObservaciones) != antes.observaciones)
                sets += QStringLiteral(", OBSERVACIONES = ") +
                        textoSql(g.TextMatrix(i, gc::kObservaciones));
            cambios.append({QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET ") + sets +
                                QStringLiteral(" WHERE ID = ") + numeroSql(id) + delPedido,
                            id, false});
        }
        // A box shown and then removed from the grid, or left with no weight, number or
        // article, goes; boxes never shown are not touched.
        for (const std::int32_t id : std::as_const(cajasCargadas_))
            if (!escritas.contains(id))
                cambios.append({QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = ") +
                                    numeroSql(id) + delPedido,
                                id, true});

        core::GuardaTransaccion transaccion(core::gDB());
        ejecutar(QStringLiteral("BEGIN TRANSACTION"));
        if (const auto e = primerError()) {
            error = *e;
            return false;
        }
        for (const Cambio& c : cambios) {
            qint32 filas = 0;
            ejecutar(c.sentencia, &filas);
            if (const auto e = primerError()) {
                error = *e;
                return false;
            }
            if (filas > 1 || (filas == 0 && !c.borrado)) {
                error = QStringLiteral("No se pudo modificar la caja ") + QString::number(c.idCaja);
                return false;
            }
        }
        transaccion.confirmar();
        if (const auto e = primerError()) {
            error = *e;
            return false;
        }
        return true;
    } catch (const ado::ComError& e) {
        error = e.error().Description;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

void frmEmpaque2024::ModificaFinalizacion()
{
    const QDateTime ahora = core::FechaServidor();
    const auto dia = lang::parseDate(campoDe(QStringLiteral("fecha"), kFecha)->text());
    const QString fecha = dia ? lang::Format(*dia, QStringLiteral("yyyy-mm-dd")) : QString();
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA SET FECHAHORAFINMENUDENCIA='") +
             lang::Format(ahora, QStringLiteral("dd/mm/yyyy hh:nn:ss")) +
             QStringLiteral("' WHERE CAST(fechahoraalta AS date) = '") + fecha +
             QStringLiteral("'"));
    if (const auto e = primerError())
        ui::MsgBox(*e, ui::vbCritical, kAviso);
}
