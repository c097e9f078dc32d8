#include "ledger/LedgerPosting.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "ledger/JournalPage.h"
#include "services/RowInserter.h"
#include "services/SqlValue.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

const QString kSource = QStringLiteral("LedgerPosting");
constexpr qint32 kRefused = 5; // invalid procedure call
constexpr int kJournalTextWidth = 80;
// Rows an inserter adds before a fresh one takes over.
constexpr int kRowsPerInserter = 256;
// Items settled by one statement: a list of this many ids still shares one
// prepared translation with the statements like it.
constexpr qsizetype kItemsPerRead = 250;

QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QString dateLiteral(const QDate& date) {
    return Globales::SQLDate(dateValue(date));
}

QString amount(Cents value) {
    return SqlValue::Amount(value);
}

// Net and VAT carry the gross's sign; a zero gross leaves them as they are.
Cents signedLike(Cents value, Cents gross) {
    if (gross.isZero())
        return value;
    return gross.isNegative() ? -value.abs() : value.abs();
}

LedgerAmount signedLike(const LedgerAmount& value, const LedgerAmount& gross) {
    return {signedLike(value.EUR, gross.EUR), signedLike(value.ATS, gross.ATS)};
}

int signOf(Cents value) {
    return value.isZero() ? 0 : (value.isNegative() ? -1 : 1);
}

} // namespace

LedgerPosting::LedgerPosting(clsDatabase& callersDatabase, Ledger::Writer writer)
    : db_(callersDatabase), writer_(writer) {}

LedgerPosting::~LedgerPosting() = default;

void LedgerPosting::SetJournalNummer(qint32 journalNummer) {
    journalNummer_ = journalNummer;
    page_ = nullptr;
}

void LedgerPosting::SetJournalPage(JournalPage& page) {
    page_ = &page;
    journalNummer_.reset();
}

void LedgerPosting::DrawNumbersForRun(int journalLines) {
    runJournalLines_ = std::max(journalLines, 0);
    nextRunJournalLine_.reset();
    countRunningNumbers_ = true;
    runningDate_ = QDate();
}

clsFS& LedgerPosting::firm() {
    if (!fs_)
        fs_ = std::make_unique<clsFS>(db_);
    return *fs_;
}

RowInserter& LedgerPosting::inserter(Inserter& slot, const QString& table, const QString& keyColumn) {
    if (!slot.rows || slot.added >= kRowsPerInserter) {
        slot.rows.reset();
        slot.rows = std::make_unique<RowInserter>(connection(), table, keyColumn);
        slot.added = 0;
    }
    ++slot.added;
    return *slot.rows;
}

Connection& LedgerPosting::connection() {
    return db_.GetConnection();
}

void LedgerPosting::requireTransaction() {
    if (!connection().TransactionInProgress())
        throw AppError(kRefused,
                       QString::fromUtf8(Globales::Lang(
                           "Buchungen in die Kundenbuchhaltung sind nur innerhalb einer Transaktion möglich.",
                           "Le registrazioni nella contabilità clienti sono possibili solo in una transazione.")),
                       kSource);
}

void LedgerPosting::refuse(const QString& what) const {
    throw AppError(kRefused,
                   what + QStringLiteral(" darf von \"") + Ledger::WriterName(writer_) +
                       QStringLiteral("\" nicht gebucht werden."),
                   kSource);
}

