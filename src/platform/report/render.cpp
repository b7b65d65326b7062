// Pagination, template expansion and painting of reports.
#include "platform/report/render.h"

#include "platform/folders.h"
#include "platform/lang/textfile.h"
#include "platform/report/barcode.h"
#include "platform/report/pdf_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cmath>

namespace report
{
namespace
{

// PDF pages are painted at this resolution; the files carry the program as their creator.
constexpr int kPdfDpi = 600;
const QString kPdfCreator = QStringLiteral("Estación de empaque");

// Reads a date from a date value or from text, trying the patterns in turn; the whole trimmed text
// must fit one. Slashed dates are read day first, so "05/03/2024" is 5 March at midnight. Empty or
// other text gives nullopt.
std::optional<QDateTime> asDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    static const char* patterns[] = {
        "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
        "yyyy-MM-dd HH:mm",        "yyyy-MM-dd",          "dd/MM/yyyy HH:mm:ss",
        "dd/MM/yyyy HH:mm",        "dd/MM/yyyy"};
    for (const char* p : patterns) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(p));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Goes through the value's text, so numeric and text columns are read alike. The decimal sign must
// be a point whatever the locale: "1.5" is read, "1,5" and empty text give nullopt.
std::optional<double> asNumber(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return d;
    return std::nullopt;
}

// Written numbers always use the given separator, whatever the locale.
QString fixed(double value, int decimals, QChar separator)
{
    // With two decimals the limit is 0.005, so -0.004 becomes 0 and prints as "0.00".
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0; // no "-0.00"
    QString s = QString::number(value, 'f', decimals);
    if (separator != '.')
        s.replace('.', separator);
    return s;
}

} // namespace

// Tries the kinds of format from the plainest to the date patterns, and the first that fits
// decides. On failure it returns nullopt and writes the reason to `error`, which must not be null.
std::optional<QString> formatValue(const QVariant& value, const QString& format, QString* error)
{
    const QString raw = value.isNull() ? QString() : value.toString();
    const QString f = format.trimmed();
    if (f.isEmpty() || f.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0) {
        QString s;
        if (value.typeId() == QMetaType::Double) {
            s = QString::number(value.toDouble(), 'f', 4);
            // 12.5000 becomes 12.5 and 100.0000 becomes 100: the loop stops once the point is
            // gone, so the zeros of the whole part stay.
            while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
                s.chop(1);
        } else if (value.typeId() == QMetaType::QDate) {
            s = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        } else if (value.typeId() == QMetaType::QDateTime) {
            s = value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        } else {
            s = raw.trimmed();
        }
        return f.isEmpty() ? s : s.toUpper();
    }
    if (f.compare(QLatin1String("raw"), Qt::CaseInsensitive) == 0)
        return raw;
    // An empty value prints as nothing under the formats below instead of failing as a number or a
    // date. "raw" is handled before this, so it keeps values made of spaces.
    if (raw.trimmed().isEmpty())
        return QString();
    if (f.compare(QLatin1String("gtin14"), Qt::CaseInsensitive) == 0)
        return gtin14(raw);
    static const QRegularExpression numberFormat(QStringLiteral("^[0#]+(?:([.,])(0+))?$"));
    static const QRegularExpression impliedFormat(QStringLiteral("^N(\\d+)\\.(\\d+)$"));
    // Only the separator and the count of zeros after it shape the result: 3.14159 gives "3,14"
    // under "0,00", and 7 gives "7" under "000", without padding.
    if (const auto m = numberFormat.match(f); m.hasMatch()) {
        const auto n = asNumber(value);
        if (!n) {
            *error = QStringLiteral("el valor '%1' no es un número").arg(raw.trimmed());
            return std::nullopt;
        }
        return fixed(*n, int(m.captured(2).size()),
                     m.captured(1).isEmpty() ? QChar('.') : m.captured(1)[0]);
    }
    if (const auto m = impliedFormat.match(f); m.hasMatch()) {
        const auto n = asNumber(value);
        const int width = m.captured(1).toInt();
        // The decimals are shifted into the whole number: under "N6.3", 12.5 becomes 12500 and
        // prints as "012500". Negative values are refused, and so are those that round to 1000 or
        // more, which would need a seventh digit.
        const double scaled = n ? std::round(*n * std::pow(10.0, m.captured(2).toInt())) : -1;
        if (!n || scaled < 0 || scaled >= std::pow(10.0, width)) {
            *error =
                QStringLiteral("el valor '%1' no cabe en %2 dígitos").arg(raw.trimmed()).arg(width);
            return std::nullopt;
        }
        return QStringLiteral("%1").arg(qlonglong(scaled), width, 10, QChar('0'));
    }
    static const QRegularExpression dateFormat(
        QStringLiteral("^[dMyHhmsz/\\-.: ]*[dMyH][dMyHhmsz/\\-.: ]*$"));
    // The pattern asks for at least one day, month, year or hour letter, so punctuation alone does
    // not pass as a date format.
    if (dateFormat.match(f).hasMatch()) {
        const auto d = asDateTime(value);
        if (!d) {
            *error = QStringLiteral("el valor '%1' no es una fecha").arg(raw.trimmed());
            return std::nullopt;
        }
        return d->toString(f);
    }
    *error = QStringLiteral("formato desconocido '%1'").arg(f);
    return std::nullopt;
}

