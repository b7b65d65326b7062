// The own style sheet that keeps a control's colours over the skin's style sheet.
#include "session/skin/colores_propios.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace session
{

namespace
{

// The colours given through here, kept on the control for its own sheet.
const char* const kFondo = "coloresPropiosFondo";
const char* const kTexto = "coloresPropiosTexto";

// Boxes paint their field with Base and Text; other controls with Window and WindowText.
bool esCaja(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// The control's own sheet from the colours kept on it. Its font stays: a control given a sheet of
// its own under another sheet would otherwise lose the font it inherits.
void escribirHoja(QWidget* control)
{
    const QColor fondo = control->property(kFondo).value<QColor>();
    const QColor texto = control->property(kTexto).value<QColor>();
    QString hoja;
    if (fondo.isValid() && (esCaja(control) || control->autoFillBackground()))
        hoja += QStringLiteral("background: %1; ").arg(fondo.name());
    if (texto.isValid())
        hoja += QStringLiteral("color: %1; ").arg(texto.name());
    // By the control's name, so that the controls inside a coloured frame keep the skin's look.
    if (control->objectName().isEmpty())
        control->setObjectName(
            QStringLiteral("coloresPropios%1").arg(reinterpret_cast<quintptr>(control)));
    const QFont fuente = control->font();
    control->setStyleSheet(
        hoja.isEmpty() ? QString() : QStringLiteral("#%1 { %2}").arg(control->objectName(), hoja));
    if (control->font() != fuente)
        control->setFont(fuente);
}

} // namespace

bool vestidoPorHoja(const QWidget* control)
{
    if (!qApp->styleSheet().isEmpty())
        return true;
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (!w->styleSheet().isEmpty())
            return true;
    return false;
}

void pintarColores(QWidget* control,
                   std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colores)
{
    QPalette p = control->palette();
    for (const auto& [rol, color] : colores)
        p.setColor(rol, color);
    control->setPalette(p);

    // Roles given before through here stay in the sheet.
    const bool caja = esCaja(control);
    const QPalette::ColorRole fondo = caja ? QPalette::Base : QPalette::Window;
    const QPalette::ColorRole texto = caja ? QPalette::Text : QPalette::WindowText;
    for (const auto& [rol, color] : colores) {
        if (rol == fondo)
            control->setProperty(kFondo, color);
        if (rol == texto)
            control->setProperty(kTexto, color);
    }
    // Without a sheet over it the palette shows the colours; a skin applied later writes the
    // control's sheet then (aplicarColoresPropios).
    if (vestidoPorHoja(control))
        escribirHoja(control);
}

void aplicarColoresPropios(QWidget* ventana)
{
    for (QWidget* w : ventana->findChildren<QWidget*>())
        if (w->property(kFondo).isValid() || w->property(kTexto).isValid())
            escribirHoja(w);
}

} // namespace session
