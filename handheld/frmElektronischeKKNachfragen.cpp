/*
 * Asks what to do with one service that came back changed and returns the answer as a number.
 * Fragen builds the dialog from a ServiceQuestion, runs it modally and reads the result. The
 * answer starts as the one suggested in the question and changes when an option is clicked. There
 * is no cancelling: whichever way the dialog ends, the current answer counts. From the dialog the
 * user can also open the customer and the planned services before deciding.
 */
#include "handheld/frmElektronischeKKNachfragen.h"

#include "core/ui/Interaction.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "customers/CustomerHooks.h"
#include "customers/clsDS.h"
#include "services/clsDL_Soll.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The object name lets a label be found by name; the parent takes ownership, so callers need not
// delete it.
QLabel* valueLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A returned value that differs from the planned one is red and bold.
void markDifference(QLabel* returned, const QLabel* planned) {
    // Compares the displayed texts, not the values behind them, so both labels must be filled
    // before the call. A planned 2 against a returned 2 stays plain, while "Neu" differs from
    // every month number and so marks the actual month of an added service.
    const bool differs = returned->text() != planned->text();
    QFont font = returned->font();
    font.setBold(differs);
    returned->setFont(font);
    QPalette palette = returned->palette();
    palette.setColor(QPalette::WindowText, differs ? Qt::red : Qt::black);
    returned->setPalette(palette);
}

} // namespace

