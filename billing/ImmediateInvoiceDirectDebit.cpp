/*
 * Collects immediate invoices by direct debit: the selected vouchers of one bank become the debits
 * of one file, which is then written and booked. Run settles the lock, the bank and the target
 * file, has setUpWriter create the writer, and lets addDebits fill both the writer and a
 * Collection. That Collection carries the claims, the positions of the debited vouchers and two
 * callbacks into WriteAndBook, so that booking and marking cover the vouchers in the file.
 * Vouchers left out with a message are gathered in ohneBank_ and ausgelassen_ along the way and
 * shown at the end of Run.
 */
#include "billing/ImmediateInvoiceDirectDebit.h"

#include "billing/DatentraegerProtokoll.h"
#include "billing/DirDebMessage.h"
#include "billing/DirDebWriter.h"
#include "billing/DirectDebitFile.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"
#include "ledger/LedgerPosting.h"

#include <QDir>
#include <QFile>

namespace Vouchers = ImmediateInvoiceVouchers;

namespace {

const QString kDebitTitle = QStringLiteral("Ruvol 7100");

void warnDebit(const LangText& text, const QString& tail = {}) {
    Globales::ShowMessage(text.text() + tail, MsgStyle::Exclamation, kDebitTitle);
}

void informDebit(const LangText& text, const QString& tail = {}) {
    Globales::ShowMessage(text.text() + tail, MsgStyle::Information, kDebitTitle);
}

const LangText kDebitWriterError{"Beim Schreiben der DTA-Datei ist ein Fehler aufgetreten: ",
                            "Si é verificato un errore nella trascrizione del file: "};

// Handed to WriteAndBook as its error callback; the reason follows the translated text after a
// blank line.
void reportDebitError(const QString& reason) {
    warnDebit(kDebitWriterError, QStringLiteral("\n\n") + reason);
}

// An immediate invoice is collected from its own items, not from the
// arrears item an earlier debit wrote under its number.
const QString kImmediateItems = QStringLiteral("BelegArt <> 'EB'");

Cents debitMoney(const QVariant& value) {
    return Cents::fromValueOrZero(value);
}

} // namespace

// One selected voucher with its customer's bank details. Amounts are held in both currencies
// because the claim requests need EUR and ATS as a pair, while the file itself uses only the one
// chosen in waehrung_.
struct ImmediateInvoiceDirectDebit::Document {
    qint64 id = 0;
    qint64 belegNr = 0;
    QDate datum;
    long kundenId = 0;
    QString knr, name1, vorname, str, kto, blz;
    Vouchers::DocumentAmounts ats, eur;

    LedgerAmount collected() const {
        return {eur.rueckGut + eur.endBetrag, ats.rueckGut + ats.endBetrag};
    }
    LedgerAmount rueckGut() const { return {eur.rueckGut, ats.rueckGut}; }
};

ImmediateInvoiceDirectDebit::ImmediateInvoiceDirectDebit(clsDatabase& db) : db_(db) {}
ImmediateInvoiceDirectDebit::~ImmediateInvoiceDirectDebit() = default;

QString ImmediateInvoiceDirectDebit::Zielordner() {
    return DirectDebitFile::Zielordner();
}

