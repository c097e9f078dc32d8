/*
 * Builds and fills the dialog that edits one firing installation. The constructor lays out the
 * product part and six scrolling tabs; their builders bind fields to columns through Form(), and
 * the shared lists checked_, results_ and resultFrames_ are passed to the pages that need them.
 * Those lists then drive the check on leaving a box and the switch between the result frames, so
 * the pages must be built before the signals are connected and before load() runs. load() finally
 * presets a new row or shows the stored one through BaseObject().
 */
#include "findings/frmBefundeAnlage.h"

#include "core/base/Clock.h"
#include "core/db/Recordset.h"
#include "core/settings/clsFS.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/DateInput.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "findings/CataloguePick.h"
#include "findings/clsBefundAnlage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Zero and an empty box both lie within this range, while kBuildYear starts at 1800: 1799 is in
// range for a plain year but not for a building year.
const Globales::NumberRange kYear{.allowEmpty = true, .min = 0.0, .max = 9999.0, .pattern = QStringLiteral("0000")};
const Globales::NumberRange kBuildYear{
    .allowEmpty = true, .min = 1800.0, .max = 9999.0, .pattern = QStringLiteral("0000")};
const Globales::NumberRange kAmount{.allowEmpty = true,
                                   .min = 0.0,
                                   .max = 999999.0,
                                   .pattern = QStringLiteral("#,##0.00;-#,##0.00;0;0")};

// The notice date a new acceptance report starts with: the firm's setting,
// else today.
QDate noticeDate(clsDatabase& db) {
    // A missing setting, a value that cannot be read as a date and an invalid date all end at
    // today, so the caller gets a usable date in each case.
    const std::optional<Field> setting = clsFS(db).FeldByName(QStringLiteral("PruefOrgan_BescheidDatum"));
    if (setting) {
        const std::optional<QDateTime> moment = Globales::ReadDateTime(setting->Value);
        if (moment && moment->date().isValid())
            return moment->date();
    }
    return Clock::today();
}

} // namespace

frmBefundeAnlage::frmBefundeAnlage(clsBefundAnlage& base, bool neu)
    : FindingEditor(base, neu, QStringLiteral("frmBefundeAnlage"), QStringLiteral("Befund Anlage")) {
    // Lives until the constructor returns, so it spans the building of the fields as well as
    // load().
    const WindowLanguage::SpeakingFor speaking(this);
    // Category, fuel and outputs stay as they are: only the texts are copied.
    pick_ = new CataloguePick(QStringLiteral("KesaFeuHer"), QStringLiteral("KesaFeuDat"),
                              CataloguePick::DescriptionCopies(), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(Toolbar(), this));
    layout->addWidget(buildProduct());
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    using namespace BefundAnlagePages;
    // checked_ is also read further down to set up the leave check. A box added to it after that
    // point would not be watched, so the pages that receive it are built first.
    Globales::AddScrollingTab(tabs_, Object(Form(), this, checked_, [this] { BerechnenUeberpruefung(); }),
                              QStringLiteral("&Objektspezifisch"));
    Globales::AddScrollingTab(tabs_, Measurement(Form(), this, [this] { BerechnenMessung(); }),
                              QStringLiteral("&Messwerte"));
    Globales::AddScrollingTab(tabs_, Storage(Form(), this, checked_), QStringLiteral("&Lagerung"));
    Globales::AddScrollingTab(tabs_, Burner(Form(), this, checked_), QStringLiteral("&Brenner"));
    Globales::AddScrollingTab(tabs_, Boiler(Form(), this, checked_), QStringLiteral("&Kessel"));
    // The position in results_ must match the position in resultFrames_: the loop below passes the
    // index of a radio button straight to ShowResult(), which uses it as the index of a frame.
    Globales::AddScrollingTab(tabs_, Acceptance(Form(), this, results_, resultFrames_),
                              QStringLiteral("&Abnahmebefund"));
    layout->addWidget(tabs_, 1);
    // Has neither a grid nor a label because the customer's ID is not for typing; the box exists
    // so that the column is bound and presetNew() can write the ID into it.
    Form().Box(nullptr, 0, 0, QString(), QStringLiteral("IDKunde"), 'N', QStringLiteral("txtKundeID"));
    for (int result = 0; result < results_.size(); ++result)
        connect(results_[result], &QRadioButton::toggled, this, [this, result](bool on) {
            // Changing the choice toggles two buttons, the old one off and the new one on. Only
            // the one going on may switch the frame, otherwise the result would depend on the
            // order of the two signals.
            if (on)
                ShowResult(result);
        });
    // Years stay empty when nothing is typed; a new row shows no "0" there.
    leaveCheck_ = new LeaveCheck(this, [this](QLineEdit& box) { return CheckEntry(box); });
    // The sum is a new list, so appending the building year here leaves checked_ as it was;
    // CheckEntry() still needs the groups apart to pick the right range.
    QList<QLineEdit*> watched = checked_.years + checked_.decimals;
    watched.append(checked_.buildYear);
    for (QLineEdit* box : std::as_const(watched)) {
        leaveCheck_->watch(box);
        // The mark has to be set before load(), which fills a new row through FillNeu(). Amount
        // boxes do not get it.
        if (checked_.years.contains(box) || box == checked_.buildYear)
            box->setProperty("emptyWhenNew", true);
    }
    // The first opening shows the tabs whole; a stored place wins later.
    Globales::ResizeToUnscrolled(this);
    Globales::RestoreWindowPos(this);
    // Comes last because it needs the catalogue pick, the combo box, the radio buttons with their
    // connections and the result frames.
    load();
}

