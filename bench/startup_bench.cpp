// Start-up of the station to its first painted window against a minimal Qt Widgets window (a
// main window with one label, shown and painted), each in fresh processes, offscreen and on an X
// server (one Xvfb started here): wall time from the process's start to the end of the window's
// first paint, the processor time spent until then and the peak resident memory. The station
// opens on the demo plant's database, made afresh in a temporary folder as scripts/run-demo makes
// it, with the simulated scale on a pseudo-terminal; it is signed in by the suite's command line.
// In secondary packing its own window is the first it paints; in primary packing the species
// question comes first, and that menu's paint ends the start-up measured. The end of a start-up
// is seen by a probe loaded into both programs alike (LD_PRELOAD), which ends the program once
// the window's paint is over and writes down what it measured. After one unmeasured start of
// each, the station and the floor alternate, each going first in every other round; each round
// prints both and their ratios, then the medians, the ranges of the round-by-round ratios and
// the machine's load. Run by hand: build/bench/startup_bench [rounds] (about half a minute).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

struct Muestra {
    double ms = 0, cpuMs = 0, picoMb = 0;
};

[[noreturn]] void detener(const char* que, const QString& detalle)
{
    std::fprintf(stderr, "%s: %s\n", que, qPrintable(detalle));
    std::exit(1);
}

double ahora()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString cargaDeLaMaquina()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2)
                                       : QStringLiteral("?");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A file of the build folder (this program runs from its bench/ folder).
QString construido(const QString& relativo)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relativo);
}

void copiarCarpeta(const QString& de, const QString& a)
{
    QDir().mkpath(a);
    const QDir origen(de);
    for (const QFileInfo& f : origen.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (f.isDir())
            copiarCarpeta(f.filePath(), QDir(a).filePath(f.fileName()));
        else
            QFile::copy(f.filePath(), QDir(a).filePath(f.fileName()));
}

// The station's program folder as scripts/run-demo prepares it: the demo plant's database made
// afresh from the schema and db/demo.sql, the report layouts and the skins' style sheets.
void prepararCarpeta(const QString& carpeta)
{
    const QString fuente = QStringLiteral(STATION_SOURCE_DIR);
    copiarCarpeta(fuente + QStringLiteral("/reports"), carpeta + QStringLiteral("/reports"));
    copiarCarpeta(fuente + QStringLiteral("/src/session/skin/Styles"),
                  carpeta + QStringLiteral("/Styles"));
    QDir().mkpath(carpeta + QStringLiteral("/etiquetas"));
    QProcess base;
    base.setProcessChannelMode(QProcess::MergedChannels);
    // The installation's key, which the users' passwords are stored with, in that folder too.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("STATION_HOME"), carpeta);
    base.setProcessEnvironment(entorno);
    base.setWorkingDirectory(fuente);
    base.start(construido(QStringLiteral("../demo-base")),
               {carpeta, QStringLiteral("planta"), QStringLiteral("db/demo.sql")});
    if (!base.waitForFinished(300000) || base.exitCode() != 0)
        detener("the demo plant", QString::fromLocal8Bit(base.readAll()));
}

// A process started and waited for until it writes `listo` on its standard output; ended when
// this ends.
class Servicio
{
  public:
    Servicio(const QString& programa, const QStringList& argumentos, const QByteArray& listo)
    {
        p_.start(programa, argumentos);
        QByteArray salida;
        while (!salida.contains(listo) && p_.waitForReadyRead(60000))
            salida += p_.readAllStandardOutput();
        if (!salida.contains(listo))
            detener("starting", programa);
        salida_ = salida;
    }
    ~Servicio()
    {
        p_.terminate();
        if (!p_.waitForFinished(10000)) {
            p_.kill();
            p_.waitForFinished(10000);
        }
    }
    Servicio(const Servicio&) = delete;
    Servicio& operator=(const Servicio&) = delete;
    QByteArray salida() const { return salida_; }

  private:
    QProcess p_;
    QByteArray salida_;
};

// One start of `programa` to the first paint of a window of class `ventana`, the probe loaded
// into it; `entorno` is the process's environment.
Muestra arrancar(const QString& programa, const QStringList& argumentos,
                 QProcessEnvironment entorno, const QString& ventana, const QString& informe)
{
    QFile::remove(informe);
    entorno.insert(QStringLiteral("LD_PRELOAD"),
                   construido(QStringLiteral("libstartup_first_paint.so")));
    entorno.insert(QStringLiteral("STARTUP_PROBE_REPORT"), informe);
    entorno.insert(QStringLiteral("STARTUP_PROBE_WINDOW"), ventana);
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const double inicio = ahora();
    p.start(programa, argumentos);
    if (!p.waitForFinished(300000))
        detener("no first paint", programa);
    QFile f(informe);
    if (!f.open(QIODevice::ReadOnly))
        detener("no first paint",
                programa + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll().right(2000)));
    const QList<QByteArray> v = f.readAll().trimmed().split(' ');
    if (v.size() != 3)
        detener("probe report", informe);
    return {v[0].toDouble() * 1e3 - inicio, v[1].toDouble(), v[2].toDouble()};
}

