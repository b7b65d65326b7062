// Causes that last until someone acts (a full disk, a read-only database, a damaged one), made
// for real on the engine: the first failure shows its box, every later one still tells that
// nothing was written (the window's status line, the routine's answer), a Retry that meets the
// cause again asks again, DMERR.LOG keeps a line per failure, and once the cause is gone the next
// write goes through. A damaged database is named as damaged, with its file, at opening and in
// one table, and nothing more is written to it.
#include "suite_fixture.h"

#include "core/step_runner.h"
#include "core/traduccion_errores.h"
#include "platform/ado/error_map.h"
#include "support/support.h"

#include "platform/ado/embedded_schema.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <sys/mount.h>

namespace
{

using namespace core;

// A small file system of its own (a tmpfs of a few megabytes), where the system lets the test
// mount one (as root); unmounted when the test ends.
class DiscoPequeno
{
  public:
    DiscoPequeno(const QString& carpeta, int megas) : carpeta_(carpeta)
    {
        QDir().mkpath(carpeta);
        const QByteArray opciones = "size=" + QByteArray::number(megas) + "m,mode=0700";
        montado_ = ::mount("tmpfs", QFile::encodeName(carpeta).constData(), "tmpfs", 0,
                           opciones.constData()) == 0;
    }
    ~DiscoPequeno()
    {
        if (montado_)
            ::umount2(QFile::encodeName(carpeta_).constData(), MNT_DETACH);
    }
    bool montado() const { return montado_; }
    // Fills what is left of the disk with a file of its own; false when nothing was written.
    bool llenar() const
    {
        QFile relleno(carpeta_ + QStringLiteral("/relleno"));
        if (!relleno.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bloque(64 * 1024, 'r');
        qint64 escritos = 0;
        for (qint64 n; (n = relleno.write(bloque)) > 0 && relleno.flush();)
            escritos += n;
        return escritos > 0;
    }
    void liberar() const { QFile::remove(carpeta_ + QStringLiteral("/relleno")); }

  private:
    QString carpeta_;
    bool montado_ = false;
};

class CausaPersistente : public suitetest::BaseSuite
{
  protected:
    static QString log()
    {
        return QString::fromLatin1(
            testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("temp/DMERR.LOG"))));
    }
    static QString fila(int n)
    {
        return QStringLiteral("INSERT INTO AUX_ERR (Proceso, Error, Descripcion, Sql) VALUES "
                              "('x', %1, 'd', '%2')")
            .arg(n)
            .arg(QString(4000, u'x'));
    }
    // One write of a routine of the suite: the statement as a step under the common error box.
    // True when it went through (or was passed over), false when the routine was left.
    static bool grabar(int n)
    {
        return runSteps({pasoConFallo([n]() -> std::optional<ErrorInfo> {
                            db().EjecutaConsultaSQL(fila(n));
                            if (db().gCnn.Errors().Count() == 0)
                                return std::nullopt;
                            return infoError(db().gCnn.Errors().Item(0));
                        })},
                        reporterFor(QStringLiteral("Grabar")));
    }
};

// Each lasting cause × each answer to its first box: later failures are told on the status line
// and leave the routine; a failed retry asks again; nothing is written; with the cause gone the
// next write goes through and shows nothing.
TEST_F(CausaPersistente, EachLaterFailureTellsARetryAsksAgainNothingIsWritten)
{
    QMainWindow ventana; // the window in use, with its status line
    ventana.statusBar();
    ventana.show();
    struct Causa {
        const char* nombre;
        std::function<void()> provocar;
        std::function<void()> quitar;
        const char* texto;
    };
    const Causa causas[] = {
        {"disco lleno",
         [] {
             // The engine's page limit: the database may not grow, and rows fill what is left.
             testsupport::llenarDisco();
             for (int i = 0; i < 1000; ++i) {
                 db().EjecutaConsultaSQL(fila(-1));
                 if (db().gCnn.Errors().Count() > 0)
                     break;
             }
             db().gCnn.Errors().Clear();
         },
         [] { testsupport::liberarDisco(); }, "El disco de la base de datos está lleno"},
        {"solo lectura",
         [] { testsupport::pragmaEnSesiones(QStringLiteral("PRAGMA query_only = 1")); },
         [] { testsupport::pragmaEnSesiones(QStringLiteral("PRAGMA query_only = 0")); },
         "La base de datos es de solo lectura"},
    };
    for (const Causa& c : causas) {
        for (const int respuesta : {int(ui::vbRetry), int(ui::vbIgnore), int(ui::vbAbort)}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(respuesta));
            escrituraCorrecta();
            testsupport::dialogs().clear();
            QFile::remove(testsupport::inProgramFolder(QStringLiteral("temp/DMERR.LOG")));
            c.provocar();
            const int antes = cuenta(QStringLiteral("AUX_ERR"));

            // The first failure: its box. A Retry meets the cause again and is asked again.
            testsupport::dialogs().answer(respuesta, QString::fromUtf8(c.texto));
            if (respuesta == ui::vbRetry)
                testsupport::dialogs().answer(ui::vbAbort, QString::fromUtf8(c.texto));
            const bool primera = grabar(1);
            EXPECT_EQ(primera, respuesta == ui::vbIgnore);
            const int cajas = respuesta == ui::vbRetry ? 2 : 1;
            EXPECT_EQ(testsupport::dialogs().shown().size(), cajas);
            EXPECT_TRUE(testsupport::dialogs().statusLines().isEmpty());

            // Later failures: no box, but each one told that nothing was written.
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(grabar(2 + i));
            EXPECT_EQ(testsupport::dialogs().shown().size(), cajas);
            ASSERT_EQ(testsupport::dialogs().statusLines().size(), 3);
            for (const QString& linea : testsupport::dialogs().statusLines()) {
                EXPECT_TRUE(linea.startsWith(QStringLiteral("No se grabó nada. ")));
                EXPECT_TRUE(linea.contains(QString::fromUtf8(c.texto)));
            }
            EXPECT_EQ(ventana.statusBar()->currentMessage(),
                      testsupport::dialogs().statusLines().last());
            EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR")), antes);
            // One line per failure (and one per answered box).
            const QString lineas = log();
            EXPECT_EQ(lineas.count(QStringLiteral("Rutina: - Grabar Mensaje ")), cajas + 3)
                << lineas.toStdString();
            EXPECT_EQ(lineas.count(QStringLiteral("(ya informado: no se grabó)")), 3);

            // The cause gone: the next write goes through, without a box, and the status line
            // no longer says that nothing was written.
            c.quitar();
            EXPECT_TRUE(grabar(9));
            EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR")), antes + 1);
            EXPECT_EQ(testsupport::dialogs().shown().size(), cajas);
            EXPECT_TRUE(ventana.statusBar()->currentMessage().isEmpty())
                << ventana.statusBar()->currentMessage().toStdString();
            ejecutar(QStringLiteral("DELETE FROM AUX_ERR"));
        }
    }
}

