// The worker processes of a test program: a registry by name, their start and the wait for them.
#include "support/workers.h"

#include "platform/folders.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace testsupport
{

namespace
{

// Prefix of the first argument that turns a start of this program into a worker. The two starters
// below write it and runWorkerFromCommandLine looks for it, so all three must share this one text.
const char* const kOption = "--station-worker=";

QHash<QString, Worker>& registry()
{
    // Built on the first call, so STATION_WORKER's static initialisers in other source files can
    // register before main in whatever order they run.
    static QHash<QString, Worker> workers;
    return workers;
}

} // namespace

bool registerWorker(const char* name, Worker worker)
{
    // A second worker with the same name replaces the first, so names must be unique across the
    // whole test program.
    registry().insert(QString::fromLatin1(name), std::move(worker));
    return true;
}

QStringList runWorkers(const char* name, const QStringList& args, int count)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QCoreApplication::applicationFilePath());
        // With args {"a"} and count 2, the processes get "a 0" and "a 1" after the option.
        p->setArguments(QStringList{QString::fromLatin1(kOption) + QString::fromLatin1(name)} +
                        args + QStringList{QString::number(i)});
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start();
        EXPECT_TRUE(p->waitForStarted(60000)) << name;
        processes.push_back(std::move(p));
    }
    QStringList outputs;
    // All are already running, so waiting in start order keeps the outputs in number order without
    // serialising the work. The ten minutes count anew for each wait.
    for (auto& p : processes) {
        const bool ended = p->waitForFinished(600000);
        EXPECT_TRUE(ended) << name << " did not end";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(p->exitCode(), 0) << name << ": " << p->readAllStandardError().toStdString();
        outputs.append(QString::fromUtf8(p->readAllStandardOutput()));
    }
    return outputs;
}

QString runWorkerToItsKill(const char* name, const QStringList& args)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments(QStringList{QString::fromLatin1(kOption) + QString::fromLatin1(name)} + args);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    EXPECT_TRUE(p.waitForStarted(60000)) << name;
    EXPECT_TRUE(p.waitForFinished(600000)) << name << " did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit)
        << name << " ended by itself: " << p.readAllStandardError().toStdString();
    // After a death by signal the exit code holds the signal's number, so a worker that crashes
    // otherwise, say by SIGSEGV, fails here.
    EXPECT_EQ(p.exitCode(), SIGKILL) << name << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void endByKill()
{
    // SIGKILL leaves no chance for the usual flush at exit, and text still buffered would never
    // reach the parent's pipe.
    std::fflush(stdout);
    std::fflush(stderr);
    ::kill(::getpid(), SIGKILL);
    std::_Exit(9); // not reached: SIGKILL cannot be caught
}

std::optional<int> runWorkerFromCommandLine(int argc, char** argv,
                                            const std::function<void()>& preparar)
{
    if (argc < 2 || !QByteArray(argv[1]).startsWith(kOption))
        return std::nullopt;
    const QString name = QString::fromLocal8Bit(argv[1] + qstrlen(kOption));
    const auto worker = registry().constFind(name);
    if (worker == registry().constEnd()) {
        std::fprintf(stderr, "no worker %s\n", qPrintable(name));
        return 2;
    }
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // Runs only once the worker is known to exist, and before its work.
    if (preparar)
        preparar();
    const int code = (*worker)(args);
    std::fflush(stdout);
    return code;
}

} // namespace testsupport
