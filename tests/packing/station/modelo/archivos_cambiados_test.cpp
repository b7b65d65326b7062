// The database's files changed under a station that is packing: its journal deleted, a copy moved
// over it (made with VACUUM INTO, or page for page), the file replaced by a folder or by garbage.
// The station runs in a process of its own, which is killed once it has tried its boxes; the
// files are read afterwards, as a station started again would find them. No box is reported
// written after the change, each refusal is the file's changed database as the box's write met
// it, and no box reported written is lost: what the file the station opened held stays in it,
// and the journal it leaves behind is never laid over the file now at the path.
#include "planta_modelo.h"
#include "platform/folders.h"
#include "support/workers.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>

namespace
{

using estaciontest::PlantaModelo;

// The changes an administrator makes under a running station.
const char* const kDiarioBorrado = "diario-borrado";
const char* const kCopiaVacuum = "copia-vacuum";
const char* const kCopiaPaginas = "copia-paginas";
const char* const kCarpeta = "carpeta";
const char* const kBasura = "basura";

// Where the database file is moved aside before a folder or garbage takes its place.
const QString kApartada = QStringLiteral("planta-apartada");

bool mover(const QString& desde, const QString& hasta)
{
    std::error_code fallo;
    std::filesystem::rename(QFile::encodeName(desde).toStdString(),
                            QFile::encodeName(hasta).toStdString(), fallo);
    return !fallo;
}

// A copy of the open database made by a second connection of the station's process: a new file
// (VACUUM INTO), or the same pages (the engine's backup).
bool copiar(const QString& copia, bool paginas)
{
    ado::Connection otra;
    otra.Open(estaciontest::conexion().ConnectionString());
    if (!paginas) {
        sqlite::Step vacuum;
        vacuum.sql = QStringLiteral("VACUUM INTO '%1'").arg(copia);
        otra.executeSteps({vacuum});
        return QFileInfo::exists(copia);
    }
    sqlite3* destino = nullptr;
    bool hecha = sqlite3_open(QFile::encodeName(copia).constData(), &destino) == SQLITE_OK;
    if (sqlite3_backup* b =
            hecha ? sqlite3_backup_init(destino, "main", otra.sqliteHandle(), "main") : nullptr) {
        hecha = sqlite3_backup_step(b, -1) == SQLITE_DONE;
        sqlite3_backup_finish(b);
    }
    sqlite3_close(destino);
    return hecha;
}

// The change made, with `planta` the database file.
bool cambiar(const QString& cambio, const QString& planta, const QString& copia)
{
    const QString apartada = QFileInfo(planta).dir().filePath(kApartada + QStringLiteral(".db"));
    if (cambio == QLatin1String(kDiarioBorrado))
        return QFile::remove(planta + QStringLiteral("-wal"));
    if (cambio == QLatin1String(kCopiaVacuum) || cambio == QLatin1String(kCopiaPaginas))
        return mover(copia, planta);
    if (!mover(planta, apartada))
        return false;
    if (cambio == QLatin1String(kCarpeta))
        return QDir().mkdir(planta);
    QFile basura(planta);
    return basura.open(QIODevice::WriteOnly) && basura.write(QByteArray(64 * 1024, '\x5a')) > 0;
}

} // namespace

// A station of its own process packing into order 5 (args: the program folder, the change, the
// boxes before a copy is made, the boxes between the copy and the change, the boxes after it).
// One line per box: "escrita ID", or "rechazada", the routine whose write met the failure and
// its text as the operator is told it; "cambio" where the change was made. Then it is killed.
STATION_WORKER(estacionBajoCambio)
{
    const QString carpeta = args.value(0);
    const QString cambio = args.value(1);
    const int antes = args.value(2).toInt();
    const int entre = args.value(3).toInt();
    const int despues = args.value(4).toInt();
    platform::setProgramFolder(carpeta);
    lang::Regional::setForTests(lang::Regional::esAR());
    core::sesion().gUsuarioSesion = QStringLiteral("ana");
    estaciontest::conexionDePrueba() = std::make_unique<ado::Connection>();
    try {
        estaciontest::conexion().Open(estaciontest::textoPlanta(carpeta));
    } catch (const ado::ComError&) {
        return 4;
    }
    core::PuertoConexion puerto(estaciontest::conexion());
    core::instalarPuertoDatos(&puerto);
    estacion::Modelo m;
    m.fijarLimites(5, 600);
    m.elegirEspecie(estacion::Especie::Bovina);
    m.cargar(5);
    if (!m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto())
        return 5;
    const auto cajas = [&](int cuantas) {
        for (int i = 0; i < cuantas; ++i) {
            m.teclearKilos(estacion::leerKilos(QStringLiteral("20")));
            const estacion::Resultado r =
                m.confirmar({QStringLiteral("LOMO"), estacion::leerPiezas(QStringLiteral("1")),
                             false, false, estacion::leerPedido(QStringLiteral("5"))});
            const QString linea = r.acepto() ? QStringLiteral("escrita %1").arg(r.idCaja)
                                  : r.falla  ? QStringLiteral("rechazada %1 %2")
                                                  .arg(r.falla->rutina, core::textoDe(*r.falla))
                                            : QStringLiteral("rechazada ") + r.mensaje;
            std::printf("%s\n", linea.simplified().toUtf8().constData());
        }
    };
    const QString planta = estaciontest::conexion().databaseFile();
    const QString copia = QDir(carpeta).filePath(QStringLiteral("copia.db"));
    cajas(antes);
    if ((cambio == QLatin1String(kCopiaVacuum) || cambio == QLatin1String(kCopiaPaginas)) &&
        !copiar(copia, cambio == QLatin1String(kCopiaPaginas)))
        return 6;
    cajas(entre);
    if (!cambiar(cambio, planta, copia))
        return 7;
    std::printf("cambio\n");
    cajas(despues);
    testsupport::endByKill();
}

