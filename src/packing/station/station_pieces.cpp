// The order's pieces on the window: the piece list and its reload, "Agregr/Modif" and a listed
// piece clicked, "Borrar" under the list, and the slaughter-key operations (stock half marking
// and the lot's head count), forwarded to the model.
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/piece_list_columns.h"
#include "packing/station/station_steps.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <iterator>
#include <stdexcept>

namespace
{

// The columns of the piece list: header and width in twips (0 hides the column).
struct ColumnaPieza {
    const char* titulo;
    int anchoTwips;
};
constexpr ColumnaPieza kColumnasPiezas[] = {
    {"Tropa", 1000},       {"Planilla", 800},     {"Garron", 660},          {"Lado", 0},
    {"KG", 1000},          {"Fecha Faena", 1800}, {"Identificacion", 1500}, {"ID Stock", 0},
    {"Descripcion", 3300},
};
using lista_piezas::kColCodigo;
using lista_piezas::kColIdStock;
using lista_piezas::kRolClase;

} // namespace

void frmEmpaque2024::InicializaListV()
{
    ListVTropas->clear();
    ListVTropas->setColumnCount(int(std::size(kColumnasPiezas)));
    QStringList titulos;
    for (const ColumnaPieza& c : kColumnasPiezas)
        titulos << QString::fromUtf8(c.titulo);
    ListVTropas->setHeaderLabels(titulos);
    for (int i = 0; i < int(std::size(kColumnasPiezas)); ++i) {
        ListVTropas->setColumnWidth(i, ui::px(kColumnasPiezas[i].anchoTwips));
        ListVTropas->setColumnHidden(i, kColumnasPiezas[i].anchoTwips == 0);
    }
    TxtTotal->setText(QStringLiteral("0"));
    ListVTropas->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListVTropas->setSelectionMode(QAbstractItemView::SingleSelection);
    ListVTropas->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void frmEmpaque2024::CargarTropasPreparadas()
{
    InicializaListV();
    if (Edita())
        return;
    // The order the screen shows: loaded now, or its pieces read again from their marks.
    if (!asegurarPedido())
        mostrar(pasoDelModelo([&] { return modelo_.releerPiezas(); }));
    mostrarPiezas();
}

bool frmEmpaque2024::PedidoConPiezasMarcadas(const QString& pedido)
{
    const std::optional<qint32> numero = estacion::numeroPedido(pedido);
    const bool marcadas = numero && modelo_.pedidoConPiezasMarcadas(*numero);
    contarFallas();
    return marcadas;
}

QString frmEmpaque2024::obtieneClaveRomaneo(double idtropa, double idplanilla, double secuencia,
                                            const QString& lado)
{
    const std::optional<estacion::CodigoPieza> codigo =
        modelo_.codigoDeMedia(qint64(idtropa), idplanilla, qint64(secuencia), lado);
    contarFallas();
    return codigo ? codigo->texto() : QString();
}

void frmEmpaque2024::CmdOtro_Click()
{
    MarcaTropaStock();
}

bool frmEmpaque2024::MarcaTropaStock()
{
    // The piece's actual weight replaces the one its row holds: a text that is no weight (an
    // empty field included) would write a wrong one. Without a piece nothing is marked, silently.
    const estacion::LecturaKilos kilos = estacion::leerKilos(txtFields[kKilosAnimal]->text());
    estacion::Resultado r =
        estacion::Resultado::rechazado(kilos.motivo(), estacion::kAvisoOperador, ui::vbExclamation);
    // A failure of the mark is shown: passed over, the piece would seem weighed again unwritten.
    if (kilos.esPeso() || !modelo_.pieza())
        estacion::paso(
            [&] { r = pasoDelModelo([&] { return modelo_.remarcarPieza(kilos.kilos); }); });
    if (!r.acepto()) {
        if (!r.mensaje.isEmpty() || r.falla)
            errorValidacion_ = true;
        mostrarPieza();
    }
    mostrarPiezas();
    mostrar(r);
    return r.acepto();
}

void frmEmpaque2024::ListVTropas_ItemClick(QTreeWidgetItem* Item)
{
    if (!Item)
        return;
    const QString codigo = Item->text(kColCodigo);
    txtFields[kPieza]->setText(codigo);
    CampoValida(txtFields[kPieza]);
    txtFields[kPieza]->setText(codigo);
}

void frmEmpaque2024::CmdBorrar_Click()
{
    QTreeWidgetItem* item = ListVTropas->currentItem();
    if (!item || !item->isSelected()) {
        ui::MsgBox(QStringLiteral("No hay ningún registro seleccionado"), ui::vbExclamation);
        return;
    }
    // The entry's own piece, in its own table, freed only where it holds this order's mark.
    const auto clase = estacion::ClasePieza(item->data(kColIdStock, kRolClase).toInt());
    const qint64 id = qint64(lang::Val(item->text(kColIdStock)));
    estacion::Resultado r = estacion::Resultado::rechazado(QString());
    if (!estacion::paso([&] { r = pasoDelModelo([&] { return modelo_.quitarPieza(clase, id); }); }))
        return;
    mostrar(r);
    if (!r.acepto())
        return;
    mostrarPiezas();
    mostrarPieza();
}

bool frmEmpaque2024::MarcaCuarteoDesposte()
{
    // The model marks the accepted piece's half, only for the loaded open order and a half of its
    // species; nothing is shown.
    return modelo_.marcarMediaDeLaPieza().acepto();
}

std::int16_t frmEmpaque2024::cantidadCabezas(const QString& codigoTropa, double idPlanilla,
                                             const QString& categoria)
{
    const estacion::Modelo::Cabezas cabezas =
        modelo_.cabezasDeLote(qint64(lang::Val(codigoTropa)), idPlanilla, categoria);
    contarFallas();
    // A detail that is no list of heads raises the language's error, as the routine always has.
    if (cabezas.detalle == estacion::Modelo::Cabezas::Nulo)
        throw std::invalid_argument("Invalid use of Null");
    if (cabezas.detalle == estacion::Modelo::Cabezas::CampoFaltante)
        throw std::out_of_range("Subscript out of range");
    return cabezas.cantidad;
}
