/*
 * Window that deletes old records of the kinds ticked in a list, up to a chosen cut-off date.
 * Toolbar buttons and the F1 and Esc keys all end in press, which starts the help, the cleanup or
 * the closing. Bereinigen takes the ticked kinds one after the other, asks before each, leaves the
 * deleting to DatabaseCleanup::RunKind and sums up the counts at the end.
 */
#include "core/tools/frmDBBereinigen.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/ui/DateInput.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseCleanup.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kCleanupTitle = QStringLiteral("Ruvol 7100");

} // namespace

frmDBBereinigen::frmDBBereinigen(QWidget* parent)
    : QWidget(parent), toolbar_(new QToolBar(this)), cutOff_(new DateInput(this)),
      kinds_(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmDBBereinigen"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    const QHash<QString, QAction*> buttons =
        Globales::AddKeyButtons(toolbar_, this,
                                {{"F1", "Hilfe"}, {"ENTER", "Bereinigung durchführen"}, {"ESC", "Abbrechen"}},
                                [this](const QString& key) { press(key); });
    // Enter moves on between the fields; only the button runs the work.
    Globales::CaptionWithoutKey(buttons.value(QStringLiteral("ENTER")));

    cutOff_->setObjectName(QStringLiteral("DTPicker1"));
    // The cleanup passes this date on without checking it, so the field must not become empty.
    cutOff_->setAllowEmpty(false);
    // The proposal is the last day of the year three years back: during 2024 it is 31.12.2021.
    cutOff_->setDate(QDate(Clock::today().year() - 3, 12, 31));
    kinds_->setObjectName(QStringLiteral("lstElemente"));
    for (int kind = 0; kind < DatabaseCleanup::KindCount; ++kind) {
        const auto& text = DatabaseCleanup::TextOf(DatabaseCleanup::Kind(kind));
        // In Italian, a kind without an Italian text is not offered.
        if (Globales::AktuelleSprache == 1 && !text.italian)
            continue;
        auto* item = new QListWidgetItem(
            QString::fromUtf8(Globales::AktuelleSprache == 1 ? text.italian : text.german), kinds_);
        // The row number cannot stand for the kind, since skipped kinds shift the rows: if kind 2
        // is left out, kind 3 sits in row 2. Bereinigen therefore reads the kind from here.
        item->setData(Qt::UserRole, kind);
        // The rows can be ticked but not selected. Setting a check state below is also what makes
        // Qt draw the box.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(new QLabel(QStringLiteral("Daten löschen, die vor diesem Datum erstellt wurden:"), this));
    body->addWidget(cutOff_);
    body->addWidget(kinds_);
    layout->addLayout(body);
    setWindowTitle(QString::fromUtf8(Globales::Lang("Datenbank bereinigen", "pulizia dati da banca")));
    Globales::SetHelpTopic(this, 266);
    Globales::RestoreWindowPos(this);
}

frmDBBereinigen::~frmDBBereinigen() = default;

// F1 and Esc do what their buttons do, whatever field has the focus.
void frmDBBereinigen::keyPressEvent(QKeyEvent* event) {
    // Keys not handled here go on to QWidget, so Enter does not start the cleanup from this place.
    if (!Globales::PressHelpOrEscape(*event, [this](const QString& key) { press(key); }))
        QWidget::keyPressEvent(event);
}

void frmDBBereinigen::press(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelpTopic(266);
    else if (key == QLatin1String("ENTER"))
        Bereinigen();
    else if (key == QLatin1String("ESC"))
        close();
}

// Text for the question, so the user sees which data is affected. The registry value has the
// company number in two digits, "DBDatenquelle03" for company 3, while the text shown ends in
// "Firma 3".
QString frmDBBereinigen::databaseName() const {
    const int company = Globales::AktuelleFirmennummer;
    return Registry::value(QStringLiteral("Options\\TextBox_Values"),
                           QStringLiteral("DBDatenquelle") +
                               QStringLiteral("%1").arg(company, 2, 10, QLatin1Char('0'))) +
           QStringLiteral(", Firma ") + QString::number(company);
}

void frmDBBereinigen::Bereinigen() {
    clsDatabase db;
    const QString shownDate = cutOff_->date().toString(QStringLiteral("dd.MM.yyyy"));
    QList<QPair<DatabaseCleanup::Kind, long>> deleted;
    // Second question for a kind, handed to RunKind because it names the number of records. It
    // gives true only for the answer 6.
    const auto confirmCount = [](DatabaseCleanup::Kind kind, long count) {
        return Globales::ShowGermanMessage(QStringLiteral("Es werden ") + QString::number(count) +
                                               QLatin1String(DatabaseCleanup::TextOf(kind).summaryWord) +
                                               QStringLiteral(" gelöscht. Wollen Sie das wirklich?"),
                                           36, kCleanupTitle) == 6;
    };
    for (int row = 0; row < kinds_->count(); ++row) {
        QListWidgetItem* item = kinds_->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        const auto kind = DatabaseCleanup::Kind(item->data(Qt::UserRole).toInt());
        // Any other answer skips just this kind; its tick stays and the next kind follows.
        if (Globales::AskYesNoGerman(DatabaseCleanup::Question(kind, shownDate, databaseName())) != 6)
            continue;
        const long count = DatabaseCleanup::RunKind(db, kind, cutOff_->date(), confirmCount);
        // A negative count means failure. Kinds finished earlier in this run have already lost
        // their tick, while the failed one and those after it keep theirs.
        if (count < 0)
            return; // reported; the run ends without a summary
        deleted << qMakePair(kind, count);
        // A finished kind loses its tick, also with a count of 0, so pressing the button again
        // does not run it a second time.
        item->setCheckState(Qt::Unchecked);
    }
    const QString summary = DatabaseCleanup::Summary(deleted);
    // This message also appears when nothing was ticked or every question was declined, so the
    // button always gets an answer unless a kind failed.
    Globales::ShowMessage(summary.isEmpty() ? QString::fromUtf8(Globales::Lang(
                                                  "Es wurden keine Datensätze aus der Datenbank gelöscht!",
                                                  "Nessun'annotazione di dati è stata cancellata!"))
                                            : summary,
                          64, kCleanupTitle);
}

void frmDBBereinigen::closeEvent(QCloseEvent* event) {
    // Esc ends in close() and so passes through here too; the constructor restores the position
    // saved at this point.
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
