// What grows with the firm, each case beside a reference doing the least
// the same work needs, on a benchmark firm (bench/firm) of --customers
// customers (three installations and ten measurements each):
//
//   customer-detail    the customer detail window opened on one customer
//                      | a dialog with the same inputs (text boxes, lists with
//                        their entries, check boxes, dates) on the same pages,
//                        its text boxes filled from the customer's row
//   installation-list  the installation list window, its first page shown
//                      | a plain list window: a count and the first page of
//                        the same statement, shown in a table view
//   direct-sql         the direct-SQL result window over a join of every
//                      measurement with its installation and customer
//                      | a plain list window: the count and the first page
//                        of the same statement, shown in a table view
//   list-print         the customer list print (the shipped one-line list,
//                      seven fields a row) into a PDF file
//                      | QPdfWriter painting the same rows from the same
//                        statement, with the page header and footer the
//                        layout draws
//   sort               a recordset of all customers sorted by Name1, Ort
//                      | SQLite's ORDER BY Name1, Ort with our collation
//
// Usage: scale_bench CASE [--customers N] [--pairs P] [--side a|b]
// Without --side: one warm-up of each side, then P pairs (A then B), each
// pair and the medians printed with the ratio A/B (also of the processor
// times, which a loaded machine stretches less) and A's memory growth
// (peak resident set during the run, and the heap still held after it).
// With --side: that side once (for timing whole processes from outside);
// --repeat R runs it R times (for a profiler).
// The firm is built on first use and kept (see BenchFirm::Ensure).
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/PrintToPdf.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/JetStatement.h"
#include "core/db/JetTranslator.h"
#include "core/db/JetTypes.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/frmDBDirektErgebnis.h"
#include "core/ui/NeverBlock.h"
#include "customers/CustomerListPrints.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "installations/frmKD.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "shell/Subsystems.h"
#include "testsupport/SettingsOfItsOwn.h"
#include "testsupport/TestEnvironment.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>

namespace {

// --- measuring ---------------------------------------------------------------------

double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Sets the peak resident set back to the present one.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;   // the process's processor time: waiting on a loaded machine does not stretch it
    double peakGrowthMb = 0; // peak resident set above the start
    double heapHeldMb = 0;   // heap still in use after the run
};

Run measure(const std::function<void()>& work) {
    resetPeak();
    const double rss = statusMegabytes("VmRSS:");
    const double heap = heapMegabytes();
    QElapsedTimer timer;
    const std::clock_t cpuStart = std::clock();
    timer.start();
    work();
    Run run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    run.peakGrowthMb = qMax(0.0, statusMegabytes("VmHWM:") - rss);
    run.heapHeldMb = heapMegabytes() - heap;
    return run;
}

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Shows a window and lets it paint once.
void showAndPaint(QWidget& window) {
    window.resize(1000, 700);
    window.show();
    settle();
    window.grab(); // the first paint of everything visible
}

// --- the firm ------------------------------------------------------------------------

struct Firm {
    int customers = 20000;
    QString path;
    std::unique_ptr<TestEnvironment> env;

    explicit Firm(int size) : customers(size) {
        path = BenchFirm::Ensure({size});
        env = std::make_unique<TestEnvironment>();
        Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                           QDir::toNativeSeparators(path));
        Subsystems::InstallAll();
    }
};

// The SQLite text of a Jet query, as the program runs it (its literals left in).
QString sqliteText(const QString& jet) {
    SqliteConnection connection(clsDatabase::CompanyDatabasePath(1));
    return connection.file().translator().translateUncached(jet).sql;
}

// A plain SQLite handle with our collation and functions (the references
// run on these), closed when the benchmark ends.
sqlite3* openRaw(const QString& path) {
    struct Handles {
        QVector<sqlite3*> open;
        ~Handles() {
            for (sqlite3* db : open)
                sqlite3_close_v2(db);
        }
    };
    static Handles handles;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    JetFunctions::registerAll(db);
    handles.open.append(db);
    return db;
}

