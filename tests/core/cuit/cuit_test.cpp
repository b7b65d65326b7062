// The tax ID's check digit and the CUIT document types, on a real TA_TIPODOCUMENTO.
#include "core/suite_fixture.h"

#include "core/cuit/cuit.h"

using namespace core;
using suitetest::BaseSuite;

namespace
{

class Cuit : public BaseSuite
{
  protected:
    void SetUp() override
    {
        BaseSuite::SetUp();
        ejecutar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  80', 'C.U.I.T.')");
        ejecutar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  86', ' c.u.i.l ')");
        ejecutar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  96', 'DNI')");
    }
};

// 20-12345678-6: 2·5 + 0·4 + 1·3 + 2·2 + 3·7 + 4·6 + 5·5 + 6·4 + 7·3 + 8·2 = 148, and 148 + 6
// is 14 × 11.
TEST_F(Cuit, CheckDigitOfCuitTypes)
{
    struct Caso {
        const char* cuit;
        const char* tipo;
        bool valido;
    } casos[] = {
        {"20123456786", "80", true},
        {"20-12345678-6", "80", true},   // separators removed
        {"20/12345678/6", "80", true},   //
        {"20.12345678.6", "80", true},   //
        {" 20 12345678 6 ", "80", true}, //
        {"20123456787", "80", false},    // wrong check digit
        {"20-12345678-7", "86", false},  // a CUIL spelling counts too
        {"2012345678", "80", false},     // ten digits
        {"0000000000", "80", false},     // ten digits whose sum is 0
        {"", "80", false},               // nothing
        {"20123456786X", "80", true},    // a trailing letter takes no weight, length 12
        {"201234567860", "80", false},   // twelve digits: a CUIT has eleven
        {"2012345678600", "80", false},  // thirteen digits
        {"20123456786000", "80", false}, // fourteen characters
        {"ABCDEFGHIJK", "80", false},    // eleven characters, no digit: the sum is 0
        {"2012345670X", "80", false},    // ten digits and a letter, though they sum to 132
        {"00000000000", "80", false},    // eleven zeros sum to 0
        {"00-00000000-0", "80", false},  //
        {"00000000000", "96", true},     // not a CUIT type: not checked
        {"20123456787", "96", true},     // not a CUIT type: anything goes
        {"abc", "96", true},             //
        {"20123456787", "77", true},     // a type that does not exist
        {"20123456787", "  80", false},  // the code as stored, right-aligned
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaCuit(c.cuit, c.tipo), c.valido) << c.cuit << " / " << c.tipo;
    EXPECT_TRUE(vistos().isEmpty());
}

TEST_F(Cuit, DocumentTypeSpellings)
{
    struct Caso {
        const char* descripcion;
        bool cuitOCuil;
        bool cuit;
    } casos[] = {
        {"CUIT", true, true},        {"CUIT.", true, true},    {"C.U.I.T", true, true},
        {"c.u.i.t.", true, true},    {"  Cuit  ", true, true}, {"CUIL", true, false},
        {"CUIL.", true, false},      {"C.U.I.L", true, false}, {" c.u.i.l. ", true, false},
        {"C.U.I.T.-", false, false}, {"DNI", false, false},    {"", false, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(esDescripcionCuit(c.descripcion, true), c.cuitOCuil) << c.descripcion;
        EXPECT_EQ(esDescripcionCuit(c.descripcion, false), c.cuit) << c.descripcion;
    }
    EXPECT_TRUE(EsTipoDocCuit("86"));
    EXPECT_TRUE(EsTipoDocCuit("80"));
    EXPECT_FALSE(EsTipoDocCuit("96"));
    EXPECT_FALSE(EsTipoDocCuit("77"));
}

TEST_F(Cuit, CodeOfTheCuitType)
{
    EXPECT_EQ(CodigoTipoDocCuit(), "80");
    ejecutar("DELETE FROM TA_TIPODOCUMENTO WHERE Descripcion = 'C.U.I.T.'");
    EXPECT_EQ(CodigoTipoDocCuit(), ""); // only a CUIL type is left
}

} // namespace
