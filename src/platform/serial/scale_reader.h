// The scale on its serial port: sends the request (ENQ), gathers the reply into whole frames
// and hands each reading on; tells when the scale is lost (its device went away, or a request
// stayed unanswered); runs the automatic reading timer. The station window owns the port's
// opening.
#pragma once

#include "platform/serial/frame_assembler.h"
#include "platform/serial/mscomm.h"
#include "platform/serial/scale_frame.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace platform::serial
{

// How the station treats a port event: the receive event assembles a frame, status events
// go to the status line, error events to a message box as well, the rest changes nothing.
struct CommEventReport {
    enum Kind { Ignored, Receive, Status, Error } kind = Ignored;
    QString text;
};
CommEventReport describeCommEvent(int code);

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

    // Sends one ENQ and, on an open port, starts waiting for the reply. A closed port or a
    // failing send is ignored.
    void request();
    // False from the moment the scale is lost until it answers again or its port reopens.
    bool answering() const { return answering_; }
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
    // Each whole frame, read: a weight or the scale's error frame.
    void frameReceived(const platform::serial::ScaleReading& reading);
    // The count of dropped frames grew to `total`.
    void framesDropped(quint64 total);
    // The scale was lost: its device went away, or a request got no frame back in time.
    void scaleLost();
    // Any port event other than the receive event (CommEvent code).
    void commEvent(int code);

  private:
    void receive();
    void updateTimer();
    void wire();
    void lose();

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
};

} // namespace platform::serial
