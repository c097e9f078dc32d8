/*
 * Prints the booking, tax advisor and totals journals from one selection and exports the booking
 * journal as text. Each command first checks the typed dates, then gathers the controls into a
 * JournalChoice, has it turned into an SQL condition and builds its query from that. Printing goes
 * through print, which can hand back the numbers of the lines it sent out; mark then flags those
 * in the database if the user asked for it. Control settings are loaded when the window is built
 * and saved when it closes.
 */
#include "dunning/frmJournalDruck.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/PeriodPresets.h"
#include "dunning/JournalExport.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "services/SqlValue.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kJournalHelpContext = 108;
const QString kSettings = QStringLiteral("Controls\\JournalDruck");
const QString kBookingJournal = QStringLiteral("Buchungsjournal");
const QString kTaxAdvisorJournal = QStringLiteral("Steuerberaterjournal");
const QString kTotalsJournal = QStringLiteral("Buchungs-Summen-Journal");
const QString kDataset = QStringLiteral("Journal");
constexpr int kNumber = 0x08000000;
constexpr int kText = 0x10000000;
// Marking goes in chunks: an IN list per statement stays short.
constexpr int kMarkChunk = 500;

// Both are left joins, so journal lines without a matching bank or customer still appear. The text
// ends in a space because the condition is appended straight to it.
const QString kFromBanksAndCustomers = QStringLiteral(
    "FROM (Journal LEFT JOIN Banken ON Journal.BankNr = Banken.BankID) LEFT JOIN DS ON Journal.KundenNr = DS.ID ");

// Used when no printer is installed. The opener is ignored here because print has already given it
// to the engine through SetQueryOpener. The preview state is asked for only after the run, so it
// is the state the run ended with.
frmJournalDruck::PrintOutcome printThroughEngine(clsLLDesign& design, PrintRequest& request,
                                                 const frmJournalDruck::RowOpener&) {
    const int result = design.DruckListe(request);
    return {result, design.Preview()};
}

// A single static shared by all windows. It starts empty, which print takes as the sign to use the
// engine.
frmJournalDruck::Printer& installedPrinter() {
    static frmJournalDruck::Printer printer;
    return printer;
}

// The condition must bring its own WHERE keyword or be empty, since it lands directly between the
// joins and ORDER BY. Journal.* delivers JournalZeile, which print reads to learn which lines to
// mark.
QString bookingJournalSql(const QString& where) {
    return QStringLiteral("SELECT DS.KNR, DS.Vorname, DS.NAME1, DS.UIDNummer, DS.Steuernummer, DS.Str, DS.PLZ, "
                          "DS.Ort, DS.RECHVorname, DS.RechName1, DS.RechName2, DS.RechStr, DS.RechOrt, DS.RPLZ, "
                          "Journal.*, Banken.BankKuerzel, Banken.BankText ") +
           kFromBanksAndCustomers + where +
           QStringLiteral(" ORDER BY Journal.JournalNummer, Journal.JournalArt, Journal.JournalZeile;");
}

// Sorted by Belegnummer alone, so the order of lines that share one is left to the database.
// Journal.* has to stay here too, because marking needs JournalZeile.
QString taxAdvisorSql(const QString& where) {
    return QStringLiteral(
               "SELECT DS.KNR, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.UIDNummer, DS.BLZ, DS.Steuernummer, "
               "DS.Str, DS.PLZ, DS.Ort, DS.RECHVorname, DS.RechName1, DS.RechName2, DS.RechStr, DS.RechOrt, "
               "DS.RPLZ, DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e, DS.Code2f, DS.Code2g, DS.Code2h, "
               "DS.Code2i, DS.Code2j, Journal.*, Banken.BankKuerzel, Banken.BankText ") +
           kFromBanksAndCustomers + where + QStringLiteral(" ORDER BY Journal.Belegnummer;");
}

