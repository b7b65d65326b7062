// The order's box grid: the reload of an order's boxes (columns, sequence order, voucher rows in
// red), the appended box and its highlight, the next sequence number; and the two slaughter-key
// operations on stock halves and lot head counts.
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "station_grid_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

namespace
{

using estaciontest::Planta;
namespace gc = grilla_cajas;

class GrillaCajas : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        articulo("1010", "BIFE ANGOSTO", "  DV", "   O");
        articulo("2020", "LOMO", "  DV", "   O");
        // Order 7: inserted out of sequence; box 3 carries a voucher; box 4 has no article.
        caja(7, 2, "2020", "21.5", "", "16/12/2026");
        caja(7, 1, "1010", "18.25", "", "15/12/2026");
        caja(7, 3, "1010", "19", "F0001", "16/12/2026");
        caja(7, 4, "", "5", "", "17/12/2026");
        caja(8, 1, "2020", "30", "", "10/12/2026"); // another order
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("7"));
    }

    static void caja(int pedido, int secuencia, const char* articulo, const char* kg,
                     const char* comprobante, const char* fecha)
    {
        sql(QStringLiteral(
                "INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, IDARTICULO, "
                "SECUENCIA, FechaElaboracion, FechaAlta, IDPREPARACION, Bultos, TC, "
                "IdComprobante, OBSERVACIONES) VALUES (87, 4512, 0, %1, '%2', %3, '%4', "
                "'16/12/2026 08:15:00', %5, 4, %6, %7, 'obs%3')")
                .arg(QString::fromUtf8(kg), QString::fromUtf8(articulo).rightJustified(25, u' '))
                .arg(secuencia)
                .arg(QString::fromUtf8(fecha))
                .arg(pedido)
                .arg(*comprobante ? QStringLiteral("'FC'") : QStringLiteral("NULL"),
                     *comprobante ? "'" + QString::fromUtf8(comprobante) + "'"
                                  : QStringLiteral("NULL"))
                .toUtf8()
                .constData());
    }

    platform::FlexGrid& g() const { return *w->MSFlexGrid5; }

    // A sheep box of order 7 confirmed within the limits, as the station weighs one (its kilos
    // typed): from then on the grid takes the boxes added after it. The box itself is left out
    // of the grid, which shows the boxes as they were read.
    void confirmarUnaCaja()
    {
        articulo("6C", "CARCASA OVINA EN 6 CORTES", "  DV", "   O");
        articulo("COR", "CORDERO", "", "   O");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
            "CATEGORIA) VALUES (4512, 87, 1, 20, 20, 'COR')");
        sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, LADO) "
            "VALUES (87, 4512, 'COR', 1, 20, 'D')");
        estacion::Modelo& m = w->modelo();
        m.elegirEspecie(estacion::Especie::Ovina);
        m.cargar(7);
        const QString pieza =
            QStringLiteral("D") + lang::textOf(valor("SELECT ID FROM V_MV_TROPA_ROMANEO"));
        ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(pieza)).acepto());
        m.teclearKilos(estacion::leerKilos(QStringLiteral("20")));
        const estacion::Resultado r =
            m.confirmar({QStringLiteral("6C"), estacion::leerPiezas(QStringLiteral("1")), false,
                         false, estacion::leerPedido(QStringLiteral("7"))});
        ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
        ASSERT_TRUE(w->PesoValido());
    }

    quint32 fondo(int fila, int col) const
    {
        g().setRow(fila);
        g().setCol(col);
        return g().CellBackColor();
    }
    // The background of every cell of a row when they all agree, else 1.
    quint32 fondoFila(int fila) const
    {
        const quint32 primero = fondo(fila, 0);
        for (int c = 1; c < gc::kCantidadColumnas; ++c)
            if (fondo(fila, c) != primero)
                return 1;
        return primero;
    }
    QStringList fila(int r) const
    {
        QStringList celdas;
        for (int c = 0; c < g().Cols(); ++c)
            celdas << g().TextMatrix(r, c);
        return celdas;
    }
};

