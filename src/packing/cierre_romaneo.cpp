// The close of a slaughter weight list: the gate, then one transaction that stamps the lot,
// rebuilds its stock halves, creates missing articles and writes the "IR" receipt, rolled back
// whole at the first failure before its message shows.
#include "packing/cierre_romaneo.h"

#include "core/datos/comunes.h"
#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/utilidades/globales.h"
#include "lookup/existe_articulo.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

namespace packing
{

namespace
{

const QString kTituloAviso = QStringLiteral("Aviso");
const QString kTituloError = QStringLiteral("Error");
const QString kPiezasMarcadas =
    QStringLiteral("HAY MEDIAS RESES DE ESTA TROPA TOMADAS POR UN PEDIDO, EL ROMANEO NO SE "
                   "FINALIZA");
const QString kNumeracionAgotada =
    QStringLiteral("SE AGOTO LA NUMERACION DE LOS COMPROBANTES IR, EL ROMANEO NO SE FINALIZA");
const QString kTransaccionPerdida =
    QStringLiteral("SE PERDIO LA CONEXION CON LA BASE DE DATOS, EL ROMANEO NO SE FINALIZO");
const QString kCrLf = QStringLiteral("\r\n");

// The receipt numbers this close counts: type "IR", prefix "0001", letter "X". The read takes
// an update lock held until the commit, so that two closes never write the same number (on
// the embedded engine the transaction then begins as BEGIN IMMEDIATE).
const QString kUltimoComprobante = QStringLiteral(
    "SELECT ISNULL(MAX(IDCOMPROBANTE), '000100000000X') AS ULTIMO FROM V_MV_STOCK "
    "WITH (UPDLOCK, HOLDLOCK) WHERE TC = 'IR' AND SUBSTRING(IDCOMPROBANTE, 13, 1) = 'X' "
    "AND LEFT(IDCOMPROBANTE, 4) = '0001'");

ObservadorCierre& observador()
{
    static ObservadorCierre o;
    return o;
}

void avisar(PasoCierre paso)
{
    if (observador())
        observador()(paso);
}

QString numero(const QVariant& v)
{
    return core::gDB().SQLValue(v, core::kLiteralNumero);
}

QString texto(const QString& t)
{
    return core::gDB().SQLValue(t, core::kLiteralTexto);
}

// A field read as text; Null as the empty text.
QString campo(ado::Recordset& rs, const QString& nombre)
{
    return lang::textOf(core::gFunciones().SinNulo(rs.Fields(nombre).Value()));
}

// A date and time as the suite writes it into a statement: quoted, in the workstation's format.
QString fechaSql(const QDateTime& momento)
{
    const lang::Regional& r = lang::Regional::current();
    return texto(lang::Format(momento, r.shortDate + QLatin1Char(' ') + r.shortTime));
}

// The sheet's date as the receipt carries it ("dd/mm/yy"); empty when there is none.
QString fechaPlanilla(const QString& planilla)
{
    const QString valor = lang::textOf(core::gDB().DatosTabla(QStringLiteral("V_MV_TROPA_PLANILLA"),
                                                              planilla, QStringLiteral("FECHAHORA"),
                                                              QStringLiteral("IDPLANILLAMATANZA")));
    const std::optional<QDateTime> fecha = lang::parseDate(valor);
    return fecha ? lang::Format(*fecha, core::FormatoFecha()) : QString();
}

// One animal of the weight list.
struct Animal {
    QVariant idPlanilla;
    QVariant idTropa;
    QVariant secuencia;
    QVariant kgd;
    QVariant kgi;
    QString categoria;
};

class Cierre
{
  public:
    Cierre(const QString& lote, const QString& planilla, const QString& cantidad)
        : db_(core::gDB()), lote_(lang::Trim(lote)), planilla_(planilla),
          cantidad_(lang::Val(cantidad))
    {
    }

    bool cerrar();

