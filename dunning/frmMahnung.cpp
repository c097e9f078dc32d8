/*
 * Selects reminder letters by customer, date, level, print state and criteria, then counts them or
 * sends them out. Auswahl turns the controls into a selection and SelektionSQL makes the condition
 * from it; F7 counts with that condition and F4 prints with it, so both work from the same choice.
 * LetterOutput does the printing and returns an outcome, from which tellWhatWasPrinted decides
 * whether and what to report. Errors are told where they occur, and the methods further up then
 * stay silent.
 */
#include "dunning/frmMahnung.h"

#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsOption.h"
#include "core/settings/frmOptions.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/RunReport.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "dunning/LetterOutput.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kLetterSection = QStringLiteral("Controls\\MahnungAusgeben");
const QString kLetterTitle = QStringLiteral("Ruvol 7100");
constexpr int kLetterHelpTopic = 184;
constexpr int kOptionsSlipPage = 5; // "Zahlschein" in the options dialog

// letterTag("Option1", "1") gives "RG;Controls\MahnungAusgeben;Option1;1". Key and fallback are
// read as Latin-1, so both should stay plain ASCII.
QString letterTag(const char* key, const char* fallback) {
    return QStringLiteral("RG;") + kLetterSection + QLatin1Char(';') + QString::fromLatin1(key) +
           QLatin1Char(';') + QString::fromLatin1(fallback);
}

} // namespace

frmMahnung::frmMahnung(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmMahnung"),
                        LangText{"Mahnungen ausgeben", "stampa sollecito"}.text(), kLetterHelpTopic, parent) {
    addToolbar({{"ESC", "Abbrechen", [this] { close(); }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"F4", "Drucken der ausgewählten Mahnungen", [this] { MahnungenDrucken(); }},
                {"F5", "Erweiterte Selektion", [this] { KriterienAuswaehlen(); }},
                {"F7", "Anzahl der Rechnungen anzeigen", [this] { AnzahlMahnungenAnzeigen(); }},
                {"F8", "Übersicht über Rechnungen", nullptr},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }},
                {"F12", "Einstellungen", [this] { Einstellungen(); }},
                {"ENTER", "Ausführen der Fakturenausgabe", nullptr}});
    // F8 and ENTER have no command here: their buttons are not offered.
    button(QStringLiteral("F8"))->setVisible(false);
    button(QStringLiteral("ENTER"))->setVisible(false);
    // Language 1 is the one in which this window shows its Italian texts; F12 is not offered
    // there.
    button(QStringLiteral("F12"))->setVisible(Globales::AktuelleSprache != 1);
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F7"), QStringLiteral("F11"),
                  QStringLiteral("F12")});
    Globales::RestoreWindowPos(this);
    buildControls();
    Globales::LocalizeControls(findChildren<QWidget*>());
    // Must follow buildControls, which sets the tags that say where each value is stored.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Done after loading, so a saved customer number stays and only a field that is empty or blank
    // gets its placeholder. Auswahl passes these words on like any typed number, so the code
    // behind the selection has to understand them.
    for (QLineEdit* box : {txtKNRVon, txtKNRBis})
        if (box->text().trimmed().isEmpty())
            box->setText(box == txtKNRVon ? QStringLiteral("[Erster]") : QStringLiteral("[Letzter]"));
    enableDesignerChord();
}

frmMahnung::~frmMahnung() = default;