namespace
{

// Which records a band sees: its own record and the group (or the whole report) around it.
struct Scope {
    const ReportTable* data = nullptr;
    int row = -1; // -1: no current record
    // Both ends are included. The defaults, with `last` before `first`, make an empty range, for
    // which count and sum give 0.
    int first = 0, last = -1;
    // `page` is set when the band is placed, `pages` only after all bands have been, as the total
    // is not known earlier.
    int page = 0, pages = 0;
    const QMap<QString, QString>* formulas = nullptr;
};

// Turns the templates, fields and formulas of one band into text for its scope. A method that
// fails returns nullopt and leaves the reason in `error`. The scope is held by reference, so it
// must outlive the expander.
class Expander
{
  public:
    explicit Expander(const Scope& s) : s_(s) {}
    QString error;

    std::optional<QString> column(const QString& name, const QString& format)
    {
        // The name is checked before the row, so a wrong column is reported even when the report
        // has no records.
        const int c = s_.data->column(name);
        if (c < 0)
            return fail(QStringLiteral("campo desconocido '%1' en el informe").arg(name));
        if (s_.row < 0)
            return QString(); // a report without records
        return formatted(s_.data->rows[s_.row][c], format, name);
    }

    std::optional<QString> formula(const QString& name, const QString& format)
    {
        // The name is upper-cased before the lookup, so the keys of the formula map must be in
        // upper case to be found.
        const QString key = name.trimmed().toUpper();
        if (!s_.formulas->contains(key))
            return fail(QStringLiteral("fórmula desconocida {@%1}").arg(name.trimmed()));
        return formatted(s_.formulas->value(key), format, QLatin1Char('@') + key);
    }

    std::optional<QString> expand(const QString& tpl)
    {
        // The name ends at the first colon and the rest is the format, which may hold colons
        // itself: "{fecha:dd/MM/yyyy HH:mm}" gives the name "fecha" and the format "dd/MM/yyyy
        // HH:mm". Braces that do not fit the pattern stay in the text as they are.
        static const QRegularExpression token(QStringLiteral("\\{([^{}:]+)(?::([^{}]*))?\\}"));
        QString out;
        int at = 0;
        for (auto it = token.globalMatch(tpl); it.hasNext();) {
            const auto m = it.next();
            // Copies the plain text since the previous placeholder. Matching runs over the
            // template and not over `out`, so braces inside a value are not expanded again.
            out += tpl.mid(at, m.capturedStart() - at);
            at = int(m.capturedEnd());
            const auto v = placeholder(m.captured(1).trimmed(), m.captured(2));
            if (!v)
                return std::nullopt;
            out += *v;
        }
        return out + tpl.mid(at);
    }

  private:
    std::nullopt_t fail(const QString& what)
    {
        // The first failure is kept, since later ones would hide the cause.
        if (error.isEmpty())
            error = what;
        return std::nullopt;
    }

    std::optional<QString> formatted(const QVariant& v, const QString& format, const QString& what)
    {
        QString problem;
        const auto s = formatValue(v, format, &problem);
        if (!s)
            return fail(QStringLiteral("%1: %2").arg(what, problem));
        return s;
    }

