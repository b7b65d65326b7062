// The look-up list window: controls placed from the design's twips, the load of its statement,
// the search as you type and on the server, the keys, the buttons and the answer rules.
#include "lookup/lib_frm_cons3.h"

#include "core/datos/db_dll.h"
#include "core/datos/sql_literales.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "lookup/anchos_columnas.h"
#include "lookup/clausulas.h"
#include "lookup/fuente_datos.h"
#include "lookup/lista_consulta.h"
#include "lookup/menu_exes.h"
#include "lookup/similares.h"
#include "platform/ado/field.h"
#include "platform/folders.h"
#include "platform/grid/flex_grid.h"
#include "platform/install_settings.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace lookup
{

namespace
{

template <typename W>
W* colocar(W* w, const QString& nombre, int left, int top, int width, int height)
{
    w->setObjectName(nombre);
    w->setGeometry(ui::rectTwips(left, top, width, height));
    return w;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, int left, int top,
                   int width, int height)
{
    auto* b = colocar(new QPushButton(texto, padre), nombre, left, top, width, height);
    b->setAutoDefault(false);
    return b;
}

TieneSimilaresFn& tieneSimilares()
{
    static TieneSimilaresFn fn;
    return fn;
}

bool contiene(const QString& texto, const QString& parte)
{
    return texto.contains(parte, Qt::CaseInsensitive);
}

bool esSi(const QString& valor)
{
    return lang::Trim(valor).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

// The signed-in user's own thumbnail and full-screen switch of the article-maintenance program.
QString claveImagenUsuario()
{
    return core::sesion().gUsuarioSesion + QStringLiteral("_ConsultaArticuloConImagenAUX");
}

// Currency (6), numeric (131) and integer (3) columns are right-aligned in 12 characters.
bool esNumeroAlineado(long tipo)
{
    return tipo == 6 || tipo == 131 || tipo == 3;
}

// The operator's text in a LIKE pattern: quotes doubled, its own wildcards matching themselves
// through the escape character "\".
QString textoLike(const QString& texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'[' || c == u'\\')
            r += u'\\';
        r += c;
    }
    r.replace(u'\'', QStringLiteral("''"));
    return r;
}

// The number a cell's text begins with (0 when none).
double valorNumerico(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)"));
    const auto m = numero.match(texto);
    if (!m.hasMatch())
        return 0;
    QString t = m.captured(0).trimmed();
    t.replace(u',', u'.');
    return t.toDouble();
}

} // namespace

void setTieneSimilares(TieneSimilaresFn fn)
{
    tieneSimilares() = std::move(fn);
}

ProgramasConsulta& programasConsulta()
{
    static ProgramasConsulta programas;
    return programas;
}

int anchoPantallaTwips()
{
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? ui::twips(pantalla->geometry().width()) : 0;
}

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(ui::px(7260), ui::px(6255));
    crearControles();
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

void Lib_FrmCons3::crearControles()
{
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSizeF(8.25);

    Label1 = colocar(new QLabel(QStringLiteral("CONSULTA"), this), "Label1", 0, 0, 7215, 375);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 128);"));
    Label1->setFont(calibri);
    CmdNuevo = boton(this, "CmdNuevo", QStringLiteral("N&uevo"), 0, 0, 1095, 375);
    CmdTodos = boton(this, "CmdTodos", QStringLiteral("&Marcar"), 1080, 0, 1095, 375);
    CmdConfigurar = boton(this, "CmdConfigurar", QStringLiteral("Co&nfigurar"), 2160, 0, 1095, 375);
    for (QPushButton* b : {CmdNuevo, CmdTodos, CmdConfigurar})
        b->setFont(calibri);
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { cmdTodos_Click(); });
    connect(CmdConfigurar, &QPushButton::clicked, this, [this] { CmdConfigurar_Click(); });

    picFields = colocar(new QWidget(this), "picFields", 0, 360, 7200, 4695);
    QComboBox* buscar = cajaBusqueda(0);
    buscar->setGeometry(ui::rectTwips(0, 0, 1815, 315));
    buscar->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));

    ListView1 = colocar(new ListaConsulta(picFields), "ListView1", 0, 360, 7335, 4335);
    ListView1->installEventFilter(this);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { ListView1_ItemClick(i.row()); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ListView1_ColumnClick(c + 1); });

    MSFlexGrid1 = colocar(new platform::FlexGrid(picFields), "MSFlexGrid1", 0, 3000, 7575, 1695);
    MSFlexGrid1->hide();
    auto* etiqueta = colocar(new QLabel(picFields), "lblFieldName_0", 0, 60, 1572, 252);
    etiqueta->setFont(QFont(QStringLiteral("Tahoma"), 8));
    etiqueta->hide();
    lblFieldName.append(etiqueta);

    HScroll1 = colocar(new QScrollBar(Qt::Horizontal, this), "HScroll1", 0, 5160, 7215, 255);
    HScroll1->setSingleStep(480);
    HScroll1->setPageStep(480);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    Frame1 = colocar(new QFrame(this), "Frame1", 120, 5400, 7200, 735);
    Frame1->setFrameShape(QFrame::NoFrame);
    CmdAceptar = boton(Frame1, "CmdAceptar", QStringLiteral("&Aceptar"), 323, 120, 1695, 495);
    CmdAceptar->setDefault(true);
    CmdCancelar = boton(Frame1, "CmdCancelar", QStringLiteral("&Cancelar"), 2760, 120, 1695, 495);
    CmdNueva = boton(Frame1, "CmdNueva", QStringLiteral("&Nueva Busqueda"), 5160, 120, 1695, 495);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });

    MNU_Emergente = new QMenu(this);
    MNU_Emergente->setObjectName(QStringLiteral("MNU_Emergente"));
    MNU_Llena = MNU_Emergente->addAction(QStringLiteral("Llenar Con Posibles Valores"));
    MNU_Llena->setObjectName(QStringLiteral("MNU_Llena"));
    connect(MNU_Llena, &QAction::triggered, this, [this] { MNU_Llena_Click(); });
    MNU_Separador = MNU_Emergente->addSeparator();
    MNU_Separador->setObjectName(QStringLiteral("MNU_Separador"));
    MNU_Cancelar = MNU_Emergente->addAction(QStringLiteral("Cancelar"));
    MNU_Cancelar->setObjectName(QStringLiteral("MNU_Cancelar"));
}

