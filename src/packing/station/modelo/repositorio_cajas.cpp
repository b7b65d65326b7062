// The station's statements on products and boxes: the one product check's read, the cut and
// product lists, the order's boxes, and every write of a box (new, rewritten, modified, deleted,
// and edit mode's rewrite of the loaded order), each one whole or not at all.
#include "core/datos/comunes.h"
#include "core/datos/configuracion.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/lote_entero.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"
#include "platform/invariant.h"

#include <QHash>

namespace estacion
{
namespace
{

// The box confirmation's routine: its writes' failures are logged under its name.
const QString kRutinaConfirmacion = QStringLiteral("CmdAgregar_Click");

// A type or group code as the article table holds it (right-aligned in four), as a literal.
QString literalCodigo(const QString& codigo)
{
    return textoSql(core::gFunciones().FormatoCodigo(codigo, 4));
}

// Work beside the statements that may fail (a number too large for a box's): its failure.
core::Salida trabajo(const std::function<void()>& hacer)
{
    if (const std::optional<core::ErrorInfo> e = core::errorDelTrabajo(hacer))
        return {core::fallaDe(*e)};
    return {};
}

// The columns of a box that the station holds (LectorCajas), each prefixed with `tabla`: read
// alone, not the table's every column. With `alias`, each is named `alias` + its name (a box's
// columns beside another box's in one row).
QString columnasCaja(const QString& tabla = QString(), const QString& alias = QString())
{
    static const char* const kColumnas[] = {
        "ID", "IdArticulo",    "SECUENCIA",        "KG",        "IDTROPA",       "IDPLANILLA",
        "TC", "IDCOMPROBANTE", "FechaElaboracion", "FechaAlta", "OBSERVACIONES", "Bultos"};
    QString lista;
    for (const char* columna : kColumnas) {
        if (!lista.isEmpty())
            lista += QStringLiteral(", ");
        lista += tabla + QString::fromLatin1(columna);
        if (!alias.isEmpty())
            lista += QStringLiteral(" AS ") + alias + QString::fromLatin1(columna);
    }
    return lista;
}

// The changed boxes' columns in a new box's batch, beside the new box's own.
const QString kCambiada = QStringLiteral("E_");

// The boning type as the configuration's read gives it (no row: one blank; Null: ""), as an
// expression of a statement.
QString expresionTipoDesposte()
{
    return QStringLiteral("ISNULL((SELECT TOP 1 ISNULL(VALOR, '') FROM ") + core::tablaCfg() +
           QStringLiteral(" WITH (NOLOCK) WHERE CLAVE = 'TipoDesposte'), ' ')");
}

// The box rows of a read, their columns found by name once for all its rows. A row's article
// description is the one already known of its code (`conocida`: a code and its description, or
// one of `descripciones`); an unknown one is left to leerDescripciones, once the rows are read,
// so that no statement is sent while they are read.
class LectorCajas
{
  public:
    // The box's columns named `prefijo` + their names.
    explicit LectorCajas(QString prefijo = QString()) : prefijo_(std::move(prefijo)) {}

    // The box of `fila`; `sinDescripcion` tells whether its description is still to be read.
    Caja leer(const core::FilaRecorrida& fila, const QHash<QString, QString>& descripciones,
              bool& sinDescripcion, const std::pair<QString, QString>* conocida = nullptr)
    {
        if (!resueltas_)
            resolverColumnas(fila);
        Caja c;
        const QVariant id = fila.valor(id_);
        c.id = id.typeId() == QMetaType::LongLong && id.toLongLong() == qint32(id.toLongLong())
                   ? qint32(id.toLongLong())
                   : lang::CLng(lang::Val(lang::textOf(lang::nz(id))));
        // Repeated down the order, the code is trimmed once for the rows that repeat it.
        const QVariant articulo = fila.valor(articulo_);
        if (!articuloLeido_ || articulo.typeId() != articuloLeido_->typeId() ||
            articulo != *articuloLeido_) {
            articuloLeido_ = articulo;
            articuloRecortado_ = lang::Trim(lang::textOf(lang::nz(articulo)));
        }
        c.articulo = articuloRecortado_;
        sinDescripcion = false;
        if (conocida && c.articulo == conocida->first) {
            c.descripcion = conocida->second;
        } else if (ultimo_ && c.articulo == ultimo_->first) {
            // An order's boxes mostly follow one another by product.
            c.descripcion = ultimo_->second;
        } else if (sinLeer_ && c.articulo == *sinLeer_) {
            sinDescripcion = true;
        } else if (const auto guardada = descripciones.constFind(c.articulo);
                   guardada != descripciones.cend()) {
            c.descripcion = *guardada;
            ultimo_ = {c.articulo, c.descripcion};
        } else {
            sinDescripcion = true;
            sinLeer_ = c.articulo;
        }
        c.secuencia = fila.valor(secuencia_);
        c.kg = fila.valor(kg_);
        c.idTropa = fila.valor(idTropa_);
        c.idPlanilla = fila.valor(idPlanilla_);
        c.tc = fila.valor(tc_);
        c.idComprobante = fila.valor(idComprobante_);
        c.fechaElaboracion = fila.valor(fechaElaboracion_);
        c.fechaAlta = fila.valor(fechaAlta_);
        c.observaciones = fila.valor(observaciones_);
        c.bultos = fila.valor(bultos_);
        return c;
    }

  private:
    // The columns found on the first row read: a read without rows may know none. A column the
    // rows lack raises the recordset's own error for a missing field.
    void resolverColumnas(const core::FilaRecorrida& fila)
    {
        const auto columna = [&](const char* nombre) {
            const int i = fila.indice(prefijo_ + QString::fromLatin1(nombre));
            if (i < 0)
                throw ado::ComError(
                    ado::Error{ado::adErrItemNotFound, 0, QString(), QString(), QString()});
            return i;
        };
        id_ = columna("ID");
        articulo_ = columna("IdArticulo");
        secuencia_ = columna("SECUENCIA");
        kg_ = columna("KG");
        idTropa_ = columna("IDTROPA");
        idPlanilla_ = columna("IDPLANILLA");
        tc_ = columna("TC");
        idComprobante_ = columna("IDCOMPROBANTE");
        fechaElaboracion_ = columna("FechaElaboracion");
        fechaAlta_ = columna("FechaAlta");
        observaciones_ = columna("OBSERVACIONES");
        bultos_ = columna("Bultos");
        resueltas_ = true;
    }

