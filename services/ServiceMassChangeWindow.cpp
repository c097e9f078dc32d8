/*
 * Lets the user pick customers, service numbers and, for performed services, years, and starts one
 * of three mass changes on them. Each button handler reads the inputs at the moment of the click,
 * builds a new ServiceMassChange from selection() and reports the outcome in a message. Number
 * changes and month moves ask through askChange before they are kept, whereas pattern changes run
 * at once and show their progress. The input boxes are prepared so that their initial contents
 * change nothing.
 */
#include "services/ServiceMassChangeWindow.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/ProgressWithCancel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The messages of the mass changes exist in German only, their buttons too.
void information(const QString& text) {
    Globales::ShowGermanMessage(text, MsgStyle::Information, QString());
}

// Handed to ServiceMassChange as its confirmation; anything but Yes declines the change. For a
// month move the number shown is that of the month entries.
bool askChange(long count) {
    return Globales::AskYesNoGerman(QStringLiteral("Es werden ") + QString::number(count) +
                                    QStringLiteral(" Leistungen geändert. Wollen Sie das wirklich?")) ==
           MsgResult::Yes;
}

// The word is joined directly to the slash, so it has to name the kind of input that found
// nothing, such as Leistungsmonat.
QString nothingChanged(const char* what) {
    return QStringLiteral("Die von Ihnen gewählte(n) Kriterien/Kundenbereich/") + QString::fromUtf8(what) +
           QStringLiteral(" ergaben keine zu ändernden Leistungen.");
}

} // namespace

