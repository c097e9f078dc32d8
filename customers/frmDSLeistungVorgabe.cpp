/*
 * Asks for the limits of a customer search by service, mark, period and price and turns them into
 * a clause kept in ergebnis_. Each input control carries a registry tag; the constructor creates
 * the controls with defaults and then loads the stored values over them, and done writes them
 * back. Suchen checks the number boxes, hands the values to ServiceSelection and closes the dialog
 * only when all of them are valid.
 */
#include "customers/frmDSLeistungVorgabe.h"

#include "core/binding/ControlBinding.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/ValueReading.h"
#include "customers/ServiceSelection.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Shared by the tags of all input controls here, so loading and saving meet in the same place;
// changing it abandons the values users have stored.
const char* const kServiceSelectionSection = "Controls\\DSLeistungsVorgabe";

// A whole number in [min, max] typed into a box; nullopt otherwise.
std::optional<int> serviceSelectionWhole(const QLineEdit* box, int min, int max) {
    // The range is tested before the conversion to int, so a huge number is refused instead of
    // overflowing. For months (1 to 12) the values 0, 13 and 2.5 all give nullopt.
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    if (!value || std::floor(*value) != *value || *value < min || *value > max)
        return std::nullopt;
    return int(*value);
}

// Accepts 0 to 9999999 and rounds to two decimals: 12.346 becomes 1234.6, then 1235, then 12.35.
// Negative or unreadable input gives nullopt.
std::optional<double> serviceSelectionPrice(const QLineEdit* box) {
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    if (!value || *value < 0 || *value > 9999999)
        return std::nullopt;
    return std::round(*value * 100.0) / 100.0;
}

} // namespace

