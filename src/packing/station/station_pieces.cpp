// The order's pieces: the piece list and its reload, the mark that takes a piece for the order,
// stock half marking by slaughter key and the lot's head count.
#include "core/datos/db_dll.h"
#include "core/utilidades/globales.h"
#include "packing/station/frm_empaque2024.h"
#include "packing/station/station_pedido.h"
#include "packing/station/station_sql.h"

#include "packing/station/station_steps.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace
{

using estacion::abrir;
using estacion::ejecutar;
using estacion::numeroSql;
using estacion::primerError;
using estacion::textoSql;

// The columns of the piece list: header and width in twips (0 hides the column).
struct ColumnaPieza {
    const char* titulo;
    int anchoTwips;
};
constexpr ColumnaPieza kColumnasPiezas[] = {
    {"Tropa", 1000},       {"Planilla", 800},     {"Garron", 660},          {"Lado", 0},
    {"KG", 1000},          {"Fecha Faena", 1800}, {"Identificacion", 1500}, {"ID Stock", 0},
    {"Descripcion", 3300},
};
constexpr int kColCodigo = 6;
constexpr int kColIdStock = 7;
// The entry's piece kind, kept with its stock identity.
constexpr int kRolClase = Qt::UserRole;

// The table, order column and weight column of each piece kind's mark.
struct TablaMarca {
    QString tabla;
    QString columnaPedido;
    QString columnaKilos;
};
std::optional<TablaMarca> tablaDeClase(int clase)
{
    if (clase == frmEmpaque2024::kPiezaMedia)
        return TablaMarca{QStringLiteral("V_MV_TROPA_STOCK"), QStringLiteral("NROREMITO"),
                          QStringLiteral("KgCuarteoIngreso")};
    if (clase == frmEmpaque2024::kPiezaCuarteo)
        return TablaMarca{QStringLiteral("V_MV_TROPA_CUARTEODESP"), QStringLiteral("IDCOMPROBANTE"),
                          QStringLiteral("Kg")};
    return std::nullopt;
}

// The condition that a mark column holds this order (blanks and letter case aside).
QString marcaDelPedido(const QString& columna, const QString& pedido)
{
    return QStringLiteral("UPPER(LTRIM(RTRIM(") + columna + QStringLiteral("))) = ") +
           textoSql(pedido.toUpper());
}

} // namespace

void frmEmpaque2024::InicializaListV()
{
    ListVTropas->clear();
    ListVTropas->setColumnCount(int(std::size(kColumnasPiezas)));
    QStringList titulos;
    for (const ColumnaPieza& c : kColumnasPiezas)
        titulos << QString::fromUtf8(c.titulo);
    ListVTropas->setHeaderLabels(titulos);
    for (int i = 0; i < int(std::size(kColumnasPiezas)); ++i) {
        ListVTropas->setColumnWidth(i, ui::px(kColumnasPiezas[i].anchoTwips));
        ListVTropas->setColumnHidden(i, kColumnasPiezas[i].anchoTwips == 0);
    }
    TxtTotal->setText(QStringLiteral("0"));
    ListVTropas->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListVTropas->setSelectionMode(QAbstractItemView::SingleSelection);
    ListVTropas->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void frmEmpaque2024::CargarTropasPreparadas()
{
    InicializaListV();
    if (Edita)
        return;
    core::DB_Dll& db = core::gDB();
    const QString pedido = textoSql(lang::Trim(textoPedido()));
    // The order's marks in both tables, read whole before the replay re-marks them.
    QStringList codigos;
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_STOCK WHERE NROREMITO = ") + pedido +
              QStringLiteral(" AND TC = 'EMP'"),
          rs);
    for (; !rs.EOF_(); rs.MoveNext())
        codigos << obtieneClaveRomaneo(rs.Fields(QStringLiteral("idtropa")).Value().toDouble(),
                                       rs.Fields(QStringLiteral("IdPLanilla")).Value().toDouble(),
                                       rs.Fields(QStringLiteral("secuencia")).Value().toDouble(),
                                       lang::textOf(rs.Fields(QStringLiteral("lado")).Value()));
    db.CierraRecordset(rs);
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_CUARTEODESP WHERE IDCOMPROBANTE = ") + pedido +
              QStringLiteral(" AND TC = 'EMP'"),
          rs);
    for (; !rs.EOF_(); rs.MoveNext())
        codigos << QStringLiteral("C") +
                       lang::Trim(lang::textOf(rs.Fields(QStringLiteral("ID")).Value()));
    db.CierraRecordset(rs);

    for (const QString& codigo : codigos) {
        txtFields[kPieza]->setText(codigo);
        CmdCargar_Click();
        CmdOtro_Click();
        QCoreApplication::processEvents();
    }
}

