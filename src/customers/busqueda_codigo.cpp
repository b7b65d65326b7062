// The code-search control: the base members, our search over the look-up service's data source,
// the factory windows use, and the routine that opens the control over a typed-in field.
#include "customers/busqueda_codigo.h"
#include "core/step_runner.h"

#include "customers/texto_like.h"
#include "lookup/consultar_tabla.h"
#include "lookup/fuente_datos.h"
#include "platform/grid/key_codes.h"
#include "platform/lang/lang.h"
#include "platform/ui/twips.h"
#include "session/forms/validacion_campos.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace customers
{

namespace
{

// The function is empty until setFabricaBusquedaCodigo is called, and crearBusquedaCodigo takes
// that as a request for our own control.
FabricaBusquedaCodigo& fabrica()
{
    static FabricaBusquedaCodigo f;
    return f;
}

constexpr int kFilasBusqueda = 100;

} // namespace

// ---- The base control ----

BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BusquedaCodigo"));
    // The signal covers the whole application, because the control must also learn which outside
    // widget lost the focus to it.
    connect(qApp, &QApplication::focusChanged, this, &BusquedaCodigo::focoCambiado);
}

void BusquedaCodigo::focoCambiado(QWidget* antes, QWidget* ahora)
{
    // isAncestorOf does not count the widget itself, hence the separate comparison.
    const auto dentro = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    // Moving between the search box and the list is inside on both sides and does nothing. Losing
    // the focus to no widget, as when another program comes to the front, does not emit
    // PerdioFoco.
    if (dentro(ahora) && !dentro(antes))
        anterior_ = antes;
    else if (dentro(antes) && ahora && !dentro(ahora))
        emit PerdioFoco();
}

// While this answers false, MostrarBusquedaCodigo does not open the control.
bool BusquedaCodigo::BusquedaDisponible(const QString&)
{
    return false;
}

void BusquedaCodigo::Busqueda() {}

QString BusquedaCodigo::CodigoAnt() const
{
    return Buscar;
}

QString BusquedaCodigo::CodigoActual() const
{
    return QString();
}

QString BusquedaCodigo::CodigoSeleccionado() const
{
    return QString();
}

// ---- Our search control ----

BusquedaCodigoConsulta::BusquedaCodigoConsulta(QWidget* parent) : BusquedaCodigo(parent)
{
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    // Column 0 holds the code and column 1 the description; CodigoActual and the SELECT in
    // Busqueda depend on that order.
    lstCodigos = new QTableWidget(0, 2, this);
    lstCodigos->setObjectName(QStringLiteral("lstCodigos"));
    lstCodigos->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Descripción")});
    lstCodigos->verticalHeader()->hide();
    lstCodigos->horizontalHeader()->setStretchLastSection(true);
    lstCodigos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstCodigos->setSelectionMode(QAbstractItemView::SingleSelection);
    lstCodigos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(1, 1, 1, 1);
    capas->setSpacing(1);
    capas->addWidget(txtBuscar);
    capas->addWidget(lstCodigos);
    // MostrarBusquedaCodigo gives the focus to the control as a whole, and the proxy passes it to
    // the search box so typing can go on.
    setFocusProxy(txtBuscar);
    // The control lies over other widgets of the window, which would otherwise show through its
    // margins.
    setAutoFillBackground(true);
    // Typing in the control is not leaving the field it opened over: the field is validated
    // once the code comes back.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(txtBuscar),
                       static_cast<QWidget*>(lstCodigos)})
        session::setCausaValidacion(w, false);

    // textEdited comes only from the operator's typing, so the setText inside Busqueda does not
    // start another search.
    connect(txtBuscar, &QLineEdit::textEdited, this, [this](const QString& texto) {
        Buscar = texto;
        Busqueda();
    });
    connect(lstCodigos, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) {
        // The row is marked first because elegir takes the code from the current row.
        marcar(fila);
        elegir();
    });
    // Both widgets are filtered, so the arrows move the mark while the cursor stays in the search
    // box, and Enter chooses from either.
    txtBuscar->installEventFilter(this);
    lstCodigos->installEventFilter(this);
}

bool BusquedaCodigoConsulta::BusquedaDisponible(const QString& tabla)
{
    QString t = lang::Trim(tabla);
    return !t.isEmpty() && lookup::columnasTabla(t).has_value();
}

