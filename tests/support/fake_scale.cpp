// The in-process simulated scale: a pseudo-terminal pair and the thread that serves its scale
// end. The test's thread changes the scale's behaviour under a lock and hands writes, unplugging
// and plugging to the serving thread, which does them in order with its answers.
#include "support/fake_scale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace testsupport
{

namespace
{

constexpr char ENQ = 5;

const QStringList kModes = {
    QStringLiteral("stable"),    QStringLiteral("changing"),   QStringLiteral("negative"),
    QStringLiteral("garbage"),   QStringLiteral("blank"),      QStringLiteral("partial"),
    QStringLiteral("truncated"), QStringLiteral("silent"),     QStringLiteral("comma"),
    QStringLiteral("motion"),    QStringLiteral("hundredths"), QStringLiteral("junk"),
    QStringLiteral("noisy"),     QStringLiteral("error"),
};

// The weight frame: right-aligned in 7 places, 8 when negative, then CR LF.
QByteArray frame(int weight)
{
    return QByteArray::number(weight).rightJustified(weight < 0 ? 8 : 7, ' ') + "\r\n";
}

// The weight in kilograms written with `mark` and `decimals` decimals, right-aligned in 7.
QByteArray marked(int tenths, char mark, int decimals)
{
    const int units = decimals == 2 ? tenths * 10 : tenths;
    QByteArray digits =
        QByteArray::number(units < 0 ? -units : units).rightJustified(decimals + 1, '0');
    digits.insert(digits.size() - decimals, mark);
    if (units < 0)
        digits.prepend('-');
    return digits.rightJustified(7, ' ') + "\r\n";
}

// TEXT of the "send" command: \r \n \t \\ and \xNN, the rest as it stands (Latin-1).
QByteArray unescape(const QString& text)
{
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out += in[i];
            continue;
        }
        const char c = in[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < in.size()) {
            bool ok = false;
            const int value = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                i += 2;
            } else {
                out += "\\x";
            }
        } else
            out += c;
    }
    return out;
}

// Writes everything unless `stop` is raised while the line is full (the station not reading).
void writeAll(int fd, const char* data, qsizetype size, const std::atomic<bool>& stop)
{
    while (size > 0 && !stop) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                ::poll(&out, 1, 50);
                continue;
            }
            if (errno == EINTR)
                continue;
            return; // the pair went away under the write
        }
        data += n;
        size -= n;
    }
}

} // namespace

struct FakeScale::Line {
    // What the test's thread asks of the serving thread, done in order.
    struct Job {
        enum Kind { Write, Unplug, PlugIn, Quit } kind = Write;
        QByteArray bytes;
        double paceMs = 0;
        bool done = false;
        bool ok = false;
    };

    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/fs-XXXXXX")};
    QString link;
    bool ready = false;

    mutable std::mutex lock;
    std::condition_variable changed;
    // Guarded by `lock`.
    int weight = 1234;
    QString mode = QStringLiteral("stable");
    int step = 5;
    int splitDelayMs = 50;
    double paceMs = 0;
    int replies = 0;
    std::deque<std::shared_ptr<Job>> jobs;

    // The serving thread's own.
    int master = -1;
    int scaleEnd = -1; // held open, so the pair lives while the station's end is closed
    int wake = -1;
    std::thread thread;
    // Raised when the test unplugs or quits: a write waiting on a full line gives up.
    std::atomic<bool> abandon{false};

    bool open();
    void close();
    void serve();
    void answer();
    void write(const QByteArray& bytes, double paceMs);
    bool run(Job::Kind kind, QByteArray bytes = {}, bool wait = true);
};

// A new pair, raw both ways, and the link to its station end.
bool FakeScale::Line::open()
{
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        close();
        return false;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        close();
        return false;
    }
    scaleEnd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (scaleEnd < 0 || ::tcgetattr(scaleEnd, &tio) != 0) {
        close();
        return false;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(scaleEnd, TCSANOW, &tio);
    // Made aside and renamed into place, so the station never opens half a link.
    const QString made = link + QStringLiteral(".new");
    QFile::remove(made);
    if (!QFile::link(QString::fromLocal8Bit(name), made) ||
        ::rename(QFile::encodeName(made).constData(), QFile::encodeName(link).constData()) != 0) {
        close();
        return false;
    }
    return true;
}

void FakeScale::Line::close()
{
    QFile::remove(link);
    if (scaleEnd >= 0)
        ::close(scaleEnd);
    if (master >= 0)
        ::close(master);
    scaleEnd = master = -1;
}

void FakeScale::Line::write(const QByteArray& bytes, double pace)
{
    if (master < 0)
        return;
    if (pace <= 0) {
        writeAll(master, bytes.constData(), bytes.size(), abandon);
        return;
    }
    for (const char c : bytes) {
        if (abandon)
            return;
        writeAll(master, &c, 1, abandon);
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(pace * 1000)));
    }
}

