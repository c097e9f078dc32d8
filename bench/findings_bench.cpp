// The inspection register on the benchmark firm (one to three register lines
// per customer), each beside its anchor: opening the register window on a
// customer and paging on through 200 customers as the customer editor does
// it, painted, beside a plain form with the same controls filled from the
// customers' lines read through SQLite's C API; the register list of the due
// checks of a year to a PDF file beside the same rows painted with
// QPdfWriter; the measurement export of the whole firm beside the same rows
// read through the C API and written with QFile; the chimney and
// installation lists of a customer, the manufacturer drop-down and a
// type-ahead keystroke beside the same reads through the C API, and the
// installation editor beside a plain dialog with its controls (speed and
// the growth of the peak memory at a tenth and at the whole firm).
#include "accounts/SelectionPeriod.h"
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/AnchorFont.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/firm/PrintToPdf.h"
#include "core/base/AppPath.h"
#include "core/base/Registry.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/clsAutoComplete.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/DateInput.h"
#include "core/util/DateHelpers.h"
#include "core/util/Format.h"
#include "core/util/PeriodPresets.h"
#include "core/util/TextHelpers.h"
#include "findings/CataloguePick.h"
#include "findings/MeasurementExport.h"
#include "findings/RegisterListPrint.h"
#include "findings/clsBefundAnlage.h"
#include "findings/clsBefundFang.h"
#include "findings/clsEvidenz.h"
#include "findings/clsMangelStamm.h"
#include "findings/frmBefunde.h"
#include "findings/frmBefundeAnlage.h"
#include "findings/frmBefundeFang.h"
#include "findings/frmEvidenz.h"
#include "findings/frmMaengelstatistik.h"
#include "reports/ListPrinting.h"
#include "reports/PrintOptionsDialog.h"
#include "testsupport/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>

namespace {

constexpr int kPagingSteps = 200;
constexpr int kFirm = 20000;

TestEnvironment& environment() {
    static TestEnvironment env;
    return env;
}

// The firm of that size as company 1: a copy in the program folder, chosen
// through the company's data source setting.
QString useFirm(int customers) {
    static QHash<int, QString> copies;
    environment();
    if (!copies.contains(customers)) {
        const QString firm = BenchFirm::Ensure({customers});
        const QString copy = Globales::AppFile(QStringLiteral("firm%1.db").arg(customers));
        if (!QFile::copy(firm, copy))
            qFatal("cannot copy the benchmark firm");
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        copies.insert(customers, copy);
        const QDir shipped(QStringLiteral(RUVOL_SOURCE_FORMS));
        for (const char* name : {"Formulare.txt", "PruefEvidenzListe.lst", "Maengelstatistik.lst"}) {
            const QString target = Globales::AppFile(QLatin1String(name));
            if (!QFile::exists(target) && !QFile::copy(shipped.filePath(QLatin1String(name)), target))
                qFatal("cannot install %s", name);
        }
    }
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       copies.value(customers));
    return copies.value(customers);
}

QString columnText(sqlite3_stmt* rows, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, column)));
}

// The customers paged through: from the middle of the firm on.
long firstCustomer(int customers) {
    return customers / 2;
}

// --- Opening and paging -----------------------------------------------------------------

void OpenRegister(benchmark::State& state) {
    const int customers = int(state.range(0));
    useFirm(customers);
    long customer = firstCustomer(customers);
    for (auto _ : state) {
        frmEvidenz window;
        window.setProperty("KundenID", qint64(customer++));
        benchmark::DoNotOptimize(window.Neu());
    }
}
BENCHMARK(OpenRegister)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPagingSteps);

// The customer editor moves on and hands the register its next customer.
void PageRegister(benchmark::State& state) {
    const int customers = int(state.range(0));
    useFirm(customers);
    long customer = firstCustomer(customers);
    frmEvidenz window;
    window.setProperty("KundenID", qint64(customer));
    for (auto _ : state) {
        window.setProperty("KundenID", qint64(++customer));
        window.RefreshWindow();
        benchmark::DoNotOptimize(window.Neu());
    }
}
BENCHMARK(PageRegister)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPagingSteps);

// The register's own reads of a step without the window: the customer's
// entries with every column.
void LoadRegisterEntries(benchmark::State& state) {
    const int customers = int(state.range(0));
    useFirm(customers);
    QStringList columns;
    {
        clsDatabase db;
        columns = db.GetConnection().Execute(QStringLiteral("SELECT * FROM Evidenz WHERE 1 = 0"))->FieldNames();
    }
    clsEvidenz entries;
    long customer = firstCustomer(customers);
    int rows = 0;
    for (auto _ : state) {
        entries.KundenID(++customer);
        for (bool more = entries.Initialize(); more; more = entries.Naechster(false)) {
            ++rows;
            for (const QString& column : columns)
                benchmark::DoNotOptimize(entries.CurrentValue(column));
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(LoadRegisterEntries)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPagingSteps);

// The anchor: the customer's lines with every column, read row by row.
void AnchorRegisterLines(benchmark::State& state) {
    const int customers = int(state.range(0));
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(customers));
    PreparedStatement lines(file->handle(), "SELECT * FROM Evidenz WHERE KundenID = ?1 ORDER BY lfdNr, ID");
    long customer = firstCustomer(customers);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(lines, 1, ++customer);
        while (lines.row()) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(lines); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(lines, c));
        }
        sqlite3_reset(lines);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(AnchorRegisterLines)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPagingSteps);

// A paged window is measured on screen: shown, laid out and painted once
// before the steps; after each step the event loop paints what changed, as
// it does after a page key in the office.
void showPainted(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
}

