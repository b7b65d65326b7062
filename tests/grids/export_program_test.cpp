// The exports wired to the running program: statements exported through gDB on a real embedded
// database and read back with openpyxl, the progress window gDisplay with and without its
// cancel button, the program's environment, and a target file kept when an export fails.
#include "core/datos/comunes.h"
#include "core/db_dll_fixture.h"
#include "core/utilidades/globales.h"
#include "grids/control/flex_grid_cells.h"
#include "grids/export/program_export.h"
#include "grids/export_fixtures.h"
#include "platform/grid/flex_grid.h"
#include "platform/lang/lang.h"
#include "platform/spreadsheet/file_opener.h"
#include "platform/spreadsheet/value_reading.h"
#include "platform/spreadsheet_readback.h"
#include "session/display/dll_display.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

using namespace grids;
using Status = ExportResult::Status;

namespace
{

class ProgramExport : public dbdlltest::BaseDatos
{
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        abrirPrincipal();
        ado::Connection cn;
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =planta;UId=sa;Pwd=x;")
                    .arg(dbdlltest::servidorEmbebido()));
        cn.Execute("CREATE TABLE X_VENTAS (ID int NOT NULL PRIMARY KEY, ARTICULO varchar(20), "
                   "KILOS decimal(12,2), CAJAS int, FECHA datetime)");
        for (int i = 1; i <= 40; ++i) {
            cn.Execute(QStringLiteral("INSERT INTO X_VENTAS (ID, ARTICULO, KILOS, CAJAS, FECHA) "
                                      "VALUES (%1, 'Art %1', %1.25, %2, '2024-03-%3 00:00:00')")
                           .arg(i)
                           .arg(i * 2)
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        }
    }

    exportfixtures::RecordedOpener opener;
};

// Watches the program's progress window while an export runs (a zero timer fires whenever the
// export lets events run): whether its cancel button was shown, the last lines it showed, and
// a press of the cancel button at the given tick. A slow watcher lets the progress interval
// pass at every tick, so the export shows its progress again at its next cell, as on a long
// export.
class DisplayWatcher
{
  public:
    explicit DisplayWatcher(int pressAt = 0, bool slow = false) : pressAt_(pressAt), slow_(slow)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(0);
    }

    int ticks = 0;
    bool cancelShown = false;
    QStringList lines;

  private:
    void tick()
    {
        Lbf_CtrlDisplay* window = gDisplay().ventana();
        if (!window || !window->isVisible())
            return;
        ++ticks;
        cancelShown = cancelShown || window->CmdDisplayCancelar->isVisible();
        lines.clear();
        for (QLabel* label : window->LblCtrol)
            lines.append(label->text());
        if (ticks == pressAt_)
            window->CmdDisplayCancelar->click();
        if (slow_)
            QThread::msleep(kProgressEvery + 5);
    }

    int pressAt_;
    bool slow_;
    QTimer timer_;
};

} // namespace

