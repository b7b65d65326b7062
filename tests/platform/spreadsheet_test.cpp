// The workbook model: reading texts as numbers and dates, formats of cells and whole columns,
// styles, widths, formulas with their results, and saving real .xlsx files read back by openpyxl.
#include "platform/spreadsheet/file_opener.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet_readback.h"
#include "support/support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace spreadsheet;

namespace
{

// The first member is the decimal sign and the second the thousands separator, so "1.234,5" is
// 1234.5 under kComma and "1,234.5" is the same number under kPoint.
const Separators kComma{QLatin1Char(','), QLatin1Char('.')};
const Separators kPoint{QLatin1Char('.'), QLatin1Char(',')};

// Saves into the test's program folder and reads the file back at once. The checks are EXPECT
// because an ASSERT cannot stand in a function that returns a value: after a failure the caller
// still gets a BookRead, an empty one whose cells all read as type "none".
readback::BookRead saveAndRead(const Workbook& book, const QString& name = "libro.xlsx")
{
    const QString path = testsupport::inProgramFolder(name);
    const SaveResult saved = book.save(path);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    readback::BookRead read = readback::readWorkbook(path);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    return read;
}

} // namespace

// A thousands separator counts only with one to three digits before the first one and exactly
// three after each, so "1.234" is 1234 while "1234.567" and "1.2345,6" are refused whole, not read
// in part. Spaces around the number, a sign, leading zeros, a missing whole part and an exponent
// are accepted.
TEST(SpreadsheetValues, NumbersAreReadWithTheRegionalSeparators)
{
    struct Case {
        const char* text;
        Separators separators;
        // nullopt is a text that is not a number. It keeps "" and "-" apart from a real zero, so
        // that a caller can leave such texts as they are.
        std::optional<double> number;
    } cases[] = {
        {"1234,5", kComma, 1234.5},
        {"1.234,5", kComma, 1234.5},
        {" -5 ", kComma, -5},
        {"+3", kComma, 3},
        {"0001", kComma, 1},
        {",5", kComma, 0.5},
        {"1,5E3", kComma, 1500},
        {"1.234", kComma, 1234},
        {"1234.5", kComma, std::nullopt}, // a thousands separator out of its place
        {"1234.567", kComma, std::nullopt},
        {"1.2345,6", kComma, std::nullopt},
        {"12a", kComma, std::nullopt},
        {"", kComma, std::nullopt},
        {"-", kComma, std::nullopt},
        {"15/03/2024", kComma, std::nullopt},
        {"1,234.5", kPoint, 1234.5},
        {"1234,5", kPoint, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readNumber(QString::fromUtf8(c.text), c.separators), c.number) << c.text;
}

// The day needs two digits when it comes first, but the month may have one: "15/3/2024 08:05"
// reads and "5/3/2024" does not. Year-first dates take "/" or "-", with a space or a "T" before
// the time. A text of the right form with an impossible value, such as 31/02 or 25:00, is refused
// as well.
TEST(SpreadsheetValues, DatesAndTimesAreReadInTheirFormsOnly)
{
    // A part the text lacks is a null QDate or QTime, so a time alone is told from a time on some
    // date. Fractions of a second are dropped: 10:30:05.123 is expected as 10:30:05. In the rows
    // that must not read, the date and time are never compared.
    struct Case {
        const char* text;
        QDate date;
        QTime time;
        bool reads;
    } cases[] = {
        {"2024/03/15", QDate(2024, 3, 15), QTime(), true},
        {"2024-03-15 10:30:00", QDate(2024, 3, 15), QTime(10, 30), true},
        {"2024-03-15T10:30:05.123", QDate(2024, 3, 15), QTime(10, 30, 5), true},
        {"15/03/2024", QDate(2024, 3, 15), QTime(), true},
        {"15/3/2024 08:05", QDate(2024, 3, 15), QTime(8, 5), true},
        {"10:30:00", QDate(), QTime(10, 30), true},
        {"5/3/2024", QDate(), QTime(), false}, // a day of one digit stays text
        {"31/02/2024", QDate(), QTime(), false},
        {"25:00", QDate(), QTime(), false},
        {"15/03", QDate(), QTime(), false},
        {"abc", QDate(), QTime(), false},
    };
    for (const Case& c : cases) {
        const auto read = readDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(read.has_value(), c.reads) << c.text;
        if (read) {
            EXPECT_EQ(read->date, c.date) << c.text;
            EXPECT_EQ(read->time, c.time) << c.text;
        }
    }
    // Serials count days with 1900-01-01 as 1 and include the 29 February 1900 that spreadsheets
    // count though it never existed. That makes 2024-03-15 serial 45366, one more than the true
    // count of days.
    EXPECT_DOUBLE_EQ(dateSerial({QDate(2024, 3, 15), QTime()}), 45366);
    // A time without a date is only its fraction of a day: 12 of 24 hours is 0.5.
    EXPECT_DOUBLE_EQ(dateSerial({QDate(), QTime(12, 0)}), 0.5);
    EXPECT_DOUBLE_EQ(dateSerial({QDate(1900, 1, 1), QTime()}), 1);
}

// Letters count in base 26 without a zero digit, and the cases sit where the length changes: 26 is
// "Z" and 27 is "AA" (1 × 26 + 1), 702 is "ZZ" (26 × 26 + 26) and 703 is "AAA". Both directions
// are checked on each row.
TEST(SpreadsheetValues, ColumnLettersGoPastZ)
{
    struct Case {
        int column;
        const char* letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const Case& c : cases) {
        EXPECT_EQ(columnName(c.column), QString::fromLatin1(c.letters));
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters)), c.column);
    }
    // Columns count from 1, so 0 is free to mean "no column": it gives no letters, and a text with
    // anything besides letters, such as a whole cell reference, gives 0.
    EXPECT_EQ(columnName(0), QString());
    EXPECT_EQ(columnNumber("A1"), 0);
}

