// The station's model rendered on the window: a step's outcome shown through the dialog service,
// the accepted piece's detail, the order's piece list, boxes and state, the rewrite's banner, the
// cut and product lists, and where the focus goes after a piece.
#include "core/datos/fallas.h"
#include "core/traduccion_errores.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/piece_list_columns.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <optional>

namespace
{

namespace gc = grilla_cajas;

constexpr quint32 kRojo = platform::RGB(255, 0, 0);

using estacion::textoEnGrilla;

// A label's or a disabled field's text set only when it differs.
template <typename W> void poner(W* control, const QString& texto)
{
    if (control->text() != texto)
        control->setText(texto);
}

} // namespace

int frmEmpaque2024::mostrar(const estacion::Resultado& r)
{
    contarFallas();
    for (const core::Falla& pasada : r.pasadas)
        core::anotarFalla(pasada);
    // The step is over: the failure's answer (the link opened again) is no answer of the step's.
    if (r.falla) {
        contarFalla(*r.falla, r.icono, r.titulo);
        return 0;
    }
    if (r.tipo == estacion::Resultado::Pregunta)
        return ui::MsgBox(r.mensaje, r.icono, r.titulo);
    for (const QString& mensaje : QStringList{r.mensaje} + r.siguientes)
        if (!mensaje.isEmpty())
            ui::MsgBox(mensaje, r.icono, r.titulo);
    return 0;
}

estacion::Resultado frmEmpaque2024::pasoDelModelo(const std::function<estacion::Resultado()>& paso,
                                                  const std::function<bool()>& repetible)
{
    for (;;) {
        estacion::Resultado r = paso();
        if (!r.preguntaPorLaBase())
            return r;
        for (const core::Falla& pasada : r.pasadas)
            core::anotarFalla(pasada);
        // What the model met before, of the same kind, is answered by this question.
        for (const core::Falla& antes : modelo_.tomarFallas())
            if (antes.desenlace == r.falla->desenlace)
                core::anotarFalla(antes);
            else
                contarFalla(antes);
        const int respuesta = contarFalla(*r.falla, r.icono, r.titulo);
        const bool seguir = respuesta == ui::vbRetry || respuesta == ui::vbYes;
        if (seguir && (!repetible || repetible()))
            continue;
        // Waiting again was chosen, yet the step is given up (a scan came meanwhile): told as
        // the wait given up, and the station's line keeps saying so after the scan's own steps.
        if (respuesta == ui::vbRetry)
            modelo_.pasoAbandonado(core::contarEsperaAbandonada(r.falla->rutina));
        return estacion::Resultado::rechazado(QString());
    }
}

int frmEmpaque2024::contarFalla(const core::Falla& falla, int estilo, const QString& titulo)
{
    int respuesta = core::contarFalla(falla, estilo, titulo);
    while (falla.desenlace == core::Desenlace::EnlacePerdido && respuesta == ui::vbYes) {
        const estacion::Resultado abierta = modelo_.reconectar();
        if (!abierta.falla)
            return ui::vbYes;
        if (abierta.falla->desenlace != core::Desenlace::EnlacePerdido)
            return core::contarFalla(*abierta.falla);
        respuesta = core::contarFalla(*abierta.falla);
    }
    return respuesta;
}

bool frmEmpaque2024::contarFallas()
{
    for (const core::Falla& pasada : modelo_.tomarPasadas())
        core::anotarFalla(pasada);
    bool enlace = false;
    bool ocupada = false;
    const QList<core::Falla> fallas = modelo_.tomarFallas();
    for (const core::Falla& falla : fallas) {
        // One question of each kind: the link opened again, or the wait answered, holds for the
        // failures of the same kind met before it.
        bool& preguntada = falla.desenlace == core::Desenlace::EnlacePerdido ? enlace : ocupada;
        const bool pregunta = falla.desenlace == core::Desenlace::EnlacePerdido ||
                              falla.desenlace == core::Desenlace::Ocupada;
        if (pregunta && std::exchange(preguntada, true))
            continue;
        contarFalla(falla);
    }
    return !fallas.isEmpty();
}

