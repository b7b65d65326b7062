// The engine the three spreadsheet exports share: a new two-sheet workbook, the title and header
// rows, the cell of one value with its format, the totals row, and the ending (saved to a file,
// or saved under a new temporary name and handed to the opener service to look at and print).
// The workbook is written to its file while its rows are written, so that an export of any
// number of rows holds one row in memory. The rules where the module exporter and the grid's
// own export differ come as options.
#pragma once

#include "grids/export/export_interfaces.h"
#include "platform/spreadsheet/workbook.h"

#include <QDate>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace grids
{

// The column letters of a 0-based column index used in total formulas: 0 "A", 25 "Z", 26 "AA",
// 51 "AZ", and on past AZ with real letters (52 "BA"); empty for a negative index.
QString LetraColumna(int index);

// Where the module exporter and the grid's own export differ.
struct ExportRules {
    // How "ID", "FhUltimoCosto" and the totals list are compared with field names.
    Qt::CaseSensitivity names = Qt::CaseSensitive;
    // The first title's date: the database server's (module) or the computer's (own export).
    bool serverDateInTitle = true;
    // The module exporter maximizes the viewer after the preview.
    bool maximizeAfterPreview = true;

    static ExportRules module() { return {Qt::CaseSensitive, true, true}; }
    static ExportRules ownExport() { return {Qt::CaseInsensitive, false, false}; }
};

// What the exports need of the rest of the program, filled at start-up.
struct ExportEnvironment {
    // The regional separators numbers are read with.
    spreadsheet::Separators separators;
    // `Funciones.ValorMoneda`; empty: the number a text holds, read with the separators.
    std::function<double(const QString&)> valorMoneda;
    // `FechaServidor`; empty: the computer's date.
    std::function<QDate()> fechaServidor;
    // `gDisplay`; nothing: no progress window.
    ProgressDisplay* display = nullptr;
    // Where looked-at workbooks are saved; empty: the system's temporary folder.
    QString tempFolder;
    // How often, in milliseconds, the rows' walk shows its progress, lets window events run and
    // looks at the cancel: at the first cell, at the first cell after each interval and at the
    // last cell. 0: at every cell.
    int progressEvery = 0;
};

// The progress interval of the running program: as often as a person can follow.
constexpr int kProgressEvery = 40;

struct ExportResult {
    enum class Status {
        Opened,       // saved under a new temporary name and handed to the opener
        Saved,        // saved under the file name given
        NotOpened,    // the statement failed to open (the database object reported it)
        NoRows,       // the statement returned no record: no workbook
        SaveFailed,   // the workbook could not be saved; an existing file is untouched
        ViewerFailed, // saved, but the opener could not hand it over
        ReadFailed,   // the records failed part-way (the database object reported it): no
                      // workbook, an existing file untouched
    };
    Status status = Status::Opened;
    QString path;  // the workbook written
    QString error; // why it failed
    int records = 0;
    bool cancelled = false;
};

// One export in progress.
class WorkbookExport
{
  public:
    WorkbookExport(const ExportRules& rules, const ExportEnvironment& environment);

    void setTitles(const QString& titulo, const QString& titulo1);
    // Where the workbook will go: to `nombre` when asked to (no preview and a name; ".xlsx"
    // added when it has no extension), else under a new temporary name handed to the opener.
    // Before AbrirExcel.
    void setDestination(bool toFile, const QString& nombre);
    // A new workbook, written to its destination as it is filled; a sheet count of 0 becomes 2.
    void AbrirExcel(int& cantHojas);
    // Titles, the header row with one caption per column and the column widths (in twips,
    // divided by 90); `filaExcel` becomes the header row.
    void EncabezadoExcel(const QStringList& captions, const QList<int>& widths);
    int filaExcel() const { return filaExcel_; }
    spreadsheet::Sheet& sheet() { return book_->activeSheet(); }

    // `Funciones.ValorMoneda` of a text.
    double valorMoneda(const QString& text) const;
    // Whether a field name is the one named, compared as the rules say.
    bool sameName(const QString& fieldName, const QString& name) const;

    // The cell of a record's field of the given type: numbers, texts and dates with their
    // formats. `dateOnly` for the field whose dates are written without their time of day
    // ("FhUltimoCosto").
    void writeField(int row, int column, const QVariant& value, int type, bool dateOnly);
    // The cell of a grid text.
    void writeGridText(int row, int column, const QString& text);
    // The cell of a value a grid keeps beside its text: a number with `format`, a date with
    // `format` (or the format its value asks for), a text as it stands; Null an empty cell.
    void writeValue(int row, int column, const QVariant& value, const QString& format);
    // A date cell with the format its value asks for (or `format` when one is given); the
    // sheet's columns are fitted. The cell's format is its own: its column is never formatted.
    void writeDate(int row, int column, spreadsheet::DateValue value, bool dateOnly,
                   const QString& format = {});

    // The bold SUM of each column whose name is in the list ("," between names, not trimmed),
    // from the row after the header to `lastRow`, with the sum of the numbers and dates written
    // there as its result. `names` are the written columns' names.
    void writeTotals(int row, int lastRow, const QString& camposTotaliza, const QStringList& names);

    // Finishes the workbook at its destination, and hands a temporary one to the opener. A failed
    // save (an existing file is then untouched), or a workbook the opener could not hand over, is
    // shown to the operator.
    ExportResult finish(bool maximize);

    // Lets pending window events run, at most every few milliseconds.
    void letEventsRun();
    // Whether the progress is due at this cell (`progressEvery`); `last` for the walk's last
    // cell, whose progress is always shown.
    bool progressDue(bool last);

  private:
    // Adds a data cell just written to its column's sum.
    void tally(int row, int column);
    void writeFieldCell(int row, int column, const QVariant& value, int type, bool dateOnly);
    void writeGridTextCell(int row, int column, const QString& text);
    void writeValueCell(int row, int column, const QVariant& value, const QString& format);

    ExportRules rules_;
    ExportEnvironment environment_;
    bool toFile_ = false;
    QString path_;
    std::unique_ptr<spreadsheet::Workbook> book_;
    std::vector<double> sums_; // the numbers and dates of the data rows, by column from 1
    QString elTitulo_, elTitulo1_;
    QDate tituloFecha_; // the date beside the first title
    int filaExcel_ = 1;
    QElapsedTimer events_;
    QElapsedTimer progress_;
    int cellsUnlooked_ = 0; // cells since the progress clock was last read

    // The cell formats the exports write, registered once in the active sheet.
    struct Formats {
        spreadsheet::Sheet::FormatId date, time, dateTime, amount, text;
    };
    const Formats& formatsOf();
    Formats formats_{};
    const spreadsheet::Sheet* formatsSheet_ = nullptr;
};

} // namespace grids
