// The look-up list's keystroke search as an index: the first row, in list order, whose value
// (trimmed, any case) starts with the typed text, found without walking the rows. A list of a
// hundred thousand articles answers each keystroke in a few comparisons.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace lookup
{

class IndicePrefijos
{
  public:
    IndicePrefijos() = default;
    // The column's values in list order.
    explicit IndicePrefijos(const std::vector<QString>& valores);

    // The first row (0-based, list order) whose value, trimmed, starts with `texto` (trimmed)
    // without regard to case; -1 when none. An empty text gives the first row.
    int primera(QStringView texto) const;

  private:
    // The values trimmed and case-folded, sorted (ties by row), and the row of each: the values
    // that start with a text are one run of them.
    std::vector<QString> claves_;
    std::vector<int> filas_;
    // The smallest row over runs of claves_, as a tree over the positions: leaves at
    // [n, 2n), each inner node i the smaller of 2i and 2i + 1.
    std::vector<int> menor_;

    int menorEntre(size_t desde, size_t hasta) const; // over positions [desde, hasta)
};

} // namespace lookup