// Steps a statement through, reading every value as a caller would.
qint64 readAll(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0;
    qint64 bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        if (row) {
            row(stmt);
            continue;
        }
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                bytes += sqlite3_column_int64(stmt, c) & 1;
                break;
            case SQLITE_FLOAT:
                bytes += sqlite3_column_double(stmt, c) > 0;
                break;
            case SQLITE_NULL:
                break;
            default:
                bytes += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 0 : 1);
            }
        }
    }
    sqlite3_finalize(stmt);
    return rows + (bytes < 0 ? 1 : 0);
}

// --- the cases -----------------------------------------------------------------------

struct Case {
    std::function<void()> ours;
    std::function<void()> reference;
};

// The inputs of a window, page by page of its first tab widget: their kind
// and, for lists, their entries.
struct Input {
    enum Kind { Line, List, Check, Date, Text } kind;
    QStringList entries;
};
using InputPages = QVector<QVector<Input>>;

InputPages inputsOf(QWidget& window) {
    InputPages pages;
    auto* tabs = window.findChild<QTabWidget*>();
    QList<QWidget*> roots;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        roots << tabs->widget(i);
    if (roots.isEmpty())
        roots << &window;
    for (QWidget* root : roots) {
        QVector<Input> inputs;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QStringList entries;
                for (int i = 0; i < combo->count(); ++i)
                    entries << combo->itemText(i);
                inputs.append(Input{Input::List, entries});
            } else if (qobject_cast<QCheckBox*>(w)) {
                inputs.append(Input{Input::Check, {}});
            } else if (qobject_cast<QDateTimeEdit*>(w)) {
                inputs.append(Input{Input::Date, {}});
            } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
                inputs.append(Input{Input::Text, {}});
            } else if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                       !qobject_cast<QComboBox*>(w->parentWidget())) {
                inputs.append(Input{Input::Line, {}});
            }
        }
        pages.append(inputs);
    }
    return pages;
}

// A dialog with the same inputs on the same pages, its text boxes filled
// from the customer's row.
void referenceDialog(sqlite3* db, long id, const InputPages& pages) {
    QDialog dialog;
    auto* tabs = new QTabWidget(&dialog);
    QVector<QLineEdit*> lines;
    for (const QVector<Input>& inputs : pages) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        for (int i = 0; i < inputs.size(); ++i) {
            QWidget* input = nullptr;
            switch (inputs[i].kind) {
            case Input::Line:
                lines.append(new QLineEdit(page));
                input = lines.last();
                break;
            case Input::List: {
                auto* combo = new QComboBox(page);
                combo->addItems(inputs[i].entries);
                input = combo;
                break;
            }
            case Input::Check:
                input = new QCheckBox(page);
                break;
            case Input::Date:
                input = new QDateEdit(page);
                break;
            case Input::Text:
                input = new QPlainTextEdit(page);
                break;
            }
            grid->addWidget(new QLabel(QStringLiteral("Feld %1").arg(i + 1), page), i / 3, (i % 3) * 2);
            grid->addWidget(input, i / 3, (i % 3) * 2 + 1);
        }
        auto* area = new QScrollArea;
        area->setWidget(page);
        area->setWidgetResizable(true);
        tabs->addTab(area, QStringLiteral("Seite"));
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    readAll(db, QStringLiteral("SELECT * FROM DS WHERE ID = %1").arg(id), [&lines](sqlite3_stmt* stmt) {
        for (int c = 0; c < qMin(int(lines.size()), sqlite3_column_count(stmt)); ++c)
            lines[c]->setText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
    });
    showAndPaint(dialog);
}

