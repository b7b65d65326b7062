// The suite's paged data grid control in its two faces: `DmDbGrid`, the full face on the
// program's database, and `DmDbGridUDB`, the reduced face with a database object of its own.
// One widget: its parts, properties and their saving with the host's design, events and keys.
#pragma once

#include "grids/control/grid_aliases.h"
#include "grids/control/grid_database.h"
#include "grids/control/grid_layout.h"
#include "grids/control/grid_values.h"
#include "grids/export/excel_engine.h"
#include "grids/export/export_interfaces.h"

#include <QHash>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <stdexcept>

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class QAction;

namespace platform
{
class FlexGrid;
}

namespace session
{
class SkinFramework;
}

namespace grids
{

class PageListModel;
class PropertyBag;
struct PageQuery;

// The full face's hint in the empty search box.
inline const QString kHintBuscar = QStringLiteral("Ingrese el texto a buscar...");

// A `Find` or `Order` value whose menu entry does not exist (anything but 1 and 2).
class GridPropertyError : public std::invalid_argument
{
  public:
    using std::invalid_argument::invalid_argument;
};

// The picture box `PicMsg` the control's own export draws its progress in.
class PictureBoxLabel : public QLabel, public PictureBox
{
  public:
    explicit PictureBoxLabel(QWidget* parent = nullptr);
    QSize size() const override { return QLabel::size(); }
    void setPicture(const QImage& picture, const QString& text) override;
    void setVisible(bool visible) override { QLabel::setVisible(visible); }
    const QString& lastText() const { return text_; }

  private:
    QString text_;
};

class DmDbGrid : public QWidget, public OwnExportHost
{
    Q_OBJECT
    Q_PROPERTY(QString ConString READ ConString WRITE setConString)
    Q_PROPERTY(QString Sql READ Sql WRITE setSql)
    Q_PROPERTY(QString PrimaryKey READ PrimaryKey WRITE setPrimaryKey)
    Q_PROPERTY(int Find READ Find WRITE setFind)
    Q_PROPERTY(int Order READ Order WRITE setOrder)
    Q_PROPERTY(int AlignCommandBar READ AlignCommandBar WRITE setAlignCommandBar)
    Q_PROPERTY(int AlignFilterBar READ AlignFilterBar WRITE setAlignFilterBar)
    Q_PROPERTY(int PageSize READ PageSize WRITE setPageSize)
    Q_PROPERTY(bool AnchoColFijo READ AnchoColFijo WRITE setAnchoColFijo)
    Q_PROPERTY(QString CamposSel READ CamposSel WRITE setCamposSel)
    Q_PROPERTY(QString Campos READ Campos WRITE setCampos)
    Q_PROPERTY(QString OrdinalSel READ OrdinalSel WRITE setOrdinalSel)
    Q_PROPERTY(bool Columnas READ Columnas WRITE setColumnas)
    Q_PROPERTY(bool OcultarOrdenar READ OcultarOrdenar WRITE setOcultarOrdenar)
    Q_PROPERTY(QString OrderBy READ OrderBy WRITE setOrderBy)
    Q_PROPERTY(int OrdenSent READ OrdenSent WRITE setOrdenSent)
    Q_PROPERTY(int PaginaActual READ PaginaActual)
    Q_PROPERTY(int UltimaPagina READ UltimaPagina)
    Q_PROPERTY(int FormatDate READ FormatDate WRITE setFormatDate)

  public:
    enum class Face { Full, Reduced };

    explicit DmDbGrid(QWidget* parent = nullptr) : DmDbGrid(Face::Full, parent) {}
    DmDbGrid(Face face, QWidget* parent);
    ~DmDbGrid() override;

    Face face() const { return face_; }
    bool isFullFace() const { return face_ == Face::Full; }

    // ---- Values of the host's design ----------------------------------------------------------
    // A newly placed control's values; nothing is reported as changed.
    void InitProperties();
    // Reads the saved values back, a missing name taking its default; a failing one is passed
    // over.
    void ReadProperties(const PropertyBag& bag);
    // Saves every value; Find, Order and the two alignments are left out at 2, 1, 2 and 1.
    void WriteProperties(PropertyBag& bag) const;

