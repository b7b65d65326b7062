// The tree look-up window: its statements (exact text and rows on the embedded engine), the two
// builders, the searches, Accept against the master tables and the check marks, driven offscreen
// through the look-up object as a caller uses it.
#include "consultas_fixture.h"

#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3_tree.h"
#include "support/support.h"
#include "support/window_fit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace lookup;
using lookuptest::cuandoSeMuestre;

namespace
{

// For each family the inner query takes the highest code that sorts before it and is shorter once
// trimmed; that code is its parent. The text is compared to the letter, double blanks included.
TEST(ArbolSentencias, FamiliesStatementIsTheFixedText)
{
    EXPECT_EQ(sentenciaFamilias(),
              "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia "
              "FROM @Admin_v_ta_familias a   Where a.IdFamilia < b.IdFamilia And "
              "(Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY "
              "idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER "
              "BY IdFamilia");
    // The families statement is chosen by finding the view's name in the caller's statement, in
    // any case.
    EXPECT_TRUE(usaArbolFamilias("select * from V_TA_Familias"));
    EXPECT_FALSE(usaArbolFamilias("select * from TA_CCOSTO"));
}

// The condition goes in before the statement's own GROUP BY or ORDER BY, or at the end if it has
// neither. It starts with "where", or with "and" when there already is a WHERE, and a quote in the
// searched text is doubled so that it does not end the literal.
TEST(ArbolSentencias, ServerSearchGoesBeforeTheTopLevelClause)
{
    struct Caso {
        const char* sql;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"SELECT Codigo, Descripcion FROM TA_CCOSTO ORDER BY Codigo", "O'Brien",
         "SELECT Codigo, Descripcion FROM TA_CCOSTO  where Descripcion like '%O''Brien%' ORDER BY "
         "Codigo"},
        {"SELECT Codigo, Descripcion FROM TA_CCOSTO", "caja",
         "SELECT Codigo, Descripcion FROM TA_CCOSTO where Descripcion like '%caja%' "},
        {"SELECT Codigo, Descripcion FROM TA_CCOSTO WHERE Codigo > '1' GROUP BY Codigo, "
         "Descripcion ORDER BY Codigo",
         "a",
         "SELECT Codigo, Descripcion FROM TA_CCOSTO WHERE Codigo > '1'  and Descripcion like "
         "'%a%' GROUP BY Codigo, Descripcion ORDER BY Codigo"},
        // A clause inside a subquery or a quoted text is not the statement's own.
        {"SELECT Codigo, (SELECT TOP 1 x FROM T ORDER BY x) AS d FROM C WHERE n <> 'order by'", "b",
         "SELECT Codigo, (SELECT TOP 1 x FROM T ORDER BY x) AS d FROM C WHERE n <> 'order by' "
         "and Descripcion like '%b%' "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(sentenciaBusquedaF5(c.sql, c.texto), c.esperado) << c.sql;
    // A second search joins its condition to the first.
    EXPECT_EQ(sentenciaBusquedaF5(sentenciaBusquedaF5("SELECT a FROM t ORDER BY a", "x"), "y"),
              "SELECT a FROM t  where Descripcion like '%x%'  and Descripcion like '%y%' ORDER BY "
              "a");
}

TEST(ArbolSentencias, ParentIsTheLongestEarlierPrefixFirstAddedWins)
{
    // "A100" starts with "A", "A1" and "A10"; the longest wins, and of the two equal "A10" the one
    // at index 2. "A2" has only the root key "A" as a prefix, and "AABC" finds "Aab" because case
    // is ignored.
    const QStringList claves{"A", "A1", "A10", "Aab", "A10"};
    EXPECT_EQ(indicePadre(claves, "A100"), 2);
    EXPECT_EQ(indicePadre(claves, "A2"), 0);
    EXPECT_EQ(indicePadre(claves, "AABC"), 3);
    // With no keys there is no parent, told by -1 because 0 is a valid index.
    EXPECT_EQ(indicePadre({}, "A1"), -1);
}

TEST(ArbolSentencias, IncrementalSearchMatchesCodeOrDescriptionStart)
{
    // The node's text is split into code and description, and the typed text must begin one of
    // them: "media" does, "res" does not.
    EXPECT_TRUE(nodoCoincide("0101 - Media res", "01"));
    EXPECT_TRUE(nodoCoincide("0101 - Media res", "media"));
    EXPECT_FALSE(nodoCoincide("0101 - Media res", "res"));
    EXPECT_TRUE(nodoCoincide("A-1 - Caja", "1 - c")); // split at the first hyphen
    // The root's text has no hyphen and is compared as a whole. Empty text matches any node, so
    // clearing the search box leads back to the first one, the root.
    EXPECT_TRUE(nodoCoincide("Consulta...", ""));
    EXPECT_TRUE(nodoCoincide("Consulta...", "cons"));
}

class Arbol : public lookuptest::EsquemaSuite
{
  protected:
    void SetUp() override
    {
        // The base class prepares the schema that the inserts below write to, so it has to run
        // first.
        EsquemaSuite::SetUp();
        instalarVentanaArbol();
        for (const char* fila : {"('01', 'VACUNOS')", "('0101', 'MEDIA RES')", "('02', 'PORCINOS')",
                                 "('0201', 'PECHITO')"})
            ejecutar(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ") +
                     fila);
        // Eleven cost centres. From '2' to '20111111' each code adds one digit, which makes a
        // single branch with seven levels below '2', one more than ticking reaches.
        for (const char* fila :
             {"('1', 'ADMINISTRACION')", "('10', 'VENTAS')", "('100', 'MOSTRADOR')",
              "('2', 'PLANTA')", "('20', 'FAENA')", "('201', 'PLAYA')", "('2011', 'A')",
              "('20111', 'B')", "('201111', 'C')", "('2011111', 'D')", "('20111111', 'E')"})
            ejecutar(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ") + fila);
        ejecutar("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('1.1.01', 'Caja')");
        ejecutar("INSERT INTO MA_POSICIONES (IDPOSICION, DESCRIPCION) VALUES ('P1', 'Camara 1')");
    }

    // A tree look-up as a caller makes it; `accion` acts on the window once it shows.
    QString buscar(const QString& sql, const QString& campo, bool checks,
                   std::function<void(Lib_FrmCons3Tree&)> accion)
    {
        // The action is registered before ConsultaSearch, which does not return until the window
        // closes; every action therefore has to end by accepting, cancelling or closing.
        cuandoSeMuestre<Lib_FrmCons3Tree>(std::move(accion));
        Lib_ClsCons3& c = gConsultas();
        // Set anew on each call, since a finished look-up clears both the answer column and
        // Checks.
        c.CampoDevuelto = campo;
        c.Checks = checks;
        QString busqueda, where;
        c.ConsultaSearch(sql, nullptr, QString(), busqueda, where, QString(), true);
        return c.ValorDevuelto;
    }

    // Gives "-" for a missing node as well as for one without a parent, which cannot be mistaken
    // for "A", the key of the root.
    static QString padreDe(Lib_FrmCons3Tree& w, const QString& clave)
    {
        QTreeWidgetItem* n = w.nodo(clave);
        return n && n->parent() ? Lib_FrmCons3Tree::claveDe(n->parent()) : QString("-");
    }

    static void elegir(Lib_FrmCons3Tree& w, const QString& clave)
    {
        // Keys are "A" followed by the code exactly as the column returned it, padding included.
        w.TreeV->setCurrentItem(w.nodo(clave));
    }
};

TEST_F(Arbol, FamiliesStatementRunsOnTheEngineWithEachParent)
{
    // These two rows show that the parent goes by order and length and not by prefix: '20' gets
    // '1', the highest shorter code before it, while '02' gets none, as '01' is just as long.
    ejecutar("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('1', 'X')");
    ejecutar("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('20', 'Y')");
    QString sql = sentenciaFamilias();
    // The statement carries an "@Admin_" mark before the view's name, which QuitarPrefijoAdmin
    // takes out before the text goes to the engine.
    EXPECT_EQ(
        filas(core::QuitarPrefijoAdmin(sql)),
        "01  |VACUNOS|NULL;0101|MEDIA RES|01  ;02  |PORCINOS|NULL;0201|PECHITO|02  ;1   |X|NULL;"
        "20  |Y|1   ");
}

TEST_F(Arbol, FamiliesTreeReturnsTheChosenFamily)
{
    const QString valor = buscar("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", "IDFAMILIA",
                                 false, [](Lib_FrmCons3Tree& w) {
                                     EXPECT_EQ(w.windowTitle(), "Consulta...");
                                     // Four families and the root.
                                     EXPECT_EQ(w.nodos().size(), 5);
                                     EXPECT_EQ(w.nodos().first()->text(0), "Consulta...");
                                     // Codes come padded to the column's four characters.
                                     EXPECT_EQ(padreDe(w, "A0101"), "A01  ");
                                     EXPECT_EQ(padreDe(w, "A0201"), "A02  ");
                                     EXPECT_EQ(padreDe(w, "A02  "), "A");
                                     EXPECT_EQ(w.nodo("A0101")->text(0), "0101 - MEDIA RES");
                                     elegir(w, "A0101");
                                     w.CmdAceptar->click();
                                 });
    EXPECT_EQ(valor, "0101");
}

TEST_F(Arbol, FamiliesTreeIgnoresTheServerSearch)
{
    buscar("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", "IDFAMILIA", false,
           [](Lib_FrmCons3Tree& w) {
               w.CmbSearch.first()->setEditText("PECHITO");
               // F5 is taken and the box emptied, but the families tree keeps its five nodes. A
               // search that reached the server would have left only PECHITO and the root.
               EXPECT_TRUE(w.CmbSearch_KeyDown(Qt::Key_F5));
               EXPECT_EQ(w.CmbSearch.first()->currentText(), "");
               EXPECT_EQ(w.nodos().size(), 5);
               w.CmdCancelar->click();
           });
}

TEST_F(Arbol, AutomaticTreeHangsEachCodeUnderItsLongestEarlierPrefix)
{
    // The order matters: a node can only hang under one already added, so '1' must come before
    // '10' and '10' before '100'.
    buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO IN ('1','10','100','2','20') "
           "ORDER BY CODIGO",
           "CODIGO", false, [](Lib_FrmCons3Tree& w) {
               EXPECT_EQ(padreDe(w, "A10"), "A1");
               // Both "A1" and "A10" are prefixes; the longer one is the parent.
               EXPECT_EQ(padreDe(w, "A100"), "A10");
               EXPECT_EQ(padreDe(w, "A2"), "A");
               EXPECT_EQ(padreDe(w, "A20"), "A2");
               // Typing selects the first node whose code or description starts with the text.
               w.CmbSearch.first()->setEditText("ven");
               // Setting the text is enough to move the selection, with no key pressed: "ven"
               // begins VENTAS, the description of code 10.
               EXPECT_EQ(Lib_FrmCons3Tree::claveDe(w.TreeV->currentItem()), "A10");
               w.CmbSearch.first()->setEditText("");
               EXPECT_EQ(Lib_FrmCons3Tree::claveDe(w.TreeV->currentItem()), "A");
               w.CmdCancelar->click();
           });
}

// Accepting does not simply return the node's code: it is looked up among the cost centres, then
// among the accounts, and a code in neither gives an empty answer. '1.1.01' is found on the second
// try, while '9' appears in the tree but comes from no table.
TEST_F(Arbol, CodeAcceptedFromCostCentresThenAccountsElseEmpty)
{
    struct Caso {
        const char* sql;
        const char* clave;
        const char* esperado;
    } casos[] = {
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", "A10", "10"},
        {"SELECT Codigo, Descripcion FROM MA_CUENTAS", "A1.1.01", "1.1.01"},
        {"SELECT '9' AS CODIGO, 'NADA' AS DESCRIPCION", "A9", ""},
        // The root gives the empty code, which no table holds.
        {"SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", "A", ""},
    };
    for (const Caso& c : casos) {
        const QString valor = buscar(c.sql, "CODIGO", false, [&](Lib_FrmCons3Tree& w) {
            elegir(w, c.clave);
            w.CmdAceptar->click();
        });
        EXPECT_EQ(valor, c.esperado) << c.sql;
    }
}

TEST_F(Arbol, ServerSearchNarrowsTheRows)
{
    buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", "CODIGO", false,
           [](Lib_FrmCons3Tree& w) {
               // Eleven cost centres and the root.
               EXPECT_EQ(w.nodos().size(), 12);
               w.CmbSearch.first()->setEditText("pla");
               EXPECT_TRUE(w.CmbSearch_KeyDown(Qt::Key_F5));
               QStringList claves;
               for (QTreeWidgetItem* n : w.nodos())
                   claves << Lib_FrmCons3Tree::claveDe(n);
               // Only PLANTA and PLAYA contain "pla". The tree is rebuilt from those rows alone,
               // so 201 now hangs directly under 2, its usual parent 20 not having been loaded.
               EXPECT_EQ(claves.join(','), "A,A2,A201");
               EXPECT_EQ(padreDe(w, "A201"), "A2");
               // The narrowed statement replaces the window's Sql, so another F5 would narrow
               // these rows further.
               EXPECT_EQ(w.Sql, "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO  where Descripcion "
                                "like '%pla%' ORDER BY CODIGO");
               w.CmdCancelar->click();
           });
}

TEST_F(Arbol, TickingCopiesTheMarkSixLevelsDown)
{
    gConsultas().Checks = true;
    cuandoSeMuestre<Lib_FrmCons3Tree>([](Lib_FrmCons3Tree& w) {
        w.nodo("A2")->setCheckState(0, Qt::Checked);
        // Six levels below "A2" take its mark, down to "A2011111"; "A20111111" is the seventh and
        // stays clear.
        for (const char* clave : {"A2", "A20", "A201", "A2011", "A20111", "A201111", "A2011111"})
            EXPECT_EQ(w.nodo(clave)->checkState(0), Qt::Checked) << clave;
        EXPECT_EQ(w.nodo("A20111111")->checkState(0), Qt::Unchecked);
        EXPECT_EQ(w.nodo("A1")->checkState(0), Qt::Unchecked);
        // Clearing a mark is copied downwards in the same way but never upwards: "A20111" loses
        // its mark while "A201" keeps it.
        w.nodo("A2011")->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(w.nodo("A20111")->checkState(0), Qt::Unchecked);
        EXPECT_EQ(w.nodo("A201")->checkState(0), Qt::Checked);
        w.CmdAceptar->click();
    });
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "CODIGO";
    QString busqueda, where;
    c.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", nullptr, "",
                     busqueda, where, "", true);
    EXPECT_EQ(c.ValorDevuelto, "");
    ASSERT_TRUE(c.Valores);
    // What remains ticked after both steps, in tree order: the branch from 2011 down was cleared
    // again.
    EXPECT_EQ(c.Valores->join(','), "2,20,201");
}

