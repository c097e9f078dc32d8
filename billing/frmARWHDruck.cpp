/*
 * Selects immediate invoices by customer, number and date, and counts them or prints them again.
 * BildeAuswahl turns the controls into a condition text that both actions share; an empty text
 * tells them to stop. DruckeWiederholung fetches the matching ids and prints one invoice after
 * another with a single clsLLDesign job and a common set of variables. The controls' "tag"
 * properties name the settings from which the constructor loads their values and to which F11
 * saves them.
 */
#include "billing/frmARWHDruck.h"

#include "billing/ImmediateInvoiceReprint.h"
#include "core/ui/DateInput.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kReprintSettings = QStringLiteral("Controls\\SofortfakturWH");
// One text for four uses: key of the form, part of the message when it is missing, key of its
// preview setting and mail subject.
const QString kReprintForm = QStringLiteral("Sofortfaktura Rechnung");
constexpr int kReprintHelpTopic = 233;

// The report variables are passed as text, so a Boolean travels as T or F.
QString switchValue(bool value) {
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// Sets the variables shared by the invoices of a run. KopfDrucken is T only if the saved setting
// is exactly 1, and F by default; KopieDruck follows the check box of the window; the other two
// are fixed.
void addSwitches(clsLLVariablen& variables, bool copy) {
    using namespace ReportEngine::ValueType;
    const bool header = clsOption().CheckBoxRegistryValue(QStringLiteral("Kopfdruck"), 0) == 1;
    variables.Add(QStringLiteral("KopfDrucken"), switchValue(header), Boolean, QStringLiteral("KopfDrucken"),
                  true, true, QStringLiteral("KopfDrucken"));
    variables.Add(QStringLiteral("Formularart"), QStringLiteral("Rechnung"), Text, QString(), true, true,
                  QStringLiteral("Formularart"));
    variables.Add(QStringLiteral("OhneSeite"), QStringLiteral("T"), Boolean, QStringLiteral("OhneSeite"),
                  true, true, QStringLiteral("OhneSeite"));
    variables.Add(QStringLiteral("KopieDruck"), switchValue(copy), Boolean, QStringLiteral("KopieDruck"),
                  true, true, QStringLiteral("KopieDruck"));
}

} // namespace

