// The automatic postings on the benchmark firm (20,000 customers, 40,000
// unsettled open items): reading and posting a credit-advice file of 10,000
// payments (exact matches, partial payments, overpayments, a second item,
// unknown references), refusing it again, and posting a cash-payer batch of
// 2,000 rows; the postings beside anchors that run the same reads and
// writes prepared and bound through SQLite's C API, one commit per line.
#include "accounts/BankFileRecords.h"
#include "accounts/BankImportRun.h"
#include "accounts/CashPayerPostingRun.h"
#include "accounts/CremulDatentraeger.h"
#include "accounts/PaymentAllocation.h"
#include "accounts/clsBarzahlerStapel.h"
#include "accounts/frmBarzahlerAusbuchen.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/ledger/BenchLedger.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Of 20,000 customers: 10,000 payments, 2,000 cash rows.
const int kPayments = BenchFirm::Scaled(10000);
const int kCashRows = BenchFirm::Scaled(2000);
// Multiplies a euro amount into its ATS counterpart: a net of 100.00 EUR goes into the journal as
// 1376.03 ATS.
constexpr double kEuroFactor = 13.7603;

// freshFirm() deletes and replaces the file at this path, and the setup statements and anchors
// open it by the same path.
QString companyFile() {
    return Globales::AppFile(QStringLiteral("Rv710001.db"));
}

// Executes SQL without parameters and drops any result rows. A failure ends the whole process, so
// callers need no error handling, and a half-prepared firm is not measured.
void run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("exec: %s", sqlite3_errmsg(db));
}

// A customer number with open amounts taken from its items. firstOpen is above zero for each payer
// the fixture builds; secondOpen stays 0 without a further item and is negative when that item is
// a credit.
struct Payer {
    QString knr;
    qint64 firstOpen = 0; // cents
    qint64 secondOpen = 0;
};

// The credit advice: payment i pays customer i's items in one of five ways.
QByteArray creditAdvice(const QList<Payer>& payers) {
    // The UNA segment declares the separators used below: colon between components, plus between
    // elements, point as decimal mark, question mark as release character and apostrophe as
    // segment end.
    QByteArray text = "UNA:+.? '\nUNB+UNOC:3+BANKAT22+RUVOL+261214:0800+BENCH0001++BENCHREF'\n";
    QByteArray body = "BGM+435+B1+9'\nDTM+137:20261214:102'\nLIN+1'\nCUX+2:EUR:11'\n";
    // The count in UNT includes UNH and UNT themselves: with BGM, DTM, LIN and CUX that makes six
    // before any payment is added.
    int segments = 6;
    for (int i = 0; i < kPayments; ++i) {
        // The modulo starts over at the first payer when there are fewer payers than payments. The
        // list must not be empty, since its size is the divisor.
        const Payer& p = payers.at(i % payers.size());
        qint64 cents = p.firstOpen;
        QByteArray reference = p.knr.toLatin1();
        // The remainder picks the kind of payment, so each kind gets a fifth of the file.
        // Remainder 0 falls to the default and pays the first item exactly; 1 pays half of it, so
        // 120.50 open gives 60.25.
        switch (i % 5) {
        case 1:
            cents = std::max<qint64>(1, p.firstOpen / 2);
            break;
        case 2: // more than both items; a credit as second item does not lower it
            // With 50.00 and 30.00 open this pays 90.00, 10.00 more than both. With a second item
            // of -20.00 it pays 60.00, still 10.00 above the first.
            cents = p.firstOpen + std::max<qint64>(0, p.secondOpen) + 1000;
            break;
        case 3:
            // The fourth payment (i = 3) carries the reference X3, which is meant to match no
            // customer number. PostCreditAdvice counts on this by expecting a fifth of the lines
            // to stay unposted.
            reference = "X" + QByteArray::number(i);
            cents = 1234;
            break;
        case 4:
            // Pays the amount of the second item. Without one, or with a credit there, the amount
            // is raised to one cent, so the file holds no zero or negative payment.
            cents = std::max<qint64>(1, p.secondOpen);
            break;
        default:
            break;
        }
        // Cents are split into whole euros and a remainder padded to two digits: 1205 becomes
        // 12.05, where an unpadded remainder would give 12.5. This works because each amount is
        // positive.
        body += "SEQ++" + QByteArray::number(i + 1) + "'\nMOA+143:" + QByteArray::number(cents / 100) + "." +
                QByteArray::number(cents % 100).rightJustified(2, '0') + "'\nFII+OR+AT" +
                QByteArray::number(i) + "+::::::Benchbank'\nNAD+PL+++Zahler " + QByteArray::number(i) +
                "'\nRFF+AFO:" + reference + "'\n";
        // SEQ, MOA, FII, NAD and RFF are the five segments just added, so ten payments bring the
        // UNT count to 56. A segment added to the loop must be counted here too.
        segments += 5;
    }
    return text + "UNH+1+CREMUL:D:96A:UN'\n" + body + "UNT+" + QByteArray::number(segments) + "+1'\nUNZ+1+BENCH0001'\n";
}

