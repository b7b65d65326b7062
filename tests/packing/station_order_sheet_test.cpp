// The order sheet ("Planilla") on a database made from the suite's schema: the workstation's
// staging lines of ten weights in primary and secondary packing, the rows of other stations
// kept, the refusals, and the sheet rendered and read back as PDF.
#include "core/datos/fallas.h"
#include "fila_rechazada.h"
#include "packing/station/modelo/station_pedido.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "station_grid_fixture.h"
#include "support/enlace_perdido.h"
#include "support/servidor_sql.h"
#include "support/tds_standin.h"

namespace
{

using estaciontest::PlantaEtiquetas;

class PlanillaOrden : public PlantaEtiquetas
{
  protected:
    void SetUp() override
    {
        PlantaEtiquetas::SetUp();
        if (HasFatalFailure())
            return;
        core::sesion().gPcUsuario = QStringLiteral("PC1|ANA");
        articulo("   101", "Nalga", "1", "1");
        articulo("   102", "Cuadril", "1", "1");
        // The station opened: the production date is the server's.
        w->modelo().abrir();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral(" 15 "));
        // Rows left by this workstation for another order, and another workstation's.
        sql("INSERT INTO V_MV_TROPA_AUX (USUARIO, corral, IDARTICULO, COL1, COL13, BULTOS) "
            "VALUES ('PC1|ANA_X', '14', '   101', 1, 1, 1)");
        sql("INSERT INTO V_MV_TROPA_AUX (USUARIO, corral, IDARTICULO, COL1, COL13, BULTOS) "
            "VALUES ('PC2|LUIS_X', '15', '   101', 2, 1, 2)");
    }
    void TearDown() override
    {
        // The sheet's window stays open for the operator to close: closed here, as the
        // operator would.
        if (w && w->motorInforme().ventana())
            w->motorInforme().ventana()->close();
        PlantaEtiquetas::TearDown();
    }