    QString prefijo_;
    bool resueltas_ = false;
    int id_ = -1, articulo_ = -1, secuencia_ = -1, kg_ = -1, idTropa_ = -1, idPlanilla_ = -1,
        tc_ = -1, idComprobante_ = -1, fechaElaboracion_ = -1, fechaAlta_ = -1, observaciones_ = -1,
        bultos_ = -1;
    // The last description found, with its code; the last code whose description is unknown.
    std::optional<std::pair<QString, QString>> ultimo_;
    std::optional<QString> sinLeer_;
    // The last article code read, and trimmed.
    std::optional<QVariant> articuloLeido_;
    QString articuloRecortado_;
};

// The descriptions `cajas` still lack, each article's read once and kept in `descripciones`.
core::Salida leerDescripciones(core::PuertoDatos& puerto, const QList<Caja*>& cajas,
                               QHash<QString, QString>& descripciones)
{
    const Caja* anterior = nullptr;
    for (Caja* c : cajas) {
        // Boxes mostly follow one another by product: the one before gives its description.
        if (anterior && c->articulo == anterior->articulo) {
            c->descripcion = anterior->descripcion;
            continue;
        }
        auto guardada = descripciones.constFind(c->articulo);
        if (guardada == descripciones.cend()) {
            const Leido<QString> leida =
                datoDeTabla(puerto, QStringLiteral("V_MA_ARTICULOS"), c->articulo,
                            QStringLiteral("Descripcion"), QStringLiteral("idArticulo"));
            if (!leida.leido())
                return {leida.falla};
            guardada = descripciones.insert(c->articulo, leida.valor);
        }
        c->descripcion = *guardada;
        anterior = c;
    }
    return {};
}

// The box row the recordset stands on, with its description (see LectorCajas).
Leido<Caja> leerCaja(core::PuertoDatos& puerto, ado::Recordset& rs,
                     QHash<QString, QString>& descripciones,
                     const std::pair<QString, QString>* conocida = nullptr)
{
    bool sinDescripcion = false;
    Caja caja =
        LectorCajas().leer(core::FilaDeRecordset(rs), descripciones, sinDescripcion, conocida);
    if (sinDescripcion)
        if (const core::Salida s = leerDescripciones(puerto, {&caja}, descripciones); !s.hecha())
            return fallido<Caja>(s);
    return {caja, std::nullopt};
}

// A statement that gave what it cannot give: the program's own failure, refused, with what it
// met for the log.
core::Falla fallaDelPrograma(const QString& que)
{
    core::Falla f;
    f.delPrograma = true;
    f.textoMotor = que;
    return f;
}

// The rows changed by one statement of one box judged: its failure, or "no such box" when it did
// not change exactly one.
Escrito unaCaja(qint32 id, qint32 cambiadas, const core::Salida& salida)
{
    Escrito e;
    e.idCaja = id;
    e.cambiadas = cambiadas;
    e.falla = salida.falla;
    e.sinCaja = salida.hecha() && cambiadas != 1;
    return e;
}

// The condition that finds a box of the order only while it is as it was read: every column a
// write of a box changes (weight, pieces, remarks, product, number) and those set after it is
// made (the voucher), a Null matched as Null. The dates are written once, with the box. Its
// values are appended to `valores`.
QString comoFueLeida(const Caja& c, qint32 pedido, QVariantList& valores)
{
    QString donde = QStringLiteral(" WHERE ID = ? AND IDPREPARACION = ?");
    valores << core::valorNumero(c.id) << core::valorNumero(pedido);
    const std::pair<const char*, const QVariant*> columnas[] = {
        {"SECUENCIA", &c.secuencia},
        {"KG", &c.kg},
        {"Bultos", &c.bultos},
        {"OBSERVACIONES", &c.observaciones},
        {"IDTROPA", &c.idTropa},
        {"IDPLANILLA", &c.idPlanilla},
        {"TC", &c.tc},
        {"IdComprobante", &c.idComprobante},
    };
    for (const auto& [columna, valor] : columnas) {
        donde += QStringLiteral(" AND ") + QString::fromLatin1(columna);
        if (lang::isNull(*valor)) {
            donde += QStringLiteral(" IS NULL");
        } else {
            donde += QStringLiteral(" = ?");
            valores << *valor;
        }
    }
    donde += QStringLiteral(" AND LTRIM(RTRIM(IDARTICULO)) = ?");
    valores << c.articulo;
    return donde;
}

// The new box's row as read back in its own batch is the box that was to be written: its piece,
// lot, sheet, kilos and order.
bool esLaCaja(ado::Recordset& fila, const CajaNueva& caja)
{
    if (!hayFila(fila))
        return false;
    const auto numero = [&](const char* columna) {
        return fila.Fields(QString::fromLatin1(columna)).Value().toDouble();
    };
    return qint64(numero("ClaveRomaneo")) == caja.claveRomaneo &&
           qint64(numero("IDTROPA")) == caja.lote && numero("IDPLANILLA") == caja.planilla &&
           lang::Currency::fromDouble(numero("KG")) == caja.peso &&
           qint32(numero("IDPREPARACION")) == caja.pedido;
}

// The changes of boxes in the rows of `rs`, from the one it stands on to its end: each row's
// IDCAJA_CAMBIADA and CAMBIO_CAJA (Null in the one row of a read where nothing changed), and
// the box as the order holds it now in the columns named `prefijo` + their names (Null where it
// left the order); above `desde`. Descriptions as cajasCambiadas takes and reads them.
Leido<CajasCambiadas> cambiosDeFilas(core::PuertoDatos& puerto, ado::Recordset& rs, qint64 desde,
                                     QHash<QString, QString>& descripciones, const QString& prefijo)
{
    CajasCambiadas cambios;
    cambios.hasta = desde;
    // The columns found once for all the rows.
    const int colCambiada = rs.indexOf(QStringLiteral("IDCAJA_CAMBIADA"));
    const int colCambio = rs.indexOf(QStringLiteral("CAMBIO_CAJA"));
    const int colId = rs.indexOf(prefijo + QStringLiteral("ID"));
    if (NEVER(colCambiada < 0 || colCambio < 0 || colId < 0))
        return {{},
                enRutina(fallaDelPrograma(QStringLiteral("the changes of boxes lack a column")),
                         QStringLiteral("cajasCambiadas"))};
    LectorCajas lector(prefijo);
    QList<qsizetype> sinDescripcion;
    const core::FilaDeRecordset fila(rs);
    for (; hayFila(rs); rs.MoveNext()) {
        const QVariant idCambiada = rs.value(colCambiada);
        if (lang::isNull(idCambiada))
            continue; // the row of the boning type alone: nothing changed
        const qint32 id = idCambiada.toInt();
        cambios.hasta = std::max(cambios.hasta, rs.value(colCambio).toLongLong());
        if (lang::isNull(rs.value(colId))) {
            cambios.cajas.append({id, std::nullopt});
            continue;
        }
        bool falta = false;
        cambios.cajas.append({id, lector.leer(fila, descripciones, falta)});
        if (falta)
            sinDescripcion.append(cambios.cajas.size() - 1);
    }
    QList<Caja*> faltan;
    for (const qsizetype i : std::as_const(sinDescripcion))
        faltan.append(&*cambios.cajas[i].second);
    if (const core::Salida s = leerDescripciones(puerto, faltan, descripciones); !s.hecha())
        return {{}, enRutina(*s.falla, QStringLiteral("cajasCambiadas"))};
    return {cambios, std::nullopt};
}

// The order's header and the product's check as columns of a write's one row, read under its
// lock: the boning type configured, the rows of the product's trimmed code (how many, how many
// of the boning type `tipo` and group B, and the code and description of the first of them, one
// of the type first), and the header (Null where the order has none). `H` is the header's
// alias, joined by the statement that takes them.
QString columnasVerificacion(const QString& producto, const QString& tipo)
{
    const QString filas = QStringLiteral(" FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(IDARTICULO)) = ") +
                          textoSql(lang::Trim(producto));
    const QString delTipo = QStringLiteral("IDTIPO = ") + literalCodigo(tipo) +
                            QStringLiteral(" AND IDRUBRO = ") + literalCodigo(QStringLiteral("B"));
    const QString primero = filas + QStringLiteral(" ORDER BY CASE WHEN ") + delTipo +
                            QStringLiteral(" THEN 0 ELSE 1 END)");
    return expresionTipoDesposte() + QStringLiteral(" AS TIPO_DESPOSTE, (SELECT COUNT(*)") + filas +
           QStringLiteral(") AS PRODUCTO_FILAS, (SELECT COUNT(*)") + filas +
           QStringLiteral(" AND ") + delTipo +
           QStringLiteral(") AS PRODUCTO_DEL_TIPO, (SELECT TOP 1 IdArticulo") + primero +
           QStringLiteral(" AS PRODUCTO_ID, (SELECT TOP 1 Descripcion") + primero +
           QStringLiteral(" AS PRODUCTO_DESCRIPCION, H.IDPREPARACION AS CABECERA, "
                          "H.FECHA_FINALIZACION AS CABECERA_FINALIZACION, H.CONTROLADOPOR AS "
                          "CABECERA_CONTROLADOPOR");
}

// What columnasVerificacion read, from the row `rs` stands on; the product judged by `tipo`.
LeidoEnLote leerVerificacion(ado::Recordset& rs, const QString& tipo)
{
    LeidoEnLote leido;
    leido.tipoDesposte = textoCampo(rs, QStringLiteral("TIPO_DESPOSTE"));
    leido.tipoProducto = tipo;
    leido.producto.existe = rs.Fields(QStringLiteral("PRODUCTO_FILAS")).Value().toInt() > 0;
    leido.producto.delTipoBovino =
        rs.Fields(QStringLiteral("PRODUCTO_DEL_TIPO")).Value().toInt() > 0;
    leido.producto.idArticulo = lang::Trim(textoCampo(rs, QStringLiteral("PRODUCTO_ID")));
    leido.producto.descripcion = lang::Trim(textoCampo(rs, QStringLiteral("PRODUCTO_DESCRIPCION")));
    if (!lang::isNull(rs.Fields(QStringLiteral("CABECERA")).Value()))
        leido.cabecera = Cabecera{rs.Fields(QStringLiteral("CABECERA_FINALIZACION")).Value(),
                                  textoCampo(rs, QStringLiteral("CABECERA_CONTROLADOPOR"))};
    return leido;
}

// A chosen box's write on a server with what its checks read in the same batch: "BEGIN
// TRANSACTION", the session context, `escritura` (its values written in as literals), and one
// row of the checks' reads of `producto` (the order's header among them) with, from `desde` on,
// the order's boxes changed (a row each).
QString loteDeCajaElegida(const QString& escritura, qint32 pedido, const QString& producto,
                          const QString& tipo, const std::optional<qint64>& desde)
{
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\n") +
                   confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion) +
                   QStringLiteral("\r\n") + escritura + QStringLiteral("\r\nSELECT ") +
                   columnasVerificacion(producto, tipo);
    if (desde)
        lote += QStringLiteral(", C.IDCAJA AS IDCAJA_CAMBIADA, C.CAMBIO AS CAMBIO_CAJA, ") +
                columnasCaja(QStringLiteral("E."), kCambiada);
    lote += QStringLiteral(" FROM (SELECT 1 AS UNA) U LEFT JOIN V_MV_TROPA_EMPAQUE_CAB H ON "
                           "H.IDPREPARACION = ") +
            numeroSql(pedido);
    if (desde)
        lote += QStringLiteral(" LEFT JOIN V_MV_TROPA_EMPAQUE_CAMBIOS C WITH (READCOMMITTED) ON "
                               "C.IDPREPARACION = ") +
                numeroSql(pedido) + QStringLiteral(" AND C.CAMBIO > ") + numeroSql(*desde) +
                QStringLiteral(" LEFT JOIN V_MV_TROPA_EMPAQUE E WITH (READCOMMITTED) ON E.ID = "
                               "C.IDCAJA AND E.IDPREPARACION = C.IDPREPARACION ORDER BY C.CAMBIO");
    return lote;
}

// The boxes changed above `desde` in a batch's rows (none asked: nothing), into `leido`, from the
// article descriptions known.
core::Salida cambiosDelLote(core::PuertoDatos& puerto, ado::Recordset& filas,
                            const std::optional<qint64>& desde,
                            const QHash<QString, QString>& descripciones, LeidoEnLote& leido)
{
    if (!desde)
        return {};
    leido.descripciones = descripciones;
    const Leido<CajasCambiadas> cambios =
        cambiosDeFilas(puerto, filas, *desde, leido.descripciones, kCambiada);
    if (!cambios.leido())
        return {cambios.falla};
    leido.cambios = cambios.valor;
    leido.cambios->tipoDesposte = leido.tipoDesposte;
    return {};
}

} // namespace

