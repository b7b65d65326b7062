// Whole frames out of the scale's characters.
#include "platform/serial/frame_assembler.h"

namespace platform::serial
{

namespace
{

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSign(QChar c)
{
    return c == u'-' || c == u'+';
}

// Digits beyond these could not be a weight of any scale, and would overflow.
constexpr int maxDigits = 15;

qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A word of capital letters between blanks: the scale's error frame ("  ERROR").
bool isErrorWord(QStringView body)
{
    qsizetype i = 0;
    const qsizetype n = body.size();
    while (i < n && body[i] == u' ')
        ++i;
    const qsizetype first = i;
    while (i < n && body[i] >= u'A' && body[i] <= u'Z')
        ++i;
    if (i == first)
        return false;
    while (i < n && body[i] == u' ')
        ++i;
    return i == n;
}

} // namespace

bool FrameFormat::inAlphabet(QChar c) const
{
    return c == u' ' || isSign(c) || isDigit(c) || (!decimalMark.isNull() && c == decimalMark) ||
           terminator.contains(c);
}

double ScaleReading::kilos() const
{
    return double(units) / double(power10(decimals));
}

std::optional<ScaleReading> readFrame(const QString& frame, const FrameFormat& format)
{
    if (format.terminator.isEmpty() || format.decimals < 0 || format.decimals > 6 ||
        !frame.endsWith(format.terminator))
        return std::nullopt;
    const QStringView body = QStringView(frame).chopped(format.terminator.size());

    ScaleReading reading;
    reading.decimals = format.decimals;
    reading.frame = frame;
    if (isErrorWord(body)) {
        if (frame.size() != format.length)
            return std::nullopt;
        reading.kind = ScaleReading::ScaleError;
        return reading;
    }

    // Blanks, an optional sign, blanks, digits, an optional mark with digits, and nothing more.
    qsizetype i = 0;
    const qsizetype n = body.size();
    while (i < n && body[i] == u' ')
        ++i;
    qsizetype signAt = -1;
    if (i < n && isSign(body[i])) {
        signAt = i++;
        while (i < n && body[i] == u' ')
            ++i;
    }
    qint64 whole = 0;
    int digits = 0;
    while (i < n && isDigit(body[i])) {
        if (++digits > maxDigits)
            return std::nullopt;
        whole = whole * 10 + body[i++].unicode() - u'0';
    }
    if (digits == 0)
        return std::nullopt;
    qint64 fraction = 0;
    int fractionDigits = 0;
    const bool marked = i < n && !format.decimalMark.isNull() && body[i] == format.decimalMark;
    if (marked) {
        ++i;
        while (i < n && isDigit(body[i])) {
            if (++fractionDigits > format.decimals)
                return std::nullopt;
            fraction = fraction * 10 + body[i++].unicode() - u'0';
        }
        if (fractionDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    const int expected = format.length + (signAt >= 1 ? 1 : 0);
    if (frame.size() != expected)
        return std::nullopt;

    if (marked) {
        if (digits + format.decimals > maxDigits)
            return std::nullopt;
        reading.units =
            whole * power10(format.decimals) + fraction * power10(format.decimals - fractionDigits);
    } else {
        reading.units = whole;
    }
    if (signAt >= 0 && body[signAt] == u'-')
        reading.units = -reading.units;
    return reading;
}

std::vector<ScaleReading> FrameAssembler::add(const QString& received, qint64 nowMs)
{
    std::vector<ScaleReading> readings;
    if ((!texto_.isEmpty() || overrun_) && nowMs - lastMs_ > gapMs_)
        dropPartial();
    lastMs_ = nowMs;
    const QString& terminator = format_.terminator;
    const qsizetype kept = format_.maxLength() + 1;
    for (const QChar c : received) {
        texto_ += c;
        if (texto_.size() > kept) {
            if (texto_[0] != u' ')
                pushedOut_ = texto_[0];
            texto_.remove(0, 1);
            overrun_ = true;
        }
        if (!terminator.isEmpty() && texto_.endsWith(terminator)) {
            ++completed_;
            endLine(readings);
        }
    }
    return readings;
}

// The line just ended: its whole frame is its last characters, the longer form first (a sign
// after the first place makes the frame one longer, and where both forms are whole frames they
// spell the same weight). A line holding more than that frame drops the rest as one run.
void FrameAssembler::endLine(std::vector<ScaleReading>& readings)
{
    const auto numeric = [this](QChar c) {
        return isDigit(c) || c == u'.' || c == u',' ||
               (!format_.decimalMark.isNull() && c == format_.decimalMark);
    };
    // Whether the frame starting at `first` may continue a number begun before it on the line:
    // a sign carries over blanks ("-  1234"), a digit or a mark only to what touches it.
    const auto continues = [&](qsizetype first) {
        if (first == 0 && !overrun_)
            return false;
        if (first > 0 && numeric(texto_[first - 1]) &&
            (numeric(texto_[first]) || isSign(texto_[first])))
            return true;
        qsizetype i = first - 1;
        while (i >= 0 && texto_[i] == u' ')
            --i;
        const QChar before = i >= 0 ? texto_[i] : pushedOut_;
        return isSign(before);
    };
    std::optional<ScaleReading> reading;
    qsizetype length = 0;
    for (const qsizetype candidate : {qsizetype(format_.maxLength()), qsizetype(format_.length)}) {
        if (texto_.size() < candidate)
            continue;
        if (continues(texto_.size() - candidate))
            continue;
        if ((reading = readFrame(texto_.right(candidate), format_))) {
            length = candidate;
            break;
        }
    }
    if (reading) {
        ++taken_;
        readings.push_back(std::move(*reading));
    }
    if (!reading || overrun_ || texto_.size() > length)
        ++dropped_;
    texto_.clear();
    overrun_ = false;
    pushedOut_ = QChar();
}

void FrameAssembler::clear()
{
    dropPartial();
}

void FrameAssembler::dropPartial()
{
    if (!texto_.isEmpty() || overrun_)
        ++dropped_;
    texto_.clear();
    overrun_ = false;
    pushedOut_ = QChar();
}

} // namespace platform::serial
