// The grid host window on a real SQLite file: opened with a statement it shows the rows in a
// striped full grid of 2000-row pages with the column chooser, applies the user's stored choice,
// and keeps the grid filling the window.
#include "grid_suite_fixture.h"
#include "grids/host/frm_planilla_datos.h"

#include "platform/grid/ole_color.h"
#include "platform/ui/twips.h"

#include <QListWidget>
#include <QPushButton>

namespace
{

using grids::frmPlanillaDatos;

const QString kSql =
    QStringLiteral("SELECT [Nombre Cliente], CIUDAD, SALDO, ID FROM V_GRILLA_CLIENTES");

class HostWindowTest : public gridsuite::GridSuite
{
};

TEST_F(HostWindowTest, ShowsTheStatementInAStripedGridWithTheChooser)
{
    frmPlanillaDatos ventana;
    ventana.Sql = kSql;
    ventana.PrimaryKey = "ID";
    ventana.show();
    grids::DmDbGrid& grid = *ventana.DmDbGrid1;

    EXPECT_EQ(ventana.windowTitle(), "Planilla de Datos");
    EXPECT_EQ(titulos(grid), QStringList({"Nombre Cliente", "CIUDAD", "SALDO", "ID"}));
    EXPECT_EQ(columna(grid, "ID").size(), 10) << "one page of up to 2000 rows";
    EXPECT_EQ(grid.PageSize(), 2000) << "the design's 5 never takes effect";
    EXPECT_TRUE(grid.Columnas());
    EXPECT_FALSE(grid.cmdColumnas->isHidden());
    EXPECT_TRUE(grid.pColorIntercalado);
    EXPECT_TRUE(grid.Sql().startsWith(kSql + " "));
    EXPECT_EQ(grid.FormatDate(), 103);
    EXPECT_TRUE(grid.AnchoColFijo());

    // Striped: every second row has the stripe colour.
    platform::FlexGrid& g = *grid.MSFlexGrid1;
    const QSignalBlocker quiet(&g);
    g.setRow(2);
    g.setCol(1);
    const quint32 stripe = g.CellBackColor();
    g.setRow(1);
    EXPECT_NE(g.CellBackColor(), stripe);
}

TEST_F(HostWindowTest, TheUsersStoredChoiceApplies)
{
    {
        grids::DmDbGrid grid;
        cargar(grid, 4, true, kSql);
        grids::FrmCampos::setModalHook([](grids::FrmCampos& f) {
            f.LstLista->item(1)->setCheckState(Qt::Checked); // CIUDAD
            f.CmdAplica_Click();
        });
        grid.cmdColumnas_Click();
        ASSERT_EQ(titulos(grid), QStringList({"CIUDAD", "ID"}));
    }
    frmPlanillaDatos ventana;
    ventana.Sql = kSql;
    ventana.PrimaryKey = "ID";
    ventana.show();
    EXPECT_EQ(titulos(*ventana.DmDbGrid1), QStringList({"CIUDAD", "ID"}));
}

TEST_F(HostWindowTest, TheGridFollowsTheWindowsSize)
{
    frmPlanillaDatos ventana;
    ventana.Sql = kSql;
    ventana.PrimaryKey = "ID";
    ventana.show();
    ventana.resize(900, 500);
    const QSize outer = ventana.frameGeometry().size();
    EXPECT_EQ(ventana.DmDbGrid1->pos(), QPoint(0, 0));
    EXPECT_EQ(ventana.DmDbGrid1->width(), outer.width() - ui::px(100));
    EXPECT_EQ(ventana.DmDbGrid1->height(), outer.height() - ui::px(100));
}

} // namespace
