// The grid control's properties in a small host: values of a new control, saving to and reading
// back from the host's design, the change reports, the menus' marks, the connection text on
// both faces and reading and writing by name.
#include "control_test_host.h"
#include "support/support.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace
{

using controlhost::CountingDatabase;
using controlhost::EventLog;
using controlhost::MapPropertyBag;
using grids::DmDbGrid;
using grids::DmDbGridUDB;

class ControlPropertiesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gDB = std::make_shared<CountingDatabase>();
        grids::setProgramDatabase([this] { return gDB; });
        // Each private database is also kept in the list, so a test can inspect it after the
        // control has asked for it.
        grids::setPrivateDatabaseFactory([this] {
            auto db = std::make_shared<CountingDatabase>();
            privates.push_back(db);
            return db;
        });
    }
    // The hooks hold lambdas that point at this fixture, so they must be cleared before it is
    // destroyed; a control in a later test would otherwise call into a dead object.
    void TearDown() override
    {
        grids::setProgramDatabase({});
        grids::setPrivateDatabaseFactory({});
    }

    // The mark is part of an entry's text, so comparing the texts in menu order checks the marks
    // as well.
    static QStringList menuTexts(QMenu* menu)
    {
        QStringList texts;
        for (QAction* a : menu->actions())
            texts.append(a->text());
        return texts;
    }

    std::shared_ptr<CountingDatabase> gDB;
    std::vector<std::shared_ptr<CountingDatabase>> privates;
};

TEST_F(ControlPropertiesTest, NewControlSavedUnchangedKeepsItsValuesAndLeavesOutTheFourDefaults)
{
    DmDbGrid placed;
    MapPropertyBag design;
    placed.WriteProperties(design);
    // Find, Order, AlignCommandBar and AlignFilterBar are missing because they hold their
    // defaults. The other names are written regardless, such as PrimaryKey with its default ID.
    EXPECT_EQ(design.order, QStringList({"SQL", "PrimaryKey", "PageSize", "AnchoColFijo",
                                         "CamposSel", "Campos", "OrdinalSel", "Columnas",
                                         "OcultarOrdenar", "OrderBy", "OrdenSent", "FormatDate"}));
    // PageSize and AnchoColFijo have to be stored: a new control has 4000 and false, while a
    // design without these names reads back as 5 and true.
    EXPECT_EQ(design.values.value("PageSize").toInt(), 4000);
    EXPECT_FALSE(design.values.value("AnchoColFijo").toBool());

    DmDbGrid loaded;
    loaded.ReadProperties(design);
    EXPECT_EQ(loaded.PageSize(), 4000);
    EXPECT_FALSE(loaded.AnchoColFijo());
    EXPECT_EQ(loaded.Find(), 2);
    EXPECT_EQ(loaded.Order(), 1);
    EXPECT_EQ(loaded.AlignCommandBar(), 2);
    EXPECT_EQ(loaded.AlignFilterBar(), 1);
    EXPECT_EQ(loaded.PrimaryKey(), "ID");
    EXPECT_EQ(loaded.FormatDate(), 103);
}

TEST_F(ControlPropertiesTest, DesignLackingEveryNameReadsTheReadBackDefaults)
{
    for (DmDbGrid::Face face : {DmDbGrid::Face::Full, DmDbGrid::Face::Reduced}) {
        DmDbGrid grid(face, nullptr);
        // Values other than the defaults are set first, so the checks show that reading an empty
        // design resets them rather than leaving them alone.
        grid.setPageSize(77);
        grid.setOcultarOrdenar(true);
        grid.ReadProperties(MapPropertyBag());
        EXPECT_EQ(grid.PageSize(), 5);
        EXPECT_TRUE(grid.AnchoColFijo());
        EXPECT_EQ(grid.Sql(), "");
        EXPECT_EQ(grid.PrimaryKey(), "ID");
        EXPECT_EQ(grid.Find(), 2);
        EXPECT_EQ(grid.Order(), 1);
        EXPECT_EQ(grid.AlignCommandBar(), 2);
        EXPECT_EQ(grid.AlignFilterBar(), 1);
        EXPECT_FALSE(grid.Columnas());
        EXPECT_FALSE(grid.OcultarOrdenar());
        EXPECT_EQ(grid.OrdenSent(), 0);
        EXPECT_EQ(grid.FormatDate(), 103);
    }
}

