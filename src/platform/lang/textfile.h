// Text files shared with the rest of the suite: Windows-1252 with CR LF line ends. Reading
// accepts CR, LF or CR LF; writing a whole file is atomic (QSaveFile), so a crash never leaves
// half a file behind.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

namespace lang
{

enum class TextEncoding { Windows1252, Utf8 };

// Characters outside Windows-1252 become "?".
QByteArray toWindows1252(const QString& text);
// The first character of the text that Windows-1252 cannot hold, if any.
std::optional<QChar> notInWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// Every line of the file, without line ends (a final line end adds no empty line); nullopt
// when the file cannot be read. A Windows-1252 file that begins with UTF-8's byte-order mark was
// saved as UTF-8 by an editor: it is read as UTF-8, without the mark.
std::optional<QStringList> readLines(const QString& path,
                                     TextEncoding encoding = TextEncoding::Windows1252);
// Appends one line and its CR LF, creating the file when missing; false when it cannot.
bool appendLine(const QString& path, const QString& line,
                TextEncoding encoding = TextEncoding::Windows1252);
// Replaces the file with these lines, each ended by CR LF, atomically. With `permissions` the
// new file gets exactly those (set before it takes the file's name). False when it cannot; the
// system's text of the failure then goes to `systemText` when given.
bool writeLines(const QString& path, const QStringList& lines,
                TextEncoding encoding = TextEncoding::Windows1252,
                std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                QString* systemText = nullptr);

} // namespace lang