    void cuarteo(const char* articulo, double kg, const char* pedido)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, KG, IDARTICULO, "
                           "IDCOMPROBANTE, TC) VALUES (321, %1, '%2', '%3', 'EMP')")
                .arg(kg)
                .arg(QString::fromUtf8(articulo), QString::fromUtf8(pedido))
                .toUtf8()
                .constData());
    }
    void caja(const char* articulo, double kg, int tropa, int planilla, int pedido)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, "
                           "IDPREPARACION) VALUES (%1, %2, %3, '%4', %5)")
                .arg(planilla)
                .arg(tropa)
                .arg(kg)
                .arg(QString::fromUtf8(articulo))
                .arg(pedido)
                .toUtf8()
                .constData());
    }
    // Order 15's lines staged as the window has the model stage them for the sheet: the failure
    // that stopped the staging, when one did.
    std::optional<core::Falla> preparar()
    {
        return w->modelo().prepararPlanilla(estacion::leerPedido(QStringLiteral("15"))).falla;
    }
    // This workstation's lines: article, lot, sheet, count, total and the ten weights.
    QStringList lineas() const
    {
        QStringList out;
        const auto filas =
            core::gDB()
                .gCnn
                .Execute(QStringLiteral(
                    "SELECT IDARTICULO, IDTROPA, IDPLANILLA, COL13, BULTOS, corral, secuencia, "
                    "COL1, COL2, COL3, COL4, COL5, COL6, COL7, COL8, COL9, COL10 FROM "
                    "V_MV_TROPA_AUX WHERE USUARIO = 'PC1|ANA_X' ORDER BY IDARTICULO, IDTROPA, "
                    "COL13 DESC"))
                .rows;
        for (const auto& f : filas) {
            QStringList celdas;
            for (const QVariant& v : f)
                celdas << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << celdas.join('|');
        }
        return out;
    }
    QString textoPlanilla()
    {
        const report::RenderedReport* doc = w->motorInforme().ultimoInforme();
        if (!doc)
            return {};
        const QString pdf = testsupport::inProgramFolder(QStringLiteral("planilla.pdf"));
        QString error;
        if (!doc->writePdf(pdf, 1, &error))
            return error;
        return testsupport::runProgram(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
};

TEST_F(PlanillaOrden, PrimarySheetListsTheOrdersCutsTenToALine)
{
    for (int i = 1; i <= 11; ++i)
        cuarteo("   101", 20 + i, "15");
    cuarteo("   102", 12.5, "15");
    cuarteo("   102", 13.25, "15");
    cuarteo("   102", 99, "16");
    // A stock half taken by the order is on no line.
    sql("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, KG, NROREMITO, TC) VALUES (321, 150, '15', "
        "'EMP')");

    w->cmdImprimirRomaneoInterno_Click();

    // The empty text written into the int column `secuencia` is 0, as the server stores it.
    EXPECT_EQ(lineas().join('\n'), "   101|0|0|10|255|15|0|21|22|23|24|25|26|27|28|29|30\n"
                                   "   101|0|0|1|31|15|0|31|-|-|-|-|-|-|-|-|-\n"
                                   "   102|0|0|2|25.75|15|0|12.5|13.25|-|-|-|-|-|-|-|-");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE USUARIO = 'PC2|LUIS_X'").toInt(), 1);
    EXPECT_EQ(w->motorInforme().ajustes().formulaSeleccion,
              "{V_MV_TROPA_AUX.corral}= '15' AND  {V_MV_TROPA_AUX.Usuario}='PC1|ANA_X'");
    EXPECT_TRUE(w->motorInforme().ajustes().archivo.endsWith("/RP_TROPA_EMPAQUE.RPT"));
    EXPECT_EQ(w->motorInforme().ajustes().destino, report::DestinoVentana);
    ASSERT_NE(w->motorInforme().ventana(), nullptr);

    const QString texto = textoPlanilla();
    for (const char* s : {"PLANILLA DE EMPAQUE PRIMARIO", "NALGA", "CUADRIL", "25,75", "255,00",
                          "12,50", "13,25", "31,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("99,00")) << "another order's cut";
    EXPECT_FALSE(texto.contains("150,00")) << "a stock half";
}

TEST_F(PlanillaOrden, SecondarySheetListsBoxesByArticleLotAndSheet)
{
    w->modelo().fijarModo(estacion::Modo::Secundario);
    campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("20"));
    caja("   101", 10.5, 321, 7, 20);
    caja("   101", 11, 321, 7, 20);
    caja("   101", 12, 322, 7, 20);
    caja("   101", 13, 321, 8, 20);
    caja("   101", 14, 321, 7, 21);

    w->cmdImprimirRomaneoInterno_Click();

    EXPECT_EQ(lineas().join('\n'), "   101|321|7|2|21.5||20|10.5|11|-|-|-|-|-|-|-|-\n"
                                   "   101|321|8|1|13||20|13|-|-|-|-|-|-|-|-|-\n"
                                   "   101|322|7|1|12||20|12|-|-|-|-|-|-|-|-|-");
    EXPECT_EQ(w->motorInforme().ajustes().formulaSeleccion,
              "{V_MV_TROPA_AUX.secuencia}= 20 AND  {V_MV_TROPA_AUX.Usuario}='PC1|ANA_X'");
    EXPECT_TRUE(w->motorInforme().ajustes().archivo.endsWith("/RP_TROPA_EMPAQUE_S.RPT"));
    const QString texto = textoPlanilla();
    EXPECT_TRUE(texto.contains("21,50")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("14,00"));
}

TEST_F(PlanillaOrden, OrderWithoutItemsEmptiesTheWorkstationsRows)
{
    preparar();
    EXPECT_TRUE(lineas().isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_AUX").toInt(), 1);
}

TEST_F(PlanillaOrden, RefusalsStageNothing)
{
    // An order whose last box has no production date leaves the screen without one.
    caja("   101", 20, 321, 1, 15);
    w->modelo().cargar(15);
    ASSERT_TRUE(w->modelo().fechaProduccion().isEmpty());
    testsupport::dialogs().answer(ui::vbOK, "debe seleccionar la FECHA");
    w->cmdImprimirRomaneoInterno_Click();
    sql("DELETE FROM V_MV_TROPA_EMPAQUE");

    w->modelo().abrir();
    for (const char* pedido : {"15.5", "abc", "99999999999"}) {
        campo(frmEmpaque2024::kIdPreparacion)->setText(QString::fromUtf8(pedido));
        testsupport::dialogs().answer(ui::vbOK, "no es valido");
        w->cmdImprimirRomaneoInterno_Click();
    }
    EXPECT_EQ(lineas().join('\n'), "   101|-|-|1|1|14|-|1|-|-|-|-|-|-|-|-|-");
    EXPECT_EQ(w->motorInforme().ultimoInforme(), nullptr);
}

TEST_F(PlanillaOrden, FailingBatchIsShownAndTheSheetStillRuns)
{
    cuarteo("   101", 20, "15");
    sql("DROP TABLE V_MV_TROPA_AUX");
    testsupport::dialogs().answer(ui::vbOK, "V_MV_TROPA_AUX");
    testsupport::dialogs().answer(ui::vbAbort, "Ha ocurrido el siguiente error: ");
    w->cmdImprimirRomaneoInterno_Click();
    const QList<ui::DialogRecord>& vistos = testsupport::dialogs().shown();
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[0].title, "Error");
    EXPECT_EQ(vistos[0].style & ui::vbCritical, ui::vbCritical);
}

// The database refuses a line part-way: none of the order's lines stays written, the rows staged
// before stay as they were, and the refusal is told in the box titled "Error" before the sheet.
TEST_F(PlanillaOrden, ALineRefusedPartWayStagesNoneAndKeepsTheRowsBefore)
{
    for (int i = 1; i <= 25; ++i)
        cuarteo("   101", 20 + i, "15");
    const QStringList viejas = lineas();
    estaciontest::rechazarFilaTras("V_MV_TROPA_AUX", "USUARIO = 'PC1|ANA_X' AND corral = '15'", 1);
    testsupport::dialogs().answer(ui::vbOK, "fila rechazada");
    w->cmdImprimirRomaneoInterno_Click();
    EXPECT_EQ(lineas(), viejas);
    const QList<ui::DialogRecord>& vistos = testsupport::dialogs().shown();
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos[0].title, "Error");
    EXPECT_TRUE(vistos[0].prompt.contains("fila rechazada")) << vistos[0].prompt.toStdString();
    EXPECT_NE(w->motorInforme().ultimoInforme(), nullptr) << "the sheet runs all the same";
}

// On the SQL Server path the lines go to the server as one batch, its transaction begun in it,
// their values written in: the same rows as on the embedded engine.
TEST_F(PlanillaOrden, TheLinesGoAsOneBatchOnTheSqlServerPath)
{
    for (int i = 1; i <= 11; ++i)
        cuarteo("   101", 20 + i * 0.25, "15");
    cuarteo("   102", 12.5, "15");
    ASSERT_EQ(preparar(), std::nullopt);
    const QStringList embebido = lineas();
    ASSERT_EQ(embebido.size(), 3);
    testsupport::enStandIn(QStringLiteral("planta"), [&](testsupport::TdsStandIn& standin) {
        sql("DELETE FROM V_MV_TROPA_AUX WHERE USUARIO = 'PC1|ANA_X'");
        standin.clear();
        EXPECT_EQ(preparar(), std::nullopt);
        EXPECT_EQ(lineas(), embebido);
        QStringList lotes;
        for (const QString& lote : standin.batches())
            if (lote.contains(QStringLiteral("INTO V_MV_TROPA_AUX")) ||
                lote.contains(QStringLiteral("DELETE FROM V_MV_TROPA_AUX")))
                lotes << lote;
        ASSERT_EQ(lotes.size(), 1) << lotes.join("\n---\n").toStdString();
        EXPECT_TRUE(lotes[0].startsWith(QStringLiteral("BEGIN TRANSACTION\r\nDELETE FROM "
                                                       "V_MV_TROPA_AUX WHERE "
                                                       "USUARIO='PC1|ANA_X'\r\nINSERT")))
            << lotes[0].toStdString();
        EXPECT_EQ(lotes[0].count(QStringLiteral("INSERT INTO V_MV_TROPA_AUX")), 3);
    });
}

} // namespace

