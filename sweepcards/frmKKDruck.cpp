/*
 * Builds the print window, keeps its month, option and time controls in step with the chosen print
 * form, and turns the entries into one print run. The item data of the chosen form drives
 * everything: printFormChosen derives from it what is enabled and which months are set, and
 * StarteDruck looks up the print routine with it. The radio buttons and half-year boxes only write
 * into the two month fields, and the run reads its months from there. StarteDruck checks the
 * entries in turn and builds the criterion, the report variables and the arguments before it calls
 * the routine. While that runs, printing_ blocks both closing and a second start.
 */
#include "sweepcards/frmKKDruck.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/Registry.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Validators.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/PrintFormDispatch.h"
#include "sweepcards/PrintForms.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepSql.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace Type = ReportEngine::ValueType;

namespace {

const QString kSettings = QStringLiteral("Controls\\Kehrunterlagen");

// Joins the parts with semicolons: tagOf("NurUnberechnete", "0") gives
// "RG;Controls\Kehrunterlagen;NurUnberechnete;0". Without a fallback the fourth part is missing
// altogether, not empty.
QString tagOf(const char* key, const char* fallback = nullptr) {
    QString tag = QStringLiteral("RG;") + kSettings + QLatin1Char(';') + QString::fromLatin1(key);
    if (fallback)
        tag += QLatin1Char(';') + QString::fromLatin1(fallback);
    return tag;
}

QLineEdit* textBox(QWidget* parent, const char* name, const QString& tag = {}, const QString& text = {}) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    // A box made without a tag, such as txtJahr or the month fields, gets no tag property at all;
    // the constructor and the form rules fill those boxes instead.
    if (!tag.isEmpty())
        box->setProperty("tag", tag);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, const QString& tag = {}) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty())
        box->setProperty("tag", tag);
    return box;
}

