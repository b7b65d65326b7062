// The grid host window: its design (the grid's saved property values), the load that configures
// the grid from the caller's statement and the resize that keeps the grid filling the window.
#include "grids/host/frm_planilla_datos.h"

#include "core/datos/db_dll.h"
#include "grids/control/dm_db_grid.h"
#include "grids/control/property_bag.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QMap>
#include <QScreen>
#include <QStyle>

namespace grids
{

namespace
{

// The grid's values as the window's design saved them.
class DesignBag : public PropertyBag
{
  public:
    QVariant ReadProperty(const QString& name, const QVariant& porDefecto) const override
    {
        static const QMap<QString, QVariant> saved = {
            {QStringLiteral("SQL"), QString()},        {QStringLiteral("PrimaryKey"), "ID"},
            {QStringLiteral("PageSize"), 5},           {QStringLiteral("AnchoColFijo"), true},
            {QStringLiteral("CamposSel"), QString()},  {QStringLiteral("Campos"), QString()},
            {QStringLiteral("OrdinalSel"), QString()}, {QStringLiteral("Columnas"), false},
            {QStringLiteral("OcultarOrdenar"), false}, {QStringLiteral("OrderBy"), QString()},
            {QStringLiteral("OrdenSent"), 0},          {QStringLiteral("FormatDate"), 103},
        };
        return saved.value(name, porDefecto);
    }
    void WriteProperty(const QString&, const QVariant&) override {}
};

} // namespace

frmPlanillaDatos::frmPlanillaDatos(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPlanillaDatos"));
    setWindowTitle(QStringLiteral("Planilla de Datos"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    resize(ui::px(10560), ui::px(6135));
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    DmDbGrid1 = new DmDbGrid(this);
    DmDbGrid1->setObjectName(QStringLiteral("DmDbGrid1"));
    DmDbGrid1->ReadProperties(DesignBag());
    DmDbGrid1->setGeometry(0, 0, ui::px(10575), ui::px(6135));
}

void frmPlanillaDatos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

void frmPlanillaDatos::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmPlanillaDatos::Form_Load()
{
    DmDbGrid1->pColorIntercalado = true;
    DmDbGrid1->setColumnas(true);
    DmDbGrid1->setPrimaryKey(PrimaryKey);
    DmDbGrid1->setPageSize(2000);
    DmDbGrid1->setSql(Sql);
    // Held in memory for the grid's interface only: the full face works on gDB, never opens
    // with it, and nothing saves or logs it.
    DmDbGrid1->pConnString = core::gDB().gConnString;
    DmDbGrid1->LoadDmDBGrid();
}

void frmPlanillaDatos::Form_Resize()
{
    const QSize outer = frameGeometry().size();
    const int margin = ui::px(100);
    const int width = outer.width() - margin;
    const int height = outer.height() - margin;
    if (width < 0 || height < 0)
        return;
    DmDbGrid1->setGeometry(0, 0, width, height);
}

} // namespace grids
