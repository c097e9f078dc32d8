/*
 * Lets the user enter, check, save, print and page through the measurements of one heating
 * installation. Load needs base_ to be set: it fills the lists, reads the installation's targets
 * and fuel constants, and hands base_ the tagged controls, through which the form is then filled
 * and saved. Leaving a field goes through eventFilter to LeaveField, which can hold the focus or
 * assess the result again. neu_ separates a new measurement from a stored one, and loading_ keeps
 * the field checks quiet while code fills the controls. Closing ends in done, which takes the
 * controls back from base_.
 */
#include "installations/frmKDMD.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "customers/clsDS.h"
#include "installations/MeasurementReport.h"
#include "installations/clsKD.h"
#include "installations/clsKDHA.h"
#include "installations/clsKDMD.h"
#include "installations/clsMDAM.h"
#include "installations/clsMDMG.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The fourteen measured values in the order of their boxes, with their
// labels and binding types.
struct MeasuredValueBox {
    const char* column;
    const char* label;
    const char* type;
};

// The position in this list gives each box its grid cell and its object name, "txtMessIst" plus
// the index. An entry inserted in the middle therefore renames and moves all boxes after it.
const QList<MeasuredValueBox>& measuredValueBoxes() {
    static const QList<MeasuredValueBox> boxes{
        {"MAT", "Abgastemperatur ", "N"},
        {"Mvt", "Verbrennungstemperatur", "N2"},
        {"Mkt", "Kesseltemperatur", "N2"},
        {"MCO2", "CO2 - Gehalt", "N1"},
        {"CO", "CO - Gehalt (ppm)", "N"},
        {"RZ", "Russzahl", "N"},
        {"Mav", "Abgasverlust", "N1"},
        {"Zug", "Zugstärke", "N"},
        {"SO2", "Schwefeldioxid - SO2", "N1"},
        {"NOx", "Stickoxid", "N1"},
        {"Luft", "Luftüberschusszahl", "N2"},
        {"Org", "organ.gasförm.Stoffe", "N1"},
        {"Staub", "Staub", "N1"},
        {"CO_mg", "CO - Gehalt (mg/m³)", "N"},
    };
    return boxes;
}

// Builds the text that ties a control to its column, for example "DB;KDMessdaten;MAT;N".
// measurementColumnOf takes the column back out of the third part, so the order of the parts must
// stay the same in both.
QString measurementTag(const char* column, const char* type) {
    return QStringLiteral("DB;KDMessdaten;%1;%2").arg(QString::fromUtf8(column), QString::fromLatin1(type));
}

// A control without a complete tag gives an empty column name, which matches no measured value.
QString measurementColumnOf(const QWidget* control) {
    const QStringList parts = Globales::TagOf(control).split(QLatin1Char(';'));
    return parts.size() > 2 ? parts.at(2) : QString();
}

QString measurementText(const QVariantMap& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString();
}

void measurementSaveMessage(const char* german, const char* italian, int style) {
    // messages in both languages exist only for 0 and 1
    if (Globales::AktuelleSprache == 0 || Globales::AktuelleSprache == 1)
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang(german, italian)), style, QString());
}

QString measurementEmptyListText(const char* table) {
    return QStringLiteral("Die Tabelle %1 enthält noch keine Einträge. Bitte legen Sie diese zuerst unter "
                          "Kessel-/Messdaten Tabellen an.")
        .arg(QString::fromUtf8(table));
}

} // namespace

frmKDMD::frmKDMD(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKDMD"));
    setWindowTitle(QStringLiteral("Messdaten"));
    buildToolbar();
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // ToolbarRows takes the finished toolbar, so buildToolbar has to run before this line.
    layout->addWidget(new ToolbarRows(toolbar_, this)); // every button within reach
    layout->addWidget(body, 1);
    buildFields(body);
    Globales::SetHelpTopic(this, 197);
    Globales::SelectAllOnFocus(this);
    Globales::EnterAsTab(this);
}

// Defined here, where clsDS is a complete type, because destroying the customer object held by
// customers_ needs its full definition.
frmKDMD::~frmKDMD() = default;

