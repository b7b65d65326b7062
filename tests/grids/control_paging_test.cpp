// The grid control's pages on a real embedded database of a few thousand rows: page counts for
// several page sizes, the page buttons and the page list, the page-size box, row numbers across
// pages, column totals of the shown amounts, stripes and the final balance row.
#include "core/db_dll_fixture.h"
#include "core/utilidades/globales.h"
#include "grids/control/dm_db_grid.h"
#include "grids/planta_rows.h"
#include "support/servidor_sql.h"

#include "platform/ado/recordset.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace
{

// 2345 divides evenly by 5 but leaves 45 over at 100 and 345 at 2000, so the page sizes below meet
// both full and partial last pages. The literals 469, 24, 14 and 79 further down are worked out
// from this number and must change with it.
constexpr int kRows = 2345;

// DEBE of row i is i × 1.234 (three decimals, never a tie at the second), HABER i × 0.5. The
// page statement reads decimals with 2 places; the totals sum those shown.
qint64 debeCentavos(int i)
{
    // Works in thousandths and rounds half up to hundredths: row 4 is 4936, plus 5 is 4941,
    // divided by 10 gives 494, shown as 4,94. The product with 1234 is even, so its last digit is
    // never 5 and the rounding direction cannot matter.
    return (qint64(i) * 1234 + 5) / 10;
}

// Half a unit is 50 hundredths, so these amounts are exact and need no rounding.
qint64 haberCentavos(int i)
{
    return qint64(i) * 50;
}

// Reads a shown amount back as whole hundredths, so that sums compare exactly as integers. The raw
// value counts ten-thousandths: "1,23" is 12300 there and 123 here.
qint64 centavos(const QString& text)
{
    return core::gFunciones().ValorMoneda(text).raw() / 100;
}

// Each test gets its own table contents, a fresh grid and a load counter starting at 0. A test
// sets the grid's options first and then calls load(), since totals, stripes and the balance row
// are made while the page is loaded.
class GridPagingTest : public dbdlltest::BaseDatos
{
  protected:
    // The base set-up comes first, then the table is created and filled, and the main connection
    // is opened last, so the rows are there before a grid reads them.
    void SetUp() override
    {
        BaseDatos::SetUp();
        cn.Open("PROVIDER=SQLOLEDB;Server=" + dbdlltest::servidorEmbebido() +
                ";Database =planta;UId=sa;Pwd=;");
        // DEBE keeps three decimals in the table, one more than the page shows, which is what puts
        // the rounding to the test.
        cn.Execute("CREATE TABLE V_MOVIMIENTOS (ID int NOT NULL PRIMARY KEY, DEBE decimal(12,3), "
                   "HABER decimal(12,2))");
        // Batches of 500 stay below SQL Server's limit of 1000 rows in one VALUES list. The starts
        // are 1, 501, 1001, 1501 and 2001, the last batch holding 345 rows.
        for (int from = 1; from <= kRows; from += 500) {
            QStringList values;
            // QString::number writes a decimal point whatever the locale; a decimal comma would
            // split one amount into two values of the statement.
            for (int i = from; i < from + 500 && i <= kRows; ++i)
                values << QStringLiteral("(%1, %2, %3)")
                              .arg(i)
                              .arg(QString::number(i * 1.234, 'f', 3))
                              .arg(QString::number(i * 0.5, 'f', 1));
            cn.Execute("INSERT INTO V_MOVIMIENTOS (ID, DEBE, HABER) VALUES " + values.join(','));
        }
        abrirPrincipal();
        // Counting the signal tells a click that loaded a page from one that did nothing, which
        // the page number alone would not show.
        QObject::connect(&grid, &grids::DmDbGrid::PaginaCargada, [this](int&) { ++loads; });
    }

    // Sets the statement, key and page size before the load that reads them. Called again in one
    // test, it reuses the same grid, so options set earlier stay in force.
    void load(int pageSize, const QString& sql = "SELECT ID, DEBE, HABER FROM V_MOVIMIENTOS")
    {
        grid.setSql(sql);
        grid.setPrimaryKey("ID");
        grid.setPageSize(pageSize);
        grid.LoadDmDBGrid();
    }

    // Row 0 is the header, so the texts start at row 1. A totals or balance row is part of the
    // result too, and callers that expect data alone have to cut it off.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 1; r < g().Rows(); ++r)
            out << g().TextMatrix(r, c);
        return out;
    }

    const platform::FlexGrid& g() const { return *grid.MSFlexGrid1; }

    // A host's own calls of either face: a text of 15 characters in column 1 fits the column to
    // it, and the row number cleared in `fila` is written again as `numero`.
    static void ajustaYNumera(grids::DmDbGrid& grilla, int fila, const QString& numero)
    {
        platform::FlexGrid& fg = *grilla.MSFlexGrid1;
        fg.setTextMatrix(fila, 1, QString(15, u'9'));
        grilla.AjustarColumnas();
        const QFontMetrics metrics(fg.font());
        // The expected width is measured on as many X as the text has characters, not on the nines
        // themselves: the fit goes by length.
        EXPECT_EQ(fg.ColWidth(1), ui::twips(metrics.horizontalAdvance(QString(15, u'X'))) + 500);
        fg.setTextMatrix(fila, 0, QString());
        grilla.AsignarOrdinal();
        EXPECT_EQ(fg.TextMatrix(fila, 0), numero);
    }

    // The colour can be read only for the current cell, so this moves the cell and leaves it
    // there. Signals are blocked meanwhile, so that nothing listening to the grid reacts to the
    // move.
    quint32 colourAt(int row, int col)
    {
        platform::FlexGrid& fg = *grid.MSFlexGrid1;
        const QSignalBlocker quiet(&fg);
        fg.setRow(row);
        fg.setCol(col);
        return fg.CellBackColor();
    }

    void pagesStayAtTheirPlaces();

    // A connection of the test's own, apart from the one the grid reads through, so writes made
    // here reach the grid as those of another client.
    ado::Connection cn;
    grids::DmDbGrid grid;
    int loads = 0;
};

