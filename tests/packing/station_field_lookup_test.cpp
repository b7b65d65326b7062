// The field look-up (F5 / "Consultar") driven through the offscreen look-up window: pieces of
// either species, products and orders reach their field and its validation; a cancel, a field
// without tag and a half whose code cannot be built change nothing.
#include "station_grid_fixture.h"
#include "station_lookup_window.h"

#include "lookup/lista_consulta.h"
#include "packing/station/station_keys.h"
#include "support/window_fit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace
{

using estaciontest::alMostrarse;
using estaciontest::elegir;
using estaciontest::filasDe;
using estaciontest::Planta;
using lookup::Lib_FrmCons3;

// Drives the station window's look-up over a plant seeded with rows to offer and near misses that
// one filter must drop. A test picks the species where it matters, names the field with enfocar
// and arms alMostrarse with the operator's answer. Only then does it start the look-up, by F5, the
// button or Consultar, because the window is answered while that call is still running. What was
// chosen is then read back from the field, the piece list and the database.
class Consulta : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        articulo("COC", "CUARTO CENTRAL", "  OV", "   O");
        articulo("1010", "BIFE ANGOSTO", "  DV", "   B");
        articulo("1020", "LOMO", "  DV", "   B");
        // Same boning type as the two cuts above but item C, so the bovine product list proves
        // that it filters by item as well as by type.
        articulo("1030", "OTRO RUBRO", "  DV", "   C");
        sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TipoDesposte', "
            "'DV')");
        // Weight list of lot 100: animals 1 and 2.
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (100, 7, 1, 20, 21, 'CO')");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (100, 7, 2, 22, 23, 'CO')");
        articulo("CO", "CORDERO", "  OV", "   O");
        // Stock halves: free ones of animals 1 and 2 (newest: 2's left), one too light, one of
        // another category, one taken, and one without its weight-list row.
        stock(1, "D", "'2024-05-01'", 20, "CO", "NULL");
        // Rows are read back by ID: the ovine test expects this half to be ID 2 and the order test
        // takes the one above as ID 1, so new halves belong after these.
        stock(2, "I", "'2024-05-03'", 23, "CO", "''");
        // This half and the next two are dated after animal 2's left half, so any that slipped
        // through the filters would head the newest-first list.
        stock(1, "I", "'2024-05-04'", 1, "CO", "NULL");
        stock(2, "D", "'2024-05-05'", 22, "VAQ", "NULL");
        stock(1, "D", "'2024-05-06'", 20, "OV", "'77'");
        // Sequence 9 has no weight-list row on sheet 7. The half is still offered, and only
        // choosing it shows that no piece code can be built.
        stock(9, "D", "'2024-05-02'", 30, "BR", "NULL");
        // Cuts: a free one, a light one and a taken one.
        sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, IDARTICULO, "
            "FechaElaboracion) VALUES (200, 9, 1, 30.5, '1010', '2024-05-01')");
        // Newer than the free cut and of the same article, so its weight is what must keep it off
        // the list.
        sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, IDARTICULO, "
            "FechaElaboracion) VALUES (200, 9, 2, 0.5, '1010', '2024-05-02')");
        sql("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, IDARTICULO, "
            "FechaElaboracion, IDCOMPROBANTE, TC) VALUES (200, 9, 3, 30, '1010', '2024-05-03', "
            "'77', 'EMP')");
        w->InicializaListV();
        // The field and the model are each put on order 55. A half loaded later is marked with
        // that number in NROREMITO.
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("55"));
        w->modelo().cargar(55);
        w->modelo().fijarLimites(0.5, 600);
    }
    // A box of the order chosen in the grid: the next weighing would rewrite it.
    void armarReescritura()
    {
        sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, IDARTICULO) VALUES "
            "(55, 1, 20, '1010')");
        // The box went in by plain SQL, so the model rereads its boxes before one can be chosen by
        // ID.
        w->modelo().leerCajas();
        ASSERT_TRUE(w->modelo()
                        .elegirCaja(valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt())
                        .acepto());
        // Without this check, a later expectation that the mode has ended could pass although it
        // never began.
        ASSERT_TRUE(w->ModoModificacion());
    }
    // The date and the remito go into the statement as given, so callers supply the SQL quotes or
    // NULL themselves; category and side are quoted here. For example, stock(1, "D",
    // "'2024-05-01'", 20, "CO", "NULL") ends in VALUES (100, 7, 1, 'CO', 'D', 20, '2024-05-01',
    // NULL). Note that the category comes before the side in the statement but after it in the
    // parameters.
    static void stock(int secuencia, const char* lado, const char* fecha, double kg,
                      const char* categoria, const char* remito)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, "
                           "CATEGORIA, LADO, KG, FECHA, NROREMITO) VALUES (100, 7, %1, '%2', "
                           "'%3', %4, %5, %6)")
                .arg(secuencia)
                .arg(QLatin1String(categoria), QLatin1String(lado))
                .arg(kg)
                .arg(QLatin1String(fecha), QLatin1String(remito))
                .toUtf8()
                .constData());
    }
    // The field had the focus last.
    void enfocar(int indice) { w->ControlActual = campo(indice); }
};

