// The grid tests' embedded database "planta": its connection text and the rows of a statement
// read straight from it, to set a page against.
#pragma once

#include "core/db_dll_fixture.h"
#include "platform/ado/recordset.h"

#include <QStringList>

namespace plantatest
{

inline QString texto()
{
    return "PROVIDER=SQLOLEDB;Server=" + dbdlltest::servidorEmbebido() +
           ";Database =planta;UId=sa;Pwd=;";
}

// The first column of the statement's rows, as text.
inline QStringList firstColumn(ado::Connection& cn, const QString& sql)
{
    ado::Recordset rs;
    rs.Open(sql, &cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    QStringList out;
    for (; !rs.EOF_(); rs.MoveNext())
        out << rs.Fields(0).Value().toString();
    return out;
}

} // namespace plantatest
