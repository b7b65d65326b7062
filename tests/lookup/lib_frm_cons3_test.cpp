// The list window's shell: its named controls, column lookup by header, the load of a blank
// statement, and the answer rules of accept, double click and the close box.
#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup_fixture.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/dialogs.h"
#include "support/support.h"

#include "lookup/lista_consulta.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lookup;
using lookuptest::alMostrarse;

// Built without a database and never shown: the controls and their texts exist from the
// constructor on, and the rest of the program can find them by object name.
TEST(ListaConsulta, ControlsCarryTheirNamesAndCaptions)
{
    Lib_FrmCons3 w;
    EXPECT_EQ(w.windowTitle(), "Consulta...");
    struct Caso {
        const char* nombre;
        const char* texto;
    } botones[] = {{"CmdNuevo", "N&uevo"},           {"CmdTodos", "&Marcar"},
                   {"CmdConfigurar", "Co&nfigurar"}, {"CmdAceptar", "&Aceptar"},
                   {"CmdCancelar", "&Cancelar"},     {"CmdNueva", "&Nueva Busqueda"}};
    for (const Caso& c : botones) {
        auto* b = w.findChild<QPushButton*>(c.nombre);
        // Stops at a missing name, because the next line would read through a null pointer.
        ASSERT_TRUE(b) << c.nombre;
        EXPECT_EQ(b->text(), c.texto);
    }
    EXPECT_TRUE(w.CmdAceptar->isDefault());
    EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "CONSULTA");
    EXPECT_EQ(w.findChild<QComboBox*>("CmbSearch_0")->toolTip(), "F5 realiza nueva busqueda");
    EXPECT_EQ(w.ListView1->parentWidget(), w.picFields);
    EXPECT_EQ(w.MSFlexGrid1->parentWidget(), w.picFields);
    // isHidden tells whether the widget itself was hidden. In a window that was never shown,
    // isVisible is false for every child and would prove nothing.
    EXPECT_TRUE(w.MSFlexGrid1->isHidden());
    EXPECT_EQ(w.MSFlexGrid1->geometry(), QRect(0, 200, 505, 113));
    EXPECT_TRUE(w.findChild<QWidget*>("lblFieldName_0")->isHidden());
    EXPECT_EQ(w.MNU_Llena->text(), "Llenar Con Posibles Valores");
    EXPECT_EQ(w.ValorDevuelto, "");
    // There is no collection before Form_Load, which creates it.
    EXPECT_FALSE(w.Valores);
}

// Blanks alone count as no statement: the load finishes, no column appears and Sql is left as
// given, but Valores and Cantidades are created so that accepting has somewhere to write.
TEST(ListaConsulta, BlankStatementLoadsNothingButNewCollections)
{
    Lib_FrmCons3 w;
    w.Sql = "   ";
    w.Form_Load();
    EXPECT_TRUE(w.cargada());
    EXPECT_EQ(w.ListView1->columnas(), 0);
    ASSERT_TRUE(w.Valores);
    ASSERT_TRUE(w.Cantidades);
    EXPECT_TRUE(w.Valores->isEmpty());
    EXPECT_EQ(w.Sql, "   ");
}

// The result counts from 1, so 0 is free to mean that no header matches. Blanks are trimmed on
// both sides, and of two equal headers the first wins: "codigo" gives 1, not 3.
TEST(ListaConsulta, ColumnFoundByTrimmedHeaderInAnyCase)
{
    Lib_FrmCons3 w;
    w.ListView1->cargar({" Codigo ", "DESCRIPCION", "Codigo"}, {}, {});
    EXPECT_EQ(w.IndiceColumna("codigo"), 1);
    EXPECT_EQ(w.IndiceColumna(" descripcion  "), 2);
    EXPECT_EQ(w.IndiceColumna("precio"), 0);
}

TEST(ListaConsulta, MultipleChoiceWithoutAnswerColumnTakesTheFirstColumn)
{
    Lib_FrmCons3 w;
    w.CheckBoxes = true;
    // Form_Load has to run before accepting, since it creates the Valores that CmdAceptar_Click
    // fills. With no statement it loads no rows, and the test supplies its own.
    w.Form_Load();
    std::vector<FilaConsulta> filas;
    for (const char* codigo : {"A", "B", "C"})
        filas.push_back({{codigo, "x"}, QString(codigo) != "B", {}, {}, {}});
    w.ListView1->cargar({"CODIGO", "NOMBRE"}, {}, std::move(filas));
    w.CmdAceptar_Click();
    // CampoDevuelto was empty, so accepting falls back on the header of the first column and then
    // collects that column from the marked rows.
    EXPECT_EQ(w.CampoDevuelto, "CODIGO");
    EXPECT_EQ(*w.Valores, (QStringList{"A", "C"}));
    EXPECT_EQ(w.ValorDevuelto, "");
}

class VentanaLista : public lookuptest::PlantaDb
{
  protected:
    // A single choice with CODIGO as the answer column and no further columns. The name is set on
    // each call because a finished look-up clears it.
    void buscar()
    {
        QString busqueda, where;
        gConsultas().CampoDevuelto = "CODIGO";
        gConsultas().ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM PRODUCTOS", nullptr, "",
                                    busqueda, where);
    }
};

TEST_F(VentanaLista, DoubleClickOnARowAccepts)
{
    alMostrarse([](Lib_FrmCons3& w) {
        ASSERT_EQ(w.ListView1->filas(), 2);
        // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
        // the list. Index 1 counts from 0 and is the second row, whose code is P2.
        const QPoint centro = w.ListView1->visualRect(w.ListView1->modelo().index(1, 0)).center();
        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(w.ListView1->viewport(), Qt::LeftButton, {}, centro);
        // If the double click did not accept, hiding the window lets the waiting ConsultaSearch
        // return, and the test fails on the value instead of hanging.
        if (w.isVisible())
            w.hide();
    });
    buscar();
    EXPECT_EQ(gConsultas().ValorDevuelto, "P2");
}

TEST_F(VentanaLista, CloseBoxLeavesWithoutAnAnswer)
{
    gConsultas().ValorDevuelto = "previo";
    alMostrarse([](Lib_FrmCons3& w) {
        // A row is selected first, so that the empty answer can only come from the way the window
        // was closed.
        QTest::keyClick(w.ListView1, Qt::Key_Down);
        w.close();
    });
    buscar();
    EXPECT_EQ(gConsultas().ValorDevuelto, "");
    ASSERT_TRUE(gConsultas().Valores); // the window's own, left empty
    EXPECT_TRUE(gConsultas().Valores->isEmpty());
}

// A statement the server refuses: the list stays empty and the box names the cause in Spanish
// under a title (it had none), the engine's text going to DMERR.LOG.
TEST_F(VentanaLista, AStatementTheServerRefusesIsToldUnderATitle)
{
    // The window still opens after the error box, so it needs a block that closes it.
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_EQ(w.ListView1->filas(), 0);
        w.close();
    });
    testsupport::dialogs().answer(ui::vbOK);
    QString busqueda, where;
    gConsultas().CampoDevuelto = "CODIGO";
    gConsultas().ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM NO_EXISTE", nullptr, "", busqueda,
                                where);
    // Checked with ASSERT because the lines below read the first record.
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_FALSE(testsupport::dialogs().shown()[0].title.isEmpty());
    EXPECT_TRUE(
        QString::fromLatin1(testsupport::readBytes(testsupport::inProgramFolder("DMERR.LOG")))
            .contains("Rutina: - Form_Load"));
}