TEST_F(GridPagingTest, CountsThePagesForEachPageSize)
{
    struct Case {
        int pageSize;
        int pages;
        int lastPageRows;
    };
    // 2345 rows by 100 are 23 full pages and one of 45, hence 24; by 5 they fill 469 pages
    // exactly, with no empty page after them. Size 2345 gives a single page and size 1 a page for
    // each row.
    for (const Case& c : {Case{5, 469, 5}, Case{10, 235, 5}, Case{100, 24, 45}, Case{2000, 2, 345},
                          Case{2345, 1, 2345}, Case{1, 2345, 1}}) {
        SCOPED_TRACE(c.pageSize);
        load(c.pageSize);
        EXPECT_EQ(grid.TotalRegistros(), kRows);
        EXPECT_EQ(grid.UltimaPagina(), c.pages);
        // From the second case on, the grid was left on its last page, so this also shows that a
        // load goes back to page 1.
        EXPECT_EQ(grid.PaginaActual(), 1);
        EXPECT_EQ(grid.cboPagSelect->count(), c.pages);
        EXPECT_EQ(grid.cboPagSelect->itemText(c.pages - 1), QString::number(c.pages));
        EXPECT_EQ(grid.lblPaginas->text(),
                  QStringLiteral("        Página        1 de %1").arg(c.pages));
        // The header takes one of the grid's rows, hence the 1 subtracted.
        EXPECT_EQ(g().Rows() - 1, std::min(c.pageSize, kRows));
        grid.cmdUltimo_Click();
        EXPECT_EQ(g().Rows() - 1, c.lastPageRows);
        EXPECT_EQ(g().TextMatrix(g().Rows() - 1, 0), QString::number(kRows));
        // isHidden() asks whether the widget itself was hidden. isVisible() would be false here in
        // any case, because the grid is never shown on a screen.
        EXPECT_TRUE(grid.CmdCancel->isHidden());
        EXPECT_TRUE(grid.Pbar->isHidden());
    }
}

