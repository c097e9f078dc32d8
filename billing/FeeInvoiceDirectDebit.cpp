/*
 * Collects a selection's fee invoices by direct debit for one bank and builds the statement text
 * each debit carries. Run reads the invoice headers, sorts out those with nothing to pay or
 * unusable bank details, and has DirectDebitFile weigh the rest against the ledger. What is still
 * claimed becomes debits in writer_, with the text from FeeInvoiceRemittance::Lines. Once the user
 * confirms, file, bookings and marks go through WriteAndBook, or the marks alone through MarkOnly
 * when there is nothing to debit. Run holds the collection lock throughout, and the lists it
 * gathers on the way feed the closing messages.
 */
#include "billing/FeeInvoiceDirectDebit.h"

#include "billing/DatentraegerProtokoll.h"
#include "billing/DirDebMessage.h"
#include "billing/DirDebWriter.h"
#include "billing/DirectDebitFile.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"
#include "ledger/LedgerPosting.h"
#include "reports/InvoiceDatasets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace FeeInvoiceRemittance {

namespace {

QString feeFixed(Cents amount) {
    return Globales::FormatFixedWidth(amount.toDouble(), QStringLiteral("0.00"), 10);
}

QString feePlain(Cents amount) {
    return Globales::Format(amount.toDouble(), QStringLiteral("0.00"));
}

// The line text chosen by the invoice's text order: the first that is not
// null; an unknown order gives no text part at all.
QString feeLineText(const Invoice& invoice, const Line& line) {
    // A text that is empty but not null is still taken: it gives 25 blanks and the next choice is
    // not tried. Each known order yields exactly 25 characters, which keeps the date, quantity and
    // amount behind it in their columns.
    std::array<const QVariant*, 3> order{};
    switch (invoice.textierung) {
    case 0:
        order = {&line.bauarttext, &line.preislistetext, &line.tariftext};
        break;
    case 1:
        order = {&line.preislistetext, &line.bauarttext, &line.tariftext};
        break;
    case 2:
        order = {&line.tariftext, &line.preislistetext, &line.bauarttext};
        break;
    default:
        return QString();
    }
    for (const QVariant* text : order)
        if (!text->isNull())
            return text->toString().left(25).leftJustified(25);
    return QString(25, QLatin1Char(' '));
}

QString feeDetailLine(const Invoice& invoice, const Line& line) {
    const QString gruppe =
        line.gruppe.isNull() ? QString() : Globales::Format(line.gruppe, QStringLiteral("0"));
    // Seven characters either way, so the quantity behind it stays in its column: 3 May 2024 gives
    // "240503" and a blank, a missing date or another print mark gives seven blanks.
    const QString datum = invoice.druckIstTermine == 1 && line.datum.isValid()
                              ? line.datum.toString(QStringLiteral("yyMMdd")) + QLatin1Char(' ')
                              : QString(7, QLatin1Char(' '));
    // Where the invoice shows hauptueberpruefung by itself, Lines adds a separate line for it;
    // otherwise it has to be inside the line's amount. With betrag 20.00 and hauptueberpruefung
    // 5.00 the line reads 20.00 in the first case and 25.00 in the second.
    const Cents betrag =
        invoice.hauptueberpruefungAusweisen ? line.betrag : line.betrag + line.hauptueberpruefung;
    return gruppe + QLatin1Char('/') + line.lnr + QLatin1Char(' ') + feeLineText(invoice, line) + datum +
           Globales::FormatFixedWidth(line.menge, QStringLiteral("0"), 5) + QLatin1Char(' ') +
           feeFixed(betrag);
}

// An additional text in lines of 50 characters; ":" and "+" would read as
// separators on some bank statements.
QStringList feeAdditionalText(const QVariant& value) {
    QString text = value.toString();
    if (value.isNull() || text.isEmpty())
        return {};
    // The characters are replaced one for one, so the cut at 50 falls where it would in the stored
    // text. A text of 70 characters becomes one line of 50 and one of 20.
    text.replace(QLatin1Char(':'), QLatin1Char(' ')).replace(QLatin1Char('+'), QLatin1Char(' '));
    QStringList lines{text.left(50)};
    if (text.size() > 50)
        lines << text.mid(50);
    return lines;
}

} // namespace

