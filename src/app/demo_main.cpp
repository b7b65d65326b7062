// The demo's station (scripts/run-demo): the station with a driver that saves its window's
// picture. STATION_SCREENSHOT=FILE.png saves the window once it is loaded and shown, then ends
// (machines without a display run it under Xvfb to look at the station); with
// STATION_DEMO_PIEZA=CODE and STATION_DEMO_PRODUCTO=CODE it first packs one box of that piece as
// an operator would, so the picture shows it (the demo's run); STATION_DEMO_ESPECIE=OVINO answers
// the species question with sheep, and STATION_DEMO_PEDIDO=N opens that order first.
#include "app/estacion.h"
#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "packing/station/frm_empaque2024.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace
{

// The demo's box, packed on the loaded station one stage per call, as the operator does it: the
// piece through "Cargar  >", the product and one piece, "&PESAR" on the simulated scale, and
// "Confirma Pesada" once the weight shows. True from the call after the confirmation on.
class PesadaDemo
{
  public:
    PesadaDemo(QString pieza, QString producto, QString pedido)
        : pieza_(std::move(pieza)), producto_(std::move(producto)), pedido_(std::move(pedido))
    {
    }
    bool avanzar(frmEmpaque2024& w)
    {
        if (hecho_)
            return true;
        if (!pedido_.isEmpty()) {
            // The order to pack into, opened with "Cargar" as the operator does.
            w.txtFields[frmEmpaque2024::kIdPreparacion]->setText(std::exchange(pedido_, {}));
            w.CmdIniciar->click();
            return false;
        }
        switch (etapa_++) {
        case 0:
            w.txtFields[frmEmpaque2024::kPieza]->setText(pieza_);
            w.CmdCargar->click();
            return false;
        case 1:
            w.txtFields[frmEmpaque2024::kCategoria]->setText(producto_);
            w.CampoValida(w.txtFields[frmEmpaque2024::kCategoria]);
            w.txtFields[frmEmpaque2024::kPiezas]->setText(QStringLiteral("1"));
            w.txtFields[frmEmpaque2024::kKilos]->clear();
            w.CMdPesar->click();
            return false;
        default:
            if (w.txtFields[frmEmpaque2024::kKilos]->text().isEmpty() && etapa_ < 20)
                return false; // the scale's reply has not come yet
            std::fprintf(stderr, "demo: piece %s, %s kg, confirmed\n", qPrintable(pieza_),
                         qPrintable(w.txtFields[frmEmpaque2024::kKilos]->text()));
            w.CmdAgregar->click();
            hecho_ = true;
            return false; // one more tick shows the box in the grid
        }
    }

  private:
    int etapa_ = 0;
    bool hecho_ = false;
    QString pieza_;
    QString producto_;
    QString pedido_;
};

// Answers the species question with sheep, as the operator does: the sheep entry chosen and
// accepted. False when the box shown is not that menu.
bool elegirOvino(QWidget* modal)
{
    auto* menu = qobject_cast<lookup::Lib_FrmCons3*>(modal);
    if (!menu || !menu->windowTitle().startsWith(QStringLiteral("SELECCIONE LA ESPECIE")))
        return false;
    for (int fila = 0; fila < menu->ListView1->filas(); ++fila)
        if (menu->ListView1->texto(fila, 0).startsWith(QStringLiteral("OVINO"))) {
            menu->ListView1->seleccionar(fila);
            menu->CmdAceptar_Click();
            return true;
        }
    return false;
}

// Watches for the loaded station: a box or menu that would wait for an operator is closed as
// Escape closes it; once the station shows with nothing over it, the demo's box is packed (when
// one is asked for), then its picture is saved and the program ends.
void fotografiarAlCargar(frmEmpaque2024& estacion, const QString& archivo,
                         std::shared_ptr<PesadaDemo> demo)
{
    auto* reloj = new QTimer(&estacion);
    auto estable = std::make_shared<int>(0);
    QObject::connect(
        reloj, &QTimer::timeout, &estacion, [&estacion, archivo, reloj, estable, demo] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (!(qgetenv("STATION_DEMO_ESPECIE").toUpper() == "OVINO" && elegirOvino(modal)))
                    modal->close();
                *estable = 0;
                return;
            }
            // A few quiet ticks with the window shown: the start-up has painted
            // everything.
            if (!estacion.isVisible() || ++*estable < 3)
                return;
            if (demo && !demo->avanzar(estacion))
                return;
            if (demo && *estable < 6)
                return; // the confirmed box painted too
            reloj->stop();
            const bool guardada = estacion.grab().save(archivo);
            QApplication::exit(guardada ? 0 : 1);
        });
    reloj->start(500);
}

} // namespace

int main(int argc, char** argv)
{
    return app::ejecutarEstacion(argc, argv, [](frmEmpaque2024& estacion) {
        const QString screenshot = qEnvironmentVariable("STATION_SCREENSHOT");
        std::shared_ptr<PesadaDemo> demo;
        if (qEnvironmentVariableIsSet("STATION_DEMO_PIEZA"))
            demo = std::make_shared<PesadaDemo>(qEnvironmentVariable("STATION_DEMO_PIEZA"),
                                                qEnvironmentVariable("STATION_DEMO_PRODUCTO"),
                                                qEnvironmentVariable("STATION_DEMO_PEDIDO"));
        if (!screenshot.isEmpty())
            fotografiarAlCargar(estacion, screenshot, demo);
    });
}
