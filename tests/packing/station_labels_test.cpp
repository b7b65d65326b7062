// The station's box label printed from a database made from the suite's schema through the main
// connection: the PDF read back, the sheep file and code, the check boxes, a bad formula's error
// box, settings kept between requests, and parameters written in as literals.
#include "packing/reportes/origen_conexion_principal.h"
#include "platform/report/engine.h"
#include "station_grid_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

namespace
{

class EtiquetaCaja : public estaciontest::PlantaEtiquetas
{
  protected:
    void SetUp() override
    {
        PlantaEtiquetas::SetUp();
        if (HasFatalFailure())
            return;
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, DescripAbrev, CODIGOBARRADUN, "
            "IDTIPO, IDRUBRO) VALUES ('1001', 'Bife angosto sin hueso', 'BIFE ANGOSTO', "
            "'7791234000012', '1', '1')");
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) "
            "VALUES ('6C', 'Carcasa ovina en 6 cortes', '1', '1')");
    }

    int caja(const char* articulo, double kg)
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, "
                           "IDARTICULO, SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, "
                           "IDPREPARACION, Bultos, congelado, alvacio) VALUES (7, 321, 0, %1, "
                           "'%2', 2, '2026-12-16', '2026-12-16 09:41:07', 0, 15, 2, 1, 1)")
                .arg(kg)
                .arg(QString::fromUtf8(articulo))
                .toUtf8()
                .constData());
        return valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    }
};

TEST_F(EtiquetaCaja, BoxLabelFromTheSchemaShowsItsDataAndGs1Line)
{
    caja("6C", 18.3);
    const int id = caja("1001", 25.4);
    w->ChkImprimir->setChecked(true);
    w->chkPantalla->setChecked(false);
    w->Imprimir(id);

    const QStringList pdf = impresos();
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_TRUE(QFileInfo(pdf[0]).fileName().startsWith("V_MV_ETIQUETA_EMPAQUESEC"));
    const QString text =
        testsupport::runProgram(QStringLiteral("pdftotext"), {pdf[0], QStringLiteral("-")});
    for (const char* s : {"BIFE ANGOSTO SIN HUESO", "25,40 kg", "321", "16/12/2026", "CONGELADO",
                          "ENVASADO AL VACIO"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Carcasa")) << "only the selected box is printed";
    EXPECT_TRUE(text.contains(QStringLiteral("(01)07791234000012(3102)002540")) &&
                text.contains(QStringLiteral("(13)261216(10)321(21)%1").arg(id)))
        << text.toStdString();
    EXPECT_EQ(w->motorInforme().ajustes().formulaSeleccion,
              QStringLiteral("{V_MV_TROPA_ROMANEO.id}=%1").arg(id));
}

TEST_F(EtiquetaCaja, SheepBoxUsesTheProductFileAndUncheckedPrintsNothing)
{
    const int id = caja("6C", 18.75);
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral(" 6C "));
    w->chkPantalla->setChecked(false);

    w->ChkImprimir->setChecked(false);
    w->modelo().fijarUltimoCodigoEtiqueta(QStringLiteral("COT"));
    w->Imprimir(id);
    EXPECT_TRUE(impresos().isEmpty());
    EXPECT_EQ(w->UltimoCodigoEtiqueta(), "COT");

    w->ChkImprimir->setChecked(true);
    w->Imprimir(id);
    EXPECT_EQ(w->UltimoCodigoEtiqueta(), "6C");
    EXPECT_EQ(w->motorInforme().ajustes().archivo,
              testsupport::programFolder() + "/V_MV_ETIQUETA_EMPAQUESEC_6C.RPT");
    ASSERT_EQ(impresos().size(), 1);
    const QString text =
        testsupport::runProgram(QStringLiteral("pdftotext"), {impresos()[0], QStringLiteral("-")});
    EXPECT_TRUE(text.simplified().contains("18,75 kg")) << text.toStdString();
}

TEST_F(EtiquetaCaja, BadFormulaGivesTheErrorBoxAndSettingsStayForLaterRequests)
{
    const int id = caja("1001", 25.4);
    w->ChkImprimir->setChecked(true);
    w->chkPantalla->setChecked(false);
    // A formula beyond the five the label clears stays in force for the next label.
    w->PrnOtrasFormulas({QStringLiteral("NOEXISTE='x'")}, 5);
    testsupport::dialogs().answer(ui::vbAbort, "Ha ocurrido el siguiente error: ");
    w->Imprimir(id);
    EXPECT_TRUE(impresos().isEmpty());
    EXPECT_EQ(w->motorInforme().ajustes().formulas.value(5), "NOEXISTE='x'");
    // The connection text was set whole and cut in its parts; the password is in no PDF name.
    EXPECT_EQ(w->motorInforme().ajustes().conexion.partes.usuario, "informes");

    // Cleared, the same request prints; a blank connection keeps the one set before.
    w->PrnOtrasFormulas({QString()}, 5);
    w->Reporte(w->motorInforme().ajustes().archivo, {QString()},
               QStringLiteral("{V_MV_TROPA_ROMANEO.id}=%1").arg(id), QStringLiteral("  "));
    EXPECT_EQ(impresos().size(), 1);
    EXPECT_EQ(w->motorInforme().ajustes().conexion.partes.clave, "s3creta");
}

TEST_F(EtiquetaCaja, ParametersAreBoundOutsideQuotedText)
{
    QString error;
    reportes::OrigenConexionPrincipal origen;
    report::ReportTable t;
    // A "?" in a quoted text, a bracketed name or a comment is no parameter.
    ASSERT_TRUE(origen.query("SELECT '?' AS [a?], ? AS x, ? AS y, ? AS z, ? AS w -- ?",
                             {QStringLiteral("O'Brien"), 12, QVariant(), 2.5}, &t, &error))
        << error.toStdString();
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.columns, QStringList({"a?", "x", "y", "z", "w"}));
    EXPECT_EQ(t.rows[0][0].toString(), "?");
    EXPECT_EQ(t.rows[0][1].toString(), "O'Brien");
    EXPECT_EQ(t.rows[0][2].toInt(), 12);
    EXPECT_TRUE(t.rows[0][3].isNull());
    EXPECT_EQ(t.rows[0][4].toDouble(), 2.5);
    EXPECT_FALSE(origen.query("SELECT ? , ?", {1}, &t, &error));
    EXPECT_FALSE(error.isEmpty());

    // A value with a quote reaches its row and changes nothing else.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (OBSERVACIONES, KG) VALUES ('O''Brien', 1)");
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (OBSERVACIONES, KG) VALUES ('otro', 2)");
    ASSERT_TRUE(origen.query("SELECT KG FROM V_MV_TROPA_EMPAQUE WHERE OBSERVACIONES = ?",
                             {QStringLiteral("O'Brien")}, &t, &error))
        << error.toStdString();
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.rows[0][0].toDouble(), 1.0);
    ASSERT_TRUE(origen.query("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE WHERE OBSERVACIONES = ?",
                             {QStringLiteral("x' OR '1'='1")}, &t, &error));
    EXPECT_EQ(t.rows[0][0].toInt(), 0);
}

} // namespace