// With IDPOSICION as the answer column the ticked codes are looked up in MA_POSICIONES. P9 exists
// only in the UNION, so it can be ticked but is dropped on accepting.
TEST_F(Arbol, TickedPositionsAreCheckedAgainstTheirTable)
{
    gConsultas().Checks = true;
    cuandoSeMuestre<Lib_FrmCons3Tree>([](Lib_FrmCons3Tree& w) {
        w.nodo("AP1")->setCheckState(0, Qt::Checked);
        w.nodo("AP9")->setCheckState(0, Qt::Checked);
        w.CmdAceptar->click();
    });
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "IDPOSICION";
    QString busqueda, where;
    c.ConsultaSearch("SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES UNION SELECT 'P9', 'X'",
                     nullptr, "", busqueda, where, "", true);
    ASSERT_TRUE(c.Valores);
    EXPECT_EQ(c.Valores->join(','), "P1");
}

// A cancel leaves Valores null. Accepting with an answer column that has no master table to look
// in, such as DESCRIPCION, gives an empty text even with a real node selected.
TEST_F(Arbol, CancelLeavesNoCollectionAndOtherColumnsNoAnswer)
{
    buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", "CODIGO", false,
           [](Lib_FrmCons3Tree& w) { w.CmdCancelar->click(); });
    EXPECT_FALSE(gConsultas().Valores);
    const QString valor = buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", "DESCRIPCION", false,
                                 [](Lib_FrmCons3Tree& w) {
                                     elegir(w, "A10");
                                     w.CmdAceptar->click();
                                 });
    EXPECT_EQ(valor, "");
}

