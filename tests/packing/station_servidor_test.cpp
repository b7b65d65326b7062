// "Confirma Pesada" on the SQL Server path: the station's window on gDB opened through FreeTDS's
// driver on the tests' TDS stand-in. The box's one batch (its number read under its lock inside
// the box's transaction) and its commit, and the rows written; a deadlock victim at the box's
// batch, which writes the box again from its BEGIN or leaves nothing written.
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "station_grid_fixture.h"
#include "support/servidor_sql.h"
#include "support/tds_standin.h"

#include <QPushButton>

namespace
{

const QString kBegin = QStringLiteral("BEGIN TRANSACTION");
const QString kCommit = QStringLiteral("COMMIT TRANSACTION");
const QString kNumero = QStringLiteral("SET @SECUENCIA = (SELECT ISNULL(MAX(SECUENCIA), 0) + 1 "
                                       "FROM V_MV_TROPA_EMPAQUE WITH (UPDLOCK, HOLDLOCK) WHERE "
                                       "IDPREPARACION = 15)");
const QString kContexto = QStringLiteral("EXEC sp_set_session_context 'usuario_logueado', 'ana'");
const QString kAlta = QStringLiteral(" INSERT INTO V_MV_TROPA_EMPAQUE");

class EstacionServidor : public estaciontest::Empaque
{
  protected:
    void SetUp() override
    {
        Empaque::SetUp();
        if (HasFatalFailure())
            return;
        standin = ventanaEnStandIn();
        ASSERT_TRUE(standin);
        // The piece being packed, accepted.
        identificar(QStringLiteral("D1"));
        ASSERT_TRUE(w->modelo().pieza().has_value());
        campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("1001"));
        campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("2"));
        standin->clear();
    }
    void TearDown() override
    {
        Empaque::TearDown(); // gDB's connection closes before the stand-in stops
        standin.reset();
    }

    void confirmar(const QString& kilos)
    {
        campo(frmEmpaque2024::kKilos)->setText(kilos);
        w->CmdAgregar->click();
    }
    QString filas(const char* sql) const { return standin->rows(QString::fromUtf8(sql)); }
    // The batches from the box's BEGIN on.
    QStringList transaccion() const
    {
        const QStringList enviados = standin->batches();
        qsizetype begin = 0;
        while (begin < enviados.size() && !enviados[begin].startsWith(kBegin))
            ++begin;
        return enviados.mid(begin);
    }
    // The batch's statement without the values of its row.
    static QString comienzo(const QString& lote, const QString& prefijo)
    {
        return lote.startsWith(prefijo) ? prefijo : lote;
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
};

} // namespace

// One batch holds the box's whole transaction (its BEGIN, the number under its lock with the
// server's time, the session context, the row, and the row read back beside the checks' reads:
// the product, the order's header, the boning type and the boxes changed since), and its COMMIT
// is the second request; none asks the transaction count, and nothing is read after the commit
// (the grid's row is the one read back, its article's description as the check read it). The
// second box takes the next number.
TEST_F(EstacionServidor, ABoxIsOneBatchWithItsNumberReadUnderALockAndItsCommit)
{
    std::optional<bool> espera; // another station's read of the same number waited
    standin->afterNextBatch(QStringLiteral("WITH (UPDLOCK"), [&](const QString& lectura) {
        espera = testsupport::otraEstacionEspera(testsupport::programFolder(),
                                                 QStringLiteral("planta"), lectura);
    });
    confirmar(QStringLiteral("25,4"));
    EXPECT_EQ(espera, std::optional<bool>(true));
    const QStringList t = transaccion();
    EXPECT_EQ(standin->requests().size(), standin->batches().size());
    ASSERT_EQ(t.size(), 2) << t.join(u'\n').toStdString();
    const QString& lote = t[0];
    EXPECT_TRUE(lote.startsWith(kBegin + QStringLiteral("\r\n"))) << lote.toStdString();
    const QStringList partes{kNumero,
                             kContexto,
                             kAlta,
                             QStringLiteral("V_MA_ARTICULOS"),
                             QStringLiteral("V_MV_TROPA_EMPAQUE_CAB"),
                             QStringLiteral("V_MV_TROPA_EMPAQUE_CAMBIOS"),
                             QStringLiteral("SCOPE_IDENTITY()")};
    qsizetype desde = 0;
    for (const QString& parte : partes) {
        const qsizetype donde = lote.indexOf(parte, desde);
        EXPECT_GE(donde, desde) << parte.toStdString() << "\n" << lote.toStdString();
        desde = std::max(desde, donde);
    }
    EXPECT_EQ(t[1], kCommit);
    EXPECT_EQ(filas("SELECT SECUENCIA, KG, BULTOS, IDTROPA, IDPLANILLA FROM V_MV_TROPA_EMPAQUE"),
              "1|25.4|2|321|7");
    // Both dates from the server's one time: the day at midnight, the moment to the second.
    const QStringList fechas =
        filas("SELECT FechaElaboracion, FechaAlta FROM V_MV_TROPA_EMPAQUE").split(u'|');
    ASSERT_EQ(fechas.size(), 2);
    const QString forma = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime elaboracion = QDateTime::fromString(fechas[0], forma);
    const QDateTime alta = QDateTime::fromString(fechas[1], forma);
    ASSERT_TRUE(elaboracion.isValid() && alta.isValid()) << fechas.join(u'|').toStdString();
    EXPECT_EQ(elaboracion.time(), QTime(0, 0));
    EXPECT_EQ(elaboracion.date(), alta.date());
    EXPECT_LE(qAbs(alta.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(1, grilla_cajas::kSec), QStringLiteral("1"));
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(1, grilla_cajas::kArticulo),
              QStringLiteral("1001 - Bife angosto sin hueso"));

    standin->clear();
    confirmar(QStringLiteral("30"));
    const QStringList segunda = transaccion();
    ASSERT_EQ(segunda.size(), 2) << segunda.join(u'\n').toStdString();
    EXPECT_TRUE(segunda[0].contains(kNumero));
    EXPECT_EQ(segunda[1], kCommit);
    EXPECT_EQ(filas("SELECT SECUENCIA, KG FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"),
              "1|25.4;2|30");
    EXPECT_EQ(testsupport::dialogs().shown().size(), 0);
}

