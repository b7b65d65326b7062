// The station's statements on pieces: the rows that identify a piece, its article, the mark that
// takes it for an order and frees it, the order's marked pieces, the slaughter-key marking, a
// lot's entry detail and the data collector's codes.
#include "core/utilidades/globales.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"

namespace estacion
{
namespace
{

// The table, order column and weight column of each piece kind's mark.
struct TablaMarca {
    QString tabla;
    // Holds the order number as text while a piece is marked; marcar treats Null or blanks here as
    // a free piece.
    QString columnaPedido;
    // Written by marcar in the same statement as the order. liberar does not touch it, so a freed
    // piece keeps the last weight it was marked with.
    QString columnaKilos;
};
// Keeps the names that differ between the two tables in one place, so that marcar and liberar can
// build one statement for both kinds. Any kind other than Media gets the quartering table, so a
// kind added to ClasePieza needs its own branch here. The names go into the SQL as they are and
// must stay literals.
TablaMarca tablaDeClase(ClasePieza clase)
{
    if (clase == ClasePieza::Media)
        return {QStringLiteral("V_MV_TROPA_STOCK"), QStringLiteral("NROREMITO"),
                QStringLiteral("KgCuarteoIngreso")};
    return {QStringLiteral("V_MV_TROPA_CUARTEODESP"), QStringLiteral("IDCOMPROBANTE"),
            QStringLiteral("Kg")};
}

// The condition that a mark column holds this order (blanks and letter case aside).
QString marcaDelPedido(const QString& columna, qint32 pedido)
{
    // Compares text with text: for order 120 a column holding " 120 " matches and one holding
    // "1200" does not. A numeric comparison would not do, because marcarPorClave stores piece
    // codes in NROREMITO and those need not be numbers.
    return QStringLiteral("UPPER(LTRIM(RTRIM(") + columna + QStringLiteral("))) = ") +
           textoSql(QString::number(pedido));
}

} // namespace

// Has three outcomes: a failure, an empty optional when no row has the id, or the row. Callers
// must look at the failure before taking an empty optional to mean that the piece does not exist.
// IDCOMPROBANTE comes along because it is the column marcar fills for these pieces, so one read
// also tells which order holds the piece.
Leido<std::optional<FilaCuarteo>> Repositorio::cuarteo(qint64 id) const
{
    ado::Recordset rs;
    // The id passes through a double, which is exact for whole numbers up to 2^53; ids have to
    // stay within that range to find their own row.
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE ID = ") +
                      numeroSql(double(id)),
                  rs);
        !s.hecha())
        return fallido<std::optional<FilaCuarteo>>(s);
    std::optional<FilaCuarteo> fila;
    if (hayFila(rs))
        fila = FilaCuarteo{textoCampo(rs, QStringLiteral("ID")),
                           textoCampo(rs, QStringLiteral("idtropa")),
                           textoCampo(rs, QStringLiteral("IdPLanilla")),
                           textoCampo(rs, QStringLiteral("secuencia")),
                           textoCampo(rs, QStringLiteral("kg")),
                           textoCampo(rs, QStringLiteral("IdArticulo")),
                           textoCampo(rs, QStringLiteral("FechaElaboracion")),
                           textoCampo(rs, QStringLiteral("IDCOMPROBANTE"))};
    return {fila, std::nullopt};
}

// One row carries two weights, kgd and kgi, and no side, so the caller has to know the side from
// elsewhere; stockDeMedia takes it as a separate argument. As in cuarteo, a missing row is an
// empty optional and not a failure.
Leido<std::optional<FilaRomaneo>> Repositorio::romaneo(qint64 id) const
{
    ado::Recordset rs;
    if (const core::Salida s = abrir(
            puerto(),
            QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE ID = ") + numeroSql(double(id)),
            rs);
        !s.hecha())
        return fallido<std::optional<FilaRomaneo>>(s);
    std::optional<FilaRomaneo> fila;
    if (hayFila(rs))
        fila = FilaRomaneo{textoCampo(rs, QStringLiteral("ID")),
                           textoCampo(rs, QStringLiteral("idtropa")),
                           textoCampo(rs, QStringLiteral("IdPLanilla")),
                           textoCampo(rs, QStringLiteral("secuencia")),
                           textoCampo(rs, QStringLiteral("kgd")),
                           textoCampo(rs, QStringLiteral("kgi")),
                           textoCampo(rs, QStringLiteral("Categoria"))};
    return {fila, std::nullopt};
}