// The widgets made here are named and tagged for the loading and saving helpers. The arrays
// chkMahnstufe and optAusgabe are filled by position, and other methods rely on those positions.
void frmMahnung::buildControls() {
    auto* selection = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* form = new QFormLayout(selection);
    form->addRow(QStringLiteral("&Kundennummer von"),
                 customerRangeRow(kLetterSection, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));
    dtDatumVon = new DateInput(QDate(1980, 1, 1), selection);
    dtDatumVon->setObjectName(QStringLiteral("dtDatumVon"));
    dtDatumVon->setAllowEmpty(false);
    dtDatumVon->setProperty("tag", letterTag("DatumVon", "01.01.1980"));
    form->addRow(QStringLiteral("Mahnungs&datum ab"), dtDatumVon);

    auto* levels = new QGroupBox(QStringLiteral("Mahnstufen"), this);
    auto* levelLayout = new QHBoxLayout(levels);
    const char* const levelCaptions[] = {"Mahnstufe &1 drucken", "Mahnstufe &2 drucken",
                                         "Mahnstufe &3 drucken"};
    // The keys do not follow the level numbers: index 0 is level 1 and is stored under "Option4",
    // index 2 is level 3 under "Option6". The keys "Option1" to "Option3" belong to the options
    // further down.
    const char* const levelKeys[] = {"Option4", "Option5", "Option6"};
    for (int i = 0; i < 3; ++i) {
        chkMahnstufe[i] = new QCheckBox(QString::fromUtf8(levelCaptions[i]), levels);
        chkMahnstufe[i]->setObjectName(QStringLiteral("chkMahnstufe%1").arg(i));
        chkMahnstufe[i]->setChecked(true);
        chkMahnstufe[i]->setProperty("tag", letterTag(levelKeys[i], "1"));
        levelLayout->addWidget(chkMahnstufe[i]);
    }

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionLayout = new QVBoxLayout(options);
    // Takes the member pointer by reference, so the new box is stored in the window itself. The
    // flag sets both the first tick and the fallback, which keeps them alike.
    const auto check = [&](QCheckBox*& box, const char* name, const char* caption, const char* key, bool on) {
        box = new QCheckBox(QString::fromUtf8(caption), options);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(on);
        box->setProperty("tag", letterTag(key, on ? "1" : "0"));
        optionLayout->addWidget(box);
    };
    check(chkUngedruckte, "chkUngedruckte", "Nur bisher &ungedruckte ausgeben", "Option1", true);
    check(chkMarkieren, "chkMarkieren", "Als gedruckt &markieren", "Option3", true);
    check(chkVorschau, "chkVorschau", "&Vorschau anzeigen (nur 1. ZS!)", "Option2", false);
    // What goes to the preview is never marked.
    connect(chkVorschau, &QCheckBox::toggled, this, [this](bool preview) {
        // Ending the preview ticks marking again, whatever it was before: with marking off,
        // switching the preview on and off leaves it on. While the preview is on, the box is also
        // locked, so it cannot be ticked by hand.
        chkMarkieren->setChecked(!preview);
        chkMarkieren->setEnabled(!preview);
    });

    auto* outputs = new QGroupBox(QStringLiteral("Ausgabe"), this);
    auto* outputLayout = new QVBoxLayout(outputs);
    // The position in these lists is the number output() returns and passes on as the kind of
    // letter, so captions and keys may only be reordered together with the kinds they stand for.
    const char* const outputCaptions[] = {"&Zahlschein", "&A4-Mahnung", "Zahlschein &für A4-Mahnung"};
    const char* const outputKeys[] = {"Zahlschein", "A4Rechnung", "ZahlscheinA4Rechnung"};
    for (int i = 0; i < 3; ++i) {
        optAusgabe[i] = new QRadioButton(QString::fromUtf8(outputCaptions[i]), outputs);
        optAusgabe[i]->setObjectName(QStringLiteral("optAusgabe%1").arg(i));
        // Radio buttons use "True" and "False" as fallback, while the check boxes use "1" and "0".
        optAusgabe[i]->setProperty("tag", letterTag(outputKeys[i], i == 0 ? "True" : "False"));
        outputLayout->addWidget(optAusgabe[i]);
    }
    // Buttons with the same parent exclude one another, so this gives the group a choice from the
    // start, and a saved one replaces it.
    optAusgabe[0]->setChecked(true);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* grid = new QGridLayout;
    grid->addWidget(selection, 0, 0);
    grid->addWidget(outputs, 0, 1);
    grid->addWidget(levels, 1, 0);
    grid->addWidget(options, 1, 1);
    mainLayout()->addLayout(grid);
    mainLayout()->addWidget(criteria, 1);
}

// Returns the position of the ticked button. If none is ticked, which loading saved values could
// bring about, the payment slip is taken.
int frmMahnung::output() const {
    for (int i = 0; i < 3; ++i)
        if (optAusgabe[i]->isChecked())
            return i;
    return ReminderLetters::PaymentSlip;
}

// Position 0 of levels stands for level 1: with levels 1 and 3 ticked it holds true, false, true.
// No check is made here, so callers have the date accepted first.
ReminderLetters::Selection frmMahnung::Auswahl() const {
    return {
        .knrVon = txtKNRVon->text(),
        .knrBis = txtKNRBis->text(),
        .datumVon = dtDatumVon->date(),
        .levels = {chkMahnstufe[0]->isChecked(), chkMahnstufe[1]->isChecked(), chkMahnstufe[2]->isChecked()},
        .onlyUnprinted = chkUngedruckte->isChecked(),
        .output = output(),
        .criteria = KriterienBedingungen()};
}

