#include "shell/frmPanelInfo.h"

#include "accounts/clsOP.h"
#include "billing/clsFakturierung.h"
#include "calendar/frmKalender.h"
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct InfoRow {
    const char* value;
    const char* caption;
    const char* tag;
    const char* figure;
    const char* initial;
};

const InfoRow kRows[] = {
    {"OffenePosten", "Offene Posten", "OPS", "OPBetrag", "0,00"},
    {"MahnbareOP", "Mahnbare OP", "MOP", "MahnBetrag", "0,00"},
    {"InkassoOP", "OP bei Inkasso", "IOP", "InkassoBetrag", "0,00"},
    {"TermineHeute", "Termine (heute)", "TDW", "AnzahlTermine", "0"},
    {"TermineMorgen", "Termine (morgen)", "TDW", "AnzahlTermine", "0"},
    {"Rechnungen", "Ungedruckte Fakturen", "UNF", "AnzahlFakturen", "0"},
};

const QString kCalendarHidden = QStringLiteral("- (Kalender ausgeblendet!)");

// After a change the figures are read again at most this often: on a large
// firm a refresh takes a noticeable moment, and a busy office changes the
// database every few seconds.
constexpr qint64 kChangeRefreshGapMs = 3000;

} // namespace

QString frmPanelInfo::amountText(double amount) {
    return Globales::Format(amount, QStringLiteral("#,##0.00;-#,##0.00;0;0"));
}

QString frmPanelInfo::countText(long count) {
    return Globales::Format(qint64(count), QStringLiteral("#,##0;-#,##0;0;0"));
}

