// The grid's database writes on the SQL Server path (gDB through FreeTDS's driver to the tests'
// TDS stand-in): each list of statements runs in the connection's own transaction, whole even
// after the server ended the one before.
#include "core/db_dll_fixture.h"
#include "grids/control/grid_database.h"
#include "support/servidor_sql.h"

using namespace grids;

namespace
{

class GridWritesOnAServer : public dbdlltest::BaseDatos
{
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        abrirPrincipal().gCnn.Execute(
            "CREATE TABLE X_NOTAS (ID int NOT NULL PRIMARY KEY, NOTA varchar(10))");
        standin = testsupport::reabrirEnStandIn(QStringLiteral("planta"));
        ASSERT_TRUE(standin);
    }
    void TearDown() override
    {
        core::reiniciarInstanciasDB(); // gDB's connection closes before the stand-in stops
        standin.reset();
        BaseDatos::TearDown();
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
};

} // namespace

// A deadlock victim ends the first list; the second list fails at its second statement and
// leaves nothing, its first statement included; the third is written whole.
TEST_F(GridWritesOnAServer, EachListIsWholeAfterADeadlockVictim)
{
    const std::shared_ptr<GridDatabase> db = programDatabase();
    standin->failNextBatch(QStringLiteral("VALUES (2,"), ado::kDeadlockVictim);
    std::optional<core::ErrorInfo> fallo =
        db->ejecutarEnTransaccion({"INSERT INTO X_NOTAS (ID, NOTA) VALUES (1, 'a')",
                                   "INSERT INTO X_NOTAS (ID, NOTA) VALUES (2, 'b')"});
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->nativeError, std::optional<qint32>(ado::kDeadlockVictim));

    fallo = db->ejecutarEnTransaccion({"INSERT INTO X_NOTAS (ID, NOTA) VALUES (3, 'c')",
                                       "INSERT INTO X_NOTAS (ID, NOTA) VALUES (3, 'd')"});
    ASSERT_TRUE(fallo);
    EXPECT_EQ(fallo->nativeError, std::optional<qint32>(ado::kDuplicateKey));
    EXPECT_EQ(standin->rows("SELECT COUNT(*) FROM X_NOTAS"), "0");

    EXPECT_FALSE(db->ejecutarEnTransaccion({"INSERT INTO X_NOTAS (ID, NOTA) VALUES (4, 'e')",
                                            "INSERT INTO X_NOTAS (ID, NOTA) VALUES (5, 'f')"}));
    EXPECT_EQ(standin->rows("SELECT ID FROM X_NOTAS ORDER BY ID"), "4;5");
    EXPECT_EQ(core::gDB().gCnn.transactionCount(), 0);
}
