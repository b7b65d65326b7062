// Cfg and GrabaDfg: the configuration table's read and write rules. Keys and groups go into the
// statements as text literals; the database's comparison (case and trailing blanks ignored)
// finds a key however the caller wrote it.
#include "core/datos/configuracion.h"

#include "core/step_runner.h"

#include "core/datos/db_dll.h"
#include "core/datos/oracle.h"
#include "core/sesion.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QHash>

namespace core
{

namespace
{
const QString kTablaConfigPorDefecto = QStringLiteral("TA_CONFIGURACION");

bool esGrupoDatos(const QString& grupo)
{
    return grupo.compare(kGrupoDatos, Qt::CaseInsensitive) == 0;
}

QString literal(const QString& texto)
{
    return SQLValue(texto, kLiteralTexto);
}

QString textoDe(DB_Dll& db, const QVariant& valor)
{
    return lang::textOf(db.funciones().SinNulo(valor));
}
} // namespace

QString Cfg(const QString& Clave)
{
    QString descartado;
    return Cfg(Clave, descartado, kGrupoDatos);
}

namespace
{
// Where and how a configuration table is read and written: the main database's table (Cfg,
// GrabaDfg) or the statistics database's (CfgDM, GrabaCfgDM).
struct TablaConfig {
    DB_Dll& db;
    QString tabla;
    bool filtraGrupo;       // the row is matched by key and group (unless the group is "DATOS")
    bool reintentar;        // Retry in the error box repeats the failing step
    bool recortaAuxSiempre; // the auxiliary value is stored trimmed whatever the trim flag
    QString rutina;         // the error box's routine label
};

// The key "THEME" missing or blank reads "1".
QString conTema(const QString& Clave, const QString& resultado)
{
    if (Clave.compare(QStringLiteral("THEME"), Qt::CaseInsensitive) == 0 &&
        lang::Trim(resultado).isEmpty())
        return QStringLiteral("1");
    return resultado;
}

// A key or group as the database compares it: case ignored, trailing blanks ignored, leading
// blanks and accents kept.
QString comparable(const QString& texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u' ')
        --n;
    return texto.left(n).normalized(QString::NormalizationForm_C).toCaseFolded();
}

// The main configuration table read once, while a ConfiguracionDeUnaLectura lives.
struct FilaLeida {
    QString grupo; // comparable
    QVariant valor, aux;
};

struct LecturaUnica {
    int ambitos = 0;
    bool leida = false;                     // a read was tried for `origen`
    bool valida = false;                    // and it succeeded
    QString origen;                         // the connection and the table read
    QHash<QString, QList<FilaLeida>> filas; // by comparable key
};

LecturaUnica& lecturaUnica()
{
    static LecturaUnica l;
    return l;
}

QString origenActual()
{
    const DB_Dll& db = gDB();
    // The embedded engine names a table in any case alike: the start's two spellings of the
    // table's name are one read.
    const ado::Engine motor = db.gCnn.engine();
    const QString tabla = motor == ado::Engine::Embedded || motor == ado::Engine::EmbeddedOdbc
                              ? sesion().gTablaConfig.toLower()
                              : sesion().gTablaConfig;
    return db.gConnString + u'\n' + db.gDBName + u'\n' + tabla;
}

// Reads every row of the table. A failure is no one's to tell: the keys are then read by their
// own statements, which report what fails.
void cargar(LecturaUnica& l)
{
    DB_Dll& db = gDB();
    l.leida = true;
    l.valida = false;
    l.origen = origenActual();
    l.filas.clear();
    try {
        QString sentencia =
            db.SS_TSinonimos(QStringLiteral("SELECT GRUPO, CLAVE, VALOR, valoraux FROM ") +
                             sesion().gTablaConfig + QStringLiteral(" with(nolock) "));
        if (esConexionOracle(db.gCnn.ConnectionString()))
            sentencia = ORACLE_Dicc(sentencia, db.gCnn.ConnectionString());
        ado::Recordset rs;
        rs.Open(sentencia, &db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        for (; !rs.EOF_(); rs.MoveNext())
            l.filas[comparable(lang::textOf(rs.Fields(1).Value()))].append(
                {comparable(lang::textOf(rs.Fields(0).Value())), rs.Fields(2).Value(),
                 rs.Fields(3).Value()});
        rs.Close();
        l.valida = true;
    } catch (const std::exception&) {
        l.filas.clear();
        if (db.gCnn.State() == ado::adStateOpen)
            db.gCnn.Errors().Clear();
    }
}

// The one row of the key (and group, unless it is "DATOS") in the table read once; nothing when
// no read is in force or the key is held by several rows, which its own statement then orders.
// A key without rows is a row of its own: an empty one.
std::optional<std::optional<FilaLeida>> leidaDeUnaVez(const QString& Clave, const QString& Grupo)
{
    LecturaUnica& l = lecturaUnica();
    if (l.ambitos == 0)
        return std::nullopt;
    if (!l.leida || l.origen != origenActual())
        cargar(l);
    if (!l.valida)
        return std::nullopt;
    const QList<FilaLeida> filas = l.filas.value(comparable(lang::Trim(Clave)));
    std::optional<FilaLeida> hallada;
    const QString grupo = comparable(Grupo);
    for (const FilaLeida& f : filas) {
        if (!esGrupoDatos(Grupo) && f.grupo != grupo)
            continue;
        if (hallada)
            return std::nullopt;
        hallada = f;
    }
    return hallada;
}

// Cfg's answer from the table read once, when it can give it.
std::optional<QString> cfgDeUnaVez(const QString& Clave, QString& ValorAux, const QString& Grupo)
{
    const std::optional<std::optional<FilaLeida>> leida = leidaDeUnaVez(Clave, Grupo);
    if (!leida)
        return std::nullopt;
    DB_Dll& db = gDB();
    const std::optional<FilaLeida>& fila = *leida;
    ValorAux = fila ? textoDe(db, fila->aux) : QString();
    return conTema(Clave, fila ? textoDe(db, fila->valor) : QStringLiteral(" "));
}

QString leer(const TablaConfig& t, const QString& Clave, QString& ValorAux, const QString& Grupo,
             bool* fallida = nullptr)
{
    DB_Dll& db = t.db;
    QString sentencia = sentenciaCfg(t.tabla, Clave, Grupo, t.filtraGrupo);

    // Each step's failure goes to the common box: Ignore goes on with the next step, Retry
    // repeats the step where the table allows it, any other answer closes the recordset and
    // returns an empty text.
    ado::Recordset rs;
    QString resultado;
    const Reporter reporter = [&](const ErrorInfo& e) {
        if (fallida)
            *fallida = true;
        const qint16 r = InformarError(e, kBotonesError, t.rutina);
        // Retry repeats only where the table allows it.
        return r == ui::vbRetry && !t.reintentar ? int(ui::vbAbort) : int(r);
    };
    const bool completo = runSteps(
        {
            pasoDe([&] { db.AbrirRecordset(sentencia, rs); }),
            pasoDe([&] {
                resultado =
                    rs.BOF() ? QStringLiteral(" ") : textoDe(db, rs.Fields("Valor").Value());
            }),
            pasoDe([&] {
                ValorAux = rs.BOF() ? QString() : textoDe(db, rs.Fields("ValorAux").Value());
            }),
        },
        reporter);
    if (!completo) {
        db.CierraRecordset(rs);
        return QString();
    }
    db.CierraRecordset(rs);
    return conTema(Clave, resultado);
}

bool grabar(const TablaConfig& t, const QString& Clave, const QVariant& Valor,
            const QString& ValorAux, bool PoliticaNegocio, const QString& Grupo, bool Recortar,
            bool Borrar)
{
    DB_Dll& db = t.db;
    // Matched by the key as it is stored (trimmed): a key passed with leading blanks still finds
    // its row instead of adding a second one that the primary key refuses.
    QString sentencia = QStringLiteral("SELECT * FROM ") + t.tabla +
                        QStringLiteral(" with(nolock)  WHERE CLAVE = ") +
                        literal(lang::Trim(Clave));
    if (t.filtraGrupo && !esGrupoDatos(Grupo))
        sentencia += QStringLiteral(" AND GRUPO = ") + literal(Grupo);

    // Every step runs whatever happened to the one before it; a failure is passed over, and
    // the row is then not reported written.
    bool escrita = true;
    const auto paso = [&escrita](const std::function<void()>& trabajo) {
        core::paso(
            [&escrita](const ErrorInfo& e) {
                escrita = false;
                return reporterSilencioso(QStringLiteral("GrabaDfg"))(e);
            },
            trabajo);
    };

    ado::Recordset rs;
    bool encontrada = false;
    paso([&] {
        db.AbrirRecordset(sentencia, rs, &db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
    });
    paso([&] { encontrada = !rs.BOF(); });
    if (Borrar) {
        if (encontrada)
            paso([&] { rs.Delete(); });
        db.CierraRecordset(rs);
        return escrita;
    }
    paso([&] {
        if (!encontrada)
            rs.AddNew();
    });
    const auto valorDe = [&](const QString& texto) { return Recortar ? lang::Trim(texto) : texto; };
    paso([&] { rs.Fields("Grupo").setValue(db.funciones().SinNulo(Grupo)); });
    paso([&] { rs.Fields("Clave").setValue(lang::Trim(Clave).toUpper()); });
    paso([&] { rs.Fields("Valor").setValue(valorDe(textoDe(db, Valor))); });
    paso([&] { rs.Fields("PoliticaNegocio").setValue(PoliticaNegocio); });
    if (!ValorAux.isEmpty())
        paso([&] {
            rs.Fields("valoraux")
                .setValue(t.recortaAuxSiempre ? lang::Trim(ValorAux) : valorDe(ValorAux));
        });
    paso([&] { rs.Update(); });
    db.CierraRecordset(rs);
    return escrita;
}

TablaConfig tablaPrincipal()
{
    return {gDB(), sesion().gTablaConfig, true, false, false, QStringLiteral("Cfg")};
}

TablaConfig tablaEstadisticas()
{
    return {gDBEstadisticas(), kTablaConfigPorDefecto, false, true, true, QStringLiteral("CfgDM")};
}
} // namespace

QString sentenciaCfg(const QString& tabla, const QString& Clave, const QString& Grupo,
                     bool porGrupo)
{
    const QString clave = lang::Trim(Clave);
    QString sentencia = QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla +
                        QStringLiteral(" with(nolock)  WHERE CLAVE = ") + literal(clave);
    if (porGrupo && !esGrupoDatos(Grupo))
        sentencia += QStringLiteral(" AND GRUPO =") + literal(Grupo);
    if (clave.compare(QStringLiteral("[FECHA HASTA]"), Qt::CaseInsensitive) == 0 ||
        clave.compare(QStringLiteral("[FECHA DESDE]"), Qt::CaseInsensitive) == 0)
        sentencia = sentencia.toUpper();
    return sentencia;
}

QString tablaCfg()
{
    Sesion& s = sesion();
    if (lang::Trim(s.gTablaConfig).isEmpty())
        s.gTablaConfig = kTablaConfigPorDefecto;
    return s.gTablaConfig;
}

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo)
{
    if (!gDB().gOpenFlag)
        return QString();
    tablaCfg();
    if (std::optional<QString> valor = cfgDeUnaVez(Clave, ValorAux, Grupo))
        return *valor;
    return leer(tablaPrincipal(), Clave, ValorAux, Grupo);
}

std::optional<QString> CfgLeida(const QString& Clave)
{
    if (!gDB().gOpenFlag)
        return std::nullopt;
    Sesion& s = sesion();
    if (lang::Trim(s.gTablaConfig).isEmpty())
        s.gTablaConfig = kTablaConfigPorDefecto;
    QString aux;
    if (std::optional<QString> valor = cfgDeUnaVez(Clave, aux, kGrupoDatos))
        return valor;
    bool fallida = false;
    const QString valor = leer(tablaPrincipal(), Clave, aux, kGrupoDatos, &fallida);
    if (fallida)
        return std::nullopt;
    return valor;
}

bool GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux,
              bool PoliticaNegocio, const QString& Grupo, bool Recortar, bool Borrar)
{
    // What was read at once no longer holds: the next read reads the table again.
    lecturaUnica().leida = false;
    return grabar(tablaPrincipal(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar,
                  Borrar);
}

QString CfgDM(const QString& Clave, QString& ValorAux)
{
    return leer(tablaEstadisticas(), Clave, ValorAux, QString());
}

QString CfgDM(const QString& Clave)
{
    QString descartado;
    return CfgDM(Clave, descartado);
}

ConfiguracionDeUnaLectura::ConfiguracionDeUnaLectura()
{
    ++lecturaUnica().ambitos;
}

ConfiguracionDeUnaLectura::~ConfiguracionDeUnaLectura()
{
    LecturaUnica& l = lecturaUnica();
    if (--l.ambitos == 0)
        l = LecturaUnica{};
}

void GrabaCfgDM(const QString& Clave, const QVariant& Valor, const QString& ValorAux,
                bool PoliticaNegocio, const QString& Grupo, bool Recortar)
{
    grabar(tablaEstadisticas(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, false);
}

} // namespace core
