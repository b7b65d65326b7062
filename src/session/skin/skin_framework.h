// The skin control a window carries as `SkinFramework1`: it loads one of the suite's styles (a
// Qt style sheet kept under the style's file name in the program's "Styles" folder) and applies
// it to a window. A style that cannot be found leaves the window as it is. The suite's own
// sheets are kept in src/session/skin/Styles; an installation copies them to its "Styles".
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace session
{

class SkinFramework : public QObject
{
    Q_OBJECT
  public:
    explicit SkinFramework(QObject* parent = nullptr);

    // Loads the style at `path` (a file, or a folder whose style is the file `settingsName`
    // inside it), the parts of the path found without regard to case. False, and nothing
    // loaded, when there is no such file.
    bool LoadSkin(const QString& path, const QString& settingsName);
    // Gives `window` the loaded style, its controls keeping their fonts; without one the window
    // keeps its look.
    void ApplyWindow(QWidget* window);

    int ApplyOptions() const { return applyOptions_; }
    void setApplyOptions(int options) { applyOptions_ = options; }

    // The style sheet loaded last; empty when none.
    const QString& styleSheet() const { return styleSheet_; }

  private:
    QString styleSheet_;
    int applyOptions_ = 0;
};

} // namespace session
