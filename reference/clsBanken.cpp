/*
 * Describes the table Banken to its base class and checks a bank before it is saved. CheckFields
 * runs the checks in a fixed order, and they pass data to each other through the text of the
 * form's controls: each one reads what an earlier one has normalised and written back. The first
 * refusal shows one message, sets the focus and ends the check. Rows already stored are judged by
 * the same IBAN and BIC rules, but those faults only appear in a label and block nothing.
 */
#include "reference/clsBanken.h"

#include "core/ui/Interaction.h"
#include "core/util/BankIdentifiers.h"
#include "reference/MasterEditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

// %1 is the field's label, %2 the text as typed and %3 the reason. The German and Italian texts
// must use the same placeholders, since both are filled by the same call.
const Texts kRefused{
    "Die Eingabe im Feld %1 („%2“) kann nicht stimmen: %3. Die Bank wurde nicht gespeichert.",
    "Il valore nel campo %1 («%2») non può essere giusto: %3. La banca non è stata salvata."};
const Texts kStoredFault{"Die gespeicherte Angabe im Feld %1 („%2“) kann nicht stimmen: %3.",
                         "Il valore salvato nel campo %1 («%2») non può essere giusto: %3."};
// The ledger tells a cancellation line by this booking circle, which a bank's
// short name also gives.
const QString kCancellationCircle = QStringLiteral("ST");

// Ties an entry control to its database column and its rule. CheckFields reads the control named
// by field, showStoredFaults reads the column, and both use the same fault function, which returns
// the reason or an empty text when there is nothing to object to. A further identifier needs only
// another row in the table below.
struct Identifier {
    const char* field;
    const char* column;
    const char* label;
    QString (*fault)(const QString& typed);
};
const Identifier kIdentifiers[] = {{"Text7", "BankIBAN", "IBAN", &BankIdentifiers::IbanFault},
                                   {"Text8", "BankBIC", "BIC", &BankIdentifiers::BicFault}};
const Texts kCancellationCode{
    "Das Kürzel „ST“ kennzeichnet in der Buchhaltung Stornozeilen: ein Nachlass über diese Bank wird beim "
    "Buchen abgelehnt. Geben Sie der Bank besser ein anderes Kürzel.",
    "La sigla «ST» contrassegna nella contabilità le righe di storno: uno sconto tramite questa banca viene "
    "rifiutato alla registrazione. È meglio dare alla banca un'altra sigla."};

// The IBAN column holds this many characters; a longer IBAN (Malta's has 31)
// would be stored cut, and a cut IBAN is a wrong one.
constexpr int kIbanColumnWidth = 30;
const Texts kIbanTooLong{
    "Die IBAN „%1“ hat %2 Zeichen, das Feld IBAN fasst nur %3. Gekürzt wäre sie falsch, darum wurde die "
    "Bank nicht gespeichert.",
    "L'IBAN «%1» ha %2 caratteri, il campo IBAN ne contiene solo %3. Accorciato sarebbe sbagliato, perciò "
    "la banca non è stata salvata."};
const Texts kOtherAccount{
    "Die Angabe in %1 nennt ein anderes Konto als die IBAN „%2“, die BLZ %3 und Kontonummer %4 enthält. "
    "Die Bank wurde nicht gespeichert.",
    "Il valore in %1 indica un conto diverso dall'IBAN «%2», che contiene BLZ %3 e Kontonummer %4. "
    "La banca non è stata salvata."};
const Texts kForeignIban{
    "Die Angabe in %1 nennt ein österreichisches Konto, die IBAN „%2“ ein Konto in einem anderen Land: der "
    "Zahlschein druckte die IBAN des einen und die Codezeile des anderen Kontos. Leeren Sie %1 oder geben Sie die "
    "IBAN dieses Kontos ein. Die Bank wurde nicht gespeichert.",
    "Il valore in %1 indica un conto austriaco, l'IBAN «%2» un conto in un altro paese: il bollettino "
    "stamperebbe l'IBAN di un conto e la riga di codice dell'altro. Svuoti %1 oppure inserisca l'IBAN di questo "
    "conto. La banca non è stata salvata."};
const Texts kAccountZero{
    "Die Kontonummer „%1“ nennt kein Konto: die Codezeile des Zahlscheins zahlte auf das Konto 0 ein. Geben Sie "
    "die Kontonummer ein oder lassen Sie das Feld leer. Die Bank wurde nicht gespeichert.",
    "Il Kontonummer «%1» non indica alcun conto: la riga di codice del bollettino pagherebbe sul conto 0. "
    "Inserisca il numero di conto oppure lasci vuoto il campo. La banca non è stata salvata."};
