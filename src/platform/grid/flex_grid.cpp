// The flex grid: cells kept row by row (texts, and formats only for rows that have any), drawn
// by hand so that only the rows on screen cost anything, whatever the number of rows, and of
// those only the rows a change touched.
#include "platform/grid/flex_grid.h"

#include "platform/grid/key_codes.h"
#include "platform/grid/ole_color.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace platform
{

namespace
{

constexpr int kStandardWidthPx = 64; // 960 twips
constexpr int kTextMarginPx = 2;

QString describe(int number)
{
    switch (number) {
    case flexErrInvalidProperty:
        return QStringLiteral("Valor de propiedad no válido");
    case flexErrSubscript:
        return QStringLiteral("Subíndice fuera del intervalo");
    case flexErrInvalidRow:
        return QStringLiteral("Valor de fila no válido");
    case flexErrInvalidCol:
        return QStringLiteral("Valor de columna no válido");
    case flexErrRemoveLastRow:
        return QStringLiteral("No se puede quitar la última fila no fija");
    default:
        return QStringLiteral("Error de la grilla");
    }
}

// A text that "general" alignment puts to the right: a number, with "." or "," as separator.
bool looksNumeric(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    if (!ok && t.contains(u','))
        QString(t).replace(u',', u'.').toDouble(&ok);
    return ok;
}

Qt::Alignment qtAlignment(int code, bool numeric)
{
    switch (code) {
    case flexAlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case flexAlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case flexAlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case flexAlignCenterCenter:
        return Qt::AlignCenter;
    case flexAlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case flexAlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case flexAlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case flexAlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    case flexAlignGeneral:
        return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    default: // flexAlignLeftCenter
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Sets a bar's range from 0 to `maximum`. While the bar is needed both before and after (or
// neither) and its position stays inside, nothing but the range changes: the range's signal,
// on which the scroll area lays its bars and viewport out again, is then not sent (a grid that
// grows a row at a time would otherwise be laid out again for every row).
void setRange(QScrollBar* bar, int maximum)
{
    const bool onlyRange =
        bar->minimum() == 0 && (bar->maximum() > 0) == (maximum > 0) && bar->value() <= maximum;
    const QSignalBlocker quiet(onlyRange ? bar : nullptr);
    bar->setRange(0, maximum);
}

// A scroll bar that repaints only when what it shows changes. The grid sets its range at every
// row appended, and in a long grid that mostly leaves the slider where it was drawn; the bar's
// own repaint for each change costs as much as the rows painted.
//
// A vertical bar at rest is painted in bands a few dozen pixel rows tall: the raster engine
// hands a fill or a line over about a hundred rows to the thread pool, whose wake-ups cost
// several times the pixels filled. Hovered or pressed, the bar paints itself as usual, and so
// does a horizontal one (its style's drawing, cut across, would not give the same pixels).
class SteadyScrollBar : public QScrollBar
{
  public:
    SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
    {
    }

  protected:
    void sliderChange(SliderChange change) override
    {
        // A bar not on screen paints nothing: where its slider stands is asked of the style
        // only when it can be seen (its paint takes what it shows then).
        if (isVisible() && look() == shown_)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override
    {
        shown_ = look();
        if (orientation() == Qt::Horizontal || underMouse() || pressed_) {
            QScrollBar::paintEvent(event);
            return;
        }
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        // Each band is drawn whole into an image of its own size and copied (a clip would
        // change how the style draws its edges).
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        const int bands = (height() + kBandPx - 1) / kBandPx;
        for (int b = 0; b < bands; ++b) {
            const int top = b * height() / bands;
            const QRect part(0, top, width(), (b + 1) * height() / bands - top);
            if (!event->region().intersects(part))
                continue;
            QImage band(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            band.setDevicePixelRatio(ratio);
            band.fill(Qt::transparent);
            QPainter bandPainter(&band);
            bandPainter.translate(-part.topLeft());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
            bandPainter.end();
            painter.drawImage(part.topLeft(), band);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = true;
        QScrollBar::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        pressed_ = false;
        QScrollBar::mouseReleaseEvent(event);
    }

  private:
    // What the bar's paint depends on of its range and value: the slider's place and size, and
    // whether the value stands at either end or there is nothing to scroll.
    struct Look {
        QRect slider;
        bool empty = false, atMinimum = false, atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        this),
                option.minimum == option.maximum, option.sliderPosition == option.minimum,
                option.sliderPosition == option.maximum};
    }

    static constexpr int kBandPx = 64;

    Look shown_;
    bool pressed_ = false;
};

// Focus that comes or goes because the window is activated or left, or a menu pops up, stays
// where it was as far as the window's controls are concerned: no GotFocus or LostFocus.
bool movesFocus(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// The cell texts the grid has drawn, with what "general" alignment makes of each; a text drawn
// often is laid out once per font and then only its glyphs are drawn (laying a text out costs
// two to three times as much as drawing it). The first few drawings of a text are plain ones:
// a row's own texts (its number, its time) are mostly drawn once or twice, when the row comes
// and when its highlight goes. The pixels are those of QPainter::drawText in the cell's box.
// Every grid of the program shares the texts of its font: a window opened again finds them.
class FlexGrid::TextCache
{
  public:
    // The texts of grids drawn in `font` on `device`'s resolution; they go with the application.
    static TextCache& of(const QFont& font, const QPaintDevice* device)
    {
        using Caches = std::map<std::pair<QString, int>, std::unique_ptr<TextCache>>;
        static Caches* const caches = [] {
            auto* made = new Caches;
            qAddPostRoutine([] { caches->clear(); });
            return made;
        }();
        std::unique_ptr<TextCache>& cache = (*caches)[{font.key(), device->logicalDpiY()}];
        if (!cache)
            cache = std::make_unique<TextCache>(font, device);
        return *cache;
    }

    TextCache(const QFont& font, const QPaintDevice* device)
    {
        QFont bold = font;
        bold.setBold(true);
        faces_[0] = Face(font, device);
        faces_[1] = Face(bold, device);
    }

    struct Text {
        bool numeric = false; // a number: "general" alignment puts it to the right
        bool laidOut = false;
        bool plainOnly = false; // more than one plain line of left-to-right characters
        int drawn = 0;
        QStaticText glyphs;
        qreal advance = 0;
    };

    // A text of the plain or the bold face.
    const Text& text(const QString& s, bool bold)
    {
        QHash<QString, Text>& texts = texts_[bold ? 1 : 0];
        auto found = texts.find(s);
        if (found == texts.end()) {
            // A grid scrolled through many rows keeps only the texts of its recent paints.
            if (texts.size() >= kMaxTexts)
                texts.clear();
            Text t;
            t.numeric = looksNumeric(s);
            t.plainOnly = !simpleLine(s);
            found = texts.insert(s, std::move(t));
        }
        Text& t = *found;
        if (!t.laidOut && !t.plainOnly && ++t.drawn > kPlainDrawings) {
            const Face& face = faces_[bold ? 1 : 0];
            t.glyphs = QStaticText(s);
            t.glyphs.setTextFormat(Qt::PlainText);
            t.glyphs.prepare(QTransform(), face.font);
            t.advance = face.metrics.horizontalAdvance(s);
            t.laidOut = true;
        }
        return t;
    }

    // Draws a laid-out text in `box` as drawText(box, alignment | Qt::TextSingleLine) draws
    // it, clipped to the box where it does not fit; false for a text not laid out.
    bool draw(QPainter& painter, const Text& t, bool bold, const QRect& box,
              Qt::Alignment alignment) const
    {
        if (!t.laidOut)
            return false;
        const Face& face = faces_[bold ? 1 : 0];
        qreal x = box.x();
        qreal y = box.y();
        if (alignment & Qt::AlignRight)
            x += box.width() - t.advance;
        else if (alignment & Qt::AlignHCenter)
            x += (box.width() - t.advance) / 2;
        if (alignment & Qt::AlignBottom)
            y += box.height() - face.height;
        else if (alignment & Qt::AlignVCenter)
            y += (box.height() - face.height) / 2;
        if (t.advance <= box.width() && face.height <= box.height()) {
            painter.drawStaticText(QPointF(x, y), t.glyphs);
            return true;
        }
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawStaticText(QPointF(x, y), t.glyphs);
        painter.restore();
        return true;
    }

  private:
    static constexpr qsizetype kMaxTexts = 4096;
    static constexpr int kPlainDrawings = 2;

    struct Face {
        Face() : metrics(QFont()) {}
        Face(const QFont& f, const QPaintDevice* device)
            : font(f), metrics(f, device), height(metrics.height())
        {
        }
        QFont font;
        QFontMetricsF metrics;
        qreal height = 0;
    };

    // Printable characters of scripts written left to right (those before Hebrew), nothing
    // that breaks or tabs the line.
    static bool simpleLine(const QString& s)
    {
        for (const QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u >= 0x0590)
                return false;
        }
        return true;
    }

    Face faces_[2];
    QHash<QString, Text> texts_[2];
};

FlexGridError::FlexGridError(int number)
    : number_(number), description_(describe(number)), what_(description_.toUtf8())
{
}

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal, this));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setSingleStep(kStandardWidthPx / 4);
    rowHeightPx_ = std::max(16, fontMetrics().height() + 3);
    setCols(2);
    setRows(2);
}

FlexGrid::~FlexGrid() = default;

// ---- Counts ---------------------------------------------------------------------------------

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        throw FlexGridError(flexErrInvalidProperty);
    const int old = rowCount_;
    rows_.resize(std::size_t(rows));
    for (int r = old; r < rows; ++r)
        rows_[std::size_t(r)].texts.resize(std::size_t(colCount_));
    rowCount_ = rows;
    fixedRows_ = std::min(fixedRows_, rows);
    const int last = std::max(0, rows - 1);
    row_ = std::min(row_, last);
    rowSel_ = std::min(rowSel_, last);
    topRow_ = std::max(fixedRows_, std::min(topRow_, last));
    // Rows added at the end leave every row shown where it was: only the new ones are painted.
    if (rows > old && old > 0)
        rowsAdded(old);
    else
        layoutChanged();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        throw FlexGridError(flexErrInvalidProperty);
    for (RowCells& row : rows_) {
        row.texts.resize(std::size_t(cols));
        if (!row.formats.empty())
            row.formats.resize(std::size_t(cols));
        if (!row.values.empty())
            row.values.resize(std::size_t(cols));
    }
    colWidths_.resize(std::size_t(cols), -1);
    colAlignments_.resize(std::size_t(cols), qint8(flexAlignGeneral));
    colCount_ = cols;
    fixedCols_ = std::min(fixedCols_, cols);
    const int last = std::max(0, cols - 1);
    col_ = std::min(col_, last);
    colSel_ = std::min(colSel_, last);
    layoutChanged();
}

void FlexGrid::setFixedRows(int rows)
{
    if (rows < 0 || rows > rowCount_)
        throw FlexGridError(flexErrInvalidProperty);
    fixedRows_ = rows;
    if (row_ < rows && rows < rowCount_)
        row_ = rowSel_ = rows;
    layoutChanged();
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0 || cols > colCount_)
        throw FlexGridError(flexErrInvalidProperty);
    fixedCols_ = cols;
    if (col_ < cols && cols < colCount_)
        col_ = colSel_ = cols;
    layoutChanged();
}

