// The date-range control: period arithmetic, the control's layout in twips (15 to a pixel),
// and the date boxes' keys (filter, Enter checks, focus).
#include "session/controls/fh_ocx.h"

#include "core/utilidades/enlace_campos.h"
#include "platform/grid/ole_color.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace fhocx
{
namespace
{

// The values follow the order of periodos(): rangoPeriodo casts a position in that list straight
// to this type, so a period added, moved or removed here needs the same change there, and a case
// in the switch.
enum class Periodo {
    Fecha,
    SemanaActual,
    SemanaProxima,
    SemanaPasada,
    MesActual,
    AnioActual,
    MesPasado,
    AnioPasado,
    Todo
};

// Sunday 1 … Saturday 7.
int diaSemana(const QDate& d)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder moves Sunday to the front: 7 % 7 + 1 = 1,
    // while Saturday gives 6 % 7 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}

// Both ends are put together as dd/MM/yyyy with fixed slashes, without going through
// fechaRegional. Any day in February 2024 gives 01/02/2024 to 29/02/2024.
Rango mesCompleto(const QDate& d)
{
    const QString mes = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString anio = QString::number(d.year());
    const int ultimo = FhOcx::fUltimoDiaDelMes(mes, anio);
    return {QStringLiteral("01/") + mes + QLatin1Char('/') + anio,
            QStringLiteral("%1/").arg(ultimo, 2, 10, QLatin1Char('0')) + mes + QLatin1Char('/') +
                anio};
}

Rango anioCompleto(int anio)
{
    return {QStringLiteral("01/01/") + QString::number(anio),
            QStringLiteral("31/12/") + QString::number(anio)};
}

} // namespace

const QStringList& periodos()
{
    static const QStringList list = {QStringLiteral("Fecha"),
                                     QStringLiteral("Semana Actual"),
                                     QStringLiteral("Semana Proxima"),
                                     QStringLiteral("Semana Pasada"),
                                     QStringLiteral("Mes Actual"),
                                     QStringLiteral("Año Actual"),
                                     QStringLiteral("Mes Pasado"),
                                     QStringLiteral("Año pasado"),
                                     QStringLiteral("Todo")};
    return list;
}

QString fechaRegional(const QDate& date)
{
    // The formatter is handed a date with a time, so midnight is added; the short date pattern
    // decides what is shown.
    return lang::Format(QDateTime(date, QTime(0, 0)), lang::Regional::current().shortDate);
}

std::optional<QDate> leerFecha(const QString& text)
{
    // The whole text must match apart from surrounding blanks. Each separator is matched on its
    // own, so 1/2-2024 is accepted, while a three-digit year is not.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // The split falls at 30: 29 becomes 2029 and 30 becomes 1930. A year typed with four digits is
    // kept as it is.
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    // The text has the day first and QDate takes the year first, hence the reversed captures. The
    // pattern checks digits only; a day such as 31/02 is turned away by the validity test below.
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<Rango> rangoPeriodo(const QString& periodo, const QDate& hoy)
{
    const QString nombre = periodo.trimmed();
    const QStringList& lista = periodos();
    int found = -1;
    for (int i = 0; i < lista.size(); ++i) {
        if (nombre.compare(lista[i], Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (found < 0)
        return std::nullopt;

    const int wd = diaSemana(hoy);
    // Goes back to the Sunday that opens the week: on a Wednesday wd is 4 and three days are taken
    // off, on a Sunday none.
    const QDate domingo = hoy.addDays(-(wd - 1));
    switch (Periodo(found)) {
    case Periodo::Fecha:
        return Rango{fechaRegional(hoy), fechaRegional(hoy)};
    case Periodo::SemanaActual:
        return Rango{fechaRegional(domingo), fechaRegional(domingo.addDays(6))};
    case Periodo::SemanaProxima:
        return Rango{fechaRegional(domingo.addDays(7)), fechaRegional(domingo.addDays(13))};
    case Periodo::SemanaPasada: {
        // Going back wd days always lands on the Saturday before this week: four days from a
        // Wednesday, one from a Sunday. Six days earlier is that week's Sunday.
        const QDate sabado = hoy.addDays(-wd);
        return Rango{fechaRegional(sabado.addDays(-6)), fechaRegional(sabado)};
    }
    case Periodo::MesActual:
        return mesCompleto(hoy);
    case Periodo::AnioActual:
        return anioCompleto(hoy.year());
    case Periodo::MesPasado:
        // addMonths shortens the day to fit the target month, so 31 March becomes the last day of
        // February and no month is skipped.
        return mesCompleto(hoy.addMonths(-1));
    case Periodo::AnioPasado:
        return anioCompleto(hoy.year() - 1);
    case Periodo::Todo:
        return Rango{QStringLiteral("01/01/1980"), QStringLiteral("31/12/2220")};
    }
    return std::nullopt;
}

} // namespace fhocx

namespace
{

using ui::px;
constexpr int kEnter = 13;

const QString kAviso = QStringLiteral("Aviso al Operador");

} // namespace

FhOcx::FhOcx(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FhOcx"));
    setProperty("Tag", QStringLiteral("FECHA"));
    setFixedSize(px(4695), px(345));

    // Created before the other children so that it lies beneath them in the stacking order; it
    // covers the whole control and carries the background colour.
    PicFondo = new QWidget(this);
    PicFondo->setObjectName(QStringLiteral("PicFondo"));
    PicFondo->setGeometry(rect());
    PicFondo->setAutoFillBackground(true);

    QFont font(QStringLiteral("Calibri"), 1);
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);

    CmbComboFH = new QComboBox(this);
    CmbComboFH->setObjectName(QStringLiteral("CmbComboFH"));
    CmbComboFH->setEditable(false);
    CmbComboFH->setFont(font);
    CmbComboFH->setGeometry(0, 0, px(1935), height());
    // The activated signal comes from the user's choice only, even when the same item is picked
    // again. Setting the index in code, as ComboText does, therefore leaves the range and the
    // boxes alone.
    connect(CmbComboFH, &QComboBox::activated, this, [this] { CmbComboFH_Click(); });

    // The to-box sits at the control's right edge (3600 twips rather than 3240), so that the
    // label "Hasta" between the boxes is readable with the fonts this platform has.
    const int lefts[] = {1920, 4695 - 1095};
    const char* dataFields[] = {"FECHA_DESDE", "FECHA_HASTA"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtFechas_%1").arg(i));
        box->setMaxLength(10);
        box->setFont(font);
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(px(lefts[i]), 0, px(1095), height());
        box->setProperty("DataField", QString::fromLatin1(dataFields[i]));
        box->setProperty("Tag", QStringLiteral("FECHA"));
        // A date field for the key filter of the data-entry fields.
        box->setProperty(core::EnlaceCampos::kPropiedadTipo, QStringLiteral("F"));
        // The boxes are plain line edits; their focus and key events reach the handlers through
        // eventFilter, which finds a box by its position in txtFechas.
        box->installEventFilter(this);
        txtFechas.append(box);
    }

    lblHasta = new QLabel(QStringLiteral("Hasta"), this);
    lblHasta->setObjectName(QStringLiteral("lblHasta"));
    lblHasta->setFont(font);
    lblHasta->setAlignment(Qt::AlignCenter);
    const int labelLeft = px(1920 + 1095);
    // The label fills the gap between the boxes, from 3015 to 3600 twips, and follows the to-box
    // if that is moved.
    lblHasta->setGeometry(labelLeft, 0, txtFechas[1]->x() - labelLeft, height());

    setTabOrder(CmbComboFH, txtFechas[0]);
    setTabOrder(txtFechas[0], txtFechas[1]);

    // Comes last because it fills the list and reads both boxes, which must exist by then.
    UserControl_Initialize();
}

void FhOcx::UserControl_Initialize()
{
    CmbComboFH->clear();
    CmbComboFH->addItems(fhocx::periodos());
    CmbComboFH->setCurrentIndex(0);
    for (QLineEdit* box : txtFechas)
        box->clear();
    Fh_Desde = txtFechas[0]->text();
    Fh_Hasta = txtFechas[1]->text();
}

void FhOcx::ComboText(const QString& periodo)
{
    // A name that is not in the list leaves the current selection as it was.
    const int index = CmbComboFH->findText(periodo.trimmed(), Qt::MatchFixedString);
    if (index >= 0)
        CmbComboFH->setCurrentIndex(index);
}

void FhOcx::MostrarFechas()
{
    txtFechas[0]->setText(Fh_Desde);
    txtFechas[1]->setText(Fh_Hasta);
}

void FhOcx::CargarPeriodo(const QString& periodo, const QString& FechaD, const QString& FechaH)
{
    if (!periodo.isEmpty())
        ComboText(periodo);
    // A text that does not read as a date leaves the box's present content, so an empty argument
    // does not clear it.
    if (fhocx::leerFecha(FechaD))
        txtFechas[0]->setText(FechaD);
    if (fhocx::leerFecha(FechaH))
        txtFechas[1]->setText(FechaH);
}

void FhOcx::DefineColorFondo(qint32& color)
{
    if (color == 0)
        color = qint32(platform::toOleColor(QApplication::palette().color(QPalette::Button)));
    // The palette is copied, changed in its Window role and set back; PicFondo shows it because it
    // fills its own background.
    QPalette pal = PicFondo->palette();
    pal.setColor(QPalette::Window, platform::oleColor(quint32(color)));
    PicFondo->setPalette(pal);
}

QString FhOcx::fDiaSem(const QVariant& fecha)
{
    std::optional<QDate> date;
    if (fecha.typeId() == QMetaType::QDate)
        date = fecha.toDate();
    else if (fecha.typeId() == QMetaType::QDateTime)
        date = fecha.toDateTime().date();
    else if (fecha.canConvert<QString>())
        date = fhocx::leerFecha(fecha.toString());
    if (!date || !date->isValid())
        return QString();
    return QString::number(date->dayOfWeek() % 7 + 1);
}

qint16 FhOcx::fUltimoDiaDelMes(const QString& mes, const QString& anio)
{
    bool okMes = false;
    bool okAnio = false;
    const int m = mes.trimmed().toInt(&okMes);
    const int y = anio.trimmed().toInt(&okAnio);
    if (!okMes || !okAnio)
        return 0;
    // The day before the first of the next month; months past 12 roll into the next year.
    const QDate primero = QDate(y, 1, 1).addMonths(m);
    return qint16(primero.addDays(-1).day());
}

void FhOcx::CmbComboFH_Click()
{
    const QString texto = CmbComboFH->currentText().trimmed();
    // The range is computed from today's date at the moment of choosing. If the text names no
    // period, the stored range stays and is written to the boxes again.
    if (const auto rango = fhocx::rangoPeriodo(texto, QDate::currentDate())) {
        Fh_Desde = rango->desde;
        Fh_Hasta = rango->hasta;
    }
    MostrarFechas();
    PeriodoSeleccionado = texto;
}

void FhOcx::txtFechas_LostFocus()
{
    // Both texts are taken as they stand, whichever box lost the focus; the date checks belong to
    // Enter.
    Fh_Desde = txtFechas[0]->text();
    Fh_Hasta = txtFechas[1]->text();
}

void FhOcx::txtFechas_GotFocus(int index)
{
    // A mouse click places the cursor after the focus arrives: select once it has.
    QLineEdit* box = txtFechas.value(index);
    if (!box)
        return;
    box->selectAll();
    // The box is the timer's context object, so the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

void FhOcx::txtFechas_KeyPress(int index, int& KeyAscii)
{
    if (KeyAscii == kEnter) {
        // A refused date stops here: the focus does not advance and the stored range is not
        // updated by this key.
        if (confirmarFecha(index)) {
            enlace().SiguienteCampo(KeyAscii);
            Fh_Desde = txtFechas[0]->text();
            Fh_Hasta = txtFechas[1]->text();
        }
        return;
    }
    QChar caracter(KeyAscii);
    enlace().FiltrarTecla(txtFechas.value(index), caracter);
    KeyAscii = caracter.unicode();
}

// Defined here, where EnlaceCampos is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
FhOcx::~FhOcx() = default;

core::EnlaceCampos& FhOcx::enlace()
{
    if (!enlace_)
        enlace_ = std::make_unique<core::EnlaceCampos>();
    return *enlace_;
}

// The checks of Enter; each refusal tells the operator and leaves the focus in the box. The
// order of the range is checked in the to-box only, and only when the from-box holds a date.
bool FhOcx::confirmarFecha(int index)
{
    QLineEdit* box = txtFechas[index];
    QString mensaje;
    const auto fecha = fhocx::leerFecha(box->text());
    // Blank text is tested first because it does not parse either and would otherwise get the
    // message about the format.
    if (box->text().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe ingresar una fecha!!!");
    } else if (!fecha) {
        mensaje = QStringLiteral("Debe ingresar un formato de fecha válido!!!");
    } else if (index == 1) {
        const auto desde = fhocx::leerFecha(txtFechas[0]->text());
        // Equal dates pass, so a range of one day is allowed; 10/05/2024 to 09/05/2024 is refused.
        if (desde && *desde > *fecha)
            mensaje = QStringLiteral("La fecha hasta no puede ser menor a la fecha desde");
    }
    if (mensaje.isEmpty())
        return true;
    ui::MsgBox(mensaje, ui::vbCritical, kAviso);
    // Set after the message has been shown; when the box gains the focus again, its handler
    // selects the text ready for retyping.
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

bool FhOcx::eventFilter(QObject* watched, QEvent* event)
{
    // An object that is no line edit casts to null, is not found in the list and goes to the base
    // class.
    const int index = txtFechas.indexOf(qobject_cast<QLineEdit*>(watched));
    if (index < 0)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        txtFechas_GotFocus(index);
        break;
    case QEvent::FocusOut:
        txtFechas_LostFocus();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            int code = kEnter;
            txtFechas_KeyPress(index, code);
            // Enter is consumed whether the date was accepted or refused, so the line edit does
            // not handle it as well.
            return true;
        }
        const QString text = key->text();
        if (text.size() != 1 || text[0].unicode() < 32 ||
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break; // editing and shortcut keys
        int code = text[0].unicode();
        txtFechas_KeyPress(index, code);
        // An unchanged character is left to the line edit's normal handling. A replaced one is
        // inserted here and the original event swallowed, so it is not typed twice; 0 inserts
        // nothing.
        if (code == text[0].unicode())
            break;
        if (code != 0)
            txtFechas[index]->insert(QString(QChar(code)));
        return true;
    }
    default:
        break;
    }
    // Focus events also pass on from here, so the line edit still does its own work for them.
    return QWidget::eventFilter(watched, event);
}
