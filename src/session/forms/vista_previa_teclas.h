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
    bool tecla(QWidget* control, QKeyEvent* evento);

    QWidget* ventana_;
    Manejadores manejadores_;
    // Each key press is handled once, at the first control it reaches.
    ui::KeyBubbleGuard burbuja_;
    // The control that last had the focus: getting it back when the window is activated again is
    // not a new visit.
    QPointer<QWidget> ultimoEnfocado_;
};

} // namespace session