Case customerDetail(Firm& firm) {
    auto customers = std::make_shared<clsDS>();
    (void)customers->Count(); // the customer list is open: the user picks from it
    auto* db = openRaw(firm.path);
    const long id = firm.customers / 2;
    InputPages pages;
    {
        frmDSDetail editor;
        customers->KundeID(id);
        editor.BaseObject(customers.get());
        editor.Load();
        pages = inputsOf(editor);
    }
    int count = 0;
    for (const QVector<Input>& inputs : pages)
        count += int(inputs.size());
    std::printf("the customer window has %d inputs on %d pages\n", count, int(pages.size()));
    return {[customers, id] {
                frmDSDetail editor;
                customers->KundeID(id);
                editor.BaseObject(customers.get());
                editor.Load();
                showAndPaint(editor);
            },
            [db, id, pages] { referenceDialog(db, id, pages); }};
}

// A list window of the least kind: a table view over the row count and the
// first page of rows of a statement.
class PlainListModel : public QAbstractTableModel {
public:
    PlainListModel(sqlite3* db, const QString& sql) {
        readAll(db, QStringLiteral("SELECT count(*) FROM (") + sql + ')',
                [this](sqlite3_stmt* stmt) { rows_ = sqlite3_column_int(stmt, 0); });
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        columns_ = sqlite3_column_count(stmt);
        for (int r = 0; r < 64 && sqlite3_step(stmt) == SQLITE_ROW; ++r)
            for (int c = 0; c < columns_; ++c)
                page_.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
        sqlite3_finalize(stmt);
    }
    int rowCount(const QModelIndex& = QModelIndex()) const override { return rows_; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return columns_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const qsizetype at = qsizetype(index.row()) * columns_ + index.column();
        return at < page_.size() ? QVariant(page_[at]) : QVariant();
    }

private:
    int rows_ = 0;
    int columns_ = 0;
    QStringList page_;
};

const QString kInstallationList = QStringLiteral(
    "SELECT KDKesseldaten.*, DS.KNR, DS.Name1, DS.Name2, DS.Vorname, DS.PLZ, DS.Ort as DSOrt, DS.Titel, "
    "DS.Str "
    "FROM DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID ORDER BY DS.KNR, KeNr, Datum;");

// A plain list window over a statement: its count and first page in a
// table view, shown and painted once.
void showPlainList(sqlite3* db, const QString& sql) {
    QWidget window;
    auto* view = new QTableView(&window);
    PlainListModel model(db, sql);
    view->setModel(&model);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    showAndPaint(window);
}

Case installationList(Firm& firm) {
    auto* db = openRaw(firm.path);
    const QString sql = sqliteText(kInstallationList);
    return {[] {
                auto* window = new frmKD;
                showAndPaint(*window);
                delete window;
            },
            [db, sql] { showPlainList(db, sql); }};
}

const QString kMeasurementJoin =
    QStringLiteral("SELECT KDMessdaten.*, KDKesseldaten.KeNr, KDKesseldaten.BFabr, DS.KNR, DS.Name1, DS.Ort "
                   "FROM (DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID) "
                   "INNER JOIN KDMessdaten ON KDKesseldaten.ID = KDMessdaten.KDID;");

Case directSql(Firm& firm) {
    auto* db = openRaw(firm.path);
    const QString sql = sqliteText(kMeasurementJoin);
    return {[] {
                clsDatabase database;
                RecordsetPtr records = database.ADORecordset(kMeasurementJoin);
                frmDBDirektErgebnis result;
                result.SetErgebnisRecordset(std::move(records));
                showAndPaint(result);
            },
            [db, sql] { showPlainList(db, sql); }};
}

QString shippedForm(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../forms/") + name);
}