// ---- Texts ----------------------------------------------------------------------------------

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= rowCount_)
        throw FlexGridError(flexErrInvalidRow);
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= colCount_)
        throw FlexGridError(flexErrInvalidCol);
}

void FlexGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_)
        throw FlexGridError(flexErrSubscript);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return rows_[std::size_t(row)].texts[std::size_t(col)];
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    RowCells& cells = rows_[std::size_t(row)];
    cells.texts[std::size_t(col)] = text;
    if (!cells.values.empty())
        cells.values[std::size_t(col)] = QVariant();
    repaintRows(row, row);
}

QVariant FlexGrid::CellValue(int row, int col) const
{
    checkCell(row, col);
    const RowCells& cells = rows_[std::size_t(row)];
    return cells.values.empty() ? QVariant() : cells.values[std::size_t(col)];
}

void FlexGrid::setCell(int row, int col, const QVariant& value, const QString& text)
{
    checkCell(row, col);
    RowCells& cells = rows_[std::size_t(row)];
    cells.texts[std::size_t(col)] = text;
    if (cells.values.empty() && value.isValid())
        cells.values.resize(std::size_t(colCount_));
    if (!cells.values.empty())
        cells.values[std::size_t(col)] = value;
    repaintRows(row, row);
}

QString FlexGrid::TextArray(int index) const
{
    if (colCount_ == 0 || index < 0)
        throw FlexGridError(flexErrSubscript);
    return TextMatrix(index / colCount_, index % colCount_);
}