// The root is there even when the statement returns no row. Accepting it gives the empty code, and
// so an empty answer.
TEST_F(Arbol, EmptyResultShowsOnlyTheRoot)
{
    const QString valor = buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE 1 = 0", "CODIGO",
                                 false, [](Lib_FrmCons3Tree& w) {
                                     EXPECT_EQ(w.nodos().size(), 1);
                                     elegir(w, "A");
                                     w.CmdAceptar->click();
                                 });
    EXPECT_EQ(valor, "");
}

TEST_F(Arbol, RepeatedCodeIsReportedAndIgnoredRowLeftOut)
{
    testsupport::dialogs().answer(ui::vbIgnore, "La clave ya está en la colección");
    // UNION ALL keeps both rows with code '1'. They would share the key "A1", so the second raises
    // the message, and Ignore skips that row and goes on with the load.
    buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO = '1' UNION ALL "
           "SELECT '1', 'OTRA'",
           "CODIGO", false, [](Lib_FrmCons3Tree& w) {
               // The root and the first row with code '1'.
               EXPECT_EQ(w.nodos().size(), 2);
               w.CmdCancelar->click();
           });
}

} // namespace

namespace
{

TEST_F(Arbol, RejectedStatementIsReportedAndTheTreeKeepsItsRoot)
{
    // The data layer's box first, then the builder's on the unopened recordset.
    testsupport::dialogs().answer(ui::vbAbort, "Ha ocurrido");
    testsupport::dialogs().answer(ui::vbIgnore, "Ha ocurrido");
    // The window opens in spite of both errors, with the root alone, and has to be cancelled for
    // the call to return.
    buscar("SELECT CODIGO, DESCRIPCION FROM NO_EXISTE", "CODIGO", false, [](Lib_FrmCons3Tree& w) {
        EXPECT_EQ(w.nodos().size(), 1);
        w.CmdCancelar->click();
    });
    const QList<ui::DialogRecord>& vistos = testsupport::dialogs().shown();
    // Checks the number before reading the two records, whose titles name the routine that
    // reported each failure and so fix their order.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos.at(0).title.contains("AbrirRecordset")) << vistos.at(0).title.toStdString();
    EXPECT_TRUE(vistos.at(1).title.contains("ArmarTreeVAutomatico"))
        << vistos.at(1).title.toStdString();
}

} // namespace

