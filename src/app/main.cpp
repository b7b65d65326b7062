// The station executable: the packing station window is the program's start-up window; its load
// starts the application. STATION_SCREENSHOT=FILE.png saves the window once it is loaded and
// shown, then ends (machines without a display run it under Xvfb to look at the station).
#include "core/datos/db_dll.h"
#include "lookup/inicio_consultas.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_inicio.h"
#include "platform/ui/exit_service.h"
#include "session/inicio/iniciar_aplicacion.h"
#include "session/inicio/linea_comandos.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace
{

// Watches for the loaded station: a box or menu that would wait for an operator is closed as
// Escape closes it; once the station shows with nothing over it, its picture is saved and the
// program ends.
void fotografiarAlCargar(frmEmpaque2024& estacion, const QString& archivo)
{
    auto* reloj = new QTimer(&estacion);
    auto estable = std::make_shared<int>(0);
    QObject::connect(reloj, &QTimer::timeout, &estacion, [&estacion, archivo, reloj, estable] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            *estable = 0;
            return;
        }
        // A few quiet ticks with the window shown: the start-up has painted everything.
        if (!estacion.isVisible() || ++*estable < 3)
            return;
        reloj->stop();
        const bool guardada = estacion.grab().save(archivo);
        QApplication::exit(guardada ? 0 : 1);
    });
    reloj->start(500);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Estación de empaque"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // The station's load starts the application from the program's own command line, preparing
    // the look-up service (its data sources and masks) on the connection it opens.
    lookup::instalarInicioConsultas();
    const QString linea = session::lineaDeComandos(argc, argv);
    estacion::setInicioAplicacion([linea] { session::IniciarAplicacion(linea); });

    frmEmpaque2024 estacion;
    const QString screenshot = qEnvironmentVariable("STATION_SCREENSHOT");
    if (!screenshot.isEmpty())
        fotografiarAlCargar(estacion, screenshot);
    estacion.Form_Load();
    int codigo = ui::exitCode();
    if (!ui::programEnding()) {
        estacion.show();
        codigo = app.exec();
    }
    // The connections close while the application and its SQL drivers are still there.
    core::reiniciarInstanciasDB();
    return codigo;
}
