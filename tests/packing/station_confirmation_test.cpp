// The confirmation of a weighing on a fixture order: a piece identified, the simulated scale's
// weight, "Confirma Pesada" giving the box row, the grid row and the PDF label; the checks and
// their messages; the rewrite of a selected box; the server's refusal, failures between the
// insert and the commit, and a confirmation that cannot start while another runs; the database
// file deleted from under it, damaged or cut.
#include "core/datos/comunes.h"
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "platform/report/engine.h"
#include "platform/serial/scale_reader.h"
#include "platform/serial_fake_scale.h"
#include "station_grid_fixture.h"
#include "support/enlace_perdido.h"
#include "support/servidor_sql.h"
#include "support/support.h"
#include "support/tds_standin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <ctime>
#include <functional>
#include <sqlite3.h>

namespace
{

namespace gc = grilla_cajas;
using testsupport::FakeScale;

const QString kMenor = QStringLiteral("El kilaje ingresado es menor al minimo permitido!");
const QString kPiezasNoNumero =
    QStringLiteral("La cantidad de piezas ingresada no es un numero entero: ");
const QString kMayor = QStringLiteral("El kilaje ingresado es mayor al maximo permitido!");
const QString kSinArticulo = QStringLiteral("Debe informar el articulo!");
const QString kSinPiezas = QStringLiteral("Debe informar la cantidad de piezas para la caja!");

class Confirmacion : public estaciontest::Empaque
{
  protected:
    void SetUp() override
    {
        Empaque::SetUp();
        if (HasFatalFailure())
            return;
        // The piece being packed, accepted: the weighing frame is ready.
        identificar(QStringLiteral("D1"));
        ASSERT_TRUE(w->modelo().pieza().has_value());
        ASSERT_TRUE(w->FrmBalanza->isEnabled());
    }
    // Product, pieces and weight as the operator leaves them before confirming.
    void preparar(const QString& producto, const QString& piezas, const QString& kilos)
    {
        campo(frmEmpaque2024::kCategoria)->setText(producto);
        campo(frmEmpaque2024::kPiezas)->setText(piezas);
        campo(frmEmpaque2024::kKilos)->setText(kilos);
    }
    void confirmar(const QString& kilos)
    {
        campo(frmEmpaque2024::kKilos)->setText(kilos);
        w->CmdAgregar->click();
    }

    // "Confirma Pesada" while another station holds the lock, the busy question answered with
    // `respuesta` after `alPreguntar` ran; whether a transaction was open when it was asked.
    std::optional<bool> confirmarOcupada(int respuesta, const std::function<void()>& alPreguntar)
    {
        std::optional<bool> abierta;
        auto previo = ui::setDialogService(std::make_unique<estaciontest::ConAccion>([&] {
            abierta = enTransaccion();
            alPreguntar();
        }));
        testsupport::dialogs().answer(respuesta, QStringLiteral("ocupada con el trabajo"));
        w->CmdAgregar->click();
        ui::setDialogService(std::move(previo));
        return abierta;
    }

