// The station's statements on pieces: the rows that identify a piece, its article, the mark that
// takes it for an order and frees it, the order's marked pieces, the slaughter-key marking, a
// lot's entry detail and the data collector's codes.
#include "core/datos/db_dll.h"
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
    QString columnaPedido;
    QString columnaKilos;
};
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
    return QStringLiteral("UPPER(LTRIM(RTRIM(") + columna + QStringLiteral("))) = ") +
           textoSql(QString::number(pedido));
}

} // namespace

std::optional<FilaCuarteo> Repositorio::cuarteo(qint64 id) const
{
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE ID = ") +
              numeroSql(double(id)),
          rs);
    std::optional<FilaCuarteo> fila;
    if (!rs.EOF_())
        fila = FilaCuarteo{textoCampo(rs, QStringLiteral("ID")),
                           textoCampo(rs, QStringLiteral("idtropa")),
                           textoCampo(rs, QStringLiteral("IdPLanilla")),
                           textoCampo(rs, QStringLiteral("secuencia")),
                           textoCampo(rs, QStringLiteral("kg")),
                           textoCampo(rs, QStringLiteral("IdArticulo")),
                           textoCampo(rs, QStringLiteral("FechaElaboracion")),
                           textoCampo(rs, QStringLiteral("IDCOMPROBANTE"))};
    core::gDB().CierraRecordset(rs);
    return fila;
}

std::optional<FilaRomaneo> Repositorio::romaneo(qint64 id) const
{
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE ID = ") + numeroSql(double(id)),
          rs);
    std::optional<FilaRomaneo> fila;
    if (!rs.EOF_())
        fila = FilaRomaneo{textoCampo(rs, QStringLiteral("ID")),
                           textoCampo(rs, QStringLiteral("idtropa")),
                           textoCampo(rs, QStringLiteral("IdPLanilla")),
                           textoCampo(rs, QStringLiteral("secuencia")),
                           textoCampo(rs, QStringLiteral("kgd")),
                           textoCampo(rs, QStringLiteral("kgi")),
                           textoCampo(rs, QStringLiteral("Categoria"))};
    core::gDB().CierraRecordset(rs);
    return fila;
}

std::optional<FilaStock> Repositorio::stockDeMedia(const QString& lote, const QString& planilla,
                                                   const QString& secuencia,
                                                   const QString& categoria,
                                                   const QString& lado) const
{
    // The side letter compares without regard to case.
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE IDTROPA = ") + numeroSql(lote) +
              QStringLiteral(" AND IDPLANILLA = ") + numeroSql(planilla) +
              QStringLiteral(" AND SECUENCIA = ") + numeroSql(secuencia) +
              QStringLiteral(" AND CATEGORIA = ") + textoSql(categoria) +
              QStringLiteral(" AND LADO = ") + textoSql(lado.toUpper()),
          rs);
    std::optional<FilaStock> fila;
    if (!rs.EOF_())
        fila = FilaStock{textoCampo(rs, QStringLiteral("ID")),
                         textoCampo(rs, QStringLiteral("NROREMITO")),
                         textoCampo(rs, QStringLiteral("fecha")),
                         textoCampo(rs, QStringLiteral("KgCuarteoIngreso"))};
    core::gDB().CierraRecordset(rs);
    return fila;
}

Articulo Repositorio::articulo(const QString& codigo) const
{
    core::DB_Dll& db = core::gDB();
    const QString articulo = lang::Trim(codigo);
    return {
        lang::textOf(db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo,
                                   QStringLiteral("IDRUBRO"), QStringLiteral("IDARTICULO"))),
        lang::textOf(db.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo,
                                   QStringLiteral("DESCRIPCION"), QStringLiteral("IDARTICULO")))};
}

