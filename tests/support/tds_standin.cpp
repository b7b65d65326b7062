// The tests' SQL Server: TDS 7 on a loopback socket, one thread per session, each session's
// batches run on an embedded connection of its own (ado::Connection on the same database file,
// its transactions taking locks as a server's do), so transactions are per session and a
// session waits for another's lock as on a server.
#include "support/tds_standin.h"

#include "platform/ado/connection.h"
#include "platform/ado/recordset_source.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "TDS texts are UTF-16LE as QString holds them");

namespace testsupport
{

namespace
{

// Packet types of the requests and of the server's reply.
enum Packet : quint8 {
    kSqlBatch = 1,
    kRpc = 3,
    kReply = 4,
    kAttention = 6,
    kTransactionManager = 14,
    kLogin7 = 16,
    kPrelogin = 18,
};

enum TokenType : quint8 {
    kColMetadata = 0x81,
    kError = 0xAA,
    kInfo = 0xAB,
    kLoginAck = 0xAD,
    kRow = 0xD1,
    kEnvChange = 0xE3,
    kDone = 0xFD,
    kDoneProc = 0xFE,
    kDoneInProc = 0xFF,
    kReturnStatus = 0x79,
    kReturnValue = 0xAC,
};

// The system procedures a client calls by number: a statement with its parameters run once, or
// prepared under a handle and run by it.
enum SystemProcedure : quint16 {
    kExecuteSql = 10,
    kPrepare = 11,
    kExecute = 12,
    kPrepareExecute = 13,
    kUnprepare = 15,
};

enum EnvChange : quint8 {
    kEnvDatabase = 1,
    kEnvPacketSize = 4,
    kEnvCollation = 7,
    kEnvBegin = 8,
    kEnvCommit = 9,
    kEnvRollback = 10,
};

enum DoneStatus : quint16 {
    kDoneMore = 0x1,
    kDoneError = 0x2,
    kDoneCount = 0x10,
    kDoneAttn = 0x20
};

// SQL_Latin1_General_CP1_CI_AS, as a server of the suite answers.
const QByteArray kCollation = QByteArray::fromHex("0904d00034");
const QString kServerName = QStringLiteral("STANDIN");
// How long a session waits for a lock another session holds: a server waits without limit; a
// test that left a lock held fails after this wait instead of hanging. SET LOCK_TIMEOUT sets a
// session's own.
constexpr long kLockWaitSeconds = 120;

QByteArray utf16(const QString& s)
{
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QString fromUtf16(const QByteArray& bytes, qsizetype offset, qsizetype chars)
{
    if (offset < 0 || chars <= 0 || offset + chars * 2 > bytes.size())
        return {};
    return QString(reinterpret_cast<const QChar*>(bytes.constData() + offset), chars);
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    return at + 2 > b.size() ? 0 : quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    return at + 4 > b.size() ? 0 : quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}

// A token stream as the reply carries it, little-endian.
class Out
{
  public:
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void u64(quint64 v)
    {
        u32(v & 0xFFFFFFFF);
        u32(v >> 32);
    }
    void bytes(const QByteArray& b) { data.append(b); }
    // B_VARCHAR: length in characters as one byte, then the text.
    void bChars(const QString& s)
    {
        const QString cut = s.left(255);
        u8(quint8(cut.size()));
        bytes(utf16(cut));
    }
    // US_VARCHAR: length in characters as two bytes, then the text.
    void usChars(const QString& s)
    {
        u16(quint16(s.size()));
        bytes(utf16(s));
    }
    // A token with a two-byte length before its body.
    void sized(quint8 token, const Out& body)
    {
        u8(token);
        u16(quint16(body.data.size()));
        bytes(body.data);
    }
    QByteArray data;
};

// How a result column travels: the embedded engine's declared type, else what its values are.
struct WireColumn {
    enum Kind { Int, BigInt, Float, Decimal, DateTime, Bit, Text, Binary };
    QString name;
    Kind kind = Text;
    int precision = 18;
    int scale = 0;
};

int decimalLength(int precision)
{
    return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
}

std::optional<QDateTime> storedDate(const QVariant& v)
{
    const QString text = v.toString();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(text, QString::fromLatin1(format));
        if (d.isValid()) {
            d.setTimeZone(QTimeZone::utc());
            return d;
        }
    }
    return std::nullopt;
}

// The value as a whole number scaled by 10^scale, when it is a number.
std::optional<__int128> scaled(const QVariant& v, int scale)
{
    bool ok = false;
    const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', scale)
                                                         : v.toString().trimmed();
    const qsizetype dot = text.indexOf(u'.');
    const QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    const bool roundUp = fraction.size() > scale && fraction[scale] >= u'5';
    fraction = fraction.left(scale).leftJustified(scale, u'0');
    const qlonglong w = whole.isEmpty() || whole == u"-" ? 0 : whole.toLongLong(&ok);
    if (!whole.isEmpty() && whole != u"-" && !ok)
        return std::nullopt;
    const qlonglong f = fraction.isEmpty() ? 0 : fraction.toLongLong(&ok);
    if (!fraction.isEmpty() && !ok)
        return std::nullopt;
    __int128 value = __int128(w < 0 ? -w : w);
    for (int i = 0; i < scale; ++i)
        value *= 10;
    value += f + (roundUp ? 1 : 0);
    return text.startsWith(u'-') ? -value : value;
}

// Whether every value of the column can travel as `kind`.
bool carries(WireColumn::Kind kind, const QList<QList<QVariant>>& rows, int c)
{
    for (const auto& row : rows) {
        const QVariant& v = row.value(c);
        if (v.isNull())
            continue;
        bool ok = true;
        switch (kind) {
        case WireColumn::Int:
            v.toString().toInt(&ok);
            break;
        case WireColumn::BigInt:
        case WireColumn::Bit:
            v.toString().toLongLong(&ok);
            break;
        case WireColumn::Float:
            v.toString().toDouble(&ok);
            break;
        case WireColumn::Decimal:
            ok = scaled(v, 0).has_value();
            break;
        case WireColumn::DateTime:
            ok = storedDate(v).has_value();
            break;
        case WireColumn::Text:
        case WireColumn::Binary:
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

WireColumn wireColumn(const ado::Column& column, const QList<QList<QVariant>>& rows, int c)
{
    WireColumn w;
    w.name = column.name;
    const QString declared = column.declaredType.toLower().remove(u' ');
    const QString base = declared.section(u'(', 0, 0);
    const QStringList args = declared.section(u'(', 1).remove(u')').split(u',');
    if (base == u"int" || base == u"integer" || base == u"smallint" || base == u"tinyint") {
        w.kind = WireColumn::Int;
    } else if (base == u"bigint") {
        w.kind = WireColumn::BigInt;
    } else if (base == u"bit") {
        w.kind = WireColumn::Bit;
    } else if (base == u"decimal" || base == u"numeric") {
        w.kind = WireColumn::Decimal;
        w.precision = args.value(0).toInt() > 0 ? std::min(args.value(0).toInt(), 38) : 18;
        w.scale = std::clamp(args.value(1).toInt(), 0, w.precision);
    } else if (base == u"money" || base == u"smallmoney") {
        w.kind = WireColumn::Decimal;
        w.precision = base == u"money" ? 19 : 10;
        w.scale = 4;
    } else if (base == u"float" || base == u"real" || base == u"double") {
        w.kind = WireColumn::Float;
    } else if (base.contains(u"date") || base.contains(u"time")) {
        w.kind = WireColumn::DateTime;
    } else if (base.contains(u"binary") || base == u"image") {
        w.kind = WireColumn::Binary;
    } else if (base.contains(u"char") || base.contains(u"text")) {
        w.kind = WireColumn::Text;
    } else {
        // An expression: what its values are.
        bool integers = false, reals = false, texts = false, blobs = false;
        for (const auto& row : rows) {
            const QVariant& v = row.value(c);
            if (v.isNull())
                continue;
            const int id = v.typeId();
            integers |= id == QMetaType::LongLong || id == QMetaType::Int;
            reals |= id == QMetaType::Double;
            blobs |= id == QMetaType::QByteArray;
            texts |= id == QMetaType::QString;
        }
        w.kind = texts || (!integers && !reals && !blobs) ? WireColumn::Text
                 : blobs                                  ? WireColumn::Binary
                 : reals                                  ? WireColumn::Float
                 : carries(WireColumn::Int, rows, c)      ? WireColumn::Int
                                                          : WireColumn::BigInt;
    }
    // SQLite keeps what it is given: a value its declared type cannot carry goes as text.
    if (w.kind == WireColumn::Int && !carries(WireColumn::Int, rows, c))
        w.kind = WireColumn::BigInt;
    if (w.kind != WireColumn::Text && w.kind != WireColumn::Binary && !carries(w.kind, rows, c))
        w.kind = WireColumn::Text;
    return w;
}

void typeInfo(Out& out, const WireColumn& w, bool collations)
{
    switch (w.kind) {
    case WireColumn::Int:
        out.u8(0x26);
        out.u8(4);
        break;
    case WireColumn::BigInt:
        out.u8(0x26);
        out.u8(8);
        break;
    case WireColumn::Bit:
        out.u8(0x68);
        out.u8(1);
        break;
    case WireColumn::Float:
        out.u8(0x6D);
        out.u8(8);
        break;
    case WireColumn::Decimal:
        out.u8(0x6A);
        out.u8(quint8(decimalLength(w.precision)));
        out.u8(quint8(w.precision));
        out.u8(quint8(w.scale));
        break;
    case WireColumn::DateTime:
        out.u8(0x6F);
        out.u8(8);
        break;
    case WireColumn::Text:
        out.u8(0xE7);
        out.u16(8000);
        // TDS 7.0 knows no collations: the length alone.
        if (collations)
            out.bytes(kCollation);
        break;
    case WireColumn::Binary:
        out.u8(0xA5);
        out.u16(8000);
        break;
    }
}

void value(Out& out, const WireColumn& w, const QVariant& v)
{
    const bool variable = w.kind == WireColumn::Text || w.kind == WireColumn::Binary;
    if (v.isNull()) {
        if (variable)
            out.u16(0xFFFF);
        else
            out.u8(0);
        return;
    }
    switch (w.kind) {
    case WireColumn::Int:
        out.u8(4);
        out.u32(quint32(v.toString().toInt()));
        break;
    case WireColumn::BigInt:
        out.u8(8);
        out.u64(quint64(v.toString().toLongLong()));
        break;
    case WireColumn::Bit:
        out.u8(1);
        out.u8(v.toString().toLongLong() != 0 ? 1 : 0);
        break;
    case WireColumn::Float: {
        double d = v.toString().toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        out.u8(8);
        out.u64(bits);
        break;
    }
    case WireColumn::Decimal: {
        const __int128 n = *scaled(v, w.scale);
        const int length = decimalLength(w.precision);
        out.u8(quint8(length));
        out.u8(n < 0 ? 0 : 1);
        unsigned __int128 magnitude = n < 0 ? -n : n;
        for (int i = 0; i < length - 1; ++i) {
            out.u8(quint8(magnitude & 0xFF));
            magnitude >>= 8;
        }
        break;
    }
    case WireColumn::DateTime: {
        const QDateTime d = *storedDate(v);
        const QDateTime epoch(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
        const qint64 days = epoch.date().daysTo(d.date());
        const qint64 ms = d.time().msecsSinceStartOfDay();
        out.u8(8);
        out.u32(quint32(qint32(days)));
        out.u32(quint32(std::llround(ms * 0.3)));
        break;
    }
    case WireColumn::Text: {
        const QByteArray text = utf16(v.toString().left(4000));
        out.u16(quint16(text.size()));
        out.bytes(text);
        break;
    }
    case WireColumn::Binary: {
        const QByteArray bytes = v.toByteArray().left(8000);
        out.u16(quint16(bytes.size()));
        out.bytes(bytes);
        break;
    }
    }
}

// SQL Server's severity of an error: what the client's driver reads to tell an error from a
// message.
quint8 severityOf(long native)
{
    switch (native) {
    case 0: // PRINT
        return 0;
    case ado::kDeadlockVictim:
        return 13;
    case ado::kDuplicateKey:
    case ado::kDuplicateUniqueIndex:
        return 14;
    case ado::kSyntax:
        return 15;
    default:
        return 16;
    }
}

QString descriptionOf(long native)
{
    switch (native) {
    case ado::kDeadlockVictim:
        return QStringLiteral("Transaction (Process ID 52) was deadlocked on lock resources with "
                              "another process and has been chosen as the deadlock victim. Rerun "
                              "the transaction.");
    case ado::kLockTimeout:
        return QStringLiteral("Lock request time out period exceeded.");
    default:
        return QStringLiteral("Error %1 injected by the test.").arg(native);
    }
}

// The text SQL Server gives for an error of the embedded engine: its own English wording, which
// the engine keeps beside the program's Spanish one.
QString serverText(const ado::Error& e)
{
    if (e.NativeError == ado::kDeadlockVictim || e.NativeError == ado::kLockTimeout)
        return descriptionOf(e.NativeError);
    return e.Original.isEmpty() ? e.Description : e.Original;
}

// SQL Server's answer to @@VERSION.
const QString kVersion =
    QStringLiteral("Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64) \n\tStandard Edition "
                   "(64-bit) on Linux (the tests' stand-in)");

// Reads the parameters of a remote procedure call: each one's value, NULL as a null QVariant;
// nothing when a parameter's type is not one the stand-in reads.
class ParameterReader
{
  public:
    ParameterReader(const QByteArray& m, qsizetype at, bool collations)
        : m_(m), at_(at), collations_(collations)
    {
    }
    bool atEnd() const { return at_ >= m_.size(); }
    // The call ends here: the message ends, or the next call of the same message follows (after
    // 0x80, or from TDS 7.2 0xFF; 0xFE marks one not to run).
    bool atCallEnd() const
    {
        if (atEnd())
            return true;
        const quint8 c = quint8(m_[at_]);
        return c == 0x80 || c == 0xFF || c == 0xFE;
    }
    qsizetype position() const { return at_; }
    std::optional<QVariant> next()
    {
        const int nameChars = u8();
        at_ += 2 * nameChars + 1; // the name, then the status flags
        const quint8 type = u8();
        switch (type) {
        case 0x26: // INTN
        case 0x68: // BITN
        case 0x6D: // FLTN
        case 0x6F: // DATETIMN
            u8();  // the type's size; the value's own comes before it
            return value(type, u8());
        case 0x30: // the fixed-size types: their value alone
            return value(0x26, 1);
        case 0x34:
            return value(0x26, 2);
        case 0x38:
            return value(0x26, 4);
        case 0x7F:
            return value(0x26, 8);
        case 0x32:
            return value(0x68, 1);
        case 0x3E:
            return value(0x6D, 8);
        case 0x3B:
            return value(0x6D, 4);
        case 0x3D:
            return value(0x6F, 8);
        case 0x6A: // DECIMALN
        case 0x6C: // NUMERICN
        {
            u8();
            u8();
            const int scale = u8();
            const int length = u8();
            if (length == 0)
                return QVariant();
            const bool positive = u8() == 1;
            unsigned __int128 magnitude = 0;
            for (int i = 0; i < length - 1; ++i)
                magnitude |= static_cast<unsigned __int128>(u8()) << (8 * i);
            QString digits;
            do {
                digits.prepend(QChar(u'0' + int(magnitude % 10)));
                magnitude /= 10;
            } while (magnitude > 0);
            if (scale > 0) {
                digits = digits.rightJustified(scale + 1, u'0');
                digits.insert(digits.size() - scale, u'.');
            }
            return QVariant((positive ? QString() : QStringLiteral("-")) + digits).toDouble();
        }
        case 0x28: // DATEN
        {
            const int length = u8();
            if (length == 0)
                return QVariant();
            return QVariant(QDate(1, 1, 1).addDays(uint(bytes(3))));
        }
        case 0x2A: // DATETIME2N
        {
            const int scale = u8();
            const int length = u8();
            if (length == 0)
                return QVariant();
            const int timeBytes = length - 3;
            const quint64 units = bytes(timeBytes);
            const QDate date = QDate(1, 1, 1).addDays(qint64(bytes(3)));
            qint64 ms = qint64(units);
            for (int i = scale; i > 3; --i)
                ms /= 10;
            for (int i = scale; i < 3; ++i)
                ms *= 10;
            return QVariant(QDateTime(date, QTime(0, 0).addMSecs(int(ms)), QTimeZone::utc()));
        }
        case 0xA7: // BIGVARCHAR
        case 0xAF: // BIGCHAR
        case 0xE7: // NVARCHAR
        case 0xEF: // NCHAR
        {
            const quint16 max = u16();
            if (collations_)
                at_ += 5;
            QByteArray data;
            bool null = false;
            if (max == 0xFFFF) {
                null = !plp(data);
            } else {
                const quint16 length = u16();
                null = length == 0xFFFF;
                if (!null)
                    data = take(length);
            }
            if (null)
                return QVariant(QMetaType::fromType<QString>());
            return type == 0xE7 || type == 0xEF ? QVariant(fromUtf16(data, 0, data.size() / 2))
                                                : QVariant(QString::fromLatin1(data));
        }
        case 0xA5: // BIGVARBINARY
        case 0xAD: // BIGBINARY
        {
            const quint16 max = u16();
            QByteArray data;
            if (max == 0xFFFF) {
                if (!plp(data))
                    return QVariant(QMetaType::fromType<QByteArray>());
                return QVariant(data);
            }
            const quint16 length = u16();
            if (length == 0xFFFF)
                return QVariant(QMetaType::fromType<QByteArray>());
            return QVariant(take(length));
        }
        case 0x63: // NTEXT
        case 0x23: // TEXT
        {
            at_ += 4;
            if (collations_)
                at_ += 5;
            const quint32 length = u32();
            if (length == 0xFFFFFFFF)
                return QVariant(QMetaType::fromType<QString>());
            const QByteArray data = take(length);
            return type == 0x63 ? QVariant(fromUtf16(data, 0, data.size() / 2))
                                : QVariant(QString::fromLatin1(data));
        }
        default:
            return std::nullopt;
        }
    }

  private:
    quint8 u8() { return at_ < m_.size() ? quint8(m_[at_++]) : 0; }
    quint16 u16()
    {
        const quint16 v = le16(m_, at_);
        at_ += 2;
        return v;
    }
    quint32 u32()
    {
        const quint32 v = le32(m_, at_);
        at_ += 4;
        return v;
    }
    quint64 bytes(int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v |= quint64(u8()) << (8 * i);
        return v;
    }
    QByteArray take(qsizetype n)
    {
        const QByteArray data = m_.mid(at_, n);
        at_ += n;
        return data;
    }
    // A value sent in parts (a text of unlimited length): false when NULL.
    bool plp(QByteArray& data)
    {
        const quint64 total = bytes(8);
        if (total == ~quint64(0))
            return false;
        for (quint32 part = u32(); part > 0 && !atEnd(); part = u32())
            data += take(part);
        return true;
    }
    QVariant value(quint8 type, int length)
    {
        if (length == 0)
            return QVariant();
        const quint64 raw = bytes(length);
        switch (type) {
        case 0x26:
            return length == 1   ? QVariant(qint64(quint8(raw)))
                   : length == 2 ? QVariant(qint64(qint16(raw)))
                   : length == 4 ? QVariant(qint64(qint32(raw)))
                                 : QVariant(qint64(raw));
        case 0x68:
            return QVariant(raw != 0);
        case 0x6D: {
            if (length == 4) {
                float f = 0;
                const quint32 bits = quint32(raw);
                std::memcpy(&f, &bits, sizeof f);
                return QVariant(double(f));
            }
            double d = 0;
            std::memcpy(&d, &raw, sizeof d);
            return QVariant(d);
        }
        default: { // DATETIMN: days since 1900 and 1/300 s, or (4 bytes) days and minutes
            const QDate epoch(1900, 1, 1);
            if (length == 4)
                return QVariant(QDateTime(epoch.addDays(quint16(raw)),
                                          QTime(0, 0).addSecs(60 * int(raw >> 16)),
                                          QTimeZone::utc()));
            const qint32 days = qint32(raw & 0xFFFFFFFF);
            const quint32 ticks = quint32(raw >> 32);
            return QVariant(QDateTime(epoch.addDays(days),
                                      QTime(0, 0).addMSecs(int(std::llround(ticks / 0.3))),
                                      QTimeZone::utc()));
        }
        }
    }

    const QByteArray& m_;
    qsizetype at_;
    bool collations_;
};

// The statement a client sent with its parameters named @P1, @P2 … (ODBC's "?" as FreeTDS
// names them), written with a "?" for each in the order they stand and their values in that
// order; outside quoted texts and bracketed names.
std::optional<std::pair<QString, QVariantList>> withPlaceholders(const QString& text,
                                                                 const QVariantList& values)
{
    QString out;
    QVariantList ordered;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : c;
            qsizetype end = text.indexOf(close, i + 1);
            end = end < 0 ? text.size() - 1 : end;
            out += QStringView(text).mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == u'@' && i + 2 < text.size() && (text[i + 1] == u'P' || text[i + 1] == u'p') &&
            text[i + 2].isDigit()) {
            qsizetype end = i + 2;
            while (end < text.size() && text[end].isDigit())
                ++end;
            const int n = QStringView(text).mid(i + 2, end - i - 2).toInt();
            if (n < 1 || n > values.size())
                return std::nullopt;
            out += u'?';
            ordered.append(values[n - 1]);
            i = end - 1;
            continue;
        }
        out += c;
    }
    return std::pair{out, ordered};
}

struct Session {
    int id = 0;
    int fd = -1;
    QByteArray input;   // bytes received, not yet a whole packet
    QByteArray message; // payloads of the message being received
    quint8 messageType = 0;
    quint32 tdsVersion = 0x74000004;
    int packetSize = 4096;
    quint8 packetId = 0;
    std::unique_ptr<ado::Connection> db;
    QString database;        // as the client named it (DB_NAME())
    quint64 transaction = 0; // the descriptor of the open transaction, 0 when none
    int isolation =
        2; // SET TRANSACTION ISOLATION LEVEL or the transaction manager: 2 READ COMMITTED
    bool cutAfterReply = false;      // the link is cut once the reply is sent
    QHash<qint32, QString> prepared; // statements prepared by handle
    bool failed = false;             // the last statement run failed
    qint32 lastHandle = 0;
    long lockTimeoutMs = -1;        // SET LOCK_TIMEOUT: -1 waits as long as the stand-in lets it
    QElapsedTimer waitingSince;     // the lock wait under way
    bool attention = false;         // the client cancelled the request being run
    bool attentionAnswered = false; // and its cancel was acknowledged in the request's reply
    void* server = nullptr;         // the stand-in serving it, for its lock wait

    bool tds71() const { return (tdsVersion >> 24) >= 0x71; }
    bool tds72() const { return (tdsVersion >> 24) >= 0x72; }
    int spid() const { return 50 + id; }
    ~Session()
    {
        db.reset();
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

struct TdsStandIn::Impl {
    QString folder;
    QString name;
    int listenFd = -1;
    int wake[2] = {-1, -1}; // written once at the end: every thread's poll wakes on it
    quint16 port = 0;
    std::thread thread; // accepts sessions

    mutable std::mutex mutex; // guards what the test reads and sets, and the session threads
    std::vector<std::thread> sessionThreads;
    QList<TdsRequest> requests;
    int sessions = 0;
    QString failContaining;
    long failNative = 0;
    QString cutBeginning;
    int cutRows = -1; // -1: no reply is cut
    QString probeContaining;
    std::function<void(const QString&)> probe;
    std::atomic<int> waiting{0}; // sessions waiting for a lock now
    std::atomic<int> writer{0};  // the session holding uncommitted writes, 0 when none
    std::atomic<int> delayMs{0}; // the network's time a request waits before it is served

    // Whether a read of `s` waits for another session's uncommitted writes (below READ
    // UNCOMMITTED), then waits; false when it gave up (time-out, cancel).
    bool waitForCommittedData(Session& s, const QString& text);
    void noteWrites(const Session& s);

    static int waitForLock(void* session, int count);
    bool attentionArrived(Session& s) const;

    void serve();
    void serveSession(int fd, int id);
    void received(Session& s);
    void dispatch(Session& s);
    void send(Session& s, const QByteArray& tokens);
    void record(const Session& s, TdsRequest::Kind kind, const QString& text);
    bool takeFailure(const QString& text, long& native);
    bool takeCut(const QString& text, int& rows);
    std::function<void(const QString&)> takeProbe(const QString& text);

    QByteArray prelogin() const;
    QByteArray login(Session& s);
    // `values`: bound to the statement's "?" (a statement sent by remote procedure call, whose
    // results end with `doneToken` DONEINPROC).
    QByteArray batch(Session& s, const QString& text, const QVariantList* values = nullptr,
                     quint8 doneToken = kDone);
    QByteArray runBound(Session& s, const QString& sent, const QVariantList& values);
    bool messages(Out& out, Session& s, QString& text);
    QString withSessionValues(const Session& s, const QString& text) const;
    QByteArray transactionRequest(Session& s);
    QByteArray rpc(Session& s);
    QByteArray call(Session& s, quint16 id, const QString& procedure, const QVariantList& params,
                    bool readable, bool more);

    void done(Out& out, quint16 status, qint64 count, const Session& s, quint8 token = kDone) const;
    void error(Out& out, long native, const QString& text, const Session& s, quint8 state = 1,
               quint8 severity = 0) const;
    void resultSet(Out& out, const ado::QueryResult& r, const Session& s,
                   const QStringList& types = {}) const;
    void transactionChange(Out& out, Session& s, bool open, bool committed = false);
    void transactionEnv(Out& out, Session& s, quint8 type, quint64 now);
};

TdsStandIn::TdsStandIn(const QString& folder, const QString& name) : d(std::make_unique<Impl>())
{
    d->folder = folder;
    d->name = name;
}

TdsStandIn::~TdsStandIn()
{
    if (d->thread.joinable()) {
        const char stop = 1;
        while (::write(d->wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        d->thread.join();
    }
    std::vector<std::thread> sessions;
    {
        std::lock_guard lock(d->mutex);
        sessions.swap(d->sessionThreads);
    }
    for (std::thread& t : sessions)
        t.join();
    for (int fd : {d->listenFd, d->wake[0], d->wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool TdsStandIn::start()
{
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (d->listenFd < 0 || ::pipe2(d->wake, O_CLOEXEC) != 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(d->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(d->listenFd, 8) != 0 ||
        ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    d->port = ntohs(address.sin_port);
    d->thread = std::thread([impl = d.get()] { impl->serve(); });
    return true;
}

quint16 TdsStandIn::port() const
{
    return d->port;
}

QString TdsStandIn::server() const
{
    return QStringLiteral("127.0.0.1,%1").arg(d->port);
}

QList<TdsRequest> TdsStandIn::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

QStringList TdsStandIn::batches(int session) const
{
    QStringList texts;
    for (const TdsRequest& r : requests())
        if ((r.kind == TdsRequest::Batch || r.kind == TdsRequest::Bound) &&
            (session == 0 || r.session == session))
            texts.append(r.text);
    return texts;
}

void TdsStandIn::setRequestDelay(int ms)
{
    d->delayMs.store(ms);
}

void TdsStandIn::clear()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

int TdsStandIn::waitingForLocks() const
{
    return d->waiting.load();
}

int TdsStandIn::sessions() const
{
    std::lock_guard lock(d->mutex);
    return d->sessions;
}

QString TdsStandIn::rows(const QString& sql) const
{
    ado::Connection db;
    db.Open(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=%2;").arg(d->folder, d->name));
    QStringList out;
    for (const auto& row : db.Execute(sql).rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << cells.join(u'|');
    }
    return out.join(u';');
}

void TdsStandIn::failNextBatch(const QString& containing, long native)
{
    std::lock_guard lock(d->mutex);
    d->failContaining = containing;
    d->failNative = native;
}

void TdsStandIn::cutNextReply(const QString& beginning, int rows)
{
    std::lock_guard lock(d->mutex);
    d->cutBeginning = beginning;
    d->cutRows = rows;
}

void TdsStandIn::afterNextBatch(const QString& containing,
                                std::function<void(const QString&)> probe)
{
    std::lock_guard lock(d->mutex);
    d->probeContaining = containing;
    d->probe = std::move(probe);
}

std::function<void(const QString&)> TdsStandIn::Impl::takeProbe(const QString& text)
{
    std::lock_guard lock(mutex);
    if (!probe || !text.contains(probeContaining, Qt::CaseInsensitive))
        return {};
    return std::exchange(probe, {});
}

bool TdsStandIn::Impl::takeCut(const QString& text, int& rows)
{
    std::lock_guard lock(mutex);
    if (cutRows < 0 || !text.trimmed().startsWith(cutBeginning, Qt::CaseInsensitive))
        return false;
    rows = std::exchange(cutRows, -1);
    return true;
}

void TdsStandIn::Impl::record(const Session& s, TdsRequest::Kind kind, const QString& text)
{
    {
        std::lock_guard lock(mutex);
        requests.append({s.id, kind, text});
    }
    // Each request is served once the network's time has passed, its reply at once.
    if (const int ms = delayMs.load(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool TdsStandIn::Impl::takeFailure(const QString& text, long& native)
{
    std::lock_guard lock(mutex);
    if (failNative == 0 || !text.contains(failContaining, Qt::CaseInsensitive))
        return false;
    native = failNative;
    failNative = 0;
    return true;
}

// Accepts the sessions, each served on a thread of its own: a batch that waits for another
// session's lock keeps only its own session waiting.
void TdsStandIn::Impl::serve()
{
    for (;;) {
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (!(fds[1].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex);
        const int id = ++sessions;
        sessionThreads.emplace_back([this, fd, id] { serveSession(fd, id); });
    }
}

// One session, until its client leaves or the stand-in ends; its open transaction is rolled
// back with its connection.
void TdsStandIn::Impl::serveSession(int fd, int id)
{
    Session s;
    s.fd = fd;
    s.id = id;
    while (s.fd >= 0) {
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {s.fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[16384];
        const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        s.input.append(buffer, n);
        received(s);
    }
    // Its transaction ends with its connection.
    int self = id;
    writer.compare_exchange_strong(self, 0);
}

// Whole packets out of the bytes received; a message is complete at its last packet.
void TdsStandIn::Impl::received(Session& s)
{
    while (s.input.size() >= 8) {
        const int length = quint8(s.input[2]) << 8 | quint8(s.input[3]);
        if (length < 8) {
            ::close(s.fd);
            s.fd = -1;
            return;
        }
        if (s.input.size() < length)
            return;
        s.messageType = quint8(s.input[0]);
        const bool last = quint8(s.input[1]) & 0x01;
        s.message.append(s.input.mid(8, length - 8));
        s.input.remove(0, length);
        if (last) {
            dispatch(s);
            s.message.clear();
            if (s.fd < 0)
                return;
        }
    }
}

void TdsStandIn::Impl::dispatch(Session& s)
{
    switch (s.messageType) {
    case kPrelogin:
        send(s, prelogin());
        break;
    case kLogin7:
        send(s, login(s));
        break;
    case kSqlBatch: {
        // From TDS 7.2 the text follows the request's headers (the transaction descriptor).
        const qsizetype start = s.tds72() ? le32(s.message, 0) : 0;
        const QString text = fromUtf16(s.message, start, (s.message.size() - start) / 2);
        record(s, TdsRequest::Batch, text);
        const QByteArray reply = batch(s, text);
        noteWrites(s);
        if (const auto probing = takeProbe(text))
            probing(text);
        send(s, reply);
        if (s.cutAfterReply && s.fd >= 0) {
            ::close(s.fd);
            s.fd = -1;
        }
        break;
    }
    case kTransactionManager: {
        const QByteArray reply = transactionRequest(s);
        noteWrites(s);
        send(s, reply);
        break;
    }
    case kRpc: {
        const QByteArray reply = rpc(s);
        noteWrites(s);
        send(s, reply);
        if (s.cutAfterReply && s.fd >= 0) {
            ::close(s.fd);
            s.fd = -1;
        }
        break;
    }
    case kAttention: {
        record(s, TdsRequest::Attention, QString());
        // A cancel that stopped a lock wait was acknowledged in that request's reply.
        if (std::exchange(s.attentionAnswered, false))
            break;
        Out out;
        done(out, kDoneAttn, 0, s);
        send(s, out.data);
        break;
    }
    default:
        ::close(s.fd);
        s.fd = -1;
    }
}

void TdsStandIn::Impl::send(Session& s, const QByteArray& tokens)
{
    const qsizetype room = s.packetSize - 8;
    qsizetype at = 0;
    do {
        const qsizetype n = std::min(room, tokens.size() - at);
        const bool last = at + n >= tokens.size();
        QByteArray packet;
        packet.append(char(kReply));
        packet.append(char(last ? 1 : 0));
        packet.append(char((n + 8) >> 8));
        packet.append(char((n + 8) & 0xFF));
        packet.append(char(0));
        packet.append(char(50 + s.id));
        packet.append(char(++s.packetId));
        packet.append(char(0));
        packet.append(tokens.mid(at, n));
        if (!writeAll(s.fd, packet.constData(), packet.size())) {
            ::close(s.fd);
            s.fd = -1;
            return;
        }
        at += n;
    } while (at < tokens.size());
}

// Version 15.0, no encryption: the client goes on in the clear.
QByteArray TdsStandIn::Impl::prelogin() const
{
    const QList<QPair<quint8, QByteArray>> options = {
        {0, QByteArray::fromHex("0f0007d00000")}, // VERSION
        {1, QByteArray::fromHex("02")},           // ENCRYPTION: not supported
        {2, QByteArray::fromHex("00")},           // INSTOPT
        {3, QByteArray()},                        // THREADID
        {4, QByteArray::fromHex("00")},           // MARS off
    };
    QByteArray head, body;
    const int start = int(options.size()) * 5 + 1;
    for (const auto& [token, data] : options) {
        const int offset = start + int(body.size());
        head.append(char(token));
        head.append(char(offset >> 8));
        head.append(char(offset & 0xFF));
        head.append(char(data.size() >> 8));
        head.append(char(data.size() & 0xFF));
        body.append(data);
    }
    head.append(char(0xFF));
    return head + body;
}

// Any login is accepted; the session's engine is opened on the served database.
QByteArray TdsStandIn::Impl::login(Session& s)
{
    const QByteArray& m = s.message;
    s.tdsVersion = le32(m, 4);
    s.packetSize = std::clamp(int(le32(m, 8)), 512, 32767);
    const QString database = fromUtf16(m, le16(m, 68), le16(m, 70));
    s.database = database.isEmpty() ? name : database;
    s.db = std::make_unique<ado::Connection>();
    // As on a server: BEGIN TRANSACTION takes no lock, a read WITH (UPDLOCK) or a write takes
    // one held to the commit, and a session waits for another's lock (its own thread waits).
    s.db->setLocksAsAServer(true);
    s.db->setCommandTimeout(kLockWaitSeconds);
    Out out;
    try {
        s.db->Open(
            QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database=%2;").arg(folder, name));
        // A server's default for its English logins: month before day.
        s.db->Execute(QStringLiteral("SET DATEFORMAT mdy"));
    } catch (const ado::ComError& e) {
        error(out, 4060, e.Description(), s);
        done(out, kDoneError, 0, s);
        return out.data;
    }
    s.server = this;
    s.db->setLockWait(&Impl::waitForLock, &s);
    Out env;
    env.u8(kEnvDatabase);
    env.bChars(s.database);
    env.bChars(QStringLiteral("master"));
    out.sized(kEnvChange, env);
    if (s.tds71()) {
        Out collation;
        collation.u8(kEnvCollation);
        collation.u8(quint8(kCollation.size()));
        collation.bytes(kCollation);
        collation.u8(0);
        out.sized(kEnvChange, collation);
    }
    Out ack;
    ack.u8(1); // T-SQL
    ack.u8(quint8(s.tdsVersion >> 24));
    ack.u8(quint8(s.tdsVersion >> 16));
    ack.u8(quint8(s.tdsVersion >> 8));
    ack.u8(quint8(s.tdsVersion));
    ack.bChars(QStringLiteral("Microsoft SQL Server"));
    ack.bytes(QByteArray::fromHex("0f0007d0"));
    out.sized(kLoginAck, ack);
    Out size;
    size.u8(kEnvPacketSize);
    size.bChars(QString::number(s.packetSize));
    size.bChars(QString::number(s.packetSize));
    out.sized(kEnvChange, size);
    done(out, 0, 0, s);
    return out.data;
}

void TdsStandIn::Impl::done(Out& out, quint16 status, qint64 count, const Session& s,
                            quint8 token) const
{
    out.u8(token);
    // Inside a procedure its DONEPROC follows: never the reply's last token.
    out.u16(token == kDoneInProc ? quint16(status | kDoneMore) : status);
    out.u16(0);
    if (s.tds72())
        out.u64(quint64(count));
    else
        out.u32(quint32(count));
}

// An error (severity above 10) or a message: its number, state, severity and text.
void TdsStandIn::Impl::error(Out& out, long native, const QString& text, const Session& s,
                             quint8 state, quint8 severity) const
{
    if (severity == 0)
        severity = severityOf(native);
    Out body;
    body.u32(quint32(native));
    body.u8(state);
    body.u8(severity);
    body.usChars(text);
    body.bChars(kServerName);
    body.bChars(QString());
    if (s.tds72())
        body.u32(1);
    else
        body.u16(1);
    out.sized(severity > 10 ? kError : kInfo, body);
}

// The rows of a result; `types`, when given, the declared type of each column where the
// engine's column has none (an expression, typed by the statement).
void TdsStandIn::Impl::resultSet(Out& out, const ado::QueryResult& r, const Session& s,
                                 const QStringList& types) const
{
    QList<WireColumn> columns;
    for (int c = 0; c < r.columns.size(); ++c) {
        ado::Column column = r.columns[c];
        if (column.declaredType.isEmpty())
            column.declaredType = types.value(c);
        columns.append(wireColumn(column, r.rows, c));
    }
    out.u8(kColMetadata);
    out.u16(quint16(columns.size()));
    for (const WireColumn& w : columns) {
        if (s.tds72())
            out.u32(0);
        else
            out.u16(0);
        out.u16(0x0001); // nullable
        typeInfo(out, w, s.tds71());
        out.bChars(w.name);
    }
    for (const auto& row : r.rows) {
        out.u8(kRow);
        for (int c = 0; c < columns.size(); ++c)
            value(out, columns[c], row.value(c));
    }
}

// The session's transaction began or ended (committed, or rolled back): the descriptor the
// client sends with its next requests.
void TdsStandIn::Impl::transactionChange(Out& out, Session& s, bool open, bool committed)
{
    if (open == (s.transaction != 0))
        return;
    transactionEnv(out, s,
                   open        ? kEnvBegin
                   : committed ? kEnvCommit
                               : kEnvRollback,
                   open ? quint64(s.id) << 32 | quint64(++s.packetId) : 0);
}

void TdsStandIn::Impl::transactionEnv(Out& out, Session& s, quint8 type, quint64 now)
{
    Out env;
    const quint64 previous = s.transaction;
    s.transaction = now;
    env.u8(type);
    const auto descriptor = [&env](quint64 d) {
        if (d == 0) {
            env.u8(0);
            return;
        }
        env.u8(8);
        env.u64(d);
    };
    descriptor(s.transaction);
    descriptor(previous);
    out.sized(kEnvChange, env);
}

// @@VERSION, @@SPID and DB_NAME() as this session's values, written into the batch as literals.
QString TdsStandIn::Impl::withSessionValues(const Session& s, const QString& text) const
{
    if (!text.contains(u'@') && !text.contains(QLatin1String("DB_NAME"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression version(R"(@@VERSION\b)",
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression spid(R"(@@SPID\b)", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression database(R"(\bDB_NAME\s*\(\s*\))",
                                             QRegularExpression::CaseInsensitiveOption);
    const auto quoted = [](QString v) {
        return u'\'' + v.replace(u'\'', QLatin1String("''")) + u'\'';
    };
    QString sql = text;
    sql.replace(version, quoted(kVersion));
    sql.replace(spid, QString::number(s.spid()));
    sql.replace(database, quoted(s.database));
    return sql;
}

// PRINT 'text' and RAISERROR('text', severity, state) of the batch, answered as the server's
// messages (a severity above 10 as an error) and taken out of `text`; true when one was an
// error: the rest of the batch does not run.
bool TdsStandIn::Impl::messages(Out& out, Session& s, QString& text)
{
    if (!text.contains(QLatin1String("PRINT"), Qt::CaseInsensitive) &&
        !text.contains(QLatin1String("RAISERROR"), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression statement(
        R"(\bPRINT\s+N?'((?:[^']|'')*)'|\bRAISERROR\s*\(\s*N?'((?:[^']|'')*)'\s*,\s*(\d+)\s*,\s*(\d+)\s*\)(?:\s*WITH\s+NOWAIT)?)",
        QRegularExpression::CaseInsensitiveOption);
    bool failed = false;
    QString rest;
    qsizetype at = 0;
    for (auto it = statement.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        rest += text.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        if (failed)
            continue;
        if (m.capturedLength(1) > 0 ||
            m.captured(0).trimmed().startsWith(u'P', Qt::CaseInsensitive)) {
            error(out, 0, m.captured(1).replace(QLatin1String("''"), QLatin1String("'")), s, 1, 1);
            continue;
        }
        const int severity = std::clamp(m.captured(3).toInt(), 0, 25);
        const QString message = m.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
        error(out, ado::kUserMessage, message, s, quint8(std::clamp(m.captured(4).toInt(), 0, 255)),
              quint8(std::max(severity, 1)));
        failed = severity > 10;
    }
    text = rest + text.mid(at);
    return failed;
}

// A session's lock wait, as the engine asks at each turn: on until the lock is free, the
// session's lock time-out (SET LOCK_TIMEOUT) has passed (the statement then fails with 1222), or
// the client cancelled the request (an attention).
int TdsStandIn::Impl::waitForLock(void* session, int count)
{
    Session& s = *static_cast<Session*>(session);
    Impl& server = *static_cast<Impl*>(s.server);
    if (count < 0) { // a wait that ended with the lock free
        --server.waiting;
        return 0;
    }
    if (count == 0) {
        s.waitingSince.start();
        ++server.waiting;
    }
    const long limit = s.lockTimeoutMs < 0 ? kLockWaitSeconds * 1000 : s.lockTimeoutMs;
    if (s.attention || server.attentionArrived(s) || s.waitingSince.elapsed() >= limit) {
        s.attention = s.attention || server.attentionArrived(s);
        --server.waiting;
        return 0;
    }
    // The turn ends when the client sends something (its cancel) or after a short nap.
    pollfd fd = {s.fd, POLLIN, 0};
    ::poll(&fd, 1, 2);
    return 1;
}

// The session holds uncommitted writes when its engine holds the write lock.
void TdsStandIn::Impl::noteWrites(const Session& s)
{
    sqlite3* handle = s.db ? s.db->sqliteHandle() : nullptr;
    if (handle && sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE) {
        writer = s.id;
        return;
    }
    int self = s.id;
    writer.compare_exchange_strong(self, 0);
}

// A server's reads below READ UNCOMMITTED wait for the rows another transaction changed until it
// ends; here another session's uncommitted writes hold the whole database. A read with a NOLOCK
// hint reads as READ UNCOMMITTED.
bool TdsStandIn::Impl::waitForCommittedData(Session& s, const QString& text)
{
    const int other = writer.load();
    if (s.isolation == 1 || other == 0 || other == s.id ||
        !text.contains(QLatin1String("FROM"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("NOLOCK"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("READUNCOMMITTED"), Qt::CaseInsensitive))
        return true;
    for (int turn = 0;; ++turn) {
        const int holder = writer.load();
        if (holder == 0 || holder == s.id) {
            if (turn > 0)
                waitForLock(&s, -1); // the wait is over
            return true;
        }
        if (!waitForLock(&s, turn))
            return false;
    }
}

bool TdsStandIn::Impl::attentionArrived(Session& s) const
{
    if (!s.input.isEmpty())
        return quint8(s.input[0]) == kAttention;
    char type = 0;
    return ::recv(s.fd, &type, 1, MSG_PEEK | MSG_DONTWAIT) == 1 && quint8(type) == kAttention;
}

QByteArray TdsStandIn::Impl::batch(Session& s, const QString& sent, const QVariantList* values,
                                   quint8 doneToken)
{
    Out out;
    ado::Connection& db = *s.db;
    s.failed = true; // until it ran
    long injected = 0;
    if (takeFailure(sent, injected)) {
        // The deadlock victim's transaction is rolled back by the server.
        if (injected == ado::kDeadlockVictim && db.transactionCount() > 0)
            db.RollbackTrans();
        error(out, injected, descriptionOf(injected), s);
        transactionChange(out, s, db.transactionCount() > 0);
        done(out, kDoneError, 0, s, doneToken);
        return out.data;
    }
    QString text = sent;
    if (messages(out, s, text)) {
        done(out, kDoneError, 0, s, doneToken);
        return out.data;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        done(out, 0, 0, s, doneToken);
        return out.data;
    }
    static const QRegularExpression use(R"(^USE\s+\[?([^\]]*)\]?$)",
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = use.match(trimmed); m.hasMatch()) {
        Out env;
        env.u8(kEnvDatabase);
        env.bChars(m.captured(1));
        env.bChars(s.database);
        s.database = m.captured(1);
        out.sized(kEnvChange, env);
        done(out, 0, 0, s, doneToken);
        return out.data;
    }
    text = withSessionValues(s, text);
    static const QRegularExpression lockTimeout(R"(\bSET\s+LOCK_TIMEOUT\s+(-?\d+))",
                                                QRegularExpression::CaseInsensitiveOption);
    for (auto it = lockTimeout.globalMatch(text); it.hasNext();)
        s.lockTimeoutMs = std::max(-1L, it.next().captured(1).toLong());
    static const QRegularExpression isolation(
        R"(\bISOLATION\s+LEVEL\s+(READ\s+UNCOMMITTED|READ\s+COMMITTED|REPEATABLE\s+READ|SERIALIZABLE|SNAPSHOT)\b)",
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = isolation.globalMatch(text); it.hasNext();) {
        const QString level = it.next().captured(1).toUpper().simplified();
        s.isolation = level == u"READ UNCOMMITTED"  ? 1
                      : level == u"READ COMMITTED"  ? 2
                      : level == u"REPEATABLE READ" ? 3
                      : level == u"SERIALIZABLE"    ? 4
                                                    : 5;
    }
    s.attention = false;
    if (!waitForCommittedData(s, text)) {
        if (std::exchange(s.attention, false)) {
            s.attentionAnswered = true;
            done(out, kDoneAttn, 0, s, doneToken);
            return out.data;
        }
        error(out, ado::kLockTimeout, descriptionOf(ado::kLockTimeout), s);
        done(out, kDoneError, 0, s, doneToken);
        return out.data;
    }
    long affected = -1;
    try {
        ado::QueryResult r =
            values ? db.Execute(text, *values, &affected) : db.Execute(text, &affected);
        // Expression columns travel with the types the statement gives them.
        QStringList types;
        if (r.returnsRows()) {
            const auto declared =
                ado::declaredTypesOf(ado::analyseSelect(text), [&db](const QString& table) {
                    QList<std::pair<QString, QString>> columns;
                    for (const ado::Column& c : db.knownColumnsOf(table))
                        columns.append({c.name, c.declaredType});
                    return columns;
                });
            if (declared && declared->size() == r.columns.size())
                types = *declared;
        }
        if (int rows = 0; r.returnsRows() && takeCut(text, rows)) {
            // The first rows, and no end: the link goes once they are sent.
            r.rows = r.rows.mid(0, rows);
            resultSet(out, r, s, types);
            s.cutAfterReply = true;
            return out.data;
        }
        transactionChange(out, s, db.transactionCount() > 0,
                          !text.contains(QLatin1String("ROLLBACK"), Qt::CaseInsensitive));
        if (affected >= 0)
            done(out, quint16(kDoneCount | (r.returnsRows() ? kDoneMore : 0)), affected, s,
                 doneToken);
        if (r.returnsRows()) {
            resultSet(out, r, s, types);
            done(out, kDoneCount, r.rows.size(), s, doneToken);
        } else if (affected < 0) {
            done(out, 0, 0, s, doneToken);
        }
        s.failed = false;
    } catch (const ado::ComError& e) {
        if (s.attention) {
            // Cancelled while it waited: the acknowledgement is the whole reply.
            s.attention = false;
            s.attentionAnswered = true;
            Out cancelled;
            done(cancelled, kDoneAttn, 0, s, doneToken);
            return cancelled.data;
        }
        ado::Errors& errors = db.Errors();
        if (errors.Count() == 0)
            error(out, e.error().NativeError, serverText(e.error()), s);
        for (int i = 0; i < errors.Count(); ++i)
            error(out, errors.Item(i).NativeError ? errors.Item(i).NativeError : 50000,
                  serverText(errors.Item(i)), s);
        transactionChange(out, s, db.transactionCount() > 0);
        done(out, kDoneError, 0, s, doneToken);
    }
    return out.data;
}

// BEGIN, COMMIT and ROLLBACK asked of the transaction manager (ODBC's transaction calls). A
// commit or rollback may ask for a new transaction at once (what a driver in manual-commit mode
// asks): it is begun, and reported after the end of the one before.
QByteArray TdsStandIn::Impl::transactionRequest(Session& s)
{
    const QByteArray& m = s.message;
    qsizetype at = s.tds72() ? le32(m, 0) : 0;
    const quint16 request = le16(m, at);
    at += 2;
    const auto byteAt = [&m](qsizetype i) { return i < m.size() ? quint8(m[i]) : quint8(0); };
    bool beginNew = false;
    if (request == 5) { // TM_BEGIN_XACT: isolation level, name
        if (const quint8 level = byteAt(at))
            s.isolation = level;
    } else if (request == 7 || request == 8) { // name, flags, [isolation level, name]
        at += 1 + 2 * qsizetype(byteAt(at));
        beginNew = byteAt(at) & 0x01;
        if (beginNew && byteAt(at + 1))
            s.isolation = byteAt(at + 1);
    }
    const QString kind = request == 5   ? QStringLiteral("BEGIN")
                         : request == 7 ? QStringLiteral("COMMIT")
                         : request == 8 ? QStringLiteral("ROLLBACK")
                                        : QStringLiteral("REQUEST %1").arg(request);
    record(s, TdsRequest::Transaction, beginNew ? kind + QStringLiteral(" AND BEGIN") : kind);
    Out out;
    try {
        if (request == 5) {
            s.db->BeginTrans();
        } else if (request == 7 || request == 8) {
            // A rollback with nothing open (the server ended the transaction: a deadlock victim)
            // rolls back nothing; a commit with nothing open is an error.
            if (request == 7)
                s.db->CommitTrans();
            else if (s.db->transactionCount() > 0)
                s.db->RollbackTrans();
            transactionChange(out, s, s.db->transactionCount() > 0, request == 7);
            if (beginNew)
                s.db->BeginTrans();
        } else {
            throw ado::ComError(ado::Error{ado::adErrCommand, 0, "42000",
                                           QStringLiteral("The transaction manager request %1 is "
                                                          "not supported.")
                                               .arg(request),
                                           QString()});
        }
        transactionChange(out, s, s.db->transactionCount() > 0, request == 7);
        done(out, 0, 0, s);
    } catch (const ado::ComError& e) {
        // Nothing open to end: answered as the statements COMMIT and ROLLBACK are.
        const long native = e.error().NativeError ? e.error().NativeError
                            : request == 8        ? ado::kNoBeginForRollback
                                                  : ado::kNoBeginForCommit;
        error(out, native, serverText(e.error()), s);
        transactionChange(out, s, s.db->transactionCount() > 0);
        done(out, kDoneError, 0, s);
    }
    return out.data;
}

// The system's procedures that run a statement with its values apart (sp_executesql,
// sp_prepare, sp_execute, sp_prepexec, sp_unprepare) are run; any other procedure is refused as
// one that does not exist.
QByteArray TdsStandIn::Impl::rpc(Session& s)
{
    const QByteArray& m = s.message;
    qsizetype at = s.tds72() ? le32(m, 0) : 0;
    QByteArray reply;
    // A message may hold several calls (a driver sends the unpreparing of a statement it freed
    // with its next call): each is answered in turn.
    for (;;) {
        const quint16 length = le16(m, at);
        at += 2;
        quint16 id = 0;
        QString procedure;
        if (length == 0xFFFF) {
            id = le16(m, at);
            at += 2;
            procedure = QStringLiteral("#%1").arg(id);
        } else {
            procedure = fromUtf16(m, at, length);
            at += 2 * qsizetype(length);
            static const QHash<QString, quint16> named = {{"sp_executesql", kExecuteSql},
                                                          {"sp_prepare", kPrepare},
                                                          {"sp_execute", kExecute},
                                                          {"sp_prepexec", kPrepareExecute},
                                                          {"sp_unprepare", kUnprepare}};
            id = named.value(procedure.toLower(), 0);
        }
        at += 2; // the call's option flags
        QVariantList params;
        ParameterReader reader(m, at, s.tds71());
        bool readable = true;
        while (readable && !reader.atCallEnd()) {
            std::optional<QVariant> v = reader.next();
            readable = v.has_value();
            if (v)
                params.append(*v);
        }
        at = reader.position();
        const bool more = readable && at + 1 < m.size();
        reply += call(s, id, procedure, readable ? params : QVariantList(), readable, more);
        if (!more)
            return reply;
        ++at; // the separator
    }
}

// One call of a remote procedure call message; `more`: another call of the message follows.
QByteArray TdsStandIn::Impl::call(Session& s, quint16 id, const QString& procedure,
                                  const QVariantList& params, bool readable, bool more)
{
    Out out;
    const quint16 last = more ? kDoneMore : 0;
    const auto finish = [&](std::optional<qint32> handle) {
        out.u8(kReturnStatus);
        out.u32(0);
        if (handle) { // the handle, the call's first parameter, given back as its output
            out.u8(kReturnValue);
            out.u16(0);
            out.bChars(QString());
            out.u8(1);
            if (s.tds72())
                out.u32(0);
            else
                out.u16(0);
            out.u16(0);
            out.u8(0x26);
            out.u8(4);
            out.u8(4);
            out.u32(quint32(*handle));
        }
        done(out, quint16((s.failed ? kDoneError : 0) | last), 0, s, kDoneProc);
        return out.data;
    };
    if (readable && (id == kPrepare || id == kPrepareExecute)) {
        const qint32 handle = ++s.lastHandle;
        s.prepared.insert(handle, params.value(2).toString());
        if (id == kPrepare) {
            record(s, TdsRequest::Rpc, QStringLiteral("sp_prepare"));
            s.failed = false;
        } else {
            out.bytes(runBound(s, params.value(2).toString(), params.mid(3)));
        }
        return finish(handle);
    }
    if (readable && id == kExecuteSql) {
        out.bytes(runBound(s, params.value(0).toString(), params.mid(2)));
        return finish(std::nullopt);
    }
    if (readable && id == kExecute) {
        const qint32 handle = params.value(0).toInt();
        if (const auto it = s.prepared.constFind(handle); it != s.prepared.cend()) {
            out.bytes(runBound(s, *it, params.mid(1)));
        } else {
            record(s, TdsRequest::Rpc, QStringLiteral("sp_execute"));
            error(out, 8179,
                  QStringLiteral("Could not find prepared statement with handle %1.").arg(handle),
                  s);
            s.failed = true;
        }
        return finish(std::nullopt);
    }
    if (readable && id == kUnprepare) {
        record(s, TdsRequest::Rpc, QStringLiteral("sp_unprepare"));
        s.prepared.remove(params.value(0).toInt());
        s.failed = false;
        return finish(std::nullopt);
    }
    record(s, TdsRequest::Rpc, procedure);
    error(out, 2812, QStringLiteral("Could not find stored procedure '%1'.").arg(procedure), s);
    done(out, quint16(kDoneError | last), 0, s, kDoneProc);
    return out.data;
}

// A statement sent with its parameters @P1, @P2 … and their values: run as a batch would be,
// the values bound, its results ending in DONEINPROC.
QByteArray TdsStandIn::Impl::runBound(Session& s, const QString& sent, const QVariantList& values)
{
    record(s, TdsRequest::Bound, sent);
    const auto statement = withPlaceholders(sent, values);
    if (!statement) {
        Out out;
        error(out, 8144, QStringLiteral("Procedure or function has too many arguments specified."),
              s);
        s.failed = true;
        return out.data;
    }
    const QByteArray reply = batch(s, statement->first, &statement->second, kDoneInProc);
    if (const auto probing = takeProbe(sent))
        probing(sent);
    return reply;
}

} // namespace testsupport
