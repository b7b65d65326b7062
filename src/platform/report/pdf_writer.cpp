// The PDF paint device: a paint engine that writes each page's drawing as PDF operators (rects,
// lines, paths, glyphs), and the file around the pages (catalogue, pages, fonts, cross-reference
// table).
#include "platform/report/pdf_writer.h"

#include "platform/lang/textfile.h"
#include "platform/report/pdf_font.h"
#include "platform/report/pdf_syntax.h"

#include <QDateTime>
#include <QGlyphRun>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLayout>
#include <map>
#include <memory>

namespace report::pdf
{
namespace
{

// A page's content shorter than this goes in as it is: a label's few kilobytes cost more time
// to compress than they take on the disk or the wire to the printer.
constexpr qsizetype kCompressFrom = 16 * 1024;

// One run of glyphs of one face, as a text is shaped: glyph numbers and their positions from
// the text's start on its baseline, in device dots.
struct ShapedRun {
    FontFace* face = nullptr;
    double size = 0; // the font's size in device dots
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

struct ShapedText {
    QList<ShapedRun> runs;
    bool actualText = false; // the glyphs do not stand one for each character
    bool unsupported = false;
};

class Device;

class Engine : public QPaintEngine
{
  public:
    explicit Engine(Device* device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& changed) override;

