// The station's road fixture: a small plant of cattle and sheep, the station started as the
// program starts it with the simulated scale in use, driven offscreen by the operator's keys and
// clicks, its labels printed to PDF and read back.
#pragma once

#include "station_grid_fixture.h"
#include "station_species_menu.h"

#include "packing/station/station_inicio.h"
#include "platform/grid/flex_grid.h"
#include "platform/serial/scale_reader.h"
#include "platform/serial_fake_scale.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace estaciontest
{

// The sheep cut-list entry of the carcass in six cuts.
inline const QString kSeisCortes = QStringLiteral("CARCASA OVINA CONGELADA EN 6 CORTES");

// A plant with cattle and sheep: lot 101 (sheet 1) has a free half "D1"; lot 102 (sheet 2) a half
// "D2" taken by order 1 and a free one "D4"; lot 201 (sheet 2) a free sheep half "D3"; the cattle
// quarter "C1" (lot 101) is free. Order 5 is open; the scale is in use and simulated; labels
// print to PDF.
class Camino : public estaciontest::Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        if (HasFatalFailure())
            return;
        usarBalanzaSimulada(balanza);
        if (HasFatalFailure())
            return;
        for (const char* fila :
             {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
              "'TipoDesposte', 'DES')",
              "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
              "'UsaBalanzaMenudencias', 'SI')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('LOMO', 'LOMO VACUNO', ' DES', '   B')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('BIFE', 'BIFE ANGOSTO', ' DES', '   B')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('6C', 'CARCASA OVINA CONGELADA EN 6 CORTES', ' DES', '   O')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('COC', 'CUARTO CENTRAL OVINO', ' DES', '   O')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('NOV', "
              "'NOVILLO', '   B')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('COR', "
              "'CORDERO', '   O')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('CTRA', "
              "'CUARTO TRASERO VACUNO', '   B')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (101, 1, 1, 128.5, 126, 'NOV')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (102, 2, 1, 112, 111.5, 'NOV')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (201, 2, 1, 9.5, 9.4, 'COR')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA) VALUES (101, 1, 1, 'NOV', 'D', 128.5, '2026-12-14')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA, NROREMITO, TC) VALUES (102, 2, 1, 'NOV', 'D', 112, '2026-12-15', '1', 'EMP')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA) VALUES (201, 2, 1, 'COR', 'D', 9.5, '2026-12-15')",
              "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
              "CONTROLADOPOR) VALUES (5, '2026-12-16', 'ana', 'EMPAQUE')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (102, 2, 2, 115.5, 114, 'NOV')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA) VALUES (102, 2, 2, 'NOV', 'D', 115.5, '2026-12-15')",
              "INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, IDARTICULO, "
              "FechaElaboracion) VALUES (101, 1, 1, 68.5, 'CTRA', '2026-12-15')"})
            sql(fila);
        instalarEtiquetas();
        core::sesion().gDsnReportes = QStringLiteral("DSN=planta");
    }
    void TearDown() override
    {
        w.reset(); // the port closes before the scale goes
        lang::Regional::setForTests(std::nullopt);
        Planta::TearDown();
    }

    // The station started in primary packing with the species answered, shown and active.
    void arrancar(int especie, const char* modo = "")
    {
        core::sesion().gParametroAdicional = QString::fromUtf8(modo);
        menu.fila = especie;
        w->Form_Load();
        menu.fila = -1;
        w->ChkImprimir->setChecked(true);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    QLineEdit* foco() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    bool enfocado(int indice) const
    {
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == campo(indice); }, 2000);
    }
    // Types into the field and presses Enter, as the operator does.
    void teclear(int indice, const QString& texto)
    {
        QLineEdit* c = campo(indice);
        c->setFocus();
        c->selectAll();
        QTest::keyClicks(c, texto);
        QTest::keyClick(c, Qt::Key_Return);
    }
    // "&PESAR" on the simulated scale with this weight in tenths of a kilo.
    void pesar(int decimas)
    {
        ASSERT_TRUE(balanza.command(QStringLiteral("weight %1").arg(decimas)));
        auto* lector = w->findChild<platform::serial::ScaleReader*>();
        ASSERT_NE(lector, nullptr);
        QSignalSpy tramas(lector, &platform::serial::ScaleReader::frameReceived);
        w->CMdPesar->click();
        ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    }
    // The text of the label PDFs printed since the last call.
    QStringList etiquetasNuevas()
    {
        QStringList textos;
        for (const QString& pdf : impresos()) {
            if (vistos_.contains(pdf))
                continue;
            vistos_ << pdf;
            textos << testsupport::runProgram(QStringLiteral("pdftotext"),
                                              {pdf, QStringLiteral("-")});
        }
        return textos;
    }
    static QVariantMap ultimaCaja()
    {
        return primeraFila(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE ORDER BY ID DESC"));
    }
    // Clicks a cell of the box grid.
    void clicEnCelda(int fila, int columna, bool doble = false)
    {
        platform::FlexGrid* g = w->MSFlexGrid5;
        int x = 4;
        for (int c = 0; c < columna; ++c)
            x += g->ColWidth(c) / platform::kTwipsPerPixel;
        int y = 4;
        for (int r = 0; r < fila; ++r)
            y += g->RowHeight(r) / platform::kTwipsPerPixel;
        const QPoint p(x, y);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        if (doble)
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
    // One box of the piece: product, one piece, the scale's weight and "Confirma Pesada".
    void empacar(const QString& producto, int decimas)
    {
        teclear(frmEmpaque2024::kCategoria, producto);
        teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
        pesar(decimas);
        w->CmdAgregar->click();
    }

    testsupport::FakeScale balanza;
    estaciontest::MenuEspecie menu;

  private:
    QStringList vistos_;
};

} // namespace estaciontest
