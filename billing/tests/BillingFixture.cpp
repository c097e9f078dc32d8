/*
 * Builds a small company in the test database, runs the billing on it and turns result columns
 * into strings that a test can compare. The constructor sets the firm row first; a test then adds
 * customers, hangs services with their months on the returned ids, and calls bill(), which starts
 * a new run on the same database. State lives only in the tables, so a second bill() sees what the
 * first one wrote.
 */
#include "billing/tests/BillingFixture.h"

#include "core/db/clsDatabase.h"
#include "ledger/tests/support/LedgerCheck.h"

#include <QStringList>

BillingFixture::BillingFixture() {
    setFirm({{"AngezeigteWaehrung", 1},
             {"Code_BruttoNetto", 0},
             {"Code_Bundesland", 4},
             {"Mehrwertsteuer", 20.0},
             {"Euro_Kurs", 13.7603},
             {"FakturaRunden", 0},
             {"BagatellFaktura", QVariant()},
             {"RechnungNummer", 100},
             {"JournalZeile", 500}});
}

void BillingFixture::setFirm(const QVariantMap& columns) {
    // The UPDATE has no WHERE and changes only the named columns, so a later call overlays the
    // constructor's values and the rest stay. At least one column is needed, or the SET list is
    // empty.
    QStringList set;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        const QVariant& v = it.value();
        QString value;
        // Null must be tested first: a null QVariant converts to an empty string, which would
        // leave "column = " without a value.
        if (v.isNull())
            value = QStringLiteral("Null");
        else if (v.typeId() == QMetaType::QString)
            value = QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        else
            value = v.toString();
        set << it.key() + QStringLiteral(" = ") + value;
    }
    exec(QStringLiteral("UPDATE FS SET ") + set.join(QStringLiteral(", ")));
}

long BillingFixture::customer(const QString& knr, const QVariantMap& columns) {
    // Month 0 of 2025 billed against month 12 calculated makes the customer due by default for the
    // whole year.
    QVariantMap values = {{"FaktJahr", 2025},   {"FaktMonat", 0},         {"TarifberJahr", 2025},
                          {"TarifberMonat", 12}, {"Rechnungsformular", 1}, {"NichtAbrechnen", false},
                          {"Grossrechnung", false}, {"HauptNeben", false}, {"Barzahler", false},
                          {"IstDatumErforderlich", false}};
    // insert() replaces an existing key, so the caller's columns win over the defaults.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    return addCustomer(knr, QStringLiteral("Kunde ") + knr, values);
}

qint64 BillingFixture::service(long customer, const QString& lnr, const QList<Month>& months,
                               const QVariantMap& columns) {
    QVariantMap line = {{"KundenNr", qint64(customer)}, {"LNRNr", lnr}, {"lfdNr", 1}, {"Gruppe", 1}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        line.insert(it.key(), it.value());
    const qint64 id = addRow(QStringLiteral("DLIst"), QStringLiteral("ID"), line).toLongLong();
    for (const Month& m : months) {
        // The flags describe a month that is performed and calculated but not billed. Betrag and
        // Preis both take m.betrag; overriding Z1 through m.columns does not recalculate them.
        QVariantMap detail = {{"ID_DLIst", id},           {"Jahr", m.jahr},        {"Monat", m.monat},
                              {"IstVorgabe", "K"},        {"Z1", 1},               {"Preis", m.betrag},
                              {"Betrag", m.betrag},       {"Zuschlag", 0.0},       {"Rabatt", 0.0},
                              {"Durchgefuehrt", true},    {"Tarifberechnet", true}, {"Fakturiert", false}};
        for (auto it = m.columns.cbegin(); it != m.columns.cend(); ++it)
            detail.insert(it.key(), it.value());
        addRow(QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"), detail);
    }
    return id;
}

void BillingFixture::usualSettings(clsFakturierung& run) {
    run.KundeVon(QStringLiteral("[Erster]"));
    run.KundeBis(QStringLiteral("[Letzter]"));
    run.BankNr(1);
    run.Journalnummer(7);
    run.Rechnungsdatum(kRechnungsdatum);
    run.RueckstandDatum(kRechnungsdatum);
}

void BillingFixture::clearCompany() {
    // Detail rows go before their heads and customers last, so no row outlives its parent. FS is
    // not touched: settings and number counters carry over into the next case unless setFirm()
    // resets them.
    for (const char* table : {"RGDetail", "RG", "OP", "KT", "Journal", "DLIstDetail", "DLIst", "DS"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

void BillingFixture::bill(const Setup& setup, bool immerFakturieren) {
    clsFakturierung run(*db);
    usualSettings(run);
    // Calling an empty std::function throws, hence the test. Setup comes after the usual settings
    // so that it can override them.
    if (setup)
        setup(run);
    run.StarteFakturierung(immerFakturieren);
}

QString BillingFixture::column(const QString& sql) {
    // An empty result and a single null value both give an empty string; tests that need several
    // columns concatenate them in the SQL.
    QStringList values;
    RecordsetPtr rows = db->GetConnection().Execute(sql);
    for (; !rows->Eof(); rows->MoveNext())
        values << rows->Value(0).toString();
    return values.join(QLatin1Char(' '));
}

void BillingFixture::expectLedgerConsistent() {
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}
