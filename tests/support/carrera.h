// Two stations racing for one next number: the program's writer stands between its read of the
// number (under a lock held to its commit) and its write, while another station, with a
// connection and a thread of its own, takes a number the same way. With the lock the other
// station waits and takes the next number; without it both take the same one. Header only, like
// the plant it runs on.
#pragma once

#include "platform/ado/connection.h"
#include "support/servidor_sql.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QDeadlineTimer>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <thread>

namespace testsupport
{

// The other station: `escribir` (its whole transaction, on its own connection) runs on a thread
// of its own. correr() returns once `espera()` says the station waits for a lock, or it ended.
class OtraEstacion
{
  public:
    ~OtraEstacion() { terminar(); }
    void correr(std::function<void()> escribir, std::function<bool()> espera)
    {
        hilo_ = std::thread([this, escribir = std::move(escribir)] {
            escribir();
            fin_ = true;
        });
        // A bound no busy machine misses: the station starts and reaches its read at once.
        const QDeadlineTimer limite(std::chrono::minutes(2));
        while (!fin_ && !espera() && !limite.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void terminar()
    {
        if (hilo_.joinable())
            hilo_.join();
    }

  private:
    std::thread hilo_;
    std::atomic<bool> fin_{false};
};

// An embedded connection's lock wait that says when it waits: the lock held by another
// connection is waited for (up to two minutes) and `esperando` is true meanwhile.
class EsperaVisible
{
  public:
    explicit EsperaVisible(ado::Connection& cn)
    {
        sqlite3_busy_handler(cn.sqliteHandle(), &EsperaVisible::turno, this);
    }
    bool esperando() const { return esperando_; }

  private:
    static int turno(void* self, int vez)
    {
        auto* e = static_cast<EsperaVisible*>(self);
        if (vez == 0)
            e->desde_ = QDeadlineTimer(std::chrono::minutes(2));
        e->esperando_ = !e->desde_.hasExpired();
        if (!e->esperando_)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    std::atomic<bool> esperando_{false};
    QDeadlineTimer desde_;
};

// Runs `antes` once on the program's embedded connection, as the statement after the first one
// whose text holds `texto` starts: between two statements of its transaction, its locks held.
class TrasLeer
{
  public:
    TrasLeer(ado::Connection& cn, QString texto, std::function<void()> antes)
        : db_(cn.sqliteHandle()), texto_(std::move(texto)), antes_(std::move(antes))
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &TrasLeer::visto, this);
    }
    ~TrasLeer() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

  private:
    static int visto(unsigned, void* self, void*, void* sql)
    {
        auto* a = static_cast<TrasLeer*>(self);
        if (a->hecho_)
            return 0;
        if (a->leido_) {
            a->hecho_ = true;
            a->antes_();
        } else {
            a->leido_ = QString::fromUtf8(static_cast<const char*>(sql))
                            .contains(a->texto_, Qt::CaseInsensitive);
        }
        return 0;
    }
    sqlite3* db_;
    QString texto_;
    std::function<void()> antes_;
    bool leido_ = false;
    bool hecho_ = false;
};

// Another station on the path the program's connection takes: a session of the stand-in when
// one is given, else the embedded plant of the program folder with a server's locks. Its whole
// transaction runs on a thread of its own, on a connection opened there.
class EstacionRival
{
  public:
    explicit EstacionRival(TdsStandIn* standin) : standin_(standin) {}
    void correr(std::function<void(ado::Connection&)> escribir)
    {
        otra_.correr(
            [this, escribir = std::move(escribir)] {
                ado::Connection cn;
                std::unique_ptr<EsperaVisible> espera;
                try {
                    if (standin_) {
                        cn.Open(textoPlanta(standin_->server()) + QStringLiteral("UId=sa;Pwd=x;"));
                    } else {
                        cn.setLocksAsAServer(true);
                        cn.Open(textoPlanta(QStringLiteral("sqlite:") + programFolder()));
                        espera = std::make_unique<EsperaVisible>(cn);
                        espera_ = espera.get();
                    }
                    escribir(cn);
                } catch (const ado::ComError& e) {
                    ADD_FAILURE() << "the other station failed: "
                                  << e.error().Description.toStdString();
                }
                espera_ = nullptr;
            },
            [this] {
                if (standin_)
                    return standin_->waitingForLocks() > 0;
                EsperaVisible* e = espera_;
                return e && e->esperando();
            });
    }
    void terminar() { otra_.terminar(); }

  private:
    TdsStandIn* standin_;
    std::atomic<EsperaVisible*> espera_{nullptr};
    OtraEstacion otra_;
};

// Runs `entre` once while the program's writer stands just after its statement holding
// `lectura`, before its next one: through the stand-in once that batch has run, on the embedded
// engine as the next statement starts.
class Entre
{
  public:
    Entre(TdsStandIn* standin, const QString& lectura, std::function<void()> entre)
    {
        if (standin)
            standin->afterNextBatch(lectura, [entre](const QString&) { entre(); });
        else
            tras_ = std::make_unique<TrasLeer>(core::gDB().gCnn, lectura, std::move(entre));
    }

  private:
    std::unique_ptr<TrasLeer> tras_;
};

} // namespace testsupport