// Builds the text top down: invoice and period, the details if asked for, net, tax and gross, the
// amounts that apply, the total, the additional texts. Nothing is converted here, so the invoice
// must already carry its amounts in the currency that options.euro names.
QStringList Lines(const Invoice& invoice, const QList<Line>& lines, const Options& options) {
    const QString currency = options.euro ? QStringLiteral("EUR") : QStringLiteral("ATS");
    QStringList out;
    out << QStringLiteral("Rfk.-Rechnung KNR ") + invoice.knr + QLatin1Char(' ') + invoice.abrechZeitraum;
    if (options.detail) {
        const QString number = QString::number(invoice.rechNr);
        // Both headings fill 14 characters between "RNr " and "Anz.Kehr.": either the number takes
        // them all, or it takes 6 and the date heading the other 8. A print mark other than 0, 1
        // or 2 gets no heading, but its lines are still listed.
        if (invoice.druckIstTermine == 0 || invoice.druckIstTermine == 2)
            out << QStringLiteral("LNR  Bezeichnung      RNr ") + number.left(14).leftJustified(14) +
                       QStringLiteral("Anz.Kehr.Betrag");
        else if (invoice.druckIstTermine == 1)
            out << QStringLiteral("LNR  Bezeichnung      RNr ") + number.left(6).leftJustified(6) +
                       QStringLiteral(" Datum  Anz.Kehr.Betrag");
        if (invoice.druckIstTermine == 2)
            out << QStringLiteral("Leistungsmonate ") + invoice.monate;
        for (const Line& line : lines)
            out << feeDetailLine(invoice, line);
    }
    out << QStringLiteral("NTO ") + currency + QLatin1Char(' ') + feePlain(invoice.netto) +
               QStringLiteral(" MWS ") + currency + QLatin1Char(' ') + feePlain(invoice.mwst) +
               QStringLiteral(" BTO ") + currency + QLatin1Char(' ') + feePlain(invoice.brutto);
    // A schilling bonus of either sign is shown; in euros only one above 0.
    if (options.euro ? invoice.bonus > Cents() : !invoice.bonus.isZero())
        out << options.nachlassText.left(10).leftJustified(10) + QLatin1Char(' ') + currency +
                   QLatin1Char(' ') + feeFixed(-invoice.bonus);
    if (invoice.hauptueberpruefungAusweisen && invoice.hauptueberpruefung > Cents())
        out << QStringLiteral("Hauptgeb. ") + QLatin1Char(' ') + currency + QLatin1Char(' ') +
                   feeFixed(invoice.hauptueberpruefung);
    // Above 0 the amount is arrears, below 0 a credit. The credit is printed without its minus
    // because the label already says which way it goes; 0 gives no line.
    if (invoice.rueckGut > Cents())
        out << QStringLiteral("Rueckstand ") + currency + QLatin1Char(' ') + feeFixed(invoice.rueckGut);
    else if (invoice.rueckGut < Cents())
        out << QStringLiteral("Guthaben   ") + currency + QLatin1Char(' ') + feeFixed(-invoice.rueckGut);
    // The bonus enters the total with its stored sign, while its own line shows the sign turned.
    // Gross 100.00, bonus -5.00 and arrears 20.00 give 115.00, the same sum that
    // Header::Amounts::collected forms.
    out << (options.euro ? QStringLiteral("Gesamtbetrag EUR   ") : QStringLiteral("Gesamtbetrag ATS ")) +
               feeFixed(invoice.brutto + invoice.rueckGut + invoice.bonus);
    out << feeAdditionalText(invoice.zusatztext1) << feeAdditionalText(invoice.zusatztext2);
    return out;
}

} // namespace FeeInvoiceRemittance

namespace {

const QString kFeeDebitTitle = QStringLiteral("Ruvol 7100");

void tellFeeDebit(const QString& text, int style = MsgStyle::Information) {
    Globales::ShowMessage(text, style, kFeeDebitTitle);
}

// Handed to WriteAndBook and MarkOnly as their ErrorReport, so a failure while writing or booking
// appears under the same title as the run's other messages.
void reportFeeDebitError(const QString& reason) {
    tellFeeDebit(LangText{"Es ist ein Fehler aufgetreten: ", "Si é verificato un errore: "}.text() +
                     QStringLiteral("\r\n") + reason,
                 MsgStyle::Critical);
}

Cents feeMoney(const QVariant& value) {
    return Cents::fromValueOrZero(value);
}

// The position counts from 0 and is shown from 1: position 0 of 12 reads "Ausgabe von Rechnung 1
// von 12".
QString feeProgressText(int position, int count, qint64 number, const QString& name) {
    const LangText start{"Ausgabe von Rechnung ", "emettere fattura "};
    const LangText of{" von ", " da "};
    const LangText nr{": Rechnungnr.", ": num.fat."};
    return start.text() + QString::number(position + 1) + of.text() + QString::number(count) + nr.text() +
           QString::number(number) + QStringLiteral(" (") + name + QLatin1Char(')');
}

// The key of the n-th remittance line of a debit. Every debit has keys from
// "#1" on; they are made once and shared, not held again by each debit.
QString feeLineKey(int number) {
    static const QStringList keys = [] {
        // The list is made on the first call and kept until the program ends. It starts at "#0",
        // so a number is its own index; from 33 on the key is built at each call.
        QStringList made;
        for (int i = 0; i <= 32; ++i)
            made << QStringLiteral("#%1").arg(i);
        return made;
    }();
    return number < keys.size() ? keys[number] : QStringLiteral("#%1").arg(number);
}

// Fee invoices are collected from their invoice item.
const QString kFeeItems = QStringLiteral("BelegArt = 'RR'");

// How many of the invoices still have no bank document.
qsizetype countUnmarked(Connection& connection, const QList<qint64>& ids) {
    // 600 IDs are counted in three statements of 250, 250 and 100; an empty list sends none and
    // gives 0. An ID listed twice in one statement counts once, so the comparison Run makes with
    // the size of its list needs distinct IDs.
    qsizetype unmarked = 0;
    for (qsizetype at = 0; at < ids.size(); at += DirectDebitFile::kIdsPerStatement)
        unmarked +=
            connection
                .Execute(QStringLiteral("SELECT Count(*) FROM RG WHERE RGBankbeleg = False AND ID IN (") +
                         DirectDebitFile::IdList(ids.mid(at, DirectDebitFile::kIdsPerStatement)) +
                         QLatin1Char(')'))
                ->Value(0)
                .toLongLong();
    return unmarked;
}

QString feeMarkStatement(const QList<qint64>& ids) {
    // Sets RGBankbeleg, the flag countUnmarked looks at, so another run that read these invoices
    // earlier finds them taken when it checks again. The caller passes slices that hold at least
    // one ID.
    return QStringLiteral("UPDATE RG SET RGAusgegeben = True, RGBankbeleg = True, RGBankDatum = Now(), "
                          "RGDruckdatum = Now(), RGLetztesDruckformat = 0 WHERE ID IN (") +
           DirectDebitFile::IdList(ids) + QLatin1Char(')');
}

} // namespace