    void drawRects(const QRectF* rects, int count) override;
    void drawRects(const QRect* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawLines(const QLine* lines, int count) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override;
    void drawPoints(const QPointF* points, int count) override;
    void drawPoints(const QPoint* points, int count) override;
    void drawEllipse(const QRectF& rect) override;
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    // Layouts hold no pictures; a page that draws one is written by Qt's own writer instead.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { unsupported_ = true; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        unsupported_ = true;
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override
    {
        unsupported_ = true;
    }

    void startPage(double heightDots, double pointsPerDot);
    QByteArray finishPage();
    bool unsupported() const { return unsupported_; }
    // The faces the pages used, each with its resource name's number.
    const std::map<FontFace*, int>& faces() const { return faces_; }

  private:
    // The PDF graphics state as the page's stream has set it; a page starts with PDF's own.
    struct Graphics {
        QRgb fill = qRgb(0, 0, 0), stroke = qRgb(0, 0, 0);
        double width = 1;
        int cap = 0, join = 0;
        QByteArray dash = "[] 0 d\n";
    };

    template <typename F> void paint(F&& draw);
    void point(QPointF p);
    void pathOf(const QPainterPath& path);
    void fillColor(const QColor& c);
    void strokeSettings();
    // The painting operator for the current pen and brush; empty when neither draws.
    QByteArray paintOperator(bool closedShape, bool evenOdd = false);
    const ShapedText& shape(const QFont& font, const QString& text);

    Device* device_;
    QByteArray out_;
    Graphics gs_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    bool clipEnabled_ = false;
    QPainterPath clip_;
    bool unsupported_ = false;
    std::map<FontFace*, int> faces_;
};

class Device : public QPaintDevice
{
  public:
    Device(QSizeF mm, int dpi) : mm_(mm), dpi_(dpi), engine_(this) {}
    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine_); }
    Engine& engine() { return engine_; }
    int dpi() const { return dpi_; }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return qRound(mm_.width() / 25.4 * dpi_);
        case PdmHeight:
            return qRound(mm_.height() / 25.4 * dpi_);
        case PdmWidthMM:
            return qRound(mm_.width());
        case PdmHeightMM:
            return qRound(mm_.height());
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    QSizeF mm_;
    int dpi_;
    Engine engine_;
};

void Engine::startPage(double heightDots, double pointsPerDot)
{
    out_.clear();
    gs_ = Graphics{};
    // Device dots from the top-left corner, as the painter draws them.
    out_ += number(pointsPerDot) + " 0 0 " + number(-pointsPerDot) + " 0 " +
            number(heightDots * pointsPerDot) + " cm\n";
}

QByteArray Engine::finishPage()
{
    return std::exchange(out_, QByteArray());
}

void Engine::updateState(const QPaintEngineState& changed)
{
    const DirtyFlags dirty = changed.state();
    if (dirty & DirtyPen)
        pen_ = changed.pen();
    if (dirty & DirtyBrush)
        brush_ = changed.brush();
    if (dirty & DirtyTransform)
        transform_ = changed.transform();
    if (dirty & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath path;
        if (dirty & DirtyClipPath)
            path = changed.clipPath();
        else
            path.addRegion(changed.clipRegion());
        path = transform_.map(path);
        switch (changed.clipOperation()) {
        case Qt::NoClip:
            clipEnabled_ = false;
            break;
        case Qt::ReplaceClip:
            clip_ = path;
            clipEnabled_ = true;
            break;
        case Qt::IntersectClip:
            clip_ = clipEnabled_ ? clip_.intersected(path) : path;
            clipEnabled_ = true;
            break;
        }
    }
    // A state restored without a clip comes back as "clip enabled" with no clip operation.
    if (dirty & DirtyClipEnabled)
        clipEnabled_ = changed.isClipEnabled() && changed.clipOperation() != Qt::NoClip;
}

void Engine::point(QPointF p)
{
    out_ += number(p.x()) + ' ' + number(p.y());
}

void Engine::pathOf(const QPainterPath& path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            point(e);
            out_ += " m\n";
            break;
        case QPainterPath::LineToElement:
            point(e);
            out_ += " l\n";
            break;
        case QPainterPath::CurveToElement:
            point(e);
            out_ += ' ';
            point(path.elementAt(i + 1));
            out_ += ' ';
            point(path.elementAt(i + 2));
            out_ += " c\n";
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

// Runs `draw` inside the clip and the painter's transform, when there are any.
template <typename F> void Engine::paint(F&& draw)
{
    const bool clipped = clipEnabled_;
    const bool transformed = !transform_.isIdentity();
    if (!clipped && !transformed) {
        draw();
        return;
    }
    const Graphics saved = gs_;
    out_ += "q\n";
    if (clipped) {
        pathOf(clip_);
        out_ += clip_.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
    }
    if (transformed) {
        const QTransform& t = transform_;
        out_ += number(t.m11()) + ' ' + number(t.m12()) + ' ' + number(t.m21()) + ' ' +
                number(t.m22()) + ' ' + number(t.dx()) + ' ' + number(t.dy()) + " cm\n";
    }
    draw();
    out_ += "Q\n";
    gs_ = saved;
}

QByteArray colorOperands(const QColor& c)
{
    return number(c.redF()) + ' ' + number(c.greenF()) + ' ' + number(c.blueF());
}

void Engine::fillColor(const QColor& c)
{
    if (gs_.fill == c.rgb())
        return;
    out_ += colorOperands(c) + " rg\n";
    gs_.fill = c.rgb();
}

void Engine::strokeSettings()
{
    const QColor c = pen_.color();
    if (gs_.stroke != c.rgb()) {
        out_ += colorOperands(c) + " RG\n";
        gs_.stroke = c.rgb();
    }
    const double width = pen_.widthF() > 0 ? pen_.widthF() : 1.0; // 0: one dot wide
    if (gs_.width != width) {
        out_ += number(width) + " w\n";
        gs_.width = width;
    }
    const int cap = pen_.capStyle() == Qt::RoundCap ? 1 : pen_.capStyle() == Qt::SquareCap ? 2 : 0;
    if (gs_.cap != cap) {
        out_ += QByteArray::number(cap) + " J\n";
        gs_.cap = cap;
    }
    const int join = pen_.joinStyle() == Qt::RoundJoin   ? 1
                     : pen_.joinStyle() == Qt::BevelJoin ? 2
                                                         : 0;
    if (gs_.join != join) {
        out_ += QByteArray::number(join) + " j\n";
        gs_.join = join;
    }
    QByteArray dash = "[] 0 d\n";
    if (pen_.style() != Qt::SolidLine) {
        dash = "[";
        for (qreal d : pen_.dashPattern())
            dash += number(d * width) + ' ';
        dash += "] " + number(pen_.dashOffset() * width) + " d\n";
    }
    if (gs_.dash != dash) {
        out_ += dash;
        gs_.dash = dash;
    }
}

QByteArray Engine::paintOperator(bool closedShape, bool evenOdd)
{
    const bool fill = closedShape && brush_.style() != Qt::NoBrush;
    const bool stroke = pen_.style() != Qt::NoPen;
    if (fill)
        fillColor(brush_.color());
    if (stroke)
        strokeSettings();
    if (fill && stroke)
        return evenOdd ? "B*\n" : "B\n";
    if (fill)
        return evenOdd ? "f*\n" : "f\n";
    if (stroke)
        return "S\n";
    return {};
}

void Engine::drawRects(const QRectF* rects, int count)
{
    paint([&] {
        const QByteArray op = paintOperator(true);
        if (op.isEmpty())
            return;
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            point(r.topLeft());
            out_ += ' ' + number(r.width()) + ' ' + number(r.height()) + " re\n";
        }
        out_ += op;
    });
}

void Engine::drawRects(const QRect* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRectF r(rects[i]);
        drawRects(&r, 1);
    }
}

void Engine::drawLines(const QLineF* lines, int count)
{
    if (pen_.style() == Qt::NoPen)
        return;
    paint([&] {
        strokeSettings();
        for (int i = 0; i < count; ++i) {
            point(lines[i].p1());
            out_ += " m ";
            point(lines[i].p2());
            out_ += " l\n";
        }
        out_ += "S\n";
    });
}

void Engine::drawLines(const QLine* lines, int count)
{
    for (int i = 0; i < count; ++i) {
        const QLineF l(lines[i]);
        drawLines(&l, 1);
    }
}

void Engine::drawPath(const QPainterPath& path)
{
    paint([&] {
        const QByteArray op = paintOperator(true, path.fillRule() == Qt::OddEvenFill);
        if (op.isEmpty())
            return;
        pathOf(path);
        out_ += op;
    });
}

void Engine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    if (count < 2)
        return;
    QPainterPath path;
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    paint([&] {
        const bool closed = mode != PolylineMode;
        const QByteArray op = paintOperator(closed, mode == OddEvenMode);
        if (op.isEmpty())
            return;
        pathOf(path);
        if (closed)
            out_ += "h\n";
        out_ += op;
    });
}