// Amounts are rounded per line before they are summed, so the total agrees with the rounded lines:
// three times 0.004 gives 0.00, while rounding the sum 0.012 would give 0.01. Customers are not
// joined, so the condition must not name DS columns. A row stands for a whole group and has no
// JournalZeile.
QString totalsSql(const QString& where) {
    return QStringLiteral(
               "SELECT Journal.JournalNummer, Journal.JournalHerkunft, Journal.JournalArt, Journal.BankNr, "
               "Banken.BankText, Count(Journal.JournalZeile) AS AnzahlJournalZeile, Journal.BuchungsDatum, "
               "Sum(Round(Journal.NettoEUR, 2)) AS SummeNettoEUR, Sum(Round(Journal.BruttoEUR, 2)) AS "
               "SummeBruttoEUR, Sum(Round(Journal.MwStEUR, 2)) AS SummeMwStEUR FROM Journal LEFT JOIN Banken ON "
               "Journal.BankNr = Banken.BankID ") +
           where +
           QStringLiteral(" GROUP BY Journal.JournalNummer, Journal.JournalHerkunft, Journal.JournalArt, "
                          "Journal.BankNr, Banken.BankText, Journal.BuchungsDatum ORDER BY Journal.JournalNummer, "
                          "Journal.JournalHerkunft, Journal.JournalArt;");
}

// The three variables of the booking and totals journals.
void addRangeVariables(clsLLVariablen& variables, const JournalCondition& condition) {
    // If the query fails, the error is reported and both stay 0; the variables are added all the
    // same, so the form still finds all three names.
    qint64 maximum = 0;
    qint64 minimum = 0;
    try {
        clsDatabase db;
        // Reads from Journal alone, so a condition passed in here must not refer to bank or
        // customer columns.
        const RecordsetPtr range = db.GetConnection().Execute(
            QStringLiteral("SELECT Max(JournalZeile) AS MaximumZeile, Min(JournalZeile) AS MinimumZeile FROM "
                           "Journal ") +
            condition.where + QLatin1Char(';'));
        if (!range->Eof()) {
            maximum = range->Value(QStringLiteral("MaximumZeile")).toLongLong();
            minimum = range->Value(QStringLiteral("MinimumZeile")).toLongLong();
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    variables.Add(QStringLiteral("MaximumZeile"), maximum, kNumber, QString(), true, false,
                  QStringLiteral("MaxZeile"));
    variables.Add(QStringLiteral("MinimumZeile"), minimum, kNumber, QString(), true, false,
                  QStringLiteral("MinZeile"));
    variables.Add(QStringLiteral("Selektion"), condition.text, kText, QString(), true, false,
                  QStringLiteral("Selektion"));
}

} // namespace

// Hands back the previous printer so that a caller can reinstall it later. Passing an empty one
// returns to the engine.
frmJournalDruck::Printer frmJournalDruck::SetPrinter(Printer printer) {
    return std::exchange(installedPrinter(), std::move(printer));
}

frmJournalDruck::frmJournalDruck(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmJournalDruck"));
    setWindowTitle(LangText{"Buchungsjournal drucken", "stampa registro contabilitá"}.text());
    buildControls();
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kJournalHelpContext);
    // The previous month until a stored period option says otherwise.
    if (const auto lastMonth = PeriodPresets::Of(PeriodPresets::LastMonth)) {
        dtpVonDatum->setDate(lastMonth->from);
        dtpAbDatum->setDate(lastMonth->from);
        dtpBisDatum->setDate(lastMonth->to);
    }
    // Has to follow buildControls, which attaches the tags that tell where the period options are
    // stored.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Applies the loaded period by hand, because toggled does not fire for a button that was
    // checked already. A preset's dates replace the previous month set above; an option without a
    // preset leaves them as they are.
    for (int option = 0; option < 7; ++option)
        if (optZeitraum[option]->isChecked())
            ZeitraumGewaehlt(option);
    designer_ = new DesignerChord(*this);
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
}

frmJournalDruck::~frmJournalDruck() = default;