TEST_F(GridPagingTest, HostConditionNarrowsTheCountAndAnEmptyResultHasOnePage)
{
    load(100, "SELECT ID, DEBE, HABER FROM V_MOVIMIENTOS WHERE ID > 1000");
    EXPECT_EQ(grid.TotalRegistros(), kRows - 1000);
    // 1345 rows remain: 13 pages of 100 and one of 45.
    EXPECT_EQ(grid.UltimaPagina(), 14);
    EXPECT_EQ(g().TextMatrix(1, 1), "1001");
    // With no filter set, the filtered statement is the host's own, its WHERE included.
    EXPECT_EQ(grid.SqlFiltrado(), grid.Sql());

    load(100, "SELECT ID, DEBE, HABER FROM V_MOVIMIENTOS WHERE ID > 9000");
    EXPECT_EQ(grid.TotalRegistros(), 0);
    // No rows still count as one page, so the list has an entry to select and the label reads 1 de
    // 1 rather than 1 de 0.
    EXPECT_EQ(grid.UltimaPagina(), 1);
    EXPECT_EQ(grid.cboPagSelect->count(), 1);
    EXPECT_EQ(grid.cboPagSelect->itemText(0), "1");
    EXPECT_EQ(grid.lblPaginas->text(), "        Página        1 de 1");
}

TEST_F(GridPagingTest, ButtonsAndPageListMoveBetweenPagesAndNumberRowsOn)
{
    load(100);
    ASSERT_EQ(loads, 1);
    grid.cmdAnterior_Click();
    grid.cmdPrimero_Click();
    EXPECT_EQ(loads, 1) << "on page 1 neither button loads a page";

    struct Step {
        void (grids::DmDbGrid::*button)();
        int page;
    };
    // The steps depend on each other: from page 1 to 2, to the last (24), back to 23 and then to
    // the first. Changing their order changes the expected pages.
    for (const Step& s : {Step{&grids::DmDbGrid::cmdSiguiente_Click, 2},
                          Step{&grids::DmDbGrid::cmdUltimo_Click, 24},
                          Step{&grids::DmDbGrid::cmdAnterior_Click, 23},
                          Step{&grids::DmDbGrid::cmdPrimero_Click, 1}}) {
        const int before = loads;
        (grid.*s.button)();
        EXPECT_EQ(grid.PaginaActual(), s.page);
        EXPECT_EQ(loads, before + 1);
        // Row numbers run on across pages: page 23 starts at 22 × 100 + 1 = 2201. The IDs are 1 to
        // 2345 without gaps, so the ID column must show the same number.
        EXPECT_EQ(g().TextMatrix(1, 0), QString::number((s.page - 1) * 100 + 1));
        EXPECT_EQ(g().TextMatrix(1, 1), QString::number((s.page - 1) * 100 + 1));
        EXPECT_EQ(grid.cboPagSelect->currentText(), QString::number(s.page));
        EXPECT_EQ(grid.lblPaginas->text(),
                  QStringLiteral("        Página        %1 de 24").arg(s.page));
    }
    // The list counts from 0, so index 9 is page 10. Selecting the entry is enough to load the
    // page.
    grid.cboPagSelect->setCurrentIndex(9);
    EXPECT_EQ(grid.PaginaActual(), 10);
    EXPECT_EQ(column(0).first(), "901");
    EXPECT_EQ(column(0).last(), "1000");
    EXPECT_EQ(column(1).last(), "1000");
    grid.cmdUltimo_Click();
    const int before = loads;
    grid.cmdSiguiente_Click();
    grid.cmdUltimo_Click();
    EXPECT_EQ(loads, before) << "on the last page neither button loads a page";
    // The label counts the data rows of the page on show, not the 2345 of the whole result.
    EXPECT_EQ(grid.LblTotalReg->text(), "Total Reg: 45");
}

