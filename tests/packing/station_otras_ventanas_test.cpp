// Scans typed while one of the program's other windows is open (the F5 look-up, the species menu,
// "Propiedades de CommPort", the label preview): none of their keys reaches that window, and the
// code is the piece's scan, taken once the operator is back at the station or at once where
// nothing waits for an answer. Scanners that end their codes with Tab, keypad Enter, CR LF or
// nothing, and a weight typed quickly.
#include "station_grid_fixture.h"
#include "station_lookup_window.h"

#include "packing/frm_props.h"
#include "packing/serial_settings_store.h"
#include "packing/station/box_grid_columns.h"
#include "packing/station/station_keys.h"
#include "platform/report/preview.h"
#include "support/timed_keys.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{

using estaciontest::kBovino;
using testsupport::kScannerGapMs;

constexpr int kEspera = 120000;

class OtrasVentanas : public estaciontest::Camino
{
  protected:
    // Piece D1 packed into one box; the focus back in KILOS.
    void primeraCaja()
    {
        arrancar(kBovino);
        teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
        empacar(QStringLiteral("LOMO"), 200);
        ASSERT_EQ(cajas(), 1);
        ASSERT_EQ(w->lbltropa->text(), QStringLiteral("101"));
    }
    // A scanner types the code into `donde` at its speed, then the keys that end it.
    void escanear(QWidget* donde, const QString& codigo, QList<testsupport::TimedKey> fin = {})
    {
        QList<testsupport::TimedKey> teclas =
            testsupport::typedKeys(codigo, reloj_, kScannerGapMs, fin.isEmpty());
        quint64 ms = teclas.last().ms + kScannerGapMs;
        for (testsupport::TimedKey k : fin) {
            k.ms = ms;
            ms += kScannerGapMs;
            teclas << k;
        }
        for (const testsupport::TimedKey& k : teclas)
            testsupport::sendTimedKey(donde, k);
        reloj_ += 100000;
    }
    // The scan was taken: D4's lot is shown, and the next box, weighed with Alt+P and Enter, is
    // D4's.
    void esD4ElQueSeEmpaca()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbltropa->text() == "102"; }, kEspera))
            << "the scan was not taken; the piece shown is " << w->lbltropa->text().toStdString();
        teclear(frmEmpaque2024::kCategoria, QStringLiteral("LOMO"));
        teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
        pesar(300);
        QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
        ASSERT_EQ(cajas(), 2);
        EXPECT_EQ(ultimaCaja()["CLAVEROMANEO"].toInt(), 4);
    }

    quint64 reloj_ = 7000000;
};

// The F5 look-up of the piece field: the scan neither fills its search box nor chooses a row.
TEST_F(OtrasVentanas, AScanIntoTheLookUpIsThePiecesScanAndChoosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    campo(frmEmpaque2024::kPieza)->setFocus();
    QString buscado = QStringLiteral("?");
    bool abierta = false;
    estaciontest::alMostrarse([&](lookup::Lib_FrmCons3& v) {
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : &v;
        escanear(foco, QStringLiteral("D4"));
        buscado = v.CmbSearch.isEmpty() ? QString() : v.CmbSearch[0]->currentText();
        abierta = v.isVisible();
        v.CmdCancelar_Click();
    });
    QTest::keyClick(campo(frmEmpaque2024::kPieza), Qt::Key_F5);
    EXPECT_TRUE(abierta) << "the scan's Enter chose a row";
    EXPECT_EQ(buscado, QString());
    esD4ElQueSeEmpaca();
}

// "Nueva", the species menu open: the scan chooses no species; the one the operator picks is the
// order's, and the scan is the new order's piece.
TEST_F(OtrasVentanas, AScanIntoTheSpeciesMenuChoosesNoSpecies)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Inicia un nuevo proceso"));
    menu.alMostrarse = [&] {
        auto* m = qobject_cast<lookup::Lib_FrmCons3*>(QApplication::activeModalWidget());
        ASSERT_NE(m, nullptr);
        escanear(QApplication::focusWidget() ? QApplication::focusWidget() : m,
                 QStringLiteral("D4"));
        EXPECT_TRUE(m->isVisible()) << "the scan's Enter chose a species";
    };
    const int menus = menu.veces;
    menu.fila = kBovino;
    w->CmdNueva->click();
    menu.fila = -1;
    menu.alMostrarse = nullptr;
    EXPECT_EQ(menu.veces, menus + 1);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(w->modelo().especie(), estacion::Especie::Bovina);
    ASSERT_EQ(campo(frmEmpaque2024::kIdPreparacion)->text(), "6");
    esD4ElQueSeEmpaca();
}