qint64 LedgerPosting::AddOpenItem(const OpenItemEntry& item) {
    requireTransaction();
    if (!Ledger::MayWriteItem(writer_, item.BelegArt))
        refuse(QStringLiteral("Ein Offener Posten der Belegart \"") + item.BelegArt + QLatin1Char('"'));
    RowInserter& items = inserter(items_, QStringLiteral("OP"), QStringLiteral("ID"));
    const QDate dueNet = item.FaelligDatumNetto.isValid() ? item.FaelligDatumNetto : item.BelegDatum;
    // The booking window's zero date stands for "no cash discount".
    const QDate dueDiscount = item.FaelligDatumSkto.isValid() ? item.FaelligDatumSkto : QDate(1899, 12, 30);
    return items.insert({{"KundenNr", qint64(item.KundenNr)},
                         {"BelegDatum", dateValue(item.BelegDatum)},
                         {"LfdNr", item.LfdNr},
                         {"BelegNr", item.BelegNr},
                         {"BelegArt", item.BelegArt},
                         {"Betrag", item.Betrag.EUR.toDouble()},
                         {"Zahlungsbetrag", item.Zahlung.EUR.toDouble()},
                         {"BetragATS", item.Betrag.ATS.toDouble()},
                         {"ZahlungATS", item.Zahlung.ATS.toDouble()},
                         {"Mahnstufe", 0},
                         {"AusgleichsKZ", item.Ausgeglichen},
                         {"ZahlDatum", dateValue(item.ZahlDatum)},
                         {"FaelligDatumnetto", dateValue(dueNet)},
                         {"FaelligDatumSkto", dateValue(dueDiscount)},
                         {"Skonto", item.Skonto},
                         {"Konto_Forderungen", item.KontoForderungen},
                         {"Inkasso", false}});
}

qint32 LedgerPosting::nextRunningNumber(const QDate& date) {
    // A run counts on from the number it handed out last for the day.
    if (countRunningNumbers_ && runningDate_.isValid() && date == runningDate_)
        return ++lastRunningNumber_;
    // Inside the caller's transaction, which holds the write lock: no other
    // workstation can take the same number before this one commits.
    RecordsetPtr highest =
        connection().Execute(QStringLiteral("SELECT Max(lfdNr) FROM KT WHERE BelegDatum = ") + dateLiteral(date));
    const QVariant value = highest->Eof() ? QVariant() : highest->Value(0);
    const qint32 next = (value.isNull() ? 0 : value.toInt()) + 1;
    if (countRunningNumbers_) {
        runningDate_ = date;
        lastRunningNumber_ = next;
    }
    return next;
}

qint32 LedgerPosting::journalNummer() {
    if (journalNummer_)
        return *journalNummer_;
    if (!page_)
        throw AppError(kRefused, QStringLiteral("Für die Journalzeile ist keine Journalseite angegeben."), kSource);
    const std::optional<int> page = page_->Take(firm());
    if (!page)
        throw AppError(kRefused, QStringLiteral("Die Journalseite konnte nicht vergeben werden."), kSource);
    return *page;
}

qint32 LedgerPosting::drawJournalLine() {
    const auto failed = [] {
        return AppError(kRefused, QStringLiteral("Die Journalzeile konnte nicht vergeben werden."), kSource);
    };
    if (runJournalLines_ > 0 && nextRunJournalLine_) {
        --runJournalLines_;
        return (*nextRunJournalLine_)++;
    }
    const clsFS::DrawnNumber line = firm().IncrementJournalZeile();
    if (!line)
        throw failed();
    if (runJournalLines_ > 1) {
        // The counter goes straight to the run's last line: the lines in
        // between are handed out here, as one draw after another would.
        if (!firm().JournalZeile(*line + runJournalLines_))
            throw failed();
        nextRunJournalLine_ = *line + 1;
    }
    if (runJournalLines_ > 0)
        --runJournalLines_;
    return *line;
}

