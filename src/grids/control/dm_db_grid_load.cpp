// The grid control's load: LoadDmDBGrid, the column catalogue of the base statement, the alias
// table, and the load of one page (CargarGrid) with its page statement, the fallback to the
// host's statement when the server rejects a column name, and the rows shown in the grid.

#include "grids/control/busy_guard.h"
#include "grids/control/dm_db_grid.h"
#include "grids/control/grid_catalog.h"
#include "grids/control/grid_page_query.h"
#include "grids/control/grid_values.h"

#include "core/errores.h"
#include "core/step_runner.h"
#include "platform/ado/errors.h"
#include "platform/grid/flex_grid.h"
#include "platform/grid/ole_color.h"
#include "platform/install_settings.h"
#include "platform/sqlite/tsql_dates.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace grids
{

namespace
{

const QString kRefusalEnd = QStringLiteral(
    "\r\nDe persistir el inconveniente comuníquese con el administrador del sistema.");

} // namespace

// ---- Loading --------------------------------------------------------------------------------

void DmDbGrid::LoadDmDBGrid()
{
    if (!isFullFace()) {
        if (std::shared_ptr<GridDatabase> db = database())
            db->OpenServerADODB(false, 3, pConnString, true, true);
    }
    const bool join = sql_.contains(QStringLiteral(" join "), Qt::CaseInsensitive);
    const bool groupBy = sql_.contains(QStringLiteral(" group by "), Qt::CaseInsensitive);
    if (isFullFace() && (join || groupBy)) {
        setColumnas(false);
        setOcultarOrdenar(true);
    } else if (!isFullFace() && (join || groupBy)) {
        const QString word = join ? QStringLiteral("JOIN") : QStringLiteral("GROUP BY");
        ui::MsgBox(QStringLiteral("El objeto DmDbGrid no admite la palabra reservada ''%1'' "
                                  "dentro de la sentencia SQL de selección.")
                           .arg(word) +
                       kRefusalEnd,
                   ui::vbInformation | ui::vbOKOnly, QStringLiteral("Aviso al Usuario"));
        return;
    }
    Equias();
    formaPagina_ = FormaPagina::Tabla;
    setEnabled(true);
    cmdColumnas->setVisible(columnas_);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ImgOrdenN, ImgOrdenDesc, ImgOrdenAsc, Toolbar2})
        w->setVisible(!ocultarOrdenar_);
    sql_ += QLatin1Char(' ');
    tablaOrigen_ = tablaOrigenDe(sql_, isFullFace());
    totalRegistros_ = 0;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    columnaOrden_ = 0;
    filtro_.clear();
    clausulaWhere_.clear();
    posicionesFecha_.clear();
    CargarCampos();
    cargaCancelada_ = false;
    if (!cmdColumnas->isHidden())
        LeerCampos();
    CargarPaginas();
}

// ---- Aliases --------------------------------------------------------------------------------

void DmDbGrid::Equias()
{
    equivalencias_ = grids::Equias(sql_);
}

QString DmDbGrid::EquiCampo(QString& Campo, bool& Equivalencia) const
{
    return grids::EquiCampo(equivalencias_, Campo, Equivalencia, isFullFace());
}

QString DmDbGrid::ExpandirAlias(QString& list) const
{
    return grids::ExpandirAlias(equivalencias_, list, isFullFace());
}

// ---- Column catalogue -----------------------------------------------------------------------

void DmDbGrid::CargarCampos()
{
    if (isFullFace()) {
        txtBuscar->setText(kHintBuscar);
        buscarTinta_ = platform::RGB(2, 0, 0);
        colorearBuscar();
    }
    camposTodos_.clear();
    CboFiltroCampo->clear();
    CboFiltroCampo->addItem(QStringLiteral("Todos"));
    const std::shared_ptr<GridDatabase> db = database();
    CatalogInput in;
    in.fullFace = isFullFace();
    in.choiceMode = !camposSel_.trimmed().isEmpty();
    in.oracle = db && db->gProveedor().contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive);
    in.probe = probeStatement(sql_);
    in.primaryKey = primaryKey_;
    in.formatDate = formatDate_;
    in.camposElegidos = camposElegidos_;
    campos_.clear();

    QList<CatalogField> fields;
    tiposCatalogo_.clear();
    const bool read = core::runSteps(
        {[&]() -> std::optional<core::ErrorInfo> {
            std::unique_ptr<RowSource> probe = db ? db->open(in.probe) : nullptr;
            if (!probe)
                return core::ErrorInfo{
                    3704, QStringLiteral("Operation is not allowed when the object is closed."),
                    QStringLiteral("ADODB.Recordset"), std::nullopt};
            fields.clear();
            for (int i = 0; i < probe->fieldCount(); ++i)
                fields.append({probe->fieldName(i), probe->fieldType(i)});
            return std::nullopt;
        }},
        core::reporterFor(QString()));
    if (!read)
        return;
    nombresSalida_.clear();
    for (const CatalogField& field : fields) {
        tiposCatalogo_.insert(field.name.toUpper(), field.type);
        nombresSalida_.append(field.name);
    }
    const Catalog catalog = buildCatalog(fields, in);
    campos_ = catalog.campos;
    camposTodos_ = catalog.camposTodos;
    posicionesFecha_ += catalog.posicionesFecha;
    fechas_ = catalog.fechas;
    CboFiltroCampo->addItems(catalog.busqueda);
}