    // ---- Properties -----------------------------------------------------------------------------
    // Reading gives `pConnString`; writing opens the face's database object when it is not open
    // yet, and the text is not kept.
    QString ConString() const { return pConnString; }
    void setConString(const QString& conexion);
    QString Sql() const { return sql_; }
    void setSql(const QString& sql); // keeps the text with one blank appended
    QString PrimaryKey() const { return primaryKey_; }
    void setPrimaryKey(const QString& key);
    // 1 and 2 also move the mark of the menu; another value is stored and then raises
    // GridPropertyError, nothing being reported.
    int Find() const { return find_; }
    void setFind(int value);
    int Order() const { return order_; }
    void setOrder(int value);
    int AlignCommandBar() const { return alignCommandBar_; }
    void setAlignCommandBar(int align);
    int AlignFilterBar() const { return alignFilterBar_; }
    void setAlignFilterBar(int align);
    int PageSize() const { return pageSize_; }
    void setPageSize(int size);
    bool AnchoColFijo() const { return anchoColFijo_; }
    void setAnchoColFijo(bool fixed);
    QString CamposSel() const { return camposSel_; }
    void setCamposSel(const QString& campos);
    QString Campos() const { return campos_; }
    void setCampos(const QString& campos);
    QString OrdinalSel() const { return ordinalSel_; }
    void setOrdinalSel(const QString& ordinales);
    bool Columnas() const { return columnas_; }
    void setColumnas(bool show);
    bool OcultarOrdenar() const { return ocultarOrdenar_; }
    void setOcultarOrdenar(bool hide);
    QString OrderBy() const { return orderBy_; }
    void setOrderBy(const QString& orderBy);
    int OrdenSent() const { return ordenSent_; }
    void setOrdenSent(int sentido);
    int PaginaActual() const { return paginaActual_; }
    int UltimaPagina() const { return ultimaPagina_; }
    int FormatDate() const { return formatDate_; }
    void setFormatDate(int style);

    // ---- Public variables -----------------------------------------------------------------------
    platform::FlexGrid* MsFlexGrid = nullptr;
    QLineEdit* txtEdit = nullptr;
    QString pConnString;
    bool pColorIntercalado = false;
    bool pPintaFilaSel = false;
    QString pCamposTotalizar;
    QString gCamposSum;
    QString gOperacion;
    QString gColumnaTotalF;
    QString gLeyendaTot;
    bool gTotalFinal = false;
    quint32 gColorTot = 0;
    bool gPintarFila = false;
    qint16 prevRow = 0;

    // ---- Operations -----------------------------------------------------------------------------
    // Loads the grid from its properties: checks the statement's kind, enables the control, shows
    // or hides the column and ordering controls, resets paging and counts the pages.
    void LoadDmDBGrid();
    // Clears the inner grid, disables the control, hides the edit box, OrdenSent 3, and (full
    // face) gives the control the user's skin.
    void Inicializa();
    // Builds, runs and shows the page the page list shows, then raises PaginaCargada.
    void CargarGrid();
    // Goes to `page` when it is not above the last page; selecting it in the page list loads it.
    void CargarPagina(int& page);
    // Counts the statement's rows when not counted yet, fills the page list, keeps the current
    // page within the pages and shows it, which loads it.
    void CargarPaginas();
    // Fits every data column to its longest text (the row numbers' column stays).
    void AjustarColumnas();
    // Numbers the page's rows on from the pages before; the full face also totals the chosen
    // columns, adds the final balance row and shows the row count; both stripe the rows.
    void AsignarOrdinal();
    // Reads the base statement's fields through a one-row probe into `Campos`, the names of all
    // columns, the date positions and the search-column list.
    void CargarCampos();
    // The user's stored column choice (TA_CONFIG_FORM) into `CamposSel`; without a stored row
    // `CamposSel` keeps its value.
    void LeerCampos();
    // Stores `CamposSel` as the user's choice for the program and its command line, replacing
    // the stored row in one transaction; a failure is reported and the previous row stays.
    void GrabaCampos();
    // An alias of the host's statement to its expression (`Equivalencia` false), or an
    // expression to its alias; no match gives `Campo`.
    QString EquiCampo(QString& Campo, bool& Equivalencia) const;
    // Full face: the user's skin on `ventana` (the suite's one skin routine).
    void CargarSkin(QWidget* ventana);
    // Full face: its own export of `sql` into a workbook, with progress in PicMsg and the cancel
    // button shown while it runs.
    ExportResult ExportarExcelPorRsOSCX(const QString& sql, bool preview, const QString& titulo,
                                        const QString& titulo1, const QString& nombre,
                                        PictureBox* picMsg, int cantHojas,
                                        const QString& camposTotaliza);