const Texts kAccountTooLong{
    "Die Kontonummer „%1“ hat %2 Ziffern, die Codezeile des Zahlscheins fasst nur %3; gekürzt wäre es ein "
    "anderes Konto. Die Bank wurde nicht gespeichert.",
    "Il Kontonummer «%1» ha %2 cifre, la riga di codice del bollettino ne contiene solo %3; accorciato sarebbe "
    "un altro conto. La banca non è stata salvata."};
const Texts kNotDigits{
    "eine Kontonummer besteht aus Ziffern (Leerzeichen, Bindestriche und Punkte dazwischen "
    "werden weggelassen)",
    "un numero di conto è composto da cifre (spazi, trattini e punti in mezzo vengono "
    "tralasciati)"};
// The account column holds this many characters.
constexpr int kAccountColumnWidth = 13;
// The code line's account field holds this many digits.
constexpr int kCodeLineAccountDigits = 11;
const Texts kAndWord{" und ", " e "};
const Texts kQuoted{"„%1“", "«%1»"};

// A field counts as typed only when a digit other than leading zeros is left. A bank code of 0,
// which a bank known by its IBAN alone holds, therefore counts as not typed and is not compared
// with the IBAN.
bool isTyped(const QString& typed) {
    return !BankIdentifiers::SignificantDigits(typed).isEmpty();
}

} // namespace

// The control names given in the fields are also used as literals in the checks below: Text3 for
// the bank code, Text4 for the short name, Text5 for the account, Text7 for the IBAN and Text8 for
// the BIC. Renaming one here alone would make its lookup return null, and the checks on it would
// then pass without a message.
const MasterTableDefinition& clsBanken::TableDefinition() {
    static const MasterTableDefinition definition{
        .className = "clsBanken",
        .table = "Banken",
        .keyColumn = "BankID",
        .selectSql = "SELECT * FROM Banken ORDER BY BankLfdNr",
        .windowName = "frmBanken",
        .gridName = "cgBanken",
        .caption = {"Banken", "banche"},
        .newRowCaption = {"Neue Zeile", "righi nouvi"},
        .newButton = "Neue Bank anlegen",
        .helpContext = 210,
        .formKey = "Banken",
        .dataset = "Bank",
        .printSql = "SELECT * FROM Banken ORDER BY BankLfdNr",
        .refuseAll = {"Sie können nicht alle Banken löschen. Mindestens 1 Bank  muß in der Datenbank "
                      "vorhanden sein, um "
                      "das "
                      "Funktionieren von Ruvol7100 zu gewährleisten!",
                      "Non é possibile cancellare tutte le banche. Almeno una banca deve essere presente "
                      "nella bancadati "
                      "per "
                      "garantire il funzionamento di Ruvol 7100!"},
        .askDelete = {"Wollen Sie diese Bank wirklich löschen?", "Voule veramente cancellare queste banche?"},
        .noForm =
            {"Es wurde kein Formular für den Druck 'Banken' gefunden. Bitte Überprüfen Sie Ihre "
             "Einstellungen in "
             "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - 'Formulare "
             "initialisieren' aus!",
             "Non é stato trovato alcun modulo per la stampa di 'Banche'. Controllare per favore "
             "disposizioni in "
             "'Extra'-' moduli'oppure eseguire eventualmente il punto del menu 'Extra'-'inizializzare "
             "moduli'!"},
        .columns = {{.field = "BankLfdNr", .header = {"lfd. Nummer", "numero"}, .alignment = Qt::AlignRight},
                    {.field = "BankKuerzel", .header = {"Kürzel", "sigla"}},
                    {.field = "BankText", .header = {"Bankbezeichnung", "ident.banca"}},
                    {.field = "BankBLZ", .header = {"BLZ", "coord.banca"}, .alignment = Qt::AlignRight},
                    {.field = "BankKontonummer", .header = {"Kontonummer", "num. conto"}},
                    {.field = "BankFibuKonto",
                     .header = {"Fibu-Konto", "conto contabilitá"},
                     .alignment = Qt::AlignRight},
                    {.field = "BankIBAN", .header = {"IBAN"}},
                    {.field = "BankBIC", .header = {"BIC"}}},
        .fields = {{.label = "Lfd. Nummer",
                    .kind = FieldKind::Number,
                    .tag = "DB;Banken;BankLfdNr;N",
                    .maxLength = 3,
                    .name = "Text1"},
                   {.label = "Kürzel",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankKuerzel;A",
                    .maxLength = 2,
                    .name = "Text4"},
                   {.label = "Bankbezeichnung",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankText;A",
                    .maxLength = 25,
                    .name = "Text2"},
                   {.label = "BLZ",
                    .kind = FieldKind::Number,
                    .tag = "DB;Banken;BANKBLZ;N",
                    .maxLength = 5,
                    .name = "Text3"},
                   // The account is typed as printed, with blanks, dashes
                   // or dots, and stored as its digits, which the check
                   // bounds: the saving does not cut it.
                   {.label = "Kontonummer",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankKontonummer;A",
                    .maxLength = 0,
                    .name = "Text5"},
                   {.label = "FiBu-Konto",
                    .kind = FieldKind::Number,
                    .tag = "DB;Banken;BankFibuKonto;N",
                    .maxLength = 7,
                    .name = "Text6"},
                   // The IBAN is typed as printed, in groups of four (the
                   // longest with its blanks), and stored without them.
                   {.label = "IBAN",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankIBAN;A",
                    .maxLength = 42,
                    .name = "Text7"},
                   {.label = "BIC",
                    .kind = FieldKind::Text,
                    .tag = "DB;Banken;BankBIC;A",
                    .maxLength = 15,
                    .name = "Text8"}},
        .options = EditorOption::EnterMovesOn | EditorOption::SelectAllOnFocus | EditorOption::ChecksFormKey};
    return definition;
}