void BusquedaCodigoConsulta::Busqueda()
{
    // A search started from outside brings its text in through Buscar. While the operator types,
    // both texts are already equal, and skipping setText keeps the cursor where it is.
    if (txtBuscar->text() != Buscar)
        txtBuscar->setText(Buscar);
    // Emptying the list first means that an unknown table or a failed read leaves no rows of an
    // earlier search to choose from.
    lstCodigos->setRowCount(0);
    QString tabla = lang::Trim(Tabla);
    const std::optional<lookup::ColumnasTabla> columnas = lookup::columnasTabla(tabla);
    if (!columnas)
        return;
    // Quotes are doubled because the text goes inside an SQL literal: O'Br becomes O''Br. The
    // ESCAPE '!' in the query has to match the character escaparLike puts before wildcards. An
    // empty text gives '%%', which offers the first hundred rows by description.
    const QString texto = escaparLike(lang::Trim(Buscar)).replace(u'\'', QStringLiteral("''"));
    const QString sql =
        QStringLiteral("SELECT TOP ") + QString::number(kFilasBusqueda) + u' ' + columnas->codigo +
        QStringLiteral(", ") + columnas->descripcion + QStringLiteral(" FROM ") + tabla +
        QStringLiteral(" WHERE ") + columnas->descripcion + QStringLiteral(" LIKE '%") + texto +
        QStringLiteral("%' ESCAPE '!' OR LTRIM(") + columnas->codigo + QStringLiteral(") LIKE '") +
        texto + QStringLiteral("%' ESCAPE '!' ORDER BY ") + columnas->descripcion;
    ado::QueryResult filas;
    try {
        filas = lookup::fuenteDatos().abrir(sql);
    } catch (const ado::ComError&) {
        return; // no rows to offer
    }
    lstCodigos->setRowCount(int(filas.rows.size()));
    for (int f = 0; f < filas.rows.size(); ++f)
        for (int c = 0; c < 2; ++c)
            lstCodigos->setItem(
                f, c, new QTableWidgetItem(lang::Trim(lang::textOf(filas.rows[f].value(c)))));
    // With no rows this does nothing, and Enter then chooses nothing.
    marcar(0);
}

QString BusquedaCodigoConsulta::CodigoAnt() const
{
    return Buscar;
}

QString BusquedaCodigoConsulta::CodigoActual() const
{
    // With no current row the item is null and the code empty. Busqueda stored the codes trimmed,
    // so the one returned carries no padding.
    const QTableWidgetItem* item = lstCodigos->item(lstCodigos->currentRow(), 0);
    return item ? item->text() : QString();
}

QString BusquedaCodigoConsulta::CodigoSeleccionado() const
{
    return seleccionado_;
}

void BusquedaCodigoConsulta::marcar(int fila)
{
    // Rows out of range are ignored, so Up on the first row and Down on the last leave the mark
    // where it was.
    if (fila >= 0 && fila < lstCodigos->rowCount())
        lstCodigos->setCurrentCell(fila, 0);
}

void BusquedaCodigoConsulta::elegir()
{
    if (lstCodigos->currentRow() < 0)
        return;
    // The code is stored before the signal because receivers read CodigoSeleccionado while
    // handling it. The control is not hidden here.
    seleccionado_ = CodigoActual();
    emit CodigoElegido();
}

void BusquedaCodigoConsulta::cancelar()
{
    // A QPointer turns null if the field is destroyed while the control hides. Neither the chosen
    // code nor the field's text is touched, and CodigoElegido is not emitted.
    QPointer<QWidget> volver = anterior();
    hide();
    if (volver)
        volver->setFocus();
}

bool BusquedaCodigoConsulta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return BusquedaCodigo::eventFilter(watched, event);
    const auto* tecla = static_cast<QKeyEvent*>(event);
    // This is -1 when no row is marked, so Down then marks row 0.
    const int fila = lstCodigos->currentRow();
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        elegir();
        // Returning true keeps the key from the widget; otherwise the list would also move its own
        // current row.
        return true;
    case Qt::Key_Escape:
        cancelar();
        return true;
    case Qt::Key_Down:
        marcar(fila + 1);
        return true;
    case Qt::Key_Up:
        marcar(fila - 1);
        return true;
    case Qt::Key_PageDown:
        // The step is ten rows whatever the list's height: from row 3 of 8 the target 13 is cut to
        // 7. In an empty list the result is -1, which marcar ignores.
        marcar(std::min(fila + 10, lstCodigos->rowCount() - 1));
        return true;
    case Qt::Key_PageUp:
        marcar(std::max(fila - 10, 0));
        return true;
    default:
        return BusquedaCodigo::eventFilter(watched, event);
    }
}

void BusquedaCodigoConsulta::hideEvent(QHideEvent* event)
{
    // MostrarBusquedaCodigo fills Tabla only while it is empty, so a name left here would make the
    // next field search this table.
    Tabla.clear();
    BusquedaCodigo::hideEvent(event);
}

// ---- The factory ----

void setFabricaBusquedaCodigo(FabricaBusquedaCodigo f)
{
    fabrica() = std::move(f);
}

