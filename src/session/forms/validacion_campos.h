// Validating a data-entry field once per visit: the field's validation mark (the dynamic property
// "CausesValidation") is set when the field gets the focus and cleared once it has been validated,
// either by its confirming key or when the focus leaves it. A control whose mark is off (a cancel
// button) does not make the field it receives the focus from validate.
#pragma once

#include <functional>

class QWidget;

namespace session
{

inline constexpr const char* kCausesValidation = "CausesValidation";

// The control's mark; a control that never had one takes part in validation.
bool causaValidacion(const QWidget* control);
void setCausaValidacion(QWidget* control, bool valor);

// The field got the focus: it is to be validated once in this visit.
void marcarParaValidar(QWidget* campo);

// The field was confirmed with a key: `validar` runs and the mark is cleared, so that the focus
// leaving the field does not validate it a second time.
void validarAlConfirmar(QWidget* campo, const std::function<void()>& validar);

// The focus leaves `campo` for `destino` (null when it leaves the window's controls): `validar`
// runs when the field's mark is set and the destination takes part in validation; the mark is then
// cleared. Returns whether it ran. The leave itself is never refused here.
bool validarAlSalir(QWidget* campo, const QWidget* destino, const std::function<void()>& validar);

} // namespace session
