// Find-or-create of catalogue codes: the four catalogue tables, the colours and sizes kept as
// configuration rows, and the fixed letters of sex or side.
#include "articles/el_codigo.h"

#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "core/utilidades/globales.h"
#include "platform/lang/lang.h"
#include "platform/ui/dialogs.h"

#include <QChar>
#include <functional>
#include <optional>
#include <stdexcept>

namespace articulos
{
namespace
{

QString lit(const QString& texto)
{
    return core::gDB().SQLValue(texto, QStringLiteral("'"));
}

// A whole text read as a number; a text that is not one is an error.
qint64 comoNumero(const QString& texto)
{
    const auto n = lang::Currency::parse(lang::Trim(texto));
    if (!n)
        throw std::invalid_argument("not a number: " + texto.toStdString());
    return n->raw() / 10000;
}

// The greatest value of the statement's column "Maximo": nothing when no row came back, a Null
// QVariant when the greatest value is Null.
std::optional<QVariant> maximo(const QString& sentencia)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    db.AbrirRecordset(QString(sentencia), rs);
    // The open's own box has told why; this names what could not be done.
    if (rs.State() != ado::adStateOpen)
        throw core::ErrorDelSistema(core::ErrorInfo{
            5,
            QStringLiteral("No se pudo leer el código más alto del catálogo: no se puede "
                           "numerar el código nuevo."),
            QStringLiteral("ElCodigo"), std::nullopt});
    std::optional<QVariant> valor;
    if (!rs.EOF_())
        valor = rs.Fields(QStringLiteral("Maximo")).Value();
    db.CierraRecordset(rs);
    return valor;
}

// Runs an insert; a refusal left in the error list is shown once and answers false, so the
// caller hands back no code for a row that is not there.
bool insertar(const QString& sentencia)
{
    core::DB_Dll& db = core::gDB();
    db.EjecutaConsultaSQL(QString(sentencia));
    ado::Errors& errores = db.gCnn.Errors();
    if (errores.Count() > 0) {
        ui::MsgBox(errores.Item(0).Description);
        return false;
    }
    return true;
}

// The table hint of the greatest-code reads: held to the commit of the creation.
QString bloqueo()
{
    return core::conBloqueoHastaConfirmar(core::gDB());
}

// A creation: the greatest code read and the new row written in one transaction (or in the
// caller's, when one is open), so that two stations never create the same code. `crear` gives
// the code written, or "" when nothing was: everything it wrote is then undone.
QString crearEnTransaccion(const std::function<QString()>& crear)
{
    core::DB_Dll& db = core::gDB();
    if (db.gCnn.State() == ado::adStateOpen && db.gCnn.isInTransaction())
        return crear();
    QString codigo;
    core::EscribirEnTransaccion(db, [&] {
        core::GuardaTransaccion guarda(db);
        codigo.clear();
        db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        ado::Errors& errores = db.gCnn.Errors();
        if (errores.Count() > 0) {
            ui::MsgBox(errores.Item(0).Description);
            return false;
        }
        codigo = crear();
        if (codigo.isEmpty())
            return false;
        guarda.confirmar();
        if (errores.Count() > 0) {
            ui::MsgBox(errores.Item(0).Description);
            codigo.clear();
            return false;
        }
        return true;
    });
    return codigo;
}

QString candidato(const QString& tabla, const QString& columna, const QString& prefijo, bool letra)
{
    const auto m =
        maximo(QStringLiteral("SELECT MAX(") + columna + QStringLiteral(") AS Maximo FROM ") +
               tabla + bloqueo() + QStringLiteral("WHERE SUBSTRING(") + columna +
               QStringLiteral(", 1, 1) = ") + lit(prefijo));
    if (!m)
        return QString();
    QString codigo;
    if (lang::isNull(*m)) {
        if (letra)
            codigo = prefijo + QLatin1Char('1');
        else if (prefijo != QLatin1String(" "))
            codigo = prefijo + QStringLiteral("000");
        return codigo;
    }
    const QString mayor = m->toString();
    if (prefijo == QLatin1String(" "))
        codigo = QLatin1Char(' ') +
                 (core::gFunciones().ValorMoneda(mayor) + lang::Currency::fromInt(1)).toString();
    else if (lang::Val(prefijo) != 0)
        codigo = QString::number(comoNumero(mayor) + 1);
    else
        codigo = prefijo + QString::number(comoNumero(mayor.mid(1)) + 1);
    return codigo.length() > 4 ? QString() : codigo;
}

QString reformar(const QString& codigo)
{
    return codigo.left(1) +
           QStringLiteral("%1").arg(qint64(lang::Val(codigo.mid(1))), 3, 10, QLatin1Char('0'));
}

QString tablaCodigos(const QString& tabla, const QString& columna, QString& descripcion,
                     bool alinear)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    if (db.ExisteEnTablaST(tabla, descripcion, QStringLiteral("descripcion"), &rs, 8)) {
        const QString codigo = lang::textOf(rs.Fields(columna).Value());
        db.CierraRecordset(rs);
        return codigo;
    }
    db.CierraRecordset(rs);
    return crearEnTransaccion([&] {
        QString codigo = NuevoCodigoTabla(tabla, columna);
        if (codigo.isEmpty())
            return QString(); // no free code: nothing to write
        if (alinear)
            codigo = core::gFunciones().FormatoCodigo(codigo, 4);
        if (!insertar(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columna +
                      QStringLiteral(", descripcion) VALUES (") + lit(codigo) +
                      QStringLiteral(", ") + lit(descripcion) + QLatin1Char(')')))
            return QString();
        return codigo;
    });
}