void frmKDMD::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbKDMD"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The first text of each entry is also the key under which its action is found in actions_.
    // setPaging and Blaettern look up the four paging keys and use the result without a null
    // check, so a renamed key has to be changed there too.
    const QList<ToolbarButton> buttons{
        {"F1", "Hilfe", {}, [] { Globales::ShowHelp(); }},
        {"ESC", "Abbrechen", Qt::Key_Escape, [this] { reject(); }},
        {"F3", "Kessel anzeigen", Qt::Key_F3, [this] { KesselAnzeigen(); }},
        {"F4", "Drucken", Qt::Key_F4, [this] { Drucken(reportKind_); }},
        {"F11", "Speichern", Qt::Key_F11, [this] { Speichern(); }},
        {"SHIFTPGUP", "Speichern und zum vorherigen Messdatum-", QKeySequence(Qt::SHIFT | Qt::Key_PageUp),
         [this] { Blaettern(false, true); }},
        {"PGUP", "Vorhergehendes Messdatum", Qt::Key_PageUp, [this] { Blaettern(false, false); }},
        {"PGDN", "Nächstes Messdatum", Qt::Key_PageDown, [this] { Blaettern(true, false); }},
        {"SHIFTPGDN", "Speichern und zum nächsten Messdatum", QKeySequence(Qt::SHIFT | Qt::Key_PageDown),
         [this] { Blaettern(true, true); }},
    };
    actions_ = Globales::AddToolbarButtons(toolbar_, this, buttons);
    // a menu entry prints and becomes what F4 prints
    auto* printMenu = new QMenu(this);
    // The chosen kind is stored before printing, so a later F4 repeats the report last taken from
    // the menu.
    const auto addReport = [this, printMenu](const char* text, const char* key, ReportKind kind) {
        printMenu
            ->addAction(QString::fromUtf8(text), this,
                        [this, kind] {
                            reportKind_ = kind;
                            Drucken(kind);
                        })
            ->setObjectName(QString::fromLatin1(key));
    };
    addReport("Prüfbericht ÖL/Gas/Fest", "F4Norm", ReportKind::Brennstoff);
    addReport("Prüfbuch (Burgenland)", "F4Bgld", ReportKind::Pruefbuch);
    Globales::SetButtonMenu(toolbar_, actions_.value(QStringLiteral("F4")), printMenu);
}

// Creates a right-aligned box with its caption in the given column and the box in the next one.
// Only a box with a tag joins bound_ and so takes part in filling and saving. Each box gets the
// event filter, which is what brings it to LeaveField when the focus goes.
QLineEdit* frmKDMD::addBox(QGridLayout* grid, int row, int column, const QString& label, const QString& name,
                           const QString& tag) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    if (!tag.isEmpty()) {
        edit->setProperty("tag", tag);
        bound_.append(edit);
    }
    edit->installEventFilter(this);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, column);
    }
    grid->addWidget(edit, row, column + 1);
    return edit;
}