// A time picker whose setting falls back to its first time.
QTimeEdit* timePicker(QWidget* parent, const char* name, const char* key, QTime time) {
    auto* picker = new QTimeEdit(time, parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    // The fallback is the start time as text, "07:30" for QTime(7, 30). The temporary byte array
    // lives until the end of this statement, and tagOf has copied its text into a QString by then.
    picker->setProperty("tag", tagOf(key, time.toString(QStringLiteral("HH:mm")).toLatin1().constData()));
    return picker;
}

QDateTimeEdit* dateTimePicker(QWidget* parent, const char* name, const char* key, const QDateTime& moment) {
    auto* picker = new QDateTimeEdit(moment, parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    picker->setCalendarPopup(true);
    // There is no fallback here, because a moment relative to today cannot be a fixed text; the
    // constructor supplies the later end date itself.
    picker->setProperty("tag", tagOf(key));
    return picker;
}

} // namespace

frmKKDruck::frmKKDruck(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmKKDruck"),
                        LangText{"Kehrunterlagen drucken", "documenti per pulizia"}.text(), 97, parent) {
    addToolbar({{"ESC", "Abbrechen ohne Drucken", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Drucken Kehrunterlagen", [this] { StarteDruck(false); }},
                {"F5", "Selektion", [this] { Kriterien(); }},
                {"F11", "Speichern der Einstellungen",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F1"), QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});
    auto* menu = new QMenu(this);
    QAction* print =
        menu->addAction(QStringLiteral("Kehrunterlagen drucken"), this, [this] { StarteDruck(false); });
    print->setObjectName(QStringLiteral("DRUCK"));
    mnuProbe = menu->addAction(QStringLiteral("Probedruck"), this, [this] { StarteDruck(true); });
    mnuProbe->setObjectName(QStringLiteral("PROBE"));
    // Needs the toolbar and its F4 button, so it has to follow addToolbar.
    Globales::SetButtonMenu(findChild<QToolBar*>(), button(QStringLiteral("F4")), menu);

    // All three builders, and the menu with mnuProbe above, must be done before fillPrintForms:
    // that call runs printFormChosen, which touches controls from each of them through plain
    // pointers.
    auto* columns = new QHBoxLayout;
    columns->addWidget(buildForm(), 3);
    columns->addWidget(buildOptions(), 2);
    mainLayout()->addLayout(columns);
    mainLayout()->addWidget(buildTimedList());

    // The window opens with the timed list's options shut, the planned year
    // (next year from December on) and the forms of the firm.
    const QDate today = Clock::today();
    Globales::RestoreWindowPos(this);
    frameZeitangabe->setEnabled(false);
    txtJahr->setText(QString::number(today.month() == 12 ? today.year() + 1 : today.year()));
    fillPrintForms();
    // Comes after fillPrintForms because a saved print form can only be chosen among entries that
    // exist. A change of entry then applies that form's rules through the signal.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // The appointment window is today and five days on until one is saved.
    if (!Registry::contains(kSettings, QStringLiteral("ZeitbedarfDatumBis")))
        dtpDatumBis->setDateTime(Clock::wallClock(today.addDays(5)));
    // The month controls have no saved setting, so they are put into their opening state here, on
    // top of whatever the rules of the loaded form have left.
    chooseYear();
    Check1->setChecked(true);
    // Called by hand because setChecked does not emit clicked. The form's half-year rule then
    // decides the months: a form with exclusive halves clears Check2 and gets 1 to 6, a form with
    // locked halves ticks both and gets 1 to 12.
    halfYearClicked(Check1);
    chkUnberechnet->setEnabled(false);
    enableDesignerChord();
    // The year is what the office types first, replacing the proposed one;
    // the print form is chosen with the arrow keys a Tab back, where typed
    // digits would be lost.
    txtJahr->setFocus();
    txtJahr->selectAll();
}

frmKKDruck::~frmKKDruck() = default;

QWidget* frmKKDruck::buildForm() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    // A row too wide for the space puts its field below the label, so long captions do not force
    // the window wider.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    cmbDruckForm = new QComboBox(page);
    cmbDruckForm->setObjectName(QStringLiteral("cmbDruckForm"));
    cmbDruckForm->setProperty("tag", tagOf("Druckform"));
    form->addRow(QStringLiteral("&Druckform"), cmbDruckForm);

    txtJahr = textBox(page, "txtJahr");
    form->addRow(QString::fromUtf8("für das &Jahr"), txtJahr);

    auto* frameMonat = new QGroupBox(QStringLiteral("Zeitraum"), page);
    frameMonat->setObjectName(QStringLiteral("frameMonat"));
    // Both radio buttons have the group box as parent, which makes them exclusive: checking one
    // clears the other without further code.
    optJahr = new QRadioButton(QStringLiteral("Jahr"), frameMonat);
    optJahr->setObjectName(QStringLiteral("Option1_0"));
    optMonat = new QRadioButton(QStringLiteral("Monat"), frameMonat);
    optMonat->setObjectName(QStringLiteral("Option1_1"));
    Check1 = checkBox(frameMonat, "Check1", "&1. Halbjahr");
    Check2 = checkBox(frameMonat, "Check2", "&2. Halbjahr");
    txtMonatVon = textBox(frameMonat, "txtMonatVon", {}, QStringLiteral("1"));
    txtMonatBis = textBox(frameMonat, "txtMonatBis", {}, QStringLiteral("12"));
    auto* von = new QLabel(QStringLiteral("von"), frameMonat);
    auto* bis = new QLabel(QStringLiteral("bis"), frameMonat);
    // Kept so that setMonthFieldsEnabled can grey the two labels together with their fields.
    monthLabels_ = {von, bis};
    auto* months = new QGridLayout(frameMonat);
    months->addWidget(optJahr, 0, 0);
    months->addWidget(Check1, 0, 1);
    months->addWidget(Check2, 0, 2);
    months->addWidget(optMonat, 1, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(von);
    range->addWidget(txtMonatVon);
    range->addWidget(bis);
    range->addWidget(txtMonatBis);
    months->addLayout(range, 1, 1, 1, 2);
    form->addRow(frameMonat);
    // These four connections use clicked, which reports only the user's clicks. When
    // printFormChosen or chooseYear sets a button or box with setChecked, no handler runs and
    // changes the months in between.
    connect(optJahr, &QRadioButton::clicked, this, [this] { yearOptionClicked(); });
    connect(optMonat, &QRadioButton::clicked, this, [this] { monthOptionClicked(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { halfYearClicked(Check1); });
    connect(Check2, &QCheckBox::clicked, this, [this] { halfYearClicked(Check2); });

    form->addRow(QStringLiteral("Kundennummer &von"),
                 customerRangeRow(kSettings, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));
    txtZusatz1 = textBox(page, "txtZusatz1", tagOf("Zusatz1"));
    txtZusatz2 = textBox(page, "txtZusatz2", tagOf("Zusatz2"));
    form->addRow(QStringLiteral("Zusatzzeile &1"), txtZusatz1);
    form->addRow(QStringLiteral("Zusatzzeile &2"), txtZusatz2);
    txtNichtDrucken = textBox(page, "txtNichtDrucken", tagOf("Leistungsnummern"));
    auto* excluded =
        new QLabel(QStringLiteral("&Nicht mitgedruckte Leistungsnummern: (xxxx-yyyy;aaaa-bbbb)"), page);
    // The label stands in a row of its own, so the form layout does not link it to the field;
    // without the buddy its Alt+N shortcut would lead nowhere.
    excluded->setBuddy(txtNichtDrucken);
    excluded->setWordWrap(true); // the window fits beside the main window's panes
    form->addRow(excluded);
    form->addRow(txtNichtDrucken);

    auto* check = new LeaveCheck(this, [this](QLineEdit& box) { return leaving(box); });
    for (QLineEdit* box : {txtJahr, txtMonatVon, txtMonatBis})
        check->watch(box);
    // Choosing a different entry by hand emits both this signal and activated, so printFormChosen
    // runs twice. Its rules must therefore give the same result when they are applied a second
    // time.
    connect(cmbDruckForm, &QComboBox::currentIndexChanged, this, [this] { printFormChosen(); });
    // A click on the chosen form applies its rules again.
    connect(cmbDruckForm, &QComboBox::activated, this, [this] { printFormChosen(); });
    return page;
}

QWidget* frmKKDruck::buildOptions() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* options = new QGroupBox(QStringLiteral("Allgemeine Optionen"), page);
    chkUnberechnet = checkBox(options, "chkUnberechnet", "Nur unberechnete Leistungen ausgeben?",
                              tagOf("NurUnberechnete", "0"));
    chkAkonto = checkBox(options, "chkAkonto", "Akonto drucken?", tagOf("AkontoDrucken", "0"));
    // On two lines, so that the window fits beside the main window's panes.
    chkAlleLeistungenzaehlen = checkBox(options, "chkAlleLeistungenzaehlen",
                                        "Alle Leistungen zählen, auch die nicht\nmitgedruckten Leistungen?",
                                        tagOf("AlleLeistZaehlen", "0"));
    auto* optionLayout = new QVBoxLayout(options);
    for (QCheckBox* box : {chkUnberechnet, chkAkonto, chkAlleLeistungenzaehlen})
        optionLayout->addWidget(box);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), page);
    criteria->setObjectName(QStringLiteral("frameKriterien"));
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    layout->addWidget(options);
    // The stretch gives the criteria list all the spare height; the options above keep their
    // natural size.
    layout->addWidget(criteria, 1);
    return page;
}

QGroupBox* frmKKDruck::buildTimedList() {
    frameZeitangabe = new QGroupBox(QStringLiteral("Optionen Kehrliste mit Zeitangabe"), this);
    frameZeitangabe->setObjectName(QStringLiteral("frameZeitangabe"));
    dtpDatumVon = dateTimePicker(frameZeitangabe, "dtpDatumVon", "ZeitbedarfDatumVon",
                                 Clock::wallClock(Clock::today()));
    dtpDatumBis = dateTimePicker(frameZeitangabe, "dtpDatumBis", "ZeitbedarfDatumBis",
                                 Clock::wallClock(Clock::today()));
    dtpUhrzeit1 = timePicker(frameZeitangabe, "dtpUhrzeit1", "ZeitbedarfUhrzeit1", QTime(7, 30));
    dtpUhrzeitVon = timePicker(frameZeitangabe, "dtpUhrzeitVon", "ZeitbedarfUhrzeitVon", QTime(7, 30));
    dtpUhrzeitBis = timePicker(frameZeitangabe, "dtpUhrzeitBis", "ZeitbedarfUhrzeitBis", QTime(17, 0));
    dtpUhrzeit9 = timePicker(frameZeitangabe, "dtpUhrzeit9", "ZeitbedarfUhrzeit9", QTime(17, 0));
    auto* grid = new QGridLayout(frameZeitangabe);
    grid->addWidget(new QLabel(QStringLiteral("Datum Von"), frameZeitangabe), 0, 0);
    grid->addWidget(dtpDatumVon, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bis"), frameZeitangabe), 0, 2);
    grid->addWidget(dtpDatumBis, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit Von (1. Tag)"), frameZeitangabe), 1, 0);
    grid->addWidget(dtpUhrzeit1, 1, 1);
    lblUhrzeitVon_ = new QLabel(QStringLiteral("Uhrzeit Von (Folgetage)"), frameZeitangabe);
    grid->addWidget(lblUhrzeitVon_, 2, 0);
    grid->addWidget(dtpUhrzeitVon, 2, 1);
    lblUhrzeitBis_ = new QLabel(QStringLiteral("Bis"), frameZeitangabe);
    grid->addWidget(lblUhrzeitBis_, 2, 2);
    grid->addWidget(dtpUhrzeitBis, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit Bis (Letzter Tag)"), frameZeitangabe), 3, 0);
    grid->addWidget(dtpUhrzeit9, 3, 1);

    auto* need = new QGroupBox(QStringLiteral("Zeitbedarf"), frameZeitangabe);
    optZeitbedarfFix = new QRadioButton(QStringLiteral("Fixer Zeitbedarf pro Kunde:"), need);
    optZeitbedarfFix->setObjectName(QStringLiteral("optZeitbedarf_0"));
    optZeitbedarfFix->setProperty("tag", tagOf("ZeitbedarfFix"));
    // One of the two options is chosen from the start, even if no setting has been saved;
    // Zeitangaben and timedListRules look only at this button and take "not fixed" as the other
    // choice.
    optZeitbedarfFix->setChecked(true);
    optZeitbedarfStamm = new QRadioButton(QStringLiteral("Zeitbedarf aus Kundenstamm ermitteln"), need);
    optZeitbedarfStamm->setObjectName(QStringLiteral("optZeitbedarf_1"));
    optZeitbedarfStamm->setProperty("tag", tagOf("ZeitbedarfStammdaten"));
    txtZeitbedarf = textBox(need, "txtZeitbedarf", tagOf("ZeitbedarfMinuten", "15"), QStringLiteral("15"));
    lblMinuten_ = new QLabel(QStringLiteral("Minuten"), need);
    auto* needLayout = new QGridLayout(need);
    needLayout->addWidget(optZeitbedarfFix, 0, 0);
    needLayout->addWidget(txtZeitbedarf, 0, 1);
    needLayout->addWidget(lblMinuten_, 0, 2);
    needLayout->addWidget(optZeitbedarfStamm, 1, 0, 1, 3);
    grid->addWidget(need, 1, 2, 3, 2);
    grid->setRowStretch(1, 0);

    auto* check = new LeaveCheck(this, [this](QLineEdit& box) { return leaving(box); });
    check->watch(txtZeitbedarf);
    // dateTimeChanged also fires when code sets a picker, as the constructor does with
    // dtpDatumBis. timedListRules returns at once as long as the frame is disabled, so such a call
    // does no harm to forms without a timed list.
    for (QDateTimeEdit* picker : {dtpDatumVon, dtpDatumBis})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] { timedListRules(); });
    for (QRadioButton* option : {optZeitbedarfFix, optZeitbedarfStamm})
        connect(option, &QRadioButton::clicked, this, [this] { timedListRules(); });
    return frameZeitangabe;
}

void frmKKDruck::fillPrintForms() {
    const clsFS fs;
    // Code 59 wins if the firm has it. 58 is the result in every other case, also when the firm
    // has neither code.
    priceUserCode_ = fs.IsUserCode(59) ? 59 : 58;
    const auto forms =
        PrintForms::Offered([&fs](int code) { return fs.IsUserCode(code); }, Globales::AktuelleSprache == 1);
    auto* model = new QStandardItemModel(cmbDruckForm);
    for (const PrintForms::Form& form : forms) {
        auto* item = new QStandardItem(form.caption);
        item->setData(form.itemData, Qt::UserRole);
        // A form whose print is not built is listed but cannot be chosen.
        if (!PrintFormDispatch::RoutineOf(form.itemData)) {
            // Clearing the flags stops only the user. Code can still make such an entry current,
            // here through index 0 or through WaehleDruckform, which is why StarteDruck looks up
            // the routine again.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(LangText{"noch nicht verfügbar", "non ancora disponibile"}.text());
        }
        model->appendRow(item);
    }
    cmbDruckForm->setModel(model);
    cmbDruckForm->setCurrentIndex(0);
    // setModel may already have chosen the first entry, and setCurrentIndex(0) then emits nothing.
    // The direct call makes sure that the rules are applied in that case too.
    printFormChosen();
}

int frmKKDruck::ItemData() const {
    // currentData reads Qt::UserRole, the role under which fillPrintForms stored the number. With
    // no current entry the value is invalid and the result is 0.
    return cmbDruckForm->currentData().toInt();
}

bool frmKKDruck::WaehleDruckform(int itemData) {
    const int index = cmbDruckForm->findData(itemData);
    if (index < 0)
        return false;
    cmbDruckForm->setCurrentIndex(index);
    // If the entry was already current, setCurrentIndex emits nothing and this call alone applies
    // the rules. Otherwise they simply run a second time.
    printFormChosen();
    return true;
}

void frmKKDruck::printFormChosen() {
    // Shut first and opened again at the end only for a form with rules.zeitangabe, so the frame
    // never stays open from the form chosen before.
    frameZeitangabe->setEnabled(false);
    const PrintForms::Rules rules = PrintForms::RulesOf(ItemData());
    using PrintForms::Months;
    switch (rules.months) {
    // The months start as 1 to 6, but both boxes stay open, so the user can move to the second
    // half or, where the form allows it, tick both. Single months cannot be chosen.
    case Months::FirstHalf:
        chooseYear();
        optJahr->setEnabled(true);
        optMonat->setEnabled(false);
        Check1->setChecked(true);
        Check2->setChecked(false);
        Check1->setEnabled(true);
        Check2->setEnabled(true);
        setMonths(1, 6);
        break;
    case Months::WholeYear:
    case Months::FixedYear:
    case Months::LockedWithMonth:
        chooseYear();
        // A whole-year form keeps the button as it finds it and never enables it. After a
        // FixedYear form, which disables it, choosing a WholeYear form leaves it disabled; only a
        // FirstHalf or Free form opens it again.
        optJahr->setEnabled(rules.months == Months::WholeYear && optJahr->isEnabled());
        optMonat->setEnabled(false);
        for (QCheckBox* box : {Check1, Check2}) {
            box->setChecked(true);
            box->setEnabled(false);
        }
        setMonths(1, 12);
        // Must follow chooseYear, which has just shut the month fields. For LockedWithMonth they
        // open again, so the user can narrow 1 to 12 by typing although the half-year boxes are
        // locked.
        setMonthFieldsEnabled(rules.months == Months::LockedWithMonth);
        break;
    // Only opens the controls. Ticks and month numbers stay as the previous form left them, for
    // example 1 to 6 after a FirstHalf form.
    case Months::Free:
        // The list type is spelled out because radio buttons and check boxes have different
        // pointer types, from which the compiler cannot deduce a common one.
        for (QWidget* control : std::initializer_list<QWidget*>{optJahr, optMonat, Check1, Check2})
            control->setEnabled(true);
        break;
    }
    chkAlleLeistungenzaehlen->setEnabled(rules.alleLeistungenZaehlen);
    chkAkonto->setEnabled(rules.akonto);
    chkUnberechnet->setEnabled(rules.unberechnet);
    mnuProbe->setEnabled(rules.probedruck);
    if (rules.zeitangabe) {
        // The frame has to be open before the call, since timedListRules does nothing while it is
        // disabled.
        frameZeitangabe->setEnabled(true);
        timedListRules();
    }
}

void frmKKDruck::timedListRules() {
    if (!frameZeitangabe->isEnabled())
        return;
    const bool severalDays = dtpDatumVon->dateTime() != dtpDatumBis->dateTime();
    for (QWidget* control :
         std::initializer_list<QWidget*>{dtpUhrzeitVon, dtpUhrzeitBis, lblUhrzeitVon_, lblUhrzeitBis_})
        control->setEnabled(severalDays);
    const bool fixed = optZeitbedarfFix->isChecked();
    // Locking the field does not discard its number: with the other option chosen, Zeitangaben
    // still passes it on as ZeitbedarfAlternativ.
    txtZeitbedarf->setEnabled(fixed);
    lblMinuten_->setEnabled(fixed);
}

void frmKKDruck::halfYearClicked(QCheckBox* clicked) {
    const int itemData = ItemData();
    // For exclusive forms exactly one box stays ticked: unticking Check1 ticks Check2, and the
    // months become 7 to 12. For locked forms the click is undone, both boxes are ticked and the
    // months are 1 to 12. With all other forms the two boxes are independent.
    if (PrintForms::HalfYearsExclusive(itemData)) {
        QCheckBox* other = clicked == Check1 ? Check2 : Check1;
        other->setChecked(!clicked->isChecked());
        Check1->setEnabled(true);
        Check2->setEnabled(true);
    } else if (PrintForms::HalfYearsLocked(itemData)) {
        for (QCheckBox* box : {Check1, Check2}) {
            box->setChecked(true);
            box->setEnabled(false);
        }
    }
    monthsFromHalfYears();
}

void frmKKDruck::monthsFromHalfYears() {
    // With neither box ticked no branch applies and the fields keep their last numbers. Starting
    // from both ticked, unticking Check2 gives 1 to 6, and unticking Check1 after that leaves 1 to
    // 6 in place.
    if (Check1->isChecked() && Check2->isChecked())
        setMonths(1, 12);
    else if (Check1->isChecked())
        setMonths(1, 6);
    else if (Check2->isChecked())
        setMonths(7, 12);
}

void frmKKDruck::setMonths(int von, int bis) {
    txtMonatVon->setText(QString::number(von));
    txtMonatBis->setText(QString::number(bis));
}

void frmKKDruck::chooseYear() {
    // Sets the option and shuts the month fields, but leaves the month numbers and the half-year
    // boxes to the caller, since yearOptionClicked does not run for a change made by code.
    optJahr->setChecked(true);
    setMonthFieldsEnabled(false);
}

void frmKKDruck::yearOptionClicked() {
    // Brings back the state that monthOptionClicked noted, so boxes locked by the form's rules do
    // not open through a detour over "Monat". Months typed in the meantime are replaced if a
    // half-year is ticked.
    Check1->setEnabled(halfYearsWereEnabled_);
    Check2->setEnabled(halfYearsWereEnabled_);
    monthsFromHalfYears();
    setMonthFieldsEnabled(false);
}

void frmKKDruck::monthOptionClicked() {
    // Has to be read before the next lines disable the boxes. Check1 can stand for both because
    // this class always enables and disables the two together.
    halfYearsWereEnabled_ = Check1->isEnabled();
    Check1->setEnabled(false);
    Check2->setEnabled(false);
    setMonthFieldsEnabled(true);
}

void frmKKDruck::setMonthFieldsEnabled(bool enabled) {
    txtMonatVon->setEnabled(enabled);
    txtMonatBis->setEnabled(enabled);
    // as_const keeps the range loop from detaching the shared list, which would copy it
    // needlessly.
    for (QLabel* label : std::as_const(monthLabels_))
        label->setEnabled(enabled);
}

bool frmKKDruck::leaving(QLineEdit& box) {
    LineEditBox checked(box);
    // The box is recognised by its address. Whatever matches neither comparison gets the month
    // limits 1 to 12, so a further watched box needs a branch of its own. StarteDruck repeats the
    // limits for the year and the months; both places must change together.
    if (&box == txtZeitbedarf)
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 1.0, .max = 999.0, .pattern = QStringLiteral("0")});
    if (&box == txtJahr)
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 1900.0, .max = 2999.0, .pattern = QStringLiteral("0")});
    return Globales::ValidateIntegerField(
        checked, {.allowEmpty = false, .min = 1.0, .max = 12.0, .pattern = QStringLiteral("0")});
}

// StarteDruck needs this second check because F4 can start it while the cursor is still in a box
// that has not been left.
std::optional<int> frmKKDruck::wholeNumber(QLineEdit* box, int min, int max, const QString& what) {
    bool ok = false;
    // toInt reports failure for empty text, for "3.5" and for numbers too large for an int, so
    // these end in the same message as a number out of range. Blanks around the digits are
    // accepted: " 7 " gives 7.
    const int value = box->text().trimmed().toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Bitte geben Sie %1 als ganze Zahl von %2 bis %3 ein.",
                                         "Inserire %1 come numero intero da %2 a %3."))
            .arg(what)
            .arg(min)
            .arg(max),
        MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    box->setFocus();
    return std::nullopt;
}

