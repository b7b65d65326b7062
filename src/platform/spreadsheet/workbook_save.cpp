// Saving the workbook model as an .xlsx file with libxlsxwriter: column widths (fitted ones
// estimated here, since the writer cannot measure), one format per distinct style, formulas with
// their computed results, and the temporary file that replaces the target only once complete.
#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/style_packing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace spreadsheet
{

namespace
{

// Only the first section of the format, the one before any ";", is read, so a separate pattern for
// negative numbers has no effect on the estimate. A date pattern yields a fixed length, while a
// "0" or "#" pattern yields decimals, scale and grouping for shownLength to apply to each number.
// Any other pattern keeps the defaults and is measured as a plain number.
NumberShape shapeOf(const QString& format)
{
    NumberShape shape;
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    if (isDateFormat(section)) {
        shape.date = true;
        bool quoted = false;
        // Quotes, backslashes and brackets take no room on screen, and every other character
        // counts one. A lone d, m or h outside quotes counts two, since the day, month or hour may
        // need two digits: "d/m/yyyy" gives 2+1+2+1+4 = 10, the same as "dd/mm/yyyy".
        for (qsizetype i = 0; i < section.size(); ++i) {
            const QChar c = section[i];
            if (c == QLatin1Char('"')) {
                quoted = !quoted;
                continue;
            }
            if (c == QLatin1Char('\\') || c == QLatin1Char('[') || c == QLatin1Char(']'))
                continue;
            ++shape.dateLength;
            // A single d, m or h shows one or two digits.
            const bool single = QStringLiteral("dmhDMH").contains(c) &&
                                (i == 0 || section[i - 1] != c) &&
                                (i + 1 == section.size() || section[i + 1] != c);
            if (!quoted && single)
                ++shape.dateLength;
        }
        return shape;
    }
    if (section.contains(QLatin1Char('0')) || section.contains(QLatin1Char('#'))) {
        shape.fixed = true;
        shape.grouping = section.contains(QLatin1Char(','));
        const qsizetype point = section.indexOf(QLatin1Char('.'));
        // Without a decimal point `point` is -1 and the loop never runs, so decimals stay 0 and
        // the scale 1. "#,##0.00" gives grouping, 2 decimals and a scale of 100.
        for (qsizetype i = point + 1; point >= 0 && i < section.size(); ++i) {
            if (section[i] != QLatin1Char('0') && section[i] != QLatin1Char('#'))
                break;
            ++shape.decimals;
        }
        for (int d = 0; d < shape.decimals; ++d)
            shape.scale *= 10;
    }
    return shape;
}

int integerDigits(double magnitude)
{
    int digits = 1;
    for (double limit = 10; magnitude >= limit && digits < 308; limit *= 10)
        ++digits;
    return digits;
}

// A non-negative number rounded half up, as std::round rounds it. Done here by a conversion:
// this runs for every cell, and the maths library's pages it would touch are not otherwise
// needed by an export.
double roundHalfUp(double value)
{
    constexpr double kWhole = 4503599627370496.0; // 2^52: every double from here on is whole
    // The conversion to qint64 drops the fraction, which rounds down only because the value is not
    // negative. Values from 2^52 up must skip it, as they could overflow the integer and have no
    // fraction to round.
    return value >= kWhole ? value : double(qint64(value + 0.5));
}

// The characters a number takes when shown with a format's shape.
int shownLength(double number, const NumberShape& shape)
{
    if (shape.date)
        return shape.dateLength;
    const double magnitude = std::abs(number);
    const int sign = number < 0 ? 1 : 0;
    if (shape.fixed) {
        // Rounding comes before counting because it can add a digit: 9.96 with one decimal becomes
        // 99.6, then 100, then 10, so two digits are counted and the length is 2 + 2 = 4 for
        // "10.0". With grouping and two decimals, 1234567.89 takes 7 digits, 2 separators and 3
        // for the decimals, 12 in all.
        const int digits = integerDigits(roundHalfUp(magnitude * shape.scale) / shape.scale);
        return sign + digits + (shape.grouping ? (digits - 1) / 3 : 0) +
               (shape.decimals > 0 ? shape.decimals + 1 : 0);
    }
    // Whole numbers below 1e11 have at most 11 digits, which "%.11g" would show in full, so
    // counting digits gives the same length without formatting.
    if (magnitude < 1e11 && magnitude == std::floor(magnitude))
        return sign + integerDigits(magnitude);
    // As QString::number(number, 'g', 11) shows it (-0 never comes here), without a string;
    // the C library's formatting is the one the writer uses for every number it writes.
    char shown[32];
    const int written = std::snprintf(shown, sizeof shown, "%.11g", number);
    // snprintf returns a negative number on failure and the wanted length, not the stored one,
    // when the buffer is too short; the clamp keeps both within what the buffer can hold.
    return std::clamp(written, 0, int(sizeof shown) - 1);
}

// Only the widest line of a text with line breaks matters for the column: "ab\ncdef" gives 4. The
// piece after the last break is compared in the return, which also covers a text without breaks
// and an empty one, which gives 0.
int longestLine(const QString& text)
{
    const QStringView rest(text);
    qsizetype longest = 0, from = 0;
    for (qsizetype end; (end = rest.indexOf(QLatin1Char('\n'), from)) >= 0; from = end + 1)
        longest = std::max(longest, end - from);
    return int(std::max(longest, rest.size() - from));
}

// A cell's text as the writer takes it: UTF-8, at most the 32,767 characters a cell holds,
// ended by a zero, in a buffer used again for every cell. A lone surrogate becomes "?", as
// QString::toUtf8 writes it.
class CellText
{
  public:
    // The returned pointer refers to storage owned by this object and is good only until the next
    // call, so the text must be consumed before another cell is converted.
    const char* operator()(const QString& text)
    {
        // The cut counts UTF-16 units and may split a surrogate pair; the half left behind is then
        // handled by the surrogate branch below.
        const QStringView view = QStringView(text).left(32767);
        // One UTF-16 unit needs at most three bytes of UTF-8 (a pair needs four for its two
        // units), and the extra byte holds the closing zero.
        buffer_.resize(size_t(view.size()) * 3 + 1);
        char* out = buffer_.data();
        bool surrogates = false;
        for (const QChar c : view) {
            // ASCII is copied during the scan itself. The first other character sets `out` to
            // null, which stops the copying and marks the text for the encoder, but the scan goes
            // on because a surrogate further along changes which conversion is used.
            if (c.unicode() >= 0x80) {
                surrogates = surrogates || c.isSurrogate();
                out = nullptr;
            } else if (out) {
                *out++ = char(c.unicode());
            }
        }
        if (surrogates) {
            other_ = view.toUtf8();
            return other_.constData();
        }
        if (!out) // not ASCII
            out = encoder_.appendToBuffer(buffer_.data(), view);
        *out = '\0';
        return buffer_.data();
    }

  private:
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<char> buffer_;
    QByteArray other_;
};

} // namespace

const NumberShape& Sheet::shapeOfFormat(quint16 format) const
{
    // Shapes are read on demand for each format registered since the last call, so both tables
    // keep the same indexes. Adding shapes can move the vector, so a returned reference should not
    // be held across another call.
    while (shapes_.size() < size_t(formats_.size()))
        shapes_.push_back(shapeOf(formats_.at(qsizetype(shapes_.size()))));
    return shapes_[format];
}

double Sheet::fittedWidth(const Cell& cell, int column) const
{
    int chars = 0;
    switch (cell.kind) {
    case Cell::Kind::Empty:
        // The negative width lets callers tell a column with nothing in it from a narrow one;
        // writeColumns then keeps the width set by hand.
        return -1;
    case Cell::Kind::Text:
        chars = longestLine(cell.text);
        break;
    case Cell::Kind::Boolean:
        chars = cell.number != 0 ? 9 : 5; // VERDADERO, FALSO
        break;
    case Cell::Kind::Number:
    case Cell::Kind::Date:
    case Cell::Kind::Formula:
        chars = shownLength(cell.number, shapeOfFormat(effectiveFormat(cell, column)));
        break;
    }
    const CellStyle style = unpackStyle(cell.style);
    const double size = style.fontSize > 0 ? style.fontSize : standardFontSize_;
    // Widths are in characters of the 11-point standard font, so larger text is scaled up, bold
    // adds a tenth and one character is left as margin. Ten characters in bold at 22 points ask
    // for 10 * 2 * 1.1 + 1 = 23.
    const double width = chars * (size / 11.0) * (style.bold ? 1.1 : 1.0) + 1.0;
    return std::min(width, kMaxColumnWidth);
}

std::vector<double> Sheet::fittedWidths() const
{
    // Starts from the widths of rows already handed over, which can no longer be measured, and
    // then adds the rows still kept. The indexing relies on columnCount() being at least the
    // length of every kept row.
    std::vector<double> widths = fitted_;
    widths.resize(size_t(columnCount()), -1);
    for (const auto& cells : rows_)
        for (size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], fittedWidth(cells[i], int(i) + 1));
    return widths;
}