TEST(SpreadsheetWorkbook, TextsHandedToCellsBecomeNumbersAndDatesExceptInTextCells)
{
    // Two sheets, named Hoja1 and Hoja2 on saving. The values go to the active one, Hoja1, which
    // is also the sheet the readback uses when none is named.
    Workbook book(2, kComma);
    Sheet& s = book.activeSheet();
    s.setValue(1, 1, QStringLiteral("1234,5"));
    s.setValue(2, 1, QStringLiteral("0"));
    s.setValue(3, 1, QStringLiteral("-5"));
    // The text format has to be set before the value: setValue decides at that moment whether
    // "00123" is a number, and without "@" the cell would hold 123 and lose its zeros.
    s.setNumberFormat(4, 1, QStringLiteral("@"));
    s.setValue(4, 1, QStringLiteral("00123"));
    s.setValue(5, 1, QStringLiteral("2024/03/15"));
    s.setValue(6, 1, QStringLiteral("10:30:00"));
    s.setValue(7, 1, QStringLiteral("15/03/2024 08:05:00"));
    s.setValue(8, 1, QStringLiteral("5/3/2024"));
    s.setValue(9, 1, QStringLiteral("  texto  "));
    s.setValue(10, 1, 42);
    s.setValue(11, 1, QDate(2023, 12, 31));
    s.setValue(12, 1, QStringLiteral("15/03"));
    s.setValue(13, 1, QVariant()); // null: nothing written

    const auto read = saveAndRead(book);
    EXPECT_EQ(read.sheets, QStringList({"Hoja1", "Hoja2"}));
    EXPECT_EQ(read.cellCount("Hoja2"), 0);
    EXPECT_EQ(read.cell("A1").type, "n");
    EXPECT_DOUBLE_EQ(read.cell("A1").number(), 1234.5);
    EXPECT_DOUBLE_EQ(read.cell("A2").number(), 0);
    EXPECT_DOUBLE_EQ(read.cell("A3").number(), -5);
    EXPECT_EQ(read.cell("A4").type, "s");
    EXPECT_EQ(read.cell("A4").text(), "00123");
    EXPECT_EQ(read.cell("A4").format, "@");
    // The file holds a date as a number, and openpyxl takes it for a date because of the cell's
    // format. A date without a time therefore comes back as a datetime at midnight.
    EXPECT_EQ(read.cell("A5").type, "datetime");
    EXPECT_EQ(read.cell("A5").text(), "2024-03-15T00:00:00");
    EXPECT_EQ(read.cell("A5").format, "dd/mm/yyyy");
    // 10:30 is stored as 0.4375, and openpyxl gives a serial below 1 with a time format back as a
    // time without a date.
    EXPECT_EQ(read.cell("A6").type, "time");
    EXPECT_EQ(read.cell("A6").format, "hh:mm:ss");
    EXPECT_EQ(read.cell("A7").text(), "2024-03-15T08:05:00");
    EXPECT_EQ(read.cell("A7").format, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(read.cell("A8").type, "s");
    EXPECT_EQ(read.cell("A9").text(), "  texto  ");
    EXPECT_DOUBLE_EQ(read.cell("A10").number(), 42);
    EXPECT_EQ(read.cell("A11").text(), "2023-12-31T00:00:00");
    EXPECT_EQ(read.cell("A12").text(), "15/03");
    EXPECT_FALSE(read.has("A13"));
}

TEST(SpreadsheetWorkbook, AColumnFormatChangesCellsWrittenBeforeAndAfterButNotDates)
{
    Workbook book(1, kComma);
    Sheet& s = book.activeSheet();
    s.setNumber(1, 2, 10);
    s.setNumberFormat(2, 2, QStringLiteral("#,##0.00"));
    s.setNumber(2, 2, 20);
    s.setDate(3, 2, {QDate(2024, 3, 15), QTime()}, QStringLiteral("dd/mm/yyyy"));
    // Replaces the format of the cells already in the column, even the one B2 was given for
    // itself, but passes over the date in B3, which would otherwise show as a bare serial number.
    // B4, written later, takes the column's format, and B5 keeps its own because that was set
    // after this call.
    s.setColumnNumberFormat(2, QStringLiteral("0.000"));
    s.setNumber(4, 2, 30);
    s.setNumberFormat(5, 2, QStringLiteral("#,##0.00")); // a cell's own format set afterwards
    s.setNumber(5, 2, 40);
    // A text written into a column formatted as text stays text.
    s.setColumnNumberFormat(3, QStringLiteral("@"));
    // C1 did not exist when its column was formatted, so the "@" that keeps the zeros can only
    // come from the column.
    s.setValue(1, 3, QStringLiteral("0042"));

    // The formats are checked in the model first and in the saved file afterwards, which tells a
    // wrong rule in the sheet from a fault in writing.
    EXPECT_EQ(s.numberFormat(1, 2), "0.000");
    EXPECT_EQ(s.numberFormat(2, 2), "0.000");
    EXPECT_EQ(s.numberFormat(3, 2), "dd/mm/yyyy");
    EXPECT_EQ(s.numberFormat(4, 2), "0.000");
    EXPECT_EQ(s.numberFormat(5, 2), "#,##0.00");

    const auto read = saveAndRead(book);
    EXPECT_EQ(read.cell("B1").format, "0.000");
    EXPECT_EQ(read.cell("B2").format, "0.000");
    EXPECT_EQ(read.cell("B3").format, "dd/mm/yyyy");
    EXPECT_EQ(read.cell("B3").type, "datetime");
    EXPECT_EQ(read.cell("B4").format, "0.000");
    EXPECT_EQ(read.cell("B5").format, "#,##0.00");
    EXPECT_EQ(read.cell("C1").type, "s");
    EXPECT_EQ(read.cell("C1").text(), "0042");
}

TEST(SpreadsheetWorkbook, StylesWidthsAndSumsAreWrittenAsSet)
{
    Workbook book(1, kComma);
    Sheet& s = book.activeSheet();
    s.setText(1, 1, QStringLiteral("Título"));
    // fromBgr takes red from the lowest byte, so 255 (0x0000FF) is pure red. It reads back as
    // "FFFF0000", the first FF being the alpha openpyxl puts before the RGB digits.
    s.setFontColor(1, 1, fromBgr(255));
    s.setBold(1, 1, true);
    s.setFontSize(1, 1, 16);
    s.setText(2, 1, QStringLiteral("Kilos"));
    s.setFill(2, 1, paletteColor(5));
    s.setFontColor(2, 1, 0xFFFFFF);
    s.setBorder(2, 1, true);
    s.setNumber(3, 1, 1.5);
    s.setFill(3, 1, paletteColor(15));
    s.setNumber(4, 1, 2.25);
    // A text inside the summed range is skipped, not an error: the sum is 1.5 + 2.25 = 3.75.
    s.setText(5, 1, QStringLiteral("no suma"));
    s.setFormula(6, 1, QStringLiteral("=SUM(A3:A5)"));
    s.setBold(6, 1, true);
    s.setColumnWidth(1, 12);
    // Widths stop at 255 characters. A negative width leaves the column at its default, which
    // columnWidth reports as nullopt, and 0 hides it.
    s.setColumnWidth(2, 300);
    s.setColumnWidth(3, -1);
    s.setColumnWidth(4, 0);
    s.setText(1, 2, QStringLiteral("x"));

    EXPECT_DOUBLE_EQ(s.evaluate(QStringLiteral("=SUM(A3:A5)")), 3.75);
    EXPECT_EQ(s.columnWidth(2), 255.0);
    EXPECT_EQ(s.columnWidth(3), std::nullopt);

    const auto read = saveAndRead(book);
    const auto title = read.cell("A1");
    EXPECT_EQ(title.text(), "Título");
    EXPECT_EQ(title.color, "FFFF0000");
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.size, 16);
    const auto header = read.cell("A2");
    EXPECT_EQ(header.fill, "FF0000FF");
    EXPECT_EQ(header.color, "FFFFFFFF");
    EXPECT_EQ(header.border, "thin");
    // No size was set for this cell, so it has the default of 11 although its colour, fill and
    // border were changed.
    EXPECT_DOUBLE_EQ(header.size, 11);
    EXPECT_EQ(read.cell("A3").fill, "FFC0C0C0");
    EXPECT_EQ(read.cell("A4").fill, "");
    const auto total = read.cell("A6");
    EXPECT_EQ(total.type, "f");
    EXPECT_EQ(total.text(), "=SUM(A3:A5)");
    EXPECT_TRUE(total.bold);
    // openpyxl does not calculate formulas, so a cached number can be there only if save wrote the
    // result beside the formula.
    EXPECT_EQ(total.cachedType, "n");
    EXPECT_DOUBLE_EQ(total.cached.toDouble(), 3.75);
    EXPECT_NEAR(read.width("A"), 12, 1);
    EXPECT_NEAR(read.width("B"), 255, 1);
    // This -1 is the readback's own answer for a column without a custom width, not the -1 passed
    // to setColumnWidth.
    EXPECT_EQ(read.width("C"), -1);
    EXPECT_NEAR(read.width("D"), 0, 0.01);
}