// Another connection appends rows and removes some while the grid holds a page: a page past the
// middle, the last page and a page before the middle are each the page at its place among the
// rows as they are now, whatever the count of the load said, ordered by the key or by a column.
void GridPagingTest::pagesStayAtTheirPlaces()
{
    struct Caso {
        const char* orden;
        const char* filas; // the rows of the statement as they are now, in the page order
    } casos[] = {
        {"", "SELECT ID FROM V_MOVIMIENTOS ORDER BY ID"},
        {" Order by [HABER] Desc ", "SELECT ID FROM V_MOVIMIENTOS ORDER BY HABER DESC, ID"},
    };
    // Declared outside the loop over the orders, so the IDs go on rising through both passes;
    // starting again would break the primary key.
    int nueva = kRows + 1;
    // 37 rows appended (last by the key, first by HABER descending), the first three by the key
    // removed.
    const auto otraConexionEscribe = [&] {
        // HABER is half the ID here as in the first rows, so a new row exceeds the earlier ones in
        // both columns and no two rows tie. The order by HABER descending is therefore the exact
        // reverse of the order by ID.
        QStringList values;
        for (int i = 0; i < 37; ++i, ++nueva)
            values << QStringLiteral("(%1, 1, %2)").arg(nueva).arg(nueva * 0.5);
        cn.Execute("INSERT INTO V_MOVIMIENTOS (ID, DEBE, HABER) VALUES " + values.join(','));
        // By ID the three deletions move the remaining rows 3 places forward; by HABER descending
        // the 37 new rows push the old ones 37 places back. A page found by remembered positions
        // or keys would show the wrong rows in either order.
        cn.Execute("DELETE FROM V_MOVIMIENTOS WHERE ID IN (SELECT TOP 3 ID FROM V_MOVIMIENTOS "
                   "ORDER BY ID)");
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.orden);
        grid.setOrderBy(QString::fromUtf8(c.orden));
        grid.setOrdenSent(3); // the host's order stays
        load(10);
        // The page count as it was at the load: 235 in the first pass. Each write adds 34 rows
        // net, so the second pass starts with 2515 rows and 252 pages.
        const int ultima = grid.UltimaPagina();
        ASSERT_GE(ultima, 235);
        // In the first pass these are pages 200, 235, 199, 78 and 201. Neighbours in the list
        // differ because selecting the entry already selected would not signal a change and no
        // page would load. Page 235 had 5 rows at the load but is full by its turn, with 2413 rows
        // in the table.
        for (int pagina : {ultima - 35, ultima, ultima - 36, ultima / 3, ultima - 34}) {
            otraConexionEscribe();
            grid.cboPagSelect->setCurrentIndex(pagina - 1);
            ASSERT_EQ(grid.PaginaActual(), pagina);
            // Read after the write and through the writing connection, so it is the order as it
            // stands when the page is loaded; the page is then cut out of it by position.
            const QStringList filas = plantatest::firstColumn(cn, QString::fromUtf8(c.filas));
            EXPECT_EQ(column(1).join(' ').toStdString(),
                      filas.mid((pagina - 1) * 10, 10).join(' ').toStdString())
                << "page " << pagina << " of " << ultima;
        }
    }
}

TEST_F(GridPagingTest, APageIsThePageAtItsPlaceAfterAnotherConnectionWrote)
{
    pagesStayAtTheirPlaces();
}

TEST_F(GridPagingTest, APageIsThePageAtItsPlaceAfterAnotherConnectionWroteOnTheServerPath)
{
    testsupport::enStandIn(QStringLiteral("planta"), [&](testsupport::TdsStandIn&) {
        pagesStayAtTheirPlaces();
        // The shared body ends on page 218, well past the first, so the last page statement does
        // have earlier keys to leave out.
        EXPECT_TRUE(grid.SentenciaPagina().contains(" NOT IN (SELECT TOP "))
            << "the list of the earlier pages' keys: " << grid.SentenciaPagina().toStdString();
    });
}