TEST_F(ControlPropertiesTest, ChangedValuesSurviveSavingAndReadingBack)
{
    DmDbGrid grid;
    grid.setSql("select * from V_MA_ARTICULOS");
    grid.setPrimaryKey("IDARTICULO");
    grid.setFind(1);
    grid.setOrder(2);
    // The four properties that are left out at their defaults get other values here, so that they
    // too pass through the design.
    grid.setAlignCommandBar(1);
    grid.setAlignFilterBar(2);
    grid.setPageSize(5000);
    grid.setAnchoColFijo(true);
    grid.setCamposSel("[A], [B]");
    grid.setCampos("A|B|C");
    grid.setOrdinalSel("1|2|");
    grid.setColumnas(true);
    grid.setOcultarOrdenar(true);
    grid.setOrderBy(" Order by [A]");
    grid.setOrdenSent(2);
    grid.setFormatDate(120);
    MapPropertyBag design;
    grid.WriteProperties(design);

    // Saved by the full face and read by the reduced one: both share the same names and stored
    // form.
    DmDbGridUDB back;
    back.ReadProperties(design);
    EXPECT_EQ(back.Sql(), "select * from V_MA_ARTICULOS ") << "read back as stored, no blank added";
    EXPECT_EQ(back.PrimaryKey(), "IDARTICULO");
    EXPECT_EQ(back.Find(), 1);
    EXPECT_EQ(back.Order(), 2);
    EXPECT_EQ(back.AlignCommandBar(), 1);
    EXPECT_EQ(back.AlignFilterBar(), 2);
    EXPECT_EQ(back.PageSize(), 5000);
    EXPECT_TRUE(back.AnchoColFijo());
    EXPECT_EQ(back.CamposSel(), "[A], [B]");
    EXPECT_EQ(back.Campos(), "A|B|C");
    EXPECT_EQ(back.OrdinalSel(), "1|2|");
    EXPECT_TRUE(back.Columnas());
    EXPECT_TRUE(back.OcultarOrdenar());
    EXPECT_EQ(back.OrderBy(), " Order by [A]");
    EXPECT_EQ(back.OrdenSent(), 2);
    EXPECT_EQ(back.FormatDate(), 120);
    EXPECT_EQ(menuTexts(back.menuBuscar),
              QStringList({"» Buscar en Página Actual", "Buscar en todas las Páginas"}))
        << "the menus show the saved choice";
    EXPECT_EQ(menuTexts(back.menuOrdenar),
              QStringList({"Ordemaniento Individual", "» Ordenamiento Múltiple"}));
}

TEST_F(ControlPropertiesTest, EveryWriteReportsItsNameAndNewValuesReportNothing)
{
    DmDbGrid grid;
    // The log is attached before InitProperties, so it would catch a report made while the new
    // values are set.
    EventLog events(grid);
    grid.InitProperties();
    EXPECT_TRUE(events.changed.isEmpty());
    grid.setConString("x");
    grid.setSql("s");
    grid.setPrimaryKey("k");
    grid.setFind(1);
    grid.setOrder(1);
    grid.setAlignCommandBar(0);
    grid.setAlignFilterBar(0);
    grid.setPageSize(5);
    grid.setAnchoColFijo(true);
    grid.setCamposSel("c");
    grid.setCampos("c");
    grid.setOrdinalSel("1|");
    grid.setColumnas(true);
    grid.setOcultarOrdenar(true);
    grid.setOrderBy("o");
    grid.setOrdenSent(1);
    // 103 is the value the control already has, and the write is reported all the same: the report
    // follows the write, not a difference.
    grid.setFormatDate(103);
    EXPECT_EQ(events.changed,
              QStringList({"ConString", "SQL", "PrimaryKey", "Find", "Order", "AlignCommandBar",
                           "AlignFilterBar", "PageSize", "AnchoColFijo", "CamposSel", "Campos",
                           "OrdinalSel", "Columnas", "OcultarOrdenar", "OrderBy", "OrdenSent",
                           "FormatDate"}));
}

