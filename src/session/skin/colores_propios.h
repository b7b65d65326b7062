// Colours a control gives itself (a box's background and digits, a label's text and fill) kept
// visible under a skin: the skins' style sheets paint every box and text in their own colours,
// and a style sheet rule wins over a palette, so each coloured control also carries its colours
// in a style sheet of its own.
#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>
#include <utility>

class QWidget;

namespace session
{

// Sets the given roles of the control's palette and, once a style sheet dresses the control,
// repeats its background and text colours in the control's own style sheet (Base and Text for
// boxes; Window, when the control fills its background, and WindowText for the rest). Colours
// set earlier through here are kept; the control keeps its font.
void pintarColores(QWidget* control,
                   std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colores);

// Whether a style sheet dresses the control: its own, one of its containers' or the
// application's.
bool vestidoPorHoja(const QWidget* control);

// Writes the own sheets of the controls of `ventana` coloured through pintarColores: called once
// a style sheet has been given to the window.
void aplicarColoresPropios(QWidget* ventana);

} // namespace session
