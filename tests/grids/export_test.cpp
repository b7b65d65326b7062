// The spreadsheet exports of the grids: workbooks exported from fixture grids and statements,
// read back with openpyxl (captions over their columns, formats, shading, SUM formulas and their
// results, titles, dates), the progress and cancel paths, and the endings.
#include "grids/export/excel_export.h"
#include "grids/export/program_export.h"
#include "grids/export/progress_bar.h"
#include "grids/export_fixtures.h"
#include "platform/ado/field.h"
#include "platform/spreadsheet/file_opener.h"
#include "platform/spreadsheet_readback.h"
#include "support/support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace grids;
using namespace exportfixtures;
using Status = ExportResult::Status;

namespace
{

class ExcelExport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto recording = std::make_unique<platform::RecordingFileOpener>();
        opener = recording.get();
        platform::setFileOpener(std::move(recording));
        temp = testsupport::inProgramFolder("tmp");
        QDir().mkpath(temp);
        env.tempFolder = temp;
        // The program's own number reader, as every export of the program uses it.
        env.valorMoneda = programExportEnvironment().valorMoneda;
        env.fechaServidor = [] { return QDate(2024, 3, 15); };
        env.display = &display;
    }
    void TearDown() override { platform::setFileOpener(nullptr); }

    // The workbook an export handed to the opener, read back.
    readback::BookRead opened(const ExportResult& result)
    {
        EXPECT_EQ(result.status, Status::Opened) << result.error.toStdString();
        EXPECT_EQ(opener->opened.size(), 1);
        if (opener->opened.isEmpty())
            return {};
        EXPECT_EQ(opener->opened.last().path, result.path);
        EXPECT_TRUE(result.path.startsWith(temp));
        auto book = readback::readWorkbook(result.path);
        EXPECT_TRUE(book.error.isEmpty()) << book.error.toStdString();
        return book;
    }

    platform::RecordingFileOpener* opener = nullptr;
    RecordingDisplay display;
    ExportEnvironment env;
    TableDatabase db;
    QString temp;
};

const QDateTime kMidnight(QDate(2024, 3, 15), QTime(0, 0));
const QDateTime kAfternoon(QDate(2024, 3, 15), QTime(14, 30, 5));

// A statement of every kind of value, its ID field first.
void addMixed(TableDatabase& db, const QString& sql, const QString& idName = "ID",
              const QString& costName = "FhUltimoCosto")
{
    using namespace ado;
    db.add(sql,
           {{idName, adInteger},
            {"Codigo", adVarChar, 25},
            {"Kilos", adNumeric},
            {"Cantidad", adInteger},
            {"Fecha", adDBTimeStamp},
            {"Alta", adDBTimeStamp},
            {costName, adDBTimeStamp},
            {"Hora", adDBTimeStamp},
            {"Nota", adVarChar, 30000},
            {"Real", adDouble}},
           {{1, "00123", 1234.5, 7, kMidnight, kAfternoon, kAfternoon,
             QDateTime(QDate(1900, 1, 1), QTime(8, 15)), " abc ", 2.5},
            {2, "0000", QVariant(), 0, "2024-03-16 00:00:00", QVariant(), kMidnight, QTime(9, 0),
             "", 0.0},
            {3, "A-1", "10.25", -3, kMidnight, kAfternoon, kMidnight, QTime(10, 0), "x", 1.0}});
}

} // namespace