void frmJournalDruck::buildControls() {
    auto* selection = new QGroupBox(QStringLiteral("Selektion"), this);
    auto* grid = new QGridLayout(selection);
    const char* const captions[] = {"&Alle bisher nicht gedruckten Journaleinträge",
                                    "Ab &Journalzeile",
                                    "&Von Journalzeile",
                                    "Ab &Buchungsdatum",
                                    "&Von Buchungsdatum",
                                    "&Von Rechnungs-Nr."};
    for (int i = 0; i < 6; ++i) {
        optSelektion[i] = new QRadioButton(QString::fromUtf8(captions[i]), selection);
        optSelektion[i]->setObjectName(QStringLiteral("optSelektion%1").arg(i));
    }
    // The six buttons share one parent, so Qt keeps one of them checked at a time. The period
    // buttons have another parent and form a group of their own.
    optSelektion[0]->setChecked(true);
    const auto lineBox = [&](const char* name) {
        auto* box = new QLineEdit(selection);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    const auto dateBox = [&](const char* name) {
        auto* box = new DateInput(Clock::today(), selection);
        box->setObjectName(QLatin1String(name));
        box->setAllowEmpty(false);
        return box;
    };
    txtAbJournalzeile = lineBox("txtAbJournalzeile");
    txtVonJournalzeile = lineBox("txtVonJournalzeile");
    txtBisJournalzeile = lineBox("txtBisJournalzeile");
    dtpAbDatum = dateBox("dtpAbDatum");
    dtpVonDatum = dateBox("dtpVonDatum");
    dtpBisDatum = dateBox("dtpBisDatum");
    txtRechNrVon = lineBox("txtRechNrVon");
    txtRechNrBis = lineBox("txtRechNrBis");
    dtpJahr = new TypedDateEdit(Clock::today(), selection);
    dtpJahr->setObjectName(QStringLiteral("dtpJahr"));
    // Only the year is shown and Choice takes only the year, so the day and month behind it do not
    // count.
    dtpJahr->setDisplayFormat(QStringLiteral("yyyy"));
    grid->addWidget(optSelektion[0], 0, 0, 1, 4);
    grid->addWidget(optSelektion[1], 1, 0);
    grid->addWidget(txtAbJournalzeile, 1, 1);
    grid->addWidget(optSelektion[2], 2, 0);
    grid->addWidget(txtVonJournalzeile, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis"), selection), 2, 2);
    grid->addWidget(txtBisJournalzeile, 2, 3);
    grid->addWidget(optSelektion[3], 3, 0);
    grid->addWidget(dtpAbDatum, 3, 1);
    grid->addWidget(optSelektion[4], 4, 0);
    grid->addWidget(dtpVonDatum, 4, 1);
    auto* copyDate = new QLabel(QStringLiteral("<a href=\"bis\">bis</a>"), selection);
    grid->addWidget(copyDate, 4, 2);
    grid->addWidget(dtpBisDatum, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("Nur für Steuerberater-Journal:"), selection), 5, 0, 1, 4);
    grid->addWidget(optSelektion[5], 6, 0);
    grid->addWidget(txtRechNrVon, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis"), selection), 6, 2);
    grid->addWidget(txtRechNrBis, 6, 3);
    grid->addWidget(new QLabel(QStringLiteral("für das Jahr"), selection), 7, 2);
    grid->addWidget(dtpJahr, 7, 3);
    // Works in one direction only: the end date becomes the start date, which gives a range of one
    // day.
    connect(copyDate, &QLabel::linkActivated, this, [this] { dtpBisDatum->setDate(dtpVonDatum->date()); });

    // Typing into a box chooses its option.
    const auto choose = [this](int option) { return [this, option] { optSelektion[option]->setChecked(true); }; };
    // textEdited fires for user input and not for setText, so filling a line box from code leaves
    // the chosen option alone. Either end of the line range picks option 2.
    connect(txtAbJournalzeile, &QLineEdit::textEdited, this, choose(1));
    connect(txtVonJournalzeile, &QLineEdit::textEdited, this, choose(2));
    connect(txtBisJournalzeile, &QLineEdit::textEdited, this, choose(2));
    connect(dtpAbDatum, &QLineEdit::editingFinished, this, choose(3));
    connect(dtpVonDatum, &QLineEdit::editingFinished, this, choose(4));
    connect(dtpBisDatum, &QLineEdit::editingFinished, this, choose(4));
    connect(txtRechNrVon, &QLineEdit::textEdited, this, choose(5));

    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* periodLayout = new QVBoxLayout(period);
    const char* const periods[] = {"Vor&letztes Jahr", "&Vorjahr",    "Voriges &Quartal",  "V&ormonat",
                                   "Eigener &Zeitraum ...", "&Aktuelles Jahr", "Vorvor&monat"};
    // The order of this list is the order on screen, while the index remains the option number for
    // the caption, the object name, the stored key and PeriodPresets. Option 6, "Vorvormonat",
    // thus stands on top. Renumbering the options would turn a stored choice into a different
    // period.
    for (int option : {6, 0, 1, 2, 3, 4, 5}) {
        optZeitraum[option] = new QRadioButton(QString::fromUtf8(periods[option]), period);
        optZeitraum[option]->setObjectName(QStringLiteral("optZeitraum%1").arg(option));
        // For option 4 this gives "RG;Controls\JournalDruck;optZeitraum4_1;-1". The others get 0
        // as their fallback, so with nothing stored the own period is the one selected.
        optZeitraum[option]->setProperty(
            "tag", QStringLiteral("RG;%1;optZeitraum%2_1;%3").arg(kSettings).arg(option).arg(option == 4 ? -1 : 0));
        periodLayout->addWidget(optZeitraum[option]);
        // A change of option toggles two buttons, one off and one on; only the one going on may
        // set the dates.
        connect(optZeitraum[option], &QRadioButton::toggled, this, [this, option](bool on) {
            if (on)
                ZeitraumGewaehlt(option);
        });
    }
    // This already runs ZeitraumGewaehlt through the connection above, so the date fields have to
    // exist by now.
    optZeitraum[PeriodPresets::OwnPeriod]->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    chkAlsGedruckt = new QCheckBox(QStringLiteral("Als 'gedruckt' kennzeichnen."), options);
    chkAlsGedruckt->setObjectName(QStringLiteral("chkAlsGedruckt"));
    (new QVBoxLayout(options))->addWidget(chkAlsGedruckt);

    auto* columns = new QGridLayout;
    columns->addWidget(selection, 0, 0, 2, 1);
    columns->addWidget(period, 0, 1);
    columns->addWidget(options, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addLayout(columns);
    layout->addStretch(1);
}

QWidget* frmJournalDruck::buildToolbar() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("ESC", "Abbrechen", [this] { close(); }),
         KeyButton("F1", "Hilfe", [] { Globales::ShowHelpTopic(kJournalHelpContext); }),
         KeyButton("F4", "Journal drucken ", [this] { JournalDrucken(); }),
         KeyButton("F8", "Exportieren", [this] { JournalExportieren(); })});
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&Journal drucken"), this, [this] { JournalDrucken(); })
        ->setObjectName(QStringLiteral("JOURNAL"));
    menu->addAction(QStringLiteral("Steuerberater-Journal drucken"), this, [this] {
        SteuerberaterjournalDrucken();
    })->setObjectName(QStringLiteral("STEUER"));
    menu->addAction(QStringLiteral("&Buchungssummen drucken"), this, [this] {
        SummenjournalDrucken();
    })->setObjectName(QStringLiteral("SUMMEN"));
    // The button is looked up in buttons_, so the menu can be attached only after the toolbar
    // buttons were added. F4 itself prints the booking journal; the tax advisor and totals
    // journals are offered in the menu.
    Globales::SetButtonMenu(toolbar, button(QStringLiteral("F4")), menu);
    return toolbar;
}

