// Our own layout files for labels and sheets: a JSON text kept under the report's file name
// (".RPT") that gives the page, the data query, the names a selection formula may use, the
// formulas with their default values, and the bands with their elements. Sizes are in mm.
#pragma once

#include <QColor>
#include <QLineF>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace report
{

struct ElementFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
};

// One application identifier of a GS1-128 symbol: its value is a template; the item is left
// out when `skipIfEmpty` and the value is empty, when `unless` expands to a non-empty text, or
// when `when` is given and expands to an empty one.
struct Gs1Item {
    QString ai;
    QString value;
    bool skipIfEmpty = false;
    QString unless;
    QString when;
};

struct Element {
    enum Kind { Text, Field, Formula, Line, Box, Barcode };
    Kind kind = Text;
    QRectF rect;    // text, field, formula, box, barcode
    QLineF line;    // line
    QString text;   // Text: template; Field: column; Formula: formula name; Barcode: data template
    QString format; // Field and Formula: how the value is written (see render.h)
    ElementFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    QColor color = Qt::black;
    QColor fill;           // invalid: no fill
    double penWidth = 0.3; // lines and box borders
    bool border = false;   // texts: a frame around the rectangle
    QString symbology;     // Barcode: Code128, EAN13 or GS1-128
    QList<Gs1Item> gs1;    // Barcode GS1-128
    bool humanReadable = true;
    double moduleWidth = 0; // Barcode: mm per module, centred; 0 fills the rectangle's width
    // Barcode: the narrowest module allowed (mm); a symbol that would be drawn narrower to fit
    // its rectangle goes on two symbols when `split` names the identifier the second begins
    // with, else (or when a half still does not fit) the report stops with an error.
    double minModule = 0;
    QString split;
};

struct Band {
    double height = 0;
    bool pageBreakAfter = false; // each instance on a page of its own (labels)
    QList<Element> elements;
    bool present() const { return height > 0 || !elements.isEmpty(); }
};

struct Layout {
    QString title;
    QSizeF page{210, 297};
    double margin = 10;
    QString query;                   // a SELECT in SQL Server's dialect
    QMap<QString, QString> fields;   // formula field name (lower case) → data column
    QString orderBy;                 // SQL ORDER BY list on the data columns
    QMap<QString, QString> formulas; // formula name (upper case) → default value
    QStringList groupBy;             // data columns whose change starts a group
    bool requireRecords = false;     // labels: a selection that finds nothing is an error
    Band pageHeader, reportHeader, groupHeader, detail, groupFooter, reportFooter, pageFooter;

    // The data column a formula field stands for: "TABLE.field" first, then "field" alone.
    std::optional<QString> column(const QString& formulaField) const;
};

// Reads a layout file; nullopt with the problem (file, what and where) in `error`. A file may
// name another in "extends": it starts from that one and replaces its top-level entries,
// merging "fields" and "formulas" name by name.
std::optional<Layout> loadLayout(const QString& path, QString* error);
// The same, read again only when the file, or one it extends, changed (its time of change or
// its size) since the last reading: a label after another does not read its layout again.
std::shared_ptr<const Layout> layoutOf(const QString& path, QString* error);

// Finds the layout of a report file: the file itself, matched without regard to case in its
// own folder, else a file of that name in the layout folder. Empty when there is none.
QString findLayout(const QString& reportFile);
// The folder searched after the report file's own: "reports" in the program folder unless set
// here or by STATION_REPORTS.
QString layoutFolder();
void setLayoutFolder(const QString& folder);

} // namespace report
