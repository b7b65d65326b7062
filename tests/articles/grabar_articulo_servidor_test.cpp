// The new-article save on the SQL Server path, through FreeTDS's driver to the tests' TDS
// stand-in: the code read in the save's transaction under a lock held to its commit, the
// article row in the same transaction, one round trip per statement.
#include "actualizar_articulo_fixture.h"

#include "support/servidor_sql.h"

using namespace articulostest;

namespace
{

class GrabarServidor : public BaseGrabacion
{
  protected:
    void SetUp() override
    {
        BaseGrabacion::SetUp();
        // gDB reopened on the stand-in serving the test's database.
        standin = testsupport::reabrirEnStandIn(QStringLiteral("suite"));
        ASSERT_TRUE(standin);
        abrir();
        standin->clear();
    }
    void TearDown() override
    {
        frm.reset();
        core::reiniciarInstanciasDB();
        standin.reset();
        BaseGrabacion::TearDown();
    }

    std::unique_ptr<testsupport::TdsStandIn> standin;
};

} // namespace

TEST_F(GrabarServidor, TheCodeIsTakenInTheSavesTransactionUnderALock)
{
    ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('%1', "
                            "'Vacio')")
                 .arg(a25("41")));
    standin->clear();
    std::optional<bool> espera; // another station's read of the same number waited
    standin->afterNextBatch(QStringLiteral("WITH (UPDLOCK"), [&](const QString& lectura) {
        espera = testsupport::otraEstacionEspera(testsupport::programFolder(),
                                                 QStringLiteral("suite"), lectura);
    });
    llenar({"", "", "Bondiola", "150", "100", "50", "CARNES", "PROPIA", "KILOS"});
    frm->AltaArticulos();
    EXPECT_FALSE(frm->HayError);
    EXPECT_EQ(espera, std::optional<bool>(true));
    EXPECT_EQ(frm->CodArtNuevo, a25("42"));
    const QStringList enviados = standin->batches();
    EXPECT_EQ(standin->requests().size(), enviados.size());
    EXPECT_FALSE(enviados.contains("SELECT @@TRANCOUNT"));
    const qsizetype begin = enviados.indexOf("BEGIN TRANSACTION");
    const qsizetype codigo =
        testsupport::posicionDe(enviados, "SELECT MAX(IDARTICULO) AS MAXIMO FROM "
                                          "V_MA_ARTICULOS WITH (UPDLOCK, HOLDLOCK) WHERE");
    const qsizetype alta = testsupport::posicionDe(enviados, "INSERT INTO V_MA_ARTICULOS");
    const qsizetype commit = enviados.indexOf("COMMIT TRANSACTION");
    const qsizetype precio = testsupport::posicionDe(enviados, "INSERT INTO V_MA_PRECIOS");
    EXPECT_GE(begin, 0);
    EXPECT_GT(codigo, begin);
    EXPECT_GT(alta, codigo);
    EXPECT_GT(commit, alta);
    EXPECT_GT(precio, commit);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = "
                                   "'%1'")
                        .arg(a25("42")))
                  .toString(),
              "Bondiola");
    EXPECT_EQ(cuenta(QStringLiteral("V_MA_PRECIOS")), 1);
}