SheetPosting LedgerPosting::AddSheetLine(const SheetLineEntry& entry, const std::optional<JournalEntry>& journal) {
    requireTransaction();
    // The booking circle is the first two characters of the bank or
    // identifier the booking names.
    SheetLineEntry line = entry;
    line.BK = line.BK.left(2);
    if (!Ledger::MayWriteSheetLine(writer_, line.BelegArt, line.BK))
        refuse(QStringLiteral("Eine Kontozeile der Belegart \"") + line.BelegArt + QStringLiteral("\" mit BK \"") +
               line.BK + QLatin1Char('"'));
    if (journal && !Ledger::MayWriteJournal(writer_, journal->Herkunft, journal->Art, line.BelegArt))
        refuse(QStringLiteral("Eine Journalzeile der Herkunft \"") + journal->Herkunft + QStringLiteral("\" und Art \"") +
               journal->Art + QLatin1Char('"'));
    if (!journal && !Ledger::CodesOf(writer_).journalOrigin.isEmpty())
        refuse(QStringLiteral("Eine Kontozeile ohne Journalzeile"));

    SheetPosting posted;
    if (line.RunningNumber)
        posted.lfdNr = nextRunningNumber(line.BelegDatum);
    if (journal) {
        posted.JournalNummer = journalNummer();
        posted.Journalzeile = drawJournalLine();
        insertJournalLine(line, *journal, posted.JournalNummer, posted.Journalzeile);
    }
    posted.KTID =
        inserter(lines_, QStringLiteral("KT"), QStringLiteral("ID"))
            .insert({{"KundenNr", qint64(line.KundenNr)},
                     {"BelegDatum", dateValue(line.BelegDatum)},
                     {"lfdNr", posted.lfdNr},
                     {"BelegNr", line.BelegNr},
                     {"BelegArt", line.BelegArt},
                     {"Betrag", line.Betrag.EUR.toDouble()},
                     {"BetragATS", line.Betrag.ATS.toDouble()},
                     {"BK", line.BK.isEmpty() ? QVariant() : QVariant(line.BK)},
                     {"RechNr", line.RechNr},
                     {"Journalzeile", posted.Journalzeile},
                     {"Storniert", false},
                     {"StornoGrund", line.StornoGrund.isEmpty() ? QVariant() : QVariant(line.StornoGrund)}});
    return posted;
}

void LedgerPosting::insertJournalLine(const SheetLineEntry& line, const JournalEntry& journal, qint32 nummer,
                                      qint32 zeile) {
    const LedgerAmount& gross = line.Betrag;
    const LedgerAmount net = signedLike(journal.Netto, gross);
    const LedgerAmount vat = signedLike(journal.MwSt, gross);
    // A run books thousands of lines: the values are bound to one prepared
    // insert instead of going through the statement translator line by line.
    RowInserter& journalLines = inserter(journalLines_, QStringLiteral("Journal"), QString());
    const auto text = [](const QString& value) {
        return QVariant(value.isNull() ? QStringLiteral("") : value);
    };
    journalLines.insert({{"JournalNummer", nummer},
                         {"Journalzeile", zeile},
                         {"JournalHerkunft", text(journal.Herkunft)},
                         {"JournalArt", text(journal.Art)},
                         {"BankNr", qint64(journal.BankNr)},
                         {"KundenNr", qint64(line.KundenNr)},
                         {"Belegnummer", qint64(line.BelegNr)},
                         {"Belegdatum", dateValue(line.BelegDatum)},
                         {"Bezugsnummern", text(journal.Bezugsnummern)},
                         {"BruttoATS", gross.ATS.toDouble()},
                         {"NettoATS", net.ATS.toDouble()},
                         {"MwStATS", vat.ATS.toDouble()},
                         {"RueckstandGuthabenATS", journal.RueckstandGuthaben.ATS.toDouble()},
                         {"SkontoATS", journal.Skonto.ATS.toDouble()},
                         {"BruttoEUR", gross.EUR.toDouble()},
                         {"NettoEUR", net.EUR.toDouble()},
                         {"MwStEUR", vat.EUR.toDouble()},
                         {"RueckstandGuthabenEUR", journal.RueckstandGuthaben.EUR.toDouble()},
                         {"SkontoEUR", journal.Skonto.EUR.toDouble()},
                         {"BuchungsText", text(journal.BuchungsText.left(kJournalTextWidth))},
                         {"Buchungsdatum", dateValue(journal.Buchungsdatum)},
                         {"Konto_Forderungen", qint64(journal.KontoForderungen)},
                         {"Konto_Erloese", qint64(journal.KontoErloese)},
                         {"Konto_Mehrwertsteuer", qint64(journal.KontoMehrwertsteuer)},
                         {"JournalGedruckt", false}});
}

