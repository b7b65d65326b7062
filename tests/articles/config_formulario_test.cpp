// The per-user form state store on a small window holding one control of each kind: the rows it
// writes, what a restore gives back, the shared "@" key, the keep-on-screen rules, and the one
// transaction that keeps the stored state whole when the database refuses a statement.
#include "articles/config_formulario.h"
#include "articulos_fixture.h"
#include "grids/control/dm_db_grid.h"
#include "platform/grid/flex_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <sqlite3.h>

#include "support/enlace_perdido.h"

namespace
{

using namespace articulostest;
using articulos::GrabaConfigFormulario;
using articulos::LeeConfigFormulario;

// Stores the state of a window's controls as rows of TA_CONFIG_FORM, restores them and compares
// both the rows and the controls. Ventana gives the controls the names and DataField properties
// that the rows carry; a test changes them, calls GrabaConfigFormulario and then usually restores
// into a second Ventana, so a value seen there must have come through the table. Both windows are
// named FrmPrueba, which together with the session's user is the key of the rows. Places, sizes
// and list view widths are stored at 15 units to the pixel. The last tests refuse statements or
// cut the link and check which rows remain.
struct Ventana : QWidget {
    QLineEdit* texto;
    QLineEdit* codigo; // txtFields_0 bound to "Codigo": never stored
    QCheckBox* opcion;
    QCheckBox* elemento; // ChkFields_1
    QRadioButton* radio;
    QComboBox* combo;
    QListWidget* lista;
    QTreeWidget* vista;
    QLabel* etiqueta;