// ---- Products ------------------------------------------------------------------------------

Leido<Producto> Repositorio::producto(const QString& codigo, const QString& tipoDesposte) const
{
    // Every row of the code takes part: the article is of the boning type when one of them is.
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT IdArticulo, Descripcion, CASE WHEN IDTIPO = ") +
                      literalCodigo(tipoDesposte) + QStringLiteral(" AND IDRUBRO = ") +
                      literalCodigo(QStringLiteral("B")) +
                      QStringLiteral(" THEN 1 ELSE 0 END AS DelTipo FROM V_MA_ARTICULOS WHERE "
                                     "LTRIM(RTRIM(IDARTICULO)) = ") +
                      textoSql(lang::Trim(codigo)),
                  rs);
        !s.hecha())
        return fallido<Producto>(s);
    Producto p;
    for (; hayFila(rs); rs.MoveNext()) {
        const bool delTipo = rs.Fields(QStringLiteral("DelTipo")).Value().toInt() == 1;
        if (!p.existe || (delTipo && !p.delTipoBovino)) {
            p.idArticulo = lang::Trim(textoCampo(rs, QStringLiteral("IdArticulo")));
            p.descripcion = lang::Trim(textoCampo(rs, QStringLiteral("Descripcion")));
        }
        p.existe = true;
        p.delTipoBovino = p.delTipoBovino || delTipo;
    }
    return {p, std::nullopt};
}

