// The skin control: style sheets found under the style's file name, without regard to case.

#include "session/skin/skin_framework.h"

#include "platform/folders.h"
#include "session/skin/colores_propios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace session
{

namespace
{

// `path` with each of its parts matched without regard to case; "\" and "/" both separate.
QString resolveNoCase(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = normal.startsWith(QLatin1Char('/'));
    const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder = absolute ? QStringLiteral("/") : QDir::currentPath();
    for (const QString& part : parts)
        folder = platform::findFileNoCase(folder, part);
    return folder;
}

} // namespace

SkinFramework::SkinFramework(QObject* parent) : QObject(parent) {}

bool SkinFramework::LoadSkin(const QString& path, const QString& settingsName)
{
    styleSheet_.clear();
    QString file = resolveNoCase(path);
    if (QFileInfo(file).isDir()) {
        if (settingsName.isEmpty())
            return false;
        file = platform::findFileNoCase(file, settingsName);
    }
    QFile sheet(file);
    if (!QFileInfo(file).isFile() || !sheet.open(QIODevice::ReadOnly))
        return false;
    styleSheet_ = QString::fromUtf8(sheet.readAll());
    return true;
}

void SkinFramework::ApplyWindow(QWidget* window)
{
    if (!window || styleSheet_.isEmpty())
        return;
    const QList<QWidget*> controles = window->findChildren<QWidget*>();
    const bool conHojaPropia =
        std::any_of(controles.begin(), controles.end(),
                    [](const QWidget* w) { return !w->styleSheet().isEmpty(); });
    if (!vestidoPorHoja(window) && !conHojaPropia) {
        // The first sheet over a window whose controls carry none: they are polished once, when
        // the window is first shown, and keep the fonts they inherit.
        window->setStyleSheet(styleSheet_);
    } else {
        // A sheet given over one already in place, or over controls with sheets of their own,
        // gives the controls that inherit their font the application's font instead; the skin
        // changes the look, not the fonts the window was designed with, so each control keeps
        // the font it had.
        QList<QPair<QPointer<QWidget>, QFont>> fuentes{{window, window->font()}};
        for (QWidget* w : controles)
            fuentes.append({w, w->font()});
        window->setStyleSheet(styleSheet_);
        for (const auto& [w, fuente] : fuentes) {
            if (w) {
                w->ensurePolished();
                w->setFont(fuente);
            }
        }
    }
    // The controls coloured through pintarColores get their own sheets under the skin's.
    aplicarColoresPropios(window);
}

} // namespace session