frmARWHDruck::frmARWHDruck(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmARWHDruck"), QStringLiteral("Sofortfaktur Wiederholungsdruck "),
                        kReprintHelpTopic, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Drucken", [this] { DruckeWiederholung(); }},
                {"F7", "Zählen", [this] { ZaehleSofortfakturen(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }},
                {"ESC", "Schließen", [this] { close(); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F7"), QStringLiteral("F11")});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Kundennummer von"),
                 customerRangeRow(kReprintSettings, QStringLiteral("KNRVon"), QStringLiteral("KNRBis")));

    // The fallback is both the first text and the default at the end of the tag, so "RechNRBis"
    // yields "RG;Controls\SofortfakturWH;RechNRBis;999999".
    const auto numberBox = [this](const char* name, const char* key, const char* fallback) {
        auto* box = new QLineEdit(QString::fromLatin1(fallback), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("tag",
                         QStringLiteral("RG;%1;%2;%3")
                             .arg(kReprintSettings, QString::fromLatin1(key), QString::fromLatin1(fallback)));
        connect(box, &QLineEdit::editingFinished, box, [box] {
            LineEditBox checked(*box);
            // The pattern has six digits to match the defaults 000000 and 999999, but max is open:
            // an invoice number above 999999 is outside the default range and can still be typed
            // in.
            Globales::ValidateIntegerField(
                checked,
                {.allowEmpty = false, .min = 0, .max = std::nullopt, .pattern = QStringLiteral("000000")});
        });
        return box;
    };
    txtRechNRVon = numberBox("txtRechNRVon", "RechNrVon", "000000");
    txtRechNRBis = numberBox("txtRechNRBis", "RechNRBis", "999999");
    auto* numbersUntil = new QPushButton(QStringLiteral("bi&s"), this);
    numbersUntil->setObjectName(QStringLiteral("Label3"));
    numbersUntil->setFlat(true);
    connect(numbersUntil, &QPushButton::clicked, this,
            [this] { Globales::CopyRangeStart(txtRechNRVon, txtRechNRBis); });
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(txtRechNRVon);
    numbers->addWidget(numbersUntil);
    numbers->addWidget(txtRechNRBis);
    form->addRow(QStringLiteral("&Rechnungsnummer von"), numbers);

    const auto dateBox = [this](const char* name, const char* key, const QDate& initial) {
        auto* date = new DateInput(initial, this);
        date->setObjectName(QString::fromLatin1(name));
        date->setProperty("tag", QStringLiteral("RG;%1;%2;").arg(kReprintSettings, QString::fromLatin1(key)));
        return date;
    };
    // Day zero of OLE Automation dates as lower end: until the user or a saved value narrows it,
    // the range reaches practically from the beginning to today.
    dtDatumVon = dateBox("dtDatumVon", "RDatumVon", QDate(1899, 12, 30));
    dtDatumBis = dateBox("dtDatumBis", "RDatumBis", Clock::today());
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtDatumVon);
    auto* datesUntil = new QLabel(QStringLiteral("&bis"), this);
    // A label's shortcut works only through a buddy: Alt+B moves the focus to the to-date. The
    // date box must therefore exist before this line.
    datesUntil->setBuddy(dtDatumBis);
    dates->addWidget(datesUntil);
    dates->addWidget(dtDatumBis);
    form->addRow(QStringLiteral("&Rechnungsdatum von"), dates);
    mainLayout()->addLayout(form);

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    chkKopie = new QCheckBox(QStringLiteral("Als Kopie kennzeichnen"), options);
    chkKopie->setObjectName(QStringLiteral("chkKopie"));
    // The 0 at the end is the default: reprints are not marked as copies unless the user ticks the
    // box or has saved it ticked.
    chkKopie->setProperty("tag", QStringLiteral("RG;%1;Kopie;0").arg(kReprintSettings));
    (new QVBoxLayout(options))->addWidget(chkKopie);
    mainLayout()->addWidget(options);

    Globales::RestoreWindowPos(this);
    // Has to stay at the end: it works on the controls the window has at this moment, so one
    // created later would keep its built-in value.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
}

void frmARWHDruck::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// Tells the user about unusable invoice numbers itself and then returns an empty text, so callers
// just leave without a message of their own.
QString frmARWHDruck::BildeAuswahl() {
    const ImmediateInvoiceReprint::Selection selection{.knrVon = txtKNRVon->text(),
                                                       .knrBis = txtKNRBis->text(),
                                                       .belegNrVon = txtRechNRVon->text(),
                                                       .belegNrBis = txtRechNRBis->text(),
                                                       .datumVon = dtDatumVon->date(),
                                                       .datumBis = dtDatumBis->date()};
    const auto where = ImmediateInvoiceReprint::BildeAuswahl(selection);
    if (!where) {
        Globales::ShowMessage(QStringLiteral("Die Rechnungsnummern müssen ganze Zahlen ab 0 sein."),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        return {};
    }
    return *where;
}

// Uses the same condition text as the print, so the user can see beforehand how many invoices F4
// would select. The database is opened only once the condition is known to be usable.
void frmARWHDruck::ZaehleSofortfakturen() {
    const QString where = BildeAuswahl();
    if (where.isEmpty())
        return;
    try {
        clsDatabase db;
        const qint64 count = ImmediateInvoiceReprint::Count(db.GetConnection(), where);
        Globales::ShowGermanMessage(count == 0
                                        ? QStringLiteral("Ihre Auswahl ergibt KEINE Sofortfakturen!")
                                        : QStringLiteral("Ihre Auswahl ergibt %1 Sofortfakturen!").arg(count),
                                    MsgStyle::Information, QStringLiteral("Ruvol 7100"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Checks the form first and the selection second, so with both at fault the user sees the message
// about the form. Either way out returns 0 with no database opened.
int frmARWHDruck::DruckeWiederholung() {
    clsLLVariablen variables;
    // The copy mark is read once, before printing starts, and so holds for the whole run.
    addSwitches(variables, chkKopie->isChecked());
    clsFormulare forms;
    const auto form = forms.Item(kReprintForm);
    if (!form) {
        Globales::ShowMessage(clsFormulare::NoFormText(kReprintForm), MsgStyle::Information,
                              QStringLiteral("Ruvol 7100"));
        return 0;
    }
    const QString where = BildeAuswahl();
    if (where.isEmpty())
        return 0;
    try {
        clsDatabase db;
        const QList<qint64> ids = ImmediateInvoiceReprint::SelectedIds(db.GetConnection(), where);
        // One job for the whole run, not one per invoice, so that what is set on it, such as the
        // preview or the dialog switch below, carries over to the next invoice.
        clsLLDesign job;
        job.SetPreview(forms.FormularVorschau(kReprintForm));
        // The callback refers to the locals around it (job, form, variables), which is sound
        // because it is used while PrintEach runs. It hands back the result of the single print.
        return ImmediateInvoiceReprint::PrintEach(ids, [&](qint64 id) {
            job.SetParameter1(id);
            // Built anew for each id, since the statement selects a single invoice: ids 7 and 9
            // lead to two separate print calls. The variables are shared through the pointer.
            PrintRequest request{.project = form->FormularName,
                                 .sql = ImmediateInvoiceReprint::InvoiceStatement(id),
                                 .dataset = QStringLiteral("Sofortfaktura"),
                                 .variables = &variables,
                                 .year = 2003,
                                 .mailSubject = kReprintForm};
            const qint32 result = job.DruckListe(request);
            // Switched off after the first invoice, whatever its result, so the options dialog
            // doesn't return for each further one.
            job.SetOptionenDialog(false);
            return result;
        });
    } catch (const AppError& error) {
        // A failure in mid-run also ends with 0, even if some invoices have already been printed.
        clsErrHandler::Report(error);
        return 0;
    }
}