void frmKDMD::buildFields(QWidget* body) {
    auto* page = new QGridLayout(body);
    // Puts a titled group into the page grid and returns the grid inside it; span is the number of
    // page columns the group covers.
    const auto frame = [&](const char* title, int row, int column, int span = 1) {
        auto* group = new QGroupBox(QString::fromUtf8(title), body);
        page->addWidget(group, row, column, 1, span);
        return new QGridLayout(group);
    };

    QGridLayout* identity = frame("Kunde, laufende Nr. der Anlage", 0, 0);
    // Customer number and running number carry no tag: they are shown for orientation and are not
    // bound to a column of the measurement.
    customerNumber_ =
        addBox(identity, 0, 0, QStringLiteral("Kundennummer"), QStringLiteral("txtKNRVon1"), {});
    customerNumber_->setAlignment(Qt::AlignLeft);
    picker_ = new QToolButton(customerNumber_);
    picker_->setObjectName(QStringLiteral("cmdKNRVon"));
    picker_->setText(QStringLiteral("..."));
    Globales::PlaceButtonInTextBox(picker_, customerNumber_);
    connect(picker_, &QToolButton::clicked, this,
            [this] { CustomerPicked(Globales::ShowSearchColumnMenu()); });
    laufNr_ = addBox(identity, 1, 0, QStringLiteral("laufende Nr."), QStringLiteral("txtLaufNr"), {});
    // Keeps the ID of the picked customer out of sight. It has no tag and is not in bound_, so
    // filling and saving the form pass it by.
    kundenId_ = new QLineEdit(this);
    kundenId_->setObjectName(QStringLiteral("txtKundenID"));
    kundenId_->setVisible(false);
    address_ = new QLabel(this);
    address_->setObjectName(QStringLiteral("Label9"));
    identity->addWidget(address_, 2, 0, 1, 2);

    QGridLayout* measurement = frame("Messung", 0, 1);
    date_ = new DateInput(this);
    date_->setObjectName(QStringLiteral("DTPicker1"));
    date_->setAllowEmpty(false); // a measurement has its day
    date_->setProperty("tag", measurementTag("MDDat", "D"));
    bound_.append(date_);
    measurement->addWidget(new QLabel(QStringLiteral("Messdatum"), this), 0, 0);
    measurement->addWidget(date_, 0, 1);
    // The number counts within a day, so another day needs a new number. applyNumberRule itself
    // ignores the signal for a stored measurement.
    connect(date_, &DateInput::dateChanged, this, [this] { applyNumberRule(); });
    addBox(measurement, 1, 0, QStringLiteral("Messungsnummer"), QStringLiteral("txtMessNr"),
           measurementTag("Nr", "N"));
    // The first year must be appended before the second: leaveHeatingPeriod tells them apart by
    // their place in heizper_.
    heizper_.append(addBox(measurement, 2, 0, QStringLiteral("Heizperiode"), QStringLiteral("txtHeizper0"),
                           measurementTag("HeizP1", "N")));
    heizper_.append(addBox(measurement, 3, 0, QStringLiteral("/"), QStringLiteral("txtHeizper1"),
                           measurementTag("HeizP2", "N")));
    occasions_ = new QComboBox(this);
    occasions_->setObjectName(QStringLiteral("cmbMDAM"));
    occasions_->setProperty("tag", measurementTag("Mes", "N"));
    instruments_ = new QComboBox(this);
    instruments_->setObjectName(QStringLiteral("cmbMDMG"));
    instruments_->setProperty("tag", measurementTag("Gerät", "N"));
    bound_.append(occasions_);
    bound_.append(instruments_);
    measurement->addWidget(new QLabel(QStringLiteral("Anlass der Messung"), this), 4, 0);
    measurement->addWidget(occasions_, 4, 1);
    measurement->addWidget(new QLabel(QStringLiteral("Messgerät"), this), 5, 0);
    measurement->addWidget(instruments_, 5, 1);
    auto* changedData = new QCheckBox(QStringLiteral("Änderung der Anlagedaten J/N"), this);
    changedData->setObjectName(QStringLiteral("chkAend"));
    changedData->setProperty("tag", measurementTag("Aend", "B"));
    bound_.append(changedData);
    measurement->addWidget(changedData, 6, 0, 1, 2);

    QGridLayout* values = frame("IST-Werte", 1, 0, 2);
    int index = 0;
    for (const MeasuredValueBox& value : measuredValueBoxes()) {
        // Seven boxes stand below each other, and each block takes two grid columns for caption
        // and box. Index 9 (NOx) gives row 9 % 7 = 2 and column 9 / 7 * 2 = 2, so its caption is
        // in column 2 and its box in column 3.
        QLineEdit* box = addBox(values, index % 7, (index / 7) * 2, QString::fromUtf8(value.label),
                                QStringLiteral("txtMessIst") + QString::number(index),
                                measurementTag(value.column, value.type));
        // a save without leaving the field keeps to its limits as well
        if (const FlueGas::FieldLimit* limit = FlueGas::GrenzeVon(QString::fromLatin1(value.column)))
            Globales::SetFieldRange(box, 0.0, limit->max);
        ++index;
    }
    auto* toMg = new QPushButton(QStringLiteral("berechnen"), this);
    toMg->setObjectName(QStringLiteral("cmdPpmZuMg"));
    auto* toPpm = new QPushButton(QStringLiteral("berechnen"), this);
    toPpm->setObjectName(QStringLiteral("cmdMgZuPpm"));
    connect(toMg, &QPushButton::clicked, this, [this] { PpmZuMg(); });
    connect(toPpm, &QPushButton::clicked, this, [this] { MgZuPpm(); });
    values->addWidget(toMg, 4, 4); // beside "CO - Gehalt (ppm)"
    values->addWidget(toPpm, 6, 4);

    QGridLayout* result = frame("Messergebnis", 2, 0);
    ok_ = new QCheckBox(QStringLiteral("Entspricht den Bestimmungen"), this);
    ok_->setObjectName(QStringLiteral("chkOK"));
    ok_->setProperty("tag", measurementTag("OK", "B"));
    oil_ = new QCheckBox(QStringLiteral("Ölhaltigkeit Rauchgase"), this);
    oil_->setObjectName(QStringLiteral("chkOEL"));
    oil_->setProperty("tag", measurementTag("OEL", "B"));
    pruefung_ = new QCheckBox(QStringLiteral("Prüfung nach ÖNORM M7510"), this);
    pruefung_->setObjectName(QStringLiteral("chkPrf"));
    pruefung_->setProperty("tag", measurementTag("Prf", "B"));
    pruefung_->installEventFilter(this);
    bound_.append(ok_);
    bound_.append(oil_);
    bound_.append(pruefung_);
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("imgCritical"));
    warning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    warning_->setVisible(false);
    result->addWidget(ok_, 0, 0);
    result->addWidget(oil_, 1, 0);
    result->addWidget(pruefung_, 2, 0);
    result->addWidget(warning_, 0, 1, 3, 1);
    // Runs during loading too, but only when the tick really changes. Code that fills the form
    // therefore sets the warning itself as well, for the case that the box keeps its state.
    connect(ok_, &QCheckBox::toggled, this, [this](bool on) { warning_->setVisible(!on); });
    // While a record is being loaded the tick comes from the data, and assessing then would
    // replace the stored result with a calculated one.
    connect(oil_, &QCheckBox::toggled, this, [this] {
        if (!loading_)
            assess();
    });

    QGridLayout* remedy = frame("Behebung", 2, 1);
    deadline_ = new DateInput(this); // empty: no deadline
    deadline_->setObjectName(QStringLiteral("DTPicker2"));
    deadline_->setProperty("tag", measurementTag("Frist", "D"));
    bound_.append(deadline_);
    remedy->addWidget(new QLabel(QStringLiteral("Frist der Behebung"), this), 0, 0);
    remedy->addWidget(deadline_, 0, 1);

    QGridLayout* remarks = frame("Bemerkung", 3, 0, 2);
    // The numbers in the object names do not match those of the columns: the upper line, Text6,
    // belongs to Text1 and the lower one, Text5, to Text2.
    for (const auto& [name, column] : {std::pair{"Text6", "Text1"}, {"Text5", "Text2"}}) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QString::fromLatin1(name));
        line->setProperty("tag", measurementTag(column, "A"));
        bound_.append(line);
        remarks->addWidget(line, remarks->rowCount(), 0);
    }
}

