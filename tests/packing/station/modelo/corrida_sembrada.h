// The seeded runs of the station's random operators: which seed a run takes (its own, or one
// named in the environment to run alone, printing every step) and how it reports: a failure
// with its seed, the way to replay it and its last steps.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace estaciontest
{

struct CorridaSembrada {
    quint32 semilla = 0;
    int pasos = 0;
    bool mostrarPasos = false; // a seed named in the environment prints its steps
};

// The run of a parameterised test: seed `base + parametro` for `pasos` steps; or, when the
// environment names a seed in `<prefijo>_SEMILLA` (its steps in `<prefijo>_PASOS`), that seed
// alone on parameter 0 and nothing on the others.
inline std::optional<CorridaSembrada> corridaSembrada(const char* prefijo, quint32 base,
                                                      int parametro, int pasos)
{
    const QByteArray semilla = qgetenv((QByteArray(prefijo) + "_SEMILLA").constData());
    if (semilla.isEmpty())
        return CorridaSembrada{base + quint32(parametro), pasos, false};
    if (parametro != 0)
        return std::nullopt;
    const QByteArray dados = qgetenv((QByteArray(prefijo) + "_PASOS").constData());
    return CorridaSembrada{semilla.toUInt(), dados.isEmpty() ? pasos : dados.toInt(), true};
}

// A run's outcome reported: its summary recorded (and printed with its steps when asked), and
// a broken invariant failing the test with the seed, how to replay it and its last 40 steps.
inline void informarCorrida(const CorridaSembrada& corrida, bool bien, const QString& falla,
                            const QStringList& registro, const QString& resumen,
                            const char* prefijo, const char* filtro)
{
    ::testing::Test::RecordProperty("resumen", resumen.toStdString());
    if (corrida.mostrarPasos) {
        for (const QString& p : registro)
            std::printf("%s\n", qPrintable(p));
        std::printf("%s\n", qPrintable(resumen));
    }
    EXPECT_TRUE(bien)
        << "seed " << corrida.semilla << ", " << falla.toStdString() << "\nto replay: " << prefijo
        << "_SEMILLA=" << corrida.semilla << " " << prefijo << "_PASOS=" << registro.size()
        << " test_packing --gtest_filter='" << filtro << "'\n"
        << registro.mid(std::max(0, int(registro.size()) - 40)).join(u'\n').toStdString();
}

} // namespace estaciontest
