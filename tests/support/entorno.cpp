// What every test gets, windows or not: a temporary program folder of its own, the exit service
// observed instead of quitting, and the helpers on files, processes and the engine's sessions.
#include "support/entorno.h"

#include "platform/ado/error_map.h"
#include "platform/folders.h"
#include "platform/ui/exit_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace testsupport
{
namespace
{

// Holds a folder only between the start and the end of a test; outside that it is null.
std::unique_ptr<QTemporaryDir>& carpeta()
{
    static std::unique_ptr<QTemporaryDir> c;
    return c;
}

// GoogleTest calls the start events in the order listeners were appended and the end events in
// reverse, so a listener appended after this one finds the folder in place at both.
class EntornoBase : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        carpeta() = std::make_unique<QTemporaryDir>();
        platform::setProgramFolder(carpeta()->path());
        ui::resetExit();
        ui::setExitHandler([](int) {});
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // The program folder setting is cleared before the directory is deleted, so it never names
        // a folder that is gone.
        ado::setDatabaseFileProbe(nullptr);
        platform::setProgramFolder(QString());
        carpeta().reset();
        ui::setExitHandler(nullptr);
        ui::resetExit();
    }
};

} // namespace

// The listener list takes ownership of what is appended, so nothing here deletes it.
void instalarEntornoBase()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new EntornoBase);
}

// Each word comes back once, in lower case, in the order first met: "Cannot open the file; the
// file is busy" gives cannot, the, file, is, busy.
QStringList palabrasEnIngles(const QString& text)
{
    // Words of the platform's and the engines' messages that no Spanish text of the program uses.
    static const QSet<QString> ingles = {
        "the",        "is",        "are",       "was",        "were",      "not",
        "cannot",     "could",     "would",     "does",       "failed",    "invalid",
        "allowed",    "unable",    "denied",    "requested",  "found",     "exist",
        "exists",     "truncated", "violation", "conflicted", "network",   "documentation",
        "argument",   "procedure", "operation", "object",     "disk",      "full",
        "locked",     "syntax",    "near",      "file",       "statement", "column",
        "constraint", "overflow",  "greatest",  "read",       "mismatch",  "subscript",
        "range",      "login",     "value",     "attempt",    "readonly",  "busy",
        "missing",    "check",     "your",      "when",       "into"};
    QStringList found;
    // Words of prose: a part of an identifier ("ns1:cms.sign.invalid", "clsMW.zDelMsg") is none.
    static const QRegularExpression word(
        QStringLiteral("(?<![\\w.:@\\\\/])[A-Za-z]+(?![\\w.:/\\\\]*\\w)"));
    // A full stop that ends a sentence does not hide its word: "file." gives file, but "file.txt"
    // gives nothing, since a word character follows the stop.
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const QString w = it.next().captured(0).toLower();
        if (ingles.contains(w) && !found.contains(w))
            found << w;
    }
    return found;
}

// Both the ignored signal and the limit hold for the whole process and are not undone here.
bool limitarArchivosA(qint64 bytes)
{
    // The limit's signal would end the process; ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite {
    };
    if (::getrlimit(RLIMIT_FSIZE, &limite) != 0)
        return false;
    // Only the soft limit changes; the hard one goes back as it was read. Asking for more than the
    // hard limit makes setrlimit refuse, and the result is false.
    limite.rlim_cur = rlim_t(bytes);
    return ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
}

// The mask drops the file type and special bits: a regular file's 0100600 gives 0600. A symbolic
// link answers with its target's bits.
int modoArchivo(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Callable only while a test runs, since it dereferences the folder held for that test.
QString programFolder()
{
    return carpeta()->path();
}

QString inProgramFolder(const QString& name)
{
    return QDir(programFolder()).filePath(name);
}

QString sourcePath(const QString& relative)
{
    return QDir(QStringLiteral(STATION_SOURCE_DIR)).filePath(relative);
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QString runProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // This is also false when the program could not be started. One still running after the minute
    // is killed as the QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool sentenciaEnSesiones(const QString& texto)
{
    bool todas = true;
    for (const QString& nombre : QSqlDatabase::connectionNames()) {
        // The false keeps Qt from opening a closed connection just by looking it up.
        QSqlDatabase cn = QSqlDatabase::database(nombre, false);
        if (!cn.isOpen() || cn.driverName() != QLatin1String("QSQLITE"))
            continue;
        QSqlQuery q(cn);
        // The statement stands before the && so that it still runs on the remaining sessions after
        // one has refused it. With no open session the answer is true.
        todas = q.exec(texto) && todas;
    }
    return todas;
}

void pragmaEnSesiones(const QString& texto)
{
    sentenciaEnSesiones(texto);
}

// SQLite keeps this limit per connection, not in the file, so a session opened afterwards is not
// bound by it. A database of 50 pages is held at 50: rows that fit in its free space still go in,
// and the first that needs page 51 fails.
void llenarDisco()
{
    for (const QString& nombre : QSqlDatabase::connectionNames()) {
        QSqlDatabase cn = QSqlDatabase::database(nombre, false);
        if (!cn.isOpen() || cn.driverName() != QLatin1String("QSQLITE"))
            continue;
        QSqlQuery paginas(QStringLiteral("PRAGMA page_count"), cn);
        if (paginas.next())
            QSqlQuery(QStringLiteral("PRAGMA max_page_count = ") + paginas.value(0).toString(), cn);
    }
}

// The earlier limits are not remembered; each open session gets the same high one.
void liberarDisco()
{
    pragmaEnSesiones(QStringLiteral("PRAGMA max_page_count = 1073741823"));
}

} // namespace testsupport
