// The look-up object driven as its callers drive it: option menus picked and cancelled in the
// real list window (offscreen, by keys), and look-ups of a statement on the embedded engine.
#include "lookup/lib_cls_cons3.h"
#include "lookup/mascara_consultas.h"
#include "lookup_fixture.h"
#include "platform/ui/twips.h"
#include "support/support.h"

#include "lookup/lista_consulta.h"
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace lookup;
using lookuptest::alMostrarse;
using lookuptest::filasDe;

namespace
{

// Menu texts keep their code at the right end after padding, and a menu hands back the whole text,
// so a caller takes the code from the tail, as right(2) gives "BO" below.
const QString kOvino = "OVINO                     OV";
const QString kBovino = "BOVINO                           BO";

// Moves the selection to row n (from 1) with the arrow keys, as the operator does: from no
// row in a look-up, from the first row in an option menu, which opens on it.
void bajarA(Lib_FrmCons3& w, int fila, bool menu = false)
{
    // An option menu starts with row 1 selected, so it needs one key press fewer: bajarA(w, 3,
    // true) sends two Downs and bajarA(w, 1, true) none, while bajarA(w, 3) in a look-up sends
    // three.
    for (int i = menu ? 1 : 0; i < fila; ++i)
        QTest::keyClick(w.ListView1, Qt::Key_Down);
}

} // namespace

class Menus : public lookuptest::PlantaDb
{
};

