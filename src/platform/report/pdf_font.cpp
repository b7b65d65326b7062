// TrueType subsets and their PDF objects: the face's tables read once, the used glyphs copied
// as the face has them (hinting instructions with their programs), the other glyphs empty.
#include "platform/report/pdf_font.h"

#include "platform/report/pdf_syntax.h"

#include <QtEndian>
#include <algorithm>
#include <map>
#include <memory>

namespace report::pdf
{
namespace
{

quint16 u16(const QByteArray& t, qsizetype at)
{
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}
qint16 s16(const QByteArray& t, qsizetype at)
{
    return qint16(u16(t, at));
}
quint32 u32(const QByteArray& t, qsizetype at)
{
    return at + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}
void put16(QByteArray& t, qsizetype at, quint16 v)
{
    qToBigEndian<quint16>(v, t.data() + at);
}
void put32(QByteArray& t, qsizetype at, quint32 v)
{
    qToBigEndian<quint32>(v, t.data() + at);
}
void append16(QByteArray& t, quint16 v)
{
    char b[2];
    qToBigEndian<quint16>(v, b);
    t.append(b, 2);
}
void append32(QByteArray& t, quint32 v)
{
    char b[4];
    qToBigEndian<quint32>(v, b);
    t.append(b, 4);
}

quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += u32(data, i);
    if (whole < data.size()) {
        char last[4] = {0, 0, 0, 0};
        std::copy(data.constData() + whole, data.constData() + data.size(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

// The PostScript name (name id 6) of a 'name' table; empty when it has none.
QByteArray postScriptName(const QByteArray& name)
{
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * qsizetype(i);
        const int platform = u16(name, r), nameId = u16(name, r + 6);
        const int length = u16(name, r + 8), offset = u16(name, r + 10);
        if (nameId != 6 || strings + offset + length > name.size())
            continue;
        const QByteArray raw = name.mid(strings + offset, length);
        QByteArray out;
        if (platform == 3 || platform == 0) { // UTF-16BE
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
                out.append(raw[k + 1]);
        } else {
            out = raw;
        }
        // A PDF name of printable characters, without delimiters.
        out.removeIf(
            [](char c) { return c <= ' ' || c > '~' || QByteArray("()<>[]{}/%#").contains(c); });
        if (!out.isEmpty())
            return out;
    }
    return {};
}

} // namespace

FontFace* FontFace::of(const QRawFont& font)
{
    // The report engine paints on the program's one thread; each thread keeps its own faces.
    thread_local std::map<QString, std::unique_ptr<FontFace>> faces;
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(font.familyName(), font.styleName())
                            .arg(int(font.weight()))
                            .arg(int(font.style()));
    auto it = faces.find(key);
    if (it == faces.end()) {
        std::unique_ptr<FontFace> face(new FontFace);
        if (!face->load(font))
            face.reset();
        it = faces.emplace(key, std::move(face)).first;
    }
    return it->second.get();
}

bool FontFace::load(const QRawFont& font)
{
    glyf_ = font.fontTable("glyf");
    head_ = font.fontTable("head");
    hhea_ = font.fontTable("hhea");
    maxp_ = font.fontTable("maxp");
    loca_ = font.fontTable("loca");
    hmtx_ = font.fontTable("hmtx");
    if (glyf_.isEmpty() || head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 ||
        loca_.isEmpty() || hmtx_.isEmpty())
        return false;
    os2_ = font.fontTable("OS/2");
    // fsType 2: no embedding allowed.
    if (os2_.size() >= 10 && (u16(os2_, 8) & 0x000f) == 0x0002)
        return false;
    cvt_ = font.fontTable("cvt ");
    fpgm_ = font.fontTable("fpgm");
    prep_ = font.fontTable("prep");
    post_ = font.fontTable("post");
    unitsPerEm_ = std::max<int>(u16(head_, 18), 16);
    longLoca_ = s16(head_, 50) == 1;
    numGlyphs_ = u16(maxp_, 4);
    numberOfHMetrics_ = std::max<int>(1, u16(hhea_, 34));
    if (loca_.size() < (numGlyphs_ + 1) * (longLoca_ ? 4 : 2) ||
        hmtx_.size() < numberOfHMetrics_ * 4)
        return false;
    postScriptName_ = postScriptName(font.fontTable("name"));
    if (postScriptName_.isEmpty())
        postScriptName_ = (font.familyName() + u'-' + font.styleName()).toLatin1().replace(' ', "");
    used_.assign(size_t(numGlyphs_), false);
    used_[0] = true; // .notdef
    return true;
}

namespace
{

// Where a glyph's outline lies in 'glyf' by the 'loca' table.
std::pair<quint32, quint32> glyphRange(const QByteArray& loca, bool longLoca, quint32 g)
{
    if (longLoca)
        return {u32(loca, 4 * g), u32(loca, 4 * (g + 1))};
    return {2u * u16(loca, 2 * g), 2u * u16(loca, 2 * (g + 1))};
}

} // namespace

void FontFace::name(quint32 glyph, const QString& text)
{
    if (glyph >= quint32(numGlyphs_) || text.isEmpty() || unicode_.contains(glyph))
        return;
    unicode_.insert(glyph, text);
    stale_ = stale_ || used_[glyph];
}

void FontFace::use(quint32 glyph)
{
    std::vector<quint32> pending{glyph};
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        if (g >= quint32(numGlyphs_) || used_[g])
            continue;
        used_[g] = true;
        stale_ = true;
        // A composite glyph is drawn from others: they go with it.
        const auto [from, to] = glyphRange(loca_, longLoca_, g);
        if (to <= from || to > quint32(glyf_.size()) || s16(glyf_, from) >= 0)
            continue;
        qsizetype at = from + 10;
        for (;;) {
            const quint16 flags = u16(glyf_, at);
            pending.push_back(u16(glyf_, at + 2));
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020) || at >= to)
                break;
        }
    }
}

