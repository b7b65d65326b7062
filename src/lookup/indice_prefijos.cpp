// The keystroke search's index: sorted folded values and a tree of the smallest row.
#include "lookup/indice_prefijos.h"

#include <algorithm>
#include <numeric>

namespace lookup
{
namespace
{

// The value trimmed and case-folded character by character, as a comparison without regard to
// case folds each one (a fold that turned one character into two, "ß" into "ss", would find
// rows the walk does not). Plain ASCII, the usual code or description, goes by a table.
QString plegado(QStringView valor)
{
    valor = valor.trimmed();
    QString out(valor.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const char16_t* v = valor.utf16();
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const char16_t c = v[i];
        if (c < 0x80) {
            o[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < valor.size() &&
                   QChar::isLowSurrogate(v[i + 1])) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, v[i + 1]));
            o[i] = QChar::highSurrogate(folded);
            o[++i] = QChar::lowSurrogate(folded);
        } else {
            o[i] = char16_t(QChar::toCaseFolded(char32_t(c)));
        }
    }
    return out;
}

} // namespace

IndicePrefijos::IndicePrefijos(const std::vector<QString>& valores)
{
    const size_t n = valores.size();
    std::vector<QString> plegados(n);
    for (size_t i = 0; i < n; ++i)
        plegados[i] = plegado(valores[i]);
    std::vector<int> orden(n);
    std::iota(orden.begin(), orden.end(), 0);
    // A list that comes in the column's order (sorted by it, or by the statement's ORDER BY)
    // needs no sorting.
    if (!std::is_sorted(plegados.begin(), plegados.end()))
        std::stable_sort(orden.begin(), orden.end(),
                         [&](int a, int b) { return plegados[size_t(a)] < plegados[size_t(b)]; });
    claves_.reserve(n);
    filas_.reserve(n);
    for (int fila : orden) {
        claves_.push_back(std::move(plegados[size_t(fila)]));
        filas_.push_back(fila);
    }
    menor_.assign(2 * n, 0);
    std::copy(filas_.begin(), filas_.end(), menor_.begin() + std::ptrdiff_t(n));
    for (size_t i = n; i-- > 1;)
        menor_[i] = std::min(menor_[2 * i], menor_[2 * i + 1]);
}

int IndicePrefijos::menorEntre(size_t desde, size_t hasta) const
{
    int menor = -1;
    const auto tomar = [&](size_t i) {
        if (menor < 0 || menor_[i] < menor)
            menor = menor_[i];
    };
    for (desde += claves_.size(), hasta += claves_.size(); desde < hasta; desde /= 2, hasta /= 2) {
        if (desde & 1)
            tomar(desde++);
        if (hasta & 1)
            tomar(--hasta);
    }
    return menor;
}

int IndicePrefijos::primera(QStringView texto) const
{
    const QString buscado = plegado(texto);
    const auto desde = std::lower_bound(claves_.begin(), claves_.end(), buscado);
    const auto hasta = std::partition_point(
        desde, claves_.end(), [&](const QString& clave) { return clave.startsWith(buscado); });
    if (desde == hasta)
        return -1;
    return menorEntre(size_t(desde - claves_.begin()), size_t(hasta - claves_.begin()));
}

} // namespace lookup