void FlexGrid::setTextArray(int index, const QString& text)
{
    if (colCount_ == 0 || index < 0)
        throw FlexGridError(flexErrSubscript);
    setTextMatrix(index / colCount_, index % colCount_, text);
}

// ---- Current cell and selection -------------------------------------------------------------

void FlexGrid::setRow(int row)
{
    checkRow(row);
    moveCurrent(row, col_);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    moveCurrent(row_, col);
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    repaintSelection();
    rowSel_ = row;
    repaintSelection();
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    colSel_ = col;
    repaintSelection();
}

void FlexGrid::repaintSelection()
{
    repaintRows(std::min(row_, rowSel_), std::max(row_, rowSel_));
}

void FlexGrid::moveCurrent(int row, int col)
{
    repaintSelection();
    if (row != row_ || col != col_) {
        emit LeaveCell();
        row_ = row;
        col_ = col;
        rowSel_ = row;
        colSel_ = col;
        emit EnterCell();
        emit RowColChange();
    } else {
        rowSel_ = row;
        colSel_ = col;
    }
    repaintSelection();
}

bool FlexGrid::inSelection(int row, int col) const
{
    return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) &&
           col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
}

// ---- Formats --------------------------------------------------------------------------------

FlexGrid::CellFormat* FlexGrid::formatOf(int row, int col)
{
    checkCell(row, col);
    RowCells& cells = rows_[std::size_t(row)];
    if (cells.formats.empty())
        cells.formats.resize(std::size_t(colCount_));
    return &cells.formats[std::size_t(col)];
}

