// The serial port and the scale reader on a real pseudo-terminal with the simulated scale:
// a request brings a frame, only whole frames give a weight whatever the line delivers, each
// request ends in the weight of its answer or a failure with its reason, a scale that goes away
// or stops answering is lost, the automatic timer reads and stops, and the port refuses what
// it cannot do with its error numbers.
#include "platform/serial/mscomm.h"
#include "platform/serial/scale_reader.h"
#include "platform/serial_fake_scale.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace platform::serial;
using testsupport::FakeScale;

namespace
{

constexpr int waitMs = 10000;

int portErrorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const CommError& e) {
        return e.number();
    }
    return 0;
}

// No answer expected in these tests can be late: those of a missing answer shorten the wait
// once what the scale sent has been read.
constexpr int kNeverMs = 10 * 60 * 1000;

// The receive parameters the station sets, then the port opened on COM1.
void openLikeTheStation(ScaleReader& reader)
{
    auto& port = reader.port();
    port.setInputLen(0);
    port.setInBufferSize(1);
    port.setRThreshold(1);
    port.setInputMode(comInputModeText);
    reader.setReplyTimeoutMs(kNeverMs);
    port.setPortOpen(true);
}

// A scale reader on COM1, pointed at a running simulated scale and opened the way the
// station opens it.
class ScaleOnPty : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(scale.ready());
        qputenv("STATION_COM1", scale.device().toLocal8Bit());
        openLikeTheStation(reader);
    }
    void TearDown() override { qunsetenv("STATION_COM1"); }

    static ScaleReading readingAt(const QSignalSpy& spy, qsizetype i)
    {
        return spy.at(i).at(0).value<ScaleReading>();
    }
    // Sends a request and waits for the frame it brings.
    QString weigh()
    {
        const qsizetype before = frames.count();
        reader.request();
        if (!QTest::qWaitFor([&] { return frames.count() > before; }, waitMs))
            return QStringLiteral("<no frame>");
        return readingAt(frames, before).frame;
    }

    // The scale sends these bytes as they are, at once.
    bool send(const QByteArray& bytes);
    // The reader has read something since the assembler had completed `lines` lines.
    bool heardSince(quint64 lines) const
    {
        return reader.assembler().completed() > lines || !reader.assembler().Texto().isEmpty();
    }
    // Ends the wait for the answer now and returns the failure it brings.
    std::optional<WeighingFailure> timeOut()
    {
        const qsizetype before = failures.count();
        reader.setReplyTimeoutMs(1);
        const bool failed = QTest::qWaitFor([&] { return failures.count() > before; }, waitMs);
        reader.setReplyTimeoutMs(kNeverMs);
        if (!failed)
            return std::nullopt;
        return failures.last().at(0).value<WeighingFailure>();
    }

    FakeScale scale;
    ScaleReader reader;
    QSignalSpy frames{&reader, &ScaleReader::frameReceived};
    QSignalSpy weights{&reader, &ScaleReader::weighed};
    QSignalSpy failures{&reader, &ScaleReader::weighingFailed};
};

// Bytes as the simulated scale's "send" command takes them: every byte escaped, so blanks,
// NUL and bytes above 127 travel as they are.
QString escaped(const QByteArray& bytes)
{
    QString text;
    for (const char b : bytes)
        text += QStringLiteral("\\x%1").arg(uchar(b), 2, 16, QLatin1Char('0'));
    return text;
}

bool ScaleOnPty::send(const QByteArray& bytes)
{
    return scale.command(QStringLiteral("send ") + escaped(bytes));
}

} // namespace

TEST_F(ScaleOnPty, RequestBringsOneWholeFrame)
{
    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
    EXPECT_TRUE(reader.assembler().Texto().isEmpty());
    ASSERT_TRUE(scale.command(QStringLiteral("weight 56789")));
    EXPECT_EQ(weigh(), QStringLiteral("  56789\r\n"));
    EXPECT_EQ(frames.count(), 2);
}