TEST_F(GridPagingTest, PageSizeBoxReusesTheCountAndChecksItsBounds)
{
    load(100);
    grid.cmdUltimo_Click();
    ASSERT_EQ(grid.PaginaActual(), 24);
    // A chosen size rebuilds the list from the last count and keeps the page within it.
    grid.CboRegistros->setCurrentIndex(grid.CboRegistros->findText("2000"));
    // Page 24 does not exist among the 2 pages of 2000, so the grid moves to the last one, which
    // holds the remaining 345 rows.
    grid.CboRegistros_Click();
    EXPECT_EQ(grid.PageSize(), 2000);
    EXPECT_EQ(grid.UltimaPagina(), 2);
    EXPECT_EQ(grid.PaginaActual(), 2);
    EXPECT_EQ(g().Rows() - 1, 345);
    EXPECT_EQ(grid.CboRegistros->currentText(), "2000");

    // A null message means that no box is expected; size is what the grid must use after any
    // correction.
    struct Case {
        const char* text;
        const char* message;
        int size;
    };
    for (const Case& c : {Case{"", "menor a 1 por página", 1}, Case{"0", "menor a 1", 1},
                          Case{"2500", "superar los 2000", 2000}, Case{"2000", nullptr, 2000},
                          Case{"700", nullptr, 700}}) {
        SCOPED_TRACE(c.text);
        // The answer has to be queued before the key is handled, because the box opens inside that
        // call.
        if (c.message)
            testsupport::dialogs().answer(ui::vbOK, c.message);
        grid.CboRegistros->setEditText(c.text);
        int key = 13;
        int shift = 0;
        grid.CboRegistros_KeyDown(key, shift);
        EXPECT_EQ(grid.PageSize(), c.size);
        // Division rounded up: for 700 it is 3044 / 700 = 4, as three pages hold just 2100 of the
        // 2345 rows.
        EXPECT_EQ(grid.UltimaPagina(), (kRows + c.size - 1) / c.size);
        EXPECT_EQ(grid.CboRegistros->currentText(), QString::number(c.size));
    }
    EXPECT_EQ(grid.TotalRegistros(), kRows);

    // Typed characters other than digits never reach the box; Enter applies the size.
    grid.CboRegistros->setEditText("");
    QTest::keyClicks(grid.CboRegistros->lineEdit(), "3a.-0");
    EXPECT_EQ(grid.CboRegistros->currentText(), "30");
    // Backspace is held back like the letters, so the 30 stays in the box.
    QTest::keyClick(grid.CboRegistros->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(grid.CboRegistros->currentText(), "30");
    QTest::keyClick(grid.CboRegistros->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(grid.PageSize(), 30);
    // 78 pages of 30 make 2340 rows; the last 5 need one more.
    EXPECT_EQ(grid.UltimaPagina(), 79);
}

TEST_F(GridPagingTest, CancelledCountShowsItsBarAndDoesNothingElse)
{
    load(100);
    grid.cmdSiguiente_Click();
    const int before = loads;
    // The flag is set before the count starts. Size 5 would give 469 pages, so the 24 pages and
    // page 2 found below show that the cancelled count changed neither.
    grid.setCargaCancelada(true);
    grid.setPageSize(5);
    grid.CargarPaginas();
    EXPECT_FALSE(grid.CmdCancel->isHidden());
    EXPECT_FALSE(grid.Pbar->isHidden());
    EXPECT_EQ(grid.UltimaPagina(), 24);
    EXPECT_EQ(grid.PaginaActual(), 2);
    EXPECT_EQ(loads, before);
}

TEST_F(GridPagingTest, TotalsAreTheSumsOfTheShownAmounts)
{
    // The titles are matched to the headers DEBE and HABER without regard to case.
    grid.pCamposTotalizar = "Debe,Haber";
    load(100);
    grid.cboPagSelect->setCurrentIndex(9); // rows 901 to 1000
    ASSERT_EQ(g().Rows(), 102) << "100 rows and the totals row";
    qint64 debe = 0;
    qint64 haber = 0;
    for (int r = 1; r <= 100; ++r) {
        const int id = 900 + r;
        const QString shown = g().TextMatrix(r, 2);
        // Amounts in a totalled column are padded to 15 characters, so a comparison of the bare
        // text has to trim them.
        EXPECT_EQ(shown.size(), 15);
        EXPECT_EQ(centavos(shown), debeCentavos(id)) << shown.toStdString();
        EXPECT_EQ(centavos(g().TextMatrix(r, 3)), haberCentavos(id));
        // The expected sum adds the rounded amounts row by row, as a reader of the page would:
        // 117291.70 for DEBE and 47525.00 for HABER.
        debe += debeCentavos(id);
        haber += haberCentavos(id);
    }
    // 1000 × 1.234: the thousands are grouped.
    EXPECT_EQ(g().TextMatrix(100, 2).trimmed().size(), 8);
    const int totals = 101;
    EXPECT_EQ(centavos(g().TextMatrix(totals, 2)), debe);
    EXPECT_EQ(centavos(g().TextMatrix(totals, 3)), haber);
    EXPECT_EQ(g().TextMatrix(totals, 0), "");
    EXPECT_EQ(g().TextMatrix(totals, 1), "");
    EXPECT_EQ(colourAt(totals, 2), platform::RGB(255, 255, 0));
    EXPECT_EQ(colourAt(totals, 3), platform::RGB(255, 255, 0));
    // The totals row is not counted as a record.
    EXPECT_EQ(grid.LblTotalReg->text(), "Total Reg: 100");

    // Nothing is carried over: the next page sums its own rows.
    grid.cmdSiguiente_Click();
    // Rows 1001 to 1100 alone give 129631.70; a sum carried over from page 10 would show up at
    // once.
    qint64 next = 0;
    for (int id = 1001; id <= 1100; ++id)
        next += debeCentavos(id);
    EXPECT_EQ(centavos(g().TextMatrix(101, 2)), next);
}

TEST_F(GridPagingTest, TitlesThatMatchNoHeaderAreIgnored)
{
    // The blank after the comma stays in the title, which then names no column; so does "Nada".
    grid.pCamposTotalizar = "Debe, Haber,Nada";
    load(10);
    ASSERT_EQ(g().Rows(), 12);
    EXPECT_EQ(g().TextMatrix(1, 3), "0,50") << "HABER keeps its text, in the regional form";
    // The first ten entries only, as the totals row adds a blank eleventh.
    EXPECT_EQ(column(0).mid(0, 10),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(g().TextMatrix(11, 0), "") << "no sum lands in the row-number column";
    EXPECT_EQ(g().TextMatrix(11, 3), "");
    EXPECT_EQ(centavos(g().TextMatrix(11, 2)), 6787); // 1.234 × 55, rounded per row

    grid.pCamposTotalizar = "  ";
    load(10);
    EXPECT_EQ(g().Rows(), 11) << "blank titles: no totals row";
    EXPECT_EQ(g().TextMatrix(1, 2), "1,23")
        << "as the page statement gives it, in the regional form";
}

TEST_F(GridPagingTest, StripesAndRowNumberWidth)
{
    grid.pColorIntercalado = true;
    load(5);
    for (int r = 1; r <= 5; ++r)
        for (int c = 0; c <= 3; ++c) {
            // Even rows are striped from column 1 on; the row-number column stays unpainted in
            // each row.
            const bool striped = r % 2 == 0 && c >= 1;
            EXPECT_EQ(colourAt(r, c), striped ? 0x8000000Fu : 0u) << r << "," << c;
        }
    const QFontMetrics metrics(g().font());
    // The last row is numbered 5: the one digit of 6 plus one.
    EXPECT_EQ(g().ColWidth(0), ui::twips(metrics.horizontalAdvance("XX")));
    // Page 2 ends with row 10. The width is taken from the number after the last one, 11, and one
    // character is added, which makes three.
    grid.cboPagSelect->setCurrentIndex(1);
    EXPECT_EQ(g().ColWidth(0), ui::twips(metrics.horizontalAdvance("XXX"))) << "11: two digits";
}

TEST_F(GridPagingTest, FinalBalanceRowCombinesTheTotals)
{
    grid.pCamposTotalizar = "Debe,Haber";
    grid.gTotalFinal = true;
    grid.gOperacion = "-";
    load(100);
    qint64 debe = 0;
    qint64 haber = 0;
    for (int id = 1; id <= 100; ++id) {
        debe += debeCentavos(id);
        haber += haberCentavos(id);
    }
    ASSERT_EQ(g().Rows(), 103) << "data, totals and the balance row";
    // The test set none of these three. The load fills them in, taking the first totalled column
    // as the one that receives the balance.
    EXPECT_EQ(grid.gColumnaTotalF, "DEBE");
    EXPECT_EQ(grid.gColorTot, 0xFFFF00u);
    EXPECT_EQ(grid.gLeyendaTot, "Saldo");
    // The balance works on the totals row, not on single rows: 6231.70 - 2525.00 = 3706.70.
    EXPECT_EQ(centavos(g().TextMatrix(102, 2)), debe - haber);
    EXPECT_EQ(g().TextMatrix(102, 1), "Saldo");
    // Without gPintarFila the colour goes to the balance and its legend alone, so HABER in the
    // same row stays unpainted.
    EXPECT_EQ(colourAt(102, 2), 0xFFFF00u);
    EXPECT_EQ(colourAt(102, 1), 0xFFFF00u);
    EXPECT_EQ(colourAt(102, 3), 0u);
    EXPECT_EQ(g().TextMatrix(102, 0), "") << "no row number";
    EXPECT_EQ(grid.LblTotalReg->text(), "Total Reg: 100");
}

TEST_F(GridPagingTest, FinalBalanceOperatorsAndTargets)
{
    // An empty target leaves the choice to the load. The legend stands in the column left of the
    // target, except for ID: to its left is just the row number, so the legend goes to its right,
    // column 2.
    struct Case {
        const char* sum;
        const char* operacion;
        const char* target;
        bool pintar;
        double result;
        int legendCol;
    };
    // Without column totals the last data row (ID 4: DEBE 4.936, HABER 2) gives the values.
    for (const Case& c : {Case{"Haber,Debe", "-", "Haber", false, 4.936 - 2, 2},
                          Case{"Debe,Haber", "/", "", false, 4.936 / 2, 1},
                          Case{"Debe,Haber", "*", "ID", false, 4.936 * 2, 2},
                          Case{"Debe,Haber", " ", "", true, 4.936, 1},
                          Case{"Debe,Debe,Haber", "+", "", false, 4.936 * 2 + 2, 1}}) {
        SCOPED_TRACE(c.operacion);
        // The first case names Haber before Debe, yet 4.936 - 2 is expected: the operands follow
        // the order of the columns, not of the list. A column named twice counts twice, and a
        // blank operator leaves the first value as it is.
        grid.gCamposSum = c.sum;
        grid.gOperacion = c.operacion;
        grid.gColumnaTotalF = c.target;
        grid.gPintarFila = c.pintar;
        grid.gTotalFinal = true;
        load(4);
        const int row = g().Rows() - 1;
        // Four data rows and then the balance: pCamposTotalizar is empty here, so no totals row
        // comes between.
        ASSERT_EQ(row, 5);
        // Read back from the grid rather than from the case, because the load replaces an empty
        // target.
        const int target = grid.IndexColGrid(grid.gColumnaTotalF, g());
        // The page holds DEBE with two decimals, 4.94, so doubling it gives 9.88 instead of 9.872;
        // the tolerance covers that 0.008.
        EXPECT_NEAR(core::gFunciones().ValorDoble(g().TextMatrix(row, target)), c.result, 0.01);
        EXPECT_EQ(g().TextMatrix(row, c.legendCol), "Saldo");
        EXPECT_EQ(colourAt(row, 0), c.pintar ? 0xFFFF00u : 0u);
    }
    // Blanks around the name and its case are ignored here, unlike the blank in a totals title. An
    // unknown name gives 4, one past the last column, so the result needs a check before it is
    // used as an index.
    EXPECT_EQ(grid.IndexColGrid("  haber ", g()), 3);
    EXPECT_EQ(grid.IndexColGrid("Nada", g()), 4);
}

} // namespace

namespace
{

TEST_F(GridPagingTest, FailedCountIsReportedAndAbortLeavesTheBarShown)
{
    // The probe of the fields fails first (its two boxes), then the count: the data layer's box
    // and the count's own, labelled with the routine; Abort ends it before any page is loaded.
    testsupport::dialogs().answer(ui::vbIgnore, "V_NO_EXISTE");
    testsupport::dialogs().answer(ui::vbAbort, "(3704)");
    testsupport::dialogs().answer(ui::vbIgnore, "V_NO_EXISTE");
    testsupport::dialogs().answer(ui::vbAbort, "(3704)");
    load(100, "SELECT ID FROM V_NO_EXISTE");
    const auto& shown = testsupport::dialogs().shown();
    // Stops the test before shown[3] is read if fewer boxes appeared.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[3].prompt.contains("CargarPaginas") ||
                shown[3].title.contains("CargarPaginas"))
        << shown[3].title.toStdString();
    EXPECT_EQ(loads, 0);
    // Abort leaves the count before the step that hides the bar and its button.
    EXPECT_FALSE(grid.CmdCancel->isHidden());
    EXPECT_FALSE(grid.Pbar->isHidden());
    EXPECT_EQ(grid.TotalRegistros(), 0);
}

TEST_F(GridPagingTest, ColumnWidthsFollowTheLongestText)
{
    cn.Execute("CREATE TABLE V_TEXTOS (ID int NOT NULL PRIMARY KEY, CORTO varchar(30), "
               "LARGO varchar(30))");
    // 19 and 20 characters lie on either side of the length at which the margin changes from plus
    // 500 to minus 600.
    cn.Execute("INSERT INTO V_TEXTOS (ID, CORTO, LARGO) VALUES (1, 'abcdefghijklmnopqrs', "
               "'abcdefghijklmnopqrst')");
    grid.setOrdenSent(2);
    load(10, "SELECT ID, CORTO, LARGO FROM V_TEXTOS");
    const QFontMetrics metrics(g().font());
    auto xs = [&](int n) { return ui::twips(metrics.horizontalAdvance(QString(n, u'X'))); };
    EXPECT_EQ(g().ColWidth(1), xs(2) + 500) << "ID: its header is the longest text";
    EXPECT_EQ(g().ColWidth(2), xs(19) + 500);
    EXPECT_EQ(g().ColWidth(3), xs(20) - 600) << "wide columns are narrowed";
    EXPECT_EQ(colourAt(0, 1), platform::RGB(238, 214, 238)) << "the ordered column's header";

    // With fixed widths a reload leaves the columns alone, except one of width 0: CORTO has 5
    // letters, so it gets the width of 10.
    grid.setAnchoColFijo(true);
    grid.MSFlexGrid1->setColWidth(2, 0);
    grid.CargarGrid();
    EXPECT_EQ(g().ColWidth(2), xs(10)) << "a column without width: twice its header";
    EXPECT_EQ(g().ColWidth(3), xs(20) - 600) << "fixed widths are kept";
}

TEST_F(GridPagingTest, EmptyPageSizeBoxTakesItsFirstEntryWithoutASecondLoad)
{
    load(0);
    EXPECT_EQ(grid.PageSize(), 5);
    EXPECT_EQ(grid.CboRegistros->currentText(), "5");
    EXPECT_EQ(grid.UltimaPagina(), 469);
    EXPECT_EQ(grid.PaginaActual(), 1);
    // Filling the empty box with its first entry selects it, and that must not start another load
    // beside the one under way.
    EXPECT_EQ(loads, 1);
}

TEST_F(GridPagingTest, ReducedFaceNumbersAndStripesWithoutTotals)
{
    // This face reads through its own connection, so the connection text has to be set before the
    // load.
    grids::DmDbGridUDB reduced;
    reduced.pConnString = "PROVIDER=SQLOLEDB;Server=" + dbdlltest::servidorEmbebido() +
                          ";Database =planta;UId=sa;Pwd=;";
    reduced.pCamposTotalizar = "Debe,Haber";
    reduced.gTotalFinal = true;
    reduced.pColorIntercalado = true;
    reduced.setSql("SELECT ID, DEBE, HABER FROM V_MOVIMIENTOS");
    reduced.setPrimaryKey("ID");
    reduced.setPageSize(20);
    reduced.LoadDmDBGrid();
    // Index 2 is page 3, rows 41 to 60 at 20 a page.
    reduced.cboPagSelect->setCurrentIndex(2);
    const platform::FlexGrid& rg = *reduced.MSFlexGrid1;
    ASSERT_EQ(rg.Rows(), 21) << "no totals row, no balance row";
    EXPECT_EQ(rg.TextMatrix(1, 0), "41");
    EXPECT_EQ(rg.TextMatrix(20, 0), "60");
    // 41 × 1.234 with its three decimals; the full face would show two.
    EXPECT_EQ(rg.TextMatrix(1, 2), "50,594") << "amounts shown whole, in the regional form";
    platform::FlexGrid& fg = *reduced.MSFlexGrid1;
    // colourAt() reads the fixture's own grid, so the cell of this one is selected here by hand,
    // with signals blocked for the same reason.
    const QSignalBlocker quiet(&fg);
    fg.setRow(2);
    fg.setCol(1);
    EXPECT_EQ(fg.CellBackColor(), 0x8000000Fu);
    EXPECT_EQ(reduced.LblTotalReg, nullptr);

    // The host fits and numbers the page itself.
    ajustaYNumera(reduced, 5, "45");
}

TEST_F(GridPagingTest, TheHostFitsAndNumbersThePageOfTheFullFace)
{
    load(10);
    // Row 3 of page 1 is numbered 3, while on page 3 of the reduced grid row 5 was 45: the numbers
    // written on the host's call follow the page.
    ajustaYNumera(grid, 3, "3");
    EXPECT_EQ(grid.LblTotalReg->text(), "Total Reg: 10");
}

} // namespace
