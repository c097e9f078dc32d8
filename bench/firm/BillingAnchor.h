#pragma once

#include "bench/firm/PreparedStatement.h"
#include "core/util/Cents.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <sqlite3.h>

// The billing of one customer through prepared statements of SQLite's C API,
// with a commit per customer, writing what the program's single-invoice pass
// writes: the customer, its dependants (whose lines go onto the main
// customer's invoice, per service date) and payment term, the invoice and
// journal numbers drawn, the invoice row, its lines from the done and priced
// months (each service marked billed once), the header's totals and
// arrears, the journal, account-sheet and open-item lines and the marks of
// the customer and its dependants. Before a run over many customers the
// arrears of all of them are read once (readRunArrears), as the program
// does; otherwise each bill reads its customer's. The anchor of the billing
// run and of the quick invoice's billing step; the invoice date is 15
// January 2027, the journal 77, the bank 1.
struct BillingAnchor {
    explicit BillingAnchor(sqlite3* db)
        : db(db),
          dateCheck(db, "SELECT ID FROM DS WHERE IstDatumErforderlich <> 0 AND NichtAbrechnen = 0 LIMIT 1"),
          customer(
              db,
              "SELECT KNR, Name1, Name2, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, HauptNeben, "
              "AbhaengigVon, Kundensprache, ZahlBedRFK, Barzahler, Rechnungsformular FROM DS WHERE ID = ?1"),
          dependents(db, "SELECT ID FROM DS WHERE AbhaengigVon = ?1 AND Grossrechnung = 0"),
          term(db, "SELECT FaelligNetto, FaelligSkonto, Skonto FROM ZB WHERE ID = ?1"),
          runArrears(
              db, "SELECT OP.KundenNr, OP.BelegDatum < '2027-01-16', OP.Betrag - OP.Zahlungsbetrag, "
                  "OP.BetragATS - OP.ZahlungATS FROM DS JOIN OP ON DS.ID = OP.KundenNr WHERE OP.Inkasso = 0 "
                  "AND OP.AusgleichsKZ = 0 AND DS.Rechnungsformular <> 0 AND DS.NichtAbrechnen = 0 ORDER BY "
                  "OP.KundenNr"),
          customerArrears(
              db, "SELECT OP.KundenNr, OP.BelegDatum < '2027-01-16', OP.Betrag - OP.Zahlungsbetrag, "
                  "OP.BetragATS - OP.ZahlungATS FROM DS JOIN OP ON DS.ID = OP.KundenNr WHERE "
                  "OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 AND DS.Rechnungsformular <> 0 AND DS.ID = ?1 "
                  "ORDER BY OP.KundenNr"),
          lines(db, linesSql(false).constData()), groupLines(db, linesSql(true).constData()),
          readNumber(db, "SELECT ID, RechnungNummer FROM FS"),
          writeNumber(db, "UPDATE FS SET RechnungNummer = ?2 WHERE ID = ?1"),
          readLine(db, "SELECT ID, JournalZeile FROM FS"),
          writeLine(db, "UPDATE FS SET JournalZeile = ?2 WHERE ID = ?1"),
          insertInvoice(
              db, "INSERT INTO RG (RGKundenNr, RGUnterKundenNr, RGReihenfolge, RueckstandBisDatum, "
                  "RGAusgegeben, RGBankbeleg, RGHauptueberpruefungAusweisen, Storniert) VALUES (?1, 0, 0, "
                  "'2027-01-15', 0, 0, 0, 0)"),
          insertLine(
              db, "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_Gruppe, RGDET_LNR, RGDET_LfdNr, "
                  "RGDET_AlternativText, RGDET_Bauarttext, RGDET_Preislistetext, RGDET_PreislisteTariftext, "
                  "RGDET_Betrag, RGDET_EinzelPreis, RGDET_Zuschlag, RGDET_Rabatt, RGDET_Anzahl, RGDET_Menge, "
                  "RGDET_Haupueberpruefung, UmgerechnetEuro) VALUES (?1, ?2, ?3, ?4, ?5, '', ?6, ?7, ?8, ?9, "
                  "?10, ?11, ?12, ?13, ?14, 0, 0)"),
          markBilled(db,
                     "UPDATE DLIstDetail SET Fakturiert = -1 WHERE ID_DLIst = ?1 AND Tarifberechnet <> 0 AND "
                     "Durchgefuehrt <> 0"),
          header(
              db,
              "UPDATE RG SET RGRechNr = ?2, RGDruckIstTermine = 0, "
              "RGMonate = '', RGTextierung = 0, RGRechDatum = '2027-01-15', RGAbrechZeitraum = '', "
              "MonatVon = 1, JahrVon = 2026, MonatBis = 12, JahrBis = 2026, RGNettoEUR = ?3, RGMwStEUR = ?4, "
              "RGBruttoEUR = ?5, RGNettoATS = ?6, RGMwStATS = ?7, RGBruttoATS = ?8, RGZuschlagEUR = ?9, "
              "RGZuschlagATS = ?10, RGRabattEUR = ?11, RGRabattATS = ?12, RGRueckGutEUR = ?13, "
              "RGRueckGutATS = ?14, RGBonusATS = 0, RGBonusEUR = 0, RGTageNetto = 14, RGTageSkonto = 0, "
              "RGSkontoProzent = 0, RGBank = 1, RGLetztesDruckformat = 1, RGHauptueberpruefungATS = 0, "
              "RGHauptueberpruefungEUR = 0, RGHauptueberpruefungAusweisen = 0 WHERE ID = ?1"),
          runningNumber(db, "SELECT Max(lfdNr) FROM KT WHERE BelegDatum = '2027-01-15'"),
          journal(
              db,
              "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
              "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoEUR, NettoEUR, MwStEUR, BruttoATS, "
              "NettoATS, MwStATS, RueckstandGuthabenEUR, RueckstandGuthabenATS, SkontoATS, SkontoEUR, "
              "BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer, "
              "JournalGedruckt) VALUES (77, ?1, 'FA', 'RFK', 1, ?2, ?3, '2027-01-15', '', ?4, ?5, ?6, ?7, "
              "?8, "
              "?9, ?10, ?11, 0, 0, 'RfkRech', '2027-01-15', 0, 0, 0, 0)"),
          sheet(db,
                "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, RechNr, "
                "Journalzeile, Storniert) VALUES (?1, '2027-01-15', ?2, ?3, 'RR', ?4, ?6, '', ?5, 0)"),
          item(db,
               "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
               "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
               "Konto_Forderungen, Inkasso) VALUES (?1, '2027-01-15', ?2, ?3, 'RR', ?4, 0, ?5, 0, 0, 0, "
               "'2027-01-29', '2027-01-15', 0, 0, 0)"),
          marks(db, "UPDATE DS SET FaktJahr = 2026, FaktMonat = 12 WHERE ID = ?1"),
          dependentMarks(db, "UPDATE DS SET FaktJahr = 2026, FaktMonat = 12 WHERE AbhaengigVon = ?1") {}

