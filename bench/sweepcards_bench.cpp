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
// of each customer's priced lines and the anchor's drawing of the data with
// its values (its own texts: only its cards compare); and the store reads
// and cells of one customer's card.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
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
                    "CASE WHEN s.Z1 > 1 THEN substr('   ' || printf('%g', s.Z1), -3) ELSE '' END "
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
            if (cell.isEmpty())
                cell = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(crosstab_, 3)));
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
// of its own. The plain cards draw the shipped card project's texts, lines
// and frame as a hand-written print would (CardLayoutAnchor): the program's
// pages, word for word. The priced cards draw the head, the addresses, the
// tour, the month names and per row its service, its twelve cells and their
// values, after the same tariff calls and one read of each customer's priced
// lines. Each font is made once, as the report engine keeps its fonts.
class AnchorCards {
public:
    AnchorCards(sqlite3* db, bool priced)
        : db_(db), priced_(priced),
          stored_(db,
                  "SELECT DLSoll_ID, Monat, Betrag + Hauptgebuehr FROM DLSollPauschal WHERE KundenNr = ?1"),
          info_(db, "SELECT NR, Text FROM DI WHERE KundenNr = ?1 AND NR BETWEEN 1 AND 3 ORDER BY NR") {
        engine_.Database(database_);
        PreparedStatement firm(db, "SELECT Firmenkopf1 FROM FS");
        if (firm.row())
            firmHead_ = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(firm, 0)));
    }

    // Returns the cards drawn.
    int print(const QString& pdf, int customers) {
        Anchor anchor(db_);
        dialog_ = CardLayoutAnchor::DialogValues(kYear, knr(1), knr(customers));
        QPdfWriter writer(pdf);
        if (priced_) {
            writer.setPageSize(QPageSize(QPageSize::A5));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        } else {
            layout_.setUp(writer);
        }
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        int cardsDrawn = 0;
        anchor.customers(knr(1).toUtf8(), knr(customers).toUtf8(),
                         [&](sqlite3_stmt* row, const AnchorCrosstab& crosstab, int due) {
                             const int cards = CardSpread::Cards(due, int(crosstab.keys.size()), 7);
                             if (priced_) {
                                 const QMap<int, double> values = price(sqlite3_column_int64(row, 0));
                                 for (int card = 0; card < cards; ++card) {
                                     if (cardsDrawn++ > 0)
                                         writer.newPage();
                                     drawPriced(painter, mm, row, crosstab, values, card);
                                 }
                                 return;
                             }
                             CardLayoutAnchor::Values values = customerValues(row);
                             for (int card = 0; card < cards; ++card) {
                                 if (cardsDrawn++ > 0)
                                     writer.newPage();
                                 cardValues(values, crosstab, card, cards);
                                 layout_.draw(painter, mm, values);
                             }
                         });
        return cardsDrawn;
    }

private:
    // What every card of the customer shows.
    CardLayoutAnchor::Values customerValues(sqlite3_stmt* row) {
        CardLayoutAnchor::Values values = dialog_;
        values.insert(QStringLiteral("Firmenstamm.Firmenkopf1"), firmHead_);
        values.insert(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "));
        values.insert(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "));
        CardLayoutAnchor::AddCustomer(values, row);
        QStringList lines(3, QStringLiteral(" "));
        int next = 0;
        int last = 0;
        sqlite3_bind_int64(info_, 1, sqlite3_column_int64(row, 0));
        while (info_.row() && next < 3) {
            const int nr = sqlite3_column_int(info_, 0);
            if (nr == last)
                continue;
            last = nr;
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info_, 1)));
            lines[next++] = text.isEmpty() ? QStringLiteral(" ") : text;
        }
        sqlite3_reset(info_);
        for (int n = 1; n <= 3; ++n)
            values.insert(QStringLiteral("Kehrkartei.Zusatztext0%1").arg(n), lines.at(n - 1));
        for (int m = 1; m <= 12; ++m)
            values.insert(QStringLiteral("Kehrkartei.Monat%1").arg(m, 2, 10, QLatin1Char('0')),
                          SweepDocuments::MonatsName(m));
        return values;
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

    void drawPriced(QPainter& painter, double mm, sqlite3_stmt* row, const AnchorCrosstab& crosstab,
                    const QMap<int, double>& values, int card) {
        int fontSize = 0;
        const auto draw = [&](double x, double y, double w, const QString& text, int size) {
            if (size != fontSize) {
                auto font = fonts_.find(size);
                if (font == fonts_.end()) {
                    font = fonts_.insert(size, AnchorFont(size));
                }
                painter.setFont(*font);
                fontSize = size;
            }
            painter.drawText(QRectF(x * mm, y * mm, w * mm, 4 * mm), Qt::AlignLeft, text);
        };
        for (int c = 1; c <= 16; ++c)
            draw(7 + (c % 3) * 65, 7 + (c / 3) * 4, 60,
                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, c))), 7);
        for (int m = 1; m <= 12; ++m) {
            draw(69 + m * 11, 62, 11, SweepDocuments::MonatsName(m), 6);
            draw(69 + m * 11, 150, 11, QString::number(values.value(m), 'f', 2), 6);
        }
        for (int r = 1; r <= 8; ++r) {
            const int column = CardSpread::Column(card, r, 7, int(crosstab.keys.size()));
            const QString key = column >= 0 ? crosstab.keys.at(column) : QString();
            const QStringList parts = key.split(QLatin1Char('|'));
            for (int p = 1; p <= 6; ++p)
                draw(7 + p * 10, 66 + r * 9, 10, parts.value(p), 6);
            for (int m = 1; m <= 12; ++m) {
                draw(69 + m * 11, 66 + r * 9, 11, crosstab.months.value(m).value(key), 7);
                if (!key.isEmpty())
                    draw(69 + m * 11, 69 + r * 9, 11, QString::number(values.value(m), 'f', 2), 5);
            }
        }
    }

    // The customer priced by the tariff engine as the program prices it, and
    // its priced lines read once: per month their sum.
    QMap<int, double> price(qint64 id) {
        engine_.Jahr(kYear);
        engine_.Permanent(false);
        engine_.VerwendeSoll(true);
        engine_.KundeID(long(id));
        engine_.BerechneTarifFuerKunden(0, 0);
        QMap<int, double> values;
        sqlite3_bind_int64(stored_, 1, id);
        while (stored_.row())
            values[sqlite3_column_int(stored_, 1)] += sqlite3_column_double(stored_, 2);
        sqlite3_reset(stored_);
        return values;
    }

    sqlite3* db_;
    const bool priced_;
    clsDatabase database_;
    clsTarifberechnung engine_;
    PreparedStatement stored_;
    PreparedStatement info_;
    QString firmHead_;
    CardLayoutAnchor::Values dialog_;
    CardLayoutAnchor layout_{Globales::AppFile(QStringLiteral("KehrkarteiKlein12.crd"))};
    QHash<int, QFont> fonts_;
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
    // The plain cards' anchor shows the program's words; the priced one its
    // own texts, so only its cards compare.
    const AlternatingRuns::Side program =
        PrintBesideAnchor::Program(fixture().env.interaction(), pdf, QStringLiteral("cards"), !priced, [&] {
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
    const AlternatingRuns::Side anchorSide =
        PrintBesideAnchor::Anchor(anchorPdf, QStringLiteral("cards"), !priced,
                                  [&] { return drawn = anchor.print(anchorPdf, customers); });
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