// One row of headerStatement as headerOf reads it. It carries the amounts in both currencies,
// because the ledger is asked for both while the debit and its text use the one waehrung_ names.
struct FeeInvoiceDirectDebit::Header {
    qint64 id = 0;
    long kundenId = 0;
    // Stays a variant so that a missing number can be told from 0: Run skips invoices whose number
    // is null.
    QVariant rechNr{};
    int bank = 0;
    QString knr, name1, vorname, str, rechName1, rechVorname, kto, blz;
    QString abrechZeitraum;
    int druckIstTermine = 0;
    int textierung = 0;
    QString monate;
    bool hauptueberpruefungAusweisen = false;
    QVariant zusatztext1, zusatztext2;
    struct Amounts {
        Cents netto, mwst, brutto, bonus, rueckGut, hauptueberpruefung;
        // What the invoice asks for as printed, before the ledger is consulted. Gross 120.00,
        // bonus -10.00 and a credit of -30.00 give 80.00.
        Cents collected() const { return brutto + bonus + rueckGut; }
    } ats, eur;

    FeeInvoiceRemittance::Invoice invoice(bool euro) const {
        const Amounts& a = euro ? eur : ats;
        // C++ requires designated initialisers in the order in which Invoice declares its members,
        // so a new member has to be placed here at the matching spot.
        return {.knr = knr,
                .abrechZeitraum = abrechZeitraum,
                .rechNr = rechNr.toLongLong(),
                .druckIstTermine = druckIstTermine,
                .textierung = textierung,
                .monate = monate,
                .netto = a.netto,
                .mwst = a.mwst,
                .brutto = a.brutto,
                .bonus = a.bonus,
                .hauptueberpruefung = a.hauptueberpruefung,
                .rueckGut = a.rueckGut,
                .hauptueberpruefungAusweisen = hauptueberpruefungAusweisen,
                .zusatztext1 = zusatztext1,
                .zusatztext2 = zusatztext2};
    }
    // The debtor as the bank statement names him, at most 35 characters.
    QString payer() const {
        // headerOf has trimmed the names, so a billing name of blanks counts as empty and the
        // customer's own name and street are used. With a billing name the customer follows in
        // brackets, and the cut at 35 may take the closing bracket with it.
        QString text;
        if (rechName1.isEmpty())
            text = name1 + QLatin1Char(' ') + vorname + QStringLiteral(", ") + str;
        else
            text = rechName1 + QLatin1Char(' ') + rechVorname + QStringLiteral(" (für ") + name1 +
                   QLatin1Char(' ') + vorname + QLatin1Char(')');
        return text.left(35);
    }
};

FeeInvoiceDirectDebit::FeeInvoiceDirectDebit(clsDatabase& db) : db_(db) {}
FeeInvoiceDirectDebit::~FeeInvoiceDirectDebit() = default;

