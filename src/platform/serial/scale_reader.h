// The scale on its serial port: sends the request (ENQ), gathers the reply into whole frames
// and turns each request into a weighing: the weight of a whole frame that arrived after it, or
// a failure with its reason; tells when the scale is lost (its device went away, or a request
// stayed unanswered) and opens its port again until it is back; runs the automatic reading
// timer. The station window owns the port's first opening with the stored settings.
#pragma once

#include "platform/serial/frame_assembler.h"
#include "platform/serial/mscomm.h"
#include "platform/serial/scale_frame.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace platform::serial
{

// How the station treats a port event: the receive event assembles a frame, status events
// go to the status line, error events to a message box as well, the rest changes nothing.
struct CommEventReport {
    enum Kind { Ignored, Receive, Status, Error } kind = Ignored;
    QString text;
};
CommEventReport describeCommEvent(int code);

// Why a request brought no weight.
enum class WeighingFailure {
    // Nothing came back within the reply time-out.
    NoAnswer,
    // Characters came back, but no whole frame within the time-out: a decimal comma, a motion
    // flag, more decimals than the scale's, a truncated reply, garbage.
    NotAWeight,
    // The scale answered with its error frame.
    ScaleError,
    // The port is closed (the device went away, or it is not open), or closed while waiting.
    ScaleLost,
};

class ScaleReader : public QObject
{
    Q_OBJECT
  public:
    static constexpr char ENQ = 5;
    // A request is unanswered when no frame has come back this long after it.
    static constexpr int defaultReplyTimeoutMs = 2000;

    // A reader with a port and a timer of its own, wired to it: each port event is handled
    // and each tick sends a request.
    explicit ScaleReader(QObject* parent = nullptr);
    // A reader on the owner's port and timer (the station window's `MSComm1` and `Timer1`).
    // The owner delivers their signals: handleComm() for each port event and request() for
    // each tick, so that its own handlers run first.
    ScaleReader(MSComm& port, QTimer& timer, QObject* parent = nullptr);

    // The scale port.
    MSComm& port() { return *port_; }
    FrameAssembler& assembler() { return assembler_; }
    const FrameAssembler& assembler() const { return assembler_; }
    // `Timer1`: fires a request every interval while automatic reading is on.
    QTimer& timer() { return *timer_; }

    // Sends one ENQ and starts a weighing: from now on only a whole frame that arrives after
    // this request is its answer (characters gathered before it are dropped). Its outcome comes
    // as weighed() or weighingFailed(): at once with ScaleLost when the port is closed or the
    // send fails; ScaleError for the scale's error frame; NoAnswer or NotAWeight when no whole
    // frame came within the reply time-out, which runs from the first request still
    // unanswered and ends only with a whole frame (never with the line end of a dropped one).
    void request();
    // Requests sent so far (failed ones included).
    quint64 requests() const { return requests_; }
    // A request is waiting for its answer.
    bool awaitingAnswer() const { return replyTimer_.isActive(); }
    // The weight that answered the last request: the last whole frame with a weight read after
    // it. Nothing before the first request, while its answer is awaited, and after a failure.
    const std::optional<ScaleReading>& currentWeight() const { return currentWeight_; }
    // False from the moment the scale is lost (its device went away, or a request got no line
    // back) until a line of it ends again or its port reopens.
    bool answering() const { return answering_; }

    // A lost scale's port is tried again this often.
    static constexpr int reopenIntervalMs = 250;
    // The port is wanted open from now on, as it is from the moment it opens: while it is
    // closed (its device went away, or it could not be opened) or the scale is silent, the
    // reader opens it again every reopenIntervalMs with the port's settings, until it is closed
    // on purpose. A silent scale's port is reopened only between requests, and the scale stays
    // lost until a line of it ends.
    void keepPortOpen();
    bool keepingPortOpen() const { return keepOpen_; }
    int replyTimeoutMs() const { return replyTimer_.interval(); }
    void setReplyTimeoutMs(int ms) { replyTimer_.setInterval(ms); }
    // Handles the port's last event: the receive event assembles a frame, any other is passed
    // on as commEvent.
    void handleComm();

    void setAutomatic(bool on);
    bool automatic() const { return automatic_; }
    // The interval between automatic requests; 0 keeps the timer stopped.
    void setIntervalMs(int ms);
    int intervalMs() const { return intervalMs_; }
    // Applies typed seconds; a refused value leaves the interval as it was.
    ReadingInterval setSeconds(const QString& text);

    // Milliseconds of a monotonic clock, replaceable by tests; empty restores the real one.
    void setClock(std::function<qint64()> clock);

  signals:
    // Each whole frame, read: a weight or the scale's error frame, asked for or not.
    void frameReceived(const platform::serial::ScaleReading& reading);
    // A whole frame with a weight arrived after the last request (after frameReceived).
    void weighed(const platform::serial::ScaleReading& reading);
    // The last request brought no weight; any weight before it is no longer current.
    void weighingFailed(platform::serial::WeighingFailure reason);
    // The scale was lost, or sends again (answering()).
    void answeringChanged(bool answering);
    // The count of dropped frames grew to `total`.
    void framesDropped(quint64 total);
    // The scale was lost: its device went away, or a request got no line back in time.
    void scaleLost();
    // Any port event other than the receive event (CommEvent code).
    void commEvent(int code);

  private:
    void receive();
    void answer(const ScaleReading& reading);
    void fail(WeighingFailure reason);
    void replyTimedOut();
    void updateTimer();
    void wire();
    void lose();
    void setAnswering(bool answering);
    void dropGathered();
    void reopen();
    void updateReopening();

    std::unique_ptr<MSComm> ownPort_;
    std::unique_ptr<QTimer> ownTimer_;
    MSComm* port_;
    QTimer* timer_;
    FrameAssembler assembler_;
    bool automatic_ = false;
    int intervalMs_ = int(defaultReadingSeconds * 1000);
    std::function<qint64()> clock_;
    QTimer replyTimer_;
    bool answering_ = true;
    quint64 requests_ = 0;
    // Characters arrived, and a line of them ended, since the first request still unanswered.
    bool heard_ = false;
    bool lineEnded_ = false;
    std::optional<ScaleReading> currentWeight_;
    QTimer reopenTimer_;
    bool keepOpen_ = false;
    // The reader itself is closing and opening the port.
    bool reopening_ = false;
};

} // namespace platform::serial

Q_DECLARE_METATYPE(platform::serial::WeighingFailure)
