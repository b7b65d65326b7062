// The station tests' fixture: a fresh embedded database made from the suite's schema, gDB opened
// on it for an administrator (the model's tests stop there), a station window to drive, its
// labels printed to PDF, the simulated scale on its port, and the plants the tests start from.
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
#include "platform/serial/scale_reader.h"
#include "platform/sqlite/batch.h"
#include "platform/ui/twips.h"
#include "station_species_menu.h"
#include "support/connection_faults.h"
#include "support/esquema_planta.h"
#include "support/fake_scale.h"
#include "support/servidor_sql.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace estaciontest
{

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

// Answers every box from the test's script, after running an action once, as an operator
// who clicks about while a message is shown.
class ConAccion : public ui::DialogService
{
  public:
    explicit ConAccion(std::function<void()> accion) : accion_(std::move(accion)) {}
    int msgBox(const QString& prompt, int style, const QString& title) override
    {
        if (accion_)
            std::exchange(accion_, nullptr)();
        return testsupport::dialogs().msgBox(prompt, style, title);
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override
    {
        return testsupport::dialogs().inputBox(p, t, d);
    }
    std::optional<QString> chooseFile(const ui::FileRequest& r) override
    {
        return testsupport::dialogs().chooseFile(r);
    }
    std::optional<QDate> chooseDate(const QString& t, const QDate& d) override
    {
        return testsupport::dialogs().chooseDate(t, d);
    }
    void statusLine(const QString& text) override { testsupport::dialogs().statusLine(text); }

  private:
    std::function<void()> accion_;
};

// While it lives, every box is answered by `responder` and kept in the order shown; the test's
// scripted dialogs answer again after it.
class Respuestas
{
  public:
    using Responder = std::function<int(const ui::DialogRecord&)>;

    explicit Respuestas(Responder responder)
        : previo_(ui::setDialogService(std::make_unique<Servicio>(std::move(responder), vistas_)))
    {
    }
    ~Respuestas() { ui::setDialogService(std::move(previo_)); }
    Respuestas(const Respuestas&) = delete;
    Respuestas& operator=(const Respuestas&) = delete;

    // The operator who gives up on a database another station holds: "Cancelar" at the wait,
    // "Anular" at an error box, "Si" at a question.
    static int desistir(const ui::DialogRecord& caja)
    {
        switch (caja.style & 7) {
        case ui::vbRetryCancel:
            return ui::vbCancel;
        case ui::vbAbortRetryIgnore:
            return ui::vbAbort;
        case ui::vbYesNo:
            return ui::vbYes;
        default:
            return ui::vbOK;
        }
    }

    const QList<ui::DialogRecord>& vistas() const { return vistas_; }
    // How many times the busy database's question was asked.
    qsizetype preguntasDeBaseOcupada() const
    {
        return std::count_if(vistas_.cbegin(), vistas_.cend(), [](const ui::DialogRecord& c) {
            return c.title == core::kTituloBaseOcupada;
        });
    }
    // Whether the station's own error box told a failure whose text holds `texto`: the step
    // runner's box is titled by the failing component alone, where the layers below it add the
    // routine that met the failure.
    bool avisoDeLaEstacion(const QString& texto) const
    {
        return std::any_of(vistas_.cbegin(), vistas_.cend(), [&](const ui::DialogRecord& c) {
            return (c.style & 7) == ui::vbAbortRetryIgnore &&
                   !c.title.contains(QStringLiteral(" - ")) && c.prompt.contains(texto);
        });
    }

  private:
    class Servicio : public ui::DialogService
    {
      public:
        Servicio(Responder responder, QList<ui::DialogRecord>& vistas)
            : responder_(std::move(responder)), vistas_(vistas)
        {
        }
        int msgBox(const QString& prompt, int style, const QString& title) override
        {
            vistas_.append({ui::DialogRecord::Message, prompt, title, style, {}});
            return responder_(vistas_.last());
        }
        std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
        {
            return std::nullopt;
        }
        std::optional<QString> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
        std::optional<QDate> chooseDate(const QString&, const QDate&) override
        {
            return std::nullopt;
        }

      private:
        Responder responder_;
        QList<ui::DialogRecord>& vistas_;
    };

    QList<ui::DialogRecord> vistas_;
    std::unique_ptr<ui::DialogService> previo_;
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

    // Another station holds the database until it lets go: every statement of this one fails
    // meanwhile as a lock that outlasted the wait.
    static void otraEstacionTomaLaBase()
    {
        ado::faults::injectStatementErrors(core::gDB().gCnn, QList<long>(1000, ado::kLockTimeout));
    }
    static void otraEstacionSueltaLaBase()
    {
        ado::faults::injectStatementErrors(core::gDB().gCnn, {});
    }

    // The program's listener of scans holds no key any more and no scan waits: the keys typed
    // reached their controls, or were taken as a scan. A person's last key reaches its control
    // once no scanner's next key can come.
    static void esperarTeclas()
    {
        const estacion::EscuchaEscaneos* e = estacion::EscuchaEscaneos::instancia();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !e || (!e->retiene() && !e->pendientes()); }, 20000));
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
        return estaciontest::primeraFila(core::gDB().gCnn, consulta);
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
        sql(estaciontest::altaArticulo(codigo, descripcion, tipo, rubro).toUtf8().constData());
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
        w.reset(); // the port closes before the scale goes
        lang::Regional::setForTests(std::nullopt);
        BaseEstacion::TearDown();
        // A test's simulated scale goes with it.
        qunsetenv("STATION_COM1");
    }

    // The window shown and active, as keys and mnemonics reach only the active window.
    void mostrarActiva()
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // The piece code in its field and "Cargar", as the operator identifies a piece.
    void identificar(const QString& codigo)
    {
        campo(frmEmpaque2024::kPieza)->setText(codigo);
        w->CmdCargar_Click();
    }

    QLineEdit* campo(int indice) const { return w->txtFields[indice]; }
    QString celda(int fila, int columna) const { return w->MSFlexGrid5->TextMatrix(fila, columna); }
    // Clicks a cell of the box grid.
    void clicEnCelda(int fila, int columna, bool doble = false)
    {
        platform::FlexGrid* g = w->MSFlexGrid5;
        int x = 4;
        for (int c = 0; c < columna; ++c)
            x += g->ColWidth(c) / platform::kTwipsPerPixel;
        int y = 4;
        for (int r = 0; r < fila; ++r)
            y += g->RowHeight(r) / platform::kTwipsPerPixel;
        const QPoint p(x, y);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        if (doble)
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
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
    // The window on order 15, loaded, its box grid set up, with the default weight limits and no
    // label printing.
    void prepararVentana()
    {
        w->InicializaListV();
        w->inicializaGrid();
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("15"));
        w->modelo().cargar(15);
        w->modelo().fijarLimites(5, 600);
        w->ChkImprimir->setChecked(false);
        w->chkPantalla->setChecked(false);
    }

    // gDB opened again on a TDS stand-in serving the fixture's database, and the window made
    // anew on it and prepared; nothing when the stand-in cannot listen.
    std::unique_ptr<testsupport::TdsStandIn> ventanaEnStandIn()
    {
        w.reset();
        auto standin = testsupport::reabrirEnStandIn(QStringLiteral("planta"));
        if (!standin)
            return nullptr;
        w = std::make_unique<frmEmpaque2024>();
        prepararVentana();
        return standin;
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

// One of the plants above with the simulated scale on the station's port: the station started
// without the suite's start-up and with the decimal comma, as the plant's stations run.
template <class PlantaBase> class ConBalanzaSimulada : public PlantaBase
{
  protected:
    void SetUp() override
    {
        PlantaBase::SetUp();
        if (this->HasFatalFailure())
            return;
        Planta::usarBalanzaSimulada(balanza);
    }

    platform::serial::ScaleReader* lectorDeBalanza() const
    {
        return this->w->template findChild<platform::serial::ScaleReader*>();
    }
    // "&PESAR" clicked with the scale answering this weight in tenths of a kilo.
    void pesar(int decimas)
    {
        pedirPeso(decimas, [this] { this->w->CMdPesar->click(); });
    }
    // Alt+P from whatever has the focus, the scale answering with this weight in tenths.
    void altP(int decimas)
    {
        pedirPeso(decimas,
                  [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier); });
    }

    testsupport::FakeScale balanza;

  private:
    void pedirPeso(int decimas, const std::function<void()>& pedir)
    {
        ASSERT_TRUE(balanza.command(QStringLiteral("weight %1").arg(decimas)));
        platform::serial::ScaleReader* l = lectorDeBalanza();
        ASSERT_NE(l, nullptr);
        QSignalSpy tramas(l, &platform::serial::ScaleReader::frameReceived);
        pedir();
        ASSERT_TRUE(tramas.wait(testsupport::FakeScale::waitMs));
    }
};