// Finds a bound control by the column in its tag, ignoring case, and returns null when no control
// has that column.
QWidget* frmKDMD::Field(const QString& column) const {
    for (QWidget* control : bound_)
        if (measurementColumnOf(control).compare(column, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

// Also null when the column belongs to a control that is not a line edit, such as a date or a
// check box.
QLineEdit* frmKDMD::box(const QString& column) const {
    return qobject_cast<QLineEdit*>(Field(column));
}

// A missing box, an empty text and an unreadable text all count as 0. Where empty must differ from
// 0, assess reads the box itself.
double frmKDMD::number(const QString& column) const {
    const QLineEdit* edit = box(column);
    return edit ? Globales::ReadNumberText(edit->text()).value_or(0.0) : 0.0;
}

// --- Opening --------------------------------------------------------------------

// Both empty tables are named in one message.
bool frmKDMD::fillLists() {
    QStringList empty;
    // Fills one list through its table object and detaches the list again, since the table object
    // lives only until the end of fillLists. A filled list starts on its first entry; an empty one
    // adds its text to the message and makes fillLists fail.
    const auto fill = [&empty](InstallationLookup& table, QComboBox* list, const char* name) {
        list->clear();
        table.SetContainer(list);
        table.FillContainer();
        table.SetContainer(nullptr);
        if (list->count() == 0)
            empty << measurementEmptyListText(name);
        else
            list->setCurrentIndex(0);
    };
    clsMDAM occasionTable;
    fill(occasionTable, occasions_, "der Messanlässe (KDAnlass)");
    clsMDMG instrumentTable;
    fill(instrumentTable, instruments_, "der Messgeräte (KDMessgeraete)");
    if (empty.isEmpty())
        return true;
    Globales::ShowGermanMessage(empty.join(QStringLiteral("\r\n")) +
                                    QStringLiteral("\r\nDieses Fenster wird jetzt geschlossen!"),
                                MsgStyle::Critical, QString());
    return false;
}

QVariant frmKDMD::installationValue(const QString& column) const {
    // An installation object standing on the same installation takes precedence over the row read
    // by readFuelConstants. If it stands on another one, its values would belong to the wrong
    // boiler, so the row is used. The keys of that row are in upper case.
    if (kdObject_ && kdObject_->ID() == base_->KeID())
        return kdObject_->FeldByName(column);
    return installation_.value(column.toUpper());
}

// The installation's row with its customer, read once: caption, address and
// targets when no installation object stands on it.
void frmKDMD::readFuelConstants() {
    // Cleared first, so that a failed query or a missing row leaves no values of an earlier
    // installation behind.
    installation_.clear();
    try {
        clsDatabase db;
        RecordsetPtr row = db.GetConnection().Execute(
            QStringLiteral(
                "SELECT DS.KNR, DS.NAME1, DS.NAME2, DS.Vorname, DS.STR, DS.PLZ, DS.ORT, "
                "KDKesseldaten.KeNr, KDKesseldaten.HAR, KDKesseldaten.RZ, KDKesseldaten.CO2, "
                "KDKesseldaten.AV FROM DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID "
                "WHERE KDKesseldaten.ID = ") +
            QString::number(base_->KeID()) + QLatin1Char(' '));
        if (!row->Eof()) {
            const QStringList names = row->FieldNames();
            // The names are stored in upper case, because installationValue and
            // showCustomerFromInstallation look them up that way whatever spelling the database
            // returns.
            for (int i = 0; i < names.size(); ++i)
                installation_.insert(names.at(i).toUpper(), row->Value(i));
        }
    } catch (const AppError& error) {
        // The error is only reported and loading goes on; values that could not be read are then
        // simply absent.
        clsErrHandler::Report(error);
    }
    clsKDHA fuels;
    // Has to follow the query, since the fuel key HAR may come from the row just read. The
    // constants are kept in fuel_ for Luftmessung.
    fuel_ = fuels.Konstanten(installationValue(QStringLiteral("HAR")));
}

// Prepares the window for a new or a stored measurement. It returns false without a base_ or when
// one of the two lists is empty, and the window is then not ready for use.
bool frmKDMD::Load() {
    if (!base_)
        return false;
    Globales::RestoreWindowPos(this);
    customers_ = std::make_unique<clsDS>();
    if (!fillLists())
        return false;
    // From here until the fields are complete, neither the field checks nor the assessment by the
    // oil tick may run.
    loading_ = true;
    readFuelConstants();
    // base_ must know the controls before FillNeu or fillFromBase can write to them.
    base_->FormControls(bound_);
    if (neu_) {
        base_->FillNeu();
        date_->setDate(Clock::today());
        applyNumberRule(); // also when today was shown already
        // Without a boiler number in the record there is no customer to take from it, so the
        // installation's own row supplies number, name and address.
        if (base_->FeldByName(QStringLiteral("KeNr")).toString().isEmpty())
            showCustomerFromInstallation();
        else
            showCustomerFromRecord();
        customerNumber_->setReadOnly(true);
        laufNr_->setReadOnly(true);
        warning_->setVisible(!ok_->isChecked());
    } else {
        customerNumber_->setReadOnly(true);
        laufNr_->setReadOnly(true);
        picker_->setEnabled(false);
        fillFromBase();
        showCustomerFromRecord();
    }
    // With fewer than two measurements there is nothing to page to.
    if (base_->Count() < 2)
        setPaging(false);
    loading_ = false;
    // Comes last, so that the values filled in by the program count as the unchanged state and not
    // as edits by the user.
    rememberShownValues();
    return true;
}

void frmKDMD::rememberShownValues() {
    unsaved_.Remember();
}

bool frmKDMD::Edited() const {
    return base_ && unsaved_.Changed();
}

// Shows the current record of base_. The previous state of loading_ is restored instead of plain
// false, because Load calls this in the middle of its own loading phase while Speichern calls it
// outside one.
void frmKDMD::fillFromBase() {
    const bool wasLoading = loading_;
    loading_ = true;
    deadline_->setDate(QDate()); // an empty deadline never shows the previous one
    base_->FillForm();
    warning_->setVisible(!ok_->isChecked());
    loading_ = wasLoading;
}

void frmKDMD::setPaging(bool enabled) {
    for (const char* key : {"PGUP", "PGDN", "SHIFTPGUP", "SHIFTPGDN"})
        actions_.value(QString::fromLatin1(key))->setEnabled(enabled);
}

void frmKDMD::RefreshForm() {
    showCustomerFromRecord();
    customerNumber_->setReadOnly(true);
    laufNr_->setReadOnly(true);
}

void frmKDMD::showCustomerFromRecord() {
    QVariantMap row;
    // The same eight names are used as keys in showCustomerFromInstallation, since showCustomer
    // reads the row by exactly this spelling.
    for (const char* column : {"KNR", "NAME1", "NAME2", "Vorname", "STR", "PLZ", "ORT", "KeNr"})
        row.insert(QString::fromLatin1(column), base_->FeldByName(QString::fromLatin1(column)));
    showCustomer(row);
}

void frmKDMD::showCustomerFromInstallation() {
    QVariantMap row;
    for (const char* column : {"KNR", "NAME1", "NAME2", "Vorname", "STR", "PLZ", "ORT", "KeNr"})
        row.insert(QString::fromLatin1(column), installation_.value(QString::fromLatin1(column).toUpper()));
    showCustomer(row);
}

void frmKDMD::showCustomer(const QVariantMap& row) {
    laufNr_->setText(measurementText(row, "KeNr"));
    customerNumber_->setText(measurementText(row, "KNR"));
    address_->setText(measurementText(row, "NAME1") + QLatin1Char(' ') + measurementText(row, "Vorname") +
                      QStringLiteral("    ") + measurementText(row, "NAME2") + QLatin1Char('\n') +
                      measurementText(row, "STR") + QLatin1Char('\n') + measurementText(row, "PLZ") +
                      QStringLiteral("  ") + measurementText(row, "ORT"));
    setWindowTitle(QStringLiteral("Messdaten Detail von Kunde: ") + measurementText(row, "KNR") +
                   QLatin1Char(' ') + measurementText(row, "NAME1") + QStringLiteral(" Kessel: ") +
                   measurementText(row, "KeNr"));
}

// A new measurement is numbered after the highest number its installation
// has on the picked day.
void frmKDMD::applyNumberRule() {
    if (!neu_ || !base_)
        return;
    QLineEdit* numberBox = box(QStringLiteral("Nr"));
    const QDate day = date_->date();
    std::optional<qint64> highest;
    // Walks through the whole record set and does not return to the earlier position, so it may
    // run only while a new measurement is being entered.
    for (base_->MoveFirst(); !base_->Eof(); base_->MoveNext()) {
        const std::optional<QDateTime> stored =
            Globales::ReadDateTime(base_->FeldByName(QStringLiteral("MDDat")));
        const std::optional<double> nr = Globales::ReadNumber(base_->FeldByName(QStringLiteral("Nr")));
        // Rows without a readable date or number are passed over. Only the day counts, not the
        // time.
        if (stored && stored->date() == day && nr && (!highest || qint64(*nr) > *highest))
            highest = qint64(*nr);
    }
    // With the numbers 1, 2 and 5 on the day the new one is 6, as gaps are not filled; a day
    // without measurements starts at 1.
    numberBox->setText(QString::number(highest ? *highest + 1 : 1));
}

// --- Calculation and checks -------------------------------------------------------

FlueGas::Targets frmKDMD::targets() const {
    // The order is soot number, CO2, flue gas loss. A target that cannot be read as a number stays
    // empty instead of becoming 0.
    return {Globales::ReadNumber(installationValue(QStringLiteral("RZ"))),
            Globales::ReadNumber(installationValue(QStringLiteral("CO2"))),
            Globales::ReadNumber(installationValue(QStringLiteral("AV")))};
}

// Calculates the flue gas loss from the flue gas temperature, the combustion temperature and the
// CO2 content, writes it to its box and returns it. The constants of the fuel come from
// readFuelConstants.
double frmKDMD::Luftmessung() {
    const double co2 = number(QStringLiteral("MCO2"));
    const double loss =
        FlueGas::Abgasverlust(fuel_, number(QStringLiteral("MAT")), number(QStringLiteral("Mvt")), co2);
    // The excess air figure is written only when it can be calculated; otherwise the box keeps its
    // text.
    if (const std::optional<double> lambda = FlueGas::Luftueberschuss(targets().co2, co2, fuel_.co2max))
        box(QStringLiteral("Luft"))->setText(FlueGas::ZahlText(*lambda));
    box(QStringLiteral("Mav"))->setText(FlueGas::VerlustText(loss));
    return loss;
}

void frmKDMD::assess() {
    // Unlike number, this keeps an empty box apart from a measured 0: empty gives no value, while
    // a text that cannot be read gives 0.
    const auto present = [this](const char* column) -> std::optional<double> {
        const QString text = box(QString::fromLatin1(column))->text();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return Globales::ReadNumberText(text).value_or(0.0);
    };
    const FlueGas::Observation observed{oil_->isChecked(), present("RZ"), present("MCO2")};
    // The loss is passed as a function, so FlueGas decides whether it is needed. When it is
    // called, Luftmessung also fills the boxes for loss and excess air as a side effect.
    ok_->setChecked(FlueGas::EntsprichtBestimmungen(observed, targets(), [this] { return Luftmessung(); }));
    warning_->setVisible(!ok_->isChecked());
}

void frmKDMD::PpmZuMg() {
    // A text that cannot be converted gives no result, and the other box then keeps its value.
    // MgZuPpm works the same way in the other direction.
    if (const std::optional<QString> mg = FlueGas::PpmZuMg(box(QStringLiteral("CO"))->text()))
        box(QStringLiteral("CO_mg"))->setText(*mg);
}

void frmKDMD::MgZuPpm() {
    if (const std::optional<QString> ppm = FlueGas::MgZuPpm(box(QStringLiteral("CO_mg"))->text()))
        box(QStringLiteral("CO"))->setText(*ppm);
}

// Returns true when the focus must stay because the entry is not a valid whole number. An empty
// year may be left and does not touch the other one.
bool frmKDMD::leaveHeatingPeriod(QLineEdit* edit) {
    LineEditBox checked(*edit);
    if (Globales::ValidateIntegerField(
            checked, {.allowEmpty = true, .min = {}, .max = {}, .pattern = QStringLiteral("0")}))
        return true;
    const std::optional<double> year = Globales::ReadNumberText(edit->text());
    if (!year)
        return false;
    // The two years follow each other: 2023 in the first box sets the second to 2024, and 2024 in
    // the second sets the first to 2023. An existing entry in the other box is overwritten.
    const bool first = edit == heizper_.at(0);
    heizper_.at(first ? 1 : 0)->setText(QString::number(qint64(*year) + (first ? 1 : -1)));
    return false;
}

// The tick is allowed only when the fuel constants make the test possible. Otherwise it is taken
// back after the message, and true keeps the focus on the box.
bool frmKDMD::leavePruefung() {
    if (!pruefung_->isChecked())
        return false;
    clsKDHA fuels;
    if (FlueGas::OenormPruefungMoeglich(fuels.AlleKonstanten()))
        return false;
    Globales::ShowGermanMessage(
        QStringLiteral("Sie müssen erst die SOLL-Werte in der Datei KDBrennstoffarten "
                       "eintragen, damit eine Prüfung nach ÖNORM M7510 möglich ist !"),
        MsgStyle::Critical, QString());
    pruefung_->setChecked(false);
    return true;
}

// Checks the field being left; true means that the focus has to return to it. Text boxes that are
// read-only, and those for customer and running number, are never checked.
bool frmKDMD::LeaveField(QWidget* control) {
    if (control == pruefung_)
        return leavePruefung();
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit || edit->isReadOnly() || edit == customerNumber_ || edit == laufNr_)
        return false;
    if (heizper_.contains(edit))
        return leaveHeatingPeriod(edit);
    const QString column = measurementColumnOf(edit);
    LineEditBox checked(*edit);
    if (column == QLatin1String("Nr"))
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = true, .min = {}, .max = {}, .pattern = QStringLiteral("0")});
    // A column without a limit has no check here and can be left with any text.
    const FlueGas::FieldLimit* limit = FlueGas::GrenzeVon(column);
    if (!limit)
        return false;
    if (FlueGas::PruefeMesswert(*limit, checked))
        return true;
    // Reached only after the limit check has passed, so a refused entry does not change the
    // result.
    if (column == QLatin1String("MCO2") || column == QLatin1String("CO") || column == QLatin1String("RZ"))
        assess();
    return false;
}

