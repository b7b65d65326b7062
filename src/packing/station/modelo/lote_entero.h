// A writer's statements run as one transaction on the main database object: all of them are
// written or none.
#pragma once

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

// Runs `lote` on gDB as one transaction: committed when the database reported no error, rolled
// back otherwise, so that a failure or a lost link at any statement leaves none written. On a
// server the statements, their values written in as literals, go as one batch after "BEGIN
// TRANSACTION" (one round trip); the embedded engine, which has no round trips to save, runs
// each statement with its values bound, translated and prepared once for all the statements of
// the same text. A busy database is put to the operator, who may wait again (the whole
// transaction is then sent again) or give up (nothing written). The first error in Spanish, or
// nothing when all was written.
std::optional<QString> escribirLoteEntero(const QList<SentenciaLote>& lote);

} // namespace estacion