TEST_F(ProgramExport, AStatementThroughGDbStandsUnderItsCaptionsWithSumsAndDates)
{
    const QString target = testsupport::inProgramFolder("ventas.xlsx");
    DisplayWatcher watcher;
    const ExportResult result =
        ExportarExcelPorRS("SELECT ID, ARTICULO, KILOS, CAJAS, FECHA FROM X_VENTAS ORDER BY ID",
                           false, "Ventas", "Marzo", target, nullptr, 0, "KILOS,CAJAS");
    ASSERT_EQ(result.status, Status::Saved) << result.error.toStdString();
    EXPECT_EQ(result.records, 40);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(opener->opened.isEmpty());
    // The progress window offered its cancel button and counted the records; it is closed.
    EXPECT_TRUE(watcher.cancelShown);
    EXPECT_EQ(watcher.lines.value(0), "Exportando a Excel");
    EXPECT_EQ(watcher.lines.value(1), "Espere Por Favor");
    EXPECT_TRUE(watcher.lines.value(2).endsWith(" de 40")) << watcher.lines.value(2).toStdString();
    EXPECT_EQ(gDisplay().ventana(), nullptr);

    const auto book = readback::readWorkbook(target);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // Titles: the first with the server's date in the last column, then the second.
    EXPECT_EQ(book.cell("B1").text(), "Ventas");
    EXPECT_EQ(book.cell("D1").text(), core::FechaServidor().date().toString("dd/MM"));
    EXPECT_EQ(book.cell("A2").text(), "Marzo");
    // The header without ID, each caption over its own values.
    EXPECT_EQ(book.cell("A3").text(), "ARTICULO");
    EXPECT_EQ(book.cell("B3").text(), "KILOS");
    EXPECT_EQ(book.cell("C3").text(), "CAJAS");
    EXPECT_EQ(book.cell("D3").text(), "FECHA");
    EXPECT_FALSE(book.has("E3"));
    EXPECT_EQ(book.cell("A4").text(), "Art 1");
    EXPECT_DOUBLE_EQ(book.cell("B4").number(), 1.25);
    EXPECT_DOUBLE_EQ(book.cell("C4").number(), 2);
    EXPECT_EQ(book.cell("A43").text(), "Art 40");
    EXPECT_DOUBLE_EQ(book.cell("B43").number(), 40.25);
    // Dates at midnight are dates, with their own day.
    const auto fecha = book.cell("D4");
    EXPECT_TRUE(fecha.type == "datetime" || fecha.type == "date") << fecha.type.toStdString();
    EXPECT_TRUE(fecha.value.toString().startsWith("2024-03-02"))
        << fecha.value.toString().toStdString();
    EXPECT_EQ(fecha.format, "dd/mm/yyyy");
    EXPECT_TRUE(book.cell("D31").value.toString().startsWith("2024-03-01"));
    // The sums of the named columns, after the last record.
    EXPECT_EQ(book.cell("B44").text(), "=SUM(B4:B43)");
    EXPECT_DOUBLE_EQ(book.cell("B44").cached.toDouble(), 40 * 41 / 2 + 40 * 0.25);
    EXPECT_EQ(book.cell("C44").text(), "=SUM(C4:C43)");
    EXPECT_DOUBLE_EQ(book.cell("C44").cached.toDouble(), 40 * 41);
    EXPECT_FALSE(book.has("A44"));
    EXPECT_FALSE(book.has("D44"));
}

TEST_F(ProgramExport, CancelInTheProgressWindowStopsTheQueryExport)
{
    DisplayWatcher watcher(10, true);
    const ExportResult result =
        ExportarExcelPorRS("SELECT ARTICULO, KILOS, CAJAS FROM X_VENTAS ORDER BY ID", true, "", "",
                           "", nullptr, 0, "KILOS");
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.records, 40);
    EXPECT_EQ(gDisplay().ventana(), nullptr);
    // What was written stays, in order; no totals; the workbook still goes to the opener.
    ASSERT_EQ(result.status, Status::Opened) << result.error.toStdString();
    ASSERT_EQ(opener->opened.size(), 1);
    const auto book = readback::readWorkbook(result.path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.cell("A2").text(), "Art 1");
    const int lastRow = result.records + 2; // the row a cut record was being written in
    EXPECT_FALSE(book.has(QStringLiteral("A%1").arg(lastRow + 1)));
    for (int row = 2; row <= lastRow; ++row)
        EXPECT_NE(book.cell(QStringLiteral("B%1").arg(row)).type, "f") << row;
    QFile::remove(result.path);
}

TEST_F(ProgramExport, APictureBoxCountsTheRecordsReadThroughGDb)
{
    // The forward-only recordset still knows its record count and each record's position.
    exportfixtures::RecordingPicture picture;
    DisplayWatcher watcher;
    const ExportResult result =
        ExportarExcelPorRS("SELECT ARTICULO, CAJAS FROM X_VENTAS WHERE ID <= 4 ORDER BY ID", true,
                           "Stock", "", "", &picture, 0, "");
    ASSERT_EQ(result.status, Status::Opened) << result.error.toStdString();
    EXPECT_EQ(watcher.ticks, 0); // no progress window
    // Drawn before and after the first cell and the last, and in between as often as a person
    // can follow: not for every cell of a short export.
    EXPECT_GE(picture.texts.size(), 4);
    EXPECT_LT(picture.texts.size(), 16);
    EXPECT_EQ(picture.texts.first(), "Stock Leidos: 1 DE 4 Avance:  25%");
    EXPECT_EQ(picture.texts.last(), "Stock Leidos: 4 DE 4 Avance:  100%");
    QFile::remove(result.path);
}

