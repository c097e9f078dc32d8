// The firm's own sweep documents on the benchmark firm (20,000 customers on
// 20 tours with their dates, 200,000 planned lines, 800,000 planned months
// dated from the tours): the crosstab of one customer's lines by the oil and
// solid-fuel months beside the same rows through SQLite's C API with the
// pivot done in a plain loop; the oil and solid-fuel cards of 1,000 and all
// 20,000 customers and the notices of one quarter for 1,000 customers to a
// PDF file, in alternating rounds with an anchor that reads the same data
// through the C API and draws the shipped project's texts, lines and frame
// with QPdfWriter: both must show the same words on as many pages; and the
// documents of 1,000 to 20,000 customers alone with the growth of the peak
// memory ("peakGrowthMB").
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/CardLayoutAnchor.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintBesideAnchor.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "sweepcards/FirmDocuments.h"
#include "sweepcards/SweepDocuments.h"
#include "tours/PlannedDatesFromTours.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString kCriterion = QStringLiteral(" AND (DS.KehrkarteiDrucken=TRUE) ");

struct Form {
    QString key;
    const char* file;
};
const Form kOilCard{QString::fromUtf8("Kehrunterlagen Kastelbrun Öl+Fest"),
                    "KehrunterlagenKastelbrunOelFest.crd"};
const Form kMonthNotice{QString::fromUtf8("Kehrunterlagen Kastelbrun Verständigung Monat"),
                        "KehrunterlagenKastelbrunVerstaendigungMonat.crd"};

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// The firm as company 1 with every customer marked for the cards, the
// planned months dated from the tours of 2026 (done once and kept) and both
// projects registered.
void freshFirm() {
    static QString datedFirm;
    if (datedFirm.isEmpty()) {
        BenchServices::InstallAsCompany(fixture().firm);
        {
            clsDatabase db;
            db.GetConnection().Execute(QStringLiteral("UPDATE DS SET KehrkarteiDrucken = TRUE"));
        }
        PlannedDatesFromTours::Copy(
            {2026, QDate(2026, 1, 1), QDate(2026, 12, 31), PlannedDatesFromTours::Overwrite::All, QDate()});
        datedFirm = fixture().firm + QStringLiteral(".datiert");
        QFile::remove(datedFirm);
        const std::shared_ptr<DatabaseFile> file =
            DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
        file->exec(QStringLiteral("VACUUM INTO '") + datedFirm + QLatin1Char('\''));
    }
    BenchServices::InstallAsCompany(datedFirm);
    for (const Form& form : {kOilCard, kMonthNotice}) {
        const QString project = Globales::AppFile(QString::fromLatin1(form.file));
        QFile::remove(project);
        QFile::copy(QStringLiteral(RUVOL_SOURCE_FORMS "/") + QString::fromLatin1(form.file), project);
        clsFormulare().Add(form.key, project, false, form.key);
    }
}

QString knr(int customer) {
    return QStringLiteral("%1").arg(customer, 6, 10, QLatin1Char('0'));
}

// --- The crosstab of one customer -------------------------------------------------------------

