// The test programs of the areas with windows: a QApplication, the scripted dialogs around every
// test, and a worker that fails at any question.
#include "support/aplicacion.h"
#include "support/support.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace testsupport
{

std::unique_ptr<QCoreApplication> crearAplicacion(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

void installEnvironment()
{
    instalarEntornoBase();
    instalarEntornoVentanas();
}

void prepararTrabajador()
{
    // A worker asks nobody: any question is a failure of its work.
    ui::setDialogService(std::make_unique<ui::ScriptedDialogs>([](const QString& message) {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(message));
        std::fflush(stderr);
        std::_Exit(3);
    }));
}

} // namespace testsupport
