// The station window's controls: each one built with its name, caption and designed place
// (twips, converted at 15 to a pixel), grouped by region, and the tab order operators follow.
// Also the two placings of the lots panel by mode, and the product list's width on resize.
#include "packing/station/box_grid_columns.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/grid/flex_grid.h"
#include "platform/ui/twips.h"
#include "session/skin/colores_propios.h"
#include "session/skin/skin_framework.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <initializer_list>
#include <type_traits>
#include <utility>

using ui::rectTwips;

namespace
{

// The window: 16,245 x 8,835 twips, the status bar included.
constexpr int kAnchoVentana = 16245;
constexpr int kAltoVentana = 8835;

// The lots panel `FrmTropas` and the two controls it holds that change with the mode.
struct DisposicionTropas {
    int izquierda;
    int ancho;
    int anchoLista;  // ListVTropas
    int anchoCortes; // cmbCortes
};
constexpr DisposicionTropas kTropasPrimaria{5040, 11175, 10455, 10215};
// In secondary packing the panel keeps its place right of the piece panel and under the product
// list, widened left over the band that would stay empty, so the cut list shows its entries
// whole: the primary placing.
constexpr DisposicionTropas kTropasSecundaria = kTropasPrimaria;
constexpr int kTropasArriba = 2130;
constexpr int kTropasAlto = 2730;

// Colours of the station's faces.
const QColor kColorTitulo(0x1f, 0x3a, 0x5f);
const QColor kColorValor(0xff, 0xff, 0xff);

template <typename W> W* crearControl(QWidget* padre, const QString& nombre, const QRect& lugar)
{
    auto* w = new W(padre);
    w->setObjectName(nombre);
    w->setGeometry(lugar);
    return w;
}

// Sets colours of a control's palette.
void colorear(QWidget* w, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colores)
{
    session::pintarColores(w, colores);
}

// A control with a caption (a label's text, a button's, a frame's title).
template <typename W>
W* conTexto(QWidget* padre, const QString& nombre, const QString& texto, const QRect& lugar)
{
    auto* w = crearControl<W>(padre, nombre, lugar);
    if constexpr (std::is_same_v<W, QGroupBox>)
        w->setTitle(texto);
    else
        w->setText(texto);
    return w;
}

QLabel* rotulo(QWidget* padre, const QString& nombre, const QString& texto, const QRect& lugar)
{
    auto* l = conTexto<QLabel>(padre, nombre, texto, lugar);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A label that shows a value: sunken, white, one line.
QLabel* valor(QWidget* padre, const QString& nombre, const QRect& lugar)
{
    auto* l = rotulo(padre, nombre, QString(), lugar);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    colorear(l, {{QPalette::Window, kColorValor}});
    l->setIndent(3);
    return l;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QRect& lugar)
{
    auto* b = conTexto<QPushButton>(padre, nombre, texto, lugar);
    b->setAutoDefault(false);
    return b;
}

constexpr auto casilla = conTexto<QCheckBox>;
constexpr auto marco = conTexto<QGroupBox>;
constexpr auto campo = crearControl<QLineEdit>;

QFont fuente(int puntos, bool negrita = false)
{
    QFont f(QStringLiteral("Arial"), puntos);
    f.setBold(negrita);
    return f;
}

// The port indicator's picture: a green band with a plugged connector and ON, or a red band
// with an unplugged one and OFF (318 x 84 pixels, shown scaled).
QPixmap imagenPuerto(bool abierto)
{
    QPixmap imagen(318, 84);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(abierto ? QColor(0x2e, 0x9d, 0x47) : QColor(0xc6, 0x28, 0x28));
    p.drawRoundedRect(QRectF(2, 2, 314, 80), 16, 16);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    // Cable and plug body; the socket half stands apart when the port is closed.
    p.drawLine(QPointF(20, 42), QPointF(60, 42));
    p.drawRoundedRect(QRectF(60, 26, 34, 32), 4, 4);
    p.drawLine(QPointF(94, 34), QPointF(106, 34));
    p.drawLine(QPointF(94, 50), QPointF(106, 50));
    const qreal socket = abierto ? 106 : 126;
    p.drawRoundedRect(QRectF(socket, 26, 30, 32), 4, 4);
    p.drawLine(QPointF(socket + 30, 42), QPointF(socket + 58, 42));
    QFont f(QStringLiteral("Arial"), 30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(190, 2, 120, 80), Qt::AlignCenter,
               abierto ? QStringLiteral("ON") : QStringLiteral("OFF"));
    return imagen;
}

// Gives a port picture to its label the first time the label shows: only one of the two shows at
// a time, and neither before the window.
class ImagenAlMostrar : public QObject
{
  public:
    ImagenAlMostrar(QLabel* imagen, bool abierto) : QObject(imagen), abierto_(abierto)
    {
        imagen->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            o->removeEventFilter(this);
            static_cast<QLabel*>(o)->setPixmap(imagenPuerto(abierto_));
            deleteLater();
        }
        return false;
    }

  private:
    bool abierto_;
};

} // namespace