  private:
    bool puertaAbierta();
    bool abrir(const QString& sentencia, ado::Recordset& rs);
    void ejecutar(QString sentencia, ado::Recordset* filas = nullptr)
    {
        db_.EjecutaConsultaSQL(sentencia, nullptr, filas);
    }
    // One write of the close at point `paso`; false (rolled back and told) when it failed or
    // the transaction was already gone (a read that lost the link reconnects outside it), so
    // that nothing is ever written outside the transaction. `comprobar` false: the write's own
    // errors are not checked.
    bool escribir(PasoCierre paso, const QString& sentencia, const QString& titulo, int estilo,
                  bool comprobar = true);
    bool enTransaccion() const;
    // After a step inside the transaction: when the connection lists an error or the
    // transaction is gone, rolls back, then shows the description.
    bool fallo(const QString& titulo, int estilo);
    void deshacerYAvisar(const QString& mensaje, const QString& titulo, int estilo);
    // A read inside the transaction failed: the close stops (rolled back, told when the
    // connection says why). Always false.
    bool parar(const QString& titulo, int estilo)
    {
        fallo(titulo, estilo);
        return false;
    }
    bool stockMarcado(const QStringList& planillas);
    bool crearArticulo(const QString& categoria, const QString& codigo);
    QString unidadNegocio(const QString& comprador);
    bool confirmar();