bool frmKDMD::eventFilter(QObject* watched, QEvent* event) {
    // validating_ stops a nested check: a message shown by LeaveField can itself move the focus
    // and bring a second FocusOut here before the first one is finished.
    if (event->type() != QEvent::FocusOut || loading_ || validating_)
        return QDialog::eventFilter(watched, event);
    // a message box or a pop-up taking the focus does not leave the field
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto* control = qobject_cast<QWidget*>(watched);
    validating_ = true;
    const bool keep = control && LeaveField(control);
    validating_ = false;
    // The focus is still on its way to the next control at this point, so it is fetched back once
    // the event loop runs again. With the control as context, the call is dropped if the control
    // is gone by then.
    if (keep)
        QTimer::singleShot(0, control, [control] { control->setFocus(); });
    return QDialog::eventFilter(watched, event);
}

// --- Customer picker ---------------------------------------------------------------

// Shows the picked customer; the measurement keeps its installation, only
// the report's file name follows the shown number.
void frmKDMD::CustomerPicked(const QString& knr) {
    // An empty number means nothing was picked, and a stored measurement keeps the customer it
    // has.
    if (knr.isEmpty() || !neu_ || !customers_)
        return;
    customerNumber_->setText(knr);
    // The customer alone is read, not the whole list moved to him.
    QString condition = QStringLiteral("DS.KNR = ") + Globales::SQLString(knr);
    // No match gives 0, and the method then ends before the title and address are changed.
    const long id = customers_->Selection(condition, QString()) ? customers_->KundeID() : 0;
    kundenId_->setText(QString::number(id));
    if (id == 0)
        return;
    setWindowTitle(QStringLiteral("Messdaten Detail von Kunde: ") + customers_->KNR() + QLatin1Char(' ') +
                   customers_->KundeName());
    address_->setText(customers_->KundeName() + QLatin1Char(' ') + customers_->KundeLandPLZOrt());
}

