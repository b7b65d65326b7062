// The per-user form state store: the rows each kind of control gives, their writing in one
// transaction, and their reading back control by control.
#include "articles/config_formulario.h"

#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/sesion.h"
#include "core/utilidades/globales.h"
#include "grids/control/dm_db_grid.h"
#include "platform/grid/flex_grid.h"
#include "platform/lang/lang.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <exception>
#include <functional>

namespace articulos
{
namespace
{

// Saves the state of a window's controls as rows of TA_CONFIG_FORM and puts it back later. Saving
// walks the widget tree, turns each recognised control into Fila records, and replaces the stored
// rows inside one transaction. Reading walks the same tree and queries the rows control by
// control. The two sides meet only through the key: window name plus suffix, user, control type,
// name, property and data field. A change to how filasDe fills any of these has to be matched in
// restaurarControl, or the stored rows are no longer found. Window position and size travel in
// twips, and only when there is no suffix.
constexpr int kTwips = platform::kTwipsPerPixel;
constexpr double kMinimo = 3500;

// One row to store, matching the columns TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD and VALOR. It is
// filled by position with brace lists, so the order of the members must not change.
struct Fila {
    QString tipo, nombre, propiedad, datafield, valor;
};

// The control's name: for an element of a control array ("txtFields_3"), the array's name.
QString nombreDe(const QWidget* c)
{
    const QString n = c->objectName();
    if (!core::gFunciones().EsArregloControles(c))
        return n;
    return n.left(n.lastIndexOf(QLatin1Char('_')));
}

// For txtFields_3 this gives 3. A name that does not end in a number gives 0, which looks like the
// first element, so the callers check EsArregloControles first.
int indiceDe(const QWidget* c)
{
    const QString n = c->objectName();
    return n.mid(n.lastIndexOf(QLatin1Char('_')) + 1).toInt();
}

QString campoDelControl(const QWidget* c)
{
    return c->property(core::EnlaceCampos::kPropiedadCampo).toString();
}

bool esTipo(const QString& tipo, const char* nombre)
{
    return tipo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
}

// Anything outside this list, such as labels and containers, is walked but never stored. A type
// added here also needs its branch in filasDe and in restaurarControl.
bool tipoConocido(const QString& tipo)
{
    for (const char* t :
         {"TEXTBOX", "CHECKBOX", "OPTIONBUTTON", "COMBOBOX", "LISTBOX", "LISTVIEW", "DMDBGRID"})
        if (esTipo(tipo, t))
            return true;
    return false;
}

// Controls whose inner widgets are theirs, not the window's.
bool esHoja(const QWidget* w)
{
    // Without this stop, the line edit inside an editable combo box would be listed as a text box
    // of its own.
    return w->inherits("QComboBox") || w->inherits("QAbstractItemView") ||
           w->inherits("QAbstractSpinBox") || w->inherits("grids::DmDbGrid") ||
           w->inherits("QLineEdit") || w->inherits("QAbstractButton");
}

// The window's controls in the order the window lists them, composite controls as one.
void controlesDe(QWidget* padre, QList<QWidget*>& salida)
{
    for (QObject* o : padre->children()) {
        if (!o->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(o);
        // Child dialogs are windows in their own right, so neither they nor their controls belong
        // to this window's state.
        if (w->isWindow())
            continue;
        salida.append(w);
        if (!esHoja(w))
            controlesDe(w, salida);
    }
}

QString twips(int pixeles)
{
    // Widened to 64 bits before multiplying, so a large pixel value cannot overflow int.
    return QString::number(qint64(pixeles) * kTwips);
}

// ---- Rows of each kind ----

QList<Fila> filasDe(QWidget* c, const QString& tipo, bool contenidoListas)
{
    const QString nombre = nombreDe(c);
    const bool arreglo = core::gFunciones().EsArregloControles(c);
    const QString indice = arreglo ? QString::number(indiceDe(c)) : QString();
    QList<Fila> filas;
    const auto fila = [&](const QString& propiedad, const QString& df, const QString& valor) {
        filas.append({tipo, nombre, propiedad, df, valor});
    };
    if (esTipo(tipo, "TEXTBOX")) {
        // Only element 0 of the Txtfields array is checked for being a key. If it is bound to
        // IDARTICULO, its first two letters are ID and no row is made; the same field on element 1
        // would be stored.
        const QString df = campoDelControl(c);
        // The key fields of the data-entry array are not the user's state.
        if (arreglo && nombre.compare(QLatin1String("Txtfields"), Qt::CaseInsensitive) == 0 &&
            indiceDe(c) == 0 &&
            (core::gFunciones().EstaEnLista(df,
                                            {QStringLiteral("Codigo"), QStringLiteral("Cuenta")}) ||
             core::gFunciones().EstaEnLista(df.left(2), {QStringLiteral("ID")})))
            return filas;
        fila(QStringLiteral("Text"), df, static_cast<QLineEdit*>(c)->text());
    } else if (esTipo(tipo, "CHECKBOX")) {
        const auto estado = static_cast<QCheckBox*>(c)->checkState();
        const int valor = estado == Qt::Checked ? 1 : estado == Qt::PartiallyChecked ? 2 : 0;
        // Elements of a control array share one name, so the index goes into DATAFIELD to tell
        // them apart. A single check box uses its data field there, and a single option button its
        // own name.
        fila(QStringLiteral("Value"), arreglo ? indice : campoDelControl(c),
             QString::number(valor));
    } else if (esTipo(tipo, "OPTIONBUTTON")) {
        fila(QStringLiteral("Value"), arreglo ? indice : nombre,
             static_cast<QRadioButton*>(c)->isChecked() ? QStringLiteral("True")
                                                        : QStringLiteral("False"));
    } else if (esTipo(tipo, "COMBOBOX")) {
        fila(QStringLiteral("ListIndex"), campoDelControl(c),
             QString::number(static_cast<QComboBox*>(c)->currentIndex()));
    } else if (esTipo(tipo, "LISTBOX")) {
        if (contenidoListas) {
            auto* lista = static_cast<QListWidget*>(c);
            for (int i = 0; i < lista->count(); ++i) {
                fila(QStringLiteral("List"), campoDelControl(c), lista->item(i)->text());
                fila(QStringLiteral("Selected"), campoDelControl(c),
                     lista->item(i)->isSelected() ? QStringLiteral("True")
                                                  : QStringLiteral("False"));
            }
        }
    } else if (esTipo(tipo, "LISTVIEW")) {
        auto* vista = static_cast<QTreeWidget*>(c);
        const int columnas = vista->columnCount();
        QTreeWidgetItem* titulos = vista->headerItem();
        // All widths are added in column order before any position. That order is what counts on
        // reading: restaurarAnchos pairs rows with columns by their sequence and does not look at
        // the title kept in DATAFIELD.
        for (int i = 0; i < columnas; ++i)
            fila(QStringLiteral("ColWidth"), titulos->text(i),
                 twips(vista->header()->sectionSize(i)));
        for (int i = 0; i < columnas; ++i)
            fila(QStringLiteral("ColPosition"), titulos->text(i),
                 QString::number(vista->header()->visualIndex(i) + 1));
    } else if (esTipo(tipo, "DMDBGRID")) {
        fila(QStringLiteral("PageSize"), QString(), c->property("PageSize").toString());
        fila(QStringLiteral("CamposSel"), QString(), c->property("CamposSel").toString());
        platform::FlexGrid* grilla = static_cast<grids::DmDbGrid*>(c)->MsFlexGrid;
        const int columnas = grilla->Cols();
        for (int i = 0; i < columnas; ++i) {
            const QString titulo = grilla->Rows() > 0 ? grilla->TextMatrix(0, i) : QString();
            // The last grid column is stored with width 0 whatever its real width, which agrees
            // with restaurarAnchos hiding the last column it fills.
            fila(QStringLiteral("ColWidth"), titulo,
                 i == columnas - 1 ? QStringLiteral("0") : QString::number(grilla->ColWidth(i)));
        }
    }
    return filas;
}

// ---- Statements ----

struct Clave {
    QString formulario, usuario;
};

Clave claveDe(QWidget* ventana, const QString& sufijo)
{
    const core::Funciones& f = core::gFunciones();
    // A suffix containing @ leaves the user blank, so its rows are shared by all users; with any
    // other suffix they belong to the session user.
    const QString usuario =
        sufijo.contains(QLatin1Char('@')) ? QString() : core::sesion().gUsuarioSesion;
    return {f.AnchoFijo(ventana->objectName() + sufijo, 100), f.AnchoFijo(usuario, 50)};
}

QString literal(const QString& texto, int ancho = 0)
{
    // Names and other key parts are given a width of 50 both when inserted and when searched, and
    // the two must stay equal for a row to be found. VALOR is written with width 0, which leaves
    // its length alone.
    const QString valor = ancho > 0 ? core::gFunciones().AnchoFijo(texto, ancho) : texto;
    return core::gDB().SQLValue(valor, QStringLiteral("'"));
}

QString condicionClave(const Clave& clave)
{
    return QStringLiteral("FORMULARIO = ") + core::gDB().SQLValue(clave.formulario, "'") +
           QStringLiteral(" AND USUARIO = ") + core::gDB().SQLValue(clave.usuario, "'");
}

// The first VALOR of the rows matching the condition, in ascending id; nothing when none.
QStringList valores(const QString& condicion)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    // The nolock hint reads without waiting for a save in progress, so rows not yet committed can
    // be seen. The order by id returns the rows in the sequence in which their ids grow, which the
    // column widths depend on.
    db.AbrirRecordset(
        QString(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM with(nolock) WHERE ") + condicion +
                QStringLiteral(" ORDER BY id")),
        rs);
    QStringList salida;
    // A failed read throws, so that it is not mistaken for a control with nothing stored.
    if (rs.State() != ado::adStateOpen)
        throw std::runtime_error("TA_CONFIG_FORM could not be read");
    while (!rs.EOF_()) {
        salida.append(lang::textOf(rs.Fields(0).Value()));
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    return salida;
}

QString condicionFila(const Clave& clave, const QString& tipo, const QString& nombre,
                      const QString& propiedad)
{
    return condicionClave(clave) + QStringLiteral(" AND TIPOOBJETO = ") + literal(tipo, 50) +
           QStringLiteral(" AND NOMBRE = ") + literal(nombre, 50) +
           QStringLiteral(" AND PROPIEDAD = ") + literal(propiedad, 50);
}

std::optional<QString> valorGuardado(const Clave& clave, const QString& tipo, const QString& nombre,
                                     const QString& datafield, const QString& propiedad)
{
    const QStringList v = valores(condicionFila(clave, tipo, nombre, propiedad) +
                                  QStringLiteral(" AND DATAFIELD = ") + literal(datafield, 50));
    // No row and an empty value are different answers: the first leaves the control as it is, the
    // second sets an empty text. If several rows match, the one with the lowest id is used.
    if (v.isEmpty())
        return std::nullopt;
    return v.first();
}

// ---- Restoring each kind ----

// Column widths: the k-th stored row to the k-th column; after the last row the last column
// that received a width is hidden.
void restaurarAnchos(const Clave& clave, const QString& tipo, const QString& nombre, int columnas,
                     const std::function<void(int, int)>& ponerAncho)
{
    const QStringList anchos =
        valores(condicionFila(clave, tipo, nombre, QStringLiteral("ColWidth")));
    int ultima = -1;
    // Stops at whichever runs out first. For a grid of three columns stored as 900, 1200 and 0,
    // the columns get those widths and ultima ends at 2; a fourth stored row would be ignored.
    for (int k = 0; k < anchos.size() && k < columnas; ++k) {
        ponerAncho(k, int(lang::Val(anchos[k])));
        ultima = k;
        // Pending events are handled between columns, so the window's own handlers can run while
        // it is only partly restored.
        QApplication::processEvents();
    }
    if (ultima >= 0)
        ponerAncho(ultima, 0);
}

void restaurarControl(QWidget* c, const QString& tipo, const Clave& clave)
{
    const QString nombre = nombreDe(c);
    const bool arreglo = core::gFunciones().EsArregloControles(c);
    const QString indice = arreglo ? QString::number(indiceDe(c)) : QString();
    const auto leer = [&](const QString& df, const QString& propiedad) {
        return valorGuardado(clave, tipo, nombre, df, propiedad);
    };
    if (esTipo(tipo, "TEXTBOX")) {
        if (const auto v = leer(campoDelControl(c), QStringLiteral("Text")))
            static_cast<QLineEdit*>(c)->setText(lang::Trim(*v));
    } else if (esTipo(tipo, "CHECKBOX")) {
        if (const auto v = leer(arreglo ? indice : campoDelControl(c), QStringLiteral("Value"))) {
            const int n = int(lang::Val(*v));
            // The stored values are 0, 1 and 2, as filasDe writes them. Anything else throws, and
            // the caller goes on to the next control.
            if (n < 0 || n > 2)
                throw std::invalid_argument("check box value");
            static_cast<QCheckBox*>(c)->setCheckState(n == 1   ? Qt::Checked
                                                      : n == 2 ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
        }
    } else if (esTipo(tipo, "OPTIONBUTTON")) {
        if (const auto v = leer(arreglo ? indice : nombre, QStringLiteral("Value"))) {
            const QString t = lang::Trim(*v);
            // True and False are matched as words in any case; other text is taken as a number, so
            // 1 selects the button and 0 clears it.
            const bool valor =
                t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                (t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 && lang::Val(t) != 0);
            static_cast<QRadioButton*>(c)->setChecked(valor);
        }
    } else if (esTipo(tipo, "COMBOBOX")) {
        if (nombre.compare(QLatin1String("CboPlantilla"), Qt::CaseInsensitive) == 0)
            return;
        if (const auto v = leer(campoDelControl(c), QStringLiteral("ListIndex"))) {
            auto* combo = static_cast<QComboBox*>(c);
            const int n = int(lang::Val(*v));
            // Index 0 and -1, the value for no selection, leave the combo as it is. A combo with 5
            // items accepts up to 4; a stored 7 throws before the selection is touched, which can
            // happen when the list has become shorter.
            if (n > 0) {
                if (n >= combo->count())
                    throw std::invalid_argument("combo box index");
                combo->setCurrentIndex(n);
            }
        }
    } else if (esTipo(tipo, "LISTVIEW")) {
        auto* vista = static_cast<QTreeWidget*>(c);
        if (vista->property("CheckBoxes").toBool())
            return;
        restaurarAnchos(clave, tipo, nombre, vista->columnCount(), [vista](int k, int ancho) {
            vista->header()->resizeSection(k, ancho / kTwips);
        });
    } else if (esTipo(tipo, "DMDBGRID")) {
        if (const auto v = leer(QString(), QStringLiteral("PageSize")))
            c->setProperty("PageSize", int(lang::Val(lang::Trim(*v))));
        // Applied before Cols() is read below, so if this setting alters the columns, the widths
        // are shared out over the new ones.
        if (const auto v = leer(QString(), QStringLiteral("CamposSel")))
            c->setProperty("CamposSel", lang::Trim(*v));
        platform::FlexGrid* grilla = static_cast<grids::DmDbGrid*>(c)->MsFlexGrid;
        restaurarAnchos(clave, tipo, nombre, grilla->Cols(),
                        [grilla](int k, int ancho) { grilla->setColWidth(k, ancho); });
    }
}

bool bordeFijo(const QWidget* ventana)
{
    // Equal minimum and maximum sizes are what setFixedSize leaves behind, so they identify a
    // window that cannot be resized.
    return ventana->minimumSize() == ventana->maximumSize();
}

void restaurarVentana(QWidget* ventana, const Clave& clave)
{
    const QString nombre = ventana->objectName();
    const auto leer = [&](const char* propiedad) -> std::optional<double> {
        // The window's own rows carry its object name as both type and name, with an empty data
        // field, exactly as GrabaConfigFormulario inserts them.
        const auto v = valorGuardado(clave, nombre, nombre, QString(), QLatin1String(propiedad));
        if (!v)
            return std::nullopt;
        return lang::Val(*v);
    };
    // Starts from the present geometry, so a property with no stored row keeps its current value.
    Geometria g{double(ventana->x()) * kTwips, double(ventana->y()) * kTwips,
                double(ventana->width()) * kTwips, double(ventana->height()) * kTwips};
    if (const auto v = leer("Top"))
        g.top = *v;
    if (const auto v = leer("Left"))
        g.left = *v;
    if (!bordeFijo(ventana)) {
        if (const auto v = leer("Width"))
            g.width = *v;
        if (const auto v = leer("Height"))
            g.height = *v;
    }
    QScreen* pantalla = ventana->screen() ? ventana->screen() : QApplication::primaryScreen();
    // If no screen can be found, 800 by 600 pixels stands in for its size.
    const QRect area = pantalla ? pantalla->geometry() : QRect(0, 0, 800, 600);
    g = dentroDePantalla(g, double(area.width()) * kTwips, double(area.height()) * kTwips);
    ventana->move(int(g.left / kTwips), int(g.top / kTwips));
    const QSize tamano(int(g.width / kTwips), int(g.height / kTwips));
    if (bordeFijo(ventana))
        ventana->setFixedSize(tamano); // a fixed window narrowed to the screen stays fixed
    else
        ventana->resize(tamano);
}

} // namespace

QString tipoObjeto(const QWidget* c)
{
    if (qobject_cast<const QCheckBox*>(c))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(c))
        return QStringLiteral("OptionButton");
    if (qobject_cast<const QComboBox*>(c))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QListWidget*>(c))
        return QStringLiteral("ListBox");
    if (qobject_cast<const QTreeWidget*>(c))
        return QStringLiteral("ListView");
    if (qobject_cast<const QLineEdit*>(c))
        return QStringLiteral("TextBox");
    // The casts above also accept subclasses, but from here on the exact class name decides. The
    // namespace is cut off, so grids::DmDbGrid becomes DmDbGrid, which tipoConocido recognises.
    QString clase = QString::fromLatin1(c->metaObject()->className());
    return clase.mid(clase.lastIndexOf(QLatin1Char(':')) + 1);
}

Geometria dentroDePantalla(Geometria g, double anchoPantalla, double altoPantalla)
{
    if (g.left < 0)
        g.left = 0;
    if (g.left > anchoPantalla)
        g.left = 0;
    if (g.top < 0)
        g.top = 0;
    if (g.top > altoPantalla)
        g.top = 0;
    // On a screen 28800 twips wide, a width of 40000 becomes 28800 and one of 2000 becomes 3500.
    // The minimum is applied last, so it prevails if the screen itself is narrower than 3500.
    if (g.width > anchoPantalla)
        g.width = anchoPantalla;
    if (g.width < kMinimo)
        g.width = kMinimo;
    if (g.height < kMinimo)
        g.height = kMinimo;
    return g;
}

void GrabaConfigFormulario(QWidget* Formulario, const QString& Sufijo, const QString& Control,
                           bool ContenidoListas)
{
    if (!Formulario)
        return;
    core::DB_Dll& db = core::gDB();
    const Clave clave = claveDe(Formulario, Sufijo);
    const auto coincide = [&](const QString& nombre) {
        return Control.isEmpty() || nombre.compare(Control, Qt::CaseInsensitive) == 0;
    };
    const auto ejecutarOFallar = [&](QString sentencia) {
        // Failures are read from the connection's Errors collection and turned into an exception,
        // so that they leave the try block and the guard undoes the work.
        db.EjecutaConsultaSQL(sentencia);
        if (db.gCnn.Errors().Count() > 0)
            throw std::runtime_error("TA_CONFIG_FORM statement failed");
    };
    try {
        // Declared before the transaction begins, so whichever way the block is left its
        // destructor runs, and on an exception it does so before the handler.
        core::GuardaTransaccion guarda(db);
        ejecutarOFallar(QStringLiteral("BEGIN TRANSACTION"));
        // Taken once the transaction is open, as the level to hold. If a refused insert leaves the
        // count below it, the server has ended the transaction and further inserts would no longer
        // be covered by it.
        const int abiertas = db.gCnn.transactionCount();
        // The old rows go first, so saving replaces them instead of adding to them. With Control
        // given, only the rows of that name are removed, and insertar applies the same filter.
        QString borrar =
            QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE ") + condicionClave(clave);
        if (!Control.isEmpty())
            borrar += QStringLiteral(" AND NOMBRE = ") + literal(Control, 50);
        ejecutarOFallar(borrar);

        const auto insertar = [&](const Fila& f) {
            if (!coincide(f.nombre))
                return;
            QString sentencia =
                QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, "
                               "NOMBRE, PROPIEDAD, DATAFIELD, VALOR) VALUES (") +
                db.SQLValue(clave.formulario, "'") + QLatin1Char(',') +
                db.SQLValue(clave.usuario, "'") + QLatin1Char(',') + literal(f.tipo, 50) +
                QLatin1Char(',') + literal(f.nombre, 50) + QLatin1Char(',') +
                literal(f.propiedad, 50) + QLatin1Char(',') + literal(f.datafield, 50) +
                QLatin1Char(',') + literal(f.valor) + QLatin1Char(')');
            db.EjecutaConsultaSQL(sentencia);
            if (db.gCnn.Errors().Count() == 0)
                return;
            // A row the database refuses is passed over; a connection that lost its transaction
            // ends the store.
            if (db.gCnn.State() != ado::adStateOpen || db.gCnn.transactionCount() < abiertas)
                throw std::runtime_error("TA_CONFIG_FORM transaction lost");
            // Clears the error of the skipped row, so that it is not still there when the next
            // statement is checked.
            db.gCnn.Errors().Clear();
        };

        QList<QWidget*> controles;
        controlesDe(Formulario, controles);
        for (QWidget* c : controles) {
            const QString tipo = tipoObjeto(c);
            if (!tipoConocido(tipo) || !coincide(nombreDe(c)))
                continue;
            for (const Fila& f : filasDe(c, tipo, ContenidoListas))
                insertar(f);
        }
        // A save with a suffix leaves out the window's place and size, and LeeConfigFormulario
        // skips them under the same condition.
        if (Sufijo.isEmpty()) {
            const QString nombre = Formulario->objectName();
            insertar({nombre, nombre, QStringLiteral("Top"), QString(), twips(Formulario->y())});
            insertar({nombre, nombre, QStringLiteral("Left"), QString(), twips(Formulario->x())});
            insertar(
                {nombre, nombre, QStringLiteral("Width"), QString(), twips(Formulario->width())});
            insertar(
                {nombre, nombre, QStringLiteral("Height"), QString(), twips(Formulario->height())});
        }
        ejecutarOFallar(QStringLiteral("COMMIT TRANSACTION"));
    } catch (const std::exception&) {
        // The guard has rolled back: the rows stored before stay as they were.
    }
}

void PreLeeConfigFormulario(QWidget*, const QString&) {}

void LeeConfigFormulario(QWidget* Formulario, const QString& Sufijo, const QString& Control)
{
    if (!Formulario)
        return;
    PreLeeConfigFormulario(Formulario, Sufijo);
    const Clave clave = claveDe(Formulario, Sufijo);
    QList<QWidget*> controles;
    controlesDe(Formulario, controles);
    for (QWidget* c : controles) {
        const QString tipo = tipoObjeto(c);
        if (!tipoConocido(tipo))
            continue;
        if (!Control.isEmpty() && nombreDe(c).compare(Control, Qt::CaseInsensitive) != 0)
            continue;
        // Each control has its own try block, so one bad value or failed query does not keep the
        // others from being restored.
        try {
            restaurarControl(c, tipo, clave);
        } catch (const std::exception&) {
            // The rest of this control is left; the walk goes on with the next one.
        }
    }
    if (!Sufijo.isEmpty())
        return;
    try {
        restaurarVentana(Formulario, clave);
    } catch (const std::exception&) {
        // The window keeps the place and size it was designed with.
    }
}

} // namespace articulos