// The next family code at width `w` under `padre` ("" at level 1); "" when the level is full.
QString nuevoCodigoFamilia(const QString& tabla, const QString& padre, int w)
{
    Q_ASSERT(padre.length() == w - 2); // the parent is the family one level up
    const QString largo = QStringLiteral("LEN(LTRIM(RTRIM(IdFamilia))) = ") + QString::number(w);
    QString sentencia = QStringLiteral("SELECT MAX(IdFamilia) AS Maximo FROM ") + tabla +
                        bloqueo() + QStringLiteral("WHERE ");
    if (!padre.isEmpty())
        sentencia += QStringLiteral("SUBSTRING(IdFamilia, 1, ") + QString::number(padre.length()) +
                     QStringLiteral(") = ") + lit(padre) + QStringLiteral(" AND ");
    const auto m = maximo(sentencia + largo);
    if (!m)
        return QString();
    qint64 siguiente = 1;
    if (!lang::isNull(*m)) {
        const QString mayor = lang::Trim(m->toString());
        siguiente = padre.isEmpty() ? comoNumero(mayor) + 1
                                    : qint64(lang::Val(mayor.mid(padre.length()))) + 1;
    }
    // Each level adds the suffixes 01 to 99 (level 1: the codes 01 to 99); a hundredth family
    // has no code.
    if (siguiente > 99)
        return QString();
    return padre + QStringLiteral("%1").arg(siguiente, 2, 10, QLatin1Char('0'));
}

// A family of the path at its level: the part's description and the code stored for it, empty
// when no family of that level has the description yet.
struct NivelFamilia {
    QString descripcion;
    QString codigo;
};

// The family at level `w` (code width) with the description, under any parent; "" when none.
QString familiaDelNivel(const QString& tabla, const QString& descripcion, int w)
{
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    const QString condicion = QStringLiteral("Descripcion = ") + lit(descripcion) +
                              QStringLiteral(" AND LEN(LTRIM(RTRIM(IdFamilia))) = ") +
                              QString::number(w);
    QString codigo;
    if (db.ExisteEnTablaST(tabla, descripcion, QStringLiteral("Descripcion"), &rs, 8, condicion))
        // A char column pads the code: the blanks are not part of it.
        codigo = lang::Trim(lang::textOf(rs.Fields(QStringLiteral("IdFamilia")).Value()));
    db.CierraRecordset(rs);
    return codigo;
}

QString familias(const QString& tabla, QString& descripcion)
{
    const QStringList partes =
        descripcion.split(QChar(0xFF), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    descripcion = partes.isEmpty() ? QString() : lang::Trim(partes.last());

    // Every level is looked up first (a look-up does not depend on the parent), so that a path
    // whose new family would have no parent is refused before anything is written.
    QList<NivelFamilia> niveles;
    for (int i = 0; i < partes.size(); ++i) {
        const QString parte = lang::Trim(partes[i]);
        niveles.append(
            {parte, parte.isEmpty() ? QString() : familiaDelNivel(tabla, parte, 2 * (i + 1))});
    }
    // A family's code begins with its parent's, one level up: a new family below an empty level
    // would get a code whose parent does not exist ("0001" without "00").
    for (int i = 1; i < niveles.size(); ++i) {
        const NivelFamilia& n = niveles[i];
        if (!n.descripcion.isEmpty() && n.codigo.isEmpty() &&
            niveles[i - 1].descripcion.isEmpty()) {
            ui::MsgBox(QStringLiteral("No se creó la familia \"") + n.descripcion +
                           QStringLiteral("\": el nivel ") + QString::number(i) +
                           QStringLiteral(", sobre ella, está vacío."),
                       ui::vbExclamation);
            return QString();
        }
    }

    QString padre, resultado;
    for (int i = 0; i < niveles.size(); ++i) {
        const NivelFamilia& n = niveles[i];
        if (n.descripcion.isEmpty())
            continue;
        if (!n.codigo.isEmpty()) {
            resultado = padre = n.codigo;
            continue;
        }
        const int w = 2 * (i + 1);
        const QString codigo = crearEnTransaccion([&] {
            const QString nuevo = nuevoCodigoFamilia(tabla, padre, w);
            if (nuevo.isEmpty() ||
                !insertar(QStringLiteral("INSERT INTO ") + tabla +
                          QStringLiteral(" (IdFamilia, descripcion) VALUES (") + lit(nuevo) +
                          QStringLiteral(", ") + lit(n.descripcion) + QLatin1Char(')')))
                return QString();
            return nuevo;
        });
        if (codigo.isEmpty())
            return QString();
        resultado = padre = codigo;
    }
    return resultado;
}

QString configuracion(const QString& tabla, const QString& prefijoClave, QString& descripcion)
{
    const QString valor = lang::Trim(descripcion);
    if (valor.isEmpty())
        return QString();
    core::DB_Dll& db = core::gDB();
    ado::Recordset rs;
    db.AbrirRecordset(QString(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE VALOR = ") +
                              lit(valor) + QStringLiteral(" AND CLAVE LIKE ") +
                              lit(prefijoClave + QLatin1Char('%'))),
                      rs);
    if (rs.State() != ado::adStateOpen)
        throw core::ErrorDelSistema(core::ErrorInfo{
            5, QStringLiteral("No se pudo leer la configuración (TA_CONFIGURACION)."),
            QStringLiteral("ElCodigo"), std::nullopt});
    if (!rs.EOF_()) {
        const QString codigo = lang::textOf(rs.Fields(QStringLiteral("Descripcion")).Value());
        db.CierraRecordset(rs);
        return codigo;
    }
    db.CierraRecordset(rs);
    return crearEnTransaccion([&] {
        const auto m = maximo(QStringLiteral("SELECT MAX(Descripcion) AS Maximo FROM "
                                             "TA_CONFIGURACION") +
                              bloqueo() + QStringLiteral("WHERE CLAVE LIKE ") +
                              lit(tabla + QStringLiteral("_ART_%")));
        qint64 numero = 1;
        if (m && !lang::isNull(*m))
            numero = comoNumero(m->toString().mid(1)) + 1;
        const QString codigo = core::gFunciones().FormatoCodigo(QString::number(numero), 25);
        if (!insertar(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, "
                                     "Descripcion) VALUES ('DATOS', ") +
                      lit(prefijoClave + valor) + QStringLiteral(", ") + lit(valor) +
                      QStringLiteral(", ") + lit(codigo) + QLatin1Char(')')))
            return QString();
        return codigo;
    });
}

