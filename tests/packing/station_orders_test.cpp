// The station window started in each mode against a fresh plant, and the production order's
// life on it: the order opened at start, new orders and their headers, opening, finishing and
// the order's state on screen, the limits and options read at start and stored at shutdown.
#include "demo_plant.h"
#include "station_grid_fixture.h"
#include "station_species_menu.h"
#include "support/sesion_iniciada.h"

#include "lookup/lib_frm_cons3.h"
#include "lookup/lista_consulta.h"
#include "packing/station/station_inicio.h"
#include "platform/grid/flex_grid.h"
#include "platform/serial/mscomm.h"
#include "platform/serial_fake_scale.h"
#include "platform/ui/exit_service.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

using estaciontest::Planta;

using estaciontest::kBovino;
using estaciontest::kOvino;
using estaciontest::MenuEspecie;

// Order tests share one window, `w`, and one scripted species menu. A test writes rows with
// `sql()` and the helpers below, runs `Form_Load` through `cargar()`, then calls the click
// handlers directly and compares both the widgets and the stored rows. Rows meant to affect the
// start must therefore be written before `cargar()`.
class Pedidos : public Planta
{
  protected:
    void SetUp() override
    {
        Planta::SetUp();
        // The start-up routine is a program-wide setting that `Form_Load` runs. Clearing it here
        // keeps a routine installed by an earlier test, such as the one that ends the program,
        // from running in this test's start.
        estacion::setInicioAplicacion(nullptr);
    }
    void TearDown() override
    {
        Planta::TearDown();
        // The environment belongs to the whole process, so a port name set by the scale test would
        // otherwise reach the windows of later tests. Unsetting a variable that was not set does
        // no harm.
        qunsetenv("STATION_COM1");
    }

    // Starts the window in the mode of the word, answering species menus with `especie` from
    // then on. Returns how many species menus the start showed.
    int cargar(const char* modo, int especie = kBovino)
    {
        // `Form_Load` takes the mode from the session, so the word has to be in place before the
        // call.
        core::sesion().gParametroAdicional = QString::fromUtf8(modo);
        menu.fila = especie;
        // `menu.veces` keeps counting for the whole test, across windows too. The difference from
        // this earlier value is what belongs to this start alone.
        const int antes = menu.veces;
        w->Form_Load();
        return menu.veces - antes;
    }

    // Writes an order header directly, without the window. A null `finalizacion` stores NULL,
    // which is an open order; a date is quoted here and finishes it. The texts go into the
    // statement as they are, so they must hold no quote. The default "EMPAQUE" is what a new
    // order's header holds and tells no species.
    static void cabecera(int pedido, const char* finalizacion = nullptr,
                         const char* controladoPor = "EMPAQUE")
    {
        sql(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, "
                           "USUARIO, CONTROLADOPOR, FECHA_FINALIZACION) VALUES (%1, "
                           "'20261201 07:00:00', 'ana', '%2', %3)")
                .arg(pedido)
                .arg(QString::fromUtf8(controladoPor))
                .arg(finalizacion ? QStringLiteral("'%1'").arg(QString::fromUtf8(finalizacion))
                                  : QStringLiteral("NULL"))
                .toUtf8()
                .constData());
    }
    // Order 3, open, holding a cattle half of lot 101 and one box.
    static void pedidoConPiezaYCaja()
    {
        // The half belongs to the order through NROREMITO '3' with TC 'EMP', and the box through
        // IDPREPARACION 3. The ROMANEO row shares lot 101, sheet 1 and sequence 1 with the half.
        // The box's date, 15 December, is the one the window shows once the order is open.
        cabecera(3);
        sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
            "VALUES (101, 1, 1, 120, 118, 'NOV')");
        sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, LADO, "
            "NROREMITO, TC) VALUES (1, 101, 'NOV', 1, 120, 'D', '3', 'EMP')");
        sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, IDARTICULO, "
            "FechaElaboracion) VALUES (3, 1, 20.5, 'LOMO', '20261215 00:00:00')");
    }
    // Inserts and does not update, so a test that gives the same key several values has to empty
    // the table in between, as the weight limits test does.
    static void configurar(const char* clave, const char* valor)
    {
        sql(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'%1', '%2')")
                .arg(QString::fromUtf8(clave), QString::fromUtf8(valor))
                .toUtf8()
                .constData());
    }
    // Looks the key up without its group, so the answer is definite only while one group holds
    // that key. The test with rows in two groups uses its own query by group and key.
    static QString configurado(const char* clave)
    {
        return valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                         .arg(QString::fromUtf8(clave))
                         .toUtf8()
                         .constData())
            .toString();
    }
    static QString texto(const char* consulta) { return valor(consulta).toString(); }

    // This is the text in the field, which can differ from the order the model has loaded: after a
    // refused "12a" the field still reads "12a" while the model stays on order 12.
    QString pedido() const { return campo(frmEmpaque2024::kIdPreparacion)->text(); }
    void abrir(const QString& numero)
    {
        campo(frmEmpaque2024::kIdPreparacion)->setText(numero);
        w->CmdIniciar_Click();
    }
    // The list is built from the current `w` at the moment of the call. Tests replace the window
    // halfway, so the list must be asked for again afterwards and not kept.
    QList<QWidget*> botonesDelPedido() const
    {
        return {w->CmdCargar,        w->CmdBorrar,    w->CmdOtro,    w->CmdBorrarCuarteo,
                w->cmdReimprimirUno, w->CmdFinalizar, w->CmdColector};
    }
    // Needs at least one dialog already shown, since `last()` has no answer for an empty list. The
    // reference points into the recorded list, so read it before another dialog is raised.
    const ui::DialogRecord& ultimoDialogo() const { return testsupport::dialogs().shown().last(); }

    // Belongs to the fixture and not to the window, so its count and its chosen row outlive a
    // window that a test replaces.
    MenuEspecie menu;
};