// The expected widths are the characters shown plus one, up to 255: "15/03/2024" has 10 and gives
// 11, and "-1.234.567,89" has 13 and gives 14, its minus sign and separators included. A column
// with contents loses the width set before, as A does with its 2.
TEST(SpreadsheetWorkbook, FittedColumnsAreMeasuredFromWhatTheyShow)
{
    Workbook book(1, kComma);
    Sheet& s = book.activeSheet();
    s.setColumnWidth(1, 2);
    s.setColumnWidth(3, 40);
    s.setText(1, 1, QString(30, QLatin1Char('x')));
    s.setDate(1, 2, {QDate(2024, 3, 15), QTime()}, QStringLiteral("dd/mm/yyyy"));
    s.setText(1, 4, QString(400, QLatin1Char('y')));
    // Numbers as they show: "1234.5678", "1.2345678901e+11", "1234567,89" and "1.234.567,89".
    s.setNumber(1, 5, 1234.5678);
    s.setNumber(1, 6, 123456789012.5);
    s.setNumber(2, 6, 0.00001);
    s.setNumber(1, 7, 1234567.891);
    s.setNumberFormat(1, 7, QStringLiteral("0.00"));
    s.setNumber(1, 8, -1234567.891);
    s.setNumberFormat(1, 8, QStringLiteral("#,##0.00"));
    s.fitColumns();

    const auto read = saveAndRead(book);
    EXPECT_NEAR(read.width("A"), 31, 2);
    EXPECT_NEAR(read.width("B"), 11, 2);
    EXPECT_NEAR(read.width("C"), 40, 1); // nothing in it: the width set stays
    EXPECT_NEAR(read.width("D"), 255, 1);
    EXPECT_NEAR(read.width("E"), 10, 1);
    EXPECT_NEAR(read.width("F"), 17, 1);
    EXPECT_NEAR(read.width("G"), 11, 1);
    EXPECT_NEAR(read.width("H"), 14, 1);
}