// Finds the stock row by its five key values, for callers that do not have its ID. The ID returned
// is the one marcar and liberar expect for ClasePieza::Media, and NROREMITO shows the mark the row
// carries at the time of the read.
Leido<std::optional<FilaStock>>
Repositorio::stockDeMedia(const QString& lote, const QString& planilla, const QString& secuencia,
                          const QString& categoria, const QString& lado) const
{
    // The side letter compares without regard to case.
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE IDTROPA = ") +
                      numeroSql(lote) + QStringLiteral(" AND IDPLANILLA = ") + numeroSql(planilla) +
                      QStringLiteral(" AND SECUENCIA = ") + numeroSql(secuencia) +
                      QStringLiteral(" AND CATEGORIA = ") + textoSql(categoria) +
                      QStringLiteral(" AND LADO = ") + textoSql(lado.toUpper()),
                  rs);
        !s.hecha())
        return fallido<std::optional<FilaStock>>(s);
    std::optional<FilaStock> fila;
    if (hayFila(rs))
        fila = FilaStock{textoCampo(rs, QStringLiteral("ID")),
                         textoCampo(rs, QStringLiteral("NROREMITO")),
                         textoCampo(rs, QStringLiteral("fecha")),
                         textoCampo(rs, QStringLiteral("KgCuarteoIngreso"))};
    return {fila, std::nullopt};
}

