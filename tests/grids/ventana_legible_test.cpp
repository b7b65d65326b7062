// The grid host window over a page of customers with long names, and the column chooser, show
// every text whole at their size; their pictures are saved in the build folder's ventanas/.
// Column widths: the binding fits the columns it has not sized yet to their texts, and the
// widths it keeps (the design keeps them fixed) survive the next page load.
#include "grid_suite_fixture.h"
#include "grids/host/frm_planilla_datos.h"

#include "platform/ui/twips.h"
#include "support/window_fit.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

namespace
{

using grids::frmPlanillaDatos;
using gridsuite::kSqlClientes;

class VentanaLegibleTest : public gridsuite::GridSuite
{
  protected:
    void SetUp() override
    {
        GridSuite::SetUp();
        ejecutar({
            "INSERT INTO V_GRILLA_CLIENTES VALUES (11, 'Frigorífico Distribuidora del Litoral "
            "SA', 'San Jerónimo Norte', '2024-07-01', 1234567.89, 'Entrega por la calle "
            "lateral, portón verde')",
            "INSERT INTO V_GRILLA_CLIENTES VALUES (12, 'Cooperativa Agropecuaria Unión', "
            "'Venado Tuerto', '2024-07-02', 5.5, '')",
        });
    }
};

TEST_F(VentanaLegibleTest, TheHostWindowShowsItsRowsAndBarsWhole)
{
    frmPlanillaDatos ventana;
    ventana.Sql = kSqlClientes;
    ventana.PrimaryKey = "ID";
    testsupport::expectWholeTexts(&ventana, QStringLiteral("frmPlanillaDatos"));

    grids::DmDbGrid& grid = *ventana.DmDbGrid1;
    ASSERT_EQ(columna(grid, "ID").size(), 12);
    EXPECT_TRUE(grid.AnchoColFijo()) << "the design's fixed widths stay";
    EXPECT_EQ(grid.CamposSel(), "") << "no column choice is made for the user";

    // Widths the binding gave are kept when the same columns load again, as are the user's.
    platform::FlexGrid& g = *grid.MSFlexGrid1;
    const int nombre = 2;
    ASSERT_EQ(g.TextMatrix(0, nombre), "Nombre Cliente");
    const int ancho = g.ColWidth(nombre);
    g.setColWidth(3, 700);
    grid.CargarGrid();
    EXPECT_EQ(g.ColWidth(nombre), ancho);
    EXPECT_EQ(g.ColWidth(3), 700);
}

TEST_F(VentanaLegibleTest, AColumnThatChangesFieldIsFittedAgain)
{
    grids::DmDbGrid grid;
    grid.setAnchoColFijo(true);
    cargar(grid, 20, false, QStringLiteral("SELECT ID, CIUDAD FROM V_GRILLA_CLIENTES"));
    platform::FlexGrid& g = *grid.MSFlexGrid1;
    const int ciudad = g.ColWidth(2);
    EXPECT_GT(ciudad, 0);
    grid.setSql(QStringLiteral("SELECT ID, OBS FROM V_GRILLA_CLIENTES"));
    grid.LoadDmDBGrid();
    ASSERT_EQ(g.TextMatrix(0, 2), "OBS");
    EXPECT_GT(g.ColWidth(2), ciudad) << "the notes are longer than the towns";
    EXPECT_TRUE(testsupport::cutTexts(&grid).filter("MSFlexGrid1").isEmpty())
        << testsupport::cutTexts(&grid).join('\n').toStdString();
}

TEST_F(VentanaLegibleTest, TheReducedFaceAtItsDesignSizeShowsItsBarsWhole)
{
    grids::DmDbGridUDB grid;
    grid.pConnString = "PROVIDER=SQLOLEDB;Server=" + dbdlltest::servidorEmbebido() +
                       ";Database =suite;UId=sa;Pwd=x;";
    grid.setAnchoColFijo(true);
    grid.resize(ui::px(8300), ui::px(5700));
    cargar(grid, 20, true);
    testsupport::expectWholeTexts(&grid, QStringLiteral("DmDbGridUDB"));
    // The search tool bar follows the column list; both bars end inside the control.
    EXPECT_GT(grid.Toolbar1->x(), grid.CboFiltroCampo->geometry().right());
    EXPECT_LE(grid.Toolbar1->geometry().right(), grid.FrmFiltros->width());
    EXPECT_LE(grid.cmdColumnas->geometry().right(), grid.FrmComandos->width());
}

TEST_F(VentanaLegibleTest, TheColumnChooserShowsItsHintAndEntriesWhole)
{
    grids::FrmCampos f;
    f.gCampos = "[Nombre Cliente]|[CIUDAD]|[ALTA]|[SALDO]|[OBS]|[ID]|";
    f.Form_Load();
    ASSERT_EQ(f.LstLista->count(), 5);
    testsupport::expectWholeTexts(&f, QStringLiteral("FrmCampos"));
}

} // namespace