TEST_F(Pedidos, ModeWordChoosesTheModeWholeAndWithoutRegardToCase)
{
    struct Caso {
        const char* palabra;
        bool edita;
        bool secundario;
        const char* caption;
        const char* titulo;
        const char* etiqueta;
        int izquierdaTropas; // twips
        int menus;
    };
    // "Editar" and "SS" contain a mode's word without being it, and both fall back to primary
    // packing; "s" and "eDITA" show that case does not matter. Only the primary starts ask for the
    // species, hence one menu there and none elsewhere. Edit mode keeps the primary caption and
    // differs in its title.
    const Caso casos[] = {
        {"", false, false, "EMPAQUE PRIMARIO", "EMPAQUE PRIMARIO",
         "Imprimir Etiqueta primaria(interna)", 5040, 1},
        {"Editar", false, false, "EMPAQUE PRIMARIO", "EMPAQUE PRIMARIO",
         "Imprimir Etiqueta primaria(interna)", 5040, 1},
        {"SS", false, false, "EMPAQUE PRIMARIO", "EMPAQUE PRIMARIO",
         "Imprimir Etiqueta primaria(interna)", 5040, 1},
        {"s", false, true, "EMPAQUE SECUNDARIO", "EMPAQUE SECUNDARIO",
         "Imprimir Etiqueta Secundaria(Externa)", 5040, 0},
        {"S", false, true, "EMPAQUE SECUNDARIO", "EMPAQUE SECUNDARIO",
         "Imprimir Etiqueta Secundaria(Externa)", 5040, 0},
        {"eDITA", true, false, "EMPAQUE PRIMARIO", "EDICION DE EMPAQUE",
         "Imprimir Etiqueta primaria(interna)", 5040, 0},
    };
    for (const Caso& c : casos) {
        // A new window for each word, so what one mode enabled, hid or moved cannot pass for the
        // result of the next.
        w = std::make_unique<frmEmpaque2024>();
        const int menus = cargar(c.palabra);
        SCOPED_TRACE(c.palabra);
        EXPECT_EQ(menus, c.menus);
        EXPECT_EQ(w->Edita(), c.edita);
        EXPECT_EQ(w->EmpaqueSecundario(), c.secundario);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->lblTitulo->text(), c.titulo);
        EXPECT_EQ(w->CmdPrimario->text(), c.etiqueta);
        EXPECT_EQ(w->FrmTropas->x(), ui::px(c.izquierdaTropas));
        EXPECT_EQ(w->cmdConfirmar->isHidden(), !c.edita);
        // The order just loaded holds no correction: nothing to confirm in any mode.
        EXPECT_FALSE(w->cmdConfirmar->isEnabled());
        EXPECT_EQ(w->FrmFaena->isEnabled(), !c.edita && !c.secundario);
        EXPECT_EQ(w->ListVTropas->isEnabled(), !c.edita);
        EXPECT_EQ(w->LstProductos->isEnabled(), !c.edita);
        // The order's boxes loaded, the scale panel is ready outside edit mode.
        EXPECT_EQ(w->FrmBalanza->isEnabled(), !c.edita);
        EXPECT_TRUE(w->MSFlexGrid5->isEnabled());
        EXPECT_FALSE(w->chkPantalla->isChecked());
        EXPECT_FALSE(campo(frmEmpaque2024::kFecha)->isEnabled());
        // There is no box here to give a date, so the field shows today's. With a box in the order
        // it shows the box's date instead, as the replay test below checks.
        EXPECT_EQ(campo(frmEmpaque2024::kFecha)->text(),
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
}

TEST_F(Pedidos, SpeciesMenuSetsTheSpeciesAndAbandonedLeavesBovine)
{
    menu.fila = kOvino;
    w->SeleccionaEspecie();
    EXPECT_EQ(menu.titulo, "SELECCIONE LA ESPECIE ");
    EXPECT_TRUE(w->EsOvino());
    menu.fila = kBovino;
    w->SeleccionaEspecie();
    EXPECT_FALSE(w->EsOvino());
    // Sets the ovine species first, so the bovine result after an abandoned menu (`fila` 0) has to
    // come from the menu call and is not left over from the choice before.
    w->modelo().elegirEspecie(estacion::Especie::Ovina);
    menu.fila = 0;
    w->SeleccionaEspecie();
    EXPECT_EQ(menu.veces, 3);
    EXPECT_FALSE(w->EsOvino());
}

TEST_F(Pedidos, WeightLimitsFromTheConfiguration)
{
    struct Caso {
        const char* minimo; // nullptr: no row
        const char* maximo;
        double pesoMinimo;
        double pesoMaximo;
        const char* rotuloMinimo;
    };
    // A missing row and a stored 0 both give the defaults, 5 and 600. A negative minimum is a
    // value like any other: "-3" is kept and shown as -3, so zero is what selects the default, not
    // every number below one.
    const Caso casos[] = {
        {nullptr, nullptr, 5, 600, "Minimo Permitido : 5 kg"},
        {"0", "0", 5, 600, "Minimo Permitido : 5 kg"},
        {"-3", "250", -3, 250, "Minimo Permitido : -3 kg"},
    };
    for (const Caso& c : casos) {
        // `configurar()` adds rows, so without this the limits of the case before would still be
        // in the table.
        sql("DELETE FROM TA_CONFIGURACION");
        if (c.minimo) {
            configurar("Romaneo_PesoMinimoValido", c.minimo);
            configurar("Romaneo_PesoMaximoValido", c.maximo);
        }
        w->Inicializa();
        SCOPED_TRACE(c.rotuloMinimo);
        EXPECT_EQ(w->PesoMinimo(), c.pesoMinimo);
        EXPECT_EQ(w->PesoMaximo(), c.pesoMaximo);
        EXPECT_EQ(w->lblMinimo->text(), c.rotuloMinimo);
        EXPECT_EQ(w->lblMaximo->text(),
                  QStringLiteral("Maximo Permitido : %1 kg").arg(c.pesoMaximo));
    }
}

TEST_F(Pedidos, ScaleOptionsAndCopiesAreReadAtStartAndStoredAtShutdown)
{
    // The options are given in lower case and are still understood, while the shutdown below
    // writes them back as "NO" and "SI".
    configurar("UsaBalanzaMenudencias", "no");
    configurar("UsaBalanzaMenudenciasAutomatica", "si");
    configurar("UsaBalanzaMenudenciasSegundo", "7");
    cargar("S");
    EXPECT_FALSE(w->ChkBalanza->isChecked());
    EXPECT_FALSE(w->CMdPesar->isEnabled());
    EXPECT_TRUE(w->Chkautomatica->isChecked());
    EXPECT_EQ(w->TxtSegundos->text(), "7");
    // The field holds seconds and the timer milliseconds: 7 becomes 7000.
    EXPECT_EQ(w->Timer1->interval(), 7000);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->TxtCopias->text(), "1"); // no row
    EXPECT_TRUE(w->TxtCopias->isHidden());

    // The number at the start of the copies field is stored, and the options as they stand.
    w->TxtCopias->setText(QStringLiteral("2 copias"));
    w->Chkautomatica->setChecked(false);
    w->Form_Unload();
    EXPECT_EQ(configurado("CopiasEmpaquePrimario"), "2");
    EXPECT_EQ(configurado("UsaBalanzaMenudencias"), "NO");
    EXPECT_EQ(configurado("UsaBalanzaMenudenciasAutomatica"), "NO");
    EXPECT_EQ(configurado("UsaBalanzaMenudenciasSegundo"), "7");

    // Seconds above the limit are stored as the default, and the scale in use as "SI".
    w->ChkBalanza->setChecked(true);
    w->TxtSegundos->setText(QStringLiteral("11"));
    w->Form_Unload();
    EXPECT_EQ(configurado("UsaBalanzaMenudencias"), "SI");
    EXPECT_EQ(configurado("UsaBalanzaMenudenciasSegundo"), "3");
    // Turned off again so the next store writes "NO" and the window opened below does not start
    // with the scale in use.
    w->ChkBalanza->setChecked(false);

    // A stored 0 opens as "1" the next time.
    w->TxtCopias->setText(QStringLiteral("0"));
    w->Form_Unload();
    EXPECT_EQ(configurado("CopiasEmpaquePrimario"), "0");
    w = std::make_unique<frmEmpaque2024>();
    cargar("S");
    EXPECT_EQ(w->TxtCopias->text(), "1");
    // The automatic option was unchecked before the first store and has been saved as "NO" since,
    // so the new window leaves its timer stopped.
    EXPECT_FALSE(w->Timer1->isActive());
}