// MenuOpciones returns only once its window has closed, so the block that drives the window is
// registered before the call and the answer is checked after it.
TEST_F(Menus, SpeciesMenuReturnsTheChosenItemAndEmptyOnEscape)
{
    // The width expected further down is worked out from this length, so a change to the text must
    // stop the test here.
    ASSERT_EQ(kBovino.size(), 35);
    Lib_ClsCons3& consultas = gConsultas();
    // A marker value: if a menu wrote its answer into ValorDevuelto as a look-up does, the last
    // check of the test would no longer find it.
    consultas.ValorDevuelto = "previo";
    // The expectations inside the block count only if the block runs; without this flag a window
    // that never showed would let them pass unnoticed.
    bool visto = false;
    alMostrarse([&](Lib_FrmCons3& w) {
        visto = true;
        EXPECT_EQ(w.windowTitle(), "SELECCIONE LA ESPECIE ");
        EXPECT_FALSE(w.CmdNueva->isVisible());
        EXPECT_EQ(w.ListView1->columnas(), 1);
        // The title is also the header of the single column, and the answer is fetched through it;
        // EmptyTitleFindsNoAnswerColumn covers what follows from that.
        EXPECT_EQ(w.ListView1->cabecera(0), "SELECCIONE LA ESPECIE ");
        EXPECT_EQ(filasDe(w), (QStringList{kOvino, kBovino}));
        // The window is as wide as its longest text at 120 twips a character: 35 characters make
        // 4200 twips, converted to pixels by ui::px.
        EXPECT_EQ(w.width(), ui::px(35 * 120));
        EXPECT_EQ(w.CmbSearch[0]->width(), w.ListView1->width());
        EXPECT_FALSE(w.CheckBoxes);
        EXPECT_TRUE(w.OrdenarPorLwv);
        bajarA(w, 2, true);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(consultas.MenuOpciones("SELECCIONE LA ESPECIE ", {kOvino, kBovino}), kBovino);
    EXPECT_TRUE(visto);
    EXPECT_EQ(kBovino.right(2), "BO");

    alMostrarse([](Lib_FrmCons3& w) {
        bajarA(w, 1, true);
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
    });
    EXPECT_EQ(consultas.MenuOpciones("SELECCIONE LA ESPECIE ", {kOvino, kBovino}), "");
    // The menus leave the look-up's answer alone.
    EXPECT_EQ(consultas.ValorDevuelto, "previo");
}

// Three ways to accept a row: the button, Enter in the search box and Enter in the list. Each ends
// in the full text of the selected row.
TEST_F(Menus, AcceptButtonAndEnterInTheSearchBoxTakeTheSelectedRow)
{
    const QVariantList cuartos = {"CUARTO DELANTERO                 COD",
                                  "CUARTO CENTRAL                   COC",
                                  "CUARTO TRASERO                   COT"};
    alMostrarse([](Lib_FrmCons3& w) {
        bajarA(w, 3, true);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(gConsultas().MenuOpciones("PRODUCTOS              .", cuartos),
              "CUARTO TRASERO                   COT");

    // No arrow key is sent here, so the answer is the row the menu opened on. Enter in the search
    // box takes the list's selection, not the text of the box.
    alMostrarse([](Lib_FrmCons3& w) {
        bajarA(w, 1, true);
        QTest::keyClick(w.CmbSearch[0], Qt::Key_Return);
    });
    EXPECT_EQ(gConsultas().MenuOpciones("PRODUCTOS              .", cuartos),
              "CUARTO DELANTERO                 COD");

    // The menu opens on its first row, so Enter alone answers it; Tab goes from the list to
    // "Aceptar" and then to "Cancelar".
    alMostrarse([](Lib_FrmCons3& w) {
        // Focus arrives through the event loop after the window shows, so the check waits up to
        // two seconds for it instead of reading it at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.ListView1->hasFocus(); }, 2000));
        // Qt's focus chain also holds widgets that take no focus, such as plain containers; the
        // loop steps over them to reach the one where Tab would really stop.
        QWidget* siguiente = w.ListView1->nextInFocusChain();
        while (siguiente && siguiente->focusPolicy() == Qt::NoFocus)
            siguiente = siguiente->nextInFocusChain();
        EXPECT_EQ(siguiente, w.CmdAceptar);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(gConsultas().MenuOpciones("PRODUCTOS              .", cuartos),
              "CUARTO DELANTERO                 COD");
}

TEST_F(Menus, RowsAndWidthOfTheMenu)
{
    // The width follows the longest of title and items: "UNO" beats "T" and gives 3 * 120, while
    // "UN TITULO LARGO" beats "A" and gives 15 * 120. With no items the title alone counts, and
    // 200 characters would need 24000 twips, so there the screen's width is the limit. A list
    // given as the first element is unpacked into its rows.
    struct Caso {
        const char* nombre;
        QString titulo;
        QVariantList opciones;
        QStringList filas;
        int anchoTwips;
    } casos[] = {
        {"one item", "T", {"UNO"}, {"UNO"}, 3 * 120},
        {"no items", "TITULO", {}, {}, 6 * 120},
        {"the first element holds the list",
         "T",
         {QVariantList{"A", "BB", "CCC"}},
         {"A", "BB", "CCC"},
         3 * 120},
        {"a title longer than every item", "UN TITULO LARGO", {"A", "B"}, {"A", "B"}, 15 * 120},
        {"wider than the screen",
         "T",
         {QString(200, u'X')},
         {QString(200, u'X')},
         qMin(200 * 120, anchoPantallaTwips())},
    };
    for (const Caso& c : casos) {
        alMostrarse([&](Lib_FrmCons3& w) {
            EXPECT_EQ(filasDe(w), c.filas) << c.nombre;
            EXPECT_EQ(w.width(), ui::px(c.anchoTwips)) << c.nombre;
            // Every case is cancelled, so the answer is empty for all of them and only the rows
            // and the width differ.
            QTest::keyClick(w.ListView1, Qt::Key_Escape);
        });
        EXPECT_EQ(gConsultas().MenuOpciones(c.titulo, c.opciones), "") << c.nombre;
    }
}

// Enter does accept the first row here, but with an empty title there is no header to fetch the
// cell by, so the answer is the same empty text as on a cancel.
TEST_F(Menus, EmptyTitleFindsNoAnswerColumn)
{
    alMostrarse([](Lib_FrmCons3& w) {
        bajarA(w, 1, true);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(gConsultas().MenuOpciones("", {"A", "B"}), "");
}

// The first character of each option is its flag and is cut from the text shown. Only "1" ticks
// the row; "0" and a character such as "X" leave it clear.
TEST_F(Menus, CheckOptionsLeaveTheTickedTextsInValores)
{
    Lib_ClsCons3& consultas = gConsultas();
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_EQ(filasDe(w), (QStringList{"UNO", "DOS", "TRES"}));
        EXPECT_TRUE(w.ListView1->marcada(0));
        EXPECT_FALSE(w.ListView1->marcada(1));
        EXPECT_FALSE(w.ListView1->marcada(2));
        // The width is measured before the flag is cut off: "XTRES" has five characters, so 600
        // twips, although the row reads "TRES".
        EXPECT_EQ(w.width(), ui::px(5 * 120)); // "XTRES" counts its flag
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    // The returned text stays empty in a multiple choice; the ticked texts, without their flags,
    // come back in Valores.
    EXPECT_EQ(consultas.CheckOpciones("T", nullptr, {"1UNO", "0DOS", "XTRES"}), "");
    ASSERT_TRUE(consultas.Valores);
    EXPECT_EQ(*consultas.Valores, QStringList{"UNO"});

    // Accepting with nothing ticked gives a collection that exists but is empty. Cancelling, in
    // the next step, gives no collection at all, and a caller must test for that before reading
    // it.
    alMostrarse([](Lib_FrmCons3& w) {
        w.ListView1->setMarcada(0, false);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    consultas.CheckOpciones("T", nullptr, {"1UNO", "0DOS"});
    ASSERT_TRUE(consultas.Valores);
    EXPECT_TRUE(consultas.Valores->isEmpty());

    alMostrarse([](Lib_FrmCons3& w) { QTest::mouseClick(w.CmdCancelar, Qt::LeftButton); });
    consultas.CheckOpciones("T", nullptr, {"1UNO"});
    EXPECT_FALSE(consultas.Valores);
}

TEST_F(Menus, ListFromAFile)
{
    const QString ruta = testsupport::inProgramFolder("lista.txt");
    // A lone CR, a CR LF pair and a lone LF each end a line. The two CRs in a row therefore make
    // an empty second row, while the final LF adds none, which gives four rows. The byte D1 is
    // read as the single-byte code of "Ñ".
    testsupport::writeBytes(ruta, "PRIMERA\r\rTERCERA \xD1\r\nCUARTA\n");
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_EQ(filasDe(w),
                  (QStringList{"PRIMERA", "", QString::fromUtf8("TERCERA Ñ"), "CUARTA"}));
        // The empty line counts as a row, so "TERCERA Ñ" is the third and takes two Downs.
        bajarA(w, 3, true);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    EXPECT_EQ(gConsultas().ConsultaDesdeArchivo("ARCHIVO", ruta), QString::fromUtf8("TERCERA Ñ"));

    // An empty file still opens the window, with no rows; only a file that does not exist is
    // answered by a message box, as the last step shows.
    testsupport::writeBytes(ruta, "");
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_EQ(w.ListView1->filas(), 0);
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
    });
    EXPECT_EQ(gConsultas().ConsultaDesdeArchivo("ARCHIVO", ruta), "");

    const QString falta = testsupport::inProgramFolder("falta.txt");
    // The reply is queued before the call because the box opens inside it. No window block is
    // registered, since the list never shows for a missing file.
    testsupport::dialogs().answer(ui::vbOK, "No existe el archivo " + falta +
                                                " que desea consultar consulta ");
    EXPECT_EQ(gConsultas().ConsultaDesdeArchivo("ARCHIVO", falta), "");
}

class Busqueda : public lookuptest::PlantaDb
{
  protected:
    // A look-up of the cattle lots, as the station asks it.
    void buscar(const QString& sql, QString where = {}, QString busqueda = {})
    {
        // Both texts are parameters by value, so whatever ConsultaSearch does to its arguments
        // stays inside this helper. The collection passed is the look-up object's own, which the
        // tests fill beforehand.
        gConsultas().ConsultaSearch(sql, gConsultas().CmpsDevueltos, "", busqueda, where);
    }
    // Written without WHERE or ORDER BY, so that a test can add either one and see what the
    // look-up makes of it.
    const QString kTropas = "SELECT IDTROPA, FECHADTE, DTE, IDPLANILLAMATANZA FROM VT_MV_TROPA";
};

TEST_F(Busqueda, AcceptedLookUpReturnsTheCellAndTheFurtherColumnsInOrder)
{
    Lib_ClsCons3& consultas = gConsultas();
    // Keeps hold of the collection itself, to prove at the end that the look-up emptied this same
    // object instead of putting a new one in its place.
    const Coleccion propia = consultas.CmpsDevueltos;
    consultas.CampoDevuelto = "FechaDte";
    // The order of these names is the order of the values in Valores. Case does not matter:
    // "idTropa" finds the column IDTROPA.
    consultas.CmpsDevueltos->append({"idTropa", "idPlanillaMatanza"});
    alMostrarse([&](Lib_FrmCons3& w) {
        // The condition is put in brackets behind a WHERE of its own; the spacing is part of the
        // expected text.
        EXPECT_EQ(w.Sql, kTropas + " WHERE  (IDPLANILLAMATANZA>=0)  ");
        EXPECT_TRUE(w.OrdenarPorLwv);
        EXPECT_EQ(w.CampoDevuelto, "FechaDte");
        EXPECT_EQ(w.gConnString, cn.ConnectionString());
        ASSERT_TRUE(w.Valores);
        EXPECT_TRUE(w.Valores->isEmpty());
        EXPECT_EQ(filasDe(w).size(), 3);
        bajarA(w, 2);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    buscar(kTropas, "IDPLANILLAMATANZA>=0");
    EXPECT_EQ(consultas.ValorDevuelto, "2026-03-02");
    ASSERT_TRUE(consultas.Valores);
    // Integer columns show right-aligned in 12 characters.
    EXPECT_EQ(*consultas.Valores, (QStringList{"         502", "           0"}));
    // A finished look-up uses up its request: the list of further columns is emptied and
    // CampoDevuelto cleared, so the next caller has to set both again.
    EXPECT_EQ(consultas.CmpsDevueltos, propia);
    EXPECT_TRUE(consultas.CmpsDevueltos->isEmpty());
    EXPECT_EQ(consultas.CampoDevuelto, "");
    // The connection text the first look-up took is kept.
    EXPECT_EQ(consultas.gConnString, cn.ConnectionString());
}

TEST_F(Busqueda, NameThatIsNoColumnRepeatsThePreviousValue)
{
    Lib_ClsCons3& consultas = gConsultas();
    // An unknown name still takes its place in the answer, filled with the value before it, so
    // three names give three values and the positions keep matching the names.
    consultas.CmpsDevueltos->append({"IDTROPA", "NOESTA", "DTE"});
    alMostrarse([](Lib_FrmCons3& w) {
        bajarA(w, 1);
        QTest::keyClick(w.ListView1, Qt::Key_Return);
    });
    buscar(kTropas);
    EXPECT_EQ(*consultas.Valores, (QStringList{"         501", "         501", "D1"}));
    // No answer column: the last further value.
    EXPECT_EQ(consultas.ValorDevuelto, "D1");
}

// A cancel wipes the old answer and uses up the request just as an accept does. The row selected
// before Escape shows that a selection alone gives no answer.
TEST_F(Busqueda, CancelledLookUpLeavesNoCollection)
{
    Lib_ClsCons3& consultas = gConsultas();
    consultas.ValorDevuelto = "previo";
    consultas.CampoDevuelto = "IDTROPA";
    consultas.CmpsDevueltos->append("DTE");
    alMostrarse([](Lib_FrmCons3& w) {
        bajarA(w, 1);
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
    });
    buscar(kTropas);
    EXPECT_EQ(consultas.ValorDevuelto, "");
    EXPECT_FALSE(consultas.Valores);
    EXPECT_TRUE(consultas.CmpsDevueltos->isEmpty());
    EXPECT_EQ(consultas.CampoDevuelto, "");
}

TEST_F(Busqueda, StatementWithItsOwnOrderIsNotOrderedByTheWindow)
{
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_FALSE(w.OrdenarPorLwv);
        // filasDe joins the cells of a row with "|". Lot 503 comes first because the statement's
        // descending order reaches the list untouched; the ORDER BY is recognised in lower case
        // too.
        EXPECT_EQ(filasDe(w).first(), "         503|2026-03-03|D3|          12");
        QTest::mouseClick(w.CmdCancelar, Qt::LeftButton);
    });
    buscar(kTropas + " order by IDTROPA desc");
}

TEST_F(Busqueda, MultipleChoiceReturnsTheCheckedRows)
{
    Lib_ClsCons3& consultas = gConsultas();
    consultas.Checks = true;
    consultas.CampoDevuelto = "DTE";
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_TRUE(w.CheckBoxes);
        for (int r = 0; r < 3; ++r)
            EXPECT_FALSE(w.ListView1->marcada(r));
        // Rows count from 0 here, so the ticks fall on the first and third rows, and Valores takes
        // their DTE cells in list order.
        w.ListView1->setMarcada(0, true);
        w.ListView1->setMarcada(2, true);
        QTest::mouseClick(w.CmdAceptar, Qt::LeftButton);
    });
    buscar(kTropas);
    EXPECT_EQ(*consultas.Valores, (QStringList{"D1", "D3"}));
    EXPECT_EQ(consultas.ValorDevuelto, "");
    // Checks holds for one look-up only; left set, it would turn the next caller's single choice
    // into a multiple one.
    EXPECT_FALSE(consultas.Checks);
}

TEST_F(Busqueda, AbandonedLookUpShowsNoWindowAndKeepsTheRequest)
{
    Lib_ClsCons3& consultas = gConsultas();
    consultas.gRutaMascaraConsultas = rutaMascarasPrograma();
    consultas.gUsarMascarasConsultas = true;
    // The mask registered for this table has empty parts, which makes the look-up stop at the
    // message box before any window opens.
    ASSERT_FALSE(
        agregarMascara(consultas.gRutaMascaraConsultas, {"", "V_TA_ZONAS", "|IdZona|", "", ""})
            .isError());
    consultas.ValorDevuelto = "previo";
    consultas.Valores->append("anterior");
    consultas.CampoDevuelto = "IdZona";
    consultas.CmpsDevueltos->append("IdZona");
    testsupport::dialogs().answer(ui::vbOK, "Debe configurar la consulta para esta tabla");
    buscar("V_TA_ZONAS");
    EXPECT_EQ(consultas.ValorDevuelto, "");
    // Unlike a cancel, an abandoned look-up clears only ValorDevuelto. The column names and the
    // earlier Valores stay as they were.
    EXPECT_EQ(consultas.CampoDevuelto, "IdZona");
    EXPECT_EQ(*consultas.CmpsDevueltos, QStringList{"IdZona"});
    EXPECT_EQ(*consultas.Valores, QStringList{"anterior"});
}

TEST_F(Busqueda, ConfigurationReadOnceAndHandedToTheWindow)
{
    configurar("Stk_Nivel1", "255");
    configurar("Stk_Nivel2", "");
    configurar("UsaConsultaLike", "si");
    configurar("MostrarStockenConsultas", "SI");
    // The settings are read when the look-up object starts, so the restart must come after the
    // configurar calls or the object would still hold the earlier values.
    reiniciarConsultas();
    Lib_ClsCons3& consultas = gConsultas();
    // Three cases: a filled setting comes back as its text, an empty one as the number 0, and one
    // never configured as a single blank.
    EXPECT_EQ(consultas.StkNivel1, QVariant("255"));
    EXPECT_EQ(consultas.StkNivel2, QVariant(0));
    EXPECT_EQ(consultas.StkNivel3, QVariant(" "));
    EXPECT_TRUE(consultas.usaConsultaLike());
    alMostrarse([](Lib_FrmCons3& w) {
        EXPECT_EQ(w.StkNivel1, QVariant("255"));
        EXPECT_EQ(w.StkNivel2, QVariant(0));
        EXPECT_EQ(w.MuestraStock, "SI");
        EXPECT_TRUE(w.CfgUsaConsultaLIKE);
        EXPECT_EQ(w.FiltroInicial, "D");
        EXPECT_EQ(w.CampoBusqueda, "DTE");
        EXPECT_EQ(w.ValoresDefault, "|D1|");
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
    });
    QString busqueda = "DTE", where;
    // The window receives these arguments under other names: "D" becomes FiltroInicial, the search
    // text becomes CampoBusqueda and "|D1|" becomes ValoresDefault.
    consultas.ConsultaSearch(kTropas, nullptr, "D", busqueda, where, "", false, "|D1|");
}

namespace
{

// The tree window's part of the protocol, as its own module will fill it in.
struct ArbolDePrueba : VentanaArbol {
    // Static, because the look-up creates the window through the factory and the test never holds
    // the instance; what it saw has to outlive it.
    static inline QString sqlVisto, campoVisto;
    static inline bool checksVistos = false;
    // Stands in for the whole modal session: it records the request, leaves an answer and returns
    // at once. ConsultaSearch reads the answer fields after this call, so they must be filled by
    // then.
    void mostrarModal() override
    {
        sqlVisto = Sql;
        campoVisto = CampoDevuelto;
        checksVistos = CheckBoxes;
        ValorDevuelto = "NODO";
        Valores = nuevaColeccion();
        Valores->append("NODO");
    }
};

} // namespace

TEST_F(Busqueda, TreeLookUpGoesThroughTheTreeWindow)
{
    setFabricaVentanaArbol([] { return std::make_unique<ArbolDePrueba>(); });
    Lib_ClsCons3& consultas = gConsultas();
    consultas.CampoDevuelto = "IDTROPA";
    consultas.Checks = true;
    QString busqueda, where;
    // The last argument picks the tree window in place of the list. The request is used up in the
    // same way on both paths.
    consultas.ConsultaSearch(kTropas, consultas.CmpsDevueltos, "", busqueda, where, "", true);
    EXPECT_EQ(ArbolDePrueba::sqlVisto, kTropas);
    EXPECT_EQ(ArbolDePrueba::campoVisto, "IDTROPA");
    EXPECT_TRUE(ArbolDePrueba::checksVistos);
    EXPECT_EQ(consultas.ValorDevuelto, "NODO");
    EXPECT_EQ(*consultas.Valores, QStringList{"NODO"});
    EXPECT_FALSE(consultas.Checks);
    EXPECT_EQ(consultas.CampoDevuelto, "");
}