Leido<QList<std::pair<QString, QString>>>
Repositorio::cortesBovinos(const QString& tipoDesposte) const
{
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDTIPO=") +
                      literalCodigo(tipoDesposte) + QStringLiteral(" AND IDRUBRO=") +
                      literalCodigo(QStringLiteral("B")),
                  rs);
        !s.hecha())
        return fallido<QList<std::pair<QString, QString>>>(s);
    QList<std::pair<QString, QString>> cortes;
    for (; hayFila(rs); rs.MoveNext())
        cortes.append({lang::Trim(textoCampo(rs, QStringLiteral("Descripcion"))),
                       lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value()))});
    return {cortes, std::nullopt};
}

Leido<QList<std::pair<QString, QString>>>
Repositorio::articulosDelTipo(const QString& tipoDesposte) const
{
    // No boning type: every article, whatever its group.
    const QString condicion = lang::Trim(tipoDesposte).isEmpty()
                                  ? QString()
                                  : QStringLiteral(" WHERE IDTIPO=") + literalCodigo(tipoDesposte) +
                                        QStringLiteral(" AND IDRUBRO=") +
                                        literalCodigo(QStringLiteral("O"));
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(), QStringLiteral("SELECT * FROM V_MA_ARTICULOS") + condicion, rs);
        !s.hecha())
        return fallido<QList<std::pair<QString, QString>>>(s);
    QList<std::pair<QString, QString>> articulos;
    for (; hayFila(rs); rs.MoveNext())
        articulos.append({lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value())),
                          lang::Trim(textoCampo(rs, QStringLiteral("Descripcion")))});
    return {articulos, std::nullopt};
}

Leido<QString> Repositorio::descripcionTipo(const QString& tipoDesposte) const
{
    const Leido<QString> d =
        datoDeTabla(puerto(), QStringLiteral("V_TA_TIPOARTICULO"), tipoDesposte,
                    QStringLiteral("Descripcion"), QStringLiteral("idTIPO"));
    return {lang::Trim(d.valor), d.falla};
}

// ---- Boxes ---------------------------------------------------------------------------------

Leido<QList<Caja>> Repositorio::cajas(qint32 pedido, QHash<QString, QString> descripciones,
                                      qsizetype cuantas) const
{
    // Read as they come, each row made a box at once: no recordset holds the order meanwhile.
    // The list is sized once, with room for the boxes packed after the opening.
    QList<Caja> cajas;
    if (cuantas > 0)
        cajas.reserve(cuantas + cuantas / 4 + 256);
    QList<qsizetype> sinDescripcion;
    LectorCajas lector;
    if (const core::Salida s =
            recorrer(puerto(),
                     QStringLiteral("SELECT ") + columnasCaja() +
                         QStringLiteral(" FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ") +
                         numeroSql(pedido) + QStringLiteral(" ORDER BY SECUENCIA"),
                     [&](const core::FilaRecorrida& fila) {
                         bool falta = false;
                         cajas.append(lector.leer(fila, descripciones, falta));
                         if (falta)
                             sinDescripcion.append(cajas.size() - 1);
                     });
        !s.hecha())
        return fallido<QList<Caja>>(s);
    QList<Caja*> faltan;
    faltan.reserve(sinDescripcion.size());
    for (const qsizetype i : std::as_const(sinDescripcion))
        faltan.append(&cajas[i]);
    if (const core::Salida s = leerDescripciones(puerto(), faltan, descripciones); !s.hecha())
        return {{}, enRutina(*s.falla, QStringLiteral("cajas"))};
    return {cajas, std::nullopt};
}