// The factory's result is returned unchecked, and MostrarBusquedaCodigo accepts a null control.
// Setting an empty function brings our control back.
BusquedaCodigo* crearBusquedaCodigo(QWidget* parent)
{
    if (fabrica())
        return fabrica()(parent);
    return new BusquedaCodigoConsulta(parent);
}

// ---- Opening the control over a field ----

bool tagConBusqueda(const QString& tag)
{
    const QString recortado = lang::Trim(tag);
    for (const char* t : {"TA_CODIGOSPOSTALES", "ZONA"})
        if (lang::igual(recortado, QLatin1String(t)))
            return false;
    for (const char* t :
         {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES",
          "MAPINFO_LOCALIDADESCP", "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E", "MA_CUENTASSUC"})
        if (lang::igual(tag, QLatin1String(t)))
            return false;
    return true;
}

// The codes are those of platform::keys, not Qt::Key. Enter, Tab, Esc and the arrows give false,
// so moving through the fields does not open the search.
bool teclaAbreBusqueda(int KeyCode)
{
    return KeyCode == platform::keys::vbKeyBack || KeyCode == platform::keys::vbKeySpace ||
           KeyCode == platform::keys::vbKeyDelete || (KeyCode >= 48 && KeyCode <= 57) ||
           (KeyCode >= 65 && KeyCode <= 90) || (KeyCode >= 96 && KeyCode <= 122);
}

void MostrarBusquedaCodigo(BusquedaCodigo* control, QLineEdit* campo, int KeyCode,
                           const QString& Modo)
{
    if (!control || !campo)
        return;
    const QString tagOriginal = campo->property("Tag").toString();
    if (!tagConBusqueda(tagOriginal))
        return;
    QString tag = tagOriginal;
    if (lang::igual(tag, QStringLiteral("Vt_TA_Cpte"))) {
        tag = QStringLiteral("V_TA_Cpte");
        // The field carries the replacement name only while the search is being opened; the last
        // statement puts the original back.
        campo->setProperty("Tag", tag);
    }

    // Once the control is shown, further keys do not reopen or move it, since it handles its own
    // typing.
    if (teclaAbreBusqueda(KeyCode) && control->BusquedaDisponible(tag) && control->isHidden()) {
        int izquierda = 0;
        int arriba = 0;
        if (Modo == u"0") {
            // Walk the field's containers outwards (at most five); the outermost one reached
            // is left out, so the place is in the coordinates of the container the control
            // sits in.
            int niveles = 0;
            int sumaIzquierda = 0, sumaArriba = 0, ultimaIzquierda = 0, ultimaArriba = 0;
            QWidget* contenedor = campo->parentWidget();
            while (niveles < 5 && contenedor) {
                ++niveles;
                sumaIzquierda += contenedor->x();
                sumaArriba += contenedor->y();
                ultimaIzquierda = contenedor->x();
                ultimaArriba = contenedor->y();
                contenedor = contenedor->parentWidget();
            }
            if (niveles > 1) {
                // For a field at x 10 in a frame at x 20 of a window at x 300, the sum is 320;
                // taking off the outermost 300 and adding 10 gives 30, the field's place inside
                // the window.
                izquierda = sumaIzquierda - ultimaIzquierda + campo->x();
                arriba = sumaArriba - ultimaArriba + campo->y() - ui::px(20);
            } else {
                izquierda = campo->x();
                arriba = campo->y() - ui::px(20);
            }
        } else if (Modo == u"1") {
            izquierda = campo->x();
            arriba = campo->y() - ui::px(20);
        }
        control->move(izquierda, arriba);
        // A field wider than ui::px(3900) gives the control its own width, even for FECHA; the
        // narrower size serves the other FECHA fields.
        const int ancho = lang::igual(tag, QStringLiteral("FECHA")) ? ui::px(2295) : ui::px(3900);
        control->resize(campo->width() > ui::px(3900) ? campo->width() : ancho,
                        10 * campo->height());
        control->show();
        control->raise();
        // Taking the focus makes focoCambiado remember the field that had it, which is where Esc
        // returns.
        control->setFocus();
        if (control->Tabla.isEmpty())
            control->Tabla =
                tag.contains(QStringLiteral("FIS_"), Qt::CaseInsensitive) ? tag.mid(4) : tag;
        // Buscar must be set before Busqueda, which takes its text from there. CodigoAnt is read
        // afterwards because a control may settle a different text during the search; ours returns
        // Buscar unchanged.
        control->Buscar = campo->text();
        // The host's search control reads its rows itself: a failed read leaves its list as it
        // was, for the operator to type on.
        core::pasoSilencioso([&] { control->Busqueda(); });
        campo->setText(control->CodigoAnt());
        control->show();
    }
    campo->setProperty("Tag", tagOriginal);
}

} // namespace customers
