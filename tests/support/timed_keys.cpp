// Keys with the time their events carry.
#include "support/timed_keys.h"

#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport
{

// The time advances after each character, so Enter falls one gap after the last one: "a1" from
// 1000 ms with a gap of 8 gives A at 1000, 1 at 1008 and Enter at 1016. An empty text gives Enter
// alone at `startMs`, or no key at all.
QList<TimedKey> typedKeys(const QString& text, quint64 startMs, int gapMs, bool enter)
{
    QList<TimedKey> keys;
    quint64 ms = startMs;
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        // Qt's codes for A to Z and 0 to 9 are their ASCII values, hence the upper case and the
        // limit of 128. A letter such as ñ becomes Key_unknown but keeps its text.
        const int key = upper.isLetterOrNumber() && upper.unicode() < 128 ? upper.unicode()
                        : c == u','                                       ? int(Qt::Key_Comma)
                        : c == u'.'                                       ? int(Qt::Key_Period)
                        : c == u'-'                                       ? int(Qt::Key_Minus)
                        : c == u' '                                       ? int(Qt::Key_Space)
                                                                          : int(Qt::Key_unknown);
        keys.append({key, QString(c), ms});
        ms += quint64(gapMs);
    }
    if (enter)
        keys.append({Qt::Key_Return, QStringLiteral("\r"), ms});
    return keys;
}

void sendTimedKey(QWidget* widget, const TimedKey& key)
{
    // With no focus there is no widget, and the key goes nowhere.
    if (!widget)
        return;
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
    press.setTimestamp(key.ms);
    // sendEvent delivers before it returns, so both events can live on the stack and the press is
    // handled before the release.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
    release.setTimestamp(key.ms);
    QApplication::sendEvent(widget, &release);
}

bool offerToOpenBox(const TimedKey& key)
{
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
    press.setTimestamp(key.ms);
    return ui::offerBoxKey(press);
}

} // namespace testsupport