frmPanelInfo::frmPanelInfo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPanelInfo"));
    setWindowTitle(QStringLiteral("Information"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    ReportControl1 = new QTreeWidget(this);
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    ReportControl1->setRootIsDecorated(false);
    ReportControl1->setColumnCount(2);
    ReportControl1->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Wert")});
    ReportControl1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ReportControl1->header()->setSectionResizeMode(QHeaderView::Interactive);
    for (const InfoRow& row : kRows) {
        auto* item = new QTreeWidgetItem(ReportControl1);
        item->setText(0, QString::fromUtf8(row.caption));
        item->setData(0, Qt::UserRole, QString::fromLatin1(row.tag));
        item->setData(0, Qt::UserRole + 1, QString::fromLatin1(row.value));
        item->setText(1, QString::fromUtf8(row.initial));
        item->setData(1, Qt::UserRole + 1, QString::fromLatin1(row.figure));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(ReportControl1);
    cmdAktualisieren = new QPushButton(QStringLiteral("&Werte aktualisieren"), this);
    cmdAktualisieren->setObjectName(QStringLiteral("cmdAktualisieren"));
    layout->addWidget(cmdAktualisieren);
    connect(cmdAktualisieren, &QPushButton::clicked, this, &frmPanelInfo::Aktualisieren);
    connect(ReportControl1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { rowActivated(ReportControl1->indexOfTopLevelItem(item)); });
    tmrAktualisieren.setInterval(60000);
    connect(&tmrAktualisieren, &QTimer::timeout, this, &frmPanelInfo::tmrAktualisierenTick);
    tmrAktualisieren.start();
    tmrAenderungen.setInterval(1000);
    connect(&tmrAenderungen, &QTimer::timeout, this, &frmPanelInfo::tmrAenderungenTick);
    tmrAenderungen.start();
    Aktualisieren();
}

frmPanelInfo::~frmPanelInfo() = default;

void frmPanelInfo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

void frmPanelInfo::fitColumns() {
    // Half the width each, but the captions whole ("Ungedruckte Fakturen"
    // is wider than half a narrow pane); the figures take the rest.
    const QAbstractItemView& view = *ReportControl1;
    const int width = ReportControl1->viewport()->width();
    const int captions = std::max(width / 2, view.sizeHintForColumn(0));
    ReportControl1->setColumnWidth(0, captions);
    ReportControl1->setColumnWidth(1, std::max({40, width - captions, view.sizeHintForColumn(1)}));
}

QString frmPanelInfo::valueText(int row) const {
    const QTreeWidgetItem* item = ReportControl1->topLevelItem(row);
    return item ? item->text(1) : QString();
}

void frmPanelInfo::tmrAktualisierenTick() {
    if (isVisible())
        Aktualisieren();
}

DatabaseChangeStamp frmPanelInfo::currentStamp() {
    // A company file replaced under the pane is followed at once, not first
    // at the next full refresh.
    if (!watched_ || DatabaseChangeStamp::fileReplaced(*watched_))
        watched_ = std::make_unique<clsDatabase>();
    return DatabaseChangeStamp::of(*watched_);
}

void frmPanelInfo::tmrAenderungenTick() {
    if (!isVisible() || (sinceRefresh_.isValid() && sinceRefresh_.elapsed() < kChangeRefreshGapMs))
        return;
    try {
        if (currentStamp() == shownStamp_ || DatabaseChangeStamp::writeInProgress(*watched_))
            return;
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        tmrAenderungen.stop();
        return;
    }
    Aktualisieren();
}

void frmPanelInfo::Aktualisieren() {
    Globales::MouseBusy();
    // Taken first: a change that lands while the figures are read is seen
    // by the next look.
    try {
        shownStamp_ = currentStamp();
    } catch (const AppError&) {
        shownStamp_ = {};
    }
    sinceRefresh_.start();
    const auto show = [this](int row, const QString& text) {
        ReportControl1->topLevelItem(row)->setText(1, text);
        ReportControl1->viewport()->update();
    };
    // Each figure is read on its own: one that fails is reported and the
    // others still show.
    const auto figure = [&](int row, const std::function<QString()>& read) {
        try {
            show(row, read());
        } catch (const AppError& e) {
            clsErrHandler::Report(e);
        }
    };
    // The three open-item totals come from one pass over the items.
    const clsOP::Totals totals = clsOP::GesamtSummen();
    show(0, amountText(totals.open.toDouble()));
    show(1, amountText(totals.dunnable.toDouble()));
    show(2, amountText(totals.collection.toDouble()));
    // Today's and tomorrow's appointments in one read of the two days.
    if (frmKalender* calendar = calendarPane(false)) {
        try {
            const QList<int> counts = calendar->store().countDayEvents(Clock::today(), 2);
            show(3, QString::number(counts.value(0)));
            show(4, QString::number(counts.value(1)));
        } catch (const AppError&) {
            // The appointment counts are passed over when the store cannot answer.
        }
    } else {
        show(3, kCalendarHidden);
        show(4, kCalendarHidden);
    }
    figure(5, [] {
        long invoices = 0, slips = 0;
        clsFakturierung().NichtAusgegebenFakturen(invoices, slips);
        return countText(invoices);
    });
    fitColumns();
    Globales::MouseNormal();
}

void frmPanelInfo::rowActivated(int row) {
    const QTreeWidgetItem* item = ReportControl1->topLevelItem(row);
    if (!item)
        return;
    const QString tag = item->data(0, Qt::UserRole).toString();
    if (tag == QLatin1String("OPS") || tag == QLatin1String("MOP") || tag == QLatin1String("IOP"))
        openOverMain(QStringLiteral("frmMahnliste"));
    else if (tag == QLatin1String("UNF"))
        openOverMain(QStringLiteral("frmFakturaAusgabe"));
}

void frmPanelInfo::openOverMain(const QString& windowName) {
    const WindowCatalog::Target* target = WindowCatalog::find(windowName);
    if (!target || !target->window)
        return;
    QWidget* window = target->window();
    if (!window)
        return;
    // A window of its own over the main window, which waits until it is closed.
    window->setParent(this->window(), Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}
