// The workbook model that stands in for the spreadsheet application the exporters used to drive:
// sheets of cells with values, per-cell number formats, fonts, fills and borders, whole-column
// formats and widths, formulas, and saving as a real .xlsx file (written with libxlsxwriter).
// A workbook may also be written while it is filled, row after row, so that its memory does not
// grow with its rows.
#pragma once

#include "platform/spreadsheet/value_reading.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace spreadsheet
{

using Rgb = quint32; // 0xRRGGBB

// The colour of an index of the spreadsheet's default palette (what Interior.ColorIndex takes);
// nothing for 0 (no fill) and for indexes the palette does not hold.
std::optional<Rgb> paletteColor(int index);
// A colour in the window toolkit's 0xBBGGRR notation (255 is red) as 0xRRGGBB.
Rgb fromBgr(quint32 bgr);

// The spreadsheet's limits.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr double kMaxColumnWidth = 255;

// Font, fill and border of one cell.
struct CellStyle {
    bool bold = false;
    double fontSize = 0; // 0: the sheet's standard size
    std::optional<Rgb> fontColor;
    std::optional<Rgb> fill;
    bool border = false; // a continuous thin line on every edge
    bool operator==(const CellStyle&) const = default;
};

struct Cell {
    enum class Kind : quint8 { Empty, Number, Text, Date, Boolean, Formula };
    Kind kind = Kind::Empty;
    quint16 numberFormat = 0; // the cell's own format: an index in the sheet's table, 0 none
    qint32 formatTick = -1;   // when the own format was set, against column format changes
    quint64 style = 0;        // CellStyle, packed
    double number = 0;        // number, date serial, boolean (0/1) or the formula's result
    QString text;             // text, or the formula
};

class Workbook;
class BookWriter;

// How a number format shows numbers, enough to tell how many characters it takes (the writer's
// estimate of a fitted column's width).
struct NumberShape {
    bool date = false;
    int dateLength = 0;
    bool fixed = false; // a "0" or "#" pattern
    int decimals = 0;
    double scale = 1; // 10 to the decimals
    bool grouping = false;
};

// One worksheet. Rows and columns count from 1, as the automation did.
//
// In a workbook written while it is filled (Workbook::streamed) a sheet keeps only the row last
// written to: writing to a row below it hands every row above to the file, finished. A row
// handed over can no longer be written or read (writing to it does nothing and returns false),
// a whole-column format reaches only the rows still kept and those written later, and a formula
// gets the result it is given.
class Sheet
{
  public:
    Sheet(QString name, const Separators& separators);

    QString name() const { return name_; }

    // Cells(row, column) = value. A null (or invalid) value empties the cell and keeps its
    // formats. A text is stored as the number or the date it reads as, unless the cell's number
    // format is "@" (text); numbers and dates are stored as such. False when the cell lies
    // outside the sheet (nothing is written).
    bool setValue(int row, int column, const QVariant& value);
    bool setText(int row, int column, const QString& text);
    bool setNumber(int row, int column, double number);
    // A date cell keeps `format` as its own number format: later whole-column formats do not
    // change it, so a column mixing dates and dates with times shows each as written.
    bool setDate(int row, int column, const DateValue& value, const QString& format);
    // A formula ("=SUM(B3:B9)"); its result is computed when the workbook is saved and stored
    // with it, so viewers that do not recalculate still show it.
    bool setFormula(int row, int column, const QString& formula);
    // A formula with its result given, as a sheet written while it is filled needs it.
    bool setFormula(int row, int column, const QString& formula, double result);

    // Cells(row, column).NumberFormat.
    void setNumberFormat(int row, int column, const QString& format);
    // Columns(column).NumberFormat: every cell of the column already written takes the format
    // (date cells keep their own), and so does every cell written later without a format of its
    // own.
    void setColumnNumberFormat(int column, const QString& format);

    // A number format registered in the sheet's table, for writers that set the same formats on
    // many cells: the calls below do what the ones above do with the format's text.
    using FormatId = quint16;
    FormatId formatId(const QString& format) { return formatIndex(format); }
    bool setDate(int row, int column, const DateValue& value, FormatId format);
    void setNumberFormat(int row, int column, FormatId format);
    void setColumnNumberFormat(int column, FormatId format);

    void setBold(int row, int column, bool bold);
    void setFontColor(int row, int column, Rgb color);
    void setFontSize(int row, int column, double points);
    void setFill(int row, int column, std::optional<Rgb> color);
    void setBorder(int row, int column, bool border);
    // Cells.Font.Size: the size of every cell without a size of its own.
    void setStandardFontSize(double points);

    // Columns(column).ColumnWidth in characters of the standard font: clamped to 0..255; a
    // negative width restores the default.
    void setColumnWidth(int column, double width);
    // Fit every column to its contents. Measuring happens once, when the workbook is saved,
    // and replaces the widths of the columns that hold something.
    void fitColumns() { fitColumns_ = true; }

    // What was written.
    int rowCount() const { return base_ + int(rows_.size()); }
    int columnCount() const;
    const Cell* cell(int row, int column) const;
    // The number format in force for the cell: its own, or its column's ("" for General).
    QString numberFormat(int row, int column) const;
    CellStyle style(int row, int column) const;
    // The column's width; nothing for the default width.
    std::optional<double> columnWidth(int column) const;
    bool fitsColumns() const { return fitColumns_; }
    double standardFontSize() const { return standardFontSize_; }
    // The result of a formula over this sheet's cells as written now: SUM of the numbers and
    // dates of cells and ranges (other formulas are not summed); 0 for any other formula.
    double evaluate(const QString& formula) const;

  private:
    friend class Workbook;
    friend class BookWriter;
    struct Column {
        double width = -1; // negative: default
        quint16 numberFormat = 0;
        qint32 formatTick = -1;
    };

    Cell* at(int row, int column);
    Column& columnAt(int column);
    const Column* columnOf(int column) const;
    quint16 formatIndex(const QString& format);
    quint16 effectiveFormat(const Cell& cell, int column) const;
    void setOwnFormat(Cell& cell, quint16 format);
    template <typename Change> void updateStyle(int row, int column, const Change& change);
    // The format a date written without one gets: the one in force when it is a date format.
    quint16 dateFormatFor(const Cell& cell, int column, const DateValue& value);
    const NumberShape& shapeOfFormat(quint16 format) const;
    // Width estimates for the fitted columns, by column index from 0.
    std::vector<double> fittedWidths() const;
    // The width one cell of column `column` asks for; negative for an empty cell.
    double fittedWidth(const Cell& cell, int column) const;
    // A streamed sheet hands its rows above `row` to the writer.
    void handOverBefore(int row);
    void handOverAll() { handOverBefore(base_ + int(rows_.size()) + 1); }

    QString name_;
    Separators separators_;
    std::vector<std::vector<Cell>> rows_;
    size_t widestRow_ = 0; // cells in the longest row: a new row is given room for as many
    std::vector<Column> columns_;
    QStringList formats_{QString()};
    mutable std::vector<NumberShape> shapes_; // by format index, read when first measured
    QHash<QString, quint16> formatIndexes_;
    qint32 tick_ = 0;
    double standardFontSize_ = 11;
    bool fitColumns_ = false;
    // Streamed: the writer, the rows handed over (rows_[0] is row base_ + 1), the widths their
    // cells asked for, and the formula results given.
    BookWriter* writer_ = nullptr;
    void* worksheet_ = nullptr;
    int base_ = 0;
    std::vector<double> fitted_;
    QHash<quint64, double> results_; // by row << 16 | column
};

// Whether a number format shows a date or a time.
bool isDateFormat(const QString& format);

struct SaveResult {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

// A workbook of sheets named "Hoja1", "Hoja2"… The first sheet is the active one.
class Workbook
{
  public:
    explicit Workbook(int sheetCount = 1, const Separators& separators = Separators());
    ~Workbook();

    // A workbook written to `path` while it is filled (libxlsxwriter's constant-memory mode),
    // into a temporary file beside it that `close` puts in its place; a failure to begin shows
    // at `close`, and what is written meanwhile is dropped.
    static std::unique_ptr<Workbook> streamed(const QString& path, int sheetCount = 1,
                                              const Separators& separators = Separators());
    bool isStreamed() const { return writer_ != nullptr; }
    // The streamed workbook finished: its last rows and its column widths written, the file put
    // in the place of the path. An existing file there is untouched when it fails.
    SaveResult close();

    int sheetCount() const { return int(sheets_.size()); }
    // A sheet by its 1-based index.
    Sheet& sheet(int index) { return *sheets_.at(index - 1); }
    const Sheet& sheet(int index) const { return *sheets_.at(index - 1); }
    Sheet& activeSheet() { return sheet(1); }

    // Writes the workbook as .xlsx into a temporary file beside `path` and then puts it in the
    // place of `path` in one step, so a failed save leaves an existing file untouched. A streamed
    // workbook is closed instead.
    SaveResult save(const QString& path) const;

  private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::unique_ptr<BookWriter> writer_;
};

} // namespace spreadsheet
