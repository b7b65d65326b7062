// The tests' dialog service: answers queued in order, every dialog recorded.
#include "support/scripted_dialogs.h"

namespace ui
{

ScriptedDialogs::ScriptedDialogs(FailureHandler onUnexpected)
    : onUnexpected_(std::move(onUnexpected))
{
}

ScriptedDialogs& ScriptedDialogs::answer(int code, const QString& expectPrompt)
{
    queue_.append({DialogRecord::Message, code, std::nullopt, std::nullopt, expectPrompt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<QString> text,
                                              const QString& expectPrompt)
{
    queue_.append({DialogRecord::Input, 0, std::move(text), std::nullopt, expectPrompt});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFile(std::optional<QString> path)
{
    queue_.append({DialogRecord::File, 0, std::move(path), std::nullopt, QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerDate(std::optional<QDate> date)
{
    queue_.append({DialogRecord::Date, 0, std::nullopt, date, QString()});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::typeIntoNextBox(QList<testsupport::TimedKey> keys)
{
    keysForBoxes_.append(std::move(keys));
    return *this;
}

void ScriptedDialogs::clear()
{
    queue_.clear();
    keysForBoxes_.clear();
    shown_.clear();
    statusLines_.clear();
}

void ScriptedDialogs::statusLine(const QString& text)
{
    statusLines_.append(text);
    DialogService::statusLine(text);
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::take(DialogRecord::Kind kind,
                                                             const QString& prompt)
{
    static const char* kindNames[] = {"message box", "input box", "file chooser", "date chooser"};
    const QString what = QString::fromLatin1(kindNames[kind]) + QStringLiteral(" \"") + prompt +
                         QStringLiteral("\"");
    if (queue_.isEmpty()) {
        if (onUnexpected_)
            onUnexpected_(QStringLiteral("unexpected ") + what);
        return std::nullopt;
    }
    Answer a = queue_.takeFirst();
    if (a.kind != kind) {
        if (onUnexpected_)
            onUnexpected_(QStringLiteral("expected a ") + QString::fromLatin1(kindNames[a.kind]) +
                          QStringLiteral(", got ") + what);
        return std::nullopt;
    }
    if (!a.expectPrompt.isEmpty() && !prompt.contains(a.expectPrompt)) {
        if (onUnexpected_)
            onUnexpected_(QStringLiteral("expected a prompt containing \"") + a.expectPrompt +
                          QStringLiteral("\", got ") + what);
    }
    return a;
}

int ScriptedDialogs::msgBox(const QString& prompt, int style, const QString& title)
{
    const OpenBox open;
    shown_.append({DialogRecord::Message, prompt, title, style, buttonsOf(style)});
    // Keys typed while it is open: an Enter the watcher does not take presses the default button;
    // a character never answers a box (the program's boxes keep it from their buttons).
    const QList<testsupport::TimedKey> keys =
        keysForBoxes_.isEmpty() ? QList<testsupport::TimedKey>() : keysForBoxes_.takeFirst();
    for (const testsupport::TimedKey& key : keys) {
        if (testsupport::offerToOpenBox(key))
            continue;
        if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) {
            shown_.last().answeredByKeys = true;
            return defaultAnswer(style);
        }
    }
    const auto a = take(DialogRecord::Message, prompt);
    return a ? a->code : escapeAnswer(style);
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString&)
{
    shown_.append({DialogRecord::Input, prompt, title, 0, {}});
    const auto a = take(DialogRecord::Input, prompt);
    return a ? a->text : std::nullopt;
}

std::optional<QString> ScriptedDialogs::chooseFile(const FileRequest& r)
{
    shown_.append({DialogRecord::File, r.filter, r.title, 0, {}});
    const auto a = take(DialogRecord::File, r.title);
    return a ? a->text : std::nullopt;
}

std::optional<QDate> ScriptedDialogs::chooseDate(const QString& title, const QDate&)
{
    shown_.append({DialogRecord::Date, QString(), title, 0, {}});
    const auto a = take(DialogRecord::Date, title);
    return a ? a->date : std::nullopt;
}

} // namespace ui
