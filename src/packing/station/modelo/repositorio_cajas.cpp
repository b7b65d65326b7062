// The station's statements on products and boxes: the one product check's read, the cut and
// product lists, the order's boxes, and every write of a box (new, rewritten, modified, deleted,
// and edit mode's rewrite of the loaded order), each judged by the connection's error list.
#include "core/datos/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/traduccion_errores.h"
#include "core/utilidades/globales.h"
#include "packing/station/modelo/box_confirmation.h"
#include "packing/station/modelo/repositorio.h"
#include "packing/station/modelo/station_sql.h"
#include "platform/invariant.h"

#include <QHash>
#include <QScopeGuard>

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

// The box rows of a recordset, their columns found by name once for all its rows. A row's
// article description is read once per code, or is the one already known of an article
// (`conocida`: its code and description) when the box is of it.
class LectorCajas
{
  public:
    explicit LectorCajas(ado::Recordset& rs) : rs_(rs) {}

    Caja leer(QHash<QString, QString>& descripciones,
              const std::pair<QString, QString>* conocida = nullptr)
    {
        if (!resueltas_)
            resolverColumnas();
        Caja c;
        const QVariant id = rs_.value(id_);
        c.id = id.typeId() == QMetaType::LongLong && id.toLongLong() == qint32(id.toLongLong())
                   ? qint32(id.toLongLong())
                   : lang::CLng(lang::Val(lang::textOf(lang::nz(id))));
        c.articulo = lang::Trim(lang::textOf(lang::nz(rs_.value(articulo_))));
        if (conocida && c.articulo == conocida->first) {
            c.descripcion = conocida->second;
        } else if (ultimo_ && c.articulo == ultimo_->first) {
            // An order's boxes mostly follow one another by product.
            c.descripcion = ultimo_->second;
        } else if (const auto guardada = descripciones.constFind(c.articulo);
                   guardada != descripciones.cend()) {
            c.descripcion = *guardada;
            ultimo_ = {c.articulo, c.descripcion};
        } else {
            const QVariant leida =
                core::gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), c.articulo,
                                       QStringLiteral("Descripcion"), QStringLiteral("idArticulo"));
            c.descripcion = lang::textOf(leida);
            // A closed connection gave no value at all: the next row asks again.
            if (!lang::isNull(leida)) {
                descripciones.insert(c.articulo, c.descripcion);
                ultimo_ = {c.articulo, c.descripcion};
            }
        }
        c.secuencia = rs_.value(secuencia_);
        c.kg = rs_.value(kg_);
        c.idTropa = rs_.value(idTropa_);
        c.idPlanilla = rs_.value(idPlanilla_);
        c.tc = rs_.value(tc_);
        c.idComprobante = rs_.value(idComprobante_);
        c.fechaElaboracion = rs_.value(fechaElaboracion_);
        c.fechaAlta = rs_.value(fechaAlta_);
        c.observaciones = rs_.value(observaciones_);
        c.bultos = rs_.value(bultos_);
        return c;
    }

  private:
    // The columns found on the first row read: a recordset without rows may know none.
    void resolverColumnas()
    {
        const auto columna = [&](const char* nombre) {
            const QString n = QString::fromLatin1(nombre);
            const int i = rs_.indexOf(n);
            if (i < 0)
                rs_.Fields(n); // raises the recordset's own error for a missing field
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

    ado::Recordset& rs_;
    bool resueltas_ = false;
    int id_ = -1, articulo_ = -1, secuencia_ = -1, kg_ = -1, idTropa_ = -1, idPlanilla_ = -1,
        tc_ = -1, idComprobante_ = -1, fechaElaboracion_ = -1, fechaAlta_ = -1, observaciones_ = -1,
        bultos_ = -1;
    // The last description found, with its code.
    std::optional<std::pair<QString, QString>> ultimo_;
};

// The box row the recordset stands on (see LectorCajas).
Caja leerCaja(ado::Recordset& rs, QHash<QString, QString>& descripciones,
              const std::pair<QString, QString>* conocida = nullptr)
{
    return LectorCajas(rs).leer(descripciones, conocida);
}

// The rows changed by one statement judged: the server's error (logged under `rutina`), or "no
// such box" when it did not change exactly one.
Escrito unaCaja(qint32 id, qint32 cambiadas, const QString& rutina)
{
    Escrito e;
    e.idCaja = id;
    e.cambiadas = cambiadas;
    e.error = primerError(rutina);
    if (!e.error && cambiadas != 1)
        e.error = QStringLiteral("No se pudo modificar la caja ") + QString::number(id);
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

// One write of a box in its transaction, step by step, each statement's outcome read before the
// next is sent: one sent after the transaction was lost would be written on its own, outside it.
// A step that fails rolls the transaction back and its cause becomes the write's error, told by
// the window once nothing is held: no box waits for the operator while the transaction keeps
// its locks. Every way out but the commit rolls back. Failures are logged under the routine
// that writes.
class EnTransaccion
{
  public:
    EnTransaccion(Escrito& escrito, const QString& rutina)
        : escrito_(escrito), rutina_(rutina), guarda_(core::gDB())
    {
    }

    // A step that sends nothing to the server; false when it failed (then rolled back, its
    // cause kept and written to the log).
    bool paso(const std::function<void()>& accion)
    {
        const std::optional<core::ErrorInfo> e = core::errorDelTrabajo(accion);
        if (!e || !e->isError())
            return true;
        deshacer(fallaContada(*e, rutina_));
        return false;
    }
    // A step that sends a statement; false when it failed or the server refused it (then rolled
    // back, its error kept).
    bool enviar(const std::function<void()>& sentencia)
    {
        if (!paso(sentencia))
            return false;
        // Another station's lock outlasted the wait (at the BEGIN, before anything was held):
        // the operator is asked by the window, not told of an error.
        if (ocupada()) {
            escrito_.ocupada = true;
            guarda_.deshacer();
            return false;
        }
        escrito_.error = error();
        if (!escrito_.error)
            return true;
        guarda_.deshacer();
        return false;
    }
    void deshacer(const std::optional<QString>& error)
    {
        escrito_.error = error;
        guarda_.deshacer();
    }
    // A commit the server refused leaves nothing written: told, never taken for a box.
    bool confirmar()
    {
        return enviar([&] { guarda_.confirmar(); });
    }
    // The connection's first error, logged under the routine.
    std::optional<QString> error() const { return primerError(rutina_); }
    const QString& rutina() const { return rutina_; }

  private:
    static bool ocupada()
    {
        ado::Errors& errores = core::gDB().gCnn.Errors();
        return errores.Count() > 0 && ado::isBusyError(errores.Item(0));
    }

    Escrito& escrito_;
    QString rutina_;
    core::GuardaTransaccion guarda_;
};

// A write of a box that is one whole transaction, asking nothing while it runs: when a busy
// database ends it (another station's lock outlasting the usual wait, a deadlock victim),
// nothing of it stays written and the write says so, for the model to put the question to the
// operator once no lock is held. Never is its failed statement sent again alone.
Escrito entera(const std::function<Escrito()>& escribir)
{
    Escrito escrito;
    const core::SinPreguntarOcupada sinPreguntar(core::gDB(),
                                                 core::SinPreguntarOcupada::Espera::LaDeSiempre);
    const std::optional<bool> hecho = core::IntentarEnTransaccion(core::gDB(), [&] {
        escrito = escribir();
        return escrito.cambiadas == 1;
    });
    if (!hecho) {
        escrito = Escrito();
        escrito.ocupada = true;
    }
    return escrito;
}

} // namespace

// ---- Products ------------------------------------------------------------------------------

Producto Repositorio::producto(const QString& codigo, const QString& tipoDesposte) const
{
    // Every row of the code takes part: the article is of the boning type when one of them is.
    Producto p;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT IdArticulo, Descripcion, CASE WHEN IDTIPO = ") +
              literalCodigo(tipoDesposte) + QStringLiteral(" AND IDRUBRO = ") +
              literalCodigo(QStringLiteral("B")) +
              QStringLiteral(" THEN 1 ELSE 0 END AS DelTipo FROM V_MA_ARTICULOS WHERE "
                             "LTRIM(RTRIM(IDARTICULO)) = ") +
              textoSql(lang::Trim(codigo)),
          rs);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const bool delTipo = rs.Fields(QStringLiteral("DelTipo")).Value().toInt() == 1;
        if (!p.existe || (delTipo && !p.delTipoBovino)) {
            p.idArticulo = lang::Trim(textoCampo(rs, QStringLiteral("IdArticulo")));
            p.descripcion = lang::Trim(textoCampo(rs, QStringLiteral("Descripcion")));
        }
        p.existe = true;
        p.delTipoBovino = p.delTipoBovino || delTipo;
    }
    core::gDB().CierraRecordset(rs);
    return p;
}