    // The grouped lines of a customer; with its dependants (?2 the main
    // customer's number), theirs listed per service date.
    static QByteArray linesSql(bool withDependents) {
        const QByteArray date =
            withDependents ? "CASE WHEN DLIst.KundenNr = ?1 THEN NULL ELSE d.Datum END" : "NULL";
        const QByteArray customers =
            withDependents
                ? "(DLIst.KundenNr = ?1 OR DLIst.KundenNr IN (SELECT ID FROM DS WHERE AbhaengigVon = ?2 "
                  "AND Grossrechnung = 0))"
                : "DLIst.KundenNr = ?1";
        const QByteArray byDate = withDependents ? ", " + date : QByteArray();
        return "SELECT DLIst.KundenNr, DLIst.DLIst_AlternativText, DLIst.ID, " + date +
               ", DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, Sum(d.Z1), Sum(d.Preis * d.Z1) / Sum(d.Z1), "
               "Count(d.ID_DLDetail), Sum(d.Zuschlag), Sum(d.Rabatt), Sum(d.Betrag), Sum(d.HauptGebuehr), "
               "Max(d.Teiler), PL.Bezeichnung, PL.Tariftext, BA.BAText, BA.BAText2 FROM ((DLIst INNER JOIN "
               "DLIstDetail d ON DLIst.ID = d.ID_DLIst) LEFT JOIN PL ON DLIst.PL_ID = PL.ID) LEFT JOIN BA ON "
               "DLIst.Bauart = BA.ID WHERE " +
               customers +
               " AND d.Durchgefuehrt <> 0 AND d.Tarifberechnet <> 0 AND d.Fakturiert = 0 GROUP BY "
               "DLIst.KundenNr, "
               "DLIst.ID, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr" +
               byDate + " ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.ID" + byDate;
    }