// Holds what the benchmarks share: the prepared firm, which is only read and copied, and the
// credit advice written to match its open items. The environment is declared first, so it exists
// before the constructor body asks for the firm. The temporary directory keeps the advice on disk
// for as long as the fixture lives.
struct Fixture {
    TestEnvironment env;
    QString firm;
    QTemporaryDir dir;
    QString advice;
    Fixture() {
        firm = BenchLedger::Ensure({});
        const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
        // Sorting by customer first puts a customer's items next to each other, which the grouping
        // below depends on. Within a customer the order is the one AnchorLedger reads in, so
        // firstOpen belongs to the item that comes first there. Amounts are rounded to whole cents
        // in SQL, before they become integers.
        PreparedStatement open(file->handle(),
                               "SELECT DS.KNR, Round((OP.Betrag - OP.Zahlungsbetrag) * 100) FROM DS INNER JOIN OP ON "
                               "OP.KundenNr = DS.ID WHERE OP.AusgleichsKZ = 0 AND OP.Inkasso = 0 "
                               "ORDER BY DS.ID, OP.BelegDatum, OP.BelegNr, OP.LfdNr, OP.ID");
        QList<Payer> payers;
        while (open.row()) {
            const QString knr = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(open, 0)));
            const qint64 cents = sqlite3_column_int64(open, 1);
            // A further row of the customer added last fills secondOpen, whatever its sign, and
            // does not start a new payer.
            if (!payers.isEmpty() && payers.last().knr == knr) {
                payers.last().secondOpen = cents;
                continue;
            }
            // A customer enters the list with the first item that has a positive balance. Credits
            // or balanced items before it are passed over, because a payment needs an amount above
            // zero.
            if (cents > 0)
                payers.append({knr, cents, 0});
        }
        advice = dir.filePath(QStringLiteral("bench.cremul"));
        QFile out(advice);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the credit advice");
        out.write(creditAdvice(payers));
    }
};

// Built on the first call and kept until the process ends. The benchmarks call it before their
// timing loop, so preparing the firm and the advice is not measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Puts an untouched copy of the firm in the company file's place, which undoes whatever an earlier
// benchmark posted. Connections to the old file should be closed by then; the benchmarks see to
// that by keeping them in local scopes.
void freshFirm() {
    const QString company = companyFile();
    // QFile::copy does not overwrite, so the old file has to go first. Its write-ahead log and
    // shared-memory file go with it, as SQLite could otherwise take a leftover log for part of the
    // new copy. A missing file is no error here.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(company + QLatin1String(suffix));
    if (!QFile::copy(fixture().firm, company))
        qFatal("cannot copy the benchmark firm");
    // QFile::copy takes over the source's permissions, so a write-protected firm would give a copy
    // that cannot be posted to.
    QFile(company).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The pending booking batch would stop both runs' windows; the runs
    // themselves do not look at it.
    run(DatabaseFile::open(companyFile())->handle(), "DELETE FROM Buchungsstapel");
}

// Reads the process's resident memory from Linux's /proc. Where that file or its VmRSS line is
// absent the result is 0, and the memory counter then shows 0 instead of failing.
qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Cuts the label, the padding and the unit away: "VmRSS:   20480 kB" gives 20480.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// --- Reading ------------------------------------------------------------------