struct Caso {
    const char* nombre;
    QString programa;
    QStringList argumentos;
    QString ventana;
};

void imprimirComparacion(const char* titulo, const std::vector<Muestra>& a,
                         const std::vector<Muestra>& b, double Muestra::*campo, const char* unidad)
{
    std::vector<double> va, vb, r;
    for (size_t i = 0; i < a.size(); ++i) {
        va.push_back(a[i].*campo), vb.push_back(b[i].*campo);
        r.push_back(a[i].*campo / b[i].*campo);
    }
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    std::printf("  %-10s %8.1f %s, the floor's %8.1f %s: %.2fx (%.2f-%.2f)\n", titulo, mediana(va),
                unidad, mediana(vb), unidad, mediana(r), *lo, *hi);
}

// Rounds of the station against the floor in one environment.
void comparar(const char* donde, const Caso& estacion, const Caso& piso,
              const QProcessEnvironment& entorno, const QString& informe, int rondas)
{
    const QString carga = cargaDeLaMaquina();
    // One start of each unmeasured first: the files read into the cache.
    arrancar(estacion.programa, estacion.argumentos, entorno, estacion.ventana, informe);
    arrancar(piso.programa, piso.argumentos, entorno, piso.ventana, informe);
    std::vector<Muestra> e, f;
    for (int i = 0; i < rondas; ++i) {
        const auto deEstacion = [&] {
            e.push_back(arrancar(estacion.programa, estacion.argumentos, entorno, estacion.ventana,
                                 informe));
        };
        const auto delPiso = [&] {
            f.push_back(arrancar(piso.programa, piso.argumentos, entorno, piso.ventana, informe));
        };
        if (i % 2 == 0)
            deEstacion(), delPiso();
        else
            delPiso(), deEstacion();
        std::printf("%s, %s, round %d: %.1f ms (processor %.1f ms, peak %.1f MB); floor %.1f ms "
                    "(processor %.1f ms, peak %.1f MB)\n",
                    donde, estacion.nombre, i + 1, e.back().ms, e.back().cpuMs, e.back().picoMb,
                    f.back().ms, f.back().cpuMs, f.back().picoMb);
    }
    std::printf("%s, %s, to its first painted window against a main window with one label (%d "
                "rounds, medians; ratio range of the rounds):\n",
                donde, estacion.nombre, rondas);
    imprimirComparacion("wall", e, f, &Muestra::ms, "ms");
    imprimirComparacion("processor", e, f, &Muestra::cpuMs, "ms");
    imprimirComparacion("peak", e, f, &Muestra::picoMb, "MB");
    std::printf("  load %s before, %s after\n", qPrintable(carga), qPrintable(cargaDeLaMaquina()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString carpeta = dir.path();
    prepararCarpeta(carpeta);

    const QString escala = carpeta + QStringLiteral("/scale");
    Servicio balanza(
        QStringLiteral(STATION_SOURCE_DIR "/scripts/fake-scale"),
        {QStringLiteral("--link"), escala, QStringLiteral("--mode"), QStringLiteral("changing")},
        "ready");

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("STATION_HOME"), carpeta);
    entorno.insert(QStringLiteral("STATION_COM1"), escala);
    entorno.insert(QStringLiteral("STATION_REPORT_PDF_DIR"),
                   carpeta + QStringLiteral("/etiquetas"));
    const QString informe = carpeta + QStringLiteral("/arranque.txt");

    // The suite's command line, signed in as the demo's operator (the password names the
    // database); the mode word last.
    const auto linea = [](const char* modo) {
        return QStringLiteral("@Server=sqlite;@DbName=planta;@Usuario=operador;@UsuarioLogeado="
                              "operador;@Password=planta;@Caja=1;@ParametroAdicional=%1")
            .arg(QLatin1String(modo));
    };
    const QString programa = construido(QStringLiteral("../estacion"));
    const Caso secundario{"the station in secondary packing",
                          programa,
                          {linea("S")},
                          QStringLiteral("frmEmpaque2024")};
    const Caso primario{"the station in primary packing (the species question)",
                        programa,
                        {linea("")},
                        QStringLiteral("lookup::Lib_FrmCons3")};
    const Caso piso{"floor",
                    construido(QStringLiteral("startup_floor_window")),
                    {},
                    QStringLiteral("QMainWindow")};

    QProcessEnvironment fuera = entorno;
    fuera.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    comparar("offscreen", secundario, piso, fuera, informe, rondas);
    comparar("offscreen", primario, piso, fuera, informe, rondas);

    // One X server for every start on X: its display number written on the descriptor named.
    Servicio x(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")},
               "\n");
    QProcessEnvironment enX = entorno;
    enX.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    enX.insert(QStringLiteral("DISPLAY"),
               QStringLiteral(":") + QString::fromLatin1(x.salida().trimmed()));
    comparar("Xvfb", secundario, piso, enX, informe, rondas);
    comparar("Xvfb", primario, piso, enX, informe, rondas);
    return 0;
}
