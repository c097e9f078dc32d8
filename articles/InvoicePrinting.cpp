/*
 * Prints an immediate invoice in one of five forms and, for an invoice or credit note, leads it on
 * to booking. Run claims the document, adds the arrears, gives it a number, looks up the form and
 * hands a job to the installed printer; after a successful print it asks for confirmation and
 * books. The other forms skip claim, number and booking, and so does opening a form for design.
 * The outcome tells the caller how far the document got.
 */
#include "articles/InvoicePrinting.h"

#include "articles/DocumentClaim.h"
#include "articles/clsAR.h"
#include "accounts/InvoiceDisplay.h"
#include "core/base/LangText.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "ledger/clsRueckstaende.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QScopeGuard>

namespace {

const QString kPrintTitle = QStringLiteral("Ruvol 7100");

// One entry links the key callers pass, the name under which the form is looked up and the form
// type given to the report variables.
struct KindInfo {
    const char* key;
    const char* formKey;
    const char* formularart;
};
// The order must follow the Kind enumeration, as infoOf uses the kind as index and KindOfKey turns
// the index back into a kind.
const KindInfo kKinds[] = {
    {"RECH", "Sofortfaktura Rechnung", "Rechnung"},
    {"GUT", "Sofortfaktura Gutschrift", "Gutschrift"},
    {"LIEF", "Sofortfaktura Lieferschein", "Lieferschein"},
    {"KOST", "Sofortfaktura Kostenvoranschlag", "Kostenvoranschlag"},
    {"ANBO", "Sofortfaktura Angebot", "Angebot"},
};

const KindInfo& infoOf(InvoicePrinting::Kind kind) {
    return kKinds[int(kind)];
}

// The standard printer. Starting the designer returns 0, but Run answers Designed without looking
// at that result.
qint32 printThroughEngine(const InvoicePrinting::Job& job) {
    clsLLDesign design;
    design.SetPreview(job.preview);
    design.SetParameter1(job.documentId);
    PrintRequest request{.project = job.project,
                         .sql = job.sql,
                         .dataset = QStringLiteral("Sofortfaktura"),
                         .variables = job.variables,
                         .year = 2003,
                         .mail = job.email,
                         .mailDialog = job.mailDialog,
                         .mailSubject = job.formKey};
    if (job.design) {
        design.StartDesign(request);
        return 0;
    }
    return design.DruckListe(request);
}

// Returns a reference to the one installed printer, so that Install can replace it and Run calls
// whichever is current.
InvoicePrinting::Printer& printer() {
    static InvoicePrinting::Printer installed = printThroughEngine;
    return installed;
}

// The customer's arrears (positive) or credit up to the date, as the
// document shows it: a credit note carries it with the opposite sign.
void takeArrears(clsAR& document, const InvoicePrinting::Options& options) {
    Cents ats;
    Cents eur;
    // Without a valid date no arrears are looked up, yet both amounts are still set at the end, so
    // values from an earlier print do not remain on the document.
    if (options.arrearsUntil.isValid()) {
        const long customer = long(document.Stored(QStringLiteral("KundenID")).toLongLong());
        clsRueckstaende arrears;
        arrears.Datum(options.arrearsUntil);
        arrears.KundenselektionIDs({customer});
        arrears.Initialize();
        // The entries are keyed by customer ID followed by '#', for example "17#". A customer
        // without an entry keeps the initial amounts.
        if (const clsRueckstand* entry = arrears.Item(QVariant(QString::number(customer) + QLatin1Char('#')))) {
            ats = entry->SummeATS();
            eur = entry->SummeEUR();
        }
        // Arrears of 50.00 appear on a credit note as -50.00, and a credit there becomes positive.
        if (options.kind == InvoicePrinting::Kind::Gutschrift) {
            ats = -ats;
            eur = -eur;
        }
    }
    document.RueckGutATS(ats);
    document.RueckGutEUR(eur);
}

bool ownCounter() {
    const clsFS firm;
    const std::optional<Field> setting = firm.FeldByName(QStringLiteral("RechnungArtikelEigenerNummernKreis"));
    // A setting that is absent or null counts as no.
    return setting && !setting->Value.isNull() && setting->Value.toBool();
}

InvoicePrinting::Outcome confirmAndBook(clsAR& document, const InvoicePrinting::Options& options,
                                        const QByteArray& printed) {
    const bool invoice = options.kind == InvoicePrinting::Kind::Rechnung;
    // Sending by e-mail leaves no sheet to inspect, so booking follows without the question.
    if (!options.email) {
        const LangText question =
            invoice ? LangText{"Sie haben gerade eine Rechnung gedruckt. Wurde die Rechnung ordnungsgemäß "
                               "ausgedruckt? Wenn Sie diese Frage mit 'Ja' beantworten, wird die Rechnung verbucht.",
                               "Ha appena stampata una fattura. E stato stampata correttamente? Se risponde di si a "
                               "questa domanda, la fattura viene registrata."}
                    : LangText{"Sie haben gerade eine Gutschrift gedruckt. Wurde die Gutschrift ordnungsgemäß "
                               "ausgedruckt? Wenn Sie diese Frage mit 'Ja' beantworten, wird die Gutschrift "
                               "verbucht.",
                               "Sie haben gerade eine Gutschrift gedruckt. Wurde die Gutschrift ordnungsgemäß "
                               "ausgedruckt? Wenn Sie diese Frage mit 'Ja' beantworten, wird die Gutschrift "
                               "verbucht."};
        // Any answer but yes ends with the document printed and unbooked.
        if (Globales::AskYesNo(question.text()) != MsgResult::Yes)
            return InvoicePrinting::Outcome::Printed;
    }
    // A failed booking also reports Printed, because the paper already exists. The state captured
    // before printing goes along with the request.
    return document.Verbuchen(invoice, printed) ? InvoicePrinting::Outcome::Booked
                                                : InvoicePrinting::Outcome::Printed;
}

} // namespace