    struct Arrears {
        double eur = 0, ats = 0;           // every open item
        double eurDated = 0, atsDated = 0; // those up to the invoice date
        bool dated = false;
        // What the invoice carries: all of it when the customer is in
        // credit, else what was due up to the date.
        std::pair<double, double> carried() const {
            if (ats < 0)
                return {eur, ats};
            return ats != 0 && dated ? std::pair{eurDated, atsDated} : std::pair{0.0, 0.0};
        }
    };

    // An invoice's amounts as the program's totals make them for this firm
    // (its prices include VAT at 20 %, it bills in euros at 13.7603
    // schillings, rounds no gross amount and gives no bonus): the lines'
    // gross amounts, surcharges and discounts added up; net and VAT taken
    // out of the gross total; the schillings converted from the euros,
    // their net and VAT taken out of their own gross.
    struct Amounts {
        Cents netto, mwst, brutto, zuschlag, rabatt;

        Amounts& operator+=(const Amounts& other) {
            netto += other.netto;
            mwst += other.mwst;
            brutto += other.brutto;
            zuschlag += other.zuschlag;
            rabatt += other.rabatt;
            return *this;
        }
    };
    struct Head {
        Amounts euros, schillings;

        static Amounts withVat(Cents brutto, Cents zuschlag, Cents rabatt) {
            const Cents netto = brutto.dividedBy(1.2);
            return {.netto = netto,
                    .mwst = brutto - netto,
                    .brutto = brutto,
                    .zuschlag = zuschlag,
                    .rabatt = rabatt};
        }
        // The head of these lines' sums.
        static Head Of(Cents brutto, Cents zuschlag, Cents rabatt) {
            constexpr double kSchillings = 13.7603;
            return {
                withVat(brutto, zuschlag, rabatt),
                withVat(brutto.times(kSchillings), zuschlag.times(kSchillings), rabatt.times(kSchillings))};
        }
        // A collective invoice's head: the sums of its rows, as they are.
        Head& operator+=(const Head& other) {
            euros += other.euros;
            schillings += other.schillings;
            return *this;
        }
    };

    static void addArrears(QHash<qint64, Arrears>& sums, PreparedStatement& items) {
        while (items.row()) {
            Arrears& sum = sums[sqlite3_column_int64(items, 0)];
            const double eur = sqlite3_column_double(items, 2);
            const double ats = sqlite3_column_double(items, 3);
            sum.eur += eur;
            sum.ats += ats;
            if (sqlite3_column_int(items, 1) != 0) {
                sum.eurDated += eur;
                sum.atsDated += ats;
                sum.dated = true;
            }
        }
        sqlite3_reset(items);
    }

    // What a run reads before it bills: the date check, and the arrears of
    // every customer once.
    void readRunArrears() {
        dateCheck.row();
        sqlite3_reset(dateCheck);
        arrears.clear();
        addArrears(arrears, runArrears);
        arrearsOfRun = true;
    }