    // The new box's and a chosen box's rewrite under a link lost at each of their steps.
    void barrerCajaNueva();
    void barrerReescritura();
};

TEST_F(Confirmacion, WeighedPieceBecomesTheBoxRowTheGridRowAndTheLabel)
{
    instalarEtiquetas();
    FakeScale balanza;
    usarBalanzaSimulada(balanza);

    identificar(QStringLiteral("D1"));
    ASSERT_EQ(w->lbltropa->text(), QStringLiteral("321"));
    ASSERT_EQ(w->lblplanilla->text(), QStringLiteral("7"));

    w->AplicarOpcionesBalanza(true, false, QStringLiteral("3"));
    ASSERT_TRUE(balanza.command(QStringLiteral("weight 254")));
    auto* lector = w->findChild<platform::serial::ScaleReader*>();
    ASSERT_NE(lector, nullptr);
    QSignalSpy tramas(lector, &platform::serial::ScaleReader::frameReceived);
    w->CMdPesar->click();
    ASSERT_TRUE(tramas.wait(FakeScale::waitMs));
    ASSERT_EQ(campo(frmEmpaque2024::kKilos)->text(), QStringLiteral("25,4"));

    campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("1001"));
    campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("2"));
    w->CHKCONGELADO->setChecked(true);
    w->ChkImprimir->setChecked(true);
    w->CmdAgregar->click();

    ASSERT_EQ(cajas(), 1);
    const int id = valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
    const QVariantMap fila = caja(id);
    EXPECT_EQ(fila["IDPLANILLA"].toInt(), 7);
    EXPECT_EQ(fila["IDTROPA"].toInt(), 321);
    EXPECT_EQ(fila["ORDEN"].toInt(), 0);
    EXPECT_DOUBLE_EQ(fila["KG"].toDouble(), 25.4);
    EXPECT_EQ(fila["IDARTICULO"].toString(), QString(21, u' ') + QStringLiteral("1001"));
    EXPECT_EQ(fila["SECUENCIA"].toInt(), 1);
    EXPECT_EQ(fila["IDPREPARACION"].toInt(), 15);
    EXPECT_EQ(fila["BULTOS"].toInt(), 2);
    EXPECT_EQ(fila["CONGELADO"].toInt(), 1);
    EXPECT_EQ(fila["ALVACIO"].toInt(), 0);
    // Both dates are the server's: the production day, and the instant to the second.
    const QDateTime alta = fila["FECHAALTA"].toDateTime();
    EXPECT_TRUE(alta.isValid()) << fila["FECHAALTA"].toString().toStdString();
    EXPECT_EQ(fila["FECHAELABORACION"].toDateTime(), QDateTime(alta.date(), QTime(0, 0)));
    EXPECT_LE(qAbs(alta.secsTo(core::FechaServidor())), 60);

    // The grid: the box in row 1, an empty row below it for the next one.
    ASSERT_EQ(w->MSFlexGrid5->Rows(), 3);
    EXPECT_EQ(celda(1, gc::kSec), QStringLiteral("1"));
    EXPECT_EQ(celda(1, gc::kArticulo), QStringLiteral("1001 - Bife angosto sin hueso"));
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("25,4"));
    EXPECT_EQ(celda(1, gc::kIdTropa), QStringLiteral("321"));
    EXPECT_EQ(celda(1, gc::kId), QString::number(id));
    EXPECT_EQ(celda(1, gc::kBultos), QStringLiteral("2"));
    EXPECT_TRUE(celda(2, gc::kId).isEmpty());
    EXPECT_EQ(campo(frmEmpaque2024::kSecuencia)->text(), QStringLiteral("2"));
    EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());
    EXPECT_TRUE(w->PesoValido());

    // The label: product, weight and the box's barcode data.
    const QStringList pdf = impresos();
    ASSERT_EQ(pdf.size(), 1);
    const QString texto =
        testsupport::runProgram(QStringLiteral("pdftotext"), {pdf[0], QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("BIFE ANGOSTO SIN HUESO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("25,40 kg"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("(01)07791234000012(3102)002540")) &&
                texto.contains(QStringLiteral("(13)%1(10)321(21)%2")
                                   .arg(alta.date().toString(QStringLiteral("yyMMdd")))
                                   .arg(id)))
        << texto.toStdString();

    // The server was told the user just before the box; nothing stays open.
    EXPECT_EQ(valor("SELECT SESSION_CONTEXT(N'usuario_logueado')").toString(),
              QStringLiteral("ana"));
    EXPECT_FALSE(enTransaccion());

    // The next box, with "Usa Balanza" off typed and confirmed with Enter in the kilos field,
    // takes number 2.
    w->ChkImprimir->setChecked(false);
    w->ChkBalanza->setChecked(false);
    campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("31,75"));
    QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
    ASSERT_EQ(cajas(), 2);
    EXPECT_EQ(celda(2, gc::kSec), QStringLiteral("2"));
    EXPECT_EQ(celda(2, gc::kKg), QStringLiteral("31,75"));
    EXPECT_EQ(impresos().size(), 1);
    w.reset(); // the port closes before the scale goes
}

TEST_F(Confirmacion, ChecksRefuseWithTheirMessagesAndLimitsAreInclusive)
{
    struct Caso {
        const char* producto;
        const char* piezas;
        const char* kilos;
        QStringList mensajes; // empty: the box is recorded
        int icono;
        int bultos;
    };
    const Caso casos[] = {
        {"  ", "2", "25", {kSinArticulo}, ui::vbInformation, 0},
        {"1001", "0", "25", {kSinPiezas}, ui::vbInformation, 0},
        {"1001", "", "25", {kSinPiezas}, ui::vbInformation, 0},
        {"1001", "cajas", "25", {kPiezasNoNumero + "cajas"}, ui::vbInformation, 0},
        {"1001", "2", "4,99", {kMenor}, ui::vbCritical, 0},
        {"1001", "2", "600,01", {kMayor}, ui::vbCritical, 0},
        {"1001",
         "2",
         "",
         {QStringLiteral("Falta el kilaje: ingrese los kilos.")},
         ui::vbExclamation,
         0},
        {"1001", "-1", "5", {}, 0, -1},
        {"1001", "3 cajas", "600", {kPiezasNoNumero + "3 cajas"}, ui::vbInformation, 0},
        {"1001", "3", "600", {}, 0, 3},
    };
    int grabadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.producto) + "/" + c.piezas + "/" + c.kilos);
        testsupport::dialogs().clear();
        for (const QString& m : c.mensajes)
            testsupport::dialogs().answer(ui::vbOK, m);
        campo(frmEmpaque2024::kSecuencia)->clear();
        preparar(QString::fromUtf8(c.producto), QString::fromUtf8(c.piezas),
                 QString::fromUtf8(c.kilos));
        w->CmdAgregar->click();

        const auto& vistos = testsupport::dialogs().shown();
        ASSERT_EQ(vistos.size(), c.mensajes.size());
        for (const ui::DialogRecord& d : vistos) {
            EXPECT_EQ(d.title, QStringLiteral("Aviso"));
            EXPECT_EQ(d.style, c.icono);
        }
        // The next number is shown whether or not the box is recorded.
        EXPECT_EQ(campo(frmEmpaque2024::kSecuencia)->text(), QString::number(cajas() + 1));
        EXPECT_FALSE(enTransaccion());
        if (!c.mensajes.isEmpty()) {
            EXPECT_EQ(cajas(), grabadas);
            EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), QString::fromUtf8(c.kilos));
            continue;
        }
        ++grabadas;
        ASSERT_EQ(cajas(), grabadas);
        const QVariantMap fila = caja(valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt());
        EXPECT_EQ(fila["SECUENCIA"].toInt(), grabadas);
        EXPECT_EQ(fila["BULTOS"].toInt(), c.bultos);
        EXPECT_EQ(w->MSFlexGrid5->Rows(), grabadas + 2);
    }
}

