// The rows of the station's tables as its model shows them: a product as the product check reads
// it, a box as the box grid shows it, and the data of a label run.
#pragma once

#include "platform/lang/lang.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace estacion
{

// The product as the one product check reads it.
struct Producto {
    bool existe = false;
    bool delTipoBovino = false; // of the boning type and the cattle group "B"
    QString idArticulo;         // trimmed
    QString descripcion;        // trimmed
};

// One box row of an order, as the box grid shows it.
struct Caja {
    qint32 id = 0;
    QString articulo;    // trimmed code
    QString descripcion; // the article's, "" when there is none
    QVariant secuencia, kg, idTropa, idPlanilla, tc, idComprobante, fechaElaboracion, fechaAlta,
        observaciones, bultos;
};

// The label run's data.
struct CorridaEtiquetas {
    qint32 pedido = 0;
    QString codigoCorte;    // the order's stored cut code
    QString codigoEtiqueta; // appended to the cattle pieces' label list
    bool congelado = false;
    bool alvacio = false;
    bool bovino = true;
};

// A box's column as the grid shows it: its default text form, Null as empty.
inline QString textoEnGrilla(const QVariant& valor)
{
    return lang::isNull(valor) ? QString() : lang::textOf(valor);
}

// A box's "Articulo" cell: its code, " - " and its article's description.
inline QString articuloEnGrilla(const Caja& caja)
{
    return caja.articulo + QStringLiteral(" - ") + caja.descripcion;
}

} // namespace estacion