// Returns the number of debits only when the result is Written. A refusal, a cancelled
// confirmation, a failure and BookedNotPlaced all return 0.
int ImmediateInvoiceDirectDebit::Run(const Vouchers::Selection& selection, bool& designer) {
    // State of an earlier run goes first, so that an early return below leaves neither its writer
    // nor its lists behind.
    writer_.reset();
    ohneBank_.clear();
    ausgelassen_.clear();
    if (DirectDebitFile::RefusedForPendingBatch(db_.GetConnection()))
        return 0;
    // The lock lives until Run returns and so spans reading the claims, the user's confirmation,
    // writing and booking. RecoverFiles stands after the null test and runs only with the lock
    // held.
    const std::unique_ptr<DatabaseAccessLock> lock = DirectDebitFile::CollectionLock(db_);
    if (!lock ||
        !DirectDebitFile::RecoverFiles(db_, DirectDebitFile::ConfiguredTarget(false).value_or(QString())))
        return 0;
    // addDebits dereferences the result of Where without testing it, so a selection that yields no
    // condition has to end here.
    if (!Vouchers::Where(selection)) {
        warnDebit({"Die Rechnungsnummern müssen ganze Zahlen ab 0 sein.",
              "I numeri delle fatture devono essere numeri interi da 0 in su."});
        return 0;
    }
    const auto bank = theOneBank(selection);
    if (!bank)
        return 0;
    const auto target = DirectDebitFile::Zieldatei();
    if (!target)
        return 0;

    // Must come before addDebits, which picks its amounts by waehrung_ and adds its debits to
    // auftrag_.
    setUpWriter(*bank);
    const DirectDebitFile::Collection collection = addDebits(selection, *bank);
    int written = 0;
    // The user is asked only when there is something to debit. Without debits or without consent
    // nothing is written or booked, yet the lists of left-out customers and vouchers still appear
    // below.
    if (writer_->AnzahlLastschriften() > 0 && DirectDebitFile::ConfirmDebits(*writer_, *target)) {
        const DirectDebitFile::Written result =
            DirectDebitFile::WriteAndBook(db_, *writer_, *target, collection, reportDebitError);
        if (result.result == DirectDebitFile::Result::Written) {
            written = writer_->AnzahlLastschriften();
            informDebit({"Die DTA-Datei wurde erfolgreich geschrieben!", "Il file é stato trascritto!"},
                        QStringLiteral(" '%1'").arg(QDir::toNativeSeparators(result.file)) +
                            DirectDebitFile::OtherFilesText(db_.GetConnection(), result.file));
        }
        // The protocol is also printed for BookedNotPlaced, where the success message is withheld.
        if (result.result == DirectDebitFile::Result::Written ||
            result.result == DirectDebitFile::Result::BookedNotPlaced)
            Globales::DatentraegerProtokollDrucken(*writer_, designer);
    }
    if (!ohneBank_.isEmpty())
        informDebit({"Bei folgenden Kunden war entweder die Bankleitzahl oder die Kontonummer nicht ausgefüllt: ",
                "Mancano per i seguenti clienti o le coordinate bancarie o il numero di conto: "},
               ohneBank_);
    if (!ausgelassen_.isEmpty())
        informDebit({"Folgende Belege wurden NICHT auf den Datenträger überspielt und NICHT gebucht:",
                     "I seguenti documenti NON sono stati registrati su supporto dati né contabilizzati:"},
                    QStringLiteral("\r\n") + ausgelassen_);
    return written;
}

// Gives the bank only if the selection holds exactly one; for none or several it tells the user
// why and returns nothing, so the caller can stop without a message of its own.
std::optional<int> ImmediateInvoiceDirectDebit::theOneBank(const Vouchers::Selection& selection) {
    const QList<int> banks = Vouchers::DebitBanks(db_.GetConnection(), selection);
    if (banks.isEmpty()) {
        warnDebit({"Es gibt keine Rechnungen, die Ihrer Auswahl entsprechen!",
              "Non esiste alcuna fattura che corrisponde alla scelta!"});
        return std::nullopt;
    }
    if (banks.size() > 1) {
        warnDebit({"Sie haben Rechnungen mit unterschiedlichen Banken ausgewählt. Sie können immer nur DTA-Dateien für eine "
              "Bank erzeugen! Die Erstellung wird jetzt abgebrochen!",
              "Sono state scelte fatture con diverse banche.Possono essere presi in considerazione soltanto i file per "
              "una sola banca. L'esecuzione del comando viene interrotta!"});
        return std::nullopt;
    }
    return banks.first();
}

// A currency setting of 0 stays 0 and means ATS; every other value becomes 1 and means EUR. The
// writer and its auftrag_ come from the same Schreiber and are replaced together.
void ImmediateInvoiceDirectDebit::setUpWriter(int bankId) {
    waehrung_ = clsFS().Waehrung() == 0 ? 0 : 1;
    DirectDebitFile::Schreiber schreiber =
        DirectDebitFile::NeuerSchreiber(db_.GetConnection(), bankId, waehrung_);
    writer_ = std::move(schreiber.writer);
    auftrag_ = schreiber.auftrag;
}

