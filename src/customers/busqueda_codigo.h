// The code-search control that a data-entry window places on itself, hidden, and opens over a
// coded field while the operator types (`BusquedaCod.BusquedaCodigo`), our search control over
// the look-up service's data source, and the routine that decides when and where it opens
// (`MostrarBusquedaCodigo`). The window sets the members before a search, starts it with
// Busqueda, and takes the choice back on CodigoElegido.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTableWidget;

namespace customers
{

class BusquedaCodigo : public QWidget
{
    Q_OBJECT

  public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);

    QString Tabla;         // the table searched; set by the program only while it is empty
    QString Buscar;        // the text to search for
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
    // The focus went from the control to another control.
    void PerdioFoco();

  protected:
    // The control that had the focus before the control took it.
    QWidget* anterior() const { return anterior_; }

  private:
    void focoCambiado(QWidget* antes, QWidget* ahora);

    QPointer<QWidget> anterior_;
};

// Our search control: a search box and a list of the table's codes and descriptions, read through
// the look-up service's data source (the open database; no connection text is handed over).
// Typing searches again; Up and Down mark a row; Enter or a double click chooses it; Esc closes
// the control and gives the focus back to the field, as it was. The control clears its table when
// it hides, so that each field searches its own.
class BusquedaCodigoConsulta : public BusquedaCodigo
{
    Q_OBJECT

  public:
    explicit BusquedaCodigoConsulta(QWidget* parent = nullptr);

    QLineEdit* txtBuscar = nullptr;
    QTableWidget* lstCodigos = nullptr;

    // A table whose code and description columns the look-up service knows.
    bool BusquedaDisponible(const QString& tabla) override;
    // The table's rows whose description holds the text or whose code begins with it, by
    // description; the first one marked.
    void Busqueda() override;
    QString CodigoAnt() const override;
    QString CodigoActual() const override;
    QString CodigoSeleccionado() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void elegir();
    void cancelar();
    void marcar(int fila);

    QString seleccionado_;
};

// How a window gets its control: the installed factory's, else ours.
using FabricaBusquedaCodigo = std::function<BusquedaCodigo*(QWidget* parent)>;
void setFabricaBusquedaCodigo(FabricaBusquedaCodigo fabrica);
BusquedaCodigo* crearBusquedaCodigo(QWidget* parent);

// Whether the pop-up may open for a field with that Tag, and for that released key.
bool tagConBusqueda(const QString& tag);
bool teclaAbreBusqueda(int KeyCode);

// Opens the control over `campo` after the key `KeyCode` was released, when the field's Tag and
// the key call for a search and the control offers one for the table; `Modo` "0" places it over
// the field in the window's coordinates, "1" at the field's own position, anything else at the
// window's corner. A failing step is skipped; the field keeps its Tag.
void MostrarBusquedaCodigo(BusquedaCodigo* control, QLineEdit* campo, int KeyCode,
                           const QString& Modo);

} // namespace customers