const FlexGrid::CellFormat* FlexGrid::formatOf(int row, int col) const
{
    checkCell(row, col);
    const RowCells& cells = rows_[std::size_t(row)];
    return cells.formats.empty() ? nullptr : &cells.formats[std::size_t(col)];
}

quint32 FlexGrid::CellBackColor() const
{
    const CellFormat* f = formatOf(row_, col_);
    return f ? f->back : 0;
}

void FlexGrid::setCellBackColor(quint32 color)
{
    formatOf(row_, col_)->back = color;
    repaintRows(row_, row_);
}

quint32 FlexGrid::CellForeColor() const
{
    const CellFormat* f = formatOf(row_, col_);
    return f ? f->fore : 0;
}

void FlexGrid::setCellForeColor(quint32 color)
{
    formatOf(row_, col_)->fore = color;
    repaintRows(row_, row_);
}

bool FlexGrid::CellFontBold() const
{
    const CellFormat* f = formatOf(row_, col_);
    return f && f->bold;
}

void FlexGrid::setCellFontBold(bool bold)
{
    formatOf(row_, col_)->bold = bold;
    repaintRows(row_, row_);
}

int FlexGrid::alignmentOf(int row, int col) const
{
    const CellFormat* f = formatOf(row, col);
    if (f && f->alignment >= 0)
        return f->alignment;
    return colAlignments_[std::size_t(col)];
}

int FlexGrid::CellAlignment() const
{
    return alignmentOf(row_, col_);
}

void FlexGrid::setCellAlignment(int alignment)
{
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        throw FlexGridError(flexErrInvalidProperty);
    formatOf(row_, col_)->alignment = qint8(alignment);
    repaintRows(row_, row_);
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return colAlignments_[std::size_t(col)];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    checkCol(col);
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        throw FlexGridError(flexErrInvalidProperty);
    colAlignments_[std::size_t(col)] = qint8(alignment);
    repaint();
}

// ---- Sizes and places -----------------------------------------------------------------------

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    return colWidths_[std::size_t(col)];
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        throw FlexGridError(flexErrInvalidProperty);
    colWidths_[std::size_t(col)] = twips;
    layoutChanged();
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    return rowHeightPx_ * kTwipsPerPixel;
}