    // Full face: the progress bar drawn in `box` (`colour` 0xBBGGRR) with its caption.
    void ProgressBar(PictureBox& box, double percent, quint32 colour, const QString& caption);

    // True while a load, count or export runs. Every handler of an operator's command (page
    // buttons, page list, page size, tool bars, menus, key paging) returns at once while busy;
    // Cancel does not, nor do the control's own nested calls and a host's calls.
    bool busy() const { return busyDepth_ > 0; }
    // The rows of the last count; 0 means the next CargarPaginas counts.
    int TotalRegistros() const { return totalRegistros_; }
    // Full face: the statement of the last count, which the export button exports.
    const QString& SqlFiltrado() const { return sqlFiltrado_; }
    // The search condition over all pages: the conditions of the searches joined by " and ".
    const QString& Filtro() const { return filtro_; }
    // The grid column of the last ordering.
    int ColumnaOrden() const { return columnaOrden_; }
    // The chosen columns by their bracketed names, then the key column.
    const QString& CamposElegidos() const { return camposElegidos_; }
    // Private state the page query keeps, for reading.
    const QString& ClausulaWhere() const { return clausulaWhere_; }
    const QString& TablaOrigen() const { return tablaOrigen_; }
    const QString& PosicionesFecha() const { return posicionesFecha_; }
    const QString& CamposTodos() const { return camposTodos_; }
    const Equivalencias& EquivalenciasActuales() const { return equivalencias_; }
    // The statement the last page load ran (the page statement or the host's own).
    const QString& SentenciaPagina() const { return sentenciaPagina_; }
    // The kind of each grid column of the page shown, the row numbers' column first: how its
    // values are shown and exported.
    const QList<ColumnKind>& TiposColumna() const { return tiposColumna_; }
    // The database object this face works on (nothing when none is provided).
    std::shared_ptr<GridDatabase> database() const;

    // ---- The export's host (full face) ---------------------------------------------------------
    PictureBox& PicMsg() override;
    void setCmdCancelVisible(bool visible) override;
    void setPbarVisible(bool visible) override;
    bool CargaCancelada() const override { return cargaCancelada_; }
    void setCargaCancelada(bool cancelled) override { cargaCancelada_ = cancelled; }

    // ---- Handlers of the parts, as the operator reaches them ----------------------------------
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_GotFocus();
    void MSFlexGrid1_LostFocus();
    void MSFlexGrid1_EnterCell();
    void MSFlexGrid1_KeyDown(int& KeyCode, int& Shift);
    void MSFlexGrid1_KeyPress(int& KeyAscii);
    void MSFlexGrid1_LeaveCell();
    void MSFlexGrid1_MouseDown(int Button, int Shift, float X, float Y);
    void MSFlexGrid1_RowColChange();
    void MSFlexGrid1_KeyUp(int& KeyCode, int& Shift);
    void txtEdit1_Change();
    void txtEdit1_Click();
    void txtEdit1_DblClick();
    void txtEdit1_GotFocus();
    void txtEdit1_LostFocus();
    void txtEdit1_KeyDown(int& KeyCode, int& Shift);
    void txtEdit1_KeyPress(int& KeyAscii);
    void txtEdit1_MouseMove(int Button, int Shift, float X, float Y);

    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    // The page list's selection changed (by the operator or by the control itself).
    void cboPagSelect_Click();
    void cmdCancel_Click();
    // The page-size box: an entry of its list chosen, Enter (key code 13) on its text, and a
    // typed character (anything but a digit is discarded).
    void CboRegistros_Click();
    void CboRegistros_KeyDown(int& KeyCode, int& Shift);
    void CboRegistros_KeyPress(int& KeyAscii);
    // Full face: the final balance row at the bottom of the grid (the totals of some columns
    // combined with one operator, a legend beside it).
    void TotalizadorFinal();
    // The first column whose header equals `titulo`, both without surrounding blanks, case
    // ignored; the number of columns when none does.
    int IndexColGrid(const QString& titulo, const platform::FlexGrid& grid) const;
    // A pick from the search menu (Toolbar1) or the ordering menu (Toolbar2): entry 1 or 2.
    void Toolbar1_ButtonMenuClick(int entry);
    void Toolbar2_ButtonMenuClick(int entry);
    // A button of the search tool bar by its key: "BUSCAR", "ACTUALIZAR", "AJUSTACOL", "Excel".
    void Toolbar1_ButtonClick(const QString& key);
    // The search box: Enter searches; the full face shows a hint while the box is empty and
    // colours it while it has the focus.
    void txtBuscar_KeyDown(int& KeyCode, int& Shift);
    void txtBuscar_Change();
    void txtBuscar_GotFocus();
    void txtBuscar_LostFocus();
    // The ordering images: ascending, descending, natural; each reloads the current page.
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void ImgOrdenN_Click();
    // The button "Columnas": the column chooser, then the new choice stored and the page loaded.
    void cmdColumnas_Click();