// A plain grid's rows: texts, replaced as a whole at each step.
class PlainTableModel : public QAbstractTableModel {
public:
    PlainTableModel(const QStringList& headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(headers) {}
    void setRows(QList<QStringList> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(headers_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(rows_[index.row()].value(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return headers_.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList headers_;
    QList<QStringList> rows_;
};

// The anchor of a paged window: a plain Qt form with the window's controls,
// one plain control of the same kind, text and place for each line edit,
// check box, combo box, button, label, frame, grid and list the window
// holds (hidden ones hidden), on as many tab pages as the window's tab
// widget has, as large as the window. Nothing is bound: a step sets each
// control from a row read through the C API by the column its twin in the
// window shows (dates in the short form, numbers with a fraction as the
// grids show them), fills the grids' plain models with the same columns,
// and lets the event loop paint, as the window's step does. Made from the
// window once it is shown and laid out.
class PlainForm : public QWidget {
public:
    // `filledByCaller`: the columns of drop-downs whose items the caller
    // reads (the catalogue's); other drop-downs take the window's items.
    explicit PlainForm(QWidget& window, const QStringList& filledByCaller = {})
        : filledByCaller_(filledByCaller) {
        setWindowTitle(window.windowTitle());
        resize(window.size());
        auto* tabs = window.findChild<QTabWidget*>();
        QList<QWidget*> pages;
        if (tabs) {
            auto* plainTabs = new QTabWidget(this);
            plainTabs->setGeometry(QRect(tabs->mapTo(&window, QPoint()), tabs->size()));
            for (int page = 0; page < tabs->count(); ++page) {
                pages.append(new QWidget(plainTabs));
                plainTabs->addTab(pages.last(), tabs->tabText(page));
            }
            plainTabs->setCurrentIndex(tabs->currentIndex());
        }
        for (QWidget* control : window.findChildren<QWidget*>()) {
            int page = -1;
            for (int i = 0; tabs && i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control))
                    page = i;
            if (page < 0 && tabs && tabs->isAncestorOf(control))
                continue; // the tab widget's own parts
            QWidget* parent = page >= 0 ? pages[page] : this;
            QWidget* twin = plainTwin(*control, parent);
            if (!twin)
                continue;
            const QWidget* origin = page >= 0 ? tabs->widget(page) : &window;
            twin->setGeometry(QRect(control->mapTo(origin, QPoint()), control->size()));
            twin->setHidden(control->isHidden());
        }
    }

    // Shows the row the statement stands on, or empties the controls when
    // it has none.
    void showRow(sqlite3_stmt* row, bool present) {
        QHash<QString, int> columns;
        if (present)
            for (int c = 0; c < sqlite3_column_count(row); ++c)
                columns.insert(QString::fromUtf8(sqlite3_column_name(row, c)).toLower(), c);
        for (const Control& control : std::as_const(controls_)) {
            const int column = columns.value(control.column, -1);
            const QString text = column < 0 ? QString() : shownText(row, column);
            if (auto* button = qobject_cast<QAbstractButton*>(control.twin))
                button->setChecked(column >= 0 && sqlite3_column_int(row, column) != 0);
            else if (auto* combo = qobject_cast<QComboBox*>(control.twin))
                combo->setCurrentIndex(column < 0 ? -1 : combo->findData(sqlite3_column_int64(row, column)));
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(control.twin))
                memo->setPlainText(text);
            else
                static_cast<QLineEdit*>(control.twin)->setText(text);
        }
    }

    // Fills the n-th grid with the statement's rows; returns their count.
    int showGrid(int n, sqlite3_stmt* rows) {
        Grid& grid = grids_[n];
        QHash<QString, int> columns;
        for (int c = 0; c < sqlite3_column_count(rows); ++c)
            columns.insert(QString::fromUtf8(sqlite3_column_name(rows, c)).toLower(), c);
        QList<QStringList> shown;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            QStringList cells;
            for (const QString& field : std::as_const(grid.fields)) {
                const int column = columns.value(field, -1);
                cells.append(column < 0 ? QString() : shownText(rows, column));
            }
            shown.append(cells);
        }
        sqlite3_reset(rows);
        grid.model->setRows(std::move(shown));
        return grid.model->rowCount();
    }

    // The list's entries, made once; each step ticks the first.
    void showList(const QStringList& entries) {
        if (list_->count() != entries.size()) {
            list_->clear();
            for (const QString& entry : entries) {
                auto* item = new QListWidgetItem(entry, list_);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            }
        }
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    }

    // Where the shown texts of the window's visible text fields and check
    // boxes differ from the form's ("" when none do): both showed the same.
    QString difference() const {
        QStringList differing;
        for (const Control& control : controls_) {
            if (control.column.isEmpty() || !control.window->isVisible())
                continue;
            if (auto* check = qobject_cast<QCheckBox*>(control.window)) {
                if (check->isChecked() != static_cast<QCheckBox*>(control.twin)->isChecked())
                    differing << control.column;
            } else if (control.type == u'A' && qobject_cast<QLineEdit*>(control.window) &&
                       static_cast<QLineEdit*>(control.window)->text().trimmed() !=
                           static_cast<QLineEdit*>(control.twin)->text().trimmed()) {
                differing << control.column;
            }
        }
        return differing.isEmpty() ? QString()
                                   : QStringLiteral("shown differently: ") + differing.join(u", ");
    }

    // The plain control standing for the window's control of that column.
    template <class Kind> Kind* twinOf(const QString& column) const {
        for (const Control& control : controls_)
            if (control.column == column.toLower())
                return qobject_cast<Kind*>(control.twin);
        return nullptr;
    }

    QString controlCount() const {
        return QStringLiteral("%1 fields, %2 grids").arg(controls_.size()).arg(grids_.size());
    }

private:
    struct Control {
        QWidget* window;
        QWidget* twin;
        QString column;
        QChar type;
    };
    struct Grid {
        PlainTableModel* model;
        QStringList fields;
    };

    // The plain control of the window's control, or nullptr for other kinds
    // (and for the parts of combo boxes and item views).
    QWidget* plainTwin(QWidget& control, QWidget* parent) {
        QWidget* holder = control.parentWidget();
        if (qobject_cast<QComboBox*>(holder) || qobject_cast<QAbstractItemView*>(holder) ||
            qobject_cast<QAbstractItemView*>(holder ? holder->parentWidget() : nullptr))
            return nullptr;
        if (auto* view = qobject_cast<QTableView*>(&control))
            return plainGrid(*view, parent);
        if (qobject_cast<QListWidget*>(&control)) {
            list_ = new QListWidget(parent);
            return list_;
        }
        if (auto* label = qobject_cast<QLabel*>(&control))
            return new QLabel(label->text(), parent);
        if (auto* frame = qobject_cast<QGroupBox*>(&control))
            return new QGroupBox(frame->title(), parent);
        if (auto* button = qobject_cast<QPushButton*>(&control))
            return new QPushButton(button->text(), parent);
        QWidget* twin = nullptr;
        if (auto* check = qobject_cast<QCheckBox*>(&control)) {
            twin = new QCheckBox(check->text(), parent);
        } else if (auto* option = qobject_cast<QRadioButton*>(&control)) {
            twin = new QRadioButton(option->text(), parent);
        } else if (qobject_cast<QPlainTextEdit*>(&control)) {
            twin = new QPlainTextEdit(parent);
        } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
            auto* plain = new QComboBox(parent);
            plain->setEditable(combo->isEditable());
            if (!filledByCaller_.contains(columnOf(control)))
                for (int i = 0; i < combo->count(); ++i)
                    plain->addItem(combo->itemText(i), combo->itemData(i));
            twin = plain;
        } else if (qobject_cast<QLineEdit*>(&control)) {
            twin = new QLineEdit(parent);
        }
        if (!twin)
            return nullptr;
        const QStringList tag = control.property("tag").toString().split(QLatin1Char(';'));
        const bool bound = tag.size() >= 4 && tag[0] == u"DB" && !tag[3].isEmpty();
        controls_.append({&control, twin, columnOf(control), bound ? tag[3].at(0) : QChar()});
        return twin;
    }

    // The column a control of the window shows (lower case), empty when it
    // is bound to none.
    static QString columnOf(const QWidget& control) {
        const QStringList tag = control.property("tag").toString().split(QLatin1Char(';'));
        return tag.size() >= 4 && tag[0] == u"DB" && !tag[3].isEmpty() ? tag[2].toLower() : QString();
    }

    QTableView* plainGrid(const QTableView& view, QWidget* parent) {
        auto* twin = new QTableView(parent);
        QStringList fields, headers;
        if (auto* records = qobject_cast<RecordsetModel*>(view.model()))
            for (const RecordsetColumn& column : records->Columns()) {
                fields << column.field.toLower();
                headers << column.header;
            }
        auto* model = new PlainTableModel(headers, twin);
        const Grid grid{model, fields};
        twin->setModel(model);
        for (int c = 0; c < headers.size(); ++c) {
            twin->setColumnHidden(c, view.isColumnHidden(c));
            twin->setColumnWidth(c, view.columnWidth(c));
        }
        grids_.append(grid);
        return twin;
    }

    // A value as the window shows it: dates in the short form, numbers with
    // a fraction with two places.
    static QString shownText(sqlite3_stmt* row, int column) {
        switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(row, column);
            return value == std::floor(value)
                       ? QString::number(qint64(value))
                       : QLocale(QLocale::German, QLocale::Austria).toString(value, 'f', 2);
        }
        default:
            break;
        }
        const QString text = columnText(row, column);
        const char* declared = sqlite3_column_decltype(row, column);
        if (declared && qstrnicmp(declared, "DATE", 4) == 0)
            return QDate::fromString(text.left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
        return text;
    }

