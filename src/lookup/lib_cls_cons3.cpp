// The look-up object: its request protocol and its option menus.
#include "lookup/lib_cls_cons3.h"

#include "lookup/armado_consulta.h"
#include "lookup/fuente_datos.h"
#include "lookup/lib_frm_cons3_tree.h"
#include "lookup/lista_consulta.h"
#include "lookup/mascara_consultas.h"
#include "platform/folders.h"
#include "platform/lang/lang.h"
#include "platform/lang/textfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>

namespace lookup
{

namespace
{

FabricaVentanaArbol& fabricaArbol()
{
    static FabricaVentanaArbol fabrica;
    return fabrica;
}

std::unique_ptr<Lib_ClsCons3>& instancia()
{
    static std::unique_ptr<Lib_ClsCons3> consultas;
    return consultas;
}

QVariant nivelStock(const QString& valor)
{
    return valor.isEmpty() ? QVariant(0) : QVariant(valor);
}

// The menu's items: the first element's list when it is one, else the list itself.
QStringList textosDe(const QVariantList& opciones)
{
    QVariantList items = opciones;
    if (!items.isEmpty() && (items.first().typeId() == QMetaType::QVariantList ||
                             items.first().typeId() == QMetaType::QStringList))
        items = items.first().toList();
    QStringList textos;
    for (const QVariant& item : items)
        textos.append(item.canConvert<QString>() ? item.toString() : QString());
    return textos;
}

} // namespace

void setFabricaVentanaArbol(FabricaVentanaArbol fabrica)
{
    fabricaArbol() = std::move(fabrica);
}

Lib_ClsCons3::Lib_ClsCons3()
{
    FuenteDatos& fuente = fuenteDatos();
    MuestraStock = fuente.cfg(QStringLiteral("MostrarStockenConsultas"));
    StkNivel1 = nivelStock(fuente.cfg(QStringLiteral("Stk_Nivel1")));
    StkNivel2 = nivelStock(fuente.cfg(QStringLiteral("Stk_Nivel2")));
    StkNivel3 = nivelStock(fuente.cfg(QStringLiteral("Stk_Nivel3")));
    StkNivel4 = nivelStock(fuente.cfg(QStringLiteral("Stk_Nivel4")));
    usaConsultaLike_ =
        fuente.cfg(QStringLiteral("UsaConsultaLike")).compare(u"SI", Qt::CaseInsensitive) == 0;
}

bool Lib_ClsCons3::mostrarStockEnConsultas() const
{
    return lang::Trim(MuestraStock).compare(u"SI", Qt::CaseInsensitive) == 0;
}

void Lib_ClsCons3::ConsultaSearch(const QString& Sql, Coleccion cmpsDevueltos, const QString& Clave,
                                  QString& CampoBusqueda, QString& Where,
                                  const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault)
{
    const ConsultaArmada armada = armarConsulta(Sql, Where, CampoBusqueda, SentenciaOpcional,
                                                gUsarMascarasConsultas, gRutaMascaraConsultas);
    if (armada.abandonada) {
        ValorDevuelto = QString("");
        return;
    }

    if (TreeView) {
        Valores.reset();
        std::unique_ptr<VentanaArbol> arbol = fabricaArbol() ? fabricaArbol()() : nullptr;
        if (arbol) {
            arbol->Sql = armada.sentencia;
            arbol->CampoDevuelto = CampoDevuelto;
            arbol->CheckBoxes = Checks;
            arbol->mostrarModal();
            ValorDevuelto = arbol->ValorDevuelto;
            Valores = arbol->Valores;
        } else {
            ValorDevuelto = QString("");
        }
        Checks = false;
    } else {
        auto ventana = std::make_unique<Lib_FrmCons3>();
        ventana->StkNivel1 = StkNivel1;
        ventana->StkNivel2 = StkNivel2;
        ventana->StkNivel3 = StkNivel3;
        ventana->StkNivel4 = StkNivel4;
        ventana->MuestraStock = MuestraStock;
        ventana->CfgUsaConsultaLIKE = usaConsultaLike_;
        ventana->OrdenarPorLwv = !armada.sentencia.contains(u"ORDER BY", Qt::CaseInsensitive);
        ventana->FiltroInicial = Clave;
        ventana->CampoBusqueda = CampoBusqueda;
        if (gConnString.isEmpty())
            gConnString = fuenteDatos().connString();
        ventana->Sql = armada.sentencia;
        ventana->gConnString = gConnString;
        ventana->CampoDevuelto = CampoDevuelto;
        ventana->CheckBoxes = Checks;
        ventana->UsaCantidades = UsaCantidades;
        ventana->ValoresDefault = ValoresDefault;
        Valores.reset();
        Cantidades.reset();
        ventana->CmpsDevueltos = cmpsDevueltos;
        if (Checks) {
            ventana->Form_Load();
            for (int r = 0; r < ventana->ListView1->filas(); ++r)
                ventana->ListView1->setMarcada(r, false);
        }
        ventana->mostrarModal();
        Checks = false;
        Valores = ventana->Valores;
        Cantidades = ventana->Cantidades;
        ValorDevuelto = ventana->ValorDevuelto;
        ventana->Valores.reset();
        ventana->Cantidades.reset();
        ventana->Form_Unload();
    }

    CampoDevuelto = QString("");
    if (cmpsDevueltos)
        cmpsDevueltos->clear();
}

QString Lib_ClsCons3::mostrarMenu(Menu tipo, const QString& titulo, const QStringList& filas)
{
    auto ventana = std::make_unique<Lib_FrmCons3>();
    ventana->Form_Load();
    ventana->setWindowTitle(titulo);
    ventana->CmdNueva->hide();
    ventana->OrdenarPorLwv = true;
    ventana->Sql = QString("");
    ventana->gConnString = QString("");
    ventana->CampoDevuelto = titulo;
    ventana->CheckBoxes = tipo == Menu::Checks;

    ListaConsulta* lista = ventana->ListView1;
    lista->setCasillas(tipo == Menu::Checks);

    qsizetype largo = titulo.size();
    std::vector<FilaConsulta> elementos;
    for (const QString& texto : filas) {
        FilaConsulta fila;
        largo = qMax(largo, texto.size());
        if (tipo == Menu::Checks) {
            fila.celdas = {texto.mid(1)};
            fila.marcada = texto.startsWith(u'1');
        } else {
            fila.celdas = {texto};
        }
        elementos.push_back(std::move(fila));
    }
    lista->cargar({titulo}, {double(ui::twips(lista->width()))}, std::move(elementos));
    if (tipo != Menu::Checks && lista->filas() > 0) {
        // An option menu opens with its first entry chosen, so Enter alone answers it; Tab goes
        // from the list to "Aceptar", "Cancelar" and then the search box.
        lista->seleccionar(0);
        QWidget::setTabOrder(lista, ventana->CmdAceptar);
        QWidget::setTabOrder(ventana->CmdAceptar, ventana->CmdCancelar);
        QWidget::setTabOrder(ventana->CmdCancelar, ventana->CmbSearch.first());
        lista->setFocus();
    }
    const int pantalla = anchoPantallaTwips();
    const qint64 ancho = qint64(largo) * 120;
    ventana->resize(ui::px(int(ancho < pantalla ? ancho : pantalla)), ventana->height());
    ventana->Form_Resize();
    ventana->CmbSearch.first()->resize(lista->width(), ventana->CmbSearch.first()->height());
    ventana->update();
    ventana->mostrarModal();

    QString resultado;
    if (tipo == Menu::Checks)
        Valores = ventana->Valores;
    else
        resultado = ventana->ValorDevuelto;
    ventana->Form_Unload();
    return resultado;
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QVariantList& Opc)
{
    return mostrarMenu(Menu::Opciones, Titulo, textosDe(Opc));
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, Coleccion, const QVariantList& Opc)
{
    mostrarMenu(Menu::Checks, Titulo, textosDe(Opc));
    return QString("");
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo,
                                           const QString&)
{
    if (!existeArchivo(QueArchivo)) {
        ui::MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo +
                       QStringLiteral(" que desea consultar consulta "),
                   ui::vbOKOnly, QCoreApplication::applicationName());
        return QString("");
    }
    QString ruta = QueArchivo;
    const std::optional<QStringList> lineas = lang::readLines(lang::Trim(ruta).remove(u'"'));
    return mostrarMenu(Menu::Archivo, Titulo, lineas.value_or(QStringList()));
}

Lib_ClsCons3& gConsultas()
{
    if (!instancia())
        instancia() = std::make_unique<Lib_ClsCons3>();
    return *instancia();
}

void reiniciarConsultas()
{
    instancia().reset();
}

core::ErrorInfo PrepararConsultas(const QString& connString)
{
    Lib_ClsCons3& consultas = gConsultas();
    consultas.gConnString = connString;
    consultas.gUsarMascarasConsultas = true;
    consultas.gRutaMascaraConsultas = rutaMascarasPrograma();
    instalarVentanaArbol();
    if (!existeArchivo(consultas.gRutaMascaraConsultas))
        return CrearMascaraConsultas();
    // Found (and opened): one left readable by others is narrowed to its owner.
    platform::restringirAlDueno(consultas.gRutaMascaraConsultas);
    return {};
}

bool existeArchivo(const QString& ruta)
{
    QString limpia = ruta;
    if (limpia.startsWith(u'"'))
        limpia.remove(0, 1);
    if (limpia.endsWith(u'"'))
        limpia.chop(1);
    QFile archivo(limpia);
    return !limpia.isEmpty() && archivo.open(QIODevice::ReadOnly);
}

} // namespace lookup