void frmEmpaque2024::construirControles()
{
    setObjectName(QStringLiteral("frmEmpaque2024"));
    setWindowTitle(QStringLiteral("EMPAQUE"));
    // Fixed dialog border: no maximise or minimise button, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::px(kAnchoVentana), ui::px(kAltoVentana));
    setFont(fuente(9));

    auto* c = new QWidget(this);
    c->setObjectName(QStringLiteral("areaEstacion"));
    setCentralWidget(c);
    // Each panel puts its input fields in their places of the array.
    txtFields.fill(nullptr, kCantidadCampos);

    construirPanelOrden(c);
    construirPanelPieza(c);
    construirOpcionesBalanza(c);
    construirListaProductos(c);
    construirPanelTropas(c);
    construirPanelBalanza(c);
    construirGrillaCajas(c);
    construirBotonesInferiores(c);
    definirCampos();
    construirBarraEstado();
    construirControlesSinCara();

    // Stacking where the lots panel, widened in primary packing, reaches over the middle of
    // the window: it has a band of its own (between the product list and the scale panel and
    // box grid), so in neither placing does it lie over another control. It is still raised
    // above its neighbours, and the controls laid over others on purpose (the cell editor over
    // the grid, the ON/OFF pictures over each other) above it.
    FrmTropas->raise();
    txtEdit->raise();
}

// Title and the order row (top left).
void frmEmpaque2024::construirPanelOrden(QWidget* c)
{
    lblTitulo = crearControl<QLabel>(c, QStringLiteral("lblTitulo"), rectTwips(45, 60, 4965, 510));
    lblTitulo->setFont(fuente(15, true));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setAutoFillBackground(true);
    colorear(lblTitulo, {{QPalette::Window, kColorTitulo}, {QPalette::WindowText, Qt::white}});

    rotulo(c, QStringLiteral("lblRotuloOrden"), QStringLiteral("Orden de Produccion"),
           rectTwips(90, 690, 1890, 270));
    txtFields[kIdPreparacion] =
        campo(c, QStringLiteral("txtFields_6"), rectTwips(2010, 630, 1140, 360));
    rotulo(c, QStringLiteral("lblRotuloFecha"), QStringLiteral("Fecha de Elaboracion"),
           rectTwips(90, 1080, 1890, 270));
    txtFields[kFecha] = campo(c, QStringLiteral("txtFields_4"), rectTwips(2010, 1020, 1140, 360));

    LblFinalizada =
        crearControl<QLabel>(c, QStringLiteral("LblFinalizada"), rectTwips(3210, 600, 1770, 780));
    LblFinalizada->setText(QStringLiteral("FINALIZADO"));
    LblFinalizada->setFont(fuente(8, true));
    LblFinalizada->setWordWrap(true); // "  FINALIZADA", a line break, the date and time
    LblFinalizada->setAlignment(Qt::AlignCenter);
    LblFinalizada->setFrameStyle(QFrame::Box | QFrame::Plain);
    colorear(LblFinalizada, {{QPalette::WindowText, QColor(0xc0, 0x00, 0x00)}});
    LblFinalizada->setVisible(false);

    CmdNueva = boton(c, QStringLiteral("CmdNueva"), QStringLiteral("Nueva "),
                     rectTwips(60, 1470, 1185, 420));
    CmdIniciar = boton(c, QStringLiteral("CmdIniciar"), QStringLiteral("Cargar"),
                       rectTwips(1305, 1470, 1185, 420));
    CmdFinalizar = boton(c, QStringLiteral("CmdFinalizar"), QStringLiteral("Finalizar"),
                         rectTwips(2550, 1470, 1185, 420));
    CmdInicializa = boton(c, QStringLiteral("CmdInicializa"), QStringLiteral("Cancelar"),
                          rectTwips(3795, 1470, 1185, 420));
}