TEST_F(Confirmacion, LotAndSheetAreThoseOfTheAcceptedPieceWhateverTheLabelsHold)
{
    // Labels emptied, or holding text that would be SQL: the box takes the piece's lot, sheet
    // and key, as numbers.
    preparar(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("10"));
    w->lbltropa->clear();
    w->lblplanilla->clear();
    w->CmdAgregar->click();
    w->lbltropa->setText(QStringLiteral("1) ; DELETE FROM V_MV_TROPA_EMPAQUE; --"));
    w->lblplanilla->setText(QStringLiteral("8'"));
    confirmar(QStringLiteral("11"));

    const ado::QueryResult r = core::gDB().gCnn.Execute(QStringLiteral(
        "SELECT IDTROPA, IDPLANILLA, ClaveRomaneo FROM V_MV_TROPA_EMPAQUE ORDER BY ID"));
    ASSERT_EQ(r.rows.size(), 2);
    for (const QVariantList& fila : r.rows) {
        EXPECT_EQ(fila[0].toInt(), 321);
        EXPECT_EQ(fila[1].toInt(), 7);
        EXPECT_EQ(fila[2].toInt(), 1);
    }
    EXPECT_DOUBLE_EQ(w->PlanillaActual(), 7);
}

// The box's dates are the server's clock as it reads it, whatever the station's time zone: in a
// zone hours away from UTC, a date converted on its way to the row would move by those hours.
TEST_F(Confirmacion, BoxDatesAreTheServersClockInAZoneAwayFromUtc)
{
    const bool habia = qEnvironmentVariableIsSet("TZ");
    const QByteArray zona = qgetenv("TZ");
    qputenv("TZ", "ART3"); // three hours west of UTC, no summer time
    tzset();
    const auto restaurar = qScopeGuard([&] {
        if (habia)
            qputenv("TZ", zona);
        else
            qunsetenv("TZ");
        tzset();
    });
    preparar(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("10"));
    w->CmdAgregar->click();
    ASSERT_EQ(cajas(), 1);

    const ado::QueryResult r = core::gDB().gCnn.Execute(
        QStringLiteral("SELECT FechaAlta, FechaElaboracion, getDate() FROM V_MV_TROPA_EMPAQUE"));
    ASSERT_EQ(r.rows.size(), 1);
    const auto fecha = [&](int columna) {
        const QString texto = r.rows[0][columna].toString().replace(u'T', u' ').left(19);
        return QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QDateTime alta = fecha(0);
    ASSERT_TRUE(alta.isValid()) << r.rows[0][0].toString().toStdString();
    EXPECT_LE(qAbs(alta.secsTo(fecha(2))), 60) << r.rows[0][2].toString().toStdString();
    EXPECT_EQ(fecha(1), QDateTime(alta.date(), QTime(0, 0)));
}

TEST_F(Confirmacion, SelectedBoxIsRewrittenAndTheGridShowsWhatWasWritten)
{
    instalarEtiquetas();
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    w->CmdAgregar->click();
    confirmar(QStringLiteral("30"));
    ASSERT_EQ(cajas(), 2);
    const int primera = celda(1, gc::kId).toInt();

    // The operator chose the first box in the grid.
    w->ChkImprimir->setChecked(true);
    w->MSFlexGrid5->setRow(1);
    w->MSFlexGrid5_Click();
    campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("3"));
    confirmar(QStringLiteral("26,5"));
    EXPECT_EQ(cajas(), 2);
    EXPECT_DOUBLE_EQ(caja(primera)["KG"].toDouble(), 26.5);
    EXPECT_EQ(caja(primera)["BULTOS"].toInt(), 3);
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("26,5"));
    EXPECT_EQ(celda(1, gc::kBultos), QStringLiteral("3"));
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 4);
    EXPECT_EQ(impresos().size(), 1) << "the rewritten box's label is printed again";
    // The rewrite ends with it: the kilos wait for the next box.
    EXPECT_FALSE(w->ModoModificacion());
    EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());

    // The next confirmation is a new box; the rewritten one keeps its weight.
    w->ChkImprimir->setChecked(false);
    confirmar(QStringLiteral("27"));
    EXPECT_EQ(cajas(), 3);
    EXPECT_DOUBLE_EQ(caja(primera)["KG"].toDouble(), 26.5);
    EXPECT_EQ(celda(1, gc::kKg), QStringLiteral("26,5"));
    EXPECT_EQ(celda(3, gc::kSec), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(caja(celda(2, gc::kId).toInt())["KG"].toDouble(), 30);
    EXPECT_FALSE(enTransaccion());
}

TEST_F(Confirmacion, RewriteOfABoxThatIsNotThereIsRolledBackAndTold)
{
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    w->CmdAgregar->click();
    const int id = celda(1, gc::kId).toInt();
    w->MSFlexGrid5->setRow(1);
    w->MSFlexGrid5_Click();

    // What a cell of the grid says never names the box: the chosen one is rewritten.
    w->MSFlexGrid5->setTextMatrix(1, gc::kId, QStringLiteral("0"));
    confirmar(QStringLiteral("26"));
    EXPECT_DOUBLE_EQ(caja(id)["KG"].toDouble(), 26);
    EXPECT_EQ(celda(1, gc::kId), QString::number(id));

    // Another station deleted the box: the rewrite is rolled back and told by the box's number
    // in the grid, and its row goes.
    w->MSFlexGrid5->setRow(1);
    w->MSFlexGrid5_Click();
    sql(QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = %1")
            .arg(id)
            .toUtf8()
            .constData());
    testsupport::dialogs().answer(ui::vbOK,
                                  QStringLiteral("La caja 1 fue borrada por otra estacion"));
    confirmar(QStringLiteral("27"));
    EXPECT_TRUE(celda(1, gc::kId).isEmpty());
    EXPECT_TRUE(celda(1, gc::kKg).isEmpty());
    EXPECT_FALSE(w->ModoModificacion());
    EXPECT_EQ(cajas(), 0);
    EXPECT_FALSE(enTransaccion());
}

