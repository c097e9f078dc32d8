/*
 * Asks for the new year, has the user confirm and lets YearChange move customers and their
 * services over, then reports how many of each were changed. The field holds the new year, while
 * the question names December of the year before. The database is opened only after a yes, and the
 * work is started by the toolbar button alone.
 */
#include "core/tools/frmJahreswechsel.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/tools/YearChange.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

frmJahreswechsel::frmJahreswechsel(QWidget* parent)
    : QWidget(parent), toolbar_(new QToolBar(this)), newYear_(new TypedDateEdit(this)) {
    setObjectName(QStringLiteral("frmJahreswechsel"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    const QHash<QString, QAction*> buttons =
        Globales::AddKeyButtons(toolbar_, this,
                                {{"F1", "Hilfe"}, {"ENTER", "Jahreswechsel durchführen"}, {"ESC", "Abbrechen"}},
                                [this](const QString& key) { press(key); });
    // Enter moves on between the fields; only the button runs the work.
    Globales::CaptionWithoutKey(buttons.value(QStringLiteral("ENTER")));
    newYear_->setObjectName(QStringLiteral("DTPicker1"));
    // Only the year is shown, but the field still holds a full date. Month and day stay in the
    // background and are not used, as only year() is read from it.
    newYear_->setDisplayFormat(QStringLiteral("yyyy"));
    // The proposal is the current year, so a change prepared in December needs the year raised by
    // hand, while one made in January fits as it stands.
    newYear_->setDate(Clock::today());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(new QLabel(QStringLiteral("Geben Sie bitte das NEUE Jahr ein:"), this));
    body->addWidget(newYear_);
    body->addStretch();
    layout->addLayout(body);
    setWindowTitle(QString::fromUtf8(Globales::Lang("Jahreswechsel", "cambio d'anno")));
    Globales::RestoreWindowPos(this);
}

frmJahreswechsel::~frmJahreswechsel() = default;

// F1 and Esc do what their buttons do, whatever field has the focus.
void frmJahreswechsel::keyPressEvent(QKeyEvent* event) {
    // Keys that the helper does not take go on to the base class, so Enter is not turned into the
    // "ENTER" button here.
    if (!Globales::PressHelpOrEscape(*event, [this](const QString& key) { press(key); }))
        QWidget::keyPressEvent(event);
}

void frmJahreswechsel::press(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (key == QLatin1String("ENTER"))
        Jahreswechsel();
    else if (key == QLatin1String("ESC"))
        close();
}

void frmJahreswechsel::Jahreswechsel() {
    // The window is redrawn and waiting events are handled first, so the year is read from the
    // field after any input still in the queue.
    repaint();
    QApplication::processEvents();
    // An entry of 2025 gives 2024 here: the question speaks of 12/2024, and adding one again below
    // passes 2025 to the run.
    const int oldYear = newYear_->date().year() - 1;
    // Anything but the answer 6, yes, ends here, before a database object is created.
    if (Globales::AskYesNoGerman(
            QStringLiteral("Wollen Sie wirklich alle Kunden und deren Ist-Leistungen auf 12/") +
            QString::number(oldYear) + QStringLiteral(" setzen?")) != 6)
        return;
    Globales::MouseBusy();
    clsDatabase db;
    // The result may be empty, in which case no numbers exist and the method ends without the
    // closing message. The mouse pointer is set back before that test, so both ways out leave it
    // normal.
    const auto counts = YearChange::Run(db, oldYear + 1);
    Globales::MouseNormal();
    if (!counts)
        return;
    Globales::ShowGermanMessage(QStringLiteral("Es wurden ") + QString::number(counts->customers) +
                                    QStringLiteral(" Kunden umgesetzt und ") +
                                    QString::number(counts->services) +
                                    QStringLiteral(" IST-Leistungen aktualisiert"),
                                64, QStringLiteral("Ruvol 7100"));
}

// Saving in the close event covers the Esc key, the button and the title bar alike, as each of
// them closes the window.
void frmJahreswechsel::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
