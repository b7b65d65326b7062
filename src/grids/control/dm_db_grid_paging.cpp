// The grid control's pages: the page count and page list, the page buttons and the page shown,
// the cancel button, Inicializa with the skin, and the full face's own export. A count or export
// holds the busy guard while it runs.

#include "grids/control/busy_guard.h"
#include "grids/control/dm_db_grid.h"
#include "grids/control/grid_page_query.h"
#include "grids/control/page_list_model.h"

#include "core/step_runner.h"
#include "grids/export/excel_export.h"
#include "grids/export/program_export.h"
#include "grids/export/progress_bar.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/dialogs.h"
#include "session/skin/aplicar_skin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace grids
{

void DmDbGrid::Inicializa()
{
    MSFlexGrid1->Clear();
    setEnabled(false);
    txtEdit1->setText(QString());
    txtEdit1->hide();
    // The grid starts whatever a host's handler of the change or the skin's settings meet: the
    // failure is written to DMERR.LOG and passed over.
    const core::PasosSilenciosos paso;
    paso([&] { setOrdenSent(3); });
    if (isFullFace())
        paso([&] { CargarSkin(this); });
}

void DmDbGrid::CargarSkin(QWidget* ventana)
{
    session::AplicarSkin(ventana);
}

// ---- Counting and the page list -------------------------------------------------------------

// The rows the pages are drawn from: the table under the host's condition and the search filter,
// counted by the server; a statement run as written has its rows counted. The full face keeps the
// statement counted in SqlFiltrado.
std::optional<int> DmDbGrid::contarFilas(const std::shared_ptr<GridDatabase>& db)
{
    ArmarWhere();
    PageQuery q = pageQuery();
    // The full face keeps the bars of its column lists in the filter's column references.
    if (isFullFace())
        q.clausulaWhere.replace(u'|', u',');
    const QString conteo = sentenciaConteo(q);
    if (isFullFace()) {
        // The export takes the host's own statement, narrowed: the same columns, types and
        // order as without a search.
        sqlFiltrado_ = filtro_.isEmpty() || conteo.isEmpty()
                           ? sql_
                           : sentenciaFiltrada(sql_, q.clausulaWhere, true);
    }
    if (!db)
        return std::nullopt;
    if (conteo.isEmpty()) {
        std::unique_ptr<RowSource> rows = db->open(sql_);
        return rows ? std::optional<int>(rows->recordCount()) : std::nullopt;
    }
    // The count the grid composed; where the server refuses it, the rows of the host's own
    // statement under the search, counted as they arrive (the data layer reports that one).
    bool refused = false;
    std::unique_ptr<RowSource> rows = db->openBuilt(conteo, refused);
    if (rows)
        return rows->eof() ? 0 : rows->value(0).toInt();
    if (!refused)
        return std::nullopt; // the data layer has reported it
    db->clearErrors();
    rows = db->open(sentenciaFiltrada(sql_, q.clausulaWhere, false));
    return rows ? std::optional<int>(rows->recordCount()) : std::nullopt;
}

void DmDbGrid::CargarPaginas()
{
    BusyGuard busy(busyDepth_);
    Pbar->setRange(0, 100);
    QCoreApplication::processEvents();
    Pbar->setValue(30);
    if (isFullFace()) {
        Pbar->show();
        picMsg->hide();
    }
    CmdCancel->show();
    if (cargaCancelada_)
        return;
    // The database object stays alive for the count, whatever the events run meanwhile do.
    const std::shared_ptr<GridDatabase> db = database();
    // A count the data layer could not open (it has shown its own box) is reported on the
    // closed result: Retry counts again, Ignore goes on with the rows as they were, any other
    // answer leaves the bar and the cancel button shown.
    const bool counted =
        totalRegistros_ != 0 ||
        core::runSteps(
            {[&]() -> std::optional<core::ErrorInfo> {
                setCursor(Qt::WaitCursor);
                QCoreApplication::processEvents();
                const std::optional<int> rows = contarFilas(db);
                unsetCursor();
                if (!rows)
                    return core::ErrorInfo{
                        3704, QStringLiteral("Operation is not allowed when the object is closed."),
                        QStringLiteral("ADODB.Recordset"), std::nullopt};
                totalRegistros_ = *rows;
                if (totalRegistros_ == 0)
                    filtro_.clear();
                return std::nullopt;
            }},
            core::reporterFor(isFullFace() ? QStringLiteral("CargarPaginas") : QString()));
    if (!counted)
        return;
    Pbar->setValue(70);
    const int size = std::max(1, pageSize_);
    const int pages = int((qint64(totalRegistros_) + size - 1) / size);
    {
        // The entries are made as the list shows them, whatever the number of pages.
        const QSignalBlocker quiet(cboPagSelect);
        pageList_->setPages(std::max(pages, 1));
        cboPagSelect->setCurrentIndex(-1);
    }
    Pbar->setValue(90);
    if (pages < paginaActual_)
        paginaActual_ = pages;
    ultimaPagina_ = pages;
    QCoreApplication::processEvents();
    Pbar->setValue(100);
    MostrarPagina();
    QCoreApplication::processEvents();
    CmdCancel->hide();
    if (isFullFace())
        Pbar->hide();
}

void DmDbGrid::MostrarPagina()
{
    try {
        if (paginaActual_ == 0)
            paginaActual_ = 1;
        if (ultimaPagina_ == 0)
            ultimaPagina_ = 1;
        lblPaginas->setText(QStringLiteral("        Página        ") +
                            QString::number(paginaActual_) + QStringLiteral(" de ") +
                            QString::number(ultimaPagina_));
        selectPageEntry(paginaActual_ - 1);
    } catch (const std::exception&) {
        if (!isFullFace())
            throw;
        // The full face goes on showing the page it holds; the failure is written down.
        core::reporterSilencioso(QStringLiteral("MostrarPagina"))(core::errorDeExcepcion());
    }
}

// The control's own selection in the page list: it loads the page as the operator's would,
// also while a count runs.
void DmDbGrid::selectPageEntry(int index)
{
    if (index < 0 || index >= cboPagSelect->count())
        return;
    const bool was = selectingPage_;
    selectingPage_ = true;
    cboPagSelect->setCurrentIndex(index);
    selectingPage_ = was;
}

void DmDbGrid::onPageListChanged(int index)
{
    if (index < 0)
        return;
    // The control's flag covers its one selection, not what handlers do meanwhile.
    const bool own = selectingPage_;
    selectingPage_ = false;
    if (!own && busy()) {
        // The operator's pick while a load runs is ignored: the list goes back to the page.
        const QSignalBlocker quiet(cboPagSelect);
        cboPagSelect->setCurrentIndex(paginaActual_ - 1);
        return;
    }
    cboPagSelect_Click();
}

void DmDbGrid::cboPagSelect_Click()
{
    paginaActual_ = cboPagSelect->currentText().toInt();
    MostrarPagina();
    if (!sincronizando_)
        CargarGrid();
}

// ---- Page buttons and cancel ----------------------------------------------------------------

void DmDbGrid::cmdPrimero_Click()
{
    if (busy() || paginaActual_ <= 1)
        return;
    paginaActual_ = 1;
    MostrarPagina();
}

void DmDbGrid::cmdAnterior_Click()
{
    if (busy() || paginaActual_ <= 1)
        return;
    --paginaActual_;
    MostrarPagina();
}

void DmDbGrid::cmdSiguiente_Click()
{
    if (busy() || paginaActual_ >= ultimaPagina_)
        return;
    ++paginaActual_;
    MostrarPagina();
}

void DmDbGrid::cmdUltimo_Click()
{
    if (busy() || paginaActual_ >= ultimaPagina_)
        return;
    paginaActual_ = ultimaPagina_;
    MostrarPagina();
}

void DmDbGrid::cmdCancel_Click()
{
    cargaCancelada_ = true;
}

// ---- Page size ------------------------------------------------------------------------------

void DmDbGrid::CboRegistros_Click()
{
    bool ok = false;
    const int size = CboRegistros->currentText().toInt(&ok);
    if (ok)
        pageSize_ = size;
    cargaCancelada_ = false;
    CargarPaginas();
}

void DmDbGrid::CboRegistros_KeyDown(int& KeyCode, int& Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13)
        return;
    const QString text = CboRegistros->currentText().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    const qint64 v = ok ? value : 0;
    if (v < 1) {
        ui::MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 "
                                  "por página."),
                   ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        pageSize_ = 1;
    } else if (v > 2000) {
        ui::MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los "
                                  "2000 por página."),
                   ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        pageSize_ = 2000;
    } else {
        pageSize_ = int(v);
    }
    cargaCancelada_ = false;
    CargarPaginas();
    MSFlexGrid1->setFocus();
}

