// Corrections of a fixture order's boxes in the grid: selecting a box, "Reimprimir/Modificar"
// and "Borrar" keeping the grid and the table in step; the in-cell editor and its keys; and the
// edit-mode rewrite reached through "Cargar  >", with its failure changing nothing.
#include "core/datos/comunes.h"
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "station_grid_fixture.h"
#include "support/enlace_perdido.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace
{

namespace gc = grilla_cajas;

class Correcciones : public estaciontest::Empaque
{
  protected:
    void SetUp() override
    {
        Empaque::SetUp();
        if (HasFatalFailure())
            return;
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
            "('2002', 'Vacio', '1', '1')");
        // Order 15: boxes 1 to 4 shown (4 carries a voucher), 5 hidden for its blank article;
        // order 16 has a box of the same day.
        a = nuevaCaja(15, 1, 20, "1001", 2, "NULL", "NULL");
        b = nuevaCaja(15, 2, 21, "1001", 2, "NULL", "NULL");
        c = nuevaCaja(15, 3, 22, "2002", 1, "NULL", "NULL");
        d = nuevaCaja(15, 4, 23, "1001", 1, "'FAC'", "'0001-00000012'");
        oculta = nuevaCaja(15, 5, 9, "", 1, "NULL", "NULL");
        otra = nuevaCaja(16, 1, 30, "1001", 1, "NULL", "NULL");
        // Lots registered on the production day (to its last minute) and on the next one.
        sql("INSERT INTO V_MV_TROPA (IdTropa, fechahoraalta) VALUES (321, '2026-12-16 23:59:00')");
        sql("INSERT INTO V_MV_TROPA (IdTropa, fechahoraalta) VALUES (322, '2026-12-17 00:00:00')");
    }

    static int nuevaCaja(int pedido, int secuencia, double kg, const char* articulo, int bultos,
                         const char* tc, const char* comprobante)
    {
        const QString codigo =
            *articulo ? QString(21, u' ') + QString::fromUtf8(articulo) : QString();
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, "
                           "IDARTICULO, SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, "
                           "IDPREPARACION, Bultos, congelado, alvacio, TC, IdComprobante) VALUES "
                           "(7, 321, 0, %1, '%2', %3, '2026-12-16', '2026-12-16 08:00:00', 77, "
                           "%4, %5, 1, 0, %6, %7)")
                .arg(kg)
                .arg(codigo)
                .arg(secuencia)
                .arg(pedido)
                .arg(bultos)
                .arg(QString::fromUtf8(tc), QString::fromUtf8(comprobante))
                .toUtf8()
                .constData());
        return valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    }
    platform::FlexGrid& g() const { return *w->MSFlexGrid5; }
    QString celda(int r, int col) const { return g().TextMatrix(r, col); }
    void ir(int r, int col)
    {
        g().setRow(r);
        g().setCol(col);
    }
    // Opens the editor on a cell as a double click does, types a text and confirms it.
    void editar(int r, int col, const QString& texto)
    {
        ir(r, col);
        w->MSFlexGrid5_DblClick();
        ASSERT_TRUE(!w->txtEdit->isHidden());
        w->txtEdit->setText(texto);
        w->txtEdit_KeyDown(13, 0);
    }
    static QVariant fin(int tropa)
    {
        return valor(QStringLiteral("SELECT FECHAHORAFINMENUDENCIA FROM V_MV_TROPA WHERE IdTropa "
                                    "= %1")
                         .arg(tropa)
                         .toUtf8()
                         .constData());
    }
    // The rewrite wrote nothing after box a's weight was edited to 30,5: box a keeps its weight
    // and box c its row, the lots their stamp; the grid keeps the edit and its `filas` rows, and
    // the confirmation can be tried again.
    void nadaReescrito(int filas)
    {
        EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 20);
        EXPECT_FALSE(caja(c).isEmpty());
        EXPECT_TRUE(lang::isNull(fin(321)));
        EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("30,5"));
        EXPECT_EQ(g().Rows(), filas);
        EXPECT_TRUE(w->cmdConfirmar->isEnabled());
        EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
    }
    // Edit mode on order 15, reached as the operator does: a piece through "Cargar  >".
    void modoEdicion()
    {
        w->modelo().fijarModo(estacion::Modo::Edicion);
        identificar(QStringLiteral("D1"));
        ASSERT_TRUE(w->cmdConfirmar->isEnabled());
        w->cargaTropa();
        ASSERT_EQ(g().Rows(), 6);
    }

    int a = 0, b = 0, c = 0, d = 0, oculta = 0, otra = 0;
};

