// The grid control's parts and their places: creation of both faces, the constituent controls
// with their names and texts, the resize layout, and the edit box's events.

#include "grids/control/dm_db_grid.h"
#include "grids/control/page_list_model.h"

#include "platform/grid/flex_grid.h"
#include "platform/grid/key_codes.h"
#include "platform/ui/twips.h"
#include "session/skin/skin_framework.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace grids
{

namespace
{

// Also the lower limit in fitFilterColumnList, so a list of short column names never gets narrower
// than this.
constexpr int kAnchoFiltroCampo = 1500; // the search-column list's design width, twips

// Suggestions only: CboRegistros is editable, so a size outside this list can be typed into it.
const QStringList kPageSizes = {"5",  "10", "15", "20",  "25",  "30",   "35",
                                "40", "45", "50", "100", "500", "1000", "2000"};

// Returns the widget with its own type, so that creating, naming and storing a part fit in one
// expression. Ownership stays with the parent given to the widget's constructor.
template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Converts a rectangle from twips to pixels and applies it. A null widget is skipped because
// applyLayout passes picMsg on both faces and the reduced face has none. Width and height are held
// at 0 or more, since a control smaller than its bars can give negative sizes.
void place(QWidget* widget, const TwipRect& r)
{
    if (widget)
        widget->setGeometry(ui::px(r.left), ui::px(r.top), std::max(0, ui::px(r.width)),
                            std::max(0, ui::px(r.height)));
}

// The picture is a text glyph, so the meaning is carried by the tip. The caller sets the geometry;
// the parent owns the button.
QToolButton* pictureButton(QWidget* parent, const QString& name, const QString& tip,
                           const QString& glyph)
{
    auto* button = named(new QToolButton(parent), name);
    button->setToolTip(tip);
    button->setText(glyph);
    button->setAutoRaise(true);
    return button;
}

// A bar's button that shows its picture and opens its menu of `entries` (named `menuName`)
// from its arrow.
QToolButton* menuButton(QToolBar* bar, const QString& name, const QString& text, const QString& tip,
                        const QIcon& icon, const QString& menuName, const QStringList& entries,
                        QMenu*& menu)
{
    auto* button = named(new QToolButton(bar), name);
    button->setText(text);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(icon);
    menu = named(new QMenu(button), menuName);
    // The order of the entries matters: connectParts numbers the actions by position from 1, and
    // the menu handlers receive that number.
    for (const QString& entry : entries)
        menu->addAction(entry);
    button->setMenu(menu);
    // In this mode the body of the button still emits clicked and only the arrow opens the menu.
    // connectParts relies on that click to start a search from BUSCAR.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(button);
    return button;
}

} // namespace

// ---- The progress picture box ---------------------------------------------------------------

PictureBoxLabel::PictureBoxLabel(QWidget* parent) : QLabel(parent)
{
    setFont(QFont(QStringLiteral("Calibri"), 9));
}

// The text is not drawn by the label, which shows only the picture; it is kept so that lastText()
// can give it back.
void PictureBoxLabel::setPicture(const QImage& picture, const QString& text)
{
    text_ = text;
    setPixmap(QPixmap::fromImage(picture));
}

// ---- Creation -------------------------------------------------------------------------------

DmDbGrid::DmDbGrid(Face face, QWidget* parent) : QWidget(parent), face_(face)
{
    // DmDbGridUDB runs this same constructor with Face::Reduced, so the name has to be chosen from
    // the face.
    setObjectName(isFullFace() ? QStringLiteral("DmDbGrid") : QStringLiteral("DmDbGridUDB"));
    // Has to precede buildParts, which ends by laying the parts out from layout_.
    layout_ = isFullFace() ? designLayoutFull() : designLayoutReduced();
    buildParts();
    // Connecting after building means that changes made while the parts are set up, such as giving
    // the page list its model, reach no connected handler.
    connectParts();

    paginaActual_ = 1;
    camposSel_.clear();
    // Qt makes the first entry current when a list is filled, so the box would otherwise open
    // showing "5".
    CboRegistros->setEditText(QString());
    // The two public pointers are second names for the same widgets, not further parts; they must
    // not be deleted separately.
    MsFlexGrid = MSFlexGrid1;
    txtEdit = txtEdit1;
    // The control stays disabled until LoadDmDBGrid enables it; Inicializa disables it again.
    setEnabled(false);

    // A control made in code starts as a newly placed one; a host with a saved design reads it
    // back over these values.
    InitProperties();
}

// The parts are created under the control or under one of its bars, and Qt deletes children with
// their parent, so no part is deleted by hand.
DmDbGrid::~DmDbGrid() = default;

void DmDbGrid::buildParts()
{
    MSFlexGrid1 = named(new platform::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    txtEdit1 = named(new QLineEdit(this), QStringLiteral("txtEdit1"));
    txtEdit1->setFrame(false);
    txtEdit1->resize(ui::px(885), ui::px(285));
    // Without tracking, Qt sends mouse moves only while a button is held, and txtEdit1_MouseMove
    // would not be told of plain moves.
    txtEdit1->setMouseTracking(true);
    txtEdit1->hide();
    // The edit box's focus, mouse and key events reach their handlers through eventFilter; only
    // its text change is connected as a signal.
    txtEdit1->installEventFilter(this);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // 285 twips rather than 255: the bar's own margins leave its panel room for one line.
    StatusBar1->setFixedHeight(ui::px(285));
    StatusPanel1 = named(new QLabel(StatusBar1), QStringLiteral("StatusPanel1"));
    // The stretch of 1 lets the single panel take the bar's free width.
    StatusBar1->addWidget(StatusPanel1, 1);

    buildFilterBar();
    buildCommandBar();

    // The pointer stays null on the reduced face, so code using it has to depend on the face.
    if (isFullFace())
        SkinFramework1 = named(new session::SkinFramework(this), QStringLiteral("SkinFramework1"));
    // Comes last because it reads the status bar's height and places parts of both bars, all of
    // which have to exist by then.
    applyLayout();
}

// Places the controls from left to right in twips relative to FrmFiltros. `left` carries the start
// of the next control, so changing one width moves those after it.
void DmDbGrid::buildFilterBar()
{
    FrmFiltros = named(new QFrame(this), QStringLiteral("FrmFiltros"));
    Label1 = named(new QLabel(QStringLiteral("Registros:"), FrmFiltros), QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: rgb(64,64,64);"));
    // The bar's controls keep their order; each is as wide as its text needs in the bold or
    // plain font, and the ones after it move along.
    Label1->setGeometry(ui::rectTwips(60, 240, 1080, 240));

    CboRegistros = named(new QComboBox(FrmFiltros), QStringLiteral("CboRegistros"));
    CboRegistros->setEditable(true);
    CboRegistros->addItems(kPageSizes);
    // Keeps typed sizes from being added as entries, so the list stays as kPageSizes gives it.
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    // Keys typed into an editable combo box go to its inner line edit, so the filter is installed
    // there and eventFilter compares against the same object. Replacing that line edit would lose
    // the key handling.
    CboRegistros->lineEdit()->installEventFilter(this);
    CboRegistros->setGeometry(ui::rectTwips(1140, 180, 900, 315));

    // On the full face the image moves this to 2460, and the search box of 2520 plus a gap of 60
    // puts the column list at 5040. On the reduced face Label2 moves it to 3240, and the box of
    // 1200 puts the list at 4500.
    int left = 2100;
    if (isFullFace()) {
        Image1 = named(new QLabel(FrmFiltros), QStringLiteral("Image1"));
        Image1->setScaledContents(true);
        Image1->setGeometry(ui::rectTwips(left, 180, 300, 315));
        left += 360;
    } else {
        Label2 =
            named(new QLabel(QStringLiteral("Buscar por:"), FrmFiltros), QStringLiteral("Label2"));
        Label2->setGeometry(ui::rectTwips(left, 240, 1080, 240));
        left += 1140;
    }
    txtBuscar = named(new QLineEdit(FrmFiltros), QStringLiteral("txtBuscar"));
    txtBuscar->installEventFilter(this);
    // The full face's box holds its hint; the reduced face's, without one, leaves the narrower
    // control room for its tool bar.
    const int anchoBuscar = isFullFace() ? 2520 : 1200;
    txtBuscar->setGeometry(ui::rectTwips(left, 180, anchoBuscar, 315));
    left += anchoBuscar + 60;
    CboFiltroCampo = named(new QComboBox(FrmFiltros), QStringLiteral("CboFiltroCampo"));
    CboFiltroCampo->setEditable(false);
    if (isFullFace())
        CboFiltroCampo->setStyleSheet(QStringLiteral("background-color: rgb(255,224,192);"));
    // With this policy the size hint follows the longest entry whenever the entries change;
    // fitFilterColumnList takes its width from that hint.
    CboFiltroCampo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CboFiltroCampo->setGeometry(ui::rectTwips(left, 180, kAnchoFiltroCampo, 315));

    // Picture buttons, their texts as tips: the four fit the bar's design width.
    Toolbar1 = named(new QToolBar(FrmFiltros), QStringLiteral("Toolbar1"));
    // Unlike the controls before it, this bar gets its place from applyLayout, because its left
    // edge moves with the width of the column list.
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BUSCAR = menuButton(
        Toolbar1, QStringLiteral("BUSCAR"), QStringLiteral("Buscar"), QStringLiteral("Buscar"),
        style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("menuBuscar"),
        {QStringLiteral("  Buscar en Página Actual"),
         QStringLiteral("  Buscar en todas las Páginas")},
        menuBuscar);
    ACTUALIZAR = Toolbar1->addAction(QStringLiteral("Actualizar"));
    // For the three actions the object name is also the command key: connectParts passes it to
    // Toolbar1_ButtonClick. Renaming one breaks its command.
    ACTUALIZAR->setObjectName(QStringLiteral("ACTUALIZAR"));
    ACTUALIZAR->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    AJUSTACOL = Toolbar1->addAction(QStringLiteral("Ajustar Columnas"));
    AJUSTACOL->setObjectName(QStringLiteral("AJUSTACOL"));
    AJUSTACOL->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Excel = Toolbar1->addAction(QStringLiteral("Exportar a Excel"));
    Excel->setObjectName(QStringLiteral("Excel"));
    Excel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    // The parent differs by face, so the places in layout_ for the cancel button and the progress
    // bar are relative to the filter bar on the full face and to the whole control on the reduced
    // one.
    QWidget* progressParent = isFullFace() ? static_cast<QWidget*>(FrmFiltros) : this;
    CmdCancel = named(new QPushButton(QStringLiteral("Cancelar carga..."), progressParent),
                      QStringLiteral("CmdCancel"));
    CmdCancel->hide();
    Pbar = named(new QProgressBar(progressParent), QStringLiteral("Pbar"));
    Pbar->setRange(0, 100);
    Pbar->setTextVisible(false);
    // Only the full face hides the bar here and creates picMsg; on the reduced face picMsg stays
    // null.
    if (isFullFace()) {
        Pbar->hide();
        picMsg = named(new PictureBoxLabel(FrmFiltros), QStringLiteral("PicMsg"));
        picMsg->hide();
    }
}

void DmDbGrid::buildCommandBar()
{
    FrmComandos = named(new QFrame(this), QStringLiteral("FrmComandos"));
    cmdPrimero = pictureButton(FrmComandos, QStringLiteral("cmdPrimero"),
                               QStringLiteral("Primer Página"), QStringLiteral("|<"));
    cmdAnterior = pictureButton(FrmComandos, QStringLiteral("cmdAnterior"),
                                QStringLiteral("Página Anterior"), QStringLiteral("<"));
    cmdSiguiente = pictureButton(FrmComandos, QStringLiteral("cmdSiguiente"),
                                 QStringLiteral("Página Siguiente"), QStringLiteral(">"));
    cmdUltimo = pictureButton(FrmComandos, QStringLiteral("cmdUltimo"),
                              QStringLiteral("Última Página"), QStringLiteral(">|"));
    // The reduced face packs its buttons and page list closer, so that its bar ends with
    // "Columnas" inside.
    const bool junto = !isFullFace();
    // Running position in twips, as in the filter bar. Four buttons bring it to 60 + 4 × 400 =
    // 1660 on the full face and to 60 + 4 × 340 = 1420 on the reduced one.
    int left = 60;
    for (QToolButton* b : {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo}) {
        b->setGeometry(ui::rectTwips(left, 120, junto ? 330 : 360, 360));
        left += junto ? 340 : 400;
    }
    lblPaginas = named(new QLabel(QStringLiteral("        Página        1 de 2"), FrmComandos),
                       QStringLiteral("lblPaginas"));
    QFont bold = lblPaginas->font();
    bold.setBold(true);
    lblPaginas->setFont(bold);
    lblPaginas->setAlignment(Qt::AlignCenter);
    lblPaginas->setFrameShape(QFrame::Box);
    const int anchoPaginas = junto ? 2400 : 2700;
    lblPaginas->setGeometry(ui::rectTwips(left, 150, anchoPaginas, 300));
    left += anchoPaginas + 60;
    lblPagSelect =
        named(new QLabel(QStringLiteral("Página:"), FrmComandos), QStringLiteral("lblPagSelect"));
    lblPagSelect->setGeometry(ui::rectTwips(left, 180, 700, 240));
    left += 720;
    cboPagSelect = named(new QComboBox(FrmComandos), QStringLiteral("cboPagSelect"));
    cboPagSelect->setEditable(false);
    // The page numbers come from a model instead of stored entries, so code that fills the list
    // works through pageList_, not through addItem.
    pageList_ = new PageListModel(cboPagSelect);
    cboPagSelect->setModel(pageList_);
    // This size policy and the uniform item sizes below keep a long page list cheap: the size hint
    // does not measure the entries, and the view measures one entry and takes its size for all.
    cboPagSelect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* view = qobject_cast<QListView*>(cboPagSelect->view()))
        view->setUniformItemSizes(true);
    const int anchoPagSelect = junto ? 840 : 900;
    cboPagSelect->setGeometry(ui::rectTwips(left, 150, anchoPagSelect, 315));
    left += anchoPagSelect + 60;

    Toolbar2 = named(new QToolBar(FrmComandos), QStringLiteral("Toolbar2"));
    Toolbar2->setMovable(false);
    Toolbar2->setIconSize(QSize(16, 16));
    ordenar = menuButton(
        Toolbar2, QStringLiteral("ORDENAR"), QStringLiteral("Ordenar"),
        QStringLiteral("Opciones de Ordenamiento"),
        style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("menuOrdenar"),
        {QStringLiteral("  Ordemaniento Individual"), QStringLiteral("  Ordenamiento Múltiple")},
        menuOrdenar);
    Toolbar2->setGeometry(ui::rectTwips(left, 120, 600, 360));
    left += 660;
    ImgOrdenAsc = pictureButton(FrmComandos, QStringLiteral("ImgOrdenAsc"),
                                QStringLiteral("Orden Ascendente"), QStringLiteral("▲"));
    ImgOrdenDesc = pictureButton(FrmComandos, QStringLiteral("ImgOrdenDesc"),
                                 QStringLiteral("Orden Descendente"), QStringLiteral("▼"));
    ImgOrdenN = pictureButton(FrmComandos, QStringLiteral("ImgOrdenN"),
                              QStringLiteral("Orden Natural"), QStringLiteral("="));
    for (QToolButton* b : {ImgOrdenAsc, ImgOrdenDesc, ImgOrdenN}) {
        b->setGeometry(ui::rectTwips(left, 150, 300, 300));
        left += 340;
    }
    cmdColumnas = named(new QPushButton(QStringLiteral("Columnas"), FrmComandos),
                        QStringLiteral("cmdColumnas"));
    // Here `left` is 7780 on the full face and 7180 on the reduced one, so the button ends at 8780
    // or 8180.
    cmdColumnas->setGeometry(ui::rectTwips(left, 120, 1000, 360));
    // The button starts hidden, but its width still counts in `left`, so LblTotalReg keeps its
    // place whether the button shows or not.
    cmdColumnas->hide();
    left += 1060;
    if (isFullFace()) {
        LblTotalReg = named(new QLabel(QStringLiteral("Total Reg: "), FrmComandos),
                            QStringLiteral("LblTotalReg"));
        LblTotalReg->setGeometry(ui::rectTwips(left, 180, 1800, 240));
    }
}

// Runs once, after both bars exist, since it uses their parts and the menu actions. Parts that
// only one face has are connected under a check of the face.
void DmDbGrid::connectParts()
{
    using platform::FlexGrid;
    connect(MSFlexGrid1, &FlexGrid::Click, this, &DmDbGrid::MSFlexGrid1_Click);
    connect(MSFlexGrid1, &FlexGrid::DblClick, this, &DmDbGrid::MSFlexGrid1_DblClick);
    connect(MSFlexGrid1, &FlexGrid::GotFocus, this, &DmDbGrid::MSFlexGrid1_GotFocus);
    connect(MSFlexGrid1, &FlexGrid::LostFocus, this, &DmDbGrid::MSFlexGrid1_LostFocus);
    connect(MSFlexGrid1, &FlexGrid::EnterCell, this, &DmDbGrid::MSFlexGrid1_EnterCell);
    connect(MSFlexGrid1, &FlexGrid::LeaveCell, this, &DmDbGrid::MSFlexGrid1_LeaveCell);
    connect(MSFlexGrid1, &FlexGrid::RowColChange, this, &DmDbGrid::MSFlexGrid1_RowColChange);
    connect(MSFlexGrid1, &FlexGrid::MouseDown, this, &DmDbGrid::MSFlexGrid1_MouseDown);
    connect(MSFlexGrid1, &FlexGrid::KeyPress, this, &DmDbGrid::MSFlexGrid1_KeyPress);
    // The handler takes Shift by reference while the lambda receives it by value, so the lambda's
    // copy serves as the variable. KeyCode is passed on by reference, so a handler's change to it
    // gets back to the code that raised the signal; a change to Shift does not.
    connect(MSFlexGrid1, &FlexGrid::KeyDown, this,
            [this](int& KeyCode, int Shift) { MSFlexGrid1_KeyDown(KeyCode, Shift); });
    connect(MSFlexGrid1, &FlexGrid::KeyUp, this,
            [this](int& KeyCode, int Shift) { MSFlexGrid1_KeyUp(KeyCode, Shift); });
    connect(txtEdit1, &QLineEdit::textChanged, this, &DmDbGrid::txtEdit1_Change);

    connect(cmdPrimero, &QToolButton::clicked, this, &DmDbGrid::cmdPrimero_Click);
    connect(cmdAnterior, &QToolButton::clicked, this, &DmDbGrid::cmdAnterior_Click);
    connect(cmdSiguiente, &QToolButton::clicked, this, &DmDbGrid::cmdSiguiente_Click);
    connect(cmdUltimo, &QToolButton::clicked, this, &DmDbGrid::cmdUltimo_Click);
    // This signal also fires when code changes the selection, which is how selecting a page loads
    // it. The page-size box below uses activated, which fires only for the operator's choice.
    connect(cboPagSelect, &QComboBox::currentIndexChanged, this, &DmDbGrid::onPageListChanged);
    connect(CmdCancel, &QPushButton::clicked, this, &DmDbGrid::cmdCancel_Click);
    // The busy check for this box is made where the event arrives: here for a picked entry, in
    // eventFilter for Enter.
    connect(CboRegistros, &QComboBox::activated, this, [this] {
        if (!busy())
            CboRegistros_Click();
    });
    // BUSCAR is a tool button and not an action, so its key is written out here; the three actions
    // below supply theirs by object name.
    connect(BUSCAR, &QToolButton::clicked, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("BUSCAR")); });
    for (QAction* button : {ACTUALIZAR, AJUSTACOL, Excel})
        connect(button, &QAction::triggered, this,
                [this, button] { Toolbar1_ButtonClick(button->objectName()); });
    connect(ImgOrdenAsc, &QToolButton::clicked, this, &DmDbGrid::ImgOrdenAsc_Click);
    connect(ImgOrdenDesc, &QToolButton::clicked, this, &DmDbGrid::ImgOrdenDesc_Click);
    connect(ImgOrdenN, &QToolButton::clicked, this, &DmDbGrid::ImgOrdenN_Click);
    connect(cmdColumnas, &QPushButton::clicked, this, &DmDbGrid::cmdColumnas_Click);
    // Only the full face has a hint that must follow the text; on the reduced face the search box
    // is read when Enter or a button starts a search.
    if (isFullFace())
        connect(txtBuscar, &QLineEdit::textChanged, this, &DmDbGrid::txtBuscar_Change);
    const QList<QAction*> buscar = menuBuscar->actions();
    // Entries are counted from 1 to match the values of Find: the first action, for the current
    // page, arrives as 1 and the second, for all pages, as 2. The index is captured by value,
    // since the loop is over when the action fires.
    for (int i = 0; i < buscar.size(); ++i)
        connect(buscar[i], &QAction::triggered, this,
                [this, i] { Toolbar1_ButtonMenuClick(i + 1); });
    const QList<QAction*> orden = menuOrdenar->actions();
    for (int i = 0; i < orden.size(); ++i)
        connect(orden[i], &QAction::triggered, this,
                [this, i] { Toolbar2_ButtonMenuClick(i + 1); });
}

