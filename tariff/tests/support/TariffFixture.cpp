/*
 * Builds customers with service lines in the test database, runs the tariff engine over them and
 * turns the stored rows into one-line strings that a test can compare. Lines and months go in
 * first, a pricing run follows, and the pictures are then read back by SQL, so they show what
 * reached the tables rather than what the engine holds in memory. The engine's log and outcome
 * stay in two members that each run overwrites; after a helper that prices several times they
 * describe its last run.
 */
#include "tariff/tests/support/TariffFixture.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/Cents.h"
#include "tariff/clsTarifberechnung.h"

namespace {

QString amount(const QVariant& value) {
    return Cents::fromValueOrZero(value).toPlainText();
}

} // namespace

TariffFixture::TariffFixture() {
    setRegion(0, 1);
}

qint64 TariffFixture::addLine(qint64 customer, const QString& lnr, const QMap<int, QString>& months,
                              const QVariantMap& lineColumns, const QVariantMap& monthColumns) {
    // The defaults go in first and the caller's columns after them, because QVariantMap::insert
    // replaces the value under an existing key: {"lfdNr", 2} gives a line with lfdNr 2 that still
    // has Gruppe 1.
    QVariantMap line{{"lfdNr", 1}, {"Gruppe", 1}, {"ZuschlagProzent", 0}};
    for (auto it = lineColumns.cbegin(); it != lineColumns.cend(); ++it)
        line.insert(it.key(), it.value());
    const qint64 id = addPerformed(customer, lnr, line);
    QVariantMap month{{"Durchgefuehrt", true}};
    for (auto it = monthColumns.cbegin(); it != monthColumns.cend(); ++it)
        month.insert(it.key(), it.value());
    // An empty map adds no months here, and rows() then has nothing of this line to show, since
    // its inner join needs a month row.
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        addPerformedMonth(id, 2026, it.key(), it.value(), month);
    return id;
}

QString TariffFixture::rows(qint64 customer) {
    RecordsetPtr r = db->GetConnection().Execute(
        QStringLiteral(
            "SELECT DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Monat, DLIstDetail.IstVorgabe, DLIstDetail.Z1, "
            "DLIstDetail.Preis, DLIstDetail.Betrag, DLIstDetail.Zuschlag, DLIstDetail.Rabatt, "
            "DLIstDetail.Durchgefuehrt, DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert "
            "FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = %1 "
            "ORDER BY DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Jahr, DLIstDetail.Monat;")
            .arg(customer));
    QStringList items;
    for (; !r->Eof(); r->MoveNext()) {
        // A month with LNRNr 31, lfdNr 1, Monat 3, code A and quantity 2 begins "31/1/3:A 2x". The
        // customer's number is left out, so the pictures of two customers can be compared as they
        // are.
        QString item = r->Value(0).toString() + QLatin1Char('/') + r->Value(1).toString() + QLatin1Char('/') +
                       r->Value(2).toString() + QLatin1Char(':') + r->Value(3).toString() + QLatin1Char(' ') +
                       r->Value(4).toString() + QStringLiteral("x") + amount(r->Value(5)) + QLatin1Char('=') +
                       amount(r->Value(6));
        // Surcharge and discount appear only when they are not zero, which keeps the usual item
        // short.
        if (!Cents::fromValueOrZero(r->Value(7)).isZero())
            item += QStringLiteral(" +") + amount(r->Value(7));
        if (!Cents::fromValueOrZero(r->Value(8)).isZero())
            item += QStringLiteral(" -") + amount(r->Value(8));
        item += QLatin1Char(' ') + QString(r->Value(9).toBool() ? QStringLiteral("d") : QString()) +
                (r->Value(10).toBool() ? QStringLiteral("t") : QString()) +
                (r->Value(11).toBool() ? QStringLiteral("f") : QString());
        // A month with none of the three marks would end in the blank put before them; trimming
        // removes it.
        items << item.trimmed();
    }
    return items.join(QStringLiteral(" | "));
}