void Engine::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode)
{
    QList<QPointF> p;
    for (int i = 0; i < count; ++i)
        p.append(points[i]);
    drawPolygon(p.constData(), count, mode);
}

void Engine::drawPoints(const QPointF* points, int count)
{
    const double half = std::max(pen_.widthF(), 1.0) / 2;
    const QBrush brush = std::exchange(brush_, QBrush(pen_.color()));
    const QPen pen = std::exchange(pen_, QPen(Qt::NoPen));
    for (int i = 0; i < count; ++i) {
        const QRectF r(points[i] - QPointF(half, half), QSizeF(2 * half, 2 * half));
        drawRects(&r, 1);
    }
    brush_ = brush;
    pen_ = pen;
}

void Engine::drawPoints(const QPoint* points, int count)
{
    for (int i = 0; i < count; ++i) {
        const QPointF p(points[i]);
        drawPoints(&p, 1);
    }
}

void Engine::drawEllipse(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    drawPath(path);
}

const ShapedText& Engine::shape(const QFont& font, const QString& text)
{
    // The same texts come back label after label ("PESO NETO", the company's name): each is
    // shaped once.
    thread_local std::map<std::pair<QString, QString>, ShapedText> shaped;
    const auto key = std::make_pair(font.key() + u'|' + QString::number(device_->dpi()), text);
    if (const auto it = shaped.find(key); it != shaped.end())
        return it->second;
    if (shaped.size() > 4096)
        shaped.clear();
    ShapedText s;
    QTextLayout layout(text, font, device_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
    const double baseline = line.isValid() ? line.ascent() : 0;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        ShapedRun r;
        const QRawFont raw = run.rawFont();
        r.face = FontFace::of(raw);
        // A face without the bold or slant asked for is thickened or slanted by Qt as it draws:
        // its own glyphs would not look the same.
        if (r.face && ((font.weight() >= QFont::DemiBold && !r.face->bold()) ||
                       (font.style() != QFont::StyleNormal && !r.face->italic())))
            r.face = nullptr;
        if (!r.face) {
            s.unsupported = true;
            break;
        }
        r.size = raw.pixelSize();
        r.glyphs = run.glyphIndexes();
        for (QPointF p : run.positions())
            r.positions.append(p - QPointF(0, baseline));
        // What each glyph stands for, by the font's character map.
        const QList<quint32> byCharacter = raw.glyphIndexesForString(text);
        if (byCharacter.size() == text.size())
            for (qsizetype i = 0; i < text.size(); ++i)
                r.face->name(byCharacter[i], text.mid(i, 1));
        if (runs.size() != 1 || byCharacter != r.glyphs)
            s.actualText = true;
        for (quint32 g : r.glyphs)
            r.face->use(g);
        s.runs.append(r);
    }
    return shaped.emplace(key, std::move(s)).first->second;
}

void Engine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    const QString text = item.text();
    if (text.isEmpty())
        return;
    const ShapedText& s = shape(item.font(), text);
    if (s.unsupported) {
        unsupported_ = true;
        return;
    }
    paint([&] {
        fillColor(pen_.color());
        if (s.actualText)
            out_ += "/Span << /ActualText " + textString(text) + " >> BDC\n";
        for (const ShapedRun& r : s.runs) {
            auto face = faces_.find(r.face);
            if (face == faces_.end())
                face = faces_.emplace(r.face, int(faces_.size()) + 1).first;
            out_ += "BT /F" + QByteArray::number(face->second) + ' ' + number(r.size) + " Tf\n";
            // One show per baseline: each glyph moved by how far the shaping placed it from
            // where the font's own advance would.
            double expected = 0;
            bool open = false;
            for (qsizetype i = 0; i < r.glyphs.size(); ++i) {
                const QPointF at = p + r.positions[i];
                const bool sameLine = open && i > 0 && r.positions[i].y() == r.positions[i - 1].y();
                if (!sameLine) {
                    if (open)
                        out_ += ">] TJ\n";
                    out_ += "1 0 0 -1 ";
                    point(at);
                    out_ += " Tm [<";
                    open = true;
                } else if (const double shift = (at.x() - expected) * 1000 / r.size;
                           std::abs(shift) >= 0.5) {
                    out_ += '>' + number(-shift) + '<';
                }
                out_ += QByteArray::number(r.glyphs[i], 16).rightJustified(4, '0');
                expected = at.x() + r.face->advance(r.glyphs[i]) * r.size / 1000;
            }
            if (open)
                out_ += ">] TJ\n";
            out_ += "ET\n";
        }
        if (s.actualText)
            out_ += "EMC\n";
    });
}

