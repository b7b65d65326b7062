// Edit mode's "Confirmar Modificacion": the corrections the model holds for the loaded order's
// boxes written in one transaction, each only while its box is as it was read; then the changed
// boxes' labels, and the end-of-processing stamp of the production day's lots.
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"
#include "platform/ui/dialogs.h"

#include <QLineEdit>
#include <QPushButton>

void frmEmpaque2024::cmdConfirmar_Click()
{
    if (confirmacionEnCurso_ > 0)
        return;
    // A correction still in the cell editor is the operator's too: it is handed over first, and
    // one the model refuses (told) stops the confirmation.
    if (!entregarEdicion())
        return;
    QList<std::pair<qint32, QString>> reescritas;
    estacion::Resultado r = estacion::Resultado::rechazado(QString());
    if (!estacion::paso(
            [&] { r = pasoDelModelo([&] { return modelo_.reescribirPedido(reescritas); }); }))
        return;
    if (!r.acepto()) {
        // Nothing was written: the grid keeps the corrections and the lots keep their stamp.
        mostrar(r);
        dibujar();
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
    mostrar(pasoDelModelo([&] { return modelo_.finalizarLotesDelDia(); }));
}
