// The date-range control `FhOcx`: a list of named periods and two date boxes, from and to. The
// host reads the range from `Fh_Desde` and `Fh_Hasta`. The period arithmetic lives in free
// functions beside the control so it can be checked for any day.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
namespace core
{
class EnlaceCampos;
}
class QLabel;
class QLineEdit;

namespace fhocx
{

// The periods, in list order.
const QStringList& periodos();

// A date in the computer's regional short date form (the plant's profile: two-digit day,
// two-digit month, four-digit year, separated by slashes).
QString fechaRegional(const QDate& date);

// The date a typed text holds (day/month/year with "/", "-" or "."; two-digit years as
// 1930–2029), or nothing when it is not a date.
std::optional<QDate> leerFecha(const QString& text);

struct Rango {
    QString desde;
    QString hasta;
};

// The range a period gives on the day `hoy`; nothing for a text that is no period. Names are
// compared without regard to case and to surrounding blanks. A week runs Sunday to Saturday.
std::optional<Rango> rangoPeriodo(const QString& periodo, const QDate& hoy);

} // namespace fhocx

class FhOcx : public QWidget
{
    Q_OBJECT
  public:
    explicit FhOcx(QWidget* parent = nullptr);
    ~FhOcx() override;

    // The range the host reads, and the period last chosen in the list (trimmed).
    QString Fh_Desde;
    QString Fh_Hasta;
    QString PeriodoSeleccionado;

    QComboBox* CmbComboFH = nullptr;
    QList<QLineEdit*> txtFechas; // 0: from, 1: to
    QLabel* lblHasta = nullptr;
    QWidget* PicFondo = nullptr;

    // Puts a period name into the list's text (an item of the list, matched without regard to
    // case); the range is computed only when the period is chosen.
    void ComboText(const QString& periodo);
    // Writes Fh_Desde into the from-box and Fh_Hasta into the to-box.
    void MostrarFechas();
    // Puts the period into the list when given, and each valid date into its box only; the
    // range takes the boxes' texts when a box loses the focus.
    void CargarPeriodo(const QString& periodo, const QString& FechaD, const QString& FechaH);
    // Paints the background; 0 means the system's button face, and the caller's variable is
    // changed to that colour. Colours are 0x00BBGGRR values.
    void DefineColorFondo(qint32& color);

    // "1" for Sunday to "7" for Saturday; "" when the value is not a date.
    static QString fDiaSem(const QVariant& fecha);
    // Days of the month; 0 when month or year is no number.
    static qint16 fUltimoDiaDelMes(const QString& mes, const QString& anio);

    // Handlers, also callable by the host.
    void CmbComboFH_Click();
    void txtFechas_LostFocus();
    void txtFechas_GotFocus(int index);
    // Enter (13) confirms the box and moves to the next field (EnlaceCampos.SiguienteCampo);
    // any other character goes through EnlaceCampos.FiltrarTecla for a date field and may be
    // changed (KeyAscii rewritten) or dropped (KeyAscii set to 0).
    void txtFechas_KeyPress(int index, int& KeyAscii);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UserControl_Initialize();
    bool confirmarFecha(int index);
    // The control's own key-handling component, created the first time a key needs it.
    core::EnlaceCampos& enlace();

    std::unique_ptr<core::EnlaceCampos> enlace_;
};