FeeInvoiceDirectDebit::Outcome FeeInvoiceDirectDebit::Run(const InvoiceOutputSelection& selection,
                                                          bool& designer) {
    Outcome outcome;
    // Set at the start so that each early return below reports a stopped run; it is cleared once,
    // near the end.
    outcome.stopped = true;
    // A second run on the same object must not repeat the messages of the first. auftrag_ points
    // into what writer_ owns, so the two are cleared together.
    writer_.reset();
    auftrag_ = nullptr;
    ohneBank_.clear();
    ausgelassen_.clear();
    arrearsCustomers_.clear();
    if (DirectDebitFile::RefusedForPendingBatch(db_.GetConnection()))
        return outcome;
    // The lock lives in this local variable until Run returns, so each early return releases it.
    // It must be taken before RecoverFiles, which may run only under it, and be held until the
    // booking is done.
    const std::unique_ptr<DatabaseAccessLock> lock = DirectDebitFile::CollectionLock(db_);
    // ConfiguredTarget is asked silently here: a file name the settings get wrong is no reason to
    // stop yet, and Zieldatei tells the user later if there are debits to write.
    if (!lock ||
        !DirectDebitFile::RecoverFiles(db_, DirectDebitFile::ConfiguredTarget(false).value_or(QString())))
        return outcome;
    const std::optional<QString> where = selection.Where();
    if (!where) {
        tellFeeDebit(InvoiceOutputSelection::NumberRefusedText());
        return outcome;
    }
    // The banks of the selection and how many invoices each has.
    QList<int> banks;
    // The sum over the banks is the total for the progress display. It matches the rows read later
    // because headerStatement uses the same join and the same condition.
    int selected = 0;
    for (const RecordsetPtr rows = db_.GetConnection().Execute(
             QStringLiteral(
                 "SELECT RG.RGBank, Count(*) AS Anzahl FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr") +
             *where + QStringLiteral(" GROUP BY RG.RGBank;"));
         !rows->Eof(); rows->MoveNext()) {
        banks.append(rows->Value(0).toInt());
        selected += rows->Value(1).toInt();
    }
    if (banks.isEmpty()) {
        outcome.emptyReason = selection.WhyEmpty(db_.GetConnection());
        tellFeeDebit(LangText{"Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.",
                              "I criteri di emissione scelti non forniscono alcuna fattura."}
                         .text() +
                     QStringLiteral("\r\n") + outcome.emptyReason);
        return outcome;
    }
    outcome.selected = selected;
    // NeuerSchreiber sets the writer up with one bank's account, so a mixed selection is refused
    // before anything is read in detail.
    if (banks.size() > 1) {
        tellFeeDebit(
            LangText{"Sie können immer nur Rechnungen für eine Ihrer Banken auf einmal ausgeben. Sie haben "
                     "versucht, Rechnungen von %1 Banken auszugeben.",
                     "È possibile emettere fatture soltanto per una banca alla volta. Ha provato a emettere "
                     "fatture per %1 banche."}
                .text()
                .arg(banks.size()));
        return outcome;
    }
    const int bankId = banks.first();

    clsFS firm;
    // Any stored value other than 0 counts as euros. waehrung_ is therefore 0 or 1, and testing it
    // for 1 is enough further on.
    waehrung_ = firm.Waehrung() == 0 ? 0 : 1;
    const auto detailField = firm.FeldByName(QStringLiteral("Code_Detailpositionen"));
    const int detailCode = detailField ? detailField->Value.toInt() : 0;
    const QString nachlassText =
        clsOption().TextBoxRegistryValue(QStringLiteral("TextNachlass"), QString::fromUtf8("Nachlaß"));
    DirectDebitFile::Schreiber schreiber =
        DirectDebitFile::NeuerSchreiber(db_.GetConnection(), bankId, waehrung_);
    // Moving the writer's pointer leaves the writer itself where it is, so the order group that
    // auftrag_ points to stays valid as long as writer_ holds it.
    writer_ = std::move(schreiber.writer);
    auftrag_ = schreiber.auftrag;

    // Invoices whose total is not above 0 are marked without a debit;
    // invoices left out (bank details missing or impossible, nothing open
    // any more) stay unmarked, to be collected once that is mended.
    // The marks go in invoice order: by the position of each invoice.
    QMap<int, qint64> marked;
    QList<Header> candidates;
    // Runs parallel to candidates. Whether a candidate is marked is known only after its claim has
    // been read, and its position in the selection is needed then.
    QList<int> candidatePositions;
    {
        RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(headerStatement(*where));
        for (int position = 0; !rows->Eof(); rows->MoveNext()) {
            Header header = headerOf(*rows);
            // Counted before the number is tested, so a skipped invoice still uses up a position.
            // The positions then agree with the progress total and keep the marks in invoice
            // order.
            const int at = position++;
            if (header.rechNr.isNull())
                continue;
            if (progress)
                progress(feeProgressText(at, selected, header.rechNr.toLongLong(), header.name1), at,
                         selected);
            // Tested before the bank details: an invoice with nothing to pay needs no account, so
            // it is marked even when kto or blz is missing.
            if ((waehrung_ == 1 ? header.eur : header.ats).collected() <= Cents()) {
                marked.insert(at, header.id);
                outcome.withoutDebit.append(header.rechNr.toLongLong());
                continue;
            }
            if (header.kto.isEmpty() || header.blz.isEmpty()) {
                ohneBank_ += QStringLiteral("\r\n") + header.knr + QLatin1Char(' ') + header.name1;
                continue;
            }
            if (const QString account = DirDebMessage::AccountError(header.kto, header.blz);
                !account.isEmpty()) {
                leaveOut(header, account);
                continue;
            }
            candidates.append(std::move(header));
            candidatePositions.append(at);
        }
    }

    DirectDebitFile::Collection collection{.bank = bankId};
    // Own amount and arrears go in separately because the ledger limits each by different items.
    // LedgerAmount takes euros first and schillings second, the reverse of the column order in
    // headerStatement.
    for (const Header& header : candidates)
        collection.requests.append(
            {.kundenId = header.kundenId,
             .belegNr = header.rechNr.toLongLong(),
             .eigen = {header.eur.brutto + header.eur.bonus, header.ats.brutto + header.ats.bonus},
             .rueckGut = {header.eur.rueckGut, header.ats.rueckGut}});
    collection.claims = DirectDebitFile::Claims(db_.GetConnection(), collection.requests, kFeeItems);
    // These pointers lead into candidates, which must not be added to or reordered from here on.
    // The claims come back in the order of the requests, so index i means the same invoice in both
    // lists.
    QList<const Header*> debited;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const DirectDebitFile::Claim& claim = collection.claims[i];
        const Header& header = candidates[i];
        if (!claim.open) {
            leaveOut(header,
                     LangText{"Rechnung %1 ist bereits bezahlt.", "La fattura %1 è già pagata."}.text().arg(
                         header.rechNr.toLongLong()));
            continue;
        }
        // An invoice can be open and still have nothing to collect. Of an own amount of 100.00
        // with a credit of -30.00, 70.00 may have been paid since: 30.00 is still claimed, the
        // credit takes it up, and the invoice is left out unmarked.
        if ((waehrung_ == 1 ? claim.collected().EUR : claim.collected().ATS) <= Cents()) {
            leaveOut(header, LangText{"Bei Rechnung %1 ist nichts mehr offen.",
                                      "Per la fattura %1 non resta nulla da pagare."}
                                 .text()
                                 .arg(header.rechNr.toLongLong()));
            continue;
        }
        // Holds indices into requests and claims, in the order of the debits in the file. The list
        // `debited` grows in step, so the n-th entry of each means the same invoice.
        collection.debited.append(i);
        debited.append(&header);
        marked.insert(candidatePositions[i], header.id);
    }
    // QMap hands out its values by ascending key. An invoice without a debit at position 1 was
    // entered before a debited one at position 0, yet comes second here.
    const QList<qint64> marks = marked.values();
    // The lines are read a slice of invoices at a time.
    const bool detail = detailCode == 1 || detailCode == 3;
    // Stands for an invoice without detail rows while details are wanted: its text keeps the
    // detail heading. A null pointer instead means no details at all, so the two must stay
    // distinct.
    const QList<FeeInvoiceRemittance::Line> none;
    for (qsizetype at = 0; at < debited.size(); at += DirectDebitFile::kIdsPerStatement) {
        const QList<const Header*> slice = debited.mid(at, DirectDebitFile::kIdsPerStatement);
        const QHash<qint64, QList<FeeInvoiceRemittance::Line>> lines =
            detail ? readLines(slice) : QHash<qint64, QList<FeeInvoiceRemittance::Line>>{};
        // i counts within the slice and at + i within the whole list: in the second slice, i = 3
        // is debit 253. The pointer into `lines` is used only during the call, as the hash ends
        // with the slice.
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const auto found = lines.constFind(slice[i]->id);
            addDebit(*slice[i], collection.claims[collection.debited[at + i]],
                     detail ? (found != lines.cend() ? &*found : &none) : nullptr, nachlassText);
        }
    }

    // Copied out as IDs so that the check below holds its own list and does not depend on the
    // headers.
    const QList<qint64> debitedIds = [&debited] {
        QList<qint64> ids;
        for (const Header* header : debited)
            ids.append(header->id);
        return ids;
    }();
    // The item condition is the one the claims were read with. The check before booking compares
    // claims, so a different condition here would weigh other items.
    collection.kind = {.itemCondition = kFeeItems,
                       .journalArt = LedgerCode::KindFee,
                       .text = QString(QStringLiteral("Datenträger Ref.") + auftrag_->Referenz()).left(40)};
    // Only debited invoices are checked, not those marked without a debit. If another workstation
    // has marked one of them since, the count falls short of the list and the answer is false.
    collection.stillUnmarked = [debitedIds](Connection& connection) {
        return countUnmarked(connection, debitedIds) == debitedIds.size();
    };
    // Covers the debited invoices and those with nothing to pay. More than 250 need several
    // statements, which take effect together because the caller runs them in its transaction.
    collection.mark = [marks](Connection& connection) {
        for (qsizetype at = 0; at < marks.size(); at += DirectDebitFile::kIdsPerStatement)
            connection.Execute(feeMarkStatement(marks.mid(at, DirectDebitFile::kIdsPerStatement)));
    };

    if (!debited.isEmpty()) {
        const std::optional<QString> target = DirectDebitFile::Zieldatei();
        // Nothing of this run has been written or booked yet. If the user declines here, the
        // invoices with nothing to pay stay unmarked too and come up again in the next run.
        if (!target ||
            !DirectDebitFile::ConfirmDebits(*writer_, *target, WithoutDebitText(outcome.withoutDebit)))
            return outcome;
        const QFileInfo targetInfo(*target);
        // absolutePath gives the folder without a closing separator, and the closing message
        // simply joins path and name, so the separator is added here.
        writer_->setDateiPfad(QDir::toNativeSeparators(targetInfo.absolutePath() + QLatin1Char('/')));
        writer_->setDateiname(targetInfo.fileName());
        const DirectDebitFile::Written written =
            DirectDebitFile::WriteAndBook(db_, *writer_, *target, collection, reportFeeDebitError);
        // In both cases nothing was booked. BookedNotPlaced goes on: its debits are in the ledger,
        // so the outcome must carry them, but the success report and the printed record are left
        // out.
        if (written.result == DirectDebitFile::Result::Stopped ||
            written.result == DirectDebitFile::Result::ChangedMeanwhile)
            return outcome;
        arrearsCustomers_ = written.arrearsCustomers;
        outcome.debits = int(debited.size());
        outcome.total = writer_->Auftraege().empty() ? Cents() : writer_->Auftraege().front().Summe();
        // The file has a path of its own only once it took its name; until then the intended
        // target is reported.
        outcome.target = written.file.isEmpty() ? *target : written.file;
        outcome.marked = marks;
        if (written.result == DirectDebitFile::Result::Written) {
            // The writer is given the path where the file really lies, because both the message
            // and the printed record below take path and name from it.
            const QFileInfo placed(written.file);
            writer_->setDateiPfad(QDir::toNativeSeparators(placed.absolutePath() + QLatin1Char('/')));
            writer_->setDateiname(placed.fileName());
            RunReport report({"Bankeinzug", "Addebito bancario"});
            report.Count({"Lastschriften geschrieben und als bezahlt gebucht", "Addebiti scritti e registrati"},
                         outcome.debits);
            report.Amount({"Summe", "Totale"}, outcome.total,
                          waehrung_ == 1 ? QStringLiteral("EUR") : QStringLiteral("ATS"));
            report.Count({"Rechnungen als gedruckt mit Bankbeleg markiert", "Fatture segnate come stampate"},
                         marks.size());
            if (!outcome.withoutDebit.isEmpty())
                report.Line(WithoutDebitText(outcome.withoutDebit));
            tellFeeDebit(report.Text(LangText{"Die DTA Datei wurde erfolgreich geschrieben. '",
                                              "Il file é stato trascritto. '"}
                                         .text() +
                                     writer_->DateiPfad() + writer_->Dateiname() + QLatin1Char('\'')) +
                         DirectDebitFile::OtherFilesText(db_.GetConnection(), written.file));
            Globales::DatentraegerProtokollDrucken(*writer_, designer);
        }
    } else if (!marks.isEmpty()) {
        // Without a debit there is no file, so neither a target nor a confirmation is asked for.
        // If the marking fails, the run ends as stopped.
        if (!DirectDebitFile::MarkOnly(db_, collection.mark, reportFeeDebitError))
            return outcome;
        outcome.marked = marks;
        RunReport report({"Bankeinzug", "Addebito bancario"});
        report.Count({"Lastschriften geschrieben und als bezahlt gebucht", "Addebiti scritti e registrati"},
                     0);
        report.Count({"Rechnungen als gedruckt mit Bankbeleg markiert", "Fatture segnate come stampate"},
                     marks.size());
        report.Line(WithoutDebitText(outcome.withoutDebit));
        tellFeeDebit(report.Text());
    }
    // Also reached when every invoice was left out and nothing was marked, so a run that is not
    // stopped has not necessarily booked anything.
    outcome.stopped = false;

    // The lists of left-out invoices appear only when the run gets this far; one that stopped
    // earlier, for instance at the confirmation, does not show them.
    if (!ohneBank_.isEmpty())
        tellFeeDebit(
            LangText{"Bei folgenden Kunden war entweder die Bankleitzahl oder die Kontonummer nicht "
                     "ausgefüllt. Diese Rechnungen wurden NICHT auf den Datenträger überspielt!",
                     "Per i seguenti clienti mancano o le coordinate bancarie o il numero di conto. Le "
                     "fatture non sono state registrate su supporto dati!"}
                .text() +
            QStringLiteral("\r\n") + ohneBank_);
    if (!ausgelassen_.isEmpty())
        tellFeeDebit(
            LangText{"Folgende Rechnungen wurden NICHT auf den Datenträger überspielt und NICHT gebucht:",
                     "Le seguenti fatture NON sono state registrate su supporto dati né contabilizzate:"}
                .text() +
            QStringLiteral("\r\n") + ausgelassen_);
    if (!arrearsCustomers_.isEmpty()) {
        // German only, its buttons too.
        const Globales::TextLanguageScope german(Globales::German);
        tellFeeDebit(QStringLiteral("Bei %1 Kunden wurden Guthaben/Rückstände berücksichtigt.")
                         .arg(arrearsCustomers_.size()));
    }
    return outcome;
}