QList<std::pair<QString, QString>> Repositorio::cortesBovinos(const QString& tipoDesposte) const
{
    QList<std::pair<QString, QString>> cortes;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDTIPO=") +
              literalCodigo(tipoDesposte) + QStringLiteral(" AND IDRUBRO=") +
              literalCodigo(QStringLiteral("B")),
          rs);
    for (; hayFila(rs); rs.MoveNext())
        cortes.append({lang::Trim(textoCampo(rs, QStringLiteral("Descripcion"))),
                       lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value()))});
    core::gDB().CierraRecordset(rs);
    return cortes;
}

QList<std::pair<QString, QString>> Repositorio::articulosDelTipo(const QString& tipoDesposte) const
{
    // No boning type: every article, whatever its group.
    const QString condicion = lang::Trim(tipoDesposte).isEmpty()
                                  ? QString()
                                  : QStringLiteral(" WHERE IDTIPO=") + literalCodigo(tipoDesposte) +
                                        QStringLiteral(" AND IDRUBRO=") +
                                        literalCodigo(QStringLiteral("O"));
    QList<std::pair<QString, QString>> articulos;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MA_ARTICULOS") + condicion, rs);
    for (; hayFila(rs); rs.MoveNext())
        articulos.append({lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdArticulo")).Value())),
                          lang::Trim(textoCampo(rs, QStringLiteral("Descripcion")))});
    core::gDB().CierraRecordset(rs);
    return articulos;
}