// Of the six halves three remain, dated 3, 2 and 1 May, which gives the expected order: animal 2's
// left, the BR one, animal 1's right.
TEST_F(Consulta, OvinePieceListOffersFreeHalvesNewestFirstAndLoadsTheChosenHalf)
{
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    enfocar(frmEmpaque2024::kPieza);
    QStringList vistas;
    alMostrarse([&](Lib_FrmCons3& v) {
        for (const QString& f : filasDe(v))
            vistas << f.section(u'|', 0, 3); // categoria, secuencia, lado, kg
        // Column 2, counted from 0, is the side, and just one offered half is a left one.
        elegir(v, 2, QStringLiteral("I"));
    });
    w->Form_KeyDown(teclas::kF5, 0);
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("CO|2|I|23"), QStringLiteral("BR|9|D|30"),
                                   QStringLiteral("CO|1|D|20")}));
    // Animal 2 is weight-list row 2: its left half is "I2", identified, marked and listed.
    EXPECT_EQ(listados(), QStringList{QStringLiteral("I2")});
    // Choosing the half also takes it for order 55 in the stock table, beyond listing it in the
    // window.
    EXPECT_EQ(lang::textOf(valor("SELECT NROREMITO FROM V_MV_TROPA_STOCK WHERE ID = 2")),
              QStringLiteral("55"));
}

TEST_F(Consulta, HalfWithoutItsWeightListRowLeavesThePieceFieldUnchanged)
{
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    enfocar(frmEmpaque2024::kPieza);
    // A text already in the field makes both an overwrite and a clearing visible.
    campo(frmEmpaque2024::kPieza)->setText(QStringLiteral("D77"));
    alMostrarse([](Lib_FrmCons3& v) { elegir(v, 0, QStringLiteral("BR")); });
    w->Consultar();
    EXPECT_EQ(campo(frmEmpaque2024::kPieza)->text(), QStringLiteral("D77"));
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

TEST_F(Consulta, CancelledLookUpsChangeNothingOnEitherSpecies)
{
    for (bool ovino : {true, false}) {
        SCOPED_TRACE(ovino);
        w->modelo().elegirEspecie(ovino ? estacion::Especie::Ovina : estacion::Especie::Bovina);
        enfocar(frmEmpaque2024::kPieza);
        campo(frmEmpaque2024::kPieza)->setText(QStringLiteral("abc"));
        // The answer is armed anew on each pass, as each pass opens its own look-up window.
        alMostrarse([](Lib_FrmCons3& v) { v.CmdCancelar_Click(); });
        w->CmdConsulta_Click();
        EXPECT_EQ(campo(frmEmpaque2024::kPieza)->text(), QStringLiteral("abc"));
    }
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

TEST_F(Consulta, BovinePieceListOffersFreeCutsAndLoadsTheChosenCut)
{
    // No species is chosen first, so this test relies on the model starting as bovine.
    enfocar(frmEmpaque2024::kPieza);
    QStringList vistas;
    alMostrarse([&](Lib_FrmCons3& v) {
        vistas = filasDe(v);
        elegir(v, 7, QStringLiteral("1"));
    });
    w->Consultar();
    // Stops the test here if the list is empty, since the next line reads its first row.
    ASSERT_EQ(vistas.size(), 1);
    // The stored 30.5 is shown with a decimal comma.
    EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("1010|1|C|30,5"))) << vistas[0].toStdString();
    EXPECT_EQ(listados(), QStringList{QStringLiteral("C1")});
}

TEST_F(Consulta, ProductLookUpsWriteAndValidateTheProductField)
{
    // Ovine: the option menu; its code goes into the field and is validated.
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    // Starts in rewrite mode so that the look-up can be seen to end it.
    armarReescritura();
    enfocar(frmEmpaque2024::kCategoria);
    alMostrarse([](Lib_FrmCons3& v) {
        for (int r = 0; r < v.ListView1->filas(); ++r)
            if (v.ListView1->texto(r, 0).contains(QStringLiteral("CUARTO CENTRAL"))) {
                v.ListView1->seleccionar(r);
                v.CmdAceptar_Click();
                return;
            }
        // If the option is not on the menu the window must still be closed, or the look-up would
        // never return; the field check below then fails.
        v.CmdCancelar_Click();
    });
    w->Consultar();
    EXPECT_FALSE(w->ModoModificacion());
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), QStringLiteral("COC"));
    EXPECT_EQ(w->lblCategoria->text(), QStringLiteral("CUARTO CENTRAL"));

    // Bovine: the articles of the boning type and item "B".
    w->modelo().elegirEspecie(estacion::Especie::Bovina);
    // The ovine look-up ended the rewrite mode, so the box is chosen again to test the bovine one
    // from the same state.
    w->modelo().elegirCaja(valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt());
    ASSERT_TRUE(w->ModoModificacion());
    enfocar(frmEmpaque2024::kCategoria);
    QStringList vistas;
    alMostrarse([&](Lib_FrmCons3& v) {
        vistas = filasDe(v);
        v.CmdCancelar_Click();
    });
    w->Consultar();
    // The mode ends even though this look-up was cancelled; only the field keeps its value.
    EXPECT_FALSE(w->ModoModificacion());
    EXPECT_EQ(vistas,
              (QStringList{QStringLiteral("1010|BIFE ANGOSTO"), QStringLiteral("1020|LOMO")}));
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), QStringLiteral("COC"));
    alMostrarse([](Lib_FrmCons3& v) { elegir(v, 0, QStringLiteral("1020")); });
    w->Consultar();
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), QStringLiteral("1020"));
    EXPECT_EQ(w->lblCategoria->text(), QStringLiteral("LOMO"));
}

