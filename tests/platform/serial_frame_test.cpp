// The scale's pure rules: whole frames or nothing, the reading-interval rule, the settings text
// the line accepts, the station's table of port events and the port-to-device mapping.
#include "platform/install_settings.h"
#include "platform/serial/frame_assembler.h"
#include "platform/serial/mscomm.h"
#include "platform/serial/scale_frame.h"
#include "platform/serial/scale_reader.h"

#include "support/support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace platform::serial;

namespace
{

// One piece of text as the line might deliver it. A frame can be spread over several chunks, and
// atMs is the clock handed to the assembler, so silences are simulated without waiting.
struct Chunk {
    const char* text;
    qint64 atMs;
    // A frame with a NUL inside needs its length given: in the case with two blanks, 12, NUL, 34
    // and the line end, strlen would stop at 4 and send a fragment, while the 9 given here
    // delivers the whole frame.
    int size = -1; // characters of `text` to send (-1: up to its NUL); NUL bytes need it
};

// A case passes only if both the weights and the drop count match, so a frame that is refused must
// also be seen to be discarded, not merely left waiting.
struct AssemblyCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<qint64> weights; // units of the weights taken, in order; kErrorWeight for an error
    // Counts discarded runs, not characters: the twelve noise characters sent before a whole frame
    // add 1. Text still waiting for its line end adds nothing, which is why the frame ended by a
    // lone line feed expects 0.
    quint64 dropped;
    FrameFormat format = {};
};

// The lowest qint64 is far outside what seven or eight characters of number can give, so errors
// can sit in the same list as weights and their order is checked too.
constexpr qint64 kErrorWeight = std::numeric_limits<qint64>::min();

// With a null decimal mark a point is an ordinary foreign character: "  123.4" is refused here,
// though the default format reads it as 1234 units.
FrameFormat withoutMark()
{
    FrameFormat f;
    f.decimalMark = QChar();
    return f;
}

// Units are counted in the last decimal, so with two decimals both "  12.34" and "   1234" give
// 1234 units. The default format has one decimal and refuses the first of them.
FrameFormat hundredths()
{
    FrameFormat f;
    f.decimals = 2;
    return f;
}

} // namespace