// --- Actions -------------------------------------------------------------------------

QDate frmKDMD::FristTag(const QDateTime& deadline) {
    // Turns a deadline with a time into a whole day: midnight, or less than a thousandth of a day
    // after it (86.4 seconds), stays on its date, and anything later moves to the next. So
    // 00:01:26 keeps the day, while 00:01:27 and 14:00 give the following one.
    const QTime time = deadline.time();
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return fraction < 0.001 ? deadline.date() : deadline.date().addDays(1);
}

// Creates or updates the record, depending on neu_, and reports the outcome. A failed creation
// leaves neu_ set, so the next attempt creates the record instead of updating one. Blaettern
// relies on the return value to stay where it is.
bool frmKDMD::Speichern() {
    if (!base_)
        return false;
    if (deadline_->date().isValid())
        deadline_->setDate(FristTag(deadline_->dateTime()));
    bool saved = false;
    if (neu_) {
        saved = base_->CreateFromForm();
        if (saved) {
            setPaging(true);
            // Must be cleared before the form is filled again, because a date change during
            // filling would otherwise start applyNumberRule, which renumbers the measurement and
            // moves the position in base_.
            neu_ = false;
            picker_->setEnabled(false);
            fillFromBase();
            showCustomerFromRecord();
        }
    } else {
        saved = base_->SaveFromForm();
    }
    if (!saved) {
        measurementSaveMessage("Speichern NICHT erfolgreich!", "Salvataggio NON riuscito!",
                               MsgStyle::Critical);
        return false;
    }
    // The saved values become the new unchanged state, so closing afterwards does not count them
    // as unsaved.
    rememberShownValues();
    measurementSaveMessage("Speichern erfolgreich!", "Salvataggio riuscito!", MsgStyle::Information);
    return true;
}