Leido<std::optional<Caja>> Repositorio::caja(qint32 id) const
{
    QHash<QString, QString> descripciones;
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(),
                  QStringLiteral("SELECT ") + columnasCaja() +
                      QStringLiteral(" FROM V_MV_TROPA_EMPAQUE WHERE id  = ") + QString::number(id),
                  rs);
        !s.hecha())
        return fallido<std::optional<Caja>>(s);
    if (!hayFila(rs))
        return {};
    const Leido<Caja> caja = leerCaja(puerto(), rs, descripciones);
    if (!caja.leido())
        return {{}, enRutina(*caja.falla, QStringLiteral("caja"))};
    return {caja.valor, std::nullopt};
}

std::optional<quint64> Repositorio::versionDatos() const
{
    return puerto().versionDatos();
}

Leido<std::int16_t> Repositorio::siguienteSecuencia(qint32 pedido) const
{
    ado::Recordset rs;
    if (const core::Salida s =
            abrir(puerto(), confirmacion::sentenciaSecuencia(QString::number(pedido)), rs);
        !s.hecha())
        return fallido<std::int16_t>(s);
    std::int16_t siguiente = 1;
    if (const core::Salida s = trabajo([&] {
            if (hayFila(rs))
                siguiente = confirmacion::siguienteSecuencia(
                    rs.Fields(QStringLiteral("secuencia")).Value());
        });
        !s.hecha())
        return fallido<std::int16_t>(enRutina(s, QStringLiteral("siguienteSecuencia")));
    return {siguiente, std::nullopt};
}

Leido<bool> Repositorio::existeCaja(qint32 id) const
{
    ado::Recordset rs;
    if (const core::Salida s = abrir(
            puerto(),
            QStringLiteral("SELECT ID FROM V_MV_TROPA_EMPAQUE WHERE ID = ") + numeroSql(id), rs);
        !s.hecha())
        return fallido<bool>(s);
    return {id > 0 && hayFila(rs), std::nullopt};
}

Leido<std::optional<qint64>> Repositorio::ultimoCambio(qint32 pedido, qsizetype* cajas) const
{
    // Read committed although the session reads uncommitted: a number taken by a write that is
    // later rolled back would be taken again by the next write, whose box would then never be read.
    ado::Recordset rs;
    const core::Salida s =
        ejecutar(puerto(),
                 QStringLiteral("SELECT MAX(CAMBIO) AS CAMBIO, COUNT(*) AS CAJAS FROM "
                                "V_MV_TROPA_EMPAQUE_CAMBIOS WITH (READCOMMITTED) WHERE "
                                "IDPREPARACION = ?"),
                 {core::valorNumero(pedido)}, nullptr, &rs);
    // A database made before it kept changes of boxes refuses the read: its orders are read whole.
    if (!s.hecha())
        return s.falla->desenlace == core::Desenlace::Rechazada ? Leido<std::optional<qint64>>{}
                                                                : fallido<std::optional<qint64>>(s);
    const QVariant cambio = hayFila(rs) ? rs.Fields(0).Value() : QVariant();
    // Every box ever written into the order has its row of changes: as many as it can hold.
    if (cajas && hayFila(rs))
        *cajas = qsizetype(rs.Fields(1).Value().toLongLong());
    return {lang::isNull(cambio) ? qint64(0) : cambio.toLongLong(), std::nullopt};
}

Leido<CajasCambiadas> Repositorio::cajasCambiadas(qint32 pedido, qint64 desde,
                                                  QHash<QString, QString>& descripciones) const
{
    // Each change joined to the box it names while the box is still the order's: a change
    // without a box is a box that left the order. Both read committed, as the last change is.
    // The changes hang from one row of their own, which carries the boning type as the
    // configuration's read gives it (no row: one blank; Null: ""): a moved data version costs
    // this one statement, changes or none.
    ado::Recordset rs;
    if (const core::Salida s = ejecutar(
            puerto(),
            QStringLiteral("SELECT ") + expresionTipoDesposte() +
                QStringLiteral(" AS TIPO_DESPOSTE, C.IDCAJA AS IDCAJA_CAMBIADA, C.CAMBIO AS "
                               "CAMBIO_CAJA, ") +
                columnasCaja(QStringLiteral("E.")) +
                QStringLiteral(" FROM (SELECT 1 AS UNA) U LEFT JOIN V_MV_TROPA_EMPAQUE_CAMBIOS C "
                               "WITH (READCOMMITTED) ON C.IDPREPARACION = ? AND C.CAMBIO > ? "
                               "LEFT JOIN V_MV_TROPA_EMPAQUE E WITH (READCOMMITTED) ON "
                               "E.ID = C.IDCAJA AND E.IDPREPARACION = C.IDPREPARACION "
                               "ORDER BY C.CAMBIO"),
            {core::valorNumero(pedido), core::valorNumero(desde)}, nullptr, &rs);
        !s.hecha())
        return fallido<CajasCambiadas>(s);
    if (NEVER(!hayFila(rs)))
        return {{},
                enRutina(fallaDelPrograma(QStringLiteral("the changes of boxes gave no row")),
                         QStringLiteral("cajasCambiadas"))};
    const QString tipo = textoCampo(rs, QStringLiteral("TIPO_DESPOSTE"));
    recordarTipoDesposte(tipo);
    Leido<CajasCambiadas> cambios = cambiosDeFilas(puerto(), rs, desde, descripciones, QString());
    cambios.valor.tipoDesposte = tipo;
    return cambios;
}