// Gives an empty text for no numbers, which ConfirmDebits takes to mean that nothing is left out.
// The same wording serves the question before the run and the report after it.
QString FeeInvoiceDirectDebit::WithoutDebitText(const QList<qint64>& numbers) {
    if (numbers.isEmpty())
        return QString();
    QStringList listed;
    for (const qint64 number : numbers)
        listed << QString::number(number);
    return LangText{"Ohne Lastschrift, da nichts zu zahlen ist (Rechnungsnummern): ",
                    "Senza addebito, non essendoci nulla da pagare (numeri di fattura): "}
               .text() +
           listed.join(QStringLiteral(", "));
}

// Only notes the reason and marks nothing; the caller has to skip the invoice itself. Each entry
// begins with a line break, so the list can follow its heading directly.
void FeeInvoiceDirectDebit::leaveOut(const Header& header, const QString& reason) {
    ausgelassen_ +=
        QStringLiteral("\r\n") + header.knr + QLatin1Char(' ') + header.name1 + QStringLiteral(": ") + reason;
}

namespace {

// The columns of the header statement; a row is read by their positions.
enum FeeHeaderColumn {
    kFeeId,
    kFeeKundenNr,
    kFeeRechNr,
    kFeeBank,
    kFeeAbrechZeitraum,
    kFeeDruckIstTermine,
    kFeeTextierung,
    kFeeMonate,
    kFeeHauptueberpruefungAusweisen,
    kFeeZusatztext1,
    kFeeZusatztext2,
    kFeeAmounts, // the amounts, each in schillings and then in euros
    // Five amounts in two currencies take ten columns, 11 to 20, so KNR is column 21. A further
    // amount in headerStatement needs this number raised by 2.
    kFeeKnr = kFeeAmounts + 10,
    kFeeName1,
    kFeeVorname,
    kFeeStr,
    kFeeRechName1,
    kFeeRechVorname,
    kFeeBlz,
    // The last column read by position. The bonus columns follow it and are read by name, so their
    // number and order do not matter here.
    kFeeKto,
};

} // namespace