double FontFace::advance(quint32 glyph) const
{
    const quint32 entry = std::min<quint32>(glyph, quint32(numberOfHMetrics_ - 1));
    return u16(hmtx_, 4 * entry) * 1000.0 / unitsPerEm_;
}

bool FontFace::bold() const
{
    return (u16(head_, 44) & 0x0001) || u16(os2_, 4) >= 600;
}

bool FontFace::italic() const
{
    // 'head' macStyle italic; 'OS/2' fsSelection italic or oblique.
    return (u16(head_, 44) & 0x0002) || (u16(os2_, 62) & 0x0201);
}

QByteArray FontFace::subsetFile() const
{
    QByteArray glyf, loca, hmtx(hmtx_.size(), '\0');
    for (int g = 0; g < numGlyphs_; ++g) {
        append32(loca, quint32(glyf.size()));
        if (!used_[size_t(g)])
            continue;
        const auto [from, to] = glyphRange(loca_, longLoca_, quint32(g));
        if (to > from && to <= quint32(glyf_.size())) {
            glyf.append(glyf_.constData() + from, to - from);
            while (glyf.size() % 4)
                glyf.append('\0');
        }
        if (g < numberOfHMetrics_)
            std::copy_n(hmtx_.constData() + 4 * g, 4, hmtx.data() + 4 * g);
        else if (const qsizetype at = 4 * numberOfHMetrics_ + 2 * (g - numberOfHMetrics_);
                 at + 2 <= hmtx_.size())
            std::copy_n(hmtx_.constData() + at, 2, hmtx.data() + at);
    }
    append32(loca, quint32(glyf.size()));
    // The last full metric gives its advance to the glyphs after it.
    std::copy_n(hmtx_.constData() + 4 * (numberOfHMetrics_ - 1), 4,
                hmtx.data() + 4 * (numberOfHMetrics_ - 1));

    QByteArray head = head_;
    put32(head, 8, 0);  // checkSumAdjustment, set below
    put16(head, 50, 1); // long offsets in 'loca'
    // A character map that maps nothing: the PDF names glyphs by their numbers.
    QByteArray cmap;
    for (quint16 v : {0, 1, 3, 1})
        append16(cmap, v);
    append32(cmap, 12);
    for (quint16 v : {4, 24, 0, 2, 2, 0, 0, 0xffff, 0, 0xffff, 1, 0})
        append16(cmap, v);
    // Format 3 of 'post': no glyph names.
    QByteArray post = post_.left(32).leftJustified(32, '\0');
    put32(post, 0, 0x00030000);

    std::map<QByteArray, QByteArray> tables{{"OS/2", os2_},  {"cmap", cmap}, {"cvt ", cvt_},
                                            {"fpgm", fpgm_}, {"glyf", glyf}, {"head", head},
                                            {"hhea", hhea_}, {"hmtx", hmtx}, {"loca", loca},
                                            {"maxp", maxp_}, {"post", post}, {"prep", prep_}};
    for (auto it = tables.begin(); it != tables.end();)
        it = it->second.isEmpty() ? tables.erase(it) : std::next(it);
    const int count = int(tables.size());
    int power = 1, log = 0;
    while (power * 2 <= count)
        power *= 2, ++log;
    QByteArray file;
    append32(file, 0x00010000);
    for (quint16 v :
         {quint16(count), quint16(power * 16), quint16(log), quint16(count * 16 - power * 16)})
        append16(file, v);
    qsizetype offset = 12 + 16 * count;
    for (const auto& [tag, data] : tables) {
        file.append(tag);
        append32(file, checksum(data));
        append32(file, quint32(offset));
        append32(file, quint32(data.size()));
        offset += (data.size() + 3) / 4 * 4;
    }
    qsizetype headAt = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == "head")
            headAt = file.size();
        file.append(data);
        while (file.size() % 4)
            file.append('\0');
    }
    put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

