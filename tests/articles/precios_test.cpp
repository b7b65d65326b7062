// The article's price arithmetic: price from cost and margin, margin from a typed price, VAT in and
// out, the rounding to four decimals and to the configured decimals, and the enabled VAT rates.
#include "articles/precios.h"
#include "articulos_fixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{

using articulos::Currency;
using namespace articulostest;

Currency c(const char* texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

struct CasoPrecio {
    const char* costo;
    const char* margen;
    const char* tasa;
    bool iva;
    const char* precio;
};

TEST(PrecioDesdeMargen, TableOfCases)
{
    const CasoPrecio casos[] = {
        {"100", "30", "21", true, "157.3"}, // 130 × 1.21 = 157.29999999999998
        {"100", "30", "21", false, "130"},      {"10", "33.3333", "21", false, "13.3333"},
        {"0.0003", "50", "0", false, "0.0005"}, // 0.00015 → 0.0002 (half to even), + 0.0003
        {"0.0001", "50", "0", false, "0.0001"}, // 0.00005 → 0 (half to even)
        {"80", "25", "10.5", true, "110.5"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.costo);
        EXPECT_EQ(articulos::precioDesdeMargen(c(k.costo), c(k.margen), c(k.tasa), k.iva),
                  c(k.precio));
    }
}

struct CasoMargen {
    const char* costo;
    const char* precio;
    const char* tasa;
    bool iva;
    const char* neto;
    const char* margen;
};

class MargenDesdePrecio : public BaseArticulos
{
};

TEST_F(MargenDesdePrecio, TableOfCasesWithTwoConfiguredDecimals)
{
    const CasoMargen casos[] = {
        {"100", "181.5", "21", true, "150", "50"},
        {"100", "150", "21", false, "150", "50"},
        {"3", "4", "0", false, "4", "33.33"},              // 33.3333 re-rounded to two decimals
        {"3", "5", "0", false, "5", "66.67"},              // 66.6667
        {"100", "100.125", "0", false, "100.125", "0.12"}, // 0.125: half to even
        {"0", "50", "21", false, "50", "0"},               // no cost: no margin
        {"100", "90", "0", false, "90", "-10"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.precio);
        EXPECT_EQ(articulos::precioNeto(c(k.precio), c(k.tasa), k.iva), c(k.neto));
        EXPECT_EQ(articulos::margenDesdePrecio(c(k.costo), c(k.precio), c(k.tasa), k.iva),
                  c(k.margen));
    }
}

TEST(AplicaIva, OnlyForANonExemptArticleWhosePricesIncludeVat)
{
    EXPECT_TRUE(articulos::aplicaIva(false, true, false, QStringLiteral("Precio")));
    EXPECT_FALSE(articulos::aplicaIva(true, true, true, QStringLiteral("Precio2")));
    EXPECT_FALSE(articulos::aplicaIva(false, false, false, QStringLiteral("Precio")));
    EXPECT_FALSE(articulos::aplicaIva(false, false, true, QStringLiteral("Precio2")));
    // A class-2 price field has "2" as its sixth character.
    EXPECT_TRUE(articulos::aplicaIva(false, false, true, QStringLiteral("Clase2")));
}

class EsAlicuotaIva : public BaseArticulos
{
};

TEST_F(EsAlicuotaIva, MatchesAnyConfiguredRateAtFourDecimals)
{
    config(QStringLiteral("PIVA"), QStringLiteral("21"));
    config(QStringLiteral("PIVADIF"), QStringLiteral("10.5"));
    config(QStringLiteral("PIVADIF2"), QStringLiteral("10,7"));
    EXPECT_TRUE(articulos::EsAlicuotaIva(21.0f));
    EXPECT_TRUE(articulos::EsAlicuotaIva(10.5f));
    EXPECT_FALSE(articulos::EsAlicuotaIva(10.49f));
    EXPECT_TRUE(articulos::EsAlicuotaIva(10.7f)); // held as 10.6999998
    EXPECT_FALSE(articulos::EsAlicuotaIva(27.0f));
    // A missing key reads as one blank, an amount of 0.
    EXPECT_TRUE(articulos::EsAlicuotaIva(0.0f));
}

// ---- Through the window's fields ----

class CalcularPrecioVentana : public BaseVentana
{
  protected:
    void SetUp() override
    {
        BaseVentana::SetUp();
        config(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("SI"));
        abrir();
    }
    void poner(const char* df, const char* texto) { box(df)->setText(QString::fromUtf8(texto)); }
    void validar(const char* df) { frm->CampoValida(box(df)); }
};

TEST_F(CalcularPrecioVentana, WorkedExampleMarginThenTypedPrice)
{
    poner("Costo", "100");
    poner("Utl_P1", "30");
    poner("TasaIVA", "21");
    validar("Utl_P1");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("157,30"));
    EXPECT_EQ(frm->PrecioAnterior, c("157.3"));

    poner("Precio", "181,50");
    validar("Precio");
    EXPECT_EQ(box("Utl_P1")->text(), QStringLiteral("50"));
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("181,50"));

    // Exempt: no VAT added or removed.
    frm->ChkFields[0]->setChecked(true);
    poner("Utl_P1", "30");
    validar("Utl_P1");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("130,00"));
    poner("Precio", "150");
    validar("Precio");
    EXPECT_EQ(box("Utl_P1")->text(), QStringLiteral("50"));
}

