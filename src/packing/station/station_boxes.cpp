// The order's boxes: the box grid (set-up, reload, appending a box, next sequence), the
// confirmation of a weighing, corrections in the grid and its cell editor, and the edit-mode
// rewrite of a production day.
#include "core/datos/db_dll.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "packing/station/box_confirmation.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_sql.h"
#include "packing/station/station_steps.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>

namespace
{

using estacion::paso;
using estacion::pasoSilencioso;

constexpr quint32 kRojo = platform::RGB(255, 0, 0);
constexpr quint32 kAmarillo = platform::RGB(255, 255, 0);
constexpr quint32 kBlanco = platform::RGB(255, 255, 255);

const auto texto = estacion::textoCampo;

// A date field as "dd/mm/yyyy"; a value that is no date as its text.
QString fechaCorta(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString t = lang::textOf(core::gFunciones().SinNulo(valor));
    if (const auto f = lang::parseDate(t))
        return f->toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

} // namespace

QString frmEmpaque2024::textoPedido() const
{
    return campoDe(QStringLiteral("IDPREPARACION"), kIdPreparacion)->text();
}

void frmEmpaque2024::inicializaGrid()
{
    platform::FlexGrid& g = *MSFlexGrid5;
    g.Clear();
    g.setCols(grilla_cajas::kCantidadColumnas);
    g.setRows(2);
    for (int c = 0; c < grilla_cajas::kCantidadColumnas; ++c) {
        g.setTextMatrix(grilla_cajas::kFilaTitulos, c,
                        QString::fromUtf8(grilla_cajas::kColumnas[c].titulo));
        g.setColWidth(c, grilla_cajas::kColumnas[c].anchoTwips);
    }
    g.setRowData(grilla_cajas::kPrimeraFila, 0);
    cajasCargadas_.clear();
    prevRow = -1;
}

void frmEmpaque2024::escribirFilaCaja(int fila, ado::Recordset& caja,
                                      QHash<QString, QString>& descripciones)
{
    namespace gc = grilla_cajas;
    platform::FlexGrid& g = *MSFlexGrid5;
    const QString codigo = lang::Trim(texto(caja, QStringLiteral("IdArticulo")));
    const std::int32_t id = lang::CLng(lang::Val(texto(caja, QStringLiteral("ID"))));
    g.setRowData(fila, id);
    cajasCargadas_.insert(id);
    g.setTextMatrix(fila, gc::kSec, texto(caja, QStringLiteral("SECUENCIA")));
    g.setRow(fila);
    g.setCol(gc::kArticulo);
    g.setCellAlignment(platform::flexAlignLeftCenter);
    QString descripcion;
    if (const auto conocida = descripciones.constFind(codigo); conocida != descripciones.cend()) {
        descripcion = *conocida;
    } else {
        const QVariant leida =
            core::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo,
                                   QStringLiteral("Descripcion"), QStringLiteral("idArticulo"));
        descripcion = lang::textOf(leida);
        // A closed connection gave no value at all: the next row asks again.
        if (!lang::isNull(leida))
            descripciones.insert(codigo, descripcion);
    }
    g.setTextMatrix(fila, gc::kArticulo, codigo + QStringLiteral(" - ") + descripcion);
    const std::pair<gc::Columna, const char*> campos[] = {
        {gc::kKg, "KG"},
        {gc::kIdTropa, "IDTROPA"},
        {gc::kIdPlanilla, "IDPLANILLA"},
        {gc::kTC, "TC"},
        {gc::kIdComprobante, "IDCOMPROBANTE"},
        {gc::kFechaElaboracion, "FechaElaboracion"},
        {gc::kFechaAlta, "FechaAlta"},
        {gc::kId, "ID"},
        {gc::kObservaciones, "OBSERVACIONES"},
        {gc::kBultos, "Bultos"},
    };
    for (const auto& [columna, campo] : campos)
        g.setTextMatrix(fila, columna, texto(caja, QString::fromLatin1(campo)));
}

