// Keys as a keyboard or a scanner types them, each with the time its event carries, so that a
// test gives a scanner's speed or a person's exactly, without waiting on any clock.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace testsupport
{

struct TimedKey {
    int key = 0;  // Qt::Key
    QString text; // what it types ("\r" for Enter)
    quint64 ms = 0;
};

// A scanner's keys are this far apart; a person's, at least this far.
inline constexpr int kScannerGapMs = 8;
inline constexpr int kPersonGapMs = 180;

// The keys of `text`, then Enter when `enter`, the first at `startMs` and each next `gapMs` later.
QList<TimedKey> typedKeys(const QString& text, quint64 startMs, int gapMs, bool enter = true);
// Sends a key's press and release to `widget` (the focus, usually), as the window system
// delivers them.
void sendTimedKey(QWidget* widget, const TimedKey& key);
// Offers a key's press to the message boxes' key watcher, as an open box does with a key typed
// into it: true when the watcher took it.
bool offerToOpenBox(const TimedKey& key);

} // namespace testsupport