// Paging ends the entry of a new measurement: the window then edits the
// measurement it shows, and a save never stores it a second time.
bool frmKDMD::Blaettern(bool forward, bool saveFirst) {
    if (!base_)
        return false;
    // If the save fails, the window stays on this measurement and the entry is not lost by moving
    // on.
    if (saveFirst && !Speichern())
        return false;
    loading_ = true;
    deadline_->setDate(QDate());
    const bool moved = forward ? base_->Naechster() : base_->Vorheriger();
    warning_->setVisible(!ok_->isChecked());
    const QString ahead = forward ? QStringLiteral("PGDN") : QStringLiteral("PGUP");
    const QString aheadSaving = forward ? QStringLiteral("SHIFTPGDN") : QStringLiteral("SHIFTPGUP");
    // The buttons ahead are switched off only once a step has found no further measurement, not
    // already on reaching the last one.
    actions_.value(ahead)->setEnabled(moved);
    actions_.value(aheadSaving)->setEnabled(moved);
    if (moved) {
        neu_ = false;
        picker_->setEnabled(false);
        showCustomerFromRecord();
    }
    // The way back is opened after every step, which also revives the buttons an earlier step had
    // switched off at the other end.
    actions_.value(forward ? QStringLiteral("PGUP") : QStringLiteral("PGDN"))->setEnabled(true);
    actions_.value(forward ? QStringLiteral("SHIFTPGUP") : QStringLiteral("SHIFTPGDN"))->setEnabled(true);
    if (moved)
        rememberShownValues(); // at an end the fields keep what was typed
    loading_ = false;
    QCoreApplication::processEvents();
    return moved;
}

