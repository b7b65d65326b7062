// The main of every test program: a QApplication (offscreen under ctest) and the per-test
// environment.
#include "support/workers.h"

#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace testsupport
{
void installEnvironment();
}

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
    QApplication app(argc, argv);
    if (const std::optional<int> code = testsupport::runWorkerFromCommandLine(argc, argv))
        return *code;
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installEnvironment();
    return RUN_ALL_TESTS();
}
