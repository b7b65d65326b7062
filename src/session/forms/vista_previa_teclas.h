// The key preview of a window: the window sees every key before the focused control does, and is
// told when one of its controls gets or loses the focus. One watcher serves any window; the
// window hands it the handlers it has and dispatches to its own controls' handlers from them.
#pragma once

#include "platform/ui/key_bubble_guard.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace session
{

// One key press handed to a window's handlers as the suite's KeyDown and KeyPress take them: the
// key code and shift state first (KeyCode set to 0 keeps the key from the control), then the
// character the key types (KeyAscii set to 0 drops it; another code is typed in its place into a
// text box). A window that watches every one of its controls hears a press once per parent it
// travels up to: each press is handed on once, at the first control that receives it, and the
// guard that tells so starts anew at each key release.
class TeclasDeVentana
{
  public:
    using KeyDown = std::function<void(QWidget* control, int& KeyCode, int Shift)>;
    using KeyPress = std::function<void(QWidget* control, int& KeyAscii)>;

    // Whether `evento` reaching `control` is a press not yet handed on (not the same press
    // travelling up to a parent of the control that received it first).
    bool nueva(QWidget* control, const QKeyEvent* evento)
    {
        return burbuja_.firstReceipt(control, evento);
    }
    // A key was released: the press has travelled as far as it goes.
    void soltada() { burbuja_.reset(); }
    // Hands the press to the handlers (either may be empty); true when the key is kept from the
    // control (its code or its character taken, or another character typed in its place).
    static bool despachar(QWidget* control, QKeyEvent* evento, const KeyDown& keyDown,
                          const KeyPress& keyPress);

  private:
    ui::KeyBubbleGuard burbuja_;
};

class VistaPreviaTeclas : public QObject
{
    Q_OBJECT
  public:
    struct Manejadores {
        // A key went down in `control` (the suite's key code and shift state). Setting KeyCode to
        // 0 keeps the key from the control; otherwise the control receives it afterwards.
        std::function<void(QWidget* control, int& KeyCode, int Shift)> KeyDown;
        // The character the key types (KeyAscii), after KeyDown. Setting it to 0 drops it; another
        // code is typed in its place into a text box.
        std::function<void(QWidget* control, int& KeyAscii)> KeyPress;
        // A control of the window got the focus.
        std::function<void(QWidget* control)> GotFocus;
        // A control of the window lost the focus to `destino` (null when it went outside the
        // window). The window losing activation (a message box, another window) is not a leave.
        std::function<void(QWidget* control, QWidget* destino)> LostFocus;
    };

    // Watches `ventana` and every control it holds, also those added later.
    VistaPreviaTeclas(QWidget* ventana, Manejadores manejadores);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void vigilar(QWidget* w);

    QWidget* ventana_;
    Manejadores manejadores_;
    // Each key press is handled once, at the first control it reaches.
    TeclasDeVentana teclas_;
    // The control that last had the focus: getting it back when the window is activated again is
    // not a new visit.
    QPointer<QWidget> ultimoEnfocado_;
};

} // namespace session
