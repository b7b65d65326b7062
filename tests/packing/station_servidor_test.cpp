// "Confirma Pesada" on the SQL Server path: the station's window on gDB opened through FreeTDS's
// driver on the tests' TDS stand-in. The batches the confirmation sends (the box number read
// under its lock inside the box's transaction, one round trip each) and the rows written; a
// deadlock victim in the middle of the box's transaction, which writes the box again from its
// BEGIN or leaves nothing written.
#include "packing/station/box_grid_columns.h"
#include "platform/grid/flex_grid.h"
#include "station_grid_fixture.h"
#include "support/servidor_sql.h"
#include "support/tds_standin.h"

#include <QPushButton>
#include <QRegularExpression>

namespace
{

const QString kBegin = QStringLiteral("BEGIN TRANSACTION");
const QString kCommit = QStringLiteral("COMMIT TRANSACTION");
const QString kNumero = QStringLiteral("Select max(secuencia) as secuencia, getDate() as fecha "
                                       "from V_MV_TROPA_EMPAQUE WITH (UPDLOCK, HOLDLOCK) where "
                                       "IDPREPARACION = 15 ");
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
        // gDB reopened on the stand-in serving the fixture's database, the window made anew on
        // it.
        w.reset();
        standin = testsupport::reabrirEnStandIn(QStringLiteral("planta"));
        ASSERT_TRUE(standin);
        w = std::make_unique<frmEmpaque2024>();
        prepararVentana();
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
        return enviados.mid(enviados.indexOf(kBegin));
    }
    // The batch's statement without the values of its row.
    static QString comienzo(const QString& lote, const QString& prefijo)
    {
        return lote.startsWith(prefijo) ? prefijo : lote;
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
};

} // namespace

// BEGIN, the checks' reads (the product, the order still open), the number under its lock, the
// session context, the box and its identity in one batch, COMMIT: one round trip each, none
// asking the transaction count, and nothing read after the commit (the grid's row is the one
// read back, its article's description as the check read it). The second box takes the next
// number.
TEST_F(EstacionServidor, ABoxIsOneTransactionWithItsNumberReadUnderALock)
{
    std::optional<bool> espera; // another station's read of the same number waited
    standin->afterNextBatch(QStringLiteral("WITH (UPDLOCK"), [&](const QString& lectura) {
        espera = testsupport::otraEstacionEspera(testsupport::programFolder(),
                                                 QStringLiteral("planta"), lectura);
    });
    confirmar(QStringLiteral("25,4"));
    EXPECT_EQ(espera, std::optional<bool>(true));
    const QStringList enviados = standin->batches();
    EXPECT_EQ(standin->requests().size(), enviados.size());
    EXPECT_FALSE(enviados.contains(QStringLiteral("SELECT @@TRANCOUNT")));
    const QStringList t = transaccion();
    const qsizetype numero = t.indexOf(kNumero);
    ASSERT_GE(numero, 1) << enviados.join(u'\n').toStdString();
    EXPECT_EQ(t[0], kBegin);
    const QString lecturas = t.mid(1, numero - 1).join(u'\n');
    EXPECT_TRUE(lecturas.contains(QStringLiteral("V_MA_ARTICULOS"))) << lecturas.toStdString();
    EXPECT_TRUE(lecturas.contains(QStringLiteral("V_MV_TROPA_EMPAQUE_CAB")))
        << lecturas.toStdString();
    ASSERT_EQ(t.size(), numero + 4) << t.join(u'\n').toStdString();
    EXPECT_EQ(t[numero + 1], kContexto);
    EXPECT_EQ(comienzo(t[numero + 2], kAlta), kAlta) << t[numero + 2].toStdString();
    EXPECT_TRUE(t[numero + 2].contains(QStringLiteral("SCOPE_IDENTITY()")));
    EXPECT_EQ(t[numero + 3], kCommit);
    EXPECT_EQ(filas("SELECT SECUENCIA, KG, BULTOS, IDTROPA, IDPLANILLA FROM V_MV_TROPA_EMPAQUE"),
              "1|25.4|2|321|7");
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(1, grilla_cajas::kSec), QStringLiteral("1"));
    EXPECT_EQ(w->MSFlexGrid5->TextMatrix(1, grilla_cajas::kArticulo),
              QStringLiteral("1001 - Bife angosto sin hueso"));

    standin->clear();
    confirmar(QStringLiteral("30"));
    const QStringList segunda = transaccion();
    const qsizetype otroNumero = segunda.indexOf(kNumero);
    ASSERT_GE(otroNumero, 1);
    EXPECT_EQ(segunda.value(otroNumero + 1), kContexto);
    EXPECT_EQ(filas("SELECT SECUENCIA, KG FROM V_MV_TROPA_EMPAQUE ORDER BY SECUENCIA"),
              "1|25.4;2|30");
    EXPECT_EQ(testsupport::dialogs().shown().size(), 0);
}

