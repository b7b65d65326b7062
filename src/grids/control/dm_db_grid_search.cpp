// The grid control's search and ordering tools: the search over the page on screen or over all
// pages, the search box with its hint, the search tool bar (search, refresh, fit columns,
// export), the ordering images and the ORDER BY text of every page load.

#include "core/step_runner.h"
#include "grids/control/column_choice.h"
#include "grids/control/dm_db_grid.h"
#include "grids/control/flex_grid_cells.h"
#include "grids/control/grid_search.h"
#include "grids/export/program_export.h"

#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <exception>

namespace grids
{

namespace
{

constexpr quint32 kMarca = platform::RGB(192, 232, 232);
constexpr quint32 kAmarillo = platform::RGB(255, 255, 0);
constexpr quint32 kBlanco = platform::RGB(255, 255, 255);
constexpr quint32 kTintaHint = platform::RGB(2, 0, 0);
constexpr quint32 kNegro = platform::RGB(0, 0, 0);

// The installation setting that names, apart by commas, the programs of the suite whose grids
// export with the control's own export (progress in the grid); empty by default.
const QString kProgramasExportacionPropia = QStringLiteral("ProgramasExportacionPropia");

bool usaExportacionPropia(const QString& programa)
{
    const QStringList nombres =
        platform::InstallSettings::value(kProgramasExportacionPropia).split(u',');
    for (const QString& nombre : nombres)
        if (!nombre.trimmed().isEmpty() &&
            nombre.trimmed().compare(programa, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// ---- The search box -------------------------------------------------------------------------

void DmDbGrid::colorearBuscar()
{
    txtBuscar->setStyleSheet(
        QStringLiteral("color: %1; background-color: %2;")
            .arg(platform::oleColor(buscarTinta_).name(), platform::oleColor(buscarFondo_).name()));
}

void DmDbGrid::txtBuscar_Change()
{
    const QString texto = txtBuscar->text();
    buscarTinta_ = texto == kHintBuscar || texto.isEmpty() ? kTintaHint : kNegro;
    colorearBuscar();
}

void DmDbGrid::txtBuscar_GotFocus()
{
    if (txtBuscar->text() == kHintBuscar)
        txtBuscar->clear();
    buscarFondo_ = kAmarillo;
    buscarTinta_ = kNegro;
    colorearBuscar();
}

void DmDbGrid::txtBuscar_LostFocus()
{
    buscarFondo_ = kBlanco;
    colorearBuscar();
}

// Enter searches. The full face then gives the grid the focus, passing over what fails (the
// search tells the operator itself what it finds, and the focus stays where it is); the reduced
// face only searches.
void DmDbGrid::txtBuscar_KeyDown(int& KeyCode, int& Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13 || busy())
        return;
    if (!isFullFace()) {
        BuscarTexto();
        return;
    }
    core::pasoSilencioso([&] { BuscarTexto(); });
    MSFlexGrid1->setFocus();
}

// ---- The search -----------------------------------------------------------------------------

void DmDbGrid::BuscarTexto()
{
    QString texto = txtBuscar->text().trimmed();
    if (isFullFace() && txtBuscar->text() == kHintBuscar)
        texto.clear();
    if (texto.isEmpty())
        texto =
            ui::InputBox(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText() +
                         QStringLiteral("\r\nIngrese el texto que desea buscar para el campo "
                                        "seleccionado: "));
    if (find_ == 1)
        buscarEnPagina(texto);
    else if (!filtrarTodasLasPaginas(texto))
        return; // a date column with a text that is not a date: the box keeps its text
    if (isFullFace()) {
        txtBuscar->setText(kHintBuscar);
        buscarTinta_ = kTintaHint;
        colorearBuscar();
    } else {
        txtBuscar->clear();
    }
}

// Marks the cells of the page that hold the text, in any case: of the chosen column, or of every
// column with "Todos"; the row numbers and the header are never searched; an empty text marks
// nothing. The current cell ends on the last match; marks stay until the next page load.
void DmDbGrid::buscarEnPagina(const QString& texto)
{
    if (texto.isEmpty())
        return; // a cancelled search marks nothing
    platform::FlexGrid& grid = *MSFlexGrid1;
    const QString campo = CboFiltroCampo->currentText();
    int desde = 1;
    int hasta = grid.Cols() - 1;
    if (campo.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) != 0) {
        int columna = 0;
        for (int c = 1; c < grid.Cols() && columna == 0; ++c)
            if (grid.TextMatrix(0, c).compare(campo, Qt::CaseInsensitive) == 0)
                columna = c;
        if (columna == 0)
            return;
        desde = hasta = columna;
    }
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = desde; c <= hasta; ++c) {
            if (!grid.TextMatrix(r, c).contains(texto, Qt::CaseInsensitive))
                continue;
            grid.setRow(r);
            grid.setCol(c);
            grid.setCellBackColor(kMarca);
        }
    }
}

// A date column is known by its name among the base statement's date columns.
bool DmDbGrid::esColumnaFecha(const QString& nombre) const
{
    return fechas_.contains(nombre, Qt::CaseInsensitive);
}

// Narrows the statement by one more condition and counts it again. False when the chosen column
// holds dates and the text is not one: the operator is told and nothing changes.
bool DmDbGrid::filtrarTodasLasPaginas(const QString& texto)
{
    if (!texto.trimmed().isEmpty()) {
        const bool esFecha = lang::IsDate(texto);
        const QString campo = CboFiltroCampo->currentText();
        auto ref = [this](const QString& titulo) {
            QString bracketed = QLatin1Char('[') + titulo + QLatin1Char(']');
            bool equivalencia = false;
            return EquiCampo(bracketed, equivalencia);
        };
        QString pieza;
        if (campo.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) != 0) {
            if (esColumnaFecha(campo)) {
                if (!esFecha) {
                    ui::MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."),
                               ui::vbInformation, QStringLiteral("Aviso al Usuario"));
                    return false;
                }
                pieza = piezaFecha(ref(campo), texto);
            } else {
                pieza = piezaTexto(ref(campo), texto);
            }
        } else {
            const platform::FlexGrid& grid = *MSFlexGrid1;
            QStringList piezas;
            for (int c = 1; c < grid.Cols(); ++c) {
                const QString titulo = grid.TextMatrix(0, c);
                if (!esColumnaFecha(titulo))
                    piezas.append(piezaTexto(ref(titulo), texto));
                else if (esFecha)
                    piezas.append(piezaFecha(ref(titulo), texto));
            }
            pieza =
                QStringLiteral(" (") + piezas.join(QStringLiteral(" or ")) + QStringLiteral(") ");
        }
        filtro_ = agregarCondicion(filtro_, pieza);
    }
    totalRegistros_ = 0;
    cargaCancelada_ = false;
    CargarPaginas();
    return true;
}

