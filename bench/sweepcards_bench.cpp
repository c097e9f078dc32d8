// The sweep cards on the benchmark firm (20,000 customers on 20 tours, with
// 200,000 planned lines and 800,000 planned months): the selection and the
// crosstab of one customer beside the same statements through SQLite's C
// API with the pivot done in a plain loop; the small twelve-month cards of
// 1,000 and of all 20,000 customers to a PDF file, in alternating rounds
// with an anchor that reads the same data through the C API (the lines
// through the customer index, as the program asks) and draws the shipped
// card project's texts, lines and frame with QPainter, each font made once:
// both must show the same words on as many cards; the cards of 2,000 and
// 20,000 customers alone with the growth of the peak memory
// ("peakGrowthMB"); and the print dialog opening with its saved settings.
// The priced cards: 1,000, 2,000 and 20,000 customers priced by the tariff
// engine and printed to a PDF file, beside the same tariff calls, one read
// of each customer's stored lines and the shipped priced card project drawn
// with their values: both must show the same words on as many cards; and the
// store reads and cells of one customer's card.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/CardLayoutAnchor.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintBesideAnchor.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/util/Cents.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/ServiceCrosstab.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepJob.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/frmKKDruck.h"
#include "tariff/clsTarifberechnung.h"
#include "testsupport/ScriptedInteraction.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString kForm = QStringLiteral("Kehrkartei Klein (12 Monate/Seite)");
const QString kPricedForm = QStringLiteral("Kehrkartei Zandl Ottmar");
const QString kCriterion = QStringLiteral(" AND (DS.KehrkarteiDrucken=TRUE) ");
constexpr int kYear = 2026;

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// The firm as company 1, every customer marked for the cards, the shipped
// card project registered.
void freshFirm() {
    BenchServices::InstallAsCompany(fixture().firm);
    clsDatabase().GetConnection().Execute(QStringLiteral("UPDATE DS SET KehrkarteiDrucken = TRUE"));
    const QString project = Globales::AppFile(QStringLiteral("KehrkarteiKlein12.crd"));
    QFile::remove(project);
    QFile::copy(QStringLiteral(RUVOL_SOURCE_FORMS "/KehrkarteiKlein12.crd"), project);
    clsFormulare().Add(kForm, project, false, kForm);
    const QString priced = Globales::AppFile(QStringLiteral("KehrkarteiZandl.crd"));
    QFile::remove(priced);
    QFile::copy(QStringLiteral(RUVOL_SOURCE_FORMS "/KehrkarteiZandl.crd"), priced);
    clsFormulare().Add(kPricedForm, priced, false, kPricedForm);
}