TEST_F(GrillaCajas, ReloadShowsTheOrdersBoxesInSequenceWithVouchersInRed)
{
    w->cargaTropa();

    // Three shown boxes (the one without an article is left out), then the empty row.
    ASSERT_EQ(g().Rows(), 5);
    EXPECT_EQ(g().TextMatrix(0, gc::kArticulo), "Articulo");
    EXPECT_EQ(g().TextMatrix(0, gc::kBultos), "");
    const QString id1 = valor("SELECT ID FROM V_MV_TROPA_EMPAQUE WHERE SECUENCIA = 1 AND "
                              "IDPREPARACION = 7")
                            .toString();
    const QStringList primera = fila(1);
    EXPECT_EQ(primera[gc::kSec], "1");
    EXPECT_EQ(primera[gc::kArticulo], "1010 - BIFE ANGOSTO");
    EXPECT_EQ(core::gFunciones().ValorMoneda(primera[gc::kKg]).toDouble(), 18.25)
        << primera[gc::kKg].toStdString();
    EXPECT_EQ(primera[gc::kIdTropa], "4512");
    EXPECT_EQ(primera[gc::kIdPlanilla], "87");
    EXPECT_EQ(primera[gc::kTC], "");
    EXPECT_EQ(primera[gc::kIdComprobante], "");
    EXPECT_TRUE(primera[gc::kFechaElaboracion].contains("15")) << primera.join("|").toStdString();
    EXPECT_FALSE(primera[gc::kFechaAlta].isEmpty());
    EXPECT_EQ(primera[gc::kId], id1);
    EXPECT_EQ(primera[gc::kObservaciones], "obs1");
    EXPECT_EQ(primera[gc::kBultos], "4");
    EXPECT_EQ(g().TextMatrix(2, gc::kArticulo), "2020 - LOMO");
    EXPECT_EQ(g().TextMatrix(3, gc::kSec), "3");
    EXPECT_EQ(g().TextMatrix(3, gc::kIdComprobante), "F0001");
    EXPECT_EQ(g().TextMatrix(3, gc::kTC), "FC");
    EXPECT_EQ(fila(4).join(""), "");

    // The voucher row is red in all twelve columns; the others keep the standard colour.
    EXPECT_EQ(fondoFila(3), platform::RGB(255, 0, 0));
    EXPECT_EQ(fondoFila(1), 0u);
    EXPECT_EQ(fondoFila(2), 0u);
    g().setRow(1);
    g().setCol(gc::kArticulo);
    EXPECT_EQ(g().CellAlignment(), platform::flexAlignLeftCenter);

    // The date of the last box in sequence order, hidden or not; the next sequence after 4.
    EXPECT_EQ(campo(frmEmpaque2024::kFecha)->text(), "17/12/2026");
    EXPECT_EQ(campo(frmEmpaque2024::kSecuencia)->text(), "5");
    EXPECT_EQ(w->LblCantidad->text(), "0");
    EXPECT_EQ(w->prevRow(), -1);
    EXPECT_FALSE(w->PesoValido());
    // Ready for the next weighing in primary packing.
    EXPECT_TRUE(w->FrmBalanza->isEnabled());
    EXPECT_TRUE(w->FrmFaena->isEnabled());
    EXPECT_TRUE(w->ListVTropas->isEnabled());
}

TEST_F(GrillaCajas, ReloadReadiesTheWeighingByMode)
{
    struct Caso {
        bool edita;
        bool secundario;
        bool balanza;
        bool faena;
        const char* secuencia;
    };
    for (const Caso& c :
         {Caso{false, true, true, false, "5"}, Caso{true, false, false, false, ""}}) {
        SCOPED_TRACE(c.edita ? "edit mode" : "secondary packing");
        frmEmpaque2024 v;
        v.modelo().fijarModo(c.edita ? estacion::Modo::Edicion : estacion::Modo::Secundario);
        v.FrmFaena->setEnabled(false);
        v.txtFields[frmEmpaque2024::kIdPreparacion]->setText(QStringLiteral("7"));
        v.cargaTropa();
        EXPECT_EQ(v.MSFlexGrid5->Rows(), 5);
        EXPECT_EQ(v.FrmBalanza->isEnabled(), c.balanza);
        EXPECT_EQ(v.FrmFaena->isEnabled(), c.faena);
        EXPECT_EQ(v.txtFields[frmEmpaque2024::kSecuencia]->text(), c.secuencia);
    }
}

