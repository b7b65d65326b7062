// The grid's search and ordering on a real SQLite file: marking the cells of the page on screen,
// narrowing all pages by text and date conditions and counting them again, the refresh, the
// ordering images for one and several columns, and the mode menus.
#include "export_fixtures.h"
#include "grid_suite_fixture.h"

#include "platform/grid/ole_color.h"
#include "platform/install_settings.h"
#include "platform/spreadsheet_readback.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace
{

using grids::DmDbGrid;

constexpr quint32 kMarca = platform::RGB(192, 232, 232);

class GridSearchTest : public gridsuite::GridSuite
{
  protected:
    quint32 colourAt(int row, int col)
    {
        platform::FlexGrid& g = *grid.MSFlexGrid1;
        const QSignalBlocker quiet(&g);
        const int r0 = g.Row();
        const int c0 = g.Col();
        g.setRow(row);
        g.setCol(col);
        const quint32 colour = g.CellBackColor();
        g.setRow(r0);
        g.setCol(c0);
        return colour;
    }

    // The cells (row, column) with the search mark.
    QList<QPair<int, int>> marked()
    {
        QList<QPair<int, int>> out;
        for (int r = 0; r < grid.MSFlexGrid1->Rows(); ++r)
            for (int c = 0; c < grid.MSFlexGrid1->Cols(); ++c)
                if (colourAt(r, c) == kMarca)
                    out.append({r, c});
        return out;
    }

    // Chooses the search column and types the text, then presses Enter in the box.
    void buscar(const QString& campo, const QString& texto)
    {
        grid.CboFiltroCampo->setCurrentText(campo);
        grid.txtBuscar->setText(texto);
        int enter = 13;
        int shift = 0;
        grid.txtBuscar_KeyDown(enter, shift);
    }

    int titleColumn(const QString& titulo)
    {
        return int(gridsuite::GridSuite::titulos(grid).indexOf(titulo)) + 1;
    }

    DmDbGrid grid;
};

TEST_F(GridSearchTest, SearchOnThePageMarksMatchingCellsInAnyCase)
{
    grid.setFind(1);
    cargar(grid, 4);
    const QString counted = grid.SqlFiltrado();
    buscar("Todos", "ANA");
    // Page 1 holds ids 1-4: "Ana Pérez" and "Mariana Gil"; "Paraná" is not "ana".
    const int nombre = titleColumn("Nombre Cliente");
    EXPECT_EQ(marked(), (QList<QPair<int, int>>{{1, nombre}, {3, nombre}}));
    EXPECT_EQ(grid.MSFlexGrid1->Row(), 3) << "the current cell ends on the last match";
    EXPECT_EQ(grid.MSFlexGrid1->Col(), nombre);
    EXPECT_EQ(grid.txtBuscar->text(), grids::kHintBuscar) << "the box shows its hint again";
    EXPECT_EQ(grid.SqlFiltrado(), counted) << "nothing was read from the database";

    // The row numbers are never searched, the ids are; marks only add up.
    buscar("Todos", "2");
    EXPECT_TRUE(marked().contains({2, titleColumn("ID")}));
    EXPECT_FALSE(marked().contains({2, 0}));
    EXPECT_TRUE(marked().contains({1, nombre}));

    // One column only; a name that is no header marks nothing and resets the box.
    buscar("CIUDAD", "rosario");
    EXPECT_TRUE(marked().contains({1, titleColumn("CIUDAD")}));
    EXPECT_TRUE(marked().contains({4, titleColumn("CIUDAD")}));
    const auto before = marked();
    grid.CboFiltroCampo->addItem("NO_EXISTE");
    buscar("NO_EXISTE", "a");
    EXPECT_EQ(marked(), before);
    EXPECT_EQ(grid.txtBuscar->text(), grids::kHintBuscar);

    // A cancelled input box marks nothing.
    testsupport::dialogs().answerInput(std::nullopt);
    buscar("Todos", "");
    EXPECT_EQ(marked(), before);

    // A new page load drops the marks.
    grid.CargarGrid();
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(GridSearchTest, SearchOverAllPagesNarrowsTheRowsAndCountsThemAgain)
{
    cargar(grid, 4);
    ASSERT_EQ(grid.UltimaPagina(), 3);

    // A quote in the text is doubled inside the condition.
    buscar("OBS", "O'Higgins");
    EXPECT_TRUE(grid.Filtro().contains("LIKE '%O''Higgins%'")) << grid.Filtro().toStdString();
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"4", "8"}));
    EXPECT_EQ(grid.UltimaPagina(), 1);
    EXPECT_EQ(grid.TotalRegistros(), 2);
    EXPECT_TRUE(grid.SqlFiltrado().contains("O''Higgins")) << "the export takes the narrowed rows";

    // A second search joins the first with " and ".
    buscar("CIUDAD", "Rosario");
    EXPECT_TRUE(grid.Filtro().contains("ESCAPE '!' and  CONVERT(NVARCHAR(MAX),[CIUDAD])"))
        << grid.Filtro().toStdString();
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"4", "8"}));
    buscar("Nombre Cliente", "Gustavo");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"8"}));

    // "Actualizar" drops the filter and counts the whole statement.
    grid.Toolbar1_ButtonClick("ACTUALIZAR");
    EXPECT_TRUE(grid.Filtro().isEmpty());
    EXPECT_EQ(grid.TotalRegistros(), 10);
    EXPECT_EQ(grid.UltimaPagina(), 3);
}

