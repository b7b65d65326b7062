// PDF files of the report engine's pages, written by a paint device of our own: the pages are
// painted by the same code as for the printer and the preview, texts go in as the glyphs their
// fonts give, and each font is embedded as a subset kept for the life of the process (see
// pdf_font.h). Qt's own PDF writer builds every font again for every file, outline by outline
// through the font's hinting, and compresses every stream afresh: most of a label's time.
#pragma once

#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>

namespace report::pdf
{

enum class Result {
    Written,
    NotWritable, // the file cannot be written: nothing is left under its name (the system's
                 // text of the failure goes to `systemText`)
    Unsupported, // a page drew what this writer does not write (a picture, a font it cannot
                 // embed): the caller writes the file another way
};

// Writes `pageCount` pages of `pageMm`, each painted by `paint` on a device of `dpi` dots per
// inch whose logical resolution is the same. The file appears whole or not at all.
Result writeFile(const QString& path, const QString& title, const QString& creator, QSizeF pageMm,
                 int dpi, int pageCount, const std::function<void(QPainter&, int)>& paint,
                 QString* systemText = nullptr);

} // namespace report::pdf
