// The grid control's properties: each write stores its value and reports the property's name to
// the host's design; the search and ordering menus' marks; the values of a new control and their
// saving with the host's design and reading back.

#include "core/step_runner.h"
#include "grids/control/dm_db_grid.h"

#include "grids/control/property_bag.h"
#include "platform/lang/lang.h"

#include <QAction>
#include <QMenu>
#include <exception>

namespace grids
{

namespace
{

const QString kMark = QStringLiteral("» ");

// The entry's text trimmed of blanks, with every mark removed.
QString withoutMark(const QString& text)
{
    QString t = lang::Trim(text);
    t.remove(kMark, Qt::CaseInsensitive);
    return t;
}

} // namespace

// ---- Writes ---------------------------------------------------------------------------------

template <typename T> void DmDbGrid::store(T& field, const T& value, const char* name)
{
    field = value;
    emit PropertyChanged(QString::fromLatin1(name));
}

void DmDbGrid::setConString(const QString& conexion)
{
    if (std::shared_ptr<GridDatabase> db = database(); db && !db->gOpenFlag())
        db->OpenServerADODB(false, 3, conexion, true, true);
    emit PropertyChanged(QStringLiteral("ConString"));
}

void DmDbGrid::setSql(const QString& sql)
{
    store(sql_, QString(sql + QLatin1Char(' ')), "SQL");
}

void DmDbGrid::setPrimaryKey(const QString& key)
{
    store(primaryKey_, key, "PrimaryKey");
}

void DmDbGrid::setFind(int value)
{
    find_ = value;
    markMenu(menuBuscar, value);
    emit PropertyChanged(QStringLiteral("Find"));
}

void DmDbGrid::setOrder(int value)
{
    order_ = value;
    markMenu(menuOrdenar, value);
    emit PropertyChanged(QStringLiteral("Order"));
}

void DmDbGrid::setAlignCommandBar(int align)
{
    store(alignCommandBar_, align, "AlignCommandBar");
}

void DmDbGrid::setAlignFilterBar(int align)
{
    store(alignFilterBar_, align, "AlignFilterBar");
}

void DmDbGrid::setPageSize(int size)
{
    store(pageSize_, size, "PageSize");
}

void DmDbGrid::setAnchoColFijo(bool fixed)
{
    store(anchoColFijo_, fixed, "AnchoColFijo");
}

void DmDbGrid::setCamposSel(const QString& campos)
{
    store(camposSel_, campos, "CamposSel");
}

void DmDbGrid::setCampos(const QString& campos)
{
    store(campos_, campos, "Campos");
}

void DmDbGrid::setOrdinalSel(const QString& ordinales)
{
    store(ordinalSel_, ordinales, "OrdinalSel");
}

void DmDbGrid::setColumnas(bool show)
{
    store(columnas_, show, "Columnas");
}

void DmDbGrid::setOcultarOrdenar(bool hide)
{
    store(ocultarOrdenar_, hide, "OcultarOrdenar");
}

void DmDbGrid::setOrderBy(const QString& orderBy)
{
    store(orderBy_, orderBy, "OrderBy");
}

void DmDbGrid::setOrdenSent(int sentido)
{
    store(ordenSent_, sentido, "OrdenSent");
}

void DmDbGrid::setFormatDate(int style)
{
    store(formatDate_, style, "FormatDate");
}

std::shared_ptr<GridDatabase> DmDbGrid::database() const
{
    if (isFullFace())
        return programDatabase();
    if (!privateDatabase_)
        privateDatabase_ = newPrivateDatabase();
    return privateDatabase_;
}

// ---- The menus' marks -----------------------------------------------------------------------

// Entry `value` gets the mark "» " before its trimmed text, the other entry loses every mark
// (and its two leading blanks). A value without an entry raises after nothing was changed.
void DmDbGrid::markMenu(QMenu* menu, int value)
{
    const QList<QAction*> entries = menu->actions();
    if (value < 1 || value > int(entries.size()))
        throw GridPropertyError("menu entry " + std::to_string(value) + " does not exist");
    QAction* chosen = entries[value - 1];
    chosen->setText(kMark + withoutMark(chosen->text()));
    QAction* other = entries[value == 1 ? 1 : 0];
    other->setText(withoutMark(other->text()));
}

// A pick from the menu itself: an entry that carries the mark changes nothing; otherwise the
// mark goes before the picked entry and two blanks take its place in the other. The property
// changes without being reported. False when nothing changed.
bool DmDbGrid::pickMenuEntry(QMenu* menu, int entry)
{
    const QList<QAction*> entries = menu->actions();
    if (entry < 1 || entry > int(entries.size()))
        return false;
    QAction* picked = entries[entry - 1];
    if (picked->text().contains(QStringLiteral("»")))
        return false;
    picked->setText(kMark + lang::Trim(picked->text()));
    QAction* other = entries[entry == 1 ? 1 : 0];
    QString text = other->text();
    text.replace(kMark, QStringLiteral("  "), Qt::CaseInsensitive);
    other->setText(text);
    return true;
}

void DmDbGrid::Toolbar1_ButtonMenuClick(int entry)
{
    if (busy())
        return;
    if (pickMenuEntry(menuBuscar, entry))
        find_ = entry;
}

void DmDbGrid::Toolbar2_ButtonMenuClick(int entry)
{
    if (busy())
        return;
    if (pickMenuEntry(menuOrdenar, entry))
        order_ = entry;
}

// ---- The host's design ----------------------------------------------------------------------

void DmDbGrid::InitProperties()
{
    sql_.clear();
    primaryKey_ = QStringLiteral("ID");
    find_ = 2;
    order_ = 1;
    alignCommandBar_ = 2;
    alignFilterBar_ = 1;
    pageSize_ = 4000;
    formatDate_ = 103;
}

void DmDbGrid::ReadProperties(const PropertyBag& bag)
{
    auto read = [&bag](const char* name, const QVariant& porDefecto) {
        return bag.ReadProperty(QString::fromLatin1(name), porDefecto);
    };
    sql_ = read("SQL", QString()).toString();
    primaryKey_ = read("PrimaryKey", QStringLiteral("ID")).toString();
    // A stored Find or Order that the menu has no entry for leaves the menu's marks as they
    // were; the rest still load.
    core::pasoSilencioso([&] { setFind(read("Find", 2).toInt()); });
    core::pasoSilencioso([&] { setOrder(read("Order", 1).toInt()); });
    alignCommandBar_ = read("AlignCommandBar", 2).toInt();
    alignFilterBar_ = read("AlignFilterBar", 1).toInt();
    pageSize_ = read("PageSize", 5).toInt();
    anchoColFijo_ = read("AnchoColFijo", true).toBool();
    camposSel_ = read("CamposSel", QString()).toString();
    campos_ = read("Campos", QString()).toString();
    ordinalSel_ = read("OrdinalSel", QString()).toString();
    setColumnas(read("Columnas", false).toBool());
    setOcultarOrdenar(read("OcultarOrdenar", false).toBool());
    setOrderBy(read("OrderBy", QString()).toString());
    setOrdenSent(read("OrdenSent", 0).toInt());
    setFormatDate(read("FormatDate", 103).toInt());
    applyLayout();
}

void DmDbGrid::WriteProperties(PropertyBag& bag) const
{
    auto write = [&bag](const char* name, const QVariant& value) {
        bag.WriteProperty(QString::fromLatin1(name), value);
    };
    // Written unless it equals the default that reading back gives anyway.
    auto writeUnless = [&write](const char* name, int value, int porDefecto) {
        if (value != porDefecto)
            write(name, value);
    };
    write("SQL", sql_);
    write("PrimaryKey", primaryKey_);
    writeUnless("Find", find_, 2);
    writeUnless("Order", order_, 1);
    writeUnless("AlignCommandBar", alignCommandBar_, 2);
    writeUnless("AlignFilterBar", alignFilterBar_, 1);
    write("PageSize", pageSize_);
    write("AnchoColFijo", anchoColFijo_);
    write("CamposSel", camposSel_);
    write("Campos", campos_);
    write("OrdinalSel", ordinalSel_);
    write("Columnas", columnas_);
    write("OcultarOrdenar", ocultarOrdenar_);
    write("OrderBy", orderBy_);
    write("OrdenSent", ordenSent_);
    write("FormatDate", formatDate_);
}

} // namespace grids
