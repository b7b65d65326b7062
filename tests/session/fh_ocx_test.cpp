// The date-range control: the range of each period on chosen days, and the control driven as
// an operator does (list, typing, Enter, focus) inside a host window.
#include "platform/lang/lang.h"
#include "session/controls/fh_ocx.h"
#include "support/support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using fhocx::rangoPeriodo;

namespace
{

// Weeks run from Sunday to Saturday: Friday 15/03/2024 goes back to Sunday the 10th and on to
// Saturday the 16th. A Sunday already opens its own week, so on the 17th "Semana Pasada" ends the
// day before, on the 16th.
TEST(FhOcxPeriodos, EachPeriodGivesItsRangeOnTheDay)
{
    const QDate friday15March(2024, 3, 15), sunday17March(2024, 3, 17), wednesday(2024, 3, 13);
    struct Case {
        const char* periodo;
        QDate hoy;
        const char* desde;
        const char* hasta;
    } cases[] = {
        {"Fecha", friday15March, "15/03/2024", "15/03/2024"},
        {"Semana Actual", friday15March, "10/03/2024", "16/03/2024"},
        {"Semana Actual", sunday17March, "17/03/2024", "23/03/2024"},
        {"Semana Proxima", wednesday, "17/03/2024", "23/03/2024"},
        {"Semana Pasada", wednesday, "03/03/2024", "09/03/2024"},
        {"Semana Pasada", sunday17March, "10/03/2024", "16/03/2024"},
        {"Mes Actual", friday15March, "01/03/2024", "31/03/2024"},
        {"Mes Actual", QDate(2024, 2, 10), "01/02/2024", "29/02/2024"},
        {"Mes Actual", QDate(2023, 2, 10), "01/02/2023", "28/02/2023"},
        {"Mes Actual", QDate(2024, 4, 30), "01/04/2024", "30/04/2024"},
        {"Año Actual", friday15March, "01/01/2024", "31/12/2024"},
        {"Mes Pasado", QDate(2024, 1, 20), "01/12/2023", "31/12/2023"},
        {"Mes Pasado", QDate(2024, 3, 31), "01/02/2024", "29/02/2024"},
        {"Año pasado", friday15March, "01/01/2023", "31/12/2023"},
        {"  AÑO PASADO ", friday15March, "01/01/2023", "31/12/2023"},
        {"todo", friday15March, "01/01/1980", "31/12/2220"},
    };
    for (const Case& c : cases) {
        // The day is an argument, so the expected ranges do not depend on the clock. On 31/03/2024
        // "Mes Pasado" must give 01/02 to 29/02, although February has no day 31.
        const auto rango = rangoPeriodo(QString::fromUtf8(c.periodo), c.hoy);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(rango) << c.periodo;
        EXPECT_EQ(rango->desde, QString::fromUtf8(c.desde))
            << c.periodo << " on " << c.hoy.toString().toStdString();
        EXPECT_EQ(rango->hasta, QString::fromUtf8(c.hasta))
            << c.periodo << " on " << c.hoy.toString().toStdString();
    }
    // A name that is no period, and a null name, give an empty optional and not some default
    // range.
    EXPECT_FALSE(rangoPeriodo(QStringLiteral("Trimestre"), friday15March));
    EXPECT_FALSE(rangoPeriodo(QString(), friday15March));
}

// The day and week periods are written in the computer's regional short date form.
TEST(FhOcxPeriodos, DayAndWeekPeriodsFollowTheRegionalShortDate)
{
    // A copy of the Argentine settings in which only the date order and the short date form
    // change.
    lang::Regional otra = lang::Regional::esAR();
    otra.dateOrder = lang::DateOrder::YMD;
    otra.shortDate = QStringLiteral("yyyy-mm-dd");
    // The override is seen by every later reader of the regional settings, so it must be taken off
    // again in this test.
    lang::Regional::setForTests(otra);
    const QDate viernes(2024, 3, 15);
    const auto fecha = rangoPeriodo(QStringLiteral("Fecha"), viernes);
    const auto semana = rangoPeriodo(QStringLiteral("Semana Actual"), viernes);
    // Put back before the first ASSERT, which returns from the test when it fails and would leave
    // the override in force for the tests that follow.
    lang::Regional::setForTests(std::nullopt);
    ASSERT_TRUE(fecha && semana);
    EXPECT_EQ(fecha->desde, QStringLiteral("2024-03-15"));
    EXPECT_EQ(semana->desde, QStringLiteral("2024-03-10"));
    EXPECT_EQ(semana->hasta, QStringLiteral("2024-03-16"));
    // With the override gone the same Friday is written day first again.
    EXPECT_EQ(fhocx::fechaRegional(viernes), QStringLiteral("15/03/2024"));
}

TEST(FhOcxPeriodos, WeekdayMonthLengthAndDateReading)
{
    // The weekday comes back as text, counted from Sunday as "1" to Saturday as "7"; Monday
    // 18/03/2024 is therefore "2".
    EXPECT_EQ(FhOcx::fDiaSem(QDate(2024, 3, 17)), QStringLiteral("1")); // Sunday
    EXPECT_EQ(FhOcx::fDiaSem(QDate(2024, 3, 16)), QStringLiteral("7")); // Saturday
    EXPECT_EQ(FhOcx::fDiaSem(QStringLiteral("18/03/2024")), QStringLiteral("2"));
    // Text that is no date and an empty variant both give an empty string, so a caller can tell
    // "no weekday" from a digit.
    EXPECT_EQ(FhOcx::fDiaSem(QStringLiteral("hola")), QString());
    EXPECT_EQ(FhOcx::fDiaSem(QVariant()), QString());

    EXPECT_EQ(FhOcx::fUltimoDiaDelMes(QStringLiteral("02"), QStringLiteral("2024")), 29);
    // The month may come without its leading zero. 2100 divides by 100 but not by 400, so it is no
    // leap year and February ends on the 28th.
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes(QStringLiteral("2"), QStringLiteral("2100")), 28);
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes(QStringLiteral("12"), QStringLiteral("2023")), 31);
    // A month that cannot be read gives 0, which is no day of a month.
    EXPECT_EQ(FhOcx::fUltimoDiaDelMes(QStringLiteral("x"), QStringLiteral("2023")), 0);

    // A null QDate marks text that must be refused: days that do not exist, the year first, or no
    // year. Two-digit years get their century, 24 as 2024 and 95 as 1995, and "/", "-" and "." all
    // separate.
    struct Case {
        const char* text;
        QDate date;
    } cases[] = {
        {"15/03/2024", QDate(2024, 3, 15)},
        {"1/3/24", QDate(2024, 3, 1)},
        {"1-3-95", QDate(1995, 3, 1)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()},
        {"31/04/2024", QDate()},
        {"2024-03-15", QDate()},
        {"15/03", QDate()},
        {"", QDate()},
    };
    // An empty optional is turned into a null date, so refused and accepted texts go through the
    // same comparison.
    for (const Case& c : cases)
        EXPECT_EQ(fhocx::leerFecha(QString::fromUtf8(c.text)).value_or(QDate()), c.date) << c.text;
}