QString Repositorio::descripcionTipo(const QString& tipoDesposte) const
{
    return lang::Trim(lang::textOf(
        core::gDB().DatosTabla(QStringLiteral("V_TA_TIPOARTICULO"), tipoDesposte,
                               QStringLiteral("Descripcion"), QStringLiteral("idTIPO"))));
}

// ---- Boxes ---------------------------------------------------------------------------------

QList<Caja> Repositorio::cajas(qint32 pedido, QHash<QString, QString> descripciones) const
{
    QList<Caja> cajas;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE IDPREPARACION = ") +
              numeroSql(pedido) + QStringLiteral(" ORDER BY SECUENCIA"),
          rs);
    LectorCajas lector(rs);
    // With room for the boxes packed next, which are appended to these.
    if (!rs.EOF_())
        cajas.reserve(rs.RecordCount() + rs.RecordCount() / 4 + 64);
    for (; !rs.EOF_(); rs.MoveNext())
        cajas.append(lector.leer(descripciones));
    core::gDB().CierraRecordset(rs);
    return cajas;
}

std::optional<Caja> Repositorio::caja(qint32 id) const
{
    QHash<QString, QString> descripciones;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_EMPAQUE WHERE id  = ") + QString::number(id),
          rs);
    std::optional<Caja> c;
    if (!rs.EOF_())
        c = leerCaja(rs, descripciones);
    core::gDB().CierraRecordset(rs);
    return c;
}

std::optional<quint64> Repositorio::versionDatos() const
{
    return core::gDB().gCnn.dataVersion();
}