void ReadCreditAdvice(benchmark::State& state) {
    const QString path = fixture().advice;
    qint64 grown = 0;
    for (auto _ : state) {
        // Taken before the file object exists, so the difference covers everything the object
        // holds after loading.
        const qint64 before = residentKilobytes();
        CremulDatentraeger file;
        if (!file.Laden(path) || file.AnzahlBuchungszeilen() != kPayments)
            state.SkipWithError(
                QString(QStringLiteral("the file was refused: ") + file.Fehler()).toStdString().c_str());
        // Measured while the object is still alive. The largest growth is kept because the
        // allocator may reuse memory freed by an earlier round, which makes later rounds look
        // smaller.
        grown = std::max(grown, residentKilobytes() - before);
    }
    state.counters["memory_MB"] = double(grown) / 1024.0;
}
BENCHMARK(ReadCreditAdvice)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- Posting the credit advice ----------------------------------------------------

void PostCreditAdvice(benchmark::State& state) {
    // The file is read once, outside the loop, so the time is that of posting alone.
    CremulDatentraeger file;
    if (!file.Laden(fixture().advice))
        qFatal("the credit advice was refused: %s", qPrintable(file.Fehler()));
    for (auto _ : state) {
        state.PauseTiming();
        // Posting settles items and records the file, so each round has to start from an unposted
        // firm. Copying it is kept out of the time.
        freshFirm();
        state.ResumeTiming();
        clsDatabase db;
        BankImportRun posting(db, file, 1);
        int steps = 0;
        // The callback counts its calls and answers true each time.
        posting.Run([&steps](int, int) { return ++steps > 0; });
        // Of 10,000 payments the 2,000 with an X reference find no customer, so 8,000 must be
        // posted.
        if (posting.PostedLines() != kPayments - kPayments / 5)
            state.SkipWithError("not every line was posted");
    }
}
BENCHMARK(PostCreditAdvice)->Unit(benchmark::kMillisecond)->Iterations(1);

// The anchors' reads and writes of one posted line, prepared once and
// bound: the candidate items, their payments, the credit item, the journal
// counters and the journal and account-sheet lines.
class AnchorLedger {
public:
    // Prepares the statements on a connection that must stay open as long as this object. The flag
    // decides only whether items with Inkasso set are candidates: the credit advice leaves them
    // out, the cash batch includes them.
    AnchorLedger(sqlite3* db, bool withCollectionItems)
        : db_(db),
          items_(db, withCollectionItems
                         ? "SELECT ID, BelegNr, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM OP WHERE "
                           "AusgleichsKZ = 0 AND KundenNr = ?1 ORDER BY BelegDatum, BelegNr, LfdNr, ID"
                         : "SELECT ID, BelegNr, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM OP WHERE "
                           "AusgleichsKZ = 0 AND Inkasso = 0 AND KundenNr = ?1 ORDER BY BelegDatum, BelegNr, LfdNr, "
                           "ID"),
          settle_(db, "UPDATE OP SET Zahlungsbetrag = Betrag, ZahlungATS = BetragATS, AusgleichsKZ = -1, "
                      "ZahlDatum = '2026-12-14' WHERE ID = ?1"),
          part_(db, "UPDATE OP SET Zahlungsbetrag = Zahlungsbetrag + ?1, ZahlungATS = ZahlungATS + ?2, "
                    "ZahlDatum = '2026-12-14' WHERE ID = ?3"),
          credit_(db, "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
                      "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, "
                      "FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso) VALUES (?1, '2026-12-14', 0, 0, ?2, "
                      "?3, 0, ?4, 0, 0, 0, NULL, '2026-12-14', '1899-12-30', 0, 0, 0)"),
          readCounters_(db, "SELECT ID, JournalSeite, JournalZeile FROM FS"),
          writeCounters_(db, "UPDATE FS SET JournalSeite = ?1, JournalZeile = ?2 WHERE ID = ?3"),
          journal_(db, "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
                       "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
                       "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
                       "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
                       "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (?1, ?2, ?3, 'RFK', ?4, ?5, 0, '2026-12-14', "
                       "?6, ?7, ?8, ?9, 0, 0, ?10, ?11, ?12, 0, 0, ?13, '2026-12-14', 0, 0, 0, 0)"),
          sheet_(db, "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, RechNr, "
                     "Journalzeile, Storniert, StornoGrund) VALUES (?1, '2026-12-14', 0, 0, ?2, ?3, ?4, '--', ?5, "
                     "?6, 0, NULL)") {}