    // ---- Parts ----------------------------------------------------------------------------------
    platform::FlexGrid* MSFlexGrid1 = nullptr;
    QLineEdit* txtEdit1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QFrame* FrmFiltros = nullptr;
    QFrame* FrmComandos = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr; // reduced face
    QLabel* Image1 = nullptr; // full face
    QComboBox* CboRegistros = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QComboBox* CboFiltroCampo = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolButton* BUSCAR = nullptr;
    QMenu* menuBuscar = nullptr; // the two entries of BUSCAR
    QAction* ACTUALIZAR = nullptr;
    QAction* AJUSTACOL = nullptr;
    QAction* Excel = nullptr;
    QPushButton* CmdCancel = nullptr;
    QProgressBar* Pbar = nullptr;
    PictureBoxLabel* picMsg = nullptr; // "PicMsg", full face
    QToolButton* cmdPrimero = nullptr;
    QToolButton* cmdAnterior = nullptr;
    QToolButton* cmdSiguiente = nullptr;
    QToolButton* cmdUltimo = nullptr;
    QLabel* lblPaginas = nullptr;
    QLabel* lblPagSelect = nullptr;
    QComboBox* cboPagSelect = nullptr; // its entries are the page numbers (PageListModel)
    QToolBar* Toolbar2 = nullptr;
    QToolButton* ordenar = nullptr; // the one button of Toolbar2
    QMenu* menuOrdenar = nullptr;   // its two entries
    QToolButton* ImgOrdenAsc = nullptr;
    QToolButton* ImgOrdenDesc = nullptr;
    QToolButton* ImgOrdenN = nullptr;
    QPushButton* cmdColumnas = nullptr;
    QLabel* LblTotalReg = nullptr;                    // full face
    QLabel* StatusPanel1 = nullptr;                   // the first panel of StatusBar1
    session::SkinFramework* SkinFramework1 = nullptr; // full face

    // The places of the laid-out parts, in twips.
    const GridLayout& layoutTwips() const { return layout_; }

