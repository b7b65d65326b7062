// PDF's own syntax for the report engine's writer: numbers, text strings and streams.
#include "platform/report/pdf_syntax.h"

#include <charconv>
#include <cmath>

namespace report::pdf
{

QByteArray number(double v)
{
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, std::round(v * 1000) / 1000,
                                 std::chars_format::fixed, 3);
    char* end = r.ptr;
    while (end > text && end[-1] == '0')
        --end;
    if (end > text && end[-1] == '.')
        --end;
    if (end - text == 2 && text[0] == '-' && text[1] == '0')
        return "0";
    return QByteArray(text, end - text);
}

QByteArray utf16Hex(const QString& s)
{
    QByteArray out;
    out.reserve(4 * s.size());
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QByteArray textString(const QString& s)
{
    return "<FEFF" + utf16Hex(s) + '>';
}

QByteArray streamObject(const QByteArray& entries, const QByteArray& data, bool compress)
{
    const QByteArray body = compress ? qCompress(data).mid(4) : data;
    return "<< /Length " + QByteArray::number(body.size()) + entries +
           (compress ? QByteArray(" /Filter /FlateDecode") : QByteArray()) + " >>\nstream\n" +
           body + "\nendstream";
}

} // namespace report::pdf