    // Allocates the payment over the customer's items and writes what it
    // decided; codes: the credit item's, the sheet line's, the journal origin.
    void post(qint64 customerId, Cents amount, const QString& text, const char* itemCode, const char* sheetCode,
              const char* origin, int bankNr) {
        QList<PaymentAllocation::Candidate> candidates;
        sqlite3_bind_int64(items_, 1, customerId);
        // Claimed and paid are each pairs of EUR and ATS, while the select lists both EUR columns
        // before both ATS ones. Hence columns 2 and 4 form the claim, and 3 and 5 the amount paid.
        while (items_.row())
            candidates.append({.id = sqlite3_column_int64(items_, 0),
                               .belegNr = QString::number(sqlite3_column_int64(items_, 1)),
                               .claimed = {Cents::fromAmount(sqlite3_column_double(items_, 2)),
                                           Cents::fromAmount(sqlite3_column_double(items_, 4))},
                               .paid = {Cents::fromAmount(sqlite3_column_double(items_, 3)),
                                        Cents::fromAmount(sqlite3_column_double(items_, 5))}});
        // SQLite refuses new bindings on a statement that was stepped and not reset, so the next
        // customer could not be bound. The reset also ends the read of OP before its rows are
        // updated.
        sqlite3_reset(items_);
        // The allocation is worked out on the list in memory; the statements below only carry out
        // its steps.
        const PaymentAllocation::Result allocation = PaymentAllocation::Allocate(candidates, amount, true, kEuroFactor);
        for (const PaymentAllocation::Step& step : allocation.steps) {
            if (step.kind == PaymentAllocation::StepKind::Settle) {
                // Settling binds no amount: the statement copies the claimed amounts over the paid
                // ones, so the item balances exactly in both currencies.
                sqlite3_bind_int64(settle_, 1, step.id);
                settle_.run(db_);
            } else {
                // A part payment is added to what was paid before, in each currency, and leaves
                // AusgleichsKZ as it is, so the item remains a candidate for the customer's next
                // payment.
                sqlite3_bind_double(part_, 1, step.payment.EUR.toDouble());
                sqlite3_bind_double(part_, 2, step.payment.ATS.toDouble());
                sqlite3_bind_int64(part_, 3, step.id);
                part_.run(db_);
            }
        }
        // Money left after the items becomes an open item with negative amounts: a credit of 10.00
        // EUR is stored as Betrag -10.00. With AusgleichsKZ and Inkasso at 0, later payments of
        // the customer read it as a candidate.
        if (allocation.remainder > Cents()) {
            sqlite3_bind_int64(credit_, 1, customerId);
            // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because
            // callers pass string literals; a temporary buffer would not do.
            sqlite3_bind_text(credit_, 2, itemCode, -1, SQLITE_STATIC);
            sqlite3_bind_double(credit_, 3, -allocation.credit.EUR.toDouble());
            sqlite3_bind_double(credit_, 4, -allocation.credit.ATS.toDouble());
            credit_.run(db_);
        }
        // The counters are read anew for each posting, from a row that FS must have.
        readCounters_.row();
        const qint64 fsId = sqlite3_column_int64(readCounters_, 0);
        if (page_ == 0)
            page_ = sqlite3_column_int64(readCounters_, 1) + 1;
        const qint64 line = sqlite3_column_int64(readCounters_, 2) + 1;
        // The values were copied into locals first, since column values are no longer valid after
        // the reset. Resetting ends the read of FS before the same row is updated.
        sqlite3_reset(readCounters_);
        sqlite3_bind_int64(writeCounters_, 1, page_);
        sqlite3_bind_int64(writeCounters_, 2, line);
        sqlite3_bind_int64(writeCounters_, 3, fsId);
        writeCounters_.run(db_);
        // An amount of 120.00 gives 100.00 net. The tax is bound below as amount minus net, so the
        // two euro parts add up to the payment without a rounding difference.
        const Cents net = amount.dividedBy(1.2);
        const QByteArray ref = allocation.reference.toUtf8();
        // Shortened before the conversion, so the limit counts characters and cannot cut through a
        // multi-byte one.
        const QByteArray bookingText = text.left(40).toUtf8();
        sqlite3_bind_int64(journal_, 1, page_);
        sqlite3_bind_int64(journal_, 2, line);
        sqlite3_bind_text(journal_, 3, origin, -1, SQLITE_STATIC);
        sqlite3_bind_int(journal_, 4, bankNr);
        sqlite3_bind_int64(journal_, 5, customerId);
        // The buffer is a local that is gone when post() returns, while the binding stays in the
        // statement, so SQLite is told to make its own copy.
        sqlite3_bind_text(journal_, 6, ref.constData(), -1, SQLITE_TRANSIENT);
        // Payments enter the journal and the account sheet with negative amounts, hence the sign
        // on each value.
        sqlite3_bind_double(journal_, 7, -allocation.applied.ATS.toDouble());
        sqlite3_bind_double(journal_, 8, -net.times(kEuroFactor).toDouble());
        sqlite3_bind_double(journal_, 9, -(amount - net).times(kEuroFactor).toDouble());
        sqlite3_bind_double(journal_, 10, -allocation.applied.EUR.toDouble());
        sqlite3_bind_double(journal_, 11, -net.toDouble());
        sqlite3_bind_double(journal_, 12, -(amount - net).toDouble());
        sqlite3_bind_text(journal_, 13, bookingText.constData(), -1, SQLITE_TRANSIENT);
        journal_.run(db_);
        sqlite3_bind_int64(sheet_, 1, customerId);
        sqlite3_bind_text(sheet_, 2, sheetCode, -1, SQLITE_STATIC);
        sqlite3_bind_double(sheet_, 3, -allocation.applied.EUR.toDouble());
        sqlite3_bind_double(sheet_, 4, -allocation.applied.ATS.toDouble());
        sqlite3_bind_text(sheet_, 5, ref.constData(), -1, SQLITE_TRANSIENT);
        // The same number as in the journal row, which ties the account-sheet line to it.
        sqlite3_bind_int64(sheet_, 6, line);
        sheet_.run(db_);
    }

private:
    // Borrowed from the caller's DatabaseFile and not closed here.
    sqlite3* db_;
    PreparedStatement items_;
    PreparedStatement settle_;
    PreparedStatement part_;
    PreparedStatement credit_;
    PreparedStatement readCounters_;
    PreparedStatement writeCounters_;
    PreparedStatement journal_;
    PreparedStatement sheet_;
    // The journal page of this ledger's postings; 0 means that none has been chosen yet.
    qint64 page_ = 0;
};