std::int16_t Repositorio::siguienteSecuencia(qint32 pedido) const
{
    ado::Recordset rs;
    abrir(confirmacion::sentenciaSecuencia(QString::number(pedido)), rs);
    const std::int16_t resultado =
        rs.EOF_()
            ? std::int16_t(1)
            : confirmacion::siguienteSecuencia(rs.Fields(QStringLiteral("secuencia")).Value());
    core::gDB().CierraRecordset(rs);
    return resultado;
}

bool Repositorio::existeCaja(qint32 id) const
{
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT ID FROM V_MV_TROPA_EMPAQUE WHERE ID = ") + numeroSql(id), rs);
    const bool existe = id > 0 && !rs.EOF_();
    core::gDB().CierraRecordset(rs);
    return existe;
}

std::optional<qint64> Repositorio::ultimoCambio(qint32 pedido) const
{
    // Read committed although the session reads uncommitted: a number taken by a write that is
    // later rolled back would be taken again by the next write, whose box would then never be read.
    ado::Recordset rs;
    ejecutar(QStringLiteral("SELECT MAX(CAMBIO) AS CAMBIO FROM V_MV_TROPA_EMPAQUE_CAMBIOS WITH "
                            "(READCOMMITTED) WHERE IDPREPARACION = ?"),
             {core::valorNumero(pedido)}, nullptr, &rs);
    if (huboError() || rs.State() != ado::adStateOpen)
        return std::nullopt;
    const QVariant cambio = rs.EOF_() ? QVariant() : rs.Fields(0).Value();
    core::gDB().CierraRecordset(rs);
    return lang::isNull(cambio) ? qint64(0) : cambio.toLongLong();
}

std::optional<CajasCambiadas>
Repositorio::cajasCambiadas(qint32 pedido, qint64 desde,
                            QHash<QString, QString>& descripciones) const
{
    // Each change joined to the box it names while the box is still the order's: a change
    // without a box is a box that left the order. Both read committed, as the last change is.
    ado::Recordset rs;
    ejecutar(QStringLiteral("SELECT C.IDCAJA AS IDCAJA_CAMBIADA, C.CAMBIO AS CAMBIO_CAJA, E.* "
                            "FROM V_MV_TROPA_EMPAQUE_CAMBIOS C WITH (READCOMMITTED) LEFT JOIN "
                            "V_MV_TROPA_EMPAQUE E WITH (READCOMMITTED) ON "
                            "E.ID = C.IDCAJA AND E.IDPREPARACION = C.IDPREPARACION "
                            "WHERE C.IDPREPARACION = ? AND C.CAMBIO > ? ORDER BY C.CAMBIO"),
             {core::valorNumero(pedido), core::valorNumero(desde)}, nullptr, &rs);
    if (huboError() || rs.State() != ado::adStateOpen)
        return std::nullopt;
    CajasCambiadas cambios;
    cambios.hasta = desde;
    LectorCajas lector(rs);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const qint32 id = rs.Fields(QStringLiteral("IDCAJA_CAMBIADA")).Value().toInt();
        cambios.hasta =
            std::max(cambios.hasta, rs.Fields(QStringLiteral("CAMBIO_CAJA")).Value().toLongLong());
        if (lang::isNull(rs.Fields(QStringLiteral("ID")).Value()))
            cambios.cajas.append({id, std::nullopt});
        else
            cambios.cajas.append({id, lector.leer(descripciones)});
    }
    core::gDB().CierraRecordset(rs);
    return cambios;
}

Escrito Repositorio::insertarCaja(const CajaNueva& nueva,
                                  const std::function<std::optional<QString>()>& verificar) const
{
    // A link lost during the checks' reads took the transaction with it: once the operator has
    // had it reconnected, the box is written again from its BEGIN, its checks read again.
    Escrito escrito = entera([&] { return insertarUnaVez(nueva, verificar); });
    if (escrito.sinTransaccion)
        escrito = entera([&] { return insertarUnaVez(nueva, verificar); });
    if (escrito.sinTransaccion && !escrito.error)
        escrito.error = QString(); // told at the lost link's question
    return escrito;
}

