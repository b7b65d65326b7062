// The list window over a table of a few hundred articles: the cell rules, stock colours and
// advance ticks, the search as you type and on the server, sorting, quantities, the shortage
// report, the saved widths, and the answer of Enter, Escape and multiple choice.
#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "lookup/anchos_columnas.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "lookup_fixture.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/lang/textfile.h"
#include "platform/ui/twips.h"
#include "support/support.h"
#include "support/window_fit.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace lookup;
using lookuptest::alMostrarse;
using lookuptest::filasDe;

namespace
{

// Rows come back ordered by IDARTICULO, so list row 0 holds A001 and row 99 holds A100. The tests
// address the columns by position: 0 code, 1 description, 2 price, 3 PUNTOPEDIDO, 4 Stock.
const QString kArticulos = QStringLiteral(
    "SELECT IDARTICULO, DESCRIPCION, PRECIO1, PUNTOPEDIDO, Stock FROM V_MA_ARTICULOS "
    "ORDER BY IDARTICULO");

class VentanaArticulos : public lookuptest::PlantaDb
{
  protected:
    void SetUp() override
    {
        // The base set-up has to run first: the statements below go through cn, and the DROP TABLE
        // fails if VT_MA_ARTICULOS does not exist yet.
        PlantaDb::SetUp();
        cn.Execute("CREATE TABLE V_MA_ARTICULOS (IDARTICULO varchar(25), DESCRIPCION varchar(200), "
                   "PRECIO1 money, PUNTOPEDIDO money, Stock money, FECHAALTA varchar(10))");
        // The look-up object reads articles through the view VT_MA_ARTICULOS.
        cn.Execute("DROP TABLE VT_MA_ARTICULOS");
        // Both views select from V_MA_ARTICULOS, so a row that a test inserts or updates in the
        // table shows under the other two names as well.
        cn.Execute("CREATE VIEW VT_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS");
        cn.Execute("CREATE VIEW Stk_ma_articulos AS SELECT * FROM V_MA_ARTICULOS");
        cn.Execute("CREATE TABLE V_MV_FALTANTES (FechaHora datetime, IdArticulo varchar(25), "
                   "Descripcion varchar(60), Usuario varchar(30))");
        QStringList valores;
        // For i = 2 this gives ('A002', 'ARTICULO 002', 3, 0, 5, '2026-01-03'). The three-digit
        // padding makes text order equal number order, and 1 + i % 28 keeps the day between 01 and
        // 28. PUNTOPEDIDO is 0 and Stock 5 in these rows, and no price is 0; the multiple-choice
        // test counts on that.
        for (int i = 1; i <= 300; ++i)
            valores.append(QStringLiteral("('A%1', 'ARTICULO %1', %2, 0, 5, '2026-01-%3')")
                               .arg(i, 3, 10, QChar(u'0'))
                               .arg(i * 1.5)
                               .arg(1 + i % 28, 2, 10, QChar(u'0')));
        cn.Execute("INSERT INTO V_MA_ARTICULOS VALUES " + valores.join(u','));
        // The four renamed rows give the searches a single target each. They no longer match
        // "ARTICULO", which matters when a test counts hits.
        cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'PAN LACTAL BLANCO' WHERE IDARTICULO "
                   "= 'A100'");
        cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'ABADEJO' WHERE IDARTICULO = 'A250'");
        // The percent sign is there to check that a search takes it as a plain character and not
        // as a LIKE wildcard.
        cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'DESCUENTO 50% OFF' WHERE IDARTICULO "
                   "= 'A007'");
        // The doubled quote is SQL's way of writing one, so the stored text is SALSA O'HIGGINS.
        cn.Execute("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'SALSA O''HIGGINS' WHERE IDARTICULO = "
                   "'A008'");
    }

    // A window loaded with a statement and shown, so that keys and focus reach its controls.
    std::unique_ptr<Lib_FrmCons3> ventana(const QString& sql)
    {
        auto w = std::make_unique<Lib_FrmCons3>();
        // The statement goes in before Form_Load, which runs it and builds the columns. Options
        // that the load reads must be set before it too, so tests that need them build the window
        // themselves instead of calling ventana().
        w->Sql = sql;
        w->Form_Load();
        w->show();
        w->activateWindow();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // Whether the list's rows are the articles whose codes are given, in order.
    static QStringList codigos(const Lib_FrmCons3& w)
    {
        // This reads column 0 whatever the statement puts there; in the GROUP BY test it holds
        // descriptions, not codes.
        QStringList r;
        for (int f = 0; f < w.ListView1->filas(); ++f)
            r.append(w.ListView1->texto(f, 0));
        return r;
    }
};

