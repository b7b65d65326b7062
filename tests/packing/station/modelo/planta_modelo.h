// The station model's plant, without a window: cattle and sheep articles of the boning type
// "DES", weight lists, carcass halves and quarters of both species (free, taken by another
// order, not yet in stock, of no known species), and two open orders, 5 and 9.
#pragma once

#include "base_modelo.h"
#include "packing/station/modelo/modelo.h"

namespace estaciontest
{

// Piece codes of the plant: cattle halves "D1"/"I1" and quarter "C1"; sheep halves "D2"/"I2"
// and quarter "C2"; "D3" a cattle half not yet in stock; "D4" a cattle half taken by order 9;
// "D5" a half whose category has no known species.
class PlantaModelo : public BaseModelo
{
  protected:
    void SetUp() override
    {
        BaseModelo::SetUp();
        if (HasFatalFailure())
            return;
        sembrar();
        m.fijarLimites(5, 600);
    }
    RegionArgentina region;

  public:
    static void sembrar()
    {
        for (const char* s : {
                 "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                 "'TipoDesposte', 'DES')",
                 "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
                 "CATEGORIA) VALUES (101, 1, 1, 128.5, 126, 'NOV')",
                 "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
                 "CATEGORIA) VALUES (201, 2, 1, 9.5, 9.4, 'COR')",
                 "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
                 "CATEGORIA) VALUES (101, 1, 2, 131, 130, 'NOV')",
                 "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
                 "CATEGORIA) VALUES (101, 1, 3, 125, 124, 'NOV')",
                 "INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
                 "CATEGORIA) VALUES (202, 3, 1, 10, 10, 'XXX')",
                 "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, "
                 "KG, FECHA) VALUES (101, 1, 1, 'NOV', 'D', 128.5, '2026-12-14')",
                 "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, "
                 "KG, FECHA) VALUES (101, 1, 1, 'NOV', 'I', 126, '2026-12-14')",
                 "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, "
                 "KG, FECHA) VALUES (201, 2, 1, 'COR', 'D', 9.5, '2026-12-15')",
                 "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, "
                 "KG, FECHA) VALUES (201, 2, 1, 'COR', 'I', 9.4, '2026-12-15')",
                 "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, "
                 "KG, FECHA, NROREMITO, TC) VALUES (101, 1, 3, 'NOV', 'D', 125, '2026-12-14', "
                 "'9', 'EMP')",
                 "INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, "
                 "KG, FECHA) VALUES (202, 3, 1, 'XXX', 'D', 10, '2026-12-15')",
                 "INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, "
                 "IDARTICULO, FechaElaboracion) VALUES (101, 1, 2, 62, 'CDEL', '2026-12-15')",
                 "INSERT INTO V_MV_TROPA_CUARTEODESP (IDTROPA, IDPLANILLA, SECUENCIA, KG, "
                 "IDARTICULO, FechaElaboracion) VALUES (201, 2, 1, 5, 'COR', '2026-12-15')",
                 "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
                 "CONTROLADOPOR) VALUES (5, '2026-12-16', 'ana', 'EMPAQUE')",
                 "INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, FECHA_INICIO, USUARIO, "
                 "CONTROLADOPOR) VALUES (9, '2026-12-16', 'ana', 'EMPAQUE')",
             })
            sql(s);
        // Articles: cattle and sheep products of the boning type, one of another type, and the
        // categories of the pieces.
        articulo("LOMO", "LOMO VACUNO", " DES", "   B");
        articulo("BIFE", "BIFE ANGOSTO", " DES", "   B");
        articulo("OTRO", "OTRO TIPO", " OTR", "   B");
        articulo("COC", "CUARTO CENTRAL OVINO", " DES", "   O");
        articulo("6C", "CARCASA OVINA EN 6 CORTES", " DES", "   O");
        articulo("3C", "TRES CORTES OVINOS", " DES", "   O");
        articulo("NOV", "NOVILLO", "", "   B");
        articulo("CDEL", "CUARTO DELANTERO VACUNO", "", "   B");
        articulo("COR", "CORDERO", "", "   O");
        articulo("XXX", "SIN ESPECIE", "", "   Z");
    }

    // The order loaded for the species, with the scale off.
    void abrir(qint32 pedido, estacion::Especie especie = estacion::Especie::Bovina)
    {
        m.elegirEspecie(especie);
        m.cargar(pedido);
        ASSERT_TRUE(m.pedido().has_value());
    }
    // A box as the operator gives it, typed kilos with the scale off.
    estacion::Resultado caja(const QString& producto, const QString& kilos,
                             const QString& pedido = QStringLiteral("5"))
    {
        m.teclearKilos(estacion::leerKilos(kilos));
        return m.confirmar({producto, estacion::leerPiezas(QStringLiteral("1")), false, false,
                            estacion::leerPedido(pedido)});
    }
    static void finalizarEnOtraEstacion(qint32 pedido)
    {
        sql(QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE_CAB SET FECHA_FINALIZACION = getDate() "
                           "WHERE IDPREPARACION = %1")
                .arg(pedido));
    }

    estacion::Modelo m;
};

} // namespace estaciontest