bool frmJournalDruck::handleKey(QKeyEvent& key) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        // Closing goes through closeEvent, so ESC stores the settings as well.
        close();
        return true;
    case Qt::Key_F4:
        JournalDrucken();
        return true;
    case Qt::Key_F8:
        JournalExportieren();
        return true;
    default:
        return false;
    }
}

// Only the own period leaves the two range fields open for typing; any other option locks them. If
// PeriodPresets has no period for the option, the present dates stay. The field for the open-ended
// date selection, dtpAbDatum, is not touched.
void frmJournalDruck::ZeitraumGewaehlt(int option) {
    const bool own = option == PeriodPresets::OwnPeriod;
    dtpVonDatum->setEnabled(own);
    dtpBisDatum->setEnabled(own);
    if (const auto period = PeriodPresets::Of(option)) {
        dtpVonDatum->setDate(period->from);
        dtpBisDatum->setDate(period->to);
    }
}

// A typed text that is no date prints nothing.
bool frmJournalDruck::datesTyped() {
    // All three fields are checked, whichever option is chosen, and the first one rejected ends
    // the check. The commands call this before Choice reads the dates.
    for (DateInput* date : {dtpAbDatum, dtpVonDatum, dtpBisDatum})
        if (!date->acceptInput())
            return false;
    return true;
}