TEST_F(VentanaArticulos, EveryRowLoadsWithOneColumnAndOneSearchBoxPerField)
{
    auto w = ventana(kArticulos);
    EXPECT_EQ(w->ListView1->filas(), 300);
    ASSERT_EQ(w->ListView1->columnas(), 5);
    EXPECT_EQ(w->ListView1->cabecera(0), "IDARTICULO");
    // The price column of an article look-up takes the name of its price class (missing key: one
    // blank).
    EXPECT_EQ(w->ListView1->cabecera(2), " ");
    for (int i = 0; i < 5; ++i) {
        // Each search box starts at the same x as its column, so the operator sees which field a
        // box searches.
        EXPECT_TRUE(w->CmbSearch.at(i)->isVisible()) << i;
        EXPECT_EQ(w->CmbSearch.at(i)->x(), w->ListView1->columnViewportPosition(i)) << i;
    }
    EXPECT_EQ(w->CmbSearch.at(1)->property("DataField").toString(), "DESCRIPCION");
    // Money columns right-aligned in 12 characters; text as it is, trimmed.
    EXPECT_EQ(w->ListView1->texto(1, 2), "           3");
    // Row 1 is A002, since rows count from 0. Its price is 2 * 1.5 = 3, so eleven blanks come
    // before the digit above.
    EXPECT_EQ(w->ListView1->texto(1, 1), "ARTICULO 002");
    EXPECT_TRUE(w->EsConsultaArticulos);
    EXPECT_EQ(w->Tabla, "V_MA_ARTICULOS");
    EXPECT_EQ(w->SqlInicial, kArticulos + " ");
    // A wide text column is limited to 60 characters.
    const QFontMetrics medida(w->ListView1->font());
    // DESCRIPCION is declared varchar(200), so without the limit the column would be 200
    // characters wide.
    EXPECT_EQ(w->ListView1->header()->sectionSize(1), medida.horizontalAdvance(QString(60, u'X')));
}

TEST_F(VentanaArticulos, StockLevelsColourTheRowsOfAnArticleLookUp)
{
    // The level follows from both values. With a point of 0, positive stock is level 1. With a
    // point of 10, stock 15 is above it and gives level 2, stock 5 is below it and gives level 3,
    // and stock 10 equals it and gives level 4. Stock of zero or less with a point of 0, or a
    // negative point, also gives level 4.
    struct Caso {
        const char* punto;
        const char* stock;
        int nivel;
    } casos[] = {{"0", "5", 1}, {"10", "15", 2}, {"10", "5", 3}, {"10", "10", 4},
                 {"0", "0", 4}, {"0", "-2", 4},  {"-1", "5", 4}};
    // Each code joins both values, such as Z1015 or Z0-2. None of them begins with another, so the
    // search by beginning further down finds exactly the row of its case.
    for (const Caso& c : casos)
        cn.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS VALUES ('Z%1%2', 'STOCK', 1, %1, %2, "
                                  "'')")
                       .arg(c.punto, c.stock));
    // The lower-case "si" must switch the colours on just as "SI" does below. With "NO" the same
    // rows must stay plain, even though the four colours are set.
    for (const char* muestra : {"si", "NO"}) {
        Lib_FrmCons3 w;
        w.StkNivel1 = "255";
        w.StkNivel2 = "65280";
        w.StkNivel3 = "16711680";
        w.StkNivel4 = "12345";
        w.MuestraStock = muestra;
        w.Sql = kArticulos;
        w.Form_Load();
        for (const Caso& c : casos) {
            // Busqueda returns a position counted from 1, or 0 when nothing matches. Less 1 it is
            // a list row, and a miss becomes -1, which the assertion stops before it is used as an
            // index.
            const int fila = w.Busqueda(0, QStringLiteral("Z%1%2").arg(c.punto, c.stock)) - 1;
            ASSERT_GE(fila, 0);
            const QStringList niveles = {"255", "65280", "16711680", "12345"};
            // nivel counts from 1, so level 2 takes entry 1 of the list, 65280. A cell without a
            // colour of its own answers -1.
            const qint64 esperado =
                QString(muestra) == "si" ? niveles.at(c.nivel - 1).toLongLong() : -1;
            for (int col = 0; col < 5; ++col) {
                EXPECT_EQ(w.ListView1->colorCelda(fila, col), esperado)
                    << muestra << " " << c.punto << "/" << c.stock;
                // Bold goes together with the colour: a cell that has one has the other, across
                // the whole row.
                EXPECT_EQ(w.ListView1->negritaCelda(fila, col), esperado >= 0);
            }
        }
    }
    // The colour shows in the colour value's own order: red in the low byte.
    Lib_FrmCons3 w;
    w.StkNivel1 = "255";
    w.MuestraStock = "SI";
    w.Sql = kArticulos;
    w.Form_Load();
    const QModelIndex celda = w.ListView1->modelo().index(w.Busqueda(0, "Z05") - 1, 1);
    // 255 is 0x0000FF. Read in Qt's own 0xRRGGBB order it would come out blue, so the value has to
    // be taken apart byte by byte.
    EXPECT_EQ(celda.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Without the stock column no row is coloured.
    Lib_FrmCons3 sinStock;
    sinStock.MuestraStock = "SI";
    // Level 4 gets the colour on purpose. A missing stock read as 0, next to a PUNTOPEDIDO of 0,
    // would fall into that level, and the row would be coloured by mistake.
    sinStock.StkNivel4 = "12345";
    sinStock.Sql = "SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO FROM V_MA_ARTICULOS";
    sinStock.Form_Load();
    EXPECT_EQ(sinStock.ListView1->colorCelda(0, 1), -1);
}