// Copies the column into a string of its own, which stays valid after the statement is stepped or
// reset. A NULL column, as a left join can give, becomes an empty string.
QString textOf(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

void AnchorPostCreditAdvice(benchmark::State& state) {
    CremulDatentraeger file;
    if (!file.Laden(fixture().advice))
        qFatal("the credit advice was refused: %s", qPrintable(file.Fehler()));
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        state.ResumeTiming();
        // Opened inside the timed part, as the connection is in PostCreditAdvice, so both times
        // include it.
        const std::shared_ptr<DatabaseFile> handleFile = DatabaseFile::open(companyFile());
        sqlite3* db = handleFile->handle();
        AnchorLedger ledger(db, false);
        PreparedStatement customer(db, "SELECT ID, Name1, Vorname FROM DS WHERE KNR = ?1");
        PreparedStatement handled(db,
                                  "INSERT INTO CREMULZeileErledigt (InterchangeNr, Absender, Pruefsumme, "
                                  "Nachricht, Zeile, Gebucht, Datum) VALUES ('BENCH0001', ?3, ?4, 1, ?1, ?2, "
                                  "'2026-12-14 08:00:00')");
        // Sender and digest are the same for each line, so they are bound once and only parameters
        // 1 and 2 change in the loop. The arrays must outlive the last execution, because SQLite
        // keeps just their pointers.
        const QByteArray sender = file.Absender().toUtf8();
        const QByteArray digest = file.ContentDigest().toUtf8();
        sqlite3_bind_text(handled, 3, sender.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(handled, 4, digest.constData(), -1, SQLITE_STATIC);
        int lineNumber = 0;
        // Taking the first message is enough, since creditAdvice() writes a single one.
        for (const CremulZahlung& payment : file.Nachrichten().first().Zahlungen()) {
            ++lineNumber;
            // Takes the write lock at the start. Item changes, journal, account sheet and the
            // line's record then commit together, one transaction per payment.
            run(db, "BEGIN IMMEDIATE");
            const QByteArray reference = payment.Referenz().toUtf8();
            sqlite3_bind_text(customer, 1, reference.constData(), -1, SQLITE_TRANSIENT);
            const bool known = customer.row();
            if (known)
                ledger.post(sqlite3_column_int64(customer, 0), payment.Betrag(),
                            payment.Referenz() + QLatin1Char(' ') + textOf(customer, 1) +
                                QStringLiteral(" (Ref.:BENCHREF)"),
                            "EB", "EB", "EB", 1);
            // Only after the posting, because the customer's ID and names are read from the
            // current row. Without the reset the next reference could not be bound.
            sqlite3_reset(customer);
            sqlite3_bind_int(handled, 1, lineNumber);
            // Lines without a customer are recorded too: the fourth payment, with reference X3,
            // gets Zeile 4 and Gebucht 0, a posted one gets -1.
            sqlite3_bind_int(handled, 2, known ? -1 : 0);
            handled.run(db);
            run(db, "COMMIT");
        }
    }
}
BENCHMARK(AnchorPostCreditAdvice)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file posted already: found in the posted interchanges and refused.
void RefuseRepeatedCreditAdvice(benchmark::State& state) {
    CremulDatentraeger file;
    if (!file.Laden(fixture().advice))
        qFatal("the credit advice was refused: %s", qPrintable(file.Fehler()));
    // One copy serves all rounds, because the loop only looks the file up.
    freshFirm();
    // Stands in for an earlier posting by recording the interchange number written in
    // creditAdvice() with the loaded file's own sender and digest. It is written before the
    // connection below is opened.
    const QByteArray posted =
        "INSERT INTO CREMULErledigt (InterchangeNr, Absender, Pruefsumme, Datum) VALUES "
        "('BENCH0001', '" +
        file.Absender().toUtf8() + "', '" + file.ContentDigest().toUtf8() + "', '2026-12-14 08:00:00')";
    run(DatabaseFile::open(companyFile())->handle(), posted.constData());
    clsDatabase db;
    for (auto _ : state) {
        if (!BankFileRecords::Of(db.GetConnection(), file).postedOn)
            state.SkipWithError("the file was not refused");
    }
}
BENCHMARK(RefuseRepeatedCreditAdvice)->Unit(benchmark::kMillisecond)->Iterations(20);

// A new file's payments against those every earlier file of its sender
// posted, in a firm with years of records (half a million posted payments of
// fifty files): each payment is looked up through the index on its mark, so
// the records' count does not show.
void CompareWithYearsOfRecords(benchmark::State& state) {
    CremulDatentraeger file;
    if (!file.Laden(fixture().advice))
        qFatal("the credit advice was refused: %s", qPrintable(file.Fehler()));
    freshFirm();
    const int earlierFiles = 50;
    const QByteArray records =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(qint64(earlierFiles) * kPayments - 1) +
        ") INSERT INTO CREMULZeileErledigt (InterchangeNr, Absender, Pruefsumme, Nachricht, Zeile, Gebucht, "
        "Datum, Zahlung, Zahler, Buchungsdatum) SELECT 'Y' || (i / " +
        QByteArray::number(kPayments) + "), '" + file.Absender().toUtf8() + "', 'D' || (i / " +
        QByteArray::number(kPayments) + "), 1, i % " + QByteArray::number(kPayments) +
        ", -1, '2025-01-01 08:00:00', lower(hex(randomblob(32))), lower(hex(randomblob(32))), '2025-01-01' FROM n";
    run(DatabaseFile::open(companyFile())->handle(), records.constData());
    clsDatabase db;
    QElapsedTimer compared;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        // A timer of its own, because the time per payment is reported beside the benchmark's time
        // per round.
        compared.start();
        if (!BankFileRecords::Compare(db.GetConnection(), file, QStringLiteral("BENCH0001")).alike.isEmpty())
            state.SkipWithError("a payment was taken for one posted before");
        nanoseconds += compared.nsecsElapsed();
    }
    state.counters["records"] = double(earlierFiles) * kPayments;
    // Nanoseconds to microseconds, then shared among payments and rounds: one second over five
    // rounds of 10,000 payments is 20 us each.
    state.counters["us_per_payment"] = double(nanoseconds) / 1000.0 / double(kPayments) / double(state.iterations());
}
BENCHMARK(CompareWithYearsOfRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- The cash-payer batch -----------------------------------------------------------

// A row for each of the first customers, every fourth paying more than is open.
void fillCashBatch() {
    // Customer 3 pays 25.50 and customer 4 pays 500.00. The row count matches kCashRows only if
    // the firm's customer IDs run from 1 without gaps, which the checks in PostCashBatch and
    // OpenCashBatchWindow rely on.
    const QByteArray rows =
        "INSERT INTO BarzahlerStapel (KundenID, Belegnr, GeselleID, BetragEUR, Datum) "
        "SELECT DS.ID, 'B' || DS.ID, (SELECT Min(ID) FROM GS), "
        "CASE WHEN DS.ID % 4 = 0 THEN 500 ELSE 25.5 END, '2026-12-14 10:00:00' FROM DS WHERE DS.ID <= " +
        QByteArray::number(kCashRows);
    run(DatabaseFile::open(companyFile())->handle(), rows.constData());
}

void PostCashBatch(benchmark::State& state) {
    // Called for its effect: freshFirm() works out the company path before it touches the fixture,
    // and the test environment should exist by then.
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        // After the copy, which would otherwise replace the file and the rows with it.
        fillCashBatch();
        state.ResumeTiming();
        clsDatabase db;
        CashPayerPostingRun posting(db);
        posting.Run();
        if (posting.PostedRows() != kCashRows)
            state.SkipWithError("not every row was posted");
    }
}
BENCHMARK(PostCashBatch)->Unit(benchmark::kMillisecond)->Iterations(1);

