// A notice for the status line of the window in use, from code that has no window of its own (the
// error log, the settings files): it reaches the status line through the dialog service once the
// service is in force; one given before waits for it (the last one). A program without the dialog
// service (the test program of an area that shows nothing) has no status line for it.
#pragma once

#include <QString>

namespace ui
{

void statusNotice(const QString& text);

// Where the notices go: the dialog service's status line (dialogs.cpp sets it as a service comes
// into force). A notice waiting is handed over then.
using StatusNoticeSink = void (*)(const QString& text);
void setStatusNoticeSink(StatusNoticeSink sink);

} // namespace ui
