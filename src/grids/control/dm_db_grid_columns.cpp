// The grid control's per-user column choice: the button "Columnas" with the column chooser, and
// the stored choice of TA_CONFIG_FORM read at every load and written after every choice.

#include "grids/control/column_choice.h"
#include "grids/control/dm_db_grid.h"
#include "grids/control/frm_campos.h"

#include "core/step_runner.h"
#include "grids/export/export_interfaces.h"
#include "platform/ado/field.h"

#include <QPushButton>

namespace grids
{

namespace
{

// Appends `item` to `list`, after ", " unless the list is empty.
void sumar(QString& list, const QString& item)
{
    if (!list.isEmpty())
        list += QStringLiteral(", ");
    list += item;
}

} // namespace

void DmDbGrid::cmdColumnas_Click()
{
    if (busy())
        return;
    FrmCampos chooser(this);
    QString todos = camposTodos_;
    todos.replace(QStringLiteral(", "), QStringLiteral("|"), Qt::CaseInsensitive);
    todos.replace(u',', u'|');
    chooser.gCampos = todos + QLatin1Char('|');
    chooser.gOrdinalSel = ordinalSel_;
    chooser.gCamposSel = camposElegidos_;
    chooser.mostrarModal();
    if (chooser.Cancelar)
        return;

    // The chosen columns as the source gives them, every field but the key, which closes the
    // lists once (the last field when no field bears the key's name).
    QString elegidos = chooser.gCamposSel.isEmpty() ? QStringLiteral("*") : chooser.gCamposSel;
    const QString probe = QStringLiteral("SELECT TOP 1 ") + ExpandirAlias(elegidos) +
                          QStringLiteral(" FROM ") + tablaOrigen_;
    const std::shared_ptr<GridDatabase> db = database();
    std::unique_ptr<RowSource> fields = db ? db->open(probe) : nullptr;
    if (!fields)
        return; // the data layer has shown its error; the choice in force stays
    QString sel;
    QString nombres;
    const QString style = QString::number(formatDate_);
    const QString key = primaryKey_.isEmpty() ? QStringLiteral("ID") : primaryKey_;
    QString bareKey = key.trimmed();
    if (bareKey.startsWith(u'[') && bareKey.endsWith(u']'))
        bareKey = bareKey.mid(1, bareKey.size() - 2);
    const auto esClave = [&](int i) {
        return fields->fieldName(i).compare(bareKey, Qt::CaseInsensitive) == 0;
    };
    bool claveLeida = false;
    for (int i = 0; i < fields->fieldCount(); ++i)
        claveLeida = claveLeida || esClave(i);
    for (int i = 0; i < fields->fieldCount(); ++i) {
        if (claveLeida ? esClave(i) : i + 1 == fields->fieldCount())
            continue;
        const QString name = QLatin1Char('[') + fields->fieldName(i) + QLatin1Char(']');
        sumar(nombres, name);
        if (fields->fieldType(i) == ado::adDBTimeStamp)
            sel += (sel.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) +
                   QStringLiteral("CONVERT(NVARCHAR,%1,%2) AS %1").arg(name, style);
        else
            sumar(sel, name);
    }
    fields.reset();
    sumar(sel, key);
    sumar(nombres, key);
    camposElegidos_ = nombres;
    setCamposSel(sel);
    setOrdinalSel(chooser.gOrdinalSel);
    setCampos(chooser.gCamposOrden);

    CargarCampos();
    if (!cmdColumnas->isHidden())
        GrabaCampos();
    setOrdenSent(0);
    CargarGrid();
}

void DmDbGrid::LeerCampos()
{
    const std::shared_ptr<GridDatabase> db = database();
    if (!db)
        return;
    const ClaveColumnas clave = claveColumnas(programaEnCurso(), db->gUsuario());
    std::unique_ptr<RowSource> rows = db->open(sentenciaLeerCampos(clave));
    if (!rows || rows->eof())
        return;
    for (int f = 0; f < rows->fieldCount(); ++f) {
        if (rows->fieldName(f).compare(QStringLiteral("VALOR"), Qt::CaseInsensitive) != 0)
            continue;
        const QVariant valor = rows->value(f);
        setCamposSel(camposDeValor(valor.isNull() ? QString() : valor.toString()));
        return;
    }
}

// The delete of the key's rows and the insert of the new one go together: a failure rolls both
// back, so the stored choice is the previous one, and is reported.
void DmDbGrid::GrabaCampos()
{
    const std::shared_ptr<GridDatabase> db = database();
    if (!db)
        return;
    const ClaveColumnas clave = claveColumnas(programaEnCurso(), db->gUsuario());
    const QStringList sentencias = sentenciasGrabarCampos(clave, camposSel_);
    core::runSteps({[&] { return db->ejecutarEnTransaccion(sentencias); }},
                   core::reporterFor(QStringLiteral("GrabaCampos")));
}

} // namespace grids