TEST_F(VentanaArticulos, TypingSearchesTheLoadedRowsAndTheListTypesIntoTheSearchBox)
{
    auto w = ventana(kArticulos);
    // The search runs at each key and ignores case. After "a" the first description that fits is
    // ARTICULO 001; after "ab" it is ABADEJO, the row of A250.
    QTest::keyClicks(w->CmbSearch.at(1), "ab");
    EXPECT_EQ(w->ListView1->texto(w->SelectedItem(), 0), "A250");
    // No match leaves the selection where it was.
    QTest::keyClicks(w->CmbSearch.at(1), "zz");
    EXPECT_EQ(w->ListView1->texto(w->SelectedItem(), 0), "A250");
    // Emptying the box counts as a search from the start and brings the selection back to the
    // first row.
    w->CmbSearch.at(1)->setEditText("");
    EXPECT_EQ(w->SelectedItem(), 0);
    // Blanks around the text are dropped and case is ignored, so this looks for descriptions
    // beginning with "pan lac". A100 is row 99, hence position 100.
    EXPECT_EQ(w->Busqueda(1, "  pan lac "), 100);
    EXPECT_EQ(w->Busqueda(0, "nada"), 0);

    // Keys typed in the list go to the search box that had the focus last.
    w->CmbSearch.at(1)->setFocus();
    // The window notes the box in IndiceBusqueda when the focus event arrives. Moving on to the
    // list before that would send the next keys to another box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->IndiceBusqueda == 1; }, 2000));
    w->ListView1->setFocus();
    QTest::keyClicks(w->ListView1, "pan");
    EXPECT_EQ(w->CmbSearch.at(1)->currentText(), "pan");
    EXPECT_EQ(w->ListView1->texto(w->SelectedItem(), 0), "A100");
    w->ListView1->setFocus();
    // Backspace pressed in the list takes the last character off the box's text, as if it had been
    // pressed there.
    QTest::keyClick(w->ListView1, Qt::Key_Backspace);
    EXPECT_EQ(w->CmbSearch.at(1)->currentText(), "pa");
    // The arrow keys in a search box move the focus to the list.
    QTest::keyClick(w->CmbSearch.at(1), Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->ListView1->hasFocus(); }, 2000));
}

// The search follows the list as it is now: sorted the other way by a column click, a cell
// written, a row added.
TEST_F(VentanaArticulos, TypingSearchesTheListInItsOrderOfTheMoment)
{
    auto w = ventana("SELECT IDARTICULO, FECHAALTA FROM V_MA_ARTICULOS WHERE IDARTICULO < 'A004'");
    // The statement yields three rows, A001 to A003, so positions are easy to follow: 1 now, and 3
    // once the order is reversed.
    EXPECT_EQ(w->Busqueda(0, "a001"), 1);
    w->ListView1_ColumnClick(1); // descending: A003 first
    EXPECT_EQ(w->ListView1->texto(0, 0), "A003");
    EXPECT_EQ(w->Busqueda(0, "a001"), 3);
    // Row 2 is the third row and holds A001 after the sort. Overwriting it must make "a001" vanish
    // from the search and "b" lead to position 3.
    w->ListView1->setTexto(2, 0, QStringLiteral("B001"));
    EXPECT_EQ(w->Busqueda(0, "a001"), 0);
    EXPECT_EQ(w->Busqueda(0, "b"), 3);
    FilaConsulta nueva;
    nueva.celdas = QStringList{QStringLiteral("B000"), QString()};
    // The new row goes to the end, at position 4, and is not sorted in. A search for "b" still
    // answers 3, because the first match from the top wins.
    w->ListView1->agregarFila(nueva);
    EXPECT_EQ(w->Busqueda(0, "b000"), 4);
    EXPECT_EQ(w->Busqueda(0, "b"), 3);
}

TEST_F(VentanaArticulos, EnterAcceptsAndEscapeCancelsThroughTheLookUpObject)
{
    Lib_ClsCons3& consultas = gConsultas();
    consultas.CampoDevuelto = "IDARTICULO";
    // These names decide what Valores holds after acceptance, and in which order: description
    // first, then price.
    consultas.CmpsDevueltos->append({"DESCRIPCION", "PRECIO1"});
    // The keys are handed over before ConsultaSearch is called, because they must be typed while
    // its window is up. The results are read as soon as that call returns.
    alMostrarse([](Lib_FrmCons3& w) {
        QTest::keyClicks(w.CmbSearch.at(1), "pan");
        QTest::keyClick(w.CmbSearch.at(1), Qt::Key_Return);
    });
    QString busqueda, where;
    consultas.ConsultaSearch(kArticulos, consultas.CmpsDevueltos, "", busqueda, where);
    EXPECT_EQ(consultas.ValorDevuelto, "A100");
    ASSERT_TRUE(consultas.Valores);
    // The values are the cell texts, padding included: A100 costs 100 * 1.5 = 150, written in 12
    // characters. A caller that needs the number has to convert it.
    EXPECT_EQ(*consultas.Valores, (QStringList{"PAN LACTAL BLANCO", "         150"}));

    consultas.CampoDevuelto = "IDARTICULO";
    alMostrarse([](Lib_FrmCons3& w) {
        QTest::keyClicks(w.CmbSearch.at(1), "aba");
        QTest::keyClick(w.CmbSearch.at(1), Qt::Key_Escape);
    });
    // The typed "aba" had already selected A250, yet Escape returns neither that row nor the A100
    // left from the first call: the code is empty and Valores is null.
    consultas.ConsultaSearch(kArticulos, consultas.CmpsDevueltos, "", busqueda, where);
    EXPECT_EQ(consultas.ValorDevuelto, "");
    EXPECT_FALSE(consultas.Valores);
}