    QStringList filledByCaller_;
    QList<Control> controls_;
    QList<Grid> grids_;
    QListWidget* list_ = nullptr;
};

// A page step beside its anchor, alternating: the register window paged on
// through 200 customers as the customer editor hands them over, beside a
// plain form with its controls filled from the same customers' first lines
// read through the C API and painted alike; a step's time is the run's
// divided by 200. Both count the customers that have register lines and
// must show the same texts at the end.
void PageRegisterBesideAnchor(benchmark::State& state) {
    const int customers = int(state.range(0));
    const QString firm = useFirm(customers);
    frmEvidenz window;
    window.setProperty("KundenID", qint64(firstCustomer(customers)));
    int programShown = 0;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&window, customers] {
                window.setProperty("KundenID", qint64(firstCustomer(customers)));
                window.RefreshWindow();
                showPainted(window);
            },
        .run =
            [&window, &programShown, customers] {
                programShown = 0;
                long customer = firstCustomer(customers);
                for (int step = 0; step < kPagingSteps; ++step) {
                    window.setProperty("KundenID", qint64(++customer));
                    window.RefreshWindow();
                    QCoreApplication::processEvents(); // painted as the office sees it
                    programShown += window.Neu() ? 0 : 1;
                }
            },
        .check = [&programShown] { return QStringLiteral("customers with lines %1").arg(programShown); }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    PreparedStatement lines(file->handle(), "SELECT * FROM Evidenz WHERE KundenID = ?1 ORDER BY lfdNr, ID");
    showPainted(window);
    PlainForm form(window);
    int anchorShown = 0;
    const AlternatingRuns::Side anchor{
        .name = QStringLiteral("anchor"),
        .prepare = [&form] { showPainted(form); },
        .run =
            [&lines, &anchorShown, &form, customers] {
                anchorShown = 0;
                long customer = firstCustomer(customers);
                for (int step = 0; step < kPagingSteps; ++step) {
                    sqlite3_bind_int64(lines, 1, ++customer);
                    const bool present = lines.row();
                    form.showRow(lines, present);
                    sqlite3_reset(lines);
                    QCoreApplication::processEvents();
                    anchorShown += present ? 1 : 0;
                }
            },
        .check =
            [&anchorShown, &form, &window] {
                const QString shown = form.difference();
                if (!shown.isEmpty())
                    return shown;
                return QStringLiteral("customers with lines %1").arg(anchorShown);
            }};
    state.SetLabel(form.controlCount().toStdString());
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("register window, %1 steps, %2 customers").arg(kPagingSteps).arg(customers),
        {program, anchor});
}
BENCHMARK(PageRegisterBesideAnchor)
    ->Apply(BenchFirm::FirmSizes<2000, 5000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// --- The register list ------------------------------------------------------------------

RegisterListPrint::Choice dueIn2026() {
    RegisterListPrint::Choice choice;
    choice.from = QDate(2026, 1, 1);
    choice.to = QDate(2026, 12, 31);
    choice.due = true;
    return choice;
}

// The register list printed as the window's F4 does it, answered with the PDF medium and file.
void printRegisterList(const QString& pdf) {
    PrintToPdf::AnswerWithPdf(environment().interaction(), pdf);
    if (!RegisterListPrint::Print(dueIn2026(), false) || !QFile::exists(pdf))
        qFatal("the register list wrote no PDF file");
    PrintToPdf::Keep(pdf);
}

void RegisterListToPdf(benchmark::State& state) {
    useFirm(int(state.range(0)));
    const QString pdf = Globales::AppFile(QStringLiteral("liste.pdf"));
    PeakMemory::resetPeak();
    const long before = PeakMemory::readKb("VmHWM:");
    for (auto _ : state)
        printRegisterList(pdf);
    state.counters["peak_growth_kb"] = double(PeakMemory::readKb("VmHWM:") - before);
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(RegisterListToPdf)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

QString dayText(const QDate& date) {
    return date.isValid() && date.year() > 1900 ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
}

// The anchor: the same lines read through the C API, the due checks picked
// by the same month arithmetic, and painted as the list lays them out (a
// customer line per customer, an installation line and the slot texts, three
// to a row, per register line, page header and footer).
int paintRegisterRows(const std::shared_ptr<DatabaseFile>& file, const QString& pdf) {
    QString sql = QStringLiteral("SELECT DS.KNR, DS.Vorname, DS.Name1, DS.Str, DS.PLZ, DS.Ort, DS.Tel, E.lfdNr, "
                                 "E.Anlage, E.Brennst, E.Kw, E.Objekt");
    for (int i = 1; i <= 8; ++i)
        sql += QStringLiteral(", E.PrfArt%1, E.IntMon%1, E.BefDat%1").arg(i);
    sql += QStringLiteral(" FROM DS JOIN Evidenz E ON E.KundenID = DS.ID ORDER BY DS.KNR, E.ID");
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    PreparedStatement rows(file->handle(), sql.toUtf8().constData());
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const double mm = writer.resolution() / 25.4;
    QFont small = AnchorFont(7);
    QFont body = small;
    body.setPointSizeF(9);
    const double top = 15, bottom = 210 - 15 - 8;
    double y = bottom;
    int page = 0;
    QString customer;
    const auto text = [&](double x, double yy, double w, const QString& value) {
        painter.drawText(QRectF((15 + x) * mm, yy * mm, w * mm, 5 * mm), Qt::AlignLeft | Qt::AlignTop, value);
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const auto footer = [&] {
        painter.drawLine(QPointF(15 * mm, bottom * mm), QPointF(282 * mm, bottom * mm));
        painter.setFont(small);
        text(0, bottom + 2, 267, today);
    };
    const auto room = [&](double height) {
        if (y + height <= bottom)
            return;
        if (page++ > 0) {
            footer();
            writer.newPage();
        }
        painter.setFont(body);
        text(0, top, 200, QStringLiteral("Prüf-Evidenz: fällige Kontrollen vom 01.01.2026 bis 31.12.2026"));
        text(200, top, 67, QStringLiteral("Seite %1").arg(page));
        painter.setFont(small);
        text(0, top + 13, 267, QStringLiteral("Kunden [Erster] bis [Letzter]"));
        painter.drawLine(QPointF(15 * mm, (top + 19) * mm), QPointF(282 * mm, (top + 19) * mm));
        y = top + 21;
    };
    while (rows.row()) {
        bool due = false;
        QDate dueDates[8];
        for (int i = 0; i < 8; ++i) {
            const QDate checked = QDate::fromString(columnText(rows, 14 + 3 * i).left(10), Qt::ISODate);
            if (!checked.isValid())
                continue;
            dueDates[i] = Globales::AddMonthsCarryingDay(checked, sqlite3_column_int(rows, 13 + 3 * i));
            due = due || (dueDates[i] >= from && dueDates[i] <= to);
        }
        if (!due)
            continue;
        if (columnText(rows, 0) != customer) {
            customer = columnText(rows, 0);
            room(7 + 19); // a customer's line stays with its first register line
            painter.setFont(body);
            text(0, y + 1, 25, customer);
            text(25, y + 1, 80, columnText(rows, 1) + QLatin1Char(' ') + columnText(rows, 2));
            text(105, y + 1, 70, columnText(rows, 3));
            text(175, y + 1, 60, columnText(rows, 4) + QLatin1Char(' ') + columnText(rows, 5));
            text(235, y + 1, 32, columnText(rows, 6));
            y += 7;
        }
        room(19);
        painter.setFont(small);
        text(10, y, 20, QStringLiteral("Anl. ") + columnText(rows, 7));
        text(30, y, 70, columnText(rows, 8));
        text(100, y, 50, columnText(rows, 9));
        text(150, y, 30, columnText(rows, 10) + QStringLiteral(" kW"));
        text(180, y, 87, columnText(rows, 11));
        for (int i = 0; i < 8; ++i) {
            const QString kind = columnText(rows, 12 + 3 * i);
            if (kind.isEmpty())
                continue;
            const QDate checked = QDate::fromString(columnText(rows, 14 + 3 * i).left(10), Qt::ISODate);
            text(10 + (i % 3) * 86, y + 5 + (i / 3) * 4.5, 85,
                 kind + QStringLiteral(" (") + columnText(rows, 13 + 3 * i) + QStringLiteral(" M.): ") +
                     dayText(checked) + QStringLiteral(" / fällig ") + dayText(dueDates[i]));
        }
        y += 19;
    }
    footer();
    painter.end();
    return page;
}

void RegisterRowsPaintedWithQPdfWriter(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(int(state.range(0))));
    const QString pdf = Globales::AppFile(QStringLiteral("direkt.pdf"));
    PeakMemory::resetPeak();
    const long before = PeakMemory::readKb("VmHWM:");
    for (auto _ : state)
        state.counters["pages"] = paintRegisterRows(file, pdf);
    state.counters["peak_growth_kb"] = double(PeakMemory::readKb("VmHWM:") - before);
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(RegisterRowsPaintedWithQPdfWriter)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The list and its anchor in alternating rounds (median ratio); both sides
// print the pages of their file, which must agree.
void RegisterListPairs(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(int(state.range(0))));
    const QString pdf = Globales::AppFile(QStringLiteral("liste.pdf"));
    const QString direct = Globales::AppFile(QStringLiteral("direkt.pdf"));
    const auto pages = [](const QString& path) {
        return QStringLiteral("pages %1").arg(PrintToPdf::Pages(path));
    };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("register list due 2026, %1 customers").arg(state.range(0)),
        {{.name = QStringLiteral("program"),
          .prepare = [&] { QFile::remove(pdf); },
          .run = [&] { printRegisterList(pdf); },
          .check = [&] { return pages(pdf); }},
         {.name = QStringLiteral("anchor"),
          .run = [&] { paintRegisterRows(file, direct); },
          .check = [&] { return pages(direct); }}});
}
BENCHMARK(RegisterListPairs)
    ->Apply(BenchFirm::FirmSizes<5000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// --- The measurement export -------------------------------------------------------------

void MeasurementExportWholeFirm(benchmark::State& state) {
    useFirm(BenchFirm::Customers());
    const QString path = Globales::AppFile(QStringLiteral("MessEvidenz_ab_20260101.txt"));
    for (auto _ : state) {
        clsDatabase db;
        MeasurementExport::Write(db.GetConnection(),
                                 MeasurementExport::Statement(QDate(2026, 1, 1), QDate(2026, 12, 31), QString()),
                                 QStringLiteral("RFK-0815"), path);
    }
    state.counters["kb"] = double(QFileInfo(path).size() / 1024);
}
BENCHMARK(MeasurementExportWholeFirm)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor: the same rows through the C API, each value written by the
// same rules, the lines encoded and written with QFile.
void AnchorMeasurementExport(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(BenchFirm::Customers()));
    const QString path = Globales::AppFile(QStringLiteral("anker.txt"));
    enum Kind { Text, Number, Date, YesNo };
    const Kind kinds[] = {Text, Number, Number, Text, Number, YesNo, Text, Text, Text, Text, Text, Text, Text, Text,
                          Text, Text, Text, Text,   Date,   Text,   Number, Number, Number, Number, Number, Number,
                          Text, YesNo};
    for (auto _ : state) {
        PreparedStatement rows(
            file->handle(),
            "SELECT DS.KNR, E.ComboAnlage, E.Baujahr, E.Kw, E.ComboBrennstoff, E.Ganzjahr, E.Objekt, DS.Titel, "
            "'', DS.Vorname || ' ' || DS.Name1, DS.Name2, DS.Str, DS.PLZ, DS.Ort, DS.Tel, "
            "DS.Vorname || ' ' || DS.Name1, E.Aufstellungsraum, E.FabrikatTyp, E.DatumMessung, E.PrfFirma, "
            "E.Abgastemperatur, E.CO2, E.CO, E.Wirkverlust, E.WirkGrad, E.Unterdruck, E.RZNeu, E.Oel "
            "FROM DS JOIN Evidenz E ON DS.ID = E.KundenID "
            "WHERE E.DatumMessung BETWEEN '2026-01-01' AND '2026-12-31 23:59:59' ORDER BY E.DatumMessung");
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray buffer = Globales::Windows1252Bytes(QStringLiteral("wtg_nr;kdnr;...\r\n"));
        while (rows.row()) {
            QString line = QStringLiteral("RFK-0815");
            for (int c = 0; c < 28; ++c) {
                const bool null = sqlite3_column_type(rows, c) == SQLITE_NULL;
                line += QLatin1Char(';');
                switch (kinds[c]) {
                case Number:
                    line += null ? QStringLiteral("0") : Globales::StrOfNumber(sqlite3_column_double(rows, c));
                    break;
                case Date:
                    line += QDate::fromString(columnText(rows, c).left(10), Qt::ISODate)
                                .toString(QStringLiteral("MM/dd/yyyy"));
                    break;
                case YesNo:
                    line += sqlite3_column_int(rows, c) ? QStringLiteral("true") : QStringLiteral("false");
                    break;
                case Text:
                    line += QLatin1Char('"') + columnText(rows, c).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                            QLatin1Char('"');
                    break;
                }
            }
            buffer += Globales::Windows1252Bytes(line + QStringLiteral("\r\n"));
            if (buffer.size() >= (1 << 16)) {
                out.write(buffer);
                buffer.clear();
            }
        }
        out.write(buffer);
    }
    state.counters["kb"] = double(QFileInfo(path).size() / 1024);
}
BENCHMARK(AnchorMeasurementExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Chimney and installation findings ----------------------------------------------------

constexpr int kListSteps = 200;

// Every cell of the rows a grid shows.
int readGrid(RecordsetModel& model) {
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            benchmark::DoNotOptimize(model.index(row, column).data());
    return model.rowCount();
}

// The findings window moves to the next customer: both lists read his rows
// and their grids show them.
void OpenFindingLists(benchmark::State& state) {
    const int customers = int(state.range(0));
    useFirm(customers);
    clsBefundFang chimneys;
    clsBefundAnlage installations;
    QTableView chimneyGrid, installationGrid;
    chimneys.Container(&chimneyGrid);
    installations.Container(&installationGrid);
    long customer = firstCustomer(customers);
    int rows = 0;
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        chimneys.KundeChange(++customer);
        installations.KundeChange(customer);
        rows += readGrid(chimneys.Model()) + readGrid(installations.Model());
    }
    state.counters["rows"] = rows;
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(OpenFindingLists)
    ->Apply(BenchFirm::FirmSizes<2000, 5000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kListSteps);

// The anchor: the same rows with every column through the C API.
void AnchorFindingLists(benchmark::State& state) {
    const int customers = int(state.range(0));
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(customers));
    PreparedStatement chimneys(file->handle(), "SELECT * FROM BefundFang WHERE IDKunde = ?1 ORDER BY Fangnummer");
    PreparedStatement installations(file->handle(),
                                    "SELECT * FROM BefundAnlage WHERE IDKunde = ?1 ORDER BY AnlageNummer");
    long customer = firstCustomer(customers);
    int rows = 0;
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        ++customer;
        for (PreparedStatement* list : {&chimneys, &installations}) {
            sqlite3_bind_int64(*list, 1, customer);
            while (list->row()) {
                ++rows;
                for (int c = 0; c < sqlite3_column_count(*list); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(*list, c));
            }
            sqlite3_reset(*list);
        }
    }
    state.counters["rows"] = rows;
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(AnchorFindingLists)
    ->Apply(BenchFirm::FirmSizes<2000, 5000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kListSteps);

constexpr int kEditorOpens = 20;

// The manufacturers as the drop-downs list them: one statement, with whether
// each has models; each item's text made.
constexpr const char* kManufacturers =
    "SELECT DISTINCT H.IDHersteller, H.IDFabrikat, H.Filter, H.Listenbezeichnung1, H.Listenbezeichnung2, "
    "H.Listenbezeichnung3, H.Firmenbezeichnung, H.Zusatz, H.Strasse, H.PLZOrt, "
    "H.IDHersteller IN (SELECT IDHersteller FROM %1Dat) FROM %1Her H ORDER BY H.Listenbezeichnung1";

// A manufacturer as a drop-down lists it.
struct AnchorMaker {
    qint64 id;
    QString text;
    bool hasModels;
};

// Reads the manufacturers and makes their items' texts.
QList<AnchorMaker> readManufacturers(sqlite3* db, const char* part) {
    const QByteArray sql = QString::fromLatin1(kManufacturers).arg(QLatin1String(part)).toUtf8();
    PreparedStatement makers(db, sql.constData());
    QList<AnchorMaker> read;
    while (makers.row())
        read.append({sqlite3_column_int64(makers, 0),
                     columnText(makers, 3) + QStringLiteral(" (") + columnText(makers, 6) + QStringLiteral(", ") +
                         columnText(makers, 9) + QLatin1Char(')'),
                     sqlite3_column_int(makers, 10) != 0});
    return read;
}

// Fills the drop-down with the manufacturers read; returns their number.
int fillManufacturers(QComboBox& combo, const QList<AnchorMaker>& makers) {
    const QIcon withModels = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (const AnchorMaker& maker : makers) {
        if (maker.hasModels)
            combo.addItem(withModels, maker.text, maker.id);
        else
            combo.addItem(maker.text, maker.id);
    }
    return int(makers.size());
}

// "?" on customers' first installations, 20 times in one findings window:
// the editor with its manufacturer drop-down, the model list of the row's
// manufacturer and every bound field, beside a plain dialog with the same
// controls made anew each time, filled from the row, the manufacturers and
// the models read through the C API (the manufacturers once per window, as
// the window keeps them for its editors); the two alternate. Both count the
// drop-downs' items and show the same row at the end.
void InstallationEditorBesideAnchor(benchmark::State& state) {
    const int customers = int(state.range(0));
    const QString firm = useFirm(customers);
    int programItems = 0;
    std::unique_ptr<clsBefundAnlage> installations;
    std::unique_ptr<frmBefundeAnlage> last;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .run =
            [&, customers] {
                last.reset();
                installations = std::make_unique<clsBefundAnlage>(); // a findings window's list
                long customer = firstCustomer(customers);
                for (int open = 0; open < kEditorOpens; ++open) {
                    installations->KundeID(++customer);
                    last = std::make_unique<frmBefundeAnlage>(*installations, false);
                }
                programItems = last->Hersteller()->ComboProperties()->count() + last->Modell()->count();
            },
        .check = [&programItems] { return QStringLiteral("items %1").arg(programItems); }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    PreparedStatement rows(file->handle(), "SELECT * FROM BefundAnlage WHERE IDKunde = ?1 ORDER BY AnlageNummer");
    PreparedStatement models(file->handle(),
                             "SELECT * FROM KesaFeuDat WHERE IDHersteller = ?1 ORDER BY Listenbezeichnung1");
    const QStringList catalogueColumns{QStringLiteral("idhersteller"), QStringLiteral("idfabrikat")};
    clsBefundAnlage patternRows;
    patternRows.KundeID(firstCustomer(customers));
    frmBefundeAnlage pattern(patternRows, false);
    int anchorItems = 0;
    std::unique_ptr<PlainForm> form;
    const AlternatingRuns::Side anchor{
        .name = QStringLiteral("anchor"),
        .run =
            [&, customers] {
                long customer = firstCustomer(customers);
                const QList<AnchorMaker> makers = readManufacturers(file->handle(), "KesaFeu");
                for (int open = 0; open < kEditorOpens; ++open) {
                    form = std::make_unique<PlainForm>(pattern, catalogueColumns);
                    auto* makerList = form->twinOf<QComboBox>(QStringLiteral("IDHersteller"));
                    auto* modelList = form->twinOf<QComboBox>(QStringLiteral("IDFabrikat"));
                    anchorItems = fillManufacturers(*makerList, makers);
                    sqlite3_bind_int64(rows, 1, ++customer);
                    const bool present = rows.row();
                    const qint64 maker = present ? sqlite3_column_int64(rows, 2) : 0;
                    sqlite3_bind_int64(models, 1, maker);
                    while (models.row()) {
                        QString text = columnText(models, 3);
                        const QString second = columnText(models, 4);
                        if (!second.isEmpty())
                            text += QStringLiteral(" (") + second + QLatin1Char(')');
                        modelList->addItem(text, sqlite3_column_int64(models, 1));
                        ++anchorItems;
                    }
                    sqlite3_reset(models);
                    form->showRow(rows, present);
                    sqlite3_reset(rows);
                }
            },
        .check =
            [&anchorItems, &form, &last] {
                const QString first = form->twinOf<QLineEdit>(QStringLiteral("Bezeichnung1"))->text();
                const QString shown =
                    qobject_cast<QLineEdit*>(last->Field(QStringLiteral("Bezeichnung1")))->text();
                return first == shown
                           ? QStringLiteral("items %1").arg(anchorItems)
                           : QStringLiteral("shown differently: ") + first + QStringLiteral(" / ") + shown;
            }};
    state.SetLabel(PlainForm(pattern, catalogueColumns).controlCount().toStdString());
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("installation editor x%1, %2 customers").arg(kEditorOpens).arg(customers),
        {program, anchor});
    last.reset();
    installations.reset();
}
BENCHMARK(InstallationEditorBesideAnchor)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The chimney editor's manufacturer drop-down: 2,000 manufacturers with the
// number of their models.
void FillManufacturerDropDown(benchmark::State& state) {
    useFirm(int(state.range(0)));
    QWidget form;
    auto* makers = new AutoFillImageCombo(&form);
    auto* models = new QComboBox(&form);
    clsDatabase db;
    const BefundFangRows rows;
    CataloguePick pick(QStringLiteral("KesaSchHer"), QStringLiteral("KesaSchDat"), {});
    pick.Attach(makers, models, {}, rows, db, [] { return false; });
    const PeakMemory::Growth growth;
    for (auto _ : state)
        pick.FillComboHersteller();
    state.counters["items"] = makers->ComboProperties()->count();
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(FillManufacturerDropDown)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void AnchorManufacturerStatement(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(int(state.range(0))));
    const PeakMemory::Growth growth;
    for (auto _ : state)
        benchmark::DoNotOptimize(readManufacturers(file->handle(), "KesaSch"));
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(AnchorManufacturerStatement)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// One key typed into a description box of the chimney editor, whose
// type-ahead holds what all chimneys hold (40,000 model texts among them):
// "modell 1234" key by key.
void TypeAheadKeystroke(benchmark::State& state) {
    useFirm(int(state.range(0)));
    clsBefundFang chimneys;
    chimneys.KundeID(firstCustomer(int(state.range(0))));
    frmBefundeFang editor(chimneys, true);
    auto* box = qobject_cast<QLineEdit*>(editor.Field(QStringLiteral("Bezeichnung4")));
    editor.TypeAhead().SetAutoCompleteTextbox(box);
    state.counters["values"] = editor.TypeAhead().GetList().size();
    const QString typed = QStringLiteral("modell 1234");
    int i = 0;
    const PeakMemory::Growth growth;
    for (auto _ : state) {
        if (i == typed.size()) {
            state.PauseTiming();
            box->clear();
            i = 0;
            state.ResumeTiming();
        }
        QKeyEvent key(QEvent::KeyPress, typed.at(i).toUpper().unicode(), Qt::NoModifier, typed.mid(i, 1));
        QCoreApplication::sendEvent(box, &key);
        ++i;
    }
    state.counters["peak_growth_mb"] = growth.megabytes();
}
BENCHMARK(TypeAheadKeystroke)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(220);

// The anchor: the first value of the column that starts with what is typed.
void AnchorPrefixQuery(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(int(state.range(0))));
    PreparedStatement first(file->handle(),
                            "SELECT Bezeichnung4 FROM BefundFang WHERE substr(Bezeichnung4, 1, length(?1)) = ?1 "
                            "ORDER BY Bezeichnung4 LIMIT 1");
    const QByteArray typed = "Modell 1234";
    int i = 0;
    for (auto _ : state) {
        i = i % typed.size() + 1;
        sqlite3_bind_text(first, 1, typed.constData(), i, SQLITE_STATIC);
        if (first.row())
            benchmark::DoNotOptimize(sqlite3_column_text(first, 0));
        sqlite3_reset(first);
    }
}
BENCHMARK(AnchorPrefixQuery)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(220);