frmBefundeAnlage::~frmBefundeAnlage() = default;

QWidget* frmBefundeAnlage::buildProduct() {
    auto* frame = new QWidget(this);
    auto* grid = new QGridLayout(frame);
    AddProductPick(grid, 5);
    // Three fields to a row, so that the tabs keep their room.
    for (int line = 1; line <= 6; ++line) {
        const QString n = QString::number(line);
        Form().Box(grid, 2 + (line - 1) / 3, (line - 1) % 3 * 2, QStringLiteral("Bezeichnung &") + n,
                   QStringLiteral("Bezeichnung") + n, 'A', QStringLiteral("txtBezeichnung") + n);
    }
    Form().Box(grid, 4, 0, QStringLiteral("&Kategorie"), QStringLiteral("Kategorie"), 'A',
               QStringLiteral("txtKategorie"));
    Form().Box(grid, 4, 2, QStringLiteral("&Brennstoff Bezeichnung"), QStringLiteral("BrennstoffBezeichnung"), 'A',
               QStringLiteral("txtBrennstoff"));
    Form().Box(grid, 4, 4, QStringLiteral("&Aufstellungsort"), QStringLiteral("AufstellungsOrt"), 'A',
               QStringLiteral("Text9"));
    // Appending the two nominal outputs to checked_.decimals is what puts them under the leave
    // check with the range kAmount.
    checked_.decimals.append(Form().Box(grid, 5, 0, QStringLiteral("&Nennwärmeleistung VL"),
                                        QStringLiteral("NennwaermeleistungVL"), 'N',
                                        QStringLiteral("txtNennwaermeleistungVL")));
    checked_.decimals.append(Form().Box(grid, 5, 2, QStringLiteral("&Nennwärmeleistung TL"),
                                        QStringLiteral("NennwaermeleistungTL"), 'N',
                                        QStringLiteral("txtNennwaermeleistungTL")));
    Form().Box(grid, 5, 4, QStringLiteral("Wärmeleistung Brennstoff"), QStringLiteral("BrennstoffWaermeLeistung"), 'N',
               QStringLiteral("Text6"));
    Form().EditList(grid, 6, 0, QStringLiteral("&Gebäude"), QStringLiteral("AufstellungsGebaeude"),
                    QStringLiteral("Combo1"), {});
    Form().EditList(grid, 6, 2, QStringLiteral("Gescho&ss"), QStringLiteral("AufstellungsGeschoss"),
                    QStringLiteral("Combo2"), {});
    Form().Box(grid, 6, 4, QStringLiteral("&Anlagenummer"), QStringLiteral("AnlageNummer"), 'N',
               QStringLiteral("txtAnlagenummer"));
    befundart_ = new QComboBox(this);
    // Bound while still empty; load() adds the entries before a row is shown.
    Form().Bind(befundart_, QStringLiteral("OEFG"), 'N', QStringLiteral("cmbOEFG"));
    auto* kindLabel = new QLabel(QStringLiteral("&Befundart"), this);
    kindLabel->setBuddy(befundart_);
    grid->addWidget(kindLabel, 7, 0);
    grid->addWidget(befundart_, 7, 1);
    QPlainTextEdit* memo = Form().Memo(QStringLiteral("Zusatzinformation1"), QStringLiteral("txtAnmerkung"));
    memo->setMaximumHeight(memo->fontMetrics().height() * 3);
    auto* remarkLabel = new QLabel(QStringLiteral("Anmerkung"), this);
    remarkLabel->setBuddy(memo);
    grid->addWidget(remarkLabel, 8, 0);
    grid->addWidget(memo, 8, 1, 1, 5);
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    return frame;
}