// Makes two separate reads of the same article and gives a result only when both succeed; the
// first failure ends it, so a caller never gets the group without the description.
Leido<Articulo> Repositorio::articulo(const QString& codigo) const
{
    const QString articulo = lang::Trim(codigo);
    const Leido<QString> rubro =
        datoDeTabla(puerto(), QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("IDRUBRO"),
                    QStringLiteral("IDARTICULO"));
    if (!rubro.leido())
        return fallido<Articulo>(rubro);
    const Leido<QString> descripcion =
        datoDeTabla(puerto(), QStringLiteral("V_MA_ARTICULOS"), articulo,
                    QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO"));
    if (!descripcion.leido())
        return fallido<Articulo>(descripcion);
    return {{rubro.valor, descripcion.valor}, std::nullopt};
}

// Takes the piece with one conditional UPDATE and learns the outcome from the number of rows
// changed. For order 120, a piece with a blank mark becomes "120" and is taken; one already at
// "120" is taken again with the new weight; one at "98" changes no row, and duenio comes back as
// "98".
Marca Repositorio::marcar(ClasePieza clase, qint64 id, qint32 pedido, lang::Currency kilos) const
{
    const TablaMarca t = tablaDeClase(clase);
    // Only a free piece or one already this order's is taken: two stations never share one.
    qint32 cambiadas = 0;
    Marca marca;
    // The test for a free piece has to stay inside the UPDATE: with a SELECT first, another
    // station could take the piece between the two statements. TC is set along with the order
    // because pedidoConPiezasMarcadas and codigosMarcados count only rows with TC = 'EMP'.
    if (const core::Salida s = ejecutar(
            puerto(),
            QStringLiteral("UPDATE ") + t.tabla + QStringLiteral(" SET ") + t.columnaPedido +
                QStringLiteral(" = ") + textoSql(QString::number(pedido)) +
                QStringLiteral(", TC = 'EMP', ") + t.columnaKilos + QStringLiteral(" = ") +
                kilos.toString() + QStringLiteral(" WHERE ID = ") + numeroSql(double(id)) +
                QStringLiteral(" AND (") + t.columnaPedido +
                QStringLiteral(" IS NULL OR LTRIM(RTRIM(") + t.columnaPedido +
                QStringLiteral(")) = '' OR ") + marcaDelPedido(t.columnaPedido, pedido) +
                QStringLiteral(")"),
            &cambiadas);
        !s.hecha()) {
        marca.falla = s.falla;
        return marca;
    }
    // No row changed can mean that another mark holds the piece or that the id does not exist,
    // which is why the column is read next.
    marca.tomada = cambiadas == 1;
    if (!marca.tomada) {
        // This is a second statement, so outside a transaction the mark may have changed since the
        // UPDATE; duenio is good for a message to the operator, not for deciding that the piece
        // can be taken.
        const Leido<QString> duenio = datoDeTabla(puerto(), t.tabla, QString::number(id),
                                                  t.columnaPedido, QStringLiteral("ID"), 3);
        // A failure of this lookup is passed on although the UPDATE itself went through, so falla
        // can be set on a piece that was simply not taken.
        marca.falla = duenio.falla;
        marca.duenio = duenio.valor;
    }
    return marca;
}

// Clears the mark only while it is still this order's: freeing piece 55 for order 120 leaves it
// alone if it now holds "98". Changing no row counts as success, so a repeated call does no harm.
// The mark becomes '' and not Null, which marcar accepts as free, and TC stays as it was.
core::Salida Repositorio::liberar(ClasePieza clase, qint64 id, qint32 pedido) const
{
    const TablaMarca t = tablaDeClase(clase);
    return ejecutar(puerto(), QStringLiteral("UPDATE ") + t.tabla + QStringLiteral(" SET ") +
                                  t.columnaPedido + QStringLiteral(" = '' WHERE ID = ") +
                                  numeroSql(double(id)) + QStringLiteral(" AND ") +
                                  marcaDelPedido(t.columnaPedido, pedido));
}

// Tells whether the order already has an article of group B or O other than the given one. Given
// "b", an order with one O article counts 1 and gives true, while one with only B articles counts
// 0 and gives false. Articles of other groups never count.
Leido<bool> Repositorio::pedidoConOtroRubro(qint32 pedido, const QString& rubro) const
{
    // The column is trimmed and upper-cased in the statement, so the argument needs the same
    // treatment; otherwise "b" would differ from "B" and the order's own group would count as
    // another.
    const QString r = lang::Trim(rubro).toUpper();
    ado::Recordset rs;
    // An order's articles come from three places: marked stock, where CATEGORIA serves as the
    // article code, marked quarters, and the order's rows in V_MV_TROPA_EMPAQUE. Leaving one out
    // would let a mixed order pass unnoticed.
    if (const core::Salida s = abrir(
            puerto(),
            QStringLiteral(
                "SELECT COUNT(*) AS N FROM V_MA_ARTICULOS WHERE UPPER(LTRIM(RTRIM(IDRUBRO))) "
                "IN ('B', 'O') AND UPPER(LTRIM(RTRIM(IDRUBRO))) <> ") +
                textoSql(r) +
                QStringLiteral(" AND LTRIM(RTRIM(IDARTICULO)) IN (SELECT LTRIM(RTRIM(CATEGORIA)) "
                               "FROM V_MV_TROPA_STOCK WHERE ") +
                marcaDelPedido(QStringLiteral("NROREMITO"), pedido) +
                QStringLiteral(" UNION SELECT LTRIM(RTRIM(IdArticulo)) FROM "
                               "V_MV_TROPA_CUARTEODESP WHERE ") +
                marcaDelPedido(QStringLiteral("IDCOMPROBANTE"), pedido) +
                QStringLiteral(" UNION SELECT LTRIM(RTRIM(IDARTICULO)) FROM V_MV_TROPA_EMPAQUE "
                               "WHERE IDPREPARACION = ") +
                numeroSql(pedido) + QStringLiteral(")"),
            rs);
        !s.hecha())
        return fallido<bool>(s);
    return {hayFila(rs) && rs.Fields(QStringLiteral("N")).Value().toInt() > 0, std::nullopt};
}

// Builds the piece codes of all the order's marks, those from stock first. A stock row with side D
// whose V_MV_TROPA_ROMANEO row has ID 812 gives "D812"; a quartering row with ID 45 gives "C45".
// Any failed read fails the whole list, so a caller never works on part of it.
Leido<QStringList> Repositorio::codigosMarcados(qint32 pedido) const
{
    const QString literal = textoSql(QString::number(pedido));
    // The marks in both tables, read whole before any of them is touched.
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE NROREMITO = ") + literal +
                      QStringLiteral(" AND TC = 'EMP'"),
                  rs);
        !s.hecha())
        return fallido<QStringList>(s);
    // The values are copied out because rs is opened again below for the second table.
    QList<std::tuple<double, double, double, QString>> medias;
    for (; hayFila(rs); rs.MoveNext())
        medias.append({rs.Fields(QStringLiteral("idtropa")).Value().toDouble(),
                       rs.Fields(QStringLiteral("IdPLanilla")).Value().toDouble(),
                       rs.Fields(QStringLiteral("secuencia")).Value().toDouble(),
                       lang::textOf(rs.Fields(QStringLiteral("lado")).Value())});
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = ") +
                      literal + QStringLiteral(" AND TC = 'EMP'"),
                  rs);
        !s.hecha())
        return fallido<QStringList>(s);
    QStringList cortes;
    for (; hayFila(rs); rs.MoveNext())
        cortes << QStringLiteral("C") +
                      lang::Trim(lang::textOf(rs.Fields(QStringLiteral("ID")).Value()));
    QStringList codigos;
    // Costs one query for each stock row. A row with no match in V_MV_TROPA_ROMANEO still adds an
    // entry, an empty code, so callers must expect "" in the list.
    for (const auto& [tropa, planilla, secuencia, lado] : medias) {
        const Leido<QString> clave = claveRomaneo(tropa, planilla, secuencia, lado);
        if (!clave.leido())
            return fallido<QStringList>(clave);
        codigos << clave.valor;
    }
    return {codigos + cortes, std::nullopt};
}