// Takes the suggested answer into ergebnis_ at once, so confirming without touching an option
// returns the suggestion.
frmElektronischeKKNachfragen::frmElektronischeKKNachfragen(const ServiceQuestion& question, QWidget* parent)
    : QDialog(parent), question_(question), ergebnis_(question.Ergebnis) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmElektronischeKKNachfragen"));
    setWindowTitle(QStringLiteral("Geänderte Leistung bearbeiten"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbIstLeistungen"));
    Globales::AddToolbarButtons(toolbar, this,
                                {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
                                 KeyButton("ENTER", "Gewählten Vorgang durchführen", [this] { accept(); })});

    auto* kunde = new QGroupBox(QStringLiteral("Kunde"), this);
    auto* kundeGrid = new QGridLayout(kunde);
    lblKNR = valueLabel(kunde, "lblKNR", question.Kunde_KNR);
    lblName = valueLabel(kunde, "lblName", question.Kunde_Name);
    lblSTR = valueLabel(kunde, "lblSTR", question.Kunde_Str);
    lblPLZOrt = valueLabel(kunde, "lblPLZOrt", question.Kunde_PLZOrt);
    auto* cmdKunde = new QPushButton(QStringLiteral("..."), kunde);
    cmdKunde->setObjectName(QStringLiteral("cmdKunde"));
    connect(cmdKunde, &QPushButton::clicked, this, [this] { showCustomer(); });
    txtAnmerkung = new QPlainTextEdit(question.Anmerkung, kunde);
    txtAnmerkung->setObjectName(QStringLiteral("txtAnmerkung"));
    kundeGrid->addWidget(lblKNR, 0, 0);
    kundeGrid->addWidget(lblName, 0, 1);
    kundeGrid->addWidget(cmdKunde, 0, 2);
    kundeGrid->addWidget(lblSTR, 1, 1);
    kundeGrid->addWidget(lblPLZOrt, 2, 1);
    kundeGrid->addWidget(new QLabel(QStringLiteral("Anmerkung:"), kunde), 3, 0);
    kundeGrid->addWidget(txtAnmerkung, 3, 1, 1, 2);

    auto* details = new QGroupBox(QStringLiteral("Leistungsdetails"), this);
    auto* grid = new QGridLayout(details);
    lblGruppe = valueLabel(details, "lblGruppe", QString::number(question.Leistung_Gruppe));
    lblLNR = valueLabel(details, "lblLNR", question.Leistung_LNR);
    lblLfdNr = valueLabel(details, "lblLfdNr", QString::number(question.Leistung_LfdNr));
    lblBauart = valueLabel(details, "lblBauart", question.Leistung_Bauart);
    // Month 0: a service the journeyman added.
    lblMonat = valueLabel(details, "lblMonat",
                          question.Leistung_Monat == 0 ? QStringLiteral("Neu") : QString::number(question.Leistung_Monat));
    lblMonatVerschoben = valueLabel(details, "lblMonatVerschoben", QString::number(question.Leistung_MonatVerschoben));
    lblMenge = valueLabel(details, "lblMenge", QString::number(question.Leistung_Menge));
    lblMengeDurchgefuehrt =
        valueLabel(details, "lblMengeDurchgefuehrt", QString::number(question.Leistung_MengeDurchgefuehrt));
    lblVorgabe = valueLabel(details, "lblVorgabe", question.Leistung_Vorgabe);
    lblVorgabeNeu = valueLabel(details, "lblVorgabeNeu", question.Leistung_VorgabeNeu);
    // The arrow beside an empty box draws the eye to a service that was not carried out; a
    // completed one has no caption.
    chkGemacht = new QCheckBox(question.Leistung_Durchgefuehrt ? QString() : QStringLiteral("<-"), details);
    chkGemacht->setObjectName(QStringLiteral("chkGemacht"));
    chkGemacht->setChecked(question.Leistung_Durchgefuehrt);
    auto* cmdLeistung = new QPushButton(QStringLiteral("..."), details);
    cmdLeistung->setObjectName(QStringLiteral("cmdLeistung"));
    connect(cmdLeistung, &QPushButton::clicked, this, [this] { showPlannedServices(); });
    // The position in this list is the grid row. The caption goes into column 0 and the widgets
    // from column 1 on, so "Vorgabe - Neu" shows the planned value in column 1 and the new one in
    // column 2.
    const QList<std::pair<const char*, QList<QWidget*>>> rows{
        {"Gruppe", {lblGruppe}},
        {"LNR", {lblLNR}},
        {"LfdNr", {lblLfdNr}},
        {"Bauart", {lblBauart, cmdLeistung}},
        {"Soll-Monat", {lblMonat}},
        {"IST-Monat", {lblMonatVerschoben}},
        {"Soll-Anzahl", {lblMenge}},
        {"Ist-Anzahl", {lblMengeDurchgefuehrt}},
        {"Gemacht?", {chkGemacht}},
        {"Vorgabe - Neu", {lblVorgabe, lblVorgabeNeu}},
    };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[row].first), details), row, 0);
        for (int column = 0; column < rows[row].second.size(); ++column)
            grid->addWidget(rows[row].second[column], row, column + 1);
    }
    // The returned value comes first in these calls because only the first label is restyled;
    // swapping the arguments would mark the planned value instead.
    markDifference(lblVorgabeNeu, lblVorgabe);
    markDifference(lblMengeDurchgefuehrt, lblMenge);
    markDifference(lblMonatVerschoben, lblMonat);

    auto* optionen = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionLayout = new QVBoxLayout(optionen);
    // Runs parallel to kAnswers: caption i is returned as kAnswers[i]. Reordering one without the
    // other would make an option return another option's answer.
    const char* captions[5] = {"Änderung nur in SOLL-Leistungen übernehmen", "Änderung nur in IST-Leistungen übernehmen",
                               "Änderung  in SOLL- und IST-Leistungen übernehmen", "Änderung nicht übernehmen",
                               "Diesen Kunden überspringen (wird nicht gelöscht!)"};
    for (int i = 0; i < 5; ++i) {
        optSollIst[i] = new QRadioButton(QString::fromUtf8(captions[i]), optionen);
        optSollIst[i]->setObjectName(QStringLiteral("optSollIst%1").arg(i));
        // If the suggestion matches none of the five codes, no option is checked, and the dialog
        // still returns the suggestion until one is clicked.
        optSollIst[i]->setChecked(kAnswers[i] == question.Ergebnis);
        // A copy for each pass of the loop, captured by value, so each button keeps its own code
        // after the loop has ended.
        const int answer = kAnswers[i];
        // clicked does not fire for setChecked, so preselecting a button above does not write to
        // ergebnis_. Code that checks a button with setChecked leaves the answer unchanged as
        // well.
        connect(optSollIst[i], &QRadioButton::clicked, this, [this, answer] { ergebnis_ = answer; });
        optionLayout->addWidget(optSollIst[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(kunde);
    layout->addWidget(details);
    layout->addWidget(optionen);
    Globales::RestoreWindowPos(this);
}

frmElektronischeKKNachfragen::~frmElektronischeKKNachfragen() = default;

// The return value of runModal is ignored because accepting and rejecting mean the same here. The
// answer is read while the local dialog still exists.
int frmElektronischeKKNachfragen::Fragen(const ServiceQuestion& question) {
    frmElektronischeKKNachfragen dialog(question);
    Interaction::current().runModal(dialog);
    return dialog.Ergebnis();
}

void frmElektronischeKKNachfragen::keyPressEvent(QKeyEvent* event) {
    // The close box and Esc answer as ENTER does: with the option chosen.
    if (event->key() == Qt::Key_Escape) {
        // Returning afterwards keeps the key from QDialog, whose own handling of Esc would reject
        // the dialog.
        accept();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        Globales::ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Saves the position before the base class hides the dialog and ends the modal run. Accepting and
// the close box both pass through here.
void frmElektronischeKKNachfragen::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}

// Opens the editor for the customer in question, looked up by ID. The labels here are not filled
// again afterwards and keep showing the values from the question.
void frmElektronischeKKNachfragen::showCustomer() {
    clsDS customers;
    customers.KundeID(long(question_.Kunde_ID));
    CustomerHooks::ShowDetailEditor(customers, false);
}

void frmElektronischeKKNachfragen::showPlannedServices() {
    clsDL_Soll planned;
    // When the planned services cannot be initialised for this customer, the button does nothing
    // and the question stays open.
    if (!planned.InitializeForDS(question_.Kunde_ID))
        return;
    // Builds a heading of number, name and street, such as "1200 Name, Street 5". It has to be set
    // before ShowDetail opens the view.
    planned.KundeText(question_.Kunde_KNR + QLatin1Char(' ') + question_.Kunde_Name + QStringLiteral(", ") +
                      question_.Kunde_Str);
    planned.ShowDetail();
}
