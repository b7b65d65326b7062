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
            double total;
            int filas;
        } casos[] = {{1, 1}, {2, 2}, {3, 3}, {37, 37}, {1000, 1000}, {0, 0}, {-4, 0}, {40000, 0}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.total);
            sql("DELETE FROM V_MV_TROPA_AUX");
            sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (101, '5', "
                "'EMPAQUE PRIMARIA', 999)");
            sql("INSERT INTO V_MV_TROPA_AUX (IDTROPA, clasif4, Tipo, Pagina) VALUES (101, '9', "
                "'EMPAQUE PRIMARIA', 999)");
            bool borradas = false;
            const Resultado r = m.grabarEtiquetasOrden(
                {5, 101, QStringLiteral("NOMBRE"), QDate(2026, 12, 16), c.total, true, false},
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

TEST_F(RutinasModelo, TheAcceptedPiecesHalfIsMarkedByItsKeyOnlyForTheOpenLoadedOrder)
{
    struct Caso {
        Orden orden;
        Especie especie;
        const char* pieza;
        const char* mensaje; // "" marked with the piece's code
    };
    const Caso casos[] = {
        {Orden::Abierta, kBovina, "D1", ""},
        {Orden::Abierta, kOvina, "D2", ""},
        // No piece accepted: none without an order, none of the other species or of none known.
        {Orden::Ninguna, kBovina, "D1", "No hay pieza aceptada"},
        {Orden::Abierta, kOvina, "D1", "No hay pieza aceptada"},
        {Orden::Abierta, kBovina, "D5", "No hay pieza aceptada"},
        // Finished at another station after the piece was accepted.
        {Orden::FinalizadaEnOtraEstacion, kBovina, "D1", "esta finalizada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pieza) + " " + c.mensaje);
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL WHERE NROREMITO IS NULL OR "
            "NROREMITO <> '9'");
        sql("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = NULL");
        m = estacion::Modelo();
        preparar(c.orden == Orden::Ninguna ? Orden::Ninguna : Orden::Abierta, c.especie);
        m.identificarPieza(estacion::leerCodigoPieza(QString::fromLatin1(c.pieza)));
        if (c.orden == Orden::FinalizadaEnOtraEstacion)
            finalizarEnOtraEstacion(5);
        const Resultado r = m.marcarMediaDeLaPieza();
        const int marcadas = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_TROPA_STOCK WHERE "
                                                  "NROREMITO = '%1' AND TC = 'EMP'")
                                       .arg(QLatin1String(c.pieza))
                                       .toUtf8()
                                       .constData())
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
        // The pieces the codes loaded before are freed again.
        sql("UPDATE V_MV_TROPA_STOCK SET NROREMITO = NULL, TC = NULL WHERE NROREMITO = '5'");
        sql("UPDATE V_MV_TROPA_CUARTEODESP SET IDCOMPROBANTE = NULL, TC = NULL");
        sql(QStringLiteral("INSERT INTO MV_TransmisionesCodigos (Codigo, zona, procesado) VALUES "
                           "('%1', 'C', 0)")
                .arg(QLatin1String(c.codigo))
                .toUtf8()
                .constData());
        m = estacion::Modelo();
        preparar(c.orden, c.especie);
        QStringList cargados;
        m.tratarColector([&](const QString& codigo) {
            cargados << codigo;
            m.identificarPieza(estacion::leerCodigoPieza(codigo));
        });
        EXPECT_EQ(cargados, QStringList{QString::fromLatin1(c.codigo)});
        EXPECT_EQ(valor("SELECT procesado FROM MV_TransmisionesCodigos").toInt(),
                  c.marcado ? 1 : 0);
        // Treated again, a marked row is offered no more; a pending one is, and says why.
        const QVariant id = valor("SELECT ID FROM MV_TransmisionesCodigos");
        const Resultado r = m.marcarCodigoColector(id, QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.acepto(), c.marcado) << r.mensaje.toStdString();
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
    for (const Caso& c :
         {Caso{"12", ""}, Caso{" 013 ", ""}, Caso{"5", "ya tiene cabecera"},
          Caso{"abc", "no es un numero de orden"}, Caso{"", "Debe informar el numero"}}) {
        SCOPED_TRACE(c.pedido);
        const int antes = valor("SELECT COUNT(*) FROM V_MV_TROPA_EMPAQUE_CAB").toInt();
        // The order field read as the window reads it: a text that names no order is the
        // reader's refusal.
        const estacion::LecturaPedido pedido = estacion::leerPedido(QString::fromLatin1(c.pedido));
        const Resultado r = pedido.esPedido() ? m.crearCabecera(*pedido.numero)
                                              : Resultado::rechazado(pedido.motivo());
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
        const Resultado staging = m.grabarEtiquetasOrden(
            {c.pedido, 101, QStringLiteral("NOMBRE"), QDate(2026, 12, 16), 1}, borradas);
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
    // The production date is the order's boxes': the last one's.
    const auto cajaDel = [](const char* fecha) {
        sql(QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = 5; INSERT INTO "
                           "V_MV_TROPA_EMPAQUE (IDPREPARACION, SECUENCIA, KG, IDARTICULO, "
                           "FechaElaboracion) VALUES (5, 1, 20, 'LOMO', %1)")
                .arg(QLatin1String(fecha))
                .toUtf8()
                .constData());
    };
    cajaDel("'16/12/2026'");

    // Outside edit mode, without an order or a date: refused, nothing stamped.
    abrir(5);
    EXPECT_FALSE(m.finalizarLotesDelDia().acepto());
    m = estacion::Modelo();
    m.fijarModo(estacion::Modo::Edicion);
    const Resultado sinPedido = m.finalizarLotesDelDia();
    EXPECT_TRUE(sinPedido.mensaje.contains(QStringLiteral("No hay una orden")))
        << sinPedido.mensaje.toStdString();
    cajaDel("NULL");
    abrir(5);
    EXPECT_FALSE(m.finalizarLotesDelDia().acepto());
    EXPECT_EQ(sellados(), QStringLiteral("0"));

    // Edit mode corrects finished orders too: the day's lots are stamped.
    cajaDel("'16/12/2026'");
    abrir(5);
    finalizarEnOtraEstacion(5);
    const Resultado r = m.finalizarLotesDelDia();
    EXPECT_TRUE(r.acepto()) << r.mensaje.toStdString();
    EXPECT_EQ(sellados(), QStringLiteral("1"));
    EXPECT_FALSE(
        lang::isNull(valor("SELECT FECHAHORAFINMENUDENCIA FROM V_MV_TROPA WHERE IDTROPA = 4512")));
}

} // namespace