bool Repositorio::enUnLote() const
{
    return puerto().motor() == ado::Engine::SqlServer;
}

Escrito
Repositorio::insertarCaja(const CajaNueva& nueva, const std::optional<qint64>& desde,
                          const QHash<QString, QString>& descripciones,
                          const std::function<Verificacion(const LeidoEnLote*)>& verificar) const
{
    if (enUnLote())
        return insertarEnLote(nueva, desde, descripciones, verificar);
    Escrito escrito;
    EnTransaccion t(puerto(), kRutinaConfirmacion);
    const auto fallida = [&] {
        escrito.falla = t.falla();
        return escrito;
    };
    if (!t.empezar())
        return fallida();
    // The checks' reads share the box's transaction; the article's description they read is the
    // grid's.
    Verificacion verificada;
    if (!t.paso([&] {
            verificada = verificar(nullptr);
            return core::Salida{verificada.falla};
        }))
        return fallida();
    if (!verificada.descripcion) {
        escrito.rechazada = true;
        return escrito;
    }
    // The box number is read under a lock held to the commit, so two stations never give the
    // same one; the server's time comes in the same row.
    const QString pedido = QString::number(nueva.pedido);
    ado::Recordset maximo;
    if (!t.paso([&] {
            return puerto().ejecutar(confirmacion::sentenciaSecuenciaBloqueada(pedido), nullptr,
                                     &maximo);
        }))
        return fallida();
    CajaNueva caja = nueva;
    if (!t.paso([&] {
            return trabajo([&] {
                caja.secuencia = !hayFila(maximo)
                                     ? std::int16_t(1)
                                     : confirmacion::siguienteSecuencia(
                                           maximo.Fields(QStringLiteral("secuencia")).Value());
                escrito.secuencia = std::int16_t(caja.secuencia);
            });
        }))
        return fallida();
    const std::optional<QDateTime> servidor =
        hayFila(maximo) ? core::FechaServidorLeida(maximo.Fields(QStringLiteral("fecha")).Value())
                        : std::nullopt;
    caja.fecha = servidor ? *servidor : fechaServidor();

    ado::Recordset identidad;
    if (!t.paso([&] { return contextoSesion(); }) || !t.paso([&] {
            const confirmacion::Sentencia alta = confirmacion::sentenciaAlta(caja);
            return puerto().ejecutar(alta.texto, alta.valores, nullptr, &identidad);
        }))
        return fallida();
    // No row came back (a server's trigger took the row away, or its identity was not given):
    // the box has no identity to be shown or printed by, and nothing of it is kept.
    if (!hayFila(identidad)) {
        t.deshacer();
        escrito.sinIdentidad = true;
        return escrito;
    }
    // The row read back in the write's own batch is the box the operator confirmed, or nothing
    // of it is kept.
    INVARIANT(esLaCaja(identidad, nueva), {
        t.deshacer();
        escrito.noConcuerda = true;
        return escrito;
    });
    escrito.idCaja = lang::CLng(identidad.Fields(0).Value().toDouble());
    const std::optional<quint64> antes = versionDatos();
    if (!t.confirmar())
        return fallida();
    escritoPorLaEstacion(antes);
    escrito.cambiadas = 1;
    // The row as the grid shows it, with the article's description as the checks read it; when
    // it cannot be read so, the box is read again by its identity.
    const std::pair<QString, QString> producto{lang::Trim(nueva.producto), *verificada.descripcion};
    QHash<QString, QString> otras;
    if (const Leido<Caja> leida = leerCaja(puerto(), identidad, otras, &producto); leida.leido())
        escrito.caja = leida.valor;
    return escrito;
}