TEST_F(VentanaArticulos, SeveralRowsAreChosenWithTicksInAdvanceMarkAndSpace)
{
    // The codes are picked to trip a search by substring: 1 and 0 both occur inside 10 and 20, and
    // the blank code occurs inside any text.
    cn.Execute("INSERT INTO V_MA_ARTICULOS VALUES ('1', 'UNO', 0, 0, 0, ''), ('0', 'CERO', 0, 0, "
               "0, ''), ('10', 'DIEZ', 0, 0, 0, ''), ('20', 'VEINTE', 0, 0, 0, ''), ('', 'BLANCO', "
               "0, 0, 0, '')");
    // The fixture's prices start at 1.5, so a price of 0 selects just the five rows added here. By
    // description they come as BLANCO, CERO, DIEZ, UNO, VEINTE.
    const QString sql = "SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS WHERE PRECIO1 = 0 "
                        "ORDER BY DESCRIPCION";
    auto w = std::make_unique<Lib_FrmCons3>();
    w->Sql = sql;
    w->CheckBoxes = true;
    w->CampoDevuelto = "IDARTICULO";
    // The codes to tick in advance stand between bars, which lets a code be compared as a whole.
    w->ValoresDefault = "|10|20|";
    w->Form_Load();
    ASSERT_EQ(codigos(*w), (QStringList{"", "0", "10", "1", "20"}));
    // Whole values only: neither 1, 0 nor the blank code is ticked.
    EXPECT_EQ(
        (QList<bool>{w->ListView1->marcada(0), w->ListView1->marcada(1), w->ListView1->marcada(2),
                     w->ListView1->marcada(3), w->ListView1->marcada(4)}),
        (QList<bool>{false, false, true, false, true}));
    // The button inverts each tick and does not simply set them all: the blank code, 0 and 1
    // become ticked, 10 and 20 lose theirs.
    w->cmdTodos_Click();
    EXPECT_EQ((QList<bool>{w->ListView1->marcada(0), w->ListView1->marcada(2)}),
              (QList<bool>{true, false}));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->ListView1->seleccionar(0);
    QTest::keyClick(w->ListView1, Qt::Key_Space);
    EXPECT_FALSE(w->ListView1->marcada(0));
    w->CmdAceptar_Click();
    ASSERT_TRUE(w->Valores);
    // Space has taken the tick off the blank code, so 0 and 1 remain, in list order. The single
    // ValorDevuelto stays empty when rows are chosen by ticks.
    EXPECT_EQ(*w->Valores, (QStringList{"0", "1"}));
    EXPECT_EQ(w->ValorDevuelto, "");
}

TEST_F(VentanaArticulos, F5AsksTheServerWithTheBoxTextBeforeTheOrderTail)
{
    auto w = ventana(kArticulos);
    w->CfgUsaConsultaLIKE = true;
    w->CmbSearch.at(1)->setEditText("pan blanco");
    QTest::keyClick(w->CmbSearch.at(1), Qt::Key_F5);
    // With the LIKE option on, each blank in the text becomes a wildcard, so the words match in
    // that order with anything between them. The condition has to go before ORDER BY, since SQL
    // accepts no WHERE after it.
    EXPECT_EQ(w->Sql, "SELECT IDARTICULO, DESCRIPCION, PRECIO1, PUNTOPEDIDO, Stock FROM "
                      "V_MA_ARTICULOS  WHERE v_ma_articulos.DESCRIPCION LIKE '%pan%blanco%' "
                      "ESCAPE '\\' ORDER BY IDARTICULO  ");
    EXPECT_EQ(codigos(*w), QStringList{"A100"});
    // The box is emptied after the search because its text now lives in the statement; a further
    // F5 narrows the rows already found.
    EXPECT_EQ(w->CmbSearch.at(1)->currentText(), "");
    EXPECT_EQ(w->SqlOrden, "ORDER BY IDARTICULO ");

    // The operator's own wildcard and quote match themselves.
    w->CmdNueva_Click();
    // CmdNueva_Click drops the added conditions and runs the initial statement again, which brings
    // the 300 rows back.
    EXPECT_EQ(w->ListView1->filas(), 300);
    // An unescaped "50%" would also find ARTICULO 050 and ARTICULO 150, giving three rows. A
    // single quote copied as it is would end the SQL text early and make the statement fail.
    for (const char* texto : {"50%", "o'hig"}) {
        w->CmdNueva_Click();
        w->CmbSearch.at(1)->setEditText(texto);
        QTest::keyClick(w->CmbSearch.at(1), Qt::Key_F5);
        EXPECT_EQ(w->ListView1->filas(), 1) << texto;
    }
    // A second search adds its condition with AND.
    w->CmdNueva_Click();
    w->CmbSearch.at(1)->setEditText("articulo 29");
    QTest::keyClick(w->CmbSearch.at(1), Qt::Key_F5);
    // The 13 are ARTICULO 029, 129 and 229 plus 290 to 299.
    EXPECT_EQ(w->ListView1->filas(), 13);
    w->CmbSearch.at(0)->setEditText("A29");
    QTest::keyClick(w->CmbSearch.at(0), Qt::Key_F5);
    // Of those 13 only the codes A290 to A299 contain "A29"; A029, A129 and A229 drop out.
    EXPECT_EQ(w->ListView1->filas(), 10);
    EXPECT_TRUE(w->Sql.contains("%articulo%29%' ESCAPE '\\'  AND v_ma_articulos.IDARTICULO LIKE"))
        << w->Sql.toStdString();

    // Starting text with "*" as a wildcard when the LIKE option is off.
    w->CfgUsaConsultaLIKE = false;
    w->CmdNueva_Click();
    w->CmbSearch.at(1)->setEditText("pan*co");
    QTest::keyClick(w->CmbSearch.at(1), Qt::Key_F5);
    // Here the star covers " LACTAL BLAN", the stretch between "PAN" and "CO".
    EXPECT_EQ(codigos(*w), QStringList{"A100"});
}