// A write that goes through takes off the status line only the notice that nothing was written:
// a text put there since (another notice of the program) stays.
TEST_F(CausaPersistente, AWriteThatGoesThroughLeavesOtherTextsOnTheStatusLine)
{
    QMainWindow ventana;
    ventana.statusBar();
    ventana.show();
    escrituraCorrecta();
    testsupport::pragmaEnSesiones(QStringLiteral("PRAGMA query_only = 1"));
    testsupport::dialogs().answer(ui::vbAbort, QStringLiteral("solo lectura"));
    EXPECT_FALSE(grabar(1));
    EXPECT_FALSE(grabar(2));
    ASSERT_TRUE(ventana.statusBar()->currentMessage().startsWith(u"No se grabó nada. "));
    ui::StatusLine(QStringLiteral("Otro aviso"));
    testsupport::pragmaEnSesiones(QStringLiteral("PRAGMA query_only = 0"));
    EXPECT_TRUE(grabar(3));
    EXPECT_EQ(ventana.statusBar()->currentMessage(), QStringLiteral("Otro aviso"));
}

// A real full disk: the database on a small file system that fills up (where the test cannot
// mount one, the engine's page limit stands in). 20 writes: one box, then 19 answers on the
// status line that nothing was written; no row written; with room again the next write goes in.
TEST_F(CausaPersistente, ARealFullDiskAnswersEveryWriteThatNothingWasWritten)
{
    const QString carpeta = testsupport::inProgramFolder(QStringLiteral("disco"));
    const DiscoPequeno disco(carpeta, 8);
    {
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =lleno;").arg(carpeta));
        QString error;
        ASSERT_TRUE(ado::createSchemaIfEmpty(cn, &error)) << error.toStdString();
    }
    db().gCnn.Close();
    preparar(db(), QStringLiteral("lleno"));
    db().gServidor = QStringLiteral("sqlite:") + carpeta;
    db().OpenServerADODB();
    ASSERT_TRUE(db().gOpenFlag);
    if (disco.montado())
        ASSERT_TRUE(disco.llenar());
    else
        testsupport::llenarDisco();
    // What room is left in the database's pages is taken.
    for (int i = 0; i < 1000; ++i) {
        db().EjecutaConsultaSQL(fila(-1));
        if (db().gCnn.Errors().Count() > 0)
            break;
    }
    ASSERT_GT(db().gCnn.Errors().Count(), 0);
    db().gCnn.Errors().Clear();
    escrituraCorrecta();
    const int antes = cuenta(QStringLiteral("AUX_ERR"));

    testsupport::dialogs().answer(ui::vbAbort,
                                  QStringLiteral("El disco de la base de datos está lleno"));
    constexpr int kEscrituras = 20;
    int dichas = 0;
    for (int i = 0; i < kEscrituras; ++i) {
        const qsizetype cajas = testsupport::dialogs().shown().size();
        const qsizetype lineas = testsupport::dialogs().statusLines().size();
        EXPECT_FALSE(grabar(i));
        const bool enCaja = testsupport::dialogs().shown().size() == cajas + 1;
        const bool enLinea = testsupport::dialogs().statusLines().size() == lineas + 1 &&
                             testsupport::dialogs().statusLines().last().startsWith(
                                 QStringLiteral("No se grabó nada. El disco"));
        dichas += enCaja != enLinea ? 1 : 0;
    }
    EXPECT_EQ(dichas, kEscrituras);
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR")), antes);
    EXPECT_EQ(log().count(QStringLiteral("Rutina: - Grabar Mensaje ")), kEscrituras);

    if (disco.montado())
        disco.liberar();
    else
        testsupport::liberarDisco();
    EXPECT_TRUE(grabar(99));
    EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR")), antes + 1);
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    db().gCnn.Close();
}