int FlexGrid::colWidthPx(int col) const
{
    const int twips = colWidths_[std::size_t(col)];
    if (twips < 0)
        return kStandardWidthPx;
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

int FlexGrid::fixedWidthPx() const
{
    int width = 0;
    for (int c = 0; c < fixedCols_; ++c)
        width += colWidthPx(c);
    return width;
}

int FlexGrid::colLeftPx(int col) const
{
    int x = 0;
    for (int c = col < fixedCols_ ? 0 : fixedCols_; c < col; ++c)
        x += colWidthPx(c);
    return x;
}

int FlexGrid::cellXPx(int col) const
{
    if (col < fixedCols_)
        return colLeftPx(col);
    return fixedWidthPx() + colLeftPx(col) - horizontalScrollBar()->value();
}

int FlexGrid::cellYPx(int row) const
{
    if (row < fixedRows_)
        return row * rowHeightPx_;
    return fixedHeightPx() + (row - topRow_) * rowHeightPx_;
}

int FlexGrid::visibleScrollRows() const
{
    return std::max(1, (viewport()->height() - fixedHeightPx()) / rowHeightPx_);
}

int FlexGrid::CellLeft() const
{
    return (viewport()->x() + cellXPx(col_)) * kTwipsPerPixel;
}

int FlexGrid::CellTop() const
{
    return (viewport()->y() + cellYPx(row_)) * kTwipsPerPixel;
}

int FlexGrid::CellWidth() const
{
    return colCount_ == 0 ? 0 : colWidthPx(col_) * kTwipsPerPixel;
}

int FlexGrid::CellHeight() const
{
    return rowHeightPx_ * kTwipsPerPixel;
}

// ---- Scrolling and repainting ---------------------------------------------------------------

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    updateScrollRanges(); // current even while Redraw is off, or the scroll would be clamped
    verticalScrollBar()->setValue(std::max(0, row - fixedRows_));
    topRow_ = fixedRows_ + verticalScrollBar()->value();
}

void FlexGrid::setRedraw(bool on)
{
    redraw_ = on;
    if (on)
        layoutChanged();
}

void FlexGrid::layoutChanged()
{
    if (!redraw_)
        return;
    updateScrollRanges();
    viewport()->update();
}

void FlexGrid::updateScrollRanges()
{
    QScrollBar* vertical = verticalScrollBar();
    const int visibleRows = visibleScrollRows();
    const int scrollRows = std::max(0, rowCount_ - fixedRows_);
    setRange(vertical, std::max(0, scrollRows - visibleRows));
    vertical->setPageStep(visibleRows);
    topRow_ = fixedRows_ + vertical->value();

    int scrollWidth = 0;
    for (int c = fixedCols_; c < colCount_; ++c)
        scrollWidth += colWidthPx(c);
    QScrollBar* horizontal = horizontalScrollBar();
    const int viewWidth = std::max(0, viewport()->width() - fixedWidthPx());
    setRange(horizontal, std::max(0, scrollWidth - viewWidth));
    horizontal->setPageStep(std::max(1, viewWidth));
}

void FlexGrid::repaint()
{
    if (redraw_)
        viewport()->update();
}

void FlexGrid::repaintRows(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, rowCount_ - 1);
    if (!redraw_ || from > to)
        return;
    const int width = viewport()->width();
    const int height = viewport()->height();
    QRect band;
    if (from < fixedRows_)
        band = QRect(0, cellYPx(from), width,
                     (std::min(to, fixedRows_ - 1) - from + 1) * rowHeightPx_);
    // Scrolling rows above the top one are not shown.
    const int first = std::max(from, topRow_);
    if (first <= to && cellYPx(first) < height) {
        const int top = cellYPx(first);
        band |= QRect(0, top, width, std::min(height, cellYPx(to) + rowHeightPx_) - top);
    }
    if (!band.isEmpty())
        viewport()->update(band);
}

void FlexGrid::rowsAdded(int first)
{
    if (!redraw_)
        return;
    const int top = topRow_;
    updateScrollRanges();
    if (topRow_ != top)
        viewport()->update();
    else
        repaintRows(first, rowCount_ - 1);
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    topRow_ = fixedRows_ + verticalScrollBar()->value();
    if (!redraw_)
        return;
    // A vertical scroll moves the pixels of the rows that stay on screen under the fixed rows
    // and paints only the rows that come into view.
    const QRect scrolled(0, fixedHeightPx(), viewport()->width(),
                         viewport()->height() - fixedHeightPx());
    if (dx == 0 && std::abs(dy) * rowHeightPx_ < scrolled.height())
        viewport()->scroll(0, dy * rowHeightPx_, scrolled);
    else
        viewport()->update();
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutChanged();
}

void FlexGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        rowHeightPx_ = std::max(16, fontMetrics().height() + 3);
        layoutChanged();
    }
}

void FlexGrid::ensureVisible(int row, int col)
{
    if (row >= fixedRows_) {
        const int visibleRows = visibleScrollRows();
        if (row < topRow_)
            setTopRow(row);
        else if (row >= topRow_ + visibleRows)
            setTopRow(std::max(fixedRows_, row - visibleRows + 1));
    }
    if (col >= fixedCols_) {
        QScrollBar* horizontal = horizontalScrollBar();
        const int left = colLeftPx(col);
        const int right = left + colWidthPx(col);
        const int viewWidth = viewport()->width() - fixedWidthPx();
        if (left < horizontal->value())
            horizontal->setValue(left);
        else if (right > horizontal->value() + viewWidth)
            horizontal->setValue(std::min(left, right - viewWidth));
    }
}

// ---- Rows added, removed, cleared -----------------------------------------------------------

qint32 FlexGrid::RowData(int row) const
{
    if (row < 0 || row >= rowCount_)
        throw FlexGridError(flexErrSubscript);
    return rows_[std::size_t(row)].data;
}

void FlexGrid::setRowData(int row, qint32 value)
{
    if (row < 0 || row >= rowCount_)
        throw FlexGridError(flexErrSubscript);
    rows_[std::size_t(row)].data = value;
}

void FlexGrid::Clear()
{
    for (RowCells& row : rows_) {
        std::fill(row.texts.begin(), row.texts.end(), QString());
        row.formats.clear();
        row.values.clear();
    }
    repaint();
}

void FlexGrid::AddItem(const QString& item, int index)
{
    if (index == -1)
        index = rowCount_;
    if (index < 0 || index > rowCount_)
        throw FlexGridError(flexErrInvalidRow);
    RowCells row;
    row.texts.resize(std::size_t(colCount_));
    const QStringList parts = item.split(u'\t');
    for (int c = 0; c < colCount_ && c < parts.size(); ++c)
        row.texts[std::size_t(c)] = parts.at(c);
    rows_.insert(rows_.begin() + index, std::move(row));
    ++rowCount_;
    // The rows from the new one down moved a row; those above it stay as painted.
    if (rowCount_ > 1)
        rowsAdded(index);
    else
        layoutChanged();
}

void FlexGrid::RemoveItem(int index)
{
    checkRow(index);
    if (index < fixedRows_ || rowCount_ - fixedRows_ <= 1)
        throw FlexGridError(flexErrRemoveLastRow);
    rows_.erase(rows_.begin() + index);
    --rowCount_;
    row_ = std::min(row_, rowCount_ - 1);
    rowSel_ = std::min(rowSel_, rowCount_ - 1);
    layoutChanged();
}

// ---- Drawing --------------------------------------------------------------------------------

void FlexGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const QRect area = viewport()->rect();
    // Only the cells in the part asked for are drawn: one row changed costs one row.
    const QRect dirty = event->rect() & area;
    painter.fillRect(dirty, pal.color(QPalette::Dark));
    if (rowCount_ == 0 || colCount_ == 0)
        return;

    const int h = rowHeightPx_;
    const int fixedW = fixedWidthPx();
    const int fixedH = fixedHeightPx();
    std::vector<int> xs(static_cast<std::size_t>(colCount_));
    for (int c = 0; c < colCount_; ++c)
        xs[std::size_t(c)] = cellXPx(c);
    const QFont plain = font();
    TextCache& texts = TextCache::of(plain, viewport());
    QFont bold = plain;
    bold.setBold(true);
    const QColor gridLine = pal.color(QPalette::Mid);
    const QColor fixedLine = pal.color(QPalette::Dark);

    auto drawCell = [&](int r, int c, const QRect& rect) {
        const bool fixed = r < fixedRows_ || c < fixedCols_;
        const bool current = r == row_ && c == col_;
        const bool highlighted = !fixed && !current && inSelection(r, c);
        const RowCells& cells = rows_[std::size_t(r)];
        const CellFormat* f = cells.formats.empty() ? nullptr : &cells.formats[std::size_t(c)];
        QColor back = fixed ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
        QColor fore = fixed ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text);
        if (f && f->back)
            back = oleColor(f->back);
        if (f && f->fore)
            fore = oleColor(f->fore);
        if (highlighted) {
            back = pal.color(QPalette::Highlight);
            fore = pal.color(QPalette::HighlightedText);
        }
        painter.fillRect(rect, back);
        painter.setPen(fixed ? fixedLine : gridLine);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        const QString& text = cells.texts[std::size_t(c)];
        if (!text.isEmpty()) {
            const int code = f && f->alignment >= 0 ? f->alignment : colAlignments_[std::size_t(c)];
            const bool inBold = f && f->bold;
            const TextCache::Text& shown = texts.text(text, inBold);
            const Qt::Alignment alignment = qtAlignment(code, shown.numeric);
            const QRect box = rect.adjusted(kTextMarginPx, 0, -kTextMarginPx - 1, -1);
            painter.setFont(inBold ? bold : plain);
            painter.setPen(fore);
            if (!texts.draw(painter, shown, inBold, box, alignment))
                painter.drawText(box, int(alignment) | Qt::TextSingleLine, text);
        }
        if (current && !fixed) {
            QPen focus(pal.color(QPalette::Text), 1, Qt::DotLine);
            painter.setPen(focus);
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
        }
    };

    // The rows and columns in each of the four panes: scrolled cells, fixed rows over them,
    // fixed columns beside them, and the fixed corner on top.
    std::vector<int> scrollRows;
    for (int r = topRow_, y = fixedH; r < rowCount_ && y < area.height(); ++r, y += h)
        scrollRows.push_back(r);
    auto pane = [&](const QRect& paneRect, int rowFrom, int rowTo, const std::vector<int>* rowList,
                    int colFrom, int colTo) {
        const QRect clip = paneRect & dirty;
        if (clip.isEmpty())
            return;
        painter.setClipRect(paneRect);
        auto drawRow = [&](int r) {
            const int y = cellYPx(r);
            if (y + h <= clip.top() || y > clip.bottom())
                return;
            for (int c = colFrom; c < colTo; ++c) {
                const int w = colWidthPx(c);
                const int x = xs[std::size_t(c)];
                if (w == 0 || x + w <= clip.left() || x > clip.right())
                    continue;
                drawCell(r, c, QRect(x, y, w, h));
            }
        };
        if (rowList)
            for (int r : *rowList)
                drawRow(r);
        else
            for (int r = rowFrom; r < rowTo; ++r)
                drawRow(r);
    };
    const int restW = area.width() - fixedW;
    const int restH = area.height() - fixedH;
    pane(QRect(fixedW, fixedH, restW, restH), 0, 0, &scrollRows, fixedCols_, colCount_);
    pane(QRect(fixedW, 0, restW, fixedH), 0, fixedRows_, nullptr, fixedCols_, colCount_);
    pane(QRect(0, fixedH, fixedW, restH), 0, 0, &scrollRows, 0, fixedCols_);
    pane(QRect(0, 0, fixedW, fixedH), 0, fixedRows_, nullptr, 0, fixedCols_);
}

// ---- Operator input -------------------------------------------------------------------------

bool FlexGrid::cellAt(const QPoint& pos, int& row, int& col) const
{
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    const int fixedH = fixedHeightPx();
    row = pos.y() < fixedH ? pos.y() / rowHeightPx_ : topRow_ + (pos.y() - fixedH) / rowHeightPx_;
    if (row >= rowCount_)
        return false;
    const int fixedW = fixedWidthPx();
    const int from = pos.x() < fixedW ? 0 : fixedCols_;
    const int to = pos.x() < fixedW ? fixedCols_ : colCount_;
    for (int c = from; c < to; ++c) {
        const int x = cellXPx(c);
        if (pos.x() >= x && pos.x() < x + colWidthPx(c)) {
            col = c;
            return true;
        }
    }
    return false;
}