    int draw(PreparedStatement& read, PreparedStatement& write) {
        read.row();
        const qint64 fs = sqlite3_column_int64(read, 0);
        const int next = sqlite3_column_int(read, 1) + 1;
        sqlite3_reset(read);
        sqlite3_bind_int64(write, 1, fs);
        sqlite3_bind_int(write, 2, next);
        write.run(db);
        return next;
    }

    // The lines of the statement's rows onto the invoice row, each service
    // marked billed once; returns the head of their sums.
    Head writeLines(PreparedStatement& rows, qint64 rg, int& zeile) {
        Cents brutto, zuschlag, rabatt;
        marked.clear();
        while (rows.row()) {
            const double betrag = sqlite3_column_double(rows, 12);
            brutto += Cents::fromAmount(betrag);
            zuschlag += Cents::fromAmount(sqlite3_column_double(rows, 10));
            rabatt += Cents::fromAmount(sqlite3_column_double(rows, 11));
            sqlite3_bind_int64(insertLine, 1, rg);
            sqlite3_bind_int(insertLine, 2, ++zeile);
            for (int column : {4, 5, 6})
                sqlite3_bind_value(insertLine, column - 1, sqlite3_column_value(rows, column));
            for (int column = 6; column <= 8; ++column)
                sqlite3_bind_value(insertLine, column, sqlite3_column_value(rows, 15 + (column - 6) % 2));
            sqlite3_bind_double(insertLine, 9, betrag);
            sqlite3_bind_value(insertLine, 10, sqlite3_column_value(rows, 8));
            sqlite3_bind_value(insertLine, 11, sqlite3_column_value(rows, 10));
            sqlite3_bind_value(insertLine, 12, sqlite3_column_value(rows, 11));
            sqlite3_bind_value(insertLine, 13, sqlite3_column_value(rows, 9));
            sqlite3_bind_value(insertLine, 14, sqlite3_column_value(rows, 7));
            insertLine.run(db);
            const qint64 service = sqlite3_column_int64(rows, 2);
            if (!marked.contains(service)) {
                marked.insert(service);
                sqlite3_bind_int64(markBilled, 1, service);
                markBilled.run(db);
            }
        }
        sqlite3_reset(rows);
        return Head::Of(brutto, zuschlag, rabatt);
    }

    // A customer's own lines alone (a member of a collective invoice).
    Head writeLines(qint64 id, qint64 rg, int& zeile) {
        sqlite3_bind_int64(lines, 1, id);
        return writeLines(lines, rg, zeile);
    }

    // The invoice row's number, amounts and arrears.
    void writeHead(qint64 rg, int number, const Head& head, double arrearsEur, double arrearsAts) {
        sqlite3_bind_int64(header, 1, rg);
        sqlite3_bind_int(header, 2, number);
        int k = 3;
        for (const Amounts* amounts : {&head.euros, &head.schillings})
            for (const Cents amount : {amounts->netto, amounts->mwst, amounts->brutto})
                sqlite3_bind_double(header, k++, amount.toDouble());
        for (const Cents amount :
             {head.euros.zuschlag, head.schillings.zuschlag, head.euros.rabatt, head.schillings.rabatt})
            sqlite3_bind_double(header, k++, amount.toDouble());
        sqlite3_bind_double(header, 13, arrearsEur);
        sqlite3_bind_double(header, 14, arrearsAts);
        header.run(db);
    }