void frmEmpaque2024::cargaTropa()
{
    platform::FlexGrid& g = *MSFlexGrid5;
    ado::Recordset rs;
    int fila = 0;
    // Each article's description is read once for the whole order.
    QHash<QString, QString> descripciones;
    const auto pasos = [&]() -> bool {
        if (!paso([&] {
                PesoValido = false;
                inicializaGrid();
            }))
            return false;
        if (!paso([&] { CargarProductos(); }))
            return false;
        if (!paso([&] { g.setRows(2); }))
            return false;
        bool hayFilas = false;
        if (!paso([&] {
                core::gDB().AbrirRecordset(
                    QString(
                        QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ") +
                        core::gDB().SQLValue(textoPedido(), core::kLiteralNumero) +
                        QStringLiteral(" ORDER BY SECUENCIA")),
                    rs);
                hayFilas = !rs.EOF_();
            }))
            return false;
        const int indiceFecha =
            core::gEnlaceCampos().IndiceCampo(QStringLiteral("Fecha"), controlesCampos());
        while (hayFilas) {
            bool mostrar = true;
            if (!paso([&] {
                    txtFields[indiceFecha < 0 ? kFecha : indiceFecha]->setText(
                        fechaCorta(rs.Fields(QStringLiteral("FechaElaboracion")).Value()));
                }))
                return false;
            if (!paso([&] {
                    mostrar = !lang::Trim(texto(rs, QStringLiteral("IdArticulo"))).isEmpty();
                }))
                return false;
            if (mostrar) {
                ++fila;
                if (!paso([&] { escribirFilaCaja(fila, rs, descripciones); }))
                    return false;
                if (!paso([&] {
                        if (lang::Trim(texto(rs, QStringLiteral("IDCOMPROBANTE"))).isEmpty())
                            return;
                        for (int c = 0; c < g.Cols(); ++c) {
                            g.setCol(c);
                            g.setCellBackColor(kRojo);
                        }
                    }))
                    return false;
                if (!paso([&] { g.setRows(g.Rows() + 1); }))
                    return false;
            }
            if (!paso([&] {
                    rs.MoveNext();
                    hayFilas = !rs.EOF_();
                }))
                return false;
        }
        if (!paso([&] { LblCantidad->setText(QStringLiteral("0")); }))
            return false;
        if (!Edita) {
            ListVTropas->setEnabled(true);
            FrmFaena->setEnabled(!EmpaqueSecundario);
            FrmBalanza->setEnabled(true);
            if (!paso([&] { AsignarDatos(); }))
                return false;
        }
        return paso([&] {
            if (cmbCortes->count() == 0)
                CargarProductos();
        });
    };
    pasos();
    // The boxes shown are this order's: new ones go to it alone. In edit mode its corrections
    // can be confirmed straight away.
    pedidoCargado_ = lang::Trim(textoPedido());
    if (Edita)
        cmdConfirmar->setEnabled(true);
    core::gDB().CierraRecordset(rs);
}

void frmEmpaque2024::AsignarDatos(std::int32_t identificacion)
{
    QHash<QString, QString> descripciones;
    asignarDatos(identificacion, std::nullopt, descripciones);
}

void frmEmpaque2024::asignarDatos(std::int32_t identificacion, std::optional<std::int32_t> escrita,
                                  QHash<QString, QString>& descripciones, ado::Recordset* leida)
{
    platform::FlexGrid& g = *MSFlexGrid5;
    pasoSilencioso([&] {
        const std::int16_t siguiente =
            escrita ? confirmacion::siguienteSecuencia(QVariant(*escrita)) : UltimaSecuencia();
        txtFields[kSecuencia]->setText(QString::number(siguiente));
    });
    txtFields[kKilos]->clear();
    txtFields[kKilos]->setFocus();
    if (!PesoValido)
        return;
    PlanillaActual = lang::Val(lblplanilla->text());
    ado::Recordset propia;
    ado::Recordset& rs = leida ? *leida : propia;
    bool hayCaja = false;
    pasoSilencioso([&] {
        if (!leida)
            core::gDB().AbrirRecordset(
                QString(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE id  = ") +
                        QString::number(identificacion)),
                rs);
        hayCaja = !rs.EOF_();
    });
    if (!hayCaja) {
        core::gDB().CierraRecordset(rs);
        return;
    }
    const int fila = g.Rows() - 1;
    pasoSilencioso([&] { escribirFilaCaja(fila, rs, descripciones); });
    pasoSilencioso([&] {
        g.setRow(fila);
        g.setCol(grilla_cajas::kArticulo);
        g.setCellAlignment(platform::flexAlignLeftCenter);
    });
    pasoSilencioso([&] { g.setRows(g.Rows() + 1); });
    pasoSilencioso([&] {
        if (g.height() * platform::kTwipsPerPixel < g.CellTop() + g.CellHeight())
            g.setTopRow(g.TopRow() + 1);
    });
    pasoSilencioso([&] {
        const auto actual = static_cast<std::int16_t>(g.Row());
        if (prevRow != -1)
            DesmarcarFilaGrilla(prevRow);
        MarcarFilaGrilla(actual);
        prevRow = actual;
    });
    core::gDB().CierraRecordset(rs);
}

std::int16_t frmEmpaque2024::UltimaSecuencia()
{
    ado::Recordset rs;
    core::gDB().AbrirRecordset(confirmacion::sentenciaSecuencia(textoPedido()), rs);
    const std::int16_t resultado =
        rs.EOF_()
            ? std::int16_t(1)
            : confirmacion::siguienteSecuencia(rs.Fields(QStringLiteral("secuencia")).Value());
    core::gDB().CierraRecordset(rs);
    return resultado;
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
    const QString articulo = g.TextMatrix(fila, grilla_cajas::kArticulo);
    const int guion = articulo.indexOf(u'-');
    lblCategoria->setText(guion < 0 ? QString() : lang::Trim(articulo.mid(guion + 1)));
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