bool frmEmpaque2024::PedidoConPiezasMarcadas(const QString& pedido)
{
    const QString literal = textoSql(lang::Trim(pedido));
    for (const auto& [tabla, columna] :
         {std::pair{QStringLiteral("V_MV_TROPA_STOCK"), QStringLiteral("NROREMITO")},
          std::pair{QStringLiteral("V_MV_TROPA_CUARTEODESP"), QStringLiteral("IDCOMPROBANTE")}}) {
        ado::Recordset rs;
        abrir(QStringLiteral("SELECT ID FROM ") + tabla + QStringLiteral(" WHERE ") + columna +
                  QStringLiteral(" = ") + literal + QStringLiteral(" AND TC = 'EMP'"),
              rs);
        const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
        core::gDB().CierraRecordset(rs);
        if (hay)
            return true;
    }
    return false;
}

QString frmEmpaque2024::obtieneClaveRomaneo(double idtropa, double idplanilla, double secuencia,
                                            const QString& lado)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    abrir(QStringLiteral("SELECT * FROM V_MV_TROPA_ROMANEO WHERE idtropa = ") + numeroSql(idtropa) +
              QStringLiteral(" AND idplanilla = ") + numeroSql(idplanilla) +
              QStringLiteral(" AND secuencia = ") + numeroSql(secuencia),
          rs);
    QString clave;
    if (!rs.EOF_())
        clave = lado + lang::Trim(lang::textOf(rs.Fields(QStringLiteral("ID")).Value()));
    db.CierraRecordset(rs);
    return clave;
}

void frmEmpaque2024::CmdOtro_Click()
{
    agregarPieza();
}

bool frmEmpaque2024::agregarPieza()
{
    bool marcada = false;
    estacion::pasoSilencioso([&] { marcada = MarcaTropaStock(); });
    if (!marcada)
        return false;
    estacion::pasoSilencioso([&] {
        const QString id = lang::Trim(lblIdSTock->text());
        // One entry per piece: its identity within its own table.
        for (int i = 0; i < ListVTropas->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* e = ListVTropas->topLevelItem(i);
            if (e->text(kColIdStock).compare(id, Qt::CaseInsensitive) == 0 &&
                e->data(kColIdStock, kRolClase).toInt() == ClasePiezaActual)
                return;
        }
        auto* item = new QTreeWidgetItem(
            QStringList{lang::Trim(lbltropa->text()), lang::Trim(lblplanilla->text()),
                        lang::Trim(lblSecuencia->text()), lang::Trim(lblLado->text()),
                        lang::Trim(lblKg->text()), lang::Trim(LblFhFaena->text()),
                        lang::Trim(txtFields[kPieza]->text()), id, lang::Trim(lblDetalle->text())});
        item->setData(kColIdStock, kRolClase, ClasePiezaActual);
        ListVTropas->addTopLevelItem(item);
    });
    TxtTotal->setText(QString::number(ListVTropas->topLevelItemCount()));
    txtFields[kPieza]->clear();
    estacion::pasoSilencioso([&] { txtFields[kPieza]->setFocus(); });
    if (LstProductos->count() == 0)
        estacion::pasoSilencioso([&] { cargarArticulos(); });
    return true;
}

void frmEmpaque2024::ListVTropas_ItemClick(QTreeWidgetItem* Item)
{
    if (!Item)
        return;
    txtFields[kPieza]->setText(Item->text(kColCodigo));
    CampoValida(txtFields[kPieza]);
    txtFields[kPieza]->setText(Item->text(kColCodigo));
}

void frmEmpaque2024::CmdBorrar_Click()
{
    QTreeWidgetItem* item = ListVTropas->currentItem();
    if (!item || !item->isSelected()) {
        ui::MsgBox(QStringLiteral("No hay ningún registro seleccionado"), ui::vbExclamation);
        return;
    }
    // The entry's own piece, in its own table, freed only where it holds this order's mark.
    const std::optional<TablaMarca> t = tablaDeClase(item->data(kColIdStock, kRolClase).toInt());
    const qint32 id = lang::CLng(lang::Val(item->text(kColIdStock)));
    if (t) {
        qint32 cambiadas = 0;
        ejecutar(QStringLiteral("UPDATE ") + t->tabla + QStringLiteral(" SET ") + t->columnaPedido +
                     QStringLiteral(" = '' WHERE ID = ") + numeroSql(id) + QStringLiteral(" AND ") +
                     marcaDelPedido(t->columnaPedido, lang::Trim(textoPedido())),
                 &cambiadas);
        if (const auto error = primerError()) {
            ui::MsgBox(*error, ui::vbOKOnly);
            return;
        }
        // No row changed: the piece no longer carries this order's mark; its entry goes too.
    }
    delete item;
    TxtTotal->setText(QString::number(ListVTropas->topLevelItemCount()));
}