Escrito
Repositorio::insertarEnLote(const CajaNueva& nueva, const std::optional<qint64>& desde,
                            const QHash<QString, QString>& descripciones,
                            const std::function<Verificacion(const LeidoEnLote*)>& verificar) const
{
    Escrito escrito;
    EnTransaccion t(puerto(), kRutinaConfirmacion);
    const auto fallida = [&] {
        escrito.falla = t.falla();
        return escrito;
    };
    // One batch: the number under a lock held to the commit with the server's time, the session
    // context, the row, and the row read back with the checks' reads beside it (the order's
    // header, the product, the boning type, the boxes changed since `desde` but this one).
    const QString tipo = ultimoTipo_.value_or(QStringLiteral(" "));
    const confirmacion::Sentencia alta = confirmacion::sentenciaAltaEnLote(nueva);
    QString lote =
        QStringLiteral(
            "BEGIN TRANSACTION\r\nDECLARE @SECUENCIA int, @FECHA datetime\r\nSET "
            "@FECHA = getDate()\r\nSET @SECUENCIA = (SELECT ISNULL(MAX(SECUENCIA), 0) + "
            "1 FROM V_MV_TROPA_EMPAQUE WITH (UPDLOCK, HOLDLOCK) WHERE IDPREPARACION = ") +
        numeroSql(nueva.pedido) + QStringLiteral(")\r\n") +
        confirmacion::sentenciaContextoSesion(core::sesion().gUsuarioSesion) +
        QStringLiteral("\r\n") + conLiterales(alta.texto, alta.valores) +
        QStringLiteral("\r\nSELECT N.*, ") + columnasVerificacion(nueva.producto, tipo);
    if (desde)
        lote += QStringLiteral(", C.IDCAJA AS IDCAJA_CAMBIADA, C.CAMBIO AS CAMBIO_CAJA, ") +
                columnasCaja(QStringLiteral("E."), kCambiada);
    lote += QStringLiteral(" FROM V_MV_TROPA_EMPAQUE N LEFT JOIN V_MV_TROPA_EMPAQUE_CAB H ON "
                           "H.IDPREPARACION = N.IDPREPARACION");
    if (desde)
        lote += QStringLiteral(" LEFT JOIN V_MV_TROPA_EMPAQUE_CAMBIOS C WITH (READCOMMITTED) ON "
                               "C.IDPREPARACION = N.IDPREPARACION AND C.CAMBIO > ") +
                numeroSql(*desde) +
                QStringLiteral(" AND C.IDCAJA <> N.ID LEFT JOIN V_MV_TROPA_EMPAQUE E WITH "
                               "(READCOMMITTED) ON E.ID = C.IDCAJA AND E.IDPREPARACION = "
                               "C.IDPREPARACION");
    lote += QStringLiteral(" WHERE N.ID = SCOPE_IDENTITY()");
    if (desde)
        lote += QStringLiteral(" ORDER BY C.CAMBIO");
    ado::Recordset filas;
    if (!t.empezar(lote, nullptr, &filas))
        return fallida();
    // Without the row read back nothing of the box can be judged: nothing of it is kept.
    INVARIANT(hayFila(filas), {
        t.deshacer();
        escrito.noConcuerda = true;
        return escrito;
    });
    LeidoEnLote leido = leerVerificacion(filas, tipo);
    recordarTipoDesposte(leido.tipoDesposte);
    const bool concuerda = esLaCaja(filas, nueva);
    escrito.idCaja = lang::CLng(filas.Fields(0).Value().toDouble());
    const QVariant secuencia = filas.Fields(QStringLiteral("SECUENCIA")).Value();
    QHash<QString, QString> ninguna;
    bool sinDescripcion = false;
    Caja caja = LectorCajas().leer(core::FilaDeRecordset(filas), ninguna, sinDescripcion);
    if (!t.paso([&] { return cambiosDelLote(puerto(), filas, desde, descripciones, leido); }))
        return fallida();
    Verificacion verificada;
    if (!t.paso([&] {
            verificada = verificar(&leido);
            return core::Salida{verificada.falla};
        }))
        return fallida();
    if (!verificada.descripcion) {
        escrito.rechazada = true;
        return escrito;
    }
    // The number the batch took, as a box's number is: beyond a 16-bit integer it is refused.
    if (!t.paso(
            [&] { return trabajo([&] { escrito.secuencia = lang::CInt(secuencia.toDouble()); }); }))
        return fallida();
    INVARIANT(concuerda, {
        t.deshacer();
        escrito.noConcuerda = true;
        return escrito;
    });
    if (!t.confirmar())
        return fallida();
    escritoPorLaEstacion(std::nullopt);
    escrito.cambiadas = 1;
    // The row as the grid shows it, with the article's description as the checks read it.
    if (caja.articulo == lang::Trim(nueva.producto)) {
        caja.descripcion = *verificada.descripcion;
        escrito.caja = caja;
    } else if (!sinDescripcion) {
        escrito.caja = caja;
    }
    return escrito;
}

Escrito Repositorio::escribirElegida(
    qint32 id, qint32 pedido, const QString& escritura, const QString& producto,
    const std::function<Verificacion(const LeidoEnLote&)>& verificar,
    const std::optional<qint64>& desde, const QHash<QString, QString>& descripciones,
    const QString& rutina) const
{
    Escrito escrito;
    escrito.idCaja = id;
    EnTransaccion t(puerto(), rutina);
    const auto fallida = [&] {
        escrito.falla = t.falla();
        return escrito;
    };
    const QString tipo = ultimoTipo_.value_or(QStringLiteral(" "));
    qint32 cambiadas = 0;
    ado::Recordset filas;
    if (!t.empezar(loteDeCajaElegida(escritura, pedido, producto, tipo, desde), &cambiadas, &filas))
        return fallida();
    if (NEVER(!hayFila(filas))) {
        escrito.falla =
            enRutina(fallaDelPrograma(QStringLiteral("the checks of a box gave no row")), rutina);
        return escrito;
    }
    LeidoEnLote leido = leerVerificacion(filas, tipo);
    recordarTipoDesposte(leido.tipoDesposte);
    if (!t.paso([&] { return cambiosDelLote(puerto(), filas, desde, descripciones, leido); }))
        return fallida();
    // The checks first, as where they read before the write.
    if (verificar) {
        Verificacion v;
        if (!t.paso([&] {
                v = verificar(leido);
                return core::Salida{v.falla};
            }))
            return fallida();
        if (!v.acepta()) {
            escrito.rechazada = true;
            return escrito;
        }
    }
    if (cambiadas != 1) {
        escrito.cambiadas = cambiadas;
        escrito.sinCaja = true;
        return escrito;
    }
    if (!t.confirmar())
        return fallida();
    escrito.cambiadas = 1;
    escrito.cambios = leido.cambios;
    escrito.descripciones = leido.descripciones;
    return escrito;
}

Escrito Repositorio::reescribirCaja(
    qint32 id, qint32 pedido, lang::Currency kg, qint32 piezas, const QString& producto,
    const std::function<Verificacion(const LeidoEnLote&)>& verificar,
    const std::optional<qint64>& desde, const QHash<QString, QString>& descripciones) const
{
    const confirmacion::Sentencia reescritura =
        confirmacion::sentenciaReescritura(kg, piezas, id, pedido);
    if (enUnLote())
        return escribirElegida(id, pedido, conLiterales(reescritura.texto, reescritura.valores),
                               producto, verificar, desde, descripciones, kRutinaConfirmacion);
    Escrito escrito;
    escrito.idCaja = id;
    EnTransaccion t(puerto(), kRutinaConfirmacion);
    // Only that box of the order, and only that one row.
    qint32 cambiadas = 0;
    if (!t.empezar() || !t.paso([&] { return contextoSesion(); }) || !t.paso([&] {
            return puerto().ejecutar(reescritura.texto, reescritura.valores, &cambiadas);
        })) {
        escrito.falla = t.falla();
        return escrito;
    }
    if (cambiadas != 1) {
        escrito.cambiadas = cambiadas;
        escrito.sinCaja = true;
        return escrito;
    }
    if (!t.confirmar()) {
        escrito.falla = t.falla();
        return escrito;
    }
    escrito.cambiadas = 1;
    return escrito;
}