  signals:
    // The events, numbered as the hosts know them; every argument by reference.
    void PaginaCargada(int& PageNumber);                                   // 1
    void ColumnasAjustadas();                                              // 2
    void MsFlexGridClick();                                                // 3
    void MsFlexGridDblClick();                                             // 4
    void MsFlexGridGotFocus();                                             // 5
    void MsFlexGridLostFocus();                                            // 6
    void MsFlexGridEnterCell();                                            // 7
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);                      // 8
    void MSFlexGridKeyPress(int& KeyAscii);                                // 9
    void MSFlexGridLeaveCell();                                            // 10
    void MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y); // 11
    void MSFlexGridRowColChange();                                         // 12
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);                        // 13
    void txtEditChange();                                                  // 14
    void txtEditClick();                                                   // 15
    void txtEditDblClick();                                                // 16
    void txtEditGotFocus();                                                // 17
    void txtEditLostFocus();                                               // 18
    void txtEditKeyDown(int& KeyCode, int& Shift);                         // 19
    void txtEditKeyPress(int& KeyAscii);                                   // 20
    void txtEditMouseDown(int& Button, int& Shift, float& X, float& Y);    // 21
    // To the host's design environment: a property changed and is to be saved.
    void PropertyChanged(const QString& name);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Stores a property's value and reports its name to the host's design.
    template <typename T> void store(T& field, const T& value, const char* name);
    void buildParts();
    void buildFilterBar();
    void buildCommandBar();
    void connectParts();
    void applyLayout();
    void fitFilterColumnList();
    void markMenu(QMenu* menu, int value);
    bool pickMenuEntry(QMenu* menu, int entry);
    void MostrarPagina();
    void Equias();
    QString ExpandirAlias(QString& list) const;
    void ArmarWhere();
    PageQuery pageQuery();
    QString listaCampos();
    std::unique_ptr<RowSource> abrirPagina(GridDatabase& db, PageQuery& q);
    std::optional<int> contarFilas(const std::shared_ptr<GridDatabase>& db);
    // Joined by other parts of the control: the ordering, column fitting, the synchronised
    // controls and the row numbering.
    void ArmarOrderBy();
    void ordenarPagina(int sentido);
    void BuscarTexto();
    void buscarEnPagina(const QString& texto);
    bool filtrarTodasLasPaginas(const QString& texto);
    bool esColumnaFecha(const QString& nombre) const;
    void colorearBuscar();
    void exportarGrilla();
    void SincronizarControles();
    void mostrarFilas(RowSource& rows);
    void anchosAlContenido(const QStringList& titulosAnteriores);
    void selectPageEntry(int index);
    void onPageListChanged(int index);
    void highlightCurrentCell(bool on);
    void rememberCell();
    void moveToVisibleColumn(int step);
    void PintarFila(int row);
    void DespintarFila(int row);
    void paintRow(int row, quint32 colour);

    Face face_;
    QString sql_;
    QString primaryKey_;
    int find_ = 0;
    int order_ = 0;
    int alignCommandBar_ = 0;
    int alignFilterBar_ = 0;
    int pageSize_ = 0;
    bool anchoColFijo_ = false;
    QString camposSel_;
    QString campos_;
    QString ordinalSel_;
    bool columnas_ = false;
    bool ocultarOrdenar_ = false;
    QString orderBy_;
    int ordenSent_ = 0;
    int paginaActual_ = 1;
    int ultimaPagina_ = 0;
    int formatDate_ = 0;

    int totalRegistros_ = 0;
    QString filtro_;
    QString clausulaWhere_;
    QString tablaOrigen_;
    QString posicionesFecha_;
    QString camposTodos_;
    QString camposElegidos_;
    QStringList fechas_;                // names of the date columns of the catalogue
    QHash<QString, int> tiposCatalogo_; // the base statement's field types by name, in capitals
    QList<ColumnKind> tiposColumna_;
    Equivalencias equivalencias_{Equivalencia{}};
    QString sentenciaPagina_;
    // How the pages of this load are drawn: from the host's table, from the host's statement as
    // a derived table, or the host's statement as written; a form that fails gives way to the
    // next one until the next load.
    enum class FormaPagina { Tabla, Derivada, ComoEscrita };
    FormaPagina formaPagina_ = FormaPagina::Tabla;
    QStringList nombresSalida_; // the base statement's columns, in order
    qint16 columnaOrden_ = 0;
    QString sqlFiltrado_;
    bool cargaCancelada_ = false;
    bool sincronizando_ = false;
    bool selectingPage_ = false; // the control itself is selecting in the page list
    int colActual_ = 0;
    int filaActual_ = 0;
    qint16 vecesArriba_ = 0;
    qint16 vecesAbajo_ = 0;
    int busyDepth_ = 0;
    quint32 buscarTinta_ = 0x000002; // the search box's text colour (0xBBGGRR)
    quint32 buscarFondo_ = 0xFFFFFF; // its background: yellow while it has the focus
    // The reduced face's own database object, made on first use and released with the control.
    mutable std::shared_ptr<GridDatabase> privateDatabase_;
    GridLayout layout_;
    PageListModel* pageList_ = nullptr;
};

// The reduced face, registered under its own name.
class DmDbGridUDB : public DmDbGrid
{
    Q_OBJECT
  public:
    explicit DmDbGridUDB(QWidget* parent = nullptr) : DmDbGrid(Face::Reduced, parent) {}
};

} // namespace grids
