// PDF's own syntax as the report engine's PDF writer writes it.
#pragma once

#include <QByteArray>
#include <QString>

namespace report::pdf
{

// A number with at most three decimals and no trailing zeros.
QByteArray number(double v);
// A text in UTF-16BE and hex, as ToUnicode maps write it ("00F1") and as text strings write it
// with their byte order mark and angle brackets ("<FEFF00F1>").
QByteArray utf16Hex(const QString& s);
QByteArray textString(const QString& s);
// A stream object's body: its dictionary (with `entries` besides the length and the filter),
// then `data`, compressed when asked.
QByteArray streamObject(const QByteArray& entries, const QByteArray& data, bool compress);

} // namespace report::pdf
