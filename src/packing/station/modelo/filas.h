// The rows of the station's tables as its model shows them: a product as the product check reads
// it, a box as the box grid shows it, and the data of a label run.
#pragma once

#include "platform/lang/lang.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <cstring>
#include <optional>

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

} // namespace estacion

// Its members move as bytes, so an order's list of boxes grows without copying each box.
Q_DECLARE_TYPEINFO(estacion::Caja, Q_RELOCATABLE_TYPE);

namespace estacion
{

// The label run's data.
struct CorridaEtiquetas {
    qint32 pedido = 0;
    QString codigoCorte;    // the order's stored cut code
    QString codigoEtiqueta; // appended to the cattle pieces' label list
    bool congelado = false;
    bool alvacio = false;
    bool bovino = true;
};

// The day a box's production date names: none when the value is no date.
std::optional<QDate> diaDe(const QVariant& valor);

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

// The grid's texts of many boxes written one after another: a value the same as the last one
// written in its column takes that text (shared, not made again). An order's boxes mostly repeat
// their product, lot, sheet, dates and pieces, so a fill of thousands of rows makes few texts.
// Kept for one fill only: the texts follow the regional settings of their moment.
class TextosEnGrilla
{
  public:
    static constexpr int kColumnas = 16;

    const QString& texto(int columna, const QVariant& valor)
    {
        Ultimo& u = ultimos_[std::size_t(columna)];
        if (!u.hay || !mismoValor(u.valor, valor)) {
            u.valor = valor;
            u.texto = textoEnGrilla(valor);
            u.hay = true;
        }
        return u.texto;
    }
    const QString& articulo(const Caja& caja)
    {
        if (!articuloHay_ || caja.articulo != articulo_ || caja.descripcion != descripcion_) {
            articulo_ = caja.articulo;
            descripcion_ = caja.descripcion;
            textoArticulo_ = articuloEnGrilla(caja);
            articuloHay_ = true;
        }
        return textoArticulo_;
    }

  private:
    struct Ultimo {
        QVariant valor;
        QString texto;
        bool hay = false;
    };
    // Equal values that would read differently (0 and -0, one instant in two time zones) are
    // not the same value here.
    static bool mismoValor(const QVariant& a, const QVariant& b)
    {
        if (a.metaType() != b.metaType())
            return false;
        switch (a.typeId()) {
        case QMetaType::Double: {
            const double x = a.toDouble(), y = b.toDouble();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case QMetaType::QDateTime: {
            const QDateTime& x = *static_cast<const QDateTime*>(a.constData());
            const QDateTime& y = *static_cast<const QDateTime*>(b.constData());
            return x == y && x.timeSpec() == y.timeSpec() && x.offsetFromUtc() == y.offsetFromUtc();
        }
        default:
            return a == b;
        }
    }
    std::array<Ultimo, kColumnas> ultimos_;
    QString articulo_, descripcion_, textoArticulo_;
    bool articuloHay_ = false;
};

} // namespace estacion