// Reads by column name, so each column used here must also stand in the SELECT of addDebits. Texts
// are trimmed, which makes an account number of blanks count as missing there.
ImmediateInvoiceDirectDebit::Document ImmediateInvoiceDirectDebit::documentOf(const Recordset& row) {
    const auto value = [&row](const char* column) { return row.Value(QString::fromLatin1(column)); };
    const auto text = [&value](const char* column) { return value(column).toString().trimmed(); };
    Document d;
    d.id = value("ID").toLongLong();
    d.belegNr = value("BelegNr").toLongLong();
    d.datum = value("Datum").toDate();
    d.kundenId = value("KundenID").toInt();
    d.knr = text("KNR");
    d.name1 = text("Name1");
    d.vorname = text("Vorname");
    d.str = text("Str");
    d.kto = text("KTO");
    d.blz = text("BLZ");
    for (const QString& currency : {QStringLiteral("ATS"), QStringLiteral("EUR")}) {
        Vouchers::DocumentAmounts& a = currency == QLatin1String("ATS") ? d.ats : d.eur;
        a.warenwert = debitMoney(row.Value(QStringLiteral("Warenwert") + currency));
        a.endBetrag = debitMoney(row.Value(QStringLiteral("EndBetrag") + currency));
        a.rueckGut = debitMoney(row.Value(QStringLiteral("RueckGut") + currency));
        // The rate column is shared by both currencies, the tax amount is not: Mwst1 goes with
        // Mwst1MwstATS and with Mwst1MwstEUR. Slots with rate 0 are dropped, so rates of 20, 0 and
        // 10 give two entries.
        for (int i = 1; i <= 3; ++i) {
            const double satz = row.Value(QStringLiteral("Mwst%1").arg(i)).toDouble();
            if (satz != 0)
                a.mwst.append({satz, debitMoney(row.Value(QStringLiteral("Mwst%1Mwst").arg(i) + currency))});
        }
    }
    return d;
}