TEST_F(Confirmacion, RefusedInsertIsRolledBackAndNothingRunsWhileItsMessageShows)
{
    instalarEtiquetas();
    w->ChkImprimir->setChecked(true);
    // The server refuses the row: a unique index allows one box per order, and the order has
    // one already.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG) VALUES (15, 1, 10)");
    sql("CREATE UNIQUE INDEX UX_UNA_CAJA ON V_MV_TROPA_EMPAQUE (IDPREPARACION)");
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    auto previo = ui::setDialogService(std::make_unique<estaciontest::ConAccion>([this] {
        // The operator clicks again, presses Enter and picks a grid row while the message shows.
        w->CmdAgregar->click();
        QTest::keyClick(campo(frmEmpaque2024::kKilos), Qt::Key_Return);
        w->MSFlexGrid5_Click();
    }));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("un registro con la misma clave"));
    w->CmdAgregar->click();
    ui::setDialogService(std::move(previo));

    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_FALSE(w->ModoModificacion());
    EXPECT_EQ(cajas(), 1);
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);
    EXPECT_TRUE(impresos().isEmpty());
    EXPECT_FALSE(enTransaccion());
    EXPECT_EQ(campo(frmEmpaque2024::kKilos)->text(), QStringLiteral("25"));

    // Once it has ended, the next confirmation runs.
    sql("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15");
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 1);
}

// No row comes back for the new box (a trigger of the server takes the row away as it is
// written): the box is refused with "No se pudo obtener el ID " and why, and nothing of it stays.
TEST_F(Confirmacion, ANewBoxWithNoRowBackIsToldItHasNoIdentity)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(core::gDB().gCnn.databaseFile().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER sin_fila AFTER INSERT ON V_MV_TROPA_EMPAQUE BEGIN "
                           "DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = NEW.ID; END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("No se pudo obtener el ID \r\n"));
    w->CmdAgregar->click();
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
    EXPECT_EQ(cajas(), 0);
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);
    EXPECT_FALSE(enTransaccion());
}

// A box the database refuses is logged under the box confirmation, not under a helper of its
// write.
TEST_F(Confirmacion, ARefusedBoxIsLoggedUnderTheConfirmationsRoutine)
{
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG) VALUES (15, 1, 10)");
    sql("CREATE UNIQUE INDEX UX_UNA_CAJA ON V_MV_TROPA_EMPAQUE (IDPREPARACION)");
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("un registro con la misma clave"));
    w->CmdAgregar->click();
    const QString log = QString::fromLatin1(
        testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Rutina: - CmdAgregar_Click Mensaje Ya existe en la "
                                            "base de datos un registro con la misma clave")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Rutina: - enviar")));
}

TEST_F(Confirmacion, FailureBetweenInsertAndCommitLeavesNoBoxAndNoTransaction)
{
    // The next identity does not fit a 32-bit box number: its read fails after the insert.
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (ID, IDPREPARACION, SECUENCIA) VALUES (2147483647, 99, 1)");
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    testsupport::dialogs().answer(ui::vbAbort, QStringLiteral("Desbordamiento"));
    w->CmdAgregar->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15").toInt(), 0);
    EXPECT_FALSE(enTransaccion());
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);
}

// Another station holds the database's write lock: past the short wait the operator is asked,
// with no transaction of this station open; giving up leaves no box and no transaction, and the
// confirmation says nothing was written.
TEST_F(Confirmacion, LockHeldByAnotherStationAsksAndGivingUpLeavesNoBox)
{
    estaciontest::BloqueoDeOtraEstacion otra;
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    // The operator gives up at the question, asked once: that was the telling, and no second
    // box repeats the busy text.
    EXPECT_EQ(confirmarOcupada(ui::vbCancel, [] {}), std::optional<bool>(false));
    otra.soltar();

    ASSERT_FALSE(testsupport::dialogs().statusLines().isEmpty());
    EXPECT_TRUE(testsupport::dialogs().statusLines().last().startsWith(u"No se grabó nada"));
    const QList<ui::DialogRecord>& vistos = testsupport::dialogs().shown();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].title, core::kTituloBaseOcupada);
    EXPECT_EQ(vistos[0].style, ui::vbRetryCancel + ui::vbExclamation);
    EXPECT_TRUE(testsupport::palabrasEnIngles(vistos[0].prompt).isEmpty())
        << vistos[0].prompt.toStdString();
    EXPECT_EQ(cajas(), 0);
    EXPECT_FALSE(enTransaccion());
    EXPECT_EQ(w->MSFlexGrid5->Rows(), 2);

    confirmar(QStringLiteral("25"));
    EXPECT_EQ(cajas(), 1);
    EXPECT_EQ(celda(1, gc::kSec), QStringLiteral("1"));
}