Escrito Repositorio::modificarCaja(qint32 id, qint32 pedido, lang::Currency kg,
                                   const QString& producto) const
{
    qint32 cambiadas = 0;
    const core::Salida s =
        ejecutar(puerto(),
                 QStringLiteral("\r\n update   V_MV_TROPA_EMPAQUE set   KG = ") +
                     numeroSql(kg.toDouble()) + QStringLiteral(" , IDARTICULO = ") +
                     textoSql(core::gFunciones().FormatoCodigo(producto, 25)) +
                     QStringLiteral("  where id = ") + numeroSql(id) +
                     QStringLiteral(" AND IDPREPARACION = ") + numeroSql(pedido),
                 &cambiadas);
    return unaCaja(id, cambiadas, s);
}

Escrito Repositorio::borrarCaja(qint32 id, qint32 pedido,
                                const std::function<Verificacion(const LeidoEnLote&)>& verificar,
                                const std::optional<qint64>& desde,
                                const QHash<QString, QString>& descripciones) const
{
    const QString borrado = QStringLiteral("\r\n delete   V_MV_TROPA_EMPAQUE    where id = ") +
                            numeroSql(id) + QStringLiteral(" AND IDPREPARACION = ") +
                            numeroSql(pedido);
    if (enUnLote())
        return escribirElegida(id, pedido, borrado, QString(), verificar, desde, descripciones,
                               QStringLiteral("borrarCaja"));
    // The deletion is named after the signed-in user: not sent without it.
    if (const core::Salida s = enRutina(contextoSesion(), QStringLiteral("borrarCaja")); !s.hecha())
        return unaCaja(id, 0, s);
    qint32 cambiadas = 0;
    const core::Salida s = ejecutar(puerto(), borrado, &cambiadas);
    return unaCaja(id, cambiadas, s);
}

Reescritura Repositorio::reescribirPedido(qint32 pedido,
                                          const QList<CorreccionCaja>& correcciones) const
{
    Reescritura hecha;
    EnTransaccion t(puerto(), QStringLiteral("reescribirPedido"));
    const bool enLote = enUnLote();
    // On a server one batch: each statement followed by the note of the first box it did not
    // find as read, which the batch's one row gives back.
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\nDECLARE @CAMBIADA int");
    if (!enLote && !t.empezar()) {
        hecha.falla = t.falla();
        return hecha;
    }
    for (const CorreccionCaja& c : correcciones) {
        QVariantList valores;
        QString sentencia;
        if (c.borrar) {
            sentencia = QStringLiteral("DELETE FROM V_MV_TROPA_EMPAQUE");
        } else {
            QStringList sets;
            if (c.kilos) {
                sets << QStringLiteral("KG = ?");
                valores << core::valorNumero(c.kilos->toDouble());
            }
            if (c.piezas) {
                sets << QStringLiteral("Bultos = ?");
                valores << core::valorNumero(*c.piezas);
            }
            if (c.observaciones) {
                sets << QStringLiteral("OBSERVACIONES = ?");
                valores << (c.observaciones->isEmpty() ? QVariant() : *c.observaciones);
            }
            // A correction that changes no column has nothing to write.
            if (NEVER(sets.isEmpty()))
                continue;
            sentencia = QStringLiteral("UPDATE V_MV_TROPA_EMPAQUE SET ") + sets.join(u',');
        }
        sentencia += comoFueLeida(c.leida, pedido, valores);
        if (enLote) {
            lote += QStringLiteral("\r\n") + conLiterales(sentencia, valores) +
                    QStringLiteral("\r\nSET @CAMBIADA = CASE WHEN @CAMBIADA IS NULL AND "
                                   "@@ROWCOUNT <> 1 THEN ") +
                    numeroSql(c.leida.id) + QStringLiteral(" ELSE @CAMBIADA END");
            continue;
        }
        qint32 cambiadas = 0;
        if (!t.paso([&] { return puerto().ejecutar(sentencia, valores, &cambiadas); })) {
            hecha.falla = t.falla();
            return hecha;
        }
        if (cambiadas != 1) {
            hecha.cambiada = c.leida.id;
            return hecha;
        }
    }
    if (enLote) {
        ado::Recordset filas;
        if (!t.empezar(lote + QStringLiteral("\r\nSELECT @CAMBIADA AS CAMBIADA"), nullptr,
                       &filas)) {
            hecha.falla = t.falla();
            return hecha;
        }
        if (NEVER(!hayFila(filas))) {
            hecha.falla = enRutina(fallaDelPrograma(QStringLiteral("the rewrite gave no row")),
                                   QStringLiteral("reescribirPedido"));
            return hecha;
        }
        if (const QVariant cambiada = filas.Fields(0).Value(); !lang::isNull(cambiada)) {
            hecha.cambiada = qint32(cambiada.toLongLong());
            return hecha;
        }
    }
    if (!t.confirmar())
        hecha.falla = t.falla();
    return hecha;
}

core::Salida Repositorio::finalizarLotesDelDia(const QDate& dia) const
{
    const QDateTime ahora = fechaServidor();
    const QString fecha =
        dia.isValid() ? lang::Format(dia, QStringLiteral("yyyy-mm-dd")) : QString();
    return ejecutar(puerto(), QStringLiteral("UPDATE V_MV_TROPA SET FECHAHORAFINMENUDENCIA='") +
                                  lang::Format(ahora, QStringLiteral("dd/mm/yyyy hh:nn:ss")) +
                                  QStringLiteral("' WHERE CAST(fechahoraalta AS date) = '") +
                                  fecha + QStringLiteral("'"));
}

} // namespace estacion