// The one-line customer list on A4 pages through QPdfWriter directly, as
// the shipped layout draws it: at 600 dpi, a page header (title, page
// number, firm line, selection lines), the column titles under a line, rows
// of the seven fields at 5 mm, a page footer (line, date), the count at the end.
void paintCustomerRows(sqlite3* db, const QString& sql, const QString& file) {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    QPainter painter(&writer);
    const double mm = 600 / 25.4;
    const QFont rows = AnchorFont(8);
    QFont titleFont = AnchorFont(14);
    titleFont.setBold(true);
    QFont bold = rows;
    bold.setBold(true);
    const QFont small = AnchorFont(7);
    const double widths[] = {18, 50, 40, 14, 30, 28};
    const char* const titles[] = {"KNR", "Name", "Straße", "PLZ", "Ort", "Telefon"};
    const double left = 15, row = 5, body = 15 + 22 + 5, bottom = 297 - 15 - 8;
    const auto box = [&](double x, double y, double w, double h, const QString& text, Qt::Alignment align) {
        painter.drawText(QRectF(x * mm, y * mm, w * mm, h * mm), int(align | Qt::AlignVCenter), text);
    };
    int page = 0;
    const auto startPage = [&] {
        if (page++ > 0)
            writer.newPage();
        painter.setFont(titleFont);
        box(left, 15, 120, 7, QStringLiteral("Kundenliste"), Qt::AlignLeft);
        painter.setFont(rows);
        box(left + 125, 15, 55, 7, QStringLiteral("Seite %1").arg(page), Qt::AlignRight);
        box(left, 23, 180, 5, QStringLiteral("Rauchfangkehrer Muster"), Qt::AlignLeft);
        painter.setFont(small);
        box(left, 28, 180, 4, QStringLiteral("  "), Qt::AlignLeft);
        box(left, 32, 180, 4, QString(), Qt::AlignLeft);
        painter.setFont(bold);
        double x = left;
        for (int c = 0; c < 6; ++c) {
            box(x + 0.5, 37.3, widths[c] - 1, row, QString::fromUtf8(titles[c]), Qt::AlignLeft);
            x += widths[c];
        }
        painter.drawLine(QPointF(left * mm, (37 + row) * mm), QPointF(x * mm, (37 + row) * mm));
        painter.drawLine(QPointF(left * mm, bottom * mm), QPointF((left + 180) * mm, bottom * mm));
        painter.setFont(rows);
        box(left, bottom + 2, 180, 5, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
            Qt::AlignLeft);
    };
    // The statement's columns of the seven fields, by name.
    QVector<int> at;
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        for (const char* name : {"KNR", "Name1", "Vorname", "STR", "PLZ", "ORT", "TEL"})
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (qstricmp(sqlite3_column_name(stmt, c), name) == 0) {
                    at.append(c);
                    break;
                }
        sqlite3_finalize(stmt);
    }
    const auto text = [&at](sqlite3_stmt* stmt, int field) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, at[field])));
    };
    double y = bottom;
    int count = 0;
    readAll(db, sql, [&](sqlite3_stmt* stmt) {
        if (y + row > bottom) {
            startPage();
            y = body;
        }
        const QStringList cells{text(stmt, 0), text(stmt, 1) + ' ' + text(stmt, 2),
                                text(stmt, 3), text(stmt, 4),
                                text(stmt, 5), text(stmt, 6)};
        double x = left;
        for (int c = 0; c < 6; ++c) {
            box(x + 0.5, y + 0.3, widths[c] - 1, row, cells[c], Qt::AlignLeft);
            x += widths[c];
        }
        y += row;
        ++count;
    });
    painter.setFont(bold);
    box(left, y + 2, 180, 5, QStringLiteral("Anzahl Kunden: %1").arg(count), Qt::AlignLeft);
}

Case listPrint(Firm& firm) {
    CustomerListPrints::RegisterDataset();
    auto* db = openRaw(firm.path);
    const QString jet = CustomerListPrints::ListStatement(QString(), QStringLiteral("ORDER BY DS.KNR"));
    const QString sql = sqliteText(jet);
    const QString reference = QDir(firm.env->folder()).filePath(QStringLiteral("referenz.pdf"));
    return {[jet] {
                clsLLVariablen variables;
                CustomerListPrints::AddListVariables(variables, std::nullopt, {}, QString());
                clsLLDesign print;
                print.SetOptionenDialog(false);
                print.SetPreview(false);
                print.SetPDFDruck(true);
                print.SetPDFOnly(true);
                PrintRequest request{.project = shippedForm(QStringLiteral("KundenlisteEinzeilig.lst")),
                                     .sql = jet,
                                     .dataset = QStringLiteral("Kunden"),
                                     .variables = &variables,
                                     .year = 2025,
                                     .mailDialog = false};
                print.DruckListe(request);
                if (print.LastPdfFile().isEmpty())
                    qFatal("the list print wrote no PDF file");
                PrintToPdf::Keep(print.LastPdfFile());
                QFile::remove(print.LastPdfFile());
            },
            [db, sql, reference] {
                paintCustomerRows(db, sql, reference);
                QFile::remove(reference);
            }};
}

