// The dialog service: every message box, input box, file chooser and date chooser of the
// program goes through here, so a test can install a service that answers them from a script
// and fails on one it did not expect. Style numbers and answer codes are the message-box values the
// suite uses.
#pragma once

#include "platform/ui/message_codes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace ui
{

// The answer codes a style's button set offers, in button order.
QList<int> buttonsOf(int style);
// The answer given when a box is closed without a button (Escape): Cancel where offered,
// else the set's last button.
int escapeAnswer(int style);

struct FileRequest {
    QString title;
    QString filter;      // "Description |*.EXT|Other|*.X" as the suite writes it
    int filterIndex = 1; // 1-based
    QString folder;
    QString fileName;
    bool save = false;
};

class DialogService
{
  public:
    virtual ~DialogService() = default;
    // Returns one of MsgResult.
    virtual int msgBox(const QString& prompt, int style, const QString& title) = 0;
    // nullopt when cancelled (the suite's InputBox then gives "").
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // The chosen path, or nullopt when cancelled.
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
    virtual std::optional<QDate> chooseDate(const QString& title, const QDate& initial) = 0;
    // A short notice on the status line of the window in use (the active window's, else the
    // first shown window's that has one, else a main window's): what a box told before and
    // happened again.
    virtual void statusLine(const QString& text);
};

// The service in force: Qt dialogs unless a test or host installed another.
DialogService& dialogs();
// Installs a service; returns the previous one. Passing nullptr restores the Qt dialogs.
std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service);

// Keys typed while a message box is open. A program that reads keys of its own kind (a scanner
// typing a code and its Enter) installs a watcher: each key press meant for an open box is offered
// to it first, and a key it takes never reaches the box, so that such keys cannot answer it. The
// watcher is told each time a box opens, and each time one has closed, before its answer reaches
// the caller.
class BoxKeyWatcher
{
  public:
    virtual ~BoxKeyWatcher() = default;
    // True when the watcher takes the key.
    virtual bool takeKey(const QKeyEvent& key) = 0;
    virtual void boxOpened() {}
    virtual void boxClosed() {}
};
// Installs the watcher (nullptr: none); returns the one installed before.
BoxKeyWatcher* setBoxKeyWatcher(BoxKeyWatcher* watcher);
BoxKeyWatcher* boxKeyWatcher();
// A key typed into an open message box, offered to the watcher: true when it took it. Every
// service that shows boxes offers them their keys this way.
bool offerBoxKey(const QKeyEvent& key);
// Message boxes open now.
int boxesOpen();
// A message box open for as long as it lives: counted by boxesOpen(), and the watcher told when it
// opens and when it closes.
class OpenBox
{
  public:
    OpenBox();
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};
// The answer of a box's default button (its style's vbDefaultButton, the first button when the
// set has no such button): what Enter gives.
int defaultAnswer(int style);

// Convenience forms with the suite's defaults.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());
void StatusLine(const QString& text);
// The status line that the window in use shows (its QStatusBar's message), empty when none.
QString currentStatusLine();

} // namespace ui