    core::DB_Dll& db_;
    QString lote_;
    QString planilla_;
    double cantidad_;
    std::unique_ptr<core::GuardaTransaccion> guarda_;
};

bool Cierre::enTransaccion() const
{
    ado::Connection& cn = db_.gCnn;
    return cn.State() == ado::adStateOpen && cn.isInTransaction();
}

void Cierre::deshacerYAvisar(const QString& mensaje, const QString& titulo, int estilo)
{
    if (enTransaccion())
        guarda_->deshacer();
    ui::MsgBox(mensaje, estilo, titulo);
}

bool Cierre::fallo(const QString& titulo, int estilo)
{
    ado::Errors& errores = db_.gCnn.Errors();
    if (errores.Count() == 0 && enTransaccion())
        return false;
    deshacerYAvisar(errores.Count() > 0 ? errores.Item(0).Description : kTransaccionPerdida, titulo,
                    estilo);
    return true;
}

bool Cierre::escribir(PasoCierre paso, const QString& sentencia, const QString& titulo, int estilo,
                      bool comprobar)
{
    avisar(paso);
    if (!enTransaccion())
        return parar(titulo, estilo);
    ejecutar(sentencia);
    if (!comprobar && enTransaccion())
        return true;
    return !fallo(titulo, estilo);
}

// Opens a statement's rows; false when they could not be read (the data layer has told why).
bool Cierre::abrir(const QString& sentencia, ado::Recordset& rs)
{
    db_.AbrirRecordset(QString(sentencia), rs);
    return rs.State() == ado::adStateOpen;
}

// The highest animal weighed on both halves must be the lot's expected count.
bool Cierre::puertaAbierta()
{
    ado::Recordset rs;
    if (!abrir(QStringLiteral("SELECT MAX(SECUENCIA) AS faenados FROM V_MV_TROPA_ROMANEO WHERE "
                              "IDTROPA = ") +
                   numero(lote_) + QStringLiteral(" AND KGD > 0 AND KGI > 0"),
               rs))
        return false;
    const QVariant faenados =
        rs.EOF_() ? QVariant() : rs.Fields(QStringLiteral("faenados")).Value();
    db_.CierraRecordset(rs);
    return !lang::isNull(faenados) && faenados.toDouble() == cantidad_;
}

// Whether a stock half of the lot on those sheets carries an order's mark.
bool Cierre::stockMarcado(const QStringList& planillas)
{
    ado::Recordset rs;
    if (!abrir(
            QStringLiteral("SELECT COUNT(*) AS MARCADAS FROM V_MV_TROPA_STOCK WHERE IDTROPA = ") +
                numero(lote_) + QStringLiteral(" AND IDPLANILLA IN (") +
                planillas.join(QStringLiteral(", ")) +
                QStringLiteral(") AND LTRIM(RTRIM(ISNULL(NROREMITO, ''))) <> ''"),
            rs))
        return true;
    const bool marcado = !rs.EOF_() && rs.Fields(QStringLiteral("MARCADAS")).Value().toInt() > 0;
    db_.CierraRecordset(rs);
    return marcado;
}

// A new category's article, named after its family; false when the close must stop.
bool Cierre::crearArticulo(const QString& categoria, const QString& codigo)
{
    const QString descripcion =
        lang::textOf(db_.DatosTabla(QStringLiteral("V_TA_FAMILIAS"), categoria,
                                    QStringLiteral("Descripcion"), QStringLiteral("IdFamilia")));
    return escribir(PasoCierre::Articulo,
                    QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, "
                                   "UsaSerie, UsaLote, Exento, Suspendido) VALUES (") +
                        texto(codigo) + QStringLiteral(", ") + texto(descripcion) +
                        QStringLiteral(", 'KG', 0, 0, 0, 0)"),
                    kTituloAviso, ui::vbCritical + ui::vbOKOnly);
}

// The receipt's business unit: the buyer's (the sheet's buyer when the lot row has none), in
// its 4-character form; "   1" when there is none.
QString Cierre::unidadNegocio(const QString& comprador)
{
    core::Funciones& f = core::gFunciones();
    QString buscado = comprador;
    if (lang::Trim(buscado).isEmpty()) {
        ado::Recordset rs;
        if (abrir(QStringLiteral("SELECT * FROM V_MV_TROPA WHERE IDTROPA = ") + numero(lote_) +
                      QStringLiteral(" AND IDPLANILLA = ") + numero(planilla_),
                  rs)) {
            if (!rs.EOF_())
                buscado = campo(rs, QStringLiteral("comprador"));
            db_.CierraRecordset(rs);
        }
    }
    const QString kUno = f.FormatoCodigo(QStringLiteral("1"), 4);
    if (lang::Trim(buscado).isEmpty())
        return kUno;
    const QString unidad = lang::Trim(lang::textOf(
        db_.DatosTabla(QStringLiteral("V_TA_COMPRADORES"), buscado, QStringLiteral("UNEGOCIO"))));
    return unidad.isEmpty() ? kUno : f.FormatoCodigo(unidad, 4);
}

bool Cierre::cerrar()
{
    core::Funciones& f = core::gFunciones();
    const QString fechaRecibo = fechaPlanilla(planilla_);
    if (!puertaAbierta())
        return false;

    // The transaction opens with the locked read of the last receipt number.
    guarda_ = std::make_unique<core::GuardaTransaccion>(db_);
    ado::Recordset rs;
    ejecutar(QStringLiteral("BEGIN TRANSACTION") + kCrLf + kUltimoComprobante, &rs);
    if (fallo(kTituloError, ui::vbCritical))
        return false;
    std::optional<QString> comprobante = QStringLiteral("000100000001X");
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        comprobante = siguienteComprobante(campo(rs, QStringLiteral("ULTIMO")));
    db_.CierraRecordset(rs);

    // The lot row: the list must still be open. Read inside the lock, so a close running on
    // another station at the same time finds this one's stamp.
    if (!abrir(QStringLiteral("SELECT * FROM V_MV_TROPA WHERE IDTROPA = ") + numero(lote_), rs))
        return parar(kTituloAviso, ui::vbCritical);
    if (rs.EOF_() || !lang::isNull(rs.Fields(QStringLiteral("fechahorafinromaneo")).Value()))
        return false; // the guard rolls back: nothing was written
    const QString comprador = campo(rs, QStringLiteral("comprador"));
    db_.CierraRecordset(rs);

    if (!escribir(PasoCierre::Estampa,
                  QStringLiteral("UPDATE V_MV_TROPA SET fechahorafinromaneo = ") +
                      fechaSql(core::FechaServidor()) + QStringLiteral(" WHERE idtropa = ") +
                      numero(lote_),
                  QString(), ui::vbOKOnly))
        return false;

    // The weight list, read whole.
    if (!abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE IDTROPA = ") + numero(lote_),
               rs))
        return parar(kTituloAviso, ui::vbCritical);
    QList<Animal> animales;
    for (; !rs.EOF_(); rs.MoveNext())
        animales.append({rs.Fields(QStringLiteral("IDPLANILLA")).Value(),
                         rs.Fields(QStringLiteral("IDTROPA")).Value(),
                         rs.Fields(QStringLiteral("SECUENCIA")).Value(),
                         rs.Fields(QStringLiteral("KGD")).Value(),
                         rs.Fields(QStringLiteral("KGI")).Value(),
                         lang::Trim(campo(rs, QStringLiteral("CATEGORIA")))});
    db_.CierraRecordset(rs);
    if (animales.isEmpty())
        return confirmar(); // the stamp alone