// Reintentar at the busy question confirms again from the start: the lock released while the
// question shows, exactly one box is written and shown, with no transaction left open.
TEST_F(Confirmacion, LockHeldByAnotherStationRetriedAfterItsReleaseWritesOneBox)
{
    estaciontest::BloqueoDeOtraEstacion otra;
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    EXPECT_EQ(confirmarOcupada(ui::vbRetry, [&] { otra.soltar(); }), std::optional<bool>(false));
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_EQ(testsupport::dialogs().shown()[0].title, core::kTituloBaseOcupada);
    EXPECT_EQ(cajas(), 1);
    EXPECT_DOUBLE_EQ(valor("SELECT KG FROM V_MV_TROPA_EMPAQUE").toDouble(), 25);
    EXPECT_FALSE(enTransaccion());
    EXPECT_EQ(celda(1, gc::kSec), QStringLiteral("1"));
}

// A disk that fills while packing is told in a box once, in Spanish; each of the 20 boxes the
// operator tries is still answered that nothing was written (the box, then the status line),
// nothing is written, and with room again the next box goes in.
TEST_F(Confirmacion, AFullDiskIsBoxedOnceAndEveryConfirmationSaysNothingWasWritten)
{
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    // The database may not grow (the engine's page limit), and boxes of another order, smaller
    // than the station's, take the room left in the boxes' pages: the next box needs a page the
    // disk does not have.
    testsupport::llenarDisco();
    for (int i = 0; i < 100000; ++i)
        if (!testsupport::sentenciaEnSesiones(QStringLiteral(
                "INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, IDARTICULO, SECUENCIA, "
                "IDPREPARACION) VALUES (1, 1, 1, '1', 1, 999999)")))
            break;
    const int antes = cajas();
    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("lleno"));
    constexpr int kIntentos = 20;
    int contestadas = 0;
    for (int i = 0; i < kIntentos; ++i) {
        const qsizetype cajasVistas = testsupport::dialogs().shown().size();
        const qsizetype lineasVistas = testsupport::dialogs().statusLines().size();
        confirmar(QStringLiteral("25"));
        // This confirmation's own answer: the box (the first time) or the status line.
        const bool enCaja = testsupport::dialogs().shown().size() == cajasVistas + 1 &&
                            testsupport::dialogs().shown().last().prompt.contains(u"lleno");
        const bool enLinea =
            testsupport::dialogs().statusLines().size() == lineasVistas + 1 &&
            testsupport::dialogs().statusLines().last().startsWith(u"No se grabó nada") &&
            testsupport::dialogs().statusLines().last().contains(u"lleno") &&
            w->sbStatusBar->currentMessage() == testsupport::dialogs().statusLines().last();
        contestadas += enCaja != enLinea ? 1 : 0;
    }
    const int llena = cajas();
    testsupport::liberarDisco();

    EXPECT_EQ(contestadas, kIntentos);
    const QList<ui::DialogRecord>& vistos = testsupport::dialogs().shown();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(testsupport::palabrasEnIngles(vistos[0].prompt).isEmpty())
        << vistos[0].prompt.toStdString();
    EXPECT_EQ(testsupport::dialogs().statusLines().size(), kIntentos - 1);
    EXPECT_EQ(llena, antes);
    EXPECT_FALSE(enTransaccion());
    // DMERR.LOG keeps a line for every failure.
    const QString log = QString::fromLatin1(
        testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    EXPECT_EQ(log.count(QStringLiteral(" Mensaje El disco de la base de datos está lleno")),
              kIntentos);
    EXPECT_EQ(log.count(QStringLiteral("(ya informado: no se grabó)")), kIntentos - 1);

    confirmar(QStringLiteral("25"));
    EXPECT_EQ(cajas(), antes + 1);
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
}

// Wherever the link is lost and however the boxes are answered, a new box is written whole or not
// at all: the grid shows it exactly when the table holds it, a box not written was told, and no
// two boxes share a number.
void Confirmacion::barrerCajaNueva()
{
    int antes = 0;
    int filas = 0;
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn,
        {[&] {
             antes = cajas();
             filas = w->MSFlexGrid5->Rows();
             w->MSFlexGrid5->setRow(filas - 1);
             preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
         },
         [&] { w->CmdAgregar->click(); },
         [&](const testsupport::Corte& corte) {
             const int despues = cajas();
             if (despues == antes) {
                 EXPECT_EQ(w->MSFlexGrid5->Rows(), filas);
                 EXPECT_GT(corte.cajas, 0) << "a box not written is told";
             } else {
                 ASSERT_EQ(despues, antes + 1);
                 const int id = valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt();
                 // After the commit the box is read back for the grid; that read failing, and a
                 // retry declined, leaves the row out, told.
                 if (celda(filas - 1, gc::kId).isEmpty() &&
                     corte.respuesta != testsupport::Respuesta::Reintentar)
                     EXPECT_GT(corte.cajas, 0);
                 else {
                     EXPECT_EQ(celda(filas - 1, gc::kId), QString::number(id));
                 }
             }
             EXPECT_EQ(valor("SELECT COUNT(*) - COUNT(DISTINCT SECUENCIA) FROM "
                             "V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15")
                           .toInt(),
                       0);
         }});
    // On a server the box is one batch and its commit.
    EXPECT_GE(posiciones, core::gDB().gCnn.engine() == ado::Engine::SqlServer ? 2 : 4);
}