void FakeScale::Line::answer()
{
    QString how;
    int w = 0;
    double pace = 0;
    int delay = 0;
    {
        std::lock_guard guard(lock);
        how = mode;
        w = weight;
        pace = paceMs;
        delay = splitDelayMs;
        if (how == u"changing")
            weight += step;
    }
    if (how == u"silent")
        return;
    if (how == u"garbage" || how == u"error")
        write("  ERROR\r\n", pace);
    else if (how == u"blank")
        write(QByteArray(9, ' '), pace);
    else if (how == u"negative")
        write(frame(w < 0 ? w : -w), pace);
    else if (how == u"partial") {
        const QByteArray data = frame(w);
        write(data.left(5), pace);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        write(data.mid(5), pace);
    } else if (how == u"truncated")
        write(frame(w).left(5), pace);
    else if (how == u"comma")
        write(marked(w, ',', 1), pace);
    else if (how == u"motion")
        write("M" + frame(w).mid(1), pace);
    else if (how == u"hundredths")
        write(marked(w, '.', 2), pace);
    else if (how == u"junk")
        write("#$%&/()=?\r\n", pace);
    else if (how == u"noisy") {
        write("\x01\x7f\xfe~!", pace);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        write(frame(w), pace);
    } else
        write(frame(w), pace);
    {
        std::lock_guard guard(lock);
        ++replies;
    }
    changed.notify_all();
}

void FakeScale::Line::serve()
{
    while (true) {
        pollfd fds[2] = {{wake, POLLIN, 0}, {master, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            eventfd_t count;
            ::eventfd_read(wake, &count);
        }
        // The test's requests first: a write asked for before a request is on the line first.
        while (true) {
            std::shared_ptr<Job> job;
            {
                std::lock_guard guard(lock);
                if (jobs.empty())
                    break;
                job = jobs.front();
                jobs.pop_front();
            }
            bool ok = true;
            switch (job->kind) {
            case Job::Write:
                write(job->bytes, job->paceMs);
                break;
            case Job::Unplug:
            case Job::Quit:
                close();
                abandon = false;
                break;
            case Job::PlugIn:
                if (master < 0)
                    ok = open();
                break;
            }
            {
                std::lock_guard guard(lock);
                job->done = true;
                job->ok = ok;
            }
            changed.notify_all();
            if (job->kind == Job::Quit)
                return;
        }
        if (master >= 0 && fds[1].fd == master && (fds[1].revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == ENQ)
                    answer();
        }
    }
}

bool FakeScale::Line::run(Job::Kind kind, QByteArray bytes, bool wait)
{
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->bytes = std::move(bytes);
    // Raised before the job is queued, so that the serving thread lowers it after.
    if (kind == Job::Unplug || kind == Job::Quit)
        abandon = true;
    std::unique_lock guard(lock);
    job->paceMs = paceMs;
    jobs.push_back(job);
    guard.unlock();
    ::eventfd_write(this->wake, 1);
    if (!wait)
        return true;
    guard.lock();
    return changed.wait_for(guard, std::chrono::milliseconds(FakeScale::waitMs), [&] {
        return job->done;
    }) && job->ok;
}

FakeScale::FakeScale(const QStringList& args) : line_(std::make_unique<Line>())
{
    Line& l = *line_;
    // A name of its own per scale: the serial layer locks ports by their name.
    l.link = l.folder.filePath(QStringLiteral("scale-") + QFileInfo(l.folder.path()).fileName());
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == u"--weight")
            l.weight = value.toInt();
        else if (option == u"--mode" && kModes.contains(value))
            l.mode = value;
        else if (option == u"--step")
            l.step = value.toInt();
        else if (option == u"--split-delay")
            l.splitDelayMs = value.toInt();
    }
    l.wake = ::eventfd(0, EFD_CLOEXEC);
    if (l.wake < 0 || !l.open())
        return;
    l.thread = std::thread([&l] { l.serve(); });
    l.ready = true;
}

FakeScale::~FakeScale()
{
    quit();
    if (line_->wake >= 0)
        ::close(line_->wake);
    line_->close();
}

bool FakeScale::ready() const
{
    return line_->ready;
}

const QString& FakeScale::device() const
{
    return line_->link;
}

bool FakeScale::command(const QString& text)
{
    Line& l = *line_;
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QString verb = blank < 0 ? trimmed : trimmed.left(blank);
    // "send" keeps its text as written, inner blanks included.
    const QString arg = blank < 0 ? QString() : text.mid(text.indexOf(verb) + verb.size() + 1);
    if (verb == u"send")
        return l.ready && l.run(Line::Job::Write, unescape(arg), false);
    bool ok = true;
    std::lock_guard guard(l.lock);
    if (verb == u"weight")
        l.weight = arg.trimmed().toInt(&ok);
    else if (verb == u"step")
        l.step = arg.trimmed().toInt(&ok);
    else if (verb == u"pace")
        l.paceMs = arg.trimmed().toDouble(&ok);
    else if (verb == u"mode" && kModes.contains(arg.trimmed()))
        l.mode = arg.trimmed();
    else
        ok = false;
    return ok;
}

// The test's event loop runs meanwhile: the port sends the request from it.
bool FakeScale::waitForReplies(int count)
{
    return QTest::qWaitFor([&] { return replies() >= count; }, waitMs);
}

int FakeScale::replies() const
{
    std::lock_guard guard(line_->lock);
    return line_->replies;
}

bool FakeScale::unplug()
{
    return line_->thread.joinable() && line_->run(Line::Job::Unplug);
}

bool FakeScale::plugIn()
{
    return line_->thread.joinable() && line_->run(Line::Job::PlugIn);
}

void FakeScale::quit()
{
    Line& l = *line_;
    if (!l.thread.joinable())
        return;
    l.run(Line::Job::Quit);
    l.thread.join();
}

} // namespace testsupport