// The options are the program's ("DATOS"): "Salir" changes that group's rows only, though another
// group has a row of the same key.
TEST_F(Pedidos, SalirChangesOnlyTheProgramsOwnGroupsRows)
{
    sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('OTRA', "
        "'CopiasEmpaquePrimario', 'DE OTRA')");
    sql("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('OTRA', "
        "'UsaBalanzaMenudencias', 'DE OTRA')");
    // The program's group gets a scale row but no copies row, while the other group has both. The
    // shutdown has to change one and create the other, and in neither case may it settle for the
    // foreign row with the same key.
    configurar("UsaBalanzaMenudencias", "SI");
    cargar("S");
    w->show();
    w->TxtCopias->setText(QStringLiteral("3"));
    w->ChkBalanza->setChecked(false);
    QTest::mouseClick(w->CmdCancelar, Qt::LeftButton);
    const auto enGrupo = [](const char* grupo, const char* clave) {
        return valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE GRUPO = '%1' AND "
                                    "CLAVE = '%2'")
                         .arg(QString::fromUtf8(grupo), QString::fromUtf8(clave))
                         .toUtf8()
                         .constData())
            .toString();
    };
    EXPECT_EQ(enGrupo("OTRA", "CopiasEmpaquePrimario"), "DE OTRA");
    EXPECT_EQ(enGrupo("OTRA", "UsaBalanzaMenudencias"), "DE OTRA");
    EXPECT_EQ(enGrupo("DATOS", "CopiasEmpaquePrimario"), "3");
    EXPECT_EQ(enGrupo("DATOS", "UsaBalanzaMenudencias"), "NO");
}

TEST_F(Pedidos, SalirStoresTheCopiesAndEndsTheProgram)
{
    cargar("S");
    // Shown first so that the hidden window after the click is an effect of "Salir"; a window
    // never shown would also report itself as not visible.
    w->show();
    w->TxtCopias->setText(QStringLiteral("3"));
    QTest::mouseClick(w->CmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui::programEnding());
    EXPECT_EQ(configurado("CopiasEmpaquePrimario"), "3");
    EXPECT_EQ(configurado("UsaBalanzaMenudencias"), "NO");
}