TEST_F(Correcciones, EditModeRewritesExactlyTheEditedBoxesOfTheOrder)
{
    modoEdicion();
    editar(1, gc::kKg, QStringLiteral("30,5"));
    editar(2, gc::kBultos, QStringLiteral("5"));
    editar(2, gc::kObservaciones, QStringLiteral("golpe en la tapa"));
    ir(3, gc::kKg);
    w->MsflexKey(w->MSFlexGrid5, 46); // box c leaves the grid
    ASSERT_EQ(celda(3, gc::kId), QString::number(d));

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    w->cmdConfirmar->click();

    const QVariantMap fa = caja(a), fb = caja(b), fd = caja(d);
    EXPECT_DOUBLE_EQ(fa["KG"].toDouble(), 30.5);
    EXPECT_EQ(fa["SECUENCIA"].toInt(), 1);
    EXPECT_EQ(fa["BULTOS"].toInt(), 2);
    EXPECT_TRUE(fa["OBSERVACIONES"].isNull());
    EXPECT_EQ(fa["CLAVEROMANEO"].toInt(), 77);
    EXPECT_EQ(fa["CONGELADO"].toInt(), 1);
    EXPECT_EQ(fa["IDPREPARACION"].toInt(), 15);
    EXPECT_DOUBLE_EQ(fb["KG"].toDouble(), 21);
    EXPECT_EQ(fb["BULTOS"].toInt(), 5);
    EXPECT_EQ(fb["OBSERVACIONES"].toString(), QStringLiteral("golpe en la tapa"));
    EXPECT_TRUE(caja(c).isEmpty());
    EXPECT_EQ(fd["SECUENCIA"].toInt(), 3);
    EXPECT_EQ(fd["IDCOMPROBANTE"].toString(), QStringLiteral("0001-00000012"));
    // The hidden box and the other order's box are untouched.
    EXPECT_EQ(caja(oculta)["SECUENCIA"].toInt(), 5);
    EXPECT_DOUBLE_EQ(caja(otra)["KG"].toDouble(), 30);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE").toInt(), 5);

    // The day's lots are stamped, the next day's is not; the screen is reset.
    EXPECT_LE(qAbs(fin(321).toDateTime().secsTo(core::FechaServidor())), 60)
        << fin(321).toString().toStdString();
    EXPECT_TRUE(lang::isNull(fin(322)));
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_FALSE(w->cmdConfirmar->isEnabled());
    EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
}

TEST_F(Correcciones, EditModeFailureChangesNothingAndKeepsTheGrid)
{
    modoEdicion();
    editar(1, gc::kKg, QStringLiteral("30,5"));
    ir(3, gc::kKg);
    w->MsflexKey(w->MSFlexGrid5, 46);
    // Another station deleted box b meanwhile: its rewrite finds no row.
    sql(QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = %1").arg(b).toUtf8().constData());

    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("No se pudo modificar la caja %1").arg(b));
    w->cmdConfirmar->click();

    nadaReescrito(5);
}