namespace {

struct ItemAmounts {
    LedgerAmount claimed;
    LedgerAmount paid;
};

ItemAmounts readItem(Connection& connection, qint64 itemId) {
    RecordsetPtr row = connection.Execute(
        QStringLiteral("SELECT Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM OP WHERE ID = ") +
        SqlValue::Whole(itemId));
    if (row->Eof())
        throw AppError(kRefused,
                       QStringLiteral("Der Offene Posten ") + QString::number(itemId) +
                           QStringLiteral(" ist nicht (mehr) vorhanden."),
                       kSource);
    return {{Cents::fromValueOrZero(row->Value(0)), Cents::fromValueOrZero(row->Value(2))},
            {Cents::fromValueOrZero(row->Value(1)), Cents::fromValueOrZero(row->Value(3))}};
}

} // namespace

void LedgerPosting::writePayment(qint64 itemId, const LedgerAmount& paid, bool settled, const QDate& date) {
    QString sql = QStringLiteral("UPDATE OP SET Zahlungsbetrag = ") + amount(paid.EUR) +
                  QStringLiteral(", ZahlungATS = ") + amount(paid.ATS);
    if (settled)
        sql += QStringLiteral(", AusgleichsKZ = True");
    if (date.isValid())
        sql += QStringLiteral(", ZahlDatum = ") + dateLiteral(date);
    connection().Execute(sql + QStringLiteral(" WHERE ID = ") + SqlValue::Whole(itemId));
}

void LedgerPosting::ApplyPayment(qint64 itemId, const LedgerAmount& payment, const QDate& date) {
    requireTransaction();
    const ItemAmounts item = readItem(connection(), itemId);
    const Cents openBefore = item.claimed.EUR - item.paid.EUR;
    const LedgerAmount paid = {item.paid.EUR + payment.EUR, item.paid.ATS + payment.ATS};
    const Cents openAfter = item.claimed.EUR - paid.EUR;
    const bool settled = openAfter.isZero() || signOf(openAfter) != signOf(openBefore);
    writePayment(itemId, paid, settled, date);
}

void LedgerPosting::CarryPayment(qint64 itemId, const LedgerAmount& payment, bool settled, const QDate& date) {
    requireTransaction();
    const ItemAmounts item = readItem(connection(), itemId);
    writePayment(itemId, {item.paid.EUR + payment.EUR, item.paid.ATS + payment.ATS}, settled, date);
}

LedgerAmount LedgerPosting::SettleByPayment(qint64 itemId, const QDate& date) {
    requireTransaction();
    const ItemAmounts item = readItem(connection(), itemId);
    writePayment(itemId, item.claimed, true, date);
    return {item.claimed.EUR - item.paid.EUR, item.claimed.ATS - item.paid.ATS};
}

void LedgerPosting::SettleAllByPayment(const QList<qint64>& itemIds, const QDate& date) {
    requireTransaction();
    // The payments become the amounts claimed, as SettleByPayment writes
    // them, for a slice of items with one statement.
    QString settle =
        QStringLiteral("UPDATE OP SET Zahlungsbetrag = Nz(Betrag, 0), ZahlungATS = Nz(BetragATS, 0), "
                       "AusgleichsKZ = True");
    if (date.isValid())
        settle += QStringLiteral(", ZahlDatum = ") + dateLiteral(date);
    settle += QStringLiteral(" WHERE ID IN (");
    for (qsizetype at = 0; at < itemIds.size(); at += kItemsPerRead) {
        QSet<qint64> slice;
        QStringList ids;
        for (qint64 id : itemIds.mid(at, kItemsPerRead))
            if (!slice.contains(id)) {
                slice.insert(id);
                ids << SqlValue::Whole(id);
            }
        long touched = 0;
        connection().Execute(settle + ids.join(QLatin1Char(',')) + QLatin1Char(')'), &touched);
        if (touched != slice.size())
            for (qint64 id : itemIds.mid(at, kItemsPerRead))
                readItem(connection(), id); // reports the first item that is gone
    }
}

void LedgerPosting::SettleFlagOnly(qint64 itemId) {
    requireTransaction();
    readItem(connection(), itemId);
    connection().Execute(QStringLiteral("UPDATE OP SET AusgleichsKZ = True WHERE ID = ") + SqlValue::Whole(itemId));
}