TEST_F(ProgramExport, GridCellsShowProgressWithoutCancel)
{
    platform::FlexGrid grid;
    grid.setCols(2);
    grid.setRows(31);
    grid.setTextMatrix(0, 0, "Articulo");
    grid.setTextMatrix(0, 1, "Kilos");
    for (int r = 1; r < 31; ++r) {
        grid.setTextMatrix(r, 0, QStringLiteral("Art %1").arg(r));
        grid.setTextMatrix(r, 1, QStringLiteral("%1,5").arg(r));
    }
    // A press of the (hidden) cancel button does not stop this export.
    DisplayWatcher watcher(3);
    const ExportResult result =
        ExportaExcelHFlexGrid(FlexGridCells(grid), false, "", "", -1, -1, -1);
    ASSERT_EQ(result.status, Status::Opened) << result.error.toStdString();
    EXPECT_FALSE(result.cancelled);
    EXPECT_GE(watcher.ticks, 3);
    EXPECT_FALSE(watcher.cancelShown);
    EXPECT_EQ(watcher.lines.value(2), "30 de 30");
    const auto book = readback::readWorkbook(result.path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.cell("A1").text(), "Articulo");
    EXPECT_EQ(book.cell("A31").text(), "Art 30");
    EXPECT_DOUBLE_EQ(book.cell("B31").number(), 30.5);
    QFile::remove(result.path);
}

// A grid text is a number only when the program's number reader reads all of it, and a date only
// when it is one: house numbers, codes with letters and dates keep what they say.
TEST_F(ProgramExport, GridTextsAreNumbersOrDatesOnlyWhenWhole)
{
    struct Caso {
        const char* texto;
        const char* tipo; // as the workbook holds the cell
        QVariant valor;
    } casos[] = {
        {"1234,5", "n", 1234.5},
        {"1.234,5", "n", 1234.5},
        {"0042", "n", 42.0},
        {"15/03/2024", "datetime", "2024-03-15T00:00:00"},
        {"25 de Mayo 123", "s", "25 de Mayo 123"},
        {"0042A", "s", "0042A"},
        {"12 kg", "s", "12 kg"},
        {"-5", "n", -5.0}, // no amount above 0: handed over as text, which reads as a number
        {"5/3/2024", "s", "5/3/2024"},
    };
    // One column a text: a date formats its whole column.
    platform::FlexGrid grid;
    grid.setCols(int(std::size(casos)));
    grid.setRows(2);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        grid.setTextMatrix(0, i, QStringLiteral("Texto %1").arg(i));
        grid.setTextMatrix(1, i, QString::fromUtf8(casos[i].texto));
    }
    const ExportResult result =
        ExportaExcelHFlexGrid(FlexGridCells(grid), false, "", "", -1, -1, -1);
    ASSERT_EQ(result.status, Status::Opened) << result.error.toStdString();
    const auto book = readback::readWorkbook(result.path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.texto);
        const auto cell = book.cell(spreadsheet::columnName(i + 1) + QStringLiteral("2"));
        EXPECT_EQ(cell.type, QString::fromUtf8(c.tipo));
        if (cell.type == u"n") {
            EXPECT_DOUBLE_EQ(cell.number(), c.valor.toDouble());
            // The number the program itself reads from the text.
            EXPECT_DOUBLE_EQ(cell.number(),
                             core::gFunciones().ValorMoneda(QString::fromUtf8(c.texto)).toDouble());
        } else {
            EXPECT_EQ(cell.text(), c.valor.toString());
        }
    }
    QFile::remove(result.path);
}

