// The scan recogniser: a table of key runs, each key with its event's time, fed as the program's
// listener feeds it (a key that does not follow the run at a scanner's speed ends it by a pause
// first), and what the runs were once ended: scans and their codes, or a person's keys.
#include "packing/station/modelo/reconocedor_escaneo.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace reconocedor_test
{

using estacion::ReconocedorEscaneo;
using Fin = ReconocedorEscaneo::Fin;

// Keys typed from `desde` ms, `paso` ms apart.
struct Tramo {
    const char* teclas;
    quint64 desde;
    quint64 paso;
};

struct Caso {
    const char* nombre;
    std::vector<Tramo> tramos;
    // The run's end: an end key (Enter, Tab) at this time, or 0 for a pause after the last key.
    quint64 fin;
    // The scans heard, in order; a person's keys ("=" and their text) in between.
    QStringList oido;
};

const Caso kCasos[] = {
    {"a scanner's code and its Enter", {{"D25", 1000, 8}}, 1024, {"D25"}},
    {"a scanner's code with no end key", {{"D25", 1000, 8}}, 0, {"D25"}},
    {"a scanner's junk and its Enter", {{"X1", 1000, 5}}, 1010, {"X1"}},
    {"a scanner's junk with no end key", {{"XZ-9", 1000, 5}}, 0, {"XZ-9"}},
    {"a person's quick burst with no end key", {{"ab", 1000, 10}}, 0, {"=ab"}},
    {"a code typed by a person", {{"D25", 1000, 180}}, 1540, {"=D", "=2", "=5"}},
    {"a scan after a person's keys",
     {{"LO", 1000, 200}, {"D4", 1700, 6}},
     1712,
     {"=L", "=O", "D4"}},
    {"the keys the last 30 ms apart", {{"X12", 1000, 30}}, 1090, {"X12"}},
    {"the keys 31 ms apart", {{"X12", 1000, 31}}, 1093, {"=X", "=1", "=2"}},
    {"a scanner's junk, a late end key", {{"X12", 1000, 5}}, 1500, {"=X12"}},
    {"a scanner's code, a late end key", {{"D12", 1000, 5}}, 1500, {"D12"}},
    {"one quick key and Enter", {{"5", 1000, 5}}, 1005, {"=5"}},
    {"a weight typed quickly", {{"12", 1000, 5}}, 1010, {"=12"}},
    {"a weight with decimals typed quickly", {{"25,5", 1000, 5}}, 1020, {"=25,5"}},
    {"a weight typed quickly, no Enter", {{"12,5", 1000, 5}}, 0, {"=12,5"}},
    {"times going back", {{"X12", 1000, 0}}, 990, {"=X", "=1", "=2"}},
    {"blanks around a code", {{" D9 ", 1000, 5}}, 1020, {"D9"}},
    {"two scans one after the other", {{"D1", 1000, 5}, {"C7", 1400, 5}}, 1410, {"D1", "C7"}},
};

TEST(ReconocedorEscaneo, TellsAScanFromWhatAPersonTypes)
{
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        ReconocedorEscaneo r;
        QStringList oido;
        const auto terminar = [&](Fin fin) {
            const QString texto = r.texto();
            if (const auto codigo = r.terminar(fin))
                oido << *codigo;
            else
                for (const QChar c : texto)
                    oido << QStringLiteral("=") + c;
        };
        QStringList pasos;
        for (const Tramo& t : caso.tramos) {
            quint64 ms = t.desde;
            for (const char* c = t.teclas; *c; ++c, ms += t.paso) {
                if (r.retiene() && !r.sigue(ms))
                    terminar(Fin::Pausa);
                r.caracter(ms, QChar(*c));
            }
        }
        if (caso.fin != 0 && r.retiene() && !r.sigue(caso.fin))
            terminar(Fin::Pausa);
        terminar(caso.fin != 0 ? Fin::Tecla : Fin::Pausa);
        // A person's keys that made no run were heard one by one; those of a run, together.
        QStringList esperado;
        for (const QString& o : caso.oido)
            if (o.startsWith(u'=') && o.size() > 2)
                for (const QChar c : o.mid(1))
                    esperado << QStringLiteral("=") + c;
            else
                esperado << o;
        EXPECT_EQ(oido, esperado);
        EXPECT_FALSE(r.retiene());
    }
}

TEST(ReconocedorEscaneo, ALongRunKeepsItsLastKeys)
{
    ReconocedorEscaneo largo;
    for (int i = 0; i < ReconocedorEscaneo::kMaximoCaracteres + 5; ++i)
        largo.caracter(1000 + quint64(i) * 5, i < 5 ? u'Y' : u'X');
    EXPECT_EQ(largo.caracteres(), ReconocedorEscaneo::kMaximoCaracteres);
    const auto codigo = largo.terminar(Fin::Tecla);
    ASSERT_TRUE(codigo.has_value());
    EXPECT_EQ(*codigo, QString(ReconocedorEscaneo::kMaximoCaracteres, u'X'));
}

// A code typed at a person's speed into the station and its Enter: what was typed, else what the
// field holds, when it reads as a piece code.
TEST(ReconocedorEscaneo, ACodeTypedAtAPersonsSpeedIsAScanWhenItReadsAsAPieceCode)
{
    const struct {
        const char* tecleado;
        const char* campo;
        const char* codigo; // nullptr: none
    } casos[] = {
        {"D25", "27,4D25", "D25"}, {"d12", "d12", "d12"}, {"7", "D7", "D7"},
        {"LOMO", "LOMO", nullptr}, {"X1", "X1", nullptr}, {"", "D7", "D7"},
        {"12", "12", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        const auto codigo =
            estacion::codigoTecleado(QString::fromLatin1(c.tecleado), QString::fromLatin1(c.campo));
        if (!c.codigo)
            EXPECT_FALSE(codigo.has_value());
        else
            EXPECT_EQ(codigo.value_or(QString()), QString::fromLatin1(c.codigo));
    }
}

} // namespace reconocedor_test