// Hosts the control above an ordinary text box in a real, active window, since much of its
// behaviour hangs on focus moving in, between and out of its boxes.
class FhOcxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&host);
        // The host is the parent of the control, the next box and the layout, so Qt deletes them
        // with it; the pointers kept here own nothing.
        ctl = new FhOcx(&host);
        // Gives the focus somewhere to go when it leaves the control.
        after = new QLineEdit(&host);
        after->setObjectName(QStringLiteral("txtSiguiente"));
        layout->addWidget(ctl);
        layout->addWidget(after);
        host.show();
        host.activateWindow();
        // Widgets get the keyboard focus only in an active window. A failure here keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Index 0 is the from-box and 1 the to-box.
    QLineEdit* box(int i) { return ctl->txtFechas[i]; }
    // Waits until the focus has really arrived. A failed ASSERT returns from this helper only, so
    // the calling test goes on with the failure recorded.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 2000));
    }
    // Sends real key presses, so the text passes the key filter of the box, which setText would
    // not use. Moving the focus here also makes the box left behind hand over its text.
    void typeInto(int i, const QString& text)
    {
        focus(box(i));
        box(i)->clear();
        QTest::keyClicks(box(i), text);
    }
    void enter(int i) { QTest::keyClick(box(i), Qt::Key_Return); }

    QWidget host;
    FhOcx* ctl = nullptr;
    QLineEdit* after = nullptr;
};

// "Fecha" is shown from the start, but the range stays empty until the operator chooses a period
// or leaves a box.
TEST_F(FhOcxTest, StartsWithThePeriodsFechaChosenAndNoRange)
{
    QStringList items;
    for (int i = 0; i < ctl->CmbComboFH->count(); ++i)
        items << ctl->CmbComboFH->itemText(i);
    EXPECT_EQ(items, fhocx::periodos());
    EXPECT_EQ(items.size(), 9);
    EXPECT_EQ(ctl->CmbComboFH->currentText(), QStringLiteral("Fecha"));
    EXPECT_FALSE(ctl->CmbComboFH->isEditable());
    EXPECT_EQ(box(0)->text(), QString());
    EXPECT_EQ(ctl->Fh_Desde, QString());
    EXPECT_EQ(ctl->Fh_Hasta, QString());

    // The size must hold after the host's layout has placed the control.
    EXPECT_EQ(ctl->size(), QSize(313, 23));
    EXPECT_EQ(box(0)->objectName(), QStringLiteral("txtFechas_0"));
    EXPECT_EQ(box(1)->property("DataField").toString(), QStringLiteral("FECHA_HASTA"));
    EXPECT_EQ(box(0)->property("Tag").toString(), QStringLiteral("FECHA"));
    EXPECT_EQ(ctl->property("Tag").toString(), QStringLiteral("FECHA"));
    EXPECT_EQ(box(0)->maxLength(), 10);
    EXPECT_EQ(ctl->lblHasta->text(), QStringLiteral("Hasta"));
}