QString sexo(const QString& descripcion)
{
    const QString d = descripcion.toUpper();
    const auto en = [&](std::initializer_list<const char*> lista) {
        for (const char* x : lista)
            if (d == QLatin1String(x))
                return true;
        return false;
    };
    if (en({"M", "MASCULINO", "MAN", "MEN"}))
        return QStringLiteral("M");
    if (en({"F", "FEMENINO", "FEMALE", ""}))
        return QStringLiteral("F");
    if (en({"D", "DERECHO", "DERECHA"}))
        return QStringLiteral("D");
    if (en({"I", "IZQUIERDO", "IZQUIERDA"}))
        return QStringLiteral("I");
    return QStringLiteral("U");
}

} // namespace

QString NuevoCodigoTabla(const QString& tabla, const QString& columna)
{
    QString prefijo = QStringLiteral(" ");
    QString codigo = candidato(tabla, columna, prefijo, false);
    for (char d = '1'; d <= '9'; ++d) {
        if (codigo.isEmpty()) {
            prefijo = QString(QLatin1Char(d));
            codigo = candidato(tabla, columna, prefijo, false);
        }
        if (!codigo.isEmpty()) {
            if (codigo.left(1) != prefijo)
                codigo.clear();
            else
                break;
        }
    }
    for (const auto& [desde, hasta] : {std::pair{'A', 'Z'}, std::pair{'a', 'z'}}) {
        for (char l = desde; l <= hasta; ++l) {
            if (codigo.isEmpty()) {
                prefijo = QString(QLatin1Char(l));
                codigo = candidato(tabla, columna, prefijo, true);
            }
            if (!codigo.isEmpty()) {
                codigo = reformar(codigo);
                break;
            }
        }
        if (!codigo.isEmpty())
            break;
    }
    return codigo;
}

QString ElCodigo(const QString& tabla, QString& descripcion)
{
    descripcion = core::gFunciones().QuitarCaracteres(descripcion, QStringLiteral("'"),
                                                      QStringLiteral("\""), QStringLiteral(","));
    if (lang::igual(tabla, "v_ta_tipoarticulo"))
        return tablaCodigos(tabla, QStringLiteral("IdTipo"), descripcion, false);
    if (lang::igual(tabla, "v_ta_rubros"))
        return tablaCodigos(tabla, QStringLiteral("IdRubro"), descripcion, true);
    if (lang::igual(tabla, "v_ta_familias"))
        return familias(tabla, descripcion);
    if (lang::igual(tabla, "v_ta_Unidad"))
        return tablaCodigos(tabla, QStringLiteral("IdUnidad"), descripcion, true);
    if (lang::igual(tabla, "Color"))
        return configuracion(tabla, QStringLiteral("COLOR_ART_"), descripcion);
    if (lang::igual(tabla, "Talle"))
        return configuracion(tabla, QStringLiteral("TALLE_ART_"), descripcion);
    if (lang::igual(tabla, "Sexo"))
        return sexo(descripcion);
    return QString();
}

} // namespace articulos
