// The station tests' plant: a fresh embedded database made from the suite's schema, gDB opened
// on it for an administrator (the model's tests stop there), a station window to drive, and its
// labels printed to PDF.
#pragma once

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_cls_cons3.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_inicio.h"
#include "platform/ado/embedded_schema.h"
#include "platform/grid/flex_grid.h"
#include "platform/report/engine.h"
#include "platform/sqlite/batch.h"
#include "support/fake_scale.h"
#include "support/support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace estaciontest
{

// The suite's schema made once per build of the test program, in a file under the build
// folder named by the schema's text and the program's build: every test's fresh database
// starts as a copy of it, instead of translating and running the schema again in each test's
// process. The first process of a build makes it in a folder of its own and moves it in whole,
// so that no process ever copies a half-made file.
inline QString esquemaCreado()
{
    static const QString archivo = [] {
        const QString carpeta = QStringLiteral(STATION_BINARY_DIR "/esquemas-de-prueba");
        QDir().mkpath(carpeta);
        QFile esquema(QStringLiteral(STATION_SOURCE_DIR "/db/schema.sql"));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (esquema.open(QIODevice::ReadOnly))
            hash.addData(esquema.readAll());
        hash.addData(QByteArray::number(
            QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toMSecsSinceEpoch()));
        const QString nombre =
            QStringLiteral("planta-") + hash.result().toHex() + QStringLiteral(".db");
        const QString destino = QDir(carpeta).filePath(nombre);
        if (QFileInfo::exists(destino))
            return destino;
        QTemporaryDir hecha(QDir(carpeta).filePath(QStringLiteral("hacer-XXXXXX")));
        ado::Connection cn;
        cn.setCreateDatabase(true);
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =planta;UId=sa;Pwd=x;")
                    .arg(hecha.path()));
        QString error;
        if (!ado::createSchemaIfEmpty(cn, &error))
            ADD_FAILURE() << "the schema: " << error.toStdString();
        const QString creada = cn.databaseFile();
        cn.Close();
        // Another process may have moved its own in meanwhile: either is the same schema.
        if (QFile::rename(creada, destino)) {
            for (const QString& vieja : QDir(carpeta).entryList({QStringLiteral("planta-*.db")}))
                if (vieja != nombre)
                    QFile::remove(QDir(carpeta).filePath(vieja));
        }
        return destino;
    }();
    return archivo;
}

// The Argentine regional settings (the decimal comma) while it lives, as the plant's stations
// run.
struct RegionArgentina {
    RegionArgentina() { lang::Regional::setForTests(lang::Regional::esAR()); }
    ~RegionArgentina() { lang::Regional::setForTests(std::nullopt); }
    RegionArgentina(const RegionArgentina&) = delete;
    RegionArgentina& operator=(const RegionArgentina&) = delete;
};

// Another station's transaction holding the database's write lock while it lives, or until
// soltar(); this station's lock wait is cut to one second meanwhile.
class BloqueoDeOtraEstacion
{
  public:
    BloqueoDeOtraEstacion()
    {
        otra_.Open(core::gDB().gCnn.ConnectionString());
        otra_.Execute(QStringLiteral("BEGIN TRANSACTION"));
        core::gDB().gCnn.setCommandTimeout(1);
    }
    void soltar()
    {
        if (otra_.isInTransaction())
            otra_.Execute(QStringLiteral("COMMIT TRANSACTION"));
    }

  private:
    ado::Connection otra_;
};

// The database and the session, without a window.
class BaseEstacion : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        reiniciar();
        const QString servidor = QStringLiteral("sqlite:") + testsupport::programFolder();
        ASSERT_TRUE(QFile::copy(esquemaCreado(),
                                testsupport::inProgramFolder(QStringLiteral("planta.db"))));
        {
            ado::Connection cn;
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =planta;UId=sa;Pwd=x;")
                        .arg(servidor));
            cn.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) "
                                      "VALUES ('ana', 'EMPAQUE', 1)"));
        }
        core::sesion().gUsuarioSesion = QStringLiteral("ana");
        core::DB_Dll& db = core::gDB();
        db.gServidor = servidor;
        db.gDBName = QStringLiteral("planta");
        db.gUsuario = QStringLiteral("sa");
        db.gUserPassWord = QStringLiteral("clave");
        db.OpenServerADODB();
        ASSERT_TRUE(db.gOpenFlag);
        // The test's database is thrown away after it: its commits need not wait for the disk.
        sqlite::Step sinEspera;
        sinEspera.sql = QStringLiteral("PRAGMA synchronous = OFF");
        db.gCnn.executeSteps({sinEspera});
        // The look-up service reads the same database.
        lookup::setFuenteDatos(std::make_unique<lookup::FuenteDB>(db));
    }
    void TearDown() override { reiniciar(); }
    static void reiniciar()
    {
        lookup::reiniciarConsultas();
        lookup::setFuenteDatos(nullptr);
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }

    // The boxes written, of every order.
    static int cajas() { return valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE").toInt(); }
    static bool enTransaccion() { return core::gDB().gCnn.isInTransaction(); }

    // Runs a statement in SQL Server's dialect on gDB's connection.
    static void sql(const char* sentencia)
    {
        core::gDB().gCnn.Execute(QString::fromUtf8(sentencia));
    }
    static QVariant valor(const char* consulta)
    {
        return core::gDB().gCnn.Execute(QString::fromUtf8(consulta)).rows.value(0).value(0);
    }
    // The first row a query gives, its columns by name in capitals; empty when there is none.
    static QVariantMap primeraFila(const QString& consulta)
    {
        const ado::QueryResult r = core::gDB().gCnn.Execute(consulta);
        QVariantMap fila;
        for (int i = 0; i < r.columns.size() && !r.rows.isEmpty(); ++i)
            fila.insert(r.columns[i].name.toUpper(), r.rows[0][i]);
        return fila;
    }
    // Columns of one box row; empty when the box is not there.
    static QVariantMap filaCaja(int id)
    {
        return primeraFila(
            QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE ID = %1").arg(id));
    }

    static void articulo(const char* codigo, const char* descripcion, const char* tipo,
                         const char* rubro)
    {
        sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) "
                           "VALUES ('%1', '%2', '%3', '%4')")
                .arg(QString::fromUtf8(codigo), QString::fromUtf8(descripcion),
                     QString::fromUtf8(tipo), QString::fromUtf8(rubro))
                .toUtf8()
                .constData());
    }
};

