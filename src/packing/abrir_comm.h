// Opening the scale port with the stored serial settings: closes it, applies "Settings",
// "CommPort" and "Handshaking" from the serial settings store, sets the receive parameters and
// opens it; failures are reported and, when the port cannot be opened, the settings dialog is
// offered modally.
#pragma once

#include "platform/serial/mscomm.h"

class QWidget;

namespace platform::serial
{
class ScaleReader;
}

namespace packing
{

// The station's AbrirComm without its window steps (form preparation before, the port
// indicator after). Returns false when a refused stored setting ended it early, with the port
// closed; true when it went through, whether or not the port opened. With the port's `reader`,
// the dialog offered shows its dropped frames, and a port that went through is kept open by
// it: one that could not be opened is tried again until its device is there.
bool abrirComm(platform::serial::MSComm& port, QWidget* window = nullptr,
               platform::serial::ScaleReader* reader = nullptr);

} // namespace packing