double frmEmpaque2024::PlanillaActual() const
{
    return modelo_.pieza() ? double(modelo_.pieza()->planilla) : 0;
}

void frmEmpaque2024::mostrarPieza()
{
    const std::optional<estacion::Pieza>& p = modelo_.pieza();
    if (!p) {
        InicializaDetalle();
        // "0": a piece was read and refused; nothing identified since the reset leaves it empty.
        lblIdSTock->setText(modelo_.piezaRechazada() ? QStringLiteral("0") : QString());
        lblKGTot[0]->clear();
        lblKGTot[1]->clear();
        dibujar();
        return;
    }
    lbltropa->setText(QString::number(p->lote));
    lblLado->setText(p->lado);
    lblSecuencia->setText(p->secuencia);
    const QString kilos = lang::textOf(p->kilos.toDouble());
    lblKg->setText(kilos);
    lblKGTot[0]->setText(kilos);
    txtFields[kKilosAnimal]->setText(lang::textOf(p->kilosActual.toDouble()));
    lblCategoriaTropa->setText(p->articulo);
    LblEspecie->setText(p->rubro);
    lblDetalle->setText(p->descripcion);
    LblFhFaena->setText(p->fechaFaena);
    lblIdSTock->setText(QString::number(p->idStock));
    Diferencia();
    // The order's lot and the piece's sheet, as the view shows them.
    dibujar();
}

void frmEmpaque2024::dibujar()
{
    const estacion::Vista v = modelo_.vista();
    dibujando_ = true;
    const auto alTerminar = qScopeGuard([&] {
        dibujando_ = false;
        dibujada_ = v;
        // The grid's rows are drawn from the boxes that changed, not from this list; kept here,
        // it would share the model's boxes and make its next box copy the whole order.
        dibujada_.cajas.clear();
    });
    // KILOS only where the station wrote it since it was last drawn: never over the operator's
    // typing, nor over a text the station has not replaced.
    if (v.kilos && v.escriturasKilos != dibujada_.escriturasKilos)
        txtFields[kKilos]->setText(*v.kilos);
    poner(campoDe(QStringLiteral("categoria"), kCategoria), v.producto);
    poner(campoDe(QStringLiteral("PIEZAS"), kPiezas), v.piezas);
    poner(lblCategoria, v.rotuloProducto);
    poner(campoDe(QStringLiteral("fecha"), kFecha), v.fecha);
    poner(campoDe(QStringLiteral("idtropa"), kIdTropa), v.lote);
    poner(lblplanilla, v.planilla);
    if (FrmBalanza->title() != v.banner)
        FrmBalanza->setTitle(v.banner);
    poner(lblDesc, v.estado);
    // Secondary packing packs the outer boxes of finished orders: its weighing stays open.
    if (!EmpaqueSecundario()) {
        CmdAgregar->setEnabled(v.pesada);
        txtFields[kKilos]->setEnabled(v.pesada);
        CMdPesar->setEnabled(v.pesar);
    }
    cmdConfirmar->setEnabled(v.confirmarCorrecciones);
    // The highlighted box: the row painted before goes back to white (the grid may have been
    // redrawn since: only its colour is lost), and the box's row is painted. A box with no row
    // yet (a new box, drawn before its row is appended) is painted by the draw after it is.
    if (v.cajaMarcada != cajaPintada_) {
        if (filaMarcada_ != -1)
            estacion::pasoSilencioso([&] { DesmarcarFilaGrilla(filaMarcada_); });
        filaMarcada_ = -1;
        cajaPintada_.reset();
        const platform::FlexGrid& g = *MSFlexGrid5;
        // The box's row as it was written; a grid whose rows moved since (edit mode adds and
        // removes rows) is looked through from the last row. Every row of a box is written with
        // its place: a box without one has no row, and the grid is not looked through for it.
        const auto escrita =
            v.cajaMarcada ? filaDeCaja_.constFind(*v.cajaMarcada) : filaDeCaja_.cend();
        if (escrita != filaDeCaja_.cend()) {
            int fila = *escrita;
            if (fila >= g.Rows() || g.RowData(fila) != *v.cajaMarcada)
                for (fila = g.Rows() - 1; fila >= grilla_cajas::kPrimeraFila; --fila)
                    if (g.RowData(fila) == *v.cajaMarcada)
                        break;
            if (fila >= grilla_cajas::kPrimeraFila) {
                filaMarcada_ = static_cast<std::int16_t>(fila);
                MarcarFilaGrilla(filaMarcada_);
            }
        }
        if (!v.cajaMarcada || escrita != filaDeCaja_.cend())
            cajaPintada_ = v.cajaMarcada;
    }
}