// Texts of every kind one after another (each written from the same buffer): plain, accented,
// beyond the basic plane, on several lines (fitted to the longest), past the cell's limit (cut
// to 32,767 characters) and short again; a lone surrogate becomes "?".
TEST(SpreadsheetWorkbook, TextsAreWrittenWholeInUtf8WithinTheCellsLimit)
{
    const QString emoji = QString::fromUtf8("caja \xF0\x9F\x93\xA6 lista");
    // Half of a surrogate pair has no valid UTF-8 form, so written as it is it would spoil the XML
    // of the whole sheet.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // The order of the rows matters: "ab" follows the longest text, so anything left over from
    // that one in the shared buffer would show up behind it.
    const struct {
        QString text;
        QString read;
    } cases[] = {
        {"Prueba", "Prueba"},
        {QString::fromUtf8("Artículo Ñandú"), QString::fromUtf8("Artículo Ñandú")},
        {emoji, emoji},
        {"uno\ndoce letras\ntres", "uno\ndoce letras\ntres"},
        {QString(40000, QLatin1Char('z')), QString(32767, QLatin1Char('z'))},
        {"ab", "ab"},
        {lone, "a?b"},
    };
    Workbook book(1, kComma);
    Sheet& s = book.activeSheet();
    for (int i = 0; i < int(std::size(cases)); ++i)
        s.setText(i + 1, 1, cases[i].text);
    // The same text again in a column of its own, since the 32,767 characters in column A would
    // hide its width. Measured as one line its 20 characters would fall outside the tolerance.
    s.setText(1, 2, "uno\ndoce letras\ntres");
    s.fitColumns();

    const auto read = saveAndRead(book);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(read.cell(QStringLiteral("A%1").arg(i + 1)).text(), cases[i].read) << i;
    EXPECT_NEAR(read.width("B"), 13, 1); // "doce letras", the longest line
}

