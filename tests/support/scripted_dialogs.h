// The tests' dialog service: answers from a script, records every dialog and reports one it did
// not expect.
#pragma once

#include "platform/ui/dialogs.h"
#include "support/timed_keys.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace ui
{

// One dialog as a scripted service saw it.
struct DialogRecord {
    enum Kind { Message, Input, File, Date } kind = Message;
    QString prompt;
    QString title;
    int style = 0;
    QList<int> buttons;
    // A key typed into the box while it was open answered it (its default button, or the button
    // of its mnemonic), not the answer queued.
    bool answeredByKeys = false;
};

// A service for tests: answers from a queue in order and records every dialog. A dialog with
// no queued answer, or of another kind than the one queued, is reported to the failure
// handler at once and answered as if cancelled, so a test never hangs on a hidden box. Keys can
// be typed into a message box while it is open: each is offered to the installed key watcher as
// the program's boxes offer it, and one the watcher leaves to the box acts on it as Qt's box
// does (Enter presses the default button, a letter the button it underlines).
class ScriptedDialogs : public DialogService
{
  public:
    using FailureHandler = std::function<void(const QString& message)>;

    explicit ScriptedDialogs(FailureHandler onUnexpected);

    // Queue the answer to the next message box; when `expectPrompt` is not empty the prompt
    // must contain it.
    ScriptedDialogs& answer(int code, const QString& expectPrompt = QString());
    ScriptedDialogs& answerInput(std::optional<QString> text,
                                 const QString& expectPrompt = QString());
    ScriptedDialogs& answerFile(std::optional<QString> path);
    ScriptedDialogs& answerDate(std::optional<QDate> date);
    // Keys typed into the next message box while it is open, before it is answered.
    ScriptedDialogs& typeIntoNextBox(QList<testsupport::TimedKey> keys);

    int msgBox(const QString& prompt, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QDate> chooseDate(const QString& title, const QDate& initial) override;
    // Recorded, then shown on the window's line as the program shows it.
    void statusLine(const QString& text) override;

    const QList<DialogRecord>& shown() const { return shown_; }
    // The status-line notices given, in order.
    const QStringList& statusLines() const { return statusLines_; }
    // Answers queued but never asked for.
    int pending() const { return int(queue_.size()); }
    void clear();

  private:
    struct Answer {
        DialogRecord::Kind kind;
        int code = 0;
        std::optional<QString> text;
        std::optional<QDate> date;
        QString expectPrompt;
    };
    std::optional<Answer> take(DialogRecord::Kind kind, const QString& prompt);

    FailureHandler onUnexpected_;
    QList<Answer> queue_;
    QList<QList<testsupport::TimedKey>> keysForBoxes_;
    QList<DialogRecord> shown_;
    QStringList statusLines_;
};

} // namespace ui