void frmEmpaque2024::mostrarPiezas()
{
    // The entries are brought in line in place: an entry being clicked is never taken away
    // under the list's feet while it stays listed.
    const QList<estacion::Pieza>& piezas = modelo_.piezas();
    for (int i = 0; i < piezas.size(); ++i) {
        const estacion::Pieza& p = piezas[i];
        const QStringList columnas{
            QString::number(p.lote), QString::number(p.planilla),      lang::Trim(p.secuencia),
            lang::Trim(p.lado),      lang::textOf(p.kilos.toDouble()), lang::Trim(p.fechaFaena),
            lang::Trim(p.tecleado),  QString::number(p.idStock),       lang::Trim(p.descripcion)};
        QTreeWidgetItem* item = ListVTropas->topLevelItem(i);
        if (!item) {
            item = new QTreeWidgetItem(columnas);
            ListVTropas->addTopLevelItem(item);
        } else {
            for (int c = 0; c < columnas.size(); ++c)
                item->setText(c, columnas[c]);
        }
        item->setData(lista_piezas::kColIdStock, lista_piezas::kRolClase, int(p.codigo.clase));
    }
    while (ListVTropas->topLevelItemCount() > piezas.size())
        delete ListVTropas->takeTopLevelItem(ListVTropas->topLevelItemCount() - 1);
    TxtTotal->setText(QString::number(piezas.size()));
}

void frmEmpaque2024::mostrarEstadoPedido()
{
    if (EmpaqueSecundario())
        return;
    const std::optional<estacion::Pedido>& pedido = modelo_.pedido();
    const bool finalizado = pedido && pedido->finalizado();
    // An order without a header can be worked on: its header comes with its label run.
    dibujar();
    if (!pedido || !pedido->conCabecera)
        return;
    if (!finalizado) {
        LblFinalizada->setVisible(false);
        LblFinalizada->clear();
        DetalleOnOff(true);
        return;
    }
    LblFinalizada->setVisible(true);
    LblFinalizada->setText(QStringLiteral("  FINALIZADA\n") + lang::textOf(pedido->finalizacion));
    DetalleOnOff(Edita());
    // Nothing more is marked into a finished order outside edit mode: the piece panel rests.
    if (!Edita())
        FrmFaena->setEnabled(false);
}

void frmEmpaque2024::mostrarCortes()
{
    // Loading selects nothing: the list's own events stay quiet meanwhile.
    const QSignalBlocker bloqueo(cmbCortes);
    cmbCortes->clear();
    cmbCortes->addItems(modelo_.cortes());
    cmbCortes->setCurrentIndex(-1);
    cmbCortes->setEditText(QString());
}

void frmEmpaque2024::mostrarProductos()
{
    const QSignalBlocker bloqueo(LstProductos);
    LstProductos->clear();
    LstProductos->addItems(modelo_.productos());
}

void frmEmpaque2024::mostrarCajas()
{
    llenarGrilla();
    // The production date of the boxes read, as the model holds it.
    campoDe(QStringLiteral("Fecha"), kFecha)->setText(modelo_.fechaProduccion());
    LblCantidad->setText(QStringLiteral("0"));
}

