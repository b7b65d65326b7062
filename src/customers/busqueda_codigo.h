// The code-search control that a data-entry window places on itself, hidden, and opens over a
// coded field while the operator types (`BusquedaCod.BusquedaCodigo`), and the routine that
// decides when and where it opens (`MostrarBusquedaCodigo`). The window sets the members before a
// search, starts it with Busqueda, and takes the choice back on CodigoElegido.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace customers
{

class BusquedaCodigo : public QWidget
{
    Q_OBJECT

  public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);

    QString Tabla;         // the table searched; set by the program only while it is empty
    QString Buscar;        // the text to search for
    QString Conexion;      // connection text of the database to search
    QString TextoCampo;    // the field's text after the key (set on key-up)
    QString TextoAnterior; // the field's text when the key went down (set on key-down)

    // Whether a search exists for that table. This base control offers none.
    virtual bool BusquedaDisponible(const QString& tabla);
    // Runs the search in the shown control.
    virtual void Busqueda();
    // The text the field shows once the search has started.
    virtual QString CodigoAnt() const;
    // The code of the row currently marked while the control is shown.
    virtual QString CodigoActual() const;
    // The code chosen, valid when CodigoElegido comes.
    virtual QString CodigoSeleccionado() const;

  signals:
    // A code was chosen.
    void CodigoElegido();
    // The control lost the focus.
    void PerdioFoco();

  protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// How a window gets its control: the installed factory's, else the base control above.
using FabricaBusquedaCodigo = std::function<BusquedaCodigo*(QWidget* parent)>;
void setFabricaBusquedaCodigo(FabricaBusquedaCodigo fabrica);
BusquedaCodigo* crearBusquedaCodigo(QWidget* parent);

// Opens the control over `campo` after the key `KeyCode` was released, when the field's Tag and
// the key call for a search; `Modo` "0" or "1" says how the control is placed. A failing step is
// skipped.
void MostrarBusquedaCodigo(BusquedaCodigo* control, QLineEdit* campo, int KeyCode,
                           const QString& Modo);

} // namespace customers
