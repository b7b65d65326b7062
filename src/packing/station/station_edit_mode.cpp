// Edit mode's "Confirmar Modificacion": the loaded order's grid handed to the model, which writes
// it back onto the order's boxes in one transaction; then the changed boxes' labels, and the
// end-of-processing stamp of the production day's lots.
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/dialogs.h"

#include <QLineEdit>
#include <QPushButton>

void frmEmpaque2024::cmdConfirmar_Click()
{
    namespace gc = grilla_cajas;
    // The rows written back: a box shown in the grid with its number, article and a weight.
    QList<estacion::FilaEdicion> filas;
    // A weight beyond the currency's range stops the rewrite: part of the rows written as if they
    // were all of them would drop the others' corrections.
    bool leidas = false;
    estacion::paso([&] {
        const core::Funciones& f = core::gFunciones();
        platform::FlexGrid& g = *MSFlexGrid5;
        for (int i = gc::kPrimeraFila; i < g.Rows(); ++i) {
            const lang::Currency kg = f.ValorMoneda(g.TextMatrix(i, gc::kKg));
            if (g.RowData(i) == 0 || lang::Trim(g.TextMatrix(i, gc::kSec)).isEmpty() ||
                lang::Trim(g.TextMatrix(i, gc::kArticulo)).isEmpty() || kg <= lang::Currency())
                continue;
            filas.append({g.RowData(i), i, kg, g.TextMatrix(i, gc::kBultos),
                          g.TextMatrix(i, gc::kObservaciones)});
        }
        leidas = true;
    });
    if (!leidas)
        return;
    QList<std::pair<qint32, QString>> reescritas;
    estacion::Resultado r = estacion::Resultado::rechazado(QString());
    if (!estacion::paso([&] { r = modelo_.reescribirPedido(filas, reescritas); }))
        return;
    if (!r.acepto()) {
        // Nothing was written: the grid keeps the edits and the lots keep their stamp.
        mostrar(r);
        return;
    }
    inicializaGrid();
    mostrar(r);
    // Edit mode asks no species: a box of one of the sheep products takes the sheep label.
    // A label that cannot be printed leaves the box as written, and "Reimprimir" prints it again.
    for (const auto& [id, producto] : std::as_const(reescritas))
        estacion::pasoSilencioso([&] {
            imprimirEtiqueta(id, producto, EsOvino() || estacion::productoOvino(producto));
        });
    // The day's lots left open would go unnoticed: a failure to close them is told.
    estacion::paso([&] { ModificaFinalizacion(); });
    // A failed read of the order's state leaves it shown as it was; each write checks it again.
    estacion::pasoSilencioso([&] { MensajeFinalizado(); });
    cmdConfirmar->setEnabled(false);
    Inicializa();
}

void frmEmpaque2024::ModificaFinalizacion()
{
    const auto dia = lang::parseDate(campoDe(QStringLiteral("fecha"), kFecha)->text());
    mostrar(modelo_.finalizarLotesDelDia(dia ? std::optional<QDate>(dia->date()) : std::nullopt));
}
