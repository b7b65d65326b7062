// The grid control's dressing of a loaded page: fitting the column widths, bringing the filter
// and command bars in line with the page, numbering the rows across pages, the column totals row
// and the final balance row that combines some totals with one operator.

#include "core/step_runner.h"
#include "grids/control/dm_db_grid.h"

#include "core/datos/comunes.h"
#include "core/errores.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/lang/lang.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>
#include <exception>

namespace grids
{

namespace
{

constexpr quint32 kStripe = 0x8000000F; // the button face of the desktop's palette
constexpr quint32 kTotalsColour = platform::RGB(255, 255, 0);
constexpr quint32 kDefaultFinalColour = 0xFFFF00;
constexpr int kTotalsWidth = 15;

// The amount as the totals show it: 2 decimals, thousands grouped, right-aligned in 15.
QString montoTotal(const QString& text)
{
    qint16 ancho = 0;
    return core::gFunciones().AlinearDerecha(core::FmtMoneda(text, 2, true, ancho).toString(),
                                             kTotalsWidth);
}

// Pieces between commas, taken as they stand.
QStringList titulosDe(const QString& list)
{
    return list.split(u',');
}

} // namespace

// The width in twips of a run of `count` letters X in the grid's font.
static int anchoDeX(const platform::FlexGrid& grid, int count)
{
    return ui::twips(QFontMetrics(grid.font()).horizontalAdvance(QString(count, u'X')));
}

// Colours one cell without moving the grid's current cell or raising its events.
static void pintarCelda(platform::FlexGrid& grid, int row, int col, quint32 colour)
{
    const QSignalBlocker quiet(&grid);
    const int row0 = grid.Row();
    const int col0 = grid.Col();
    grid.setRow(row);
    grid.setCol(col);
    grid.setCellBackColor(colour);
    grid.setRow(row0);
    grid.setCol(col0);
}

// ---- Column widths --------------------------------------------------------------------------

// A column the grid refuses to widen keeps its width: the page still shows (the failure is
// written to DMERR.LOG).
void DmDbGrid::AjustarColumnas()
{
    platform::FlexGrid& grid = *MSFlexGrid1;
    for (int c = 1; c < grid.Cols(); ++c) {
        core::pasoSilencioso([&] {
            qsizetype longest = 0;
            for (int r = 0; r < grid.Rows(); ++r)
                longest = std::max(longest, grid.TextMatrix(r, c).size());
            const int width = anchoDeX(grid, int(longest));
            grid.setColWidth(c, longest < 20 ? width + 500 : width - 600);
        });
    }
}

// The columns the binding sizes: a data column still at the standard width, or one that now
// shows another field than at the last load, takes the width of its longest text (title or
// cell), up to that of 60 letters X. Every other width stays as it was, so fixed widths, the
// fitted ones and those the user gave last from page to page.
void DmDbGrid::anchosAlContenido(const QStringList& titulosAnteriores)
{
    constexpr int kHolguraPx = 10; // the cell's text margins and a little air
    platform::FlexGrid& grid = *MSFlexGrid1;
    const QFontMetrics fm(grid.font());
    QFont negrita = grid.font();
    negrita.setBold(true);
    const QFontMetrics fmNegrita(negrita);
    const int tope = fm.horizontalAdvance(QString(60, u'X'));
    for (int c = 1; c < grid.Cols(); ++c) {
        const bool mismoCampo =
            c < titulosAnteriores.size() && titulosAnteriores[c] == grid.TextMatrix(0, c);
        if (grid.ColWidth(c) >= 0 && mismoCampo)
            continue;
        // Measured in bold, as the highlighted current cell shows its text.
        int ancho = 0;
        for (int r = 0; r < grid.Rows(); ++r)
            ancho = std::max(ancho, fmNegrita.horizontalAdvance(grid.TextMatrix(r, c)));
        grid.setColWidth(c, ui::twips(std::min(ancho, tope) + kHolguraPx));
    }
}

// ---- The bars after a page ------------------------------------------------------------------

void DmDbGrid::SincronizarControles()
{
    if (CboRegistros->currentText().isEmpty() && pageSize_ == 0) {
        sincronizando_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{sincronizando_};
        CboRegistros->setCurrentIndex(0);
        CboRegistros_Click();
    } else {
        CboRegistros->setEditText(QString::number(pageSize_));
    }
    if (cboPagSelect->currentText().isEmpty())
        selectPageEntry((ultimaPagina_ < paginaActual_ ? ultimaPagina_ : paginaActual_) - 1);
    if (CboFiltroCampo->currentText().isEmpty() && CboFiltroCampo->count() > 0)
        CboFiltroCampo->setCurrentIndex(0);
    fitFilterColumnList();
    platform::FlexGrid& grid = *MSFlexGrid1;
    if (columnaOrden_ < grid.Cols()) {
        const QSignalBlocker quiet(&grid);
        grid.setRow(0);
        grid.setCol(columnaOrden_);
        if (ordenSent_ == 1)
            grid.setCellBackColor(platform::RGB(217, 246, 210));
        else if (ordenSent_ == 2)
            grid.setCellBackColor(platform::RGB(238, 214, 238));
    }
    for (int c = 0; c < grid.Cols(); ++c)
        if (grid.ColWidth(c) == 0)
            grid.setColWidth(c, anchoDeX(grid, 2 * int(grid.TextMatrix(0, c).size())));
}

// ---- Row numbers and totals -----------------------------------------------------------------

// Dressing a page: the row numbers, the stripes and the totals row. A cell whose amount cannot be
// read (one too large for the currency) is left as it shows, the total without it, and the page
// still shows (the failure is written to DMERR.LOG).
void DmDbGrid::AsignarOrdinal()
{
    platform::FlexGrid& grid = *MSFlexGrid1;
    grid.setRedraw(false);
    const int dataRows = grid.Rows() - 1;
    const qint64 first = qint64(paginaActual_ - 1) * pageSize_;

    struct Total {
        QString titulo;
        int col = 0;
        lang::Currency sum;
    };
    QList<Total> totals;
    const bool totalsOn = isFullFace() && !pCamposTotalizar.trimmed().isEmpty();
    if (totalsOn) {
        for (const QString& titulo : titulosDe(pCamposTotalizar))
            totals.append({titulo, 0, {}});
        for (int c = 1; c < grid.Cols(); ++c)
            for (Total& t : totals)
                if (t.titulo.compare(grid.TextMatrix(0, c), Qt::CaseInsensitive) == 0)
                    t.col = c;
        // A title that names no column is left out: summing the row numbers means nothing.
        totals.removeIf([](const Total& t) { return t.col == 0; });
    }

    for (int r = 1; r <= dataRows; ++r) {
        for (Total& t : totals)
            core::pasoSilencioso([&] {
                // The amount the cell holds, or the one its text shows when it holds none.
                const QVariant value = grid.CellValue(r, t.col);
                const QString shown =
                    montoTotal(lang::isNumberValue(value)
                                   ? lang::Currency::fromDouble(value.toDouble()).toString()
                                   : grid.TextMatrix(r, t.col));
                const lang::Currency amount = core::gFunciones().ValorMoneda(shown);
                grid.setCell(r, t.col, amount.toDouble(), shown);
                t.sum += amount;
            });
        grid.setCell(r, 0, qlonglong(first + r), QString::number(first + r));
        if (pColorIntercalado && r % 2 == 0)
            for (int c = 1; c < grid.Cols(); ++c)
                pintarCelda(grid, r, c, kStripe);
    }

    if (totalsOn) {
        grid.setRows(grid.Rows() + 1);
        const int row = grid.Rows() - 1;
        const QSignalBlocker quiet(&grid);
        grid.setRow(row);
        for (const Total& t : totals) {
            grid.setCell(row, t.col, t.sum.toDouble(), montoTotal(t.sum.toString()));
            pintarCelda(grid, row, t.col, kTotalsColour);
        }
    }
    if (isFullFace() && gTotalFinal)
        TotalizadorFinal();

    grid.setColWidth(0, anchoDeX(grid, int(QString::number(first + dataRows + 1).size()) + 1));
    if (grid.Row() == 0 && grid.Rows() > 1)
        grid.setRow(1);
    grid.setRedraw(true);
    grid.setFocus();
    if (isFullFace())
        LblTotalReg->setText(QStringLiteral("Total Reg: ") + QString::number(dataRows));
}

// ---- The final balance row ------------------------------------------------------------------

int DmDbGrid::IndexColGrid(const QString& titulo, const platform::FlexGrid& grid) const
{
    const QString wanted = titulo.trimmed();
    for (int c = 0; c < grid.Cols(); ++c)
        if (grid.TextMatrix(0, c).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    return grid.Cols();
}

void DmDbGrid::TotalizadorFinal()
{
    platform::FlexGrid& grid = *MSFlexGrid1;
    const core::Funciones& f = core::gFunciones();
    QStringList titulos;
    QList<lang::Currency> valores;
    int target = 0;
    int row = 0;
    auto fallo = [](const QString& text) {
        return core::ErrorInfo{5, text, QStringLiteral("DmDbGrid"), std::nullopt};
    };
    const auto step = core::pasoConFallo;
    core::runSteps(
        {step([&]() -> std::optional<core::ErrorInfo> {
             titulos = titulosDe(!gCamposSum.isEmpty()         ? gCamposSum
                                 : !pCamposTotalizar.isEmpty() ? pCamposTotalizar
                                                               : QStringLiteral("Importe"));
             const int last = grid.Rows() - 1;
             valores.clear();
             for (int c = 0; c < grid.Cols(); ++c)
                 for (const QString& t : titulos)
                     if (t.compare(grid.TextMatrix(0, c), Qt::CaseInsensitive) == 0)
                         valores.append(f.ValorMoneda(grid.TextMatrix(last, c)));
             if (valores.isEmpty())
                 return fallo(QStringLiteral("Ninguna columna de la grilla se llama como los "
                                             "títulos a totalizar."));
             return std::nullopt;
         }),
         step([&]() -> std::optional<core::ErrorInfo> {
             if (gColorTot == 0)
                 gColorTot = kDefaultFinalColour;
             if (gOperacion.isEmpty())
                 gOperacion = QStringLiteral("+");
             if (gColumnaTotalF.isEmpty())
                 gColumnaTotalF = grid.Cols() > 2 ? grid.TextMatrix(0, 2) : QString();
             target = IndexColGrid(gColumnaTotalF, grid);
             return std::nullopt;
         }),
         step([&]() -> std::optional<core::ErrorInfo> {
             grid.setRows(grid.Rows() + 1);
             row = grid.Rows() - 1;
             {
                 const QSignalBlocker quiet(&grid);
                 grid.setRow(row);
             }
             if (target >= grid.Cols())
                 return fallo(QStringLiteral("La columna del total final no existe en la "
                                             "grilla."));
             pintarCelda(grid, row, target, gColorTot);
             return std::nullopt;
         }),
         step([&]() -> std::optional<core::ErrorInfo> {
             QString cell;
             for (const lang::Currency v : valores) {
                 if (cell.isEmpty()) {
                     cell = v.toString();
                     continue;
                 }
                 const lang::Currency a = f.ValorMoneda(cell);
                 if (gOperacion == QLatin1String("+")) {
                     cell = (a + v).toString();
                 } else if (gOperacion == QLatin1String("*")) {
                     cell = (a * v).toString();
                 } else if (gOperacion == QLatin1String("-")) {
                     cell = (a - v).toString();
                 } else if (gOperacion == QLatin1String("/")) {
                     if (v.isZero())
                         return fallo(QStringLiteral("División por cero"));
                     cell = lang::Currency::fromDouble(a.toDouble() / v.toDouble()).toString();
                 }
             }
             qint16 ancho = 0;
             const QString shown = core::FmtMoneda(cell, -1, false, ancho).toString();
             grid.setCell(row, target, f.ValorMoneda(shown).toDouble(), shown);
             return std::nullopt;
         }),
         step([&]() -> std::optional<core::ErrorInfo> {
             if (gLeyendaTot.isEmpty())
                 gLeyendaTot = QStringLiteral("Saldo");
             const int col = target > 1 ? target - 1 : target + 1;
             grid.setTextMatrix(row, col, gLeyendaTot);
             pintarCelda(grid, row, col, gColorTot);
             return std::nullopt;
         }),
         step([&]() -> std::optional<core::ErrorInfo> {
             if (gPintarFila)
                 for (int c = 0; c < grid.Cols(); ++c)
                     pintarCelda(grid, row, c, gColorTot);
             return std::nullopt;
         })},
        core::reporterFor(QString()));
}

} // namespace grids
