/*
 * Builds the print dialog for installation and measurement lists and turns its choices into one
 * SQL statement. Customer ranges gather in one list and criteria in two collections, and nothing
 * is queried until printing starts. Statement then joins the query, the conditions and the sort
 * order, and Drucken hands the result to the print routine together with the criteria texts.
 * Toolbar, print menu and function keys lead to the same methods, so a change in one of these
 * methods reaches each way of calling it.
 */
#include "installations/frmKDDrucken.h"

#include "core/base/LangText.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "installations/InstallationLists.h"
#include "reports/clsLLVariablen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

frmKDDrucken::frmKDDrucken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKDDrucken"));
    setWindowTitle(QStringLiteral("Kesseldaten-Kundenbereiche drucken"));
    auto* layout = new QVBoxLayout(this);
    buildToolbar(layout);
    buildRangeFrame(layout);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien (... und ...)"), this);
    lstKrit = new QListWidget(criteria);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    layout->addWidget(criteria);
    buildSortFrames(layout);
    // The designer chord has to exist before the first print, because Drucken asks it whether it
    // is armed.
    designer_ = new DesignerChord(*this);
    Globales::SelectAllOnFocus(this);
    Globales::RestoreWindowPos(this);
}

void frmKDDrucken::buildToolbar(QVBoxLayout* layout) {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDruck"));
    toolbar->addAction(QStringLiteral("Hilfe"), this, [] { Globales::ShowHelp(); })->setObjectName("F1");
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    QAction* print = toolbar->addAction(QStringLiteral("Drucken"), this,
                                        [this] { Drucken(QStringLiteral("Kesselliste")); });
    print->setObjectName("F4");
    toolbar->addAction(QStringLiteral("Kriterien"), this, [this] { Kriterien(); })->setObjectName("F5");
    toolbar->addAction(QStringLiteral("Entfernen"), this, [this] { Entfernen(); })->setObjectName("F6");
    printMenu_ = new QMenu(this);
    // Each pair holds an action's object name and its form key. The form key serves both as the
    // menu text and as the argument of Drucken, so "Messliste" must keep this spelling to match
    // the comparisons in Statement and Drucken.
    for (const auto& [key, form] : {std::pair{"F4EINZ", "Kesselliste"}, std::pair{"F4MESS", "Messliste"}}) {
        const QString formKey = QString::fromLatin1(form);
        // formKey is captured by value because the action fires long after the loop variable is
        // gone.
        printMenu_->addAction(formKey, this, [this, formKey] { Drucken(formKey); })
            ->setObjectName(QString::fromLatin1(key));
    }
    Globales::SetButtonMenu(toolbar, print, printMenu_);
    layout->addWidget(toolbar);
}

void frmKDDrucken::buildRangeFrame(QVBoxLayout* layout) {
    auto* frame = new QGroupBox(QStringLiteral("Kundennummer"), this);
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), frame);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), frame);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    auto* von = new QLabel(QStringLiteral("&von"), frame);
    von->setBuddy(txtKNRVon);
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), frame);
    bis->setBuddy(txtKNRBis);
    // The label's text is an anchor without a real target; a click on it only emits linkActivated,
    // which copies the start of the range to its end.
    connect(bis, &QLabel::linkActivated, this, [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* add = new QPushButton(QString::fromUtf8("&Hinzufügen"), frame);
    connect(add, &QPushButton::clicked, this, [this] { Hinzufuegen(); });
    auto* ranges = new QGroupBox(QStringLiteral("Selektierte Kundenbereiche (... oder ...)"), frame);
    lstKNR = new QListWidget(ranges);
    (new QVBoxLayout(ranges))->addWidget(lstKNR);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(von, 0, 0);
    grid->addWidget(txtKNRVon, 0, 1);
    grid->addWidget(bis, 0, 2);
    grid->addWidget(txtKNRBis, 0, 3);
    grid->addWidget(add, 0, 4);
    grid->addWidget(ranges, 1, 0, 1, 5);
    layout->addWidget(frame);
}

void frmKDDrucken::buildSortFrames(QVBoxLayout* layout) {
    const char* frames[] = {"Sortieren nach ...", "... anschliessend nach ...", "... zuletzt nach ..."};
    auto* sorts = new QHBoxLayout;
    const QStringList choices = InstallationLists::SortChoices();
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(QString::fromLatin1(frames[i]), this);
        auto* grid = new QGridLayout(frame);
        cmbSort[i] = new QComboBox(frame);
        // The item's data is its position in SortChoices, and Statement passes that number on as
        // the sort column. The third choice, for example, carries 2.
        for (int item = 0; item < choices.size(); ++item)
            cmbSort[i]->addItem(choices[item], item);
        cmbSort[i]->setCurrentIndex(0);
        // Radio buttons exclude each other within one parent. With a group box for each sort
        // level, the three directions can be set independently.
        optAufsteigend[i] = new QRadioButton(QStringLiteral("Aufsteigend"), frame);
        optAbsteigend[i] = new QRadioButton(QStringLiteral("Absteigend"), frame);
        optAufsteigend[i]->setChecked(true);
        grid->addWidget(cmbSort[i], 0, 0, 1, 2);
        grid->addWidget(optAufsteigend[i], 1, 0);
        grid->addWidget(optAbsteigend[i], 1, 1);
        sorts->addWidget(frame);
    }
    layout->addLayout(sorts);
}