// The rewrite of a chosen box: the table holds the new weight or the old one, and the grid shows
// what the table holds.
void Confirmacion::barrerReescritura()
{
    preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    w->CmdAgregar->click();
    ASSERT_EQ(cajas(), 1);
    const int id = celda(1, gc::kId).toInt();
    int kilos = 30;
    int previos = 25;
    const int posiciones = testsupport::barrerEnlacePerdido(
        core::gDB().gCnn, {[&] {
                               previos = int(caja(id)["KG"].toDouble());
                               ++kilos;
                               w->MSFlexGrid5->setRow(1);
                               w->MSFlexGrid5_Click();
                               preparar(QStringLiteral("1001"), QStringLiteral("2"),
                                        QString::number(kilos));
                           },
                           [&] { w->CmdAgregar->click(); },
                           [&](const testsupport::Corte& corte) {
                               const int escritos = int(caja(id)["KG"].toDouble());
                               EXPECT_TRUE(escritos == kilos || escritos == previos) << escritos;
                               EXPECT_EQ(celda(1, gc::kKg), QString::number(escritos));
                               if (escritos == previos) {
                                   EXPECT_GT(corte.cajas, 0) << "a rewrite not written is told";
                               }
                               EXPECT_EQ(cajas(), 1);
                           }});
    EXPECT_GE(posiciones, 2);
}

TEST_F(Confirmacion, ALinkLostAnywhereWritesTheNewBoxWholeOrNotAtAll)
{
    barrerCajaNueva();
}

TEST_F(Confirmacion, ALinkLostAnywhereRewritesTheBoxOrLeavesIt)
{
    barrerReescritura();
}

// The same on the SQL Server path, where each write is one batch with what its checks read,
// and its commit: a link lost before either leaves the write whole or not at all.
class ConfirmacionServidor : public Confirmacion
{
  protected:
    void SetUp() override
    {
        Empaque::SetUp();
        if (HasFatalFailure())
            return;
        standin = ventanaEnStandIn();
        ASSERT_TRUE(standin);
        identificar(QStringLiteral("D1"));
        ASSERT_TRUE(w->modelo().pieza().has_value());
    }
    void TearDown() override
    {
        Empaque::TearDown(); // gDB's connection closes before the stand-in stops
        standin.reset();
    }
    std::unique_ptr<testsupport::TdsStandIn> standin;
};

TEST_F(ConfirmacionServidor, ALinkLostAnywhereWritesTheNewBoxWholeOrNotAtAll)
{
    barrerCajaNueva();
}

TEST_F(ConfirmacionServidor, ALinkLostAnywhereRewritesTheBoxOrLeavesIt)
{
    barrerReescritura();
}

// The database file in trouble under the station: its journal deleted, pages of the box table
// damaged, the file cut in half. Told with the database's file, once in a box and then on the
// status line, never as a lost connection.
class ArchivoBajoLaEstacion : public Confirmacion
{
  protected:
    void SetUp() override
    {
        Confirmacion::SetUp();
        if (HasFatalFailure())
            return;
        preparar(QStringLiteral("1001"), QStringLiteral("2"), QStringLiteral("25"));
    }
    static QString planta() { return core::gDB().gCnn.databaseFile(); }
    static QString log()
    {
        return QString::fromLatin1(
            testsupport::readBytes(testsupport::inProgramFolder(QStringLiteral("DMERR.LOG"))));
    }
    // The boxes the database file holds, read by a connection of its own.
    static int cajasEnElArchivo()
    {
        int n = -1;
        {
            QSqlDatabase cn =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lector"));
            cn.setDatabaseName(planta());
            QSqlQuery q(cn);
            if (cn.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE")) &&
                q.next())
                n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lector"));
        return n;
    }
    // Boxes of the order filling the box table's pages, all of them carried into the database
    // file, after the file's other pages.
    static void llenarTablaDeCajas(int filas, int pedido)
    {
        volcarDiario();
        sql("BEGIN TRANSACTION");
        for (int i = 0; i < filas; ++i)
            core::gDB().gCnn.Execute(
                QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, KG, "
                               "IDARTICULO, SECUENCIA, IDPREPARACION, OBSERVACIONES) VALUES (1, "
                               "1, 1, '1', %1, %2, 'observaciones de una caja')")
                    .arg(i + 1)
                    .arg(pedido));
        sql("COMMIT TRANSACTION");
        volcarDiario();
    }
    static void volcarDiario()
    {
        sqlite::Step volcar;
        volcar.sql = QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)");
        core::gDB().gCnn.executeSteps({volcar});
    }
    // Another station writes: this one reads its pages from the file again.
    static void otraEstacionEscribe()
    {
        ado::Connection otra;
        otra.Open(core::gDB().gCnn.ConnectionString());
        otra.Execute(
            QStringLiteral("UPDATE TA_USUARIOS SET SISTEMA = 'EMPAQUE' WHERE NOMBRE = 'ana'"));
    }
    // Whether any box the operator saw took the failure for a lost connection.
    static bool algunaPerdida()
    {
        for (const ui::DialogRecord& d : testsupport::dialogs().shown())
            if (d.prompt.contains(QStringLiteral("Se perdio la conexion")) ||
                d.title.contains(QStringLiteral("AVISO AL OPERADOR")))
                return true;
        return false;
    }
};

