// The take-over of handheld results on the benchmark firm: 500 and 2,000
// staged customers (five returned services each, every fifth service moved
// to the next month, three in ten customers paying cash, one 4 KB signature
// each), taken over with the options answering, beside an anchor that makes
// the same reads, inserts and updates through prepared, bound statements of
// SQLite's C API, one transaction per customer in both; and the review
// window's seven counts beside the same count statements through the C API.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/handheld/ServicesDigest.h"
#include "bench/services/BenchServices.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "handheld/TakeOverRun.h"
#include "handheld/frmElektronischeKKDetail.h"

#include <QLabel>
#include <benchmark/benchmark.h>

namespace {

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// The caller's shared pointer keeps the file open, and the raw handle is valid only as long as the
// caller holds it. That is why the pointer is an argument and not a local variable.
sqlite3* handleOf(std::shared_ptr<DatabaseFile>& file) {
    file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    return file->handle();
}

void exec(sqlite3* h, const char* sql) {
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(h));
}

// A fresh copy of the firm with `results` returned customers staged.
void stage(int results) {
    // Each call starts again from the firm's file, so marks and rows of an earlier take-over are
    // gone. The handle is opened after this, so that it belongs to the new copy.
    BenchServices::InstallAsCompany(fixture().firm);
    std::shared_ptr<DatabaseFile> file;
    sqlite3* h = handleOf(file);
    // Does nothing when the firm already has a journeyman with this key. The staged customers name
    // journeyman 1.
    exec(h, "INSERT OR IGNORE INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 1, 'Geselle 1')");
    // All staging runs in one transaction, which spares a commit per row.
    exec(h, "BEGIN");
    // Number and name are copied from the customer himself, so an ID that DS does not have stages
    // no row here.
    PreparedStatement customer(h, "INSERT INTO EKK_KUNDEN (ID, GeselleID, KNR, Name, Barzahler, BelegNummer, "
                                  "BezahlterBetrag, Erledigt) SELECT ID, 1, KNR, substr(NAME1, 1, 30), ?2, ?3, ?4, -1 "
                                  "FROM DS WHERE ID = ?1");
    // ?1 serves as both the signature's key and the customer's, so customer 7 has signature 7.
    PreparedStatement signature(h, "INSERT INTO EKK_SIGNATUR (ID, KundenID, Jahr, Monat, Unterschrift, Timestamp) "
                                   "VALUES (?1, ?1, 2026, 3, ?2, '2026-03-12 10:30:00')");
    // One row per planned service, at most five. SQLite takes the plain columns beside a lone
    // MIN() from the row that holds the minimum, so Monat and SollVorgabe are those of the
    // service's first planned month.
    PreparedStatement plans(h, "SELECT s.ID, s.Gruppe, s.LNR, s.lfdNr, d.Monat, d.SollVorgabe, MIN(d.ID_DLSollDetail) "
                               "FROM DLSoll s INNER JOIN DLSollDetail d ON d.ID_DLSOLL = s.ID WHERE s.KundenNr = ? "
                               "GROUP BY s.ID ORDER BY s.ID LIMIT 5");
    // ?8 fills both the old and the new code, so the code never changes on the way. ?7 is the
    // planned month and ?9 the month it was moved to.
    PreparedStatement service(h, "INSERT INTO EKK_LEISTUNGEN (ID, KundenID, LeistungsID, DetailID, Gruppe, LNR, "
                                 "LfdNr, Monat, Jahr, Durchgefuehrt, Preis, Kennung, Menge, Erledigt, MonatVerschoben, "
                                 "JahrVerschoben, MengeDurchgefuehrt, KennungNeu) VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7, "
                                 "2026, -1, 24, ?8, 1, -1, ?9, 2026, 1, ?8)");
    // The take-over stores these 4,096 bytes as they are, so they need not be a real picture. One
    // array serves all customers.
    const QByteArray picture(4096, 'S');
    int key = 0;
    for (int id = 1; id <= results; ++id) {
        // Remainders 0, 1 and 2 pay cash: customers 1, 2, 10, 11 and 12 do, 3 to 9 do not.
        const bool cash = id % 10 < 3;
        sqlite3_bind_int(customer, 1, id);
        sqlite3_bind_int(customer, 2, cash ? -1 : 0);
        // Among the cash payers only odd IDs have a receipt number. Customer 1 gets one, customers
        // 2 and 10 get NULL, so both cases of the receipt are exercised.
        if (cash && id % 2)
            sqlite3_bind_text(customer, 3, "R-1", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(customer, 3);
        sqlite3_bind_double(customer, 4, cash ? 24.5 : 0);
        customer.run(h);
        sqlite3_bind_int(signature, 1, id);
        // SQLITE_STATIC spares a copy and is allowed because `picture` outlives each use of the
        // statement.
        sqlite3_bind_blob(signature, 2, picture.constData(), int(picture.size()), SQLITE_STATIC);
        signature.run(h);
        sqlite3_bind_int(plans, 1, id);
        // Counts this customer's services. The fifth is moved by a month, March to April and
        // December to January, while the year stays 2026. A customer with fewer than five has none
        // moved.
        int n = 0;
        while (plans.row()) {
            const int monat = sqlite3_column_int(plans, 4);
            // The key runs on over all customers, so it stays unique in the table.
            sqlite3_bind_int(service, 1, ++key);
            sqlite3_bind_int(service, 2, id);
            sqlite3_bind_int64(service, 3, sqlite3_column_int64(plans, 0));
            sqlite3_bind_int(service, 4, sqlite3_column_int(plans, 1));
            // The text belongs to the row of `plans`, so SQLite is told to take its own copy.
            sqlite3_bind_text(service, 5, reinterpret_cast<const char*>(sqlite3_column_text(plans, 2)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(service, 6, sqlite3_column_int(plans, 3));
            sqlite3_bind_int(service, 7, monat);
            const char* code = reinterpret_cast<const char*>(sqlite3_column_text(plans, 5));
            // A plan without a code is staged with "k".
            sqlite3_bind_text(service, 8, code ? code : "k", -1, SQLITE_TRANSIENT);
            // Every fifth service was done a month later.
            sqlite3_bind_int(service, 9, ++n == 5 ? monat % 12 + 1 : monat);
            service.run(h);
        }
        // The statement must be reset before the next customer can be bound to it; SQLite refuses
        // to bind to one that has been stepped since its last reset.
        sqlite3_reset(plans);
    }
    exec(h, "COMMIT");
}

// The options are fixed so that the run needs no one at the screen.
TakeOverOptions answering() {
    TakeOverOptions options;
    options.askChanged = false;
    options.answer = TakeOverAnswer::Both;
    return options;
}

void takeOver() {
    // The answer is set before the run that will ask for it.
    fixture().env.interaction().answerMessage(7); // keep the staged rows: the anchor deletes none either
    TakeOverRun(answering(), [](const ServiceQuestion&) { return 3; }).UebernahmeStarten();
}

// The same work through the C API: per customer its rows read and its keys
// looked up for another customer's, then in one transaction the signature,
// the cash receipt, per service the proof of service, the performed and the
// planned month (each joined to the customer), and the marks of the
// customer and of the rounds he returned (kept anew when he has none).
void anchor() {
    // Declared first and so destroyed last: the connection stays open until the statements below
    // are gone.
    std::shared_ptr<DatabaseFile> file;
    sqlite3* h = handleOf(file);
    PreparedStatement customers(
        h, "SELECT EKK_KUNDEN.ID FROM EKK_KUNDEN LEFT JOIN EKK_SIGNATUR ON EKK_KUNDEN.ID = "
           "EKK_SIGNATUR.KundenID WHERE EKK_KUNDEN.Uebernommen IS NULL");
    // Finds staged services whose plan belongs to another customer or to none. stage() takes the
    // plans from the customer's own, so the query costs its read and finds nothing.
    PreparedStatement foreignPlans(
        h, "SELECT EKK_LEISTUNGEN.LNR, EKK_LEISTUNGEN.LeistungsID FROM EKK_LEISTUNGEN "
           "INNER JOIN DLSoll ON DLSoll.ID = EKK_LEISTUNGEN.LeistungsID WHERE "
           "EKK_LEISTUNGEN.KundenID = ?1 AND (DLSoll.KundenNr IS NULL OR DLSoll.KundenNr "
           "<> ?1) ORDER BY EKK_LEISTUNGEN.ID");
    PreparedStatement foreignRegister(
        h, "SELECT EKK_EVIDENZ.EvidenzID FROM EKK_EVIDENZ INNER JOIN Evidenz ON "
           "Evidenz.ID = EKK_EVIDENZ.EvidenzID WHERE EKK_EVIDENZ.KundenID = ?1 AND "
           "EKK_EVIDENZ.Erledigt <> 0 AND (Evidenz.KundenID IS NULL OR "
           "Evidenz.KundenID <> ?1) ORDER BY EKK_EVIDENZ.ID");
    // The columns are read by position below: 7 is Barzahler, 8 BelegNummer, 9 BezahlterBetrag and
    // 12 Exportmarke. A change to this list must be carried through there.
    PreparedStatement customer(
        h, "SELECT ID, GeselleID, KNR, Name, Strasse, PLZ, Ort, Barzahler, BelegNummer, "
           "BezahlterBetrag, Anmerkung, Uebernommen, Exportmarke FROM EKK_KUNDEN WHERE ID = ?");
    PreparedStatement exists(h, "SELECT ID FROM DS WHERE ID = ?");
    PreparedStatement signatures(h, "SELECT ID, Jahr, Monat, Unterschrift, Timestamp FROM EKK_SIGNATUR WHERE "
                                    "KundenID = ? ORDER BY ID");
    // Read by position as well; 6 is the planned month, 12 the month it was moved to and 15 the
    // new code.
    PreparedStatement services(
        h, "SELECT LeistungsID, Gruppe, LNR, LfdNr, BauartKurz, BauartLang, Monat, Jahr, "
           "Preis, Kennung, Menge, Durchgefuehrt, MonatVerschoben, JahrVerschoben, "
           "MengeDurchgefuehrt, KennungNeu, IstDatum FROM EKK_LEISTUNGEN WHERE KundenID = ? "
           "ORDER BY Gruppe, LNR, LfdNr");
    // The services a round kept without one of its own is known by.
    PreparedStatement servicesOfTheRound(h, "SELECT LeistungsID, LNR, LfdNr, Monat, Jahr, IstDatum FROM "
                                            "EKK_LEISTUNGEN WHERE KundenID = ?");
    PreparedStatement findSignature(h, "SELECT SIGNATURID FROM SIGNATUR WHERE ID = ? AND KundenID = ? AND Monat = ? "
                                       "AND Jahr = ?");
    PreparedStatement keepSignature(h, "INSERT INTO SIGNATUR (ID, KundenID, Jahr, Monat, Unterschrift, Timestamp) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
    PreparedStatement cash(h, "INSERT INTO BarzahlerStapel (KundenID, Belegnr, GeselleID, BetragEUR, Datum) VALUES "
                              "(?, ?, ?, ?, ?)");
    PreparedStatement registerLines(h, "SELECT EvidenzID, Zeile, ErledigtDatum FROM EKK_EVIDENZ WHERE KundenID = ? "
                                       "AND Erledigt <> 0");
    PreparedStatement findProof(h, "SELECT ID FROM LEISTUNGSNACHWEIS WHERE LNR = ? AND KundenID = ? AND DLSollID = ? "
                                   "AND Monat = ? AND Jahr = ?");
    // Quantity 1, price 24 and done (-1) stand in the statement because stage() gives each service
    // these values.
    PreparedStatement proof(h, "INSERT INTO LEISTUNGSNACHWEIS (KundenID, BauartID, GeselleID, SignaturID, DLSollID, "
                               "Monat, Jahr, Gruppe, LNR, lfdNr, Vorgabe, Menge, Preis, Durchgefuehrt) VALUES (?, 0, ?, "
                               "?, ?, ?, ?, ?, ?, ?, upper(?), 1, 24, -1)");
    PreparedStatement planExists(h, "SELECT ID FROM DLSoll WHERE ID = ? AND KundenNr = ?");
    PreparedStatement performed(
        h, "SELECT DLIstDetail.ID_DLDetail, DLIstDetail.Fakturiert FROM DLIst INNER JOIN "
           "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ? AND DLIst.LNRNr = ? "
           "AND DLIst.lfdNr = ? AND DLIstDetail.Monat = ? AND DLIstDetail.Jahr = ? AND DLIst.Soll_ID = ?");
    // The performed row is looked up by the old month and gets the new one here, together with the
    // signature.
    PreparedStatement updatePerformed(h, "UPDATE DLIstDetail SET Geselle = ?, Datum = '2026-03-12', SignaturID = ?, "
                                         "IstVorgabe = upper(?), Durchgefuehrt = -1, Monat = ?, Jahr = 2026, Z1 = 1, "
                                         "MengeUnterschrieben = 1 WHERE ID_DLDetail = ?");
    PreparedStatement plannedMonth(
        h, "SELECT DLSollDetail.ID_DLSollDetail, DLSoll.Z1 FROM DLSoll INNER JOIN "
           "DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSoll WHERE DLSoll.ID = ? AND "
           "DLSoll.KundenNr = ? AND DLSollDetail.Monat = ? ORDER BY "
           "DLSollDetail.ID_DLSollDetail");
    // Signing leaves the month as it is, which the second look-up in the loop below depends on.
    PreparedStatement signPlanned(h, "UPDATE DLSollDetail SET SignaturID = ?, MengeUnterschrieben = ?, ErledigtJahr = "
                                     "2026 WHERE ID_DLSollDetail = ?");
    PreparedStatement movePlanned(h, "UPDATE DLSollDetail SET Monat = ?, SollVorgabe = upper(?), ErledigtJahr = 2026, "
                                     "SignaturID = ?, MengeUnterschrieben = 1 WHERE ID_DLSollDetail = ?");
    PreparedStatement plannedQuantity(h, "UPDATE DLSoll SET Z1 = 1 WHERE ID = ? AND KundenNr = ?");
    PreparedStatement mark(h, "UPDATE EKK_KUNDEN SET Uebernommen = '2026-03-12 11:00:00' WHERE ID = ?");
    PreparedStatement rounds(
        h, "SELECT ID, Barzahler, BezahlterBetrag, BelegNummer, Zeitpunkt FROM EKK_RUNDE WHERE "
           "KundenID = ? AND Uebernommen IS NULL ORDER BY ID");
    PreparedStatement markRounds(
        h, "UPDATE EKK_RUNDE SET Uebernommen = '2026-03-12 11:00:00' WHERE KundenID = ? AND "
           "Uebernommen IS NULL");
    // Staged without a round of theirs (as the benchmark stages them): the
    // round is kept, taken over, with the signature's marks.
    PreparedStatement keepRound(
        h, "INSERT INTO EKK_RUNDE (KundenID, GeselleID, EKKSignaturID, Jahr, Monat, Zeitpunkt, Barzahler, "
           "BezahlterBetrag, BelegNummer, Uebernommen, Exportmarke, Leistungen) VALUES (?1, 1, ?2, 2026, 3, "
           "'2026-03-12 10:30:00', ?3, ?4, ?5, '2026-03-12 11:00:00', ?6, ?7)");

    // The keys are gathered before the first customer is worked on. The loop later sets
    // Uebernommen, the column this query selects by, and a query still running over the table
    // might or might not see those changes.
    QList<qint64> ids;
    while (customers.row())
        ids << sqlite3_column_int64(customers, 0);
    for (const qint64 id : ids) {
        sqlite3_bind_int64(customer, 1, id);
        customer.row();
        const bool payer = sqlite3_column_int(customer, 7) != 0;
        const double paid = sqlite3_column_double(customer, 9);
        // Kept apart from the text, because the two places that store the receipt treat a missing
        // one differently: the cash entry gets "EKK-Beleg", the round keeps NULL.
        const bool receiptNull = sqlite3_column_type(customer, 8) == SQLITE_NULL;
        const QByteArray receipt =
            receiptNull ? QByteArray("EKK-Beleg")
                        : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(customer, 8)));
        const QByteArray exportMark = ServicesDigest::Text(sqlite3_column_value(customer, 12));
        // The values have been copied by now; after the reset the columns can no longer be read.
        sqlite3_reset(customer);
        sqlite3_bind_int64(exists, 1, id);
        exists.row();
        sqlite3_reset(exists);
        // SQLite does a query's work as its rows are fetched, so both look-ups are run to their
        // end even though the rows are not used.
        for (PreparedStatement* foreign : {&foreignPlans, &foreignRegister}) {
            sqlite3_bind_int64(*foreign, 1, id);
            while (foreign->row()) {
            }
            sqlite3_reset(*foreign);
        }
        sqlite3_bind_int64(rounds, 1, id);
        // Tells whether the customer has an open round, which decides at the end between marking
        // it and keeping a new one.
        bool rounded = false;
        while (rounds.row())
            rounded = true;
        sqlite3_reset(rounds);
        sqlite3_bind_int64(signatures, 1, id);
        signatures.row();
        // Picture and key are copied before the reset, which takes the row away.
        const QByteArray picture(static_cast<const char*>(sqlite3_column_blob(signatures, 3)),
                                 sqlite3_column_bytes(signatures, 3));
        const qint64 handheldKey = sqlite3_column_int64(signatures, 0);
        sqlite3_reset(signatures);
        // A service as the writing below needs it: `monat` is the month it was planned for,
        // `moved` the month it was done in. The texts are copies and outlive the statement.
        struct Line {
            qint64 plan;
            int gruppe, lfdNr, monat, moved;
            QByteArray lnr, code;
        };
        // The services are read in full before the transaction begins, so the write lock is not
        // held while they are read.
        QList<Line> lines;
        sqlite3_bind_int64(services, 1, id);
        while (services.row())
            lines << Line{sqlite3_column_int64(services, 0),
                          sqlite3_column_int(services, 1),
                          sqlite3_column_int(services, 3),
                          sqlite3_column_int(services, 6),
                          sqlite3_column_int(services, 12),
                          reinterpret_cast<const char*>(sqlite3_column_text(services, 2)),
                          reinterpret_cast<const char*>(sqlite3_column_text(services, 15))};
        sqlite3_reset(services);

        // IMMEDIATE takes the write lock at once and not at the first insert. Each customer is one
        // transaction, so his rows and his marks are stored together.
        exec(h, "BEGIN IMMEDIATE");
        sqlite3_bind_int64(findSignature, 1, handheldKey);
        sqlite3_bind_int64(findSignature, 2, id);
        sqlite3_bind_int(findSignature, 3, 3);
        sqlite3_bind_int(findSignature, 4, 2026);
        // The look-up is made for its cost; its result does not change what follows.
        findSignature.row();
        sqlite3_reset(findSignature);
        sqlite3_bind_int64(keepSignature, 1, handheldKey);
        sqlite3_bind_int64(keepSignature, 2, id);
        sqlite3_bind_int(keepSignature, 3, 2026);
        sqlite3_bind_int(keepSignature, 4, 3);
        sqlite3_bind_blob(keepSignature, 5, picture.constData(), int(picture.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(keepSignature, 6, "2026-03-12 10:30:00", -1, SQLITE_STATIC);
        keepSignature.run(h);
        // Must be read right after the signature's insert, because the cash entry and the proofs
        // below insert rows too and would replace the value.
        const qint64 signatureId = sqlite3_last_insert_rowid(h);
        // Customers who do not pay cash get no cash entry. With the staged rows that is seven in
        // ten.
        if (payer) {
            sqlite3_bind_int64(cash, 1, id);
            sqlite3_bind_text(cash, 2, receipt.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(cash, 3, 1);
            sqlite3_bind_double(cash, 4, paid);
            sqlite3_bind_text(cash, 5, "2026-03-12 10:30:00", -1, SQLITE_STATIC);
            cash.run(h);
        }
        sqlite3_bind_int64(registerLines, 1, id);
        while (registerLines.row()) {
        }
        sqlite3_reset(registerLines);
        for (const Line& l : lines) {
            sqlite3_bind_text(findProof, 1, l.lnr.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(findProof, 2, id);
            sqlite3_bind_int64(findProof, 3, l.plan);
            // The proof is looked up and stored under the month the service was done in, not the
            // planned one.
            sqlite3_bind_int(findProof, 4, l.moved);
            sqlite3_bind_int(findProof, 5, 2026);
            findProof.row();
            sqlite3_reset(findProof);
            // The proof names the new signature and the plan, so this must follow the signature's
            // insert.
            sqlite3_bind_int64(proof, 1, id);
            sqlite3_bind_int(proof, 2, 1);
            sqlite3_bind_int64(proof, 3, signatureId);
            sqlite3_bind_int64(proof, 4, l.plan);
            sqlite3_bind_int(proof, 5, l.moved);
            sqlite3_bind_int(proof, 6, 2026);
            sqlite3_bind_int(proof, 7, l.gruppe);
            sqlite3_bind_text(proof, 8, l.lnr.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(proof, 9, l.lfdNr);
            sqlite3_bind_text(proof, 10, l.code.constData(), -1, SQLITE_TRANSIENT);
            proof.run(h);
            sqlite3_bind_int64(planExists, 1, l.plan);
            sqlite3_bind_int64(planExists, 2, id);
            planExists.row();
            sqlite3_reset(planExists);
            // Performed month, then the planned month signed and moved.
            sqlite3_bind_int64(performed, 1, id);
            sqlite3_bind_text(performed, 2, l.lnr.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(performed, 3, l.lfdNr);
            // The performed row still stands under the planned month at this point. Searching for
            // the moved month would miss a service planned for March and done in April.
            sqlite3_bind_int(performed, 4, l.monat);
            sqlite3_bind_int(performed, 5, 2026);
            sqlite3_bind_int64(performed, 6, l.plan);
            // 0 stands for no such row. The key is read before the reset ends the row.
            const qint64 performedId = performed.row() ? sqlite3_column_int64(performed, 0) : 0;
            sqlite3_reset(performed);
            // A service without a performed month is no error; only its update is left out.
            if (performedId != 0) {
                sqlite3_bind_int(updatePerformed, 1, 1);
                sqlite3_bind_int64(updatePerformed, 2, signatureId);
                sqlite3_bind_text(updatePerformed, 3, l.code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(updatePerformed, 4, l.moved);
                sqlite3_bind_int64(updatePerformed, 5, performedId);
                updatePerformed.run(h);
            }
            // The first pass signs the planned month and the second moves it. Both look it up by
            // the old month, so the order matters: were March moved to April first, the look-up
            // for signing would no longer find it.
            for (int step = 0; step < 2; ++step) {
                sqlite3_bind_int64(plannedMonth, 1, l.plan);
                sqlite3_bind_int64(plannedMonth, 2, id);
                sqlite3_bind_int(plannedMonth, 3, l.monat);
                const qint64 monthId = plannedMonth.row() ? sqlite3_column_int64(plannedMonth, 0) : 0;
                const double quantity = sqlite3_column_double(plannedMonth, 1);
                sqlite3_reset(plannedMonth);
                // Without a planned month the pass has nothing to write.
                if (monthId == 0)
                    continue;
                if (step == 0) {
                    sqlite3_bind_int64(signPlanned, 1, signatureId);
                    // The quantity signed for is the plan's Z1 as read just now, before the second
                    // pass sets it to 1.
                    sqlite3_bind_double(signPlanned, 2, quantity);
                    sqlite3_bind_int64(signPlanned, 3, monthId);
                    signPlanned.run(h);
                } else {
                    // A service that was not moved takes this path too and gets its own month
                    // written again.
                    sqlite3_bind_int(movePlanned, 1, l.moved);
                    sqlite3_bind_text(movePlanned, 2, l.code.constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(movePlanned, 3, signatureId);
                    sqlite3_bind_int64(movePlanned, 4, monthId);
                    movePlanned.run(h);
                    sqlite3_bind_int64(plannedQuantity, 1, l.plan);
                    sqlite3_bind_int64(plannedQuantity, 2, id);
                    plannedQuantity.run(h);
                }
            }
        }
        // From now on the query for open customers leaves this one out.
        sqlite3_bind_int64(mark, 1, id);
        mark.run(h);
        if (rounded) {
            sqlite3_bind_int64(markRounds, 1, id);
            markRounds.run(h);
        } else {
            // The staged round is kept as already taken over. It refers to the signature by the
            // handheld's key and not by the one the SIGNATUR row was given above.
            sqlite3_bind_int64(keepRound, 1, id);
            sqlite3_bind_int64(keepRound, 2, handheldKey);
            // Stored as -1 or 0, the form in which stage() writes Booleans.
            sqlite3_bind_int(keepRound, 3, payer ? -1 : 0);
            sqlite3_bind_double(keepRound, 4, paid);
            if (receiptNull)
                sqlite3_bind_null(keepRound, 5);
            else
                sqlite3_bind_text(keepRound, 5, receipt.constData(), -1, SQLITE_TRANSIENT);
            // An empty export mark is stored as NULL and not as an empty text.
            if (exportMark.isEmpty())
                sqlite3_bind_null(keepRound, 6);
            else
                sqlite3_bind_text(keepRound, 6, exportMark.constData(), int(exportMark.size()),
                                  SQLITE_TRANSIENT);
            std::vector<ServicesDigest::Service> kinds;
            sqlite3_bind_int64(servicesOfTheRound, 1, id);
            while (servicesOfTheRound.row()) {
                ServicesDigest::Service kind;
                // The six values go in the order of the SELECT: plan, LNR, LfdNr, month, year and
                // the date done. The digest is built from them, so order and number must not
                // change on one side alone.
                for (int c = 0; c < 6; ++c)
                    kind[size_t(c)] = ServicesDigest::Text(sqlite3_column_value(servicesOfTheRound, c));
                kinds.push_back(kind);
            }
            sqlite3_reset(servicesOfTheRound);
            const QByteArray digest = ServicesDigest::Of(kinds);
            // The digest is computed inside the transaction and so belongs to the work being
            // timed.
            sqlite3_bind_text(keepRound, 7, digest.constData(), int(digest.size()), SQLITE_TRANSIENT);
            keepRound.run(h);
        }
        // One commit per customer; its cost is part of what is measured.
        exec(h, "COMMIT");
    }
}

// Sums up a take-over as five row counts in a fixed order: customers marked, signatures, cash
// entries, proofs and planned months done in 2026. Both sides use the same function, so their
// results can be set side by side.
QString takenOver() {
    std::shared_ptr<DatabaseFile> file;
    sqlite3* h = handleOf(file);
    QStringList counts;
    for (const char* sql : {"SELECT Count(*) FROM EKK_KUNDEN WHERE Uebernommen IS NOT NULL",
                            "SELECT Count(*) FROM SIGNATUR", "SELECT Count(*) FROM BarzahlerStapel",
                            "SELECT Count(*) FROM LEISTUNGSNACHWEIS", "SELECT Count(*) FROM DLSollDetail WHERE "
                                                                      "ErledigtJahr = 2026"}) {
        // The statement is made anew for each count and gone before the connection, which `file`
        // holds until the function ends.
        PreparedStatement count(h, sql);
        count.row();
        counts << QString::number(sqlite3_column_int64(count, 0));
    }
    return counts.join(QLatin1Char(' '));
}

void TakeOver(benchmark::State& state) {
    // Makes sure that the shared firm exists before the rounds begin, so that building it falls
    // into neither side's share.
    fixture();
    const int results = int(state.range(0));
    // Both sides stage the firm again before a round. Otherwise the second would find the
    // customers already marked and have nothing to take over.
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("take-over of %1 results").arg(results),
        {{.name = QStringLiteral("program"), .prepare = [results] { stage(results); }, .run = takeOver,
          .check = takenOver},
         {.name = QStringLiteral("capi"), .prepare = [results] { stage(results); }, .run = anchor,
          .check = takenOver}});
}
// One iteration per size, with the time reported by the rounds themselves.
BENCHMARK(TakeOver)
    ->Apply(BenchFirm::Sizes<500, 2000>)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

// --- The review window's counts ------------------------------------------------------------------

const char* const kCounts[] = {
    "SELECT COUNT(*) FROM EKK_KUNDEN",
    "SELECT COUNT(*) FROM EKK_LEISTUNGEN",
    "SELECT COUNT(*) FROM EKK_LEISTUNGEN WHERE Durchgefuehrt <> 0",
    "SELECT COUNT(*) FROM EKK_LEISTUNGEN WHERE Durchgefuehrt = 0",
    "SELECT Count(*) FROM (SELECT GeselleID FROM EKK_KUNDEN GROUP BY GeselleID)",
    "SELECT Count(*) FROM EKK_KUNDEN WHERE length(Anmerkung) > 0",
    "SELECT COUNT(*) FROM EKK_EVIDENZ WHERE Erledigt <> 0",
};

// 2,000 staged results (of 20,000 customers), once for the count benchmarks.
void stagedForCounts() {
    fixture();
    // A static local variable is set up once per process, so the count benchmarks share one
    // staging. stage() puts a new company file in place, so calling it between them would change
    // the data they count.
    static const bool staged = [] {
        stage(BenchFirm::Scaled(2000));
        return true;
    }();
    Q_UNUSED(staged);
}

void ReviewCounts(benchmark::State& state) {
    stagedForCounts();
    // The running program holds the company file open (as the anchor its
    // handle); each count still opens its own database object.
    clsDatabase program;
    // The window is built outside the loop, so what is timed is the refreshing of its figures and
    // not its construction.
    frmElektronischeKKDetail window;
    for (auto _ : state)
        window.InfoAktualisieren();
}
BENCHMARK(ReviewCounts)->Unit(benchmark::kMillisecond);

void ReviewCountsCApi(benchmark::State& state) {
    stagedForCounts();
    std::shared_ptr<DatabaseFile> file;
    // The handle stays open over the whole loop, so opening the file is not part of the time.
    sqlite3* h = handleOf(file);
    for (auto _ : state) {
        qint64 total = 0;
        for (const char* sql : kCounts) {
            // Each statement is prepared again in each round, so the time includes SQLite's
            // compiling of the seven queries.
            PreparedStatement count(h, sql);
            count.row();
            total += sqlite3_column_int64(count, 0);
        }
        // Keeps the compiler from dropping the sum, which nothing else uses.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(ReviewCountsCApi)->Unit(benchmark::kMillisecond);

// What every command of the window pays first: its own database object.
void OpenDatabaseObject(benchmark::State& state) {
    stagedForCounts();
    // Holds the company file open during the loop, so the inner object is measured as it is met in
    // a running program and not as the first to open the file.
    clsDatabase program;
    for (auto _ : state) {
        // The object is made and destroyed in each round, so both ends of its life are in the
        // time.
        clsDatabase db;
        benchmark::DoNotOptimize(db.IsOpen());
    }
}
BENCHMARK(OpenDatabaseObject)->Unit(benchmark::kMillisecond);

// Opening the window as the user does: its controls, settings and counts.
void ReviewWindowOpen(benchmark::State& state) {
    stagedForCounts();
    clsDatabase program;
    for (auto _ : state) {
        // The window is built and destroyed in each round. Reading its first label gives the
        // benchmark a result to hold on to.
        frmElektronischeKKDetail window;
        benchmark::DoNotOptimize(window.lblInfo[0]->text());
    }
}
BENCHMARK(ReviewWindowOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