TEST_F(ScaleOnPty, OddRepliesGiveWholeFrames)
{
    struct Case {
        const char* mode;
        const char* frame;
        ScaleReading::Kind kind;
    };
    const Case cases[] = {
        {"negative", "   -1234\r\n", ScaleReading::Weight},
        {"garbage", "  ERROR\r\n", ScaleReading::ScaleError},
        {"partial", "   1234\r\n", ScaleReading::Weight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(scale.command(QStringLiteral("mode ") + QString::fromLatin1(c.mode)));
        EXPECT_EQ(weigh(), QString::fromLatin1(c.frame));
        EXPECT_EQ(readingAt(frames, frames.count() - 1).kind, c.kind);
        EXPECT_TRUE(reader.assembler().Texto().isEmpty());
    }
}

// A valid weight, then each kind of rejected answer to the next request: no weight, and the
// reason. Each is the scale's own answer to that request.
TEST_F(ScaleOnPty, RejectedAnswerLeavesNoWeightAndSaysWhy)
{
    using F = WeighingFailure;
    struct Case {
        const char* mode;
        F reason;
        bool lost; // no line came back at all
    };
    const Case cases[] = {
        {"comma", F::NotAWeight, false},      // "  123,4"
        {"motion", F::NotAWeight, false},     // "M  1234"
        {"hundredths", F::NotAWeight, false}, // "  12.34"
        {"junk", F::NotAWeight, false},       // bytes that are no frame
        {"truncated", F::NotAWeight, true},   // "   12", and nothing more
        {"blank", F::NotAWeight, true},       // nine blanks
        {"error", F::ScaleError, false},      // "  ERROR"
        {"silent", F::NoAnswer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
        EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
        ASSERT_TRUE(reader.currentWeight().has_value());
        EXPECT_EQ(reader.currentWeight()->units, 1234);

        ASSERT_TRUE(scale.command(QStringLiteral("mode ") + QString::fromLatin1(c.mode)));
        const qsizetype weighed = weights.count();
        const qsizetype failed = failures.count();
        const quint64 lines = reader.assembler().completed();
        const int replies = scale.replies();
        reader.request();
        EXPECT_FALSE(reader.currentWeight().has_value()) << "the earlier weight stays current";
        EXPECT_TRUE(reader.awaitingAnswer());
        if (c.reason != F::NoAnswer) {
            ASSERT_TRUE(scale.waitForReplies(replies + 1));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return heardSince(lines) || failures.count() > failed; }, waitMs));
        }
        if (c.reason != F::ScaleError) {
            EXPECT_EQ(failures.count(), failed) << "what came back ended the wait";
            EXPECT_EQ(timeOut(), c.reason);
        }
        ASSERT_EQ(failures.count(), failed + 1);
        EXPECT_EQ(failures.last().at(0).value<WeighingFailure>(), c.reason);
        EXPECT_EQ(weights.count(), weighed);
        EXPECT_FALSE(reader.currentWeight().has_value());
        EXPECT_FALSE(reader.awaitingAnswer());
        EXPECT_EQ(reader.answering(), !c.lost);
    }
}

// A whole frame that follows noise or a dropped frame within the wait is the answer.
TEST_F(ScaleOnPty, WholeFrameAfterNoiseAnswersTheRequest)
{
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces; // sent after the request; none: the scale's "noisy" reply
    };
    const std::vector<Case> cases = {
        {"line noise, then the frame a few milliseconds later", {}},
        {"noise without a line end", {"\x01\x7f\xff#!?abc", "   1356\r\n"}},
        {"noise and the frame in one piece", {"\x18\x1b~~\n   1356\r\n"}},
        {"a dropped frame first", {"  135,6\r\n", "   1356\r\n"}},
        {"a half reply first", {"   13", "   1356\r\n"}},
    };
    ASSERT_TRUE(scale.command(QStringLiteral("weight 1356")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(scale.command(c.pieces.empty() ? QStringLiteral("mode noisy")
                                                   : QStringLiteral("mode silent")));
        const qsizetype weighed = weights.count();
        const qsizetype failed = failures.count();
        reader.request();
        for (const QByteArray& piece : c.pieces)
            ASSERT_TRUE(send(piece));
        ASSERT_TRUE(QTest::qWaitFor([&] { return weights.count() > weighed; }, waitMs));
        EXPECT_EQ(weights.last().at(0).value<ScaleReading>().units, 1356);
        EXPECT_EQ(reader.currentWeight()->units, 1356);
        EXPECT_EQ(failures.count(), failed);
        EXPECT_FALSE(reader.awaitingAnswer());
    }
}