// A deadlock victim when the box is written: the server rolled the transaction back. The
// operator is asked; Reintentar writes the box again from its BEGIN (its number read again) and
// one box is there; Cancelar leaves nothing written and no transaction open. The failed insert is
// never sent again alone.
TEST_F(EstacionServidor, ADeadlockVictimWritesTheBoxAgainWholeOrNothing)
{
    const int filasGrilla = w->MSFlexGrid5->Rows();
    standin->failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    testsupport::dialogs().answer(ui::vbRetry, core::textoBaseOcupada());
    confirmar(QStringLiteral("25,4"));
    QStringList t = transaccion();
    t = t.mid(0, t.indexOf(kCommit) + 1);
    // Each attempt from its BEGIN: the checks' reads, the number, the context, the box.
    const qsizetype alta = t.indexOf(kBegin, 1) - 1;
    ASSERT_GE(alta, 3) << t.join(u'\n').toStdString();
    ASSERT_EQ(t.size(), 2 * (alta + 1) + 1) << t.join(u'\n').toStdString();
    // Each attempt reads the server's time anew: the two may fall in different seconds.
    const auto sinHora = [](QStringList lotes) {
        static const QRegularExpression hora(
            QStringLiteral("\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}"));
        for (QString& lote : lotes)
            lote.replace(hora, QStringLiteral("<hora>"));
        return lotes;
    };
    EXPECT_EQ(sinHora(t.mid(0, alta + 1)), sinHora(t.mid(alta + 1, alta + 1)));
    // The box's values, its time among them, travel apart from the statement's text.
    EXPECT_TRUE(t[alta].contains(QStringLiteral("VALUES (@P1,@P2,0,@P3,")))
        << t[alta].toStdString();
    EXPECT_EQ(t.mid(alta - 2, 2), QStringList({kNumero, kContexto}));
    EXPECT_EQ(comienzo(t[alta], kAlta), kAlta);
    EXPECT_EQ(t.last(), kCommit);
    EXPECT_EQ(t.filter(QStringLiteral("INSERT INTO")).size(), 2);
    EXPECT_EQ(filas("SELECT SECUENCIA, KG FROM V_MV_TROPA_EMPAQUE"), "1|25.4");
    EXPECT_EQ(w->MSFlexGrid5->Rows(), filasGrilla + 1);
    ASSERT_EQ(testsupport::dialogs().shown().size(), 1);
    EXPECT_EQ(testsupport::dialogs().shown()[0].title, core::kTituloBaseOcupada);

    standin->clear();
    standin->failNextBatch(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE"));
    testsupport::dialogs().answer(ui::vbCancel, core::textoBaseOcupada());
    confirmar(QStringLiteral("30"));
    t = transaccion();
    ASSERT_GT(t.size(), alta) << t.join(u'\n').toStdString();
    EXPECT_EQ(comienzo(t[alta], kAlta), kAlta);
    // Then reads only: the order's next number shown, as for any box not written.
    EXPECT_EQ(t.filter(QStringLiteral("INSERT INTO")).size(), 1);
    EXPECT_FALSE(t.contains(kCommit));
    EXPECT_EQ(t.count(kBegin), 1);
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