    // Every sheet the weight list covers loses its old halves; none may be packed already.
    QStringList planillas;
    for (const Animal& a : animales)
        if (!planillas.contains(numero(a.idPlanilla)))
            planillas.append(numero(a.idPlanilla));
    if (stockMarcado(planillas)) {
        if (!fallo(kTituloAviso, ui::vbCritical))
            deshacerYAvisar(kPiezasMarcadas, kTituloAviso, ui::vbCritical);
        return false;
    }
    QStringList borrados;
    for (const QString& p : planillas)
        borrados << QStringLiteral("DELETE FROM V_MV_TROPA_STOCK WHERE IDPLANILLA = ") + p +
                        QStringLiteral(" AND IDTROPA = ") + numero(lote_);
    QString lote = borrados.join(kCrLf);

    const QString compradorStock = f.AlinearDerecha(comprador, 15);
    for (const Animal& a : animales) {
        // A row without category has no article to create.
        const QString codigo = f.FormatoCodigo(a.categoria, 25);
        if (!a.categoria.isEmpty() && !lookup::ExisteArticulo(codigo) &&
            !crearArticulo(a.categoria, codigo))
            return false;
        for (const auto& [kg, lado] :
             {std::pair{a.kgd, QStringLiteral("D")}, std::pair{a.kgi, QStringLiteral("I")}})
            lote += kCrLf +
                    QStringLiteral("INSERT INTO V_MV_TROPA_STOCK (idPlanilla, idTropa, comprador, "
                                   "categoria, secuencia, kg, fecha, lado) VALUES (") +
                    numero(a.idPlanilla) + QStringLiteral(", ") + numero(a.idTropa) +
                    QStringLiteral(", ") + texto(compradorStock) + QStringLiteral(", ") +
                    texto(a.categoria) + QStringLiteral(", ") + numero(a.secuencia) +
                    QStringLiteral(", ") + numero(kg) + QStringLiteral(", ") +
                    fechaSql(core::FechaServidor()) + QStringLiteral(", ") + texto(lado) +
                    QStringLiteral(")");
    }
    if (!escribir(PasoCierre::Stock, lote, kTituloAviso, ui::vbCritical))
        return false;

    if (!comprobante) {
        deshacerYAvisar(kNumeracionAgotada, kTituloError, ui::vbCritical);
        return false;
    }