ServiceMassChangeWindow::ServiceMassChangeWindow(ServiceMassChange::Twin twin, const QString& name,
                                                 const QString& caption, QWidget* parent)
    : ServiceToolWindow(name, caption, 280, parent), twin_(twin) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
                {"ESC", "Abbrechen", [this] { close(); }, "Annulla"},
                {"F5", "Kriterien", [this] { Kriterien(); }, "Criteri"}});
    setPlainKeys({QStringLiteral("F5")});

    auto* criteria = new QGroupBox(LangText{"Kriterien", "Criteri"}.text(), this);
    auto* criteriaForm = new QFormLayout(criteria);
    criteriaForm->addRow(LangText{"Kundennummer von", "Numero cliente da"}.text(), customerRangeRow());
    // The initial limits cover all four-digit numbers and agree with the values selection() passes
    // along for the two boxes.
    txtLNRVon = serviceNumberBox("txtLNRVon", "0000");
    txtLNRBis = serviceNumberBox("txtLNRBis", "9999");
    auto* services = new QHBoxLayout;
    services->addWidget(txtLNRVon);
    services->addWidget(new QLabel(LangText{"bis", "a"}.text(), this));
    services->addWidget(txtLNRBis);
    criteriaForm->addRow(LangText{"Leistungsnummer von", "Numero prestazione da"}.text(), services);
    // The year boxes exist for performed services only; selection() tests the pointer, so it has
    // to stay null for planned ones.
    if (twin == ServiceMassChange::Twin::Performed) {
        // Only the year is shown and later read. Both boxes start with the current year, so the
        // change covers that single year unless the user widens it.
        const QDate january(Clock::today().year(), 1, 1);
        dtpDatumVon = new TypedDateEdit(january, this);
        dtpDatumBis = new TypedDateEdit(january, this);
        dtpDatumVon->setObjectName(QStringLiteral("dtpDatumVon"));
        dtpDatumBis->setObjectName(QStringLiteral("dtpDatumBis"));
        for (QDateEdit* year : {dtpDatumVon, dtpDatumBis})
            year->setDisplayFormat(QStringLiteral("yyyy"));
        auto* years = new QHBoxLayout;
        years->addWidget(dtpDatumVon);
        years->addWidget(new QLabel(LangText{"bis", "a"}.text(), this));
        years->addWidget(dtpDatumBis);
        criteriaForm->addRow(LangText{"Leistungsjahr von", "Anno prestazione da"}.text(), years);
    }
    criteriaForm->addRow(criteriaList());

    auto* number =
        new QGroupBox(LangText{"Leistungsnummer ändern", "Cambiare numero prestazione"}.text(), this);
    auto* numberForm = new QFormLayout(number);
    txtLNRAlt = new QLineEdit(this);
    txtLNRNeu = new QLineEdit(this);
    txtLNRAlt->setObjectName(QStringLiteral("txtLNRAlt"));
    txtLNRNeu->setObjectName(QStringLiteral("txtLNRNeu"));
    // Four characters is the length the lookup and the LIKE pattern are cut to. There is no
    // validator, because "?" must be allowed next to digits.
    for (QLineEdit* box : {txtLNRAlt, txtLNRNeu})
        box->setMaxLength(4);
    numberForm->addRow(LangText{"Alte Leistungsnummer", "Numero prestazione vecchio"}.text(), txtLNRAlt);
    numberForm->addRow(LangText{"Neue Leistungsnummer", "Numero prestazione nuovo"}.text(), txtLNRNeu);
    cmdLNRAendern =
        new QPushButton(LangText{"LNR-Änderung durchführen", "Eseguire cambio numero"}.text(), this);
    connect(cmdLNRAendern, &QPushButton::clicked, this, [this] { LNRAendern(); });
    numberForm->addRow(cmdLNRAendern);

    auto* moves = new QGroupBox(LangText{"Vorgaben verschieben", "Spostare codici"}.text(), this);
    auto* movesGrid = new QGridLayout(moves);
    // Six independent moves, each with a tick box, a source and a target month. The index links
    // the three arrays, and VorgabenVerschieben() works through them in the same order.
    for (int i = 0; i < 6; ++i) {
        chkMonat[i] = new QCheckBox(LangText{"Monat", "Mese"}.text(), this);
        chkMonat[i]->setObjectName(QStringLiteral("chkMonat_%1").arg(i));
        txtMonatVon[i] = monthBox(QStringLiteral("txtMonatVon_%1").arg(i));
        txtMonatNach[i] = monthBox(QStringLiteral("txtMonatNach_%1").arg(i));
        // The lambda needs the pointer of this row by value, since the loop variable is gone by
        // the time the user types.
        QCheckBox* tick = chkMonat[i];
        // textEdited reports typing only, not setText, so neither the initial "00" nor the later
        // zero padding ticks a row. Emptying the source box removes the tick again.
        connect(txtMonatVon[i], &QLineEdit::textEdited, this,
                [tick](const QString& text) { tick->setChecked(!text.isEmpty()); });
        movesGrid->addWidget(chkMonat[i], i, 0);
        movesGrid->addWidget(txtMonatVon[i], i, 1);
        movesGrid->addWidget(new QLabel(QStringLiteral("-->"), this), i, 2);
        movesGrid->addWidget(txtMonatNach[i], i, 3);
    }
    Command1 = new QPushButton(
        LangText{"Vorgaben-Verschiebung durchführen", "Eseguire spostamento codici"}.text(), this);
    connect(Command1, &QPushButton::clicked, this, [this] { VorgabenVerschieben(); });
    movesGrid->addWidget(Command1, 6, 0, 1, 4);

    auto* patterns = new QGroupBox(LangText{"Vorgaben ändern", "Cambiare codici"}.text(), this);
    auto* patternGrid = new QGridLayout(patterns);
    patternGrid->addWidget(
        new QLabel(LangText{"Zu ersetzendes Vorgabenmuster", "Modello di codici da sostituire"}.text(), this),
        1, 0);
    patternGrid->addWidget(
        new QLabel(LangText{"Neues Vorgabenmuster", "Nuovo modello di codici"}.text(), this), 2, 0);
    const QLocale language = RegionalLocale::ofFirmLanguage();
    for (int i = 0; i < 12; ++i) {
        // The month's initial in the firm's language (G for gennaio).
        const QString initial = language.standaloneMonthName(i + 1, QLocale::NarrowFormat).left(1).toUpper();
        // Column 0 holds the row labels, so month i + 1 stands in the column of the same number.
        patternGrid->addWidget(new QLabel(initial, this), 0, i + 1, Qt::AlignCenter);
        txtVorgabe[i] = patternBox(QStringLiteral("txtVorgabe_%1").arg(i));
        txtVorgabeNeu[i] = patternBox(QStringLiteral("txtVorgabeNeu_%1").arg(i));
        patternGrid->addWidget(txtVorgabe[i], 1, i + 1);
        patternGrid->addWidget(txtVorgabeNeu[i], 2, i + 1);
    }
    // Typing a character moves the focus to the next month, so a pattern can be entered in one go.
    // The loop ends at 11 because December has no successor. Clearing a box keeps the focus there,
    // as an empty box is a valid input of its own.
    for (QLineEdit* const* row : {txtVorgabe, txtVorgabeNeu})
        for (int i = 0; i < 11; ++i) {
            QLineEdit* next = row[i + 1];
            connect(row[i], &QLineEdit::textEdited, next, [next](const QString& text) {
                if (!text.isEmpty())
                    next->setFocus();
            });
        }
    // Used by the pattern change only and disabled until VorgabenAendern() runs.
    pbVorgaben = new QProgressBar(this);
    pbVorgaben->setEnabled(false);
    pbVorgaben->setValue(0);
    cmdVorgabenAendern =
        new QPushButton(LangText{"Vorgaben-Änderung durchführen", "Eseguire cambio codici"}.text(), this);
    connect(cmdVorgabenAendern, &QPushButton::clicked, this, [this] { VorgabenAendern(); });
    // Thirteen columns are the label and the twelve months.
    patternGrid->addWidget(pbVorgaben, 3, 0, 1, 13);
    patternGrid->addWidget(cmdVorgabenAendern, 4, 0, 1, 13);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(criteria);
    left->addWidget(number);
    auto* right = new QVBoxLayout;
    right->addWidget(moves);
    columns->addLayout(left);
    columns->addLayout(right);
    mainLayout()->addLayout(columns);
    mainLayout()->addWidget(patterns);
    Globales::RestoreWindowPos(this);
}

