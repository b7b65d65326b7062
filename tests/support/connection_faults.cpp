// The faults of each connection, kept here by its address and met through its seam.
#include "support/connection_faults.h"

#include "platform/ado/error_map.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace ado::faults
{

namespace
{

class Faults : public ConnectionSeam
{
  public:
    // Connections that outlive it (the program's own, ended at exit) meet no faults.
    ~Faults() override { setConnectionSeam(nullptr); }

    ConnectionFaults& of(const Connection& connection)
    {
        std::lock_guard guard(mutex_);
        return faults_[&connection];
    }

    bool linkLost(const Connection& connection) override
    {
        std::function<void()> told;
        {
            std::lock_guard guard(mutex_);
            const auto f = faults_.find(&connection);
            if (f == faults_.end() || f->second.lostLinks <= 0)
                return false;
            if (f->second.lostLinksAfter > 0) {
                --f->second.lostLinksAfter;
                return false;
            }
            --f->second.lostLinks;
            told = f->second.onLostLink;
        }
        // Outside the lock: the test may look at its faults from there.
        if (told)
            told();
        return true;
    }

    std::optional<Error> openFailure(const Connection& connection, const QString& source) override
    {
        std::lock_guard guard(mutex_);
        const auto f = faults_.find(&connection);
        if (f == faults_.end())
            return std::nullopt;
        if (!f->second.openErrors.isEmpty())
            return f->second.openErrors.takeFirst();
        if (f->second.failedOpens > 0) {
            --f->second.failedOpens;
            return cannotConnectError(kCannotConnect, "Server does not exist or access denied.",
                                      source);
        }
        return std::nullopt;
    }

    std::optional<long> statementFailure(const Connection& connection) override
    {
        std::lock_guard guard(mutex_);
        const auto f = faults_.find(&connection);
        if (f == faults_.end() || f->second.statementErrors.isEmpty())
            return std::nullopt;
        return f->second.statementErrors.takeFirst();
    }

    void forget(const Connection& connection) override
    {
        std::lock_guard guard(mutex_);
        faults_.erase(&connection);
    }

  private:
    std::mutex mutex_;
    // A node keeps its place while others come and go: a test holds its connection's faults.
    std::map<const Connection*, ConnectionFaults> faults_;
};

} // namespace

ConnectionFaults& faultsOf(Connection& connection)
{
    static Faults faults;
    static const bool installed = (setConnectionSeam(&faults), true);
    (void)installed;
    return faults.of(connection);
}

int sweepLostLink(Connection& connection, const std::function<void()>& preparar,
                  const std::function<void()>& escribir, const std::function<void(int)>& comprobar,
                  const std::function<void()>& alPerderse)
{
    // A writer still short of its position after this many is one that never ends.
    constexpr int kMaximoPosiciones = 400;
    int posicion = 0;
    for (; posicion < kMaximoPosiciones; ++posicion) {
        SCOPED_TRACE(QStringLiteral("link lost before operation %1").arg(posicion).toStdString());
        if (preparar)
            preparar();
        injectLostLink(connection, 1, posicion);
        faultsOf(connection).onLostLink = alPerderse;
        escribir();
        const bool alcanzada = pendingLostLinks(connection) == 0;
        injectLostLink(connection, 0);
        faultsOf(connection).onLostLink = nullptr;
        EXPECT_FALSE(connection.isInTransaction());
        comprobar(posicion);
        if (!alcanzada || ::testing::Test::HasFatalFailure())
            break;
    }
    EXPECT_LT(posicion, kMaximoPosiciones) << "the writer never ended before its position";
    return posicion;
}

} // namespace ado::faults