// The select list must keep the order of FeeHeaderColumn, or headerOf reads the wrong fields
// without any error. Sorting by invoice number fixes the order of the debits in the file and of
// the marks.
QString FeeInvoiceDirectDebit::headerStatement(const QString& where) {
    return QStringLiteral(
               "SELECT RG.ID, RG.RGKundenNr, RG.RGRechNr, RG.RGBank, RG.RGAbrechZeitraum, "
               "RG.RGDruckIstTermine, RG.RGTextierung, RG.RGMonate, RG.RGHauptueberpruefungAusweisen, "
               "RG.RGZusatztext1, RG.RGZusatztext2, RG.RGNettoATS, RG.RGNettoEUR, RG.RGMwStATS, "
               "RG.RGMwStEUR, RG.RGBruttoATS, RG.RGBruttoEUR, RG.RGRueckGutATS, RG.RGRueckGutEUR, "
               "RG.RGHauptueberpruefungATS, RG.RGHauptueberpruefungEUR, DS.KNR, DS.Name1, DS.Vorname, "
               "DS.Str, DS.RechName1, DS.RechVorname, DS.BLZ, DS.KTO, ") +
           InvoiceDatasets::InvoiceBonusSelect() +
           QStringLiteral(" FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr ") + where +
           QStringLiteral(" ORDER BY RG.RGRechNr;");
}

