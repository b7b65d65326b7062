// Whether a window shows every text whole: each shown control's texts (captions, contents, list
// items, grid headers and cells) measured with the control's font against the room the control's
// style gives them. Also saves the window's picture in the build folder for a person to look at.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport
{

// One line per text that does not fit: "objectName (class): «text» needs N px, has M px".
// Controls hidden, or with nothing to show, are not measured.
QStringList cutTexts(QWidget* window);
// Saves the window's picture as ventanas/NAME.png in the build folder; returns its path.
QString saveWindowPicture(QWidget* window, const QString& name);
// Shows the window, saves its picture under NAME and fails the test on every cut text.
void expectWholeTexts(QWidget* window, const QString& name);

} // namespace testsupport