void frmKDDrucken::Hinzufuegen() {
    // MakeRange may yield no range from the two texts; the list then stays as it is. Otherwise the
    // entry gets a text to show and the condition that Statement later collects from lstKNR.
    const auto range = InstallationLists::MakeRange(txtKNRVon->text(), txtKNRBis->text());
    if (!range)
        return;
    Globales::AddRangeEntry(lstKNR, range->text, range->condition);
}

void frmKDDrucken::Entfernen() {
    Globales::RemoveSelectedEntry(lstKNR);
}

void frmKDDrucken::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

QString frmKDDrucken::Statement(const QString& formKey) const {
    QList<InstallationLists::SortLevel> levels;
    // The order of the levels is the order of the frames, so the first frame sorts first.
    // Untouched frames each give {0, true}; the third choice with "Absteigend" gives {2, false}.
    for (int i = 0; i < 3; ++i)
        levels.append({cmbSort[i]->currentData().toInt(), optAufsteigend[i]->isChecked()});
    // The form key decides both the base query and the form of the sort order, and the two must
    // agree. A key other than "Messliste" gets the installation query.
    const bool measurements = formKey == QLatin1String("Messliste");
    return (measurements ? InstallationLists::MeasurementQuery() : InstallationLists::InstallationQuery()) +
           InstallationLists::RangeCondition(colWhere_.Values(), Globales::RangeConditions(lstKNR)) +
           QLatin1Char(' ') + InstallationLists::RangeOrder(levels, measurements);
}

bool frmKDDrucken::Drucken(const QString& formKey) {
    clsLLVariablen variables;
    QStringList criteria;
    for (const auto& entry : colText_.Entries())
        criteria << entry.value.strText;
    InstallationLists::AddSelectionVariables(variables, criteria);
    // The armed state is read once before printing, so that the print and the disarming afterwards
    // follow the same answer. An armed chord counts for one call, whether or not something was
    // printed.
    const bool designing = designer_->Armed();
    const bool done = InstallationLists::Print(
        formKey, Statement(formKey),
        formKey == QLatin1String("Messliste") ? QStringLiteral("Messdaten") : QStringLiteral("Kessel"),
        variables, designing);
    if (designing)
        designer_->Disarm();
    return done;
}

void frmKDDrucken::keyPressEvent(QKeyEvent* event) {
    if (DesignerChord::KeysOf(*event) == DesignerChord::Keys::Plain) {
        switch (event->key()) {
        case Qt::Key_F4:
            // The cast drops Drucken's bool, since this handler returns nothing.
            return void(Drucken(QStringLiteral("Kesselliste")));
        case Qt::Key_F5:
            return Kriterien();
        case Qt::Key_F6:
            return Entfernen();
        default:
            break;
        }
    }
    // Keys not used above go to QDialog, which among other things closes the window on Esc.
    QDialog::keyPressEvent(event);
}

void frmKDDrucken::done(int result) {
    // Accepting, rejecting and closing a visible dialog all end in done, so the position is saved
    // here once for each of these ways.
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