TEST_F(FhOcxTest, ChoosingAPeriodInTheListFillsBothBoxesAndTheRange)
{
    focus(ctl->CmbComboFH);
    QTest::keyClick(ctl->CmbComboFH, Qt::Key_End);
    EXPECT_EQ(ctl->CmbComboFH->currentText(), QStringLiteral("Todo"));
    EXPECT_EQ(ctl->Fh_Desde, QStringLiteral("01/01/1980"));
    EXPECT_EQ(ctl->Fh_Hasta, QStringLiteral("31/12/2220"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("01/01/1980"));
    EXPECT_EQ(box(1)->text(), QStringLiteral("31/12/2220"));
    EXPECT_EQ(ctl->PeriodoSeleccionado, QStringLiteral("Todo"));

    QTest::keyClick(ctl->CmbComboFH, Qt::Key_Home);
    // Written with the same regional form that the "Fecha" period uses.
    const QString today = fhocx::fechaRegional(QDate::currentDate());
    EXPECT_EQ(ctl->Fh_Desde, today);
    EXPECT_EQ(box(1)->text(), today);
    EXPECT_EQ(ctl->PeriodoSeleccionado, QStringLiteral("Fecha"));
}

// ComboText only moves the selection; the dates are worked out when the click handler runs.
TEST_F(FhOcxTest, PeriodPutByCodeWaitsForTheChoice)
{
    // The name is matched without regard to case, and the list's own spelling is what shows.
    ctl->ComboText(QStringLiteral("año pasado"));
    EXPECT_EQ(ctl->CmbComboFH->currentText(), QStringLiteral("Año pasado"));
    EXPECT_EQ(ctl->Fh_Desde, QString());
    // An unknown name leaves the earlier selection as it was.
    ctl->ComboText(QStringLiteral("Trimestre"));
    EXPECT_EQ(ctl->CmbComboFH->currentText(), QStringLiteral("Año pasado"));

    ctl->CmbComboFH_Click();
    // The control works from today's date here, so the expected year is taken from the clock too.
    const QString last = QString::number(QDate::currentDate().year() - 1);
    EXPECT_EQ(ctl->Fh_Desde, QStringLiteral("01/01/") + last);
    EXPECT_EQ(ctl->Fh_Hasta, QStringLiteral("31/12/") + last);
    EXPECT_EQ(ctl->PeriodoSeleccionado, QStringLiteral("Año pasado"));
}

TEST_F(FhOcxTest, CargarPeriodoWritesValidDatesIntoTheBoxesOnly)
{
    // 30/02/2024 does not exist, so the to-box stays empty while the from-box is filled.
    ctl->CargarPeriodo(QStringLiteral("Mes Actual"), QStringLiteral("01/02/2024"),
                       QStringLiteral("30/02/2024"));
    EXPECT_EQ(ctl->CmbComboFH->currentText(), QStringLiteral("Mes Actual"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(box(1)->text(), QString()) << "an invalid date is not written";
    EXPECT_EQ(ctl->Fh_Desde, QString()) << "the range waits for a box to lose the focus";

    // Empty arguments change nothing: the period and the from-box keep what the first call gave
    // them, which the range then shows.
    ctl->CargarPeriodo(QString(), QString(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(ctl->CmbComboFH->currentText(), QStringLiteral("Mes Actual"));
    // The handler is called directly and copies both boxes into the range, whichever of them was
    // left.
    ctl->txtFechas_LostFocus();
    EXPECT_EQ(ctl->Fh_Desde, QStringLiteral("01/02/2024"));
    EXPECT_EQ(ctl->Fh_Hasta, QStringLiteral("29/02/2024"));

    // The opposite direction: MostrarFechas writes the range back into the boxes.
    ctl->Fh_Desde = QStringLiteral("02/02/2024");
    ctl->MostrarFechas();
    EXPECT_EQ(box(0)->text(), QStringLiteral("02/02/2024"));
}

// The boxes are date fields of the data-entry fields' key filter: digits and "/" pass.
TEST_F(FhOcxTest, TypedCharactersGoThroughTheDateFilter)
{
    EXPECT_EQ(box(0)->property("TipoCampo").toString(), QStringLiteral("F"));
    // Letters, "-" and "." are dropped one by one, leaving 1, /, 2, 2 and 2024. The filter looks
    // at characters, not at whether the result is a date.
    typeInto(0, QStringLiteral("1a/2-2.2024x"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("1/222024"));
    typeInto(0, QStringLiteral("01/02/2024999"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("01/02/2024")) << "at most ten characters";
    // Editing keys must pass the filter as well.
    QTest::keyClick(box(0), Qt::Key_Backspace);
    EXPECT_EQ(box(0)->text(), QStringLiteral("01/02/202"));
}

// Each refusal shows one critical message and leaves the focus in the box to be corrected.
TEST_F(FhOcxTest, EnterRefusesBlankInvalidAndReversedDatesAndKeepsTheFocus)
{
    struct Case {
        int box;
        const char* desde;
        const char* hasta;
        const char* message;
    } cases[] = {
        {0, "", "", "Debe ingresar una fecha!!!"},
        {0, "31/02/2024", "", "Debe ingresar un formato de fecha válido!!!"},
        {1, "10/03/2024", "", "Debe ingresar una fecha!!!"},
        {1, "10/03/2024", "09/03/2024", "La fecha hasta no puede ser menor a la fecha desde"},
    };
    for (const Case& c : cases) {
        // Both boxes are rewritten in every case, so no text stays from the one before. Passing
        // through them raises no message; the checks belong to Enter.
        typeInto(1, QString::fromUtf8(c.hasta));
        typeInto(0, QString::fromUtf8(c.desde));
        focus(box(c.box));
        // The reply is queued before Enter, because the message opens while that key is being
        // handled.
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.message));
        enter(c.box);
        ASSERT_FALSE(testsupport::dialogs().shown().isEmpty()) << c.message;
        // The newest record belongs to this case, whatever earlier cases left in the list.
        const ui::DialogRecord shown = testsupport::dialogs().shown().last();
        EXPECT_EQ(shown.prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(shown.title, QStringLiteral("Aviso al Operador"));
        EXPECT_EQ(shown.style, ui::vbCritical);
        EXPECT_TRUE(box(c.box)->hasFocus()) << c.message;
    }
}

TEST_F(FhOcxTest, EnterAcceptsAValidDateMovesOnAndTakesTheRange)
{
    // The order of the range is checked in the to-box only.
    typeInto(1, QStringLiteral("01/03/2024"));
    // 20/03 is later than the 01/03 waiting in the to-box, yet Enter here accepts it and the range
    // is briefly reversed.
    typeInto(0, QStringLiteral("20/03/2024"));
    enter(0);
    EXPECT_TRUE(box(1)->hasFocus());
    EXPECT_EQ(ctl->Fh_Desde, QStringLiteral("20/03/2024"));
    EXPECT_EQ(ctl->Fh_Hasta, QStringLiteral("01/03/2024"));

    typeInto(1, QStringLiteral("31/03/2024"));
    enter(1);
    // Enter in the to-box leaves the control for the next field of the window.
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(ctl->Fh_Hasta, QStringLiteral("31/03/2024"));
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

// With the from-box blank there is nothing to compare with, so the order check does not stop the
// operator.
TEST_F(FhOcxTest, EnterInTheToBoxWithoutAFromDateAcceptsIt)
{
    typeInto(1, QStringLiteral("31/03/2024"));
    enter(1);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(ctl->Fh_Hasta, QStringLiteral("31/03/2024"));
}

// Only Enter validates. Leaving with the mouse copies the text as it stands, so a reader of
// Fh_Desde cannot count on it being a date.
TEST_F(FhOcxTest, LeavingABoxPassesItsTextEvenWhenItIsNoDate)
{
    typeInto(0, QStringLiteral("99/99"));
    focus(after);
    EXPECT_EQ(ctl->Fh_Desde, QStringLiteral("99/99"));
}

TEST_F(FhOcxTest, GettingTheFocusSelectsTheWholeText)
{
    box(1)->setText(QStringLiteral("31/03/2024"));
    focus(box(1));
    // Waits, so that the selection may also be made after the focus event itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box(1)->selectedText() == box(1)->text(); }, 2000));
}

TEST_F(FhOcxTest, BackgroundColourZeroMeansTheButtonFace)
{
    // The colour is passed by reference: 0 is replaced with the colour really used, while another
    // value comes back unchanged.
    qint32 color = 0;
    ctl->DefineColorFondo(color);
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Red goes in the lowest byte, green is shifted by 8 bits and blue by 16, the reverse of the
    // usual RGB order.
    EXPECT_EQ(color, qint32(face.red() | face.green() << 8 | face.blue() << 16));
    EXPECT_EQ(ctl->PicFondo->palette().color(QPalette::Window), face);

    qint32 blue = 0xFF0000; // 0x00BBGGRR
    ctl->DefineColorFondo(blue);
    EXPECT_EQ(ctl->PicFondo->palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_EQ(blue, 0xFF0000);
}

} // namespace
