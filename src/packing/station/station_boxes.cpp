// The order's boxes on the window: the box grid (set-up, the order's boxes, a box appended and
// highlighted, the next sequence) rendered from the model.
#include "core/utilidades/globales.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/modelo/station_pedido.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>

namespace
{

using estacion::paso;
using estacion::pasoSilencioso;

constexpr quint32 kAmarillo = platform::RGB(255, 255, 0);
constexpr quint32 kBlanco = platform::RGB(255, 255, 255);

} // namespace

QString frmEmpaque2024::textoPedido() const
{
    return campoDe(QStringLiteral("IDPREPARACION"), kIdPreparacion)->text();
}

void frmEmpaque2024::inicializaGrid()
{
    // A text left in the cell editor belongs to a row that goes: it is dropped, never given to
    // whatever row comes to stand where it was. (The grid is set up before the editor is made.)
    if (txtEdit)
        txtEdit->setVisible(false);
    platform::FlexGrid& g = *MSFlexGrid5;
    // The rows that go are dropped before the clear, which then empties only the two that stay.
    g.setRows(2);
    g.Clear();
    g.setCols(grilla_cajas::kCantidadColumnas);
    for (int c = 0; c < grilla_cajas::kCantidadColumnas; ++c) {
        g.setTextMatrix(grilla_cajas::kFilaTitulos, c,
                        QString::fromUtf8(grilla_cajas::kColumnas[c].titulo));
        g.setColWidth(c, grilla_cajas::kColumnas[c].anchoTwips);
    }
    g.setRowData(grilla_cajas::kPrimeraFila, 0);
    filaDeCaja_.clear();
    // No row is highlighted on a grid set up anew.
    filaMarcada_ = -1;
    cajaPintada_.reset();
}

void frmEmpaque2024::cargaTropa()
{
    // The boxes of the order the screen shows, read again.
    if (!estacion::paso([&] {
            if (!asegurarPedido())
                modelo_.leerCajas();
        }))
        return;
    // Boxes that cannot be read are told, and the grid stays as it was; so does an order that
    // could not be loaded.
    if (contarFallas() || !modelo_.pedido())
        return;
    mostrarPedidoCargado();
}

void frmEmpaque2024::mostrarPedidoCargado()
{
    const auto pasos = [&]() -> bool {
        if (!paso([&] {
                dibujar();
                mostrarCortes();
                if (!modelo_.cortes().isEmpty())
                    mostrarProductos();
            }))
            return false;
        if (!paso([&] { mostrarCajas(); }))
            return false;
        if (!Edita()) {
            ListVTropas->setEnabled(true);
            FrmFaena->setEnabled(!EmpaqueSecundario());
            FrmBalanza->setEnabled(true);
            if (!paso([&] { prepararPesada(); }))
                return false;
        }
        return paso([&] {
            if (cmbCortes->count() == 0)
                CargarProductos();
        });
    };
    pasos();
    // The order just read holds no correction yet: nothing to confirm until one is made.
    dibujar();
}

void frmEmpaque2024::prepararPesada(std::optional<std::int16_t> siguiente)
{
    // The hidden sequence field is a guide only: the box takes its number when it is written, so
    // a failed read of the order's next number leaves the field as it was.
    pasoSilencioso([&] {
        txtFields[kSecuencia]->setText(QString::number(siguiente ? *siguiente : UltimaSecuencia()));
    });
    dibujar();
    txtFields[kKilos]->setFocus();
}

void frmEmpaque2024::AsignarDatos(std::int32_t identificacion)
{
    // A box that cannot be read back stays written: the order read again shows it.
    bool agregada = false;
    pasoSilencioso([&] { agregada = modelo_.agregarCaja(identificacion); });
    contarFallas();
    if (const estacion::Caja* caja = agregada ? modelo_.caja(identificacion) : nullptr)
        agregarCaja(*caja);
    prepararPesada();
}

void frmEmpaque2024::agregarCaja(const estacion::Caja& caja)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    // A box already shown (drawn from the changes read) keeps its row.
    const auto fila = filaDeCaja_.constFind(caja.id);
    if (fila != filaDeCaja_.cend()) {
        escribirFilaCaja(*fila, caja);
        g.setRow(*fila);
        g.setCol(grilla_cajas::kArticulo);
    } else {
        anexarFilaCaja(caja);
    }
}

int frmEmpaque2024::anexarFilaCaja(const estacion::Caja& caja)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    const int fila = g.Rows() - 1;
    // The grid always holds its title row and an empty last row (inicializaGrid), so the row
    // written, the row added and the cell moved to are all inside it.
    escribirFilaCaja(fila, caja);
    g.setRow(fila);
    g.setCol(grilla_cajas::kArticulo);
    g.setCellAlignment(platform::flexAlignLeftCenter);
    g.setRows(g.Rows() + 1);
    if (g.height() * platform::kTwipsPerPixel < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
    return fila;
}

void frmEmpaque2024::vaciarFilaCaja(int fila)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    filaDeCaja_.remove(g.RowData(fila));
    for (int c = 0; c < g.Cols(); ++c)
        g.setTextMatrix(fila, c, QString());
    g.setRowData(fila, 0);
}