clsBanken::clsBanken() : MasterTable(TableDefinition()) {}

QString clsBanken::ComboItemText() const {
    const QString item = TwoCharacterCode(CurrentValue(QStringLiteral("BankKuerzel")).toString()) +
                         QStringLiteral(" - ") + CurrentValue(QStringLiteral("BankText")).toString();
    // A bank known by IBAN and BIC alone holds 0 as its bank code; it is
    // listed without the brackets an empty code would leave.
    const QVariant code = CurrentValue(QStringLiteral("BankBLZ"));
    // Text that is no number converts to 0 as well and is left out in the same way. A code of
    // 12345 gives an item ending in " (12345)".
    if (code.isNull() || code.toLongLong() == 0)
        return item;
    return item + QStringLiteral(" (") + code.toString() + QLatin1Char(')');
}

// Searches the form's controls by object name, which is case-sensitive and must match the name in
// the definition. Callers have to expect null; the checks treat a missing control as nothing to
// object to.
QWidget* clsBanken::field(const char* name) const {
    for (QWidget* control : FormControls())
        if (control->objectName() == QLatin1String(name))
            return control;
    return nullptr;
}

// Returns false to refuse the row, after the message has been shown and the focus set. Controls
// may already have been rewritten by then: with a good IBAN and a faulty BIC, the IBAN stays in
// the form in its compact spelling although nothing is saved.
bool clsBanken::CheckFields(bool newRow) {
    for (const Identifier& identifier : kIdentifiers) {
        QWidget* control = field(identifier.field);
        if (!control)
            continue;
        const QString typed = control->property("text").toString();
        const QString fault = identifier.fault(typed);
        if (!fault.isEmpty()) {
            // All three texts go into one arg call, which fills the placeholders in a single pass.
            // With chained calls, a "%3" typed by the user would itself be replaced.
            ReportMessage(kRefused.text().arg(QString::fromLatin1(identifier.label), typed.trimmed(), fault),
                          MsgStyle::Exclamation);
            control->setFocus();
            return false;
        }
        // The compact text goes back into the control because the later checks read it from there:
        // the length check counts characters without blanks, and the country test compares with
        // upper-case "AT".
        control->setProperty("text", BankIdentifiers::Compact(typed));
    }
    // The order matters. The account must be reduced to digits before its length is measured, and
    // both must hold before it is compared with the IBAN. The first check that fails ends the
    // chain, so the user gets one message at a time.
    if (!ibanFitsItsColumn() || !accountIsDigits() || !accountFitsTheCodeLine() ||
        !ibanNamesTheTypedAccount())
        return false;
    const QWidget* shortName = field("Text4");
    const QString code = shortName ? shortName->property("text").toString().trimmed() : QString();
    // The short name is compared with the stored one, so a bank that already carries "ST" is not
    // warned about at every save. For a new row the current record is not consulted, as it belongs
    // to another bank or to none. Case is ignored: going from "st" to "ST" is no change.
    const bool changed =
        newRow || code.compare(CurrentValue(QStringLiteral("BankKuerzel")).toString().trimmed(),
                               Qt::CaseInsensitive) != 0;
    // This is only a warning; the row is still accepted.
    if (changed && code.compare(kCancellationCircle, Qt::CaseInsensitive) == 0)
        ReportMessage(kCancellationCode.text(), MsgStyle::Exclamation);
    return true;
}

