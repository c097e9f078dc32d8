/*
 * Collects a selection of invoices in a window and counts them or puts out their bank vouchers.
 * Auswahl() gathers the controls into one Vouchers::Selection, which both counting and output use.
 * StarteBelegausgabe sends a direct debit to ImmediateInvoiceDirectDebit and the two printed kinds
 * to druckeKarten, which marks the documents after a successful print. The controls carry their
 * settings key in a "tag" property, by which their values are loaded at the end of the constructor
 * and saved on F11. ausgabeartGewaehlt keeps the check boxes and the bank list in step with the
 * chosen kind.
 */
#include "billing/frmARDruck.h"

#include "billing/ImmediateInvoiceDirectDebit.h"
#include "billing/InvoiceOutputVariables.h"
#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/InformationOnce.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "reference/clsBanken.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Vouchers = ImmediateInvoiceVouchers;

namespace {

// Path part of the controls' tags. Another text here would make the window look for its saved
// values elsewhere.
const QString kVoucherSettings = QStringLiteral("Controls\\Sofortfaktur");
const QString kVoucherTitle = QStringLiteral("Ruvol 7100");
// These two texts are the keys by which clsFormulare finds the form, and serve as mail subject
// too. Their spelling differs (Sofortfaktura, Sofortfaktur), so one can't be derived from the
// other.
const QString kVoucherSlipForm = QStringLiteral("Sofortfaktura Zahlschein");
const QString kVoucherRequestForm = QStringLiteral("Sofortfaktur Zahlungsaufforderung");
constexpr int kVoucherHelpTopic = 233;

// Fills the variables that the form can refer to. Both printed kinds get the slip layout switches;
// the words for discount and cash discount are added for the payment request alone, in the firm's
// own wording where the settings hold one.
void addVoucherSwitches(clsLLVariablen& variables, Vouchers::Kind kind) {
    using namespace ReportEngine::ValueType;
    const clsOption options;
    const auto add = [&variables](const QString& name, const QString& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    InvoiceOutputVariables::AddSlipLayoutSwitches(variables, options);
    if (kind == Vouchers::PaymentRequest) {
        add(QStringLiteral("NachlassText"),
            options.TextBoxRegistryValue(QStringLiteral("TextNachlass"), QString::fromUtf8("Nachlaß")), Text);
        add(QStringLiteral("SkontoText"), options.TextBoxRegistryValue(QStringLiteral("TextSkonto"), QStringLiteral("Skonto")),
            Text);
    }
}

// The documents a slip print left out, for they ask for nothing; empty for none.
QString nothingToPayText(const QList<qint64>& numbers) {
    if (numbers.isEmpty())
        return {};
    QStringList texts;
    for (const qint64 number : numbers)
        texts << QString::number(number);
    // The numbers are joined before they fill the one placeholder: 12 and 15 end the text with
    // "Belege 12, 15".
    return LangText{
        "Ohne Zahlschein, da nichts zu zahlen ist (ein Guthaben so groß wie der Beleg oder größer): "
        "Belege %1",
        "Senza bollettino, non essendoci nulla da pagare (un credito pari al documento o maggiore): "
        "documenti %1"}
        .text()
        .arg(texts.join(QStringLiteral(", ")));
}

// A failure to read the firm's settings counts as "not in Italy" and is not reported, so the
// window still opens, without the payment request.
bool firmInItaly() {
    try {
        return clsFS().Land() == 1;
    } catch (const AppError&) {
        return false;
    }
}

} // namespace

frmARDruck::frmARDruck(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmARDruck"),
                        LangText{"Sofortfakturen Belegausgabe", "emissione fatture articolo"}.text(), kVoucherHelpTopic,
                        parent) {
    // Property names are case-sensitive in Qt: this "Tag" on the window is the key of the one-time
    // hint in showEvent, while the lower-case "tag" on the controls describes their saved setting.
    setProperty("Tag", QStringLiteral("Sofortfakturen drucken"));
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Ausgabe", [this] { StarteBelegausgabe(); }},
                {"F7", "Zählen", [this] { ZeigeAnzahlSofortfakturen(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }},
                {"ESC", "Schließen", [this] { close(); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F7"), QStringLiteral("F11")});

    auto* frame = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* form = new QFormLayout(frame);

    // The fallback serves twice, as first text of the box and as default at the end of its tag.
    // For txtRechNRBis the tag becomes "RG;Controls\Sofortfaktur;RechNRBis;99999999".
    const auto numberBox = [this](const char* name, const char* key, const char* fallback) {
        auto* box = new QLineEdit(QString::fromLatin1(fallback), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("tag", QStringLiteral("RG;%1;%2;%3")
                                    .arg(kVoucherSettings, QString::fromLatin1(key), QString::fromLatin1(fallback)));
        // Checked on Enter or when the box loses focus, not at each key. Text set from code does
        // not pass here, which is why Vouchers::Where has to judge the numbers again before
        // counting or printing.
        connect(box, &QLineEdit::editingFinished, box, [box] {
            LineEditBox checked(*box);
            Globales::ValidateIntegerField(
                checked, {.allowEmpty = false, .min = 0, .max = std::nullopt, .pattern = QStringLiteral("0")});
        });
        return box;
    };
    txtRechNRVon = numberBox("txtRechNRVon", "RechNrVon", "0");
    txtRechNRBis = numberBox("txtRechNRBis", "RechNRBis", "99999999");
    auto* numbersUntil = new QPushButton(QStringLiteral("bi&s"), this);
    numbersUntil->setObjectName(QStringLiteral("lblRechNRBis"));
    numbersUntil->setFlat(true);
    connect(numbersUntil, &QPushButton::clicked, this, [this] { Globales::CopyRangeStart(txtRechNRVon, txtRechNRBis); });
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(txtRechNRVon);
    numbers->addWidget(numbersUntil);
    numbers->addWidget(txtRechNRBis);
    form->addRow(QStringLiteral("&Rechnungsnummer von"), numbers);
    form->addRow(QStringLiteral("&Kundennummer von"),
                 customerRangeRow(kVoucherSettings, QStringLiteral("KNRVon"), QStringLiteral("KNRBis")));

    const auto dateBox = [this](const char* name, const char* key, const QDate& initial) {
        auto* date = new DateInput(initial, this);
        date->setObjectName(QString::fromLatin1(name));
        date->setProperty("tag", QStringLiteral("RG;%1;%2;").arg(kVoucherSettings, QString::fromLatin1(key)));
        return date;
    };
    // 30 December 1899 is day zero of OLE Automation dates, so the first range is in practice open
    // downwards and ends today.
    dtDatumVon = dateBox("dtDatumVon", "RDatumVon", QDate(1899, 12, 30));
    dtDatumBis = dateBox("dtDatumBis", "RDatumBis", Clock::today());
    // The to-date never lies before the from-date the user just left.
    DateInput::KeepOrdered(dtDatumVon, dtDatumBis);
    auto* datesUntil = new QPushButton(QStringLiteral("&bis"), this);
    datesUntil->setObjectName(QStringLiteral("lblDatumBis"));
    datesUntil->setFlat(true);
    // Narrows the range to the single day of the from-date.
    connect(datesUntil, &QPushButton::clicked, this, [this] { dtDatumBis->setDate(dtDatumVon->date()); });
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtDatumVon);
    dates->addWidget(datesUntil);
    dates->addWidget(dtDatumBis);
    form->addRow(QStringLiteral("&Rechnungsdatum von"), dates);

    // Ticked in code and with 1 as default in the tag, so both limits apply until a saved setting
    // says otherwise.
    const auto checkBox = [this](const char* text, const char* name, const char* key) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("tag", QStringLiteral("RG;%1;%2;1").arg(kVoucherSettings, QString::fromLatin1(key)));
        box->setChecked(true);
        return box;
    };
    chkUngedruckte = checkBox("Nur bisher ungedruckte Zahlscheine drucken", "chkOption1", "Ungedruckte");
    chkFormularKZ = checkBox("Nur für Kunden mit passendem &Formularkennzeichen ", "chkOption0", "FormularKZ");
    form->addRow(chkUngedruckte);
    form->addRow(chkFormularKZ);

    auto* kinds = new QGroupBox(QStringLiteral("Ausgabe"), this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    // The tag argument holds key and default together, as in "Zahlschein;True". A null leaves the
    // button without a settings tag. The buttons exclude one another because they share the parent
    // kinds, whatever layout they sit in.
    const auto option = [this, kinds, kindsLayout](const char* text, const char* name, const char* tag) {
        auto* button = new QRadioButton(QString::fromUtf8(text), kinds);
        button->setObjectName(QString::fromLatin1(name));
        if (tag)
            button->setProperty("tag", QStringLiteral("RG;%1;%2").arg(kVoucherSettings, QString::fromLatin1(tag)));
        kindsLayout->addWidget(button);
        // A change of choice toggles two buttons, the one going off and the one going on; the test
        // lets only the second act.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ausgabeartGewaehlt();
        });
        return button;
    };
    optZahlschein = option("&Zahlschein ", "optAusgabe0", "Zahlschein;True");
    optBankeinzug = option("&Bankeinzug (Diskette, ELBA)", "optAusgabe1", "Bankeinzug;False");
    auto* italy = new QHBoxLayout;
    // option() has put the button into the vertical layout already; adding it to the row below
    // moves it beside the bank list.
    optZahlungsaufforderung = option("Zahlungsaufforderung (Italien) für Bank:", "optAusgabe8", nullptr);
    cmbBank = new QComboBox(kinds);
    cmbBank->setObjectName(QStringLiteral("cmbBank"));
    italy->addWidget(optZahlungsaufforderung);
    italy->addWidget(cmbBank);
    kindsLayout->addLayout(italy);

    mainLayout()->addWidget(frame, 1);
    mainLayout()->addWidget(kinds);

    Globales::RestoreWindowPos(this);
    // The slip is chosen before loading so that one kind is checked even when nothing was saved.
    optZahlschein->setChecked(true);
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Whatever was loaded, the window starts with direct debit or slip: the payment request is not
    // carried over from the last time.
    if (!optBankeinzug->isChecked())
        optZahlschein->setChecked(true);
    const bool italian = firmInItaly();
    optZahlungsaufforderung->setVisible(italian);
    cmbBank->setVisible(italian);
    if (italian) {
        // A failure here is reported and leaves the bank list unfilled, but does not keep the
        // window from opening.
        try {
            clsBanken banks;
            banks.SetContainer(cmbBank);
            banks.FillContainer();
            if (cmbBank->count() > 0)
                cmbBank->setCurrentIndex(0);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    }
    // The explicit call is needed although the buttons report their changes: loading may set the
    // check boxes after the direct-debit button, and this puts them right again.
    ausgabeartGewaehlt();
    enableDesignerChord();
}

// Qt calls this each time the window appears, so hintShown_ limits the hint to one attempt per
// window. The text exists in German only; with the Italian language (1) nothing is shown.
void frmARDruck::showEvent(QShowEvent* event) {
    ServiceToolWindow::showEvent(event);
    if (hintShown_ || Globales::AktuelleSprache == 1)
        return;
    hintShown_ = true;
    Globales::ShowInformationOnce(
        property("Tag").toString(),
        QString::fromUtf8("In diesem Fenster drucken Sie die Zahlscheine der bereits gedruckten Sofortfakturen "
                          "oder schreiben die Bankdatei für den Bankeinzug. Die Ausgabe starten Sie mit der "
                          "Drucktaste (F4); mit F11 speichern Sie die Einstellungen des Fensters für das nächste Mal."));
}

// Falls back to the slip when neither other kind applies. isHidden() asks for the button's own
// state; isVisible() would be false until the window is on screen, yet the constructor already
// depends on this answer.
Vouchers::Kind frmARDruck::Ausgabeart() const {
    if (optBankeinzug->isChecked())
        return Vouchers::DirectDebit;
    if (optZahlungsaufforderung->isChecked() && !optZahlungsaufforderung->isHidden())
        return Vouchers::PaymentRequest;
    return Vouchers::PaymentSlip;
}

// setChecked sends no signal when the button is checked already, hence the direct call after it.
// Where the payment request is hidden, choosing it still makes Ausgabeart() answer PaymentSlip.
void frmARDruck::WaehleAusgabeart(Vouchers::Kind kind) {
    (kind == Vouchers::DirectDebit      ? optBankeinzug
     : kind == Vouchers::PaymentRequest ? optZahlungsaufforderung
                                        : optZahlschein)
        ->setChecked(true);
    ausgabeartGewaehlt();
}

void frmARDruck::ausgabeartGewaehlt() {
    // Covers a call that comes before the constructor has created the bank list.
    if (!cmbBank)
        return;
    const Vouchers::Kind kind = Ausgabeart();
    // The direct debit always takes only documents without voucher of
    // bank-collection customers.
    if (kind == Vouchers::DirectDebit) {
        // The ticks stay after a change to another kind; the boxes are merely enabled again, and
        // what the user had chosen before is not restored.
        chkUngedruckte->setChecked(true);
        chkFormularKZ->setChecked(true);
    }
    chkUngedruckte->setEnabled(kind != Vouchers::DirectDebit);
    chkFormularKZ->setEnabled(kind != Vouchers::DirectDebit);
    cmbBank->setEnabled(kind == Vouchers::PaymentRequest);
}

// Takes a snapshot of the controls. The numbers are passed on as typed, so a caller has to ask
// Vouchers::Where whether they are usable. Without a chosen bank, bankId is 0, since an invalid
// QVariant converts to 0.
Vouchers::Selection frmARDruck::Auswahl() const {
    return {.kind = Ausgabeart(),
            .belegNrVon = txtRechNRVon->text(),
            .belegNrBis = txtRechNRBis->text(),
            .knrVon = txtKNRVon->text(),
            .knrBis = txtKNRBis->text(),
            .datumVon = dtDatumVon->date(),
            .datumBis = dtDatumBis->date(),
            .nurUngedruckte = chkUngedruckte->isChecked(),
            .formularKZ = chkFormularKZ->isChecked(),
            .bankId = cmbBank->currentData().toInt()};
}

void frmARDruck::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

void frmARDruck::ZeigeAnzahlSofortfakturen() {
    const Vouchers::Selection selection = Auswahl();
    // An empty result of Where means unusable invoice numbers; the test comes before a database is
    // opened.
    if (!Vouchers::Where(selection)) {
        Globales::ShowMessage(QStringLiteral("Die Rechnungsnummern müssen ganze Zahlen ab 0 sein."),
                              MsgStyle::Information, kVoucherTitle);
        return;
    }
    try {
        clsDatabase db;
        const qint64 count = Vouchers::Count(db.GetConnection(), selection);
        const QString text =
            count == 0 ? LangText{"Es wurden keine Sofortfakturen gefunden, die Ihrer Selektion entsprechen!",
                                  "Non é stata trovata alcuna fattura che corrisponde a quanto selezionato!"}
                             .text()
                       : LangText{"Es wurden %1 Sofortfakturen gefunden, die Ihrer Selektion entsprechen!",
                                  "Sono state trovate %1 fatture che corrispondono a quanto selezionato!"}
                             .text()
                             .arg(count);
        Globales::ShowMessage(text, MsgStyle::Information, kVoucherTitle);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Returns 0 after a reported failure just as when nothing was put out, so the number alone doesn't
// tell the caller why.
int frmARDruck::StarteBelegausgabe() {
    const Vouchers::Kind kind = Ausgabeart();
    if (kind != Vouchers::DirectDebit)
        return druckeKarten(kind);
    bool designerMode = designer()->Armed();
    try {
        clsDatabase db;
        ImmediateInvoiceDirectDebit run(db);
        const int debits = run.Run(Auswahl(), designerMode);
        // The flag is asked again after the run: the designer is disarmed when it is false by
        // then.
        if (!designerMode)
            designer()->Disarm();
        return debits;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

// Prints slips or payment requests in a fixed order: find the form, check the numbers, select the
// documents, print, then mark. Leaving at an earlier step changes no document.
int frmARDruck::druckeKarten(Vouchers::Kind kind) {
    const QString key = kind == Vouchers::PaymentRequest ? kVoucherRequestForm : kVoucherSlipForm;
    clsFormulare forms;
    const auto form = forms.Item(key);
    // An entry without a file name is treated like a missing one, because the name becomes the
    // project of the print request.
    if (!form || form->FormularName.isEmpty()) {
        Globales::ShowMessage(LangText{"Für den Druck der Formularart '%1' wurde noch kein Formular hinterlegt!",
                                       "Nessun modulo é stato ancora inserito per la stampa del tipo di modulo '%1'!"}
                                  .text()
                                  .arg(key),
                              MsgStyle::Exclamation, kVoucherTitle);
        return 0;
    }
    const Vouchers::Selection selection = Auswahl();
    if (!Vouchers::Where(selection)) {
        Globales::ShowMessage(QStringLiteral("Die Rechnungsnummern müssen ganze Zahlen ab 0 sein."),
                              MsgStyle::Information, kVoucherTitle);
        return 0;
    }
    try {
        clsDatabase db;
        // Splits the matches: ids are printed and marked, nothingToPay is merely named to the
        // user.
        const Vouchers::Slips slips = Vouchers::SelectedSlips(db.GetConnection(), selection);
        const QList<qint64>& ids = slips.ids;
        clsLLVariablen variables;
        addVoucherSwitches(variables, kind);
        // The request holds a pointer to variables, so these must live until the job is done; here
        // both are locals of the same block.
        const PrintRequest request{.project = form->FormularName,
                                   .sql = Vouchers::PrintStatement(kind, ids),
                                   .dataset = QStringLiteral("ARZahlschein"),
                                   .variables = &variables,
                                   .msDate = kind == Vouchers::PaymentRequest,
                                   .mailSubject = key};
        clsLLDesign job;
        job.SetPreview(forms.FormularVorschau(key));
        // Comes before the test for an empty selection, so a layout can be edited even when no
        // invoice matches. Disarming makes the next F4 print again; nothing is marked on this way
        // out.
        if (designer()->Armed()) {
            job.StartDesignCard(request);
            designer()->Disarm();
            return 0;
        }
        const QString nothingToPay = nothingToPayText(slips.nothingToPay);
        // No ids can mean two things: nothing matched, or the matches ask for no payment. The
        // second case names the documents instead of claiming that none were found.
        if (ids.isEmpty()) {
            Globales::ShowMessage(
                !nothingToPay.isEmpty()
                    ? nothingToPay
                    : LangText{"Es wurden keine Sofortfakturen gefunden, die Ihrer Selektion entsprechen!",
                               "Non é stata trovata alcuna fattura che corrisponde a quanto selezionato!"}
                          .text(),
                MsgStyle::Information, kVoucherTitle);
            return 0;
        }
        // A result other than 0 ends here, before the mark, so these documents still count as
        // without voucher and a later run can take them.
        if (job.DruckCard(request) != 0)
            return 0;
        // Only what went out gets its voucher mark.
        Vouchers::MarkBankbeleg(db.GetConnection(), ids);
        // With five matches of which two ask for nothing, three slips are printed and marked, this
        // message names the other two, and the method returns 3.
        if (!nothingToPay.isEmpty())
            Globales::ShowMessage(nothingToPay, MsgStyle::Information, kVoucherTitle);
        return int(ids.size());
    } catch (const AppError& error) {
        // If the marking itself fails, the slips are already printed, but the method still returns
        // 0.
        clsErrHandler::Report(error);
        return 0;
    }
}