void DmDbGrid::CboRegistros_KeyPress(int& KeyAscii)
{
    if (KeyAscii < '0' || KeyAscii > '9')
        KeyAscii = 0;
}

// ---- The full face's own export -------------------------------------------------------------

ExportResult DmDbGrid::ExportarExcelPorRsOSCX(const QString& sql, bool preview,
                                              const QString& titulo, const QString& titulo1,
                                              const QString& nombre, PictureBox* picture,
                                              int cantHojas, const QString& camposTotaliza)
{
    BusyGuard busy(busyDepth_);
    const std::shared_ptr<GridDatabase> db = database();
    if (!db) {
        ExportResult result;
        result.status = ExportResult::Status::NotOpened;
        return result;
    }
    return grids::ExportarExcelPorRsOSCX(*db, sql, preview, titulo, titulo1, nombre, picture,
                                         cantHojas, camposTotaliza, *this,
                                         programExportEnvironment());
}

void DmDbGrid::ProgressBar(PictureBox& box, double percent, quint32 colour, const QString& caption)
{
    grids::ProgressBar(box, percent, colour, caption);
}

PictureBox& DmDbGrid::PicMsg()
{
    return *picMsg;
}

void DmDbGrid::setCmdCancelVisible(bool visible)
{
    CmdCancel->setVisible(visible);
}

void DmDbGrid::setPbarVisible(bool visible)
{
    Pbar->setVisible(visible);
}

} // namespace grids
