// An INI text read and changed with Windows' rules: sections and keys found without regard to
// case, values without surrounding blanks or quotes, comments and unknown lines kept as they
// were. The document is the file's text itself, looked through line by line at each look-up:
// a settings file costs its text in memory and nothing per line. Files are the caller's
// business (see lang/textfile.h).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <stdexcept>

namespace platform
{

class IniDocument
{
  public:
    IniDocument() = default;
    // The text as read from a file, its line ends as they stand.
    explicit IniDocument(QString text) : text_(std::move(text)) {}
    explicit IniDocument(const QStringList& lines);

    // The text, to be written back (lang::writeText writes each line with CR LF).
    const QString& text() const { return text_; }
    QStringList lines() const;

    // The value of `key` in `section` ("" = the lines before the first section); nullopt when
    // the section or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets the value, replacing the key's line in place or adding it (and the section) at the
    // end of its section. A value with blanks at either end is written between double quotes,
    // so it reads back unchanged. Throws std::invalid_argument for a section, key or value that
    // would break the file's lines (a line break, "]" in a section, "=" in a key, empty key).
    void setValue(const QString& section, const QString& key, const QString& value);

  private:
    // Where the section's first line starts (after its header; 0 for "", the head); nullopt
    // when the section is missing.
    std::optional<qsizetype> findSection(QStringView section) const;
    // Where the next section's header starts (the text's end when none follows).
    qsizetype sectionEnd(qsizetype from) const;
    // The start of the key's line within [from, to); nullopt when missing.
    std::optional<qsizetype> findKey(qsizetype from, qsizetype to, QStringView key) const;
    // Inserts a line (its text and CR LF) where a line starts, or at the text's end.
    void insertLine(qsizetype at, const QString& line);

    QString text_;
};

} // namespace platform
