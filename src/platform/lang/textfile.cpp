// Windows-1252 conversion and the line-file routines. The code page is a table here rather than
// a codec looked up at run time, so the files come out the same on every build of Qt.
#include "platform/lang/textfile.h"

#include <QFile>
#include <QSaveFile>

namespace lang
{

namespace
{

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes (kept as the C1 control).
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QByteArray encode(const QString& text, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? text.toUtf8() : toWindows1252(text);
}

QString decode(const QByteArray& bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

// The Windows-1252 byte of a character, if the code page has one.
std::optional<char> byteOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return char(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(byteOf(c.unicode()).value_or('?'));
    return out;
}

std::optional<QChar> notInWindows1252(const QString& text)
{
    for (const QChar c : text) {
        if (!byteOf(c.unicode()))
            return c;
    }
    return std::nullopt;
}

namespace
{

QString decodeFile(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252 && bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return decode(bytes, encoding);
}

} // namespace

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

std::optional<QStringList> readLines(const QString& path, TextEncoding encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = decodeFile(f.readAll(), encoding);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

bool appendLine(const QString& path, const QString& line, TextEncoding encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = encode(line, encoding) + "\r\n";
    return f.write(bytes) == bytes.size();
}

bool writeLines(const QString& path, const QStringList& lines, TextEncoding encoding,
                std::optional<QFileDevice::Permissions> permissions, QString* systemText)
{
    QSaveFile f(path);
    const auto failed = [&] {
        if (systemText)
            *systemText = f.errorString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return failed();
    if (permissions && !f.setPermissions(*permissions))
        return failed();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encode(line, encoding) + "\r\n";
    if (f.write(bytes) != bytes.size())
        return failed();
    if (!f.commit()) {
        if (systemText)
            *systemText = f.errorString();
        return false;
    }
    return true;
}

} // namespace lang