// Seconds above the limit are shown as stored and leave the timer's design interval, and "Salir"
// stores the default in their place: "100" never goes back as "100".
TEST_F(Pedidos, StoredSecondsAboveTheLimitAreStoredBackAsTheDefault)
{
    configurar("UsaBalanzaMenudencias", "no");
    configurar("UsaBalanzaMenudenciasSegundo", "100");
    cargar("S");
    w->show();
    EXPECT_EQ(w->TxtSegundos->text(), "100");
    // Stored as 100, the seconds would make 100000 ms if they were applied. The interval stays at
    // 5000, the timer's own, while the field still shows the stored text.
    EXPECT_EQ(w->Timer1->interval(), 5000);
    QTest::mouseClick(w->CmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(configurado("UsaBalanzaMenudenciasSegundo"), "3");
}

TEST_F(Pedidos, AStartThatEndsTheProgramLoadsNothingMore)
{
    // The routine runs inside `Form_Load`. Once it has ended the program the load must stop: no
    // species menu, the title still at its initial "EMPAQUE" and no order number.
    estacion::setInicioAplicacion([] { ui::endProgram(); });
    EXPECT_EQ(cargar(""), 0);
    EXPECT_EQ(w->windowTitle(), "EMPAQUE");
    EXPECT_TRUE(pedido().isEmpty());
}

TEST_F(Pedidos, ScaleInUseAtStartOpensItsPortAndWeighs)
{
    testsupport::FakeScale balanza;
    ASSERT_TRUE(balanza.ready());
    // The port's device comes from this variable, so it has to be set before the start opens the
    // port.
    qputenv("STATION_COM1", balanza.device().toLocal8Bit());
    configurar("UsaBalanzaMenudencias", "si");
    cargar("S");
    EXPECT_TRUE(w->ChkBalanza->isChecked());
    EXPECT_TRUE(w->CMdPesar->isEnabled());
    ASSERT_TRUE(w->MSComm1 && w->MSComm1->PortOpen());
    EXPECT_FALSE(w->ImgOn->isHidden());
    w->CMdPesar_Click();
    QLineEdit* kilos = campo(frmEmpaque2024::kKilos);
    // The weight arrives over the serial line after the click has returned. `qWaitFor` keeps the
    // event loop running until the field begins with 123, or gives up after the scale's own
    // waiting time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kilos->text().startsWith("123"); },
                                testsupport::FakeScale::waitMs))
        << kilos->text().toStdString();
    w.reset(); // the port closes before the scale goes
}

TEST_F(Pedidos, SessionContextCarriesTheUserEvenWithAQuote)
{
    // The name has to be set before the start, which is what hands it to the database session. An
    // unescaped quote would break that statement, so the test asks both for no connection errors
    // and for the name read back whole.
    core::sesion().gUsuarioSesion = QStringLiteral("o'brien");
    cargar("S");
    EXPECT_EQ(core::gDB().gCnn.Errors().Count(), 0);
    EXPECT_EQ(texto("SELECT SESSION_CONTEXT(N'usuario_logueado')"), "o'brien");
}

TEST_F(Pedidos, OrderOpenedAtStartByMode)
{
    // No order at all: order 1 in every mode.
    cargar("");
    EXPECT_EQ(pedido(), "1");
    w = std::make_unique<frmEmpaque2024>();
    cargar("S");
    EXPECT_EQ(pedido(), "1");

    // Open orders 7 and 9, finished ones up to 12 (11 finished last).
    cabecera(7);
    cabecera(9);
    cabecera(10, "20261202 10:00:00");
    cabecera(11, "20261204 10:00:00");
    cabecera(12, "20261203 10:00:00");
    // The window is still in secondary mode, which takes the order finished last by date and not
    // by number: 11 ended on 4 December, 12 on the 3rd. Primary and edit modes below take the
    // highest open order instead, 9 over 7.
    EXPECT_EQ(w->UltimoIngresoAbierto(), 11);
    w->modelo().fijarModo(estacion::Modo::Primario);
    EXPECT_EQ(w->UltimoIngresoAbierto(), 9);
    w->modelo().fijarModo(estacion::Modo::Edicion);
    EXPECT_EQ(w->UltimoIngresoAbierto(), 9);

    // Only finished orders: primary packing takes the next free number.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = '20261201 12:00:00' WHERE "
        "FECHA_FINALIZACION IS NULL");
    // With nothing open the answer is the highest number on file plus one, 12 + 1 = 13. The mode
    // is still the one set last, Edicion, and it gives a new number here just the same.
    EXPECT_EQ(w->UltimoIngresoAbierto(), 13);
}

TEST_F(Pedidos, NewOrderOnAnEmptyTableProposesOneWithoutHeader)
{
    cargar("", kOvino);
    // The start already chose ovine. Going back to bovine makes the ovine result below depend on
    // the second menu, the one `CmdNueva_Click` shows.
    w->modelo().elegirEspecie(estacion::Especie::Bovina);
    w->CmdNueva_Click();
    EXPECT_EQ(menu.veces, 2);
    EXPECT_TRUE(w->EsOvino());
    EXPECT_EQ(pedido(), "1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB").toInt(), 0);
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

TEST_F(Pedidos, NewOrderReworksTheLastOrderWhileNoPieceCarriesItsMark)
{
    cabecera(5);
    cargar("");
    // These fields are filled only so that their clearing can be seen. Order 5 has a header but no
    // stock half or quarter marked with it, so it is taken up again without a question and without
    // a second header.
    campo(frmEmpaque2024::kPieza)->setText(QStringLiteral("D1"));
    campo(frmEmpaque2024::kIdTropa)->setText(QStringLiteral("33"));
    w->CmdNueva_Click();
    EXPECT_EQ(pedido(), "5");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB").toInt(), 1);
    EXPECT_TRUE(campo(frmEmpaque2024::kPieza)->text().isEmpty());
    EXPECT_TRUE(campo(frmEmpaque2024::kIdTropa)->text().isEmpty());
    EXPECT_TRUE(testsupport::dialogs().shown().isEmpty());
}