// A weight too large for any number in one row stops the whole rewrite and is told: read only up
// to that row, the rows after it would be written back as deleted. Whatever the answer, no box
// changes and the grid keeps the edits; with the weight corrected, the rewrite writes them all.
TEST_F(Correcciones, AnOverflowingWeightRewritesNoBoxAndIsTold)
{
    modoEdicion();
    editar(1, gc::kKg, QStringLiteral("30,5"));
    // The editor itself tells the weight too large, and keeps it out of the cell.
    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("El kilaje ingresado es demasiado grande: "
                                                 "99999999999999999999"));
    editar(2, gc::kKg, QStringLiteral("99999999999999999999"));
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));
    w->txtEdit_KeyDown(27, 0);
    // A cell holding such a weight all the same (none the editor lets in) stops the rewrite.
    g().setTextMatrix(2, gc::kKg, QStringLiteral("99999999999999999999"));
    // Retry meets the same weight again.
    const QList<QList<int>> respuestas = {
        {ui::vbAbort}, {ui::vbIgnore}, {ui::vbRetry, ui::vbAbort}};
    for (const QList<int>& r : respuestas) {
        SCOPED_TRACE(r.first());
        for (int respuesta : r)
            testsupport::dialogs().answer(respuesta, QStringLiteral("Desbordamiento"));
        w->cmdConfirmar->click();
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 21);
        EXPECT_FALSE(caja(d).isEmpty());
        nadaReescrito(6);
    }

    editar(2, gc::kKg, QStringLiteral("21,5"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"));
    w->cmdConfirmar->click();
    EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 30.5);
    EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 21.5);
    EXPECT_FALSE(caja(c).isEmpty());
    EXPECT_FALSE(caja(d).isEmpty());
}

TEST_F(Correcciones, EditorOpensOnlyOnEditableCellsAndItsKeysGiveBackOrDrop)
{
    w->cargaTropa();
    // Outside edit mode nothing opens; Delete still removes a grid row.
    ir(1, gc::kKg);
    w->MSFlexGrid5_DblClick();
    EXPECT_FALSE(!w->txtEdit->isHidden());

    w->modelo().fijarModo(estacion::Modo::Edicion);
    struct Caso {
        int fila;
        int columna;
        bool abre;
    };
    const Caso casos[] = {
        {1, gc::kKg, true},  {1, gc::kObservaciones, true}, {1, gc::kBultos, true},
        {1, gc::kId, false}, {1, gc::kSec, false},          {1, gc::kArticulo, false},
        {4, gc::kKg, false}, // a box with a voucher
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(testing::Message() << k.fila << "/" << k.columna);
        ir(k.fila, k.columna);
        int tecla = '7';
        w->MSFlexGrid5_KeyPress(tecla);
        EXPECT_EQ(!w->txtEdit->isHidden(), k.abre);
        if (k.abre) {
            EXPECT_EQ(w->txtEdit->text(), QStringLiteral("7"));
        }
        w->txtEdit_KeyDown(27, 0);
    }

    // A double click keeps the cell's text; a second decimal separator is dropped.
    ir(2, gc::kKg);
    w->MSFlexGrid5_DblClick();
    EXPECT_EQ(w->txtEdit->text(), QStringLiteral("21"));
    int punto = '.';
    w->txtEdit_KeyPress(punto);
    EXPECT_EQ(punto, ',');
    w->txtEdit->setText(QStringLiteral("21,5"));
    int coma = ',';
    w->txtEdit_KeyPress(coma);
    EXPECT_EQ(coma, 0);

    // Below the minimum: told, the editor stays, the cell keeps its text; Esc drops it.
    w->txtEdit->setText(QStringLiteral("3"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("menor al minimo permitido"));
    w->txtEdit_KeyDown(13, 0);
    EXPECT_TRUE(!w->txtEdit->isHidden());
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));
    w->txtEdit_KeyDown(27, 0);
    EXPECT_FALSE(!w->txtEdit->isHidden());
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21"));

    // Down gives a valid weight back and moves to the next row; the database is untouched.
    w->MSFlexGrid5_DblClick();
    w->txtEdit->setText(QStringLiteral("21,5"));
    w->txtEdit_KeyDown(40, 0);
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("21,5"));
    EXPECT_EQ(g().Row(), 3);
    EXPECT_DOUBLE_EQ(caja(b)["KG"].toDouble(), 21);

    // Insert adds an empty row below; Delete removes the current one, never the last two.
    w->MsflexKey(w->MSFlexGrid5, 45);
    EXPECT_EQ(g().Rows(), 7);
    EXPECT_TRUE(celda(4, gc::kId).isEmpty());
    w->MsflexKey(w->MSFlexGrid5, 46);
    EXPECT_EQ(g().Rows(), 6);
}

