// The staging writers' one transaction.
#include "packing/station/modelo/lote_entero.h"

#include "core/datos/db_dll.h"
#include "core/sentencias/guarda_transaccion.h"
#include "packing/station/modelo/station_sql.h"
#include "platform/ado/connection.h"

namespace estacion
{

namespace
{

// The statement with its values written in as SQL literals, as the station writes them.
QString conLiterales(const SentenciaLote& s)
{
    QString texto;
    qsizetype valor = 0;
    for (const QChar c : s.texto) {
        if (c != u'?') {
            texto += c;
            continue;
        }
        const QVariant& v = s.valores.value(valor++);
        texto += lang::isNull(v)          ? QStringLiteral("NULL")
                 : lang::isNumberValue(v) ? numeroSql(v)
                                          : textoSql(lang::textOf(v));
    }
    return texto;
}

} // namespace

std::optional<QString> escribirLoteEntero(const QList<SentenciaLote>& lote)
{
    const bool enlazadas = core::gDB().gCnn.engine() == ado::Engine::Embedded;
    QString unaVez; // the whole batch, on a server
    if (!enlazadas) {
        unaVez = QStringLiteral("BEGIN TRANSACTION");
        for (const SentenciaLote& s : lote)
            unaVez += QStringLiteral("\r\n") + conLiterales(s);
    }
    std::optional<QString> error;
    core::EscribirEnTransaccion(core::gDB(), [&] {
        core::GuardaTransaccion guarda(core::gDB());
        if (enlazadas) {
            ejecutar(QStringLiteral("BEGIN TRANSACTION"));
            error = primerError();
            for (qsizetype i = 0; i < lote.size() && !error; ++i) {
                ejecutar(lote[i].texto, lote[i].valores);
                error = primerError();
            }
        } else {
            ejecutar(unaVez);
            error = primerError();
        }
        // The statements' first error rolls them all back; a commit refused leaves none either.
        if (!error) {
            guarda.confirmar();
            error = primerError();
        }
        if (error)
            guarda.deshacer();
        return !error;
    });
    return error;
}

} // namespace estacion
