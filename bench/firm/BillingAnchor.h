#pragma once

#include "bench/firm/PreparedStatement.h"

#include <QByteArray>
#include <sqlite3.h>

// The billing of one customer through prepared statements of SQLite's C API,
// with a commit per customer: the customer, its dependants and payment term,
// the invoice and journal numbers drawn, the invoice row, its lines from the
// done and priced months (each marked billed), the header's totals, the
// journal, account-sheet and open-item lines and the customer's marks. The
// anchor of the billing run and of the quick invoice's billing step; the
// invoice date is 15 January 2027, the journal 77, the bank 1.
struct BillingAnchor {
    explicit BillingAnchor(sqlite3* db)
        : db(db),
          customer(
              db,
              "SELECT KNR, Name1, Name2, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, HauptNeben, "
              "AbhaengigVon, Kundensprache, ZahlBedRFK, Barzahler, Rechnungsformular FROM DS WHERE ID = ?1"),
          dependents(db, "SELECT ID FROM DS WHERE AbhaengigVon = ?1 AND Grossrechnung = 0"),
          term(db, "SELECT FaelligNetto, FaelligSkonto, Skonto FROM ZB WHERE ID = ?1"),
          lines(db,
                "SELECT DLIst.KundenNr, DLIst.DLIst_AlternativText, DLIst.ID, NULL, DLIst.Gruppe, "
                "DLIst.LNRNr, DLIst.lfdNr, Sum(d.Z1), Sum(d.Preis * d.Z1) / Sum(d.Z1), Count(d.ID_DLDetail), "
                "Sum(d.Zuschlag), Sum(d.Rabatt), Sum(d.Betrag), Sum(d.HauptGebuehr), Max(d.Teiler), "
                "PL.Bezeichnung, PL.Tariftext, BA.BAText, BA.BAText2 FROM ((DLIst INNER JOIN DLIstDetail d "
                "ON DLIst.ID = d.ID_DLIst) LEFT JOIN PL ON DLIst.PL_ID = PL.ID) LEFT JOIN BA ON "
                "DLIst.Bauart = BA.ID WHERE DLIst.KundenNr = ?1 AND d.Durchgefuehrt <> 0 AND "
                "d.Tarifberechnet <> 0 AND d.Fakturiert = 0 GROUP BY DLIst.KundenNr, DLIst.ID, DLIst.Gruppe, "
                "DLIst.LNRNr, DLIst.lfdNr ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, DLIst.ID"),
          readNumber(db, "SELECT ID, RechnungNummer FROM FS"),
          writeNumber(db, "UPDATE FS SET RechnungNummer = ?2 WHERE ID = ?1"),
          readLine(db, "SELECT ID, JournalZeile FROM FS"),
          writeLine(db, "UPDATE FS SET JournalZeile = ?2 WHERE ID = ?1"),
          insertInvoice(db,
                        "INSERT INTO RG (RGKundenNr, RueckstandBisDatum, RGAusgegeben, RGBankbeleg, "
                        "RGHauptueberpruefungAusweisen, Storniert) VALUES (?1, '2027-01-15', 0, 0, 0, 0)"),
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
              "UPDATE RG SET RGRechNr = ?2, RGUnterKundenNr = 0, RGReihenfolge = 0, RGDruckIstTermine = 0, "
              "RGMonate = '', RGTextierung = 0, RGRechDatum = '2027-01-15', RGAbrechZeitraum = '', "
              "MonatVon = 1, JahrVon = 2026, MonatBis = 12, JahrBis = 2026, RGMwStATS = ?3, RGNettoATS = ?3, "
              "RGBruttoATS = ?3, RGRabattATS = 0, RGZuschlagATS = 0, RGRueckGutATS = 0, RGMwStEUR = ?3, "
              "RGBruttoEUR = ?3, RGNettoEUR = ?3, RGRabattEUR = 0, RGZuschlagEUR = 0, RGRueckGutEUR = 0, "
              "RGBonusATS = 0, RGBonusEUR = 0, RGTageNetto = 14, RGTageSkonto = 0, RGSkontoProzent = 0, "
              "RGBank = 1, RGLetztesDruckformat = 1, RGHauptueberpruefungATS = 0, "
              "RGHauptueberpruefungEUR = 0, RGHauptueberpruefungAusweisen = 0 WHERE ID = ?1"),
          runningNumber(db, "SELECT Max(lfdNr) FROM KT WHERE BelegDatum = '2027-01-15'"),
          journal(
              db,
              "INSERT INTO Journal (JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, "
              "KundenNr, Belegnummer, Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, "
              "RueckstandGuthabenATS, SkontoATS, BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, "
              "SkontoEUR, BuchungsText, Buchungsdatum, Konto_Forderungen, Konto_Erloese, "
              "Konto_Mehrwertsteuer, JournalGedruckt) VALUES (77, ?1, 'FA', 'RFK', 1, ?2, ?3, "
              "'2027-01-15', '', ?4, ?4, ?4, 0, 0, ?4, ?4, ?4, 0, 0, 'RfkRech', '2027-01-15', 0, 0, 0, 0)"),
          sheet(db,
                "INSERT INTO KT (KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, RechNr, "
                "Journalzeile, Storniert) VALUES (?1, '2027-01-15', ?2, ?3, 'RR', ?4, ?4, '', ?5, 0)"),
          item(db,
               "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
               "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, Skonto, "
               "Konto_Forderungen, Inkasso) VALUES (?1, '2027-01-15', ?2, ?3, 'RR', ?4, 0, ?4, 0, 0, 0, "
               "'2027-01-29', '2027-01-15', 0, 0, 0)"),
          marks(db, "UPDATE DS SET FaktJahr = 2026, FaktMonat = 12 WHERE ID = ?1"),
          dependentMarks(db, "UPDATE DS SET FaktJahr = 2026, FaktMonat = 12 WHERE AbhaengigVon = ?1") {}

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

    // The customer's lines onto the invoice row, each marked billed; returns
    // their sum.
    double writeLines(qint64 id, qint64 rg, int& zeile) {
        sqlite3_bind_int64(lines, 1, id);
        double total = 0;
        while (lines.row()) {
            const double betrag = sqlite3_column_double(lines, 12);
            total += betrag;
            sqlite3_bind_int64(insertLine, 1, rg);
            sqlite3_bind_int(insertLine, 2, ++zeile);
            for (int column : {4, 5, 6})
                sqlite3_bind_value(insertLine, column - 1, sqlite3_column_value(lines, column));
            for (int column = 6; column <= 8; ++column)
                sqlite3_bind_value(insertLine, column, sqlite3_column_value(lines, 15 + (column - 6) % 2));
            sqlite3_bind_double(insertLine, 9, betrag);
            sqlite3_bind_value(insertLine, 10, sqlite3_column_value(lines, 8));
            sqlite3_bind_value(insertLine, 11, sqlite3_column_value(lines, 10));
            sqlite3_bind_value(insertLine, 12, sqlite3_column_value(lines, 11));
            sqlite3_bind_value(insertLine, 13, sqlite3_column_value(lines, 9));
            sqlite3_bind_value(insertLine, 14, sqlite3_column_value(lines, 7));
            insertLine.run(db);
            sqlite3_bind_int64(markBilled, 1, sqlite3_column_int64(lines, 2));
            markBilled.run(db);
        }
        sqlite3_reset(lines);
        return total;
    }

    void bill(qint64 id) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(customer, 1, id);
        customer.row();
        const QByteArray knr(reinterpret_cast<const char*>(sqlite3_column_text(customer, 0)));
        const bool main = sqlite3_column_int(customer, 7) != 0;
        const qint64 zb = sqlite3_column_int64(customer, 10);
        sqlite3_reset(customer);
        if (main) {
            sqlite3_bind_text(dependents, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            while (dependents.row()) {
            }
            sqlite3_reset(dependents);
        }
        sqlite3_bind_int64(term, 1, zb);
        term.row();
        sqlite3_reset(term);
        sqlite3_exec(db, "SAVEPOINT invoice", nullptr, nullptr, nullptr);
        const int number = draw(readNumber, writeNumber);
        sqlite3_bind_int64(insertInvoice, 1, id);
        insertInvoice.run(db);
        const qint64 rg = sqlite3_last_insert_rowid(db);
        int zeile = 0;
        const double total = writeLines(id, rg, zeile);
        sqlite3_bind_int64(header, 1, rg);
        sqlite3_bind_int(header, 2, number);
        sqlite3_bind_double(header, 3, total);
        header.run(db);
        runningNumber.row();
        const int lfd = sqlite3_column_int(runningNumber, 0) + 1;
        sqlite3_reset(runningNumber);
        const int line = draw(readLine, writeLine);
        sqlite3_bind_int(journal, 1, line);
        sqlite3_bind_int64(journal, 2, id);
        sqlite3_bind_int(journal, 3, number);
        sqlite3_bind_double(journal, 4, total);
        journal.run(db);
        sqlite3_bind_int64(sheet, 1, id);
        sqlite3_bind_int(sheet, 2, lfd);
        sqlite3_bind_int(sheet, 3, number);
        sqlite3_bind_double(sheet, 4, total);
        sqlite3_bind_int(sheet, 5, line);
        sheet.run(db);
        sqlite3_bind_int64(item, 1, id);
        sqlite3_bind_int(item, 2, lfd);
        sqlite3_bind_int(item, 3, number);
        sqlite3_bind_double(item, 4, total);
        item.run(db);
        if (main) {
            sqlite3_bind_text(dependentMarks, 1, knr.constData(), -1, SQLITE_TRANSIENT);
            dependentMarks.run(db);
        }
        sqlite3_bind_int64(marks, 1, id);
        marks.run(db);
        sqlite3_exec(db, "RELEASE invoice", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    sqlite3* db;
    PreparedStatement customer, dependents, term, lines, readNumber, writeNumber, readLine, writeLine,
        insertInvoice, insertLine, markBilled, header, runningNumber, journal, sheet, item, marks,
        dependentMarks;
};