TEST_F(Pedidos, LastOrderInUseByAStockMarkAQuarteringMarkOrItsFinish)
{
    struct Caso {
        const char* nombre;
        const char* marca; // a statement that puts order 5 in use
    };
    // Each case leaves order 5 with a single reason for being in use, because the tables are
    // emptied before its mark is applied. The last statement can do without a WHERE, since order 5
    // is then the only header.
    const Caso casos[] = {
        {"stock half",
         "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, NROREMITO, TC) VALUES (1, '5', 'EMP')"},
        {"quarter", "INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDCOMPROBANTE, TC) VALUES (1, "
                    "'5', 'EMP')"},
        {"finished", "UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = '20261201 12:00:00'"},
    };
    cargar("S");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM V_MV_TROPA_STOCK");
        sql("DELETE FROM V_MV_TROPA_CUARTEODESP");
        sql("DELETE FROM V_MV_TROPA_EMPAQUE_CAB");
        cabecera(5);
        sql(c.marca);
        campo(frmEmpaque2024::kIdPreparacion)->setText(QStringLiteral("5"));
        // The question itself is the sign that the order counts as used, since an unused one is
        // reworked without asking. Answering no must leave order 5 on screen and its header alone
        // in the table.
        testsupport::dialogs().answer(ui::vbNo, QStringLiteral("Inicia un nuevo proceso"));
        w->CmdNueva_Click();
        EXPECT_EQ(pedido(), "5");
        EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB").toInt(), 1);
    }
    const ui::DialogRecord& pregunta = ultimoDialogo();
    EXPECT_EQ(pregunta.title, "Atencion");
    EXPECT_EQ(pregunta.style, ui::vbQuestion + ui::vbYesNo);
    EXPECT_TRUE(pregunta.prompt.startsWith("Inicia un nuevo proceso de produccion \nFecha hora: "));
    EXPECT_TRUE(pregunta.prompt.endsWith("\nUsuario ana\n-Confirma? "));
}

TEST_F(Pedidos, NewOrderConfirmedCreatesTheNextHeader)
{
    core::sesion().gUsuarioSesion = QStringLiteral("o'brien");
    cabecera(12, "20261201 12:00:00");
    cargar("");
    EXPECT_EQ(pedido(), "13");
    testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Inicia un nuevo proceso"));
    menu.fila = kOvino;
    w->CmdNueva_Click();
    EXPECT_EQ(menu.veces, 2);
    // The new order opens with its header's "EMPAQUE", which tells no species: the one chosen
    // for it holds.
    EXPECT_TRUE(w->EsOvino());
    EXPECT_EQ(pedido(), "13");
    // The columns are joined into one text, which would be NULL as a whole if one of them were.
    // The gap between the two bars therefore shows that DEPOSITO holds an empty text, and ISNULL
    // turns the missing finish date into the word "abierta".
    EXPECT_EQ(texto("SELECT USUARIO + '|' + CONTROLADOPOR + '|' + DEPOSITO + '|' + "
                    "ISNULL(CONVERT(varchar(30), FECHA_FINALIZACION), 'abierta') FROM "
                    "V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 13"),
              "o'brien|EMPAQUE||abierta");
    EXPECT_FALSE(
        valor("SELECT FECHA_INICIO FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 13").isNull());
    // The new order is open on screen.
    EXPECT_FALSE(w->LblFinalizada->isVisible());
    EXPECT_TRUE(w->CmdFinalizar->isEnabled());
}

// Another station takes the number while the operator answers the species menu.
class PedidoTomado : public Pedidos
{
  protected:
    void SetUp() override
    {
        Pedidos::SetUp();
        // Order 9 is open, so the start loads it, while 12 is the highest number, so the next new
        // order would be 13. The two differ on purpose: the tests can tell the order kept from the
        // number tried.
        cabecera(9);
        cabecera(12, "20261201 12:00:00");
        cargar("");
        ASSERT_EQ(pedido(), "9");
        // Installed after `cargar()`, because the start shows a species menu too and would
        // otherwise insert order 13 before the test begins.
        menu.alMostrarse = [] {
            sql("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, USUARIO) VALUES (13, 'otra')");
        };
        testsupport::dialogs().answer(ui::vbYes, QStringLiteral("Inicia un nuevo proceso"));
    }
    void TearDown() override
    {
        Pedidos::TearDown();
        // A named Qt connection lasts until it is removed, and the name is used again by later
        // tests. The local `QSqlDatabase` that used it is gone by now, as the removal requires;
        // where the name was never added, nothing happens.
        QSqlDatabase::removeDatabase(QStringLiteral("otra"));
    }
    // Every insert of the order's header meets its number already taken.
    static void numeroSiempreTomado(int numero)
    {
        // A second connection to the same database file, so that SQLite's own trigger syntax can
        // be run directly on it and not through the program's connection.
        QSqlDatabase otra =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otra"));
        otra.setDatabaseName(core::gDB().gCnn.databaseFile());
        ASSERT_TRUE(otra.open());
        QSqlQuery q(otra);
        // Just before the program inserts the given number, the trigger inserts it for "otra", and
        // the program's row then meets a duplicate key. SQLite undoes the whole failed statement,
        // the trigger's row included, so a further try with the same number would collide again.
        ASSERT_TRUE(q.exec(
            QStringLiteral("CREATE TRIGGER otra_estacion BEFORE INSERT ON V_MV_TROPA_EMPAQUE_CAB "
                           "WHEN NEW.IDPREPARACION = %1 AND NOT EXISTS (SELECT 1 FROM "
                           "V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = NEW.IDPREPARACION) BEGIN "
                           "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, USUARIO) VALUES "
                           "(NEW.IDPREPARACION, 'otra'); END")
                .arg(numero)))
            << q.lastError().text().toStdString();
        // The statement is finished before closing, so this connection keeps no hold on the file
        // while the program's own goes on working with it.
        q.finish();
        otra.close();
    }
};

TEST_F(PedidoTomado, TheNextNumberIsTriedOnceMore)
{
    w->CmdNueva_Click();
    // 13 was taken during the menu, so the second try moves on to 14. The rows below show that the
    // other station's header was not overwritten.
    EXPECT_EQ(pedido(), "14");
    EXPECT_EQ(texto("SELECT USUARIO FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 13"), "otra");
    EXPECT_EQ(texto("SELECT USUARIO FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 14"), "ana");
}