// The journal deleted while the station packs: the next box is refused and not shown, told once
// with the database's file and the call for its check, then on the status line; what was
// written before is in the database file.
TEST_F(ArchivoBajoLaEstacion, AJournalDeletedIsToldOnceAndNoBoxIsShownWrittenAfterIt)
{
    confirmar(QStringLiteral("25"));
    ASSERT_EQ(cajas(), 1);
    const int filas = w->MSFlexGrid5->Rows();
    ASSERT_TRUE(QFile::remove(planta() + QStringLiteral("-wal")));

    testsupport::dialogs().answer(ui::vbOK, QStringLiteral("fue cambiado"));
    confirmar(QStringLiteral("25"));
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    const QString aviso = testsupport::dialogs().shown()[0].prompt;
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("El archivo de la base de datos «planta» (") +
                                 planta() + QStringLiteral(") fue cambiado")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("Llame al responsable de sistemas")));
    EXPECT_EQ(w->MSFlexGrid5->Rows(), filas);

    confirmar(QStringLiteral("25"));
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    ASSERT_FALSE(testsupport::dialogs().statusLines().isEmpty());
    EXPECT_TRUE(testsupport::dialogs().statusLines().last().startsWith(
        QStringLiteral("No se grabó nada. El archivo de la base de datos «planta»")));
    EXPECT_EQ(w->MSFlexGrid5->Rows(), filas);
    EXPECT_FALSE(enTransaccion());

    EXPECT_EQ(log().count(QStringLiteral(
                  "Rutina: - CmdAgregar_Click Mensaje El archivo de la base de datos «planta»")),
              2)
        << log().toStdString();
    EXPECT_EQ(cajasEnElArchivo(), 1);
}

// Pages of the box table damaged: reading the order's boxes tells the damage with the file, as
// the open does, and DMERR.LOG keeps it under the read that met it; never a lost connection.
TEST_F(ArchivoBajoLaEstacion, ADamagedPageOfTheBoxTableReadIsToldAsDamageWithItsFile)
{
    llenarTablaDeCajas(400, 15);
    int raiz = 0;
    {
        const ado::QueryResult r = core::gDB().gCnn.Execute(
            QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'V_MV_TROPA_EMPAQUE'"));
        ASSERT_FALSE(r.rows.isEmpty());
        raiz = r.rows[0][0].toInt();
    }
    ASSERT_GT(raiz, 1);
    QFile archivo(planta());
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(archivo.seek(qint64(raiz - 1) * 4096));
    ASSERT_EQ(archivo.write(QByteArray(4096, '\xa5')), 4096);
    archivo.close();
    otraEstacionEscribe();

    testsupport::dialogs().answer(ui::vbAbort, QStringLiteral("está dañada"));
    w->CmdIniciar_Click();
    EXPECT_FALSE(algunaPerdida());
    ASSERT_FALSE(testsupport::dialogs().shown().isEmpty());
    const QString aviso = testsupport::dialogs().shown()[0].prompt;
    EXPECT_TRUE(aviso.contains(QStringLiteral("La base de datos «planta» (su archivo ") + planta() +
                               QStringLiteral(") está dañada")))
        << aviso.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Rutina: - cajas Mensaje La base de datos «planta» "
                                              "(su archivo ") +
                               planta() + QStringLiteral(") está dañada")))
        << log().toStdString();
}

// A box written while the database file is cut in half: the damage is told with the file,
// never as a lost connection; no box is written, no transaction stays open, and the next box is
// told on the status line.
TEST_F(ArchivoBajoLaEstacion, ABoxWrittenIntoAFileCutInHalfIsToldAsDamage)
{
    volcarDiario();
    QFile archivo(planta());
    const qint64 antes = archivo.size();
    llenarTablaDeCajas(3000, 999);
    // The file cut in the middle of the box table's pages.
    ASSERT_GT(archivo.size(), antes + 40 * 4096);
    ASSERT_TRUE(archivo.resize(antes + (archivo.size() - antes) / 2));
    otraEstacionEscribe();
    const int filas = w->MSFlexGrid5->Rows();

    testsupport::dialogs().answer(ui::vbAbort, QStringLiteral("está dañada"));
    confirmar(QStringLiteral("25"));
    EXPECT_FALSE(algunaPerdida());
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_TRUE(testsupport::dialogs().shown()[0].prompt.contains(
        QStringLiteral("La base de datos «planta» (su archivo ") + planta() +
        QStringLiteral(") está dañada")))
        << testsupport::dialogs().shown()[0].prompt.toStdString();
    EXPECT_EQ(w->MSFlexGrid5->Rows(), filas);
    EXPECT_FALSE(enTransaccion());
    EXPECT_TRUE(log().contains(QStringLiteral("está dañada"))) << log().toStdString();

    confirmar(QStringLiteral("25"));
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
    ASSERT_FALSE(testsupport::dialogs().statusLines().isEmpty());
    EXPECT_TRUE(testsupport::dialogs().statusLines().last().startsWith(
        QStringLiteral("No se grabó nada. La base de datos «planta»")));
}

} // namespace