// The sheep cut-list entry of the carcass in six cuts.
inline const QString kSeisCortes = QStringLiteral("CARCASA OVINA CONGELADA EN 6 CORTES");

// The station's road as the program starts it, on a plant with cattle and sheep: lot 101 (sheet
// 1) has a free half "D1"; lot 102 (sheet 2) a half "D2" taken by order 1 and a free one "D4";
// lot 201 (sheet 2) a free sheep half "D3"; the cattle quarter "C1" (lot 101) is free. Order 5 is
// open; the scale is in use and simulated; labels print to PDF. Driven offscreen by the
// operator's keys and clicks.
class Camino : public ConBalanzaSimulada<PlantaEtiquetas>
{
  protected:
    void SetUp() override
    {
        ConBalanzaSimulada::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* fila :
             {"INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
              "'TipoDesposte', 'DES')",
              "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
              "'UsaBalanzaMenudencias', 'SI')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('LOMO', 'LOMO VACUNO', ' DES', '   B')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('BIFE', 'BIFE ANGOSTO', ' DES', '   B')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('6C', 'CARCASA OVINA CONGELADA EN 6 CORTES', ' DES', '   O')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDTIPO, IDRUBRO) VALUES "
              "('COC', 'CUARTO CENTRAL OVINO', ' DES', '   O')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('NOV', "
              "'NOVILLO', '   B')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('COR', "
              "'CORDERO', '   O')",
              "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('CTRA', "
              "'CUARTO TRASERO VACUNO', '   B')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (101, 1, 1, 128.5, 126, 'NOV')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (102, 2, 1, 112, 111.5, 'NOV')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (201, 2, 1, 9.5, 9.4, 'COR')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA) VALUES (101, 1, 1, 'NOV', 'D', 128.5, '2026-12-14')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA, NROREMITO, TC) VALUES (102, 2, 1, 'NOV', 'D', 112, '2026-12-15', '1', 'EMP')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA) VALUES (201, 2, 1, 'COR', 'D', 9.5, '2026-12-15')",
              "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
              "CONTROLADOPOR) VALUES (5, '2026-12-16', 'ana', 'EMPAQUE')",
              "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
              "CATEGORIA) VALUES (102, 2, 2, 115.5, 114, 'NOV')",
              "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
              "FECHA) VALUES (102, 2, 2, 'NOV', 'D', 115.5, '2026-12-15')",
              "INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, IDARTICULO, "
              "FechaElaboracion) VALUES (101, 1, 1, 68.5, 'CTRA', '2026-12-15')"})
            sql(fila);
    }

    // The station started in primary packing with the species answered, shown and active.
    void arrancar(int especie, const char* modo = "")
    {
        core::sesion().gParametroAdicional = QString::fromUtf8(modo);
        menu.fila = especie;
        w->Form_Load();
        menu.fila = -1;
        w->ChkImprimir->setChecked(true);
        mostrarActiva();
    }

    QLineEdit* foco() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    bool enfocado(int indice) const
    {
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == campo(indice); }, 2000);
    }
    // Types into the field and presses Enter, as the operator does.
    void teclear(int indice, const QString& texto)
    {
        QLineEdit* c = campo(indice);
        c->setFocus();
        c->selectAll();
        QTest::keyClicks(c, texto);
        QTest::keyClick(c, Qt::Key_Return);
    }
    // The text of the label PDFs printed since the last call.
    QStringList etiquetasNuevas()
    {
        QStringList textos;
        for (const QString& pdf : impresos()) {
            if (vistos_.contains(pdf))
                continue;
            vistos_ << pdf;
            textos << testsupport::runProgram(QStringLiteral("pdftotext"),
                                              {pdf, QStringLiteral("-")});
        }
        return textos;
    }
    static QVariantMap ultimaCaja()
    {
        return primeraFila(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE ORDER BY ID DESC"));
    }
    // One box of the piece: product, one piece, the scale's weight and "Confirma Pesada".
    void empacar(const QString& producto, int decimas)
    {
        teclear(frmEmpaque2024::kCategoria, producto);
        teclear(frmEmpaque2024::kPiezas, QStringLiteral("1"));
        pesar(decimas);
        w->CmdAgregar->click();
    }

    estaciontest::MenuEspecie menu;

  private:
    QStringList vistos_;
};

} // namespace estaciontest
