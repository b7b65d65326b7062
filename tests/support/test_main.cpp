// The main of every test program: its application (aplicacion.h: a QApplication offscreen under
// ctest, or a QCoreApplication for the areas without windows) and the per-test environment, or
// the worker its command line names; then the end of every thread the program started before it
// exits.
#include "support/aplicacion.h"
#include "support/workers.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace
{

// The names of the process's threads other than the calling one (/proc/self/task).
std::string otherThreads()
{
    std::string names;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return names;
    const std::string self = std::to_string(::gettid());
    while (const dirent* entry = ::readdir(tasks)) {
        const std::string id = entry->d_name;
        if (id == "." || id == ".." || id == self)
            continue;
        std::string name = id;
        if (FILE* comm = std::fopen(("/proc/self/task/" + id + "/comm").c_str(), "r")) {
            char text[64] = {};
            if (std::fgets(text, sizeof text, comm))
                name = std::string(text).substr(0, std::string(text).find('\n')) + " (" + id + ")";
            std::fclose(comm);
        }
        names += (names.empty() ? "" : ", ") + name;
    }
    ::closedir(tasks);
    return names;
}

// The tests, or the worker the command line names, in the application's life. The threads of
// Qt's shared pool (image scaling, QtConcurrent) are ended while the application lives, and
// the objects it left to delete later are deleted; its own pools (host lookups) end with it.
int run(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> app = testsupport::crearAplicacion(argc, argv);
    int code = 0;
    if (const std::optional<int> worker =
            testsupport::runWorkerFromCommandLine(argc, argv, &testsupport::prepararTrabajador)) {
        code = *worker;
    } else {
        ::testing::InitGoogleTest(&argc, argv);
        testsupport::installEnvironment();
        code = RUN_ALL_TESTS();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

// Waits until the calling thread is the process's only one. Qt's threads are detached: one
// whose end was waited for may still be running its last steps, and the leak check at exit
// must not meet a thread that is ending (its tracer crashes on it). A thread still running
// after a minute is a fault of the program: named, and the program fails.
int endThreads(int code)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string left = otherThreads();
    while (!left.empty() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        left = otherThreads();
    }
    if (left.empty())
        return code;
    std::fprintf(stderr, "Threads still running at the program's end: %s\n", left.c_str());
    return code == 0 ? 1 : code;
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    // The ODBC driver manager unloads a driver when its last connection closes; what the driver
    // keeps for the process then shows as a leak of an unknown module. Kept loaded, as it stays
    // in a running program, its memory stays reachable.
    for (const char* driver : {"libsqlite3odbc.so", "libtdsodbc.so", "libmdbodbc.so"})
        dlopen((QByteArrayLiteral("/usr/lib/x86_64-linux-gnu/odbc/") + driver).constData(),
               RTLD_LAZY | RTLD_NODELETE);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return endThreads(run(argc, argv));
}