TEST_F(Correcciones, ReweighAndDeleteFromTheGridKeepGridAndTableInStep)
{
    instalarEtiquetas();
    w->cargaTropa();
    ir(1, gc::kKg);
    w->MSFlexGrid5_Click();
    EXPECT_TRUE(w->ModoModificacion());
    EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), QStringLiteral("1001 "));
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), QStringLiteral("20"));
    EXPECT_EQ(campo(frmEmpaque2024::kPiezas)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblplanilla->text(), QStringLiteral("7"));
    EXPECT_EQ(w->lblCategoria->text(), QStringLiteral("Bife angosto sin hueso"));
    EXPECT_EQ(w->prevRow(), 1);

    // Re-weighed: the table and the grid take the weight, its label is printed again.
    w->ChkImprimir->setChecked(true);
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("26"));
    w->cmdReimprimirUno->setEnabled(true);
    w->cmdReimprimirUno->click();
    EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 26);
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("26"));
    EXPECT_EQ(impresos().size(), 1);

    // The correction is done: the box is no longer chosen.
    EXPECT_FALSE(w->ModoModificacion());

    // Weight 0 asks first; No keeps the box, Yes deletes it and no label is asked for it.
    ir(1, gc::kKg);
    w->MSFlexGrid5_Click();
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("0"));
    testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Esta seguro de borrar"));
    w->cmdReimprimirUno->click();
    EXPECT_FALSE(caja(a).isEmpty());
    EXPECT_EQ(celda(1, gc::kId), QString::number(a));
    EXPECT_EQ(impresos().size(), 2);
    ir(1, gc::kKg);
    w->MSFlexGrid5_Click();
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("0"));
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Esta seguro de borrar"));
    w->cmdReimprimirUno->click();
    EXPECT_TRUE(caja(a).isEmpty());
    EXPECT_EQ(celda(1, gc::kId), QStringLiteral("0"));
    EXPECT_TRUE(celda(1, gc::kArticulo).isEmpty());
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("0"));
    EXPECT_EQ(impresos().size(), 2);
    EXPECT_EQ(valor("SELECT SESSION_CONTEXT(N'usuario_logueado')").toString(),
              QStringLiteral("ana"));

    // "Borrar": No changes nothing; Yes empties the row and the box is gone.
    w->CmdBorrarCuarteo->setEnabled(true);
    ir(2, gc::kKg);
    w->MSFlexGrid5_Click();
    testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Esta seguro de borrar"));
    w->CmdBorrarCuarteo->click();
    EXPECT_FALSE(caja(b).isEmpty());
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Esta seguro de borrar"));
    w->CmdBorrarCuarteo->click();
    EXPECT_TRUE(caja(b).isEmpty());
    for (int col = 0; col < gc::kCantidadColumnas; ++col)
        EXPECT_TRUE(celda(2, col).isEmpty()) << col;
    // On the emptied row and on the empty last row it deletes nothing and tells why.
    testsupport::dialogs()
        .answer(ui::vbOK, QStringLiteral("Elija en la grilla la caja"))
        .answer(ui::vbOK, QStringLiteral("Elija en la grilla la caja"));
    w->CmdBorrarCuarteo->click();
    ir(g().Rows() - 1, 0);
    w->MSFlexGrid5_Click();
    w->CmdBorrarCuarteo->click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE").toInt(), 4);
}

