// Printing: the report driver, the label of one box and the order sheet ("Planilla"), whose
// lines are staged for this workstation and shown in the engine's window (the label run lives
// in station_label_run.cpp).
#include "core/sesion.h"
#include "packing/reportes/origen_conexion_principal.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/station_print.h"
#include "platform/report/driver.h"
#include "platform/report/engine.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLineEdit>

report::ReportEngine& frmEmpaque2024::motorInforme()
{
    if (!motorInforme_) {
        motorInforme_ = std::make_shared<report::ReportEngine>();
        // A server is read through the report connection's data source; the embedded engine
        // has none, so its records come through the main connection.
        if (reportes::conexionPrincipalEmbebida())
            motorInforme_->setDataSource(std::make_shared<reportes::OrigenConexionPrincipal>());
    }
    return *motorInforme_;
}

void frmEmpaque2024::Reporte(const QString& reporte, const QStringList& camposOrden,
                             const QString& formulaSeleccion, const QString& conexion,
                             const std::array<std::optional<QString>, 5>& formulas,
                             const QString& subreporte1, const QString& subreporte2,
                             const QString& subreporte3)
{
    report::ArgumentosReporte args;
    args.nombre = reporte;
    args.camposOrden = camposOrden;
    args.formulaSeleccion = formulaSeleccion;
    args.conexion = conexion;
    args.formulas = formulas;
    args.subreportes = {subreporte1, subreporte2, subreporte3};
    // Every caller sets the display settings; the destination stays as the engine holds it.
    report::SolicitudReporte base;
    base.visualizacion = report::AjustesVisualizacion{};
    base.destino = motorInforme().ajustes().destino;
    report::Reporte(motorInforme(), args, base);
}

void frmEmpaque2024::PrnOtrasFormulas(const QStringList& formulas, std::int16_t inicio)
{
    report::PrnOtrasFormulas(motorInforme(), formulas, inicio);
}

void frmEmpaque2024::Imprimir(std::int32_t idCaja)
{
    // The box's own product, as the model holds the box; else the product entered.
    const estacion::Caja* caja = modelo_.caja(idCaja);
    imprimirEtiqueta(idCaja, caja ? caja->articulo : modelo_.vista().producto, EsOvino());
}

void frmEmpaque2024::imprimirEtiqueta(std::int32_t idCaja, const QString& producto, bool ovino)
{
    report::EtiquetaCaja caja;
    caja.imprimir = ChkImprimir->isChecked();
    caja.porPantalla = chkPantalla->isChecked();
    caja.esOvino = ovino;
    caja.categoria = producto;
    caja.conexion = core::sesion().gDsnReportes;
    QString ultimo = modelo_.ultimoCodigoEtiqueta();
    report::Imprimir(motorInforme(), idCaja, caja, ultimo);
    modelo_.fijarUltimoCodigoEtiqueta(ultimo);
}

void frmEmpaque2024::cmdImprimirRomaneoInterno_Click()
{
    // A refusal stages and shows nothing; a staging that failed is told (a busy database or a
    // lost link asked about, and the staging taken again), and the sheet shows what is staged.
    const estacion::LecturaPedido pedido = estacion::leerPedido(textoPedido());
    const estacion::Resultado r = pasoDelModelo([&] { return modelo_.prepararPlanilla(pedido); });
    mostrar(r);
    if (r.tipo == estacion::Resultado::Rechazado && !r.falla)
        return;
    estacion::imprimirInforme(motorInforme(), report::archivoPlanilla(EmpaqueSecundario()),
                              report::seleccionPlanilla(EmpaqueSecundario(),
                                                        QString::number(*pedido.numero),
                                                        core::sesion().gPcUsuario),
                              report::DestinoVentana, std::nullopt);
}