namespace
{

TEST_F(Arbol, EnterAcceptsEscapeCancelsF5FromTheSearchBox)
{
    const QString valor = buscar(
        "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", "CODIGO", false, [](Lib_FrmCons3Tree& w) {
            // Keys go to the line edit inside the combo box, which is what holds the typing;
            // "faena" selects code 20 by its description.
            QTest::keyClicks(w.CmbSearch.first()->lineEdit(), "faena");
            EXPECT_EQ(Lib_FrmCons3Tree::claveDe(w.TreeV->currentItem()), "A20");
            QTest::keyClick(w.CmbSearch.first()->lineEdit(), Qt::Key_Down);
            // Down passes the focus to the tree. A widget has focus only in an active window,
            // which the offscreen platform may not provide, so an inactive window is let through.
            EXPECT_TRUE(w.TreeV->hasFocus() || !w.isActiveWindow());
            QTest::keyClick(w.TreeV, Qt::Key_Return);
        });
    EXPECT_EQ(valor, "20");
    const QString cancelado = buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", "CODIGO", false,
                                     [](Lib_FrmCons3Tree& w) {
                                         // A real node is selected, so the empty answer and the
                                         // missing collection come from Escape alone.
                                         w.TreeV->setCurrentItem(w.nodo("A10"));
                                         QTest::keyClick(w.TreeV, Qt::Key_Escape);
                                     });
    EXPECT_EQ(cancelado, "");
    EXPECT_FALSE(gConsultas().Valores);
    buscar("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", "CODIGO", false,
           [](Lib_FrmCons3Tree& w) {
               QTest::keyClicks(w.CmbSearch.first()->lineEdit(), "venta");
               QTest::keyClick(w.CmbSearch.first()->lineEdit(), Qt::Key_F5);
               // VENTAS and the root: the F5 search ran on the server, and the box was emptied
               // afterwards.
               EXPECT_EQ(w.nodos().size(), 2);
               EXPECT_EQ(w.CmbSearch.first()->currentText(), "");
               w.CmdCancelar->click();
           });
}

TEST_F(Arbol, TheTreeWindowShowsEveryTextWhole)
{
    buscar("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", "IDFAMILIA", false,
           [](Lib_FrmCons3Tree& w) {
               // Opens all branches first, so that the texts of the child nodes are on show when
               // the widths are checked.
               w.TreeV->expandAll();
               testsupport::expectWholeTexts(&w, QStringLiteral("arbol"));
               w.close();
           });
}

} // namespace
