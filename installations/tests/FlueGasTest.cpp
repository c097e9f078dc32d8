/*
 * Pins down the flue gas calculations, the texts they are shown as, and the limits for typed
 * measurements. The calculations take plain numbers and fuel constants, so tables of cases cover
 * them, with optional values standing for input that is missing. The assessment gets its loss
 * through a callback, which lets the test see whether it was asked for. The limit checks act on a
 * ValidatedBox, replaced here by RecordingBox, which needs no window and keeps what was done to
 * it.
 */
#include "installations/FlueGas.h"

#include "core/util/ValidatedBox.h"
#include "testsupport/TestEnvironment.h"

namespace {

using FlueGas::FuelConstants;

class FlueGasTest : public RuvolTest {};

TEST_F(FlueGasTest, LossByBothFormsOfTheFormula) {
    struct Case {
        const char* name;
        FuelConstants fuel;
        double tA, tL, co2;
        double loss;
    };
    // Constants left out of an initializer keep their defaults. A CO2 of 0 gives 0 in the f form,
    // which would otherwise divide by it, and a b of 0 gives 0 even though the a2 part alone would
    // come to 6.7.
    const Case cases[] = {
        // O2 = 21 - 12 * 21 / 15.5 = 4.74; 160 * (0.68 / 16.26 + 0.007) = 7.81
        {"O2 form", {.co2max = 15.5, .a2 = 0.68, .b = 0.007, .f = 0}, 180, 20, 12, 7.8},
        // 0.59 * 160 / 12 = 7.87 replaces the O2 form
        {"f replaces O2 form", {.co2max = 15.5, .a2 = 0.68, .b = 0.007, .f = 0.59}, 180, 20, 12, 7.9},
        {"f without CO2", {.f = 0.59}, 180, 20, 0, 0.0},
        {"B of 0", {.co2max = 15.5, .a2 = 0.68, .b = 0, .f = 0}, 180, 20, 12, 0.0},
        // without CO2max the O2 stays 0: 160 * (0.68 / 21 + 0.007) = 6.30
        {"no CO2max", {.a2 = 0.68, .b = 0.007}, 180, 20, 12, 6.3},
        {"unknown fuel", {}, 180, 20, 12, 0.0},
    };
    // The loss is rounded to one decimal, 7.81 to 7.8 and 7.87 to 7.9; the narrow tolerance would
    // refuse an unrounded result.
    for (const Case& c : cases)
        EXPECT_NEAR(FlueGas::Abgasverlust(c.fuel, c.tA, c.tL, c.co2), c.loss, 1e-9) << c.name;
}

TEST_F(FlueGasTest, LossAndRatioTexts) {
    // A loss has one decimal and a ratio two, both with a comma, but zero is a bare "0" in either.
    EXPECT_EQ(FlueGas::VerlustText(7.3), "7,3");
    EXPECT_EQ(FlueGas::VerlustText(0.0), "0");
    EXPECT_EQ(FlueGas::ZahlText(0.8), "0,80");
    EXPECT_EQ(FlueGas::ZahlText(0.0), "0");
}

TEST_F(FlueGasTest, ExcessAirRatio) {
    struct Case {
        std::optional<double> target;
        double co2, co2max;
        std::optional<double> lambda;
    };
    // With a target the result matches target / CO2, 10 / 12.5 = 0.8; a target of 0 switches to
    // CO2max / CO2, 15 / 12.5 = 1.2. A zero divisor or CO2max gives 0, while a missing target
    // gives no value at all.
    const Case cases[] = {
        {10.0, 12.5, 15.0, 0.8}, {0.0, 12.5, 15.0, 1.2}, {0.0, 0.0, 15.0, 0.0},
        {10.0, 0.0, 15.0, 0.0},  {0.0, 12.5, 0.0, 0.0},  {std::nullopt, 12.5, 15.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> lambda = FlueGas::Luftueberschuss(c.target, c.co2, c.co2max);
        // Both optionals are read below, so a mismatch has to end the test here.
        ASSERT_EQ(lambda.has_value(), c.lambda.has_value()) << c.co2;
        if (lambda) {
            EXPECT_NEAR(*lambda, *c.lambda, 1e-9) << c.co2 << " " << c.co2max;
        }
    }
}

TEST_F(FlueGasTest, CarbonMonoxideConversion) {
    // The factor is 1.25 mg per ppm: 100 * 1.25 = 125 and 100 / 1.25 = 80.
    EXPECT_EQ(FlueGas::PpmZuMg("100"), "125,00");
    EXPECT_EQ(FlueGas::MgZuPpm("100"), "80,00");
    EXPECT_EQ(FlueGas::PpmZuMg("0"), "0");
    EXPECT_EQ(FlueGas::PpmZuMg("abc"), std::nullopt);
    EXPECT_EQ(FlueGas::MgZuPpm(""), std::nullopt);
}

// The register's loss and efficiency add up to 100; a box without a number
// computes nothing.
TEST_F(FlueGasTest, LossAndEfficiencyMakeAHundred) {
    // The input is not held to the range 0 to 100, so -2 gives 102. A remainder of zero is again
    // "0" without decimals.
    const struct {
        const char* text;
        std::optional<QString> result;
    } cases[] = {
        {"7,5", QStringLiteral("92,50")}, {"92,5", QStringLiteral("7,50")}, {"100", QStringLiteral("0")},
        {"-2", QStringLiteral("102,00")}, {"0", QStringLiteral("100,00")}, {"viel", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlueGas::RestOfHundred(QString::fromUtf8(c.text)), c.result) << c.text;
}

TEST_F(FlueGasTest, AssessmentTruthTable) {
    struct Case {
        const char* name;
        FlueGas::Observation observed;
        FlueGas::Targets targets;
        std::optional<double> loss; // nullopt: none measured (a device record without it)
        bool ok;
        bool lossAsked;
    };
    // Observations are oil, soot and CO2; targets are soot, CO2 and loss. Values equal to a target
    // pass, and a check without its target or its value is skipped. The loss is asked for whenever
    // a loss target exists, even if oil has already failed the assessment.
    const Case cases[] = {
        {"all within", {false, 1, 12.0}, {1, 10.0, 9.0}, 7.8, true, true},
        {"oil", {true, 0, 12.0}, {1, 10.0, 9.0}, 7.8, false, true},
        {"soot above target", {false, 2, 12.0}, {1, 10.0, {}}, 0, false, false},
        {"soot at target", {false, 1, 12.0}, {1, 10.0, {}}, 0, true, false},
        {"soot not checked without target", {false, 5, 12.0}, {{}, 10.0, {}}, 0, true, false},
        {"soot not checked without value", {false, {}, 12.0}, {1, 10.0, {}}, 0, true, false},
        {"CO2 below target", {false, 0, 9.9}, {1, 10.0, {}}, 0, false, false},
        {"CO2 not checked without target", {false, 0, 2.0}, {1, {}, {}}, 0, true, false},
        {"loss above limit", {false, 0, 12.0}, {1, 10.0, 7.5}, 7.8, false, true},
        {"loss at limit", {false, 0, 12.0}, {1, 10.0, 7.8}, 7.8, true, true},
        {"loss not checked without value", {false, 0, 12.0}, {1, 10.0, 7.5}, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const bool ok = FlueGas::EntsprichtBestimmungen(c.observed, c.targets, [&] {
            asked = true;
            return c.loss;
        });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(asked, c.lossAsked) << c.name;
    }
}

// A box without a window that records what the check did to it.
class RecordingBox final : public ValidatedBox {
public:
    explicit RecordingBox(QString text) : text_(std::move(text)) {}
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }
    QString tag() const override { return QString(); }
    void setBackColor(qint32 bgr) override { backColor = bgr; }
    void selectAll() override {}
    void beep() override { ++beeps; }
    void setStatusText(const QString& text) override { status = text; }
    // It stays at -1 until the check sets a colour, so a check that forgets to do so is noticed.
    qint32 backColor = -1;
    int beeps = 0;
    QString status;

private:
    QString text_;
};

TEST_F(FlueGasTest, MeasuredValueLimits) {
    EXPECT_EQ(FlueGas::MesswertGrenzen().size(), 14);
    struct Case {
        const char* column;
        const char* entry;
        bool refused;
        const char* shown;
    };
    // A number outside its limits is not refused but replaced by the nearest limit, and the box
    // stays white: 120 becomes 99,9 and -5 becomes 0,00. Surplus decimals are rounded, 180,456 to
    // 180,46. Only an entry that is no number is refused, and its text is left as typed.
    const Case cases[] = {
        {"RZ", "12", false, "9"},          {"MCO2", "120", false, "99,9"},
        {"MAT", "-5", false, "0,00"},      {"MAT", "180,456", false, "180,46"},
        {"co", "100000", false, "99999"},  {"Zug", "12", false, "12"},
        {"Luft", "12", false, "9,99"},     {"CO_mg", "125", false, "125"},
        {"Staub", "1000", false, "999,9"}, {"NOx", "", true, ""},
        {"SO2", "abc", true, "abc"},
    };
    for (const Case& c : cases) {
        const FlueGas::FieldLimit* limit = FlueGas::GrenzeVon(c.column);
        ASSERT_NE(limit, nullptr) << c.column;
        RecordingBox box(c.entry);
        EXPECT_EQ(FlueGas::PruefeMesswert(*limit, box), c.refused) << c.column << " " << c.entry;
        EXPECT_EQ(box.text(), c.shown) << c.column << " " << c.entry;
        EXPECT_EQ(box.backColor, c.refused ? ValidatedBox::LightRed : ValidatedBox::White) << c.column;
        if (c.refused) {
            EXPECT_EQ(box.status, "Geben Sie in dieses Feld bitte eine Zahl ein!");
        }
    }
    RecordingBox soot("12");
    FlueGas::PruefeMesswert(*FlueGas::GrenzeVon("RZ"), soot);
    // Replacing 12 by 9 is announced by a single beep, since the entry itself is accepted.
    EXPECT_EQ(soot.beeps, 1);
    // An unknown column yields a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(FlueGas::GrenzeVon("Text1"), nullptr);
}

TEST_F(FlueGasTest, StandardCheckNeedsSomeFuelConstant) {
    EXPECT_FALSE(FlueGas::OenormPruefungMoeglich({}));
    // A negative constant does not count as present.
    EXPECT_FALSE(FlueGas::OenormPruefungMoeglich({FuelConstants{}, FuelConstants{.b = -1}}));
    // One usable constant in one of the fuels is enough.
    EXPECT_TRUE(FlueGas::OenormPruefungMoeglich({FuelConstants{}, FuelConstants{.f = 0.5}}));
    EXPECT_TRUE(FlueGas::OenormPruefungMoeglich({FuelConstants{.co2max = 15}}));
}

} // namespace
