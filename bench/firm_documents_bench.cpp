// The firm's own sweep documents on the benchmark firm (20,000 customers on
// 20 tours with their dates, 200,000 planned lines, 800,000 planned months
// dated from the tours): the crosstab of one customer's lines by the oil and
// solid-fuel months beside the same statement through SQLite's C API with
// the pivot done in a plain loop; the oil and solid-fuel cards of 1,000,
// 2,000 and all 20,000 customers and the notices of one quarter for 1,000
// customers to a PDF file, with the growth of the peak memory
// ("peakGrowthMB"), beside the same data read through the C API and drawn
// with QPdfWriter.
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "bench/services/BenchServices.h"
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "reports/clsFormulare.h"
#include "sweepcards/FirmDocuments.h"
#include "sweepcards/SweepDocuments.h"
#include "tours/PlannedDatesFromTours.h"

#include <QFile>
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
        customer = customer % 20000 + 1;
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(OneCustomerFuelKindCrosstab)->Unit(benchmark::kMillisecond)->Iterations(500);

// A customer's lines and their entries in the oil and solid-fuel months,
// joined with the tour's dates as the document's statement joins them (or,
// for the notices, the first quarter without them), the first entry of a
// line in a month taken in a loop.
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
                result.append({text(3), text(4), {}});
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
               (quarter ? QByteArray("WHERE c.ID = ?1 AND d.Monat IN (1, 2, 3) ")
                        : QByteArray(
                              "JOIN KehrtourDatum t ON t.ID_Kehrtour = k.ID WHERE c.ID = ?1 AND d.Monat IN "
                              "(1, 3, 6, 9, 11) ")) +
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
        customer = customer % 20000 + 1;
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
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same customers read through the C API (for the notices once per
// distinct planned date of the quarter) and each card's or letter's text
// drawn on a page of its own.
void AnchorFirmDocumentsToPdf(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    const int customers = int(state.range(0));
    const bool notices = state.range(1) != 0;
    const QString pdf = Globales::AppFile(QStringLiteral("anker.pdf"));
    const QByteArray select =
        notices ? QByteArrayLiteral("SELECT DISTINCT d.Datum, c.ID, c.KNR, c.Name1, c.Str, c.PLZ, c.Ort FROM "
                                    "Kehrtour k JOIN DS c ON "
                                    "k.ID = c.KehrtourID JOIN DLSoll s ON c.ID = s.KundenNr JOIN "
                                    "DLSollDetail d ON d.ID_DLSOLL = "
                                    "s.ID WHERE (c.Grossrechnung <> 0 OR c.AbhaengigVon IS NULL OR "
                                    "c.AbhaengigVon = '') AND c.KNR "
                                    "BETWEEN ?1 AND ?2 AND c.KehrkarteiDrucken <> 0 AND d.Monat BETWEEN 1 "
                                    "AND 3 ORDER BY d.Datum, "
                                    "c.KNR")
                : QByteArrayLiteral(
                      "SELECT NULL, c.ID, c.KNR, c.Name1, c.Str, c.PLZ, c.Ort FROM Kehrtour k JOIN DS c ON "
                      "k.ID = "
                      "c.KehrtourID LEFT JOIN GS g ON g.ID = c.StammGeselle WHERE (c.Grossrechnung <> 0 OR "
                      "c.AbhaengigVon IS NULL OR c.AbhaengigVon = '') AND c.KNR BETWEEN ?1 AND ?2 AND "
                      "c.KehrkarteiDrucken <> 0 ORDER BY k.KurzBez, g.Geselle_Rufname, c.KNR");
    for (auto _ : state) {
        Anchor anchor(file->handle(), notices);
        PreparedStatement selection(file->handle(), select.constData());
        const QByteArray von = knr(1).toUtf8(), bis = knr(customers).toUtf8();
        sqlite3_bind_text(selection, 1, von.constData(), int(von.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(selection, 2, bis.constData(), int(bis.size()), SQLITE_TRANSIENT);
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(notices ? QPageSize::A4 : QPageSize::A5));
        writer.setPageOrientation(notices ? QPageLayout::Portrait : QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const double mm = writer.resolution() / 25.4;
        const auto draw = [&](double x, double y, double w, const QString& text, int size) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(size);
            painter.setFont(font);
            painter.drawText(QRectF(x * mm, y * mm, w * mm, 5 * mm), Qt::AlignLeft, text);
        };
        bool first = true;
        while (selection.row()) {
            if (!first)
                writer.newPage();
            first = false;
            for (int c = 2; c <= 6; ++c)
                draw(20, 40 + c * 5, 90,
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(selection, c))), 9);
            const QList<AnchorLine> lines = anchor.linesOf(sqlite3_column_int64(selection, 1));
            for (int r = 0; r < lines.size() && r < 10; ++r) {
                draw(7, 60 + r * 7, 38, lines.at(r).label, 7);
                draw(45, 60 + r * 7, 12, lines.at(r).count, 7);
                int column = 0;
                for (auto it = lines.at(r).cells.cbegin(); it != lines.at(r).cells.cend(); ++it, ++column) {
                    const QStringList parts = it->split(QLatin1Char('\\'));
                    draw(57 + column * 29, 60 + r * 7, 28, parts.value(0), 7);
                    draw(
                        57 + column * 29, 52, 28,
                        QDate::fromString(parts.value(1), QStringLiteral("yyyyMMdd"))
                            .toString(notices ? QStringLiteral("dddd, dd.MM.yyyy") : QStringLiteral("dd.MM")),
                        7);
                }
            }
        }
    }
    state.counters["fileMB"] = double(QFile(pdf).size()) / 1048576.0;
}
BENCHMARK(AnchorFirmDocumentsToPdf)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