namespace
{

class ArchivosCambiados : public PlantaModelo
{
  protected:
    // What a station started again finds in the database `nombre` of `carpeta`: whether the file
    // opens as a sound database, and the boxes of order 5.
    struct Hallado {
        bool sana = false;
        QSet<qint32> cajas;
    };
    static Hallado hallar(const QString& carpeta, const QString& nombre)
    {
        Hallado h;
        try {
            ado::Connection cn;
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;")
                        .arg(carpeta, nombre));
            sqlite::Step verificar;
            verificar.sql = QStringLiteral("PRAGMA integrity_check");
            const ado::QueryResult r = cn.executeSteps({verificar});
            h.sana = r.rows.size() == 1 && r.rows[0].value(0).toString() == QLatin1String("ok");
            for (const auto& fila :
                 cn.Execute(QStringLiteral("SELECT ID FROM V_MV_TROPA_EMPAQUE WHERE "
                                           "IDPREPARACION = 5"))
                     .rows)
                h.cajas.insert(fila.value(0).toInt());
        } catch (const ado::ComError& e) {
            h.sana = false;
            std::fprintf(stderr, "%s: %s\n", qPrintable(nombre), e.what());
        }
        return h;
    }
};

// Each change, made after boxes were written (and, for a restore, after its copy was made and
// more boxes written): every box after it is refused, the first telling that the database file
// changed and naming it, the next ones that nothing was written; after the kill the database at
// the path is sound, a restore holds what its copy held, and the file the station opened holds
// every box it reported written.
TEST_F(ArchivosCambiados, NoBoxIsReportedWrittenAfterTheChangeAndNoneReportedIsLost)
{
    struct Caso {
        const char* cambio;
        int entre;            // boxes written between the copy and its restore
        bool restaurada;      // the path holds the copy: the boxes written before it was made
        const char* conTodas; // the database that holds every box reported written
    };
    const Caso casos[] = {
        {kDiarioBorrado, 0, false, "planta"},   {kCopiaVacuum, 2, true, nullptr},
        {kCopiaPaginas, 2, true, nullptr},      {kCarpeta, 0, false, "planta-apartada"},
        {kBasura, 0, false, "planta-apartada"},
    };
    estaciontest::conexion().Close(); // the seeded plant checkpointed into its file
    const QString semilla = testsupport::inProgramFolder(QStringLiteral("planta.db"));
    constexpr int kAntes = 3;
    constexpr int kDespues = 3;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cambio);
        const QString carpeta = testsupport::inProgramFolder(QString::fromLatin1(c.cambio));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString planta = QDir(carpeta).filePath(QStringLiteral("planta.db"));
        ASSERT_TRUE(QFile::copy(semilla, planta));

        const QStringList lineas =
            testsupport::runWorkerToItsKill("estacionBajoCambio",
                                            {carpeta, QString::fromLatin1(c.cambio),
                                             QString::number(kAntes), QString::number(c.entre),
                                             QString::number(kDespues)})
                .split(u'\n', Qt::SkipEmptyParts);
        const qsizetype cambio = lineas.indexOf(QStringLiteral("cambio"));
        ASSERT_EQ(cambio, kAntes + c.entre) << lineas.join(u'\n').toStdString();
        ASSERT_EQ(lineas.size(), cambio + 1 + kDespues) << lineas.join(u'\n').toStdString();
        QList<qint32> escritas;
        for (qsizetype i = 0; i < cambio; ++i) {
            ASSERT_TRUE(lineas[i].startsWith(u"escrita ")) << lineas[i].toStdString();
            escritas.append(lineas[i].mid(8).toInt());
        }
        // After the change: every box refused, the box's write meeting the changed file,
        // named with its path (the window tells it once, then on its status line).
        for (qsizetype i = cambio + 1; i < lineas.size(); ++i) {
            EXPECT_TRUE(lineas[i].startsWith(
                QStringLiteral("rechazada CmdAgregar_Click El archivo de la base de datos "
                               "«planta» (") +
                planta + QStringLiteral(") fue cambiado")))
                << lineas[i].toStdString();
            EXPECT_TRUE(lineas[i].contains(u"Llame al responsable de sistemas"))
                << lineas[i].toStdString();
        }

        if (c.restaurada) {
            const Hallado enLaRuta = hallar(carpeta, QStringLiteral("planta"));
            EXPECT_TRUE(enLaRuta.sana);
            EXPECT_EQ(enLaRuta.cajas, QSet<qint32>(escritas.cbegin(), escritas.cbegin() + kAntes));
        } else {
            const Hallado conTodas = hallar(carpeta, QString::fromLatin1(c.conTodas));
            EXPECT_TRUE(conTodas.sana);
            EXPECT_EQ(conTodas.cajas, QSet<qint32>(escritas.cbegin(), escritas.cend()));
        }
    }
}

} // namespace
