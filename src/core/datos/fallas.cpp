// Failures of the data port told: the questions of a lost link and of a busy database, the box or
// the status line's notice of any other, and the log line of each.
#include "core/datos/fallas.h"

#include "core/datos/db_dll.h"
#include "core/errores.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/exit_service.h"

namespace core
{

int contarFalla(const Falla& falla, int estilo, const QString& titulo)
{
    // The program is ending (the operator closed it at a lost link): nothing more is asked.
    if (ui::programEnding()) {
        anotarFalla(falla);
        return 0;
    }
    const ErrorInfo e = infoDe(falla);
    switch (falla.desenlace) {
    case Desenlace::Hecho:
        return 0;
    case Desenlace::EnlacePerdido: {
        const bool reintentar = preguntarConexionPerdida();
        const int respuesta = reintentar ? ui::vbYes : ui::vbNo;
        escribirLog(rutaLogPrograma(), falla.rutina, e.description, respuesta, e.original);
        return respuesta;
    }
    case Desenlace::Ocupada:
        if (preguntarBaseOcupada())
            return ui::vbRetry;
        avisarBaseOcupadaAbandonada(falla.rutina);
        return ui::vbCancel;
    case Desenlace::Danada:
    case Desenlace::Rechazada:
        break;
    }
    return avisarError(e, falla.rutina, estilo, titulo);
}

QString contarEsperaAbandonada(const QString& rutina)
{
    return avisarBaseOcupadaAbandonada(rutina);
}

void anotarFalla(const Falla& falla)
{
    const ErrorInfo e = infoDe(falla);
    escribirLog(rutaLogPrograma(), falla.rutina, e.description, 0, e.original,
                QStringLiteral("(sin aviso: se continuó)"));
}

} // namespace core