// The .xlsx file being written: libxlsxwriter's workbook in constant-memory mode (rows are
// written in order and not kept), its formats made once per distinct style and number format,
// a temporary file beside the target that replaces it only once complete.
class BookWriter
{
  public:
    // Failures do not throw: they leave `book_` null and a message in `error_`, which close()
    // returns. Until then addSheet gives null and the write methods do nothing with it.
    explicit BookWriter(const QString& path) : target_(path)
    {
        const QFileInfo info(path);
        const QString folder = info.absolutePath();
        if (info.fileName().isEmpty() || !QDir(folder).exists()) {
            error_ = QStringLiteral("No existe la carpeta %1").arg(folder);
            return;
        }
        if (info.isDir()) {
            error_ = QStringLiteral("%1 es una carpeta").arg(path);
            return;
        }
        // The temporary file shares the target's folder so that the final rename stays within one
        // file system.
        temp_.setFileTemplate(folder + QStringLiteral("/.") + info.fileName() +
                              QStringLiteral(".XXXXXX"));
        // The file's removal is handled by close() and the destructor, because after a successful
        // rename there is nothing left under the temporary name to delete.
        temp_.setAutoRemove(false);
        if (!temp_.open()) {
            error_ = QStringLiteral("No se puede escribir en la carpeta %1").arg(folder);
            return;
        }
        // Only the reserved name is needed from here on; libxlsxwriter opens the file itself by
        // that name.
        temp_.close();
        tempPath_ = QFile::encodeName(temp_.fileName());
        // The first option turns on constant-memory mode, in which a row must be complete before a
        // later one of the same sheet is begun.
        lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE};
        book_ = workbook_new_opt(tempPath_.constData(), &options);
        if (!book_)
            error_ = QStringLiteral("No se pudo crear el libro %1").arg(path);
    }
    ~BookWriter()
    {
        // workbook_close both writes the file and frees the library's memory, so it has to come
        // before the removal, or the file would appear again.
        if (book_) // never closed: the file is dropped
            workbook_close(book_);
        if (!tempPath_.isEmpty() && !closed_)
            QFile::remove(temp_.fileName());
    }
    BookWriter(const BookWriter&) = delete;
    BookWriter& operator=(const BookWriter&) = delete;

    bool ok() const { return book_ != nullptr; }

    lxw_worksheet* addSheet(const QString& name)
    {
        if (!book_)
            return nullptr;
        lxw_worksheet* ws = workbook_add_worksheet(book_, name.toUtf8().constData());
        // Recording the refusal makes close() fail, so a workbook short of a sheet never replaces
        // the target.
        if (!ws)
            note(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return ws;
    }

    // One row (from 1) of the sheet's cells.
    void writeRow(lxw_worksheet* ws, const Sheet& sheet, int row, const std::vector<Cell>& cells)
    {
        if (!ws)
            return;
        // The model counts rows from 1 and the library from 0. Callers must pass rows in ascending
        // order.
        const auto r = lxw_row_t(row - 1);
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            const auto col = lxw_col_t(i);
            lxw_format* f = formatFor(sheet, cell.style, sheet.effectiveFormat(cell, int(i) + 1));
            switch (cell.kind) {
            case Cell::Kind::Empty:
                // An empty cell is written only when it has a format to show, such as a fill or a
                // border.
                if (f)
                    note(worksheet_write_blank(ws, r, col, f));
                break;
            case Cell::Kind::Number:
            case Cell::Kind::Date:
                note(worksheet_write_number(ws, r, col, cell.number, f));
                break;
            case Cell::Kind::Boolean:
                note(worksheet_write_boolean(ws, r, col, cell.number != 0, f));
                break;
            case Cell::Kind::Text:
                note(worksheet_write_string(ws, r, col, cellText_(cell.text), f));
                break;
            case Cell::Kind::Formula: {
                // The key packs the row above 16 bits of column; columns end at 16384, so two
                // cells cannot share one. Row 3, column 2 is 3 * 65536 + 2 = 196610. Without a
                // given result the formula is evaluated over the rows the sheet still holds.
                const auto given = sheet.results_.constFind(quint64(row) << 16 | quint64(i + 1));
                note(worksheet_write_formula_num(
                    ws, r, col, cell.text.toUtf8().constData(), f,
                    given != sheet.results_.constEnd() ? *given : sheet.evaluate(cell.text)));
                break;
            }
            }
        }
    }

    // The widths of the columns (the fitted ones where the sheet fits them) and their formats.
    void writeColumns(lxw_worksheet* ws, const Sheet& sheet)
    {
        if (!ws)
            return;
        const std::vector<double> fitted =
            sheet.fitColumns_ ? sheet.fittedWidths() : std::vector<double>();
        const int count = std::max(int(sheet.columns_.size()), int(fitted.size()));
        for (int i = 0; i < count; ++i) {
            double width = i < int(sheet.columns_.size()) ? sheet.columns_[i].width : -1;
            // A fitted width wins over one set by hand, but only for a column that holds
            // something; the others keep their -1 and with it the set width.
            if (i < int(fitted.size()) && fitted[i] >= 0)
                width = fitted[i];
            // A column's number format counts only once it has been set, which a tick of 0 or more
            // shows.
            const quint16 columnFormat =
                i < int(sheet.columns_.size()) && sheet.columns_[i].formatTick >= 0
                    ? sheet.columns_[i].numberFormat
                    : 0;
            if (width < 0 && columnFormat == 0)
                continue;
            // The library sets width and format together, so a column with only a format is given
            // the default width explicitly.
            note(worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i),
                                      width < 0 ? LXW_DEF_COL_WIDTH : width,
                                      columnFormat ? formatFor(sheet, 0, columnFormat) : nullptr));
        }
    }

    // Finishes the file and puts it in the place of the target.
    SaveResult close()
    {
        if (!book_)
            return {false, error_};
        const lxw_error closed = workbook_close(book_);
        // workbook_close frees the workbook even when it fails, so the pointer is cleared at once
        // to keep the destructor from closing it a second time.
        book_ = nullptr;
        note(closed);
        if (firstError_ != LXW_NO_ERROR) {
            QFile::remove(temp_.fileName());
            return {false, QStringLiteral("No se pudo grabar el libro %1: %2")
                               .arg(target_, QString::fromUtf8(lxw_strerror(firstError_)))};
        }
        const QFileInfo target(target_);
        // A temporary file is created for its owner alone. The finished one takes over the
        // permissions of the file it replaces, or for a new file becomes writable by the owner and
        // readable by all.
        const auto permissions = target.exists() ? QFile::permissions(target_)
                                                 : QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(temp_.fileName(), permissions);
        // Renaming is the last step, after every error has been checked, so until this point the
        // target has not been touched.
        if (std::rename(tempPath_.constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
            QFile::remove(temp_.fileName());
            return {false, QStringLiteral("No se pudo reemplazar el archivo %1").arg(target_)};
        }
        closed_ = true;
        return {};
    }

  private:
    // Keeps the first error and lets writing go on; close() then reports the original cause
    // instead of a later consequence of it.
    void note(lxw_error error)
    {
        if (error != LXW_NO_ERROR && firstError_ == LXW_NO_ERROR)
            firstError_ = error;
    }

    // Null stands for the library's default format, which serves a cell without style or number
    // format while the standard size is 11. Any other combination is created on first use and
    // reused, as `f` refers to the map's own entry. The formats belong to the workbook and are
    // valid only until workbook_close.
    lxw_format* formatFor(const Sheet& sheet, quint64 packed, quint16 numberFormat)
    {
        if (packed == 0 && numberFormat == 0 && sheet.standardFontSize_ == 11)
            return nullptr;
        auto& f = formats_[FormatKey{&sheet, packed, numberFormat}];
        if (f)
            return f;
        f = workbook_add_format(book_);
        const CellStyle s = unpackStyle(packed);
        if (s.bold)
            format_set_bold(f);
        const double size = s.fontSize > 0 ? s.fontSize : sheet.standardFontSize_;
        if (size != 11)
            format_set_font_size(f, size);
        if (s.fontColor)
            format_set_font_color(f, *s.fontColor);
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, *s.fill);
        }
        if (s.border)
            format_set_border(f, LXW_BORDER_THIN);
        if (numberFormat != 0)
            format_set_num_format(f, sheet.formats_.at(numberFormat).toUtf8().constData());
        return f;
    }

    // A cell's style and number format, in one sheet's table of formats.
    struct FormatKey {
        // The sheet is part of the key because number format indexes refer to its own table and
        // its standard font size goes into the format; the same pair in another sheet may look
        // different.
        const Sheet* sheet;
        quint64 packed;
        quint16 numberFormat;
        bool operator==(const FormatKey&) const = default;
    };
    struct FormatKeyHash {
        size_t operator()(const FormatKey& k) const
        {
            return std::hash<quint64>()(k.packed * 31 + k.numberFormat) ^
                   std::hash<const void*>()(k.sheet);
        }
    };

    QString target_;
    QString error_;
    QTemporaryFile temp_;
    // The temporary name in the file system's encoding; it stays empty until the file has been
    // created, which the destructor checks before removing anything.
    QByteArray tempPath_;
    lxw_workbook* book_ = nullptr;
    lxw_error firstError_ = LXW_NO_ERROR;
    // True only after the rename succeeded; otherwise the destructor removes the temporary file.
    bool closed_ = false;
    CellText cellText_;
    std::unordered_map<FormatKey, lxw_format*, FormatKeyHash> formats_;
};