// Pages of a copy of a database overwritten: at opening, and in one table only. The damage is
// told by the database's name and file, never as a login or a generic failure, and nothing more
// is sent to it.
TEST_F(CausaPersistente, ADamagedDatabaseIsNamedAsDamagedWithItsFile)
{
    ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Error) VALUES ('x', 1)"));
    for (int i = 0; i < 200; ++i)
        ejecutar(fila(i));
    db().gCnn.Close();
    const QString original = testsupport::inProgramFolder(QStringLiteral("suite.db"));
    // The copies, with the write-ahead log checkpointed into the file first.
    {
        QSqlDatabase cn =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("checkpoint"));
        cn.setDatabaseName(original);
        ASSERT_TRUE(cn.open());
        QSqlQuery(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), cn);
        QSqlQuery(QStringLiteral("PRAGMA journal_mode = DELETE"), cn);
        cn.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("checkpoint"));
    const QByteArray bytes = testsupport::readBytes(original);
    const int pagina = 4096;
    ASSERT_GT(bytes.size(), 20 * pagina);

    // The schema's page (page 1 after its header) overwritten: the database cannot be opened.
    QByteArray enApertura = bytes;
    for (int i = 100; i < pagina; ++i)
        enApertura[i] = char(0x5A);
    testsupport::writeBytes(testsupport::inProgramFolder(QStringLiteral("rota1.db")), enApertura);
    {
        preparar(db(), QStringLiteral("rota1"));
        testsupport::dialogs().answer(ui::vbNo, QStringLiteral("dañada"));
        db().OpenServerADODB();
        EXPECT_FALSE(db().gOpenFlag);
        ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
        const ui::DialogRecord caja = testsupport::dialogs().shown()[0];
        EXPECT_TRUE(caja.prompt.contains(QStringLiteral("La base de datos «rota1»")))
            << caja.prompt.toStdString();
        EXPECT_TRUE(caja.prompt.contains(QStringLiteral("rota1.db")));
        EXPECT_TRUE(caja.prompt.contains(QStringLiteral("está dañada")));
        EXPECT_FALSE(caja.prompt.contains(QStringLiteral("Verifique el Usuario")));
        EXPECT_EQ(caja.title, QStringLiteral("Base de datos dañada"));
    }

    // Only the error table's pages overwritten: the database opens; the table is told damaged.
    testsupport::dialogs().clear();
    QByteArray enTabla = bytes;
    const QString copia = testsupport::inProgramFolder(QStringLiteral("rota2.db"));
    testsupport::writeBytes(copia, enTabla);
    int raiz = 0;
    {
        QSqlDatabase cn =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raiz"));
        cn.setDatabaseName(copia);
        ASSERT_TRUE(cn.open());
        QSqlQuery q(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'AUX_ERR'"),
                    cn);
        ASSERT_TRUE(q.next());
        raiz = q.value(0).toInt();
        cn.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raiz"));
    ASSERT_GT(raiz, 1);
    for (int i = 0; i < pagina; ++i)
        enTabla[(raiz - 1) * pagina + i] = char(0xA5);
    testsupport::writeBytes(copia, enTabla);
    preparar(db(), QStringLiteral("rota2"));
    db().OpenServerADODB();
    ASSERT_TRUE(db().gOpenFlag);
    escrituraCorrecta();
    testsupport::dialogs().answer(ui::vbAbort, QStringLiteral("dañada"));
    EXPECT_FALSE(grabar(1));
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    const ui::DialogRecord caja = testsupport::dialogs().shown()[0];
    EXPECT_TRUE(caja.prompt.contains(QStringLiteral("La base de datos «rota2»")))
        << caja.prompt.toStdString();
    EXPECT_TRUE(caja.prompt.contains(QStringLiteral("rota2.db")));
    EXPECT_TRUE(caja.prompt.contains(QStringLiteral("Llame al responsable de sistemas")));
    EXPECT_FALSE(caja.prompt.contains(QStringLiteral("Falló la operación")));
    EXPECT_TRUE(log().contains(QStringLiteral("malformed"))) << log().toStdString();
    // Nothing more reaches the damaged file, not even a table that is sound.
    const QByteArray antes = testsupport::readBytes(copia);
    db().EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                           "('X2', '1')"));
    ASSERT_GT(db().gCnn.Errors().Count(), 0);
    EXPECT_TRUE(db().gCnn.Errors().Item(0).Description.contains(QStringLiteral("está dañada")));
    EXPECT_EQ(testsupport::readBytes(copia), antes);
}

} // namespace
