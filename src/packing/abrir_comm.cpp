// The scale port's opening with the stored settings. A failing step does not stop it: the
// failure waits for the next check, where it is reported (a later failure replaces it).
#include "packing/abrir_comm.h"

#include "packing/frm_props.h"
#include "packing/serial_settings_store.h"
#include "platform/serial/scale_reader.h"
#include "platform/ui/dialogs.h"

#include <cmath>
#include <limits>

using namespace platform::serial;

namespace packing
{

namespace
{

bool reported(PendingError& pending)
{
    if (auto error = pending.take()) {
        ui::MsgBox(error->description(), ui::vbExclamation, kTituloBalanza);
        return true;
    }
    return false;
}

// A stored number as a 16-bit integer (half to even); a text that is no such number fails
// like a port number the control refuses.
int storedInt16(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() - 0.5 ||
        value > std::numeric_limits<qint16>::max() + 0.5)
        throw CommError(errInvalidPropertyValue, QStringLiteral("Valor de propiedad no válido"));
    return int(std::nearbyint(value));
}

} // namespace

bool abrirComm(MSComm& port, QWidget* window, ScaleReader* reader)
{
    PendingError pending;
    pending.attempt([&] { port.setPortOpen(false); });
    pending.clear();

    const QString settings = leerPropiedad(kKeySettings);
    if (!settings.isEmpty()) {
        pending.attempt([&] { port.setSettings(settings); });
        if (reported(pending))
            return false;
    }
    const QString commPort = leerPropiedad(kKeyCommPort);
    if (!commPort.isEmpty())
        pending.attempt([&] { port.setCommPort(storedInt16(commPort)); });
    const QString handshaking = leerPropiedad(kKeyHandshaking);
    if (!handshaking.isEmpty()) {
        pending.attempt([&] { port.setHandshaking(storedInt16(handshaking)); });
        if (reported(pending))
            return false;
    }

    pending.attempt([&] { port.setInputLen(0); });
    pending.attempt([&] { port.setInBufferSize(1); });
    pending.attempt([&] { port.setRThreshold(1); });
    pending.attempt([&] { port.setInputMode(comInputModeText); });
    pending.attempt([&] { port.setPortOpen(true); });
    if (reported(pending))
        frmProps::mostrarModal(port, window, reader);

    pending.attempt([&] { port.setBreak(false); });
    if (reported(pending))
        frmProps::mostrarModal(port, window, reader);
    if (reader)
        reader->keepPortOpen();
    return true;
}

} // namespace packing