// The scale on a pseudo-terminal, in use, with the box's product and pieces given.
class ConBalanza : public estaciontest::ConBalanzaSimulada<Confirmacion>
{
  protected:
    void SetUp() override
    {
        ConBalanzaSimulada::SetUp();
        if (HasFatalFailure())
            return;
        w->AplicarOpcionesBalanza(true, false, QStringLiteral("3"));
        lector = lectorDeBalanza();
        ASSERT_NE(lector, nullptr);
        preparar(QStringLiteral("1001"), QStringLiteral("2"), QString());
        // Shown and active, as Alt+P reaches "&PESAR" only in the active window.
        mostrarActiva();
        campo(frmEmpaque2024::kKilos)->setFocus();
    }
    // Alt+P with the scale answering `decimas` tenths; the kilos box after the answer.
    QString pesar(int decimas)
    {
        // The weight first: a late reply to an earlier request carries it too.
        EXPECT_TRUE(balanza.command(QStringLiteral("weight %1").arg(decimas)));
        EXPECT_TRUE(balanza.command(QStringLiteral("mode stable")));
        // The mnemonic clicks the button a moment later; a frame read before that (the reply
        // to an earlier request, sent late) answers nothing.
        const quint64 antes = lector->requests();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return lector->requests() > antes && !lector->awaitingAnswer(); },
                            FakeScale::waitMs));
        return campo(frmEmpaque2024::kKilos)->text();
    }
    static QString sinPeso(platform::serial::WeighingFailure motivo)
    {
        return packing::textoSinPeso(motivo);
    }

    platform::serial::ScaleReader* lector = nullptr;
};

// Each reply that is no weight, to the request ("&PESAR") after a good weighing (Alt+P), empties
// the kilos box with its reason in one box and leaves nothing to confirm: the good weight before it
// is never the box's. The next good answer is.
TEST_F(ConBalanza, ARejectedOrMissingAnswerLeavesNoWeightToConfirm)
{
    using platform::serial::WeighingFailure;
    struct Caso {
        const char* modo;
        WeighingFailure motivo;      // told at the request
        WeighingFailure alConfirmar; // told at "Confirma Pesada"
    };
    const Caso casos[] = {
        {"comma", WeighingFailure::NotAWeight, WeighingFailure::NotAWeight},
        {"motion", WeighingFailure::NotAWeight, WeighingFailure::NotAWeight},
        {"hundredths", WeighingFailure::NotAWeight, WeighingFailure::NotAWeight},
        {"junk", WeighingFailure::NotAWeight, WeighingFailure::NotAWeight},
        {"error", WeighingFailure::ScaleError, WeighingFailure::ScaleError},
        // No line ended: the scale is lost as well, and said once.
        {"truncated", WeighingFailure::NotAWeight, WeighingFailure::ScaleLost},
        {"silent", WeighingFailure::NoAnswer, WeighingFailure::ScaleLost},
    };
    int decimas = 250;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        ASSERT_EQ(pesar(decimas), QString::number(decimas / 10) + QStringLiteral(",0"));
        ASSERT_TRUE(balanza.command(QStringLiteral("mode ") + QString::fromLatin1(c.modo)));
        // The reply is read before the wait for a whole frame ends, whatever the load.
        lector->setReplyTimeoutMs(FakeScale::waitMs);
        QSignalSpy fallos(lector, &platform::serial::ScaleReader::weighingFailed);
        testsupport::dialogs().answer(ui::vbOK, sinPeso(c.motivo));
        w->CMdPesar->click();
        const quint64 lineas = lector->assembler().completed();
        if (c.motivo == WeighingFailure::NotAWeight) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return lector->assembler().completed() > lineas ||
                           !lector->assembler().Texto().isEmpty();
                },
                FakeScale::waitMs));
        }
        // The error frame fails the request itself; the others, once the wait ends.
        if (c.motivo != WeighingFailure::ScaleError)
            lector->setReplyTimeoutMs(1);
        ASSERT_TRUE(!fallos.isEmpty() || fallos.wait(FakeScale::waitMs));
        EXPECT_EQ(fallos.first().first().value<WeighingFailure>(), c.motivo);
        EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());
        EXPECT_EQ(testsupport::dialogs().pending(), 0);

        testsupport::dialogs().answer(ui::vbOK, sinPeso(c.alConfirmar));
        w->CmdAgregar->click();
        EXPECT_EQ(cajas(), 0);
        EXPECT_EQ(testsupport::dialogs().pending(), 0);
        lector->setReplyTimeoutMs(platform::serial::ScaleReader::defaultReplyTimeoutMs);
        decimas += 10;
    }
    EXPECT_EQ(pesar(300), QStringLiteral("30,0"));
    EXPECT_FALSE(w->ImgOn->isHidden());
    w->CmdAgregar->click();
    ASSERT_EQ(cajas(), 1);
    EXPECT_DOUBLE_EQ(caja(valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt())["KG"].toDouble(),
                     30);
}

// A weight read before the scale was unplugged is never confirmed, and confirming says the
// scale is lost; plugged back, the station reads it again by itself and the box takes the new
// weight.
TEST_F(ConBalanza, AnUnpluggedScaleIsSaidLostAndReadAgainOncePluggedBack)
{
    ASSERT_EQ(pesar(254), QStringLiteral("25,4"));
    testsupport::dialogs().answer(ui::vbOK, frmEmpaque2024::kBalanzaPerdida);
    ASSERT_TRUE(balanza.unplug());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->MSComm1->PortOpen(); }, FakeScale::waitMs));
    EXPECT_TRUE(campo(frmEmpaque2024::kKilos)->text().isEmpty());
    testsupport::dialogs().answer(ui::vbOK, frmEmpaque2024::kBalanzaPerdida);
    w->CmdAgregar->click();
    EXPECT_EQ(cajas(), 0);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);

    ASSERT_TRUE(balanza.plugIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MSComm1->PortOpen(); }, FakeScale::waitMs));
    EXPECT_EQ(pesar(262), QStringLiteral("26,2"));
    w->CmdAgregar->click();
    ASSERT_EQ(cajas(), 1);
    EXPECT_DOUBLE_EQ(caja(valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt())["KG"].toDouble(),
                     26.2);
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}