TEST_F(VentanaArticulos, F5PutsTheConditionBeforeAGroupByAndKeepsBothTails)
{
    auto w = ventana("SELECT DESCRIPCION, COUNT(*) AS N FROM V_MA_ARTICULOS GROUP BY DESCRIPCION "
                     "ORDER BY DESCRIPCION");
    w->CfgUsaConsultaLIKE = true;
    w->CmbSearch.at(0)->setEditText("abad");
    QTest::keyClick(w->CmbSearch.at(0), Qt::Key_F5);
    // WHERE filters the rows before they are grouped, so it has to stand ahead of GROUP BY. Placed
    // just before ORDER BY it would make the statement invalid.
    EXPECT_EQ(w->Sql, "SELECT DESCRIPCION, COUNT(*) AS N FROM V_MA_ARTICULOS  WHERE "
                      "v_ma_articulos.DESCRIPCION LIKE '%abad%' ESCAPE '\\' GROUP BY DESCRIPCION "
                      "ORDER BY DESCRIPCION  ");
    EXPECT_EQ(codigos(*w), QStringList{"ABADEJO"});
}

TEST_F(VentanaArticulos, ColumnClicksSortAndDateColumnsRequeryForOneLoad)
{
    auto w = ventana("SELECT IDARTICULO, FECHAALTA FROM V_MA_ARTICULOS WHERE IDARTICULO < 'A004'");
    // ListView1_ColumnClick counts columns from 1, while the list's own methods count from 0. The
    // rows load in ascending order, so the first click on the code turns them round and the second
    // turns them back.
    w->ListView1_ColumnClick(1);
    EXPECT_EQ(codigos(*w), (QStringList{"A003", "A002", "A001"}));
    w->ListView1_ColumnClick(1);
    EXPECT_EQ(codigos(*w), (QStringList{"A001", "A002", "A003"}));
    const QString antes = w->Sql;
    // A click on the date column runs a query instead of sorting the loaded rows, so ordenada()
    // becomes false. Sql keeps its text: the order serves that one load and is not carried into
    // later ones.
    w->ListView1_ColumnClick(2);
    EXPECT_EQ(w->Sql, antes);
    EXPECT_FALSE(w->ListView1->ordenada());
    EXPECT_EQ(codigos(*w), (QStringList{"A001", "A002", "A003"}));
}

TEST_F(VentanaArticulos, QuantityKeysWriteTheQuantityCellAndTickTheRow)
{
    auto w = std::make_unique<Lib_FrmCons3>();
    w->CheckBoxes = true;
    w->UsaCantidades = true;
    // No statement is given, so the load brings no rows; the test fills the list by hand to
    // control the quantity texts.
    w->Form_Load();
    std::vector<FilaConsulta> pedido;
    for (const char* cantidad : {"2", "1", ""})
        pedido.push_back({{"A", cantidad}, false, {}, {}, {}});
    w->ListView1->setCasillas(true);
    w->ListView1->cargar({"IDARTICULO", "**Cantidad**"}, {}, std::move(pedido));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->ListView1->seleccionar(0);
    // Insert adds one to the quantity, 2 to 3, writes it with one decimal and ticks the row.
    QTest::keyClick(w->ListView1, Qt::Key_Insert);
    // The regional decimal separator, as the quantity formats write it.
    EXPECT_EQ(w->ListView1->texto(0, 1), lang::Format(3.0, "########0.0"));
    EXPECT_TRUE(w->ListView1->marcada(0));
    w->ListView1->seleccionar(1);
    w->ListView1->setMarcada(1, true);
    // Delete takes the quantity of 1 down to zero and removes the tick, so a row without quantity
    // is not among the chosen ones.
    QTest::keyClick(w->ListView1, Qt::Key_Delete);
    EXPECT_EQ(w->ListView1->texto(1, 1), "0.00");
    EXPECT_FALSE(w->ListView1->marcada(1));
    w->ListView1->seleccionar(2);
    // The answer is queued before the key, because Shift+Insert opens the input box while the key
    // is being handled. An empty answer counts as 0, and unlike Delete it leaves the row ticked.
    testsupport::dialogs().answerInput(QString(""), "Ingrese la Cantidad del Articulo...");
    QTest::keyClick(w->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->ListView1->texto(2, 1), lang::Format(0.0, "########0.00"));
    EXPECT_TRUE(w->ListView1->marcada(2));
    QTest::keyClick(w->ListView1, Qt::Key_Insert);
    EXPECT_EQ(w->ListView1->texto(2, 1), lang::Format(1.0, "########0.0"));
    // The comma in the answer is read as the decimal separator, giving 12.5, not 125.
    testsupport::dialogs().answerInput(QString("12,5"));
    QTest::keyClick(w->ListView1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->ListView1->texto(2, 1), lang::Format(12.5, "########0.00"));

    // Without a quantity column the keys fail and say so.
    auto sinColumna = ventana(kArticulos);
    sinColumna->UsaCantidades = true;
    sinColumna->ListView1->seleccionar(0);
    // The error box is expected to carry this text. Its answer is queued first, because the box
    // opens during the key press.
    testsupport::dialogs().answer(ui::vbIgnore, "Índice fuera de los límites");
    QTest::keyClick(sinColumna->ListView1, Qt::Key_Insert);
}