// The operator's "%", "_", "[" and "!" are letters to find, in one column or in all.
TEST_F(GridSearchTest, WildcardsTypedInTheSearchAreLiteral)
{
    ejecutar({"UPDATE V_GRILLA_CLIENTES SET OBS = '50% menos' WHERE ID = 2",
              "UPDATE V_GRILLA_CLIENTES SET OBS = 'lote_7' WHERE ID = 3",
              "UPDATE V_GRILLA_CLIENTES SET OBS = 'caja [x] y !' WHERE ID = 6",
              "UPDATE V_GRILLA_CLIENTES SET OBS = 'lote 7' WHERE ID = 7"});
    struct Caso {
        const char* campo;
        const char* texto;
        QStringList ids;
    } casos[] = {
        {"OBS", "%", {"2"}},     {"Todos", "%", {"2"}},       {"OBS", "_", {"3"}},
        {"OBS", "lote_", {"3"}}, {"OBS", "[x]", {"6"}},       {"Todos", "[x]", {"6"}},
        {"OBS", "!", {"6"}},     {"OBS", "lote", {"3", "7"}},
    };
    cargar(grid, 20);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        grid.Toolbar1_ButtonClick("ACTUALIZAR");
        buscar(c.campo, c.texto);
        EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), c.ids);
        EXPECT_EQ(grid.TotalRegistros(), c.ids.size());
    }
}

// The pages are counted over the host's statement itself: an aliased statement counts its rows
// without an error box of the count's own, a search narrows that count, and a statement without
// rows still shows its column titles.
TEST_F(GridSearchTest, ThePagesCountTheHostsStatementAsItReads)
{
    // The table's alias: the pages come from the host's statement, without an error box.
    cargar(grid, 2, false,
           "SELECT c.ID, c.[Nombre Cliente], c.CIUDAD FROM V_GRILLA_CLIENTES c WHERE c.CIUDAD = "
           "'Rosario'");
    EXPECT_EQ(grid.TotalRegistros(), 3);
    EXPECT_EQ(grid.UltimaPagina(), 2);
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"1", "4"}));
    grid.cmdSiguiente_Click();
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"8"}));

    struct Caso {
        const char* nombre;
        const char* sql;
        int filas;
    } casos[] = {
        {"order by",
         "SELECT ID, CIUDAD FROM V_GRILLA_CLIENTES WHERE CIUDAD = 'Santa Fe' ORDER BY "
         "CIUDAD DESC",
         2},
        {"order by, no where", "SELECT ID, CIUDAD FROM V_GRILLA_CLIENTES ORDER BY CIUDAD", 10},
        {"no rows", "SELECT ID, CIUDAD FROM V_GRILLA_CLIENTES WHERE CIUDAD = 'Nada'", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DmDbGrid g;
        cargar(g, 2, false, QString::fromUtf8(c.sql));
        EXPECT_EQ(g.TotalRegistros(), c.filas);
        EXPECT_EQ(g.UltimaPagina(), std::max(1, (c.filas + 1) / 2));
        EXPECT_EQ(gridsuite::GridSuite::titulos(g).mid(0, 2), QStringList({"ID", "CIUDAD"}));
    }
}

TEST_F(GridSearchTest, EnterInTheSearchBoxSearches)
{
    cargar(grid, 4);
    grid.CboFiltroCampo->setCurrentText("Nombre Cliente");
    grid.txtBuscar->setText("Luna");
    QTest::keyClick(grid.txtBuscar, Qt::Key_Return);
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"7"}));
    EXPECT_EQ(grid.txtBuscar->text(), grids::kHintBuscar);
}

