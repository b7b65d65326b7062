// Memory and time of the settings files near their size limit: one value read from a
// QV710ap.INI just under the 16 MB limit (lines of a usual length, and the shortest lines a key
// can have), and one value written into a settings file of 200 MB (refused by its size). Each
// case runs in a fresh process, 5 times, which prints its peak resident memory over its memory
// before the work (Linux's VmHWM less VmRSS) and the work's wall time; the medians are printed
// with the file's size and the peak's ratio to it, and the machine's load.
// Run by hand: build/bench/settings_file_bench (about half a minute).
#include "bench_planta.h"
#include "core/utilidades/archivo_ini.h"
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kRuns = 5;

// A settings file of about `bytes` bytes: one section of lines "key=value" of `lineLength`
// characters, the key looked for at its end.
void writeSettings(const QString& path, qint64 bytes, int lineLength)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write("[Equipo]\r\n");
    QByteArray block;
    qint64 written = 10;
    int n = 0;
    while (written < bytes - 64) {
        QByteArray line = QByteArray::number(n++, 36) + '=';
        line += QByteArray(std::max(0, lineLength - int(line.size())), 'v') + "\r\n";
        block += line;
        written += line.size();
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block + "Buscada=hallada\r\n");
}

// One case in this process: prints "growth_mb ms".
int runCase(const QString& folder, const QString& what)
{
    platform::setProgramFolder(folder);
    const core::ArchivoIni ini;
    const double before = banco::rssMb();
    banco::resetPeak();
    QString value;
    const double ms = banco::msOf([&] {
        if (what == QLatin1String("leer")) {
            value = ini.LeerValor(QStringLiteral("QV710ap.INI"), QStringLiteral("Equipo"),
                                  QStringLiteral("Buscada"), QStringLiteral("?"));
        } else {
            try {
                ini.GrabarValor(QStringLiteral("GRANDE.INI"), QStringLiteral("Equipo"),
                                QStringLiteral("Nueva"), QStringLiteral("1"));
            } catch (const std::exception&) {
                value = QStringLiteral("rechazado");
            }
        }
    });
    const double growth = banco::peakMb() - before;
    std::printf("%.1f %.1f %s\n", growth, ms, qPrintable(value));
    return 0;
}

struct Sample {
    double growthMb = 0, ms = 0;
    QString value;
};

Sample runInFreshProcess(const QString& folder, const QString& what)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--caso"), folder, what});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        std::abort();
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(' ');
    return {parts.value(0).toDouble(), parts.value(1).toDouble(), parts.value(2)};
}

void report(const char* title, const QString& folder, const QString& file, const QString& what)
{
    std::vector<double> growth, ms;
    QString value;
    for (int i = 0; i < kRuns; ++i) {
        const Sample s = runInFreshProcess(folder, what);
        growth.push_back(s.growthMb);
        ms.push_back(s.ms);
        value = s.value;
    }
    const double sizeMb = double(QFileInfo(QDir(folder).filePath(file)).size()) / (1024 * 1024);
    std::printf("%-52s file %6.1f MB  peak +%6.1f MB (%.2fx the file)  %7.1f ms  [%s]\n", title,
                sizeMb, banco::median(growth), banco::median(growth) / sizeMb, banco::median(ms),
                qPrintable(value));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--caso")
        return runCase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    std::printf("load before: %s\n", qPrintable(banco::machineLoad()));
    const qint64 nearLimit = 16 * 1024 * 1024 - 4096;
    for (const auto& [title, length] :
         {std::pair{"read one value, 16 MB file of 40-character lines", 40},
          std::pair{"read one value, 16 MB file of the shortest lines", 4}}) {
        QTemporaryDir dir;
        writeSettings(dir.filePath(QStringLiteral("QV710ap.INI")), nearLimit, length);
        report(title, dir.path(), QStringLiteral("QV710ap.INI"), QStringLiteral("leer"));
    }
    {
        QTemporaryDir dir;
        writeSettings(dir.filePath(QStringLiteral("GRANDE.INI")), 200LL * 1024 * 1024, 40);
        report("write one value into a 200 MB file", dir.path(), QStringLiteral("GRANDE.INI"),
               QStringLiteral("grabar"));
    }
    std::printf("load after: %s\n", qPrintable(banco::machineLoad()));
    return 0;
}
