// What the benchmarks on the plant's database share: an embedded database "planta" made in a
// temporary folder, and the main database object gDB opened on it for the user "ana".
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "platform/ado/connection.h"
#include "platform/ado/embedded_schema.h"
#include "platform/folders.h"
#include "platform/sqlite/tsql_functions.h"
#include "platform/ui/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace banco
{

// Opens (creating it) the database "planta" in the folder.
inline void abrirNueva(ado::Connection& cn, const QString& carpeta)
{
    cn.setCreateDatabase(true);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;Pwd=x;")
                .arg(carpeta));
}

inline void abrirNueva(ado::Connection& cn, const QTemporaryDir& dir)
{
    abrirNueva(cn, dir.path());
}

// The same, with the users table listing "ana" as an administrator.
inline void abrirNuevaConUsuario(ado::Connection& cn, const QTemporaryDir& dir)
{
    abrirNueva(cn, dir);
    cn.Execute("CREATE TABLE TA_USUARIOS (NOMBRE varchar(50) NOT NULL PRIMARY KEY, "
               "Administrador varchar(5) NULL)");
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('ana', '1')");
}

// The same, with the suite's whole schema and "ana" among its users.
inline void abrirNuevaConEsquema(ado::Connection& cn, const QString& carpeta)
{
    abrirNueva(cn, carpeta);
    QString error;
    if (!ado::createSchemaIfEmpty(cn, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        std::exit(1);
    }
    cn.Execute("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('ana', "
               "'EMPAQUE', 1)");
}

inline void abrirNuevaConEsquema(ado::Connection& cn, const QTemporaryDir& dir)
{
    abrirNuevaConEsquema(cn, dir.path());
}

// gDB on the folder's "planta", signed in as "ana" (the database must list that user); whether
// it opened.
inline bool abrirGDB(const QString& carpeta)
{
    core::sesion().gUsuarioSesion = QStringLiteral("ana");
    core::DB_Dll& db = core::gDB();
    db.gServidor = QStringLiteral("sqlite:") + carpeta;
    db.gDBName = QStringLiteral("planta");
    db.gUsuario = QStringLiteral("sa");
    db.gUserPassWord = QStringLiteral("clave");
    db.OpenServerADODB();
    return db.gOpenFlag;
}
inline void abrirGDB(const QTemporaryDir& dir)
{
    abrirGDB(dir.path());
}

// A file of the source tree ("db/schema.sql").
inline QString fuente(const QString& relativa)
{
    return QStringLiteral(STATION_SOURCE_DIR "/") + relativa;
}

// The program folder in `dir`, the database made there by `crear`, gDB open on it. The suite's
// schema scripts come from the source tree unless STATION_DB_DIR names another folder.
inline void prepararPlanta(const QTemporaryDir& dir, void (*crear)(const QTemporaryDir&))
{
    if (qEnvironmentVariableIsEmpty("STATION_DB_DIR"))
        qputenv("STATION_DB_DIR", fuente(QStringLiteral("db")).toLocal8Bit());
    platform::setProgramFolder(dir.path());
    crear(dir);
    abrirGDB(dir);
}

inline double msOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The process's resident memory now and its peak since the last resetPeak(), in megabytes
// (Linux's VmRSS and VmHWM); 0 where the system does not tell.
inline double memoryMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
inline double rssMb()
{
    return memoryMb("VmRSS:");
}
inline double peakMb()
{
    return memoryMb("VmHWM:");
}
// The peak starts again from the memory in use now: the heap's free pages are first given back
// to the system, so that memory freed by earlier work, still resident, is not counted as in use.
inline void resetPeak()
{
    malloc_trim(0);
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, "5", 1);
    ::close(fd);
}

// Wall and processor milliseconds of a piece of work.
struct Tiempo {
    double ms = 0, cpuMs = 0;
};

template <typename F> Tiempo medir(F&& trabajo)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t c = std::clock();
    trabajo();
    return {double(t.nsecsElapsed()) / 1e6, double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC};
}

// The sample-by-sample ratios a / b, in wall or processor time.
inline std::vector<double> ratios(const std::vector<Tiempo>& a, const std::vector<Tiempo>& b,
                                  bool cpu)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(cpu ? a[i].cpuMs / b[i].cpuMs : a[i].ms / b[i].ms);
    return r;
}

// Their median.
inline double medianRatio(const std::vector<Tiempo>& a, const std::vector<Tiempo>& b, bool cpu)
{
    return median(ratios(a, b, cpu));
}

// The lowest and the highest of the sample-by-sample ratios a / b.
inline std::pair<double, double> ratioRange(const std::vector<Tiempo>& a,
                                            const std::vector<Tiempo>& b, bool cpu)
{
    const std::vector<double> r = ratios(a, b, cpu);
    if (r.empty())
        return {0, 0};
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    return {*lo, *hi};
}

inline double medianOf(const std::vector<Tiempo>& t, bool cpu)
{
    std::vector<double> v;
    for (const Tiempo& x : t)
        v.push_back(cpu ? x.cpuMs : x.ms);
    return median(v);
}

// The machine's load averages over 1, 5 and 15 minutes.
inline QString machineLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2)
                                       : QStringLiteral("?");
}

[[noreturn]] inline void stop(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// A plain SQLite connection to `file` for writing, as the floors and the other writers use it:
// the suite's functions registered, a busy wait, full sync. Stops the run when it cannot open.
inline sqlite3* abrirEscritor(const QString& file, const char* who)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        tsql::registerFunctions(db) != SQLITE_OK)
        stop(who, file);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return db;
}

