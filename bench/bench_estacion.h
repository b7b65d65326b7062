// What the benchmarks of the box confirmation share: the station window on an order, with the
// piece, the product and the pieces of a box already given.
#pragma once

#include "bench_planta.h"
#include "packing/station/frm_empaque2024.h"
#include "platform/ado/connection.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace banco
{

// The cattle cut of the boning type, the cattle half "D1" of lot 321, sheet 7, whose boxes the
// order packs, and the order `pedido` itself, open.
inline void piezaYPedido(ado::Connection& cn, int pedido)
{
    cn.Execute("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
               "'TipoDesposte', '1')");
    cn.Execute("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IDRUBRO) VALUES ('NOV', "
               "'NOVILLO', '   B')");
    cn.Execute("INSERT INTO V_MV_TROPA_ROMANEO (IDTROPA, IDPLANILLA, SECUENCIA, KGD, KGI, "
               "CATEGORIA) VALUES (321, 7, 3, 120.5, 119, 'NOV')");
    cn.Execute("INSERT INTO V_MV_TROPA_STOCK (IDTROPA, IDPLANILLA, SECUENCIA, CATEGORIA, LADO, KG, "
               "FECHA) VALUES (321, 7, 3, 'NOV', 'D', 120.5, '2026-12-10')");
    cn.Execute(QStringLiteral("INSERT INTO V_MV_TROPA_EMPAQUE_CAB (IDPREPARACION, CONTROLADOPOR) "
                              "VALUES (%1, 'EMPAQUE')")
                   .arg(pedido));
}

// The order `pedido`'s boxes numbered 1 to `cajas` (25.5 kg of product "1001" each), written in
// statements of 500 rows; the caller holds the transaction.
inline void cajasDelPedido(ado::Connection& cn, int cajas, int pedido)
{
    for (int desde = 1; desde <= cajas; desde += 500) {
        QStringList filas;
        for (int s = desde; s < std::min(desde + 500, cajas + 1); ++s)
            filas << QStringLiteral("(7, 321, 0, 25.5, '                     1001', %1, "
                                    "'2026-12-16', '2026-12-16 08:00:00', 0, %2, 1, 0, 0)")
                         .arg(s)
                         .arg(pedido);
        cn.Execute("INSERT INTO V_MV_TROPA_EMPAQUE (IDPLANILLA, IDTROPA, ORDEN, KG, IDARTICULO, "
                   "SECUENCIA, FechaElaboracion, FechaAlta, ClaveRomaneo, IDPREPARACION, Bultos, "
                   "congelado, alvacio) VALUES " +
                   filas.join(u','));
    }
}

// A new plant database "planta" in `carpeta`, opened on `cn`: the suite's schema, the user
// "ana", and the piece and the order `pedido` (piezaYPedido).
inline void plantaConPedido(ado::Connection& cn, const QString& carpeta, int pedido)
{
    abrirNuevaConEsquema(cn, carpeta);
    piezaYPedido(cn, pedido);
}

// The station on order `pedido` (its boxes in the grid), the cattle half "D1" of lot 321, sheet 7,
// accepted, the product and one piece chosen, weight limits 5 to 600 kg, the label not shown on
// screen. The database holds that half and the order (piezaYPedido).
inline std::unique_ptr<frmEmpaque2024> estacionEnPedido(int pedido, const char* producto)
{
    auto w = std::make_unique<frmEmpaque2024>();
    w->txtFields[frmEmpaque2024::kIdPreparacion]->setText(QString::number(pedido));
    w->inicializaGrid();
    w->cargaTropa();
    w->modelo().fijarLimites(5, 600);
    w->txtFields[frmEmpaque2024::kPieza]->setText(QStringLiteral("D1"));
    w->CmdCargar_Click();
    w->txtFields[frmEmpaque2024::kCategoria]->setText(QLatin1String(producto));
    w->txtFields[frmEmpaque2024::kPiezas]->setText(QStringLiteral("1"));
    w->chkPantalla->setChecked(false);
    return w;
}

} // namespace banco