QString knr(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

std::shared_ptr<DatabaseFile> companyFile() {
    return DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
}

// --- The selection and crosstab of one customer ----------------------------------------------

void OneCustomerSelectionAndCrosstab(benchmark::State& state) {
    fixture();
    freshFirm();
    clsDatabase db;
    Connection& connection = db.GetConnection();
    // As the cards read them: prepared once, bound per customer.
    BoundStatement crosstab(connection, SweepSql::StandardCrosstabRows(kYear, {}, false));
    BoundStatement due(connection, SweepSql::DueServices(kYear, {}));
    int customer = 1;
    int columns = 0;
    for (auto _ : state) {
        const QString number = knr(customer);
        RecordsetPtr selected =
            connection.OpenRecordset(SweepSql::CustomerSelection(number, number, kCriterion, false));
        customer = customer % BenchFirm::Customers() + 1;
        if (selected->Eof())
            continue; // a dependant: its lines are on its collective customer's card
        const qint64 id = selected->Value(QStringLiteral("ID")).toLongLong();
        crosstab.query(id, number);
        columns = ServiceCrosstab::Pivot(crosstab).columnCount();
        int services = 0;
        for (due.query(id, number); due.next();)
            ++services;
        benchmark::DoNotOptimize(services);
    }
    state.counters["columns"] = columns;
}
BENCHMARK(OneCustomerSelectionAndCrosstab)->Unit(benchmark::kMillisecond)->Iterations(500);

// The crosstab's rows (month, due remainder, column key, cell) of one
// customer and its dependants, pivoted in a loop.
struct AnchorCrosstab {
    QStringList keys;
    QMap<int, QMap<QString, QString>> months;
    QMap<int, QMap<QString, qint64>> plannedLines; // the planned line of each cell
};

// The customer and the customers that depend on it without a collective
// invoice of their own, asked by the customer's ID and number (parameters
// ?id and ?knr): as the program asks, so that both read the lines through
// the customer index instead of scanning every customer for each one.
#define kOwnAndDependants(id, knr)                                                                           \
    "(SELECT ID FROM DS WHERE ID = ?" #id " OR (AbhaengigVon = ?" #knr " AND Grossrechnung = 0))"

class Anchor {
public:
    explicit Anchor(sqlite3* db)
        : selection_(
              db, "SELECT DS.*, GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name, Kehrtour.KurzBez "
                  "FROM Kehrtour INNER JOIN (DS LEFT JOIN GS ON DS.StammGeselle = GS.ID) ON Kehrtour.ID = "
                  "DS.KehrtourID WHERE ((DS.Grossrechnung = 0 AND (DS.AbhaengigVon = '' OR DS.AbhaengigVon "
                  "IS NULL)) OR DS.Grossrechnung <> 0) AND DS.KNR BETWEEN ?1 AND ?2 AND "
                  "DS.KehrkarteiDrucken <> 0 ORDER BY DS.KNR"),
          crosstab_(db,
                    "SELECT d.Monat, (?1 - d.Jahr) % d.Intervall, c.KNR || '|' || s.LNR || '|' || s.lfdNr || "
                    "'|' || ifnull(b.BAKurzText, '') || '|' || printf('%g', s.Z1) || '|' || "
                    "ifnull(s.TextFeld1, '') || '|' || ifnull(s.TextFeld2, '') AS k, d.SollVorgabe || "
                    "CASE WHEN s.Z1 > 1 THEN substr('   ' || printf('%g', s.Z1), -3) ELSE '' END, s.ID "
                    "FROM DLSoll s JOIN DS c ON c.ID = s.KundenNr LEFT JOIN DLSollDetail d ON d.ID_DLSOLL = "
                    "s.ID LEFT JOIN BA b ON b.ID = s.Bauart WHERE ?1 >= d.Jahr AND ((?1 - d.Jahr) % "
                    "d.Intervall = 0 OR d.Intervall IS NULL) AND s.KundenNr IN " kOwnAndDependants(
                        2, 3) " ORDER BY d.Monat, k"),
          count_(db,
                 "SELECT count(*) FROM (SELECT DISTINCT s.Gruppe, s.LNR, s.lfdNr, d.Jahr, d.Intervall, c.ID "
                 "FROM DS c JOIN DLSoll s ON c.ID = s.KundenNr JOIN DLSollDetail d ON s.ID = d.ID_DLSOLL "
                 "WHERE s.KundenNr IN " kOwnAndDependants(1, 2) " AND (?3 - d.Jahr) % d.Intervall = 0 AND "
                                                                "?3 >= d.Jahr)") {}

    // The customers of a range, each with its crosstab, handed to `each`.
    template <typename Each> int customers(const QByteArray& von, const QByteArray& bis, Each each) {
        sqlite3_bind_text(selection_, 1, von.constData(), int(von.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(selection_, 2, bis.constData(), int(bis.size()), SQLITE_TRANSIENT);
        int count = 0;
        while (selection_.row()) {
            const qint64 id = sqlite3_column_int64(selection_, 0);
            const QByteArray number(reinterpret_cast<const char*>(sqlite3_column_text(selection_, 1)));
            each(selection_, crosstabOf(id, number), dueCount(id, number));
            ++count;
        }
        sqlite3_reset(selection_);
        return count;
    }

private:
    AnchorCrosstab crosstabOf(qint64 id, const QByteArray& number) {
        AnchorCrosstab result;
        sqlite3_bind_int(crosstab_, 1, kYear);
        sqlite3_bind_int64(crosstab_, 2, id);
        sqlite3_bind_text(crosstab_, 3, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        QMap<QString, bool> keys;
        while (crosstab_.row()) {
            const int month = sqlite3_column_int(crosstab_, 0);
            const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(crosstab_, 2)));
            keys.insert(key, true);
            QString& cell = result.months[month][key];
            if (cell.isEmpty()) {
                cell = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(crosstab_, 3)));
                result.plannedLines[month][key] = sqlite3_column_int64(crosstab_, 4);
            }
        }
        sqlite3_reset(crosstab_);
        result.keys = keys.keys();
        return result;
    }
    int dueCount(qint64 id, const QByteArray& number) {
        sqlite3_bind_int64(count_, 1, id);
        sqlite3_bind_text(count_, 2, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(count_, 3, kYear);
        count_.row();
        const int due = sqlite3_column_int(count_, 0);
        sqlite3_reset(count_);
        return due;
    }

    PreparedStatement selection_;
    PreparedStatement crosstab_;
    PreparedStatement count_;
};

void AnchorOneCustomerSelectionAndCrosstab(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    Anchor anchor(file->handle());
    int customer = 1;
    int columns = 0;
    for (auto _ : state) {
        const QByteArray number = knr(customer).toUtf8();
        anchor.customers(number, number, [&](sqlite3_stmt*, const AnchorCrosstab& crosstab, int due) {
            columns = int(crosstab.keys.size());
            benchmark::DoNotOptimize(due);
        });
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["columns"] = columns;
}
BENCHMARK(AnchorOneCustomerSelectionAndCrosstab)->Unit(benchmark::kMillisecond)->Iterations(500);

// --- Cards to a PDF file ----------------------------------------------------------------------

void CardsToPdf(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    const int customers = int(state.range(0));
    const bool priced = state.range(1) != 0;
    const QString pdf = Globales::AppFile(QStringLiteral("karten.pdf"));
    double growthMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        ScriptedInteraction& interaction = fixture().env.interaction();
        interaction.answerDialog([](QDialog& dialog) {
            if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
                options->setMedium(QStringLiteral("PDF"));
            return int(QDialog::Accepted);
        });
        interaction.answerFile(pdf);
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        state.ResumeTiming();
        SweepDocuments print;
        print.SetParameter1(kCriterion);
        const SweepArguments a{.strWelcheListe = priced ? kPricedForm : kForm,
                               .iJahr = kYear,
                               .MonatVon = 1,
                               .MonatBis = 12,
                               .strKNRVon = knr(1),
                               .strKNRBis = knr(customers)};
        if (priced)
            print.DruckKehrunterlagenMitPreisProX(a);
        else
            print.DruckKehrunterlagen(a);
        state.PauseTiming();
        growthMb = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        if (!QFile::exists(pdf))
            state.SkipWithError("no PDF file written");
        state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = growthMb;
}
// The second argument 1: the priced cards.
BENCHMARK(CardsToPdf)
    ->Apply([](benchmark::internal::Benchmark* family) {
        BenchFirm::SizedArgs(family, {{1000, 0}, {2000, 0}, {20000, 0}, {1000, 1}, {2000, 1}, {20000, 1}});
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same customers read through the C API and each card drawn on a page
// of its own, the shipped card project's texts, lines and frame drawn as a
// hand-written print would (CardLayoutAnchor): the program's pages, word for
// word. The priced cards first price each customer with the same tariff
// calls and read the lines stored for it and its dependants once; each cell
// shows the value of its planned line's lines of the month and their unit
// price, each month the customer's total, with the appointment wishes and
// the colours of the customer and its info lines. Each font is made once,
// as the report engine keeps its fonts.
class AnchorCards {
public:
    AnchorCards(sqlite3* db, bool priced)
        : db_(db), priced_(priced),
          stored_(db,
                  "SELECT DLSoll_ID, KundenNr, Monat, Betrag, Hauptgebuehr, Menge FROM DLSollPauschal WHERE "
                  "KundenNr IN (SELECT ID FROM DS WHERE ID = ?1 OR AbhaengigVon IN (SELECT KNR FROM DS WHERE "
                  "ID = ?1))"),
          info_(
              db,
              "SELECT NR, Text, ZeilenFarbe FROM DI WHERE KundenNr = ?1 AND NR BETWEEN 1 AND 3 ORDER BY NR") {
        engine_.Database(database_);
        PreparedStatement firm(db, "SELECT Firmenkopf1, Code_BruttoNetto, Mehrwertsteuer FROM FS");
        if (firm.row()) {
            firmHead_ = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(firm, 0)));
            // A firm whose tariff prices are net shows them with VAT.
            if (sqlite3_column_type(firm, 1) != SQLITE_NULL && sqlite3_column_int(firm, 1) == 1)
                vatFactor_ = 1.0 + sqlite3_column_double(firm, 2) / 100.0;
        }
    }

    // Returns the cards drawn.
    int print(const QString& pdf, int customers) {
        Anchor anchor(db_);
        dialog_ = CardLayoutAnchor::DialogValues(kYear, knr(1), knr(customers));
        CardLayoutAnchor& layout = priced_ ? pricedLayout_ : layout_;
        QPdfWriter writer(pdf);
        layout.setUp(writer);
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        int cardsDrawn = 0;
        anchor.customers(knr(1).toUtf8(), knr(customers).toUtf8(),
                         [&](sqlite3_stmt* row, const AnchorCrosstab& crosstab, int due) {
                             const int cards = CardSpread::Cards(due, int(crosstab.keys.size()), 7);
                             CardLayoutAnchor::Values values = customerValues(row);
                             QList<StoredLine> stored;
                             if (priced_) {
                                 stored = price(sqlite3_column_int64(row, 0));
                                 addPricedCustomer(values, row, sqlite3_column_int64(row, 0), stored);
                             }
                             for (int card = 0; card < cards; ++card) {
                                 if (cardsDrawn++ > 0)
                                     writer.newPage();
                                 cardValues(values, crosstab, card, cards);
                                 if (priced_)
                                     cellValues(values, crosstab, stored, card);
                                 layout.draw(painter, mm, values);
                             }
                         });
        return cardsDrawn;
    }

private:
    // A line of the customer's store, as the values count it.
    struct StoredLine {
        qint64 plannedLine = 0;
        qint64 customer = 0;
        int month = 0;
        double amount = 0; // with the main-inspection fee
        double quantity = 0;
    };
    struct Price {
        Cents value;
        Cents unit;
    };

    // What every card of the customer shows.
    CardLayoutAnchor::Values customerValues(sqlite3_stmt* row) {
        CardLayoutAnchor::Values values = dialog_;
        values.insert(QStringLiteral("Firmenstamm.Firmenkopf1"), firmHead_);
        values.insert(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "));
        values.insert(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "));
        CardLayoutAnchor::AddCustomer(values, row);
        for (int m = 1; m <= 12; ++m)
            values.insert(QStringLiteral("Kehrkartei.Monat%1").arg(m, 2, 10, QLatin1Char('0')),
                          SweepDocuments::MonatsName(m));
        if (priced_)
            return values;
        // The plain card: the info lines of numbers 1 to 3, one of each.
        QStringList lines(3, QStringLiteral(" "));
        int next = 0;
        int last = 0;
        sqlite3_bind_int64(info_, 1, sqlite3_column_int64(row, 0));
        while (info_.row() && next < 3) {
            const int nr = sqlite3_column_int(info_, 0);
            if (nr == last)
                continue;
            last = nr;
            const QString text = columnText(info_, 1);
            lines[next++] = text.isEmpty() ? QStringLiteral(" ") : text;
        }
        sqlite3_reset(info_);
        for (int n = 1; n <= 3; ++n)
            values.insert(QStringLiteral("Kehrkartei.Zusatztext0%1").arg(n), lines.at(n - 1));
        return values;
    }

    static QString columnText(sqlite3_stmt* row, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
    }

    // A number as the program hands it to the card.
    static QString number(double value) { return QString::number(value, 'g', 15); }

    // A day number of a stored moment ("2026-03-02 07:30:00"), "0" for none.
    static QString dayNumber(sqlite3_stmt* row, int column) {
        if (column < 0 || sqlite3_column_type(row, column) == SQLITE_NULL)
            return QStringLiteral("0");
        const QString text = columnText(row, column);
        QDateTime moment = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
        if (!moment.isValid())
            return QStringLiteral("0");
        const double serial = double(QDate(1899, 12, 30).daysTo(moment.date())) +
                              double(QTime(0, 0).secsTo(moment.time())) / 86400.0;
        return serial > 0 ? number(serial) : QStringLiteral("0");
    }

    // The priced card's customer: the appointment wishes and the other
    // columns it adds, the colour of the customer and its info lines of
    // numbers 1 to 3 in turn with their colours, and every month's total.
    void addPricedCustomer(CardLayoutAnchor::Values& values, sqlite3_stmt* row, qint64 id,
                           const QList<StoredLine>& stored) {
        static const QString white = QStringLiteral("16777215");
        QHash<QString, int> columns;
        for (int c = sqlite3_column_count(row) - 1; c >= 0; --c)
            columns.insert(QString::fromUtf8(sqlite3_column_name(row, c)).toLower(), c);
        const auto column = [&columns](const char* name) {
            return columns.value(QString::fromLatin1(name).toLower(), -1);
        };
        const auto text = [&](const char* name) {
            const int c = column(name);
            return c < 0 || sqlite3_column_type(row, c) == SQLITE_NULL ? QString() : columnText(row, c);
        };
        const auto yesNo = [&](const char* name) {
            const int c = column(name);
            return c >= 0 && sqlite3_column_double(row, c) != 0 ? QStringLiteral("T") : QStringLiteral("F");
        };
        values.insert(QStringLiteral("Kunde.Telefax"), text("FAX"));
        values.insert(QStringLiteral("Kunde.Matchcode"), text("MATCHCODE"));
        const int colour = column("ZeilenFarbe");
        values.insert(QStringLiteral("Kunde.Zeilenfarbe"),
                      colour >= 0 && sqlite3_column_type(row, colour) != SQLITE_NULL
                          ? number(sqlite3_column_double(row, colour))
                          : white);
        values.insert(QStringLiteral("Kunde.NichtAbrechnen"), yesNo("NichtAbrechnen"));
        values.insert(QStringLiteral("Kunde.Barzahler"), yesNo("Barzahler"));
        for (const char* name : {"TerminUhrzeitVon", "TerminUhrzeitBis"})
            values.insert(QStringLiteral("Kunde.") + QLatin1String(name), dayNumber(row, column(name)));
        for (const char* day : {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag"}) {
            const QByteArray name = QByteArray("TerminWochentag") + day;
            values.insert(QStringLiteral("Kunde.") + QString::fromLatin1(name), yesNo(name.constData()));
        }
        values.insert(QStringLiteral("Kunde.TerminAnmerkung"), text("TerminAnmerkung"));
        values.insert(QStringLiteral("Kehrkartei.Kesselnummern"), QString());
        int n = 0;
        sqlite3_bind_int64(info_, 1, id);
        while (info_.row() && n < 3) {
            ++n;
            const QString line = columnText(info_, 1);
            values.insert(QStringLiteral("Kehrkartei.Zusatztext0%1").arg(n),
                          line.isEmpty() ? QStringLiteral(" ") : line);
            values.insert(QStringLiteral("Kehrkartei.ZusatztextFarbe0%1").arg(n),
                          sqlite3_column_type(info_, 2) == SQLITE_NULL
                              ? white
                              : number(sqlite3_column_double(info_, 2)));
        }
        sqlite3_reset(info_);
        for (++n; n <= 3; ++n) {
            values.insert(QStringLiteral("Kehrkartei.Zusatztext0%1").arg(n), QStringLiteral(" "));
            values.insert(QStringLiteral("Kehrkartei.ZusatztextFarbe0%1").arg(n), white);
        }
        for (int m = 1; m <= 12; ++m) {
            QList<const StoredLine*> lines;
            for (const StoredLine& line : stored)
                if (line.customer == id && line.month == m)
                    lines << &line;
            values.insert(QStringLiteral("Kehrkartei.BetragMonat%1").arg(m, 2, 10, QLatin1Char('0')),
                          number(priceOf(lines).value.toDouble()));
        }
    }

    // The card's number and its rows: the services of its columns and their cells.
    static void cardValues(CardLayoutAnchor::Values& values, const AnchorCrosstab& crosstab, int card,
                           int cards) {
        values.insert(QStringLiteral("Kehrkartei.Nummer"), QString::number(card + 1));
        values.insert(QStringLiteral("Kehrkartei.Uebertrag"),
                      card + 1 < cards ? QString::fromUtf8("Übertrag") : QString());
        for (int r = 1; r <= 8; ++r) {
            const int column = CardSpread::Column(card, r, 7, int(crosstab.keys.size()));
            const QString key = column >= 0 ? crosstab.keys.at(column) : QString();
            const QStringList parts = key.split(QLatin1Char('|'));
            const QString row = QString::number(r);
            values.insert(QStringLiteral("Leistung.LNR") + row, parts.value(1));
            values.insert(QStringLiteral("Leistung.Lfd") + row, parts.value(2));
            values.insert(QStringLiteral("Leistung.Bauart") + row, parts.value(3));
            values.insert(QStringLiteral("Leistung.Z1") + row, parts.value(4));
            values.insert(QStringLiteral("Leistung.TextFeld1_") + row, parts.value(5));
            values.insert(QStringLiteral("Leistung.TextFeld2_") + row, parts.value(6));
            for (int m = 1; m <= 12; ++m)
                values.insert(QStringLiteral("Leistung.Feld%1_%2").arg(m).arg(r),
                              crosstab.months.value(m).value(key));
        }
    }

    // The priced card's cells: each one's value and unit price, from the
    // lines its planned line stored for the month.
    void cellValues(CardLayoutAnchor::Values& values, const AnchorCrosstab& crosstab,
                    const QList<StoredLine>& stored, int card) const {
        for (int r = 1; r <= 8; ++r) {
            const int column = CardSpread::Column(card, r, 7, int(crosstab.keys.size()));
            const QString key = column >= 0 ? crosstab.keys.at(column) : QString();
            for (int m = 1; m <= 12; ++m) {
                Price price;
                if (!key.isEmpty() && crosstab.months.value(m).contains(key)) {
                    const qint64 plannedLine = crosstab.plannedLines.value(m).value(key);
                    QList<const StoredLine*> lines;
                    for (const StoredLine& line : stored)
                        if (line.plannedLine == plannedLine && line.month == m)
                            lines << &line;
                    price = priceOf(lines);
                }
                const QString cell = QStringLiteral("%1_%2").arg(m).arg(r);
                values.insert(QStringLiteral("Leistung.Wert") + cell, number(price.value.toDouble()));
                values.insert(QStringLiteral("Leistung.EinzelPreis") + cell, number(price.unit.toDouble()));
            }
        }
    }

    // The value of stored lines, with VAT where the firm's prices are net,
    // and its unit price: per quantity of the last line (0 counting as 1).
    Price priceOf(const QList<const StoredLine*>& lines) const {
        Cents sum;
        double quantity = 0;
        for (const StoredLine* line : lines) {
            sum += Cents::fromAmount(line->amount);
            quantity = line->quantity;
        }
        const Cents value = vatFactor_ != 1.0 ? sum.times(vatFactor_) : sum;
        return {value, value.dividedBy(quantity == 0 ? 1 : quantity)};
    }

    // The customer priced by the tariff engine as the program prices it, and
    // the lines stored for it and its dependants read once, as stored.
    QList<StoredLine> price(qint64 id) {
        engine_.Jahr(kYear);
        engine_.MonatVon(1);
        engine_.MonatBis(12);
        engine_.Permanent(false);
        engine_.VerwendeSoll(true);
        engine_.KundeID(long(id));
        engine_.BerechneTarifFuerKunden(0, 0);
        QList<StoredLine> lines;
        sqlite3_bind_int64(stored_, 1, id);
        while (stored_.row())
            lines.append({.plannedLine = sqlite3_column_int64(stored_, 0),
                          .customer = sqlite3_column_int64(stored_, 1),
                          .month = sqlite3_column_int(stored_, 2),
                          .amount = sqlite3_column_double(stored_, 3) + sqlite3_column_double(stored_, 4),
                          .quantity = sqlite3_column_double(stored_, 5)});
        sqlite3_reset(stored_);
        return lines;
    }

    sqlite3* db_;
    const bool priced_;
    clsDatabase database_;
    clsTarifberechnung engine_;
    PreparedStatement stored_;
    PreparedStatement info_;
    QString firmHead_;
    double vatFactor_ = 1.0;
    CardLayoutAnchor::Values dialog_;
    CardLayoutAnchor layout_{Globales::AppFile(QStringLiteral("KehrkarteiKlein12.crd"))};
    CardLayoutAnchor pricedLayout_{Globales::AppFile(QStringLiteral("KehrkarteiZandl.crd"))};
};

// The program's cards and the anchor's in alternating rounds: both print
// the same customers and as many cards, which each side counts from what it
// wrote (the program's pages, the anchor's cards).
void CardsProgramAndAnchor(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const int customers = int(state.range(0));
    const bool priced = state.range(1) != 0;
    const QString pdf = Globales::AppFile(QStringLiteral("karten.pdf"));
    const QString anchorPdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    AnchorCards anchor(file->handle(), priced);
    int drawn = 0;
    // Both show the program's words on as many cards.
    const AlternatingRuns::Side program =
        PrintBesideAnchor::Program(fixture().env.interaction(), pdf, QStringLiteral("cards"), true, [&] {
            SweepDocuments print;
            print.SetParameter1(kCriterion);
            clsLLVariablen variablen;
            PrintBesideAnchor::AddDialogVariables(
                variablen, CardLayoutAnchor::DialogValues(kYear, knr(1), knr(customers)));
            const SweepArguments a{.strWelcheListe = priced ? kPricedForm : kForm,
                                   .iJahr = kYear,
                                   .MonatVon = 1,
                                   .MonatBis = 12,
                                   .strKNRVon = knr(1),
                                   .strKNRBis = knr(customers),
                                   .Variablen = &variablen};
            if (priced)
                print.DruckKehrunterlagenMitPreisProX(a);
            else
                print.DruckKehrunterlagen(a);
        });
    const AlternatingRuns::Side anchorSide = PrintBesideAnchor::Anchor(
        anchorPdf, QStringLiteral("cards"), true, [&] { return drawn = anchor.print(anchorPdf, customers); });
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("%1sweep cards, %2 customers").arg(priced ? "priced " : "").arg(customers),
        {program, anchorSide});
    state.counters["cards"] = drawn;
    state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
    state.counters["anchorFileMB"] = double(QFile(anchorPdf).size()) / 1048576.0;
}
// The second argument 1: the priced cards.
BENCHMARK(CardsProgramAndAnchor)
    ->Apply([](benchmark::internal::Benchmark* family) {
        BenchFirm::SizedArgs(family, {{1000, 0}, {20000, 0}, {1000, 1}});
    })
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

// --- The store reads of one priced card -----------------------------------------------------

// A job that only takes the names.
class DiscardingJob final : public SweepJob {
public:
    void clearVariables() override {}
    void defineVariable(const QString& name, const QString& content, int) override {
        benchmark::DoNotOptimize(name.size() + content.size());
    }
    void defineField(const QString&, const QString&, int) override {}
    void defineAll(const ReportEngine::ReportNames&) override {}
    void design(const Project&) override {}
    int start(const Project&) override { return 0; }
    bool progress(const QString&, int) override { return true; }
    int printCard() override { return 0; }
    int printRow() override { return 0; }
    int printRowsEnd() override { return 0; }
    int finish() override { return 0; }
    void abort() override {}
};

// A priced customer's crosstab, count and stored lines read, and every cell
// of its cards defined: what a priced card reads besides the pricing. With
// the argument 0 the same cards without prices: the difference is the
// store's reads and lookups.
void PricedCardStoreReads(benchmark::State& state) {
    fixture();
    freshFirm();
    clsDatabase db;
    Connection& connection = db.GetConnection();
    clsTarifberechnung engine;
    engine.Database(db);
    engine.Jahr(kYear);
    engine.Permanent(false);
    engine.VerwendeSoll(true);
    const SweepArguments a{.strWelcheListe = kPricedForm, .iJahr = kYear};
    PricedGrid grid(a, {.rows = 7, .months = 12, .monthTotals = true}, connection);
    DiscardingJob job;
    constexpr int kCustomers = 200;
    for (int customer = 1; customer <= kCustomers; ++customer) {
        engine.KundeID(customer);
        engine.BerechneTarifFuerKunden(0, 0);
    }
    int customer = 1;
    for (auto _ : state) {
        RecordsetPtr row =
            connection.Execute(QStringLiteral("SELECT ID, KNR FROM DS WHERE ID = %1").arg(customer));
        grid.read(*row, state.range(0) ? &engine.DLSollPauschal() : nullptr);
        for (int card = 0; card < grid.cards(); ++card)
            grid.defineCard(job, card);
        customer = customer % kCustomers + 1;
    }
}
BENCHMARK(PricedCardStoreReads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(500);

// --- The print dialog -------------------------------------------------------------------------

void DialogOpening(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open;
    {
        frmKKDruck first; // saves its settings once, as F11 does
        first.txtNichtDrucken->setText(QStringLiteral("1010;2000-2999"));
        first.press(QStringLiteral("F11"));
    }
    for (auto _ : state) {
        frmKKDruck window;
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.ItemData());
    }
}
BENCHMARK(DialogOpening)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