void FontFace::refresh()
{
    // A tag of six capitals that changes with the subset, as PDF names subsets.
    quint32 h = quint32(qHash(postScriptName_));
    for (size_t g = 0; g < used_.size(); ++g)
        if (used_[g])
            h = h * 31 + quint32(g);
    QByteArray tag;
    for (int i = 0; i < 6; ++i, h /= 26)
        tag.append(char('A' + h % 26));
    name_ = tag + '+' + postScriptName_;

    widths_ = "[";
    for (int g = 0; g < numGlyphs_;) {
        if (!used_[size_t(g)]) {
            ++g;
            continue;
        }
        widths_ += QByteArray::number(g) + " [";
        for (; g < numGlyphs_ && used_[size_t(g)]; ++g)
            widths_ += number(advance(quint32(g))) + ' ';
        widths_.chop(1);
        widths_ += "] ";
    }
    widths_ += ']';

    const double scale = 1000.0 / unitsPerEm_;
    const auto scaled = [&](qint16 v) { return number(v * scale); };
    const double italic = post_.size() >= 8 ? qint32(u32(post_, 4)) / 65536.0 : 0;
    const bool fixedPitch = post_.size() >= 16 && u32(post_, 12) != 0;
    const qint16 capHeight = os2_.size() >= 90 && u16(os2_, 0) >= 2 ? s16(os2_, 88) : s16(hhea_, 4);
    descriptor_ = "<< /Type /FontDescriptor /FontName /" + name_ + " /Flags " +
                  QByteArray::number(4 | (fixedPitch ? 1 : 0) | (italic != 0 ? 64 : 0)) +
                  " /FontBBox [" + scaled(s16(head_, 36)) + ' ' + scaled(s16(head_, 38)) + ' ' +
                  scaled(s16(head_, 40)) + ' ' + scaled(s16(head_, 42)) + "] /ItalicAngle " +
                  number(italic) + " /Ascent " + scaled(s16(hhea_, 4)) + " /Descent " +
                  scaled(s16(hhea_, 6)) + " /CapHeight " + scaled(capHeight) + " /StemV 80";

    const QByteArray file = subsetFile();
    fontFile_ = streamObject(" /Length1 " + QByteArray::number(file.size()), file, true);

    QList<quint32> mapped;
    for (auto it = unicode_.cbegin(); it != unicode_.cend(); ++it)
        if (used_[it.key()])
            mapped.append(it.key());
    std::sort(mapped.begin(), mapped.end());
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (qsizetype i = 0; i < mapped.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, mapped.size() - i);
        cmap += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            cmap += '<' + QByteArray::number(mapped[k], 16).rightJustified(4, '0').toUpper() +
                    "> <" + utf16Hex(unicode_.value(mapped[k])) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    toUnicode_ = streamObject(QByteArray(), cmap, true);
    stale_ = false;
}

std::array<QByteArray, 5> FontFace::objects(int first)
{
    if (stale_)
        refresh();
    const auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
    return {
        "<< /Type /Font /Subtype /Type0 /BaseFont /" + name_ +
            " /Encoding /Identity-H /DescendantFonts [" + ref(first + 1) + "] /ToUnicode " +
            ref(first + 4) + " >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name_ +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
            "/FontDescriptor " +
            ref(first + 2) + " /CIDToGIDMap /Identity /DW 0 /W " + widths_ + " >>",
        descriptor_ + " /FontFile2 " + ref(first + 3) + " >>",
        fontFile_,
        toUnicode_,
    };
}

} // namespace report::pdf