TEST_F(GridSearchTest, TheTextSearchReadsTheWholeValueBeyondThirtyCharacters)
{
    cargar(grid, 4);
    // "Frigorífico del Sur, Sucursal Norte": "Norte" stands after character 30.
    buscar("OBS", "Norte");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"1"}));
    buscar("Todos", "Norte");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"1"}));
}

TEST_F(GridSearchTest, DateColumnsTakeDatesOnly)
{
    cargar(grid, 4);
    // A date column with a text that is not a date: the operator is told, nothing changes.
    testsupport::dialogs().answer(ui::vbOK, "Debe Ingresar un Formato de Fecha Válido.");
    buscar("ALTA", "marzo");
    EXPECT_TRUE(grid.Filtro().isEmpty());
    EXPECT_EQ(grid.txtBuscar->text(), "marzo") << "the box keeps its text";
    EXPECT_EQ(grid.TotalRegistros(), 10);

    buscar("ALTA", "15/03/2024");
    EXPECT_EQ(grid.Filtro(), " [ALTA] = '15/03/2024'");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"1", "3"}));

    // "Todos": a text that is no date leaves the date column out; a date compares with " = '".
    grid.Toolbar1_ButtonClick("ACTUALIZAR");
    buscar("Todos", "Santa");
    EXPECT_FALSE(grid.Filtro().contains("[ALTA]")) << grid.Filtro().toStdString();
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"2", "6", "9"}));
    grid.Toolbar1_ButtonClick("ACTUALIZAR");
    buscar("Todos", "16/03/2024");
    EXPECT_TRUE(grid.Filtro().contains(" or  [ALTA] = '16/03/2024' or "))
        << grid.Filtro().toStdString();
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"2"}));
}

TEST_F(GridSearchTest, ASearchThatMatchesNothingDropsTheFilter)
{
    cargar(grid, 4);
    buscar("CIUDAD", "Ushuaia");
    EXPECT_TRUE(grid.Filtro().isEmpty());
    EXPECT_EQ(grid.cboPagSelect->count(), 1);
    EXPECT_EQ(grid.cboPagSelect->itemText(0), "1");
}

TEST_F(GridSearchTest, SearchButtonAsksForTheTextWhileTheBoxShowsItsHint)
{
    cargar(grid, 4);
    ASSERT_EQ(grid.txtBuscar->text(), grids::kHintBuscar);
    grid.CboFiltroCampo->setCurrentText("CIUDAD");
    testsupport::dialogs().answerInput(QStringLiteral("Paraná"),
                                       "Campo seleccionado: CIUDAD\r\nIngrese el texto que "
                                       "desea buscar para el campo seleccionado: ");
    grid.Toolbar1_ButtonClick("BUSCAR");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"3"}));

    // Cancelled: an empty text counts all rows again with the filter as it was.
    testsupport::dialogs().answerInput(std::nullopt);
    grid.Toolbar1_ButtonClick("buscar");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"3"}));
}

TEST_F(GridSearchTest, TheSearchBoxShowsItsHintAndColours)
{
    cargar(grid, 4);
    EXPECT_TRUE(grid.txtBuscar->styleSheet().contains("color: #020000")) << "the hint's ink";
    grid.txtBuscar_GotFocus();
    EXPECT_TRUE(grid.txtBuscar->text().isEmpty());
    EXPECT_TRUE(grid.txtBuscar->styleSheet().contains("background-color: #ffff00"));
    EXPECT_TRUE(grid.txtBuscar->styleSheet().contains("color: #000000"));
    grid.txtBuscar->setText("x");
    grid.txtBuscar_LostFocus();
    EXPECT_TRUE(grid.txtBuscar->styleSheet().contains("background-color: #ffffff"));
    EXPECT_TRUE(grid.txtBuscar->styleSheet().contains("color: #000000"));
}

TEST_F(GridSearchTest, OrderingByOneColumnAndBackToTheNaturalOrder)
{
    cargar(grid, 4, false, gridsuite::kSqlClientes + " ORDER BY ALTA DESC");
    grid.MSFlexGrid1->setCol(titleColumn("CIUDAD"));
    grid.ImgOrdenAsc_Click();
    EXPECT_EQ(grid.OrderBy(), " Order by [CIUDAD] Asc ");
    EXPECT_EQ(grid.StatusPanel1->text(), " Orden:  Order by [CIUDAD] Asc ");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "CIUDAD"),
              QStringList({"Córdoba", "Esperanza", "Paraná", "Rafaela"}));
    grid.ImgOrdenDesc_Click();
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"2", "6", "9", "1"}))
        << "Santa Fe, Santa Fe, Santa Ana, then Rosario by key";
    EXPECT_EQ(grid.ColumnaOrden(), titleColumn("CIUDAD"));

    grid.ImgOrdenN_Click();
    EXPECT_EQ(grid.OrderBy(), " ORDER BY ALTA DESC  ") << "the blanks the statement carries";
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"10", "9", "8", "7"}));
}