namespace InvoicePrinting {

// Case is ignored, so "rech" gives the invoice; an unknown key gives no kind.
std::optional<Kind> KindOfKey(const QString& key) {
    for (int k = 0; k < int(std::size(kKinds)); ++k)
        if (key.compare(QLatin1String(kKinds[k].key), Qt::CaseInsensitive) == 0)
            return Kind(k);
    return std::nullopt;
}

QString FormKey(Kind kind) {
    return QString::fromLatin1(infoOf(kind).formKey);
}

QString Formularart(Kind kind) {
    return QString::fromLatin1(infoOf(kind).formularart);
}

bool Numbered(Kind kind) {
    return kind == Kind::Rechnung || kind == Kind::Gutschrift;
}

// An empty replacement restores the report engine. The previous printer is returned so that the
// caller can put it back later.
Printer Install(Printer replacement) {
    Printer previous = printer();
    printer() = replacement ? std::move(replacement) : Printer(printThroughEngine);
    return previous;
}

Outcome Run(clsAR& document, const Options& options) {
    // Runs on every way out, including the early refusals. Being declared before the claim, it is
    // destroyed after it, so the notification comes once the claim object is gone.
    auto changed = qScopeGuard([&document] { document.frmDetail_HasChanged(); });
    const qint64 id = document.ID();
    if (id == 0)
        return Outcome::NotPrinted;
    // Designing a form must not use up a number or book anything, so it counts as unnumbered even
    // for an invoice. A booked invoice or credit note is still turned away below.
    const bool numbered = Numbered(options.kind) && !options.design;
    // An invoice or credit note is claimed from numbering to booking: two
    // workstations printing the same document would both put it on paper,
    // only one could book it, and a document changed or deleted elsewhere
    // meanwhile would be booked otherwise than printed.
    std::optional<DocumentClaim> claim;
    if (numbered) {
        // The claim lives outside this block, so it lasts through printing and the confirmation
        // question. It is taken before the booked state is checked, so that the check happens
        // under the claim.
        claim.emplace(id, LangText{"Hier wurde nichts gedruckt.", "Qui non è stato stampato nulla."});
        if (claim->refused())
            return Outcome::NotPrinted;
    }
    // A booked document is printed again only through the repeat print.
    if (Numbered(options.kind) && document.Gedruckt())
        return Outcome::NotPrinted;
    if (numbered) {
        takeArrears(document, options);
        // Numbering has to succeed before anything is printed, as the number belongs on the paper.
        if (!document.Nummerieren(ownCounter()))
            return Outcome::NotPrinted;
    }

    const QString formKey = FormKey(options.kind);
    clsFormulare forms;
    if (!forms.Item(formKey)) {
        Globales::ShowMessage(clsFormulare::NoFormText(formKey), MsgStyle::Information, kPrintTitle);
        return Outcome::NotPrinted;
    }
    // The account sheet's display of the document shows the form with the
    // same variables.
    clsLLVariablen variables;
    for (const InvoiceDisplay::Variable& variable :
         InvoiceDisplay::ImmediateVariables(options.kopfDrucken, Formularart(options.kind)))
        variables.Add(variable.name, variable.value, variable.type, variable.name, true, true, variable.name);
    // The mail dialog is requested only for the kinds that are not booked.
    const Job job{.project = forms.FormularName(formKey),
                  .formKey = formKey,
                  .sql = clsAR::DruckSQL(id),
                  .documentId = id,
                  .variables = &variables,
                  .preview = forms.FormularVorschau(formKey),
                  .email = options.email,
                  .mailDialog = !Numbered(options.kind),
                  .design = options.design};
    // What goes to paper is what is booked.
    const QByteArray printed = numbered ? document.StoredState() : QByteArray();
    // A result of 0 means success; any other value ends without booking.
    const qint32 result = printer()(job);
    if (options.design)
        return Outcome::Designed;
    if (result != 0)
        return Outcome::NotPrinted;
    // Delivery notes, estimates and offers are finished once printed.
    if (!numbered)
        return Outcome::Printed;
    return confirmAndBook(document, options, printed);
}

} // namespace InvoicePrinting