// A deadlock victim when the box is written: the server ran none of its batch and rolled the
// transaction back. The operator is asked; Reintentar sends the box's batch again (its number
// read again) and one box is there; Cancelar leaves nothing written and no transaction open.
TEST_F(EstacionServidor, ADeadlockVictimWritesTheBoxAgainWholeOrNothing)
{
    const int filasGrilla = w->MSFlexGrid5->Rows();
    standin->failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    testsupport::dialogs().answer(ui::vbRetry, core::textoBaseOcupada());
    confirmar(QStringLiteral("25,4"));
    QStringList t = transaccion();
    t = t.mid(0, t.indexOf(kCommit) + 1);
    // Each attempt is the one batch, the same both times.
    ASSERT_EQ(t.size(), 3) << t.join(u'\n').toStdString();
    EXPECT_EQ(t[0], t[1]);
    EXPECT_TRUE(t[0].startsWith(kBegin));
    EXPECT_TRUE(t[0].contains(kAlta));
    EXPECT_EQ(t.last(), kCommit);
    EXPECT_EQ(filas("SELECT SECUENCIA, KG FROM V_MV_TROPA_EMPAQUE"), "1|25.4");
    EXPECT_EQ(w->MSFlexGrid5->Rows(), filasGrilla + 1);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_EQ(testsupport::dialogs().shown()[0].title, core::kTituloBaseOcupada);

    standin->clear();
    standin->failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    testsupport::dialogs().answer(ui::vbCancel, core::textoBaseOcupada());
    confirmar(QStringLiteral("30"));
    t = transaccion();
    ASSERT_GE(t.size(), 1) << t.join(u'\n').toStdString();
    EXPECT_TRUE(t[0].contains(kAlta));
    // Then reads only: the order's next number shown, as for any box not written.
    EXPECT_EQ(t.filter(QStringLiteral("INSERT INTO")).size(), 1);
    EXPECT_FALSE(t.contains(kCommit));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE"), "1");
    EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
    EXPECT_EQ(w->MSFlexGrid5->Rows(), filasGrilla + 1);
    EXPECT_EQ(testsupport::dialogs().shown().size(), 2);

    // The next confirmation writes the next box.
    confirmar(QStringLiteral("30"));
    EXPECT_EQ(filas("SELECT SECUENCIA, KG FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"),
              "1|25.4;2|30");
}