TEST_F(VentanaArticulos, F12ReportsTheSelectedArticleAsAShortage)
{
    auto w = ventana(kArticulos);
    // Busqueda gives 100 for PAN LACTAL BLANCO, so row 99 is selected.
    w->ListView1->seleccionar(w->Busqueda(1, "PAN") - 1);
    testsupport::dialogs().answer(ui::vbYes, "Desea informar el articulo A100 PAN LACTAL BLANCO");
    QTest::keyClick(w->ListView1, Qt::Key_F12);
    const ado::QueryResult r =
        filas("SELECT FechaHora, IdArticulo, Descripcion FROM V_MV_FALTANTES");
    ASSERT_EQ(r.rows.size(), 1);
    // The code is stored right-aligned to the 25 characters of its column: 21 blanks and then the
    // four of A100. A later lookup in the table has to pad in the same way.
    EXPECT_EQ(r.rows[0][1].toString(), QString(21, u' ') + "A100");
    EXPECT_EQ(r.rows[0][2].toString(), "PAN LACTAL BLANCO");
    const QDateTime cuando = r.rows[0][0].toDateTime();
    // The time written and the time read here differ by however long the test takes, so two
    // minutes of difference are allowed.
    EXPECT_LE(qAbs(cuando.secsTo(QDateTime::currentDateTime())), 120);
    // Answered No: nothing is written.
    testsupport::dialogs().answer(ui::vbNo, "como un faltante de stock?");
    // F12 also works from a search box and still means the row selected in the list. The count
    // stays at the one row written before.
    QTest::keyClick(w->CmbSearch.at(0), Qt::Key_F12);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_FALTANTES").rows[0][0].toInt(), 1);

    // Not an article look-up: F12 does nothing.
    auto clientes = ventana("SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES");
    clientes->ListView1->seleccionar(0);
    QTest::keyClick(clientes->ListView1, Qt::Key_F12);
}

TEST_F(VentanaArticulos, SavedWidthsApplyAndAreWrittenOnlyWhenAsked)
{
    const QString ruta = testsupport::inProgramFolder(kArchivoAnchos);
    // Each line holds a table name and then the widths in twips, each closed by a bar. The name is
    // in lower case and one width has a decimal comma, so reading must accept both. There is no
    // third width, so that column keeps its calculated one.
    testsupport::writeBytes(ruta, "\"OTRA\",\"100|\"\r\n\"vt_ma_articulos\",\"1440|2880,5|\"\r\n");
    const QByteArray antes = testsupport::readBytes(ruta);
    {
        auto w = ventana("SELECT IDARTICULO, DESCRIPCION, PRECIO1 FROM Stk_ma_articulos  ");
        // The view Stk_ma_articulos is treated as VT_MA_ARTICULOS, so both share one line of saved
        // widths.
        EXPECT_EQ(w->Tabla, "VT_MA_ARTICULOS");
    }
    auto w = ventana("SELECT IDARTICULO, DESCRIPCION, PRECIO1 FROM VT_MA_ARTICULOS");
    EXPECT_EQ(w->ListView1->header()->sectionSize(0), ui::px(1440));
    EXPECT_EQ(w->ListView1->header()->sectionSize(1), ui::px(2880));
    EXPECT_EQ(w->CmbSearch.at(1)->x(), ui::px(1440));
    const int tercera = w->ListView1->header()->sectionSize(2);
    w->Form_Unload();
    // Without GrabarCfg, closing the window leaves the file byte for byte as it was, odd spelling
    // included.
    EXPECT_EQ(testsupport::readBytes(ruta), antes);

    w->ListView1->header()->resizeSection(2, 100);
    w->GrabarCfg = true;
    w->Form_Unload();
    const QString texto = QString::fromLatin1(testsupport::readBytes(ruta));
    // Widths go back from pixels to twips at 15 per pixel, so 100 pixels become 1500. The 2880,5
    // went through 192 whole pixels and returns as 2880. The table's line is replaced in place
    // with its name in capitals, and the line of the other table is kept.
    EXPECT_EQ(texto, "\"OTRA\",\"100|\"\r\n\"VT_MA_ARTICULOS\",\"1440|2880|1500|\"\r\n");
    // This guards the check above: had the third column been 100 pixels from the start, finding
    // 1500 in the file would not prove that the resize was saved.
    EXPECT_NE(tercera, 100);
}