// Piece identification and detail panel (left).
void frmEmpaque2024::construirPanelPieza(QWidget* c)
{
    FrmFaena = marco(c, QStringLiteral("FrmFaena"), QString(), rectTwips(60, 1950, 4920, 4230));
    rotulo(FrmFaena, QStringLiteral("lblRotuloPieza"), QStringLiteral("Identificacion de Pieza "),
           rectTwips(120, 150, 3000, 240));
    txtFields[kPieza] =
        campo(FrmFaena, QStringLiteral("txtFields_0"), rectTwips(120, 420, 3360, 420));
    txtFields[kPieza]->setFont(fuente(12, true));
    CmdCargar = boton(FrmFaena, QStringLiteral("CmdCargar"), QStringLiteral("Cargar  >"),
                      rectTwips(3540, 420, 1260, 420));
    CmdOtro = boton(FrmFaena, QStringLiteral("CmdOtro"), QStringLiteral("Agregr/Modif"),
                    rectTwips(120, 900, 1650, 390));
    CmdColector = boton(FrmFaena, QStringLiteral("CmdColector"), QStringLiteral("Colector"),
                        rectTwips(1830, 900, 1350, 390));

    // Detail of the identified piece: two columns of caption and value.
    struct Detalle {
        const char* rotulo;
        const char* nombreRotulo;
        QLabel* frmEmpaque2024::*valor;
        const char* nombreValor;
    };
    const Detalle izquierda[] = {
        {"Tropa", "lblRotuloTropa", &frmEmpaque2024::lbltropa, "lbltropa"},
        {"Lado", "lblRotuloLado", &frmEmpaque2024::lblLado, "lblLado"},
        {"Kilos", "lblRotuloKg", &frmEmpaque2024::lblKg, "lblKg"},
        {"Especie", "lblRotuloEspecie", &frmEmpaque2024::LblEspecie, "LblEspecie"},
    };
    const Detalle derecha[] = {
        {"Planilla", "lblRotuloPlanilla", &frmEmpaque2024::lblplanilla, "lblplanilla"},
        {"Garron/Sec", "lblRotuloSecuencia", &frmEmpaque2024::lblSecuencia, "lblSecuencia"},
        {"Fecha F.", "lblRotuloFhFaena", &frmEmpaque2024::LblFhFaena, "LblFhFaena"},
        {"Id", "lblRotuloIdStock", &frmEmpaque2024::lblIdSTock, "lblIdSTock"},
    };
    constexpr int kFilaDetalle = 1410;
    constexpr int kAltoFila = 330;
    // The right column's values are the wider, to hold a slaughter date with its time; the left
    // column's short values give up the room.
    for (int i = 0; i < 4; ++i) {
        const int arriba = kFilaDetalle + i * kAltoFila;
        const Detalle& a = izquierda[i];
        rotulo(FrmFaena, QString::fromLatin1(a.nombreRotulo), QString::fromUtf8(a.rotulo),
               rectTwips(120, arriba, 930, 300));
        this->*a.valor =
            valor(FrmFaena, QString::fromLatin1(a.nombreValor), rectTwips(1050, arriba, 990, 300));
        const Detalle& b = derecha[i];
        rotulo(FrmFaena, QString::fromLatin1(b.nombreRotulo), QString::fromUtf8(b.rotulo),
               rectTwips(2100, arriba, 960, 300));
        this->*b.valor =
            valor(FrmFaena, QString::fromLatin1(b.nombreValor), rectTwips(3060, arriba, 1740, 300));
    }
    lblIdSTock->setText(QStringLiteral("0"));
    lblCategoriaTropa = valor(FrmFaena, QStringLiteral("lblCategoriaTropa"),
                              rectTwips(120, kFilaDetalle + 4 * kAltoFila, 930, 300));
    lblDetalle = valor(FrmFaena, QStringLiteral("lblDetalle"),
                       rectTwips(1050, kFilaDetalle + 4 * kAltoFila, 3750, 300));

    // Weights of the piece: its own kilos, the actual kilos typed, and their difference.
    rotulo(FrmFaena, QStringLiteral("lblRotuloKGTot_0"), QStringLiteral("Kilos pieza"),
           rectTwips(120, 3120, 1500, 240));
    rotulo(FrmFaena, QStringLiteral("lblRotuloKilosAnimal"), QStringLiteral("Kg Actual"),
           rectTwips(1710, 3120, 1500, 240));
    rotulo(FrmFaena, QStringLiteral("lblRotuloKGTot_1"), QStringLiteral("Diferencia"),
           rectTwips(3300, 3120, 1500, 240));
    // A third element, the difference of `Totalizar`, which nothing shows.
    lblKGTot = {valor(FrmFaena, QStringLiteral("lblKGTot_0"), rectTwips(120, 3360, 1500, 360)),
                valor(FrmFaena, QStringLiteral("lblKGTot_1"), rectTwips(3300, 3360, 1500, 360)),
                valor(FrmFaena, QStringLiteral("lblKGTot_2"), rectTwips(3300, 3360, 1500, 360))};
    lblKGTot[2]->setVisible(false);
    for (QLabel* l : lblKGTot) {
        l->setFont(fuente(10, true));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    txtFields[kKilosAnimal] =
        campo(FrmFaena, QStringLiteral("txtFields_5"), rectTwips(1710, 3360, 1500, 360));
    txtFields[kKilosAnimal]->setAlignment(Qt::AlignRight);
    txtFields[kKilosAnimal]->setFont(fuente(10, true));

    rotulo(FrmFaena, QStringLiteral("lblRotuloIdTropa"), QStringLiteral("Tropa"),
           rectTwips(120, 3840, 600, 270));
    txtFields[kIdTropa] =
        campo(FrmFaena, QStringLiteral("txtFields_7"), rectTwips(750, 3810, 1500, 330));
    txtFields[kIdTropa]->setEnabled(false);
    LblCantidad = crearControl<QLabel>(FrmFaena, QStringLiteral("LblCantidad"),
                                       rectTwips(2340, 3840, 900, 270));
}

// Scale options and the port indicator (bottom left).
void frmEmpaque2024::construirOpcionesBalanza(QWidget* c)
{
    ChkBalanza = casilla(c, QStringLiteral("ChkBalanza"), QStringLiteral("Usa Balanza"),
                         rectTwips(120, 6270, 1950, 300));
    CmdConfig = boton(c, QStringLiteral("CmdConfig"), QStringLiteral("Conf. Balanza"),
                      rectTwips(2940, 6240, 2040, 390));
    Chkautomatica = casilla(c, QStringLiteral("Chkautomatica"),
                            QStringLiteral("lectura automatica"), rectTwips(120, 6660, 2100, 300));
    TxtSegundos = campo(c, QStringLiteral("TxtSegundos"), rectTwips(2250, 6645, 540, 330));
    TxtSegundos->setText(QStringLiteral("3"));
    TxtSegundos->setAlignment(Qt::AlignRight);
    TxtSegundos->setToolTip(QStringLiteral("Segundos para lecura automatica"));
    ImgOn = crearControl<QLabel>(c, QStringLiteral("ImgOn"), rectTwips(120, 7080, 2385, 630));
    iMGoFF = crearControl<QLabel>(c, QStringLiteral("iMGoFF"), rectTwips(120, 7080, 2385, 630));
    new ImagenAlMostrar(ImgOn, true);
    new ImagenAlMostrar(iMGoFF, false);
    for (QLabel* l : {ImgOn, iMGoFF})
        l->setScaledContents(true);
    ImgOn->setVisible(false); // the port is closed until it is opened
}

// Product list (top right); its width follows the window (Form_Resize).
void frmEmpaque2024::construirListaProductos(QWidget* c)
{
    lblArticulos =
        crearControl<QLabel>(c, QStringLiteral("lblArticulos"), rectTwips(5040, 60, 11175, 270));
    lblArticulos->setFont(fuente(9, true));
    LstProductos = crearControl<QListWidget>(c, QStringLiteral("LstProductos"),
                                             rectTwips(5040, 330, 11175, 1470));
    lblDesc = crearControl<QLabel>(c, QStringLiteral("lblDesc"), rectTwips(5040, 1830, 11175, 270));
}

// Lots panel: the order's pieces and the cut list (placed by mode).
void frmEmpaque2024::construirPanelTropas(QWidget* c)
{
    FrmTropas = marco(
        c, QStringLiteral("FrmTropas"), QString(),
        rectTwips(kTropasPrimaria.izquierda, kTropasArriba, kTropasPrimaria.ancho, kTropasAlto));
    ListVTropas = crearControl<QTreeWidget>(FrmTropas, QStringLiteral("ListVTropas"),
                                            rectTwips(240, 180, kTropasPrimaria.anchoLista, 1500));
    ListVTropas->setRootIsDecorated(false);
    ListVTropas->setHeaderLabels({QString()}); // its columns come with the order's pieces
    CmdBorrar = boton(FrmTropas, QStringLiteral("CmdBorrar"), QStringLiteral("Borrar"),
                      rectTwips(240, 1740, 1200, 360));
    rotulo(FrmTropas, QStringLiteral("lblRotuloTotal"), QStringLiteral("Total Animales:"),
           rectTwips(1560, 1770, 1440, 300));
    TxtTotal = campo(FrmTropas, QStringLiteral("TxtTotal"), rectTwips(3030, 1740, 750, 360));
    TxtTotal->setAlignment(Qt::AlignRight);
    cmbCortes = crearControl<QComboBox>(FrmTropas, QStringLiteral("cmbCortes"),
                                        rectTwips(240, 2190, kTropasPrimaria.anchoCortes, 375));
    cmbCortes->setEditable(true);
    cmbCortes->setInsertPolicy(QComboBox::NoInsert);
}

// Scale panel (bottom middle).
void frmEmpaque2024::construirPanelBalanza(QWidget* c)
{
    FrmBalanza = marco(c, QStringLiteral("FrmBalanza"), QStringLiteral("Balanza"),
                       rectTwips(5040, 4920, 4500, 3000));
    Label6 = rotulo(FrmBalanza, QStringLiteral("Label6"), QStringLiteral("Producto"),
                    rectTwips(120, 330, 900, 330));
    txtFields[kCategoria] =
        campo(FrmBalanza, QStringLiteral("txtFields_3"), rectTwips(1050, 330, 1500, 330));
    rotulo(FrmBalanza, QStringLiteral("lblRotuloPiezas"), QStringLiteral("Piezas"),
           rectTwips(2640, 360, 630, 270));
    txtFields[kPiezas] =
        campo(FrmBalanza, QStringLiteral("txtFields_8"), rectTwips(3300, 330, 1080, 330));
    txtFields[kPiezas]->setAlignment(Qt::AlignRight);
    lblCategoria =
        valor(FrmBalanza, QStringLiteral("lblCategoria"), rectTwips(120, 720, 4260, 300));
    lblCategoria->setFont(fuente(9, true));
    CHKCONGELADO = casilla(FrmBalanza, QStringLiteral("CHKCONGELADO"), QStringLiteral("CONGELADO"),
                           rectTwips(120, 1080, 1650, 300));
    CHKALVACIO = casilla(FrmBalanza, QStringLiteral("CHKALVACIO"),
                         QStringLiteral("ENVASADO AL VACIO"), rectTwips(1860, 1080, 2520, 300));
    Label2 = rotulo(FrmBalanza, QStringLiteral("Label2"), QStringLiteral("KILOS"),
                    rectTwips(120, 1440, 840, 600));
    Label2->setFont(fuente(11, true));
    txtFields[kKilos] =
        campo(FrmBalanza, QStringLiteral("txtFields_2"), rectTwips(990, 1440, 1890, 600));
    txtFields[kKilos]->setText(QStringLiteral("0"));
    txtFields[kKilos]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtFields[kKilos]->setFont(fuente(18, true));
    colorear(txtFields[kKilos],
             {{QPalette::Base, Qt::black}, {QPalette::Text, QColor(0x00, 0xff, 0x00)}});
    CMdPesar = boton(FrmBalanza, QStringLiteral("CMdPesar"), QStringLiteral("&PESAR"),
                     rectTwips(2940, 1440, 1440, 600));
    CMdPesar->setFont(fuente(11, true));
    CmdAgregar = boton(FrmBalanza, QStringLiteral("CmdAgregar"), QStringLiteral("Confirma Pesada"),
                       rectTwips(120, 2115, 4260, 450));
    CmdAgregar->setFont(fuente(10, true));
    lblMinimo = crearControl<QLabel>(FrmBalanza, QStringLiteral("lblMinimo"),
                                     rectTwips(120, 2640, 2130, 270));
    lblMaximo = crearControl<QLabel>(FrmBalanza, QStringLiteral("lblMaximo"),
                                     rectTwips(2250, 2640, 2130, 270));
    lblMaximo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtFields[kSecuencia] =
        campo(FrmBalanza, QStringLiteral("txtFields_1"), rectTwips(120, 2640, 600, 270));
    txtFields[kSecuencia]->setVisible(false);
    // Never shown: its text, set at every box, is laid out as nothing instead of shaped anew.
    txtFields[kSecuencia]->setEchoMode(QLineEdit::NoEcho);
    for (QLabel* l : {Label6, Label2})
        l->setAutoFillBackground(true); // painted with the panel (pintarColor)
    FrmBalanza->setAutoFillBackground(true);
    FrmBalanza->setEnabled(false);
}

// Box grid and its buttons (bottom right).
void frmEmpaque2024::construirGrillaCajas(QWidget* c)
{
    MSFlexGrid5 = crearControl<platform::FlexGrid>(c, QStringLiteral("MSFlexGrid5"),
                                                   rectTwips(9630, 5010, 6585, 2430));
    // Every column holds box data: no fixed column. The captions and widths come with the
    // grid's set-up (inicializaGrid), made here once so the window opens with them.
    MSFlexGrid5->setFixedCols(0);
    inicializaGrid();
    // The cell editor: a borderless light-yellow box laid over the current cell when it edits.
    txtEdit = campo(c, QStringLiteral("txtEdit"), rectTwips(9630, 5010, 1000, 255));
    txtEdit->setFrame(false);
    colorear(txtEdit, {{QPalette::Base, QColor(0xff, 0xff, 0xe1)}});
    txtEdit->setVisible(false);

    CmdBorrarCuarteo = boton(c, QStringLiteral("CmdBorrarCuarteo"), QStringLiteral("Borrar"),
                             rectTwips(9630, 7500, 1200, 390));
    cmdReimprimirUno =
        boton(c, QStringLiteral("cmdReimprimirUno"), QStringLiteral("Reimprimir/Modificar"),
              rectTwips(10890, 7500, 2250, 390));
    cmdConfirmar =
        boton(c, QStringLiteral("cmdConfirmar"), QStringLiteral("Confirmar Modificacion"),
              rectTwips(13200, 7500, 2550, 390));
    cmdConfirmar->setVisible(false);
    cmdConfirmar->setEnabled(false);
}

// Buttons along the bottom.
void frmEmpaque2024::construirBotonesInferiores(QWidget* c)
{
    CmdConsulta = boton(c, QStringLiteral("CmdConsulta"), QStringLiteral("Consultar"),
                        rectTwips(60, 8010, 1350, 420));
    cmdImprimirRomaneoInterno = boton(c, QStringLiteral("cmdImprimirRomaneoInterno"),
                                      QStringLiteral("Planilla"), rectTwips(1470, 8010, 1350, 420));
    CmdPrimario = boton(c, QStringLiteral("CmdPrimario"), QStringLiteral("Imprimir etiquetas"),
                        rectTwips(2880, 8010, 3900, 420));
    ChkImprimir = casilla(c, QStringLiteral("ChkImprimir"), QStringLiteral("Imprimir etiqueta"),
                          rectTwips(6900, 8070, 1950, 300));
    ChkImprimir->setChecked(true);
    chkPantalla = casilla(c, QStringLiteral("chkPantalla"), QStringLiteral("Por Pantalla"),
                          rectTwips(8910, 8070, 1650, 300));
    Label17 = rotulo(c, QStringLiteral("Label17"), QStringLiteral("Copias"),
                     rectTwips(10680, 8085, 690, 270));
    TxtCopias = campo(c, QStringLiteral("TxtCopias"), rectTwips(11400, 8040, 600, 330));
    TxtCopias->setToolTip(QStringLiteral("Copias para etiqueta primario"));
    TxtCopias->setAlignment(Qt::AlignRight);
    Label17->setVisible(false);
    TxtCopias->setVisible(false);
    CmdCancelar = boton(c, QStringLiteral("CmdCancelar"), QStringLiteral("Salir"),
                        rectTwips(14835, 8010, 1350, 420));
}

// Input fields: data fields, look-up tags, lengths.
void frmEmpaque2024::definirCampos()
{
    struct DefinicionCampo {
        const char* dataField;
        const char* tag; // nullptr: no tag
        int largo;       // 0: no limit
    };
    const DefinicionCampo campos[kCantidadCampos] = {
        {"PIEZA", "PIEZA", 25},
        {"secuencia", nullptr, 0},
        {"kilos", nullptr, 0},
        {"Categoria", "V_MA_ARTICULOS", 100},
        {"FECHA", "FECHA", 10},
        {"KilosAnimal", nullptr, 0},
        {"IdPreparacion", "V_MV_TROPA_EMPAQUE_CAB", 0},
        {"IdTropa", " ", 0},
        {"Piezas", " ", 100},
    };
    for (int i = 0; i < kCantidadCampos; ++i) {
        txtFields[i]->setProperty("DataField", QString::fromLatin1(campos[i].dataField));
        txtFields[i]->setProperty("Tag",
                                  campos[i].tag ? QString::fromLatin1(campos[i].tag) : QString());
        if (campos[i].largo > 0)
            txtFields[i]->setMaxLength(campos[i].largo);
    }
}

// Status bar: the panels the start-up fills, by key.
void frmEmpaque2024::construirBarraEstado()
{
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    setStatusBar(sbStatusBar);
    struct Panel {
        const char* clave;
        int proporcion; // share of the bar's width, in hundredths
    };
    const Panel paneles[] = {{"VERSION", 5}, {"SERVER", 15},  {"BASEDEDATOS", 15}, {"USUARIO", 15},
                             {"CAJA", 10},   {"sbFecha", 10}, {"MENSAJE", 30}};
    for (const Panel& panel : paneles) {
        auto* l = new QLabel(sbStatusBar);
        l->setObjectName(QString::fromLatin1(panel.clave));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setIndent(3);
        sbStatusBar->addPermanentWidget(l, panel.proporcion);
    }
    // The date panel has no key of its own; the bar shows today's date there.
    sbStatusBar->findChild<QLabel*>(QStringLiteral("sbFecha"))
        ->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// Controls without a face.
void frmEmpaque2024::construirControlesSinCara()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    CrystalReport1 = new QObject(this);
    CrystalReport1->setObjectName(QStringLiteral("CrystalReport1"));
    SkinFramework1 = new session::SkinFramework(this);
    SkinFramework1->setObjectName(QStringLiteral("SkinFramework1"));
}

void frmEmpaque2024::establecerOrdenTabulacion()
{
    // The operator's road: the order, the piece and its weights, the pieces listed, the cut and
    // product, the box's pieces and weight, weigh and confirm, the boxes, then the scale
    // options and the printing and leaving buttons.
    const QList<QWidget*> orden = {txtFields[kIdPreparacion],
                                   txtFields[kFecha],
                                   CmdNueva,
                                   CmdIniciar,
                                   CmdFinalizar,
                                   CmdInicializa,
                                   txtFields[kPieza],
                                   CmdCargar,
                                   CmdOtro,
                                   CmdColector,
                                   txtFields[kKilosAnimal],
                                   txtFields[kIdTropa],
                                   ListVTropas,
                                   CmdBorrar,
                                   TxtTotal,
                                   cmbCortes,
                                   LstProductos,
                                   txtFields[kCategoria],
                                   txtFields[kPiezas],
                                   CHKCONGELADO,
                                   CHKALVACIO,
                                   txtFields[kKilos],
                                   CMdPesar,
                                   CmdAgregar,
                                   MSFlexGrid5,
                                   CmdBorrarCuarteo,
                                   cmdReimprimirUno,
                                   cmdConfirmar,
                                   ChkBalanza,
                                   Chkautomatica,
                                   TxtSegundos,
                                   CmdConfig,
                                   CmdPrimario,
                                   ChkImprimir,
                                   chkPantalla,
                                   TxtCopias,
                                   cmdImprimirRomaneoInterno,
                                   CmdConsulta,
                                   CmdCancelar};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

namespace
{

struct Modo {
    DisposicionTropas tropas;
    const char* titulo;   // window caption and lblTitulo
    const char* etiqueta; // caption of the label run
    bool conPiezas;       // the piece panel is enabled
};
constexpr Modo kModoPrimario{kTropasPrimaria, "EMPAQUE PRIMARIO",
                             "Imprimir Etiqueta primaria(interna)", true};
constexpr Modo kModoSecundario{kTropasSecundaria, "EMPAQUE SECUNDARIO",
                               "Imprimir Etiqueta Secundaria(Externa)", false};

void disponer(frmEmpaque2024& w, const Modo& modo)
{
    const DisposicionTropas& d = modo.tropas;
    w.FrmTropas->setGeometry(rectTwips(d.izquierda, kTropasArriba, d.ancho, kTropasAlto));
    w.ListVTropas->resize(ui::px(d.anchoLista), w.ListVTropas->height());
    w.cmbCortes->resize(ui::px(d.anchoCortes), w.cmbCortes->height());
    const QString titulo = QString::fromLatin1(modo.titulo);
    w.setWindowTitle(titulo);
    w.lblTitulo->setText(titulo);
    w.CmdPrimario->setText(QString::fromLatin1(modo.etiqueta));
    w.FrmFaena->setEnabled(modo.conPiezas);
}

} // namespace

void frmEmpaque2024::DisposicionPrimaria()
{
    disponer(*this, kModoPrimario);
}

void frmEmpaque2024::DisposicionSecundaria()
{
    disponer(*this, kModoSecundario);
}

void frmEmpaque2024::Form_Resize()
{
    // The product list reaches from beside the title to the window's right edge.
    const int ancho = width() - lblTitulo->width() - ui::px(100);
    lblArticulos->resize(ancho, lblArticulos->height());
    LstProductos->resize(lblArticulos->width(), LstProductos->height());
}
