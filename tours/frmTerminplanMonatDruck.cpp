/*
 * Builds the two windows that print a plan for a range of months and for a range of days in one
 * month, and prints from them. Both constructors use the same helpers and the same order: toolbar,
 * input rows, criteria, checks on leaving a box, the default date and last the stored settings.
 * The numbers are checked when a box is left and again when printing starts. Each print method
 * gives up at the first unusable number; otherwise it picks the form, fills the report variables
 * and passes both with the statement to printThroughForm.
 */
#include "tours/frmTerminplanMonatDruck.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Validators.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The fallback serves both as the first text of the box and as the last part of its tag, so the
// two cannot differ: MonatBis with 12 shows 12 and gives a tag ending in ";MonatBis;12". A null
// key leaves the box without a tag. The texts are read as Latin-1.
QLineEdit* numberBox(QWidget* window, const char* name, const QString& section, const char* key,
                     const char* fallback) {
    auto* box = new QLineEdit(QString::fromLatin1(fallback), window);
    box->setObjectName(QString::fromLatin1(name));
    if (!key)
        return box;
    box->setProperty(
        "tag",
        QStringLiteral("RG;%1;%2;%3").arg(section, QString::fromLatin1(key), QString::fromLatin1(fallback)));
    return box;
}

// Both windows use the same object name and settings key; the section passed in is what tells
// their stored values apart.
QCheckBox* servicesBox(QWidget* window, const QString& section) {
    auto* box =
        new QCheckBox(LangText{"&Leistungen mitdrucken?", "Stampare anche le &prestazioni?"}.text(), window);
    box->setObjectName(QStringLiteral("chkLeistungen"));
    box->setProperty("tag", QStringLiteral("RG;%1;LeistungenMitdrucken;").arg(section));
    return box;
}

// "&bis" before the upper box, its shortcut leading there.
QLabel* buddyLabel(QWidget* window, QLineEdit* box) {
    auto* label = new QLabel(LangText{"&bis", "&a"}.text(), window);
    label->setBuddy(box);
    return label;
}

void addNumber(clsLLVariablen& variables, const QString& name, int value) {
    variables.Add(name, value, ReportEngine::ValueType::Number, name, true, true, name);
}

// The month boxes are whole numbers 1 to 12 when left; the upper one not
// below the lower one.
bool monthLeft(QLineEdit& box, QLineEdit* lower) {
    LineEditBox checked(box);
    // The lower box may hold 1 to 12. The upper box starts at the lower month: with 4 below, it
    // accepts 4 to 12.
    double min = 1.0;
    if (lower && &box != lower) {
        bool ok = false;
        const int from = lower->text().trimmed().toInt(&ok);
        // A lower text that is empty, not a number or out of range is ignored and the minimum
        // stays 1. Taking over a 15 would put the minimum above the maximum of 12, and no month
        // could satisfy the upper box.
        if (ok && from >= 1 && from <= 12)
            min = from;
    }
    return Globales::ValidateIntegerField(
        checked, {.allowEmpty = false, .min = min, .max = 12.0, .pattern = QStringLiteral("0")});
}

} // namespace

