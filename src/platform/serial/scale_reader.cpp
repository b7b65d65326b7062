// The scale reader: request, receive events into frames, the automatic reading timer, and
// the station's table of port events.
#include "platform/serial/scale_reader.h"

#include <QElapsedTimer>

namespace platform::serial
{

CommEventReport describeCommEvent(int code)
{
    using K = CommEventReport::Kind;
    switch (code) {
    case comEvSend:
    case comEventFrame:
    case comEventRxParity:
        return {K::Ignored, {}};
    case comEvReceive:
        return {K::Receive, {}};
    case comEvCTS:
        return {K::Status, QStringLiteral("Detectado cambio en CTS")};
    case comEvDSR:
        return {K::Status, QStringLiteral("Detectado cambio en DSR")};
    case comEvCD:
        return {K::Status, QStringLiteral("Detectado cambio en CD")};
    case comEvRing:
        return {K::Status, QStringLiteral("El teléfono está sonando")};
    case comEvEOF:
        return {K::Status, QStringLiteral("Detectado el final del archivo")};
    case comEventBreak:
        return {K::Error, QStringLiteral("Parada recibida")};
    case comEventCTSTO:
        return {K::Error, QStringLiteral("Soprepasado el tiempo de espera de CTS")};
    case comEventDSRTO:
        return {K::Error, QStringLiteral("Sobrepasado el tiempo de espera de DSR")};
    case comEventOverrun:
        return {K::Error, QStringLiteral("Error de sobrecarga")};
    case comEventCDTO:
        return {K::Error,
                QStringLiteral("Sobrepasado el tiempo de espera de detección de portadora")};
    case comEventRxOver:
        return {K::Error, QStringLiteral("Desbordamiento en el búfer de recepción")};
    case comEventTxFull:
        return {K::Error, QStringLiteral("Búfer de transmisión lleno")};
    case comEventDCB:
        return {K::Error, QStringLiteral("Error recibiendo DCB")};
    }
    return {K::Error, QStringLiteral("Error o evento desconocido")};
}

ScaleReader::ScaleReader(QObject* parent)
    : QObject(parent), ownPort_(std::make_unique<MSComm>()), ownTimer_(std::make_unique<QTimer>()),
      port_(ownPort_.get()), timer_(ownTimer_.get())
{
    timer_->setObjectName(QStringLiteral("Timer1"));
    port_->setObjectName(QStringLiteral("MSComm1"));
    connect(port_, &MSComm::OnComm, this, &ScaleReader::handleComm);
    connect(timer_, &QTimer::timeout, this, &ScaleReader::request);
    wire();
}

ScaleReader::ScaleReader(MSComm& port, QTimer& timer, QObject* parent)
    : QObject(parent), port_(&port), timer_(&timer), intervalMs_(timer.interval())
{
    wire();
}

void ScaleReader::wire()
{
    setClock({});
    replyTimer_.setSingleShot(true);
    replyTimer_.setInterval(defaultReplyTimeoutMs);
    connect(&replyTimer_, &QTimer::timeout, this, &ScaleReader::replyTimedOut);
    reopenTimer_.setInterval(reopenIntervalMs);
    connect(&reopenTimer_, &QTimer::timeout, this, &ScaleReader::reopen);
    // A device that went away is wanted back (the port closed just before, not on purpose).
    connect(port_, &MSComm::deviceLost, this, [this] {
        keepOpen_ = true;
        updateReopening();
        lose();
    });
    // A port opened afresh starts with a scale presumed there and is wanted open from then on;
    // one closed on purpose is no longer wanted. Either way the answer awaited goes with it.
    connect(port_, &MSComm::portOpenChanged, this, [this](bool open) {
        if (reopening_)
            return;
        keepOpen_ = open;
        updateReopening();
        if (open)
            setAnswering(true);
        else if (replyTimer_.isActive())
            fail(WeighingFailure::ScaleLost);
    });
}

void ScaleReader::setAnswering(bool answering)
{
    if (answering_ == answering)
        return;
    answering_ = answering;
    updateReopening();
    emit answeringChanged(answering);
}

void ScaleReader::keepPortOpen()
{
    keepOpen_ = true;
    updateReopening();
}

void ScaleReader::updateReopening()
{
    const bool wanted = keepOpen_ && (!port_->PortOpen() || !answering_);
    if (wanted && !reopenTimer_.isActive())
        reopenTimer_.start();
    else if (!wanted)
        reopenTimer_.stop();
}

// A closed port is opened with its settings; a port whose scale is silent is closed and opened
// again, as a device replaced behind an open port is only reached that way.
void ScaleReader::reopen()
{
    if (!port_->PortOpen()) {
        try {
            port_->setPortOpen(true);
        } catch (const CommError&) {
            // Not back yet: tried again at the next tick.
        }
        return;
    }
    if (answering_ || replyTimer_.isActive())
        return;
    reopening_ = true;
    try {
        port_->setPortOpen(false);
        port_->setPortOpen(true);
    } catch (const CommError&) {
        // A port that does not open again stays closed: the next tick tries it again.
    }
    reopening_ = false;
}

// Told once: further losses while lost say nothing new.
void ScaleReader::lose()
{
    if (!answering_)
        return;
    setAnswering(false);
    emit scaleLost();
}

void ScaleReader::setClock(std::function<qint64()> clock)
{
    if (!clock) {
        auto elapsed = std::make_shared<QElapsedTimer>();
        elapsed->start();
        clock = [elapsed] { return elapsed->elapsed(); };
    }
    clock_ = std::move(clock);
}

void ScaleReader::request()
{
    ++requests_;
    currentWeight_.reset();
    if (!port_->PortOpen()) {
        fail(WeighingFailure::ScaleLost);
        return;
    }
    dropGathered();
    try {
        port_->OutputBytes(QByteArray(1, ENQ));
    } catch (const CommError&) {
        fail(WeighingFailure::ScaleLost);
        return;
    }
    // The wait runs from the first request still unanswered.
    if (!replyTimer_.isActive()) {
        heard_ = false;
        lineEnded_ = false;
        replyTimer_.start();
    }
}

// The characters of a reply that began before the request answer an earlier one.
void ScaleReader::dropGathered()
{
    const quint64 droppedBefore = assembler_.dropped();
    assembler_.clear();
    if (assembler_.dropped() != droppedBefore)
        emit framesDropped(assembler_.dropped());
}

void ScaleReader::handleComm()
{
    if (port_->CommEvent() == comEvReceive)
        receive();
    else
        emit commEvent(port_->CommEvent());
}

// Whatever follows a frame stays for the next one: the assembler finds a whole frame at the end
// of each line, so nothing has to be thrown away to keep a reply from joining the next.
void ScaleReader::receive()
{
    QString input;
    try {
        input = port_->Input();
    } catch (const CommError&) {
        return;
    }
    if (input.isEmpty())
        return;
    heard_ = true;
    const quint64 droppedBefore = assembler_.dropped();
    const quint64 linesBefore = assembler_.completed();
    const std::vector<ScaleReading> readings = assembler_.add(input, clock_());
    if (assembler_.completed() != linesBefore) {
        lineEnded_ = true;
        setAnswering(true);
    }
    if (assembler_.dropped() != droppedBefore)
        emit framesDropped(assembler_.dropped());
    for (const ScaleReading& reading : readings) {
        emit frameReceived(reading);
        answer(reading);
    }
}

// A whole frame after a request answers it; before the first request it answers nothing.
void ScaleReader::answer(const ScaleReading& reading)
{
    if (requests_ == 0)
        return;
    if (reading.kind == ScaleReading::ScaleError) {
        fail(WeighingFailure::ScaleError);
        return;
    }
    replyTimer_.stop();
    currentWeight_ = reading;
    emit weighed(reading);
}

void ScaleReader::fail(WeighingFailure reason)
{
    replyTimer_.stop();
    currentWeight_.reset();
    emit weighingFailed(reason);
}

// No whole frame came back in time: no answer when nothing came, no weight when something did.
// A scale that ended no line at all (silent, or a reply cut short, as a wrong line speed also
// gives) is lost; one that ended lines is there, but what it sent is no weight.
void ScaleReader::replyTimedOut()
{
    if (!port_->PortOpen())
        return;
    fail(heard_ ? WeighingFailure::NotAWeight : WeighingFailure::NoAnswer);
    // Unless the scale was heard or asked again while the failure was being shown.
    if (!lineEnded_ && !replyTimer_.isActive())
        lose();
}

void ScaleReader::setAutomatic(bool on)
{
    automatic_ = on;
    updateTimer();
}

void ScaleReader::setIntervalMs(int ms)
{
    intervalMs_ = qMax(0, ms);
    updateTimer();
}

ReadingInterval ScaleReader::setSeconds(const QString& text)
{
    const auto judged = judgeReadingSeconds(text);
    if (judged.verdict == ReadingInterval::Accepted)
        setIntervalMs(judged.intervalMs);
    return judged;
}

// A zero interval would make the timer fire at every turn of the event loop: 0 means stopped.
void ScaleReader::updateTimer()
{
    if (automatic_ && intervalMs_ > 0) {
        timer_->start(intervalMs_);
    } else {
        timer_->stop();
        if (intervalMs_ > 0)
            timer_->setInterval(intervalMs_);
    }
}

} // namespace platform::serial