QComboBox* Lib_FrmCons3::cajaBusqueda(int indice)
{
    while (CmbSearch.size() <= indice) {
        const int i = int(CmbSearch.size());
        auto* caja = new QComboBox(picFields);
        caja->setObjectName(QStringLiteral("CmbSearch_%1").arg(i));
        caja->setEditable(true);
        caja->setInsertPolicy(QComboBox::NoInsert);
        caja->installEventFilter(this);
        caja->lineEdit()->installEventFilter(this);
        connect(caja, &QComboBox::editTextChanged, this, [this, i] { CmbSearch_Change(i); });
        if (i > 0)
            setTabOrder(CmbSearch.last(), caja);
        CmbSearch.append(caja);
    }
    return CmbSearch.at(indice);
}

void Lib_FrmCons3::Form_Load()
{
    cargada_ = true;
    cargando_ = true;
    FuenteDatos& fuente = UsarUDBC ? fuenteDatos2() : fuenteDatos();
    ConImagen = esSi(fuente.cfg(QStringLiteral("ConsultaArticuloConImagen")));
    TamanoImagen = fuente.cfgAux(QStringLiteral("ConsultaArticuloConImagen"));
    if (lang::Trim(TamanoImagen).isEmpty())
        TamanoImagen = QStringLiteral("0");
    // The article-maintenance program lets each user switch the thumbnails on for himself.
    if (enProgramaArticulos() && !ConImagen) {
        ConImagen = esSi(fuente.cfg(claveImagenUsuario()));
        TamanoImagen = fuente.cfgAux(claveImagenUsuario());
        TamanoImagen = QStringLiteral("2");
    }
    EsConsultaArticulos = contiene(Sql, QStringLiteral("articulos"));
    Valores = nuevaColeccion();
    Cantidades = nuevaColeccion();
    ListView1->limpiarFilas();
    QFont fuenteLista = ListView1->font();
    fuenteLista.setBold(true);
    fuenteLista.setPointSize(10);
    ListView1->setFont(fuenteLista);
    if (!lang::Trim(Sql).isEmpty()) {
        Sql += u' ';
        // The table in view: the word after the first FROM.
        static const QRegularExpression desde(QStringLiteral("\\bfrom\\s+(\\S+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        Tabla = lang::Trim(desde.match(Sql).captured(1));
        if (SqlInicial.isEmpty())
            SqlInicial = Sql;
        SqlBase = Sql;
        ListView1->setCasillas(CheckBoxes);
        cargarFilas();
        if (OrdenarPorLwv)
            ListView1->setOrdenada(true);
        if (!lang::Trim(FiltroInicial).isEmpty()) {
            CmbSearch.first()->setEditText(FiltroInicial);
            buscarCon(0);
        }
        LeeAnchosColumnas();
        CalcularAncho();
    }
    core::gFunciones().PrepararFormulario(this, false);
    cargando_ = false;
}

void Lib_FrmCons3::cargarFilas()
{
    ado::QueryResult resultado;
    try {
        resultado = (UsarUDBC ? fuenteDatos2() : fuenteDatos()).abrir(Sql);
    } catch (const ado::ComError& e) {
        ListView1->limpiar();
        // Told by its cause's title, once; what the engine said goes to the log.
        core::avisarError(core::infoError(e.error()), QStringLiteral("Form_Load"), ui::vbOKOnly);
        return;
    }
    core::Funciones& f = core::gFunciones();
    FuenteDatos& fuente = fuenteDatos();
    const bool conImagenes = EsConsultaArticulos && ConImagen;
    const bool preciosConNombre = contiene(Sql, QStringLiteral("V_MA_ARTICULOS")) ||
                                  contiene(Sql, QStringLiteral("STK_MA_ARTICULOS"));

    // Encolumnar: one column and one search box per field (the picture path gets neither).
    struct Campo {
        int origen;
        QString nombre;
        bool alineado;
    };
    QList<Campo> campos;
    QStringList cabeceras;
    QList<double> anchos;
    const QFontMetrics medida(ListView1->font());
    for (int b = 0; b < resultado.columns.size(); ++b) {
        const QString nombre = resultado.columns.at(b).name;
        if (conImagenes &&
            lang::Trim(nombre).compare(QStringLiteral("RutaImagen"), Qt::CaseInsensitive) == 0)
            continue;
        std::optional<ado::FieldType> tipo =
            ado::fieldTypeOfDeclared(resultado.columns.at(b).declaredType);
        if (!tipo) {
            tipo = ado::FieldType{};
            for (const QList<QVariant>& fila : resultado.rows)
                if (!fila.value(b).isNull()) {
                    tipo = ado::fieldTypeOfValue(fila.value(b));
                    break;
                }
        }
        double w = double(tipo->definedSize);
        if (esNumeroAlineado(tipo->type) ||
            nombre.compare(QStringLiteral("idtropa"), Qt::CaseInsensitive) == 0 ||
            nombre.compare(QStringLiteral("idPlanillaMatanza"), Qt::CaseInsensitive) == 0)
            w = 12;
        const int caja = int(campos.size());
        cajaBusqueda(caja)->setProperty("DataField", nombre);
        CmbSearch.at(caja)->show();
        if (w >= 60)
            w = 60;
        QString titulo = nombre;
        if (preciosConNombre) {
            static const QRegularExpression precio(QStringLiteral("^PRECIO([1-8])$"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const auto m = precio.match(nombre);
            if (m.hasMatch())
                titulo = fuente.cfg(QStringLiteral("NOM_PCLASE") + m.captured(1));
        } else if (ValoresDefault.compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0) {
            w += 10;
        }
        cabeceras.append(titulo);
        anchos.append(ui::twips(medida.horizontalAdvance(QString(int(std::lround(w)), u'X'))));
        campos.append(
            {b, nombre,
             esNumeroAlineado(tipo->type) ||
                 nombre.compare(QStringLiteral("idPlanillaMatanza"), Qt::CaseInsensitive) == 0});
    }
    for (int i = int(campos.size()); i < CmbSearch.size(); ++i)
        if (i > 0)
            CmbSearch.at(i)->hide();

    // Leer: every row, with its thumbnail, stock colour and advance tick.
    const auto indice = [&](const QString& nombre) {
        for (int b = 0; b < resultado.columns.size(); ++b)
            if (resultado.columns.at(b).name.compare(nombre, Qt::CaseInsensitive) == 0)
                return b;
        return -1;
    };
    const int colArticulo = indice(QStringLiteral("IdArticulo"));
    const int colPunto = indice(QStringLiteral("PUNTOPEDIDO"));
    const int colStock = indice(QStringLiteral("Stock"));
    const int colDevuelto = indice(lang::Trim(CampoDevuelto));
    // Ticked in advance: rows whose returned value is one of the "|"-separated values.
    QStringList marcados;
    for (const QString& v : ValoresDefault.split(u'|'))
        if (!lang::Trim(v).isEmpty())
            marcados.append(lang::Trim(v));
    const bool colorear = esSi(MuestraStock) && EsConsultaArticulos;
    const QString carpetaImagenes = f.BarraFinal(platform::programFolder()) +
                                    lang::Trim(fuente.cfg(QStringLiteral("RUTAIMAGENES"))) +
                                    QStringLiteral("thumbs") + TamanoImagen + u'/';
    const auto texto = [&](const QList<QVariant>& fila, int b) {
        return lang::textOf(f.SinNulo(fila.value(b)));
    };
    // A number read as such; a text through the currency reading (Null reads as 0).
    const auto moneda = [&](const QVariant& v) {
        const int tipo = v.typeId();
        if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong)
            return lang::Currency::fromDouble(v.toDouble());
        return f.ValorMoneda(lang::textOf(f.SinNulo(v)));
    };

    std::vector<FilaConsulta> filas;
    filas.reserve(size_t(resultado.rows.size()));
    bool seguir = true;
    for (const QList<QVariant>& registro : resultado.rows) {
        if (!seguir)
            break;
        FilaConsulta fila;
        if (conImagenes) {
            const QString codigo =
                colArticulo >= 0 ? lang::Trim(texto(registro, colArticulo)) : QString();
            if (codigo.isEmpty())
                continue;
            const QString clave = QStringLiteral("ART_") + codigo;
            const QString archivo = carpetaImagenes + codigo + QStringLiteral(".bmp");
            if (!ListView1->existeImagen(clave)) {
                // The article's picture, when its file is there; Ignore lists the row without it.
                const auto cargar = [&]() -> std::optional<core::ErrorInfo> {
                    QPixmap imagen;
                    if (!QFileInfo::exists(archivo))
                        return std::nullopt;
                    if (!imagen.load(archivo))
                        return core::ErrorInfo{481, QStringLiteral("Invalid picture"),
                                               QStringLiteral("Lib_FrmCons3"), std::nullopt};
                    ListView1->agregarImagen(clave, imagen);
                    return std::nullopt;
                };
                seguir = core::runSteps({cargar}, core::reporterFor(QStringLiteral("FORM_LOAD")));
            }
            if (!seguir)
                break;
            if (ListView1->existeImagen(clave))
                fila.icono = clave;
        }
        QString color;
        if (colorear && colPunto >= 0 && colStock >= 0) {
            const lang::Currency punto = moneda(registro.value(colPunto));
            const lang::Currency stock = moneda(registro.value(colStock));
            const lang::Currency cero;
            QVariant nivel = StkNivel4;
            if (punto == cero && stock > cero)
                nivel = StkNivel1;
            else if (punto > cero && stock > punto)
                nivel = StkNivel2;
            else if (punto > cero && stock < punto)
                nivel = StkNivel3;
            color = lang::Trim(lang::textOf(nivel));
        }
        fila.celdas.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i) {
            const QString valor = texto(registro, campos.at(i).origen);
            if (campos.at(i).alineado)
                fila.celdas.append(f.AlinearDerecha(valor, 12));
            else
                fila.celdas.append(i == 0 ? lang::Trim(valor) : f.FormatoCodigo(valor));
        }
        if (CheckBoxes && colDevuelto >= 0)
            fila.marcada =
                marcados.contains(lang::Trim(texto(registro, colDevuelto)), Qt::CaseInsensitive);
        // The stock colour goes on every cell of a row that has sub-items.
        if (colorear && !color.isEmpty() && campos.size() > 1) {
            const qint64 valor = color.toLongLong();
            fila.colores.assign(size_t(campos.size()), valor);
            fila.negritas.assign(size_t(campos.size()), true);
        }
        filas.push_back(std::move(fila));
    }
    ListView1->cargar(cabeceras, anchos, std::move(filas));
    if (conImagenes && ListView1->filas() > 0)
        ListView1->mostrarIconos();
}

void Lib_FrmCons3::LeeAnchosColumnas()
{
    const QString ruta = rutaArchivoAnchos();
    const std::optional<QList<LineaAnchos>> lineas = leerArchivoAnchos(ruta);
    if (!lineas)
        return;
    if (Tabla.compare(QStringLiteral("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
        Tabla = QStringLiteral("VT_MA_ARTICULOS");
    const QList<std::optional<double>> anchos =
        anchosParaColumnas(*lineas, Tabla, ListView1->columnas());
    for (int c = 0; c < anchos.size(); ++c)
        if (anchos.at(c))
            ListView1->setAnchoColumna(c, *anchos.at(c));
}

void Lib_FrmCons3::GrabaAnchosColumnas()
{
    if (!GrabarCfg)
        return;
    QString anchos;
    for (int c = 0; c < ListView1->columnas(); ++c)
        anchos += textoAncho(ListView1->anchoColumna(c)) + u'|';
    if (!grabarAnchos(rutaArchivoAnchos(), Tabla, anchos))
        ui::MsgBox(QStringLiteral("No se pudo grabar ") + kArchivoAnchos, ui::vbCritical,
                   QStringLiteral("Aviso al Operador"));
}

void Lib_FrmCons3::CalcularAncho()
{
    const int n = ListView1->columnas();
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const int izquierda = ui::px(int(std::lround(ListView1->izquierdaColumna(i))));
        const double ancho = ListView1->anchoColumna(i);
        QComboBox* caja = CmbSearch.value(i);
        if (caja)
            caja->setGeometry(izquierda, caja->y(), ui::px(int(std::lround(ancho - 50))),
                              caja->height());
        total += ancho;
    }
    const int lista = int(std::lround(total + 360));
    ListView1->resize(ui::px(lista), ListView1->height());
    const int contenedor = int(std::nearbyint(total)) + 360;
    picFields->resize(ui::px(contenedor), picFields->height());
    HScroll1->resize(ui::px(int(std::lround(total))), HScroll1->height());
    HScroll1->setMaximum(contenedor > 32700 ? 32700
                                            : int(std::nearbyint((contenedor + 480) * 0.6)));
    const int pantalla = anchoPantallaTwips();
    const int anchoVentana = lista + 360 >= pantalla ? pantalla - 480 : lista + 280;
    resize(ui::px(anchoVentana), height());
    Form_Resize();
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

bool enProgramaArticulos()
{
    const QString programa = core::nombreProceso();
    for (const QString& nombre :
         platform::InstallSettings::value(kProgramasMantenimientoArticulos).split(u','))
        if (!nombre.trimmed().isEmpty() &&
            nombre.trimmed().compare(programa, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Maximised: an article look-up with thumbnails when "ConsultaArtPCompleta" says so; in the
// article-maintenance program with thumbnails, as the user's own switch says. Otherwise normal.
bool Lib_FrmCons3::abreMaximizada()
{
    FuenteDatos& fuente = UsarUDBC ? fuenteDatos2() : fuenteDatos();
    if (EsConsultaArticulos && ConImagen &&
        esSi(fuente.cfg(QStringLiteral("ConsultaArtPCompleta"))))
        return true;
    if (enProgramaArticulos() && ConImagen)
        return esSi(fuente.cfg(claveImagenUsuario()));
    return false;
}

void Lib_FrmCons3::Form_Resize()
{
    if (!ListView1)
        return;
    if (cargada_ && !lang::Trim(Sql).isEmpty()) {
        const bool maximizada = abreMaximizada();
        if (maximizada != bool(windowState() & Qt::WindowMaximized)) {
            setWindowState(maximizada ? (windowState() | Qt::WindowMaximized)
                                      : (windowState() & ~Qt::WindowMaximized));
        }
    }
    const int alto = ui::twips(height());
    const int ancho = ui::twips(width());
    const int altoMarco = ui::twips(Frame1->height());
    const auto tw = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(ui::rectTwips(left, top, width, height));
    };
    const int altoCampos = alto - altoMarco - 480;
    const int anchoCampos = ancho - 120;
    const int izquierdaCampos = ui::twips(picFields->x());
    tw(picFields, izquierdaCampos, ui::twips(picFields->y()), anchoCampos, altoCampos);
    tw(ListView1, ui::twips(ListView1->x()), ui::twips(ListView1->y()), anchoCampos - 20,
       altoCampos - altoMarco - 600);
    const int altoBarra = ui::twips(HScroll1->height());
    tw(HScroll1, ui::twips(HScroll1->x()), altoCampos - altoBarra - 120, ancho - 120, altoBarra);
    tw(Frame1, 0, alto - altoMarco - 520, ancho, altoMarco);
    const int anchoAceptar = ui::twips(CmdAceptar->width());
    const int anchoCancelar = ui::twips(CmdCancelar->width());
    CmdAceptar->move(ui::px(100), CmdAceptar->y());
    CmdCancelar->move(ui::px((ancho - anchoCancelar) / 2), CmdCancelar->y());
    CmdNueva->move(ui::px(ancho - (anchoCancelar + 150)), CmdNueva->y());
    if (CmdNueva->isHidden()) {
        if (anchoAceptar + anchoCancelar + 400 > ancho) {
            CmdAceptar->resize(ui::px(anchoAceptar / 2), CmdAceptar->height());
            CmdCancelar->resize(CmdAceptar->width(), CmdCancelar->height());
            CmdAceptar->move(ui::px(100), CmdAceptar->y());
            CmdCancelar->move(ui::px(ancho - (ui::twips(CmdCancelar->width()) + 150)),
                              CmdCancelar->y());
            CmdNueva->move(CmdCancelar->pos());
        } else {
            CmdCancelar->move(CmdNueva->x(), CmdCancelar->y());
        }
    }
    Label1->resize(ListView1->width() - CmdNuevo->width(), Label1->height());
}

void Lib_FrmCons3::mostrarModal()
{
    if (!cargada_)
        Form_Load();
    exec();
}

void Lib_FrmCons3::Form_Unload()
{
    UsarUDBC = false;
    GrabaAnchosColumnas();
    ListView1->limpiarFilas();
}

int Lib_FrmCons3::IndiceColumna(const QString& nombre) const
{
    const QString buscado = lang::Trim(nombre);
    for (int c = 0; c < ListView1->columnas(); ++c)
        if (lang::Trim(ListView1->cabecera(c)).compare(buscado, Qt::CaseInsensitive) == 0)
            return c + 1;
    return 0;
}

int Lib_FrmCons3::SelectedItem() const
{
    return ListView1->filaSeleccionada();
}

int Lib_FrmCons3::Busqueda(int columna, const QString& texto) const
{
    return ListView1->buscar(columna, texto) + 1;
}

QString Lib_FrmCons3::celda(int fila, int columna) const
{
    return columna >= 1 ? ListView1->texto(fila, columna - 1) : QString("");
}

void Lib_FrmCons3::CmbSearch_Change(int indice)
{
    if (!cargando_)
        buscarCon(indice);
}

void Lib_FrmCons3::buscarCon(int indice)
{
    const int fila = Busqueda(indice, lang::Trim(CmbSearch.at(indice)->currentText()));
    if (fila > 0)
        ListView1->seleccionar(fila - 1);
}

bool Lib_FrmCons3::CmbSearch_KeyDown(int indice, int keyCode)
{
    switch (keyCode) {
    case Qt::Key_F5:
        busquedaServidor(indice);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        ListView1_KeyDown(keyCode, Qt::NoModifier);
        ListView1->setFocus();
        return true;
    default:
        return false;
    }
}

void Lib_FrmCons3::busquedaServidor(int indice)
{
    QComboBox* caja = CmbSearch.at(indice);
    QString cola;
    const qsizetype orden = clausulaPrincipal(Sql, QStringLiteral("order\\s+by"));
    if (orden >= 0) {
        cola = Sql.mid(orden);
        SqlBase = Sql.left(orden);
    }
    const qsizetype grupo = clausulaPrincipal(Sql, QStringLiteral("group\\s+by"));
    if (grupo >= 0 && !lang::Trim(Sql.mid(grupo)).isEmpty()) {
        cola = Sql.mid(grupo);
        SqlBase = Sql.left(grupo);
    }
    SqlOrden = cola;
    QString calificador;
    if (contiene(SqlBase, QStringLiteral("stk_ma_articulos")))
        calificador = QStringLiteral("stk_ma_articulos.");
    if (contiene(SqlBase, QStringLiteral("v_ma_articulos")))
        calificador = QStringLiteral("v_ma_articulos.");
    const QString columna = calificador + caja->property("DataField").toString();
    QString patron;
    if (CfgUsaConsultaLIKE) {
        patron = u'%' + textoLike(caja->currentText()).replace(u' ', u'%') + u'%';
    } else {
        const QString texto = core::gFunciones().Reemplazar(caja->currentText(), "*", "%");
        // The box shows the changed text; the operator's own "%" were turned into wildcards
        // here only by the "*", so the escaping works on the text before the change.
        patron = textoLike(caja->currentText()).replace(u'*', u'%') + u'%';
        cargando_ = true;
        caja->setEditText(texto);
        cargando_ = false;
    }
    const bool conWhere = clausulaPrincipal(Sql, QStringLiteral("where")) >= 0;
    const QString nueva =
        SqlBase + (conWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + columna +
        QStringLiteral(" LIKE '") + patron + QStringLiteral("' ESCAPE '\\' ") + cola;
    Sql = nueva;
    cargando_ = true;
    caja->setEditText(QString());
    cargando_ = false;
    SqlBase = nueva;
    Form_Load();
}

bool Lib_FrmCons3::teclaCantidad(int keyCode, Qt::KeyboardModifiers shift)
{
    const int columna = IndiceColumna(QStringLiteral("**Cantidad**"));
    const int fila = SelectedItem();
    return core::runSteps(
        {[&]() -> std::optional<core::ErrorInfo> {
            if (columna == 0 || fila < 0)
                return core::ErrorInfo{35600, QStringLiteral("Index out of bounds"),
                                       QStringLiteral("Lib_FrmCons3"), std::nullopt};
            const double actual = valorNumerico(celda(fila, columna));
            if (keyCode == Qt::Key_Insert && shift == Qt::ShiftModifier) {
                const QString respuesta =
                    ui::InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                 QStringLiteral("Carga de Datos"), celda(fila, columna));
                ListView1->setTexto(
                    fila, columna - 1,
                    lang::Format(valorNumerico(respuesta), QStringLiteral("########0.00")));
                ListView1->setMarcada(fila, true);
            } else if (keyCode == Qt::Key_Insert) {
                ListView1->setTexto(fila, columna - 1,
                                    lang::Format(actual + 1, QStringLiteral("########0.0")));
                ListView1->setMarcada(fila, true);
            } else {
                const double nueva = actual - 1;
                ListView1->setTexto(fila, columna - 1,
                                    nueva > 0 ? lang::Format(nueva, QStringLiteral("########0.0"))
                                              : QStringLiteral("0.00"));
                if (nueva <= 0)
                    ListView1->setMarcada(fila, false);
            }
            return std::nullopt;
        }},
        core::reporterFor(QStringLiteral("ListView1_KeyDown")));
}

bool Lib_FrmCons3::ListView1_KeyDown(int keyCode, Qt::KeyboardModifiers shift, const QString& texto)
{
    shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (keyCode == Qt::Key_Space && CheckBoxes)
        return false;
    if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
        CmdAceptar_Click();
        return true;
    }
    if (UsaCantidades &&
        ((keyCode == Qt::Key_Insert && (shift == Qt::ShiftModifier || shift == Qt::NoModifier)) ||
         (keyCode == Qt::Key_Delete && shift == Qt::NoModifier))) {
        teclaCantidad(keyCode, shift);
        return true;
    }
    // Typing in the list types into the last search box, which searches as it changes.
    QComboBox* caja = CmbSearch.value(IndiceBusqueda);
    if (!caja)
        return false;
    if (keyCode == Qt::Key_Backspace) {
        caja->setEditText(caja->currentText().chopped(caja->currentText().isEmpty() ? 0 : 1));
        caja->setFocus();
        return true;
    }
    if (!texto.isEmpty() && texto.at(0).isPrint() && !(shift & Qt::ControlModifier)) {
        caja->setEditText(caja->currentText() + texto);
        caja->setFocus();
        return true;
    }
    return false;
}

void Lib_FrmCons3::ListView1_ColumnClick(int columna)
{
    ListView1->setOrdenada(true);
    const Qt::SortOrder orden =
        ListView1->ordenActual() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListView1->setOrden(columna - 1, orden);
    const QString cabecera = ListView1->cabecera(columna - 1);
    if (contiene(cabecera, QStringLiteral("fecha")) ||
        contiene(cabecera, QStringLiteral("VENCIMIENTO")))
        OrdenarPorFecha(cabecera);
}

void Lib_FrmCons3::OrdenarPorFecha(const QString& columna)
{
    const QString guardada = Sql;
    if (!contiene(Sql, QStringLiteral("order"))) {
        ListView1->setOrden(0, Qt::AscendingOrder);
        ListView1->setOrdenada(false);
        OrdenarPorLwv = false;
        Sql += QStringLiteral(" order by ") + columna;
        if (columna.compare(QStringLiteral("fechaDte"), Qt::CaseInsensitive) == 0 ||
            columna.compare(QStringLiteral("fechahorafinromaneo"), Qt::CaseInsensitive) == 0)
            Sql += QStringLiteral(" desc ");
    }
    Form_Load();
    Sql = guardada;
}

void Lib_FrmCons3::ListView1_ItemClick(int fila)
{
    if (!EsConsultaArticulos || fila < 0)
        return;
    if (tieneSimilares())
        tieneSimilares()(*this);
    else
        TieneSimilares(*this);
}

void Lib_FrmCons3::HScroll1_Change()
{
    picFields->move(ui::px(-HScroll1->value()), picFields->y());
}

void Lib_FrmCons3::CmdAceptar_Click()
{
    if (!Valores)
        Valores = nuevaColeccion();
    if (CheckBoxes) {
        if (CampoDevuelto.isEmpty())
            CampoDevuelto = ListView1->cabecera(0);
        const int columna = IndiceColumna(CampoDevuelto);
        for (int r = 0; r < ListView1->filas(); ++r)
            if (ListView1->marcada(r))
                Valores->append(celda(r, columna));
    } else if (const int fila = SelectedItem(); fila >= 0) {
        // Entry k of Valores always answers name k: a name that is no column repeats the value
        // taken before it.
        QString ultimo("");
        if (CmpsDevueltos) {
            for (const QString& nombre : *CmpsDevueltos) {
                const int columna = IndiceColumna(nombre);
                if (columna > 0)
                    ultimo = celda(fila, columna);
                Valores->append(ultimo);
            }
        }
        if (!lang::Trim(CampoDevuelto).isEmpty()) {
            const int columna = IndiceColumna(CampoDevuelto);
            if (columna > 0)
                ultimo = celda(fila, columna);
        }
        ValorDevuelto = ultimo;
    }
    hide();
}

void Lib_FrmCons3::CmdCancelar_Click()
{
    ValorDevuelto = QString("");
    CmpsDevueltos.reset();
    Valores.reset();
    hide();
}

void Lib_FrmCons3::CmdNueva_Click()
{
    Sql = SqlInicial;
    Form_Load();
    CmbSearch.first()->setFocus();
}

void Lib_FrmCons3::cmdTodos_Click()
{
    for (int r = 0; r < ListView1->filas(); ++r)
        ListView1->setMarcada(r, !ListView1->marcada(r));
}

void Lib_FrmCons3::lanzar(const QString& opcion, const QString& parametro)
{
    // A maintenance program that is not installed is an option not implemented here, said as
    // such rather than as the platform's missing file.
    if (!QFileInfo(rutaPrograma(opcion)).isFile()) {
        avisoOpcionNoImplementada();
        return;
    }
    QString adicional = parametro;
    qint64 tarea = 0;
    MenuExes(opcion, adicional, tarea);
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    const ProgramasConsulta& p = programasConsulta();
    const QString tabla = lang::Trim(Tabla);
    const auto es = [&](std::initializer_list<const char*> nombres) {
        for (const char* n : nombres)
            if (tabla.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (es({"VT_CLIENTES"}))
        lanzar(p.clientesProveedores, QStringLiteral("1"));
    else if (es({"VT_PROVEEDORES"}))
        lanzar(p.clientesProveedores, QStringLiteral("0"));
    else if (es({"V_TA_Tecnicos"}))
        lanzar(p.tecnicos, QString(""));
    else if (es({"V_TA_VENDEDORES"}))
        lanzar(p.vendedores, QString(""));
    else if (es({"V_MA_ARTICULOS", "VT_MA_ARTICULOS"}))
        lanzar(p.articulos, QString(""));
    else
        lanzar(p.tablas, tabla);
}

void Lib_FrmCons3::CmdConfigurar_Click()
{
    lanzar(programasConsulta().mascaras, u'*' + Tabla);
}

bool Lib_FrmCons3::Form_KeyDown(int keyCode)
{
    if (keyCode != Qt::Key_F12 || !EsConsultaArticulos)
        return false;
    const int fila = SelectedItem();
    if (fila < 0)
        return false;
    core::Funciones& f = core::gFunciones();
    const QString codigo = lang::Trim(celda(fila, IndiceColumna(QStringLiteral("idarticulo"))));
    const QString descripcion =
        lang::Trim(celda(fila, IndiceColumna(QStringLiteral("Descripcion"))));
    if (ui::MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + u' ' + descripcion +
                       QStringLiteral("\r\ncomo un faltante de stock?"),
                   ui::vbYesNo | ui::vbQuestion, QStringLiteral("Atención!")) != ui::vbYes)
        return true;
    const QString texto = core::kLiteralTexto;
    fuenteDatos().ejecutar(
        QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) "
                       "VALUES (") +
        core::SQLValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                       texto) +
        u',' + core::SQLValue(f.FormatoCodigo(codigo, 25), texto) + u',' +
        core::SQLValue(descripcion, texto) + u',' + core::SQLValue(fuenteDatos().usuario(), texto) +
        u')');
    return true;
}

void Lib_FrmCons3::keyPressEvent(QKeyEvent* event)
{
    if (Form_KeyDown(event->key()))
        return;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CmdCancelar_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Lib_FrmCons3::eventFilter(QObject* watched, QEvent* event)
{
    const auto tipo = event->type();
    if (tipo == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // The window sees every key first.
        if (Form_KeyDown(tecla->key()))
            return true;
        if (tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
            CmdCancelar_Click();
            return true;
        }
        if (watched == ListView1)
            return ListView1_KeyDown(tecla->key(), tecla->modifiers(), tecla->text());
    }
    for (int i = 0; i < CmbSearch.size(); ++i) {
        QComboBox* caja = CmbSearch.at(i);
        if (watched != caja && watched != caja->lineEdit())
            continue;
        if (tipo == QEvent::KeyPress) {
            auto* tecla = static_cast<QKeyEvent*>(event);
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                CmdAceptar_Click();
                return true;
            }
            return CmbSearch_KeyDown(i, tecla->key());
        }
        if (tipo == QEvent::FocusIn) {
            IndiceBusqueda = i;
            caja->setStyleSheet(QStringLiteral("QComboBox { background-color: cyan; }"));
        } else if (tipo == QEvent::FocusOut) {
            caja->setStyleSheet(QStringLiteral("QComboBox { background-color: white; }"));
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void Lib_FrmCons3::reject()
{
    hide();
}

} // namespace lookup
