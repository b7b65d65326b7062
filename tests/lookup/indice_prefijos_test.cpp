// The keystroke search's index gives the row a walk of the list in its order would: the first
// whose value, trimmed, starts with the typed text (trimmed), any case.
#include "lookup/indice_prefijos.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

using lookup::IndicePrefijos;

namespace
{

// The walk the index stands for.
int recorrido(const std::vector<QString>& valores, const QString& texto)
{
    const QString buscado = texto.trimmed();
    for (size_t f = 0; f < valores.size(); ++f)
        if (QStringView(valores[f]).trimmed().startsWith(buscado, Qt::CaseInsensitive))
            return int(f);
    return -1;
}

TEST(IndicePrefijos, FindsTheFirstRowInListOrderThatStartsWithTheText)
{
    // Not in sorted order: a value that sorts first lies late in the list; right-aligned codes,
    // repeated values, accents and case, empty cells.
    const std::vector<QString> valores = {
        "PAN LACTAL", "   1001", "pan francés", "Ñandú", "1001",  "",     "PAN LACTAL", "  ñoquis ",
        "Zapallo",    "ABADEJO", "abc",         "ábaco", "1001 ", "  10", "Straße",     "𐐀bc",
    };
    const IndicePrefijos indice(valores);
    const struct {
        const char* texto;
        int fila;
    } casos[] = {
        {"pan", 0},
        {"PAN F", 2},
        {"  pan lac ", 0},
        {"1001", 1},
        {"10", 1},
        {"ñ", 3},
        {"ÑO", 7},
        {"ab", 9},
        {"abc", 10},
        {"á", 11},
        {"a", 9},
        {"zz", -1},
        {"", 0},
        {"   ", 0},
        {"1001 x", -1},
        {"z", 8},
        {"PAN LACTALX", -1},
        // One character folds to one: "ß" is no "ss"; letters beyond the 16-bit range fold too.
        {"STRASS", -1},
        {"STRAß", 14},
        {"straẞe", 14},
        {"𐐨B", 15},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(indice.primera(texto), c.fila) << c.texto;
        EXPECT_EQ(recorrido(valores, texto), c.fila) << c.texto << " (the walk)";
    }
    EXPECT_EQ(IndicePrefijos(std::vector<QString>{}).primera(QString()), -1)
        << "an empty list has no first row";
}

TEST(IndicePrefijos, AgreesWithTheWalkOverManyRowsAndTexts)
{
    // A small alphabet makes long runs of shared beginnings; every beginning of every value is
    // asked for, and texts that are no value's beginning.
    QRandomGenerator azar(20261216);
    const QString letras = QStringLiteral("aAbB 1é");
    std::vector<QString> valores;
    for (int i = 0; i < 3000; ++i) {
        QString v;
        for (int n = int(azar.bounded(7)); n > 0; --n)
            v += letras[int(azar.bounded(letras.size()))];
        valores.push_back(v);
    }
    const IndicePrefijos indice(valores);
    QStringList textos{"c", "ab1ab1ab1", "\u00c9"};
    for (size_t i = 0; i < valores.size(); i += 7)
        for (int n = 0; n <= valores[i].size(); ++n)
            textos << valores[i].left(n);
    for (const QString& t : textos)
        ASSERT_EQ(indice.primera(t), recorrido(valores, t)) << t.toStdString();
}

} // namespace