// The plant with a station window to drive.
class Planta : public BaseEstacion
{
  protected:
    // The station started without the suite's start-up, the decimal comma, and its port the
    // simulated scale's.
    static void usarBalanzaSimulada(const testsupport::FakeScale& balanza)
    {
        estacion::setInicioAplicacion(nullptr);
        lang::Regional::setForTests(lang::Regional::esAR());
        ASSERT_TRUE(balanza.ready());
        qputenv("STATION_COM1", balanza.device().toLocal8Bit());
    }
    void SetUp() override
    {
        BaseEstacion::SetUp();
        if (HasFatalFailure())
            return;
        w = std::make_unique<frmEmpaque2024>();
    }
    void TearDown() override
    {
        w.reset();
        BaseEstacion::TearDown();
        // A test's simulated scale goes with it.
        qunsetenv("STATION_COM1");
    }

    QLineEdit* campo(int indice) const { return w->txtFields[indice]; }
    QString celda(int fila, int columna) const { return w->MSFlexGrid5->TextMatrix(fila, columna); }
    // The codes of the piece list's entries, in order.
    QStringList listados() const
    {
        QStringList codigos;
        for (int i = 0; i < w->ListVTropas->topLevelItemCount(); ++i)
            codigos << w->ListVTropas->topLevelItem(i)->text(6);
        return codigos;
    }

    // The report layouts installed in "reports" in the program folder, as the installation
    // leaves them; the window's labels printed to PDF files in `pdfs`.
    void instalarEtiquetas()
    {
        const QDir fuente(testsupport::sourcePath(QStringLiteral("reports")));
        const QString destino = testsupport::inProgramFolder(QStringLiteral("reports"));
        QDir().mkpath(destino);
        for (const QString& f : fuente.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fuente.filePath(f), QDir(destino).filePath(f)));
        pdfs = testsupport::inProgramFolder(QStringLiteral("etiquetas"));
        w->motorInforme().setPdfFolder(pdfs);
    }
    // The PDF files printed so far.
    QStringList impresos() const
    {
        QStringList out;
        for (const QString& f : QDir(pdfs).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            out.append(QDir(pdfs).filePath(f));
        return out;
    }
    QString pdfs;

    std::unique_ptr<frmEmpaque2024> w;
};

// The plant with a packing order under way: the cattle cut 1001 of the boning type "1" (kept
// right-aligned in 25 characters, as boxes carry it), order 15 open and loaded, a cattle carcass
// half of lot 321, sheet 7, whose code is "D1", the default weight limits and no label
// printing.
class Empaque : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        if (HasFatalFailure())
            return;
        lang::Regional::setForTests(lang::Regional::esAR());
        sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'TipoDesposte', "
            "'1')");
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, DescripAbrev, CODIGOBARRADUN, "
            "IDTIPO, IDRUBRO) VALUES ('                     1001', 'Bife angosto sin hueso', "
            "'BIFE ANGOSTO', '7791234000012', '   1', '   B')");
        sql("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('NOV', "
            "'NOVILLO', '   B')");
        sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
            "CONTROLADOPOR) VALUES (15, '2026-12-16', 'ana', 'EMPAQUE')");
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (321, 7, 3, 120.5, 119, 'NOV')");
        sql("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
            "FECHA) VALUES (321, 7, 3, 'NOV', 'D', 120.5, '2026-12-10')");
        prepararVentana();
    }
    // The window on order 15, loaded, with the default weight limits and no label printing.
    void prepararVentana()
    {
        w->InicializaListV();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("15"));
        w->modelo().cargar(QStringLiteral("15"));
        w->modelo().fijarLimites(5, 600);
        w->ChkImprimir->setChecked(false);
        w->chkPantalla->setChecked(false);
    }
    void TearDown() override
    {
        w.reset();
        lang::Regional::setForTests(std::nullopt);
        Planta::TearDown();
    }

    // Columns of one box row, by name in capitals; empty when the box is not there.
    static QVariantMap caja(int id) { return filaCaja(id); }
};

// The plant with the report layouts installed, labels printed to PDF and the report
// connection set.
class PlantaEtiquetas : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        if (HasFatalFailure())
            return;
        instalarEtiquetas();
        if (HasFatalFailure())
            return;
        core::sesion().gDsnReportes = QStringLiteral("DSN=planta; UID=informes; PWD=s3creta");
    }
};

} // namespace estaciontest