TEST_F(ControlPropertiesTest, NewControlIsDisabledOnPageOne)
{
    DmDbGridUDB grid;
    EXPECT_FALSE(grid.isEnabled());
    EXPECT_EQ(grid.PaginaActual(), 1);
    // No count has run yet, hence 0. After a load even an empty result has one page.
    EXPECT_EQ(grid.UltimaPagina(), 0);
    // Two names for one widget, so a host may use either.
    EXPECT_EQ(grid.MsFlexGrid, grid.MSFlexGrid1);
    EXPECT_EQ(grid.txtEdit, grid.txtEdit1);
    EXPECT_TRUE(grid.CboRegistros->currentText().isEmpty());
}

TEST_F(ControlPropertiesTest, SqlKeepsOneBlankAndEveryLoadAddsAnother)
{
    DmDbGrid grid;
    grid.setSql("select * from T");
    // setSql appends one blank and a load appends another, so the text grows with repeated loads
    // and cannot be compared directly with what the host passed in.
    EXPECT_EQ(grid.Sql(), "select * from T ");
    grid.LoadDmDBGrid();
    EXPECT_EQ(grid.Sql(), "select * from T  ");
    EXPECT_TRUE(grid.isEnabled());
}

TEST_F(ControlPropertiesTest, MarkingAnEntryTwiceLeavesOneMark)
{
    DmDbGrid grid;
    grid.setFind(1);
    grid.setFind(1);
    EXPECT_EQ(menuTexts(grid.menuBuscar),
              QStringList({"» Buscar en Página Actual", "Buscar en todas las Páginas"}));
    grid.setOrder(2);
    grid.setOrder(2);
    EXPECT_EQ(menuTexts(grid.menuOrdenar),
              QStringList({"Ordemaniento Individual", "» Ordenamiento Múltiple"}));
}

TEST_F(ControlPropertiesTest, PickFromTheMenuPutsTwoBlanksForTheMarkAndReportsNothing)
{
    DmDbGrid grid;
    grid.setFind(1);
    EventLog events(grid);
    // A pick leaves two blanks where the old mark stood, so the entry keeps its indent, whereas
    // setFind leaves the unmarked entry without them. A pick is also silent, while the setter
    // reports Find.
    grid.menuBuscar->actions().at(1)->trigger();
    EXPECT_EQ(grid.Find(), 2);
    EXPECT_EQ(menuTexts(grid.menuBuscar),
              QStringList({"  Buscar en Página Actual", "» Buscar en todas las Páginas"}));
    EXPECT_TRUE(events.changed.isEmpty());
}

TEST_F(ControlPropertiesTest, ValueWithoutMenuEntryIsStoredThenFailsUnreported)
{
    DmDbGrid grid;
    EventLog events(grid);
    // The value is stored before its menu entry is looked up, so the exception leaves Find at 3,
    // and the report, which comes last, is not sent.
    EXPECT_THROW(grid.setFind(3), grids::GridPropertyError);
    EXPECT_EQ(grid.Find(), 3);
    EXPECT_TRUE(events.changed.isEmpty());

    MapPropertyBag design;
    // Put into the design directly, since setOrder would throw for a value without an entry.
    design.values.insert("Order", 0);
    DmDbGrid read;
    read.ReadProperties(design);
    EXPECT_EQ(read.Order(), 0) << "stored, the error passed over";
    EXPECT_EQ(menuTexts(read.menuOrdenar),
              QStringList({"  Ordemaniento Individual", "  Ordenamiento Múltiple"}));
    // A new control has 4000, so the 5 proves that PageSize was still read after the error on
    // Order.
    EXPECT_EQ(read.PageSize(), 5) << "the reading goes on";
}

