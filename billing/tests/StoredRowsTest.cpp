// The rows a tariff run and a billing run store, byte for byte: for a firm of
// each kind below, every column of the priced months, the invoices and their
// lines, the customers' marks and the bookings, as SQLite holds them (storage
// class and exact value), against the picture recorded in StoredRows.txt.
// A change of how rows are written (the statements, their values' types)
// must leave them exactly as they were; a change of what is written shows
// here line by line. RUVOL_RECORD_STORED_ROWS=1 writes the picture anew (and
// fails the test, so that a recording is never taken for a pass).
#include "billing/tests/BillingFixture.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "tariff/TariffRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace {

using Month = BillingFixture::Month;

class StoredRows : public BillingFixture {
protected:
    // A customer billed in detail, calculated up to 2025/12 and billed up
    // to 2025/0.
    long detailed(const QString& knr, const QString& name, const QVariantMap& columns = {}) {
        QVariantMap values{{"Name1", name}, {"AbrechArt", 0}, {"TE", 1}, {"ZahlBedRFK", 1}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return customer(knr, values);
    }
    // A performed line with done months of 2026 not yet priced (month →
    // code); the first month carries a service date.
    void performed(long customerId, const QString& lnr, const QMap<int, QString>& months, int lfdNr = 1) {
        QList<Month> entries;
        bool first = true;
        for (auto it = months.cbegin(); it != months.cend(); ++it) {
            QVariantMap columns{
                {"IstVorgabe", it.value()}, {"Tarifberechnet", false}, {"Preis", 0.0}, {"Betrag", 0.0}};
            if (first)
                columns.insert("Datum", QDate(2026, it.key(), 12));
            first = false;
            entries.append({.jahr = 2026, .monat = it.key(), .betrag = 0, .columns = columns});
        }
        service(
            customerId, lnr, entries,
            {{"lfdNr", lfdNr}, {"Z1", 1}, {"ZuschlagProzent", 0}, {"DLIst_AlternativText", "Fang 'Nord'"}});
    }

    // The tariff run up to December, then the billing run; `between` sees
    // the priced months before they are billed.
    void priceAndBill(const std::function<void()>& between = {}) {
        TariffRun tariff(*db);
        const TariffRun::Result priced = tariff.Run({.BisMonat = QDate(2026, 12, 1)});
        EXPECT_EQ(priced.count(TariffOutcome::Failed), 0);
        if (between)
            between();
        bill([](clsFakturierung& run) {
            run.Rechnungsdatum(QDate(2027, 1, 15));
            run.RueckstandDatum(QDate(2027, 1, 15));
            run.Zusatztext1(QStringLiteral("Danke für's \"Vertrauen\""));
            run.AbrechnungszeitraumText(QStringLiteral("Jänner bis Dezember 2026"));
        });
        expectLedgerConsistent();
    }

    // Every row of the tables the runs write, each column as its storage
    // class and exact value, in key order.
    QString picture() {
        sqlite3* handle = dynamic_cast<SqliteConnection&>(db->GetConnection()).file().handle();
        const char* const tables[][2] = {
            {"DS", "SELECT ID, KNR, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat FROM DS ORDER BY ID"},
            {"DLIst", "SELECT * FROM DLIst ORDER BY ID"},
            {"DLIstDetail", "SELECT * FROM DLIstDetail ORDER BY ID_DLDetail"},
            {"RG", "SELECT * FROM RG ORDER BY ID"},
            {"RGDetail", "SELECT * FROM RGDetail ORDER BY ID_RGDetail"},
            {"Journal", "SELECT * FROM Journal ORDER BY rowid"},
            {"KT", "SELECT * FROM KT ORDER BY ID"},
            {"OP", "SELECT * FROM OP ORDER BY ID"},
            {"FS", "SELECT RechnungNummer, JournalZeile FROM FS"},
        };
        QStringList lines;
        for (const auto& [table, sql] : tables) {
            sqlite3_stmt* stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr), SQLITE_OK)
                << sqlite3_errmsg(handle);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList cells;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                    cells << QString::fromUtf8(sqlite3_column_name(stmt, c)) + QLatin1Char('=') +
                                 cell(stmt, c);
                lines << QString::fromLatin1(table) + QLatin1Char(' ') + cells.join(QLatin1Char(' '));
            }
            sqlite3_finalize(stmt);
        }
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

    static QString cell(sqlite3_stmt* stmt, int c) {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
            return QStringLiteral("NULL");
        case SQLITE_INTEGER:
            return QStringLiteral("i:") + QString::number(sqlite3_column_int64(stmt, c));
        case SQLITE_FLOAT:
            return QStringLiteral("r:") + QString::number(sqlite3_column_double(stmt, c), 'g', 17);
        case SQLITE_BLOB:
            return QStringLiteral("b:") +
                   QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                                  sqlite3_column_bytes(stmt, c))
                                           .toHex());
        default: {
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                             sqlite3_column_bytes(stmt, c));
            return QStringLiteral("t:'") + text.replace(QLatin1Char('\''), QStringLiteral("''")) +
                   QLatin1Char('\'');
        }
        }
    }
};