// Works in two passes: first the usable vouchers are read, then their claims are fetched in one
// call and turned into debits. Candidates, requests and claims share one order, and the second
// pass relies on equal positions.
DirectDebitFile::Collection ImmediateInvoiceDirectDebit::addDebits(const Vouchers::Selection& selection,
                                                                   int bankId) {
    // The copy forces the kind to DirectDebit so that the condition fits the FROM part, which is
    // built for the same kind.
    Vouchers::Selection debit = selection;
    debit.kind = Vouchers::DirectDebit;
    QList<Document> candidates;
    {
        RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(
            QStringLiteral(
                "SELECT AR.ID, AR.BelegNr, AR.Datum, AR.KundenID, AR.Mwst1, AR.Mwst2, AR.Mwst3, "
                "AR.Mwst1MwstATS, AR.Mwst2MwstATS, AR.Mwst3MwstATS, AR.Mwst1MwstEUR, AR.Mwst2MwstEUR, "
                "AR.Mwst3MwstEUR, AR.WarenwertATS, AR.WarenwertEUR, AR.EndBetragATS, AR.EndBetragEUR, "
                "AR.RueckGutATS, AR.RueckGutEUR, DS.KNR, DS.Name1, DS.Vorname, DS.Str, DS.KTO, DS.BLZ") +
            Vouchers::From(Vouchers::DirectDebit) + *Vouchers::Where(debit) +
            QStringLiteral(" AND (AR.BankID = %1) ORDER BY DS.KNR, AR.Datum, AR.BelegNr").arg(bankId));
        for (; !rows->Eof(); rows->MoveNext()) {
            Document d = documentOf(*rows);
            // Tested before the amount, so a customer without bank details is listed even when the
            // voucher asks for nothing.
            if (d.kto.isEmpty() || d.blz.isEmpty()) {
                ohneBank_ += QStringLiteral("\r\n") + d.knr + QLatin1Char(' ') + d.name1;
                continue;
            }
            const Vouchers::DocumentAmounts& amounts = waehrung_ == 1 ? d.eur : d.ats;
            // A credit that covers the invoice leaves nothing to collect; the
            // document stays without voucher.
            if (amounts.rueckGut + amounts.endBetrag <= Cents())
                continue;
            // Tested after the amount, so unusable bank details are reported only for vouchers
            // that would be collected. An empty text means no objection.
            if (const QString account = DirDebMessage::AccountError(d.kto, d.blz); !account.isEmpty()) {
                leaveOut(d, account);
                continue;
            }
            candidates.append(std::move(d));
        }
    }

    DirectDebitFile::Collection collection{.bank = bankId};
    // The invoice amount and the credit go in separately; a credit is negative, as the sum tested
    // above shows.
    for (const Document& d : candidates)
        collection.requests.append({.kundenId = d.kundenId,
                                    .belegNr = d.belegNr,
                                    .eigen = {d.eur.endBetrag, d.ats.endBetrag},
                                    .rueckGut = d.rueckGut()});
    // The same item condition goes into collection.kind below; with different ones the booking
    // could touch other items than those the claims were measured on.
    collection.claims = DirectDebitFile::Claims(db_.GetConnection(), collection.requests, kImmediateItems);
    QList<qint64> vouchers;
    int textKey = 0; // runs on over all debits of the file
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Document& d = candidates[i];
        const DirectDebitFile::Claim& claim = collection.claims[i];
        // The debit takes what the claim still allows, not the voucher's own total, so a part
        // payment lowers it.
        const Cents betrag = waehrung_ == 1 ? claim.collected().EUR : claim.collected().ATS;
        if (!claim.open || betrag <= Cents()) {
            leaveOut(
                d,
                claim.open
                    ? LangText{"Bei Beleg %1 ist nichts mehr offen.",
                               "Per il documento %1 non resta nulla da pagare."}
                          .text()
                          .arg(d.belegNr)
                    : LangText{"Beleg %1 ist bereits bezahlt.", "Il documento %1 è già pagato."}.text().arg(
                          d.belegNr));
            continue;
        }
        const Vouchers::DocumentAmounts& amounts = waehrung_ == 1 ? d.eur : d.ats;
        QString name = d.name1 + QLatin1Char(' ') + d.vorname;
        if (!d.str.isEmpty())
            name += QStringLiteral(", ") + d.str;
        DirDebLastschriften& debits = auftrag_->Lastschriften();
        // The key uses the count before adding, so the first debit is #0.
        DirDebLastschrift& added = debits.Add(
            QStringLiteral("#%1").arg(debits.Count()), betrag, waehrung_,
            QStringLiteral("Sofortfaktur vom ") + Globales::SQLDate(d.datum), d.kto, name, d.knr, d.blz);
        // With an invoice of 120.00, a credit of -20.00 and a claim of 60.00, the total is 100.00
        // and differs from the debit, so a line with 60.00 is added.
        QStringList lines = Vouchers::RemittanceLines(amounts, waehrung_ == 1);
        // Paid in part meanwhile: the statement says what is taken.
        if (betrag != amounts.rueckGut + amounts.endBetrag)
            lines << (waehrung_ == 1 ? QStringLiteral("Einzugsbetrag EUR ")
                                     : QStringLiteral("Einzugsbetrag ATS ")) +
                         Globales::FormatFixedWidth(betrag.toDouble(), QStringLiteral("0.00"), 10);
        for (const QString& line : lines)
            added.Textzeilen().Add(QStringLiteral("#%1").arg(textKey++), line);
        // debited takes the position among the candidates, vouchers the database ID. If the second
        // of three candidates is already paid, debited holds 0 and 2.
        collection.debited.append(i);
        vouchers.append(d.id);
    }
    // The prefix takes 16 of the 40 characters, which leaves 24 for the reference.
    collection.kind = {.itemCondition = kImmediateItems,
                       .journalArt = LedgerCode::KindArticle,
                       .text = QString(QStringLiteral("Datenträger Ref.") + auftrag_->Referenz()).left(40)};
    // True only if every debited voucher still lacks its mark; a single one marked meanwhile makes
    // it false. The IDs are captured by value because the callback runs after addDebits has
    // returned. They go in blocks of kIdsPerStatement, and mid shortens the last block by itself.
    collection.stillUnmarked = [vouchers](Connection& connection) {
        qsizetype unmarked = 0;
        for (qsizetype at = 0; at < vouchers.size(); at += DirectDebitFile::kIdsPerStatement)
            unmarked += Vouchers::CountWithoutBankbeleg(connection,
                                                        vouchers.mid(at, DirectDebitFile::kIdsPerStatement));
        return unmarked == vouchers.size();
    };
    // Marks just the debited vouchers; those left out keep their state and can be selected again.
    collection.mark = [vouchers](Connection& connection) {
        for (qsizetype at = 0; at < vouchers.size(); at += DirectDebitFile::kIdsPerStatement)
            Vouchers::MarkBankbeleg(connection, vouchers.mid(at, DirectDebitFile::kIdsPerStatement));
    };
    return collection;
}

// Only notes the reason for the closing message; the caller has to skip the voucher itself.
void ImmediateInvoiceDirectDebit::leaveOut(const Document& d, const QString& reason) {
    ausgelassen_ +=
        QStringLiteral("\r\n") + d.knr + QLatin1Char(' ') + d.name1 + QStringLiteral(": ") + reason;
}
