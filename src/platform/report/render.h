// Lays a report out on pages and paints them with QPainter: bands placed page by page, every
// text, field, formula and barcode resolved before anything is drawn, so a field or formula
// that cannot be resolved stops the report instead of leaving a blank on the label.
//
// Texts are templates: {COLUMN} or {COLUMN:format} a data column of the current record,
// {@NAME} a formula, {sum(COLUMN):format} and {count} over the group (report bands: over all
// records), {#page}, {#pages}, {#record} and {#now:format}. Formats: "0", "0.00" or "0,00"
// (decimals, with that separator), "N6.2" (6 digits with 2 implied decimals, zero-padded, as
// GS1 weights are written), date patterns ("dd/MM/yyyy", "yyMMdd"), "gtin14", "upper" and
// "raw" (texts are trimmed unless "raw").
#pragma once

#include "platform/report/data_source.h"
#include "platform/report/layout.h"

#include <QList>
#include <QMap>
#include <QPainter>
#include <QString>
#include <QVariant>
#include <optional>

namespace report
{

// One thing drawn on a page, everything resolved; positions in mm from the page's corner.
struct PageItem {
    enum Kind { Text, Line, Box, Bars };
    Kind kind = Text;
    QRectF rect;
    QLineF line;
    QString text;
    ElementFont font;
    Qt::Alignment align;
    bool wrap = false;
    bool border = false;
    QColor color = Qt::black;
    QColor fill;
    double penWidth = 0.3;
    QList<QRectF> bars; // Bars: in mm, page coordinates
};

class RenderedReport
{
  public:
    QString title;
    QSizeF pageSize; // mm
    QList<QList<PageItem>> pages;

    int pageCount() const { return int(pages.size()); }
    // Paints one page on a device of `dotsPerMm` whose logical resolution is the same.
    void paintPage(QPainter& painter, int page, double dotsPerMm) const;
    // Writes every page, `copies` times over, to a PDF file (see pdf_writer.h): the file appears
    // whole or not at all. A failure's Spanish message, naming the file and its cause (a full
    // disk, no right to write, a missing folder), goes to `error`; the system's own text to
    // `systemText` when given (for the error log).
    bool writePdf(const QString& path, int copies, QString* error,
                  QString* systemText = nullptr) const;
    // The same through Qt's own PDF writer, which writePdf falls back on for what its own does
    // not write (a picture, a font without TrueType outlines).
    bool writeQtPdf(const QString& path, int copies, QString* error,
                    QString* systemText = nullptr) const;
    // All the text of a page, for tests and look-ups.
    QStringList texts(int page) const;
};

// Lays out `data` with `layout`; `formulas` holds the value of every formula by name (upper
// case). nullopt with the problem in `error`.
std::optional<RenderedReport> renderReport(const Layout& layout, const ReportTable& data,
                                           const QMap<QString, QString>& formulas, QString* error);

// One value written with a format of the list above.
std::optional<QString> formatValue(const QVariant& value, const QString& format, QString* error);

} // namespace report
