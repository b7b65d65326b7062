// The serial communications control the station drives its scale through, over QSerialPort:
// port number mapped to a device, a settings text "9600,n,8,1", handshaking codes, text or
// binary input, receive events by threshold, break state. Failures raise CommError.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

class QSerialPort;

namespace platform::serial
{

// Error numbers the control raises, with a Spanish description the station shows as is.
enum CommErrorNumber : int {
    errInvalidPropertyValue = 380,  // bad settings text, handshaking, input mode or length
    errInvalidPortNumber = 8002,    // port number out of range, or no device behind it
    errPortAlreadyOpen = 8005,      // opening an open port, or renumbering it while open
    errHardwareNotAvailable = 8010, // the device exists but cannot be opened (busy, permission)
    errCannotSetCommState = 8015,   // the device refused a setting
    errPortNotOpen = 8018,          // an operation that needs the port open
};

class CommError : public std::exception
{
  public:
    CommError(int number, QString description);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    int number_;
    QString description_;
    QByteArray what_;
};

// Runs steps that may raise CommError and keeps the last failure pending until it is taken:
// a failing step does not stop the caller, a later failure replaces an earlier one.
class PendingError
{
  public:
    template <typename Step> void attempt(Step&& step)
    {
        try {
            step();
        } catch (const CommError& e) {
            error_ = e;
        }
    }
    bool failed() const { return error_.has_value(); }
    // The pending failure, cleared.
    std::optional<CommError> take() { return std::exchange(error_, std::nullopt); }
    void clear() { error_.reset(); }

  private:
    std::optional<CommError> error_;
};

// The device behind port number `port`: the environment variable STATION_COM<port> when set
// (tests and the demo point a port at a simulated scale this way), else the installation
// setting "COM<port>" (any device path), else /dev/ttyS<port-1>.
QString serialDeviceFor(int port);

// Event codes of OnComm (CommEvent).
enum CommEventCode : int {
    comEvSend = 1,
    comEvReceive = 2,
    comEvCTS = 3,
    comEvDSR = 4,
    comEvCD = 5,
    comEvRing = 6,
    comEvEOF = 7,
    comEventBreak = 1001,
    comEventCTSTO = 1002,
    comEventDSRTO = 1003,
    comEventFrame = 1004,
    comEventOverrun = 1006,
    comEventCDTO = 1007,
    comEventRxOver = 1008,
    comEventRxParity = 1009,
    comEventTxFull = 1010,
    comEventDCB = 1011,
};

enum Handshake : int { comNone = 0, comXOnXoff = 1, comRTS = 2, comRTSXOnXOff = 3 };
enum InputModeCode : int { comInputModeText = 0, comInputModeBinary = 1 };

// A settings text read into its parts. Linux serial lines take 5 to 8 data bits and 1 or 2
// stop bits; parity is one of E, O, N, M, S (any case).
struct LineSettings {
    int baud = 9600;
    QChar parity = u'n'; // lower case
    int dataBits = 8;
    int stopBits = 1;
    // "9600,n,8,1"
    QString text() const;
};
// Parses "speed,parity,data bits,stop bits"; nullopt for a text the line cannot take.
std::optional<LineSettings> parseLineSettings(const QString& text);

class MSComm : public QObject
{
    Q_OBJECT
  public:
    explicit MSComm(QObject* parent = nullptr);
    ~MSComm() override;

    // 1 to 16. Raises errInvalidPortNumber out of range, errPortAlreadyOpen while open.
    int CommPort() const { return commPort_; }
    void setCommPort(int port);

    // The settings text in its canonical form, e.g. "9600,n,8,1". Raises
    // errInvalidPropertyValue for a text the line cannot take (4 data bits, 1.5 stop bits, an
    // unknown parity), errCannotSetCommState when the open device refuses it.
    QString Settings() const { return settings_.text(); }
    void setSettings(const QString& text);

    // 0 none, 1 Xon/Xoff, 2 RTS/CTS, 3 both. errInvalidPropertyValue otherwise.
    int Handshaking() const { return handshaking_; }
    void setHandshaking(int code);

    // Opening: errPortAlreadyOpen when open, errInvalidPortNumber when no device is behind
    // the port, errHardwareNotAvailable when it cannot be opened, errCannotSetCommState when it
    // refuses the settings; their descriptions name the port and its device. Closing a closed
    // port does nothing.
    bool PortOpen() const;
    void setPortOpen(bool open);

    int InputMode() const { return inputMode_; }
    void setInputMode(int mode);
    // Characters a read takes; 0 takes all that are waiting.
    int InputLen() const { return inputLen_; }
    void setInputLen(int length);
    // Kept for callers that set it; the receive buffer grows as needed.
    int InBufferSize() const { return inBufferSize_; }
    void setInBufferSize(int size);
    // A receive event whenever at least this many characters wait; 0 gives none.
    int RThreshold() const { return rThreshold_; }
    void setRThreshold(int threshold);

    // Characters waiting. Setting 0 throws away what is waiting (on the device too).
    int InBufferCount() const;
    void setInBufferCount(int count);

    // Reads up to InputLen characters (all when 0): text mode decodes each byte as one
    // character (Latin-1). Raises errPortNotOpen when closed.
    QString Input();
    QByteArray InputBytes();
    // Sends the characters (Latin-1) or bytes. Raises errPortNotOpen when closed.
    void Output(const QString& text);
    void OutputBytes(const QByteArray& bytes);

    // Break state of the line. Setting it on a closed port raises errPortNotOpen, except that
    // clearing it there does nothing (no break can be on).
    bool Break() const { return break_; }
    void setBreak(bool on);

    // The last event's code (CommEventCode).
    int CommEvent() const { return commEvent_; }

    // The device the port opened (empty while closed).
    QString deviceName() const;

  signals:
    // A communication event happened; CommEvent() tells which.
    void OnComm();
    // The port opened or closed, by a call or because the device went away.
    void portOpenChanged(bool open);
    // The device went away and the port closed (after portOpenChanged(false)).
    void deviceLost();

  private:
    void applyLine();
    void applyHandshaking();
    void onReadyRead();
    void onDeviceError();
    void raiseEvent(int code);
    [[noreturn]] void raise(int number);

    std::unique_ptr<QSerialPort> port_;
    int commPort_ = 1;
    LineSettings settings_;
    int handshaking_ = comNone;
    int inputMode_ = comInputModeText;
    int inputLen_ = 0;
    int inBufferSize_ = 1024;
    int rThreshold_ = 0;
    bool break_ = false;
    int commEvent_ = 0;
};

} // namespace platform::serial