void frmBefundeAnlage::load() {
    // The codes follow the order of the names: "?" is 0, "Öl" 1, "Fest" 2 and "Gas" 3. They are
    // the item data, so reordering the names would change the code each one carries.
    int code = 0;
    for (const char* kind : {"?", "Öl", "Fest", "Gas"})
        befundart_->addItem(QString::fromUtf8(kind), code++);
    befundart_->setCurrentIndex(0);
    // Starts with all result frames hidden. One appears when a radio button is switched on during
    // filling or later by the user; if none is on, none is shown.
    ShowResult(-1);
    setLoading(true);
    FindingList& base = BaseObject();
    AttachPick(*pick_);
    if (Neu())
        presetNew();
    else
        base.FillForm();
    tabs_->setCurrentIndex(0);
    setLoading(false);
}

void frmBefundeAnlage::presetNew() {
    FindingList& base = BaseObject();
    // Runs before the presets below, so that they stand over whatever it puts into the fields.
    base.FillNeu();
    qobject_cast<QLineEdit*>(Field(QStringLiteral("IDKunde")))->setText(QString::number(base.KundeID()));
    // Switching this button on also fires its toggled connection, which shows frame 0.
    results_[0]->setChecked(true);
    const QDate notice = noticeDate(base.Database());
    for (const char* field : {"AbnahmeOOE_BescheidDatumKeine", "AbnahmeOOE_BescheidDatumGeringFuegige",
                              "AbnahmeOOE_BescheidDatumMassgeblich"})
        qobject_cast<DateInput*>(Field(QString::fromLatin1(field)))->setDate(notice);
    // These two dates start at today whatever the setting for the notice date says.
    for (const char* field : {"AbnahmeOOE_MaengelBehebungBis", "AbnahmeOOE_Datum"})
        qobject_cast<DateInput*>(Field(QString::fromLatin1(field)))->setDate(Clock::today());
}

void frmBefundeAnlage::ShowResult(int result) {
    // Visits all frames, so the former one is hidden in the same pass: result 1 shows frame 1 and
    // hides 0 and 2, while -1 equals no index and hides them all.
    for (int i = 0; i < resultFrames_.size(); ++i)
        resultFrames_[i]->setVisible(i == result);
}

bool frmBefundeAnlage::CheckEntry(QLineEdit& box) {
    LineEditBox checked(box);
    // The box is recognised by its address, not by its name. What is neither the building year nor
    // one of the years is checked as an amount, so a new kind of watched box needs its own branch
    // before the last return.
    if (&box == checked_.buildYear)
        return Globales::ValidateIntegerField(checked, kBuildYear);
    if (checked_.years.contains(&box))
        return Globales::ValidateIntegerField(checked, kYear);
    return Globales::ValidateDecimalField(checked, kAmount);
}

// Passed as a callback to the object page. The column names must match fields bound there with
// these widget types, since the casts are dereferenced without a test; the same holds for
// BerechnenMessung().
void frmBefundeAnlage::BerechnenUeberpruefung() {
    ComputeNextDate(*qobject_cast<DateInput*>(Field(QStringLiteral("DatumLetzteUeberpruefung"))),
                    *qobject_cast<QLineEdit*>(Field(QStringLiteral("IntervallUeberpruefung"))),
                    *qobject_cast<DateInput*>(Field(QStringLiteral("DatumNaechsteUeberpruefung"))));
}

void frmBefundeAnlage::BerechnenMessung() {
    ComputeNextDate(*qobject_cast<DateInput*>(Field(QStringLiteral("DatumLetzteMessung"))),
                    *qobject_cast<QLineEdit*>(Field(QStringLiteral("IntervallMessung"))),
                    *qobject_cast<DateInput*>(Field(QStringLiteral("DatumNaechsteMessung"))));
}

void frmBefundeAnlage::done(int result) {
    // Stopped before the base class closes the dialog, because a check that answers true would
    // keep the focus in its box.
    leaveCheck_->stop();
    FindingEditor::done(result);
}