void AnchorPostCashBatch(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        fillCashBatch();
        state.ResumeTiming();
        const std::shared_ptr<DatabaseFile> handleFile = DatabaseFile::open(companyFile());
        sqlite3* db = handleFile->handle();
        AnchorLedger ledger(db, true);
        // This select stays open while each row is posted and committed; SQLite allows a commit
        // with a read still pending. Rows come in ID order, so the one deleted has already been
        // passed.
        PreparedStatement rows(db, "SELECT BarzahlerStapel.ID, DS.ID, DS.KNR, DS.Name1, GS.ID, "
                                   "BarzahlerStapel.Belegnr, BarzahlerStapel.BetragEUR FROM (BarzahlerStapel LEFT "
                                   "JOIN DS ON DS.ID = BarzahlerStapel.KundenID) LEFT JOIN GS ON GS.ID = "
                                   "BarzahlerStapel.GeselleID ORDER BY BarzahlerStapel.ID");
        PreparedStatement remove(db, "DELETE FROM BarzahlerStapel WHERE ID = ?1");
        while (rows.row()) {
            run(db, "BEGIN IMMEDIATE");
            ledger.post(sqlite3_column_int64(rows, 1), Cents::fromAmount(sqlite3_column_double(rows, 6)),
                        textOf(rows, 2) + QLatin1Char(' ') + textOf(rows, 3) + QStringLiteral(" (Ref.:") +
                            textOf(rows, 5) + QLatin1Char(')'),
                        "Z", "B", "BZ", 0);
            // The row leaves the batch in the same transaction as its posting, so it can be
            // neither posted and kept nor deleted and unposted.
            sqlite3_bind_int64(remove, 1, sqlite3_column_int64(rows, 0));
            remove.run(db);
            run(db, "COMMIT");
        }
        // Ends the read before the statements and the connection are closed.
        sqlite3_reset(rows);
    }
}
BENCHMARK(AnchorPostCashBatch)->Unit(benchmark::kMillisecond)->Iterations(1);

void OpenCashBatchWindow(benchmark::State& state) {
    fixture();
    freshFirm();
    fillCashBatch();
    for (auto _ : state) {
        // Each round builds the window with a new batch object and destroys both at its end, so
        // loading the rows is part of the time.
        frmBarzahlerAusbuchen window(std::make_unique<clsBarzahlerStapel>());
        window.resize(1000, 700);
        window.show();
        if (window.BaseObject().RecordCount() != kCashRows)
            state.SkipWithError("the batch window does not show every row");
    }
}
BENCHMARK(OpenCashBatchWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// The BENCHMARK lines register their functions during static initialisation, before this runs; the
// fixture is built only when the first benchmark asks for it.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
