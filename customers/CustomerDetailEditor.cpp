/*
 * Carries the customer editor's checks and its save without touching widgets: texts come in as
 * arguments, and results go back as return values, changed references or a callback. Checks run on
 * leaving a box ask their question at once or raise a flag such as tariffChanged, which the save
 * later turns into a question. KundeSpeichern validates first, then asks, gathers the answers in
 * Pending and only then opens one transaction for the writes. CustomerChanged has to run when the
 * editor moves to another customer, because the flags it clears describe the customer on show.
 */
#include "customers/CustomerDetailEditor.h"

#include "core/base/ProcessValues.h"
#include "core/db/DbErrors.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerQueries.h"
#include "customers/CustomerTexts.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"

#include <QScopeGuard>
#include <cmath>

namespace {

using CustomerDetailHooks::ProcessingMark;
using CustomerTexts::lang;

// Rounds to the nearest whole number, halves away from zero, so a value of 2.5 gives 3. Text that
// does not read as a number gives no value, which keeps an unreadable box distinct from a typed 0.
std::optional<int> wholeNumberOf(const QString& text) {
    const std::optional<double> number = Globales::ReadNumberText(text.trimmed());
    if (!number)
        return std::nullopt;
    return static_cast<int>(std::llround(*number));
}

// A missing column or one without a valid value counts as false. The value is tried as a number
// first, so 1 and -1 both mean true; toBool decides only for values that do not read as a number.
bool firmFlag(const clsFS& firm, const char* column) {
    const std::optional<Field> field = firm.FeldByName(QString::fromLatin1(column));
    if (!field || !field->Value.isValid())
        return false;
    const std::optional<double> number = Globales::ReadNumber(field->Value);
    return number ? *number != 0.0 : field->Value.toBool();
}

} // namespace

// Writes decided before the transaction runs them all.
struct CustomerDetailEditor::Pending {
    // Customer number of the head to be converted; empty means there is nothing to convert.
    QString headToGroupInvoice;
    // Stays empty unless the user agreed to carry the change over and both boxes held numbers. The
    // same goes for invoicedUpTo.
    std::optional<std::pair<int, int>> tariffUpTo;   // month, year
    std::optional<std::pair<int, int>> invoicedUpTo; // month, year
};

CustomerDetailEditor::Firm CustomerDetailEditor::ReadFirm() {
    Firm firm;
    clsFS settings;
    firm.bundesland = settings.Bundesland();
    firm.land = settings.Land();
    // A stored step of 0 becomes 1, since a search for free numbers cannot advance by 0.
    firm.abstandKNR = settings.AbstandKNR() == 0 ? 1 : settings.AbstandKNR();
    firm.infoVorlage = settings.IsUserCode(56);
    firm.nachfrageMatchcode = firmFlag(settings, "NachfrageMatchcode");
    return firm;
}

CustomerDetailEditor::CustomerDetailEditor(clsDS& customers, const Firm& firm)
    : customers_(customers), firm_(firm) {
    // Repeated here because a Firm need not come from ReadFirm; this check also turns a negative
    // step into 1.
    if (firm_.abstandKNR <= 0)
        firm_.abstandKNR = 1;
}

CustomerDetailEditor::~CustomerDetailEditor() = default;

// The customer object's own database object: the save's transaction is the
// one its row writes belong to.
clsDatabase& CustomerDetailEditor::database() const {
    return customers_.database();
}

// --- Leaving boxes ------------------------------------------------------------

CustomerDetailEditor::NumberCheck CustomerDetailEditor::CheckNewNumber(QString& knr) {
    // knr is input and output: it is overwritten only when the result is Proposed. A refusal, no
    // free number and a database error all end in KeepFocus with the typed number unchanged.
    try {
        RecordsetPtr row =
            database().GetConnection().Execute(QStringLiteral("SELECT NAME1 FROM DS WHERE KNR = ") +
                                               CustomerQueries::Quoted(knr) + QLatin1Char(';'));
        if (row->Eof())
            return NumberCheck::Accepted;
        const QString question =
            QStringLiteral("Es gibt bereits einen Kunden mit dieser Kundennummer (") +
            row->Value(0).toString() +
            QStringLiteral(
                "). Sie können Kundennummern nicht doppelt vergeben. Wollen Sie dem neuen Kunden die "
                "nächste freie Nummer geben?");
        if (Globales::AskYesNoGerman(question) != MsgResult::Yes)
            return NumberCheck::KeepFocus;
        // The numbers in use are read only now, after the user's Yes, so the proposal rests on the
        // state after the question and not before it.
        const std::optional<qint64> proposal = CustomerDetailRules::NextFreeNumber(
            knr, firm_.abstandKNR, CustomerDetailRules::NumbersInUse(database().GetConnection()));
        if (!proposal)
            return NumberCheck::KeepFocus;
        knr = QString::number(*proposal);
        return NumberCheck::Proposed;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return NumberCheck::KeepFocus;
    }
}

