// The cut list and the product list: their entries for each species and boning type, the code
// that choosing an entry puts into the product field, and the order's stored cut code applied.
#include "station_grid_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace
{

using estaciontest::Planta;

// The window reads a cut's code from the last ten characters, trimmed. Nine spaces stand between
// the separator and "6C", so those ten are eight spaces and the code, and the separator stays out.
// Keep at least eight spaces when editing this text.
const QString kEntradaSeisCortes = QStringLiteral(
    "CARCASA OVINA CONGELADA EN 6 CORTES                                                      "
    "         \u00a6         6C");
// The " - " here starts after 60 characters. That distance matters when this entry is picked in
// the product list, where the dash is looked for near the start.
const QString kEntradaTresCortes = QStringLiteral(
    "CORTE EN CUARTOS (3 PARTES) CUARTO DELANTERO/TRASERO/CENTRAL - CORTES OVINOS CON HUESO      "
    "      \u00a6         3C");

// Seeds a small article table for the list tests. Codes, types and groups are stored padded on the
// left while the tests expect trimmed text, so matching despite the padding is part of what is
// tested.
class Listas : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        articulo("1010", "  BIFE ANGOSTO ", "  DV", "   B");
        articulo("123456789012", "LOMO ENTERO", "  DV", "   B");
        articulo("2020", "HUESO", "  DV", "   O");
        articulo("3030", "GRASA", " MND", "   O");
        // Type XX gets no description row below, so this article shows up just where the list is
        // not restricted by boning type, although its group is B.
        articulo("4040", "CORAZON", "  XX", "   B");
        sql("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('  DV', 'DESPOSTE "
            "VACUNO')");
        sql("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES (' MND', 'MENUDENCIAS')");
    }
    // Adds the key without removing an earlier one, so a test that changes the type must delete
    // the old row first. The value goes into the SQL text unescaped: a quote has to be passed
    // doubled.
    static void tipoDesposte(const char* tipo)
    {
        sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'TipoDesposte', '%1')")
                .arg(QString::fromUtf8(tipo))
                .toUtf8()
                .constData());
    }
    QStringList entradas(const QComboBox* c) const
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    QStringList entradas(const QListWidget* c) const
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->item(i)->text();
        return l;
    }
    QString producto() const { return campo(frmEmpaque2024::kCategoria)->text(); }
};

TEST_F(Listas, OvineCutListHoldsTheTwoFixedEntriesAndTheProductListACopy)
{
    // The species comes before the load because it decides which cut list is filled.
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->CargarProductos();
    EXPECT_EQ(entradas(w->cmbCortes), (QStringList{kEntradaSeisCortes, kEntradaTresCortes}));
    EXPECT_EQ(kEntradaSeisCortes.length(), 110);
    EXPECT_EQ(entradas(w->LstProductos), entradas(w->cmbCortes));
    // Loading selects nothing.
    EXPECT_EQ(w->cmbCortes->currentIndex(), -1);
    EXPECT_EQ(producto(), "");

    // Changing the index runs the window's own handler, which fills both the product field and the
    // label.
    w->cmbCortes->setCurrentIndex(0);
    EXPECT_EQ(producto(), "6C");
    EXPECT_EQ(w->lblCategoria->text(), kEntradaSeisCortes);

    // An entry copied from the cut list holds no " - " in its first 50 characters.
    w->LstProductos->setCurrentRow(1);
    EXPECT_EQ(producto(), "6C");
}

TEST_F(Listas, BovineCutListHoldsTheBoningTypesArticlesOfGroupB)
{
    tipoDesposte("DV");
    w->CargarProductos();
    // The name is padded to 100 characters, then come the separator, ten spaces and the code: 115
    // in total here. The last ten are six spaces and "1010", which trim to "1010".
    const QString bife = QStringLiteral("BIFE ANGOSTO").leftJustified(100, u' ') +
                         QStringLiteral("\u00a6          1010");
    const QString lomo = QStringLiteral("LOMO ENTERO").leftJustified(100, u' ') +
                         QStringLiteral("\u00a6          123456789012");
    // Article 2020 has the right type but group O, and 4040 has group B but another type, so both
    // stay out. The comparison also fixes the order of the entries.
    EXPECT_EQ(entradas(w->cmbCortes), (QStringList{bife, lomo}));
    EXPECT_EQ(entradas(w->LstProductos), entradas(w->cmbCortes));

    // A twelve-character code is shown whole but gives only its last ten.
    w->cmbCortes->setCurrentIndex(1);
    EXPECT_EQ(producto(), "3456789012");
    EXPECT_EQ(w->lblCategoria->text(), lomo);
    w->cmbCortes->setCurrentIndex(0);
    EXPECT_EQ(producto(), "1010");
}