void OneCustomerFuelKindCrosstab(benchmark::State& state) {
    fixture();
    freshFirm();
    clsDatabase db;
    Connection& connection = db.GetConnection();
    const FirmDocument document = FirmDocuments::OilAndSolidFuelCard();
    int customer = 1;
    qsizetype lines = 0;
    for (auto _ : state) {
        RecordsetPtr rows = connection.Execute(FirmDocuments::Crosstab(customer, document));
        lines = FirmDocuments::ReadLines(*rows, int(document.columns.size())).size();
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(OneCustomerFuelKindCrosstab)->Unit(benchmark::kMillisecond)->Iterations(500);

// A customer's lines and their entries by month (the oil and solid-fuel
// cards only while the customer's tour has a date, asked once as the
// document asks), the first entry of a line in a month taken in a loop, the
// lines in the order group, number, running number: a line without an
// entry in the document's months is a row of its grid all the same.
struct AnchorLine {
    QString label;
    QString count;
    QMap<int, QString> cells; // month → "code\yyyymmdd"
};

class Anchor {
public:
    explicit Anchor(sqlite3* db, bool quarter = false) : lines_(db, statement(quarter).constData()) {}

    QList<AnchorLine> linesOf(qint64 id) {
        QList<AnchorLine> result;
        QMap<QString, int> index;
        sqlite3_bind_int64(lines_, 1, id);
        while (lines_.row()) {
            const QString key = text(0) + '|' + text(1) + '|' + text(2) + '|' + text(3) + '|' + text(4);
            auto found = index.find(key);
            if (found == index.end()) {
                found = index.insert(key, int(result.size()));
                const QString label = text(3);
                const QString count = sqlite3_column_type(lines_, 4) == SQLITE_NULL
                                          ? QString()
                                          : QVariant(sqlite3_column_double(lines_, 4)).toString();
                result.append({label.isEmpty() ? QStringLiteral(" ") : label,
                               count.isEmpty() ? QStringLiteral(" ") : count,
                               {}});
            }
            QMap<int, QString>& cells = result[*found].cells;
            const int month = sqlite3_column_int(lines_, 5);
            if (!cells.contains(month))
                cells.insert(month, text(6));
        }
        sqlite3_reset(lines_);
        return result;
    }

private:
    static QByteArray statement(bool quarter) {
        return QByteArray(
                   "SELECT s.Gruppe, s.LNR, s.lfdNr, ifnull(b.BAKurzText, ''), s.Z1, d.Monat, "
                   "ifnull(d.SollVorgabe, '') || '\\' || ifnull(strftime('%Y%m%d', d.Datum), '') "
                   "FROM Kehrtour k JOIN DS c ON k.ID = c.KehrtourID JOIN DLSoll s ON c.ID = s.KundenNr "
                   "LEFT JOIN BA b ON b.ID = s.Bauart JOIN DLSollDetail d ON d.ID_DLSOLL = s.ID ") +
               (quarter ? QByteArray("WHERE c.ID = ?1 ")
                        : QByteArray("WHERE c.ID = ?1 AND EXISTS (SELECT 1 FROM KehrtourDatum t WHERE "
                                     "t.ID_Kehrtour = k.ID) ")) +
               QByteArray("ORDER BY s.Gruppe, s.LNR, s.lfdNr");
    }
    QString text(int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(lines_, column)));
    }
    PreparedStatement lines_;
};