TEST_F(ExcelExport, QueryRowsStandUnderTheirCaptionsWithTheirFormats)
{
    addMixed(db, "select mixto");
    const auto result =
        ExportarExcelPorRS(db, "select mixto", true, "", "", "", nullptr, 0, "", env);
    EXPECT_EQ(result.records, 3);
    EXPECT_TRUE(opener->opened.value(0).maximized);
    const auto book = opened(result);
    EXPECT_EQ(book.sheets, QStringList({"Hoja1", "Hoja2"}));
    EXPECT_EQ(book.cellCount("Hoja2"), 0);

    // Header row 1 without "ID": every caption over its own data.
    const QStringList captions = {"Codigo",        "Kilos", "Cantidad", "Fecha", "Alta",
                                  "FhUltimoCosto", "Hora",  "Nota",     "Real"};
    for (int i = 0; i < captions.size(); ++i) {
        const auto header = book.cell(spreadsheet::columnName(i + 1) + "1");
        EXPECT_EQ(header.text(), captions[i]);
        EXPECT_TRUE(header.bold);
        EXPECT_EQ(header.fill, "FF0000FF");
        EXPECT_EQ(header.color, "FFFFFFFF");
        EXPECT_EQ(header.border, "thin");
    }
    EXPECT_FALSE(book.has("J1"));
    EXPECT_FALSE(book.has("J2"));

    // Texts keep the text format and their leading zeros.
    EXPECT_EQ(book.cell("A2").type, "s");
    EXPECT_EQ(book.cell("A2").text(), "00123");
    EXPECT_EQ(book.cell("A2").format, "@");
    EXPECT_EQ(book.cell("A3").text(), "0000");
    EXPECT_EQ(book.cell("H2").text(), "abc");
    // Amounts are numbers shown "#,##0.00", also when handed over as text.
    EXPECT_DOUBLE_EQ(book.cell("B2").number(), 1234.5);
    EXPECT_EQ(book.cell("B2").format, "#,##0.00");
    EXPECT_EQ(book.cell("B3").type, "none"); // Null: an empty cell
    EXPECT_DOUBLE_EQ(book.cell("B4").number(), 10.25);
    EXPECT_EQ(book.cell("B4").type, "n");
    // Integers and floating point numbers are plain numbers; a zero is the number 0.
    EXPECT_DOUBLE_EQ(book.cell("C2").number(), 7);
    EXPECT_EQ(book.cell("C3").type, "n");
    EXPECT_DOUBLE_EQ(book.cell("C3").number(), 0);
    EXPECT_DOUBLE_EQ(book.cell("C4").number(), -3);
    EXPECT_DOUBLE_EQ(book.cell("I2").number(), 2.5);
    EXPECT_EQ(book.cell("I2").format, "General");

    // Dates keep their date; a time of day other than midnight is kept with it; each date
    // cell keeps its own format.
    EXPECT_EQ(book.cell("D2").text(), "2024-03-15T00:00:00");
    EXPECT_EQ(book.cell("D2").format, "dd/mm/yyyy");
    EXPECT_EQ(book.cell("D3").text(), "2024-03-16T00:00:00"); // a date handed over as text
    EXPECT_EQ(book.cell("E2").text(), "2024-03-15T14:30:05");
    EXPECT_EQ(book.cell("E2").format, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(book.cell("F2").text(), "2024-03-15T00:00:00"); // FhUltimoCosto: the date
    EXPECT_EQ(book.cell("F2").format, "dd/mm/yyyy");
    EXPECT_EQ(book.cell("G2").type, "time");
    EXPECT_EQ(book.cell("G2").text(), "08:15:00");
    EXPECT_EQ(book.cell("G2").format, "hh:mm:ss");
    EXPECT_EQ(book.cell("G3").text(), "09:00:00");

    // Odd worksheet rows are shaded grey, even ones are not.
    for (const char* ref : {"A3", "B3", "I3"})
        EXPECT_EQ(book.cell(ref).fill, "FFC0C0C0") << ref;
    for (const char* ref : {"A2", "I2", "A4"})
        EXPECT_EQ(book.cell(ref).fill, "") << ref;

    // No totals asked: nothing after the last record. Dates fitted every column to its
    // contents, the long text column within the sheet's limit.
    EXPECT_FALSE(book.has("A5"));
    EXPECT_GT(book.width("D"), 10);
    EXPECT_LE(book.width("H"), 255);
}

TEST_F(ExcelExport, TitlesMoveTheHeaderAndTotalsSumTheirOwnColumns)
{
    using namespace ado;
    db.add("select t",
           {{"Articulo", adVarChar}, {"ID", adInteger}, {"Kilos", adNumeric}, {"Cajas", adInteger}},
           {{"A", 1, 10.5, 2}, {"B", 2, 20.25, 3}, {"C", 3, 1.0, 5}});
    const auto result = ExportarExcelPorRS(db, "select t", true, "Producción", "Cámara 2", "",
                                           nullptr, 0, "Kilos,cajas,Cajas,Nada", env);
    const auto book = opened(result);

    const auto title = book.cell("B1");
    EXPECT_EQ(title.text(), "Producción");
    EXPECT_EQ(title.color, "FFFF0000");
    EXPECT_TRUE(title.bold);
    EXPECT_DOUBLE_EQ(title.size, 16);
    EXPECT_EQ(book.cell("C1").text(), "15/03"); // the server's date in the last column
    EXPECT_EQ(book.cell("C1").color, "FFFF0000");
    EXPECT_EQ(book.cell("A2").text(), "Cámara 2");
    EXPECT_EQ(book.cell("A3").text(), "Articulo");
    EXPECT_EQ(book.cell("B3").text(), "Kilos");
    EXPECT_EQ(book.cell("C3").text(), "Cajas");
    EXPECT_DOUBLE_EQ(book.cell("A4").size, 11);
    EXPECT_EQ(book.cell("A4").text(), "A");
    EXPECT_EQ(book.cell("A5").fill, "FFC0C0C0");

    // Totals in the row after the last record, from the first data row; "cajas" differs in
    // case and "Nada" names no field.
    const auto kilos = book.cell("B7");
    EXPECT_EQ(kilos.text(), "=SUM(B4:B6)");
    EXPECT_TRUE(kilos.bold);
    EXPECT_DOUBLE_EQ(kilos.cached.toDouble(), 31.75);
    EXPECT_EQ(book.cell("C7").text(), "=SUM(C4:C6)");
    EXPECT_DOUBLE_EQ(book.cell("C7").cached.toDouble(), 10);
    EXPECT_FALSE(book.has("A7"));
    EXPECT_FALSE(book.has("D7"));
    // Without a date cell the widths are the declared sizes (at least 500 twips) / 90.
    EXPECT_NEAR(book.width("A"), 500 / 90.0, 1);
}

TEST_F(ExcelExport, ModuleExportMatchesIdAndCostDateByTheirExactNames)
{
    addMixed(db, "select minusculas", "id", "fhultimocosto");
    const auto book =
        opened(ExportarExcelPorRS(db, "select minusculas", true, "", "", "", nullptr, 0, "", env));
    // "id" is a field like any other; "fhultimocosto" keeps its time of day.
    EXPECT_EQ(book.cell("A1").text(), "id");
    EXPECT_DOUBLE_EQ(book.cell("A2").number(), 1);
    EXPECT_EQ(book.cell("G1").text(), "fhultimocosto");
    EXPECT_EQ(book.cell("G2").text(), "2024-03-15T14:30:05");
    EXPECT_EQ(book.cell("G2").format, "dd/mm/yyyy hh:mm:ss");
}

TEST_F(ExcelExport, AGuidColumnIsTextInEveryCellWhateverItsDigits)
{
    // The nil GUID reads as the amount 0 and "12345678-…" as a number: each is still a text.
    db.add("select guid", {{"Clave", ado::adGUID}},
           {{"00000000-0000-0000-0000-000000000000"},
            {"12345678-9ABC-DEF0-1234-56789ABCDEF0"},
            {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
            {QVariant()}});
    const auto book =
        opened(ExportarExcelPorRS(db, "select guid", true, "", "", "", nullptr, 0, "", env));
    const char* textos[] = {"00000000-0000-0000-0000-000000000000",
                            "12345678-9ABC-DEF0-1234-56789ABCDEF0",
                            "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"};
    for (int i = 0; i < 3; ++i) {
        const QString ref = QStringLiteral("A%1").arg(i + 2);
        EXPECT_EQ(book.cell(ref).type, "s") << ref.toStdString();
        EXPECT_EQ(book.cell(ref).text(), textos[i]) << ref.toStdString();
        EXPECT_EQ(book.cell(ref).format, "@") << ref.toStdString();
    }
    EXPECT_EQ(book.cell("A5").format, "@"); // a Null GUID: an empty text cell
}

TEST_F(ExcelExport, OneColumnPutsTheTitleInColumnTwoAndTheDateInColumnOne)
{
    TableGrid grid({1000}, {{"Solo"}, {"12"}});
    const auto book = opened(ExportaExcelHFlexGrid(grid, true, "Resumen", "", -1, -1, -1, env));
    EXPECT_EQ(book.cell("B1").text(), "Resumen");
    EXPECT_EQ(book.cell("A1").text(), "15/03");
    EXPECT_EQ(book.cell("A2").text(), "Solo");
    EXPECT_DOUBLE_EQ(book.cell("A3").number(), 12);
}

TEST_F(ExcelExport, AWorkbookTheOpenerCannotHandOverIsReported)
{
    db.add("select uno", {{"Kilos", ado::adNumeric}}, {{5.5}});
    opener->answer = false;
    testsupport::dialogs().answer(ui::vbOK, "No se pudo abrir");
    const auto result = ExportarExcelPorRS(db, "select uno", true, "", "", "", nullptr, 0, "", env);
    EXPECT_EQ(result.status, Status::ViewerFailed);
    EXPECT_TRUE(QFile::exists(result.path));
}

TEST_F(ExcelExport, TotalsPastColumnAZUseRealLetters)
{
    QList<Field> fields;
    QVariantList row;
    for (int i = 0; i < 56; ++i) {
        fields.append({QStringLiteral("C%1").arg(i), ado::adInteger});
        row.append(i + 1);
    }
    db.add("select ancho", fields, {row, row});
    const auto book = opened(
        ExportarExcelPorRS(db, "select ancho", true, "", "", "", nullptr, 0, "C0,C51,C54", env));
    EXPECT_EQ(book.cell("A4").text(), "=SUM(A2:A3)");
    EXPECT_EQ(book.cell("AZ4").text(), "=SUM(AZ2:AZ3)");
    EXPECT_EQ(book.cell("BC4").text(), "=SUM(BC2:BC3)");
    EXPECT_DOUBLE_EQ(book.cell("BC4").cached.toDouble(), 110);

    struct Case {
        int index;
        const char* letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(LetraColumna(c.index), QString::fromLatin1(c.letters)) << c.index;
}

TEST_F(ExcelExport, AFileNameWithoutPreviewReplacesTheFileOnlyWhenThereIsAWorkbook)
{
    using namespace ado;
    const QString target = testsupport::inProgramFolder("ventas.xlsx");
    testsupport::writeBytes(target, "anterior");
    db.add("select vacio", {{"Kilos", adNumeric}}, {});
    db.add("select uno", {{"Kilos", adNumeric}}, {{5.5}});

    // No record: no workbook, the old file stays, no progress window.
    EXPECT_EQ(
        ExportarExcelPorRS(db, "select vacio", false, "", "", target, nullptr, 0, "", env).status,
        Status::NoRows);
    // A statement that does not open.
    EXPECT_EQ(
        ExportarExcelPorRS(db, "select roto", false, "", "", target, nullptr, 0, "", env).status,
        Status::NotOpened);
    EXPECT_EQ(testsupport::readBytes(target), "anterior");
    EXPECT_TRUE(display.calls.isEmpty());

    // A folder that does not exist: reported, nothing replaced.
    testsupport::dialogs().answer(ui::vbOK, "no/existe");
    const auto failed =
        ExportarExcelPorRS(db, "select uno", false, "", "",
                           testsupport::inProgramFolder("no/existe/x.xlsx"), nullptr, 0, "", env);
    EXPECT_EQ(failed.status, Status::SaveFailed);
    EXPECT_FALSE(failed.error.isEmpty());

    const auto saved =
        ExportarExcelPorRS(db, "select uno", false, "", "", target, nullptr, 0, "", env);
    EXPECT_EQ(saved.status, Status::Saved);
    EXPECT_EQ(saved.path, target);
    EXPECT_TRUE(opener->opened.isEmpty());
    const auto book = readback::readWorkbook(target);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_DOUBLE_EQ(book.cell("A2").number(), 5.5);

    // A name without extension gets ".xlsx"; a preview ignores the name.
    const QString bare = testsupport::inProgramFolder("informe");
    EXPECT_EQ(ExportarExcelPorRS(db, "select uno", false, "", "", bare, nullptr, 0, "", env).path,
              bare + ".xlsx");
    EXPECT_TRUE(QFile::exists(bare + ".xlsx"));
    const auto preview =
        ExportarExcelPorRS(db, "select uno", true, "", "", target, nullptr, 0, "", env);
    EXPECT_EQ(preview.status, Status::Opened);
    EXPECT_NE(preview.path, target);
}

TEST_F(ExcelExport, RecordsThatFailPartWayLeaveNoWorkbook)
{
    using namespace ado;
    const QString target = testsupport::inProgramFolder("ventas.xlsx");
    testsupport::writeBytes(target, "anterior");
    // The third record fails to be read; the database has reported it.
    db.add("select falla", {{"Kilos", adNumeric}}, {{1.0}, {2.0}, {3.0}, {4.0}}, 3);
    for (const bool preview : {false, true}) {
        const auto module = ExportarExcelPorRS(db, "select falla", preview, "", "", target, nullptr,
                                               0, "Kilos", env);
        EXPECT_EQ(module.status, Status::ReadFailed) << preview;
        EXPECT_EQ(module.records, 2) << preview;
        EXPECT_TRUE(module.path.isEmpty()) << preview;
    }
    RecordingHost host;
    const auto own = ExportarExcelPorRsOSCX(db, "select falla", false, "", "", target, nullptr, 0,
                                            "Kilos", host, env);
    EXPECT_EQ(own.status, Status::ReadFailed);
    EXPECT_EQ(own.records, 2);
    EXPECT_EQ(host.cmdCancel, QList<bool>({true, false}));
    EXPECT_EQ(host.picture.visibility, QList<bool>({true, false}));
    // The progress window was closed; nothing replaced, nothing handed to the opener, no
    // temporary file left beside the target.
    ASSERT_FALSE(display.calls.isEmpty());
    EXPECT_EQ(display.calls.last(), "cerrar");
    EXPECT_EQ(testsupport::readBytes(target), "anterior");
    EXPECT_TRUE(opener->opened.isEmpty());
    const QDir folder = QFileInfo(target).absoluteDir();
    EXPECT_EQ(folder.entryList({".ventas.xlsx.*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(ExcelExport, CancelInTheProgressWindowKeepsTheRowsWrittenAndWritesNoTotals)
{
    using namespace ado;
    db.add("select c", {{"A", adInteger}, {"B", adInteger}}, {{1, 2}, {3, 4}, {5, 6}});
    // Two reports per cell: the fifth report is before the first cell of the second record.
    display.cancelAfter = 5;
    const auto result = ExportarExcelPorRS(db, "select c", true, "", "", "", nullptr, 0, "A", env);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(display.calls, QStringList({"inicio:Exportando a Excel:1", "cerrar"}));
    EXPECT_EQ(display.lines.first(),
              QStringList({"Exportando a Excel", "Espere Por Favor", "1 de 3"}));
    const auto book = opened(result);
    EXPECT_DOUBLE_EQ(book.cell("A2").number(), 1);
    EXPECT_DOUBLE_EQ(book.cell("B2").number(), 2);
    EXPECT_FALSE(book.has("A3"));
    EXPECT_FALSE(book.has("A4"));
}

TEST_F(ExcelExport, WithAProgressIntervalTheProgressShowsAtTheFirstAndLastCellsOnly)
{
    using namespace ado;
    env.progressEvery = 60'000; // longer than any of these exports
    db.add("select c", {{"A", adInteger}, {"B", adInteger}}, {{1, 2}, {3, 4}, {5, 6}});
    auto result = ExportarExcelPorRS(db, "select c", true, "", "", "", nullptr, 0, "A", env);
    EXPECT_FALSE(result.cancelled);
    // Before and after the first cell, before and after the last one.
    const QStringList first = {"Exportando a Excel", "Espere Por Favor", "1 de 3"};
    const QStringList last = {"Exportando a Excel", "Espere Por Favor", "3 de 3"};
    EXPECT_EQ(display.lines, QList<QStringList>({first, first, last, last}));
    auto book = opened(result);
    EXPECT_DOUBLE_EQ(book.cell("B4").number(), 6);
    EXPECT_EQ(book.cell("A5").text(), "=SUM(A2:A4)");

    // A cancel is looked at where the progress is shown: here at the first cell.
    display.lines.clear();
    display.cancelAfter = 1;
    result = ExportarExcelPorRS(db, "select c", true, "", "", "", nullptr, 0, "A", env);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.records, 0);
    EXPECT_EQ(display.lines.size(), 1);

    // The grid export likewise, and a picture box.
    display.lines.clear();
    display.cancelAfter = -1;
    TableGrid grid({900, 900}, {{"Uno", "Dos"}, {"1", "2"}, {"3", "4"}, {"5", "6"}});
    ExportaExcelHFlexGrid(grid, true, "", "", -1, -1, -1, env);
    EXPECT_EQ(display.lines.size(), 2);
    EXPECT_EQ(display.lines.last().value(2), "3 de 3");
    RecordingPicture picture;
    ExportarExcelPorRS(db, "select c", true, "Stock", "", "", &picture, 0, "", env);
    EXPECT_EQ(
        picture.texts,
        QStringList({"Stock Leidos: 1 DE 3 Avance:  33%", "Stock Leidos: 1 DE 3 Avance:  33%",
                     "Stock Leidos: 3 DE 3 Avance:  100%", "Stock Leidos: 3 DE 3 Avance:  100%"}));
}

TEST_F(ExcelExport, APictureBoxShowsTheProgressInsteadOfTheWindow)
{
    using namespace ado;
    db.add("select p", {{"A", adInteger}}, {{1}, {2}, {3}});
    RecordingPicture picture;
    const auto result =
        ExportarExcelPorRS(db, "select p", true, "Stock", "", "", &picture, 0, "", env);
    EXPECT_EQ(result.status, Status::Opened);
    EXPECT_TRUE(display.calls.isEmpty());
    EXPECT_EQ(picture.texts.size(), 6);
    EXPECT_EQ(picture.texts.first(), "Stock Leidos: 1 DE 3 Avance:  33%");
    EXPECT_EQ(picture.texts.last(), "Stock Leidos: 3 DE 3 Avance:  100%");
}

TEST_F(ExcelExport, GridCellsExportOnlyTheVisibleColumnsAndReadTheirTexts)
{
    TableGrid grid({0, 1200, -1, 30, 900}, {{"Oculta", "Importe", "Fecha", "Angosta", "Texto"},
                                            {"x", "1234,5", "15/03/2024", "y", "5/3/2024"},
                                            {"x", "0", "2024/03/16", "y", "-5"},
                                            {"x", "  abc ", "15/03/2024 10:20", "y", "texto"},
                                            {"x", "0042A", "25 de Mayo 123", "y", "0042"}});
    const auto result = ExportaExcelHFlexGrid(grid, true, "", "", 2, -1, 0, env);
    EXPECT_EQ(display.calls.first(), "inicio:Exportando a Excel:0");
    EXPECT_EQ(display.calls.last(), "cerrar");
    EXPECT_EQ(display.lines.size(), 20); // every grid cell of rows 1 to 4
    EXPECT_EQ(display.lines.last(),
              QStringList({"Exportando a Excel", "Espere Por Favor", "4 de 4"}));
    EXPECT_FALSE(opener->opened.value(0).maximized);
    const auto book = opened(result);

    EXPECT_EQ(book.cell("A1").text(), "Importe");
    EXPECT_EQ(book.cell("B1").text(), "Fecha");
    EXPECT_EQ(book.cell("C1").text(), "Texto");
    EXPECT_FALSE(book.has("D1"));
    EXPECT_DOUBLE_EQ(book.cell("A2").number(), 1234.5);
    EXPECT_EQ(book.cell("A3").type, "n");
    EXPECT_DOUBLE_EQ(book.cell("A3").number(), 0);
    EXPECT_EQ(book.cell("A4").text(), "abc");
    EXPECT_EQ(book.cell("B2").text(), "2024-03-15T00:00:00");
    EXPECT_EQ(book.cell("B2").format, "dd/mm/yyyy");
    EXPECT_EQ(book.cell("B3").text(), "2024-03-16T00:00:00");
    EXPECT_EQ(book.cell("C2").type, "s");
    EXPECT_EQ(book.cell("C2").text(), "5/3/2024");
    EXPECT_DOUBLE_EQ(book.cell("C3").number(), -5);
    EXPECT_EQ(book.cell("C4").text(), "texto");
    // A date and a date with its time in one column: each keeps its own format.
    EXPECT_EQ(book.cell("B4").text(), "2024-03-15T10:20:00");
    EXPECT_EQ(book.cell("B4").format, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(book.cell("B2").format, "dd/mm/yyyy");
    // A number only when the whole text is one, a date only when it is one.
    EXPECT_EQ(book.cell("A5").type, "s");
    EXPECT_EQ(book.cell("A5").text(), "0042A");
    EXPECT_EQ(book.cell("B5").type, "s");
    EXPECT_EQ(book.cell("B5").text(), "25 de Mayo 123");
    EXPECT_DOUBLE_EQ(book.cell("C5").number(), 42);
    // No shading in the grid export.
    EXPECT_EQ(book.cell("A3").fill, "");
}

// A date among a column's texts formats its own cell only: the numbers after it stay numbers
// in the general format, and the column has no format of its own.
TEST_F(ExcelExport, ADateInAColumnFormatsOnlyItsOwnCell)
{
    TableGrid grid({1200}, {{"Mezcla"}, {"15/03/2024"}, {"1234,5"}, {"12345678901234567890"}});
    const auto book = opened(ExportaExcelHFlexGrid(grid, true, "", "", -1, -1, -1, env));
    EXPECT_EQ(book.cell("A2").format, "dd/mm/yyyy");
    EXPECT_EQ(book.cell("A3").type, "n");
    EXPECT_DOUBLE_EQ(book.cell("A3").number(), 1234.5);
    EXPECT_EQ(book.cell("A3").format, "General");
    EXPECT_EQ(book.cell("A4").type, "n");
    EXPECT_EQ(book.cell("A4").format, "General");
    EXPECT_EQ(book.columnFormat("A"), "");
}

TEST_F(ExcelExport, GridDateColumnsAreFormattedBeforeTheDataAndWidthsFollowTheGrid)
{
    TableGrid grid({1200, -1, 1800}, {{"Uno", "Dos", "Tres"}, {"7", "8", "texto"}});
    const auto book = opened(ExportaExcelHFlexGrid(grid, true, "", "", 2, -1, -1, env));
    EXPECT_EQ(book.cell("B2").format, "d/m/yyyy;@");
    EXPECT_EQ(book.cell("A2").format, "General");
    EXPECT_NEAR(book.width("A"), 1200 / 90.0, 1);
    EXPECT_LT(book.width("B"), 10); // the default width
    EXPECT_NEAR(book.width("C"), 20, 1);
}

TEST_F(ExcelExport, OwnExportComparesNamesWithoutCaseAndSumsFromTheFirstDataRow)
{
    using namespace ado;
    RecordingHost host;
    host.cancelled = true; // left set by an earlier cancel: cleared when the export starts
    db.add("select g", {{"id", adInteger}, {"Kilos", adNumeric}, {"fhultimocosto", adDBTimeStamp}},
           {{1, 10.0, kAfternoon}, {2, 15.5, kAfternoon}});
    const auto result = ExportarExcelPorRsOSCX(db, "select g", true, "", "", "", nullptr, 0,
                                               "KILOS, Kilos", host, env);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(host.cmdCancel, QList<bool>({true, false}));
    EXPECT_EQ(host.pbar, QList<bool>({false}));
    EXPECT_EQ(host.picture.visibility, QList<bool>({true, false}));
    EXPECT_EQ(host.picture.texts.first(), " Leidos: 1 DE 2 Avance:  50%");
    EXPECT_TRUE(display.calls.isEmpty());
    EXPECT_FALSE(opener->opened.value(0).maximized);

    const auto book = opened(result);
    EXPECT_EQ(book.cell("A1").text(), "Kilos");
    EXPECT_EQ(book.cell("B1").text(), "fhultimocosto");
    EXPECT_EQ(book.cell("B2").text(), "2024-03-15T00:00:00");
    EXPECT_EQ(book.cell("B2").format, "dd/mm/yyyy");
    // "KILOS" matches without regard to case; " Kilos" keeps its blank and matches nothing.
    EXPECT_EQ(book.cell("A4").text(), "=SUM(A2:A3)");
    EXPECT_DOUBLE_EQ(book.cell("A4").cached.toDouble(), 25.5);
    EXPECT_FALSE(book.has("B4"));
}

TEST_F(ExcelExport, OwnExportTitleTakesTheComputersDateAndCancelStopsAtTheNextCell)
{
    using namespace ado;
    RecordingHost host;
    host.cancelAfterDraws = 4; // pressed as the second cell is written
    db.add("select g", {{"A", adInteger}, {"B", adInteger}}, {{1, 2}, {3, 4}, {5, 6}});
    const QString target = testsupport::inProgramFolder("propio.xlsx");
    const auto result = ExportarExcelPorRsOSCX(db, "select g", false, "Lista", "", target, nullptr,
                                               0, "A", host, env);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.status, Status::Saved);
    EXPECT_EQ(host.picture.texts.last().toStdString(), "Lista *** CANCELADO ***  67%");
    EXPECT_TRUE(host.picture.visible); // the cancel caption stays in view
    EXPECT_EQ(host.cmdCancel, QList<bool>({true, false}));

    const auto book = readback::readWorkbook(target);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // Two columns: the title in column 2 and the date beside it, not over it.
    EXPECT_EQ(book.cell("B1").text(), "Lista");
    EXPECT_EQ(book.cell("C1").text(), QDate::currentDate().toString("dd/MM"));
    EXPECT_DOUBLE_EQ(book.cell("A3").number(), 1);
    EXPECT_DOUBLE_EQ(book.cell("B3").number(), 2);
    EXPECT_FALSE(book.has("A4"));
    EXPECT_FALSE(book.has("A5"));
    EXPECT_EQ(book.cell("A2").text(), "A"); // the header row after the title
}

TEST(ExportProgressBar, DrawsTheCaptionAndFillsTheBarToThePercentage)
{
    struct Case {
        double percent;
        const char* text;
    } cases[] = {{0, "Cap %"}, {33.3, "Cap 33%"}, {66.5, "Cap 67%"}, {100, "Cap 100%"}};
    for (const Case& c : cases)
        EXPECT_EQ(progressText(c.percent, "Cap"), QString::fromUtf8(c.text));

    RecordingPicture box;
    ProgressBar(box, 50, 255, "Cap");
    ASSERT_EQ(box.texts, QStringList({"Cap 50%"}));
    EXPECT_EQ(box.last.size(), QSize(300, 20));
    EXPECT_EQ(box.last.pixelColor(2, 1), QColor(255, 0, 0));       // the bar, in red
    EXPECT_EQ(box.last.pixelColor(297, 1), QColor(255, 255, 255)); // past it, white
}