    // The invoice's bookings: the journal line, the account-sheet line and
    // the open item, each with the head's gross (and the journal with net,
    // VAT and the arrears) in both currencies.
    void book(qint64 id, int number, const Head& head, double arrearsEur, double arrearsAts) {
        runningNumber.row();
        const int lfd = sqlite3_column_int(runningNumber, 0) + 1;
        sqlite3_reset(runningNumber);
        const int line = draw(readLine, writeLine);
        sqlite3_bind_int(journal, 1, line);
        sqlite3_bind_int64(journal, 2, id);
        sqlite3_bind_int(journal, 3, number);
        int k = 4;
        for (const Amounts* amounts : {&head.euros, &head.schillings})
            for (const Cents amount : {amounts->brutto, amounts->netto, amounts->mwst})
                sqlite3_bind_double(journal, k++, amount.toDouble());
        sqlite3_bind_double(journal, 10, arrearsEur);
        sqlite3_bind_double(journal, 11, arrearsAts);
        journal.run(db);
        sqlite3_bind_int64(sheet, 1, id);
        sqlite3_bind_int(sheet, 2, lfd);
        sqlite3_bind_int(sheet, 3, number);
        sqlite3_bind_double(sheet, 4, head.euros.brutto.toDouble());
        sqlite3_bind_int(sheet, 5, line);
        sqlite3_bind_double(sheet, 6, head.schillings.brutto.toDouble());
        sheet.run(db);
        sqlite3_bind_int64(item, 1, id);
        sqlite3_bind_int(item, 2, lfd);
        sqlite3_bind_int(item, 3, number);
        sqlite3_bind_double(item, 4, head.euros.brutto.toDouble());
        sqlite3_bind_double(item, 5, head.schillings.brutto.toDouble());
        item.run(db);
    }

    void bill(qint64 id) {
        if (commitEach)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (!arrearsOfRun) {
            arrears.clear();
            sqlite3_bind_int64(customerArrears, 1, id);
            addArrears(arrears, customerArrears);
        }
        sqlite3_bind_int64(customer, 1, id);
        customer.row();
        const QByteArray knr(reinterpret_cast<const char*>(sqlite3_column_text(customer, 0)));
        const bool main = sqlite3_column_int(customer, 7) != 0 && sqlite3_column_bytes(customer, 8) == 0;
        const qint64 zb = sqlite3_column_int64(customer, 10);
        sqlite3_reset(customer);
        bool withDependents = false;
        if (main) {
            sqlite3_bind_text(dependents, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            while (dependents.row())
                withDependents = true;
            sqlite3_reset(dependents);
        }
        if (!terms.contains(zb)) {
            sqlite3_bind_int64(term, 1, zb);
            term.row();
            terms.insert(zb, sqlite3_column_int(term, 0));
            sqlite3_reset(term);
        }
        const auto [arrearsEur, arrearsAts] = arrears.value(id).carried();
        sqlite3_exec(db, "SAVEPOINT invoice", nullptr, nullptr, nullptr);
        const int number = draw(readNumber, writeNumber);
        sqlite3_bind_int64(insertInvoice, 1, id);
        insertInvoice.run(db);
        const qint64 rg = sqlite3_last_insert_rowid(db);
        int zeile = 0;
        PreparedStatement& rows = withDependents ? groupLines : lines;
        sqlite3_bind_int64(rows, 1, id);
        if (withDependents)
            sqlite3_bind_text(rows, 2, knr.constData(), -1, SQLITE_TRANSIENT);
        const Head head = writeLines(rows, rg, zeile);
        writeHead(rg, number, head, arrearsEur, arrearsAts);
        book(id, number, head, arrearsEur, arrearsAts);
        if (main) {
            sqlite3_bind_text(dependentMarks, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            dependentMarks.run(db);
        }
        sqlite3_bind_int64(marks, 1, id);
        marks.run(db);
        sqlite3_exec(db, "RELEASE invoice", nullptr, nullptr, nullptr);
        if (commitEach)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    sqlite3* db;
    PreparedStatement dateCheck, customer, dependents, term, runArrears, customerArrears, lines, groupLines,
        readNumber, writeNumber, readLine, writeLine, insertInvoice, insertLine, markBilled, header,
        runningNumber, journal, sheet, item, marks, dependentMarks;
    QHash<qint64, Arrears> arrears;
    bool arrearsOfRun = false;
    QHash<qint64, int> terms;
    QSet<qint64> marked;
    // Off for the floor: every customer in the one transaction the caller
    // began and commits.
    bool commitEach = true;
};