void frmEmpaque2024::llenarGrilla()
{
    platform::FlexGrid& g = *MSFlexGrid5;
    inicializaGrid();
    g.setRows(2);
    // The grid neither lays out nor repaints for each row of the fill, only once after it.
    const bool redibujo = g.Redraw();
    g.setRedraw(false);
    const auto alTerminar = qScopeGuard([&] { g.setRedraw(redibujo); });
    // Nor does it tell each cell the fill moves through: the cell editor is closed
    // (inicializaGrid), so a cell left has no text to take back.
    const QSignalBlocker sinEventos(g);
    int fila = 0;
    estacion::TextosEnGrilla textos;
    filaDeCaja_.reserve(modelo_.cajas().size());
    for (const estacion::Caja& caja : modelo_.cajas()) {
        if (caja.articulo.isEmpty())
            continue;
        ++fila;
        escribirFilaCaja(fila, caja, &textos);
        if (!lang::Trim(textoEnGrilla(caja.idComprobante)).isEmpty()) {
            for (int c = 0; c < g.Cols(); ++c) {
                g.setCol(c);
                g.setCellBackColor(kRojo);
            }
        }
        g.setRows(g.Rows() + 1);
    }
}

void frmEmpaque2024::escribirFilaCaja(int fila, const estacion::Caja& caja,
                                      estacion::TextosEnGrilla* textos)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    std::optional<estacion::TextosEnGrilla> deUnaFila;
    estacion::TextosEnGrilla& t = textos ? *textos : deUnaFila.emplace();
    g.setRowData(fila, caja.id);
    filaDeCaja_.insert(caja.id, fila);
    g.setTextMatrix(fila, gc::kSec, t.texto(gc::kSec, caja.secuencia));
    g.setRow(fila);
    g.setCol(gc::kArticulo);
    g.setCellAlignment(platform::flexAlignLeftCenter);
    g.setTextMatrix(fila, gc::kArticulo, t.articulo(caja));
    const std::pair<gc::Columna, const QVariant*> campos[] = {
        {gc::kKg, &caja.kg},
        {gc::kIdTropa, &caja.idTropa},
        {gc::kIdPlanilla, &caja.idPlanilla},
        {gc::kTC, &caja.tc},
        {gc::kIdComprobante, &caja.idComprobante},
        {gc::kFechaElaboracion, &caja.fechaElaboracion},
        {gc::kFechaAlta, &caja.fechaAlta},
        {gc::kObservaciones, &caja.observaciones},
        {gc::kBultos, &caja.bultos},
    };
    for (const auto& [columna, valor] : campos)
        g.setTextMatrix(fila, columna, t.texto(columna, *valor));
    g.setTextMatrix(fila, gc::kId, QString::number(caja.id));
}

void frmEmpaque2024::enfocarTrasPieza()
{
    // The road goes on where the operator's next entry is, as the model tells it.
    dibujar();
    QLineEdit* destino = campoDe(QStringLiteral("Categoria"), kCategoria);
    if (dibujada_.siguiente == estacion::Foco::Piezas)
        destino = campoDe(QStringLiteral("Piezas"), kPiezas);
    else if (dibujada_.siguiente == estacion::Foco::Kilos)
        destino = txtFields[kKilos];
    destino->setFocus();
    destino->selectAll();
}

bool frmEmpaque2024::asegurarPedido()
{
    const std::optional<qint32> numero = estacion::numeroPedido(textoPedido());
    const std::optional<estacion::Pedido>& pedido = modelo_.pedido();
    if (pedido && numero && pedido->numero == *numero)
        return false;
    const estacion::LecturaPedido lectura = estacion::leerPedido(textoPedido());
    mostrar(lectura.esPedido() ? pasoDelModelo([&] { return modelo_.cargar(*lectura.numero); })
                               : estacion::Resultado::rechazado(lectura.motivo()));
    mostrarPieza();
    mostrarPiezas();
    return true;
}

void frmEmpaque2024::entregarKilos()
{
    // The typed kilos as the box takes them: the field shows the weight written.
    modelo_.entregarKilos(estacion::leerKilos(txtFields[kKilos]->text()));
    dibujar();
}