TEST_F(GrillaCajas, OrderWithoutBoxesLeavesCaptionsAndOneEmptyRow)
{
    // The date the order before left: an order without boxes has none of its own.
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("8"));
    w->cargaTropa();
    ASSERT_EQ(campo(frmEmpaque2024::kFecha)->text(), "10/12/2026");
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("99"));
    w->cargaTropa();
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(g().TextMatrix(0, gc::kSec), "Sec");
    EXPECT_EQ(fila(1).join(""), "");
    EXPECT_EQ(campo(frmEmpaque2024::kFecha)->text(), "10/12/2026");
    EXPECT_EQ(campo(frmEmpaque2024::kSecuencia)->text(), "1");
}

TEST_F(GrillaCajas, ConfirmedBoxIsAppendedAndHighlightedOnlyWhileTheWeightIsValid)
{
    w->cargaTropa();
    caja(7, 5, "2020", "22", "F0002", "17/12/2026");
    const int id5 = valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();

    // Not valid: only the sequence and kilos fields change.
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("22"));
    w->AsignarDatos(id5);
    EXPECT_EQ(g().Rows(), 5);
    EXPECT_EQ(campo(frmEmpaque2024::kSecuencia)->text(), "6");
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), "");

    confirmarUnaCaja();
    w->AsignarDatos(id5);
    ASSERT_EQ(g().Rows(), 6);
    EXPECT_EQ(g().TextMatrix(4, gc::kSec), "5");
    EXPECT_EQ(g().TextMatrix(4, gc::kArticulo), "2020 - LOMO");
    EXPECT_EQ(g().TextMatrix(4, gc::kId), QString::number(id5));
    EXPECT_EQ(w->prevRow(), 4);
    EXPECT_EQ(w->lblCategoria->text(), "LOMO");
    // Appended boxes are never red, even with a voucher: yellow as the highlighted row.
    EXPECT_EQ(fondoFila(4), platform::RGB(255, 255, 0));

    caja(7, 6, "1010", "23", "", "17/12/2026");
    const int id6 = valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    w->AsignarDatos(id6);
    ASSERT_EQ(g().Rows(), 7);
    EXPECT_EQ(w->prevRow(), 5);
    EXPECT_EQ(fondoFila(4), platform::RGB(255, 255, 255));
    EXPECT_EQ(fondoFila(5), platform::RGB(255, 255, 0));
    EXPECT_EQ(fondoFila(3), platform::RGB(255, 0, 0)); // the reloaded voucher row stays red
    EXPECT_EQ(w->lblCategoria->text(), "BIFE ANGOSTO");

    // A box that does not exist leaves the grid as it was.
    w->AsignarDatos(999999);
    EXPECT_EQ(g().Rows(), 7);
}

TEST_F(GrillaCajas, AppendingBelowTheVisibleRowsScrollsByOneRow)
{
    for (int s = 5; s < 30; ++s)
        caja(7, s, "1010", "10", "", "17/12/2026");
    w->cargaTropa();
    confirmarUnaCaja();
    const int antes = g().TopRow();
    caja(7, 30, "1010", "10", "", "17/12/2026");
    w->AsignarDatos(valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt());
    EXPECT_EQ(g().TopRow(), antes + 1);
}

TEST_F(GrillaCajas, NextSequenceFollowsTheHighestEvenWithGaps)
{
    struct Caso {
        const char* pedido;
        const char* esperado;
    };
    caja(20, 1, "1010", "1", "", "17/12/2026");
    caja(20, 5, "1010", "1", "", "17/12/2026");
    for (const Caso& c : {Caso{"7", "5"}, Caso{"20", "6"}, Caso{"55", "1"}}) {
        SCOPED_TRACE(c.pedido);
        campo(frmEmpaque2024::kIdPreparacion)->setText(QString::fromLatin1(c.pedido));
        EXPECT_EQ(QString::number(w->UltimaSecuencia()), c.esperado);
    }
}

TEST_F(GrillaCajas, GridSetUpEmptiesItAndForgetsTheHighlight)
{
    w->cargaTropa();
    g().setRow(2);
    w->MSFlexGrid5_Click();
    ASSERT_EQ(w->prevRow(), 2);
    w->inicializaGrid();
    EXPECT_EQ(g().Rows(), 2);
    EXPECT_EQ(g().Cols(), 12);
    EXPECT_EQ(g().TextMatrix(0, gc::kId), "id");
    EXPECT_EQ(g().TextMatrix(1, gc::kSec), "");
    EXPECT_EQ(w->prevRow(), -1);
}

