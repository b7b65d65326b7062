// The look-up service's preparation as the start-up runs it.
#include "lookup/inicio_consultas.h"

#include "lookup/fuente_datos.h"
#include "lookup/lib_cls_cons3.h"
#include "session/inicio/iniciar_aplicacion.h"

namespace lookup
{

void instalarInicioConsultas()
{
    session::setPreparacionConsultas([](const QString& connString) {
        instalarFuentesDB();
        return PrepararConsultas(connString);
    });
}

} // namespace lookup