// ---- One page -------------------------------------------------------------------------------

void DmDbGrid::ArmarWhere()
{
    clausulaWhere_ = grids::ArmarWhere(sql_, filtro_);
}

// The page query of the control's state; the key becomes "ID" when it is empty.
PageQuery DmDbGrid::pageQuery()
{
    if (primaryKey_.isEmpty())
        primaryKey_ = QStringLiteral("ID");
    PageQuery q;
    q.sql = sql_;
    q.primaryKey = primaryKey_;
    q.pageSize = pageSize_;
    q.page = cboPagSelect->currentText().toInt();
    q.clausulaWhere = clausulaWhere_;
    q.orderBy = orderBy_;
    q.fullFace = isFullFace();
    q.salida = nombresSalida_;
    q.equivalencias = equivalencias_;
    const std::shared_ptr<GridDatabase> db = database();
    q.oracle = db && db->gProveedor().contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive);
    // Pages by OFFSET … FETCH where the installation asks for it and the server answers it.
    q.offsetFetch = !q.oracle && db &&
                    platform::InstallSettings::value(QStringLiteral("PaginasOffsetFetch"))
                            .trimmed()
                            .compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0 &&
                    db->answersOffsetFetch();
    return q;
}

// The column list of the page statement. The full face keeps its list with bars between the
// items, which the composed statement turns back into commas.
QString DmDbGrid::listaCampos()
{
    if (!isFullFace())
        return camposSel_.isEmpty() ? campos_ : camposSel_;
    if (!camposSel_.isEmpty()) {
        camposSel_.replace(u',', u'|');
        return camposSel_;
    }
    campos_.replace(QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14\u00e22)"),
                    Qt::CaseInsensitive);
    campos_.replace(u',', u'|');
    campos_.replace(QChar(0x00e2), u',');
    return campos_;
}

// The page from the host's table; when that statement fails (a column its table does not name,
// an expression the alias table could not carry over), from the host's statement as a derived
// table; when that fails too, the host's statement as written, all its rows on one page. Only
// the last is the data layer's to report: the grid answers for the statements it composes.
std::unique_ptr<RowSource> DmDbGrid::abrirPagina(GridDatabase& db, PageQuery& q)
{
    if (formaPagina_ == FormaPagina::Tabla && !paginaSobreTabla(q))
        formaPagina_ = FormaPagina::Derivada;
    const QString lista = listaCampos();
    while (formaPagina_ != FormaPagina::ComoEscrita) {
        const bool tabla = formaPagina_ == FormaPagina::Tabla;
        q.form = tabla ? PageForm::Table : PageForm::Derived;
        QString expandida = lista;
        // The Table form selects from the table: an alias stands for its expression there.
        q.selectList = tabla ? ExpandirAlias(expandida) : lista;
        sentenciaPagina_ = pageStatement(q);
        if (isFullFace())
            sentenciaPagina_.replace(u'|', u',');
        bool refused = false;
        std::unique_ptr<RowSource> rows = db.openBuilt(sentenciaPagina_, refused);
        if (rows || !refused)
            return rows; // the page, or a failure the data layer has reported
        db.clearErrors();
        formaPagina_ = tabla ? FormaPagina::Derivada : FormaPagina::ComoEscrita;
    }
    sentenciaPagina_ = sql_;
    return db.open(sentenciaPagina_);
}

