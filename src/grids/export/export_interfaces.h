// What the spreadsheet exporters read and drive, as small interfaces: the grid whose cells are
// exported, the rows of a statement (the recordset), the progress window, the picture box a
// progress bar is drawn in, and the grid control that hosts its own export.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>
#include <memory>

namespace grids
{

// The cells of a flex grid as the grid-cells export reads them.
class GridCells
{
  public:
    virtual ~GridCells() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    // In twips; -1 for the default width.
    virtual int ColWidth(int col) const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
    // The value a cell's text shows, where the grid keeps it: a number, a date or a text, written
    // as such. Invalid for a cell that holds only its text, which is read from the text.
    virtual QVariant ValueMatrix(int row, int col) const
    {
        Q_UNUSED(row);
        Q_UNUSED(col);
        return {};
    }
    // The number format under which a cell holding a value shows as in the grid ("" general).
    virtual QString FormatMatrix(int row, int col) const
    {
        Q_UNUSED(row);
        Q_UNUSED(col);
        return {};
    }
};

// The rows of an opened statement, read forward (a forward-only, read-only recordset).
class RowSource
{
  public:
    virtual ~RowSource() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual int fieldType(int field) const = 0;   // ADO type code
    virtual int definedSize(int field) const = 0; // the field's declared size
    // The current record's value; Null is an invalid (or null) QVariant, distinct from "".
    virtual QVariant value(int field) const = 0;
    virtual bool eof() const = 0;
    virtual void moveNext() = 0;
    virtual int recordCount() const = 0;
    // 1-based position of the current record.
    virtual int absolutePosition() const = 0;
    // Whether the rows ended in a failure of the database (already reported), not at their end.
    virtual bool failed() const { return false; }
};

// Opens statements on the main database object (`gDB.AbrirRecordset`: forward-only, read-only,
// with the Oracle rewrite). Nothing when the statement failed to open; the database object has
// then shown its own error box.
class QuerySource
{
  public:
    virtual ~QuerySource() = default;
    virtual std::unique_ptr<RowSource> open(const QString& sql) = 0;
    // The same for a reader of every record once, in order: where the database can, the records
    // come from it as they are read instead of all at the open, so that memory does not grow
    // with them. A failure part-way is reported, and the rows end as failed().
    virtual std::unique_ptr<RowSource> openForward(const QString& sql) { return open(sql); }
};

// The progress window `gDisplay` (`Dll_Display`).
class ProgressDisplay
{
  public:
    virtual ~ProgressDisplay() = default;
    virtual void CartelInicio(const QString& title, int cancel) = 0;
    // Shows the three lines; sets `cancelled` when the operator pressed its cancel button.
    virtual void CartelMostrar(bool& cancelled, const QString& line1, const QString& line2,
                               const QString& line3) = 0;
    virtual void CartelCerrar() = 0;
};

// A picture box a progress bar is drawn in.
class PictureBox
{
  public:
    virtual ~PictureBox() = default;
    virtual QSize size() const = 0; // pixels
    // The box's new picture, and the text drawn on it.
    virtual void setPicture(const QImage& picture, const QString& text) = 0;
    virtual void setVisible(bool visible) = 0;
};

// The grid control around its own export: its picture box, its cancel button "Cancelar
// carga...", its progress bar and its cancel flag, which the cancel button sets.
class OwnExportHost
{
  public:
    virtual ~OwnExportHost() = default;
    virtual PictureBox& PicMsg() = 0;
    virtual void setCmdCancelVisible(bool visible) = 0;
    virtual void setPbarVisible(bool visible) = 0;
    virtual bool CargaCancelada() const = 0;
    virtual void setCargaCancelada(bool cancelled) = 0;
};

} // namespace grids