FeeInvoiceDirectDebit::Header FeeInvoiceDirectDebit::headerOf(Recordset& row) {
    // Read by position: ten thousand invoices of thirty columns each.
    const auto text = [&row](int column) { return row.Value(column).toString().trimmed(); };
    Header h;
    h.id = row.Value(kFeeId).toLongLong();
    h.kundenId = row.Value(kFeeKundenNr).toInt();
    h.rechNr = row.Value(kFeeRechNr);
    h.bank = row.Value(kFeeBank).toInt();
    // Trimming matters for kto and blz: an entry of blanks becomes empty, and Run then reports the
    // bank details as missing.
    h.knr = text(kFeeKnr);
    h.name1 = text(kFeeName1);
    h.vorname = text(kFeeVorname);
    h.str = text(kFeeStr);
    h.rechName1 = text(kFeeRechName1);
    h.rechVorname = text(kFeeRechVorname);
    h.kto = text(kFeeKto);
    h.blz = text(kFeeBlz);
    h.abrechZeitraum = row.Value(kFeeAbrechZeitraum).toString();
    h.druckIstTermine = row.Value(kFeeDruckIstTermine).toInt();
    h.textierung = row.Value(kFeeTextierung).toInt();
    h.monate = row.Value(kFeeMonate).toString();
    h.hauptueberpruefungAusweisen = row.Value(kFeeHauptueberpruefungAusweisen).toInt() != 0;
    h.zusatztext1 = row.Value(kFeeZusatztext1);
    h.zusatztext2 = row.Value(kFeeZusatztext2);
    for (Header::Amounts* a : {&h.ats, &h.eur}) {
        // Starts at column 11 for schillings and 12 for euros and goes on in steps of 2: the gross
        // amounts are in columns 15 and 16.
        const int at = kFeeAmounts + (a == &h.ats ? 0 : 1);
        a->netto = feeMoney(row.Value(at));
        a->mwst = feeMoney(row.Value(at + 2));
        a->brutto = feeMoney(row.Value(at + 4));
        a->rueckGut = feeMoney(row.Value(at + 6));
        a->hauptueberpruefung = feeMoney(row.Value(at + 8));
    }
    // A collective invoice is collected with the bonus of all its rows, as
    // it was booked; its header carries the head's own or none.
    h.ats.bonus = feeMoney(row.Value(QStringLiteral("RechnungBonusATS")));
    h.eur.bonus = feeMoney(row.Value(QStringLiteral("RechnungBonusEUR")));
    return h;
}