bool frmEmpaque2024::MarcaTropaStock()
{
    core::Funciones& f = core::gFunciones();
    const lang::Currency id = f.ValorMoneda(lblIdSTock->text());
    const std::optional<TablaMarca> t = tablaDeClase(ClasePiezaActual);
    // The mark is the order's number; a field that names no order marks nothing.
    const std::optional<qint32> numero = estacion::numeroPedido(textoPedido());
    if (id <= lang::Currency() || !t || !numero)
        return false;
    const QString pedido = QString::number(*numero);
    const QString kilos = f.ValorMoneda(txtFields[kKilosAnimal]->text()).toString();
    // Only a free piece or one already this order's is taken: two stations never share one.
    qint32 cambiadas = 0;
    ejecutar(QStringLiteral("UPDATE ") + t->tabla + QStringLiteral(" SET ") + t->columnaPedido +
                 QStringLiteral(" = ") + textoSql(pedido) + QStringLiteral(", TC = 'EMP', ") +
                 t->columnaKilos + QStringLiteral(" = ") + kilos + QStringLiteral(" WHERE ID = ") +
                 numeroSql(id.toDouble()) + QStringLiteral(" AND (") + t->columnaPedido +
                 QStringLiteral(" IS NULL OR LTRIM(RTRIM(") + t->columnaPedido +
                 QStringLiteral(")) = '' OR ") + marcaDelPedido(t->columnaPedido, pedido) +
                 QStringLiteral(")"),
             &cambiadas);
    if (const auto error = primerError()) {
        ui::MsgBox(*error, ui::vbOKOnly);
        return false;
    }
    if (cambiadas == 1)
        return true;
    const QString duenio = lang::textOf(core::gDB().DatosTabla(
        t->tabla, QString::number(id.toDouble()), t->columnaPedido, QStringLiteral("ID"), 3));
    lblIdSTock->setText(QStringLiteral("0"));
    ClasePiezaActual = kPiezaNinguna;
    ErrorValidacion = true;
    ui::MsgBox(QStringLiteral("ESTA PIEZA FUE PROCESADA ") + duenio, ui::vbInformation,
               QStringLiteral("Aviso al operador..."));
    return false;
}

bool frmEmpaque2024::MarcaCuarteoDesposte()
{
    // Marks with the piece code itself, where the order's mark holds the order number.
    core::DB_Dll& db = core::gDB();
    const int lote =
        core::gEnlaceCampos().IndiceCampo(QStringLiteral("idtropa"), controlesCampos());
    const auto numero = [&](const QString& t) { return db.SQLValue(t, core::kLiteralNumero); };
    const auto textoSql = [&](const QString& t) { return db.SQLValue(t, core::kLiteralTexto); };
    db.EjecutaConsultaSQL(QString(
        QStringLiteral("UPDATE V_MV_TROPA_STOCK SET NROREMITO = ") +
        textoSql(txtFields[kPieza]->text()) + QStringLiteral(", TC = 'EMP' WHERE IDTROPA = ") +
        numero(txtFields[lote < 0 ? kIdTropa : lote]->text()) +
        QStringLiteral(" AND IDPLANILLA = ") + numero(lblplanilla->text()) +
        QStringLiteral(" AND CATEGORIA = ") + textoSql(lblCategoriaTropa->text()) +
        QStringLiteral(" AND LADO = ") + textoSql(lblLado->text()) +
        QStringLiteral(" AND SECUENCIA = ") + numero(lblSecuencia->text())));
    return db.gCnn.Errors().Count() == 0;
}

std::int16_t frmEmpaque2024::cantidadCabezas(const QString& codigoTropa, double idPlanilla,
                                             const QString& categoria)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    abrir(QString(QStringLiteral("SELECT * FROM V_MV_TROPA WHERE IDTROPA = ") +
                  db.SQLValue(codigoTropa, core::kLiteralTexto) +
                  QStringLiteral(" AND IDPLANILLAMATANZA = ") +
                  db.SQLValue(idPlanilla, core::kLiteralNumero)),
          rs);
    if (rs.EOF_())
        return 0;
    // The entry detail: lines of comma-separated fields, the category second and the heads
    // fourth.
    const QVariant detalle = rs.Fields(QStringLiteral("DetalleIngreso")).Value();
    db.CierraRecordset(rs);
    if (lang::isNull(detalle))
        throw std::invalid_argument("Invalid use of Null");
    const QString buscada = lang::Trim(categoria);
    lang::Currency total;
    for (const QString& linea : lang::textOf(detalle).split(QStringLiteral("\r\n"))) {
        if (lang::Trim(linea).isEmpty())
            continue;
        const QStringList campos = linea.split(u',');
        if (!buscada.isEmpty()) {
            if (campos.size() < 2)
                throw std::out_of_range("Subscript out of range");
            if (lang::Trim(campos[1]).compare(buscada, Qt::CaseInsensitive) != 0)
                continue;
        }
        if (campos.size() < 4)
            throw std::out_of_range("Subscript out of range");
        total = total + core::gFunciones().ValorMoneda(campos[3]);
    }
    return lang::CInt(total.toDouble());
}