QString CustomerDetailEditor::MatchcodeAfterName(const QString& name, const QString& matchcode) {
    using CustomerDetailRules::MatchcodeAction;
    const QString proposal = CustomerDetailRules::MatchcodeOf(name);
    switch (CustomerDetailRules::MatchcodeOnLeavingName(name, matchcode, matchcodeAsked,
                                                        firm_.nachfrageMatchcode)) {
    case MatchcodeAction::SetFromName:
        return proposal;
    case MatchcodeAction::Ask: {
        // Set whatever the answer will be, so a No is remembered too. It goes into the next
        // MatchcodeOnLeavingName call and stays set until CustomerChanged.
        matchcodeAsked = true;
        const int answer =
            Globales::ShowGermanMessage(CustomerDetailRules::MatchcodeQuestion(matchcode, proposal),
                                        MsgStyle::YesNo | MsgStyle::Question, QString());
        // Anything but Yes, closing the box included, keeps the present matchcode.
        return answer == MsgResult::Yes ? proposal : matchcode;
    }
    case MatchcodeAction::Keep:
        break;
    }
    return matchcode;
}

void CustomerDetailEditor::CheckInvoicedUpTo(const QString& month, const QString& year) {
    const std::optional<int> m = wholeNumberOf(month);
    const std::optional<int> y = wholeNumberOf(year);
    // A new customer has no stored mark to compare with, and a half-filled pair such as month 12
    // without a year is no change yet. Customers with Abrechnungsart 2 are left out altogether.
    if (Neu || !m || !y || customers_.Abrechnungsart() == 2)
        return;
    // One differing part is enough: stored 12/2009 against typed 12/2010 raises the flag. Nothing
    // is written here; askProcessingMarks puts the question during the save.
    if (*m != customers_.KundeFaktMonat() || *y != customers_.KundeFaktJahr())
        invoicedChanged = true;
}

void CustomerDetailEditor::CheckTariffUpTo(const QString& month, const QString& year) {
    const std::optional<int> m = wholeNumberOf(month);
    const std::optional<int> y = wholeNumberOf(year);
    // Same conditions as in CheckInvoicedUpTo; keep the two in step.
    if (Neu || !m || !y || customers_.Abrechnungsart() == 2)
        return;
    if (*m != customers_.KundeTarifMonat() || *y != customers_.KundeTarifJahr())
        tariffChanged = true;
}

void CustomerDetailEditor::CustomerChanged() {
    matchcodeAsked = false;
    invoicedChanged = false;
    tariffChanged = false;
}

// --- The save -----------------------------------------------------------------