Case sort(Firm& firm) {
    auto connection = std::make_shared<SqliteConnection>(firm.path);
    auto records = std::shared_ptr<Recordset>(connection->Execute(QStringLiteral("SELECT * FROM DS")));
    // The reference runs on the same handle: our collation is registered there.
    const QByteArray collation = JetTypes::kTextCollation;
    const QString sql = QStringLiteral("SELECT rowid FROM DS ORDER BY Name1 COLLATE %1, Ort COLLATE %1")
                            .arg(QString::fromLatin1(collation));
    return {[records] {
                records->SetSort(QStringLiteral("Name1, Ort"));
                records->SetSort(QString());
            },
            [connection, sql] { readAll(connection->file().handle(), sql); }};
}

} // namespace

int main(int argc, char** argv) {
    UseSettingsOfItsOwn();
    NeverBlock::enable();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QString which = args.value(1);
    const int customers = option("--customers", QStringLiteral("20000")).toInt();
    const int pairs = option("--pairs", QStringLiteral("5")).toInt();
    const QString side = option("--side", QString());

    Firm firm(customers);
    Case c;
    if (which == QLatin1String("customer-detail"))
        c = customerDetail(firm);
    else if (which == QLatin1String("installation-list"))
        c = installationList(firm);
    else if (which == QLatin1String("direct-sql"))
        c = directSql(firm);
    else if (which == QLatin1String("list-print"))
        c = listPrint(firm);
    else if (which == QLatin1String("sort"))
        c = sort(firm);
    else {
        std::fprintf(stderr,
                     "usage: scale_bench customer-detail|installation-list|direct-sql|list-print|sort "
                     "[--customers N] [--pairs P] [--side a|b]\n");
        return 2;
    }
    if (!side.isEmpty()) {
        const int repeat = option("--repeat", QStringLiteral("1")).toInt();
        for (int r = 0; r < repeat; ++r)
            (side == QLatin1String("a") ? c.ours : c.reference)();
        return 0;
    }
    c.ours();
    c.reference();
    QVector<double> ours, reference, ratios, cpuRatios, peaks, held;
    for (int p = 0; p < pairs; ++p) {
        const Run a = measure(c.ours);
        const Run b = measure(c.reference);
        ours << a.seconds;
        reference << b.seconds;
        ratios << a.seconds / b.seconds;
        cpuRatios << a.cpuSeconds / std::max(b.cpuSeconds, 1e-9);
        peaks << a.peakGrowthMb;
        held << a.heapHeldMb;
        std::printf("%s %d customers, pair %d: %.3f s | reference %.3f s | ratio %.2f (cpu %.2f) | peak +%.1f MB, "
                    "heap held %+.1f MB (reference peak +%.1f MB)\n",
                    qPrintable(which), customers, p + 1, a.seconds, b.seconds, a.seconds / b.seconds,
                    cpuRatios.last(), a.peakGrowthMb, a.heapHeldMb, b.peakGrowthMb);
    }
    std::printf(
        "%s %d customers, median of %d pairs: %.3f s | reference %.3f s | ratio %.2f (cpu %.2f) | peak +%.1f MB\n",
        qPrintable(which), customers, pairs, median(ours), median(reference), median(ratios), median(cpuRatios),
        median(peaks));
    return 0;
}
