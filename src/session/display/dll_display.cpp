// The progress window and its driver: layout in the suite's twips (15 to a pixel), the
// animation drawn here as twelve frames of a turning ring of dots, and the cancel protocol.
#include "session/display/dll_display.h"

#include "platform/ui/twips.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <QScreen>
#include <QTimer>
#include <memory>

namespace
{

using ui::px;

const QString kCaptionCancelar = QStringLiteral("&Cancelar");
const QString kCaptionAbortado = QStringLiteral("Abortado");
constexpr int kFrames = 12;

// The twelve places of the ring on a unit circle, clockwise from the top, a twelfth of a turn
// apart (a table: the window needs no trigonometry for them).
constexpr double kR3 = 0.86602540378443865; // the sine of a sixth of a turn
constexpr QPointF kRing[kFrames] = {{0, -1},     {0.5, -kR3}, {kR3, -0.5},  {1, 0},
                                    {kR3, 0.5},  {0.5, kR3},  {0, 1},       {-0.5, kR3},
                                    {-kR3, 0.5}, {-1, 0},     {-kR3, -0.5}, {-0.5, -kR3}};

// One frame of the busy animation: twelve dots on a ring, the lead dot at `step` darkest and
// the ones behind it fading, so that the sequence reads as a turning wheel.
QPixmap busyFrame(int step, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double radius = std::min(size.width(), size.height()) * 0.36;
    const double dot = radius * 0.24;
    for (int i = 0; i < kFrames; ++i) {
        const int behind = (step - i + kFrames) % kFrames;
        const double fade = 1.0 - behind / double(kFrames);
        QColor c(30, 90, 170);
        c.setAlphaF(0.15 + 0.85 * fade * fade);
        p.setBrush(c);
        const QPointF at = centre + kRing[i] * radius;
        p.drawEllipse(at, dot * (0.7 + 0.3 * fade), dot * (0.7 + 0.3 * fade));
    }
    return pm;
}

// The cancel button, drawn by itself: white with a thin grey-blue edge, tinted while the mouse
// is over it or it is held down, its caption centred with the mnemonic underlined. Drawing it
// here spares the style's bevelled button and a style sheet of its own, whose code and rules
// would be loaded for this one button.
class FlatButton : public QPushButton
{
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor back = isDown()       ? QColor(0xdb, 0xe6, 0xf3)
                            : underMouse() ? QColor(0xee, 0xf4, 0xfb)
                                           : QColor(Qt::white);
        p.fillRect(rect(), back);
        p.setPen(QColor(0x8a, 0x9b, 0xb0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
    void enterEvent(QEnterEvent* event) override
    {
        QPushButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QPushButton::leaveEvent(event);
        update();
    }
};

} // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    setFixedSize(px(7845), px(2790));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    QFont lineFont(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    lineFont.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // The lines draw no background of their own: the window's white shows through, and its
    // edge stays visible beside them.
    const int tops[] = {120, 480, 840};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("LblCtrol_%1").arg(i));
        label->setGeometry(0, px(tops[i]), px(7815), px(290));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(lineFont);
        label->setTextFormat(Qt::PlainText);
        LblCtrol.append(label);
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(px(3480), px(1320), px(1095), px(975));
    Image1->setAlignment(Qt::AlignCenter);

    CmdDisplayCancelar = new FlatButton(QStringLiteral("&Cancelar "), this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setGeometry(px(3120), px(2400), px(1695), px(375));
    // The caption in the lines' face at the usual size: the window loads one font file.
    QFont buttonFont = lineFont;
    buttonFont.setPointSizeF(font().pointSizeF());
    CmdDisplayCancelar->setFont(buttonFont);
    QObject::connect(CmdDisplayCancelar, &QPushButton::clicked, this,
                     [this] { CmdDisplayCancelar_Click(); });

    for (int i = 0; i < kFrames; ++i)
        ImageList1.append(busyFrame(i, Image1->size()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Form_Load();
}

// Centred on the screen, the cancel button's real caption, the first picture, and a constant
// transparency of 200 out of 255 (the window's opacity stands in for a layered window).
void Lbf_CtrlDisplay::Form_Load()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2,
             area.top() + (area.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(kCaptionCancelar);
    showPicture(1);
    setWindowOpacity(200.0 / 255.0);
    contador_ = 0;
    Timer1->start();
}

void Lbf_CtrlDisplay::showPicture(int number)
{
    // A missing picture leaves the last one in place.
    if (number >= 1 && number <= ImageList1.size())
        Image1->setPixmap(ImageList1[number - 1]);
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    ++contador_;
    showPicture(contador_);
    if (contador_ >= kFrames)
        contador_ = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    CmdDisplayCancelar->setText(kCaptionAbortado);
}

void Lbf_CtrlDisplay::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A hairline edge keeps the borderless white window apart from a light desktop.
    QPainter p(this);
    p.setPen(QColor(0xb8, 0xc4, 0xd2));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A driver outliving the application (the program-wide one at exit) leaves the window to it.
Dll_Display::~Dll_Display()
{
    if (QCoreApplication::instance())
        delete frm_.data();
}

Lbf_CtrlDisplay& Dll_Display::window()
{
    if (!frm_)
        frm_ = new Lbf_CtrlDisplay;
    return *frm_;
}

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar)
{
    Lbf_CtrlDisplay& frm = window();
    frm.setWindowTitle(Titulo);
    frm.CmdDisplayCancelar->setVisible(PermiteCancelar);
    frm.show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<QVariant>& L1,
                                const std::optional<QVariant>& l2,
                                const std::optional<QVariant>& l3)
{
    Lbf_CtrlDisplay& frm = window();
    const std::optional<QVariant>* lines[] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i) {
        if (lines[i]->has_value())
            frm.LblCtrol[i]->setText(NuloAVacio(**lines[i]));
    }
    // Painted now unless it was painted moments ago; then the texts are painted with the next
    // paint, without a full repaint for every record of a long run.
    if (!lastPaint_.isValid() || lastPaint_.elapsed() >= 40) {
        frm.repaint();
        lastPaint_.start();
    } else {
        frm.update();
    }
    Cancelado = frm.CmdDisplayCancelar->text() == kCaptionAbortado;
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar()
{
    if (!frm_)
        return;
    std::unique_ptr<Lbf_CtrlDisplay> frm(frm_.data());
    frm_.clear();
    frm->Timer1->stop();
    frm->hide();
}

void Dll_Display::Siempre_Visible(bool valor)
{
    Lbf_CtrlDisplay& frm = window();
    if (frm.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == valor)
        return;
    // Changing a window flag hides the window: put it back where it was, as it was.
    const QRect geometry = frm.geometry();
    const bool visible = frm.isVisible();
    frm.setWindowFlag(Qt::WindowStaysOnTopHint, valor);
    frm.setGeometry(geometry);
    if (visible)
        frm.show();
}

QString Dll_Display::NuloAVacio(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (!value.canConvert<QString>())
        return QString();
    return value.toString();
}

namespace
{
std::unique_ptr<Dll_Display>& displayHolder()
{
    static std::unique_ptr<Dll_Display> holder;
    return holder;
}
} // namespace

Dll_Display& gDisplay()
{
    auto& holder = displayHolder();
    if (!holder)
        holder = std::make_unique<Dll_Display>();
    return *holder;
}

void resetGDisplay()
{
    displayHolder().reset();
}
