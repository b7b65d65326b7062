// The statements one "Confirma Pesada" sends, counted: on the embedded engine as SQLite runs
// them (its trace of every statement begun, a trigger's own statements left out), and on the SQL
// Server path as the TDS stand-in receives them. A box is one transaction: its checks' reads,
// the number under the lock with the time, the session context, the row with its identity read
// back for the grid, the commit. The counts are held at the fewest reached, so that a statement
// added to the box's write shows here.
#include "station_grid_fixture.h"
#include "support/servidor_sql.h"
#include "support/tds_standin.h"

#include <QPushButton>
#include <cstdio>
#include <sqlite3.h>

namespace
{

// Every statement SQLite begins on a handle while it lives.
class Traza
{
  public:
    explicit Traza(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Traza::anotar, this);
    }
    ~Traza() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    Traza(const Traza&) = delete;
    Traza& operator=(const Traza&) = delete;

    const QStringList& sentencias() const { return sentencias_; }
    void clear() { sentencias_.clear(); }

  private:
    static int anotar(unsigned, void* contexto, void* sentencia, void* texto)
    {
        const char* sql = static_cast<const char*>(texto);
        // A trigger's statements come as comments "-- TRIGGER name": part of the row's write.
        if (qstrncmp(sql, "--", 2) != 0)
            static_cast<Traza*>(contexto)->sentencias_
                << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(sentencia)));
        return 0;
    }

    sqlite3* db_;
    QStringList sentencias_;
};

class SentenciasDeCaja : public estaciontest::Empaque
{
  protected:
    void SetUp() override
    {
        Empaque::SetUp();
        if (HasFatalFailure())
            return;
        w->inicializaGrid();
    }
    // The piece accepted, product and pieces given, and one box confirmed first: the station's
    // statements prepared and its settings read, as at every box after the first.
    void listos()
    {
        campo(frmEmpaque2024::kPieza)->setText(QStringLiteral("D1"));
        w->CmdCargar_Click();
        ASSERT_TRUE(w->modelo().pieza().has_value());
        campo(frmEmpaque2024::kCategoria)->setText(QStringLiteral("1001"));
        campo(frmEmpaque2024::kPiezas)->setText(QStringLiteral("2"));
        confirmar();
    }
    void confirmar()
    {
        campo(frmEmpaque2024::kKilos)->setText(QStringLiteral("25,4"));
        w->CmdAgregar->click();
    }
    static void imprimir(const char* donde, const QStringList& sentencias)
    {
        std::printf("%s: %d statements a box\n  %s\n", donde, int(sentencias.size()),
                    qPrintable(sentencias.join(QStringLiteral("\n  "))));
    }
};

} // namespace

// On the embedded engine: one transaction, taken with the write lock at its BEGIN, holding the
// schema's version asked once, the checks' reads (the boning type configured, the product, the
// order's header, the order's boxes for the grid), the number with the time, the session context,
// the row, the row read back, and its COMMIT: 11. No read has a transaction of its own, and
// nothing is read after the commit.
TEST_F(SentenciasDeCaja, ABoxSendsTheFewestStatementsOnTheEmbeddedEngine)
{
    listos();
    ASSERT_EQ(cajas(), 1);
    QStringList s;
    {
        Traza traza(core::gDB().gCnn.sqliteHandle());
        confirmar();
        s = traza.sentencias();
    }
    ASSERT_EQ(cajas(), 2);
    imprimir("embedded engine", s);
    EXPECT_EQ(s.size(), 11);
    EXPECT_EQ(s.value(0), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(s.value(s.size() - 1), QStringLiteral("COMMIT"));
    EXPECT_EQ(s.filter(QStringLiteral("schema_version")).size(), 1);
    EXPECT_EQ(s.filter(QStringLiteral("BEGIN")).size(), 1);
    EXPECT_EQ(s.filter(QStringLiteral("V_MA_ARTICULOS")).size(), 1);
}

// Through the stand-in: the same, one round trip each, the row and its identity in one batch,
// and no schema version asked: 9.
TEST_F(SentenciasDeCaja, ABoxSendsTheFewestBatchesThroughTheStandIn)
{
    w.reset();
    const auto standin = testsupport::reabrirEnStandIn(QStringLiteral("planta"));
    ASSERT_TRUE(standin);
    w = std::make_unique<frmEmpaque2024>();
    prepararVentana();
    w->inicializaGrid();
    listos();
    standin->clear();
    confirmar();
    const QStringList lotes = standin->batches();
    imprimir("stand-in", lotes);
    EXPECT_EQ(standin->requests().size(), lotes.size());
    EXPECT_EQ(lotes.size(), 9);
    EXPECT_EQ(lotes.value(0), QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_EQ(lotes.filter(QStringLiteral("V_MA_ARTICULOS")).size(), 1);
    EXPECT_EQ(standin->rows(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE")), "2");
    w.reset();
    core::reiniciarInstanciasDB(); // the connection goes before the stand-in
}
