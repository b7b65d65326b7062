// The progress and banner window of the whole program: the window `Lbf_CtrlDisplay` with its
// three lines, busy animation and cancel button, and its driver `Dll_Display`, reached through
// the program-wide `gDisplay()`. Long work shows its progress only through the driver.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

// The banner window itself: frameless, white, kept out of the task bar, slightly transparent.
// The cancel state is the cancel button's caption: "Abortado" once the user pressed it.
class Lbf_CtrlDisplay : public QWidget
{
    Q_OBJECT
  public:
    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);

    QList<QLabel*> LblCtrol; // the three text lines, top to bottom
    QLabel* Image1 = nullptr;
    QPushButton* CmdDisplayCancelar = nullptr;
    QList<QPixmap> ImageList1; // the twelve animation pictures; picture n is ImageList1[n - 1]
    QTimer* Timer1 = nullptr;

    // Number of the animation picture shown last; 0 when the window loads.
    qint16 frameCounter() const { return contador_; }

    void Timer1_Timer();
    void CmdDisplayCancelar_Click();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Form_Load();
    void showPicture(int number);

    qint16 contador_ = 0;
};

// The driver. Every member creates and loads the window when there is none, so it never fails
// for want of a window; only CartelInicio shows it, and CartelCerrar discards it.
class Dll_Display
{
  public:
    Dll_Display() = default;
    ~Dll_Display();
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    // Sets the window's title, shows the cancel button exactly when cancelling is allowed and
    // shows the window modeless without an owner. Keeps the lines and the cancelled state.
    void CartelInicio(const QString& Titulo, bool PermiteCancelar);

    // Writes each line passed (a null value shows empty; a line left out keeps its text),
    // repaints, reports whether the user cancelled and then processes the pending events of
    // the whole program. A click still waiting in the queue is reported by the next call.
    void CartelMostrar(bool& Cancelado, const std::optional<QVariant>& L1 = std::nullopt,
                       const std::optional<QVariant>& l2 = std::nullopt,
                       const std::optional<QVariant>& l3 = std::nullopt);

    // Hides the window and discards it; the next call starts with a fresh window.
    void CartelCerrar();

    // Puts the window into the always-on-top band or takes it out, without moving or resizing
    // it. Callers switch it off around a message box so the box is not hidden behind.
    void Siempre_Visible(bool valor);

    // The window, when one is loaded (for hosts that place other windows beside it, and tests).
    Lbf_CtrlDisplay* ventana() const { return frm_; }

  private:
    Lbf_CtrlDisplay& window();
    static QString NuloAVacio(const QVariant& value);

    QPointer<Lbf_CtrlDisplay> frm_;
    QElapsedTimer lastPaint_; // a message shown many times a second is painted at most every 40 ms
};

// The program-wide driver, created on first use and kept to the end.
Dll_Display& gDisplay();
// Closes and discards the program-wide driver (tests).
void resetGDisplay();
