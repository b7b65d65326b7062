// The station model's routines beside the operator's steps, on the embedded database without a
// window: the stock half marked by its key, the collector's rows marked processed, the order
// header, the label run and its staging rows, and edit mode's stamp of the day's lots, each
// refused with nothing written where the order is not loaded, is finished or is of the other
// species.
#include "planta_modelo.h"
#include "support/tds_standin.h"

namespace
{

using estacion::Especie;
using estacion::Resultado;
using estaciontest::PlantaModelo;

const Especie kBovina = Especie::Bovina;
const Especie kOvina = Especie::Ovina;

// How the order stands when the routine runs.
enum class Orden { Ninguna, Abierta, FinalizadaEnOtraEstacion };

class RutinasModelo : public PlantaModelo
{
  protected:
    void preparar(Orden orden, Especie especie)
    {
        if (orden == Orden::Ninguna) {
            m.elegirEspecie(especie);
            return;
        }
        abrir(5, especie);
        if (orden == Orden::FinalizadaEnOtraEstacion)
            finalizarEnOtraEstacion(5);
    }
    static QString texto(const char* consulta) { return lang::textOf(valor(consulta)); }

    // The general label's staging rows of order 5 for each count of pieces typed: one row per
    // piece, all alike, in place of the earlier run's row of the lot and order; another order's
    // row kept.
    void etiquetasPorPieza()
    {
        abrir(5);
        struct Caso {
            const char* total;
            int filas;
        } casos[] = {{"1", 1},       {"2", 2}, {"3", 3},  {"37", 37},
                     {"1000", 1000}, {"0", 0}, {"-4", 0}, {"40000", 0}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.total);
            sql("DELETE FROM V_MV_TROPA_AUX");
            sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (101, '5', "
                "'EMPAQUE PRIMARIA', 999)");
            sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (101, '9', "
                "'EMPAQUE PRIMARIA', 999)");
            bool borradas = false;
            const Resultado r = m.grabarEtiquetasOrden({5, 101, QStringLiteral("NOMBRE"),
                                                        QStringLiteral("16/12/2026"),
                                                        QString::fromLatin1(c.total), true, false},
                                                       borradas);
            EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
            EXPECT_TRUE(borradas);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif4 = '5'").toInt(),
                      c.filas);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_TROPA_AUX WHERE clasif4 = '9'").toInt(), 1);
            if (c.filas == 0)
                continue;
            EXPECT_EQ(valor("SELECT COUNT(*) FROM (SELECT DISTINCT IDTROPA, USUARIO, clasif4, "
                            "clasif, col2, col3, clasif2, Clasif3, Pagina, Tipo FROM "
                            "V_MV_TROPA_AUX WHERE clasif4 = '5') AS d")
                          .toInt(),
                      1)
                << "all alike";
            const QVariantMap fila =
                primeraFila(QStringLiteral("SELECT * FROM V_MV_TROPA_AUX WHERE clasif4 = '5'"));
            EXPECT_EQ(fila.value("IDTROPA").toInt(), 101);
            EXPECT_EQ(fila.value("CLASIF").toString(), "2026-12-16");
            EXPECT_EQ(fila.value("CLASIF2").toString(), "NOMBRE");
            EXPECT_EQ(fila.value("COL2").toInt(), 1);
            EXPECT_EQ(fila.value("COL3").toInt(), 0);
            EXPECT_EQ(fila.value("PAGINA").toInt(), c.filas);
            EXPECT_EQ(fila.value("TIPO").toString(), "EMPAQUE PRIMARIA");
            EXPECT_TRUE(fila.value("USUARIO").toString().endsWith("|ana"));
        }
    }
};

TEST_F(RutinasModelo, AStockHalfIsMarkedByItsKeyOnlyForTheOpenLoadedOrderOfItsSpecies)
{
    struct Caso {
        Orden orden;
        Especie especie;
        const char* categoria;
        const char* lote;
        const char* planilla;
        const char* mensaje; // "" marked
    };
    const Caso casos[] = {
        {Orden::Abierta, kBovina, "NOV", "101", "1", ""},
        {Orden::Abierta, kOvina, "COR", "201", "2", ""},
        {Orden::Ninguna, kBovina, "NOV", "101", "1", "No hay una orden de produccion cargada"},
        {Orden::FinalizadaEnOtraEstacion, kBovina, "NOV", "101", "1", "esta finalizada"},
        {Orden::Abierta, kBovina, "COR", "201", "2",
         "La media de categoria COR es de especie OVINA: la orden de produccion 5 es de especie "
         "BOVINA"},
        {Orden::Abierta, kOvina, "NOV", "101", "1",
         "es de especie BOVINA: la orden de produccion 5 es de especie OVINA"},
        {Orden::Abierta, kBovina, "XXX", "202", "3", "No se conoce la especie de la media"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.categoria) + " " + c.mensaje);
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL WHERE NROREMITO = 'D77'");
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL");
        m = estacion::Modelo();
        preparar(c.orden, c.especie);
        const Resultado r = m.marcarMediaPorClave(
            {QStringLiteral("D77"), QString::fromLatin1(c.lote), QString::fromLatin1(c.planilla),
             QString::fromLatin1(c.categoria), QStringLiteral("D"), QStringLiteral("1")});
        const int marcadas =
            valor("SELECT COUNT(*) FROM V_MV_TROPA_STOCK WHERE NROREMITO = 'D77' AND TC = 'EMP'")
                .toInt();
        if (*c.mensaje == '\0') {
            EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
            EXPECT_EQ(marcadas, 1);
        } else {
            EXPECT_FALSE(r.acepto());
            EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.mensaje)))
                << r.mensaje.toStdString();
            EXPECT_EQ(marcadas, 0);
        }
    }
}

