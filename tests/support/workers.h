// Other processes of the same test program, each running one piece of work: what a test needs to
// make two stations meet on one database. A worker is registered by name in its test's file and
// started with runWorkers; the test program runs it instead of its tests when its command line
// names it.
#pragma once

#include <QStringList>
#include <functional>
#include <optional>

namespace testsupport
{

// A worker's work: its arguments in, its exit code out (0 when it did its work); what it prints
// on standard output is handed back to the test.
using Worker = std::function<int(const QStringList& args)>;

bool registerWorker(const char* name, Worker worker);

// Starts `count` processes of this program at once, each running the worker `name` with `args`
// and its own number (0, 1 …) as the last argument, and waits for all of them. Each one's
// standard output, in the order of their numbers; a test failure for one that fails or does not
// end within ten minutes.
QStringList runWorkers(const char* name, const QStringList& args, int count);

// Runs the worker `name` with `args` in one process that is to end by endByKill(), as a station
// ended by kill -9, its files left as they stood; returns what it printed. A test failure when it
// ends any other way or does not end within ten minutes.
QString runWorkerToItsKill(const char* name, const QStringList& args);
// Ends the worker's process at once by SIGKILL, what it printed flushed first.
[[noreturn]] void endByKill();

// Called by the test program's main: the exit code of the worker its command line names, or
// nothing when it names none. `preparar` runs first in a worker's process.
std::optional<int> runWorkerFromCommandLine(int argc, char** argv,
                                            const std::function<void()>& preparar = {});

} // namespace testsupport

// Defines a worker: STATION_WORKER(nombre) { ... return 0; }, with `args` in scope.
#define STATION_WORKER(name)                                                                       \
    static int name##Worker(const QStringList& args);                                              \
    [[maybe_unused]] static const bool name##Registered =                                          \
        testsupport::registerWorker(#name, name##Worker);                                          \
    static int name##Worker(const QStringList& args)
