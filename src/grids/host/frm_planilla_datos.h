// `frmPlanillaDatos`, "Planilla de Datos": the ready-made window that shows the rows of any
// statement in one full-face grid with striped rows, the column chooser and pages of 2000 rows.
#pragma once

#include <QString>
#include <QWidget>

namespace grids
{

class DmDbGrid;

class frmPlanillaDatos : public QWidget
{
    Q_OBJECT
  public:
    explicit frmPlanillaDatos(QWidget* parent = nullptr);

    // Set by the caller before the window is shown: the statement whose rows the grid shows
    // and its key column.
    QString Sql;
    QString PrimaryKey;

    // Configures and loads the grid; runs once, when the window is first shown. An error while
    // loading reaches whoever showed the window.
    void Form_Load();
    // The grid fills the window, 100 twips short of its outer size each way.
    void Form_Resize();

    DmDbGrid* DmDbGrid1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool loaded_ = false;
};

} // namespace grids
