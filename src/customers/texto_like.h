// Typed text inside a LIKE pattern as a literal: its wildcards and the escape character "!"
// escaped, for a pattern written with ESCAPE '!'.
#pragma once

#include <QString>

namespace customers
{

inline QString escaparLike(const QString& texto)
{
    QString patron;
    for (const QChar c : texto) {
        if (c == u'!' || c == u'%' || c == u'_' || c == u'[')
            patron += u'!';
        patron += c;
    }
    return patron;
}

} // namespace customers