TEST_F(ControlPropertiesTest, ConStringOpensTheProgramDatabaseOnlyWhenClosed)
{
    DmDbGrid grid;
    grid.pConnString = "Provider=host";
    grid.setConString("Server=a");
    // The database is opened with the text passed to the setter, not with pConnString.
    EXPECT_EQ(gDB->opens, QStringList({"0|3|Server=a|1|1"}));
    grid.setConString("Server=b");
    EXPECT_EQ(gDB->opens.size(), 1) << "an open program database is left alone";
    // The property reads back pConnString, so neither Server=a nor Server=b shows here.
    EXPECT_EQ(grid.ConString(), "Provider=host");
    EXPECT_TRUE(privates.empty());
}

TEST_F(ControlPropertiesTest, ReducedFacesOpenEachTheirOwnDatabase)
{
    // The program database is already open, which would be enough for a full face; the reduced
    // ones must still open their own.
    gDB->open_ = true;
    DmDbGridUDB first;
    DmDbGridUDB second;
    first.setConString("Server=a");
    // Setting pConnString opens nothing by itself; the second grid opens its database during the
    // load, the first one did so in setConString.
    second.pConnString = "Server=b";
    second.setSql("select * from T");
    second.LoadDmDBGrid();
    ASSERT_EQ(privates.size(), 2u);
    EXPECT_EQ(privates[0]->opens, QStringList({"0|3|Server=a|1|1"}));
    EXPECT_EQ(privates[1]->opens, QStringList({"0|3|Server=b|1|1"}));
    EXPECT_TRUE(gDB->opens.isEmpty());
    // The probe of the fields, the count and the page, all on its own database.
    ASSERT_EQ(privates[1]->opened.size(), 3);
    // The two blanks at the end are those of setSql and of the load.
    EXPECT_EQ(privates[1]->opened[0], "select TOP 1 * from T  ");
    // The blanks are trimmed before the statement is wrapped as a subquery for the count.
    EXPECT_EQ(privates[1]->opened[1], "SELECT COUNT(*) FROM (select * from T) AS t");
    EXPECT_TRUE(privates[1]->opened[2].contains(" AS Paginacion "));
}

TEST_F(ControlPropertiesTest, ReducedFaceRefusesJoinAndFullFaceHidesColumnsAndOrdering)
{
    DmDbGridUDB reduced;
    reduced.setSql("select * from A inner JOIN B on A.x = B.x");
    // Queued before the load, because the refusal is shown in a box that opens inside it.
    testsupport::dialogs().answer(ui::vbOK, "''JOIN''");
    reduced.LoadDmDBGrid();
    // A new control starts disabled and a load enables it, so a refused statement leaves it as it
    // was.
    EXPECT_FALSE(reduced.isEnabled());

    DmDbGrid full;
    // Switched on first, so the false found after the load is the work of the Group By in the
    // statement.
    full.setColumnas(true);
    full.setSql("select a, count(*) from A Group By a");
    full.LoadDmDBGrid();
    EXPECT_TRUE(full.isEnabled());
    EXPECT_FALSE(full.Columnas());
    EXPECT_TRUE(full.OcultarOrdenar());
    EXPECT_TRUE(full.cmdColumnas->isHidden());
    EXPECT_TRUE(full.Toolbar2->isHidden());
    EXPECT_TRUE(full.ImgOrdenAsc->isHidden());
}

TEST_F(ControlPropertiesTest, PropertiesReachableByName)
{
    DmDbGrid grid;
    // setProperty returns true only for a declared, writable property; the text 20 is converted to
    // the property's number on the way.
    ASSERT_TRUE(grid.setProperty("PageSize", QStringLiteral("20")));
    ASSERT_TRUE(grid.setProperty("CamposSel", QStringLiteral("[A], [ID]")));
    EXPECT_EQ(grid.PageSize(), 20);
    EXPECT_EQ(grid.property("CamposSel").toString(), "[A], [ID]");
    EXPECT_EQ(grid.property("PaginaActual").toInt(), 1);
    EXPECT_FALSE(grid.setProperty("PaginaActual", 4)) << "read only";
}

} // namespace
