// The key-bubbling guard: a key a control leaves unaccepted travels on to its parents, so a
// window that watches every one of its controls hears the same press once per parent. The guard
// lets the window handle each press once, at the first control that receives it. The watcher
// resets it at each key release, when the press has travelled as far as it goes: a new press that
// reuses the last one's address (events live on the stack) and goes straight to a parent of the
// last receiver (the window itself, when no control has the focus) is then heard too.
#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui
{

class KeyBubbleGuard
{
  public:
    // True when `event` reaches `control` as a new press; false while the same press travels up
    // to the parents of the control that first received it. A new press may reuse the last one's
    // address, so only that travel up is passed over.
    bool firstReceipt(QWidget* control, const QKeyEvent* event)
    {
        if (event == last_ && receiver_ && control != receiver_ && control->isAncestorOf(receiver_))
            return false;
        last_ = event;
        receiver_ = control;
        return true;
    }
    void reset()
    {
        last_ = nullptr;
        receiver_ = nullptr;
    }

  private:
    const QKeyEvent* last_ = nullptr;
    QPointer<QWidget> receiver_;
};

} // namespace ui