void frmEmpaque2024::redibujarCajas()
{
    platform::FlexGrid& g = *MSFlexGrid5;
    const int fila0 = g.Row();
    const int col0 = g.Col();
    modelo_.tomarCajasCambiadas();
    // Each row's box found by its identity at once, not by a walk over the order's boxes; in
    // edit mode with the corrections its operator made.
    const QList<estacion::Caja> cajas = modelo_.cajasMostradas();
    QHash<qint32, const estacion::Caja*> porId;
    porId.reserve(cajas.size());
    for (const estacion::Caja& caja : cajas)
        porId.insert(caja.id, &caja);
    for (int fila = grilla_cajas::kPrimeraFila; fila < g.Rows(); ++fila) {
        const qint32 id = g.RowData(fila);
        if (id == 0)
            continue;
        if (const estacion::Caja* caja = porId.value(id))
            escribirFilaCaja(fila, *caja);
        else
            vaciarFilaCaja(fila);
    }
    // Boxes another station added, shown as a reload shows them: those with an article.
    for (const estacion::Caja& caja : cajas)
        if (!caja.articulo.isEmpty() && !filaDeCaja_.contains(caja.id))
            anexarFilaCaja(caja);
    g.setRow(fila0);
    g.setCol(col0);
    dibujar();
}

void frmEmpaque2024::reconstruirCajas()
{
    platform::FlexGrid& g = *MSFlexGrid5;
    const qint32 cajaActual = g.RowData(g.Row());
    const int col0 = g.Col();
    const int arriba = g.TopRow();
    llenarGrilla();
    const auto fila = cajaActual != 0 ? filaDeCaja_.constFind(cajaActual) : filaDeCaja_.cend();
    g.setRow(fila != filaDeCaja_.cend() ? *fila : g.Rows() - 1);
    g.setCol(col0);
    g.setTopRow(std::min(arriba, g.Rows() - 1));
}

void frmEmpaque2024::dibujarCajasCambiadas(bool sinDibujar)
{
    if (Edita() || modelo_.cajasReleidas()) {
        redibujarCajas();
        return;
    }
    const QList<qint32> cambiadas = modelo_.tomarCajasCambiadas();
    if (cambiadas.isEmpty())
        return;
    // A box gone leaves the grid, and a new box numbered before a box shown takes its place
    // among them: the grid is filled anew. Otherwise only the changed rows are written.
    const QList<estacion::Caja>& cajas = modelo_.cajas();
    QSet<qint32> anexadas;
    const bool enSuLugar = std::all_of(cambiadas.cbegin(), cambiadas.cend(), [&](qint32 id) {
        const estacion::Caja* caja = modelo_.caja(id);
        if (!caja)
            return !filaDeCaja_.contains(id);
        if (filaDeCaja_.contains(id) || caja->articulo.isEmpty())
            return true;
        // Appended after every box shown or appended before it: its place is the last.
        for (qsizetype i = (caja - cajas.constData()) + 1; i < cajas.size(); ++i)
            if (filaDeCaja_.contains(cajas[i].id) || anexadas.contains(cajas[i].id))
                return false;
        anexadas.insert(id);
        return true;
    });
    if (!enSuLugar) {
        reconstruirCajas();
        if (!sinDibujar)
            dibujar();
        return;
    }
    platform::FlexGrid& g = *MSFlexGrid5;
    const int fila0 = g.Row();
    const int col0 = g.Col();
    for (const qint32 id : cambiadas) {
        const estacion::Caja* caja = modelo_.caja(id);
        const auto fila = filaDeCaja_.constFind(id);
        if (fila == filaDeCaja_.cend()) {
            if (caja && !caja->articulo.isEmpty())
                anexarFilaCaja(*caja);
        } else if (caja) {
            escribirFilaCaja(*fila, *caja);
        } else {
            vaciarFilaCaja(*fila);
        }
    }
    g.setRow(fila0);
    g.setCol(col0);
    if (!sinDibujar)
        dibujar();
}

std::int16_t frmEmpaque2024::UltimaSecuencia()
{
    // The order the field names; a text that names none has no box yet.
    const std::optional<qint32> pedido = estacion::numeroPedido(textoPedido());
    const std::int16_t siguiente = pedido ? modelo_.siguienteSecuencia(*pedido) : std::int16_t(1);
    contarFallas();
    return siguiente;
}

QString frmEmpaque2024::LadoSecuencia(const QVariant&)
{
    return {};
}

void frmEmpaque2024::MarcarFilaGrilla(std::int16_t fila)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    g.setRow(fila);
    for (int c = 0; c < g.Cols(); ++c) {
        g.setCol(c);
        g.setCellBackColor(kAmarillo);
    }
}

void frmEmpaque2024::DesmarcarFilaGrilla(std::int16_t fila)
{
    // Painted cell by cell through the current cell, which is given back afterwards.
    platform::FlexGrid& g = *MSFlexGrid5;
    const int fila0 = g.Row();
    const int col0 = g.Col();
    g.setRow(fila);
    for (int c = 0; c < g.Cols(); ++c) {
        g.setCol(c);
        g.setCellBackColor(kBlanco);
    }
    g.setRow(fila0);
    g.setCol(col0);
}