// Expects the IBAN already compacted by CheckFields. Typed in groups of four, an IBAN of 30
// characters takes 37 with its 7 blanks and must still pass, so counting the typed text would
// refuse IBANs that fit.
bool clsBanken::ibanFitsItsColumn() {
    QWidget* ibanField = field("Text7");
    const QString iban = ibanField ? ibanField->property("text").toString() : QString();
    // Without the control the text is empty and the method returns here, so ibanField is not null
    // further down.
    if (iban.size() <= kIbanColumnWidth)
        return true;
    ReportMessage(kIbanTooLong.text().arg(iban).arg(iban.size()).arg(kIbanColumnWidth),
                  MsgStyle::Exclamation);
    ibanField->setFocus();
    return false;
}

// An account is kept as its digits, as a slip's code line and a bank read it;
// a text with anything but digits and the separators of the printed form
// names no account and is refused.
bool clsBanken::accountIsDigits() {
    QWidget* accountField = field("Text5");
    if (!accountField)
        return true;
    const QString typed = accountField->property("text").toString();
    // An empty optional means that the text holds something other than digits and the accepted
    // separators, which is different from an optional holding an empty text.
    std::optional<QString> digits = BankIdentifiers::AccountDigits(typed);
    if (!digits) {
        ReportMessage(kRefused.text().arg(QStringLiteral("Kontonummer"), typed.trimmed(), kNotDigits.text()),
                      MsgStyle::Exclamation);
        accountField->setFocus();
        return false;
    }
    // Zeros before the number change no account; beyond the column they go.
    while (digits->size() > kAccountColumnWidth && digits->startsWith(QLatin1Char('0')))
        digits->remove(0, 1);
    // Up to 13 digits, leading zeros stay as typed. Of the 14 digits 00012345678901 one zero goes,
    // leaving 0012345678901. A number of 14 digits without leading zeros is not shortened here;
    // the next check refuses it.
    accountField->setProperty("text", *digits);
    return true;
}

// The slip's code line pays into the typed account: account 0 and an account
// longer than the line's field would name another.
bool clsBanken::accountFitsTheCodeLine() {
    QWidget* accountField = field("Text5");
    if (!accountField)
        return true;
    const QString typed = accountField->property("text").toString().trimmed();
    // Leading zeros do not count towards the 11 digits: 0012345678901 has 11 significant digits
    // and passes, while 123456789012 has 12 and is refused. "000" leaves no digit and is refused
    // as account 0, whereas an empty field passes.
    const QString digits = BankIdentifiers::SignificantDigits(typed);
    QString fault;
    if (!typed.isEmpty() && digits.isEmpty())
        fault = kAccountZero.text().arg(typed);
    else if (digits.size() > kCodeLineAccountDigits)
        fault = kAccountTooLong.text().arg(typed).arg(digits.size()).arg(kCodeLineAccountDigits);
    if (fault.isEmpty())
        return true;
    ReportMessage(fault, MsgStyle::Exclamation);
    accountField->setFocus();
    return false;
}

