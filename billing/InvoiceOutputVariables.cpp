/*
 * Fills the variable list of a report with the settings that steer its layout. Values come from
 * two sources: stored options, read through clsOption with a fallback, and the output window's
 * choices in WindowValues. The two family functions add their own items and share the helpers for
 * discount texts and dates, while the slip layout switches can also be added alone. Yes/no values
 * go out as "T" or "F" with the type Boolean.
 */
#include "billing/InvoiceOutputVariables.h"

#include "core/settings/clsOption.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace InvoiceOutputVariables {

namespace {

using namespace ReportEngine::ValueType;

QString switchText(bool value) {
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// A switch defined as variable and field, named and keyed alike.
void addSwitch(clsLLVariablen& items, const QString& name, const QVariant& value, int type) {
    items.Add(name, value, type, name, true, true, name);
}

// Differs from addSwitch in the second flag alone: the item is not defined as a field.
void addVariableOnly(clsLLVariablen& items, const QString& name, const QVariant& value, int type) {
    items.Add(name, value, type, name, true, false, name);
}

void addCheckOption(clsLLVariablen& items, const clsOption& options, const char* name, int fallback,
                    const char* key = nullptr) {
    // Some names hold umlauts, such as "ZSEmpfängerRechts", so they are read as UTF-8; reading
    // them as Latin-1 would give another name. Without a key of its own the option is looked up
    // under the variable's name.
    const QString variable = QString::fromUtf8(name);
    // Only the value 1 counts as checked; another number gives "F".
    addSwitch(items, variable,
            switchText(options.CheckBoxRegistryValue(key ? QString::fromUtf8(key) : variable, fallback) == 1),
            Boolean);
}

// The variable names and the option keys are turned round: NachlassText is read from TextNachlass,
// SkontoText from TextSkonto.
void addDiscountTexts(clsLLVariablen& items, const clsOption& options) {
    addSwitch(items, QStringLiteral("NachlassText"),
            options.TextBoxRegistryValue(QStringLiteral("TextNachlass"), QStringLiteral("Nachlaß")), Text);
    addSwitch(items, QStringLiteral("SkontoText"),
            options.TextBoxRegistryValue(QStringLiteral("TextSkonto"), QStringLiteral("Skonto")), Text);
}

// The same variable NeuesRechDatum goes out either as a date or as text such as "05.03.2024", so a
// report must be given the type its formulas expect. As text, an invalid date becomes an empty
// string.
void addDateSwitches(clsLLVariablen& items, const WindowValues& window, bool asDate) {
    addVariableOnly(items, QStringLiteral("Kopie"), switchText(window.copy), Boolean);
    addVariableOnly(items, QStringLiteral("NeuesDatum"), switchText(window.newDate), Boolean);
    if (asDate)
        addVariableOnly(items, QStringLiteral("NeuesRechDatum"), window.newInvoiceDate, Date);
    else
        addVariableOnly(items, QStringLiteral("NeuesRechDatum"),
                    window.newInvoiceDate.toString(QStringLiteral("dd.MM.yyyy")), Text);
}

struct SlipOptionSpec {
    const char* name;
    int fallback;
};

// The second value is the fallback handed over with the option: 1 stands for checked, 0 for
// unchecked. The names serve as variable and option key at once, so renaming one changes both.
const SlipOptionSpec kSlipOptions[] = {
    {"BankfeldDrucken", 0},       {"ZSBankverbindungRechts", 1}, {"ZSBankverbindungMitte", 1},
    {"ZSBankverbindungLinks", 0}, {"ZSEmpfängerRechts", 0},      {"ZSEmpfängerMitte", 0},
    {"ZSEmpfängerLinks", 0},      {"ZSPostvermerk", 0},          {"ZSAbsender", 0},
    {"BetragLinksDrucken", 0},    {"BetragEntwerten", 0},        {"LesezoneTiefDrucken", 0},
    {"DruckBranche", 0},          {"LesezoneCode40drucken", 0},  {"LesezoneGanzBedrucken", 0},
    {"LesezoneBedrucken", 0},     {"DruckAnschriftKuvert", 0},   {"DruckAbsender", 0},
    {"LeistungenDetailliert", 1},
};

} // namespace

void AddSlipLayoutSwitches(clsLLVariablen& items, const clsOption& options) {
    for (const SlipOptionSpec& option : kSlipOptions)
        addCheckOption(items, options, option.name, option.fallback);
    addCheckOption(items, options, "GutschriftTruncation", 0);
    // The variable and its option have different names here, hence the separate key.
    addCheckOption(items, options, "UebergangsZS", 0, "ZSEUROuntenATSoben");
}

void AddPaymentSlipFamily(clsLLVariablen& items, const clsOption& options, const WindowValues& window,
                          SlipUse use) {
    AddSlipLayoutSwitches(items, options);
    addDiscountTexts(items, options);
    // Only payment requests get the new invoice date as a real date; the other slips get it as
    // text.
    addDateSwitches(items, window, use == SlipUse::PaymentRequest);
    // The sweep items are defined for plain payment slips only, so a report printed as OtherSlip
    // or PaymentRequest cannot rely on them.
    if (use == SlipUse::PaymentSlip) {
        addSwitch(items, QStringLiteral("KehrtermineDrucken"), switchText(window.sweepDates), Boolean);
        addSwitch(items, QStringLiteral("KehrtermineJahr"), window.sweepYear, Number);
    }
}

void AddA4Family(clsLLVariablen& items, const clsOption& options, const WindowValues& window) {
    addCheckOption(items, options, "InfozeilenDrucken", 0, "Infozeilen");
    addCheckOption(items, options, "KopfDrucken", 0, "Kopfdruck");
    // The bounds are read as text, "0" when none is stored, but declared as Number.
    addSwitch(items, QStringLiteral("InfozeilenVon"),
            options.TextBoxRegistryValue(QStringLiteral("InfoVon"), QStringLiteral("0")), Number);
    addSwitch(items, QStringLiteral("InfozeilenBis"),
            options.TextBoxRegistryValue(QStringLiteral("InfoBis"), QStringLiteral("0")), Number);
    addDiscountTexts(items, options);
    addCheckOption(items, options, "LeistungenDetailliertA4", 1);
    // Added directly because the last argument is spelled "ProbeDruck", unlike the name; addSwitch
    // would use one spelling for both.
    items.Add(QStringLiteral("Probedruck"), switchText(window.preview), Boolean, QStringLiteral("Probedruck"), true,
              true, QStringLiteral("ProbeDruck"));
    addDateSwitches(items, window, false);
    addSwitch(items, QStringLiteral("Endabrechnung"), switchText(window.finalInvoice), Boolean);
}

} // namespace InvoiceOutputVariables