frmTerminplanMonatDruck::frmTerminplanMonatDruck(QWidget* parent)
    : PlanPrintWindow(QStringLiteral("frmTerminplanMonatDruck"),
                      LangText{"Terminplanung: Monatsplan drucken", "stampare piano mensile"}.text(), 256,
                      QStringLiteral("Controls\\TerminplanDruckMonat"), parent) {
    addPlanToolbar([this] { DruckeMonatsplan(); });
    auto* form = new QFormLayout;
    addSelectionRows(form);
    txtMonatVon = numberBox(this, "txtMonatVon", section(), "MonatVon", "1");
    txtMonatBis = numberBox(this, "txtMonatBis", section(), "MonatBis", "12");
    auto* months = new QHBoxLayout;
    months->addWidget(txtMonatVon);
    months->addWidget(buddyLabel(this, txtMonatBis));
    months->addWidget(txtMonatBis);
    form->addRow(LangText{"Für das &Monat von", "Per il &mese da"}.text(), months);
    chkLeistungen = servicesBox(this, section());
    form->addRow(chkLeistungen);
    mainLayout()->addLayout(form);
    addCriteriaFrame();
    // One callback serves both boxes: monthLeft compares addresses to see which one was left. The
    // lower box is read at that moment, so the check follows its current text.
    auto* check = new LeaveCheck(this, [this](QLineEdit& box) { return monthLeft(box, txtMonatVon); });
    check->watch(txtMonatVon);
    check->watch(txtMonatBis);
    // The first of January of the current year is the default; it has to come before
    // restoreSettings so as not to replace a restored value.
    DTPicker1->setDate(QDate(Clock::today().year(), 1, 1));
    restoreSettings();
}

bool frmTerminplanMonatDruck::DruckeMonatsplan() {
    // An empty result means that the box holds no usable month, and the method ends before
    // anything is printed.
    const std::optional<int> von = wholeNumberOf(txtMonatVon, 1, 12);
    if (!von)
        return false;
    // The lower month is the minimum here, which also catches a range reversed after the upper box
    // was left: with 5 above, changing the lower box to 8 passes its own check, but 5 is then
    // refused here.
    const std::optional<int> bis = wholeNumberOf(txtMonatBis, *von, 12);
    if (!bis)
        return false;
    // Read once, because the form and the statement must agree on whether services are included.
    const bool services = chkLeistungen->isChecked();
    const QString formKey =
        services ? QStringLiteral("Termin-Monatsplan") : QStringLiteral("Termin-Monatsplan ohne Leistungen");
    // The year variable and the statement come from this one reading of the criteria, so they name
    // the same year.
    const PlanPrintStatements::Selection selection = Auswahl();
    clsLLVariablen variables;
    addNumber(variables, QStringLiteral("KehrtourJahr"), selection.jahr);
    addNumber(variables, QStringLiteral("KehrtourMonatVon"), *von);
    addNumber(variables, QStringLiteral("KehrtourMonatBis"), *bis);
    return printThroughForm(formKey, PlanPrintStatements::MonthPlan(selection, *von, *bis, services),
                            &variables, true);
}

