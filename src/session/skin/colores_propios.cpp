// The own style sheet that keeps a control's colours over the skin's style sheet.
#include "session/skin/colores_propios.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace session
{

namespace
{

// Boxes paint their field with Base and Text; other controls with Window and WindowText.
bool esCaja(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

} // namespace

void pintarColores(QWidget* control,
                   std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colores)
{
    QPalette p = control->palette();
    for (const auto& [rol, color] : colores)
        p.setColor(rol, color);
    control->setPalette(p);

    const bool caja = esCaja(control);
    const QPalette::ColorRole fondo = caja ? QPalette::Base : QPalette::Window;
    const QPalette::ColorRole texto = caja ? QPalette::Text : QPalette::WindowText;
    bool conFondo = false;
    bool conTexto = false;
    for (const auto& [rol, color] : colores) {
        conFondo = conFondo || rol == fondo;
        conTexto = conTexto || rol == texto;
    }
    // Roles given before through here stay in the sheet.
    conFondo = conFondo || control->property("coloresPropiosFondo").toBool();
    conTexto = conTexto || control->property("coloresPropiosTexto").toBool();
    control->setProperty("coloresPropiosFondo", conFondo);
    control->setProperty("coloresPropiosTexto", conTexto);

    QString hoja;
    if (conFondo && (caja || control->autoFillBackground()))
        hoja += QStringLiteral("background: %1; ").arg(p.color(fondo).name());
    if (conTexto)
        hoja += QStringLiteral("color: %1; ").arg(p.color(texto).name());
    // By the control's name, so that the controls inside a coloured frame keep the skin's look.
    if (control->objectName().isEmpty())
        control->setObjectName(
            QStringLiteral("coloresPropios%1").arg(reinterpret_cast<quintptr>(control)));
    control->setStyleSheet(
        hoja.isEmpty() ? QString() : QStringLiteral("#%1 { %2}").arg(control->objectName(), hoja));
}

} // namespace session