// The validator admits 0 so that the initial "00" is valid, but VorgabenVerschieben() refuses it
// for a ticked row.
QLineEdit* ServiceMassChangeWindow::monthBox(const QString& name) {
    auto* box = new QLineEdit(QStringLiteral("00"), this);
    box->setObjectName(name);
    box->setMaxLength(2);
    box->setValidator(new QIntValidator(0, 12, box));
    // Pads the entry to two digits, 3 becoming "03".
    connect(box, &QLineEdit::editingFinished, box, [box] {
        const int month = box->text().toInt();
        box->setText(box->text().isEmpty() ? QString() : QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    });
    return box;
}

// The initial "?" is neutral in both rows: in the search pattern it matches any character, in the
// target pattern it leaves the month as it is.
QLineEdit* ServiceMassChangeWindow::patternBox(const QString& name) {
    auto* box = new QLineEdit(QStringLiteral("?"), this);
    box->setObjectName(name);
    box->setMaxLength(1);
    box->setMaximumWidth(28);
    return box;
}

// An empty box must become a blank, or the following months would move up one position. The
// parameter is a reference to an array of exactly twelve boxes, so the result has twelve
// characters, which ChangePattern() relies on when it reads the target by position.
QString ServiceMassChangeWindow::patternOf(QLineEdit* const (&boxes)[12]) {
    QString pattern;
    for (QLineEdit* box : boxes)
        pattern += box->text().isEmpty() ? QStringLiteral(" ") : box->text().left(1);
    return pattern;
}

ServiceMassChange::Selection ServiceMassChangeWindow::selection() {
    ServiceMassChange::Selection s;
    s.knrFrom = txtKNRVon->text();
    s.knrTo = txtKNRBis->text();
    s.criteria = KriterienBedingungen();
    s.serviceFrom = ServiceNumberOf(txtLNRVon, 0);
    s.serviceTo = ServiceNumberOf(txtLNRBis, 9999);
    // For planned services the years stay 0, which does no harm because their statements contain
    // no year condition.
    if (dtpDatumVon) {
        s.yearFrom = dtpDatumVon->date().year();
        s.yearTo = dtpDatumBis->date().year();
    }
    return s;
}

// Returns the number of changed lines, 0 for an unknown number.
long ServiceMassChangeWindow::LNRAendern() {
    ServiceMassChange change(twin_, selection());
    ProgressWithCancel progress(this, QStringLiteral("Leistungsnummern werden geändert ..."));
    // The lambda refers to the local progress object, which must outlive the call; the value of
    // step() decides whether the change goes on.
    const auto result = change.ChangeServiceNumber(
        txtLNRAlt->text(), txtLNRNeu->text(), askChange,
        [&progress](int done, int total) { return progress.step(done, total); });
    // The message names the number actually looked up, not the typed one: for "3?" it shows 3000.
    if (result.unknownNumber) {
        information(QStringLiteral("Diese Leistungsnummer '") + ServiceMassChange::LookupNumber(txtLNRNeu->text()) +
                    QStringLiteral("' konnte nicht zugeordnet werden!"));
        return 0;
    }
    // After a cancel no message appears, as the user already knows why nothing was changed.
    if (result.changed == 0 && !result.cancelled)
        information(nothingChanged("Leistungsnummern"));
    return result.changed;
}

// The ticked rows run one after another, each as a change with its own question, and a later row
// sees the result of the earlier ones. To shift March and April by one month, 4 to 5 has to come
// before 3 to 4; the other way round, a service holding both months would keep its March entry,
// because April is still taken.
long ServiceMassChangeWindow::VorgabenVerschieben() {
    ServiceMassChange change(twin_, selection());
    long sum = 0;
    for (int i = 0; i < 6; ++i) {
        if (!chkMonat[i]->isChecked())
            continue;
        const int from = txtMonatVon[i]->text().toInt();
        const int to = txtMonatNach[i]->text().toInt();
        // An empty box reads as 0 and is caught here too. The error is reported without being
        // thrown, so the remaining rows are still carried out.
        if (from < 1 || from > 12 || to < 1 || to > 12) {
            // The first number in the message is the row of the move, counted from 1, not a month.
            clsErrHandler::Report(AppError(13, QStringLiteral("Monat %1: ungültige Monatsangabe '%2' --> '%3'")
                                                   .arg(i + 1)
                                                   .arg(txtMonatVon[i]->text(), txtMonatNach[i]->text()),
                                           objectName()));
            continue;
        }
        // A move that is declined or finds nothing adds 0, so the message below appears only if
        // none of the rows changed anything.
        sum += change.MoveMonth(from, to, askChange);
    }
    if (sum == 0)
        information(nothingChanged("Leistungsmonat"));
    return sum;
}

long ServiceMassChangeWindow::VorgabenAendern() {
    const QString search = patternOf(txtVorgabe);
    const QString target = patternOf(txtVorgabeNeu);
    // A target of twelve "?" leaves every month alone, so the run is skipped before any service is
    // read.
    if (target == QStringLiteral("????????????")) {
        information(QStringLiteral("Bei dieser Ziel-Eingabe (???????????\?) werden keine Leistungen geändert!"));
        return 0;
    }
    ServiceMassChange change(twin_, selection());
    ProgressWithCancel progress(this, QStringLiteral("Vorgaben werden geändert ..."));
    pbVorgaben->setEnabled(true);
    // Called once per pattern row, before it is handled. The bar in the window and the progress
    // object show the same state, but only the latter can stop the run.
    const long sum = change.ChangePattern(search, target, [this, &progress](int done, int total) {
        // The maximum is set before the value because QProgressBar ignores values beyond its
        // range. It is at least 1, since a range from 0 to 0 would show a busy indicator.
        pbVorgaben->setMaximum(std::max(total, 1));
        pbVorgaben->setValue(done);
        return progress.step(done, total);
    });
    // After a cancel this still reports the entries changed up to then, because they are not taken
    // back.
    if (sum > 0)
        information(QStringLiteral("Es wurden ") + QString::number(sum) + QStringLiteral(" Leistungen geändert."));
    else
        information(nothingChanged("Leistungsmuster"));
    // Puts the bar back to its idle state for the next run.
    pbVorgaben->setValue(0);
    pbVorgaben->setEnabled(false);
    return sum;
}