// Decides what becomes of "Abhängig von"; false when the head does not exist.
bool CustomerDetailEditor::decideDependency(QString& head, Pending& pending) {
    // Trimmed in place, so a box holding only blanks counts as no dependency.
    head = head.trimmed();
    if (head.isEmpty())
        return true;
    if (!customers_.ExistiertKNR(head)) {
        Globales::ShowMessage(
            lang("Der Kunde mit der Nummer '%1' existiert nicht! Bitte wählen Sie einen anderen "
                 "Kunden aus!",
                 "Il cliente num. '%1' non esiste! Scegliere per favore un altro cliente!")
                .arg(head),
            MsgStyle::Information, QString());
        return false;
    }
    // A new customer is given no own number here, which skips the check for dependents.
    const QString ownNumber = Neu ? QString() : customers_.KNR();
    if (!ownNumber.isEmpty() && customers_.HatAbhaengige(ownNumber)) {
        Globales::ShowMessage(
            lang("Sie können dieses Objekt/Kunden an keine anderen Objekte/Kunden anhängen, da am aktuellen "
                 "Objekt/Kunden bereits andere angehängt sind. Das Feld 'Abhängig von' wird daher "
                 "zurückgesetzt!",
                 "Questo oggetto/cliente non puó essere collegato ad alcun altro oggetto/cliente perché "
                 "all'oggetto/cliente in questione sono giá collegati altri oggetti/clienti. La casella "
                 "'dipendente "
                 "da' viene quindi trascurata!"),
            MsgStyle::Information, QString());
        // Clearing the head is a valid outcome, so the save goes on without a dependency. Only a
        // head that does not exist stops it.
        head.clear();
        return true;
    }
    // Avoids chains of dependencies. If the current customer is to hang on 200 and 200 itself
    // hangs on 100, Yes assigns 100 and any other answer clears the head.
    const QString headOfHead = customers_.IstAbhaengig(head);
    if (!headOfHead.isEmpty()) {
        const int answer = Globales::AskYesNoGerman(QStringLiteral(
            "Das Objekt, von dem Sie den aktuellen Kunden abhängig machen wollten ist selbst ein "
            "abhängiges Objekt. Soll dem aktuellen Kunden das gleiche Objekt zugewiesen werden?"));
        head = answer == MsgResult::Yes ? headOfHead : QString();
    }
    // The head may have been emptied by the question above; then there is nothing left to check.
    if (head.isEmpty() || customers_.CheckAbhaengigenDS(head))
        return true;
    // With this value the user is only told to settle the matter at the head customer, and nothing
    // is queued. Otherwise the conversion is announced and queued. The head itself is kept in both
    // cases.
    if (firm_.bundesland == 4) {
        Globales::ShowMessage(
            lang("Der Kunde mit der Nummer '%1' ist weder Grossrechnungskunde noch Hauptobjekt. Legen Sie "
                 "bitte beim "
                 "Kunde '%1' fest, ob dieses Objekt ein Hauptobjekt oder ein Grossrechnungskunde ist!",
                 "Il cliente col numero '%1' non ha sottoscritto una fattura comune. Accertarsi per favore "
                 "che il "
                 "cliente '%1' abbia sottoscritto una fattura comune oppure no!")
                .arg(head),
            MsgStyle::Information, QString());
    } else {
        Globales::ShowMessage(
            lang("Der Kunde mit der Nummer '%1' ist bisher kein Grossrechnungskunde gewesen. Das Objekt wird "
                 "automatisch in einen Grossrechnungskunden umgewandelt!",
                 "Il cliente num. '%1' non é mai stato fino ad ora collegato ad una fattura comune. "
                 "L'oggetto in "
                 "questione viene automaticamente inserito in una fattura comune!")
                .arg(head),
            MsgStyle::Information, QString());
        // Only noted here. The conversion runs inside the save's transaction, so it does not
        // outlast a failed row write.
        pending.headToGroupInvoice = head;
    }
    return true;
}

void CustomerDetailEditor::askProcessingMarks(const Marks& marks, Pending& pending) {
    // Month and year count only together; if either is unreadable the result is empty and no mark
    // is written, even after a Yes.
    const auto pair = [](const QString& month, const QString& year) -> std::optional<std::pair<int, int>> {
        const std::optional<int> m = wholeNumberOf(month);
        const std::optional<int> y = wholeNumberOf(year);
        if (!m || !y)
            return std::nullopt;
        return std::make_pair(*m, *y);
    };
    if (tariffChanged) {
        if (Globales::AskYesNoGerman(QStringLiteral(
                "Sie haben das Verarbeitungskennzeichen 'Tarifberechnet' geändert. "
                "Sollen die Änderungen in den IST-Leistungen übernommen werden?")) == MsgResult::Yes)
            pending.tariffUpTo = pair(marks.tarifMonat, marks.tarifJahr);
        // Lowered after either answer, so one change is asked about once.
        tariffChanged = false;
    }
    if (invoicedChanged) {
        if (Globales::AskYesNoGerman(QStringLiteral(
                "Sie haben das Verarbeitungskennzeichen 'Fakturiert' geändert. "
                "Sollen die Änderungen in den IST-Leistungen übernommen werden?")) == MsgResult::Yes)
            pending.invoicedUpTo = pair(marks.faktMonat, marks.faktJahr);
        invoicedChanged = false;
    }
}

