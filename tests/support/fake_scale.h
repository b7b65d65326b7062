// The simulated scale of the tests, in the test's own process: a pseudo-terminal pair opened
// by the test, its station end reached through a link in a temporary folder, served by a
// thread that answers each ENQ the way the plant's scale does (or the ways it fails), and can
// be unplugged and plugged back at the same link. Nothing is started outside the process, so
// it is ready the moment it is built, on a machine however busy.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport
{

class FakeScale
{
  public:
    // The bound of every wait of the tests on the scale: readiness, not a deadline.
    static constexpr int waitMs = 30000;

    // Arguments as scripts/fake-scale takes them: --weight TENTHS, --mode MODE, --step TENTHS,
    // --split-delay MS.
    explicit FakeScale(const QStringList& args = {});
    ~FakeScale();
    FakeScale(const FakeScale&) = delete;
    FakeScale& operator=(const FakeScale&) = delete;

    bool ready() const;
    // The station's end of the pair: a link that stays the same when plugged back.
    const QString& device() const;

    // One command, in force when this returns (a "send" is written in order, before any later
    // answer):
    //   weight N   the weight in tenths of a kilogram
    //   mode MODE  how each ENQ is answered:
    //     stable     "   1234\r\n", 9 characters
    //     changing   the weight grows by the step after each reply
    //     negative   "   -1234\r\n", 10 characters
    //     error      the scale's error frame "  ERROR\r\n" ("garbage" too, as the demo's
    //                scale calls it)
    //     blank      nine blanks
    //     partial    the stable frame in two writes, the split delay apart
    //     truncated  its first 5 characters, never the rest
    //     silent     no reply
    //     comma      the weight with a decimal comma ("  123,4\r\n")
    //     motion     a motion flag in the first place ("M  1234\r\n")
    //     hundredths two decimals ("  12.34\r\n")
    //     junk       bytes that are no frame, with a line end
    //     noisy      line noise, then the stable frame a few milliseconds later
    //   step N     growth of the weight in "changing" mode
    //   pace MS    every character from now on written alone, MS milliseconds apart (1.04 is
    //              9600 baud); 0 writes at once again
    //   send TEXT  writes TEXT (\r \n \t \\ \xNN understood)
    // Returns false for a command it does not know.
    bool command(const QString& line);

    // Waits until the scale has answered `count` requests since it was built (the test's event
    // loop running, so that the port sends what it was given).
    bool waitForReplies(int count);
    int replies() const;

    // The device goes away: the pair is closed and its link removed, as a scale unplugged.
    bool unplug();
    // A new pair at the same link, as the scale plugged back.
    bool plugIn();
    // Unplugs the scale for good and ends its thread.
    void quit();

  private:
    struct Line;
    std::unique_ptr<Line> line_;
};

} // namespace testsupport