TEST_F(CalcularPrecioVentana, EdgeCasesLeaveTheBoxesAsTheRulesSay)
{
    // A zero margin: leaving the margin or changing the cost leaves the price alone.
    poner("Costo", "100");
    poner("Utl_P1", "0");
    poner("Precio", "99");
    validar("Utl_P1");
    validar("Costo");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("99"));

    // A VAT box reading zero uses PIVA and keeps its text.
    poner("TasaIVA", "");
    poner("Utl_P1", "30");
    validar("Utl_P1");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("157,30"));
    EXPECT_EQ(box("TasaIVA")->text(), QString());

    // A changed cost recomputes the price, never the margin.
    poner("Costo", "200");
    validar("Costo");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("314,60"));
    EXPECT_EQ(box("Utl_P1")->text(), QStringLiteral("30"));
    EXPECT_EQ(frm->CostoAnterior, c("200"));

    // A net price at or below cost, or no cost: the margin shows "0".
    for (const char* precio : {"242", "100"}) {
        poner("Precio", precio);
        validar("Precio");
        EXPECT_EQ(box("Utl_P1")->text(), QStringLiteral("0")) << precio;
    }
    poner("Costo", "0");
    validar("Costo");
    poner("Precio", "500");
    validar("Precio");
    EXPECT_EQ(box("Utl_P1")->text(), QStringLiteral("0"));
}

TEST_F(CalcularPrecioVentana, ConfirmingTheSameCostTwiceRecomputesOnceAndASaveStopsIt)
{
    poner("Costo", "100");
    poner("Utl_P1", "30");
    validar("Costo");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("157,30"));
    poner("Precio", "1");
    validar("Costo");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("1"));

    frm->Grabando = true;
    poner("Costo", "300");
    validar("Costo");
    EXPECT_EQ(box("Precio")->text(), QStringLiteral("1"));
}

TEST_F(CalcularPrecioVentana, FieldChecksShowOneMessageAndSetHayError)
{
    poner("Costo", "12345678901");
    testsupport::dialogs().answer(ui::vbOK, "COSTO, limite 10");
    validar("Costo");
    EXPECT_TRUE(frm->HayError);

    poner("TasaIVA", "100,5");
    testsupport::dialogs().answer(ui::vbOK, "Mayor o Igual a 0");
    validar("TasaIVA");
    EXPECT_TRUE(frm->HayError);

    poner("TasaIVA", "27");
    testsupport::dialogs().answer(ui::vbOK, "no habilitada");
    validar("TasaIVA");
    EXPECT_TRUE(frm->HayError);

    for (const char* bien : {"21", "0", ""}) {
        poner("TasaIVA", bien);
        validar("TasaIVA");
        EXPECT_FALSE(frm->HayError) << bien;
    }
}

} // namespace