// The folder's "planta.db" (and its log) copied to "piso.db", the floor's own file.
inline void copiarParaPiso(const QString& carpeta)
{
    const QDir d(carpeta);
    for (const QString& sufijo : {QString(), QStringLiteral("-wal")})
        if (QFile::exists(d.filePath(QStringLiteral("planta.db") + sufijo)))
            QFile::copy(d.filePath(QStringLiteral("planta.db") + sufijo),
                        d.filePath(QStringLiteral("piso.db") + sufijo));
}

// Any dialog means the run went wrong: say so and stop.
class SinDialogos : public ui::DialogService
{
    [[noreturn]] static void detener(const QString& texto) { stop("unexpected dialog", texto); }
    int msgBox(const QString& prompt, int, const QString&) override { detener(prompt); }
    std::optional<QString> inputBox(const QString& p, const QString&, const QString&) override
    {
        detener(p);
    }
    std::optional<QString> chooseFile(const ui::FileRequest& r) override { detener(r.title); }
    std::optional<QDate> chooseDate(const QString& t, const QDate&) override { detener(t); }
};

// The floor of a box confirmation: plain SQLite on the plant's own file (our collations
// registered, full sync), each statement prepared once, in one transaction taken with the write
// lock: the box row into the box table (its index kept) and the row read back by its identity;
// before them, as the work measured does, the order's highest box number read with the time,
// and the product found by its key with the order's finishing date.
class FloorBox
{
  public:
    enum Work {
        Insert,   // the row and its read-back (the box number counted here)
        Numbered, // the order's max() first
        Checked,  // the product and the order's finishing date too
    };

    FloorBox(const QString& file, int order, const char* product, Work work)
        : order_(order), product_(product), work_(work)
    {
        db_ = abrirEscritor(file, "floor");
        sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        article_ = prepare("SELECT Descripcion FROM V_MA_ARTICULOS WHERE IdArticulo = ?");
        finished_ = prepare(
            "SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = ?");
        number_ = prepare("SELECT max(SECUENCIA), datetime('now', 'localtime') FROM "
                          "V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ?");
        insert_ = prepare("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, "
                          "IDARTICULO, SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, "
                          "IDPREPARACION, Bultos, congelado, alvacio) VALUES (7, 321, 0, ?, ?, ?, "
                          "?, ?, 0, ?, 1, 0, 0)");
        row_ = prepare("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE ID = ?");
    }
    ~FloorBox()
    {
        for (sqlite3_stmt* s : {begin_, commit_, article_, finished_, number_, insert_, row_})
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    FloorBox(const FloorBox&) = delete;
    FloorBox& operator=(const FloorBox&) = delete;

    // One box of the order; stops the run when something goes wrong.
    void box()
    {
        step(begin_);
        qint64 read = 0;
        if (work_ == Checked) {
            sqlite3_bind_text(article_, 1, product_, -1, SQLITE_STATIC);
            if (!step(article_, false))
                stop("floor", QStringLiteral("no article"));
            read += sqlite3_column_bytes(article_, 0); // the description, for the grid
            sqlite3_reset(article_);
            sqlite3_bind_int(finished_, 1, order_);
            if (step(finished_, false) && sqlite3_column_type(finished_, 0) != SQLITE_NULL)
                stop("floor", QStringLiteral("order finished"));
            sqlite3_reset(finished_);
        }
        int sequence = ++counted_;
        QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1();
        if (work_ != Insert) {
            sqlite3_bind_int(number_, 1, order_);
            step(number_, false);
            sequence = sqlite3_column_int(number_, 0) + 1;
            now = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(number_, 1)));
            sqlite3_reset(number_);
        }
        const QByteArray day = now.left(10) + " 00:00:00";
        const QByteArray code = QByteArray(product_).rightJustified(25, ' ');
        sqlite3_bind_double(insert_, 1, 25.4);
        sqlite3_bind_text(insert_, 2, code.constData(), int(code.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 3, sequence);
        sqlite3_bind_text(insert_, 4, day.constData(), int(day.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 5, now.constData(), int(now.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 6, order_);
        step(insert_);
        sqlite3_bind_int64(row_, 1, sqlite3_last_insert_rowid(db_));
        if (!step(row_, false))
            stop("floor", QStringLiteral("box not read back"));
        for (int c = 0; c < sqlite3_column_count(row_); ++c)
            read += sqlite3_column_bytes(row_, c);
        sqlite3_reset(row_);
        step(commit_);
        read_ += read;
    }

  private:
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            stop("floor", QString::fromUtf8(sqlite3_errmsg(db_)));
        return s;
    }
    // Runs a statement to its first row; reset at once unless the caller reads that row.
    bool step(sqlite3_stmt* s, bool reset = true)
    {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            stop("floor", QString::fromUtf8(sqlite3_errmsg(db_)));
        if (reset)
            sqlite3_reset(s);
        return rc == SQLITE_ROW;
    }

    sqlite3* db_ = nullptr;
    int order_;
    const char* product_;
    Work work_;
    int counted_ = 0;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *article_ = nullptr, *finished_ = nullptr,
                 *number_ = nullptr, *insert_ = nullptr, *row_ = nullptr;
    qint64 read_ = 0; // bytes read, so that no read is left out
};

} // namespace banco