// "Conf. Balanza" opens the serial settings without blocking the station: a scan typed into them
// neither presses "Aceptar" nor writes the settings, and is taken at once.
TEST_F(OtrasVentanas, AScanIntoTheSerialSettingsPressesNothingAndWritesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    const QString antes = packing::leerPropiedad(QStringLiteral("Settings"), QStringLiteral("-"));
    QTest::mouseClick(w->CmdConfig, Qt::LeftButton);
    packing::frmProps* props = packing::frmProps::instance();
    ASSERT_NE(props, nullptr);
    ASSERT_TRUE(props->isVisible());
    props->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(props));
    // Its own control with the focus, else the dialog itself (where Enter presses "Aceptar").
    QWidget* foco = props->focusWidget() ? props->focusWidget() : props;
    escanear(foco, QStringLiteral("D4"));
    EXPECT_TRUE(props->isVisible()) << "the scan's Enter pressed Aceptar";
    EXPECT_EQ(packing::leerPropiedad(QStringLiteral("Settings"), QStringLiteral("-")), antes);
    EXPECT_EQ(w->lbltropa->text(), QStringLiteral("102"));
    props->cmdCancel_Click();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    esD4ElQueSeEmpaca();
}

// The label shown on the screen ("Por Pantalla"): a scan typed into its window is the piece's.
TEST_F(OtrasVentanas, AScanIntoTheLabelPreviewIsThePiecesScan)
{
    arrancar(kBovino);
    w->chkPantalla->setChecked(true);
    teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
    empacar(QStringLiteral("LOMO"), 200);
    ASSERT_EQ(cajas(), 1);
    report::ReportPreview* vista = nullptr;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(v); p && p->isVisible())
            vista = p;
    ASSERT_NE(vista, nullptr);
    vista->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(vista));
    const int pagina = vista->paginaActual();
    escanear(QApplication::focusWidget() ? QApplication::focusWidget() : vista,
             QStringLiteral("D4"));
    EXPECT_EQ(vista->paginaActual(), pagina);
    EXPECT_TRUE(vista->isVisible());
    vista->close();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->chkPantalla->setChecked(false);
    esD4ElQueSeEmpaca();
}

// Scanners set to end their codes otherwise than with Enter: the code is the piece's scan all the
// same, typed into KILOS or the piece field, and nothing of it stays there.
TEST_F(OtrasVentanas, AScanEndedByTabKeypadEnterCrLfOrNothingIsThePiecesScan)
{
    const struct {
        const char* nombre;
        QList<testsupport::TimedKey> fin;
        int campo;
    } casos[] = {
        {"Tab in KILOS", {{Qt::Key_Tab, QStringLiteral("\t"), 0}}, frmEmpaque2024::kKilos},
        {"nothing in KILOS", {}, frmEmpaque2024::kKilos},
        {"nothing in the piece field", {}, frmEmpaque2024::kPieza},
        {"Tab in the piece field",
         {{Qt::Key_Tab, QStringLiteral("\t"), 0}},
         frmEmpaque2024::kPieza},
        {"keypad Enter", {{Qt::Key_Enter, QStringLiteral("\r"), 0}}, frmEmpaque2024::kKilos},
        {"CR LF",
         {{Qt::Key_Return, QStringLiteral("\r"), 0}, {Qt::Key_J, QStringLiteral("\n"), 0}},
         frmEmpaque2024::kKilos},
    };
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The piece before: D1 again.
        if (w->lbltropa->text() != QStringLiteral("101"))
            teclear(frmEmpaque2024::kPieza, QStringLiteral("D1"));
        ASSERT_EQ(w->lbltropa->text(), QStringLiteral("101"));
        QLineEdit* donde = campo(c.campo);
        donde->setFocus();
        // "nothing": the code with no end key (typedKeys adds its Enter only when asked).
        if (c.fin.isEmpty()) {
            for (const testsupport::TimedKey& k :
                 testsupport::typedKeys(QStringLiteral("D4"), reloj_, kScannerGapMs, false))
                testsupport::sendTimedKey(donde, k);
            reloj_ += 100000;
        } else {
            escanear(donde, QStringLiteral("D4"), c.fin);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->lbltropa->text() == "102"; }, kEspera));
        ASSERT_NO_FATAL_FAILURE(esperarTeclas());
        EXPECT_FALSE(donde->text().contains(u'4')) << donde->text().toStdString();
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        // D4 is marked for the order now: free again for the next case.
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL WHERE IDTROPA = 102 AND "
            "SECUENCIA = 2");
    }
}

// "12" and Enter typed quickly into KILOS is a weight of 12 kg, not a scan.
TEST_F(OtrasVentanas, AWeightTypedQuicklyIsAWeight)
{
    ASSERT_NO_FATAL_FAILURE(primeraCaja());
    w->ChkBalanza->setChecked(false);
    QLineEdit* kilos = campo(frmEmpaque2024::kKilos);
    kilos->setFocus();
    kilos->clear();
    escanear(kilos, QStringLiteral("12"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty() ||
                !testsupport::dialogs().shown().last().prompt.contains(u"inexistente"));
    ASSERT_EQ(cajas(), 2);
    EXPECT_DOUBLE_EQ(ultimaCaja()["KG"].toDouble(), 12);
    EXPECT_EQ(ultimaCaja()["CLAVEROMANEO"].toInt(), 1);
}

} // namespace
