// Telling the operator a failure that code which shows nothing met through the data port: the
// one place where such a failure becomes Spanish text, a box, a question or a line of the status
// line, and its line in DMERR.LOG under the routine that met it.
#pragma once

#include "core/datos/puerto_datos.h"

#include <QString>

namespace core
{

// Tells the failure once. A lost link is the lost-connection question (No ends the program), a
// busy database the busy question (Cancelar gives the wait up, told on the status line), a cause
// told before and not mended since the notice on the status line that nothing was written, any
// other its box in `estilo` under `titulo` (the cause's own title when none). Returns the
// operator's answer: vbYes, vbRetry, or what the box gave; 0 when nothing was asked (once the
// program is ending nothing is: the failure goes to the log).
int contarFalla(const Falla& falla, int estilo = -1, const QString& titulo = QString());
// A failure passed over (the step went on without what it read): its DMERR.LOG line alone.
void anotarFalla(const Falla& falla);
// A step that met a busy database given up (the operator chose to stop waiting, or something
// came meanwhile that ends the step): the status line's notice that nothing was written, and its
// log line under `rutina`. Returns that notice.
QString contarEsperaAbandonada(const QString& rutina);

} // namespace core