// ---- The search tool bar --------------------------------------------------------------------

void DmDbGrid::Toolbar1_ButtonClick(const QString& key)
{
    if (busy())
        return;
    if (key.compare(QStringLiteral("BUSCAR"), Qt::CaseInsensitive) == 0) {
        BuscarTexto();
    } else if (key.compare(QStringLiteral("ACTUALIZAR"), Qt::CaseInsensitive) == 0) {
        filtro_.clear();
        totalRegistros_ = 0;
        cargaCancelada_ = false;
        CargarPaginas();
    } else if (key.compare(QStringLiteral("AJUSTACOL"), Qt::CaseInsensitive) == 0) {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (key.compare(QStringLiteral("Excel"), Qt::CaseInsensitive) == 0) {
        exportarGrilla();
    }
}

// The full face exports every row of the narrowed statement, with the control's own export for
// the programs the installation names and the module's export for the others; the reduced face
// exports the cells of the page on screen.
void DmDbGrid::exportarGrilla()
{
    if (!isFullFace()) {
        ExportaExcelHFlexGrid(FlexGridCells(*MSFlexGrid1, tiposColumna_), true, QString(),
                              QString(), -1, -1, -1);
        return;
    }
    if (usaExportacionPropia(programaEnCurso().nombre))
        ExportarExcelPorRsOSCX(sqlFiltrado_, true, QString(), QString(), QString(), picMsg, 0,
                               QString());
    else
        ExportarExcelPorRS(sqlFiltrado_, true, QString(), QString(), QString(), nullptr, 0,
                           QString());
}

// ---- Ordering -------------------------------------------------------------------------------

void DmDbGrid::ImgOrdenAsc_Click()
{
    ordenarPagina(1);
}

void DmDbGrid::ImgOrdenDesc_Click()
{
    ordenarPagina(2);
}

void DmDbGrid::ImgOrdenN_Click()
{
    ordenarPagina(0);
}

// The direction set, the current page loads again with its new ORDER BY; the pages are not
// counted again.
void DmDbGrid::ordenarPagina(int sentido)
{
    if (busy())
        return;
    setOrdenSent(sentido);
    CargarGrid();
}

// The ordering of the current column (the column of the current cell): 3 keeps `OrderBy`, 0 the
// base statement's own order, 1 and 2 ascending and descending, by that column alone or added
// last to the earlier ones. What fails leaves `OrderBy` as it stood.
void DmDbGrid::ArmarOrderBy()
{
    columnaOrden_ = qint16(MSFlexGrid1->Col());
    // An ordering that cannot be made (an unknown column's equivalence) keeps the one in force.
    core::pasoSilencioso([&] {
        if (ordenSent_ == 3)
            return;
        if (ordenSent_ == 0) {
            orderBy_ = ordenNatural(sql_, orderBy_);
            return;
        }
        const QString cabecera = MSFlexGrid1->TextMatrix(0, columnaOrden_);
        // A column without a title (the row numbers, a grid not loaded yet) orders nothing.
        if (cabecera.trimmed().isEmpty())
            return;
        QString titulo = QLatin1Char('[') + cabecera + QLatin1Char(']');
        bool equivalencia = false;
        const QString ref = EquiCampo(titulo, equivalencia);
        const bool ascendente = ordenSent_ == 1;
        if (order_ == 1 || orderBy_.trimmed().isEmpty())
            orderBy_ = ordenUnaColumna(ref, ascendente);
        else
            orderBy_ = ordenVariasColumnas(orderBy_, ref, ascendente);
    });
    StatusPanel1->setText(QStringLiteral(" Orden: ") + orderBy_);
}

} // namespace grids