// Compares the bank code and the account with the ones inside the IBAN, leading zeros aside, and
// on agreement writes the IBAN's own digits into the typed fields. If the digits after "AT" and
// the check digits are 1234500000678901, the bank code is 12345 and the account 00000678901; a
// typed 678901 or 0678901 agrees, and 678901 is what remains in the field.
bool clsBanken::ibanNamesTheTypedAccount() {
    const QWidget* ibanField = field("Text7");
    QWidget* codeField = field("Text3");
    QWidget* accountField = field("Text5");
    const QString iban = ibanField ? ibanField->property("text").toString() : QString();
    if (iban.isEmpty() || !codeField || !accountField)
        return true;
    // An Austrian IBAN is AT, two check digits, the bank code (5 digits) and
    // the account number (11 digits); the slip prints the IBAN and a code
    // line of the bank code and account typed beside it, so both must name
    // that account, and beside another country's IBAN they would name a
    // second one.
    if (!iban.startsWith(QLatin1String("AT")))
        return noAustrianAccountBesideForeignIban(iban);
    // The fixed positions below hold only for 20 characters; at another length nothing is compared
    // here.
    if (iban.size() != 20)
        return true;
    const QString ibanCode = iban.mid(4, 5);
    const QString ibanAccount = iban.mid(9, 11);
    QStringList disagreeing;
    QWidget* first = nullptr;
    const std::pair<QWidget*, const char*> typedFields[] = {{codeField, "BLZ"},
                                                            {accountField, "Kontonummer"}};
    // Must keep the order of typedFields, as the loops pair the two arrays by index.
    const QString expected[] = {ibanCode, ibanAccount};
    for (int i = 0; i < 2; ++i) {
        const QString typed = typedFields[i].first->property("text").toString();
        // A field left empty cannot disagree. Both fields are looked at before anything is
        // reported, so that one message can name both, and the focus goes to the first of them.
        if (!isTyped(typed) ||
            BankIdentifiers::SignificantDigits(typed) == BankIdentifiers::SignificantDigits(expected[i]))
            continue;
        disagreeing << kQuoted.text().arg(QString::fromLatin1(typedFields[i].second));
        if (!first)
            first = typedFields[i].first;
    }
    if (disagreeing.isEmpty()) {
        // The IBAN's own digits are stored, so the code line prints its
        // account whatever leading zeros or separators were typed.
        for (int i = 0; i < 2; ++i)
            if (isTyped(typedFields[i].first->property("text").toString()))
                typedFields[i].first->setProperty("text", BankIdentifiers::SignificantDigits(expected[i]));
        return true;
    }
    ReportMessage(kOtherAccount.text().arg(disagreeing.join(kAndWord.text()), iban, ibanCode, ibanAccount),
                  MsgStyle::Exclamation);
    first->setFocus();
    return false;
}

// Called only with an IBAN that is present and does not start with "AT". A bank code or account
// typed beside it is enough for a refusal, and no digits are compared, because the two fields are
// taken to name an Austrian account.
bool clsBanken::noAustrianAccountBesideForeignIban(const QString& iban) {
    QStringList typed;
    QWidget* first = nullptr;
    for (const auto& [name, label] : {std::pair{"Text3", "BLZ"}, std::pair{"Text5", "Kontonummer"}}) {
        QWidget* control = field(name);
        if (!control || !isTyped(control->property("text").toString()))
            continue;
        typed << kQuoted.text().arg(QString::fromLatin1(label));
        if (!first)
            first = control;
    }
    if (typed.isEmpty())
        return true;
    ReportMessage(kForeignIban.text().arg(typed.join(kAndWord.text()), iban), MsgStyle::Exclamation);
    first->setFocus();
    return false;
}

// Adds the label for stored faults below the editor's other controls, across the full width of the
// grid. Where the frame has no grid layout there is no label, and storedFaults_ stays null.
void clsBanken::PrepareEditor(MasterEditor& editor) {
    auto* layout = qobject_cast<QGridLayout*>(editor.Frame()->layout());
    if (!layout)
        return;
    // The frame is the parent and deletes the label. storedFaults_ is a QPointer, so it turns null
    // at that moment and the null checks in FillNeu and showStoredFaults still hold.
    storedFaults_ = new QLabel(editor.Frame());
    storedFaults_->setObjectName(QStringLiteral("lblPruefung"));
    storedFaults_->setWordWrap(true);
    storedFaults_->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    layout->addWidget(storedFaults_, layout->rowCount(), 0, 1, layout->columnCount());
}

void clsBanken::FillForm() {
    MasterTable::FillForm();
    showStoredFaults();
}

// A new row has no stored values to judge, so the faults of the row shown before must be cleared.
void clsBanken::FillNeu() {
    MasterTable::FillNeu();
    if (storedFaults_)
        storedFaults_->clear();
}

// Judges the values of the current record, not the text in the controls, so the label tells what
// is stored even while the user types.
void clsBanken::showStoredFaults() {
    if (!storedFaults_)
        return;
    QStringList faults;
    for (const Identifier& identifier : kIdentifiers) {
        const QString stored = CurrentValue(QString::fromLatin1(identifier.column)).toString();
        if (const QString fault = identifier.fault(stored); !fault.isEmpty())
            faults << kStoredFault.text().arg(QString::fromLatin1(identifier.label), stored, fault);
    }
    // Also set when there are no faults: the empty text then removes the message of the previous
    // row.
    storedFaults_->setText(faults.join(QLatin1Char('\n')));
}