    // The unit of pieces; a failure to add it is not checked (the close goes on).
    if (!abrir(QStringLiteral("SELECT * FROM V_TA_UNIDAD WHERE IDUNIDAD = ") +
                   texto(f.FormatoCodigo(QStringLiteral("BL"), 4)),
               rs))
        return parar(kTituloAviso, ui::vbCritical);
    const bool hayUnidad = !rs.EOF_();
    db_.CierraRecordset(rs);
    if (!hayUnidad && !escribir(PasoCierre::Unidad,
                                QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion, "
                                               "FechaHora_Grabacion) VALUES ('BL', 'BULTOS', ") +
                                    fechaSql(core::FechaServidor()) + QStringLiteral(")"),
                                kTituloAviso, ui::vbCritical, false))
        return false;

    const QString unegocio = unidadNegocio(comprador);
    if (!abrir(QStringLiteral("SELECT categoria, COUNT(*) AS Cantidad, SUM(kg) AS KG FROM "
                              "V_MV_TROPA_STOCK WHERE IDTROPA = ") +
                   numero(lote_) + QStringLiteral(" AND IDPLANILLA = ") + numero(planilla_) +
                   QStringLiteral(" GROUP BY categoria"),
               rs))
        return parar(kTituloError, ui::vbCritical);
    const QString controladoPor = lote_ + QLatin1Char('-') + lang::Trim(planilla_);
    QString recibo;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString categoria = campo(rs, QStringLiteral("categoria"));
        const QVariant kg = rs.Fields(QStringLiteral("KG")).Value();
        recibo += kCrLf +
                  QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                 "SECUENCIA, FECHA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDADUD, "
                                 "CANTIDAD, IDDEPOSITO, IDMOTIVOSTOCK, CONTROLADOPOR, CANT_KG, "
                                 "CANT_BL, UNEGOCIO)") +
                  kCrLf + QStringLiteral("VALUES ('IR', ") + texto(*comprobante) +
                  QStringLiteral(", '0', '1', ") + texto(fechaRecibo) + QStringLiteral(", ") +
                  texto(f.FormatoCodigo(categoria, 25)) + QStringLiteral(", ") +
                  texto(lang::Trim(categoria)) + QStringLiteral(", ") +
                  texto(f.FormatoCodigo(QStringLiteral("KG"), 4)) + QStringLiteral(", ") +
                  numero(kg) + QStringLiteral(", ") + numero(kg) +
                  QStringLiteral(", '   1', '   1', ") + texto(controladoPor) +
                  QStringLiteral(", ") + numero(kg) + QStringLiteral(", ") +
                  numero(rs.Fields(QStringLiteral("Cantidad")).Value()) + QStringLiteral(", ") +
                  texto(unegocio) + QStringLiteral(")");
    }
    db_.CierraRecordset(rs);
    if (!recibo.isEmpty() &&
        !escribir(PasoCierre::Comprobante, recibo, kTituloError, ui::vbCritical))
        return false;

    return confirmar();
}

bool Cierre::confirmar()
{
    avisar(PasoCierre::Confirmacion);
    if (!enTransaccion())
        return parar(kTituloError, ui::vbCritical);
    guarda_->confirmar();
    if (db_.gCnn.Errors().Count() == 0)
        return true;
    deshacerYAvisar(db_.gCnn.Errors().Item(0).Description, kTituloError, ui::vbCritical);
    return false;
}

} // namespace

void setObservadorCierre(ObservadorCierre o)
{
    observador() = std::move(o);
}

std::optional<QString> siguienteComprobante(const QString& ultimo)
{
    const double siguiente = lang::Val(ultimo.mid(4, 8)) + 1;
    if (siguiente > 99999999)
        return std::nullopt;
    return ultimo.left(4) + lang::Format(siguiente, QStringLiteral("00000000")) + ultimo.right(1);
}

bool FinalizaRomaneo(const QString& lote, const QString& planilla, const QString& cantidadEsperada)
{
    try {
        return Cierre(lote, planilla, cantidadEsperada).cerrar();
    } catch (const ado::ComError& e) {
        // The transaction went with the close (its guard rolled it back).
        ui::MsgBox(e.Description(), ui::vbCritical, kTituloError);
        return false;
    }
}

} // namespace packing
