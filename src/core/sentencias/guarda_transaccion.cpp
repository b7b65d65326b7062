// The transaction guard: the commit and the rollback through the connection, and the rollback of
// a transaction left open when the routine holding the guard leaves.
#include "core/sentencias/guarda_transaccion.h"

#include "core/datos/db_dll.h"

namespace core
{

GuardaTransaccion::GuardaTransaccion(DB_Dll& db) : db_(db), previas_(abiertas()) {}

GuardaTransaccion::~GuardaTransaccion()
{
    if (abiertas() <= previas_)
        return;
    ado::Errors& lista = db_.gCnn.Errors();
    QList<ado::Error> errores;
    for (int i = 0; i < lista.Count(); ++i)
        errores.append(lista.Item(i));
    deshacer();
    lista.Clear();
    for (const ado::Error& e : errores)
        lista.Add(e);
}

int GuardaTransaccion::abiertas() const
{
    ado::Connection& cnn = db_.gCnn;
    return cnn.State() == ado::adStateOpen ? cnn.transactionCount() : 0;
}

void GuardaTransaccion::confirmar()
{
    db_.TerminarTransaccion(true);
}

void GuardaTransaccion::deshacer()
{
    // A transaction already ended (a lost link, a deadlock victim) needs no call.
    if (vigente())
        db_.TerminarTransaccion(false);
}

} // namespace core