// A snapshot of the controls without any checks. Line and invoice numbers go along as typed text,
// and the values of options not chosen are filled in too, so a reader has to go by option.
JournalChoice frmJournalDruck::Choice() const {
    JournalChoice choice;
    for (int i = 0; i < 6; ++i)
        if (optSelektion[i]->isChecked())
            choice.option = i;
    choice.abJournalzeile = txtAbJournalzeile->text();
    choice.vonJournalzeile = txtVonJournalzeile->text();
    choice.bisJournalzeile = txtBisJournalzeile->text();
    choice.abDatum = dtpAbDatum->date();
    choice.vonDatum = dtpVonDatum->date();
    choice.bisDatum = dtpBisDatum->date();
    choice.rechNrVon = txtRechNrVon->text();
    choice.rechNrBis = txtRechNrBis->text();
    choice.jahr = dtpJahr->date().year();
    return choice;
}

// Returns the lines to be marked. The list is empty after a preview, a result other than 0, an
// error or a designer run, and when collectLines is false. Passing null for variables skips the
// range query and its three variables.
QList<qint64> frmJournalDruck::print(const QString& formKey, const QString& sql, const JournalCondition* variables,
                                     bool collectLines) {
    QList<qint64> printed;
    try {
        clsFormulare forms;
        clsLLVariablen items;
        if (variables)
            addRangeVariables(items, *variables);
        clsLLDesign design;
        design.SetPreview(forms.FormularVorschau(formKey));
        design.SetOptionenDialog(true);
        PrintRequest request{.project = forms.FormularName(formKey),
                             .sql = sql,
                             .dataset = kDataset,
                             .variables = &items,
                             .msDate = false,
                             .year = 2003};
        // The designer takes the place of the print. Disarming makes the next run print normally,
        // and the empty result ensures that nothing is marked.
        if (designer_->Armed()) {
            design.StartDesign(request);
            designer_->Disarm();
            return {};
        }
        // The lines to mark are read from the very rows the print gets, so
        // a line another workstation adds meanwhile stays unmarked.
        auto db = std::make_shared<clsDatabase>();
        // Filled by the opener through a reference, so it must outlive the print call. The
        // database is captured as a shared pointer instead and stays open as long as a copy of the
        // opener exists.
        QList<qint64> lines;
        const RowOpener open = [db, sql, collectLines, &lines](const QString& statement) {
            RecordsetPtr rows = db->GetConnection().Execute(statement);
            // The comparison singles out the main query; other statements sent through the opener
            // are executed without collecting anything.
            if (collectLines && statement == sql) {
                for (; !rows->Eof(); rows->MoveNext())
                    lines.append(rows->Value(QStringLiteral("JournalZeile")).toLongLong());
                // Collecting has moved the cursor past the last row, and without the way back the
                // print would find no data. An empty result has no first row to return to.
                if (!lines.isEmpty())
                    rows->MoveFirst();
            }
            return rows;
        };
        design.SetQueryOpener(open);
        const Printer& printer = installedPrinter();
        const PrintOutcome outcome =
            printer ? printer(design, request, open) : printThroughEngine(design, request, open);
        // Looking at a preview does not count as printing: a result of 0 with the preview on still
        // leaves the list empty, and the lines keep their mark as it was.
        if (outcome.result == 0 && !outcome.preview)
            printed = lines;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    return printed;
}

void frmJournalDruck::mark(const QList<qint64>& lines) {
    if (lines.isEmpty())
        return;
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        TransactionScope scope(connection);
        // One transaction spans all chunks and is committed after the last one. With 1200 lines
        // the updates cover 500, 500 and 200, as mid stops at the end of the list.
        for (qsizetype start = 0; start < lines.size(); start += kMarkChunk) {
            QStringList values;
            for (qint64 line : lines.mid(start, kMarkChunk))
                values.append(SqlValue::Whole(line));
            connection.Execute(QStringLiteral("UPDATE Journal SET JournalGedruckt = TRUE WHERE JournalZeile IN (") +
                               values.join(QLatin1Char(',')) + QStringLiteral(");"));
        }
        scope.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmJournalDruck::JournalDrucken() {
    if (!datesTyped())
        return;
    // Without a condition the command ends here and shows no message of its own.
    const std::optional<JournalCondition> condition = JournalSelection::BookingJournal(Choice());
    if (!condition)
        return;
    // Read once before printing, so the same answer decides both whether lines are collected and
    // whether they are marked.
    const bool marking = chkAlsGedruckt->isChecked();
    const QList<qint64> printed = print(kBookingJournal, bookingJournalSql(condition->where), &*condition, marking);
    if (marking)
        mark(printed);
}

void frmJournalDruck::SteuerberaterjournalDrucken() {
    if (!datesTyped())
        return;
    QString refusal;
    const std::optional<JournalCondition> condition = JournalSelection::TaxAdvisorJournal(Choice(), &refusal);
    if (!condition) {
        // Unlike for the booking journal, a declined choice can come with a text for the user; an
        // empty text ends the command silently.
        if (!refusal.isEmpty())
            Globales::ShowMessage(refusal, MsgStyle::Exclamation, QString());
        return;
    }
    const bool marking = chkAlsGedruckt->isChecked();
    const QList<qint64> printed = print(kTaxAdvisorJournal, taxAdvisorSql(condition->where), nullptr, marking);
    if (marking)
        mark(printed);
}

void frmJournalDruck::SummenjournalDrucken() {
    if (!datesTyped())
        return;
    // The form is looked up before anything is queried, so a missing one leads to a message and
    // not to a print attempt.
    if (!clsFormulare().Item(kTotalsJournal)) {
        Globales::ShowMessage(clsFormulare::NoFormText(kTotalsJournal), MsgStyle::Information, QString());
        return;
    }
    const JournalCondition condition = JournalSelection::TotalsJournal(Choice());
    // The result is dropped on purpose of the data: a grouped row stands for several journal
    // lines, so this journal marks nothing, even with chkAlsGedruckt checked.
    print(kTotalsJournal, totalsSql(condition.where), &condition, false);
}

void frmJournalDruck::JournalExportieren() {
    if (!datesTyped())
        return;
    // Uses the condition and query of the booking journal, so the export has the same rows in the
    // same order. The printed mark is neither set nor changed.
    const std::optional<JournalCondition> condition = JournalSelection::BookingJournal(Choice());
    if (!condition)
        return;
    const QString path = Interaction::current().saveFileName(LangText{"Exportdatei festlegen", nullptr}.text(),
                                                             JournalExport::ProposedPath(),
                                                             QStringLiteral("Text (*.txt)"));
    if (path.isEmpty())
        return;
    // Set only after the file dialog is done. The catch below does not return, so the cursor is
    // restored after an AppError as well.
    Globales::MouseBusy();
    try {
        clsDatabase db;
        JournalExport::Write(db.GetConnection(), bookingJournalSql(condition->where), path);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    Globales::MouseNormal();
}

// Saves while the controls still hold their values; the next window of this kind starts from them
// in its constructor.
void frmJournalDruck::closeEvent(QCloseEvent* event) {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