Marca Repositorio::marcar(ClasePieza clase, qint64 id, qint32 pedido, lang::Currency kilos) const
{
    const TablaMarca t = tablaDeClase(clase);
    // Only a free piece or one already this order's is taken: two stations never share one.
    qint32 cambiadas = 0;
    ejecutar(QStringLiteral("UPDATE ") + t.tabla + QStringLiteral(" SET ") + t.columnaPedido +
                 QStringLiteral(" = ") + textoSql(QString::number(pedido)) +
                 QStringLiteral(", TC = 'EMP', ") + t.columnaKilos + QStringLiteral(" = ") +
                 kilos.toString() + QStringLiteral(" WHERE ID = ") + numeroSql(double(id)) +
                 QStringLiteral(" AND (") + t.columnaPedido +
                 QStringLiteral(" IS NULL OR LTRIM(RTRIM(") + t.columnaPedido +
                 QStringLiteral(")) = '' OR ") + marcaDelPedido(t.columnaPedido, pedido) +
                 QStringLiteral(")"),
             &cambiadas);
    Marca marca;
    marca.error = primerError();
    if (marca.error)
        return marca;
    marca.tomada = cambiadas == 1;
    if (!marca.tomada)
        marca.duenio = lang::textOf(core::gDB().DatosTabla(
            t.tabla, QString::number(id), t.columnaPedido, QStringLiteral("ID"), 3));
    return marca;
}

std::optional<QString> Repositorio::liberar(ClasePieza clase, qint64 id, qint32 pedido) const
{
    const TablaMarca t = tablaDeClase(clase);
    ejecutar(QStringLiteral("UPDATE ") + t.tabla + QStringLiteral(" SET ") + t.columnaPedido +
             QStringLiteral(" = '' WHERE ID = ") + numeroSql(double(id)) + QStringLiteral(" AND ") +
             marcaDelPedido(t.columnaPedido, pedido));
    return primerError();
}

bool Repositorio::pedidoConOtroRubro(qint32 pedido, const QString& rubro,
                                     std::optional<QString>& error) const
{
    const QString r = lang::Trim(rubro).toUpper();
    ado::Recordset rs;
    abrir(
        QStringLiteral(
            "SELECT COUNT(*) AS N FROM V_MA_ARTICULOS WHERE UPPER(LTRIM(RTRIM(IDRUBRO))) "
            "IN ('B', 'O') AND UPPER(LTRIM(RTRIM(IDRUBRO))) <> ") +
            textoSql(r) +
            QStringLiteral(" AND LTRIM(RTRIM(IDARTICULO)) IN (SELECT LTRIM(RTRIM(CATEGORIA)) FROM "
                           "V_MV_TROPA_STOCK WHERE ") +
            marcaDelPedido(QStringLiteral("NROREMITO"), pedido) +
            QStringLiteral(" UNION SELECT LTRIM(RTRIM(IdArticulo)) FROM V_MV_TROPA_CUARTEODESP "
                           "WHERE ") +
            marcaDelPedido(QStringLiteral("IDCOMPROBANTE"), pedido) +
            QStringLiteral(" UNION SELECT LTRIM(RTRIM(IDARTICULO)) FROM V_MV_TROPA_EMPAQUE WHERE "
                           "IDPREPARACION = ") +
            numeroSql(pedido) + QStringLiteral(")"),
        rs);
    error = primerError();
    const bool otro = !error && !rs.EOF_() && rs.Fields(QStringLiteral("N")).Value().toInt() > 0;
    core::gDB().CierraRecordset(rs);
    return otro;
}

QStringList Repositorio::codigosMarcados(qint32 pedido) const
{
    core::DB_Dll& db = core::gDB();
    const QString literal = textoSql(QString::number(pedido));
    // The marks in both tables, read whole before any of them is touched.
    QStringList codigos;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE NROREMITO = ") + literal +
              QStringLiteral(" AND TC = 'EMP'"),
          rs);
    QList<std::tuple<double, double, double, QString>> medias;
    for (; !rs.EOF_(); rs.MoveNext())
        medias.append({rs.Fields(QStringLiteral("idtropa")).Value().toDouble(),
                       rs.Fields(QStringLiteral("IdPLanilla")).Value().toDouble(),
                       rs.Fields(QStringLiteral("secuencia")).Value().toDouble(),
                       lang::textOf(rs.Fields(QStringLiteral("lado")).Value())});
    db.CierraRecordset(rs);
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = ") + literal +
              QStringLiteral(" AND TC = 'EMP'"),
          rs);
    QStringList cortes;
    for (; !rs.EOF_(); rs.MoveNext())
        cortes << QStringLiteral("C") +
                      lang::Trim(lang::textOf(rs.Fields(QStringLiteral("ID")).Value()));
    db.CierraRecordset(rs);
    for (const auto& [tropa, planilla, secuencia, lado] : medias)
        codigos << claveRomaneo(tropa, planilla, secuencia, lado);
    return codigos + cortes;
}

