// The scan recogniser: a table of key runs, each key with its event's time, and what their Enter
// is: a scan and its code, or what a person typed.
#include "packing/station/modelo/reconocedor_escaneo.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace reconocedor_test
{

using estacion::ReconocedorEscaneo;

// Keys typed from `desde` ms, `paso` ms apart ("|" ends the run as a key that types nothing).
struct Tramo {
    const char* teclas;
    quint64 desde;
    quint64 paso;
};

struct Caso {
    const char* nombre;
    std::vector<Tramo> tramos;
    quint64 enter;      // the Enter's time
    const char* campo;  // the focused field's text at the Enter
    const char* codigo; // the scan's code; nullptr: no scan
    int desde = 0;      // the place of its first key
    bool rapido = false;
};

const Caso kCasos[] = {
    {"a scanner's code", {{"D25", 1000, 8}}, 1024, "D25", "D25", 0, true},
    {"a scanner's junk", {{"X1", 1000, 5}}, 1010, "", "X1", 0, true},
    {"a code typed by a person", {{"D25", 1000, 180}}, 1540, "D25", "D25", 0, false},
    {"a product typed by a person", {{"LOMO", 1000, 180}}, 1720, "LOMO", nullptr},
    {"junk typed by a person", {{"X1", 1000, 180}}, 1360, "X1", nullptr},
    {"a scan after a person's keys",
     {{"LO", 1000, 200}, {"D4", 1700, 6}},
     1712,
     "LOD4",
     "D4",
     2,
     true},
    {"the keys the last 30 ms apart", {{"X12", 1000, 30}}, 1090, "", "X12", 0, true},
    {"the keys 31 ms apart", {{"X12", 1000, 31}}, 1093, "", nullptr},
    {"a scanner's keys, a late Enter", {{"X12", 1000, 5}}, 1500, "", nullptr},
    {"one quick key and Enter", {{"5", 1000, 5}}, 1005, "5", nullptr},
    {"times unknown, junk", {{"X12", 0, 0}}, 0, "", nullptr},
    {"times unknown, a code", {{"d12", 0, 0}}, 0, "d12", "d12", 0, false},
    {"times going back", {{"X12", 1000, 0}}, 990, "", nullptr},
    {"a code after the weight shown", {{"D25", 1000, 7}}, 1021, "27,4D25", "D25", 0, true},
    {"the field holds the code", {{"7", 1000, 180}}, 1300, "D7", "D7", 0, false},
    {"nothing typed", {}, 1000, "D7", nullptr},
    {"a key that types nothing ends the run", {{"X|1", 1000, 5}}, 1015, "1", nullptr},
    {"blanks around a code", {{" D9 ", 1000, 5}}, 1020, "", "D9", 0, true},
};

TEST(ReconocedorEscaneo, TellsAScanFromWhatAPersonTypes)
{
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        ReconocedorEscaneo r;
        for (const Tramo& t : caso.tramos) {
            quint64 ms = t.desde;
            for (const char* c = t.teclas; *c; ++c, ms += t.paso) {
                if (*c == '|')
                    r.otraTecla();
                else
                    r.caracter(ms, QChar(*c));
            }
        }
        const auto e = r.enter(caso.enter, QString::fromLatin1(caso.campo));
        if (!caso.codigo) {
            EXPECT_FALSE(e.has_value()) << e->codigo.toStdString();
            continue;
        }
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->codigo, QString::fromLatin1(caso.codigo));
        EXPECT_EQ(e->desde, caso.desde);
        EXPECT_EQ(e->rapido, caso.rapido);
        // The Enter ends the run.
        EXPECT_EQ(r.caracteres(), 0);
    }
}

TEST(ReconocedorEscaneo, ABurstIsTheSecondKeyOnAtAScannersSpeed)
{
    ReconocedorEscaneo r;
    r.caracter(1000, u'D');
    EXPECT_FALSE(r.rafaga());
    r.caracter(1006, u'2');
    EXPECT_TRUE(r.rafaga());
    r.caracter(1400, u'5');
    EXPECT_FALSE(r.rafaga());
    // A run longer than the recogniser keeps holds its last keys, their places counted anew.
    ReconocedorEscaneo largo;
    int lugar = 0;
    for (int i = 0; i < ReconocedorEscaneo::kMaximoCaracteres + 5; ++i)
        lugar = largo.caracter(1000 + quint64(i) * 5, u'X');
    EXPECT_EQ(lugar, ReconocedorEscaneo::kMaximoCaracteres - 1);
    const auto e = largo.enter(1000 + quint64(ReconocedorEscaneo::kMaximoCaracteres + 5) * 5, {});
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->codigo.size(), ReconocedorEscaneo::kMaximoCaracteres);
}

} // namespace reconocedor_test