TEST_F(PedidoTomado, FailingTwiceShowsTheErrorAndKeepsTheOrderOpenBefore)
{
    // The menu takes 13 and the trigger takes 14, so both tries fail and the window has to return
    // to order 9. The count looks for headers by "ana" above 12, since the row for 13 belongs to
    // the other station.
    numeroSiempreTomado(14);
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("un registro con la misma clave"));
    w->CmdNueva_Click();
    EXPECT_EQ(ultimoDialogo().style, ui::vbOKOnly);
    EXPECT_EQ(pedido(), "9");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB WHERE USUARIO = 'ana' AND "
                    "IDPREPARACION > 12")
                  .toInt(),
              0);
}

TEST_F(Pedidos, FinishConfirmedStampsTheHeaderResetsAndStartsTheNextOrder)
{
    // A second open order, there to show that finishing stamps the order on screen and no other.
    cabecera(7);
    cabecera(9);
    cabecera(12, "20261201 12:00:00");
    cargar("");
    ASSERT_EQ(pedido(), "9");
    // The answers are queued in the order the dialogs come: the confirmation, the notice, and then
    // the question for a new order, which the finish raises by itself. The no to that one ends the
    // sequence with no header created.
    testsupport::dialogs()
        .answer(ui::vbYes, QStringLiteral("Este proceso marca como finalizado la preparacion 9"))
        .answer(ui::vbOK, QStringLiteral("Finalizado correctamente!"))
        .answer(ui::vbNo, QStringLiteral("Inicia un nuevo proceso"));
    w->CmdFinalizar_Click();
    const QList<ui::DialogRecord>& vistos = testsupport::dialogs().shown();
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_EQ(vistos[0].prompt, "Este proceso marca como finalizado la preparacion 9\n-Desea "
                                "continuar? ");
    EXPECT_EQ(vistos[0].title, "Atencion");
    EXPECT_EQ(vistos[1].title, "Aviso");
    EXPECT_EQ(vistos[1].style, ui::vbInformation);
    EXPECT_FALSE(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                       "IDPREPARACION = 9")
                     .isNull());
    EXPECT_TRUE(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                      "IDPREPARACION = 7")
                    .isNull());
    EXPECT_EQ(valor("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE IDPREPARACION = 9")
                  .toString(),
              "EMPAQUE");
}

TEST_F(Pedidos, FinishAnsweredNoOrWithoutHeaderChangesNothing)
{
    cabecera(9);
    cargar("");
    testsupport::dialogs().answer(ui::vbNo, QStringLiteral("finalizado la preparacion 9"));
    w->CmdFinalizar_Click();
    EXPECT_TRUE(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB").isNull());

    // No row changed: it says so, and the screen stays as it was (no reset, no new order). A
    // text that names no order is refused before the question.
    const struct {
        const char* numero;
        bool pregunta;
        const char* aviso;
    } casos[] = {{"15", true, "No se finalizo la preparacion 15"},
                 {"abc", false, "no es un numero de orden de produccion: abc"}};
    for (const auto& c : casos) {
        const char* numero = c.numero;
        campo(frmEmpaque2024::kIdPreparacion)->setText(QString::fromUtf8(numero));
        // A reset would clear this field, so finding "LOMO" afterwards proves that the screen was
        // left alone.
        w->txtFields[frmEmpaque2024::kCategoria]->setText(QStringLiteral("LOMO"));
        if (c.pregunta)
            testsupport::dialogs().answer(ui::vbYes,
                                          QStringLiteral("finalizado la preparacion ") + numero);
        testsupport::dialogs().answer(ui::vbOK, QString::fromUtf8(c.aviso));
        w->CmdFinalizar_Click();
        EXPECT_EQ(pedido(), numero);
        EXPECT_EQ(w->txtFields[frmEmpaque2024::kCategoria]->text(), "LOMO");
        EXPECT_EQ(ultimoDialogo().style, ui::vbInformation);
    }
    EXPECT_TRUE(valor("SELECT FECHA_FINALIZACION FROM V_MV_TROPA_EMPAQUE_CAB").isNull());
}

TEST_F(Pedidos, FinishedOrderDisablesItsButtonsOutsideEditMode)
{
    cabecera(4, "20261201 12:30:00");
    cabecera(5);
    cargar("");
    abrir(QStringLiteral("4"));
    // The window is not shown in this test, so `isVisible()` would be false whatever the label's
    // state. `isVisibleTo()` tells whether the label would appear if the window did.
    EXPECT_TRUE(w->LblFinalizada->isVisibleTo(w.get()));
    EXPECT_TRUE(w->LblFinalizada->text().startsWith("  FINALIZADA\n01/12/2026"));
    for (QWidget* b : botonesDelPedido())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->cmbCortes->isEnabled());

    // Going from a finished order to an open one has to undo everything the first one set: the
    // label's text, its visibility and the disabled buttons.
    abrir(QStringLiteral("5"));
    EXPECT_FALSE(w->LblFinalizada->isVisibleTo(w.get()));
    EXPECT_TRUE(w->LblFinalizada->text().isEmpty());
    for (QWidget* b : botonesDelPedido())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Edit mode keeps them enabled; secondary packing shows no state.
    w = std::make_unique<frmEmpaque2024>();
    cargar("Edita");
    abrir(QStringLiteral("4"));
    EXPECT_TRUE(w->LblFinalizada->isVisibleTo(w.get()));
    for (QWidget* b : botonesDelPedido())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w = std::make_unique<frmEmpaque2024>();
    cargar("S");
    abrir(QStringLiteral("4"));
    EXPECT_FALSE(w->LblFinalizada->isVisibleTo(w.get()));
}