Escrito Repositorio::insertarUnaVez(const CajaNueva& nueva,
                                    const std::function<std::optional<QString>()>& verificar) const
{
    Escrito escrito;
    EnTransaccion t(escrito, kRutinaConfirmacion);
    if (!t.enviar([&] { ejecutar(QStringLiteral("BEGIN TRANSACTION")); }))
        return escrito;
    // The checks' reads share the box's transaction; the article's description they read is the
    // grid's.
    std::optional<QString> descripcion;
    if (!t.paso([&] { descripcion = verificar(); }))
        return escrito;
    if (!core::gDB().gCnn.isInTransaction()) {
        escrito.sinTransaccion = true;
        t.deshacer(t.error());
        return escrito;
    }
    if (!descripcion) {
        t.deshacer(std::nullopt);
        return escrito;
    }
    // The box number is read under a lock held to the commit, so two stations never give the
    // same one; the server's time comes in the same row.
    const QString pedido = QString::number(nueva.pedido);
    ado::Recordset maximo;
    if (!t.enviar(
            [&] { ejecutar(confirmacion::sentenciaSecuenciaBloqueada(pedido), nullptr, &maximo); }))
        return escrito;
    confirmacion::CajaNueva caja;
    if (!t.paso([&] {
            caja.secuencia = maximo.EOF_()
                                 ? std::int16_t(1)
                                 : confirmacion::siguienteSecuencia(
                                       maximo.Fields(QStringLiteral("secuencia")).Value());
            escrito.secuencia = std::int16_t(caja.secuencia);
        }))
        return escrito;
    if (!t.paso([&] {
            const std::optional<QDateTime> servidor =
                maximo.EOF_()
                    ? std::nullopt
                    : core::FechaServidorLeida(maximo.Fields(QStringLiteral("fecha")).Value());
            caja.fecha = servidor ? *servidor : core::FechaServidor();
        }))
        return escrito;
    caja.planilla = nueva.planilla;
    caja.lote = QString::number(nueva.lote);
    caja.peso = nueva.peso;
    caja.producto = nueva.producto;
    caja.pieza = QString::number(nueva.claveRomaneo);
    caja.pedido = pedido;
    caja.piezas = nueva.piezas;
    caja.congelado = nueva.congelado ? 1 : 0;
    caja.alvacio = nueva.alvacio ? 1 : 0;

    ado::Recordset identidad;
    if (!t.enviar([&] { contextoSesion(); }) || !t.enviar([&] {
            const confirmacion::Sentencia alta = confirmacion::sentenciaAlta(caja);
            ejecutar(alta.texto, alta.valores, nullptr, &identidad);
        }))
        return escrito;
    bool sinIdentidad = false;
    if (!t.paso([&] {
            const QVariant id = identidad.EOF_() ? QVariant() : identidad.Fields(0).Value();
            sinIdentidad = lang::isNull(id);
            if (!sinIdentidad)
                escrito.idCaja = lang::CLng(id.toDouble());
        }))
        return escrito;
    if (sinIdentidad) {
        t.deshacer(QStringLiteral("No se pudo obtener el ID ") + QStringLiteral("\r\n") +
                   t.error().value_or(QString()));
        return escrito;
    }
    const std::optional<quint64> antes = versionDatos();
    if (!t.confirmar())
        return escrito;
    escritoPorLaEstacion(antes);
    escrito.cambiadas = 1;
    // The row as the grid shows it, with the article's description as the checks read it;
    // failing that, the box is read again by its identity.
    core::pasoSilencioso(QStringLiteral("frmEmpaque2024"), [&] {
        // The one article known without a table of them: no table is made at every box.
        const std::pair<QString, QString> producto{lang::Trim(nueva.producto), *descripcion};
        QHash<QString, QString> otras;
        escrito.caja = leerCaja(identidad, otras, &producto);
    });
    return escrito;
}