TEST_F(Listas, BoningTypeWithoutGroupBLeavesTheCutListEmptyAndTheProductListAsItWas)
{
    // The one article of this type, 3030, is in group O, so the cut list has nothing to show.
    tipoDesposte("MND");
    // A marker entry: if the empty cut list were copied over, it would disappear.
    w->LstProductos->addItem(QStringLiteral("9090 - ANTERIOR"));
    w->CargarProductos();
    EXPECT_EQ(w->cmbCortes->count(), 0);
    EXPECT_EQ(entradas(w->LstProductos), QStringList{"9090 - ANTERIOR"});
}

TEST_F(Listas, BoningTypeEntersTheStatementAsALiteral)
{
    // SQL turns the doubled quote into one, so the stored type is D'V. Pasted raw into a
    // statement, that quote would end the literal early and leave an error on the connection,
    // which the last check looks for.
    tipoDesposte("D''V");
    w->CargarProductos();
    EXPECT_EQ(w->cmbCortes->count(), 0);
    w->cargarArticulos();
    EXPECT_EQ(w->LstProductos->count(), 0);
    EXPECT_EQ(core::gDB().gCnn.Errors().Count(), 0);
}

TEST_F(Listas, ChoosingAnotherCutSendsTheFocusToThePiecesField)
{
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->CargarProductos();
    // Qt gives no focus to a field inside a disabled container, so the frame must be enabled
    // before focus can be tested.
    w->FrmBalanza->setEnabled(true); // as after an accepted piece
    w->show();
    w->activateWindow();
    w->cmbCortes->setCurrentIndex(0);
    // Focus is parked on kPieza, a different field from kPiezas, so that a move caused by the
    // repeated click would be noticed.
    campo(frmEmpaque2024::kPieza)->setFocus();
    // The same cut again: the focus stays.
    w->cmbCortes_Click();
    EXPECT_FALSE(campo(frmEmpaque2024::kPiezas)->hasFocus());
    w->cmbCortes->setCurrentIndex(1);
    // Waits up to two seconds, since window activation and focus changes may need the event loop
    // to run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == campo(frmEmpaque2024::kPiezas); }, 2000));
    EXPECT_EQ(producto(), "3C");
}

TEST_F(Listas, TypedShortTextChangesNothing)
{
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->CargarProductos();
    // A cut chosen before: its code and its entry as the product's label.
    w->cmbCortes->setCurrentIndex(0);
    ASSERT_EQ(producto(), "6C");
    const QString antes = w->lblCategoria->text();
    // Without this, the later label comparison could pass with two empty texts.
    ASSERT_FALSE(antes.isEmpty());
    // Exactly ten characters is the longest text still ignored here.
    w->cmbCortes->lineEdit()->setText(QStringLiteral("1234567890"));
    w->cmbCortes_Change();
    EXPECT_EQ(producto(), "6C");
    EXPECT_EQ(w->lblCategoria->text(), antes);
    // Trimmed, this is 19 characters, long enough to count. Its last ten are six spaces and
    // "1234", which gives the product, and the whole trimmed text becomes the label.
    w->cmbCortes->lineEdit()->setText(QStringLiteral("  CUADRIL        1234"));
    w->cmbCortes_Change();
    EXPECT_EQ(producto(), "1234");
    EXPECT_EQ(w->lblCategoria->text(), "CUADRIL        1234");
}

TEST_F(Listas, ProductListShowsTheArticlesOfTheBoningTypeAndGroupO)
{
    struct Caso {
        const char* tipo; // nullptr: no such key
        const char* titulo;
        QStringList lista;
    };
    // A blank type and a missing key mean the same: no restriction, so articles of both groups and
    // of the undescribed type XX are listed.
    const Caso casos[] = {
        {"DV", "Mostrando DESPOSTE VACUNO", {"2020 - HUESO"}},
        {"MND", "Mostrando MENUDENCIAS", {}},
        {"  ",
         "Mostrando Todos los Articulos",
         {"1010 - BIFE ANGOSTO", "123456789012 - LOMO ENTERO", "2020 - HUESO", "3030 - GRASA",
          "4040 - CORAZON"}},
        {nullptr,
         "Mostrando Todos los Articulos",
         {"1010 - BIFE ANGOSTO", "123456789012 - LOMO ENTERO", "2020 - HUESO", "3030 - GRASA",
          "4040 - CORAZON"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo ? c.tipo : "(none)");
        // Clears the key left by the previous round; otherwise the nullptr case would still find
        // one.
        sql("DELETE FROM TA_CONFIGURACION");
        if (c.tipo)
            tipoDesposte(c.tipo);
        // A leftover entry that must be gone afterwards, which shows that the list is emptied
        // before it is filled.
        w->LstProductos->addItem(QStringLiteral("previo"));
        w->cargarArticulos();
        EXPECT_EQ(w->lblArticulos->text(), QString::fromUtf8(c.titulo));
        QStringList esperada = c.lista;
        QStringList vista = entradas(w->LstProductos);
        // Both sides are sorted because the order of the articles is not part of this test.
        esperada.sort();
        vista.sort();
        EXPECT_EQ(vista, esperada);
    }

    // A piece whose category reads "." leaves the list alone.
    articulo(".", "SIN CORTE", "", "   B");
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, CONTROLADOPOR) VALUES (30, '')");
    sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
        "VALUES (101, 1, 1, 120, 118, '.')");
    sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, LADO) "
        "VALUES (1, 101, '.', 1, 120, 'D')");
    w->modelo().elegirEspecie(estacion::Especie::Bovina);
    w->modelo().cargar(30);
    // The piece code is the side letter, matching LADO in the stock row, followed by the ID the
    // database gave the romaneo row, so it has to be read back after the insert.
    const QString codigo =
        QStringLiteral("D") + lang::textOf(valor("SELECT ID FROM V_MV_TROPA_ROMANEO"));
    ASSERT_TRUE(w->modelo().identificarPieza(estacion::leerCodigoPieza(codigo)).acepto());
    w->LstProductos->addItem(QStringLiteral("previo"));
    const int antes = w->LstProductos->count();
    w->cargarArticulos();
    EXPECT_EQ(w->LstProductos->count(), antes);
}

