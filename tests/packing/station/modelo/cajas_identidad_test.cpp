// A box's identity on the embedded database, without a window: a rewrite names its box by
// identity and its order, so a rewrite asked from another order changes nothing; and a new box
// is read back by the identity its own insert took, even when another box was written between
// the insert and its read-back.
#include "planta_modelo.h"

#include <sqlite3.h>

namespace
{

using estaciontest::PlantaModelo;

class IdentidadCajas : public PlantaModelo
{
};

} // namespace

// The box chosen was order 5's; before the rewrite is confirmed it has become order 9's (another
// station moved it): the rewrite, which names the box and its order, is refused and the box keeps
// its kilos and pieces.
TEST_F(IdentidadCajas, ARewriteOfABoxNowOfAnotherOrderChangesNothing)
{
    abrir(5);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    const qint32 id = caja(QStringLiteral("LOMO"), QStringLiteral("20")).idCaja;
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m.elegirCaja(id).acepto());
    sql(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET IDPREPARACION = 9 WHERE ID = %1")
            .arg(id)
            .toUtf8()
            .constData());
    m.teclearKilos(estacion::leerKilos(QStringLiteral("33")));
    const estacion::Resultado r =
        m.confirmar({QStringLiteral("LOMO"), estacion::leerPiezas(QStringLiteral("4")), false,
                     false, estacion::leerPedido(QStringLiteral("5"))});
    EXPECT_FALSE(r.acepto());
    EXPECT_DOUBLE_EQ(filaCaja(id)["KG"].toDouble(), 20);
    EXPECT_EQ(filaCaja(id)["BULTOS"].toInt(), 1);
    EXPECT_EQ(filaCaja(id)["IDPREPARACION"].toInt(), 9);
}

// Another station's box lands between this box's insert and its read-back (a trigger writes it
// there, as a server's concurrent insert could): the box read back, listed and returned is this
// one, of order 5 and product LOMO.
TEST_F(IdentidadCajas, ANewBoxIsReadBackByItsOwnIdentity)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(estaciontest::conexion().databaseFile().toUtf8().constData(), &db),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER otra_estacion AFTER INSERT ON V_MV_TROPA_EMPAQUE WHEN "
                           "NEW.IDPREPARACION = 5 BEGIN INSERT INTO V_MV_TROPA_EMPAQUE "
                           "(IDPREPARACION, SECUENCIA, KG, IDARTICULO) VALUES (9, 1, 30, "
                           "'                     OTRO'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    abrir(5);
    ASSERT_TRUE(m.identificarPieza(estacion::leerCodigoPieza(QStringLiteral("D1"))).acepto());
    const estacion::Resultado r = caja(QStringLiteral("LOMO"), QStringLiteral("20"));
    ASSERT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_EQ(filaCaja(r.idCaja)["IDPREPARACION"].toInt(), 5);
    EXPECT_EQ(filaCaja(r.idCaja)["IDARTICULO"].toString().trimmed(), "LOMO");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 9").toInt(), 1);
    // The order's list holds this box alone.
    const QList<estacion::Caja> lista = m.cajas();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].id, r.idCaja);
    EXPECT_EQ(lista[0].articulo, "LOMO");
}