Escrito Repositorio::reescribirCaja(qint32 id, qint32 pedido, lang::Currency kg,
                                    qint32 piezas) const
{
    return entera([&] { return reescribirUnaVez(id, pedido, kg, piezas); });
}

Escrito Repositorio::reescribirUnaVez(qint32 id, qint32 pedido, lang::Currency kg,
                                      qint32 piezas) const
{
    Escrito escrito;
    EnTransaccion t(escrito, kRutinaConfirmacion);
    // Only that box of the order, and only that one row.
    qint32 cambiadas = 0;
    if (!t.enviar([&] { ejecutar(QStringLiteral("BEGIN TRANSACTION")); }) ||
        !t.enviar([&] { contextoSesion(); }) || !t.enviar([&] {
            const confirmacion::Sentencia reescritura =
                confirmacion::sentenciaReescritura(kg, piezas, id, pedido);
            ejecutar(reescritura.texto, reescritura.valores, &cambiadas);
        }))
        return escrito;
    if (cambiadas != 1) {
        escrito = unaCaja(id, cambiadas, t.rutina());
        t.deshacer(*escrito.error);
        return escrito;
    }
    if (t.confirmar())
        escrito.cambiadas = 1;
    escrito.idCaja = id;
    return escrito;
}

Escrito Repositorio::modificarCaja(qint32 id, qint32 pedido, lang::Currency kg,
                                   const QString& producto) const
{
    qint32 cambiadas = 0;
    ejecutar(QStringLiteral("\r\n update   V_MV_TROPA_EMPAQUE set   KG = ") +
                 numeroSql(kg.toDouble()) + QStringLiteral(" , IDARTICULO = ") +
                 textoSql(core::gFunciones().FormatoCodigo(producto, 25)) +
                 QStringLiteral("  where id = ") + numeroSql(id) +
                 QStringLiteral(" AND IDPREPARACION = ") + numeroSql(pedido),
             &cambiadas);
    return unaCaja(id, cambiadas, QStringLiteral("modificarCaja"));
}

Escrito Repositorio::borrarCaja(qint32 id, qint32 pedido) const
{
    contextoSesion();
    qint32 cambiadas = 0;
    ejecutar(QStringLiteral("\r\n delete   V_MV_TROPA_EMPAQUE    where id = ") + numeroSql(id) +
                 QStringLiteral(" AND IDPREPARACION = ") + numeroSql(pedido),
             &cambiadas);
    return unaCaja(id, cambiadas, QStringLiteral("borrarCaja"));
}

Reescritura Repositorio::reescribirPedido(qint32 pedido,
                                          const QList<CorreccionCaja>& correcciones) const
{
    Reescritura hecha;
    try {
        core::GuardaTransaccion transaccion(core::gDB());
        ejecutar(QStringLiteral("BEGIN TRANSACTION"));
        if ((hecha.error = primerError()))
            return hecha;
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
            qint32 cambiadas = 0;
            ejecutar(sentencia, valores, &cambiadas);
            if ((hecha.error = primerError()))
                return hecha;
            if (cambiadas != 1) {
                hecha.cambiada = c.leida.id;
                return hecha;
            }
        }
        transaccion.confirmar();
        hecha.error = primerError();
        return hecha;
    } catch (const std::exception&) {
        hecha.error = core::errorDeExcepcion().description;
        return hecha;
    }
}

std::optional<QString> Repositorio::finalizarLotesDelDia(const QDate& dia) const
{
    const QDateTime ahora = core::FechaServidor();
    const QString fecha =
        dia.isValid() ? lang::Format(dia, QStringLiteral("yyyy-mm-dd")) : QString();
    ejecutar(QStringLiteral("UPDATE V_MV_TROPA SET FECHAHORAFINMENUDENCIA='") +
             lang::Format(ahora, QStringLiteral("dd/mm/yyyy hh:nn:ss")) +
             QStringLiteral("' WHERE CAST(fechahoraalta AS date) = '") + fecha +
             QStringLiteral("'"));
    return primerError();
}

} // namespace estacion
