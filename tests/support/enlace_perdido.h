// The lost-link sweep: a writer run again and again with the link to the database lost before
// its operation 0, 1, 2, … and every box answered one way per pass, so that a test can check
// after each run that the writer left all of its rows or none and said which.
#pragma once

#include "platform/ado/connection.h"

#include <QString>
#include <functional>

namespace testsupport
{

// How the operator answers every box of one pass.
enum class Respuesta {
    Reintentar, // Retry, Yes, OK
    Omitir,     // Ignore, No, OK
    Anular,     // Abort, Cancel, No
};

QString nombre(Respuesta r);

// Where one run lost its link and how its boxes were answered.
struct Corte {
    Respuesta respuesta;
    int posicion; // the operation of the writer that met the lost link
    int cajas;    // the message boxes the run showed
};

struct Escritor {
    std::function<void()> preparar; // optional: the state every run starts from
    std::function<void()> escribir; // the writer, as the operator starts it
    // The checks after each run; the sweep itself checks that no transaction is left open.
    std::function<void(const Corte&)> comprobar;
    // Optional: called as the run meets its lost link, before the connection lets go of
    // anything (a trace of the statements sent ends there).
    std::function<void()> alPerderse;
};

// Runs the writer with the link lost before operation 0, 1, … until a run ends before its
// position is reached, once per answer. Returns the number of positions swept per answer (the
// largest), so a test can check the sweep reached the writer's statements at all.
int barrerEnlacePerdido(ado::Connection& cnn, const Escritor& escritor,
                        const QList<Respuesta>& respuestas = {
                            Respuesta::Reintentar, Respuesta::Omitir, Respuesta::Anular});

} // namespace testsupport