frmTerminplanTagDruck::frmTerminplanTagDruck(QWidget* parent)
    : PlanPrintWindow(QStringLiteral("frmTerminplanTagDruck"),
                      LangText{"Terminplanung: Tagesplan drucken", "stampare piano giornaliero"}.text(), 257,
                      QStringLiteral("Controls\\TerminplanDruckTag"), parent) {
    addPlanToolbar([this] { DruckeTagesplan(); });
    auto* form = new QFormLayout;
    addSelectionRows(form);
    txtMonatVon = numberBox(this, "txtMonatVon", section(), "MonatVon", "1");
    form->addRow(LangText{"Für das &Monat", "Per il &mese"}.text(), txtMonatVon);
    txtTagVon = numberBox(this, "txtTagVon", section(), "TagVon", "1");
    txtTagBis = numberBox(this, "txtTagBis", section(), "TagBis", "31");
    auto* days = new QHBoxLayout;
    days->addWidget(txtTagVon);
    days->addWidget(buddyLabel(this, txtTagBis));
    days->addWidget(txtTagBis);
    form->addRow(LangText{"Für den &Tag      von", "Per il &giorno da"}.text(), days);
    chkLeistungen = servicesBox(this, section());
    form->addRow(chkLeistungen);
    // Qt makes radio buttons with the same parent exclude each other. These two belong to the
    // window and the two sort buttons to the group box, so choosing an order does not clear the
    // choice between planned and performed services.
    optSoll = new QRadioButton(QStringLiteral("Soll-Leistungen"), this);
    optIst = new QRadioButton(QStringLiteral("Ist-Leistungen"), this);
    optSoll->setObjectName(QStringLiteral("optSollIstLeistung_0"));
    optIst->setObjectName(QStringLiteral("optSollIstLeistung_1"));
    optSoll->setChecked(true);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(optSoll);
    kinds->addWidget(optIst);
    form->addRow(kinds);
    auto* sorting = new QGroupBox(LangText{"Sortierung", "Ordinamento"}.text(), this);
    auto* sortLayout = new QHBoxLayout(sorting);
    optSortKNR = new QRadioButton(LangText{"Kundennummer", "Numero cliente"}.text(), sorting);
    // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
    optSortOrtStr = new QRadioButton(LangText{"Ort && Straße", "Località && via"}.text(), sorting);
    optSortKNR->setObjectName(QStringLiteral("optSortKNR"));
    optSortOrtStr->setObjectName(QStringLiteral("optSortOrtStr"));
    // A group of radio buttons starts with none chosen, so the default is set by hand.
    optSortKNR->setChecked(true);
    sortLayout->addWidget(optSortKNR);
    sortLayout->addWidget(optSortOrtStr);
    mainLayout()->addLayout(form);
    mainLayout()->addWidget(sorting);
    addCriteriaFrame();
    auto* check = new LeaveCheck(this, [this](QLineEdit& box) {
        LineEditBox checked(box);
        // The limit is picked by the address of the box: 12 for the month, 31 for both day boxes,
        // whichever month is entered.
        const double max = &box == txtMonatVon ? 12.0 : 31.0;
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 1.0, .max = max, .pattern = QStringLiteral("0")});
    });
    for (QLineEdit* box : {txtMonatVon, txtTagVon, txtTagBis})
        check->watch(box);
    DTPicker1->setDate(QDate(Clock::today().year(), 1, 1));
    restoreSettings();
}

bool frmTerminplanTagDruck::DruckeTagesplan() {
    PlanPrintStatements::DayPlanChoice choice;
    // The three numbers are read before any goes into choice, so choice is filled either with
    // values in range or not at all.
    const std::optional<int> month = wholeNumberOf(txtMonatVon, 1, 12);
    if (!month)
        return false;
    const std::optional<int> from = wholeNumberOf(txtTagVon, 1, 31);
    if (!from)
        return false;
    const std::optional<int> to = wholeNumberOf(txtTagBis, 1, 31);
    if (!to)
        return false;
    choice.monat = *month;
    choice.tagVon = *from;
    choice.tagBis = *to;
    // True takes the planned services, false the performed ones. The same value later goes to the
    // form as SollLeistungen, so that form and statement describe the same kind.
    choice.geplant = optSoll->isChecked();
    choice.mitLeistungen = chkLeistungen->isChecked();
    choice.nachOrtStrasse = optSortOrtStr->isChecked();
    const QString formKey = choice.mitLeistungen ? QStringLiteral("Termin-Tagesplan")
                                                 : QStringLiteral("Termin-Tagesplan ohne Leistungen");
    const PlanPrintStatements::Selection selection = Auswahl();
    clsLLVariablen variables;
    addNumber(variables, QStringLiteral("KehrtourJahr"), selection.jahr);
    addNumber(variables, QStringLiteral("KehrtourMonatVon"), choice.monat);
    addNumber(variables, QStringLiteral("KehrtourTagVon"), choice.tagVon);
    addNumber(variables, QStringLiteral("KehrtourTagBis"), choice.tagBis);
    variables.Add(QStringLiteral("SollLeistungen"),
                  choice.geplant ? QStringLiteral("T") : QStringLiteral("F"),
                  ReportEngine::ValueType::Boolean, QStringLiteral("SollLeistungen"), true, true,
                  QStringLiteral("SollLeistungen"));
    // The variables are passed by address and live just until this method returns.
    return printThroughForm(formKey, PlanPrintStatements::DayPlan(selection, choice), &variables, true);
}
