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

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace spreadsheet
{

namespace
{

// How a number format shows numbers, enough to tell how many characters it takes.
struct NumberShape {
    bool date = false;
    int dateLength = 0;
    bool fixed = false; // a "0" or "#" pattern
    int decimals = 0;
    double scale = 1; // 10 to the decimals
    bool grouping = false;
};

NumberShape shapeOf(const QString& format)
{
    NumberShape shape;
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    if (isDateFormat(section)) {
        shape.date = true;
        bool quoted = false;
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
        for (qsizetype i = point + 1; point >= 0 && i < section.size(); ++i) {
            if (section[i] != QLatin1Char('0') && section[i] != QLatin1Char('#'))
                break;
            ++shape.decimals;
        }
        shape.scale = std::pow(10, shape.decimals);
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

// The characters a number takes when shown with a format's shape.
int shownLength(double number, const NumberShape& shape)
{
    if (shape.date)
        return shape.dateLength;
    const double magnitude = std::abs(number);
    const int sign = number < 0 ? 1 : 0;
    if (shape.fixed) {
        const int digits = integerDigits(std::round(magnitude * shape.scale) / shape.scale);
        return sign + digits + (shape.grouping ? (digits - 1) / 3 : 0) +
               (shape.decimals > 0 ? shape.decimals + 1 : 0);
    }
    if (magnitude < 1e11 && magnitude == std::floor(magnitude))
        return sign + integerDigits(magnitude);
    // As QString::number(number, 'g', 11) shows it (-0 never comes here), without a string.
    char shown[32];
    const auto written =
        std::to_chars(shown, shown + sizeof shown, number, std::chars_format::general, 11);
    return int(written.ptr - shown);
}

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
    const char* operator()(const QString& text)
    {
        const QStringView view = QStringView(text).left(32767);
        buffer_.resize(size_t(view.size()) * 3 + 1);
        char* out = buffer_.data();
        bool surrogates = false;
        for (const QChar c : view) {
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

// A cell's style and number format as one key.
struct StyleKeyHash {
    size_t operator()(const std::pair<quint64, quint16>& key) const
    {
        return std::hash<quint64>()(key.first * 31 + key.second);
    }
};

} // namespace

std::vector<double> Sheet::fittedWidths() const
{
    std::vector<NumberShape> shapes;
    for (const QString& format : formats_)
        shapes.push_back(shapeOf(format));
    std::vector<double> widths(columnCount(), -1);
    for (const auto& cells : rows_) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            int chars = 0;
            switch (cell.kind) {
            case Cell::Kind::Empty:
                continue;
            case Cell::Kind::Text:
                chars = longestLine(cell.text);
                break;
            case Cell::Kind::Boolean:
                chars = cell.number != 0 ? 9 : 5; // VERDADERO, FALSO
                break;
            case Cell::Kind::Number:
            case Cell::Kind::Date:
            case Cell::Kind::Formula:
                chars = shownLength(cell.number, shapes[effectiveFormat(cell, int(i) + 1)]);
                break;
            }
            const CellStyle style = unpackStyle(cell.style);
            const double size = style.fontSize > 0 ? style.fontSize : standardFontSize_;
            const double width = chars * (size / 11.0) * (style.bold ? 1.1 : 1.0) + 1.0;
            widths[i] = std::max(widths[i], std::min(width, kMaxColumnWidth));
        }
    }
    return widths;
}

SaveResult Workbook::save(const QString& path) const
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (target.fileName().isEmpty() || !QDir(folder).exists())
        return {false, QStringLiteral("No existe la carpeta %1").arg(folder)};
    if (target.isDir())
        return {false, QStringLiteral("%1 es una carpeta").arg(path)};

    QTemporaryFile temp(folder + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return {false, QStringLiteral("No se puede escribir en la carpeta %1").arg(folder)};
    temp.close();
    const QByteArray tempPath = QFile::encodeName(temp.fileName());

    // Rows are written in order, so the writer can keep its memory constant.
    lxw_workbook_options options = {LXW_TRUE, nullptr, LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(tempPath.constData(), &options);
    if (!book)
        return {false, QStringLiteral("No se pudo crear el libro %1").arg(path)};

    lxw_error firstError = LXW_NO_ERROR;
    auto note = [&](lxw_error error) {
        if (error != LXW_NO_ERROR && firstError == LXW_NO_ERROR)
            firstError = error;
    };

    CellText cellText;
    for (const auto& sheetPtr : sheets_) {
        const Sheet& sheet = *sheetPtr;
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name().toUtf8().constData());
        if (!ws) {
            note(LXW_ERROR_MEMORY_MALLOC_FAILED);
            break;
        }
        std::unordered_map<std::pair<quint64, quint16>, lxw_format*, StyleKeyHash> formats;
        auto formatFor = [&](quint64 packed, quint16 numberFormat) -> lxw_format* {
            if (packed == 0 && numberFormat == 0 && sheet.standardFontSize_ == 11)
                return nullptr;
            auto& f = formats[{packed, numberFormat}];
            if (f)
                return f;
            f = workbook_add_format(book);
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
        };

        // Widths first: the writer wants them before the rows.
        const std::vector<double> fitted =
            sheet.fitColumns_ ? sheet.fittedWidths() : std::vector<double>();
        const int widthColumns = std::max(int(sheet.columns_.size()), int(fitted.size()));
        for (int i = 0; i < widthColumns; ++i) {
            double width = i < int(sheet.columns_.size()) ? sheet.columns_[i].width : -1;
            if (i < int(fitted.size()) && fitted[i] >= 0)
                width = fitted[i];
            const quint16 columnFormat =
                i < int(sheet.columns_.size()) && sheet.columns_[i].formatTick >= 0
                    ? sheet.columns_[i].numberFormat
                    : 0;
            if (width < 0 && columnFormat == 0)
                continue;
            note(worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i),
                                      width < 0 ? LXW_DEF_COL_WIDTH : width,
                                      columnFormat ? formatFor(0, columnFormat) : nullptr));
        }

        for (size_t r = 0; r < sheet.rows_.size(); ++r) {
            const auto& cells = sheet.rows_[r];
            for (size_t i = 0; i < cells.size(); ++i) {
                const Cell& cell = cells[i];
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(i);
                lxw_format* f = formatFor(cell.style, sheet.effectiveFormat(cell, int(i) + 1));
                switch (cell.kind) {
                case Cell::Kind::Empty:
                    if (f)
                        note(worksheet_write_blank(ws, row, col, f));
                    break;
                case Cell::Kind::Number:
                case Cell::Kind::Date:
                    note(worksheet_write_number(ws, row, col, cell.number, f));
                    break;
                case Cell::Kind::Boolean:
                    note(worksheet_write_boolean(ws, row, col, cell.number != 0, f));
                    break;
                case Cell::Kind::Text:
                    note(worksheet_write_string(ws, row, col, cellText(cell.text), f));
                    break;
                case Cell::Kind::Formula:
                    note(worksheet_write_formula_num(ws, row, col, cell.text.toUtf8().constData(),
                                                     f, sheet.evaluate(cell.text)));
                    break;
                }
            }
        }
    }

    const lxw_error closed = workbook_close(book);
    note(closed);
    if (firstError != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        return {false, QStringLiteral("No se pudo grabar el libro %1: %2")
                           .arg(path, QString::fromUtf8(lxw_strerror(firstError)))};
    }

    const auto permissions = target.exists() ? QFile::permissions(path)
                                             : QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(temp.fileName(), permissions);
    if (std::rename(tempPath.constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp.fileName());
        return {false, QStringLiteral("No se pudo reemplazar el archivo %1").arg(path)};
    }
    return {};
}

} // namespace spreadsheet
