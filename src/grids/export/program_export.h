// The exports wired to the running program: the progress window `gDisplay`, the regional
// separators, the utility number reader and the server's date, gathered once into the
// environment every export caller passes, and the statements opened through `gDB`.
#pragma once

#include "grids/export/excel_engine.h"
#include "grids/export/excel_export.h"

#include <memory>

namespace grids
{

// The program-wide progress window (`gDisplay`) as the exports drive it. Every call reaches the
// current `gDisplay()`, so a driver discarded and created anew is still the one shown.
ProgressDisplay& programDisplay();

// The program's export environment: separators from the regional profile in force,
// `valorMoneda` the utility's `Funciones.ValorMoneda`, `fechaServidor` the server's date
// (`FechaServidor`; the exports whose title shows the computer's date do not ask it), the
// progress window `gDisplay` and the system's temporary folder.
ExportEnvironment programExportEnvironment();

// The statements of the program's main database object `gDB`, opened forward-only and
// read-only. The grid control's database objects provide it (grid_database.cpp): the export
// reaches them only through this interface.
std::shared_ptr<QuerySource> programQuerySource();

// The module exporter on the program: the statement opened through `gDB` (forward-only,
// read-only) and the program's environment.
ExportResult ExportarExcelPorRS(const QString& sql, bool preview, const QString& titulo,
                                const QString& titulo1, const QString& nombre, PictureBox* picture,
                                int unused, const QString& camposTotaliza);

// The grid-cells export with the program's environment.
ExportResult ExportaExcelHFlexGrid(const GridCells& grid, bool preview, const QString& titulo,
                                   const QString& titulo1, int fecha1, int fecha2, int fecha3);

} // namespace grids