TEST_F(Pedidos, StoredCutCodeSetsTheProductAndTheSpecies)
{
    articulo("6C", "CARCASA OVINA EN 6 CORTES", " DES", "   O");
    struct Caso {
        int pedido;
        const char* controladoPor;
        const char* finalizacion;
        int entrada;
        const char* producto;
        bool ovino;
        const char* rotulo;
    };
    // "6C" is entry 0 and has the article added above, so the product is filled in. "3c" finds
    // entry 1 despite its case but leaves the product empty. "ZZ" matches no entry and turns the
    // species to bovine, while "EMPAQUE" matches none either but leaves the species as it was.
    const Caso casos[] = {
        {1, "6C", "20261201 12:00:00", 0, "6C", true, "CARCASA OVINA EN 6 CORTES"},
        {2, "3c", "20261201 12:00:00", 1, "", true, ""},
        {3, "ZZ", "20261201 12:00:00", -1, "", false, ""},
        {4, "EMPAQUE", nullptr, -1, "", true, ""}, // the species chosen holds
    };
    for (const Caso& c : casos)
        cabecera(c.pedido, c.finalizacion, c.controladoPor);
    cargar("", kOvino);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.controladoPor);
        // Needed on every pass, because the case "ZZ" leaves the window on bovine and the one
        // after it expects the ovine choice to hold.
        w->modelo().elegirEspecie(
            estacion::Especie::Ovina); // the ovine cut list is loaded with the order
        abrir(QString::number(c.pedido));
        EXPECT_EQ(w->cmbCortes->currentIndex(), c.entrada);
        EXPECT_EQ(campo(frmEmpaque2024::kCategoria)->text(), c.producto);
        EXPECT_EQ(w->EsOvino(), c.ovino);
        EXPECT_EQ(w->UltimoCodigoEtiqueta(), c.producto);
        EXPECT_EQ(w->lblCategoria->text(), c.rotulo);
    }
}

TEST_F(Pedidos, OrderFieldIsReadAsItsNumber)
{
    cabecera(12, "20261201 12:00:00");
    articulo("NOV", "NOVILLO", "", "   B");
    sql("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, CATEGORIA) "
        "VALUES (101, 1, 1, 120, 118, 'NOV')");
    sql("INSERT INTO V_MV_TROPA_STOCK (IDPLANILLA, IDTROPA, CATEGORIA, SECUENCIA, KG, LADO) "
        "VALUES (1, 101, 'NOV', 1, 120, 'D')");
    cargar("Edita");
    abrir(QStringLiteral(" 012 "));
    EXPECT_EQ(pedido(), "12");
    EXPECT_TRUE(w->LblFinalizada->isVisibleTo(w.get()));

    // A text that is no number opens no order and marks no piece: it is told, the order loaded
    // stays, and a piece is not marked into an order the screen does not show.
    testsupport::dialogs().answer(
        ui::vbOK, QStringLiteral("El texto ingresado no es un numero de orden de produccion: 12a"));
    abrir(QStringLiteral("12a"));
    EXPECT_EQ(pedido(), "12a");
    // The field and the model now disagree on purpose. That difference is what the marking below
    // is refused for, and the half's NROREMITO has to stay NULL.
    ASSERT_TRUE(w->modelo().pedido().has_value());
    EXPECT_EQ(w->modelo().pedido()->numero, 12);
    EXPECT_EQ(w->ListVTropas->topLevelItemCount(), 0);
    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("La orden de produccion 12a no esta cargada"));
    identificar(QStringLiteral("D1"));
    EXPECT_TRUE(valor("SELECT NROREMITO FROM V_MV_TROPA_STOCK").isNull());

    // Opened as "012" (and open again), the mark is the order's number.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL WHERE IDPREPARACION = 12");
    abrir(QStringLiteral("012"));
    identificar(QStringLiteral("D1"));
    EXPECT_EQ(texto("SELECT NROREMITO FROM V_MV_TROPA_STOCK"), "12");
}

TEST_F(Pedidos, OpeningReplaysTheOrdersPiecesAndBoxes)
{
    pedidoConPiezaYCaja();
    cargar("");
    EXPECT_EQ(pedido(), "3");
    EXPECT_EQ(w->ListVTropas->topLevelItemCount(), 1);
    EXPECT_EQ(w->TxtTotal->text(), "1");
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(1, 0), "1");
    EXPECT_EQ(campo(frmEmpaque2024::kFecha)->text(), "15/12/2026");

    // "Cancelar" resets the screen: the product, the weighing and the grid go; the order's
    // pieces stay listed.
    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("LOMO"));
    w->CmdInicializa_Click();
    EXPECT_TRUE(campo(frmEmpaque2024::kCategoria)->text().isEmpty());
    // Two rows are the empty grid: the heading and one blank line. That is why the text of row 1
    // is checked as well as the number of rows.
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);
    EXPECT_TRUE(w->MSFlexGrid5->TextMatrix(1, 0).isEmpty());
    EXPECT_EQ(w->ListVTropas->topLevelItemCount(), 1);
}

// An order that cannot be read, another station holding the database while it loads, is the busy
// database's question; given up, the window stays without an order: no pieces listed, no boxes,
// nothing to mark into. Once the database is free the same order loads whole.
TEST_F(Pedidos, AnOrderThatCannotBeReadIsToldAndNoneIsLoaded)
{
    pedidoConPiezaYCaja();
    // This test does not run `Form_Load`, so the piece list and the box grid are prepared by hand
    // before an order is opened into them.
    w->InicializaListV();
    w->inicializaGrid();

    {
        // The scripted operator, who gives up when asked about the busy database, lasts as long as
        // this block. The lock is taken after it is in place and released before it goes, so the
        // second opening below meets a free database and no scripted refusal.
        const estaciontest::Respuestas operador(&estaciontest::Respuestas::desistir);
        otraEstacionTomaLaBase();
        abrir(QStringLiteral("3"));
        otraEstacionSueltaLaBase();
        EXPECT_GE(operador.preguntasDeBaseOcupada(), 1);
    }
    EXPECT_FALSE(w->modelo().pedido().has_value());
    EXPECT_EQ(w->ListVTropas->topLevelItemCount(), 0);
    EXPECT_TRUE(w->MSFlexGrid5->TextMatrix(1, 0).isEmpty());
    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("No hay una orden de produccion cargada"));
    identificar(QStringLiteral("D1"));
    // Nothing left pending means the queued answer was used, so the refusal to mark a piece was
    // really shown.
    EXPECT_EQ(testsupport::dialogs().pending(), 0);

    abrir(QStringLiteral("3"));
    ASSERT_TRUE(w->modelo().pedido().has_value());
    EXPECT_EQ(w->ListVTropas->topLevelItemCount(), 1);
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(1, 0), "1");
}

