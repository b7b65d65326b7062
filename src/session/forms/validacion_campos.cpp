// The validation mark of data-entry fields and the two moments a field is validated.
#include "session/forms/validacion_campos.h"

#include <QVariant>
#include <QWidget>

namespace session
{

bool causaValidacion(const QWidget* control)
{
    if (!control)
        return true;
    const QVariant marca = control->property(kCausesValidation);
    return !marca.isValid() || marca.toBool();
}

void setCausaValidacion(QWidget* control, bool valor)
{
    if (control)
        control->setProperty(kCausesValidation, valor);
}

void marcarParaValidar(QWidget* campo)
{
    setCausaValidacion(campo, true);
}

void validarAlConfirmar(QWidget* campo, const std::function<void()>& validar)
{
    // Cleared first: a validation that moves the focus away must not validate the field again.
    setCausaValidacion(campo, false);
    if (validar)
        validar();
}

bool validarAlSalir(QWidget* campo, const QWidget* destino, const std::function<void()>& validar)
{
    if (!campo || !causaValidacion(campo) || !causaValidacion(destino))
        return false;
    setCausaValidacion(campo, false);
    if (validar)
        validar();
    return true;
}

} // namespace session