// The head's mark, the processing marks and the row: all or nothing.
CustomerDetailEditor::Written CustomerDetailEditor::writeInOneTransaction(const Pending& pending) {
    clsDatabase& db = database();
    bool numberTaken = false;
    // The handler captures a local variable by reference, so it must be gone before this function
    // returns. The guard on the next line removes it on every way out, exceptions included.
    customers_.OnNumberTaken([&numberTaken](const QString&) { numberTaken = true; });
    const auto defaultReport = qScopeGuard([this] { customers_.OnNumberTaken(nullptr); });
    bool written = false;
    bool waitedInVain = false;
    try {
        // Declared inside the try block, so its destructor has run before the handler below
        // reports the error. Leaving the block without commit takes the writes back.
        TransactionScope transaction(db.GetConnection());
        // No conversion needed counts as success. From here on written gates each step, so a
        // failed conversion skips the marks and the row.
        written = pending.headToGroupInvoice.isEmpty() ||
                  customers_.MakeDSGrossrechnungskunde(pending.headToGroupInvoice);
        const long id = customers_.KundeID();
        // The marks are set by customer ID, which requires a customer that already exists, hence
        // the test for Neu.
        if (written && !Neu && pending.tariffUpTo)
            CustomerDetailHooks::SetProcessingMark(db.GetConnection(), ProcessingMark::Tarifberechnet,
                                                   pending.tariffUpTo->first, pending.tariffUpTo->second, id);
        if (written && !Neu && pending.invoicedUpTo)
            CustomerDetailHooks::SetProcessingMark(db.GetConnection(), ProcessingMark::Fakturiert,
                                                   pending.invoicedUpTo->first, pending.invoicedUpTo->second,
                                                   id);
        written = written && (Neu ? customers_.CreateFromForm() : customers_.SaveFromForm());
        if (written)
            transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // Needed because commit itself can throw, when written is already true.
        written = false;
        // Kept apart from other errors so that the caller does not add a second failure message to
        // the one just reported.
        waitedInVain = error.err.Number == DbError::OtherWorkstationWrites;
    }
    if (written) {
        // Read after the write, because a new customer has its ID only then; KundeSpeichern uses
        // it for the info lines.
        savedId_ = customers_.KundeID();
        return Written::Yes;
    }
    customers_.Requery(); // forget a row the rollback took back
    // A taken number outranks the other reasons, since the caller can offer a remedy for it.
    return numberTaken ? Written::NumberTaken : waitedInVain ? Written::WaitedInVain : Written::No;
}

CustomerDetailEditor::SaveResult
CustomerDetailEditor::KundeSpeichern(const CustomerDetailRules::CustomerEntries& entries, const Marks& marks,
                                     const std::function<void(const QString&)>& setDependency) {
    // All entry problems are shown in one message, before any question is asked and before the
    // database is written.
    const QStringList problems = CustomerDetailRules::EingabenPruefen(entries);
    if (!problems.isEmpty()) {
        Globales::ShowMessage(CustomerDetailRules::JoinedMessages(problems), MsgStyle::Information,
                              QString());
        return SaveResult::Invalid;
    }
    // Applies to existing customers only, as a new one has no stored row to check.
    if (!Neu && customers_.CheckRowBeforeSave() != Globales::SaveDecision::Save)
        return SaveResult::NotSaved;
    Pending pending;
    if (dependencyChanged) {
        // Works on a copy, because decideDependency may trim, replace or clear it while entries
        // stays constant.
        QString head = entries.abhaengigVon;
        if (!decideDependency(head, pending))
            return SaveResult::HeadMissing; // the flag stays: checked again next time
        // Compared with the trimmed entry, so " 120 " turned into "120" is no change. The write
        // below receives no head as an argument, so a new one must be handed back through the
        // callback before it.
        if (head != entries.abhaengigVon.trimmed() && setDependency)
            setDependency(head);
    }
    askProcessingMarks(marks, pending);

    const Written written = writeInOneTransaction(pending);
    dependencyChanged = false;
    if (written == Written::NumberTaken) {
        // Asked after the rollback: no lock is held while the user decides.
        numberProposal_ = entries.knr.trimmed();
        // CheckNewNumber leaves the typed number in place unless it proposes another, so it is
        // cleared here: an empty numberProposal_ means there is no proposal.
        if (CheckNewNumber(numberProposal_) != NumberCheck::Proposed)
            numberProposal_.clear();
        return SaveResult::NumberTaken;
    }
    // The office has read that nothing was saved and its input stays.
    if (written == Written::WaitedInVain)
        return SaveResult::Failed;
    if (written == Written::No) {
        Globales::ShowMessage(lang("Speichern NICHT erfolgreich!", "Salvataggio NON riuscito!"),
                              MsgStyle::Critical, QString());
        return SaveResult::Failed;
    }
    // The template lines are generated after the commit, from the new customer's ID, and are not
    // part of the transaction above.
    if (Neu && firm_.infoVorlage) {
        long id = savedId_;
        clsDI lines;
        lines.GeneriereAusVorlage(id);
    }
    Globales::ShowMessage(lang("Speichern erfolgreich!", "Salvataggio riuscito!"), MsgStyle::Information,
                          QString());
    return SaveResult::Saved;
}