// Unplugged: the port closes, the answer awaited fails with the scale lost; plugged back at the
// same device: the reader has reopened the port by itself and the next request is answered.
TEST_F(ScaleOnPty, UnpluggedAndPluggedBackReadsAgain)
{
    QSignalSpy lost(&reader, &ScaleReader::scaleLost);
    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(scale.command(QStringLiteral("mode silent")));
        reader.request();
        const qsizetype failed = failures.count();
        ASSERT_TRUE(scale.unplug());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.port().PortOpen(); }, waitMs));
        ASSERT_EQ(failures.count(), failed + 1);
        EXPECT_EQ(failures.last().at(0).value<WeighingFailure>(), WeighingFailure::ScaleLost);
        EXPECT_FALSE(reader.answering());
        EXPECT_EQ(lost.count(), round + 1);

        ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
        ASSERT_TRUE(scale.command(QStringLiteral("weight %1").arg(500 + round)));
        ASSERT_TRUE(scale.plugIn());
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader.port().PortOpen() && reader.answering(); },
                                    waitMs));
        EXPECT_EQ(weigh(), QStringLiteral("    %1\r\n").arg(500 + round));
        EXPECT_EQ(reader.currentWeight()->units, 500 + round);
    }
}

// A weighing is the answer to the last request: a frame that came before any request answers
// nothing, and a request while the port is closed fails at once, the scale lost.
TEST_F(ScaleOnPty, OnlyWhatFollowsTheLastRequestIsItsAnswer)
{
    ASSERT_TRUE(send("   1111\r\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() == 1; }, waitMs));
    EXPECT_EQ(weights.count(), 0);
    EXPECT_FALSE(reader.currentWeight().has_value());

    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
    // Further frames after the same request are the scale's latest answer to it; its error frame
    // takes the weight away.
    ASSERT_TRUE(send("   1240\r\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return weights.count() == 2; }, waitMs));
    EXPECT_EQ(reader.currentWeight()->units, 1240);
    ASSERT_TRUE(send("  ERROR\r\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, waitMs));
    EXPECT_FALSE(reader.currentWeight().has_value());

    reader.port().setPortOpen(false);
    reader.request();
    ASSERT_EQ(failures.count(), 2);
    EXPECT_EQ(failures.last().at(0).value<WeighingFailure>(), WeighingFailure::ScaleLost);
    EXPECT_EQ(reader.requests(), 2u);
}

// Whatever the line delivers, in whatever pieces and at whatever pace, a weight comes only
// from a whole frame; everything else is dropped and counted. Each case is sent by the scale
// over the pseudo-terminal, then a good frame shows the line is back in step.
TEST_F(ScaleOnPty, LineDeliveriesGiveAWeightOnlyFromWholeFrames)
{
    constexpr qint64 kError = std::numeric_limits<qint64>::min();
    struct Case {
        const char* name;
        double paceMs; // 0: each piece at once; 1.04: 9600 baud, character by character
        std::vector<QByteArray> pieces;
        std::vector<qint64> weights; // units (tenths) taken, in order; kError: error frame
        quint64 dropped;
    };
    const QByteArray flood = QByteArray("   1234\r\n").repeated(40) + "   1299\r\n";
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 37 + 11) % 256 == '\n' ? 0 : (i * 37 + 11) % 256);
    const std::vector<Case> cases = {
        {"whole frame", 0, {"   1234\r\n"}, {1234}, 0},
        {"9600-baud pacing", 1.04, {"    250\r\n"}, {250}, 0},
        {"9600-baud pacing, decimal point", 1.04, {"   25.6\r\n"}, {256}, 0},
        {"split reply", 0, {"   12", "34\r\n"}, {1234}, 0},
        {"short reply then a whole one within the gap", 0, {"   12", "   1234\r\n"}, {1234}, 1},
        {"noise then a whole frame", 0, {"\x7f\xfe#", "   1234\r\n"}, {1234}, 1},
        {"decimal point read as written", 0, {"  123.4\r\n"}, {1234}, 0},
        {"NUL among the digits",
         0,
         {QByteArray("  12\0"
                     "34\r\n",
                     9)},
         {},
         1},
        {"bytes above 127 among the digits",
         0,
         {"  12\xb2\xb3"
          "4\r\n"},
         {},
         1},
        {"error frame", 0, {"  ERROR\r\n"}, {kError}, 0},
        {"negative frame", 0, {"   -1234\r\n"}, {-1234}, 0},
        {"flood of frames", 0, {flood}, std::vector<qint64>(40, 1234), 0},
        {"flood of noise", 0, {noise, "\r\n"}, {}, 1},
    };
    // A good frame after each case, so the last weight is always known.
    const QByteArray good = "    777\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reader.assembler().clear();
        const quint64 droppedBefore = reader.assembler().dropped();
        const qsizetype before = frames.count();
        ASSERT_TRUE(scale.command(QStringLiteral("pace %1").arg(c.paceMs)));
        for (const QByteArray& piece : c.pieces)
            ASSERT_TRUE(scale.command(QStringLiteral("send ") + escaped(piece)));
        ASSERT_TRUE(scale.command(QStringLiteral("pace 0")));
        ASSERT_TRUE(scale.command(QStringLiteral("send ") + escaped(good)));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return frames.count() > before &&
                       readingAt(frames, frames.count() - 1).frame == QString::fromLatin1(good);
            },
            waitMs));
        std::vector<qint64> taken;
        for (qsizetype i = before; i < frames.count() - 1; ++i) {
            const ScaleReading r = readingAt(frames, i);
            taken.push_back(r.kind == ScaleReading::ScaleError ? kError : r.units);
        }
        if (c.weights.size() == 40) {
            // The flood's last frame differs from the rest.
            ASSERT_EQ(taken.size(), 41u);
            EXPECT_EQ(taken.back(), 1299);
            taken.pop_back();
        }
        EXPECT_EQ(taken, c.weights);
        EXPECT_EQ(reader.assembler().dropped() - droppedBefore, c.dropped);
    }
}

