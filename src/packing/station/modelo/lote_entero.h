// A writer's statements run as one transaction through the data port: all of them are written or
// none.
#pragma once

#include "core/datos/puerto_datos.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace estacion
{

// One statement of a writer: its text with a "?" for each of its values, in order (numbers, texts
// or Null).
struct SentenciaLote {
    QString texto;
    QVariantList valores;
};

// Runs `lote` through `puerto` as one transaction: committed when the database reported no error,
// rolled back otherwise, so that a failure or a lost link at any statement leaves none written.
// On a server the statements, their values written in as literals, go as one batch after "BEGIN
// TRANSACTION" (one round trip); the embedded engine, which has no round trips to save, runs each
// statement with its values bound, translated and prepared once for all the statements of the same
// text. What stopped it, named after `rutina` (a busy database among them: the whole transaction
// may be sent again), or nothing when all was written.
// The statement with its values written in as SQL literals, as the station writes them (a
// server's one batch): each "?" of `texto` in turn.
QString conLiterales(const QString& texto, const QVariantList& valores);

std::optional<core::Falla> escribirLoteEntero(core::PuertoDatos& puerto,
                                              const QList<SentenciaLote>& lote,
                                              const QString& rutina);

} // namespace estacion
