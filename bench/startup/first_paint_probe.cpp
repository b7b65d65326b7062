// Loaded into a program by LD_PRELOAD, it ends the program once its first window is painted and
// reports, to the file that STARTUP_PROBE_REPORT names, the clock at that moment, the processor
// time used and the peak resident memory: the end of a start-up measured from outside, alike
// for any Qt Widgets program. STARTUP_PROBE_WINDOW, when set, names the class of the window
// waited for (another window painted first, such as a banner, does not count).
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void report()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const double cpuMs = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000.0 +
                         (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000.0;
    if (FILE* f = std::fopen(qgetenv("STARTUP_PROBE_REPORT").constData(), "w")) {
        std::fprintf(f, "%lld.%09ld %.3f %.3f\n", static_cast<long long>(now.tv_sec), now.tv_nsec,
                     cpuMs, peakMb());
        std::fclose(f);
    }
    _exit(0); // nothing after the first paint is measured
}

class Probe : public QObject
{
  public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !done_) {
            auto* w = qobject_cast<QWidget*>(o);
            const QByteArray wanted = qgetenv("STARTUP_PROBE_WINDOW");
            QWidget* window = w ? w->window() : nullptr;
            if (window && window->isVisible() &&
                (wanted.isEmpty() || window->inherits(wanted.constData()))) {
                done_ = true;
                // Once this paint and its flush to the screen are over.
                QTimer::singleShot(0, [] { report(); });
            }
        }
        return false;
    }

  private:
    bool done_ = false;
};

void install()
{
    if (qEnvironmentVariableIsEmpty("STARTUP_PROBE_REPORT"))
        return;
    QCoreApplication::instance()->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