TEST_F(ScaleOnPty, StaleHalfReplyIsDroppedAfterSilence)
{
    qint64 now = 0;
    reader.setClock([&now] { return now; });
    QSignalSpy drops(&reader, &ScaleReader::framesDropped);
    ASSERT_TRUE(scale.command(QStringLiteral("mode truncated")));
    reader.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.assembler().Texto() == u"   12"; }, waitMs));

    now += 2 * FrameAssembler::defaultGapMs;
    ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
    ASSERT_TRUE(scale.command(QStringLiteral("weight 777")));
    EXPECT_EQ(weigh(), QStringLiteral("    777\r\n"));
    EXPECT_EQ(frames.count(), 1);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops.at(0).at(0).toULongLong(), 1u);
}

TEST_F(ScaleOnPty, ScaleThatStopsAnsweringIsLostUntilItAnswersAgain)
{
    QSignalSpy lost(&reader, &ScaleReader::scaleLost);
    QSignalSpy changes(&reader, &ScaleReader::answeringChanged);
    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
    EXPECT_TRUE(reader.answering());

    // Half a reply: no weight, and no line back, so the scale is lost.
    ASSERT_TRUE(scale.command(QStringLiteral("mode truncated")));
    reader.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.assembler().Texto().isEmpty(); }, waitMs));
    EXPECT_EQ(timeOut(), WeighingFailure::NotAWeight);
    EXPECT_FALSE(reader.answering());
    EXPECT_EQ(lost.count(), 1);
    ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
    EXPECT_TRUE(reader.answering());

    // Nothing at all: lost, and told once.
    ASSERT_TRUE(scale.command(QStringLiteral("mode silent")));
    for (int i = 0; i < 2; ++i) {
        reader.request();
        EXPECT_EQ(timeOut(), WeighingFailure::NoAnswer);
    }
    EXPECT_FALSE(reader.answering());
    EXPECT_TRUE(reader.port().PortOpen());
    EXPECT_EQ(lost.count(), 2);
    // Between requests the silent scale's port is closed and opened again, in case another
    // device now stands behind it; the scale stays lost until it sends something.
    QSignalSpy reopened(&reader.port(), &MSComm::portOpenChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.count() >= 2; }, waitMs));
    EXPECT_FALSE(reader.answering());
    EXPECT_EQ(lost.count(), 2);

    ASSERT_TRUE(scale.command(QStringLiteral("mode stable")));
    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
    EXPECT_TRUE(reader.answering());
    EXPECT_FALSE(reader.awaitingAnswer()); // the answer ended the wait: no loss after it
    EXPECT_EQ(lost.count(), 2);
    QList<bool> answering;
    for (const auto& change : changes)
        answering << change.at(0).toBool();
    EXPECT_EQ(answering, (QList<bool>{false, true, false, true}));
}