// ---- Layout ---------------------------------------------------------------------------------

void DmDbGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only children are given a geometry here, never the control itself, so this does not cause
    // another resize event.
    applyLayout();
}

// Widens the column list to its content and moves the tool bar after it. It has to run after the
// list's entries change, as nothing here watches them.
void DmDbGrid::fitFilterColumnList()
{
    // The search-column list holds its longest column name; the search tool bar starts after it.
    const QRect at = CboFiltroCampo->geometry();
    const int width = std::max(ui::px(kAnchoFiltroCampo), CboFiltroCampo->sizeHint().width());
    CboFiltroCampo->setGeometry(at.x(), at.y(), width, at.height());
    // The limit comes from a fresh design layout and not from layout_, whose value may already
    // have been moved. That lets the tool bar return to the left when a later list has shorter
    // names.
    const GridLayout design = isFullFace() ? designLayoutFull() : designLayoutReduced();
    // With the full face's list at 5040 and 2400 wide, the bar starts at 5040 + 2400 + 60 = 7500,
    // give or take pixel rounding, unless the design already puts it further right.
    layout_.toolbar1.left = std::max(design.toolbar1.left, ui::twips(at.x() + width) + 60);
    applyLayout();
}

// Recomputes the places from the control's size, the status bar's height and the two alignments,
// then moves the parts. It can be called again at any time once the parts exist.
void DmDbGrid::applyLayout()
{
    const int w = ui::twips(width());
    const int h = ui::twips(height());
    const int s = ui::twips(StatusBar1->height());
    if (isFullFace())
        layOutFull(layout_, w, h, s, alignCommandBar_, alignFilterBar_);
    else
        layOutReduced(layout_, w, h, s, alignCommandBar_, alignFilterBar_);
    // Set directly in pixels, so the status bar meets the bottom edge without rounding through
    // twips.
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
    place(MSFlexGrid1, layout_.grid);
    place(FrmComandos, layout_.comandos);
    place(FrmFiltros, layout_.filtros);
    place(Toolbar1, layout_.toolbar1);
    place(CmdCancel, layout_.cmdCancel);
    place(Pbar, layout_.pbar);
    place(picMsg, layout_.picMsg);
}