void FlexGrid::userMoveTo(int row, int col, bool extend)
{
    row = std::clamp(row, std::min(fixedRows_, rowCount_ - 1), rowCount_ - 1);
    col = std::clamp(col, std::min(fixedCols_, colCount_ - 1), colCount_ - 1);
    if (extend) {
        repaintSelection();
        rowSel_ = row;
        colSel_ = col;
        repaintSelection();
    } else {
        moveCurrent(row, col);
    }
    ensureVisible(row, col);
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    int code = keys::keyCode(event->key());
    const int shift = keys::shiftState(event->modifiers());
    if (code != 0)
        emit KeyDown(code, shift);
    if (code != 0 && rowCount_ > 0 && colCount_ > 0) {
        const bool extend = shift & 1;
        const int fromRow = extend ? rowSel_ : row_;
        const int fromCol = extend ? colSel_ : col_;
        const int page = visibleScrollRows();
        const bool ctrl = shift & 2;
        switch (code) {
        case keys::vbKeyUp:
            userMoveTo(fromRow - 1, fromCol, extend);
            break;
        case keys::vbKeyDown:
            userMoveTo(fromRow + 1, fromCol, extend);
            break;
        case keys::vbKeyLeft:
            userMoveTo(fromRow, fromCol - 1, extend);
            break;
        case keys::vbKeyRight:
            userMoveTo(fromRow, fromCol + 1, extend);
            break;
        case keys::vbKeyPageUp:
            userMoveTo(fromRow - page, fromCol, extend);
            break;
        case keys::vbKeyPageDown:
            userMoveTo(fromRow + page, fromCol, extend);
            break;
        case keys::vbKeyHome:
            userMoveTo(ctrl ? fixedRows_ : fromRow, fixedCols_, extend);
            break;
        case keys::vbKeyEnd:
            userMoveTo(ctrl ? rowCount_ - 1 : fromRow, colCount_ - 1, extend);
            break;
        default:
            break;
        }
    }
    int ascii = keys::keyAscii(*event);
    if (ascii != 0)
        emit KeyPress(ascii);
    event->accept();
}

void FlexGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    int code = keys::keyCode(event->key());
    if (code != 0)
        emit KeyUp(code, keys::shiftState(event->modifiers()));
    event->accept();
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    int r = 0;
    int c = 0;
    if (event->button() == Qt::LeftButton && cellAt(pos, r, c)) {
        const bool rowHeader = r < fixedRows_;
        const bool colHeader = c < fixedCols_;
        const bool hasRows = fixedRows_ < rowCount_;
        const bool hasCols = fixedCols_ < colCount_;
        // A fixed cell selects what it heads: its column, its row, or everything for the corner.
        if (rowHeader && colHeader) {
            if (hasRows && hasCols) {
                moveCurrent(fixedRows_, fixedCols_);
                rowSel_ = rowCount_ - 1;
                colSel_ = colCount_ - 1;
            }
        } else if (rowHeader) {
            if (hasRows) {
                moveCurrent(fixedRows_, c);
                rowSel_ = rowCount_ - 1;
            }
        } else if (colHeader) {
            if (hasCols) {
                moveCurrent(r, fixedCols_);
                colSel_ = colCount_ - 1;
            }
        } else if (event->modifiers() & Qt::ShiftModifier) {
            rowSel_ = r;
            colSel_ = c;
        } else {
            moveCurrent(r, c);
            dragging_ = true;
        }
        repaint();
    }
    const QPointF at = event->position() + QPointF(viewport()->pos());
    emit MouseDown(keys::buttonCode(event->button()), keys::shiftState(event->modifiers()),
                   float(at.x() * kTwipsPerPixel), float(at.y() * kTwipsPerPixel));
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    int r = 0;
    int c = 0;
    if (dragging_ && cellAt(event->position().toPoint(), r, c) && r >= fixedRows_ &&
        c >= fixedCols_ && (r != rowSel_ || c != colSel_)) {
        rowSel_ = r;
        colSel_ = c;
        repaint();
    }
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    // The release that ends a double click raises no second Click.
    if (event->button() == Qt::LeftButton && !std::exchange(doubleClicked_, false))
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click moves nothing; the first one chose the cell.
    if (event->button() == Qt::LeftButton) {
        doubleClicked_ = true;
        emit DblClick();
    }
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (movesFocus(event->reason()))
        emit GotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (movesFocus(event->reason()))
        emit LostFocus();
}

} // namespace platform