// The code uses the ID from V_MV_TROPA_ROMANEO, not the one from stock. The search does not
// include the side, so two sides with the same key share that ID and only the prefix tells them
// apart.
Leido<QString> Repositorio::claveRomaneo(double idtropa, double idplanilla, double secuencia,
                                         const QString& lado) const
{
    ado::Recordset rs;
    if (const core::Salida s = abrir(
            puerto(),
            QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE idtropa = ") +
                numeroSql(idtropa) + QStringLiteral(" AND idplanilla = ") + numeroSql(idplanilla) +
                QStringLiteral(" AND secuencia = ") + numeroSql(secuencia),
            rs);
        !s.hecha())
        return fallido<QString>(s);
    QString clave;
    if (hayFila(rs))
        clave = lado + lang::Trim(lang::textOf(rs.Fields(QStringLiteral("ID")).Value()));
    return {clave, std::nullopt};
}

// Goes from a stock ID to the piece code in two reads: the stock row gives the side and the key,
// and the key finds the V_MV_TROPA_ROMANEO row whose ID ends the code. If either row is missing,
// the result is an empty code without a failure. Unlike claveRomaneo, it also matches the
// category.
Leido<QString> Repositorio::codigoDeStock(const QString& idStock) const
{
    ado::Recordset rs;
    if (const core::Salida s = abrir(puerto(),
                                     QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE ID = ") +
                                         numeroSql(lang::Trim(idStock)),
                                     rs);
        !s.hecha())
        return fallido<QString>(s);
    if (!hayFila(rs))
        return {};
    // The side and the condition must be taken before the next read, which reuses rs and replaces
    // the stock row.
    const QString lado = lang::Trim(textoCampo(rs, QStringLiteral("lado")));
    const QString condicion = QStringLiteral(" WHERE idTropa = ") +
                              numeroSql(rs.Fields(QStringLiteral("idtropa")).Value()) +
                              QStringLiteral(" AND idplanilla = ") +
                              numeroSql(rs.Fields(QStringLiteral("IdPLanilla")).Value()) +
                              QStringLiteral(" AND categoria = ") +
                              textoSql(textoCampo(rs, QStringLiteral("Categoria"))) +
                              QStringLiteral(" AND secuencia = ") +
                              numeroSql(rs.Fields(QStringLiteral("secuencia")).Value());
    if (const core::Salida s =
            abrir(puerto(), QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO") + condicion, rs);
        !s.hecha())
        return fallido<QString>(s);
    if (!hayFila(rs))
        return {};
    return {lado + lang::Trim(textoCampo(rs, QStringLiteral("ID"))), std::nullopt};
}

// Picks the row by the same five columns as stockDeMedia. Since NROREMITO then holds the piece
// code, the lookups by order number do not find this mark unless both texts are equal.
core::Salida Repositorio::marcarPorClave(const QString& pieza, const QString& lote,
                                         const QString& planilla, const QString& categoria,
                                         const QString& lado, const QString& secuencia) const
{
    // Marks with the piece code itself, where the order's mark holds the order number.
    return ejecutar(puerto(),
                    QStringLiteral("UPDATE V_MV_TROPA_STOCK SET NROREMITO = ") + textoSql(pieza) +
                        QStringLiteral(", TC = 'EMP' WHERE IDTROPA = ") + numeroSql(lote) +
                        QStringLiteral(" AND IDPLANILLA = ") + numeroSql(planilla) +
                        QStringLiteral(" AND CATEGORIA = ") + textoSql(categoria) +
                        QStringLiteral(" AND LADO = ") + textoSql(lado) +
                        QStringLiteral(" AND SECUENCIA = ") + numeroSql(secuencia));
}

// An empty optional means that no row matched, while a Null DetalleIngreso comes back as an
// optional holding a Null value; callers that treat the two differently must test both. The lot is
// written here as text, where the other statements of this class write it as a number.
Leido<std::optional<QVariant>> Repositorio::detalleIngreso(const QString& lote,
                                                           double planilla) const
{
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT * FROM V_MV_TROPA WHERE IDTROPA = ") + textoSql(lote) +
                      QStringLiteral(" AND IDPLANILLAMATANZA = ") + numeroSql(planilla),
                  rs);
        !s.hecha())
        return fallido<std::optional<QVariant>>(s);
    if (!hayFila(rs))
        return {};
    return {rs.Fields(QStringLiteral("DetalleIngreso")).Value(), std::nullopt};
}

