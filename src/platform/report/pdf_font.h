// TrueType faces as the report engine's PDF files embed them: a subset of the face's glyphs
// (glyph numbers kept as the face has them, the glyphs no page has used left empty) and the PDF
// objects that describe it. A face's subset lives as long as the process and grows only when a
// page uses a glyph it lacks: one label after another embeds the same bytes, built once.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <array>
#include <vector>

namespace report::pdf
{

class FontFace
{
  public:
    // The face of a raw font; null when it cannot be embedded this way (a face without
    // TrueType outlines, or whose licence allows no embedding).
    static FontFace* of(const QRawFont& font);

    // Marks a glyph as used, with the parts of a composite glyph.
    void use(quint32 glyph);
    // What a glyph stands for in a text extracted from a page (the first naming holds).
    void name(quint32 glyph, const QString& text);
    // The glyph's advance in thousandths of the em, as the font's /W array gives it.
    double advance(quint32 glyph) const;
    // Whether the face's own glyphs are bold, and slanted (its weight class and style bits).
    bool bold() const;
    bool italic() const;

    // The face's five objects numbered from `first`: the Type0 font, its CID font, the font
    // descriptor, the font file and the ToUnicode map; each the object's body, without
    // "n 0 obj" and "endobj".
    std::array<QByteArray, 5> objects(int first);

  private:
    FontFace() = default;
    bool load(const QRawFont& font);
    void refresh();
    QByteArray subsetFile() const;

    QByteArray head_, hhea_, maxp_, loca_, glyf_, hmtx_, cvt_, fpgm_, prep_, os2_, post_;
    QByteArray postScriptName_;
    int unitsPerEm_ = 1000;
    int numGlyphs_ = 0;
    int numberOfHMetrics_ = 0;
    bool longLoca_ = false;
    std::vector<bool> used_;
    QHash<quint32, QString> unicode_; // glyph → what it stands for

    // Built from the subset as it stands; `stale_` once a glyph is added.
    bool stale_ = true;
    QByteArray name_;       // subset tag + "+" + PostScript name
    QByteArray widths_;     // the /W array
    QByteArray descriptor_; // the descriptor's entries but its font file
    QByteArray fontFile_;   // the stream object, whole
    QByteArray toUnicode_;  // the same
};

} // namespace report::pdf