void Sheet::handOverBefore(int row)
{
    // With base_ 10 and three kept rows (11 to 13), row 13 gives min(2, 3) = 2: rows 11 and 12 are
    // written, base_ becomes 12 and rows_[0] is now row 13. A row at or above the first kept one
    // gives zero or less, and nothing happens.
    const int count = std::min(row - base_ - 1, int(rows_.size()));
    if (!writer_ || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        const std::vector<Cell>& cells = rows_[size_t(i)];
        if (fitted_.size() < cells.size())
            fitted_.resize(cells.size(), -1);
        // Cells are measured before they are dropped, whether or not fitting has been requested,
        // since fitColumns() may still be called after these rows are gone.
        for (size_t c = 0; c < cells.size(); ++c)
            fitted_[c] = std::max(fitted_[c], fittedWidth(cells[c], int(c) + 1));
        writer_->writeRow(static_cast<lxw_worksheet*>(worksheet_), *this, base_ + i + 1, cells);
    }
    rows_.erase(rows_.begin(), rows_.begin() + count);
    base_ += count;
}

Workbook::Workbook(int sheetCount, const Separators& separators)
{
    // At least one sheet is made even for a count of zero or less, because activeSheet() needs
    // sheet 1.
    for (int i = 1; i <= std::max(sheetCount, 1); ++i)
        sheets_.push_back(std::make_unique<Sheet>(QStringLiteral("Hoja%1").arg(i), separators));
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// BookWriter. A streamed workbook that was never closed loses its temporary file at this point.
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::streamed(const QString& path, int sheetCount,
                                             const Separators& separators)
{
    auto book = std::make_unique<Workbook>(sheetCount, separators);
    book->writer_ = std::make_unique<BookWriter>(path);
    for (const auto& sheet : book->sheets_) {
        // The sheets borrow the writer, which the workbook owns; close() clears these pointers
        // before freeing it.
        sheet->writer_ = book->writer_.get();
        sheet->worksheet_ = book->writer_->addSheet(sheet->name());
    }
    return book;
}

SaveResult Workbook::close()
{
    if (!writer_)
        return {false, QStringLiteral("El libro no se escribe mientras se llena")};
    for (const auto& sheet : sheets_) {
        // The last rows must pass through handOverAll before writeColumns, since that is where
        // their widths join the fitted ones.
        sheet->handOverAll();
        writer_->writeColumns(static_cast<lxw_worksheet*>(sheet->worksheet_), *sheet);
    }
    const SaveResult result = writer_->close();
    for (const auto& sheet : sheets_)
        sheet->writer_ = nullptr;
    // With the writer gone, a second close() returns the error for a workbook that is not
    // streamed.
    writer_.reset();
    return result;
}

SaveResult Workbook::save(const QString& path) const
{
    // A streamed workbook is refused with an error, since its earlier rows are no longer in
    // memory; close() is what finishes it.
    if (writer_)
        return {false, QStringLiteral("El libro se escribe mientras se llena")};
    BookWriter writer(path);
    if (!writer.ok())
        return writer.close();
    for (const auto& sheet : sheets_) {
        lxw_worksheet* ws = writer.addSheet(sheet->name());
        // addSheet has already recorded the error, so the close() below fails and removes the
        // temporary file.
        if (!ws)
            break;
        // Widths first, then the rows in order.
        writer.writeColumns(ws, *sheet);
        // Without streaming no row has been handed over, so index r is row r + 1. The rows stay in
        // the model, which can be saved again.
        for (size_t r = 0; r < sheet->rows_.size(); ++r)
            writer.writeRow(ws, *sheet, int(r) + 1, sheet->rows_[r]);
    }
    return writer.close();
}

} // namespace spreadsheet