TEST_F(Listas, ChoosingAProductPutsItsCodeIntoTheProductField)
{
    tipoDesposte("DV");
    w->cargarArticulos();
    w->FrmBalanza->setEnabled(true); // as after an accepted piece
    w->show();
    w->activateWindow();
    // The click validates the product: a bovine product outside group "B" is told.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("VALORES NO PERMITIDOS"));
    // With type DV the list holds just "2020 - HUESO", so row 0 is that article and its code is
    // the part before the dash.
    w->LstProductos->setCurrentRow(0);
    EXPECT_EQ(producto(), "2020");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == campo(frmEmpaque2024::kKilos); }, 2000));
}

TEST_F(Listas, StoredCutCodeSelectsTheEntryAndSetsTheSpecies)
{
    // `antes` says whether ovine is chosen before the order is loaded, and `ovino` whether it must
    // hold at the end. Where the two differ, the stored code has changed the species: "6C" turns
    // bovine into ovine, and the unknown "9Z" turns ovine into bovine.
    struct Caso {
        const char* guardado;
        int indice;
        const char* productoEsperado;
        bool antes;
        bool ovino;
    };
    // The order loaded with its stored cut code: a cut code tells the species; "EMPAQUE" (an
    // open order) and "*" tell none, so the species chosen holds.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, CONTROLADOPOR) VALUES (30, '')");
    for (const Caso& c :
         {Caso{"6C", 0, "6C", false, true}, Caso{" 3c ", 1, "", false, true},
          Caso{"EMPAQUE", -1, "", true, true}, Caso{"empaque", -1, "", false, false},
          Caso{"*", -1, "", true, true}, Caso{"9Z", -1, "", true, false}}) {
        SCOPED_TRACE(c.guardado);
        sql(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = '%1'")
                .arg(QString::fromLatin1(c.guardado))
                .toUtf8()
                .constData());
        // The order of these calls matters: loading the order may replace the species chosen here,
        // and the cut list is then filled for the resulting species. Filled earlier, it would lack
        // the ovine entries that "6C" needs.
        w->modelo().elegirEspecie(c.antes ? estacion::Especie::Ovina : estacion::Especie::Bovina);
        w->modelo().cargar(30);
        w->CargarProductos();
        // A marker value, so that an expected empty product proves the field was cleared and not
        // just left blank.
        campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("previo"));
        w->AplicarCorteGuardado();
        EXPECT_EQ(w->cmbCortes->currentIndex(), c.indice);
        EXPECT_EQ(producto(), c.productoEsperado);
        EXPECT_EQ(w->UltimoCodigoEtiqueta(), c.productoEsperado);
        EXPECT_EQ(w->EsOvino(), c.ovino);
    }

    // A blank stored code changes nothing.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET CONTROLADOPOR = '  '");
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->modelo().cargar(30);
    // Here the marker must survive: a blank code leaves the field alone, unlike "*" or "EMPAQUE",
    // which empty it.
    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("previo"));
    w->AplicarCorteGuardado();
    EXPECT_EQ(producto(), "previo");
    EXPECT_TRUE(w->EsOvino());
}

TEST_F(Listas, CodeIsFoundByTheLastTenCharactersOfLongEntriesOnly)
{
    QComboBox combo;
    // The first entry equals the code but is too short to be searched. The second has 16
    // characters ending in "6c" and matches despite the case, so the result is 1 and not 0. The
    // third has 14, and its last ten trim to "1010".
    combo.addItems({QStringLiteral("6C"), QStringLiteral("ALGO") + QString(10, u' ') + "6c",
                    QStringLiteral("OTRO") + QString(6, u' ') + "1010"});
    EXPECT_EQ(w->BuscarCodigoEnCombo(&combo, QStringLiteral("6C")), 1);
    EXPECT_EQ(w->BuscarCodigoEnCombo(&combo, QStringLiteral("1010")), 2);
    EXPECT_EQ(w->BuscarCodigoEnCombo(&combo, QStringLiteral("3C")), -1);
}

} // namespace
