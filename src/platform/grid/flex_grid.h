// The flex grid the suite's windows use (box grid, similar articles, data pages): rows and
// columns of texts with fixed header rows and columns, a current cell and a selection, per-cell
// colours, bold and alignment, column widths in twips, and the control's events as signals.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <exception>
#include <vector>

namespace platform
{

// Error numbers the grid raises, with the description the suite shows for them.
enum FlexGridErrorNumber : int {
    flexErrInvalidProperty = 380, // a negative count, width or fixed count out of range
    flexErrSubscript = 381,       // a cell index outside the grid
    flexErrInvalidRow = 30009,    // a row number outside the grid
    flexErrInvalidCol = 30010,    // a column number outside the grid
    flexErrRemoveLastRow = 30015, // removing the last row that is not fixed, or a fixed row
};

class FlexGridError : public std::exception
{
  public:
    explicit FlexGridError(int number);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    int number_;
    QString description_;
    QByteArray what_;
};

// Cell alignment codes (ColAlignment, CellAlignment).
enum FlexAlignment : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9, // texts left, numbers right, both centred vertically
};

// Twips per pixel: the suite's sizes are twips at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Rows and columns are counted from 0; the first FixedRows rows and FixedCols columns are the
// fixed headers, drawn in the button face and never scrolled. Colours are 0x00BBGGRR values
// (platform/grid/ole_color.h); a cell colour 0 means the grid's standard colour for that cell.
//
// Changing the current cell, by the operator or by setting Row or Col, raises LeaveCell on the
// cell left, then EnterCell and RowColChange on the new one, as the suite's handlers expect.
// Setting Row or Col also collapses the selection onto the current cell. Only the operator's
// moves scroll the current cell into view; code scrolls with TopRow.
//
// The grid takes every key it is given (Enter and Esc included, which the suite's handlers read
// from KeyDown and KeyPress): none reaches a dialog's default or cancel button. GotFocus and
// LostFocus follow the focus between controls, not the activation of the window.
//
// With Redraw off the grid neither repaints nor recomputes its scroll range until it is turned
// on again: bulk loads set it off around their fill.
class FlexGrid : public QAbstractScrollArea
{
    Q_OBJECT
  public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Counts. Growing keeps every cell; shrinking drops the rows or columns past the new end and
    // pulls the current cell and the selection back inside. Fixed counts never exceed the counts.
    int Rows() const { return rowCount_; }
    void setRows(int rows);
    int Cols() const { return colCount_; }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);

    // Cell texts. TextArray(index) is the cell at row index / Cols, column index % Cols. Raise
    // flexErrSubscript outside the grid.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QString TextArray(int index) const;
    void setTextArray(int index, const QString& text);
    // The value a cell's text shows (a number, a date, a text), when whoever filled the cell gave
    // it; invalid for a cell that holds only its text. Writing the text alone drops the value:
    // the text no longer shows it. Raise flexErrSubscript outside the grid.
    QVariant CellValue(int row, int col) const;
    void setCell(int row, int col, const QVariant& value, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }

    // The current cell and the selection's other corner. Setting Row or Col raises
    // flexErrInvalidRow / flexErrInvalidCol outside the grid.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    int RowSel() const { return rowSel_; }
    void setRowSel(int row);
    int ColSel() const { return colSel_; }
    void setColSel(int col);

    // Formatting of the current cell.
    quint32 CellBackColor() const;
    void setCellBackColor(quint32 color);
    quint32 CellForeColor() const;
    void setCellForeColor(quint32 color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);
    // flexAlign… code; a cell without its own alignment reads its column's.
    int CellAlignment() const;
    void setCellAlignment(int alignment);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // Width in twips; -1 is the standard width, 0 hides the column. Raises flexErrInvalidCol
    // outside the grid, flexErrInvalidProperty below -1.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Every row's height, in twips.
    int RowHeight(int row) const;

    // The current cell's place and size in twips, from the grid's top left corner as it shows
    // now (scrolled cells may lie outside the grid).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // The first row shown under the fixed rows. Setting it scrolls, as far as the rows allow.
    int TopRow() const { return topRow_; }
    void setTopRow(int row);

    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);

    // A number kept with each row (0 for a new row) that no cell shows and no editing of the
    // cells changes; it moves with its row when rows are added or removed before it. Raise
    // flexErrSubscript outside the grid.
    qint32 RowData(int row) const;
    void setRowData(int row, qint32 value);

    // Empties every cell's text, value and formatting; counts, widths, row data and the current
    // cell stay.
    void Clear();
    // Adds a row holding the tab-separated texts from column 0, before row `index`, or at the end
    // when index is -1. Raises flexErrInvalidRow for another index outside 0..Rows.
    void AddItem(const QString& item, int index = -1);
    // Removes row `index`. Raises flexErrInvalidRow outside the grid, flexErrRemoveLastRow for a
    // fixed row or the last row that is not fixed.
    void RemoveItem(int index);

  signals:
    void Click();
    void DblClick();
    // Raised before the grid acts on the key; a handler that sets KeyCode to 0 stops the grid's
    // own movement.
    void KeyDown(int& KeyCode, int Shift);
    // The typed character; a handler may change it or set it to 0.
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int Shift);
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    // Button 1 left, 2 right, 4 middle; X and Y in twips from the grid's top left corner.
    void MouseDown(int Button, int Shift, float X, float Y);
    void GotFocus();
    void LostFocus();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct CellFormat {
        quint32 back = 0;
        quint32 fore = 0;
        qint8 alignment = -1; // -1: the column's
        bool bold = false;
    };
    struct RowCells {
        qint32 data = 0; // the row's RowData
        std::vector<QString> texts;
        std::vector<CellFormat> formats; // empty until a cell of the row is formatted
        std::vector<QVariant> values;    // empty until a cell of the row carries a value
    };

    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    CellFormat* formatOf(int row, int col);
    const CellFormat* formatOf(int row, int col) const;
    void moveCurrent(int row, int col);
    void userMoveTo(int row, int col, bool extend);
    void ensureVisible(int row, int col);
    int rowHeightPx() const { return rowHeightPx_; }
    int colWidthPx(int col) const;
    int colLeftPx(int col) const; // from the first column, before scrolling
    int fixedWidthPx() const;
    int fixedHeightPx() const { return fixedRows_ * rowHeightPx_; }
    int visibleScrollRows() const;
    int cellXPx(int col) const; // in the viewport, scrolled
    int cellYPx(int row) const;
    bool cellAt(const QPoint& pos, int& row, int& col) const;
    bool inSelection(int row, int col) const;
    void layoutChanged();
    void updateScrollRanges();
    void repaint();
    // Repaints the rows from..to (as far as they show), the rows of the selection, or the rows
    // from `first` to the end after rows were added there.
    void repaintRows(int from, int to);
    void repaintSelection();
    void rowsAdded(int first);
    int alignmentOf(int row, int col) const;
    // Cell texts laid out for drawing, kept from one paint to the next (flex_grid.cpp).
    class TextCache;

    std::vector<RowCells> rows_;
    std::vector<int> colWidths_; // twips, -1 standard
    std::vector<qint8> colAlignments_;
    int rowCount_ = 0;
    int colCount_ = 0;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    int rowSel_ = 1;
    int colSel_ = 1;
    int topRow_ = 1;
    bool redraw_ = true;
    bool dragging_ = false;
    bool doubleClicked_ = false;
    int rowHeightPx_ = 16;
};

} // namespace platform