// The demo's plant, seeded by its tool, opens the station on its open order.
class DemoPlanta : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // The window goes first, while the database, session and utilities it works with still
        // exist; they are reset only after it.
        w.reset();
        core::reiniciarInstanciasDB();
        core::reiniciarSesion();
        core::reiniciarUtilidades();
    }
    std::unique_ptr<frmEmpaque2024> w;
    MenuEspecie menu;
};

TEST_F(DemoPlanta, SeededPlantOpensTheStationOnItsOpenOrder)
{
    // A failed assertion inside the helper would only leave the helper. The wrapper stops this
    // test too, before it reads a plant that was not opened.
    ASSERT_NO_FATAL_FAILURE(estaciontest::abrirPlantaDemo());
    core::DB_Dll& db = core::gDB();
    // Passwords are stored encoded with the installation's key.
    const QString guardada =
        db.gCnn
            .Execute(QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'operador'"))
            .rows.value(0)
            .value(0)
            .toString();
    // Two checks are needed: the stored text must differ from the plain one, and the program must
    // be able to decode it back. Either alone would pass with a seed that stored it plain or
    // encoded it in a way the program cannot read.
    EXPECT_NE(guardada, "empaque");
    EXPECT_EQ(core::gFunciones().Decodificar(guardada), "empaque");

    // No scale on this machine: the demo's scale option is turned off for the test.
    db.gCnn.Execute(QStringLiteral(
        "UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'UsaBalanzaMenudencias'"));
    estacion::setInicioAplicacion(nullptr);
    menu.fila = kBovino;
    w = std::make_unique<frmEmpaque2024>();
    w->Form_Load();
    EXPECT_EQ(w->txtFields[frmEmpaque2024::kIdPreparacion]->text(), "2");
    EXPECT_EQ(w->ListVTropas->topLevelItemCount(), 3);
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(2, 0), "2");
    EXPECT_EQ(w->cmbCortes->count(), 5);
    EXPECT_EQ(w->TxtSegundos->text(), "3");
    EXPECT_EQ(w->lblMaximo->text(), "Maximo Permitido : 600 kg");
}

// The station started as the program starts it: the start-up routine on the launcher's line.
class InicioEstacion : public ::testing::Test
{
  protected:
    // Starts from a clean state and then prepares the database, because the sign-in in these tests
    // is the real one and needs its user and database to be there.
    void SetUp() override
    {
        iniciotest::reiniciar();
        iniciotest::prepararBase();
    }
    void TearDown() override
    {
        w.reset();
        // The routine holds the launcher's line of this test and would sign in again at the next
        // window's start, in whatever fixture comes after.
        estacion::setInicioAplicacion(nullptr);
        iniciotest::reiniciar();
    }
    void cargar(const QString& linea)
    {
        // The line is captured by value: the routine is kept beyond this call, and a reference to
        // the parameter would not outlive it.
        estacion::setInicioAplicacion([linea] { session::IniciarAplicacion(linea); });
        w = std::make_unique<frmEmpaque2024>();
        w->Form_Load();
    }
    std::unique_ptr<frmEmpaque2024> w;
};

TEST_F(InicioEstacion, TheLaunchersLineSignsInAndChoosesTheMode)
{
    cargar(iniciotest::lineaLanzador(iniciotest::kUsuario, iniciotest::kPassword, iniciotest::kBase,
                                     QStringLiteral("s")));
    // Fatal on purpose, since a start that ended the program loads nothing and the checks below
    // would only report empty fields.
    ASSERT_FALSE(ui::programEnding());
    EXPECT_EQ(core::sesion().gUsuarioSesion.toUpper(), iniciotest::kUsuario.toUpper());
    EXPECT_TRUE(w->EmpaqueSecundario());
    EXPECT_EQ(w->lblTitulo->text(), "EMPAQUE SECUNDARIO");
    EXPECT_EQ(w->txtFields[frmEmpaque2024::kIdPreparacion]->text(), "1");
    const auto* usuario = w->sbStatusBar->findChild<QLabel*>(QStringLiteral("USUARIO"));
    ASSERT_NE(usuario, nullptr);
    EXPECT_TRUE(usuario->text().contains(iniciotest::kUsuario, Qt::CaseInsensitive))
        << usuario->text().toStdString();
}

TEST_F(InicioEstacion, AnAbandonedSignInEndsTheProgramBeforeTheWindowLoads)
{
    // A wrong password is told, the sign-in window offered and abandoned.
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("El usuario o clave"));
    // The sign-in window opens from within `Form_Load`, which does not return until it is dealt
    // with, so the cancelling has to be arranged before the load.
    iniciotest::VentanaAcceso acceso;
    acceso.cancelar();
    cargar(iniciotest::lineaLanzador(iniciotest::kUsuario, QStringLiteral("mala"),
                                     iniciotest::kBase, QStringLiteral("S")));
    EXPECT_TRUE(ui::programEnding());
    EXPECT_EQ(w->windowTitle(), "EMPAQUE");
    EXPECT_TRUE(w->txtFields[frmEmpaque2024::kIdPreparacion]->text().isEmpty());
}

} // namespace
