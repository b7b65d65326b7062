// The Oracle rewriting of SQL Server statements and the Oracle script runner. The rewriting is
// textual: it matches fixed texts without regard to case and knows nothing of SQL syntax beyond
// them. Each step is one named function; ORACLE_Dicc applies them in order.
#include "core/datos/oracle.h"

#include "core/datos/texto_sql.h"
#include "core/utilidades/funciones.h"
#include "platform/lang/lang.h"

#include <QCoreApplication>
#include <QStringList>

namespace core
{

namespace
{

const QString kFuente = QStringLiteral("DB_Dll");
const QString kMascaraFecha = QStringLiteral("DD/MM/YYYY");

bool esTexto(const QString& texto, const QString& palabra)
{
    return texto.compare(palabra, Qt::CaseInsensitive) == 0;
}

// A text of fewer than two words is a single name, not a statement.
bool esNombreSuelto(const QString& texto)
{
    return Funciones().ContarPalabras(texto) < 2;
}

QString nombreSuelto(const QString& texto)
{
    return esTexto(texto, QStringLiteral("LEN")) ? QStringLiteral("LENGTH") : texto;
}

// The first TOP of a statement: "top " as a word, after a blank, a line break or "(". A "top"
// inside a longer word (a column named "Laptop ") is not it.
qsizetype posicionTop(const QString& s)
{
    const QString top = QStringLiteral("top ");
    for (qsizetype i = s.indexOf(top, 0, Qt::CaseInsensitive); i >= 0;
         i = s.indexOf(top, i + 1, Qt::CaseInsensitive)) {
        if (i > 0 && (s[i - 1].isSpace() || s[i - 1] == QLatin1Char('(')))
            return i;
    }
    return -1;
}

// The text from the first `marca` to the end, "" without one.
QString desde(const QString& s, const QString& marca)
{
    const qsizetype i = s.indexOf(marca, 0, Qt::CaseInsensitive);
    return i < 0 ? QString("") : s.mid(i);
}

// TOP n becomes a ROWNUM condition after the statement's own WHERE clause and before its GROUP
// BY or ORDER BY part.
QString limiteFilas(QString s)
{
    const qsizetype top = posicionTop(s);
    if (top < 0)
        return s;
    const QString cabeza = s.left(top);
    const QString resto = lang::Trim(s.mid(top + 3));
    const qsizetype blanco = resto.indexOf(QLatin1Char(' '));
    const QString n = blanco < 0 ? resto : resto.left(blanco);
    QString cuerpo = blanco < 0 ? QString("") : resto.mid(blanco + 1);

    const QString agrupamiento = desde(s, QStringLiteral(" GROUP BY "));
    const QString orden =
        agrupamiento.isEmpty() ? desde(s, QStringLiteral("ORDER BY ")) : QString("");
    for (const QString& parte : {agrupamiento, orden})
        if (!parte.isEmpty())
            cuerpo = reemplazarSinCaso(cuerpo, lang::Trim(parte), QStringLiteral(" "));

    const QString condicion =
        (contiene(s, QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ")
                                                : QStringLiteral(" WHERE ROWNUM <= ")) +
        n;
    const QString blancoSolo = QStringLiteral(" ");
    return cabeza + blancoSolo + cuerpo + blancoSolo + condicion + blancoSolo + agrupamiento +
           blancoSolo + orden;
}

// LEN after a blank, with up to four blanks before its parenthesis.
QString longitud(QString s)
{
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = reemplazarSinCaso(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    return s;
}

QString nombresEntreCorchetes(QString s)
{
    s.replace(QLatin1Char('['), QLatin1Char('"'));
    s.replace(QLatin1Char(']'), QLatin1Char('"'));
    return s;
}

// Quoted dates become TO_DATE calls with the date mask. The literals are paired on the text as
// it comes; a literal that already stood inside TO_DATE with the mask comes out as it was.
// Only texts that strictly read as dates count, so quoted codes and names stay literals.
QString literalesFecha(QString s)
{
    QString copia = s;
    for (qsizetype abre = s.indexOf(QLatin1Char('\'')); abre >= 0;) {
        const qsizetype cierra = s.indexOf(QLatin1Char('\''), abre + 1);
        if (cierra < 0)
            throw ErrorArgumento(kFuente);
        const QString contenido = s.mid(abre + 1, cierra - abre - 1);
        if (const auto fecha = lang::parseDate(contenido)) {
            copia =
                reemplazarSinCaso(copia, QLatin1Char('\'') + contenido + QLatin1Char('\''),
                                  QStringLiteral("TO_DATE('") +
                                      lang::Format(fecha->date(), QStringLiteral("dd/mm/yyyy")) +
                                      QStringLiteral("','") + kMascaraFecha + QStringLiteral("')"));
        }
        abre = s.indexOf(QLatin1Char('\''), cierra + 1);
    }
    const QString doble = QStringLiteral("TO_DATE(TO_DATE(");
    while (contiene(copia, doble)) {
        copia = reemplazarSinCaso(copia, doble, QStringLiteral("TO_DATE("));
        copia = reemplazarSinCaso(copia, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"),
                                  QStringLiteral("'DD/MM/YYYY')"));
    }
    return copia;
}

QString posicionEnTexto(QString s)
{
    return reemplazarSinCaso(s, QStringLiteral("Charindex"), QStringLiteral("InStr"));
}

QString conversiones(QString s)
{
    const QString t =
        reemplazarSinCaso(s, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    return reemplazarSinCaso(t, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
}

// Oracle stores an empty text as NULL: an equality with '' after the WHERE becomes IS NULL.
// What stands before the first WHERE (a join condition) is left alone.
QString comparacionesVacias(QString s)
{
    const qsizetype where = s.indexOf(QStringLiteral("WHERE "), 0, Qt::CaseInsensitive);
    if (where < 0)
        return s;
    QString cola = s.mid(where);
    cola = reemplazarSinCaso(cola, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    cola = reemplazarSinCaso(cola, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
    return s.left(where) + cola;
}

// Style 103 of a conversion to text: a "103" whose nearest "(" before it closes "TO_CHAR("
// becomes the date mask.
QString estiloFecha103(QString s)
{
    const QString estilo = QStringLiteral("103");
    const QString toChar = QStringLiteral("TO_CHAR(");
    for (qsizetype p = s.indexOf(estilo); p >= 0; p = s.indexOf(estilo, p + 3)) {
        const qsizetype parentesis = s.lastIndexOf(QLatin1Char('('), p);
        if (parentesis >= toChar.size() - 1 &&
            esTexto(s.mid(parentesis - (toChar.size() - 1), toChar.size()), toChar))
            s.replace(p, estilo.size(), QLatin1Char('\'') + kMascaraFecha + QLatin1Char('\''));
    }
    return s;
}

QString subcadena(QString s)
{
    return reemplazarSinCaso(s, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
}

QString valorNulo(QString s)
{
    return reemplazarSinCaso(s, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
}

using Paso = QString (*)(QString);
// The rewriting steps, in the order they apply.
constexpr Paso kPasos[] = {
    limiteFilas,     longitud,     nombresEntreCorchetes, literalesFecha,
    posicionEnTexto, conversiones, comparacionesVacias,   estiloFecha103,
    subcadena,       valorNulo,
};

// ---- The script runner ----

// Statement words: any of them, anywhere in the script, starts a new statement. The order
// decides between words found at the same place.
const QStringList kPalabrasSentencia = {
    QStringLiteral("INSERT "),         QStringLiteral("DELETE "),  QStringLiteral("UPDATE "),
    QStringLiteral("CREATE "),         QStringLiteral("DROP "),    QStringLiteral("ALTER "),
    QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"),   QStringLiteral("ROLLBACK"),
    QStringLiteral("IF NOT EXIST"),    QStringLiteral("IF EXIST"), QStringLiteral("GRANT "),
};

// The provider's notice that a command produced no result set.
constexpr long kSinResultados = 265929;

qsizetype primeraPalabra(const QString& script, qsizetype desdePosicion)
{
    qsizetype primera = -1;
    for (const QString& palabra : kPalabrasSentencia) {
        const qsizetype i = script.indexOf(palabra, desdePosicion, Qt::CaseInsensitive);
        if (i >= 0 && (primera < 0 || i < primera))
            primera = i;
    }
    return primera;
}

// What only SQL Server understands goes; its transaction words become the ones the runner
// knows. Line feeds stay.
QString normalizarScript(QString s)
{
    const QString blanco = QStringLiteral(" ");
    const std::pair<const char*, const char*> reemplazos[] = {
        {"SET NOCOUNT ON", ""},
        {"SET NOCOUNT OFF", ""},
        {" GO ", " "},
        {"\r\nGO ", " "},
        {"\r\nGO\r\n", " "},
        {"\r", " "},
        {"BEGIN TRANSACTION", "SET TRANSACTION"},
        {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"},
        {"COMMIT TRANS", "COMMIT"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"ROLLBACK TRANS", "ROLLBACK"},
    };
    for (const auto& [buscado, reemplazo] : reemplazos)
        s = reemplazarSinCaso(s, QLatin1String(buscado), QLatin1String(reemplazo));
    return s;
}

} // namespace

bool esConexionOracle(const QString& textoConexion)
{
    // Asked before every statement, of the same connection's text: the answer is kept for that
    // text (held here, so that its storage is never another text's while kept).
    thread_local QString ultimo;
    thread_local bool esOracle = false;
    if (!textoConexion.isSharedWith(ultimo) || textoConexion.isNull()) {
        esOracle = contiene(textoConexion, QStringLiteral("ORACLE"));
        ultimo = textoConexion;
    }
    return esOracle;
}

QString ORACLE_Dicc(const QString& Valor, const QString& gConnString)
{
    if (!esConexionOracle(gConnString))
        return Valor;
    if (esNombreSuelto(Valor))
        return nombreSuelto(Valor);
    QString s = Valor;
    for (const Paso paso : kPasos)
        s = paso(s);
    return s;
}

QString AdaptaSqlOracle(const QString& texto, const QString& gConnStringPrincipal)
{
    if (!esConexionOracle(gConnStringPrincipal))
        return texto;
    if (esNombreSuelto(texto))
        return nombreSuelto(texto);
    const qsizetype top = posicionTop(texto);
    if (top < 0)
        return texto;
    const QString resto = texto.mid(top + 3);
    const qsizetype asterisco = resto.indexOf(QLatin1Char('*'));
    if (asterisco < 0)
        throw ErrorArgumento(QCoreApplication::applicationName());
    return texto.left(top) + QStringLiteral(" * ") + resto.mid(asterisco + 1) +
           QStringLiteral(" WHERE ROWNUM <= ") + resto.left(asterisco);
}

QString DescartaSentenciaNoOracle(QString& sentencia)
{
    if (contiene(sentencia, QStringLiteral("SET NOCOUNT")) ||
        contiene(sentencia, QStringLiteral("IF NOT EXIST")))
        sentencia = QString("");
    return sentencia;
}

QString EjecutaScriptOracle(QString& script, qint32& total, ConexionScript& cnn,
                            const QString& gConnString)
{
    script = normalizarScript(script);
    for (qsizetype inicio = primeraPalabra(script, 0); inicio >= 0;
         inicio = primeraPalabra(script, 0)) {
        // Until it has run, the statement stays at the head of the caller's script, so that a
        // failure leaves the failing statement and the rest for a second run.
        script = script.mid(inicio);
        const qsizetype fin = primeraPalabra(script, 1);
        const QString sentencia = lang::Trim(fin < 0 ? script : script.left(fin));
        // A script written with CR LF leaves a line feed at the end of each piece.
        const QString palabra = sentencia.trimmed();
        if (esTexto(palabra, QStringLiteral("SET TRANSACTION"))) {
            cnn.BeginTrans();
        } else if (esTexto(palabra, QStringLiteral("COMMIT"))) {
            cnn.CommitTrans();
        } else if (esTexto(palabra, QStringLiteral("ROLLBACK"))) {
            cnn.RollbackTrans();
        } else {
            // A guarded statement ("IF NOT EXISTS (...) INSERT ...") loses its guard here: the
            // test is dropped and the statement after it runs unconditionally.
            QString oracle = ORACLE_Dicc(sentencia, gConnString);
            DescartaSentenciaNoOracle(oracle);
            if (!lang::Trim(oracle).isEmpty()) {
                const long afectadas = cnn.Execute(oracle);
                if (afectadas > 0) // a negative count is "none given", not rows
                    total += qint32(afectadas);
            }
        }
        script = fin < 0 ? QString("") : script.mid(fin);
    }
    ado::Errors& errores = cnn.Errors();
    if (errores.Count() == 1 && errores.Item(0).Number == kSinResultados)
        errores.Clear();
    return QString("");
}

} // namespace core