TEST_F(VentanaArticulos, RowClickAsksForSimilarArticlesOnlyInAnArticleLookUp)
{
    int llamadas = 0;
    setTieneSimilares([&](Lib_FrmCons3&) {
        ++llamadas;
        return true;
    });
    auto w = ventana(kArticulos);
    w->ListView1_ItemClick(3);
    auto clientes = ventana("SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES");
    clientes->ListView1_ItemClick(0);
    // The callback refers to the local llamadas, so it must be taken out before the test returns;
    // a later call would touch a variable that is gone.
    setTieneSimilares(nullptr);
    EXPECT_EQ(llamadas, 1);
}

TEST_F(VentanaArticulos, ColumnWidthsFollowTheFieldsTypeAndSize)
{
    cn.Execute("CREATE TABLE ANCHOS (LARGO varchar(200), CORTO varchar(8), DOBLE float, CHICO "
               "smallint, ENTERO int, IMPORTE money, idtropa varchar(30))");
    cn.Execute("INSERT INTO ANCHOS VALUES ('a', 'b', 1.5, 2, 3, 4, '5')");
    // "@10" in ValoresDefault is not a value to tick here but a request to widen each column by 10
    // characters.
    for (const char* extra : {"", "@10"}) {
        Lib_FrmCons3 w;
        w.Sql = "SELECT * FROM ANCHOS";
        w.ValoresDefault = extra;
        w.Form_Load();
        const int mas = QString(extra).isEmpty() ? 0 : 10;
        const QFontMetrics medida(w.ListView1->font());
        // In column order: varchar(200) is cut to 60, varchar(8) gives 8, float 8, smallint 2, and
        // int and money 12. idtropa gets 12 although it is a varchar(30), so its declared size
        // does not decide.
        const QList<int> caracteres = {60, 8, 8, 2, 12, 12, 12};
        ASSERT_EQ(w.ListView1->columnas(), caracteres.size());
        // A column narrower than its caption is widened to show it ("CHICO" over 2 characters).
        for (int c = 0; c < caracteres.size(); ++c)
            EXPECT_EQ(w.ListView1->header()->sectionSize(c),
                      std::max(medida.horizontalAdvance(QString(caracteres.at(c) + mas, u'X')),
                               ui::px(int(w.ListView1->anchoCabecera(c)))))
                << extra << " column " << c;
        if (mas == 0) {
            // This makes sure the case really occurs: the caption CHICO must need more room than
            // two characters, or the maximum above would never pick the caption.
            EXPECT_GT(w.ListView1->header()->sectionSize(3),
                      medida.horizontalAdvance(QString(2, u'X')));
        }
        EXPECT_EQ(w.ListView1->texto(0, 5), "           4");
        EXPECT_EQ(w.ListView1->texto(0, 3), "2");
    }
    // In an article look-up "@10" widens nothing.
    Lib_FrmCons3 w;
    w.Sql = "SELECT IDARTICULO FROM V_MA_ARTICULOS";
    w.ValoresDefault = "@10";
    w.Form_Load();
    // The width is the 25 characters of the declared varchar(25), with nothing added.
    EXPECT_EQ(w.ListView1->header()->sectionSize(0),
              QFontMetrics(w.ListView1->font()).horizontalAdvance(QString(25, u'X')));
}