// The minutes go into exactly one of the last two fields and the other is 0: with "15" in the box,
// the fixed option gives 15 and 0, the option by customer record 0 and 15. Text that is not a
// whole number counts as 0.
Zeitangabe frmKKDruck::Zeitangaben() const {
    const bool fixed = optZeitbedarfFix->isChecked();
    const int minutes = txtZeitbedarf->text().trimmed().toInt();
    return {.DatumVon = dtpDatumVon->dateTime(),
            .DatumBis = dtpDatumBis->dateTime(),
            .UhrzeitersterTag = dtpUhrzeit1->time(),
            .UhrzeitFolgetagVon = dtpUhrzeitVon->time(),
            .UhrzeitFolgetagBis = dtpUhrzeitBis->time(),
            .UhrzeitLetzterTag = dtpUhrzeit9->time(),
            .Zeitbedarf = fixed ? minutes : 0,
            .ZeitbedarfAlternativ = fixed ? 0 : minutes};
}

void frmKKDruck::closeEvent(QCloseEvent* event) {
    // The progress box lets events in: the window stays while it prints.
    if (printing_) {
        // This also stops ESC, whose toolbar entry does nothing but call close().
        event->ignore();
        return;
    }
    ServiceToolWindow::closeEvent(event);
}

void frmKKDruck::StarteDruck(bool testPrint) {
    // F4 and the menu can arrive again through the same events during a print; a second run would
    // share the window's state with the first.
    if (printing_)
        return;
    const int itemData = ItemData();
    const PrintFormDispatch::Routine* routine = PrintFormDispatch::RoutineOf(itemData);
    if (!routine) // "Kehrtourliste" and the forms not built start nothing
        return;
    // From here on each check reports its own problem, puts the cursor into the field concerned
    // and returns. printing_ is still false at that point, so the user can correct the entry and
    // start again.
    const std::optional<int> jahr =
        wholeNumber(txtJahr, 1900, 2999, QString::fromUtf8(Globales::Lang("das Jahr", "l'anno")));
    if (!jahr)
        return;
    const std::optional<int> von = wholeNumber(
        txtMonatVon, 1, 12, QString::fromUtf8(Globales::Lang("den ersten Monat", "il primo mese")));
    if (!von)
        return;
    const std::optional<int> bis = wholeNumber(
        txtMonatBis, 1, 12, QString::fromUtf8(Globales::Lang("den letzten Monat", "l'ultimo mese")));
    if (!bis)
        return;
    // A range that ends before it starts has no month: the cards would show
    // none and the lists no month row.
    if (*von > *bis) {
        Globales::ShowMessage(
            QString::fromUtf8(
                Globales::Lang("Der erste Monat (%1) liegt nach dem letzten Monat (%2). Bitte geben "
                               "Sie die Monate in ihrer Reihenfolge ein, etwa von 3 bis 9.",
                               "Il primo mese (%1) è successivo all'ultimo mese (%2). Inserire i "
                               "mesi nel loro ordine, ad esempio da 3 a 9."))
                .arg(*von)
                .arg(*bis),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        txtMonatVon->setFocus();
        return;
    }
    QString refused;
    // On failure refused holds the entry that could not be read, so the message can quote it to
    // the user.
    const std::optional<QString> strLNR = SweepSql::ExcludedServices(txtNichtDrucken->text(), &refused);
    if (!strLNR) {
        Globales::ShowMessage(
            QString::fromUtf8(
                Globales::Lang("Die nicht mitgedruckte Leistungsnummer \"%1\" ist weder eine Nummer noch "
                               "ein Bereich von Nummern (xxxx-yyyy).",
                               "Il numero di prestazione escluso \"%1\" non è né un numero né un "
                               "intervallo di numeri (xxxx-yyyy)."))
                .arg(refused),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        txtNichtDrucken->setFocus();
        return;
    }

    // The timed list plans from the first day on to the last; a window that
    // ends before it starts has no days.
    if (itemData == 30 && dtpDatumVon->date() > dtpDatumBis->date()) {
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang("Das Datum Von liegt nach dem Datum Bis.",
                                                               "La data iniziale è successiva alla data finale.")),
                              MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        dtpDatumVon->setFocus();
        return;
    }

    // The marking condition comes first so that every criterion can be appended with " AND ".
    // Since AND binds tighter than OR in SQL, a fragment that contains an OR has to bring its own
    // brackets.
    QString criterion = SweepSql::MarkedForSweepDocuments();
    for (const QString& fragment : KriterienBedingungen())
        criterion += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');

    clsLLVariablen variablen;
    const QStringList texts = KriterienTexte();
    // All nine variables are added in every run, the unused ones with empty text. With two
    // criteria, Selektion01 and Selektion02 carry their texts and 03 to 09 are empty; a tenth text
    // would not be passed on.
    for (int n = 1; n <= 9; ++n)
        variablen.Add(QStringLiteral("Selektion%1").arg(n, 2, 10, QLatin1Char('0')),
                      n <= texts.size() ? texts.at(n - 1) : QString(), Type::Text);
    variablen.Add(QStringLiteral("Jahr"), txtJahr->text(), Type::Text, {}, true, true);
    variablen.Add(QStringLiteral("DruckAkonto"),
                  chkAkonto->isChecked() ? QStringLiteral("T") : QStringLiteral("F"), Type::Boolean, {}, true,
                  true);
    variablen.Add(QStringLiteral("KundeVon"), txtKNRVon->text(), Type::Text, {}, true, true);
    variablen.Add(QStringLiteral("KundeBis"), txtKNRBis->text(), Type::Text, {}, true, true);

    // The designated initializers must keep the order in which SweepArguments declares its
    // members. Variablen points to the local object above, which outlives the routine's call
    // because both end with this function.
    const SweepArguments arguments{.strWelcheListe = cmbDruckForm->currentText(),
                                   .iJahr = *jahr,
                                   .MonatVon = *von,
                                   .MonatBis = *bis,
                                   .strKNRVon = txtKNRVon->text(),
                                   .strKNRBis = txtKNRBis->text(),
                                   .nDesign = designer()->Armed(),
                                   .strLNR = *strLNR,
                                   .Zusatztext1 = txtZusatz1->text(),
                                   .Zusatztext2 = txtZusatz2->text(),
                                   .Variablen = &variablen,
                                   .optCountAlleLeistungen = chkAlleLeistungenzaehlen->isChecked(),
                                   .UserCode = priceUserCode_,
                                   .BoolUnberechnete = chkUnberechnet->isChecked()};
    printing_ = true;
    {
        // The inner block destroys the print object before printing_ is cleared, so the window
        // still refuses to close during its clean-up.
        SweepDocuments print;
        // The criterion and, for the timed list, the time settings must be in the print object
        // before the routine is called with it.
        print.SetParameter1(criterion);
        if (itemData == 30)
            print.SetZeitangabe(Zeitangaben());
        (*routine)(print, arguments, testPrint);
    }
    printing_ = false;
    // The design choice was read into nDesign above and counts for one run. The early returns do
    // not come here, so a rejected entry does not use it up.
    designer()->Disarm();
}