frmDSLeistungVorgabe::frmDSLeistungVorgabe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSLeistungVorgabe"));
    setWindowTitle(QStringLiteral("Kunden mit Leistung u. Vorgabe"));
    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QStringLiteral("Suche starten"), this, [this] { Suchen(); })->setObjectName("ENTER");
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { Abbrechen(); })->setObjectName("ESC");

    txtKNRVon = box("txtKNRVon", "KundeVon", "[Erster]");
    txtKNRBis = box("txtKNRBis", "KundeBis", "[Letzter]");
    Option1 = new QRadioButton(QStringLiteral("Soll-Leistungen"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setProperty("tag",
                         QStringLiteral("RG;%1;SollLeistung;1").arg(QLatin1String(kServiceSelectionSection)));
    // Both radio buttons have the dialog as parent, which is what makes Qt treat them as
    // exclusive; Suchen therefore reads Option1 alone.
    Option2 = new QRadioButton(QStringLiteral("Ist-Leistungen"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setProperty("tag",
                         QStringLiteral("RG;%1;IstLeistung").arg(QLatin1String(kServiceSelectionSection)));
    txtLNRVon = box("txtLNRVon", "LeistungVon", "0000");
    txtLNRBis = box("txtLNRBis", "LeistungBis", "9999");
    txtVorgabe = box("txtVorgabe", "LeistungVorgabe", "X");
    txtJahr = box("txtJahr", "LeistungJahr", "2003");
    txtMonatVon = box("txtMonatVon", "LeistungMonatVon", "01");
    txtMonatBis = box("txtMonatBis", "LeistungMonatBis", "12");
    txtLeistungPreisVon = box("txtLeistungPreisVon", "LeistungPreisVon", "0,00");
    txtLeistungPreisBis = box("txtLeistungPreisBis", "LeistungPreisBis", "999,99");
    // The starting choice, matching the 1 at the end of Option1's tag; the registry values are
    // loaded later and can replace it.
    Option1->setChecked(true);

    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(bis, &QLabel::linkActivated, this, [this] { KopiereKundeVon(); });

    // Lays out one "from ... to" row. A null middle gets a plain label, while the customer row
    // passes its clickable link, which copies the start of the range to its end.
    auto pair = [this](QLineEdit* from, QWidget* middle, QLineEdit* to) {
        auto* row = new QHBoxLayout;
        row->addWidget(from);
        row->addWidget(middle ? middle : new QLabel(QStringLiteral("bis"), this));
        row->addWidget(to);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer von"), pair(txtKNRVon, bis, txtKNRBis));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(Option1);
    kinds->addWidget(Option2);
    form->addRow(kinds);
    form->addRow(QStringLiteral("Leistungsnummer von"), pair(txtLNRVon, nullptr, txtLNRBis));
    form->addRow(QStringLiteral("Leistungsvorgabe"), txtVorgabe);
    form->addRow(QStringLiteral("Leistungsjahr"), txtJahr);
    form->addRow(QStringLiteral("Leistungsmonat von"), pair(txtMonatVon, nullptr, txtMonatBis));
    form->addRow(QStringLiteral("Leistungspreis von"),
                 pair(txtLeistungPreisVon, nullptr, txtLeistungPreisBis));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);

    Globales::RestoreWindowPos(this);
    // Has to come last: the controls are found through the dialog and must already exist with
    // their tags.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
}

// The fallback is used twice, as the first text of the box and as the last part of its tag, so
// both name the same default. A semicolon in key or fallback would add a part to the tag.
QLineEdit* frmDSLeistungVorgabe::box(const char* name, const char* key, const char* fallback) {
    auto* edit = new QLineEdit(QString::fromUtf8(fallback), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setProperty("tag", QStringLiteral("RG;%1;%2;%3")
                                 .arg(QLatin1String(kServiceSelectionSection), QLatin1String(key),
                                      QString::fromUtf8(fallback)));
    return edit;
}

// Returns true only when the dialog was accepted. After a refusal it stays open and ergebnis_
// keeps its former value. The customer numbers are passed on as typed, without a check here.
bool frmDSLeistungVorgabe::Suchen() {
    ServiceSelection::Input in;
    in.knrFrom = txtKNRVon->text();
    in.knrTo = txtKNRBis->text();
    in.planned = Option1->isChecked();
    in.mark = txtVorgabe->text();
    const auto serviceFrom = serviceSelectionWhole(txtLNRVon, 0, 9999);
    const auto serviceTo = serviceSelectionWhole(txtLNRBis, 0, 9999);
    const auto year = serviceSelectionWhole(txtJahr, 1900, 9999);
    const auto monthFrom = serviceSelectionWhole(txtMonatVon, 1, 12);
    const auto monthTo = serviceSelectionWhole(txtMonatBis, 1, 12);
    const auto priceFrom = serviceSelectionPrice(txtLeistungPreisVon);
    const auto priceTo = serviceSelectionPrice(txtLeistungPreisBis);
    // Picks the first bad box in form order, so the user is led through several errors one by one:
    // with year and first month both invalid, the focus goes to the year.
    QLineEdit* wrong = !serviceFrom ? txtLNRVon
                       : !serviceTo ? txtLNRBis
                       : !year      ? txtJahr
                       : !monthFrom ? txtMonatVon
                       : !monthTo   ? txtMonatBis
                       : !priceFrom ? txtLeistungPreisVon
                       : !priceTo   ? txtLeistungPreisBis
                                    : nullptr;
    // A bad number is reported before a missing mark; an empty mark is refused too.
    if (wrong || in.mark.isEmpty()) {
        Globales::ShowMessage(wrong ? QStringLiteral("Bitte geben Sie eine gültige Zahl ein!")
                                    : QStringLiteral("Bitte geben Sie eine Leistungsvorgabe ein!"),
                              MsgStyle::Exclamation, QString());
        (wrong ? wrong : txtVorgabe)->setFocus();
        return false;
    }
    // Each optional holds a value from here on, since an empty one would have set wrong and
    // returned above.
    in.serviceFrom = *serviceFrom;
    in.serviceTo = *serviceTo;
    in.year = *year;
    in.monthFrom = *monthFrom;
    in.monthTo = *monthTo;
    in.priceFrom = *priceFrom;
    in.priceTo = *priceTo;
    // Set before accept, so the clause is ready as soon as the dialog closes.
    ergebnis_ = ServiceSelection::Clause(in);
    accept();
    return true;
}

// Drops the clause of an earlier search, so that cancelling leaves an empty result.
void frmDSLeistungVorgabe::Abbrechen() {
    ergebnis_.clear();
    reject();
}

void frmDSLeistungVorgabe::KopiereKundeVon() {
    Globales::CopyRangeStart(txtKNRVon, txtKNRBis);
}

// Runs for accept and reject alike, so typed values are remembered even after a cancelled search.
void frmDSLeistungVorgabe::done(int result) {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}

void frmDSLeistungVorgabe::keyPressEvent(QKeyEvent* event) {
    // Handled here because QDialog's own Escape would call reject without clearing ergebnis_.
    if (event->key() == Qt::Key_Escape) {
        Abbrechen();
        return;
    }
    // The dialog has no push button that Enter could trigger, so both Enter keys start the search
    // directly; an invalid entry leaves the dialog open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Suchen();
        return;
    }
    QDialog::keyPressEvent(event);
}
