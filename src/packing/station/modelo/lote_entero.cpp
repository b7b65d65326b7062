// The staging writers' one transaction.
#include "packing/station/modelo/lote_entero.h"

#include "packing/station/modelo/station_sql.h"

namespace estacion
{

QString conLiterales(const QString& sentencia, const QVariantList& valores)
{
    QString texto;
    qsizetype valor = 0;
    // Only the statement's own text is walked, so a "?" inside a value already written in is never
    // taken for a mark. Every "?" of the statement counts as one, even between quotes.
    for (const QChar c : sentencia) {
        if (c != u'?') {
            texto += c;
            continue;
        }
        // Past the end of the list, value() gives an invalid QVariant instead of failing; values
        // beyond the last mark are ignored.
        const QVariant& v = valores.value(valor++);
        texto += lang::isNull(v)          ? QStringLiteral("NULL")
                 : lang::isNumberValue(v) ? numeroSql(v)
                                          : textoSql(lang::textOf(v));
    }
    return texto;
}

std::optional<core::Falla> escribirLoteEntero(core::PuertoDatos& puerto,
                                              const QList<SentenciaLote>& lote,
                                              const QString& rutina)
{
    EnTransaccion t(puerto, rutina);
    if (puerto.motor() == ado::Engine::Embedded) {
        if (!t.empezar())
            return t.falla();
        // The first statement that fails ends the loop, and those after it are not sent.
        for (const SentenciaLote& s : lote)
            if (!t.paso([&] { return puerto.ejecutar(s.texto, s.valores); }))
                return t.falla();
    } else {
        // The opening statement and all the writes form a single text handed to empezar, so only
        // the commit shared by both branches remains.
        QString unaVez = QStringLiteral("BEGIN TRANSACTION");
        for (const SentenciaLote& s : lote)
            unaVez += QStringLiteral("\r\n") + conLiterales(s.texto, s.valores);
        if (!t.empezar(unaVez))
            return t.falla();
    }
    // The statements' first error rolls them all back; a commit refused leaves none either.
    if (!t.confirmar())
        return t.falla();
    return std::nullopt;
}

} // namespace estacion
