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
    connect(&replyTimer_, &QTimer::timeout, this, [this] {
        if (port_->PortOpen())
            lose();
    });
    connect(port_, &MSComm::deviceLost, this, &ScaleReader::lose);
    // A port opened afresh starts with a scale presumed there; one closed on purpose is no
    // loss, and nothing is awaited from it.
    connect(port_, &MSComm::portOpenChanged, this, [this](bool open) {
        replyTimer_.stop();
        if (open)
            answering_ = true;
    });
}

void ScaleReader::lose()
{
    replyTimer_.stop();
    if (!answering_)
        return;
    answering_ = false;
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
    try {
        port_->OutputBytes(QByteArray(1, ENQ));
    } catch (const CommError&) {
        // A request on a closed port, or a failing send, goes unnoticed by design.
        return;
    }
    // The wait runs from the first request still unanswered.
    if (!replyTimer_.isActive())
        replyTimer_.start();
}

void ScaleReader::handleComm()
{
    if (port_->CommEvent() == comEvReceive)
        receive();
    else
        emit commEvent(port_->CommEvent());
}

// Whatever follows a frame stays for the next one: with whole frames only, nothing has to be
// thrown away to keep a reply from joining the next.
void ScaleReader::receive()
{
    std::vector<ScaleReading> readings;
    const quint64 droppedBefore = assembler_.dropped();
    const quint64 completedBefore = assembler_.completed();
    try {
        readings = assembler_.add(port_->Input(), clock_());
    } catch (const CommError&) {
        return;
    }
    if (assembler_.completed() != completedBefore) {
        replyTimer_.stop();
        answering_ = true;
    }
    if (assembler_.dropped() != droppedBefore)
        emit framesDropped(assembler_.dropped());
    for (const ScaleReading& reading : readings)
        emit frameReceived(reading);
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