    Ventana()
    {
        // This name goes into the first column of the stored rows; a second window finds them
        // because it has the same one.
        setObjectName(QStringLiteral("FrmPrueba"));
        auto* capa = new QVBoxLayout(this);
        // Adding a control to the layout makes the window its parent, so the plain pointers are
        // good for as long as the window lives. The order of these calls is also the order in
        // which the store writes the controls.
        const auto poner = [&](QWidget* w, const char* nombre, const char* df = nullptr) {
            w->setObjectName(QLatin1String(nombre));
            if (df)
                w->setProperty("DataField", QLatin1String(df));
            capa->addWidget(w);
        };
        poner(texto = new QLineEdit, "txtFields_1", "Descripcion");
        poner(codigo = new QLineEdit, "txtFields_0", "Codigo");
        poner(opcion = new QCheckBox, "ChkOpcion", "Opcion");
        poner(elemento = new QCheckBox, "ChkFields_1", "Pesable");
        poner(radio = new QRadioButton, "OptA");
        poner(combo = new QComboBox, "CboTipo", "Tipo");
        poner(lista = new QListWidget, "LstItems", "Items");
        poner(vista = new QTreeWidget, "ListView1");
        poner(etiqueta = new QLabel(QStringLiteral("x")), "Label1");
        // Filling an empty combo selects its first item, so a new window starts at index 0, not at
        // none.
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        lista->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        vista->setHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // A stretched last column would take its width from the header and not from what is set or
        // restored.
        vista->header()->setStretchLastSection(false);
        // At 15 units to the pixel, 500 by 400 is the 7500 by 6000 expected in the stored rows.
        resize(500, 400);
    }
};

class ConfigFormulario : public BaseArticulos
{
  protected:
    // Hides the base's function of the same name and gives seven texts for each row, which the
    // tests read by position: 0 is the form, 1 the user, 6 the value. The names are trimmed on the
    // right but the value is not. Sorting by id keeps the order in which the rows were written.
    static QList<QStringList> filas(const QString& donde = QStringLiteral("1=1"))
    {
        QList<QStringList> salida;
        for (const auto& f : BaseSuite::filas(
                 QStringLiteral("SELECT RTRIM(FORMULARIO), RTRIM(USUARIO), RTRIM(TIPOOBJETO), "
                                "RTRIM(NOMBRE), RTRIM(PROPIEDAD), RTRIM(DATAFIELD), VALOR FROM "
                                "TA_CONFIG_FORM WHERE ") +
                 donde + QStringLiteral(" ORDER BY id"))) {
            QStringList fila;
            for (const QVariant& v : f)
                fila << v.toString();
            salida << fila;
        }
        return salida;
    }
    // Statements straight on the database file, outside the translator (triggers).
    static void sqliteDirecto(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open(
                testsupport::inProgramFolder(QStringLiteral("suite.db")).toUtf8().constData(), &db),
            SQLITE_OK);
        // sqlite3_exec sets the message only when it fails, and the caller must free it;
        // sqlite3_free accepts the null left by a success.
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

TEST_F(ConfigFormulario, AWholeStoreWritesEachKindInWindowOrderThenThePlace)
{
    Ventana v;
    v.texto->setText(QStringLiteral("tornillo"));
    // The box is given a text so that its absence from the rows can't be put down to its being
    // empty.
    v.codigo->setText(QStringLiteral("779"));
    v.opcion->setChecked(true);
    v.combo->setCurrentIndex(2);
    v.lista->item(1)->setSelected(true);
    // 40 pixels must be stored as 600.
    v.vista->header()->resizeSection(0, 40);
    v.move(10, 20);
    // The last argument asks for the contents of list boxes as well, which are left out by
    // default.
    GrabaConfigFormulario(&v, QString(), QString(), true);

    // The names lose the index of their control array: txtFields_1 is stored as txtFields. For
    // ChkFields_1 the DATAFIELD column holds that index, 1, and not its DataField. The option
    // button has no DataField and uses its own name. The label gives no row, a list box gives a
    // text and a selection for each item, and column positions count from 1.
    const QList<QStringList> esperado = {
        {"FrmPrueba", "ana", "TextBox", "txtFields", "Text", "Descripcion", "tornillo"},
        {"FrmPrueba", "ana", "CheckBox", "ChkOpcion", "Value", "Opcion", "1"},
        {"FrmPrueba", "ana", "CheckBox", "ChkFields", "Value", "1", "0"},
        {"FrmPrueba", "ana", "OptionButton", "OptA", "Value", "OptA", "False"},
        {"FrmPrueba", "ana", "ComboBox", "CboTipo", "ListIndex", "Tipo", "2"},
        {"FrmPrueba", "ana", "ListBox", "LstItems", "List", "Items", "uno"},
        {"FrmPrueba", "ana", "ListBox", "LstItems", "Selected", "Items", "False"},
        {"FrmPrueba", "ana", "ListBox", "LstItems", "List", "Items", "dos"},
        {"FrmPrueba", "ana", "ListBox", "LstItems", "Selected", "Items", "True"},
        {"FrmPrueba", "ana", "ListView", "ListView1", "ColWidth", "A", "600"},
        {"FrmPrueba", "ana", "ListView", "ListView1", "ColWidth", "B",
         QString::number(v.vista->header()->sectionSize(1) * 15)},
        {"FrmPrueba", "ana", "ListView", "ListView1", "ColWidth", "C",
         QString::number(v.vista->header()->sectionSize(2) * 15)},
        {"FrmPrueba", "ana", "ListView", "ListView1", "ColPosition", "A", "1"},
        {"FrmPrueba", "ana", "ListView", "ListView1", "ColPosition", "B", "2"},
        {"FrmPrueba", "ana", "ListView", "ListView1", "ColPosition", "C", "3"},
        {"FrmPrueba", "ana", "FrmPrueba", "FrmPrueba", "Top", "", QString::number(v.y() * 15)},
        {"FrmPrueba", "ana", "FrmPrueba", "FrmPrueba", "Left", "", QString::number(v.x() * 15)},
        {"FrmPrueba", "ana", "FrmPrueba", "FrmPrueba", "Width", "", "7500"},
        {"FrmPrueba", "ana", "FrmPrueba", "FrmPrueba", "Height", "", "6000"},
    };
    EXPECT_EQ(filas(), esperado);

    // Without the list contents the list box gives no rows.
    GrabaConfigFormulario(&v);
    // A store deletes the old rows before it writes, or the LstItems rows of the first call would
    // still be found.
    EXPECT_TRUE(filas(QStringLiteral("NOMBRE = 'LstItems'")).isEmpty());
}

TEST_F(ConfigFormulario, ARestoreGivesBackTheStateOfANewWindow)
{
    {
        // This window is gone before the second one is made, so the state can pass between them
        // only through the table.
        Ventana v;
        v.texto->setText(QStringLiteral("  tuerca  "));
        v.opcion->setChecked(true);
        v.elemento->setChecked(true);
        v.radio->setChecked(true);
        v.combo->setCurrentIndex(1);
        v.vista->header()->resizeSection(0, 40);
        v.vista->header()->resizeSection(1, 50);
        GrabaConfigFormulario(&v);
    }
    Ventana nueva;
    LeeConfigFormulario(&nueva);
    // The blanks typed around the text do not survive the round trip.
    EXPECT_EQ(nueva.texto->text(), QStringLiteral("tuerca"));
    EXPECT_TRUE(nueva.opcion->isChecked());
    EXPECT_TRUE(nueva.elemento->isChecked());
    EXPECT_TRUE(nueva.radio->isChecked());
    EXPECT_EQ(nueva.combo->currentIndex(), 1);
    EXPECT_EQ(nueva.vista->header()->sectionSize(0), 40);
    EXPECT_EQ(nueva.vista->header()->sectionSize(1), 50);
    EXPECT_EQ(nueva.vista->header()->sectionSize(2), 0); // the last width restored is hidden

    // Another user finds nothing stored.
    core::sesion().gUsuarioSesion = QStringLiteral("beto");
    // The rows above were stored for ana, so this window keeps the values it was built with.
    Ventana otra;
    LeeConfigFormulario(&otra);
    EXPECT_FALSE(otra.opcion->isChecked());
    EXPECT_EQ(otra.texto->text(), QString());
}

TEST_F(ConfigFormulario, OneControlIsReplacedAloneAndRestoredAlone)
{
    Ventana v;
    v.opcion->setChecked(true);
    v.texto->setText(QStringLiteral("a"));
    GrabaConfigFormulario(&v);
    // The count taken here shows later that storing one control replaces its row and does not add
    // another.
    const int todas = cuenta(QStringLiteral("TA_CONFIG_FORM"));

    v.opcion->setChecked(false);
    v.texto->setText(QStringLiteral("b"));
    // The name is given in lower case and still selects ChkOpcion.
    GrabaConfigFormulario(&v, QString(), QStringLiteral("chkopcion"));
    EXPECT_EQ(cuenta(QStringLiteral("TA_CONFIG_FORM")), todas);
    EXPECT_EQ(filas(QStringLiteral("NOMBRE = 'ChkOpcion'")).value(0).value(6), QStringLiteral("0"));
    // The box already holds b, but only the check box was stored, so the row must keep a.
    EXPECT_EQ(filas(QStringLiteral("NOMBRE = 'txtFields'")).value(0).value(6), QStringLiteral("a"));

    // A name no control has still deletes its rows and writes nothing.
    GrabaConfigFormulario(&v, QString(), QStringLiteral("txtFields_9"));
    // The bare name selects the control although its object is called txtFields_1, in line with
    // the name its row carries.
    GrabaConfigFormulario(&v, QString(), QStringLiteral("txtFields"));
    EXPECT_EQ(filas(QStringLiteral("NOMBRE = 'txtFields'")).value(0).value(6), QStringLiteral("b"));

    Ventana nueva;
    // A text of its own shows whether the restore of one control touches the others.
    nueva.texto->setText(QStringLiteral("propio"));
    LeeConfigFormulario(&nueva, QString(), QStringLiteral("ChkOpcion"));
    EXPECT_FALSE(nueva.opcion->isChecked());
    EXPECT_EQ(nueva.texto->text(), QStringLiteral("propio"));
}

TEST_F(ConfigFormulario, AnAtSuffixIsSharedByAllUsersWithoutThePlace)
{
    Ventana v;
    v.opcion->setChecked(true);
    // The suffix is added to the form's name and the user column stays empty, so beto can read
    // below what ana stored.
    GrabaConfigFormulario(&v, QStringLiteral("@General"));
    EXPECT_TRUE(filas(QStringLiteral("PROPIEDAD = 'Top'")).isEmpty());
    EXPECT_EQ(filas().value(0).value(0), QStringLiteral("FrmPrueba@General"));
    EXPECT_EQ(filas().value(0).value(1), QString());

    core::sesion().gUsuarioSesion = QStringLiteral("beto");
    Ventana otra;
    otra.move(33, 44);
    // Read back after the move, so the comparison does not depend on where the window system puts
    // the window.
    const QPoint antes = otra.pos();
    LeeConfigFormulario(&otra, QStringLiteral("@General"));
    EXPECT_TRUE(otra.opcion->isChecked());
    EXPECT_EQ(otra.pos(), antes);
}

TEST_F(ConfigFormulario, ComboIndexZeroOrNoneAndTemplateCombosKeepTheirSelection)
{
    Ventana v;
    v.combo->setCurrentIndex(0);
    GrabaConfigFormulario(&v);
    Ventana nueva;
    // The stored index is 0. The restore must not apply it, so a selection other than 0 is needed
    // to see the difference.
    nueva.combo->setCurrentIndex(2);
    LeeConfigFormulario(&nueva);
    EXPECT_EQ(nueva.combo->currentIndex(), 2);

    v.combo->setCurrentIndex(1);
    v.combo->setObjectName(QStringLiteral("CboPlantilla"));
    GrabaConfigFormulario(&v);
    Ventana plantilla;
    // The stored index is 1 and the name differs in case only. A template combo must stay at the 0
    // it was built with.
    plantilla.combo->setObjectName(QStringLiteral("cboplantilla"));
    LeeConfigFormulario(&plantilla);
    EXPECT_EQ(plantilla.combo->currentIndex(), 0);
}

TEST_F(ConfigFormulario, AListViewWithCheckBoxesKeepsItsWidths)
{
    Ventana v;
    v.vista->header()->resizeSection(0, 40);
    GrabaConfigFormulario(&v);
    Ventana nueva;
    nueva.vista->setProperty("CheckBoxes", true);
    // Taken before the restore. The stored width is 40, which a list view with check boxes must
    // not take over.
    const int ancho = nueva.vista->header()->sectionSize(0);
    LeeConfigFormulario(&nueva);
    EXPECT_EQ(nueva.vista->header()->sectionSize(0), ancho);
}

TEST(DentroDePantalla, KeepOnScreenRulesInOrder)
{
    using articulos::Geometria;
    struct Caso {
        Geometria entrada, salida;
    };
    // The numbers are left, top, width and height, on a screen of 12000 by 9000. A negative place
    // or one beyond the screen becomes 0, and a side under the minimum becomes 3500. A width of
    // 20000 is cut to 12000, while the same height is kept.
    const Caso casos[] = {
        {{-10, -5, 5000, 5000}, {0, 0, 5000, 5000}},
        {{13000, 9500, 5000, 5000}, {0, 0, 5000, 5000}},      // beyond the screen
        {{100, 100, 2000, 1000}, {100, 100, 3500, 3500}},     // too small
        {{100, 100, 20000, 20000}, {100, 100, 12000, 20000}}, // wider than the screen
    };
    for (const auto& k : casos) {
        const Geometria g = articulos::dentroDePantalla(k.entrada, 12000, 9000);
        EXPECT_EQ(g.left, k.salida.left);
        EXPECT_EQ(g.top, k.salida.top);
        EXPECT_EQ(g.width, k.salida.width);
        EXPECT_EQ(g.height, k.salida.height);
    }
}

TEST_F(ConfigFormulario, ARestoredPlaceIsKeptOnTheScreenAndAFixedWindowKeepsItsSize)
{
    ejecutar(QStringLiteral(
        "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, "
        "DATAFIELD, VALOR) VALUES ('FrmPrueba', 'ana', 'FrmPrueba', 'FrmPrueba', 'Left', '', "
        "'999999')"));
    ejecutar(QStringLiteral(
        "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, "
        "DATAFIELD, VALOR) VALUES ('FrmPrueba', 'ana', 'FrmPrueba', 'FrmPrueba', 'Width', '', "
        "'2000')"));
    ejecutar(QStringLiteral(
        "INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, "
        "DATAFIELD, VALOR) VALUES ('FrmPrueba', 'ana', 'FrmPrueba', 'FrmPrueba', 'Top', '', "
        "'1500')"));
    Ventana v;
    // The place is restored even when a single control is asked for. Left 999999 is beyond the
    // screen and becomes 0, Top 1500 is 1500 / 15 = 100 pixels, and Width 2000 is raised to 3500,
    // which is 233 pixels.
    LeeConfigFormulario(&v, QString(), QStringLiteral("Label1"));
    EXPECT_EQ(v.x(), 0);
    EXPECT_EQ(v.y(), 100);
    EXPECT_EQ(v.width(), 3500 / 15);

    Ventana fija;
    // The stored width would make this window 233 pixels wide, but a fixed size must win over it.
    fija.setFixedSize(400, 300);
    LeeConfigFormulario(&fija);
    EXPECT_EQ(fija.size(), QSize(400, 300));
}

TEST_F(ConfigFormulario, ADataGridStoresPageSizeColumnsAndWidthsAndGetsThemBack)
{
    auto grilla = [](QWidget* padre) {
        auto* g = new grids::DmDbGrid(padre);
        g->setObjectName(QStringLiteral("DmDbGrid1"));
        g->MsFlexGrid->setCols(4);
        g->MsFlexGrid->setRows(2);
        for (int i = 0; i < 4; ++i) {
            g->MsFlexGrid->setTextMatrix(0, i, QStringLiteral("col%1").arg(i));
            // Gives the widths 1000, 1100, 1200 and 1300, all different, so a width stored under
            // the wrong column would show.
            g->MsFlexGrid->setColWidth(i, 1000 + i * 100);
        }
        return g;
    };
    QWidget v;
    v.setObjectName(QStringLiteral("FrmGrilla"));
    auto* g = grilla(&v);
    ASSERT_EQ(articulos::tipoObjeto(g), QStringLiteral("DmDbGrid"));
    g->setProperty("PageSize", 50);
    g->setProperty("CamposSel", QStringLiteral("CODIGO|NOMBRE"));
    GrabaConfigFormulario(&v, QStringLiteral("@x"));
    // The grid's widths are stored in its own units, without the factor of 15. The last column is
    // written as 0 although it was 1300, and the heading in row 0 tells the columns apart. The "@"
    // suffix again leaves the user empty and the window's place out.
    const QList<QStringList> esperado = {
        {"FrmGrilla@x", "", "DmDbGrid", "DmDbGrid1", "PageSize", "", "50"},
        {"FrmGrilla@x", "", "DmDbGrid", "DmDbGrid1", "CamposSel", "", "CODIGO|NOMBRE"},
        {"FrmGrilla@x", "", "DmDbGrid", "DmDbGrid1", "ColWidth", "col0", "1000"},
        {"FrmGrilla@x", "", "DmDbGrid", "DmDbGrid1", "ColWidth", "col1", "1100"},
        {"FrmGrilla@x", "", "DmDbGrid", "DmDbGrid1", "ColWidth", "col2", "1200"},
        {"FrmGrilla@x", "", "DmDbGrid", "DmDbGrid1", "ColWidth", "col3", "0"},
    };
    EXPECT_EQ(filas(), esperado);

    QWidget otra;
    otra.setObjectName(QStringLiteral("FrmGrilla"));
    auto* g2 = grilla(&otra);
    // Another width in every column, so the ones found after the restore must come from the table,
    // the 0 of the last column included.
    for (int i = 0; i < 4; ++i)
        g2->MsFlexGrid->setColWidth(i, 500);
    LeeConfigFormulario(&otra, QStringLiteral("@x"));
    EXPECT_EQ(g2->property("PageSize").toInt(), 50);
    EXPECT_EQ(g2->property("CamposSel").toString(), QStringLiteral("CODIGO|NOMBRE"));
    EXPECT_EQ(g2->MsFlexGrid->ColWidth(0), 1000);
    EXPECT_EQ(g2->MsFlexGrid->ColWidth(1), 1100);
    EXPECT_EQ(g2->MsFlexGrid->ColWidth(2), 1200);
    EXPECT_EQ(g2->MsFlexGrid->ColWidth(3), 0);
}

TEST_F(ConfigFormulario, ARefusedRowIsPassedOverAndTheOthersAreWritten)
{
    // RAISE(ABORT) undoes the refused statement alone and leaves the transaction open, so the
    // store can go on with the next row.
    sqliteDirecto("CREATE TRIGGER rechazo BEFORE INSERT ON TA_CONFIG_FORM "
                  "WHEN instr(NEW.NOMBRE, 'ChkOpcion') > 0 BEGIN SELECT RAISE(ABORT, 'no'); END");
    Ventana v;
    v.texto->setText(QStringLiteral("a"));
    GrabaConfigFormulario(&v);
    EXPECT_TRUE(filas(QStringLiteral("NOMBRE = 'ChkOpcion'")).isEmpty());
    EXPECT_EQ(filas(QStringLiteral("NOMBRE = 'txtFields'")).value(0).value(6), QStringLiteral("a"));
    // Height is the last row a store writes, so finding it shows that the store went on to its end
    // after the refusal.
    EXPECT_EQ(filas(QStringLiteral("PROPIEDAD = 'Height'")).size(), 1);
    EXPECT_FALSE(db().gCnn.isInTransaction());
}

TEST_F(ConfigFormulario, AStoreThatFailsMidwayLeavesTheStoredStateWhole)
{
    Ventana v;
    v.texto->setText(QStringLiteral("guardado"));
    GrabaConfigFormulario(&v);
    const QList<QStringList> antes = filas();

    // The delete goes through, then the store cannot end: nothing of it may remain.
    sqliteDirecto("CREATE TRIGGER corte BEFORE INSERT ON TA_CONFIG_FORM "
                  "WHEN instr(NEW.PROPIEDAD, 'Top') > 0 BEGIN SELECT RAISE(ROLLBACK, 'x'); END");
    // RAISE(ROLLBACK) ends the whole transaction, unlike the ABORT of the test before. Top is
    // written after the controls, so by then the old rows are deleted and the new text is in; both
    // must be undone for the old state to come back.
    v.texto->setText(QStringLiteral("nuevo"));
    GrabaConfigFormulario(&v);
    EXPECT_EQ(filas(), antes);
    EXPECT_FALSE(db().gCnn.isInTransaction());
}

// A store with the link lost anywhere: the window's rows are all of the new store or all of the
// one before, never a mix and never none.
TEST_F(ConfigFormulario, ALinkLostAnywhereKeepsTheWholeOldStoreOrTheWholeNewOne)
{
    Ventana v;
    v.texto->setText(QStringLiteral("v0"));
    GrabaConfigFormulario(&v);
    const int guardadas = int(filas().size());
    // The rounds below compare the number of rows, which proves something only if a store writes
    // several.
    ASSERT_GT(guardadas, 5);
    int n = 0;
    QString previo;
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             // Read anew in each round, because the round before may have been saved or not, and
             // either text is then the old one.
             previo = filas(QStringLiteral("NOMBRE = 'txtFields'")).value(0).value(6);
             // Text and check box change together: round 1 is v1 and checked, round 2 is v2 and
             // unchecked. Rows taken from two neighbouring rounds would therefore disagree.
             v.texto->setText(QStringLiteral("v%1").arg(++n));
             v.opcion->setChecked(n % 2 == 1);
         },
         [&] { GrabaConfigFormulario(&v); },
         [&](const testsupport::Corte&) {
             // Old rows left beside new ones would raise this number, and a delete without its
             // inserts would lower it.
             EXPECT_EQ(filas().size(), guardadas);
             const QString texto = filas(QStringLiteral("NOMBRE = 'txtFields'")).value(0).value(6);
             const QString opcion = filas(QStringLiteral("NOMBRE = 'ChkOpcion'")).value(0).value(6);
             // The text tells which store is in the table. If it is this round's, the check box
             // must be this round's too; otherwise the text must be the one read before the store.
             if (texto == QStringLiteral("v%1").arg(n)) {
                 EXPECT_EQ(opcion, n % 2 == 1 ? "1" : "0");
             } else {
                 EXPECT_EQ(texto, previo);
             }
         }});
    // Makes sure that the link was cut at several places, since the checks above run only inside
    // the sweep.
    EXPECT_GE(posiciones, 5);
}

} // namespace
