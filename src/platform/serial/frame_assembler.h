// The scale's reply assembled into whole frames. A frame is the characters up to and including
// the terminator; it carries a weight only when it has the scale's length and every character
// belongs to its alphabet: blanks, then an optional sign, then digits with at most one decimal
// mark (where the scale sends one), then the terminator. A word of capital letters in place of
// the number is the scale's error frame. Everything else is dropped and counted, so a short,
// joined, corrupted or foreign reply never turns into a weight.
//
// Every terminator ends a line, and the frame is sought at the end of that line: whatever came
// before it on the line (noise, a half reply) is dropped on its own, so it never costs the whole
// frame that follows it. The one exception keeps a weight from being misread: a frame that may
// be the tail of a longer number (a sign before it, blanks between or not; a digit or a decimal
// mark touching its own) is dropped with its line.
#pragma once

#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

namespace platform::serial
{

// What the scale sends.
struct FrameFormat {
    // Characters of a frame, terminator included, when no sign stands after its first place;
    // a sign after the first place makes it one longer ("   1234\r\n", "   -1234\r\n").
    int length = 9;
    QString terminator = QStringLiteral("\r\n");
    // The decimal mark the scale may send; a null character when it never sends one. A
    // number written with the mark is read as written, in kilograms.
    QChar decimalMark = u'.';
    // The scale's decimals: a number without the mark counts units of this many decimals of a
    // kilogram (1: tenths), and a number with the mark may carry at most this many.
    int decimals = 1;

    // The longest frame there can be.
    int maxLength() const { return length + 1; }
    // Whether `c` may stand in a frame at all.
    bool inAlphabet(QChar c) const;
};

// One whole frame read.
struct ScaleReading {
    enum Kind { Weight, ScaleError } kind = Weight;
    // The weight in units of 10^-decimals kg (Weight only).
    qint64 units = 0;
    int decimals = 1;
    // The frame as received, terminator included.
    QString frame;

    double kilos() const;
    bool operator==(const ScaleReading&) const = default;
};

// The reading one complete frame gives (the terminator included), or nothing when it is no
// whole frame of `format`.
std::optional<ScaleReading> readFrame(const QString& frame, const FrameFormat& format);

class FrameAssembler
{
  public:
    static constexpr qint64 defaultGapMs = 1000;

    explicit FrameAssembler(FrameFormat format = {}, qint64 gapMs = defaultGapMs)
        : format_(std::move(format)), gapMs_(gapMs)
    {
    }

    // Adds characters received at `nowMs` (any monotonic clock in milliseconds). Characters
    // left from a reply that stayed incomplete are dropped first once the line has been silent
    // for more than the gap. Returns the readings of the frames these characters complete, in
    // order of arrival; a line whose end is no whole frame is dropped and counted, and so are
    // the characters before a whole frame on its line.
    std::vector<ScaleReading> add(const QString& received, qint64 nowMs);

    // The characters gathered since the last terminator (the last ones only, when more came
    // than a frame can hold).
    const QString& Texto() const { return texto_; }
    // Frames, and runs of characters that could be none, dropped so far.
    quint64 dropped() const { return dropped_; }
    // Whole frames taken so far (weights and error frames).
    quint64 taken() const { return taken_; }
    // Terminators seen so far, whole frames or not: the scale answering at all.
    quint64 completed() const { return completed_; }

    const FrameFormat& format() const { return format_; }
    void setFormat(FrameFormat format) { format_ = std::move(format); }
    qint64 gapMs() const { return gapMs_; }
    void setGapMs(qint64 gapMs) { gapMs_ = gapMs; }
    // Forgets the characters gathered (a partial reply is dropped and counted).
    void clear();

  private:
    void dropPartial();
    void endLine(std::vector<ScaleReading>& readings);

    FrameFormat format_;
    qint64 gapMs_;
    // The line so far, kept to the longest frame and the character before it.
    QString texto_;
    // Characters of this line were pushed out of texto_ (they can only be dropped), the last
    // of them other than a blank in pushedOut_.
    bool overrun_ = false;
    QChar pushedOut_;
    qint64 lastMs_ = 0;
    quint64 dropped_ = 0;
    quint64 taken_ = 0;
    quint64 completed_ = 0;
};

} // namespace platform::serial

Q_DECLARE_METATYPE(platform::serial::ScaleReading)