TEST_F(GridSearchTest, SeveralColumnsKeepEachColumnOnceWithItsLastDirection)
{
    cargar(grid, 4);
    grid.Toolbar2_ButtonMenuClick(2);
    ASSERT_EQ(grid.Order(), 2);
    grid.MSFlexGrid1->setCol(titleColumn("CIUDAD"));
    grid.ImgOrdenAsc_Click();
    grid.MSFlexGrid1->setCol(titleColumn("SALDO"));
    grid.ImgOrdenDesc_Click();
    grid.MSFlexGrid1->setCol(titleColumn("CIUDAD"));
    grid.ImgOrdenAsc_Click();
    EXPECT_EQ(grid.OrderBy(), " Order by  [SALDO] Desc , [CIUDAD] Asc ");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"10", "9", "8", "7"}));

    // Natural order of a statement without its own: no ordering at all.
    grid.ImgOrdenN_Click();
    EXPECT_TRUE(grid.OrderBy().isEmpty());
}

TEST_F(GridSearchTest, OrdenSentThreeKeepsTheHostsOrder)
{
    grid.setOrderBy(" Order by [SALDO] Desc ");
    grid.setOrdenSent(3);
    cargar(grid, 4);
    EXPECT_EQ(grid.OrderBy(), " Order by [SALDO] Desc ");
    EXPECT_EQ(grid.StatusPanel1->text(), " Orden:  Order by [SALDO] Desc ");
    EXPECT_EQ(gridsuite::GridSuite::columna(grid, "ID"), QStringList({"10", "9", "8", "7"}));
}

TEST_F(GridSearchTest, MenuEntriesSetTheModeForTheNextSearch)
{
    grid.setFind(2);
    cargar(grid, 4);
    const QList<QAction*> entries = grid.menuBuscar->actions();
    ASSERT_EQ(grid.Find(), 2);
    ASSERT_EQ(entries[1]->text(), "» Buscar en todas las Páginas");

    // An entry that already carries the mark changes nothing.
    grid.Toolbar1_ButtonMenuClick(2);
    EXPECT_EQ(entries[0]->text(), "Buscar en Página Actual");
    EXPECT_EQ(entries[1]->text(), "» Buscar en todas las Páginas");
    EXPECT_EQ(grid.Find(), 2);

    grid.Toolbar1_ButtonMenuClick(1);
    EXPECT_EQ(grid.Find(), 1);
    EXPECT_EQ(entries[0]->text(), "» Buscar en Página Actual");
    EXPECT_EQ(entries[1]->text(), "  Buscar en todas las Páginas");
    buscar("Todos", "Rosario");
    EXPECT_TRUE(grid.Filtro().isEmpty()) << "a page search reads nothing";
    EXPECT_FALSE(marked().isEmpty());
}

TEST_F(GridSearchTest, AdjustColumnsRaisesItsEvent)
{
    cargar(grid, 4);
    int raised = 0;
    QObject::connect(&grid, &DmDbGrid::ColumnasAjustadas, [&] { ++raised; });
    grid.Toolbar1_ButtonClick("AJUSTACOL");
    grid.Toolbar1_ButtonClick("OTRO");
    EXPECT_EQ(raised, 1);
}

// The texts of every cell of a workbook's first sheet.
QStringList bookTexts(const QString& path)
{
    const readback::BookRead book = readback::readWorkbook(path);
    EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    QStringList out;
    const QJsonObject sheet = book.cells.value(book.sheets.value(0)).toObject();
    for (auto it = sheet.begin(); it != sheet.end(); ++it)
        out << book.cell(it.key(), book.sheets.value(0)).value.toVariant().toString();
    return out;
}

class GridExportTest : public GridSearchTest
{
  protected:
    exportfixtures::RecordedOpener opener;
};

