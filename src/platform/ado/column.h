// A column of a result.
#pragma once

#include <QString>

namespace ado
{

// A column of a result: its name and its declared type as the table declares it ("varchar(20)"),
// empty for an expression.
struct Column {
    QString name;
    QString declaredType;
};

} // namespace ado