QHash<qint64, QList<FeeInvoiceRemittance::Line>>
FeeInvoiceDirectDebit::readLines(const QList<const Header*>& invoices) {
    // Listed by date, the lines keep their order, each date on its own;
    // otherwise they go by group and service number. Any other print mark
    // lists the lines as they are.
    enum Listing { ByGroup, ByDate, AsTheyAre };
    // Indexed by Listing. An invoice falls into exactly one of the three lists, so all its lines
    // come from one statement and keep that statement's order.
    QList<qint64> ids[3];
    for (const Header* header : invoices) {
        const int mark = header->druckIstTermine;
        ids[mark == 1 ? ByDate : mark == 0 || mark == 2 ? ByGroup : AsTheyAre].append(header->id);
    }
    QHash<qint64, QList<FeeInvoiceRemittance::Line>> lines;
    for (int listing = ByGroup; listing <= AsTheyAre; ++listing) {
        if (ids[listing].isEmpty())
            continue;
        // All IDs go into one statement; Run keeps the list short by passing at most
        // kIdsPerStatement invoices at a time.
        QStringList idTexts;
        for (qint64 id : ids[listing])
            idTexts << QString::number(id);
        const QString in =
            QStringLiteral(" WHERE IDRG IN (") + idTexts.join(QLatin1Char(',')) + QLatin1Char(')');
        // The same columns are selected and grouped by. Without the date, rows that differ only in
        // it merge: quantities 1 and 2 with amounts 10.00 and 20.00 become one line of 3 and
        // 30.00. With the date they stay two lines.
        const QString identity =
            QStringLiteral("IDRG, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, RGDET_Bauarttext, "
                           "RGDET_Preislistetext, RGDET_PreislisteTariftext, RGDET_Zeile") +
            (listing == ByDate ? QStringLiteral(", RGDet_Datum") : QString());
        QString sql;
        if (listing == AsTheyAre)
            sql = QStringLiteral(
                      "SELECT IDRG, RGDET_Gruppe, RGDET_LNR, RGDET_Bauarttext, RGDET_Preislistetext, "
                      "RGDET_PreislisteTariftext, RGDet_Datum, RGDET_Menge AS Menge, RGDET_Betrag AS "
                      "Betrag, RGDET_Haupueberpruefung AS Haupt FROM RGDetail") +
                  in + QStringLiteral(" ORDER BY IDRG, RGDET_Zeile");
        else
            sql =
                QStringLiteral("SELECT ") + identity +
                QStringLiteral(", Sum(RGDET_Menge) AS Menge, Sum(RGDET_Betrag) AS Betrag, "
                               "Sum(RGDET_Haupueberpruefung) AS Haupt FROM RGDetail") +
                in + QStringLiteral(" GROUP BY ") + identity +
                (listing == ByDate ? QStringLiteral(" ORDER BY IDRG, RGDET_Zeile")
                                   : QStringLiteral(" ORDER BY IDRG, RGDET_Gruppe, RGDET_LNR, RGDET_Zeile"));
        const RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(sql);
        // Read by position, found once by name.
        const auto at = [&rows](const char* column) { return rows->FieldIndex(QString::fromLatin1(column)); };
        // Looked up by name because the statements order their columns differently. The statement
        // by group has no RGDet_Datum, so the loop reads the date only for the other two listings.
        const int idrg = at("IDRG"), gruppe = at("RGDET_Gruppe"), lnr = at("RGDET_LNR"),
                  bauart = at("RGDET_Bauarttext"), preisliste = at("RGDET_Preislistetext"),
                  tarif = at("RGDET_PreislisteTariftext"), datum = at("RGDet_Datum"), menge = at("Menge"),
                  betrag = at("Betrag"), haupt = at("Haupt");
        // An invoice without detail rows gets no entry in the hash; Run puts an empty list in its
        // place.
        for (; !rows->Eof(); rows->MoveNext())
            lines[rows->Value(idrg).toLongLong()].append(
                {.gruppe = rows->Value(gruppe),
                 .lnr = rows->Value(lnr).toString(),
                 .bauarttext = rows->Value(bauart),
                 .preislistetext = rows->Value(preisliste),
                 .tariftext = rows->Value(tarif),
                 .datum = listing == ByGroup ? QDate() : rows->Value(datum).toDate(),
                 .menge = rows->Value(menge).toDouble(),
                 .betrag = feeMoney(rows->Value(betrag)),
                 .hauptueberpruefung = feeMoney(rows->Value(haupt))});
    }
    return lines;
}

// Adds one debit to the order group and then its text. The amount taken is what the ledger still
// claims, while the text states the invoice's own figures. A null `lines` means the details are
// not wanted.
void FeeInvoiceDirectDebit::addDebit(const Header& header, const DirectDebitFile::Claim& claim,
                                     const QList<FeeInvoiceRemittance::Line>* lines,
                                     const QString& nachlassText) {
    const bool euro = waehrung_ == 1;
    const Header::Amounts& amounts = euro ? header.eur : header.ats;
    const Cents collected = euro ? claim.collected().EUR : claim.collected().ATS;
    DirDebLastschriften& debits = auftrag_->Lastschriften();
    // The key is the number of debits so far, so the first debit is "#0". The text lines inside a
    // debit count from "#1".
    DirDebLastschrift& debit =
        debits.Add(QStringLiteral("#%1").arg(debits.Count()), collected, waehrung_, header.abrechZeitraum,
                   header.kto, header.payer(), header.knr, header.blz);
    QStringList texts = FeeInvoiceRemittance::Lines(
        header.invoice(euro), lines ? *lines : QList<FeeInvoiceRemittance::Line>{},
        {.detail = lines != nullptr, .euro = euro, .nachlassText = nachlassText});
    // Paid in part meanwhile: the statement says what is taken.
    if (collected != amounts.collected())
        texts << (euro ? QStringLiteral("Einzugsbetrag EUR  ") : QStringLiteral("Einzugsbetrag ATS  ")) +
                     Globales::FormatFixedWidth(collected.toDouble(), QStringLiteral("0.00"), 10);
    // Added after the line on the collected amount, so that this one comes last. An invoice of
    // 120.00 with 50.00 paid since reads a total of 120.00 and closes with 70.00 as the amount
    // taken.
    for (int i = 0; i < texts.size(); ++i)
        debit.Textzeilen().Add(feeLineKey(i + 1), texts[i]);
}