// ---- The edit box's events ------------------------------------------------------------------

bool DmDbGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The null check is needed because txtEdit1 is already filtered before buildFilterBar creates
    // this box. Returning true from the filter ends the event; otherwise the line edit handles it
    // afterwards.
    if (CboRegistros && watched == CboRegistros->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = platform::keys::keyCode(key->key());
        int shift = platform::keys::shiftState(key->modifiers());
        // Enter is consumed even while busy, so the combo box never acts on it by itself.
        if (code == 13) {
            if (!busy())
                CboRegistros_KeyDown(code, shift);
            return true;
        }
        // The handler rejects a character by setting it to 0. A typed "a" becomes 0 and the event
        // ends here; a "7" is left alone and the line edit inserts it.
        int ascii = platform::keys::keyAscii(*key);
        if (ascii != 0) {
            CboRegistros_KeyPress(ascii);
            if (ascii == 0)
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == txtBuscar) {
        // The focus handlers only accompany the event: it still goes on to the line edit, which
        // needs it for its cursor and selection.
        if (event->type() == QEvent::FocusIn && isFullFace())
            txtBuscar_GotFocus();
        else if (event->type() == QEvent::FocusOut && isFullFace())
            txtBuscar_LostFocus();
        else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = platform::keys::keyCode(key->key());
            int shift = platform::keys::shiftState(key->modifiers());
            // Enter counts as handled whether the search succeeds or throws, because Qt does not
            // support exceptions passing through its event dispatch.
            if (code == 13) {
                try {
                    txtBuscar_KeyDown(code, shift);
                } catch (const std::exception&) {
                    // Nothing above the window's events would take it.
                }
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != txtEdit1)
        return QWidget::eventFilter(watched, event);
    // The filter sees each event before the edit box does, so these handlers run ahead of the
    // box's own reaction. Except for some keys, the event then goes on to the box.
    switch (event->type()) {
    // Focus between controls only, not the window's activation.
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            txtEdit1_GotFocus();
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            txtEdit1_LostFocus();
        break;
    // The release of any mouse button counts as a click. Qt delivers a double click as press,
    // release, double click, release, so the handlers run as Click, DblClick, Click.
    case QEvent::MouseButtonRelease:
        txtEdit1_Click();
        break;
    case QEvent::MouseButtonDblClick:
        txtEdit1_DblClick();
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Collects all the held buttons into one value; it stays 0 when the mouse moves with none
        // pressed.
        int button = 0;
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (mouse->buttons() & b)
                button |= platform::keys::buttonCode(b);
        // Positions are cut to whole pixels and then converted, since the handler works in twips
        // as the layout does.
        txtEdit1_MouseMove(button, platform::keys::shiftState(mouse->modifiers()),
                           float(ui::twips(int(mouse->position().x()))),
                           float(ui::twips(int(mouse->position().y()))));
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = platform::keys::keyCode(key->key());
        int shift = platform::keys::shiftState(key->modifiers());
        // The key handler runs before the character handler and can cancel the key by setting the
        // code to 0; then txtEdit1_KeyPress is not called and nothing is typed.
        if (code != 0) {
            txtEdit1_KeyDown(code, shift);
            if (code == 0)
                return true;
        }
        int ascii = platform::keys::keyAscii(*key);
        if (ascii != 0) {
            // Kept for comparison, because the handler may change the character. Unchanged, it is
            // left to the edit box; set to 0, it is dropped; replaced, the new one is inserted
            // here.
            const int typed = ascii;
            txtEdit1_KeyPress(ascii);
            if (ascii == 0)
                return true;
            // If the handler turns "a" (97) into "A" (65), "A" is inserted and the original event
            // ends, or both would appear. As with typing, insert replaces selected text.
            if (ascii != typed) {
                txtEdit1->insert(QString(QChar(ascii)));
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace grids