TEST_F(ScaleOnPty, TimerReadsRepeatedlyAndStopsAtZero)
{
    ASSERT_TRUE(scale.command(QStringLiteral("mode changing")));
    ASSERT_TRUE(scale.command(QStringLiteral("weight 100")));
    EXPECT_EQ(reader.setSeconds(QStringLiteral("0.05")).verdict, ReadingInterval::Accepted);
    reader.setAutomatic(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return weights.count() >= 3; }, waitMs));
    // Each tick asks again, and every answer is read: the scale's weight grows by 5 a reply, so
    // the weights read are its replies in order, none missing, however the ticks fell.
    for (qsizetype i = 0; i < 3; ++i) {
        const ScaleReading reading = weights.at(i).at(0).value<ScaleReading>();
        EXPECT_EQ(reading.units, 100 + 5 * i) << i;
        EXPECT_EQ(reading.frame, QStringLiteral("%1\r\n").arg(reading.units, 7)) << i;
    }
    EXPECT_EQ(failures.count(), 0);

    // Refused seconds keep the running interval.
    EXPECT_EQ(reader.setSeconds(QStringLiteral("11")).verdict, ReadingInterval::Refused);
    EXPECT_EQ(reader.intervalMs(), 50);
    EXPECT_EQ(reader.setSeconds(QStringLiteral("-2")).verdict, ReadingInterval::Refused);
    EXPECT_TRUE(reader.timer().isActive());

    EXPECT_EQ(reader.setSeconds(QStringLiteral("0")).verdict, ReadingInterval::Accepted);
    EXPECT_FALSE(reader.timer().isActive());
    reader.setAutomatic(false);
    reader.setAutomatic(true); // ticking the box again does not start a zero-interval timer
    EXPECT_FALSE(reader.timer().isActive());
}

TEST_F(ScaleOnPty, SettingsAndHandshakingApplyToTheOpenLine)
{
    auto& port = reader.port();
    port.setSettings(QStringLiteral("19200,N,8,2"));
    EXPECT_EQ(port.Settings(), QStringLiteral("19200,n,8,2"));
    port.setSettings(QStringLiteral("14400,n,8,1"));
    for (int code : {comXOnXoff, comRTS, comRTSXOnXOff, comNone}) {
        port.setHandshaking(code);
        EXPECT_EQ(port.Handshaking(), code);
    }
    EXPECT_EQ(portErrorOf([&] { port.setHandshaking(4); }), errInvalidPropertyValue);
    EXPECT_EQ(portErrorOf([&] { port.setSettings(QStringLiteral("9600,n,8,1.5")); }),
              errInvalidPropertyValue);
    // A pseudo-terminal carries 8 data bits without parity and nothing else: the device's
    // refusal is reported and the line keeps what it had.
    EXPECT_EQ(portErrorOf([&] { port.setSettings(QStringLiteral("19200,e,7,2")); }),
              errCannotSetCommState);
    EXPECT_EQ(port.Settings(), QStringLiteral("14400,n,8,1"));
    port.setBreak(false);
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(weigh(), QStringLiteral("   1234\r\n"));
}

TEST_F(ScaleOnPty, LineSettingsTheDeviceRefusesFailTheOpening)
{
    auto& port = reader.port();
    port.setPortOpen(false);
    port.setSettings(QStringLiteral("9600,o,7,1"));
    EXPECT_EQ(portErrorOf([&] { port.setPortOpen(true); }), errCannotSetCommState);
    EXPECT_FALSE(port.PortOpen());
    port.setSettings(QStringLiteral("9600,n,8,1"));
    port.setPortOpen(true);
    EXPECT_TRUE(port.PortOpen());
}

TEST_F(ScaleOnPty, OpenPortRefusesReopeningAndRenumbering)
{
    auto& port = reader.port();
    EXPECT_EQ(portErrorOf([&] { port.setPortOpen(true); }), errPortAlreadyOpen);
    EXPECT_EQ(portErrorOf([&] { port.setCommPort(2); }), errPortAlreadyOpen);
    EXPECT_EQ(port.CommPort(), 1);
    EXPECT_EQ(port.deviceName(), scale.device());
}

TEST_F(ScaleOnPty, PortClosesWhenTheDeviceGoesAway)
{
    QSignalSpy changes(&reader.port(), &MSComm::portOpenChanged);
    QSignalSpy lost(&reader, &ScaleReader::scaleLost);
    ASSERT_TRUE(scale.command(QStringLiteral("mode silent")));
    reader.request();
    scale.quit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.port().PortOpen(); }, waitMs));
    ASSERT_GE(changes.count(), 1);
    EXPECT_FALSE(changes.last().at(0).toBool());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(reader.answering());
    // The answer awaited went with the device.
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.last().at(0).value<WeighingFailure>(), WeighingFailure::ScaleLost);
    EXPECT_FALSE(reader.awaitingAnswer());
}