// Reading does not use the codes up: the same rows come back on each call until codigoProcesado
// marks them. The ID stays a QVariant so that it can be handed back there as it was read. The
// statement sets no order, so callers should not rely on one.
Leido<QList<std::pair<QVariant, QString>>> Repositorio::codigosColector() const
{
    // A Null code reads as "" (then "Cargar  >" asks for one).
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral(
                      "SELECT * FROM MV_TransmisionesCodigos WHERE zona = 'C' AND procesado = 0"),
                  rs);
        !s.hecha())
        return fallido<QList<std::pair<QVariant, QString>>>(s);
    QList<std::pair<QVariant, QString>> codigos;
    for (; hayFila(rs); rs.MoveNext())
        codigos.append(
            {rs.Fields(QStringLiteral("ID")).Value(), textoCampo(rs, QStringLiteral("Codigo"))});
    return {codigos, std::nullopt};
}

// Takes the row out of what codigosColector returns, so it belongs after the code has been dealt
// with; called earlier, a failure in between would leave the code unhandled and no longer listed.
// Repeating it changes nothing more.
core::Salida Repositorio::codigoProcesado(const QVariant& id) const
{
    return ejecutar(puerto(),
                    QStringLiteral("UPDATE MV_TransmisionesCodigos SET PROCESADO = 1 WHERE ID = ") +
                        numeroSql(id));
}

} // namespace estacion
