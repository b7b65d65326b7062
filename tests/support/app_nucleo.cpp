// The test programs of the areas without windows: a QCoreApplication and the environment of every
// test; no dialog service at all, so that nothing the tests run can show one.
#include "support/aplicacion.h"
#include "support/entorno.h"

namespace testsupport
{

std::unique_ptr<QCoreApplication> crearAplicacion(int& argc, char** argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

void installEnvironment()
{
    instalarEntornoBase();
}

void prepararTrabajador() {}

} // namespace testsupport