// --- Defect catalogue, findings window, defect statistics -------------------------------

constexpr int kTreeOpens = 20;

// "groups n, defects m" of a filled tree.
QString treeCheck(const QTreeWidget& tree) {
    int defects = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        defects += tree.topLevelItem(i)->childCount();
    return QStringLiteral("groups %1, defects %2").arg(tree.topLevelItemCount()).arg(defects);
}

// The catalogue tree of the defect editor (40 groups, 2,000 defects) opened
// 20 times as the editor fills it (on the connection its list holds open),
// beside the same rows read through the C API into a plain QTreeWidget with
// the same texts and node keys; the two alternate.
void CatalogueTree(benchmark::State& state) {
    const QString firm = useFirm(int(state.range(0)));
    QTreeWidget programTree, anchorTree;
    clsDatabase db;
    const AlternatingRuns::Side program{.name = QStringLiteral("program"),
                                        .run =
                                            [&programTree, &db] {
                                                for (int i = 0; i < kTreeOpens; ++i)
                                                    clsMangelStamm::FillTree(db.GetConnection(), programTree);
                                            },
                                        .check = [&programTree] { return treeCheck(programTree); }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    const AlternatingRuns::Side anchor{
        .name = QStringLiteral("anchor"),
        .run =
            [&file, &anchorTree] {
                for (int i = 0; i < kTreeOpens; ++i) {
                    anchorTree.clear();
                    PreparedStatement rows(
                        file->handle(), "SELECT S.ID, S.gruppe, S.nummer, S.beschreibung, G.gruppename FROM "
                                        "MangelStamm S JOIN MangelGruppe G ON G.ID = S.gruppe ORDER BY "
                                        "G.gruppenummer, S.nummer, S.ID");
                    QHash<qint64, QTreeWidgetItem*> groups;
                    while (rows.row()) {
                        const qint64 groupId = sqlite3_column_int64(rows, 1);
                        QTreeWidgetItem*& group = groups[groupId];
                        if (!group) {
                            group = new QTreeWidgetItem(&anchorTree, {columnText(rows, 4)});
                            group->setData(0, Qt::UserRole, QStringLiteral("#GRP%1").arg(groupId));
                        }
                        const QString text = columnText(rows, 3);
                        auto* defect = new QTreeWidgetItem(
                            group, {columnText(rows, 2) + QStringLiteral(": ") + text.left(40) +
                                    (text.size() > 40 ? QStringLiteral("...") : QString())});
                        defect->setData(0, Qt::UserRole,
                                        QStringLiteral("#%1").arg(sqlite3_column_int64(rows, 0)));
                    }
                }
            },
        .check = [&anchorTree] { return treeCheck(anchorTree); }};
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("catalogue tree x%1, %2 customers").arg(kTreeOpens).arg(state.range(0)),
        {program, anchor});
}
BENCHMARK(CatalogueTree)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The findings window paged on through 200 customers as the customer editor
// does it (the record, the three lists read into their grids, the
// addressees), beside a plain form with its controls filled from the same
// rows of each step read through the C API and painted alike; the two
// alternate. The step's time is the run's divided by 200. Both count the
// list rows and must show the same record at the end.
void PageFindingsWindow(benchmark::State& state) {
    const int customers = int(state.range(0));
    const QString firm = useFirm(customers);
    frmBefunde window;
    window.setProperty("Befunde", QStringLiteral("BEFU_BAUBEF"));
    window.setProperty("KundenID", qint64(firstCustomer(customers)));
    window.Load();
    int programRows = 0;
    const AlternatingRuns::Side program{
        .name = QStringLiteral("program"),
        .prepare =
            [&window, customers] {
                window.setProperty("KundenID", qint64(firstCustomer(customers)));
                window.RefreshWindow();
                showPainted(window);
            },
        .run =
            [&window, &programRows, customers] {
                programRows = 0;
                long customer = firstCustomer(customers);
                for (int step = 0; step < kPagingSteps; ++step) {
                    window.setProperty("KundenID", qint64(++customer));
                    window.RefreshWindow();
                    QCoreApplication::processEvents(); // painted as the office sees it
                    for (int list = 0; list < 3; ++list)
                        programRows += window.List(list)->Model().rowCount();
                }
            },
        .check = [&programRows] { return QStringLiteral("list rows %1").arg(programRows); }};
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(firm);
    PreparedStatement record(file->handle(), "SELECT * FROM Befunde WHERE IDDS = ?1 ORDER BY ID");
    PreparedStatement chimneys(file->handle(), "SELECT * FROM BefundFang WHERE IDKunde = ?1 ORDER BY Fangnummer");
    PreparedStatement installations(file->handle(),
                                    "SELECT * FROM BefundAnlage WHERE IDKunde = ?1 ORDER BY AnlageNummer");
    PreparedStatement defects(file->handle(),
                              "SELECT K.*, G.gruppenummer, G.gruppename FROM MangelKunde K JOIN MangelGruppe G ON "
                              "G.ID = K.gruppe WHERE K.KundenID = ?1 ORDER BY G.gruppenummer, K.nummer, K.ID");
    PreparedStatement addressees(file->handle(),
                                 "SELECT APName FROM BefundAnsprechpartner ORDER BY APName, ID");
    showPainted(window);
    PlainForm form(window);
    int anchorRows = 0;
    const AlternatingRuns::Side anchor{
        .name = QStringLiteral("anchor"),
        .prepare = [&form] { showPainted(form); },
        .run =
            [&, customers] {
                anchorRows = 0;
                long customer = firstCustomer(customers);
                for (int step = 0; step < kPagingSteps; ++step) {
                    ++customer;
                    sqlite3_bind_int64(record, 1, customer);
                    form.showRow(record, record.row());
                    sqlite3_reset(record);
                    int grid = 0;
                    for (PreparedStatement* list : {&chimneys, &installations, &defects}) {
                        sqlite3_bind_int64(*list, 1, customer);
                        anchorRows += form.showGrid(grid++, *list);
                    }
                    QStringList entries{QStringLiteral("Kunde (Objektanschrift)"),
                                        QStringLiteral("Kunde (Rechnungsanschrift)"),
                                        QString::fromUtf8("Kunde (Eigentümer)")};
                    while (addressees.row())
                        entries << columnText(addressees, 0);
                    sqlite3_reset(addressees);
                    form.showList(entries);
                    QCoreApplication::processEvents();
                }
            },
        .check =
            [&anchorRows, &form] {
                const QString shown = form.difference();
                return shown.isEmpty() ? QStringLiteral("list rows %1").arg(anchorRows) : shown;
            }};
    state.SetLabel(form.controlCount().toStdString());
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("findings window, %1 steps, %2 customers").arg(kPagingSteps).arg(customers),
        {program, anchor});
}
BENCHMARK(PageFindingsWindow)
    ->Apply(BenchFirm::FirmSizes<2000, 5000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The defect statistics of 2025 to a PDF file.
void DefectStatisticsToPdf(benchmark::State& state) {
    useFirm(int(state.range(0)));
    const QString pdf = Globales::AppFile(QStringLiteral("maengel.pdf"));
    // The report layer prints the list, as the program installs it at start.
    const ListPrint::Printer before = ListPrint::Install(ListPrinting::PrintJob);
    frmMaengelstatistik window;
    window.Zeitraum().option(PeriodPresets::OwnPeriod)->setChecked(true);
    window.Von()->setDate(QDate(2025, 1, 1));
    window.Bis()->setDate(QDate(2025, 12, 31));
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        grown = PrintToPdf::Timed(state, environment().interaction(), pdf, [&] { window.StatistikDrucken(); });
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
    ListPrint::Install(before);
    state.counters["peak_growth_mb"] = grown;
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(DefectStatisticsToPdf)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The anchor: the same grouped statement through the C API, its rows
// painted as the project lays them out.
int paintDefectStatistics(const std::shared_ptr<DatabaseFile>& file, const QString& pdf) {
    PreparedStatement rows(file->handle(),
                           "SELECT G.gruppenummer, Count(K.ID) AS n, G.gruppename, S.nummer, S.statnummer, "
                           "S.beschreibung FROM (MangelGruppe G JOIN MangelKunde K ON G.ID = K.gruppe) JOIN "
                           "MangelStamm S ON S.nummer = K.nummer AND G.ID = S.gruppe WHERE K.statistik <> 0 AND "
                           "K.AufgenommenAm BETWEEN '2025-01-01' AND '2025-12-31' GROUP BY G.gruppenummer, "
                           "G.gruppename, S.nummer, S.statnummer, S.beschreibung ORDER BY G.gruppenummer, "
                           "Count(K.ID) DESC");
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double mm = writer.resolution() / 25.4;
    QFont body = AnchorFont(8);
    QFont bold = body;
    bold.setBold(true);
    const double top = 15, bottom = 297 - 15 - 8;
    double y = bottom;
    int page = 0;
    const auto text = [&](double x, double w, const QString& value) {
        painter.drawText(QRectF((20 + x) * mm, y * mm, w * mm, 6 * mm), Qt::AlignLeft | Qt::AlignTop, value);
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The page's frame as the layout draws it: title, page number and the
    // column titles under a line above the rows, a line and the date below.
    const auto footer = [&] {
        painter.drawLine(QPointF(20 * mm, bottom * mm), QPointF(195 * mm, bottom * mm));
        y = bottom + 2;
        painter.setFont(body);
        text(0, 100, today);
    };
    while (rows.row()) {
        if (y + 6 > bottom) {
            if (page++ > 0) {
                footer();
                writer.newPage();
            }
            y = top;
            painter.setFont(bold);
            text(0, 175, QStringLiteral("Mängelstatistik vom 01.01.2025 bis 31.12.2025"));
            painter.setFont(body);
            text(135, 40, QStringLiteral("Seite %1").arg(page));
            y = top + 18;
            painter.setFont(bold);
            double x = 0;
            for (const auto& [title, width] : {std::pair{"Gruppe", 40}, std::pair{"Nr.", 10},
                                               std::pair{"Stat.-Nr.", 15}, std::pair{"Beschreibung", 90},
                                               std::pair{"Anzahl", 20}}) {
                text(x, width, QString::fromUtf8(title));
                x += width;
            }
            painter.drawLine(QPointF(20 * mm, (y + 6) * mm), QPointF((20 + x) * mm, (y + 6) * mm));
            y += 6;
        }
        painter.setFont(body);
        text(0, 40, columnText(rows, 0) + QLatin1Char('-') + columnText(rows, 2));
        text(40, 10, columnText(rows, 3));
        text(50, 15, columnText(rows, 4));
        text(65, 90, columnText(rows, 5));
        text(155, 20, columnText(rows, 1));
        y += 6;
    }
    footer();
    painter.end();
    return page;
}

void DefectStatisticsPaintedWithQPdfWriter(benchmark::State& state) {
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(int(state.range(0))));
    const QString pdf = Globales::AppFile(QStringLiteral("maengel-direkt.pdf"));
    const PeakMemory::Growth growth;
    for (auto _ : state)
        state.counters["pages"] = paintDefectStatistics(file, pdf);
    state.counters["peak_growth_mb"] = growth.megabytes();
    state.counters["pdf_kb"] = double(QFileInfo(pdf).size() / 1024);
}
BENCHMARK(DefectStatisticsPaintedWithQPdfWriter)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The statistics and its anchor in alternating rounds (median ratio), each
// round's print five times over; both sides print the pages of their file.
void DefectStatisticsPairs(benchmark::State& state) {
    constexpr int kPrints = 5;
    const std::shared_ptr<DatabaseFile> file = DatabaseFile::open(useFirm(int(state.range(0))));
    const QString pdf = Globales::AppFile(QStringLiteral("maengel.pdf"));
    const QString direct = Globales::AppFile(QStringLiteral("maengel-direkt.pdf"));
    const ListPrint::Printer before = ListPrint::Install(ListPrinting::PrintJob);
    frmMaengelstatistik window;
    window.Zeitraum().option(PeriodPresets::OwnPeriod)->setChecked(true);
    window.Von()->setDate(QDate(2025, 1, 1));
    window.Bis()->setDate(QDate(2025, 12, 31));
    const auto pages = [](const QString& path) {
        return QStringLiteral("pages %1").arg(PrintToPdf::Pages(path));
    };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("defect statistics 2025 x%1, %2 customers").arg(kPrints).arg(state.range(0)),
        {{.name = QStringLiteral("program"),
          .run =
              [&] {
                  for (int i = 0; i < kPrints; ++i) {
                      QFile::remove(pdf);
                      PrintToPdf::AnswerWithPdf(environment().interaction(), pdf);
                      if (!window.StatistikDrucken())
                          qFatal("the defect statistics printed nothing");
                  }
              },
          .check = [&] { return pages(pdf); }},
         {.name = QStringLiteral("anchor"),
          .run =
              [&] {
                  for (int i = 0; i < kPrints; ++i)
                      paintDefectStatistics(file, direct);
              },
          .check = [&] { return pages(direct); }}});
    ListPrint::Install(before);
}
BENCHMARK(DefectStatisticsPairs)
    ->Apply(BenchFirm::FirmSizes<2000, kFirm>)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