QString Repositorio::claveRomaneo(double idtropa, double idplanilla, double secuencia,
                                  const QString& lado) const
{
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE idtropa = ") + numeroSql(idtropa) +
              QStringLiteral(" AND idplanilla = ") + numeroSql(idplanilla) +
              QStringLiteral(" AND secuencia = ") + numeroSql(secuencia),
          rs);
    QString clave;
    if (!rs.EOF_())
        clave = lado + lang::Trim(lang::textOf(rs.Fields(QStringLiteral("ID")).Value()));
    core::gDB().CierraRecordset(rs);
    return clave;
}

QString Repositorio::codigoDeStock(const QString& idStock) const
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE ID = ") +
              numeroSql(lang::Trim(idStock)),
          rs);
    if (!hayFila(rs))
        return {};
    const QString lado = lang::Trim(textoCampo(rs, QStringLiteral("lado")));
    const QString condicion = QStringLiteral(" WHERE idTropa = ") +
                              numeroSql(rs.Fields(QStringLiteral("idtropa")).Value()) +
                              QStringLiteral(" AND idplanilla = ") +
                              numeroSql(rs.Fields(QStringLiteral("IdPLanilla")).Value()) +
                              QStringLiteral(" AND categoria = ") +
                              textoSql(textoCampo(rs, QStringLiteral("Categoria"))) +
                              QStringLiteral(" AND secuencia = ") +
                              numeroSql(rs.Fields(QStringLiteral("secuencia")).Value());
    db.CierraRecordset(rs);
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO") + condicion, rs);
    if (!hayFila(rs))
        return {};
    const QString id = lang::Trim(textoCampo(rs, QStringLiteral("ID")));
    db.CierraRecordset(rs);
    return lado + id;
}

bool Repositorio::marcarPorClave(const QString& pieza, const QString& lote, const QString& planilla,
                                 const QString& categoria, const QString& lado,
                                 const QString& secuencia) const
{
    // Marks with the piece code itself, where the order's mark holds the order number.
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA_STOCK SET NROREMITO = ") + textoSql(pieza) +
             QStringLiteral(", TC = 'EMP' WHERE IDTROPA = ") + numeroSql(lote) +
             QStringLiteral(" AND IDPLANILLA = ") + numeroSql(planilla) +
             QStringLiteral(" AND CATEGORIA = ") + textoSql(categoria) +
             QStringLiteral(" AND LADO = ") + textoSql(lado) + QStringLiteral(" AND SECUENCIA = ") +
             numeroSql(secuencia));
    return !huboError();
}

std::optional<QVariant> Repositorio::detalleIngreso(const QString& lote, double planilla) const
{
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA WHERE IDTROPA = ") + textoSql(lote) +
              QStringLiteral(" AND IDPLANILLAMATANZA = ") + numeroSql(planilla),
          rs);
    if (rs.EOF_())
        return std::nullopt;
    const QVariant detalle = rs.Fields(QStringLiteral("DetalleIngreso")).Value();
    core::gDB().CierraRecordset(rs);
    return detalle;
}

QList<std::pair<QVariant, QString>> Repositorio::codigosColector() const
{
    // A Null code reads as "" (then "Cargar  >" asks for one).
    QList<std::pair<QVariant, QString>> codigos;
    ado::Recordset rs;
    abrir(
        QStringLiteral("SELECT * FROM MV_TransmisionesCodigos WHERE zona = 'C' AND procesado = 0"),
        rs);
    if (rs.State() != ado::adStateOpen)
        return codigos;
    for (; hayFila(rs); rs.MoveNext())
        codigos.append(
            {rs.Fields(QStringLiteral("ID")).Value(), textoCampo(rs, QStringLiteral("Codigo"))});
    core::gDB().CierraRecordset(rs);
    return codigos;
}

void Repositorio::codigoProcesado(const QVariant& id) const
{
    ejecutar(QStringLiteral("UPDATE MV_TransmisionesCodigos SET PROCESADO = 1 WHERE ID = ") +
             numeroSql(id));
}

} // namespace estacion