TEST_F(GridExportTest, TheFullFaceExportsEveryRowOfTheNarrowedStatement)
{
    cargar(grid, 2);
    buscar("CIUDAD", "Rosario");
    ASSERT_EQ(grid.UltimaPagina(), 2) << "three rows over two pages";
    grid.Toolbar1_ButtonClick("Excel");
    ASSERT_EQ(opener->opened.size(), 1);
    const QStringList cells = bookTexts(opener->opened[0].path);
    for (const char* name : {"Ana Pérez", "Carlos Ruiz", "Gustavo Ríos"})
        EXPECT_TRUE(cells.contains(name)) << name;
    EXPECT_FALSE(cells.contains("Bruno Díaz"));
    EXPECT_TRUE(grid.picMsg->lastText().isEmpty()) << "the module's export draws nothing here";
}

// A search that keeps every row exports the same workbook as no search: the host's own
// statement, so dates stay dates, amounts keep "#,##0.00" and the widths are fitted alike; a
// narrower search gives the same cells for the rows it keeps.
TEST_F(GridExportTest, ASearchExportsTheSameWorkbookAsNoSearch)
{
    cargar(grid, 4);
    const auto exportar = [&] {
        grid.Toolbar1_ButtonClick("Excel");
        const readback::BookRead book = readback::readWorkbook(opener->opened.last().path);
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        return book;
    };
    const readback::BookRead todo = exportar();
    EXPECT_EQ(todo.cell("C2").type, "datetime") << "ALTA";
    EXPECT_EQ(todo.cell("D2").format, "#,##0.00") << "SALDO";

    buscar("Nombre Cliente", "a"); // every name holds an "a"
    ASSERT_EQ(grid.TotalRegistros(), 10);
    const readback::BookRead buscado = exportar();
    EXPECT_EQ(buscado.cells, todo.cells);
    EXPECT_EQ(buscado.widths, todo.widths);

    // Rosario's rows: each exported as in the whole workbook.
    grid.Toolbar1_ButtonClick("ACTUALIZAR");
    buscar("CIUDAD", "Rosario");
    ASSERT_EQ(grid.TotalRegistros(), 3);
    const readback::BookRead rosario = exportar();
    QMap<QString, int> filaDe; // name -> row of the whole workbook
    for (int r = 2; r <= 11; ++r)
        filaDe.insert(todo.cell(QStringLiteral("A%1").arg(r)).text(), r);
    for (int r = 2; r <= 4; ++r) {
        const QString nombre = rosario.cell(QStringLiteral("A%1").arg(r)).text();
        ASSERT_TRUE(filaDe.contains(nombre)) << nombre.toStdString();
        for (const char* col : {"A", "B", "C", "D", "E"}) {
            const auto a = rosario.cell(QString::fromLatin1(col) + QString::number(r));
            const auto b = todo.cell(QString::fromLatin1(col) + QString::number(filaDe[nombre]));
            EXPECT_EQ(a.type, b.type) << col << r;
            EXPECT_EQ(a.value, b.value) << col << r;
            EXPECT_EQ(a.format, b.format) << col << r;
        }
    }
    EXPECT_FALSE(rosario.has("A5"));
}

TEST_F(GridExportTest, NamedProgramsUseTheGridsOwnExport)
{
    platform::InstallSettings::setValue("ProgramasExportacionPropia", "Otro, planillas");
    cargar(grid, 2);
    buscar("CIUDAD", "Santa Fe");
    grid.Toolbar1_ButtonClick("EXCEL");
    ASSERT_EQ(opener->opened.size(), 1);
    const QStringList cells = bookTexts(opener->opened[0].path);
    EXPECT_TRUE(cells.contains("Bruno Díaz"));
    EXPECT_TRUE(cells.contains("Emilio Paz"));
    EXPECT_FALSE(cells.contains("Ana Pérez"));
    EXPECT_FALSE(grid.picMsg->lastText().isEmpty()) << "its progress is drawn in the grid";
    EXPECT_TRUE(grid.CmdCancel->isHidden());
}

TEST_F(GridExportTest, TheReducedFaceExportsThePageOnScreen)
{
    grids::DmDbGridUDB reduced;
    reduced.pConnString = "PROVIDER=SQLOLEDB;Server=" + dbdlltest::servidorEmbebido() +
                          ";Database =suite;UId=sa;Pwd=x;";
    cargar(reduced, 4);
    reduced.Toolbar1_ButtonClick("Excel");
    ASSERT_EQ(opener->opened.size(), 1);
    const QStringList cells = bookTexts(opener->opened[0].path);
    EXPECT_TRUE(cells.contains("Carlos Ruiz")) << "row 4, on the page";
    EXPECT_FALSE(cells.contains("Diana Sosa")) << "row 5, on the next page";
}

} // namespace