// "Cargar" on the server: the order's boxes read through the driver, each in its row with its
// identity, the article without a description shown without one, a box with its voucher in red.
TEST_F(EstacionServidor, CargarShowsTheOrdersBoxesAsTheServerHoldsThem)
{
    sql("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, IDARTICULO, SECUENCIA, "
        "FechaElaboracion, FechaAlta, ClaveRomaneo, IDPREPARACION, Bultos, congelado, alvacio, "
        "IdComprobante) VALUES "
        "(7, 321, 0, 25.5, '                     1001', 1, '2026-12-16', '2026-12-16 08:00:00', "
        "0, 15, 1, 0, 0, NULL), "
        "(7, 321, 0, 31.75, '   2002', 2, '2026-12-16', '2026-12-16 08:05:00', 0, 15, 2, 0, 0, "
        "NULL), "
        "(7, 321, 0, 30, '                     1001', 3, '2026-12-16', '2026-12-16 08:10:00', 0, "
        "15, 1, 0, 0, 'R-1')");
    const QList<int> ids = {valor("SELECT MIN(ID) FROM V_MV_TROPA_EMPAQUE").toInt(),
                            valor("SELECT MIN(ID) + 1 FROM V_MV_TROPA_EMPAQUE").toInt(),
                            valor("SELECT MAX(ID) FROM V_MV_TROPA_EMPAQUE").toInt()};
    standin->clear();
    w->CmdIniciar_Click();
    EXPECT_EQ(testsupport::dialogs().shown().size(), 0);
    EXPECT_TRUE(standin->batches().join(u'\n').contains(
        QStringLiteral("FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 15 ORDER BY SECUENCIA")));
    platform::FlexGrid& g = *w->MSFlexGrid5;
    ASSERT_EQ(g.Rows(), 5);
    const char* const filas[][4] = {
        {"1", "1001 - Bife angosto sin hueso", "25,5", ""},
        {"2", "2002 - ", "31,75", ""},
        {"3", "1001 - Bife angosto sin hueso", "30", "R-1"},
    };
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(g.RowData(f), ids[f - 1]);
        EXPECT_EQ(celda(f, grilla_cajas::kSec), QString::fromUtf8(filas[f - 1][0]));
        EXPECT_EQ(celda(f, grilla_cajas::kArticulo), QString::fromUtf8(filas[f - 1][1]));
        EXPECT_EQ(celda(f, grilla_cajas::kKg), QString::fromUtf8(filas[f - 1][2]));
        EXPECT_EQ(celda(f, grilla_cajas::kIdComprobante), QString::fromUtf8(filas[f - 1][3]));
        EXPECT_EQ(celda(f, grilla_cajas::kId), QString::number(ids[f - 1]));
        g.setRow(f);
        g.setCol(grilla_cajas::kKg);
        EXPECT_EQ(g.CellBackColor() != 0, f == 3);
    }
}

// A chosen box's rewrite, its deletion and an edit-mode confirmation on the server path: each is
// one batch (BEGIN, the session context, the write, and what its checks read under the same
// transaction: the product, the order's header, the boxes changed since) and its commit; the
// rows are as written, and the grid shows them so.
TEST_F(EstacionServidor, ARewriteADeletionAndAnEditModeConfirmationAreOneBatchAndTheirCommit)
{
    confirmar(QStringLiteral("25,4"));
    confirmar(QStringLiteral("30"));
    confirmar(QStringLiteral("31"));
    platform::FlexGrid& g = *w->MSFlexGrid5;
    const qint32 primera = g.RowData(1), tercera = g.RowData(3);
    const auto elegir = [&](int fila) {
        g.setRow(fila);
        g.setCol(grilla_cajas::kKg);
        w->MSFlexGrid5_Click();
    };
    const auto unLoteYSuCommit = [&](const char* escritura) {
        const QStringList t = standin->batches();
        EXPECT_EQ(standin->requests().size(), t.size());
        ASSERT_EQ(t.size(), 2) << t.join(u'\n').toStdString();
        EXPECT_TRUE(t[0].startsWith(kBegin)) << t[0].toStdString();
        EXPECT_TRUE(t[0].contains(QString::fromLatin1(escritura), Qt::CaseInsensitive))
            << t[0].toStdString();
        EXPECT_EQ(t[1], kCommit);
    };

    elegir(1);
    standin->clear();
    confirmar(QStringLiteral("27"));
    {
        SCOPED_TRACE("rewrite");
        unLoteYSuCommit("UPDATE V_MV_TROPA_EMPAQUE SET KG");
        EXPECT_TRUE(standin->batches().value(0).contains(kContexto));
        EXPECT_TRUE(standin->batches().value(0).contains(QStringLiteral("V_MA_ARTICULOS")));
    }
    EXPECT_EQ(filas("SELECT KG, BULTOS FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"),
              "27|2;30|2;31|2");
    EXPECT_EQ(celda(1, grilla_cajas::kKg), QStringLiteral("27"));

    elegir(2);
    standin->clear();
    testsupport::dialogs().answer(
        ui::vbYes, QStringLiteral("Esta seguro de borrar el registro seleccionado?"));
    w->CmdBorrarCuarteo_Click();
    {
        SCOPED_TRACE("deletion");
        unLoteYSuCommit("delete   V_MV_TROPA_EMPAQUE");
    }
    EXPECT_EQ(filas("SELECT KG FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"), "27;31");
    // The deleted box's row is emptied.
    EXPECT_EQ(celda(2, grilla_cajas::kId), QString());
    EXPECT_EQ(celda(3, grilla_cajas::kKg), QStringLiteral("31"));

    // Edit mode's write, on a station of its own on the same order.
    estacion::Modelo edicion;
    edicion.fijarModo(estacion::Modo::Edicion);
    ASSERT_TRUE(edicion.cargar(15).acepto());
    ASSERT_TRUE(edicion.corregirKilos(primera, estacion::leerKilos(QStringLiteral("26"))).acepto());
    ASSERT_TRUE(
        edicion.corregirPiezas(tercera, estacion::leerPiezas(QStringLiteral("4"))).acepto());
    QList<std::pair<qint32, QString>> reescritas;
    standin->clear();
    const estacion::Resultado r = edicion.reescribirPedido(reescritas);
    EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
    {
        SCOPED_TRACE("edit mode");
        unLoteYSuCommit("UPDATE V_MV_TROPA_EMPAQUE SET KG");
    }
    EXPECT_EQ(filas("SELECT KG, BULTOS FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"), "26|2;31|4");
    EXPECT_EQ(testsupport::dialogs().shown().size(), 1);
}