TEST_F(ScaleOnPty, ClosingThePortOnPurposeIsNoLossButEndsTheWeighing)
{
    QSignalSpy lost(&reader, &ScaleReader::scaleLost);
    ASSERT_TRUE(scale.command(QStringLiteral("mode silent")));
    reader.request();
    reader.port().setPortOpen(false);
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.last().at(0).value<WeighingFailure>(), WeighingFailure::ScaleLost);
    EXPECT_FALSE(reader.awaitingAnswer());
    EXPECT_EQ(lost.count(), 0);
    EXPECT_TRUE(reader.answering());
    EXPECT_FALSE(reader.keepingPortOpen()); // and it is not opened again behind its owner
}

// A lost scale comes back by itself: the reader opens the port again once a device stands
// behind its path, as a stable name (/dev/serial/by-id/…) points to the new device after a
// replug; no one has to open the settings dialog.
TEST(ScaleReopening, LostScaleIsReopenedOnceItsDeviceIsBack)
{
    QTemporaryDir folder;
    const QString stable = folder.filePath(QStringLiteral("usb-scale"));
    auto first = std::make_unique<FakeScale>();
    ASSERT_TRUE(first->ready());
    ASSERT_TRUE(QFile::link(first->device(), stable));
    qputenv("STATION_COM1", stable.toLocal8Bit());
    ScaleReader reader;
    QSignalSpy weights(&reader, &ScaleReader::weighed);
    QSignalSpy failures(&reader, &ScaleReader::weighingFailed);
    openLikeTheStation(reader);
    reader.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return weights.count() == 1; }, waitMs));

    first->quit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.port().PortOpen(); }, waitMs));
    EXPECT_FALSE(reader.answering());
    EXPECT_TRUE(reader.keepingPortOpen());
    reader.request(); // nothing to ask while it is away
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.last().at(0).value<WeighingFailure>(), WeighingFailure::ScaleLost);

    FakeScale second({QStringLiteral("--weight"), QStringLiteral("567")});
    ASSERT_TRUE(second.ready());
    ASSERT_TRUE(QFile::remove(stable));
    ASSERT_TRUE(QFile::link(second.device(), stable));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return reader.port().PortOpen() && reader.answering(); }, waitMs));
    reader.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return weights.count() == 2; }, waitMs));
    EXPECT_EQ(weights.last().at(0).value<ScaleReading>().units, 567);
    qunsetenv("STATION_COM1");
}

// The scale in use but its device missing when the port was first opened: the port opens, and
// the scale weighs, as soon as the device is there.
TEST(ScaleReopening, PortKeptOpenIsOpenedWhenItsDeviceAppears)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scale-to-come"));
    qputenv("STATION_COM1", path.toLocal8Bit());
    ScaleReader reader;
    EXPECT_THROW(openLikeTheStation(reader), CommError);
    reader.keepPortOpen();

    FakeScale scale;
    ASSERT_TRUE(scale.ready());
    ASSERT_TRUE(QFile::link(scale.device(), path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.port().PortOpen(); }, waitMs));
    QSignalSpy weights(&reader, &ScaleReader::weighed);
    reader.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return weights.count() == 1; }, waitMs));
    EXPECT_EQ(weights.last().at(0).value<ScaleReading>().units, 1234);
    qunsetenv("STATION_COM1");
}

TEST(SerialPortClosed, RefusesWhatNeedsAnOpenPortAndBadNumbers)
{
    MSComm port;
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(portErrorOf([&] { port.Output(QStringLiteral("\x05")); }), errPortNotOpen);
    EXPECT_EQ(portErrorOf([&] { port.Input(); }), errPortNotOpen);
    EXPECT_EQ(portErrorOf([&] { port.setBreak(true); }), errPortNotOpen);
    EXPECT_EQ(portErrorOf([&] { port.setBreak(false); }), 0);
    EXPECT_EQ(portErrorOf([&] { port.setPortOpen(false); }), 0);
    EXPECT_EQ(portErrorOf([&] { port.setCommPort(0); }), errInvalidPortNumber);
    EXPECT_EQ(portErrorOf([&] { port.setCommPort(17); }), errInvalidPortNumber);
    EXPECT_EQ(port.CommPort(), 1);

    qputenv("STATION_COM2", QByteArray(STATION_BINARY_DIR) + "/no-such-device");
    port.setCommPort(2);
    EXPECT_EQ(portErrorOf([&] { port.setPortOpen(true); }), errInvalidPortNumber);
    EXPECT_FALSE(port.PortOpen());
    qunsetenv("STATION_COM2");

    ScaleReader reader;
    reader.request(); // a request on a closed port goes unnoticed
}