QString frmMahnung::SelektionSQL() const {
    return ReminderLetters::SelektionSQL(Auswahl());
}

// Tells no letters from no answer: 0 means nothing matches, -1 means the query failed. The error
// has then already been reported, and callers must not show -1 as a count. Only AppError is
// caught; other exceptions pass through.
long frmMahnung::AnzahlMahnungen() const {
    try {
        clsDatabase db;
        RecordsetPtr count = db.GetConnection().Execute(ReminderLetters::CountSql(SelektionSQL()));
        return count->Eof() ? 0 : long(count->Value(0).toLongLong());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

void frmMahnung::AnzahlMahnungenAnzeigen() {
    // A typed text that is no date counts nothing.
    if (!dtDatumVon->acceptInput())
        return;
    const long count = AnzahlMahnungen();
    // The failure was reported by AnzahlMahnungen, so a second message is left out.
    if (count < 0)
        return;
    const QString text =
        Globales::AktuelleSprache == 1
            ? QStringLiteral("Dall' criteri da lei scelti risultano %1 solleciti.").arg(count)
            : QStringLiteral("Die von Ihnen gewählten Kriterien ergeben %1 Mahnungen.").arg(count);
    Globales::ShowMessage(text, MsgStyle::Information, kLetterTitle);
}

void frmMahnung::MahnungenDrucken() {
    if (!dtDatumVon->acceptInput())
        return;
    // Read once, so the kind of letter and the form key made from it belong together.
    const int kind = output();
    const bool design = designer()->Armed();
    const LetterOutput::Outcome outcome =
        LetterOutput::Print({.output = kind,
                             .formKey = ReminderLetters::FormKey(kind, clsOption()),
                             .where = SelektionSQL(),
                             .preview = chkVorschau->isChecked(),
                             .designer = design,
                             .marking = chkMarkieren->isChecked(),
                             .whyEmpty = [selection = Auswahl()](Connection& connection) {
                                 // The selection is copied when the job is built, so a reason
                                 // asked for later describes the letters that were looked for, not
                                 // what the controls show by then. The connection is supplied by
                                 // the caller of the lambda.
                                 return ReminderLetters::WhyEmpty(connection, selection);
                             }});
    // Opening the designer uses up the chord, so the next F4 prints normally. Nothing was printed
    // in this case, hence no report.
    if (outcome.designerOpened) {
        designer()->Disarm();
        return;
    }
    tellWhatWasPrinted(outcome);
}

// A failure after some letters still gets a report: with failed set and four letters out, the four
// are counted. Only a refusal, or a failure with none, ends here.
void frmMahnung::tellWhatWasPrinted(const LetterOutput::Outcome& outcome) {
    // A refusal or a failure without a letter was told where it happened.
    if (outcome.refused || (outcome.failed && outcome.letters == 0))
        return;
    RunReport report({"Mahnungen ausgeben", "Stampa solleciti"});
    if (outcome.letters == 0) {
        QString reason = LangText{"Die gewählten Kriterien ergeben keine Mahnungen.",
                                  "I criteri scelti non danno alcun sollecito."}
                             .text();
        // The selection's own explanation, when there is one, follows on a new line below the
        // general sentence.
        if (!outcome.emptyReason.isEmpty())
            reason += QStringLiteral("\r\n") + outcome.emptyReason;
        report.NothingToDo(reason);
    } else {
        report.Count({"Mahnungen ausgegeben", "Solleciti emessi"}, outcome.letters);
        // Counted from the letters actually marked, not from the tick in the window, so it can
        // differ from the number above.
        report.Count({"Als gedruckt markiert", "Segnati come stampati"}, outcome.marked.size());
    }
    report.Show(QString(), QStringLiteral("Ruvol 7100"));
}

void frmMahnung::KriterienAuswaehlen() {
    Kriterien();
}

// Takes its entries from ColText(), so the list shows the criteria as they stand there at the time
// of the call.
void frmMahnung::KriterienlisteFuellen() {
    Globales::FillListFromTextItems(lstKrit, ColText());
}

void frmMahnung::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// Opens the options directly on the payment slip page. MahnungenDrucken creates its clsOption anew
// for each print, so no value is held in this window that would need refreshing afterwards.
void frmMahnung::Einstellungen() {
    frmOptions options(this);
    options.ShowPage(kOptionsSlipPage);
    Interaction::current().runModal(options);
}