// What the checks read in the batch refuses the write: the batch's transaction is rolled back as
// its second request, nothing of it is written, and the operator is told why, as when the checks
// read before the write. A new box into an order another station finished; a rewrite of a box
// after the boning type changed (the product read again inside the transaction); an edit-mode
// confirmation over a box another station deleted.
TEST_F(EstacionServidor, AWriteItsBatchsChecksRefuseIsRolledBackWhole)
{
    confirmar(QStringLiteral("25,4"));
    confirmar(QStringLiteral("30"));
    ASSERT_EQ(filas("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE"), "2");
    platform::FlexGrid& g = *w->MSFlexGrid5;
    const qint32 primera = g.RowData(1), segunda = g.RowData(2);
    const auto deshecho = [&] {
        const QStringList t = standin->batches();
        ASSERT_GE(t.size(), 2) << t.join(u'\n').toStdString();
        EXPECT_TRUE(t[0].startsWith(kBegin));
        EXPECT_EQ(t.filter(QStringLiteral("ROLLBACK"), Qt::CaseInsensitive).size(), 1)
            << t.join(u'\n').toStdString();
        EXPECT_FALSE(t.contains(kCommit));
        EXPECT_FALSE(core::gDB().gCnn.isInTransaction());
    };

    // The boning type changed: the product is no longer of it.
    sql("UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = 'TipoDesposte'");
    g.setRow(1);
    g.setCol(grilla_cajas::kKg);
    w->MSFlexGrid5_Click();
    standin->clear();
    testsupport::dialogs().answer(
        ui::vbOK, QStringLiteral("VALORES NO PERMITIDOS (VERIFIQUE LA CATEGORIA SEA 2 Y RUBRO B"));
    confirmar(QStringLiteral("27"));
    {
        SCOPED_TRACE("rewrite");
        deshecho();
    }
    EXPECT_EQ(filas("SELECT KG FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"), "25.4;30");
    sql("UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE CLAVE = 'TipoDesposte'");
    // A row without a box ends the rewrite: the next box is a new one.
    g.setRow(g.Rows() - 1);
    w->MSFlexGrid5_Click();

    // Another station finished the order.
    sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = '2026-12-17' WHERE "
        "IDPREPARACION = 15");
    standin->clear();
    testsupport::dialogs().answer(
        ui::vbOK,
        QStringLiteral("La orden de produccion 15 esta finalizada: no admite mas cajas."));
    confirmar(QStringLiteral("28"));
    {
        SCOPED_TRACE("new box");
        deshecho();
    }
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE"), "2");

    // Edit mode over a box another station deleted since its load.
    estacion::Modelo edicion;
    edicion.fijarModo(estacion::Modo::Edicion);
    ASSERT_TRUE(edicion.cargar(15).acepto());
    ASSERT_TRUE(edicion.corregirKilos(primera, estacion::leerKilos(QStringLiteral("26"))).acepto());
    ASSERT_TRUE(edicion.corregirKilos(segunda, estacion::leerKilos(QStringLiteral("29"))).acepto());
    sql(QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE ID = %1")
            .arg(segunda)
            .toUtf8()
            .constData());
    QList<std::pair<qint32, QString>> reescritas;
    standin->clear();
    const estacion::Resultado r = edicion.reescribirPedido(reescritas);
    EXPECT_FALSE(r.acepto());
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral(" fue borrada por otra estacion")))
        << r.mensaje.toStdString();
    {
        SCOPED_TRACE("edit mode");
        const QStringList t = standin->batches();
        ASSERT_GE(t.size(), 2);
        EXPECT_TRUE(t[1].contains(QStringLiteral("ROLLBACK"), Qt::CaseInsensitive))
            << t.join(u'\n').toStdString();
    }
    EXPECT_EQ(filas("SELECT KG FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"), "25.4");
    EXPECT_EQ(testsupport::dialogs().pending(), 0);
}
