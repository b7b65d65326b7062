// The grid's column chooser `FrmCampos`: a small borderless window listing the columns with a
// tick each, to choose the columns shown and put them in order. The caller sets the public
// variables, shows it modally and reads the result.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QFrame;

namespace grids
{

// One entry of the chooser's list.
struct EntradaCampo {
    QString texto;
    bool marcada = false;

    bool operator==(const EntradaCampo&) const = default;
};

// The chooser's list from its inputs: the chosen columns ticked in their order, then the others
// unticked in the order of all columns; the last entry (the key column) is set aside.
struct ListaCampos {
    QList<EntradaCampo> entradas;
    QString campoClave;
};
ListaCampos armarListaCampos(const QString& gCampos, const QString& gCamposSel,
                             const QString& gOrdinalSel);

// What "Aplicar" gives: the ticked columns then the key, their positions, every entry's order.
struct ResultadoCampos {
    QString gCamposSel;
    QString gOrdinalSel;
    QString gCamposOrden;
};
ResultadoCampos aplicarCampos(const QList<EntradaCampo>& entradas, const QString& campoClave);

class FrmCampos : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmCampos(QWidget* parent = nullptr);

    // In: every column followed by "|". In and out: the chosen columns.
    QString gCampos;
    QString gCamposSel;
    // In and out: the 1-based positions of the ticked entries, each followed by "|".
    QString gOrdinalSel;
    // Out: every entry in the list's order, then the key column.
    QString gCamposOrden;
    // Out: the window was closed without applying.
    bool Cancelar = false;

    // Builds the list from the inputs, then shows the window modally until it hides.
    void mostrarModal();
    // Tests: run the modal showing through `hook` (which drives the controls) instead of an
    // event loop of its own; nullptr restores the real showing.
    static void setModalHook(std::function<void(FrmCampos&)> hook);

    // The list as the window holds it.
    QList<EntradaCampo> entradas() const;
    const QString& CampoClave() const { return campoClave_; }

    // ---- Handlers ------------------------------------------------------------------------------
    void Form_Load();
    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgSube_Click();
    void ImgBaja_Click();
    void ImgCancelar_Click();

    // ---- Controls ------------------------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* LstLista = nullptr;
    QToolButton* ImgSube = nullptr;
    QToolButton* ImgBaja = nullptr;
    QPushButton* CmdAll = nullptr;
    QPushButton* CmdAplica = nullptr;
    QFrame* Shape1 = nullptr;
    QToolButton* ImgCancelar = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void agregar(const QString& texto, bool marcada, int fila = -1);
    void cerrar();

    QString campoClave_;
};

} // namespace grids
