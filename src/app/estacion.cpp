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
#include <QEvent>
#include <QWidget>

namespace app
{

namespace
{

// Runs an action once, when the window's first paint is on screen: from an event posted at low
// priority by that paint, so it comes after the paint's flush and after the events already
// waiting.
class TrasPrimeraPintura : public QObject
{
  public:
    TrasPrimeraPintura(const QWidget* ventana, std::function<void()> accion)
        : ventana_(ventana), accion_(std::move(accion))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!pedido_ && e->type() == QEvent::Paint) {
            const auto* w = qobject_cast<QWidget*>(o);
            if (w && w->window() == ventana_) {
                pedido_ = true;
                QCoreApplication::instance()->removeEventFilter(this);
                QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
            }
        }
        return false;
    }

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        accion_();
        return true;
    }

  private:
    const QWidget* ventana_;
    std::function<void()> accion_;
    bool pedido_ = false;
};

} // namespace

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
    // The statistics database and the usage-log row wait until the window is on screen.
    session::setInicioDiferido(true);

    frmEmpaque2024 estacion;
    if (antesDeCargar)
        antesDeCargar(estacion);
    estacion.Form_Load();
    int codigo = ui::exitCode();
    if (!ui::programEnding()) {
        const TrasPrimeraPintura completar(&estacion, [] { session::completarInicio(); });
        estacion.show();
        codigo = app.exec();
    }
    // A start that ended before its window was painted still does what it left for later.
    session::completarInicio();
    // The connections close while the application and its SQL drivers are still there.
    core::reiniciarInstanciasDB();
    return codigo;
}

} // namespace app
