// The station's model rendered on the window: a step's outcome shown through the dialog service,
// the accepted piece's detail, the order's piece list, boxes and state, the rewrite's banner, the
// cut and product lists, and where the focus goes after a piece.
#include "core/datos/db_dll.h"
#include "core/datos/fallas.h"
#include "core/traduccion_errores.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/piece_list_columns.h"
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
#include <QSignalBlocker>
#include <QTreeWidget>

namespace
{

namespace gc = grilla_cajas;

constexpr quint32 kRojo = platform::RGB(255, 0, 0);

// A date field as "dd/mm/yyyy"; a value that is no date as its text.
QString fechaCorta(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString t = lang::textOf(valor.isNull() ? QVariant(QString()) : valor);
    if (const auto f = lang::parseDate(t))
        return f->toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

// A box column's value as the grid shows it: its default text form, Null as empty.
QString celda(const QVariant& valor)
{
    return lang::isNull(valor) ? QString() : lang::textOf(valor);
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
        // the wait given up.
        if (respuesta == ui::vbRetry)
            core::avisarBaseOcupadaAbandonada(r.falla->rutina);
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
    return modelo_.pieza() ? lang::Val(modelo_.pieza()->planilla) : 0;
}

void frmEmpaque2024::mostrarPieza()
{
    const std::optional<estacion::Pieza>& p = modelo_.pieza();
    const std::optional<estacion::Pedido>& pedido = modelo_.pedido();
    campoDe(QStringLiteral("idtropa"), kIdTropa)->setText(pedido ? pedido->lote : QString());
    if (!p) {
        InicializaDetalle();
        // "0": a piece was read and refused; nothing identified since the reset leaves it empty.
        lblIdSTock->setText(modelo_.piezaRechazada() ? QStringLiteral("0") : QString());
        lblKGTot[0]->clear();
        lblKGTot[1]->clear();
        return;
    }
    lbltropa->setText(p->lote);
    lblplanilla->setText(p->planilla);
    lblLado->setText(p->lado);
    lblSecuencia->setText(p->secuencia);
    lblKg->setText(p->kilos);
    lblKGTot[0]->setText(p->kilos);
    txtFields[kKilosAnimal]->setText(p->kilosActual);
    lblCategoriaTropa->setText(p->articulo);
    LblEspecie->setText(p->rubro);
    lblDetalle->setText(p->descripcion);
    LblFhFaena->setText(p->fechaFaena);
    lblIdSTock->setText(QString::number(p->idStock));
    Diferencia();
}

void frmEmpaque2024::mostrarPiezas()
{
    // The entries are brought in line in place: an entry being clicked is never taken away
    // under the list's feet while it stays listed.
    const QList<estacion::Pieza>& piezas = modelo_.piezas();
    for (int i = 0; i < piezas.size(); ++i) {
        const estacion::Pieza& p = piezas[i];
        const QStringList columnas{
            lang::Trim(p.lote),     lang::Trim(p.planilla),     lang::Trim(p.secuencia),
            lang::Trim(p.lado),     lang::Trim(p.kilos),        lang::Trim(p.fechaFaena),
            lang::Trim(p.tecleado), QString::number(p.idStock), lang::Trim(p.descripcion)};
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
    TxtTotal->setText(QString::number(ListVTropas->topLevelItemCount()));
}

void frmEmpaque2024::mostrarEstadoPedido()
{
    if (EmpaqueSecundario())
        return;
    const std::optional<estacion::Pedido>& pedido = modelo_.pedido();
    const bool finalizado = pedido && pedido->finalizado();
    // An order without a header can be worked on: its header comes with its label run.
    habilitarPesada(!finalizado);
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

void frmEmpaque2024::mostrarReescritura()
{
    const std::optional<qint32> elegida = modelo_.cajaElegida();
    const estacion::Caja* caja = elegida ? modelo_.caja(*elegida) : nullptr;
    if (!modelo_.reescrituraArmada() || !caja) {
        FrmBalanza->setTitle(QStringLiteral("Balanza"));
        return;
    }
    FrmBalanza->setTitle(QStringLiteral("Balanza - REESCRIBE LA CAJA ") +
                         lang::Trim(celda(caja->secuencia)));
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
    platform::FlexGrid& g = *MSFlexGrid5;
    inicializaGrid();
    g.setRows(2);
    int fila = 0;
    const int indiceFecha =
        core::gEnlaceCampos().IndiceCampo(QStringLiteral("Fecha"), controlesCampos());
    for (const estacion::Caja& caja : modelo_.cajas()) {
        // The date of the last box in sequence order, shown or not.
        txtFields[indiceFecha < 0 ? kFecha : indiceFecha]->setText(
            fechaCorta(caja.fechaElaboracion));
        if (caja.articulo.isEmpty())
            continue;
        ++fila;
        escribirFilaCaja(fila, caja);
        if (!lang::Trim(celda(caja.idComprobante)).isEmpty()) {
            for (int c = 0; c < g.Cols(); ++c) {
                g.setCol(c);
                g.setCellBackColor(kRojo);
            }
        }
        g.setRows(g.Rows() + 1);
    }
    LblCantidad->setText(QStringLiteral("0"));
}

void frmEmpaque2024::escribirFilaCaja(int fila, const estacion::Caja& caja)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    g.setRowData(fila, caja.id);
    g.setTextMatrix(fila, gc::kSec, celda(caja.secuencia));
    g.setRow(fila);
    g.setCol(gc::kArticulo);
    g.setCellAlignment(platform::flexAlignLeftCenter);
    g.setTextMatrix(fila, gc::kArticulo, caja.articulo + QStringLiteral(" - ") + caja.descripcion);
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
        g.setTextMatrix(fila, columna, celda(*valor));
    g.setTextMatrix(fila, gc::kId, QString::number(caja.id));
}

void frmEmpaque2024::enfocarTrasPieza()
{
    // The road goes on where the operator's next entry is: the product, then the pieces, then
    // the kilos.
    QLineEdit* producto = campoDe(QStringLiteral("Categoria"), kCategoria);
    QLineEdit* piezas = campoDe(QStringLiteral("Piezas"), kPiezas);
    QLineEdit* destino = producto;
    if (!lang::Trim(producto->text()).isEmpty())
        destino = lang::Val(piezas->text()) == 0 || !txtFields[kKilos]->isEnabled()
                      ? piezas
                      : txtFields[kKilos];
    destino->setFocus();
    destino->selectAll();
}

bool frmEmpaque2024::asegurarPedido()
{
    const std::optional<qint32> numero = estacion::numeroPedido(textoPedido());
    const std::optional<estacion::Pedido>& pedido = modelo_.pedido();
    if (pedido && numero && pedido->numero == *numero)
        return false;
    mostrar(pasoDelModelo([&] { return modelo_.cargar(textoPedido()); }));
    mostrarPieza();
    mostrarPiezas();
    return true;
}

void frmEmpaque2024::entregarKilos()
{
    if (modelo_.usaBalanza())
        return;
    // The typed kilos as the box takes them: the field shows the weight written.
    const QString tecleado = txtFields[kKilos]->text();
    modelo_.teclearKilos(tecleado);
    const QString pesada = modelo_.textoPesada();
    if (!pesada.isEmpty() && !lang::Trim(tecleado).isEmpty())
        txtFields[kKilos]->setText(pesada);
}
