// The confirmation of a weighing ("Confirma Pesada", or Enter in the kilos field) on the window:
// what the operator typed handed to the model, which checks and writes the box, and the box
// shown in the grid with its label printed.
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/busy_guard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

void frmEmpaque2024::CmdAgregar_Click()
{
    using estacion::paso;
    if (confirmacionEnCurso_ > 0)
        return;
    ui::BusyGuard ocupado(confirmacionEnCurso_);
    estacion::DatosCaja datos;
    if (!paso([&] {
            datos.producto = campoDe(QStringLiteral("Categoria"), kCategoria)->text();
            datos.piezas = estacion::leerPiezas(campoDe(QStringLiteral("Piezas"), kPiezas)->text());
            datos.pedido = estacion::leerPedido(textoPedido());
            datos.congelado = CHKCONGELADO->isChecked();
            datos.alvacio = CHKALVACIO->isChecked();
            entregarKilos();
        }))
        return;
    const bool reescritura = modelo_.reescrituraArmada();
    estacion::Resultado r;
    // The database was busy, or its link lost: nothing was written and nothing is held while the
    // operator decides. Reintentar (or the link back) confirms again from the start; Cancelar
    // leaves the box unwritten, and so does a scan typed meanwhile: the box was the earlier
    // piece's.
    if (!paso([&] {
            r = pasoDelModelo([&] { return modelo_.confirmar(datos); },
                              [&] {
                                  const estacion::EscuchaEscaneos* e =
                                      estacion::EscuchaEscaneos::instancia();
                                  return !e || !e->pendientes();
                              });
        }))
        return;
    if (!r.acepto()) {
        // A refused box shows the order's next number and what the database says of the order
        // before the reason.
        paso([&] { txtFields[kSecuencia]->setText(QString::number(UltimaSecuencia())); });
        mostrarEstadoPedido();
        // A chosen box another station deleted is chosen no more, and its row goes.
        paso([&] { dibujarCajasCambiadas(); });
        dibujar();
        mostrar(r);
        return;
    }
    const estacion::Caja* caja = modelo_.caja(r.idCaja);
    if (reescritura) {
        // The grid shows what was written, in the chosen box's row; its label is printed again
        // with its new weight, and the rewrite has ended: the next weighing is a new box.
        if (!paso([&] { dibujarCajasCambiadas(); }))
            return;
        const bool impreso =
            paso([&] { imprimirEtiqueta(r.idCaja, caja ? caja->articulo : QString(), EsOvino()); });
        dibujar();
        if (!impreso)
            return;
    } else {
        if (!paso([&] {
                // The boxes other stations changed written in their rows, then the new one
                // appended; the window is drawn once after them, with the weighing readied.
                dibujarCajasCambiadas(true);
                if (caja)
                    agregarCaja(*caja);
                prepararPesada(caja ? std::optional<std::int16_t>(std::int16_t(
                                          lang::Val(lang::textOf(caja->secuencia)) + 1))
                                    : std::nullopt);
            }))
            return;
        if (!paso([&] { Imprimir(r.idCaja); }))
            return;
    }
    paso([&] { txtFields[kKilos]->setFocus(); });
}

void frmEmpaque2024::CmdAgregar_KeyPress(int&)
{
    txtFields[kKilos]->setFocus();
}