TEST(SpreadsheetWorkbook, SaveReplacesTheTargetOnlyWhenComplete)
{
    const QString path = testsupport::inProgramFolder("salida.xlsx");
    testsupport::writeBytes(path, "anterior");

    Workbook book(1, kComma);
    book.activeSheet().setText(1, 1, QStringLiteral("nuevo"));
    // A sheet past the spreadsheet's last row cannot be written; the target stays.
    EXPECT_FALSE(book.activeSheet().setText(kMaxRows + 1, 1, QStringLiteral("x")));

    // save does not create missing folders: it fails and gives a message for the user.
    const SaveResult missingFolder =
        book.save(testsupport::inProgramFolder("no/existe/salida.xlsx"));
    EXPECT_FALSE(missingFolder.ok);
    EXPECT_FALSE(missingFolder.error.isEmpty());

    ASSERT_TRUE(book.save(path).ok);
    const auto read = readback::readWorkbook(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.cell("A1").text(), "nuevo");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(testsupport::programFolder())
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"salida.xlsx"}));

    // A folder that cannot be written to leaves the existing file as it was.
    const QString locked = testsupport::inProgramFolder("cerrada");
    QDir().mkpath(locked);
    testsupport::writeBytes(locked + "/libro.xlsx", "anterior");
    // Without write permission on the folder no new file can be created in it, while the old one
    // can still be read to compare.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not stop a privileged user such as root, so a trial file shows whether
    // the folder is really closed. If it can be written to, the two checks are left out, as the
    // save would rightly succeed.
    const bool writable = QFile(locked + "/prueba").open(QIODevice::WriteOnly);
    if (!writable) {
        EXPECT_FALSE(book.save(locked + "/libro.xlsx").ok);
        EXPECT_EQ(testsupport::readBytes(locked + "/libro.xlsx"), "anterior");
    }
    // Write permission is given back so that the folder and its file can be deleted afterwards.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SpreadsheetWorkbook, TheOpenerServiceIsReplaceable)
{
    auto recording = std::make_unique<platform::RecordingFileOpener>();
    // The plain pointer is taken before the move, which leaves `recording` empty. It is valid only
    // while the installed service owns the object, so the recorded requests are checked before the
    // opener is replaced at the end.
    auto* opener = recording.get();
    auto previous = platform::setFileOpener(std::move(recording));
    EXPECT_TRUE(platform::fileOpener().open({QStringLiteral("/tmp/a.xlsx"), true}));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0].path, "/tmp/a.xlsx");
    EXPECT_TRUE(opener->opened[0].maximized);
    platform::setFileOpener(nullptr);
}
