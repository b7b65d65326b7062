// One fuzz input run through the scale's frame assembler, shared by the libFuzzer target and
// the test that replays its seed corpus. The first byte chooses the scale (decimal mark or
// none, 0 to 3 decimals, frame length); the rest is a sequence of pieces, each a control byte
// (low nibble: how many characters follow; high nibble: the time that passed before them,
// past the silence gap for 15) and its characters, as a port delivers them. A whole frame of
// 1234 follows every input at once, as the scale's answer after whatever the line carried.
//
// What must hold: every weight comes from the end of a line (the characters since the last
// terminator, or since a silence), from a frame of the scale's length, ended by its terminator,
// made only of its alphabet, and carries the number that frame spells; an error frame is a word
// of capital letters of that length; a frame that may be the tail of a longer number on its
// line (a sign before it, blanks between or not; a digit or a mark touching its own) gives
// nothing; any other line that ends in a whole frame gives that frame's reading, whatever came
// before it; the characters kept never exceed a frame and the character before it.
#pragma once

#include "platform/serial/frame_assembler.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace scalefuzz
{

struct Outcome {
    std::string broken; // empty when everything held
    std::size_t weights = 0;
    std::size_t errors = 0;
};

// The weight a frame spells, read by a second, plain route: its non-blank characters other
// than the terminator form a decimal number; units of 10^-decimals.
inline bool plainUnits(const QString& body, const platform::serial::FrameFormat& f, qint64& units)
{
    const QString text = QString(body).remove(u' ');
    bool negative = false;
    QString digits = text;
    if (!digits.isEmpty() && (digits[0] == u'-' || digits[0] == u'+')) {
        negative = digits[0] == u'-';
        digits.remove(0, 1);
    }
    QString whole = digits, fraction;
    if (!f.decimalMark.isNull()) {
        const qsizetype mark = digits.indexOf(f.decimalMark);
        if (mark >= 0) {
            whole = digits.left(mark);
            fraction = digits.mid(mark + 1);
            if (fraction.size() > f.decimals)
                return false;
            while (fraction.size() < f.decimals)
                fraction += u'0';
        }
    }
    bool ok = false;
    const qint64 w = whole.toLongLong(&ok);
    if (!ok)
        return false;
    qint64 scale = 1;
    if (!fraction.isEmpty()) {
        for (int i = 0; i < f.decimals; ++i)
            scale *= 10;
    }
    const qint64 fr = fraction.isEmpty() ? 0 : fraction.toLongLong(&ok);
    if (!ok)
        return false;
    units = w * scale + fr;
    if (negative)
        units = -units;
    return true;
}

// Whether `frame`, the end of `line`, may continue a number begun before it on the line.
inline bool continuesNumber(const QString& line, const QString& frame,
                            const platform::serial::FrameFormat& f)
{
    const auto numeric = [&](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' ||
               (!f.decimalMark.isNull() && c == f.decimalMark);
    };
    const auto sign = [](QChar c) { return c == u'-' || c == u'+'; };
    const QString before = line.chopped(frame.size());
    if (before.isEmpty())
        return false;
    if (numeric(before.back()) && (numeric(frame[0]) || sign(frame[0])))
        return true;
    qsizetype i = before.size() - 1;
    while (i >= 0 && before[i] == u' ')
        --i;
    return i >= 0 && sign(before[i]);
}

inline Outcome run(const std::uint8_t* data, std::size_t size)
{
    using namespace platform::serial;
    Outcome out;
    if (size == 0)
        return out;
    FrameFormat format;
    const std::uint8_t scale = data[0];
    format.decimalMark = (scale & 1) ? QChar(u'.') : QChar();
    format.decimals = (scale >> 1) & 3;
    format.length = 9 + ((scale >> 3) & 1); // the plant's 9, or a scale of 10
    FrameAssembler assembler(format);

    const auto fail = [&](const char* what, const QString& frame) {
        if (out.broken.empty())
            out.broken = std::string(what) + ": \"" + frame.toLatin1().toStdString() + "\"";
    };
    // A reading, checked against the line it ended.
    const auto check = [&](const ScaleReading& reading, const QString& line) {
        const QString& frame = reading.frame;
        if (!frame.endsWith(format.terminator))
            fail("frame without its terminator", frame);
        if (!line.endsWith(frame))
            fail("frame other than the end of its line", line);
        else if (continuesNumber(line, frame, format))
            fail("frame read out of a longer number", line);
        const QString body = frame.chopped(format.terminator.size());
        if (reading.kind == ScaleReading::ScaleError) {
            ++out.errors;
            if (frame.size() != format.length)
                fail("error frame of another length", frame);
            for (const QChar c : body)
                if (c != u' ' && (c < u'A' || c > u'Z'))
                    fail("error frame outside its alphabet", frame);
            return;
        }
        ++out.weights;
        for (const QChar c : body)
            if (!format.inAlphabet(c) || format.terminator.contains(c))
                fail("weight from a frame outside the alphabet", frame);
        if (frame.size() != format.length && frame.size() != format.length + 1)
            fail("weight from a frame of another length", frame);
        if (frame.size() == format.length + 1 && !body.contains(u'-') && !body.contains(u'+'))
            fail("weight from a long frame without a sign", frame);
        qint64 units = 0;
        if (!plainUnits(body, format, units))
            fail("weight from a frame that spells no number", frame);
        else if (units != reading.units)
            fail("weight other than the frame spells", frame);
        if (reading.decimals != format.decimals)
            fail("weight with other decimals than the scale's", frame);
    };
    // A line ending in a whole frame that continues nothing must give a reading.
    const auto mustRead = [&](const QString& line) {
        for (const int length : {format.length + 1, format.length}) {
            if (line.size() < length)
                continue;
            const QString frame = line.right(length);
            if (!continuesNumber(line, frame, format) && readFrame(frame, format))
                return true;
        }
        return false;
    };

    QString line; // since the last terminator or silence, whole
    const auto feed = [&](const QString& piece, qint64 now) {
        // One character at a time, so that each reading is known by the line it ended.
        for (qsizetype k = 0; k < piece.size(); ++k) {
            line += piece[k];
            const auto readings = assembler.add(piece.mid(k, 1), now);
            const bool ended = line.endsWith(format.terminator);
            if (readings.size() > 1 || (!readings.empty() && !ended))
                fail("reading without the end of a line", line);
            if (!readings.empty())
                check(readings.front(), line);
            else if (ended && mustRead(line))
                fail("whole frame lost to what came before it", line);
            if (ended)
                line.clear();
            if (assembler.Texto().size() > format.maxLength() + 1)
                fail("characters kept beyond a frame", assembler.Texto());
        }
    };

    qint64 now = 0;
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t count = control & 0x0f;
        const int wait = control >> 4;
        const qint64 last = now;
        now += wait == 15 ? FrameAssembler::defaultGapMs + 1 : wait * 60;
        if (now - last > FrameAssembler::defaultGapMs)
            line.clear(); // the silence drops a partial line
        assembler.add(QString(), now);
        const std::size_t take = count < size - at ? count : size - at;
        feed(QString::fromLatin1(reinterpret_cast<const char*>(data + at), qsizetype(take)), now);
        at += take;
    }
    const QString answer =
        QStringLiteral("1234").rightJustified(format.length - format.terminator.size()) +
        format.terminator;
    feed(answer, now);
    return out;
}

} // namespace scalefuzz
