// Text files shared with the rest of the suite: Windows-1252 with CR LF line ends. Reading
// accepts CR, LF or CR LF; writing a whole file is atomic (QSaveFile), so a crash never leaves
// half a file behind.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace lang
{

enum class TextEncoding { Windows1252, Utf8 };

// Characters outside Windows-1252 become "?".
QByteArray toWindows1252(const QString& text);
// The first character of the text that Windows-1252 cannot hold, if any.
std::optional<QChar> notInWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// Why a file's bytes are not text in the encoding expected of it.
enum class TextProblem {
    None,
    Utf16,      // it begins with UTF-16's byte-order mark (an editor's "Unicode")
    NotText,    // it holds NUL bytes: UTF-16 without its mark, or no text at all
    InvalidUtf8 // UTF-8 was expected and a byte sequence is not UTF-8
};

// The whole file as text, its line ends as they stand and without a byte-order mark; nullopt
// when the file cannot be read. A Windows-1252 file that begins with UTF-8's byte-order mark was
// saved as UTF-8 by an editor: it is read as UTF-8, without the mark. With `problem` the bytes
// are checked as well: when they are not text in the encoding, nullopt and the problem (the
// reading stops there); without it every byte is decoded as it comes. The file is decoded as it
// is read, so reading it costs little more than its text.
std::optional<QString> readText(const QString& path,
                                TextEncoding encoding = TextEncoding::Windows1252,
                                TextProblem* problem = nullptr);

// One line of a text: its characters [begin, end), without the line end, and where the next
// line starts. Lines end at CR, LF or CR LF.
struct LineSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};
// The line that starts at `from` (from < text.size()).
LineSpan lineAt(QStringView text, qsizetype from);
// Every line of the text (a final line end adds no empty line).
QStringList splitLines(QStringView text);

// Every line of the file, without line ends (a final line end adds no empty line); nullopt
// when the file cannot be read. Decoded as readText does.
std::optional<QStringList> readLines(const QString& path,
                                     TextEncoding encoding = TextEncoding::Windows1252);
// Appends one line and its CR LF, creating the file when missing; false when it cannot.
bool appendLine(const QString& path, const QString& line,
                TextEncoding encoding = TextEncoding::Windows1252);
// Whether a replaced file must reach the disk before it takes its name (so that it survives a
// power cut whole), or may be left to the system's cache (the copy of a label being printed).
enum class Durability { OnDisk, Cached };
// Replaces the file with the bytes atomically: they are written beside it and renamed over it
// once whole, so a failure (a full disk) leaves the earlier file as it was and nothing else.
// With `permissions` the new file gets exactly those (set before it takes the file's name).
// False when it cannot; the system's text of the failure then goes to `systemText` when given.
bool replaceFile(const QString& path, const QByteArray& bytes,
                 std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                 QString* systemText = nullptr, Durability durability = Durability::OnDisk);
// Replaces the file with these lines, each ended by CR LF, atomically. With `permissions` the
// new file gets exactly those (set before it takes the file's name). False when it cannot; the
// system's text of the failure then goes to `systemText` when given.
bool writeLines(const QString& path, const QStringList& lines,
                TextEncoding encoding = TextEncoding::Windows1252,
                std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                QString* systemText = nullptr);
// The same with the lines of a text (each written with CR LF, whatever its line end was).
bool writeText(const QString& path, QStringView text,
               TextEncoding encoding = TextEncoding::Windows1252,
               std::optional<QFileDevice::Permissions> permissions = std::nullopt,
               QString* systemText = nullptr);

} // namespace lang