TEST_F(ProgramExport, AFailedExportKeepsTheTargetFile)
{
    const QString target = testsupport::inProgramFolder("ventas.xlsx");
    testsupport::writeBytes(target, "anterior");

    // A statement with no record: no workbook, no progress window.
    DisplayWatcher watcher;
    EXPECT_EQ(ExportarExcelPorRS("SELECT ARTICULO FROM X_VENTAS WHERE ID < 0", false, "", "",
                                 target, nullptr, 0, "")
                  .status,
              Status::NoRows);
    // A statement the database refuses: gDB reports it in its own box.
    testsupport::dialogs().answer(ui::vbIgnore, "Ha ocurrido el Siguiente Error");
    EXPECT_EQ(
        ExportarExcelPorRS("SELECT NADA FROM X_NO_EXISTE", false, "", "", target, nullptr, 0, "")
            .status,
        Status::NotOpened);
    EXPECT_EQ(watcher.ticks, 0);
    EXPECT_EQ(testsupport::readBytes(target), "anterior");
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST(ProgramExportEnvironment, FollowsTheRegionalProfileAndTheUtilityNumberReader)
{
    struct Case {
        QChar decimal, thousands;
    } cases[] = {{',', '.'}, {'.', ','}};
    for (const Case& c : cases) {
        lang::Regional profile = lang::Regional::esAR();
        profile.decimalSeparator = c.decimal;
        profile.thousandsSeparator = c.thousands;
        lang::Regional::setForTests(profile);
        const ExportEnvironment env = programExportEnvironment();
        EXPECT_EQ(env.separators.decimal, c.decimal);
        EXPECT_EQ(env.separators.thousands, c.thousands);
        EXPECT_EQ(env.display, &programDisplay());
        EXPECT_TRUE(env.tempFolder.isEmpty());
        ASSERT_TRUE(env.valorMoneda);
        // The utility's reader takes either separator, and a text beyond the currency's range
        // is still the number it holds rather than an error.
        EXPECT_DOUBLE_EQ(env.valorMoneda("1.234,5"), 1234.5);
        EXPECT_DOUBLE_EQ(env.valorMoneda("1,234.5"), 1234.5);
        EXPECT_DOUBLE_EQ(env.valorMoneda("abc"), 0);
        EXPECT_DOUBLE_EQ(env.valorMoneda("123456789012345678901234"), 123456789012345678901234.0);
    }
    lang::Regional::setForTests(std::nullopt);
}

TEST_F(ProgramExport, ARecordThatFailsIsReportedOnceAndLeavesNoWorkbook)
{
    const QString target = testsupport::inProgramFolder("ventas.xlsx");
    testsupport::writeBytes(target, "anterior");
    DisplayWatcher watcher;
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "to the file");
        // Record 30 cannot be read (its article is no number), which the engine meets already
        // while it counts the records: gDB shows its error once, nothing is written.
        testsupport::dialogs().answer(ui::vbOK, "Ha ocurrido el Siguiente Error");
        const qsizetype shown = testsupport::dialogs().shown().size();
        const ExportResult result = ExportarExcelPorRS(
            "SELECT ID, ARTICULO, KILOS FROM X_VENTAS WHERE CONVERT(int, CASE WHEN ID < 30 "
            "THEN '1' ELSE ARTICULO END) > 0 ORDER BY ID",
            preview, "Ventas", "", target, nullptr, 0, "KILOS");
        EXPECT_EQ(result.status, Status::ReadFailed);
        EXPECT_EQ(result.records, 0);
        EXPECT_TRUE(result.path.isEmpty());
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        ASSERT_EQ(testsupport::dialogs().shown().size(), shown + 1);
        // The engine's conversion error.
        EXPECT_TRUE(testsupport::dialogs().shown().last().prompt.contains("(-2147217900)"))
            << testsupport::dialogs().shown().last().prompt.toStdString();
    }
    EXPECT_EQ(gDisplay().ventana(), nullptr);
    EXPECT_EQ(testsupport::readBytes(target), "anterior");
    EXPECT_TRUE(opener->opened.isEmpty());
    const QDir folder = QFileInfo(target).absoluteDir();
    EXPECT_EQ(folder.entryList({".ventas.xlsx.*"}, QDir::Files | QDir::Hidden).size(), 0);
}
