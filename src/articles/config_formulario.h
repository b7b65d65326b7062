// The per-user state of a window's controls, kept in TA_CONFIG_FORM: text boxes, check boxes,
// option buttons, combo boxes, list boxes, list views and data grids, and the window's own place
// and size. Works on any window by walking its controls and reaching their properties by name.
#pragma once

#include <QString>

class QWidget;

namespace articulos
{

// The kind of a control as the store names it ("TextBox", "CheckBox", "OptionButton", "ComboBox",
// "ListBox", "ListView", "DmDbGrid"), or the control's class name for any other control, which
// the store neither stores nor restores. A list view is a QTreeWidget, a list box a QListWidget;
// a list view with the dynamic property "CheckBoxes" true has check boxes.
QString tipoObjeto(const QWidget* control);

// Replaces the stored rows of the window (its objectName followed by `Sufijo`) and the signed-in
// user (no user when `Sufijo` holds "@") with the state of its controls; with `Control`, only the
// rows of the control of that name. `ContenidoListas` also stores the entries of list boxes. The
// rows are written in one transaction: an insert the database refuses is passed over, any other
// failure rolls the whole store back, so the state stored before is never half replaced.
// Reports nothing.
void GrabaConfigFormulario(QWidget* Formulario, const QString& Sufijo = QString(),
                           const QString& Control = QString(), bool ContenidoListas = false);

// Restores the stored state of the window's controls (or of the control named `Control`), and,
// when `Sufijo` is empty, the window's place (its size too when its border can be resized), kept
// on the screen. A control without stored rows keeps its state. Reports nothing.
void LeeConfigFormulario(QWidget* Formulario, const QString& Sufijo = QString(),
                         const QString& Control = QString());

// The place for a window's own preparation before a restore; does nothing.
void PreLeeConfigFormulario(QWidget* Formulario, const QString& Sufijo);

// The window's place and size in twips after the keep-on-screen rules, for a screen of the given
// size in twips.
struct Geometria {
    double left = 0, top = 0, width = 0, height = 0;
};
Geometria dentroDePantalla(Geometria g, double anchoPantalla, double altoPantalla);

} // namespace articulos
