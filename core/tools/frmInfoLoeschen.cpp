/*
 * Collects a date and a range of customer numbers and, once the user has agreed, hands them to an
 * installed function that does the actual work. The window touches no data itself: the function is
 * shared by all its instances and has to be installed before the deletion has any effect. Button
 * and F3 key lead to the same method, so the question is asked either way.
 */
#include "core/tools/frmInfoLoeschen.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/ui/DateInput.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These texts stand in the fields for an open end of the range. They are passed on as they are, so
// the installed function has to recognise exactly this spelling.
const QString kFirstCustomer = QStringLiteral("[Erster]");
const QString kLastCustomer = QStringLiteral("[Letzter]");

// The static is created on first use, which makes installing independent of the order in which the
// program's files are initialised.
frmInfoLoeschen::ReminderDeletion& installedReminderDeletion() {
    static frmInfoLoeschen::ReminderDeletion deletion;
    return deletion;
}

} // namespace

void frmInfoLoeschen::InstallReminderDeletion(ReminderDeletion deletion) {
    installedReminderDeletion() = std::move(deletion);
}

frmInfoLoeschen::frmInfoLoeschen(QWidget* parent)
    : QWidget(parent), toolbar_(new QToolBar(this)), until_(new DateInput(this)), from_(new QLineEdit(this)),
      to_(new QLineEdit(this)), toLabel_(new QLabel(QStringLiteral("bi&s"), this)) {
    setObjectName(QStringLiteral("frmInfoLoeschen"));
    toolbar_->setObjectName(QStringLiteral("tbDS"));
    Globales::AddKeyButtons(toolbar_, this,
                            {{"F1", "Hilfe"}, {"F3", "Erinnerungen löschen"}, {"ESC", "Abbrechen"}},
                            [this](const QString& key) { press(key); });

    until_->setObjectName(QStringLiteral("dtDatumVon"));
    // With an empty date ruled out, the deletion gets a date from this field on every run.
    until_->setAllowEmpty(false);
    // The proposal is a week back: opened on 15 March, the window suggests 8 March.
    until_->setDate(Clock::today().addDays(-7));
    from_->setObjectName(QStringLiteral("txtKNRVon"));
    to_->setObjectName(QStringLiteral("txtKNRBis"));
    from_->setText(kFirstCustomer);
    to_->setText(kLastCustomer);
    Globales::AddCustomerNumberPicker(from_)->setObjectName(QStringLiteral("cmdKNRVon"));
    Globales::AddCustomerNumberPicker(to_)->setObjectName(QStringLiteral("cmdKNRBis"));
    // The buddy makes Alt+S, from the "&s" in the caption, move the focus to the upper bound.
    // Clicks need the event filter below, as a QLabel has no clicked signal.
    toLabel_->setBuddy(to_);
    toLabel_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    auto* form = new QFormLayout;
    form->setContentsMargins(8, 8, 8, 8);
    auto* dateLabel = new QLabel(QStringLiteral("Erinnerungs&datum vor"), this);
    dateLabel->setBuddy(until_);
    auto* fromLabel = new QLabel(QStringLiteral("Kundennummer &von"), this);
    fromLabel->setBuddy(from_);
    form->addRow(dateLabel, until_);
    form->addRow(fromLabel, from_);
    form->addRow(toLabel_, to_);
    layout->addLayout(form);
    layout->addStretch();
    setWindowTitle(QString::fromUtf8(Globales::Lang("Erinnerungen löschen", "annotazioni elimina")));
    Globales::SetHelpTopic(this, 92);
    Globales::RestoreWindowPos(this);
}

frmInfoLoeschen::~frmInfoLoeschen() = default;

// A key without a branch here does nothing, so a new button needs one of its own.
void frmInfoLoeschen::press(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelpTopic(92);
    else if (key == QLatin1String("F3"))
        ErinnerungenLoeschen();
    else if (key == QLatin1String("ESC"))
        close();
}

void frmInfoLoeschen::ErinnerungenLoeschen() {
    // Only the answer 6, yes, goes on; any other leaves the reminders as they are.
    if (Globales::ShowMessage(
            QString::fromUtf8(Globales::Lang("Wollen Sie wirklich die Erinnerungen löschen?",
                                             "Desiderate realmente cancellare le memorie?")),
            36, QStringLiteral("Ruvol 7100")) != 6)
        return;
    // Calling an empty std::function would throw, hence the test. The two bounds go over as typed,
    // with no check here of their order or of whether such customers exist.
    if (installedReminderDeletion())
        installedReminderDeletion()(until_->date(), from_->text(), to_->text());
}

void frmInfoLoeschen::clickBisLabel() {
    Globales::CopyRangeStart(from_, to_);
}

// The copy happens on release of any mouse button over the label. The event is still passed to the
// base class, so the label handles it as usual.
bool frmInfoLoeschen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toLabel_ && event->type() == QEvent::MouseButtonRelease)
        clickBisLabel();
    return QWidget::eventFilter(watched, event);
}

void frmInfoLoeschen::keyPressEvent(QKeyEvent* event) {
    // F3 counts only without modifiers; Shift+F3, for example, goes to the base class and asks
    // nothing.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F3)
        return ErinnerungenLoeschen();
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The position saved here is the one the constructor restores at the next opening.
void frmInfoLoeschen::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