// ---- Stock half marking by slaughter key, lot head count ----

TEST_F(Planta, HalfMarkedBySlaughterKeyCarriesThePieceCode)
{
    sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
        "VALUES (4512, 87, 23, 110, 111, 'NT')");
    const QString codigo =
        QStringLiteral("D") + lang::textOf(valor("SELECT ID FROM V_MV_TROPA_ROMANEO WHERE "
                                                 "IDTROPA = 4512"));
    sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, LADO) "
        "VALUES (87, 4512, 'NT', 23, 110, 'D')");
    sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, LADO) "
        "VALUES (87, 4512, 'NT', 23, 111, 'I')");
    // The half the detail shows (the accepted piece) is marked, for the loaded open order.
    articulo("NT", "NOVILLITO", "", "   B");
    w->modelo().elegirEspecie(estacion::Especie::Bovina);
    w->modelo().cargar(55);
    ASSERT_TRUE(w->modelo().identificarPieza(estacion::leerCodigoPieza(codigo)).acepto());
    EXPECT_TRUE(w->MarcaCuarteoDesposte());
    EXPECT_EQ(valor("SELECT NROREMITO + '|' + TC FROM V_MV_TROPA_STOCK WHERE LADO = 'D'"),
              codigo + "|EMP");
    EXPECT_TRUE(lang::isNull(valor("SELECT NROREMITO FROM V_MV_TROPA_STOCK WHERE LADO = 'I'")));

    // No half matches the key any more: nothing changes, still a success.
    sql("UPDATE V_MV_TROPA_STOCK SET SECUENCIA = 24, NROREMITO = NULL, TC = NULL WHERE LADO = 'D'");
    EXPECT_TRUE(w->MarcaCuarteoDesposte());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_STOCK WHERE TC = 'EMP'").toInt(), 0);

    // A sheep station's order has no cattle half accepted: nothing is marked.
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    w->modelo().cargar(55);
    EXPECT_FALSE(
        w->modelo()
            .identificarPieza(estacion::leerCodigoPieza(QStringLiteral("I") + codigo.mid(1)))
            .acepto());
    EXPECT_FALSE(w->MarcaCuarteoDesposte());
    EXPECT_TRUE(lang::isNull(valor("SELECT NROREMITO FROM V_MV_TROPA_STOCK WHERE LADO = 'I'")));
}

TEST_F(Planta, HeadCountAddsTheLinesOfTheCategory)
{
    sql("INSERT INTO V_MV_TROPA (IDTROPA, IDPLANILLAMATANZA, DetalleIngreso) VALUES (4512, 87, "
        "'1,NT,x,12' + CHAR(13) + CHAR(10) + '2,VQ,x,5' + CHAR(13) + CHAR(10) + '  ' + CHAR(13) "
        "+ CHAR(10) + '3,nt,x,3' + CHAR(13) + CHAR(10))");
    struct Caso {
        const char* categoria;
        double planilla;
        int cabezas;
    };
    for (const Caso& c : {Caso{"", 87, 20}, Caso{" NT ", 87, 15}, Caso{"VQ", 87, 5},
                          Caso{"TO", 87, 0}, Caso{"", 88, 0}}) {
        SCOPED_TRACE(c.categoria);
        EXPECT_EQ(w->cantidadCabezas(QStringLiteral("4512"), c.planilla,
                                     QString::fromLatin1(c.categoria)),
                  c.cabezas);
    }
}

// A reload whose read fails is told once, with what the database said, and ends there: the grid
// and its count stay as they were.
TEST_F(GrillaCajas, AFailedReloadIsToldAndLeavesTheGridAsItWas)
{
    sql("DROP TABLE V_MV_TROPA_EMPAQUE");
    w->LblCantidad->setText(QStringLiteral("7"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("V_MV_TROPA_EMPAQUE"));
    w->cargaTropa();
    const auto& vistos = testsupport::dialogs().shown();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(vistos[0].prompt.contains(QStringLiteral("No existe en la base de datos")))
        << vistos[0].prompt.toStdString();
    EXPECT_EQ(w->LblCantidad->text(), "7");
    EXPECT_EQ(g().Rows(), 2);
}

} // namespace
