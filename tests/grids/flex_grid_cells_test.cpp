// A flex grid exported through its grid-cells adapter: the hidden column is left out, the
// standard-width column kept, captions come from row 0 and the cells from the rows below.
#include "grids/control/flex_grid_cells.h"
#include "grids/export/excel_export.h"
#include "grids/export_fixtures.h"
#include "platform/spreadsheet/file_opener.h"
#include "platform/spreadsheet_readback.h"
#include "support/support.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(FlexGridCells, AFlexGridExportsItsShownColumnsWithTheirCaptions)
{
    exportfixtures::RecordedOpener opener;
    exportfixtures::RecordingDisplay display;
    grids::ExportEnvironment env;
    env.tempFolder = testsupport::inProgramFolder("tmp");
    QDir().mkpath(env.tempFolder);
    env.display = &display;

    platform::FlexGrid grid;
    grid.setCols(4);
    grid.setRows(3);
    const QStringList texts = {"Oculta", "Articulo",   "Kg",   "Nota", //
                               "x",      "10 - Asado", "12,5", "a",    //
                               "y",      "11 - Vacio", "7",    "b"};
    for (int i = 0; i < texts.size(); ++i)
        grid.setTextArray(i, texts.at(i));
    grid.setColWidth(0, 0);
    grid.setColWidth(1, 3000);
    grid.setColWidth(3, 40); // narrower than 50 twips: left out as well

    const grids::FlexGridCells cells(grid);
    EXPECT_EQ(cells.ColWidth(2), -1);
    const auto result = grids::ExportaExcelHFlexGrid(cells, true, "", "", -1, -1, -1, env);
    ASSERT_EQ(result.status, grids::ExportResult::Status::Opened) << result.error.toStdString();
    ASSERT_EQ(opener->opened.size(), 1);
    const auto book = readback::readWorkbook(result.path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.cell("A1").text(), "Articulo");
    EXPECT_EQ(book.cell("B1").text(), "Kg");
    EXPECT_FALSE(book.has("C1"));
    EXPECT_EQ(book.cell("A3").text(), "11 - Vacio");
    EXPECT_DOUBLE_EQ(book.cell("B2").number(), 12.5);
}