TEST_F(RutinasModelo, ACollectorsRowStaysPendingWhenNoOrderCouldTakeItOrItIsOfTheOtherSpecies)
{
    struct Caso {
        Orden orden;
        Especie especie;
        const char* codigo;
        bool marcado;
    };
    const Caso casos[] = {
        {Orden::Abierta, kBovina, "D1", true},
        {Orden::Abierta, kOvina, "D2", true},
        // Refused for another reason than its species: marked, not offered again.
        {Orden::Abierta, kBovina, "D3", true},
        {Orden::Abierta, kBovina, "ZZ", true},
        {Orden::Abierta, kBovina, "C2", false},
        {Orden::Abierta, kOvina, "D1", false},
        {Orden::Ninguna, kBovina, "D1", false},
        {Orden::FinalizadaEnOtraEstacion, kBovina, "D1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        sql("DELETE FROM MV_TransmisionesCodigos");
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL");
        sql(QStringLiteral("INSERT INTO MV_TransmisionesCodigos (Codigo, zona, procesado) VALUES "
                           "('%1', 'C', 0)")
                .arg(QLatin1String(c.codigo))
                .toUtf8()
                .constData());
        m = estacion::Modelo();
        preparar(c.orden, c.especie);
        const auto codigos = m.codigosColector();
        ASSERT_EQ(codigos.size(), 1);
        const Resultado r = m.marcarCodigoColector(codigos[0].first, codigos[0].second);
        EXPECT_EQ(r.acepto(), c.marcado) << r.mensaje.toStdString();
        EXPECT_EQ(valor("SELECT procesado FROM MV_TransmisionesCodigos").toInt(),
                  c.marcado ? 1 : 0);
        if (!c.marcado) {
            EXPECT_TRUE(r.mensaje.contains(QStringLiteral("queda pendiente")));
        }
    }
}

TEST_F(RutinasModelo, AnOrderHeaderIsMadeOpenOnlyForANumberWithoutOne)
{
    struct Caso {
        const char* pedido;
        const char* mensaje; // "" made
    };
    for (const Caso& c : {Caso{"12", ""}, Caso{" 013 ", ""}, Caso{"5", "ya tiene cabecera"},
                          Caso{"abc", "no es valido"}, Caso{"", "no es valido"}}) {
        SCOPED_TRACE(c.pedido);
        const int antes = valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB").toInt();
        const Resultado r = m.crearCabecera(QString::fromLatin1(c.pedido));
        const int despues = valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB").toInt();
        if (*c.mensaje == '\0') {
            EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
            EXPECT_EQ(despues, antes + 1);
        } else {
            EXPECT_FALSE(r.acepto());
            EXPECT_TRUE(r.mensaje.contains(QString::fromLatin1(c.mensaje)))
                << r.mensaje.toStdString();
            EXPECT_EQ(despues, antes);
        }
    }
    EXPECT_EQ(texto("SELECT CONTROLADOPOR + '|' + CASE WHEN FECHA_FINALIZACION IS NULL THEN "
                    "'abierta' ELSE 'cerrada' END FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                    "IDPREPARACION = 13"),
              QStringLiteral("EMPAQUE|abierta"));
}

TEST_F(RutinasModelo, TheLabelRunClosesOnlyTheLoadedOrderWithALabelOfItsSpecies)
{
    struct Caso {
        Orden orden;
        Especie especie;
        qint32 pedido;
        const char* corte;
        const char* mensaje; // "" closed
    };
    const Caso casos[] = {
        {Orden::Abierta, kBovina, 5, "LOMO", ""},
        {Orden::Abierta, kOvina, 5, "6C", ""},
        {Orden::Ninguna, kBovina, 5, "LOMO", "No hay una orden de produccion cargada"},
        {Orden::Abierta, kBovina, 9, "LOMO", "La orden de produccion 9 no esta cargada"},
        {Orden::Abierta, kBovina, 5, "6C",
         "La etiqueta 6C es de especie OVINA: la orden de produccion 5 es de especie BOVINA"},
        {Orden::Abierta, kOvina, 5, "LOMO",
         "es de especie BOVINA: la orden de produccion 5 es de "
         "especie OVINA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.corte) + " " + c.mensaje);
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL, CONTROLADOPOR = "
            "'EMPAQUE'");
        m = estacion::Modelo();
        preparar(c.orden, c.especie);
        estacion::CorridaEtiquetas corrida;
        corrida.pedido = c.pedido;
        corrida.codigoCorte = QString::fromLatin1(c.corte);
        const Resultado r = m.corridaEtiquetas(corrida);
        const QString cerradas = texto("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                                       "FECHA_FINALIZACION IS NOT NULL");
        bool borradas = true;
        const Resultado staging =
            m.grabarEtiquetasOrden({c.pedido, 101, QStringLiteral("NOMBRE"),
                                    QStringLiteral("16/12/2026"), QStringLiteral("1")},
                                   borradas);
        if (*c.mensaje == '\0') {
            EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
            EXPECT_EQ(cerradas, QStringLiteral("1"));
            EXPECT_EQ(texto("SELECT CONTROLADOPOR FROM V_MV_TROPA_EMPAQUE_CAB WHERE "
                            "IDPREPARACION = 5"),
                      QString::fromLatin1(c.corte));
        } else {
            EXPECT_EQ(r.tipo, Resultado::Rechazado);
            EXPECT_TRUE(r.mensaje.contains(QString::fromLatin1(c.mensaje)))
                << r.mensaje.toStdString();
            EXPECT_EQ(cerradas, QStringLiteral("0"));
            // Nor are the staging rows of another order than the loaded one written.
            if (c.pedido != 5 || c.orden == Orden::Ninguna) {
                EXPECT_FALSE(staging.acepto());
                EXPECT_FALSE(borradas);
            }
        }
    }
}

TEST_F(RutinasModelo, TheLabelRunStagesOneRowPerPieceInPlaceOfTheEarlierRun)
{
    etiquetasPorPieza();
}

// On the SQL Server path the staging goes to the server as one batch, its transaction begun in
// it: the earlier run's rows deleted and the rows written, whatever their count.
TEST_F(RutinasModelo, TheLabelRunStagesItsRowsInOneBatchOnTheSqlServerPath)
{
    estaciontest::enStandIn(QStringLiteral("planta"), [&](testsupport::TdsStandIn& standin) {
        standin.clear();
        etiquetasPorPieza();
        int lotes = 0;
        for (const QString& lote : standin.batches()) {
            if (!lote.contains(QLatin1String("V_MV_TROPA_AUX (idTropa")))
                continue;
            ++lotes;
            EXPECT_TRUE(lote.startsWith(QLatin1String("BEGIN TRANSACTION\r\nDELETE FROM "
                                                      "V_MV_TROPA_AUX WHERE idTropa = 101 AND "
                                                      "clasif4 = '5'")))
                << lote.left(200).toStdString();
        }
        EXPECT_EQ(lotes, 5) << "one batch for each run that writes rows";
    });
}

TEST_F(RutinasModelo, EditModeStampsTheDaysLotsOnlyWithAnOrderLoadedAndADate)
{
    sql("INSERT INTO V_MV_TROPA (IDTROPA, fechahoraalta) VALUES (4512, '2026-12-16 08:00:00')");
    sql("INSERT INTO V_MV_TROPA (IDTROPA, fechahoraalta) VALUES (4513, '2026-12-15 08:00:00')");
    const auto sellados = [] {
        return texto("SELECT COUNT(*) FROM V_MV_TROPA WHERE FECHAHORAFINMENUDENCIA IS NOT NULL");
    };
    const QDate dia(2026, 12, 16);

    // Outside edit mode, without an order or a date: refused, nothing stamped.
    abrir(5);
    EXPECT_FALSE(m.finalizarLotesDelDia(dia).acepto());
    m = estacion::Modelo();
    m.fijarModo(estacion::Modo::Edicion);
    const Resultado sinPedido = m.finalizarLotesDelDia(dia);
    EXPECT_TRUE(sinPedido.mensaje.contains(QStringLiteral("No hay una orden")))
        << sinPedido.mensaje.toStdString();
    abrir(5);
    EXPECT_FALSE(m.finalizarLotesDelDia(std::nullopt).acepto());
    EXPECT_FALSE(m.finalizarLotesDelDia(QDate()).acepto());
    EXPECT_EQ(sellados(), QStringLiteral("0"));

    // Edit mode corrects finished orders too: the day's lots are stamped.
    finalizarEnOtraEstacion(5);
    const Resultado r = m.finalizarLotesDelDia(dia);
    EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_EQ(sellados(), QStringLiteral("1"));
    EXPECT_FALSE(
        lang::isNull(valor("SELECT FECHAHORAFINMENUDENCIA FROM V_MV_TROPA WHERE IDTROPA = 4512")));
}

} // namespace