// Writes objects one after the other, keeping where each begins for the cross-reference table.
class Output
{
  public:
    Output() { data_ = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"; }
    void object(int n, const QByteArray& body)
    {
        if (offsets_.size() < size_t(n) + 1)
            offsets_.resize(size_t(n) + 1, 0);
        offsets_[size_t(n)] = data_.size();
        data_ += QByteArray::number(n) + " 0 obj\n";
        data_ += body; // a font's file goes in without a copy of its own
        data_ += "\nendobj\n";
    }
    QByteArray finish(int root, int info)
    {
        const qsizetype xref = data_.size();
        data_ +=
            "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < offsets_.size(); ++i)
            data_ += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
        data_ += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size())) + " /Root " +
                 QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) +
                 " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return std::move(data_);
    }

  private:
    QByteArray data_;
    std::vector<qsizetype> offsets_;
};

QByteArray pdfDate(const QDateTime& t)
{
    const int offset = t.offsetFromUtc() / 60;
    return "(D:" + t.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           (offset < 0 ? '-' : '+') +
           QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\'' +
           QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + "')";
}

} // namespace

Result writeFile(const QString& path, const QString& title, const QString& creator, QSizeF pageMm,
                 int dpi, int pageCount, const std::function<void(QPainter&, int)>& paint,
                 QString* systemText)
{
    Device device(pageMm, dpi);
    Engine& engine = device.engine();
    // The page in whole points, as printers and Qt's own writer take it (148 × 210 mm is A5).
    const QSize points = QPageSize(pageMm, QPageSize::Millimeter).sizePoints();
    const double pointsPerDot = 72.0 / dpi;
    const double heightDots = points.height() / pointsPerDot;
    QList<QByteArray> contents;
    QPainter painter;
    if (!painter.begin(&device))
        return Result::Unsupported;
    for (int p = 0; p < pageCount; ++p) {
        engine.startPage(heightDots, pointsPerDot);
        paint(painter, p);
        contents.append(engine.finishPage());
    }
    painter.end();
    if (engine.unsupported())
        return Result::Unsupported;

    // 1 catalogue, 2 page tree, 3 information, 4 resources, then each page and its content,
    // then each font's five objects.
    const int firstPage = 5;
    const int firstFont = firstPage + 2 * int(contents.size());
    Output out;
    out.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int p = 0; p < contents.size(); ++p)
        kids += QByteArray::number(firstPage + 2 * p) + " 0 R ";
    out.object(2, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                      QByteArray::number(qsizetype(contents.size())) + " >>");
    out.object(3, "<< /Title " + textString(title) + " /Creator " + textString(creator) +
                      " /CreationDate " + pdfDate(QDateTime::currentDateTime()) + " >>");
    QByteArray fonts;
    for (const auto& [face, n] : engine.faces())
        fonts += "/F" + QByteArray::number(n) + ' ' + QByteArray::number(firstFont + 5 * (n - 1)) +
                 " 0 R ";
    out.object(4, "<< /ProcSet [/PDF /Text] /Font << " + fonts + ">> >>");
    const QByteArray mediaBox = "[0 0 " + QByteArray::number(points.width()) + ' ' +
                                QByteArray::number(points.height()) + ']';
    for (int p = 0; p < contents.size(); ++p) {
        const int page = firstPage + 2 * p;
        out.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
                             " /Resources 4 0 R /Contents " + QByteArray::number(page + 1) +
                             " 0 R >>");
        const QByteArray& content = contents[p];
        out.object(page + 1, streamObject(QByteArray(), content, content.size() >= kCompressFrom));
    }
    for (const auto& [face, n] : engine.faces()) {
        const int first = firstFont + 5 * (n - 1);
        const auto objects = face->objects(first);
        for (int k = 0; k < 5; ++k)
            out.object(first + k, objects[size_t(k)]);
    }
    // Written beside its name and renamed over it once whole: a file that cannot be written
    // (a full disk) leaves no empty or partial PDF behind. The label is printed from it at once:
    // it is not waited on to reach the disk.
    if (!lang::replaceFile(path, out.finish(1, 3), std::nullopt, systemText,
                           lang::Durability::Cached))
        return Result::NotWritable;
    return Result::Written;
}

} // namespace report::pdf