void AnchorOneCustomerFuelKindCrosstab(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    Anchor anchor(file->handle());
    int customer = 1;
    qsizetype lines = 0;
    for (auto _ : state) {
        lines = anchor.linesOf(customer).size();
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(AnchorOneCustomerFuelKindCrosstab)->Unit(benchmark::kMillisecond)->Iterations(500);

// --- Documents to a PDF file ------------------------------------------------------------------

// Argument 0: the customers; argument 1: 0 the oil and solid-fuel cards, 1
// the notices of the first quarter.
void FirmDocumentsToPdf(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    const int customers = int(state.range(0));
    const bool notices = state.range(1) != 0;
    const QString pdf = Globales::AppFile(QStringLiteral("firma.pdf"));
    double growthMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        SweepDocuments print;
        print.SetParameter1(kCriterion);
        const SweepArguments a{
            .iJahr = 2026, .MonatVon = 1, .MonatBis = 3, .strKNRVon = knr(1), .strKNRBis = knr(customers)};
        growthMb = PrintToPdf::Timed(state, fixture().env.interaction(), pdf, [&] {
            if (notices)
                print.DruckKehrUnterlagenKastelbrunVerstaendigungMonat(a);
            else
                print.DruckKehrUnterlagenKastelbrunOelFest(a);
        });
        state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = growthMb;
}
BENCHMARK(FirmDocumentsToPdf)
    ->Apply([](benchmark::internal::Benchmark* family) {
        BenchFirm::SizedArgs(family, {{1000, 0}, {2000, 0}, {20000, 0}, {1000, 1}});
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same customers read through the C API (for the notices once per
// distinct planned date of the quarter) and each card or letter drawn on a
// page of its own from the shipped project's texts, lines and frame as a
// hand-written print would draw them (CardLayoutAnchor): the grid of ten
// lines a card, as many cards as the lines fill; a letter's dates from all
// its lines. Returns the pages drawn.
class AnchorFirmDocuments {
public:
    AnchorFirmDocuments(sqlite3* db, bool notices)
        : db_(db), notices_(notices),
          info_(db, "SELECT Text FROM DI WHERE KundenNr = ?1 AND NR BETWEEN 1 AND 10 ORDER BY NR"),
          layout_(Globales::AppFile(QString::fromLatin1(notices ? kMonthNotice.file : kOilCard.file))) {
        PreparedStatement firm(db, "SELECT Firmenkopf1, Firmenkopf2, Firmenkopf3 FROM FS");
        if (firm.row())
            for (int n = 1; n <= 3; ++n)
                firm_.insert(
                    QStringLiteral("Firmenstamm.Firmenkopf%1").arg(n),
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(firm, n - 1))));
        if (notices)
            for (int month = 1; month <= 3; ++month)
                columns_ << std::pair{month, month - 1};
        else
            columns_ = {{1, 0}, {3, 1}, {6, 2}, {9, 3}, {11, 4}};
        designColumns_ = notices ? 12 : 5;
    }

    int print(const QString& pdf, int customers) {
        Anchor anchor(db_, notices_);
        PreparedStatement selection(db_, notices_ ? kDatedSelection : kSelection);
        const QByteArray von = knr(1).toUtf8(), bis = knr(customers).toUtf8();
        sqlite3_bind_text(selection, 1, von.constData(), int(von.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(selection, 2, bis.constData(), int(bis.size()), SQLITE_TRANSIENT);
        QPdfWriter writer(pdf);
        layout_.setUp(writer);
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        const CardLayoutAnchor::Values dialog = CardLayoutAnchor::DialogValues(2026, knr(1), knr(customers));
        int pages = 0;
        while (selection.row()) {
            CardLayoutAnchor::Values values = dialog;
            values.insert(firm_);
            CardLayoutAnchor::AddCustomer(values, selection);
            addInfoLines(values, sqlite3_column_int64(selection, notices_ ? 1 : 0));
            const QList<AnchorLine> lines = anchor.linesOf(sqlite3_column_int64(selection, notices_ ? 1 : 0));
            const int cards = notices_ ? 1 : qMax(1, int((lines.size() + 9) / 10));
            for (int card = 0; card < cards; ++card) {
                if (pages++ > 0)
                    writer.newPage();
                values.insert(QStringLiteral("Kehrkartei.Nummer"), QString::number(card + 1));
                values.insert(QStringLiteral("Kehrkartei.Uebertrag"),
                              card + 1 < cards ? QString::fromUtf8("Übertrag") : QStringLiteral(" "));
                const QList<AnchorLine> shown = notices_ ? QList<AnchorLine>() : lines.mid(card * 10, 10);
                addGrid(values, shown, notices_ ? lines : shown);
                layout_.draw(painter, mm, values);
            }
        }
        return pages;
    }

private:
    void addInfoLines(CardLayoutAnchor::Values& values, qint64 id) {
        QStringList lines;
        sqlite3_bind_int64(info_, 1, id);
        while (info_.row() && lines.size() < 3) {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info_, 0)));
            lines << (text.isEmpty() ? QStringLiteral(" ") : text);
        }
        sqlite3_reset(info_);
        for (int n = 1; n <= 3; ++n) {
            values.insert(QStringLiteral("Infozeile.Zeile%1").arg(n),
                          lines.value(n - 1, QStringLiteral(" ")));
            values.insert(QStringLiteral("Kehrkartei.Zusatztext0%1").arg(n), QStringLiteral(" "));
        }
        values.insert(QStringLiteral("Kehrkartei.Zusatzzeile1"), QStringLiteral(" "));
        values.insert(QStringLiteral("Kehrkartei.Zusatzzeile2"), QStringLiteral(" "));
    }

    // The grid of the shown lines, and the dates of a month from the last
    // dated line with an entry in it.
    void addGrid(CardLayoutAnchor::Values& values, const QList<AnchorLine>& shown,
                 const QList<AnchorLine>& dated) const {
        static const QLocale german(QLocale::German, QLocale::Austria);
        QStringList dates(designColumns_, QStringLiteral(" "));
        for (const AnchorLine& line : dated)
            for (const auto& [month, index] : columns_)
                if (line.cells.contains(month)) {
                    const QDate day = QDate::fromString(line.cells.value(month).section(QLatin1Char('\\'), 1),
                                                        QStringLiteral("yyyyMMdd"));
                    dates[index] = !day.isValid() ? QStringLiteral(" ")
                                   : notices_     ? german.toString(day, QStringLiteral("dddd, dd.MM.yyyy"))
                                                  : day.toString(QStringLiteral("dd.MM"));
                }
        for (int c = 0; c < designColumns_; ++c)
            values.insert(QStringLiteral("Kehrkartei.Datum%1").arg(c), dates.at(c));
        for (int r = 0; r < 10; ++r) {
            const AnchorLine* line = r < shown.size() ? &shown.at(r) : nullptr;
            values.insert(QStringLiteral("Kehrkartei.Bezeichnung%1").arg(r),
                          line ? line->label : QStringLiteral(" "));
            values.insert(QStringLiteral("Kehrkartei.Anzahl%1").arg(r),
                          line ? line->count : QStringLiteral(" "));
            QStringList codes(designColumns_, QStringLiteral(" "));
            if (line)
                for (const auto& [month, index] : columns_)
                    if (line->cells.contains(month)) {
                        const QString code = line->cells.value(month).section(QLatin1Char('\\'), 0, 0);
                        codes[index] = code.isEmpty() ? QStringLiteral(" ") : code;
                    }
            for (int c = 0; c < designColumns_; ++c)
                values.insert(QStringLiteral("Kehrkartei.Vorgabe%1_%2").arg(c).arg(r), codes.at(c));
        }
    }

    static constexpr const char* kDatedSelection =
        "SELECT DISTINCT d.Datum, c.*, g.Geselle_Nummer, g.Geselle_Rufname, g.Geselle_Name, k.KurzBez FROM "
        "Kehrtour k JOIN DS c ON k.ID = c.KehrtourID LEFT JOIN GS g ON g.ID = c.StammGeselle JOIN DLSoll s "
        "ON "
        "c.ID = s.KundenNr JOIN DLSollDetail d ON d.ID_DLSOLL = s.ID WHERE (c.Grossrechnung <> 0 OR "
        "c.AbhaengigVon IS NULL OR c.AbhaengigVon = '') AND c.KNR BETWEEN ?1 AND ?2 AND c.KehrkarteiDrucken "
        "<> 0 "
        "AND d.Monat BETWEEN 1 AND 3 ORDER BY d.Datum, c.KNR";
    static constexpr const char* kSelection =
        "SELECT c.*, g.Geselle_Nummer, g.Geselle_Rufname, g.Geselle_Name, k.KurzBez FROM Kehrtour k JOIN DS "
        "c "
        "ON k.ID = c.KehrtourID LEFT JOIN GS g ON g.ID = c.StammGeselle WHERE (c.Grossrechnung <> 0 OR "
        "c.AbhaengigVon IS NULL OR c.AbhaengigVon = '') AND c.KNR BETWEEN ?1 AND ?2 AND c.KehrkarteiDrucken "
        "<> 0 "
        "ORDER BY k.KurzBez, g.Geselle_Rufname, c.KNR";

    sqlite3* db_;
    const bool notices_;
    PreparedStatement info_;
    CardLayoutAnchor layout_;
    CardLayoutAnchor::Values firm_;
    QList<std::pair<int, int>> columns_; // month, its column
    int designColumns_ = 0;
};

// The program's documents and the anchor's in alternating rounds: both show
// the same words on as many pages, which each side counts from its file.
// Argument 0: the customers; argument 1: 0 the oil and solid-fuel cards, 1
// the notices of the first quarter.
void FirmDocumentsProgramAndAnchor(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    const int customers = int(state.range(0));
    const bool notices = state.range(1) != 0;
    const QString pdf = Globales::AppFile(QStringLiteral("firma.pdf"));
    const QString anchorPdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    AnchorFirmDocuments anchor(file->handle(), notices);
    int pages = 0;
    const AlternatingRuns::Side program =
        PrintBesideAnchor::Program(fixture().env.interaction(), pdf, QStringLiteral("pages"), true, [&] {
            SweepDocuments print;
            print.SetParameter1(kCriterion);
            clsLLVariablen variablen;
            PrintBesideAnchor::AddDialogVariables(
                variablen, CardLayoutAnchor::DialogValues(2026, knr(1), knr(customers)));
            const SweepArguments a{.iJahr = 2026,
                                   .MonatVon = 1,
                                   .MonatBis = 3,
                                   .strKNRVon = knr(1),
                                   .strKNRBis = knr(customers),
                                   .Variablen = &variablen};
            if (notices)
                print.DruckKehrUnterlagenKastelbrunVerstaendigungMonat(a);
            else
                print.DruckKehrUnterlagenKastelbrunOelFest(a);
        });
    const AlternatingRuns::Side anchorSide = PrintBesideAnchor::Anchor(
        anchorPdf, QStringLiteral("pages"), true, [&] { return pages = anchor.print(anchorPdf, customers); });
    AlternatingRuns::RunAsBenchmark(state,
                                    QStringLiteral("%1, %2 customers")
                                        .arg(notices ? "notices of a quarter" : "oil and solid-fuel cards")
                                        .arg(customers),
                                    {program, anchorSide});
    state.counters["pages"] = pages;
    state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
    state.counters["anchorFileMB"] = double(QFile(anchorPdf).size()) / 1048576.0;
}
BENCHMARK(FirmDocumentsProgramAndAnchor)
    ->Apply([](benchmark::internal::Benchmark* family) {
        BenchFirm::SizedArgs(family, {{1000, 0}, {20000, 0}, {1000, 1}});
    })
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
