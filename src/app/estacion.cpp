// The station's start: the application, the services the station's load needs, and the
// packing station window, the program's start-up window, whose load starts the application.
#include "app/estacion.h"

#include "core/datos/db_dll.h"
#include "customers/afip/padron_ventana.h"
#include "lookup/inicio_consultas.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_inicio.h"
#include "platform/ui/exit_service.h"
#include "session/inicio/iniciar_aplicacion.h"
#include "session/inicio/linea_comandos.h"

#include <QApplication>

namespace app
{

int ejecutarEstacion(int argc, char** argv,
                     const std::function<void(frmEmpaque2024&)>& antesDeCargar)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Estación de empaque"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // The station's load starts the application from the program's own command line, preparing
    // the look-up service (its data sources and masks) on the connection it opens.
    lookup::instalarInicioConsultas();
    // The customer window's registry commands.
    customers::instalarConsultaPadron();
    const QString linea = session::lineaDeComandos(argc, argv);
    estacion::setInicioAplicacion([linea] { session::IniciarAplicacion(linea); });

    frmEmpaque2024 estacion;
    if (antesDeCargar)
        antesDeCargar(estacion);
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

} // namespace app