TEST_F(StoredRows, TariffAndBillingRunsStoreTheRowsRecorded) {
    QString pictures;
    // A Wien firm with every kind of invoice: a single customer with an
    // open item carried as arrears, a main customer with two dependants
    // (listed per service date), a cash payer, a customer whose invoice is
    // too small to be written, and a collective invoice of two members.
    {
        setFirm({{"Code_Land", 0},
                 {"Code_Bundesland", 1},
                 {"BagatellFaktura", 30.0},
                 {"KehrKennung", "K"},
                 {"Abrechnungsjahr", 2026}});
        exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 14, 8, 2.5)");
        addRow("PL", "ID", {{"LNR", "0510"}, {"Preis1", 25.35}, {"Bezeichnung", "Fang \"gemauert\""}});
        const long single = detailed("100", "O'Brien & Söhne");
        performed(single, "0510", {{3, "K"}, {6, "K"}, {9, "K"}});
        performed(single, "0510", {{3, "K"}}, 2);
        addItem(single, "RR", both(4550, 62610), QDate(2026, 5, 2));
        addSheetLine(single, "RR", both(4550, 62610), QDate(2026, 5, 2));
        const long main = detailed("200", "Haupt", {{"HauptNeben", true}});
        performed(main, "0510", {{2, "K"}});
        for (const char* knr : {"201", "202"}) {
            const long dependant = detailed(knr, QStringLiteral("Neben ") + knr, {{"AbhaengigVon", "200"}});
            performed(dependant, "0510", {{4, "K"}, {10, "K"}});
        }
        const long cash = detailed("300", "Bar", {{"Barzahler", true}});
        performed(cash, "0510", {{5, "K"}, {7, "K"}});
        const long small = detailed("400", "Klein");
        performed(small, "0510", {{8, "K"}});
        const long head = detailed("500", "Kopf", {{"Grossrechnung", true}});
        performed(head, "0510", {{1, "K"}});
        for (const char* knr : {"501", "502"}) {
            const long member = detailed(knr, QStringLiteral("Mitglied ") + knr,
                                         {{"AbhaengigVon", "500"}, {"Reihenfolge", 1}});
            performed(member, "0510", {{11, "K"}});
        }
        // Billed up to August, the small invoice is dropped (December's
        // would be written).
        priceAndBill([this] { exec("UPDATE DS SET TarifberMonat = 8 WHERE KNR = '400'"); });
        pictures += QStringLiteral("# Wien\n") + picture();
        clearCompany();
    }
    // A Tirol firm: a sweep line's yearly amount split over its months, the
    // main-inspection fee of the billed months.
    {
        setFirm({{"Code_Land", 0},
                 {"Code_Bundesland", 6},
                 {"BagatellFaktura", QVariant()},
                 {"Hauptgebuehr", 20}});
        exec("DELETE FROM PL");
        addRow("PL", "ID",
               {{"LNR", "1200"},
                {"BerechnungAb", 1},
                {"Preis1", 60},
                {"Zuschlag1", 3},
                {"Preis2", 90},
                {"Zuschlag2", 6}});
        const long customerId = detailed("600", "Tiroler");
        performed(customerId, "1203", {{3, "K"}, {9, "K"}});
        priceAndBill();
        pictures += QStringLiteral("# Tirol\n") + picture();
        clearCompany();
    }
    // An Oberösterreich firm: unit amounts by block and the monthly object
    // fee.
    {
        setFirm({{"Code_Land", 0}, {"Code_Bundesland", 4}, {"Hauptgebuehr", 0}});
        exec("DELETE FROM PL");
        addRow("PL", "ID", {{"LNR", "9998"}, {"Preis1", 0}});
        addRow("PL", "ID", {{"LNR", "1200"}, {"Preis1", 40}, {"Zuschlag1", 10}});
        const long customerId = detailed("700", "Linzer");
        performed(customerId, "1203", {{3, "K"}, {4, "K"}});
        priceAndBill();
        pictures += QStringLiteral("# Oberoesterreich\n") + picture();
    }

    const QString recorded =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("StoredRows.txt"));
    if (qEnvironmentVariableIntValue("RUVOL_RECORD_STORED_ROWS") == 1) {
        QFile file(recorded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pictures.toUtf8());
        FAIL() << "recorded " << recorded.toStdString();
    }
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << recorded.toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = pictures.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.value(i), expected.value(i)) << "line " << i + 1;
}

} // namespace
