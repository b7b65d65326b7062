// Every window of the packing area shows its texts whole at its size, with the demo's data in
// them: the station in its three modes with a piece and a product loaded, the species menu, the
// order sheet's preview, the serial settings and the label-copies dialogs. Each window's picture
// is saved in the build folder's ventanas/.
#include "demo_plant.h"

#include "core/utilidades/globales.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "packing/frm_confirma_etiquetas.h"
#include "packing/frm_props.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_inicio.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/serial/mscomm.h"
#include "session/skin/aplicar_skin.h"
#include "support/window_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace
{

class VentanasEstacion : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(estaciontest::abrirPlantaDemo());
        core::DB_Dll& db = core::gDB();
        lookup::setFuenteDatos(std::make_unique<lookup::FuenteDB>(db));
        // No scale on this machine: weights are typed.
        db.gCnn.Execute(QStringLiteral(
            "UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'UsaBalanzaMenudencias'"));
        // The report layouts and the skins' style sheets go with the program, as in the demo.
        ASSERT_NO_FATAL_FAILURE(copiar(QStringLiteral("reports"), QStringLiteral("reports")));
        ASSERT_NO_FATAL_FAILURE(
            copiar(QStringLiteral("src/session/skin/Styles"), QStringLiteral("Styles")));
        estacion::setInicioAplicacion(nullptr);
        // The species menu is looked at, then answered "bovine".
        QObject::connect(&reloj_, &QTimer::timeout, [] {
            auto* menu = qobject_cast<lookup::Lib_FrmCons3*>(QApplication::activeModalWidget());
            if (!menu || !menu->isVisible())
                return;
            testsupport::expectWholeTexts(menu, QStringLiteral("menu_especie"));
            QTest::keyClick(menu->ListView1, Qt::Key_Down);
            QTest::keyClick(menu->ListView1, Qt::Key_Down);
            QTest::keyClick(menu->ListView1, Qt::Key_Return);
        });
        reloj_.start(5);
    }
    void TearDown() override
    {
        reloj_.stop();
        w.reset();
        lookup::reiniciarConsultas();
        lookup::setFuenteDatos(nullptr);
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    // Copies a folder of the source tree, sub-folders included, into the program folder.
    static void copiar(const QString& origen, const QString& destino)
    {
        const QDir fuente(testsupport::sourcePath(origen));
        QDirIterator it(fuente.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString archivo = it.next();
            const QString copia =
                testsupport::inProgramFolder(destino + u'/' + fuente.relativeFilePath(archivo));
            QDir().mkpath(QFileInfo(copia).path());
            ASSERT_TRUE(QFile::copy(archivo, copia)) << copia.toStdString();
        }
    }

    // The station loaded in the mode of the word, skinned as the program skins it and shown, with
    // the open order's piece D2 and the product LOMO in it and a weight typed, as an operator has
    // it before confirming.
    void cargar(const char* modo)
    {
        core::sesion().gParametroAdicional = QString::fromUtf8(modo);
        w = std::make_unique<frmEmpaque2024>();
        w->Form_Load();
        session::AplicarSkin(w.get());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        if (w->txtFields[frmEmpaque2024::kPieza]->isEnabled() && w->FrmFaena->isEnabled()) {
            w->txtFields[frmEmpaque2024::kPieza]->setText(QStringLiteral("D2"));
            w->CmdCargar->click();
        }
        w->txtFields[frmEmpaque2024::kCategoria]->setText(QStringLiteral("LOMO"));
        w->CampoValida(w->txtFields[frmEmpaque2024::kCategoria]);
        w->txtFields[frmEmpaque2024::kPiezas]->setText(QStringLiteral("1"));
        w->txtFields[frmEmpaque2024::kKilos]->setText(QStringLiteral("23.45"));
    }

    std::unique_ptr<frmEmpaque2024> w;

  private:
    QTimer reloj_;
};

TEST_F(VentanasEstacion, PrimaryPackingWithAPieceAndTheOrderSheetPreview)
{
    ASSERT_NO_FATAL_FAILURE(cargar(""));
    testsupport::expectWholeTexts(w.get(), QStringLiteral("estacion_primaria"));

    // The order sheet on screen: the page's whole width shows without scrolling.
    w->chkPantalla->setChecked(true);
    w->cmdImprimirRomaneoInterno->click();
    report::ReportPreview* vista = w->motorInforme().ventana();
    ASSERT_NE(vista, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vista));
    testsupport::expectWholeTexts(vista, QStringLiteral("planilla_orden"));
    auto* area = vista->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    auto* pagina = vista->findChild<QLabel*>(QStringLiteral("picPagina"));
    ASSERT_NE(pagina, nullptr);
    EXPECT_LE(pagina->pixmap().width(), area->viewport()->width());
    vista->close();
}

TEST_F(VentanasEstacion, SecondaryPackingAndEditMode)
{
    ASSERT_NO_FATAL_FAILURE(cargar("S"));
    testsupport::expectWholeTexts(w.get(), QStringLiteral("estacion_secundaria"));
    // No empty band between the piece panel and the lots panel: the lots panel starts where
    // the product list does.
    EXPECT_EQ(w->FrmTropas->x(), w->LstProductos->x());
    w.reset();

    ASSERT_NO_FATAL_FAILURE(cargar("Edita"));
    testsupport::expectWholeTexts(w.get(), QStringLiteral("estacion_edicion"));
}

TEST(VentanasEmpaque, SerialSettingsAndLabelCopiesDialogs)
{
    platform::serial::MSComm puerto;
    packing::frmProps props(puerto);
    testsupport::expectWholeTexts(&props, QStringLiteral("conf_balanza"));

    FrmConfirmaEtiquetas copias;
    copias.Titulo = QStringLiteral("Etiquetas de la orden 2");
    copias.Mensaje = QStringLiteral("Se imprimiran las etiquetas secundarias de la orden 2");
    copias.Copias = 12;
    testsupport::expectWholeTexts(&copias, QStringLiteral("copias_etiquetas"));
}

} // namespace
