// One fuzz input run through the scale's frame assembler, shared by the libFuzzer target and
// the test that replays its seed corpus. The first byte chooses the scale (decimal mark or
// none, 0 to 3 decimals, frame length); the rest is a sequence of pieces, each a control byte
// (low nibble: how many characters follow; high nibble: the time that passed before them,
// past the silence gap for 15) and its characters, as a port delivers them.
//
// What must hold: every weight comes from a frame of the scale's length, ended by its
// terminator, made only of its alphabet, and carries the number that frame spells; an error
// frame is a word of capital letters of that length; the characters kept never exceed a frame.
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
    qint64 now = 0;
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t count = control & 0x0f;
        const int wait = control >> 4;
        now += wait == 15 ? FrameAssembler::defaultGapMs + 1 : wait * 60;
        const std::size_t take = count < size - at ? count : size - at;
        const QString piece =
            QString::fromLatin1(reinterpret_cast<const char*>(data + at), qsizetype(take));
        at += take;
        for (const ScaleReading& reading : assembler.add(piece, now)) {
            const QString& frame = reading.frame;
            if (!frame.endsWith(format.terminator))
                fail("frame without its terminator", frame);
            const QString body = frame.chopped(format.terminator.size());
            if (reading.kind == ScaleReading::ScaleError) {
                ++out.errors;
                if (frame.size() != format.length)
                    fail("error frame of another length", frame);
                for (const QChar c : body)
                    if (c != u' ' && (c < u'A' || c > u'Z'))
                        fail("error frame outside its alphabet", frame);
                continue;
            }
            ++out.weights;
            for (const QChar c : body)
                if (!format.inAlphabet(c) || format.terminator.contains(c))
                    fail("weight from a frame outside the alphabet", frame);
            if (frame.size() != format.length && frame.size() != format.length + 1)
                fail("weight from a frame of another length", frame);
            if (frame.size() == format.length + 1 && !body.contains(u'-') &&
                !body.contains(u'+'))
                fail("weight from a long frame without a sign", frame);
            qint64 units = 0;
            if (!plainUnits(body, format, units))
                fail("weight from a frame that spells no number", frame);
            else if (units != reading.units)
                fail("weight other than the frame spells", frame);
            if (reading.decimals != format.decimals)
                fail("weight with other decimals than the scale's", frame);
        }
        if (assembler.Texto().size() > format.maxLength())
            fail("characters kept beyond a frame", assembler.Texto());
    }
    return out;
}

} // namespace scalefuzz