bool LedgerPosting::RewriteInvoiceAmounts(const InvoiceRewrite& invoice) {
    requireTransaction();
    const Ledger::WriterCodes& codes = Ledger::CodesOf(writer_);
    if (codes.itemCodes.isEmpty() || codes.sheetCodes.isEmpty() || codes.journalOrigin.isEmpty())
        refuse(QStringLiteral("Eine Rechnung"));
    // Only the invoice's own rows: a payment line of the same document
    // number keeps its amount.
    const QString itemCode = codes.itemCodes.first();
    const QString sheetCode = codes.sheetCodes.first();
    const QString customer = SqlValue::Whole(invoice.KundenNr);
    const QString number = SqlValue::Whole(invoice.BelegNr);
    const QString oldDate = dateLiteral(invoice.AlterBelegDatum);
    const QString newDate = dateLiteral(invoice.BelegDatum);
    long touched = 0;
    connection().Execute(QStringLiteral("UPDATE OP SET BelegDatum = ") + newDate + QStringLiteral(", Betrag = ") +
                             amount(invoice.Brutto.EUR) + QStringLiteral(", BetragATS = ") +
                             amount(invoice.Brutto.ATS) + QStringLiteral(", FaelligDatumNetto = ") +
                             dateLiteral(invoice.FaelligDatumNetto) + QStringLiteral(", FaelligDatumSkto = ") +
                             dateLiteral(invoice.FaelligDatumSkto) + QStringLiteral(", Skonto = ") +
                             SqlValue::Number(invoice.Skonto) + QStringLiteral(" WHERE KundenNr = ") + customer +
                             QStringLiteral(" AND BelegNr = ") + number + QStringLiteral(" AND BelegDatum = ") +
                             oldDate + QStringLiteral(" AND BelegArt = ") + SqlValue::Text(itemCode),
                         &touched);
    if (touched == 0)
        return false;
    connection().Execute(QStringLiteral("UPDATE KT SET BelegDatum = ") + newDate + QStringLiteral(", Betrag = ") +
                         amount(invoice.Brutto.EUR) + QStringLiteral(", BetragATS = ") + amount(invoice.Brutto.ATS) +
                         QStringLiteral(" WHERE KundenNr = ") + customer + QStringLiteral(" AND BelegDatum = ") +
                         oldDate + QStringLiteral(" AND BelegNr = ") + number + QStringLiteral(" AND BelegArt = ") +
                         SqlValue::Text(sheetCode));
    const LedgerAmount net = signedLike(invoice.Netto, invoice.Brutto);
    const LedgerAmount vat = signedLike(invoice.MwSt, invoice.Brutto);
    connection().Execute(
        QStringLiteral("UPDATE Journal SET BankNr = ") + SqlValue::Whole(invoice.BankNr) +
        QStringLiteral(", Belegdatum = ") + newDate + QStringLiteral(", BruttoATS = ") + amount(invoice.Brutto.ATS) +
        QStringLiteral(", NettoATS = ") + amount(net.ATS) + QStringLiteral(", MwStATS = ") + amount(vat.ATS) +
        QStringLiteral(", RueckstandGuthabenATS = ") + amount(invoice.RueckstandGuthaben.ATS) +
        QStringLiteral(", SkontoATS = 0, BruttoEUR = ") + amount(invoice.Brutto.EUR) + QStringLiteral(", NettoEUR = ") +
        amount(net.EUR) + QStringLiteral(", MwStEUR = ") + amount(vat.EUR) +
        QStringLiteral(", RueckstandGuthabenEUR = ") + amount(invoice.RueckstandGuthaben.EUR) +
        QStringLiteral(", SkontoEUR = 0 WHERE Belegnummer = ") + number + QStringLiteral(" AND KundenNr = ") +
        customer + QStringLiteral(" AND Belegdatum = ") + oldDate + QStringLiteral(" AND JournalHerkunft = ") +
        SqlValue::Text(codes.journalOrigin));
    return true;
}

bool LedgerPosting::BookingBatchPending(Connection& connection) {
    RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT TOP 1 ID FROM Buchungsstapel"));
    return !rows->Eof();
}