void frmKDMD::KesselAnzeigen() {
    if (!base_)
        return;
    // A separate object shows the boiler, so neither base_ nor kdObject_ is used for it.
    clsKD installations;
    installations.ShowDetailID(base_->KeID());
}

void frmKDMD::Drucken(ReportKind kind) {
    if (!base_)
        return;
    MeasurementReport report(*base_);
    // The report works on base_ and takes only the customer number from the window.
    report.Erstellen(kind == ReportKind::Pruefbuch ? MeasurementReport::Kind::Pruefbuch
                                                   : MeasurementReport::Kind::Brennstoff,
                     customerNumber_->text());
}

void frmKDMD::reject() {
    // With unsaved changes the window closes only if MayLeave agrees. QDialog::reject then leads
    // to done.
    if (unsaved_.MayLeave(Edited()))
        QDialog::reject();
}

void frmKDMD::done(int result) {
    Globales::SaveWindowPos(this);
    // The entry of a new measurement ends with the window; from here on a date change no longer
    // numbers anything.
    neu_ = false;
    // Takes the controls back from base_, which would otherwise go on pointing to the boxes of a
    // closed dialog. It must happen before QDialog::done, which may set off the deletion of the
    // window.
    if (base_)
        base_->FormControls({});
    QDialog::done(result);
}