TEST_F(Consulta, ChosenOrderFillsTheOrderFieldAndOpensTheOrder)
{
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, CONTROLADOPOR, FECHA_INICIO) VALUES "
        "(54, 'COC', '2024-05-01')");
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, CONTROLADOPOR, FECHA_INICIO) VALUES "
        "(56, 'COT', '2024-05-02')");
    // Order 56 holds animal 1's right half.
    sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = '56', TC = 'EMP' WHERE ID = 1");
    // Stock row 1 now belongs to order 56, so opening that order must list it as "D1": right side,
    // weight-list row 1.
    enfocar(frmEmpaque2024::kIdPreparacion);
    QStringList vistas;
    alMostrarse([&](Lib_FrmCons3& v) {
        vistas = filasDe(v);
        elegir(v, 0, QStringLiteral("56"));
    });
    w->Consultar();
    // Order 55 has no header row in the table, so only 54 and 56 are offered.
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_TRUE(vistas[1].startsWith(QStringLiteral("56|COT|"))) << vistas[1].toStdString();
    EXPECT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), QStringLiteral("56"));
    EXPECT_EQ(listados(), QStringList{QStringLiteral("D1")});
}

// Every header and cell of the piece look-ups of both species and of the order look-up shows
// whole: a one-character column ("LADO") or a number column narrower than its name
// ("IDPREPARACION") cuts its header.
TEST_F(Consulta, LookUpColumnsShowTheirHeadersAndCellsWhole)
{
    // Gives the order look-up a row to show; the fixture writes no order header itself.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, CONTROLADOPOR, FECHA_INICIO) VALUES "
        "(54, 'COC', '2024-05-01')");
    // The name labels the failing case in the trace and also forms the picture's file name.
    struct Caso {
        const char* nombre;
        estacion::Especie especie;
        int campo;
    };
    const Caso casos[] = {
        {"pieza_ovina", estacion::Especie::Ovina, frmEmpaque2024::kPieza},
        {"pieza_bovina", estacion::Especie::Bovina, frmEmpaque2024::kPieza},
        {"pedidos", estacion::Especie::Bovina, frmEmpaque2024::kIdPreparacion},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        w->modelo().elegirEspecie(c.especie);
        enfocar(c.campo);
        QStringList cortados;
        int filas = 0;
        // Rows and cut texts are gathered while the window is up and before it is cancelled; the
        // checks follow once the look-up has returned.
        alMostrarse([&](Lib_FrmCons3& v) {
            filas = v.ListView1->filas();
            cortados = testsupport::cutTexts(&v);
            testsupport::saveWindowPicture(&v, QStringLiteral("consulta_") +
                                                   QString::fromLatin1(c.nombre));
            v.CmdCancelar_Click();
        });
        w->Form_KeyDown(teclas::kF5, 0);
        // An empty list would leave only the headers to measure, and the cells would pass
        // untested.
        EXPECT_GT(filas, 0);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u'\n').toStdString();
    }
}

TEST_F(Consulta, NoFocusedFieldOrNoTagShowsNothing)
{
    // A look-up window showing here would be answered by nobody: make any one fail the test.
    int ventanas = 0;
    // A modal window runs its own event loop, and there the timer fires, counts the window and
    // hides it so that the loop can end. A stray look-up thus fails the count instead of hanging
    // the test.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++ventanas;
            m->hide();
        }
    });
    vigia.start(5);
    // Nothing has called enfocar yet, so this is the case without a focused field; the two calls
    // below have a control but no look-up for it.
    w->Form_KeyDown(teclas::kF5, 0);
    enfocar(frmEmpaque2024::kKilos);
    w->Consultar();
    w->ControlActual = w->txtEdit;
    w->Consultar();
    EXPECT_EQ(ventanas, 0);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

} // namespace