    // Tried in this order: formula, special value, count, sum, column. A column called "count" is
    // therefore hidden here, though a Field element still reaches it through column().
    std::optional<QString> placeholder(const QString& name, const QString& format)
    {
        if (name.startsWith('@'))
            return formula(name.mid(1), format);
        if (name.startsWith('#')) {
            const QString what = name.mid(1).toLower();
            if (what == QLatin1String("page"))
                return QString::number(s_.page);
            if (what == QLatin1String("pages"))
                return QString::number(s_.pages);
            // Records are numbered from 1 over the whole table, not within the group; a report
            // without records shows 0.
            if (what == QLatin1String("record"))
                return QString::number(s_.row + 1);
            if (what == QLatin1String("now"))
                return formatted(QDateTime::currentDateTime(),
                                 format.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm") : format,
                                 name);
            return fail(QStringLiteral("valor especial desconocido {%1}").arg(name));
        }
        if (name.compare(QLatin1String("count"), Qt::CaseInsensitive) == 0)
            return QString::number(std::max(0, s_.last - s_.first + 1));
        static const QRegularExpression sum(QStringLiteral("^sum\\((.+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (const auto m = sum.match(name); m.hasMatch()) {
            const int c = s_.data->column(m.captured(1).trimmed());
            if (c < 0)
                return fail(
                    QStringLiteral("campo desconocido '%1' en el informe").arg(m.captured(1)));
            double total = 0;
            // Adds up the records of the scope: the group in a group or detail band, the whole
            // table in report and page bands. Cells that are not numbers count as 0.
            for (int r = s_.first; r <= s_.last; ++r)
                total += asNumber(s_.data->rows[r][c]).value_or(0);
            return formatted(total, format, name);
        }
        return column(name, format);
    }

    const Scope& s_;
};

// A band placed on a page: what it shows and where.
struct Placement {
    // Points into the layout given to renderReport, which must stay alive while the placements are
    // used.
    const Band* band;
    Scope scope;
    QPointF origin; // mm
};

// Appends to `out` what one element draws, moved from its band to the page by `o`. Most elements
// give one item; a barcode gives the bars of each symbol and, if asked for, a text line for each.
// Returns false with the reason in the expander's `error`.
bool resolveElement(const Element& e, Expander& x, const QPointF& o, QList<PageItem>* out)
{
    PageItem item;
    item.rect = e.rect.translated(o);
    item.font = e.font;
    item.align = e.align;
    item.wrap = e.wrap;
    item.border = e.border;
    item.color = e.color;
    item.fill = e.fill;
    item.penWidth = e.penWidth;
    std::optional<QString> text;
    // Lines and boxes carry no text and return at once, as barcodes do after adding their own
    // items. The other kinds only set `text` and share the ending below the switch.
    switch (e.kind) {
    case Element::Line:
        item.kind = PageItem::Line;
        item.line = e.line.translated(o);
        out->append(item);
        return true;
    case Element::Box:
        item.kind = PageItem::Box;
        out->append(item);
        return true;
    case Element::Text:
        text = x.expand(e.text);
        break;
    case Element::Field:
        text = x.column(e.text, e.format);
        break;
    case Element::Formula:
        text = x.formula(e.text, e.format);
        break;
    case Element::Barcode: {
        QString data;
        QList<QPair<QString, QString>> items;
        if (e.gs1.isEmpty()) {
            const auto d = x.expand(e.text);
            if (!d)
                return false;
            data = *d;
        } else {
            for (const Gs1Item& g : e.gs1) {
                // All three templates are expanded before any is tested, so an unknown field in a
                // part that would be left out still fails the report.
                const auto value = x.expand(g.value);
                const auto unless = x.expand(g.unless);
                const auto when = x.expand(g.when);
                if (!value || !unless || !when)
                    return false;
                // A part is left out when its value is empty and may be skipped, when `unless`
                // gives text, or when `when` gives none. An empty `when` template sets no
                // condition.
                if ((g.skipIfEmpty && value->isEmpty()) || !unless->isEmpty() ||
                    (!g.when.isEmpty() && when->isEmpty()))
                    continue;
                items.append({g.ai, *value});
            }
            data = gs1ElementString(items);
        }
        // With a split the rectangle holds two symbols one above the other, each in its half;
        // a symbol that fits alone takes the upper half.
        const int slotCount = e.split.isEmpty() ? 1 : 2;
        const double slotHeight = item.rect.height() / slotCount;
        // The font size in points turned into mm, times 1.3 for the height of the line: 10 points
        // give about 4.59 mm.
        const double textHeight = e.humanReadable ? e.font.size * 25.4 / 72 * 1.3 : 0;
        // Free space at the foot of each half. A split rectangle 40 mm high has halves of 20 mm;
        // with 10 point text the bars get 20 - 4.59 - 1.5 = 13.91 mm.
        const double gap = slotCount > 1 ? 1.5 : 0;
        // The width the bars take: the module asked for, no wider than the rectangle.
        const auto barWidthOf = [&](const BarcodeSymbol& symbol) {
            return e.moduleWidth > 0 ? std::min(item.rect.width(), symbol.width * e.moduleWidth)
                                     : item.rect.width();
        };
        // A symbol 200 units wide with a module of 0.33 mm would take 66 mm; in a rectangle of 50
        // mm it is squeezed to 0.25 mm a unit, too narrow if the minimum is 0.3. The small
        // tolerance keeps rounding from refusing a symbol exactly at the limit.
        const auto tooNarrow = [&](const BarcodeSymbol& symbol) {
            return e.minModule > 0 && barWidthOf(symbol) / symbol.width < e.minModule - 1e-9;
        };
        QString problem;
        QList<BarcodeSymbol> symbols;
        const auto whole = encodeBarcode(e.symbology, data, &problem);
        if (!whole) {
            x.error = problem;
            return false;
        }
        symbols.append(*whole);
        // The split is a second choice, used only when the single symbol would be too narrow.
        if (tooNarrow(*whole) && slotCount > 1) {
            qsizetype at = 0;
            while (at < items.size() && items[at].first != e.split)
                ++at;
            // Parts a, b, c split at b give one symbol with a and another with b and c. If the
            // split part is first or absent, one side would be empty, so the single symbol stays
            // and the check below refuses it.
            if (at > 0 && at < items.size()) {
                symbols.clear();
                for (const auto& part : {items.mid(0, at), items.mid(at)}) {
                    const auto symbol =
                        encodeBarcode(e.symbology, gs1ElementString(part), &problem);
                    if (!symbol) {
                        x.error = problem;
                        return false;
                    }
                    symbols.append(*symbol);
                }
            }
        }
        // Runs after the split, so each half must reach the minimum width too.
        for (const BarcodeSymbol& symbol : symbols)
            if (tooNarrow(symbol)) {
                x.error = QStringLiteral("el código de barras %1 no entra en %2 mm con un módulo "
                                         "de al menos %3 mm")
                              .arg(symbol.text)
                              .arg(item.rect.width())
                              .arg(e.minModule);
                return false;
            }
        for (qsizetype i = 0; i < symbols.size(); ++i) {
            const BarcodeSymbol& symbol = symbols[i];
            const QRectF slot(item.rect.left(), item.rect.top() + i * slotHeight, item.rect.width(),
                              slotHeight);
            // Bars centred in the slot's width; the text line, when shown, under them.
            const double barWidth = barWidthOf(symbol);
            const QRectF barArea(slot.center().x() - barWidth / 2, slot.top(), barWidth,
                                 slot.height() - textHeight - gap);
            // Scales from the symbol's own units to mm: 50 mm of bars for 200 units is 0.25 mm a
            // unit.
            const double sx = barArea.width() / symbol.width;
            const double sy = barArea.height() / symbol.height;
            PageItem bars = item;
            bars.kind = PageItem::Bars;
            for (const QRectF& b : symbol.bars)
                bars.bars.append(QRectF(barArea.left() + b.x() * sx, barArea.top() + b.y() * sy,
                                        b.width() * sx, b.height() * sy));
            out->append(bars);
            if (e.humanReadable) {
                PageItem hrt = item;
                hrt.kind = PageItem::Text;
                // The copy carries the element's fill and border, and paintPage would draw them
                // around this line as it does for a text element.
                hrt.fill = QColor();
                hrt.border = false;
                hrt.rect = QRectF(slot.left(), barArea.bottom(), slot.width(), textHeight);
                hrt.align = Qt::AlignHCenter | Qt::AlignVCenter;
                hrt.text = symbol.text;
                out->append(hrt);
            }
        }
        return true;
    }
    }
    // The expander already holds the reason.
    if (!text)
        return false;
    item.kind = PageItem::Text;
    item.text = *text;
    out->append(item);
    return true;
}

// Cuts the records into groups (consecutive records with equal group columns).
QList<QPair<int, int>> groupsOf(const Layout& layout, const ReportTable& data)
{
    QList<int> cols;
    for (const QString& g : layout.groupBy)
        cols.append(data.column(g));
    QList<QPair<int, int>> groups;
    for (int r = 0; r < data.rows.size(); ++r) {
        // False for the first record, so the comparison below does not reach for a row before it.
        bool same = !groups.isEmpty();
        for (int c : cols)
            same = same && c >= 0 && data.rows[r][c] == data.rows[r - 1][c];
        // Only neighbours are compared, so the table must come sorted by its group columns: values
        // A, A, B, A give the ranges 0-1, 2-2 and 3-3, with A in two groups.
        if (same && !cols.isEmpty())
            groups.last().second = r;
        else
            groups.append({r, r});
    }
    // Without group columns the loop put each record in a range of its own; the whole table is one
    // group instead. An empty table gives no groups at all.
    if (cols.isEmpty() && !data.rows.isEmpty())
        return {{0, int(data.rows.size()) - 1}};
    return groups;
}

} // namespace

// Works in two passes. The first walks the bands from top to bottom and notes the page, position
// and scope of each; the second expands their elements into page items. They are kept apart
// because {#pages} needs the final count, which the first pass only knows at its end. The first
// element that fails ends the report with its reason in `error`.
std::optional<RenderedReport> renderReport(const Layout& layout, const ReportTable& data,
                                           const QMap<QString, QString>& formulas, QString* error)
{
    for (const QString& g : layout.groupBy)
        if (data.column(g) < 0) {
            *error = QStringLiteral("campo de grupo desconocido '%1' en el informe").arg(g);
            return std::nullopt;
        }
    if (layout.requireRecords && data.rows.isEmpty()) {
        *error = QStringLiteral("No hay registros para la selección del informe");
        return std::nullopt;
    }

    const double top = layout.margin;
    // The footer's height is kept free on each page: 297 mm with a margin of 10 and a footer of 8
    // leaves room down to 279.
    const double bottom = layout.page.height() - layout.margin - layout.pageFooter.height;
    // Report and page bands see the first record's fields, as a sheet's heading needs.
    const Scope all{&data,    data.rows.isEmpty() ? -1 : 0, 0, int(data.rows.size()) - 1, 0, 0,
                    &formulas};
    QList<Placement> placed;
    int page = 0;
    double y = bottom;
    // Notes a band at a given height without checking that it fits or moving `y`. The scope is a
    // copy, so each placement keeps its own page number.
    auto put = [&](const Band& band, Scope scope, double at) {
        scope.page = page;
        placed.append({&band, scope, QPointF(layout.margin, at)});
    };
    auto newPage = [&] {
        // The footer of the page being left goes in before the number rises, so that it is stamped
        // with the old page. Before the first page there is none to close.
        if (page > 0 && layout.pageFooter.present())
            put(layout.pageFooter, all, bottom);
        ++page;
        y = top;
        if (layout.pageHeader.present()) {
            put(layout.pageHeader, all, y);
            y += layout.pageHeader.height;
        }
    };
    auto place = [&](const Band& band, const Scope& scope, bool last) {
        if (!band.present())
            return;
        // With the bottom at 279, a band of 20 mm at 260 would end at 280 and goes to a new page.
        // There is one break at most: a band taller than the page is placed all the same. The
        // tolerance absorbs rounding from adding up heights.
        if (y + band.height > bottom + 1e-6)
            newPage();
        put(band, scope, y);
        y += band.height;
        // The break only waits here; without a further band no page is opened, so the report does
        // not end in a blank one.
        if (band.pageBreakAfter && !last)
            y = bottom + 1; // the next band opens a page
    };

    // Done whatever the data, so a report without records still has one page with its headings.
    newPage();
    place(layout.reportHeader, all, false);
    const auto groups = groupsOf(layout, data);
    for (int g = 0; g < groups.size(); ++g) {
        const auto [first, last] = groups[g];
        const bool lastGroup = g == groups.size() - 1;
        // The group's header shows the fields of its first record, the footer below those of its
        // last; both count and sum over the whole group.
        place(layout.groupHeader, Scope{&data, first, first, last, 0, 0, &formulas}, false);
        for (int r = first; r <= last; ++r)
            place(layout.detail, Scope{&data, r, first, last, 0, 0, &formulas},
                  lastGroup && r == last && !layout.groupFooter.present() &&
                      !layout.reportFooter.present());
        place(layout.groupFooter, Scope{&data, last, first, last, 0, 0, &formulas},
              lastGroup && !layout.reportFooter.present());
    }
    place(layout.reportFooter, all, true);
    // newPage closes a page only when another follows, so the last one gets its footer here.
    if (layout.pageFooter.present())
        put(layout.pageFooter, all, bottom);

    RenderedReport out;
    out.title = layout.title;
    out.pageSize = layout.page;
    out.pages.resize(page);
    for (Placement& p : placed) {
        // Must come before the elements are expanded, as the expander reads the total from this
        // scope.
        p.scope.pages = page;
        Expander x(p.scope);
        for (const Element& e : p.band->elements)
            if (!resolveElement(e, x, p.origin, &out.pages[p.scope.page - 1])) {
                *error = x.error;
                return std::nullopt;
            }
    }
    return out;
}

namespace
{

// A font as a device of one resolution draws it. Kept for the life of the process (per thread),
// so that its glyphs are loaded once and not again for every label.
struct FontAtResolution {
    QFont font;
    QFontMetricsF metrics;
};

// Looks the font up by family, size, weight, slant and resolution. `device` is not part of the
// key: it only serves to measure the font on first use, so devices of one resolution share the
// entry. The reference stays good when the table grows, because the entry lives behind a shared
// pointer and is not removed.
const FontAtResolution& fontAt(const ElementFont& wanted, int dpi, QPaintDevice* device)
{
    thread_local QHash<QString, std::shared_ptr<const FontAtResolution>> loaded;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(wanted.family)
                            .arg(wanted.size)
                            .arg(int(wanted.bold))
                            .arg(int(wanted.italic))
                            .arg(dpi);
    auto it = loaded.constFind(key);
    if (it == loaded.cend()) {
        QFont font(wanted.family);
        font.setPointSizeF(wanted.size);
        font.setBold(wanted.bold);
        font.setItalic(wanted.italic);
        QFontMetricsF metrics(font, device);
        metrics.horizontalAdvance(QStringLiteral("0")); // loads the font's engine now
        it = loaded.insert(
            key, std::make_shared<const FontAtResolution>(FontAtResolution{font, metrics}));
    }
    return **it;
}

} // namespace

// Paints one page, scaling its millimetres by `dotsPerMm`; the preview and both ways of writing a
// PDF use it. A page out of range paints nothing, and the painter gets its former state back at
// the end.
void RenderedReport::paintPage(QPainter& painter, int page, double dotsPerMm) const
{
    if (page < 0 || page >= pages.size())
        return;
    const auto px = [dotsPerMm](const QRectF& r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm,
                      r.height() * dotsPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const PageItem& item : pages[page]) {
        // At least one dot wide, so thin lines do not fade on screen: 0.1 mm is 0.38 dots at 96
        // dpi and is raised to 1, while at 600 dpi it is 2.36.
        QPen pen(item.color, std::max(item.penWidth * dotsPerMm, 1.0));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        switch (item.kind) {
        case PageItem::Line:
            painter.setPen(pen);
            painter.drawLine(QLineF(item.line.p1() * dotsPerMm, item.line.p2() * dotsPerMm));
            break;
        case PageItem::Box:
            // A pen width of zero means a box without outline; without this test the minimum above
            // would still draw one.
            painter.setPen(item.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(px(item.rect));
            break;
        case PageItem::Bars:
            // Smoothing would turn bar edges between two dots grey and blur the widths a scanner
            // measures. It is turned on again for the items that follow.
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& b : item.bars)
                painter.fillRect(px(b), Qt::black);
            painter.setRenderHint(QPainter::Antialiasing, true);
            break;
        case PageItem::Text: {
            const QRectF r = px(item.rect);
            // The fill goes first, or it would cover the inner half of the border.
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            if (item.border) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            // Fonts are sized in points by the device's resolution and boxes by `dotsPerMm`, so
            // the two must describe the same scale.
            const FontAtResolution& loaded =
                fontAt(item.font, painter.device()->logicalDpiY(), painter.device());
            // A copy, because the size may be reduced below and the kept font serves other texts
            // too.
            QFont font = loaded.font;
            // A line too long for its box is drawn smaller rather than cut.
            const QRectF inner = r.adjusted(0.5 * dotsPerMm, 0, -0.5 * dotsPerMm, 0);
            if (!item.wrap && !item.text.isEmpty()) {
                const double w = loaded.metrics.horizontalAdvance(item.text);
                // A text 60 mm wide at 12 points in a room of 40 mm is drawn at 12 * 40 / 60 = 8
                // points. It does not go below 4, so a very long text may still not fit.
                if (w > inner.width())
                    font.setPointSizeF(std::max(item.font.size * inner.width() / w, 4.0));
            }
            painter.setFont(font);
            painter.setPen(item.color);
            painter.drawText(inner, int(item.align) | (item.wrap ? Qt::TextWordWrap : 0),
                             item.text);
            break;
        }
        }
    }
    painter.restore();
}

namespace
{

// The failure to write a PDF file: its Spanish message with the cause, the system's text apart.
bool noEscrito(const QString& path, const QString& textoDelSistema, QString* error,
               QString* systemText)
{
    *error = platform::mensajeFallaArchivo(
        QStringLiteral("No se puede escribir el archivo %1").arg(path), textoDelSistema);
    // `systemText` may be null, `error` may not. The result is false in every case, so callers can
    // return it directly.
    if (systemText)
        *systemText = textoDelSistema;
    return false;
}

} // namespace

// Tries the program's own writer first. Only its Unsupported answer leads on to writeQtPdf; a file
// that cannot be written is reported at once.
bool RenderedReport::writePdf(const QString& path, int copies, QString* error,
                              QString* systemText) const
{
    // Without pages the file still holds one, blank, as a printed job would.
    const int pagesWritten = std::max(std::max(copies, 1) * pageCount(), 1);
    // Copies follow one another as whole sets: 3 pages in 2 copies make 6, and p = 4 paints page
    // 1, the second of the second copy. The test also avoids a remainder by zero.
    const auto paint = [&](QPainter& painter, int p) {
        if (pageCount() > 0)
            paintPage(painter, p % pageCount(), kPdfDpi / 25.4);
    };
    QString problem;
    switch (pdf::writeFile(path, title, kPdfCreator, pageSize, kPdfDpi, pagesWritten, paint,
                           &problem)) {
    case pdf::Result::Written:
        return true;
    case pdf::Result::NotWritable:
        return noEscrito(path, problem, error, systemText);
    case pdf::Result::Unsupported:
        break;
    }
    return writeQtPdf(path, copies, error, systemText);
}

bool RenderedReport::writeQtPdf(const QString& path, int copies, QString* error,
                                QString* systemText) const
{
    // Made in memory and written whole, as writePdf does.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and the writer before `bytes` is read, so the PDF is
        // complete by then.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfDpi);
        pdf.setTitle(title);
        pdf.setCreator(kPdfCreator);
        pdf.setPageSize(QPageSize(pageSize, QPageSize::Millimeter));
        // The positions of the items already include the layout's margin; margins here would shift
        // the page a second time.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            return noEscrito(path, QString(), error, systemText);
        bool first = true;
        for (int c = 0; c < std::max(copies, 1); ++c)
            for (int p = 0; p < pageCount(); ++p) {
                // Beginning to paint already opens the first page, so a new one is asked for only
                // before the others; otherwise the file would start with a blank page.
                if (!first)
                    pdf.newPage();
                first = false;
                paintPage(painter, p, kPdfDpi / 25.4);
            }
        painter.end();
    }
    QString problem;
    // The target is touched only now, so a failure to begin painting leaves it as it was.
    if (!lang::replaceFile(path, bytes, std::nullopt, &problem, lang::Durability::Cached))
        return noEscrito(path, problem, error, systemText);
    return true;
}

// The texts of one page in the order they are drawn, including the readable lines under barcodes
// but not the data of the bars. A page out of range gives an empty list.
QStringList RenderedReport::texts(int page) const
{
    QStringList out;
    if (page >= 0 && page < pages.size())
        for (const PageItem& i : pages[page])
            if (i.kind == PageItem::Text)
                out.append(i.text);
    return out;
}

} // namespace report