TEST(ScaleFrameAssembly, OnlyWholeFramesGiveAWeight)
{
    // A frame here is nine characters with its CR LF, or ten when the extra place holds a sign. A
    // blank in that tenth place is noise: the last nine are taken and one drop is counted. What
    // touches a frame matters as well: "12345678" must not yield 2345678, and a sign before the
    // blanks refuses the frame even when it is too far back to fit in it. Silence is measured from
    // the last character: pieces at 0, 800 and 1600 ms join, while a half followed by 1500 ms of
    // silence is dropped.
    const std::vector<AssemblyCase> cases = {
        {"whole frame", {{"   1234\r\n", 0}}, {1234}, 0},
        {"reply split in 5 and 4", {{"   12", 0}, {"34\r\n", 20}}, {1234}, 0},
        {"short reply before a whole one within the gap: the whole one is read",
         {{"   12", 0}, {"   1234\r\n", 300}},
         {1234},
         1},
        {"noise without a line end before a whole frame",
         {{"\x01\x7f\xff#!?abcxyz", 0}, {"   1234\r\n", 50}},
         {1234},
         1},
        {"noise and a lone line feed in the same piece as the frame",
         {{"~~\n\r   1234\r\n", 0}},
         {1234},
         1},
        {"a blank before a frame is noise", {{"    1234\r\n", 0}}, {1234}, 1},
        {"stale half dropped after silence, the next taken",
         {{"   12", 0}, {"   5678\r\n", 1500}},
         {5678},
         1},
        {"gap counts from the last character",
         {{"   1", 0}, {"2", 800}, {"34\r\n", 1600}},
         {1234},
         0},
        {"decimal point read as written", {{"  123.4\r\n", 0}}, {1234}, 0},
        {"decimal point with fewer decimals", {{"   25.\r\n", 0}}, {}, 1},
        {"more decimals than the scale's", {{"  12.34\r\n", 0}}, {}, 1},
        {"hundredths scale takes them", {{"  12.34\r\n", 0}}, {1234}, 0, hundredths()},
        {"hundredths scale, no mark", {{"   1234\r\n", 0}}, {1234}, 0, hundredths()},
        {"a scale without a mark refuses one", {{"  123.4\r\n", 0}}, {}, 1, withoutMark()},
        {"negative after blanks is ten", {{"   -1234\r\n", 0}}, {-1234}, 0},
        {"sign first is nine", {{"-  1234\r\n", 0}}, {-1234}, 0},
        {"plus sign", {{"+  1234\r\n", 0}}, {1234}, 0},
        {"sign after the first place in nine", {{"  -1234\r\n", 0}}, {}, 1},
        {"digit touching the frame: a longer number's tail",
         {{"  1", 0}, {"2345678\r\n", 5}},
         {},
         1},
        {"sign before the frame's blanks", {{"-   1234\r\n", 0}}, {}, 1},
        {"sign pushed out of reach before many blanks",
         {{"-", 0}, {"              1234\r\n", 5}},
         {},
         1},
        {"decimal mark touching the frame", {{"5.", 0}, {"   1234\r\n", 5}}, {1234}, 1},
        {"decimal mark touching its digits", {{"   5.", 0}, {"1234567\r\n", 5}}, {}, 1},
        {"negative zero", {{"   -0000\r\n", 0}}, {0}, 0},
        {"NUL among the digits",
         {{"  12\0"
           "34\r\n",
           0, 9}},
         {},
         1},
        {"byte above 127 among the digits",
         {{"  12\xb3"
           "4\r\n",
           0}},
         {},
         1},
        {"control character before the number", {{"\x02  1234\r\n", 0}}, {}, 1},
        {"blank inside the number", {{"  12 34\r\n", 0}}, {}, 1},
        {"two signs", {{"--  1234\r\n", 0}}, {}, 1},
        {"units after the number", {{" 1234kg\r\n", 0}}, {}, 1},
        {"frame of blanks", {{"       \r\n", 0}}, {}, 1},
        {"line feed alone ends nothing", {{"   1234\n", 0}}, {}, 0},
        {"frame one short", {{"  1234\r\n", 0}}, {}, 1},
        {"error frame", {{"  ERROR\r\n", 0}}, {kErrorWeight}, 0},
        {"error word of another length", {{" ERROR\r\n", 0}}, {}, 1},
        {"lower-case word", {{"  error\r\n", 0}}, {}, 1},
        {"flood of frames, each taken",
         {{"   1234\r\n   1235\r\n   1236\r\n   -001\r\n   1237\r\n", 0}},
         {1234, 1235, 1236, 1237},
         1},
        {"twelve together: the rest is noise before the next frame",
         {{"   1234\r\nABC", 0}, {"   5678\r\n", 30}},
         {1234, 5678},
         1},
        {"noise flood ending in a sign joins the frame after it: one drop, the next counts",
         {{"\x01\x7f\xff#!?abcdefghijklmnopqrstuvwxyz0123456789 .-+", 0},
          {"   1234\r\n", 10},
          {"   4321\r\n", 20}},
         {4321},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new assembler for each case, since pending text and the drop count carry over from one
        // add to the next.
        FrameAssembler assembler(c.format);
        std::vector<qint64> weights;
        for (const auto& chunk : c.chunks) {
            // fromLatin1 turns each byte into one character, so NUL and bytes above 127 reach the
            // assembler unchanged and the length in bytes is also the length in characters.
            const auto size = chunk.size < 0 ? qsizetype(std::strlen(chunk.text)) : chunk.size;
            for (const ScaleReading& r :
                 assembler.add(QString::fromLatin1(chunk.text, size), chunk.atMs)) {
                weights.push_back(r.kind == ScaleReading::ScaleError ? kErrorWeight : r.units);
                // Error readings are checked here too: they carry the format's decimals although
                // they have no weight.
                EXPECT_EQ(r.decimals, c.format.decimals);
            }
            // Checked after each chunk, not just at the end: pending text may exceed the longest
            // frame by one character at most, so a noise flood without a line end cannot make it
            // grow.
            EXPECT_LE(assembler.Texto().size(), c.format.maxLength() + 1);
        }
        EXPECT_EQ(weights, c.weights);
        EXPECT_EQ(assembler.dropped(), c.dropped);
    }
}

// Follows the counters through a partial reply: waiting text is neither dropped nor completed, and
// becomes a drop only when it is discarded.
TEST(ScaleFrameAssembly, PartialReplyWaitsAndIsCountedOnlyWhenDropped)
{
    FrameAssembler assembler;
    EXPECT_TRUE(assembler.add(QStringLiteral("   12"), 0).empty());
    EXPECT_EQ(assembler.Texto(), QStringLiteral("   12"));
    EXPECT_EQ(assembler.dropped(), 0u);
    EXPECT_EQ(assembler.completed(), 0u);
    assembler.clear();
    EXPECT_TRUE(assembler.Texto().isEmpty());
    // clear() discards the text but keeps the counters, and the five characters thrown away count
    // as a single drop.
    EXPECT_EQ(assembler.dropped(), 1u);
    const auto readings = assembler.add(QStringLiteral("   1234\r\n"), 10);
    // Stops the test here if there is no reading, because the next lines index the first one.
    ASSERT_EQ(readings.size(), 1u);
    // 1234 units with the default single decimal are 123.4 kilos.
    EXPECT_DOUBLE_EQ(readings[0].kilos(), 123.4);
    // The reading keeps the frame exactly as received, with its blanks and line end.
    EXPECT_EQ(readings[0].frame, QStringLiteral("   1234\r\n"));
    EXPECT_EQ(assembler.completed(), 1u);
    EXPECT_EQ(assembler.taken(), 1u);
}

// The leading number is what counts and the rest is ignored: " 2.5 s" gives 2500 ms, and "1,5"
// stops at the comma and gives 1000. Text without a number reads as 0, which is accepted. Ten
// seconds is the upper limit, so 10.5 is refused, as are negatives, and a fraction below one
// millisecond, such as 0.0005, becomes 0.
TEST(ScaleReadingSeconds, TypedSecondsAreJudged)
{
    struct Case {
        const char* text;
        bool accepted;
        int intervalMs;
    };
    const Case cases[] = {
        {"3", true, 3000},      {"10", true, 10000}, {"11", false, 0},   {"10.5", false, 0},
        {"-1", false, 0},       {"0", true, 0},      {"abc", true, 0},   {"", true, 0},
        {" 2.5 s", true, 2500}, {"1,5", true, 1000}, {".25", true, 250}, {"0.0005", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto judged = judgeReadingSeconds(QString::fromLatin1(c.text));
        EXPECT_EQ(judged.verdict == ReadingInterval::Accepted, c.accepted);
        // A refused text has no meaningful interval, so the 0 in those rows is only a filler and
        // is not compared.
        if (c.accepted) {
            EXPECT_EQ(judged.intervalMs, c.intervalMs);
        }
    }
}

// Zero or blank is accepted when typed but not at start, where it becomes 3 seconds. So does any
// value tried outside the range, such as 50 or -4, while 10 is still kept.
TEST(ScaleReadingSeconds, StoredSecondsAtStart)
{
    EXPECT_EQ(startingReadingSeconds(QStringLiteral("0")), 3);
    EXPECT_EQ(startingReadingSeconds(QStringLiteral(" ")), 3);
    EXPECT_EQ(startingReadingSeconds(QStringLiteral("5")), 5);
    EXPECT_EQ(startingReadingSeconds(QStringLiteral("10")), 10);
    EXPECT_EQ(startingReadingSeconds(QStringLiteral("50")), 3);
    EXPECT_EQ(startingReadingSeconds(QStringLiteral("-4")), 3);
}

// What would be refused when typed is stored as 3, and accepted text is stored as it was written,
// "2.5" included.
TEST(ScaleReadingSeconds, SecondsStoredForTheNextStart)
{
    EXPECT_EQ(storedReadingSeconds(QStringLiteral("10")), QStringLiteral("10"));
    EXPECT_EQ(storedReadingSeconds(QStringLiteral("11")), QStringLiteral("3"));
    EXPECT_EQ(storedReadingSeconds(QStringLiteral("-1")), QStringLiteral("3"));
    EXPECT_EQ(storedReadingSeconds(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(storedReadingSeconds(QStringLiteral("2.5")), QStringLiteral("2.5"));
    // The two rules chained: a zero survives storing and only turns into 3 when it is read back at
    // the next start.
    EXPECT_EQ(startingReadingSeconds(storedReadingSeconds(QStringLiteral("0"))), 3);
}

// Accepted text comes back in one form, without blanks and with the parity in lower case, so "
// 4800 , o , 5 , 1 " reads "4800,o,5,1". All four fields are required, the speed cannot be 0, and
// 1.5 stop bits are refused.
TEST(SerialSettingsText, LineTakesWhatLinuxCanDo)
{
    struct Case {
        const char* text;
        const char* canonical; // nullptr: refused
    };
    const Case cases[] = {
        {"9600,n,8,1", "9600,n,8,1"},
        {"19200,E,7,2", "19200,e,7,2"},
        {" 4800 , o , 5 , 1 ", "4800,o,5,1"},
        {"14400,M,8,1", "14400,m,8,1"},
        {"9600,S,6,2", "9600,s,6,2"},
        {"9600,n,4,1", nullptr},
        {"9600,n,8,1.5", nullptr},
        {"9600,n,9,1", nullptr},
        {"9600,x,8,1", nullptr},
        {"0,n,8,1", nullptr},
        {"9600,n,8", nullptr},
        {"", nullptr},
        {"9600,n,8,3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseLineSettings(QString::fromLatin1(c.text));
        // Stops at the first case whose verdict differs, so the canonical pointer is known to be
        // set wherever the text is compared below.
        ASSERT_EQ(parsed.has_value(), c.canonical != nullptr);
        if (parsed) {
            EXPECT_EQ(parsed->text(), QString::fromLatin1(c.canonical));
        }
    }
}

TEST(SerialSettingsText, RefusedTextIsABadSettingAndKeepsThePrevious)
{
    // One port serves all three refusals, and it is never opened: each refusal must leave the
    // settings a new port starts with, or the later rounds fail as well.
    MSComm port;
    for (const char* bad : {"9600,n,4,1", "9600,n,8,1.5", "rubbish"}) {
        SCOPED_TRACE(bad);
        try {
            port.setSettings(QString::fromLatin1(bad));
            // Records the failure without leaving the function, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const CommError& e) {
            EXPECT_EQ(e.number(), errInvalidPropertyValue);
            EXPECT_FALSE(e.description().isEmpty());
        }
        EXPECT_EQ(port.Settings(), QStringLiteral("9600,n,8,1"));
    }
}

// Not every comEvent code is an error for the station: framing and parity faults are ignored like
// the send event, while a break is reported. A code outside the table still gets a general text
// instead of an empty one.
TEST(SerialPortEvents, StationTableOfEvents)
{
    using K = CommEventReport::Kind;
    EXPECT_EQ(describeCommEvent(comEvReceive).kind, K::Receive);
    EXPECT_EQ(describeCommEvent(comEvSend).kind, K::Ignored);
    EXPECT_EQ(describeCommEvent(comEventFrame).kind, K::Ignored);
    EXPECT_EQ(describeCommEvent(comEventRxParity).kind, K::Ignored);
    EXPECT_EQ(describeCommEvent(comEvCTS).kind, K::Status);
    EXPECT_EQ(describeCommEvent(comEvCTS).text, QStringLiteral("Detectado cambio en CTS"));
    EXPECT_EQ(describeCommEvent(comEventBreak).kind, K::Error);
    EXPECT_EQ(describeCommEvent(comEventBreak).text, QStringLiteral("Parada recibida"));
    EXPECT_EQ(describeCommEvent(4711).text, QStringLiteral("Error o evento desconocido"));
}

// The device is looked up in the environment first, then in the installation settings, and
// otherwise derived from the number: COM3 becomes ttyS2 because Linux counts from 0. The first
// check needs COM3 to have no stored setting yet.
TEST(SerialPortDevice, PortNumberMapsThroughInstallationSettingsAndTheEnvironment)
{
    // A value inherited from the shell would override both other sources and hide them.
    qunsetenv("STATION_COM3");
    EXPECT_EQ(serialDeviceFor(3), QStringLiteral("/dev/ttyS2"));
    platform::InstallSettings::setValue(QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDeviceFor(3), QStringLiteral("/dev/ttyUSB0"));
    // The setting stored for COM3 must not reach its neighbour, which still falls back to its
    // number less one.
    EXPECT_EQ(serialDeviceFor(4), QStringLiteral("/dev/ttyS3"));
    // The environment overrides the installation (tests and the demo).
    qputenv("STATION_COM3", "/dev/serial/by-id/usb-scale");
    EXPECT_EQ(serialDeviceFor(3), QStringLiteral("/dev/serial/by-id/usb-scale"));
    // The environment belongs to the whole process, so a value left behind would redirect COM3 for
    // tests that run afterwards.
    qunsetenv("STATION_COM3");
}