void DmDbGrid::CargarGrid()
{
    BusyGuard busy(busyDepth_);
    Pbar->setRange(0, 100);
    Pbar->setValue(10);
    ArmarOrderBy();
    Pbar->setValue(20);
    ArmarWhere();
    Pbar->setValue(30);
    PageQuery q = pageQuery();
    const std::shared_ptr<GridDatabase> db = database();
    Pbar->setValue(40);
    const bool asWritten = correComoEscrita(sql_, isFullFace());
    Pbar->setValue(50);
    if (asWritten)
        sentenciaPagina_ = sql_;
    if (!db)
        return;
    std::unique_ptr<RowSource> rows = asWritten ? db->open(sql_) : abrirPagina(*db, q);
    Pbar->setValue(60);
    if (!rows)
        return; // the data layer has shown its error box; the grid keeps what it showed
    mostrarFilas(*rows);
    rows.reset();
    Pbar->setValue(70);
    if (!anchoColFijo_)
        AjustarColumnas();
    Pbar->setValue(80);
    SincronizarControles();
    Pbar->setValue(90);
    AsignarOrdinal();
    Pbar->setValue(100);
    cargaCancelada_ = false;
    emit PaginaCargada(paginaActual_);
    Pbar->setValue(0);
}

// The titles are the field names after the fixed first column; one grid row per record, each
// cell holding its value beside the text it shows. A page without rows keeps one empty row, and
// drops the search so the next count starts afresh.
void DmDbGrid::mostrarFilas(RowSource& rows)
{
    platform::FlexGrid& grid = *MSFlexGrid1;
    const int fields = rows.fieldCount();
    // The kind of each column: the base statement's own type of the field (the page statement
    // converts amounts and dates), else the type the page reports.
    QList<ColumnKind> kinds;
    QList<bool> serverDates; // dates the page statement turned into text in the host's style
    for (int f = 0; f < fields; ++f) {
        const QString name = rows.fieldName(f);
        const int type = tiposCatalogo_.value(name.toUpper(), rows.fieldType(f));
        kinds.append(columnKind(type));
        serverDates.append(kinds.last() == ColumnKind::Date &&
                           fechas_.contains(name, Qt::CaseInsensitive));
    }
    struct Shown {
        QVariant value;
        QString text;
    };
    QList<QList<Shown>> values;
    for (; !rows.eof(); rows.moveNext()) {
        QList<Shown> row;
        row.reserve(fields);
        for (int f = 0; f < fields; ++f) {
            const QVariant v = rows.value(f);
            if (serverDates[f] && v.typeId() == QMetaType::QString) {
                // The text as the server wrote it; the date it stands for as the value.
                const auto at = tsql::parseStyle(v.toString(), formatDate_);
                row.append({at ? QVariant(*at) : v, v.toString()});
            } else {
                row.append({cellValue(v, kinds[f]), shownText(v, kinds[f])});
            }
        }
        values.append(row);
    }
    grid.setRedraw(false);
    QStringList titulosAnteriores;
    for (int c = 0; c < grid.Cols(); ++c)
        titulosAnteriores.append(grid.TextMatrix(0, c));
    // A new page starts without the colours of the last one (search marks, ordered header).
    grid.Clear();
    grid.setCols(fields + 1);
    grid.setRows(values.isEmpty() ? 2 : int(values.size()) + 1);
    tiposColumna_ = QList<ColumnKind>{ColumnKind::Integer} + kinds;
    for (int f = 0; f < fields; ++f)
        grid.setTextMatrix(0, f + 1, rows.fieldName(f));
    if (values.isEmpty()) {
        filtro_.clear();
        totalRegistros_ = 0;
        for (int c = 0; c < grid.Cols(); ++c)
            grid.setTextMatrix(1, c, QString());
    }
    for (int r = 0; r < values.size(); ++r)
        for (int f = 0; f < fields; ++f)
            grid.setCell(r + 1, f + 1, values[r][f].value, values[r][f].text);
    anchosAlContenido(titulosAnteriores);
    grid.setRedraw(true);
}

void DmDbGrid::CargarPagina(int& page)
{
    if (ultimaPagina_ < page)
        return;
    paginaActual_ = page;
    lblPaginas->setText(QStringLiteral("        Página        ") + QString::number(paginaActual_) +
                        QStringLiteral(" de ") + QString::number(ultimaPagina_));
    selectPageEntry(paginaActual_ - 1);
    MostrarPagina();
}

} // namespace grids