TEST_F(VentanaArticulos, ThumbnailsAreLoadedOncePerCodeAndBlankCodesAreNotShown)
{
    configurar("ConsultaArticuloConImagen", "SI");
    // valoraux carries the picture size. The 1 appears again in TamanoImagen and in the folder
    // name thumbs1.
    cn.Execute("UPDATE TA_CONFIGURACION SET valoraux = '1' WHERE CLAVE = "
               "'ConsultaArticuloConImagen'");
    QDir(testsupport::programFolder()).mkdir("thumbs1");
    QImage imagen(4, 4, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    // The picture file is named after the article code. A002 gets none, to show that a missing
    // file just leaves the row without an icon.
    ASSERT_TRUE(imagen.save(testsupport::inProgramFolder("thumbs1/A001.bmp"), "BMP"));
    cn.Execute("INSERT INTO V_MA_ARTICULOS VALUES ('a001', 'MINUSCULA', 0, 0, 0, ''), ('  ', "
               "'SIN CODIGO', 0, 0, 0, '')");
    auto w = ventana("SELECT IDARTICULO, DESCRIPCION, IDARTICULO AS RutaImagen FROM "
                     "V_MA_ARTICULOS WHERE IDARTICULO IN ('A001', 'a001', 'A002', '  ')");
    EXPECT_TRUE(w->ConImagen);
    EXPECT_EQ(w->TamanoImagen, "1");
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    // The picture path gets no column, the blank code no row.
    EXPECT_EQ(w->ListView1->columnas(), 2);
    ASSERT_EQ(codigos(*w), (QStringList{"A001", "A002", "a001"}));
    EXPECT_EQ(w->ListView1->icono(0), "ART_A001");
    EXPECT_EQ(w->ListView1->icono(1), "");
    EXPECT_EQ(w->ListView1->icono(2), "ART_a001");
    // A001 and a001 keep separate icon names but share one loaded picture, so the file is read
    // once for both rows.
    EXPECT_EQ(w->ListView1->modelo().imagenes.size(), 1);
    EXPECT_FALSE(w->ListView1->modelo().index(2, 0).data(Qt::DecorationRole).isNull());

    // A file that holds no picture is reported; Ignore goes on without it.
    testsupport::writeBytes(testsupport::inProgramFolder("thumbs1/A002.bmp"), "no es imagen");
    // The answer is queued before CmdNueva_Click, because the reload reads the pictures again and
    // the box opens in the middle of it.
    testsupport::dialogs().answer(ui::vbIgnore, "La imagen no es válida");
    configurar("ConsultaArtPCompleta", "si");
    w->CmdNueva_Click();
    EXPECT_EQ(w->ListView1->icono(1), "");
    // The full-screen setting was changed after the window was loaded, so this also shows that a
    // reload reads it again.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
}

// In the suite's article-maintenance program, named by the installation, each user switches the
// thumbnails (size 2) and the whole screen on for himself; any other program ignores that switch.
TEST_F(VentanaArticulos, TheArticleMaintenanceProgramTakesTheUsersOwnSwitch)
{
    // The user's name is the first part of the configuration key set on the next line, so the
    // switch belongs to this user alone.
    core::sesion().gUsuarioSesion = QStringLiteral("ana");
    configurar("ana_ConsultaArticuloConImagenAUX", "si");
    const char* sql = "SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS";
    {
        auto w = ventana(sql);
        EXPECT_FALSE(w->ConImagen);
        EXPECT_EQ(w->TamanoImagen, "0");
        EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    }
    // The setting is a list separated by commas. The blank after the comma and the capitals check
    // that names are trimmed and compared without regard to case.
    platform::InstallSettings::setValue(lookup::kProgramasMantenimientoArticulos,
                                        "Otro, " + core::nombreProceso().toUpper());
    EXPECT_TRUE(lookup::enProgramaArticulos());
    {
        auto w = ventana(sql);
        EXPECT_TRUE(w->ConImagen);
        EXPECT_EQ(w->TamanoImagen, "2");
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    }
    cn.Execute("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = "
               "'ana_ConsultaArticuloConImagenAUX'");
    {
        auto w = ventana(sql);
        EXPECT_FALSE(w->ConImagen);
        EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    }
    platform::InstallSettings::setValue(lookup::kProgramasMantenimientoArticulos, QString());
    EXPECT_FALSE(lookup::enProgramaArticulos());
}

TEST_F(VentanaArticulos, LayoutFollowsTheColumnsAndTheScrollBarMovesTheFields)
{
    auto w = ventana("SELECT IDARTICULO, DESCRIPCION FROM  V_MA_ARTICULOS");
    // The table is the word after FROM however many blanks stand between them.
    EXPECT_EQ(w->Tabla, "V_MA_ARTICULOS");
    const int total =
        w->ListView1->header()->sectionSize(0) + w->ListView1->header()->sectionSize(1);
    // The range is the width of both columns in twips plus 360 and 480, times 0.6. At 15 twips per
    // pixel, columns of 200 pixels in all give (3000 + 840) * 0.6 = 2304.
    EXPECT_EQ(w->HScroll1->maximum(), int(std::nearbyint((ui::twips(total) + 360 + 480) * 0.6)));
    w->HScroll1->setValue(480);
    // The bar counts in twips, so a value of 480 shifts the fields left by that distance converted
    // to pixels, 32 at 15 twips each.
    EXPECT_EQ(w->picFields->x(), ui::px(-480));
}

TEST_F(VentanaArticulos, ClickOnTheFechaDteColumnRequeriesNewestFirst)
{
    auto w = ventana("SELECT IDTROPA, FECHADTE FROM VT_MV_TROPA");
    w->ListView1_ColumnClick(2);
    EXPECT_EQ(codigos(*w), (QStringList{"         503", "         502", "         501"}));
    // The descending order went into the query that was run but not into Sql, so CmdNueva_Click
    // below returns to the original order with 501 first.
    EXPECT_EQ(w->Sql, "SELECT IDTROPA, FECHADTE FROM VT_MV_TROPA ");
    w->CmdNueva_Click();
    EXPECT_EQ(codigos(*w), (QStringList{"         501", "         502", "         503"}));
}

TEST_F(VentanaArticulos, EveryTextShowsWholeAtTheWindowsSize)
{
    auto w = ventana(kArticulos);
    testsupport::expectWholeTexts(w.get(), QStringLiteral("lista_articulos"));
}

} // namespace
