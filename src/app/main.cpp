// The station executable: the packing station window is the program's start-up window; its load
// starts the application.
#include "app/estacion.h"

int main(int argc, char** argv)
{
    return app::ejecutarEstacion(argc, argv);
}