TEST_F(Correcciones, TotalsCompareThePieceWithTheGridsWeights)
{
    w->cargaTropa();
    struct Caso {
        const char* pieza;
        const char* diferencia;
        QColor texto;
        QColor fondo;
    };
    const Caso casos[] = {
        {"100", "14", Qt::green, Qt::black},
        {"86", "0", Qt::green, Qt::black},
        {"50,5", "-35,5", Qt::white, Qt::red},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.pieza);
        w->lblKg->setText(QString::fromUtf8(k.pieza));
        w->Totalizar();
        EXPECT_EQ(w->lblKGTot[1]->text(), QStringLiteral("86"));
        EXPECT_EQ(w->lblKGTot[2]->text(), QString::fromUtf8(k.diferencia));
        EXPECT_EQ(w->lblKGTot[2]->palette().color(QPalette::WindowText), k.texto);
        EXPECT_EQ(w->lblKGTot[2]->palette().color(QPalette::Window), k.fondo);
    }
}

// "Borrar" with the link lost anywhere: the box is gone exactly when its grid row was emptied.
TEST_F(Correcciones, ALinkLostAnywhereDeletesTheBoxAndItsRowOrNeither)
{
    int fila = 0;
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             if (caja(b).isEmpty())
                 b = nuevaCaja(15, 2, 21, "1001", 2, "NULL", "NULL");
             w->cargaTropa();
             for (int r = 1; r < g().Rows(); ++r)
                 if (celda(r, gc::kId) == QString::number(b))
                     fila = r;
             ir(fila, gc::kKg);
             w->MSFlexGrid5_Click();
             w->CmdBorrarCuarteo->setEnabled(true);
         },
         [&] { w->CmdBorrarCuarteo->click(); },
         [&](const testsupport::Corte& corte) {
             const bool borrada = caja(b).isEmpty();
             EXPECT_EQ(celda(fila, gc::kId).isEmpty(), borrada);
             if (!borrada && corte.respuesta == testsupport::Respuesta::Reintentar) {
                 EXPECT_GT(corte.cajas, 1) << "the question, then why the box stays";
             }
             EXPECT_FALSE(caja(a).isEmpty());
         }});
    EXPECT_GE(posiciones, 2);
}

// The edit-mode rewrite with the link lost anywhere: every edit written and the day's lots
// stamped, or nothing changed and the grid kept for another try.
TEST_F(Correcciones, ALinkLostAnywhereRewritesEveryEditOrNone)
{
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn, {[&] {
                               sql("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15");
                               a = nuevaCaja(15, 1, 20, "1001", 2, "NULL", "NULL");
                               b = nuevaCaja(15, 2, 21, "1001", 2, "NULL", "NULL");
                               c = nuevaCaja(15, 3, 22, "2002", 1, "NULL", "NULL");
                               sql("UPDATE V_MV_TROPA SET FECHAHORAFINMENUDENCIA = NULL");
                               w.reset();
                               w = std::make_unique<frmEmpaque2024>();
                               prepararVentana();
                               w->modelo().fijarModo(estacion::Modo::Edicion);
                               identificar(QStringLiteral("D1"));
                               w->cargaTropa();
                               editar(1, gc::kKg, QStringLiteral("30,5"));
                               editar(2, gc::kBultos, QStringLiteral("5"));
                               ir(3, gc::kKg);
                               w->MsflexKey(w->MSFlexGrid5, 46);
                           },
                           [&] { w->cmdConfirmar->click(); },
                           [&](const testsupport::Corte& corte) {
                               const bool escrita = caja(a)["KG"].toDouble() == 30.5;
                               EXPECT_EQ(caja(b)["BULTOS"].toInt() == 5, escrita);
                               EXPECT_EQ(caja(c).isEmpty(), escrita);
                               if (escrita) {
                                   EXPECT_FALSE(lang::isNull(fin(321)));
                                   EXPECT_EQ(g().Rows(), 2);
                               } else {
                                   EXPECT_DOUBLE_EQ(caja(a)["KG"].toDouble(), 20);
                                   EXPECT_TRUE(lang::isNull(fin(321)));
                                   EXPECT_TRUE(w->cmdConfirmar->isEnabled());
                                   EXPECT_GT(corte.cajas, 0);
                               }
                           }});
    EXPECT_GE(posiciones, 4);
}

} // namespace
