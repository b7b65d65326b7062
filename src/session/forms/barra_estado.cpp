// The status bar's panels: their texts, their widths and the cash desk behind the CAJA panel.

#include "session/forms/barra_estado.h"

#include "core/datos/db_dll.h"
#include "core/sesion.h"
#include "core/step_runner.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QStatusBar>
#include <QVersionNumber>

namespace session
{

namespace
{

QLabel* panel(QStatusBar* sb, const QString& clave)
{
    return sb->findChild<QLabel*>(clave, Qt::FindDirectChildrenOnly);
}

void ponerTexto(QStatusBar* sb, const QString& clave, const QString& texto)
{
    if (QLabel* l = panel(sb, clave))
        l->setText(texto);
}

// The panel's tool tip becomes its text.
void copiarATooltip(QStatusBar* sb, const QString& clave)
{
    if (QLabel* l = panel(sb, clave))
        l->setToolTip(l->text());
}

// Each of the first seven panels gets its share of the bar, whatever the bar's width; the
// panels' own texts do not widen them. The bar takes a new stretch only with the widget added
// anew, so all are taken out first and added back in their order.
void repartirAnchos(QStatusBar* sb)
{
    QList<QLabel*> paneles = sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    paneles = paneles.mid(0, int(kAnchosPaneles.size()));
    QList<bool> ocultos;
    for (QLabel* l : paneles) {
        ocultos << l->isHidden();
        sb->removeWidget(l);
    }
    for (int i = 0; i < paneles.size(); ++i) {
        QSizePolicy politica = paneles[i]->sizePolicy();
        politica.setHorizontalPolicy(QSizePolicy::Ignored);
        paneles[i]->setSizePolicy(politica);
        sb->addPermanentWidget(paneles[i], kAnchosPaneles[i]);
        paneles[i]->setHidden(ocultos[i]);
    }
}

QVariant descripcionCaja(const QString& tabla, const QString& caja)
{
    return core::gDB().DatosTabla(tabla, caja, QStringLiteral("Descripcion"),
                                  QStringLiteral("IdCajas"), 8, QString(), true, true);
}

// The cash desk's row, added when its description is blank: code right-aligned in four.
void asegurarCaja(const QString& caja)
{
    const QString tabla = QStringLiteral("@Admin_V_TA_Cajas");
    if (!lang::Trim(lang::textOf(descripcionCaja(tabla, caja))).isEmpty())
        return;
    core::DB_Dll& db = core::gDB();
    QString sentencia =
        QStringLiteral("INSERT INTO ") + tabla +
        QStringLiteral(" (IDCAJAS, DESCRIPCION) VALUES (") +
        db.SQLValue(core::gFunciones().FormatoCodigo(caja, 4), core::kLiteralTexto) +
        QStringLiteral(", ") + db.SQLValue(QStringLiteral("CAJA ") + caja, core::kLiteralTexto) +
        QStringLiteral(")");
    db.EjecutaConsultaSQL(sentencia);
}

} // namespace

void agregarPanelesEstado(QStatusBar* sb)
{
    for (size_t i = 0; i < kPanelesEstado.size(); ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(kPanelesEstado[i]);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setIndent(3);
        sb->addPermanentWidget(l, kAnchosPaneles[i]);
    }
    panel(sb, kPanelesEstado[5])
        ->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

QString textoVersion()
{
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return QStringLiteral("V.%1.%2.%3")
        .arg(v.majorVersion())
        .arg(v.minorVersion())
        .arg(v.microVersion());
}

void CargarBarraEstado(QStatusBar* sb, const QString& msg)
{
    if (!sb)
        return;
    core::Sesion& s = core::sesion();
    core::DB_Dll& db = core::gDB();
    ponerTexto(sb, QStringLiteral("MENSAJE"), msg);
    const QLabel* servidor = panel(sb, QStringLiteral("SERVER"));
    if (servidor && !servidor->text().isEmpty())
        return;
    repartirAnchos(sb);
    ponerTexto(sb, QStringLiteral("SERVER"), QStringLiteral("Srv: ") + db.gServidor);
    ponerTexto(sb, QStringLiteral("USUARIO"),
               QStringLiteral("Uid: ") +
                   (s.gUsuarioSesion.isEmpty() ? db.gUsuario : s.gUsuarioSesion));
    ponerTexto(sb, QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + db.gDBName);
    copiarATooltip(sb, QStringLiteral("BASEDEDATOS"));
    if (s.gCaja.isEmpty())
        s.gCaja = QStringLiteral("1");
    // The cash desk's row and description only label the panel: a desk the database cannot
    // give or add leaves the panel with its code.
    core::pasoSilencioso([&] { asegurarCaja(s.gCaja); });
    core::pasoSilencioso([&] {
        ponerTexto(sb, QStringLiteral("CAJA"),
                   s.gCaja + QLatin1Char(' ') +
                       lang::textOf(descripcionCaja(QStringLiteral("V_TA_Cajas"), s.gCaja)));
    });
    ponerTexto(sb, QStringLiteral("VERSION"), textoVersion());
    for (const QString& clave :
         {QStringLiteral("SERVER"), QStringLiteral("USUARIO"), QStringLiteral("CAJA")})
        copiarATooltip(sb, clave);
}

} // namespace session