// Staging with the link lost anywhere: the workstation's rows are the order's whole sheet, or the
// rows it had before and a message.
TEST_F(PlanillaOrden, ALinkLostAnywhereStagesTheWholeSheetOrKeepsTheOldRows)
{
    cuarteo("   101", 21, "15");
    cuarteo("   101", 22, "15");
    cuarteo("   102", 12.5, "15");
    const QStringList viejas = lineas();
    preparar();
    const QStringList hoja = lineas();
    ASSERT_EQ(hoja.size(), 2);
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             sql("DELETE FROM V_MV_TROPA_AUX WHERE USUARIO = 'PC1|ANA_X'");
             sql("INSERT INTO V_MV_TROPA_AUX (USUARIO, corral, IDARTICULO, COL1, COL13, BULTOS) "
                 "VALUES ('PC1|ANA_X', '14', '   101', 1, 1, 1)");
         },
         [&] {
             // As the window does: what stopped the staging is told.
             if (const auto falla = preparar())
                 core::contarFalla(*falla, ui::vbCritical, QStringLiteral("Error"));
         },
         [&](const testsupport::Corte& corte) {
             const QStringList ahora = lineas();
             if (ahora != hoja) {
                 EXPECT_EQ(ahora, viejas);
                 EXPECT_GT(corte.cajas, 0);
             }
             EXPECT_EQ(
                 valor("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE USUARIO = 'PC2|LUIS_X'").toInt(),
                 1);
         }});
    EXPECT_GE(posiciones, 3);
}
