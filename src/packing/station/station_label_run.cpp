// The label run of a production order on the window: the label type taken from the cut list and
// handed to the model with the order and the pieces, its question asked, and the label files the
// model's run gives printed through the report driver.
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/station_print.h"
#include "packing/station/station_steps.h"
#include "platform/lang/lang.h"
#include "platform/report/driver.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void frmEmpaque2024::CmdPrimario_Click()
{
    const estacion::SolicitudEtiquetas solicitud{
        cmbCortes->currentText(), estacion::leerPedido(textoPedido()), lang::Val(TxtTotal->text()),
        CHKCONGELADO->isChecked(), CHKALVACIO->isChecked()};
    // A run the model would refuse is told before the operator is asked to confirm it.
    estacion::Resultado pregunta = estacion::Resultado::rechazado(QString());
    if (!estacion::paso([&] { pregunta = modelo_.preguntarEtiquetas(solicitud); }))
        return;
    if (mostrar(pregunta) != ui::vbYes)
        return;

    // The model closes the order, marks a cattle order's pieces and stages the general label's
    // rows; a closing that fails is told, never printed over as if the order were closed.
    estacion::ImpresionEtiquetas impresion;
    // A busy database or a lost link is asked about, and the run taken again: the order closed
    // meanwhile is not closed twice.
    estacion::Resultado r = estacion::Resultado::rechazado(QString());
    if (!estacion::paso([&] {
            r = pasoDelModelo([&] { return modelo_.imprimirEtiquetas(solicitud, impresion); });
        }))
        return;
    if (r.tipo != estacion::Resultado::Rechazado) {
        cmbCortes->setEditText(impresion.tipo);
        mostrarPieza();
        dibujar();
        mostrarEstadoPedido();
    }
    mostrar(r);
    if (!impresion.copias.isEmpty())
        TxtCopias->setText(impresion.copias);
    if (!impresion.imprime)
        return;
    if (impresion.etiquetas) {
        bool borradas = false;
        mostrar(pasoDelModelo(
            [&] { return modelo_.grabarEtiquetasOrden(*impresion.etiquetas, borradas); }));
        if (!borradas)
            return;
    }
    const int destino =
        chkPantalla->isChecked() ? report::DestinoVentana : report::DestinoImpresora;
    const QString seleccion =
        report::seleccionEtiquetasOrden(EsOvino(), *solicitud.pedido.numero, impresion.tropa);
    // The report driver tells its own failures.
    for (const QString& archivo : report::archivosEtiquetaPrimaria(impresion.codigoCorte))
        estacion::imprimirInforme(motorInforme(), archivo, seleccion, destino, 1,
                                  impresion.formula0, impresion.formula1);
}
