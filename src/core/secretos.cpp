// Masking of secrets in statements and engine messages, on the statement's tokens.
#include "core/secretos.h"

#include "platform/sqlite/keyword_finder.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace core
{

namespace
{

using sqlite::Token;
using sqlite::Tokens;

const QString kOculto = QStringLiteral("'***'");

// The words of a name that mark a secret.
const char* const kPalabrasSecretas[] = {"PASS",   "PWD", "CLAVE",   "TOKEN",
                                         "SECRET", "KEY", "CONTRASE"};

QString limpio(QString nombre)
{
    nombre = nombre.trimmed();
    while (nombre.startsWith(u'@'))
        nombre.remove(0, 1);
    if (nombre.startsWith(u'[') && nombre.endsWith(u']'))
        nombre = nombre.mid(1, nombre.size() - 2);
    return nombre.toUpper();
}

bool contieneSecreto(const QString& nombreEnMayusculas)
{
    for (const char* p : kPalabrasSecretas)
        if (nombreEnMayusculas.contains(QLatin1String(p)))
            return true;
    return false;
}

// A setting's or menu entry's key column: its values name keys, not secrets.
bool esColumnaClave(const QString& nombre)
{
    return limpio(nombre) == QLatin1String("CLAVE");
}

// The value columns of a setting row.
bool esColumnaValor(const QString& nombre)
{
    const QString n = limpio(nombre);
    return n == QLatin1String("VALOR") || n == QLatin1String("VALORAUX");
}

bool esNombre(const Token& t)
{
    return t.kind == Token::Word || t.kind == Token::Name || t.kind == Token::Variable;
}

bool esLiteral(const Token& t)
{
    return t.kind == Token::Text || t.kind == Token::Number || t.kind == Token::Binary;
}

// A bare word standing as a value (SET Password=abc: the engine reads it as a column's name, but
// it is the secret as typed). Words that are the language's own stay.
bool esPalabraSuelta(const Tokens& t, int k)
{
    if (t[k].kind != Token::Word)
        return false;
    if (k + 1 < t.size() && (t[k + 1].isOp("(") || t[k + 1].isOp(".")))
        return false; // a function or the first part of a dotted name
    static const QSet<QString> propias = {"NULL", "DEFAULT", "NOT", "IS",      "CASE",  "COLLATE",
                                          "AS",   "LIKE",    "IN",  "BETWEEN", "ESCAPE"};
    return !propias.contains(t[k].upper());
}

// System procedures that take a password by position: the places (from 0) of their passwords.
QList<int> clavesPorLugar(const QString& procedimiento)
{
    const QString p = procedimiento.toLower();
    if (p == QLatin1String("sp_password"))
        return {0, 1};
    if (p == QLatin1String("sp_addlogin") || p == QLatin1String("sp_setapprole") ||
        p == QLatin1String("sp_addapprole") || p == QLatin1String("sp_approlepassword"))
        return {1};
    if (p == QLatin1String("sp_addlinkedsrvlogin"))
        return {4};
    if (p == QLatin1String("sp_change_users_login"))
        return {3};
    return {};
}

// Words that end an expression (a clause or a statement begins).
bool terminaExpresion(const Token& t)
{
    if (t.kind == Token::Operator)
        return t.isOp(",") || t.isOp(";");
    if (t.kind != Token::Word)
        return false;
    static const QSet<QString> palabras = {
        "WHERE",  "AND",      "OR",     "FROM",    "SET",    "ORDER",    "GROUP", "HAVING",
        "VALUES", "SELECT",   "UNION",  "ON",      "WHEN",   "THEN",     "ELSE",  "END",
        "UPDATE", "INSERT",   "DELETE", "DECLARE", "EXEC",   "EXECUTE",  "IF",    "BEGIN",
        "COMMIT", "ROLLBACK", "INTO",   "OUTPUT",  "JOIN",   "INNER",    "LEFT",  "RIGHT",
        "WHILE",  "RETURN",   "PRINT",  "GO",      "EXCEPT", "INTERSECT"};
    return palabras.contains(t.upper());
}

bool esComparacion(const Tokens& t, int i)
{
    const Token& k = t[i];
    if (k.kind == Token::Operator)
        return k.isOp("=") || k.isOp("<>") || k.isOp("!=") || k.isOp("<") || k.isOp(">") ||
               k.isOp("<=") || k.isOp(">=");
    return k.kind == Token::Word && (k.upper() == QLatin1String("LIKE"));
}

class Enmascarador
{
  public:
    explicit Enmascarador(const Tokens& t) : t_(t) {}

    // The indexes of the literal tokens to mask.
    QList<int> ocultos()
    {
        asignacionesYComparaciones();
        inserciones();
        ajustes();
        procedimientos();
        textosConClave();
        QList<int> lista(ocultos_.begin(), ocultos_.end());
        std::sort(lista.begin(), lista.end());
        return lista;
    }

  private:
    // Every literal of the expression that starts at `desde`: up to the next comma, closing
    // parenthesis or clause word at its own depth.
    void ocultarExpresion(int desde)
    {
        int profundidad = 0;
        for (int k = desde; k < t_.size(); ++k) {
            const Token& tk = t_[k];
            if (tk.isOp("(")) {
                ++profundidad;
            } else if (tk.isOp(")")) {
                if (--profundidad < 0)
                    return;
            } else if (profundidad == 0 && terminaExpresion(tk)) {
                return;
            } else if (esLiteral(tk) || (profundidad == 0 && esPalabraSuelta(t_, k))) {
                ocultos_.insert(k);
            }
        }
    }

    // The literals of the expression that ends just before `hasta` (a comparison written value
    // first: 'x' = Password).
    void ocultarExpresionAntes(int hasta)
    {
        int profundidad = 0;
        for (int k = hasta - 1; k >= 0; --k) {
            const Token& tk = t_[k];
            if (tk.isOp(")")) {
                ++profundidad;
            } else if (tk.isOp("(")) {
                if (--profundidad < 0)
                    return;
            } else if (profundidad == 0 && (terminaExpresion(tk) || esComparacion(t_, k))) {
                return;
            } else if (esLiteral(tk)) {
                ocultos_.insert(k);
            }
        }
    }

    // The name that ends at `i` (the last part of a dotted name), if `i` is a name.
    QString nombreEn(int i) const
    {
        if (i < 0 || i >= t_.size() || !esNombre(t_[i]))
            return QString();
        return t_[i].text;
    }

    // After a name: a comparison, NOT LIKE, IN ( … ), or a variable's declared type and "=".
    // Returns the index where the value begins, or -1.
    int valorTrasNombre(int i) const
    {
        int k = i + 1;
        if (k < t_.size() && t_[i].kind == Token::Variable) {
            // DECLARE @clave varchar(20) = 'x': the type stands between the name and "=".
            int j = k;
            while (j < t_.size() && t_[j].kind == Token::Word && !terminaExpresion(t_[j]) &&
                   t_[j].upper() != QLatin1String("LIKE") && t_[j].upper() != QLatin1String("IN"))
                ++j;
            if (j < t_.size() && t_[j].isOp("(") && j > k) {
                int profundidad = 0;
                for (; j < t_.size(); ++j) {
                    if (t_[j].isOp("("))
                        ++profundidad;
                    else if (t_[j].isOp(")") && --profundidad == 0) {
                        ++j;
                        break;
                    }
                }
            }
            if (j < t_.size() && t_[j].isOp("="))
                return j + 1;
        }
        if (k < t_.size() && t_[k].kind == Token::Word && t_[k].upper() == QLatin1String("NOT"))
            ++k;
        if (k >= t_.size())
            return -1;
        if (esComparacion(t_, k))
            return k + 1;
        if (t_[k].kind == Token::Word && t_[k].upper() == QLatin1String("IN"))
            return k + 1;
        return -1;
    }

    void asignacionesYComparaciones()
    {
        for (int i = 0; i < t_.size(); ++i) {
            const QString nombre = nombreEn(i);
            if (!nombre.isEmpty() && nombreSecreto(nombre) &&
                !(i + 1 < t_.size() && t_[i + 1].isOp("."))) {
                const int valor = valorTrasNombre(i);
                if (valor >= 0) {
                    if (valor < t_.size() && t_[valor].isOp("("))
                        ocultarLista(valor); // IN ( … )
                    else
                        ocultarExpresion(valor);
                }
            }
            // 'x' = Password, 'x' = T.Password
            if (esComparacion(t_, i) && i + 1 < t_.size()) {
                int n = i + 1;
                while (n + 2 < t_.size() && esNombre(t_[n]) && t_[n + 1].isOp("."))
                    n += 2;
                if (nombreSecreto(nombreEn(n)))
                    ocultarExpresionAntes(i);
            }
        }
    }

    // Every literal inside the parenthesised list that opens at `apertura`.
    void ocultarLista(int apertura)
    {
        int profundidad = 0;
        for (int k = apertura; k < t_.size(); ++k) {
            if (t_[k].isOp("("))
                ++profundidad;
            else if (t_[k].isOp(")") && --profundidad == 0)
                return;
            else if (esLiteral(t_[k]))
                ocultos_.insert(k);
        }
    }

    // The elements of a list that starts after `desde`: each element's first and last token
    // index, up to the closing parenthesis at depth 0 (or a clause word when `hastaClausula`).
    QList<std::pair<int, int>> elementos(int desde, bool hastaClausula, int* fin = nullptr) const
    {
        QList<std::pair<int, int>> lista;
        int profundidad = 0;
        int primero = desde;
        int k = desde;
        for (; k < t_.size(); ++k) {
            const Token& tk = t_[k];
            if (tk.isOp("(")) {
                ++profundidad;
                continue;
            }
            if (tk.isOp(")")) {
                if (profundidad == 0)
                    break;
                --profundidad;
                continue;
            }
            if (profundidad != 0)
                continue;
            if (tk.isOp(",")) {
                lista.append({primero, k - 1});
                primero = k + 1;
                continue;
            }
            if (hastaClausula && (tk.isOp(";") || (tk.kind == Token::Word && terminaExpresion(tk) &&
                                                   tk.upper() != QLatin1String("SELECT"))))
                break;
        }
        lista.append({primero, k - 1});
        if (fin)
            *fin = k;
        return lista;
    }

    void ocultarTramo(int desde, int hasta)
    {
        for (int k = desde; k <= hasta && k < t_.size(); ++k)
            if (esLiteral(t_[k]))
                ocultos_.insert(k);
    }

    // The values of the columns named at place `n` of `columnas`; all of them without a list.
    void ocultarPorLugar(const QStringList& columnas, bool conLista,
                         const QList<std::pair<int, int>>& valores)
    {
        for (int n = 0; n < valores.size(); ++n) {
            const bool secreto = !conLista || n >= columnas.size() || nombreSecreto(columnas[n]);
            if (secreto)
                ocultarTramo(valores[n].first, valores[n].second);
            else if (n < columnas.size() && esColumnaValor(columnas[n]))
                valoresDeAjuste_.append(valores[n]);
            else if (n < columnas.size() && esColumnaClave(columnas[n]))
                clavesDeAjuste_.append(valores[n]);
        }
    }

    // INSERT [INTO] T [(columns)] VALUES (…), (…) | SELECT …
    void inserciones()
    {
        for (int i = 0; i < t_.size(); ++i) {
            if (t_[i].kind != Token::Word || t_[i].upper() != QLatin1String("INSERT"))
                continue;
            int k = i + 1;
            if (k < t_.size() && t_[k].kind == Token::Word &&
                t_[k].upper() == QLatin1String("INTO"))
                ++k;
            // The table's (possibly dotted) name.
            while (k < t_.size() && (esNombre(t_[k]) || t_[k].isOp(".")) &&
                   t_[k].upper() != QLatin1String("VALUES") &&
                   t_[k].upper() != QLatin1String("SELECT"))
                ++k;
            QStringList columnas;
            bool conLista = false;
            if (k < t_.size() && t_[k].isOp("(")) {
                int fin = k;
                for (const auto& [a, b] : elementos(k + 1, false, &fin))
                    columnas.append(b >= a ? t_[b].text : QString());
                conLista = true;
                k = fin + 1;
            }
            if (k >= t_.size())
                continue;
            if (t_[k].kind == Token::Word && t_[k].upper() == QLatin1String("VALUES")) {
                ++k;
                while (k < t_.size() && t_[k].isOp("(")) {
                    int fin = k;
                    ocultarPorLugar(columnas, conLista, elementos(k + 1, false, &fin));
                    k = fin + 1;
                    if (k < t_.size() && t_[k].isOp(","))
                        ++k;
                    else
                        break;
                }
            } else if (t_[k].kind == Token::Word && t_[k].upper() == QLatin1String("SELECT")) {
                int desde = k + 1;
                if (desde < t_.size() && t_[desde].kind == Token::Word &&
                    (t_[desde].upper() == QLatin1String("DISTINCT") ||
                     t_[desde].upper() == QLatin1String("TOP")))
                    desde += t_[desde].upper() == QLatin1String("TOP") ? 2 : 1;
                ocultarPorLugar(columnas, conLista, elementos(desde, true));
            } else {
                // EXEC or a form not read: every literal up to the statement's end.
                for (int j = k; j < t_.size() && !t_[j].isOp(";"); ++j)
                    if (esLiteral(t_[j]))
                        ocultos_.insert(j);
            }
        }
    }

    // A setting row whose key names a secret: its VALOR and VALORAUX.
    void ajustes()
    {
        bool claveSecreta = false;
        const auto claveEnTramo = [&](int a, int b) {
            for (int k = a; k <= b && k < t_.size(); ++k)
                if (t_[k].kind == Token::Text && contieneSecreto(t_[k].text.toUpper()))
                    claveSecreta = true;
        };
        for (const auto& [a, b] : clavesDeAjuste_)
            claveEnTramo(a, b);
        // CLAVE = 'x', CLAVE LIKE 'x', CLAVE IN ('x', 'y')
        for (int i = 0; i < t_.size(); ++i) {
            if (!esNombre(t_[i]) || !esColumnaClave(t_[i].text))
                continue;
            const int valor = valorTrasNombre(i);
            if (valor < 0)
                continue;
            if (valor < t_.size() && t_[valor].isOp("(")) {
                int fin = valor;
                for (const auto& [a, b] : elementos(valor + 1, false, &fin))
                    claveEnTramo(a, b);
            } else {
                int fin = valor;
                while (fin < t_.size() && !terminaExpresion(t_[fin]) && !t_[fin].isOp(")"))
                    ++fin;
                claveEnTramo(valor, fin - 1);
            }
        }
        if (!claveSecreta)
            return;
        for (const auto& [a, b] : valoresDeAjuste_)
            ocultarTramo(a, b);
        for (int i = 0; i < t_.size(); ++i) {
            if (esNombre(t_[i]) && esColumnaValor(t_[i].text)) {
                const int valor = valorTrasNombre(i);
                if (valor >= 0)
                    ocultarExpresion(valor);
            }
        }
    }

    // EXEC proc 'a', 'b': the arguments given by place to a system procedure's password, and
    // every one given to a procedure whose own name names a secret (sp_CambiarClave).
    void procedimientos()
    {
        for (int i = 0; i + 1 < t_.size(); ++i) {
            if (t_[i].kind != Token::Word || (t_[i].upper() != QLatin1String("EXEC") &&
                                              t_[i].upper() != QLatin1String("EXECUTE")))
                continue;
            int k = i + 1;
            // @resultado = proc …
            if (k + 1 < t_.size() && t_[k].kind == Token::Variable && t_[k + 1].isOp("="))
                k += 2;
            // The procedure's (possibly dotted) name: its last part counts.
            QString nombre;
            while (k < t_.size() && (esNombre(t_[k]) || t_[k].isOp("."))) {
                if (esNombre(t_[k]))
                    nombre = t_[k].text;
                ++k;
            }
            if (nombre.isEmpty())
                continue;
            const QList<int> lugares = clavesPorLugar(nombre);
            const bool todo = lugares.isEmpty() && nombreSecreto(nombre);
            if (lugares.isEmpty() && !todo)
                continue;
            const QList<std::pair<int, int>> argumentos = elementos(k, true);
            for (int n = 0; n < argumentos.size(); ++n) {
                const auto [a, b] = argumentos[n];
                // A named argument is masked by its own name (or kept).
                if (a + 1 <= b && t_[a].kind == Token::Variable && t_[a + 1].isOp("="))
                    continue;
                if (todo || lugares.contains(n)) {
                    for (int j = a; j <= b && j < t_.size(); ++j)
                        if (esLiteral(t_[j]) || esPalabraSuelta(t_, j))
                            ocultos_.insert(j);
                }
            }
        }
    }

    // A text that carries a connection's password ("Server=x;Pwd=y;").
    void textosConClave()
    {
        static const QRegularExpression re(
            R"((?:^|[;\s])(?:pwd|password|pass|clave|contrase\w*|token|secret|key)\s*=)",
            QRegularExpression::CaseInsensitiveOption);
        for (int k = 0; k < t_.size(); ++k)
            if (t_[k].kind == Token::Text && re.match(t_[k].text).hasMatch())
                ocultos_.insert(k);
    }

    const Tokens& t_;
    QSet<int> ocultos_;
    QList<std::pair<int, int>> valoresDeAjuste_; // VALOR, VALORAUX given by place
    QList<std::pair<int, int>> clavesDeAjuste_;  // CLAVE given by place
};

// A statement the tokenizer cannot read: every quoted text (up to its end, or the statement's)
// and every number standing alone.
QString ocultarTodo(const QString& sentencia)
{
    QString salida;
    salida.reserve(sentencia.size());
    for (qsizetype i = 0; i < sentencia.size();) {
        const QChar c = sentencia[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= sentencia.size())
                    break;
                if (sentencia[j] == u'\'') {
                    if (j + 1 < sentencia.size() && sentencia[j + 1] == u'\'') {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            salida += kOculto;
            i = j + 1;
            continue;
        }
        const bool numeroSolo =
            c.isDigit() && (i == 0 || !(sentencia[i - 1].isLetterOrNumber() ||
                                        sentencia[i - 1] == u'_' || sentencia[i - 1] == u'@'));
        if (numeroSolo) {
            qsizetype j = i;
            while (j < sentencia.size() && (sentencia[j].isLetterOrNumber() ||
                                            sentencia[j] == u'.' || sentencia[j] == u'_'))
                ++j;
            salida += QStringLiteral("***");
            i = j;
            continue;
        }
        salida += c;
        ++i;
    }
    return salida;
}

// Where a masked token ends in the statement: a binary constant as written (0x…), others as
// the tokenizer reads them.
int finDeValor(const QString& sentencia, const Token& tk)
{
    if (tk.kind != Token::Binary)
        return sqlite::literalEnd(sentencia, tk);
    int j = tk.position + 2;
    while (j < sentencia.size() && (sentencia[j].isLetterOrNumber() || sentencia[j] == u'_'))
        ++j;
    return j;
}

// The values the statement gives to secrets, as texts, for finding them in a message.
QStringList valoresSecretos(const QString& sentencia)
{
    QStringList valores;
    const Tokens t = sqlite::tokenizeOrEmpty(sentencia);
    if (t.isEmpty())
        return valores;
    Enmascarador e(t);
    for (int k : e.ocultos()) {
        const QString v =
            t[k].kind == Token::Binary
                ? sentencia.mid(t[k].position, finDeValor(sentencia, t[k]) - t[k].position)
                : t[k].text;
        if (v.size() >= 2)
            valores.append(v);
    }
    // Longer values first, so that one holding another is masked whole.
    std::sort(valores.begin(), valores.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return valores;
}

} // namespace

bool nombreSecreto(const QString& nombre)
{
    const QString n = limpio(nombre);
    if (n.isEmpty() || n == QLatin1String("CLAVE"))
        return nombre.trimmed().startsWith(u'@') && !n.isEmpty(); // @clave is a secret
    return contieneSecreto(n);
}

QString ocultarSecretos(const QString& sentencia)
{
    if (sentencia.trimmed().isEmpty())
        return sentencia;
    const Tokens t = sqlite::tokenizeOrEmpty(sentencia);
    if (t.isEmpty())
        return ocultarTodo(sentencia);
    const QList<int> ocultos = Enmascarador(t).ocultos();
    QString salida = sentencia;
    for (qsizetype k = ocultos.size() - 1; k >= 0; --k) {
        const Token& tk = t[ocultos[k]];
        const int desde = tk.position;
        const int hasta = finDeValor(sentencia, tk);
        salida.replace(desde, hasta - desde,
                       tk.kind == Token::Text ? kOculto : QStringLiteral("***"));
    }
    return salida;
}

QString ocultarValoresDeSentencia(const QString& texto, const QString& sentencia)
{
    QString salida = texto;
    if (!sentencia.isEmpty() && !texto.isEmpty()) {
        for (const QString& valor : valoresSecretos(sentencia))
            salida.replace(valor, QStringLiteral("***"));
    }
    return salida;
}

QString ocultarSecretosMensaje(const QString& mensaje, const QString& sentencia)
{
    QString salida = ocultarValoresDeSentencia(mensaje, sentencia);
    // A connection's password written into the message.
    static const QRegularExpression clave(
        R"(((?:^|[;\s{])(?:pwd|password|contrase\w*)\s*=\s*)(\{[^}]*\}|[^;\s'"]*))",
        QRegularExpression::CaseInsensitiveOption);
    salida.replace(clave, QStringLiteral("\\1***"));
    // Quoted fragments: kept when they name an object, masked otherwise (a value).
    static const QRegularExpression citado(R"((['"])((?:(?!\1).)*)(\1|$))");
    static const QSet<QString> nombran = {
        "NAME",      "OBJECT",      "COLUMN",  "TABLE",       "CONSTRAINT", "INDEX",     "DATABASE",
        "PROCEDURE", "FUNCTION",    "VIEW",    "SCHEMA",      "TYPE",       "LOGIN",     "USER",
        "FILE",      "SERVER",      "TRIGGER", "STATISTICS",  "DEFAULT",    "PARAMETER", "VARIABLE",
        "CURSOR",    "FILEGROUP",   "SYNONYM", "OBJETO",      "COLUMNA",    "TABLA",     "VISTA",
        "ARCHIVO",   "BASE",        "DATOS",   "RESTRICCIÓN", "ÍNDICE",     "USUARIO",   "INICIO",
        "SESIÓN",    "CONSTRAINT:", "FIELD"};
    QString resultado;
    qsizetype desde = 0;
    auto it = citado.globalMatch(salida);
    while (it.hasNext()) {
        const auto m = it.next();
        resultado += salida.mid(desde, m.capturedStart() - desde);
        // The word before the quote.
        const QString antes = salida.left(m.capturedStart()).trimmed();
        const qsizetype espacio = antes.lastIndexOf(QRegularExpression(R"([\s(,])"));
        const QString palabra = antes.mid(espacio + 1).toUpper();
        if (nombran.contains(palabra) || m.captured(2) == QLatin1String("***"))
            resultado += m.captured(0);
        else
            resultado += m.captured(1) + QStringLiteral("***") + m.captured(3);
        desde = m.capturedEnd();
    }
    resultado += salida.mid(desde);
    // "The duplicate key value is (…)".
    static const QRegularExpression valorEs(R"((value is \()([^)]*)(\)))",
                                            QRegularExpression::CaseInsensitiveOption);
    resultado.replace(valorEs, QStringLiteral("\\1***\\3"));
    return resultado;
}

} // namespace core