QString TariffFixture::stored(qint64 customer) {
    RecordsetPtr r = db->GetConnection().Execute(
        QStringLiteral(
            "SELECT LNR, lfdNr, Monat, Menge, Preis, Betrag FROM DLSollPauschal WHERE KundenNr = %1 "
            "ORDER BY LNR, lfdNr, Monat;")
            .arg(customer));
    QStringList items;
    // QString::number writes a quantity without trailing zeros, so 2.0 shows as "2" and 1.5 as
    // "1.5".
    for (; !r->Eof(); r->MoveNext())
        items << r->Value(0).toString() + QLatin1Char('/') + r->Value(1).toString() + QLatin1Char('/') +
                     r->Value(2).toString() + QLatin1Char(' ') + QString::number(r->Value(3).toDouble()) +
                     QStringLiteral("x") + amount(r->Value(4)) + QLatin1Char('=') + amount(r->Value(5));
    return items.join(QStringLiteral(" | "));
}

bool TariffFixture::price(qint64 customer, bool permanent, int von, int bis, bool planned) {
    // A new engine for each call keeps settings of an earlier run out of this one.
    clsTarifberechnung engine;
    engine.Jahr(2026);
    engine.MonatVon(von);
    engine.MonatBis(bis);
    engine.Permanent(permanent);
    engine.VerwendeSoll(planned);
    engine.KundeID(customer);
    const bool result = engine.BerechneTarifFuerKunden(0, 0);
    // The engine ends with this function, so log and outcome are taken over before the return.
    priceLog = engine.LogText();
    priceOutcome = engine.lastOutcome();
    return result;
}

TariffFixture::BothModes TariffFixture::priceBoth(const QString& knr, const QString& lnr,
                                                  const QMap<int, QString>& months, const QVariantMap& customer) {
    BothModes result;
    const qint64 performed = addCustomer(knr, customer);
    addLine(performed, lnr, months);
    price(performed);
    result.permanent = rows(performed);
    // The suffix gives the second customer a number of its own beside the first.
    const qint64 planned = addCustomer(knr + QStringLiteral("S"), customer);
    addPlan(planned, lnr, months, 1, 2020, {{"Preis", 0}});
    // `planned` keeps its default true, so this store run works over the plan just added.
    price(planned, false);
    result.store = stored(planned);
    return result;
}

TariffFixture::TwoRuns TariffFixture::priceInTwoRuns(const QString& knr, const QList<Line>& first,
                                                     const QList<Line>& later, const QVariantMap& customer) {
    const qint64 twoRuns = addCustomer(knr, customer);
    const qint64 oneRun = addCustomer(knr + QStringLiteral("E"), customer);
    // The counter runs on through both lists: two first lines get 1 and 2, a later one gets 3.
    // Both customers get the same numbers, without which their pictures would differ even for
    // equal prices.
    int lfdNr = 0;
    auto add = [&](qint64 to, const Line& line, int nr) {
        addLine(to, line.lnr, line.months, {{"lfdNr", nr}}, line.monthColumns);
    };
    for (const Line& line : first) {
        ++lfdNr;
        add(twoRuns, line, lfdNr);
        add(oneRun, line, lfdNr);
    }
    // This run has to come before the later lines are added; otherwise both customers would be
    // priced in a single run over the same data.
    price(twoRuns);
    for (const Line& line : later) {
        ++lfdNr;
        add(twoRuns, line, lfdNr);
        add(oneRun, line, lfdNr);
    }
    price(twoRuns);
    price(oneRun);
    // Reads DLIst alone, so that a line without month rows is listed too, which rows() would leave
    // out.
    auto lines = [this](qint64 customer) {
        return scalar(QStringLiteral("SELECT Group_Concat(LNRNr || '/' || lfdNr, ' ') FROM (SELECT LNRNr, lfdNr "
                                     "FROM DLIst WHERE KundenNr = %1 ORDER BY LNRNr, lfdNr)")
                          .arg(customer))
            .toString();
    };
    return {.twoRuns = rows(twoRuns),
            .oneRun = rows(oneRun),
            .twoRunsLines = lines(twoRuns),
            .oneRunLines = lines(oneRun)};
}

// Splits at the same " | " that rows() and stored() join with, so the three must change together.
// The prefix is compared as plain text: "31/1" also keeps "31/10/3", while "31/1/" does not.
QString TariffFixture::itemsOf(const QString& items, const QString& prefix) {
    QStringList kept;
    for (const QString& item : items.split(QStringLiteral(" | "), Qt::SkipEmptyParts))
        if (item.startsWith(prefix))
            kept << item;
    return kept.join(QStringLiteral(" | "));
}
