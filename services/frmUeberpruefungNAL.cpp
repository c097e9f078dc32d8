/*
 * Builds a window that asks for a month range, a customer number range and further criteria, then
 * looks for services still to be calculated or invoiced. The constructor lays out the inputs and
 * ties the Enter key to Pruefen, which runs straight down: check the period, count, ask, print.
 * One Range value and the same year and months feed both the counting and the printing statement,
 * so the customer list rests on the selection that was counted. Leaving at an earlier step returns
 * false and prints nothing.
 */
#include "services/frmUeberpruefungNAL.h"

#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/base/Clock.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServiceChecks.h"
#include "services/ServicePrint.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmUeberpruefungNAL::frmUeberpruefungNAL(QWidget* parent)
    : ServiceToolWindow(
          QStringLiteral("frmUeberpruefungNAL"),
          LangText{"Überprüfung nicht abgerechnete Leistungen", "avviso prestazioni rese non fatturate"}
              .text(),
          272, parent) {
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
                {"ENTER", "Überprüfen", [this] { Pruefen(); }, "Verificare"},
                {"ESC", "Abbrechen", [this] { close(); }, "Annulla"},
                {"F5", "Kriterien", [this] { Kriterien(); }, "Criteri"}});
    setPlainKeys({QStringLiteral("F5")});

    auto* criteria = new QGroupBox(LangText{"Kriterien", "Criteri"}.text(), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    auto* choice = new QGroupBox(LangText{"Auswahl", "Selezione"}.text(), this);
    auto* form = new QFormLayout(choice);
    // The period starts out as the whole previous calendar year: on a day in 2026 the fields show
    // 01/2025 and 12/2025. The end is set to 1 December rather than the 31st, which makes no
    // difference because Pruefen reads just year and month.
    const int previous = Clock::today().year() - 1;
    dtpVon = new TypedDateEdit(QDate(previous, 1, 1), this);
    dtpBis = new TypedDateEdit(QDate(previous, 12, 1), this);
    dtpVon->setObjectName(QStringLiteral("dtpVon"));
    dtpBis->setObjectName(QStringLiteral("dtpBis"));
    for (QDateEdit* month : {dtpVon, dtpBis})
        month->setDisplayFormat(QStringLiteral("MM/yyyy"));
    // The labels copy one month into the other.
    auto* fromLabel = new QPushButton(
        LangText{"Überprüfe Leistungen im Zeitraum von", "Verifica prestazioni nel periodo da"}.text(), this);
    auto* toLabel = new QPushButton(LangText{"bis", "a"}.text(), this);
    for (QPushButton* label : {fromLabel, toLabel})
        label->setFlat(true);
    // The whole date is copied, year included, so a click on the first label turns 03/2025 -
    // 09/2025 into 09/2025 - 09/2025, a check of a single month.
    connect(fromLabel, &QPushButton::clicked, this, [this] { dtpVon->setDate(dtpBis->date()); });
    connect(toLabel, &QPushButton::clicked, this, [this] { dtpBis->setDate(dtpVon->date()); });
    auto* period = new QHBoxLayout;
    period->addWidget(dtpVon);
    period->addWidget(toLabel);
    period->addWidget(dtpBis);
    form->addRow(fromLabel, period);
    form->addRow(LangText{"Kundennummer &von", "Numero cliente &da"}.text(), customerRangeRow());
    mainLayout()->addWidget(criteria);
    mainLayout()->addWidget(choice);
    enableDesignerChord();
    Globales::RestoreWindowPos(this);
}

// False stands for a refused period, a database error, no hits, a declined question and an
// unsuccessful print alike, so a caller can't tell these apart from the result.
bool frmUeberpruefungNAL::Pruefen() {
    const int year = dtpVon->date().year();
    const int monthFrom = dtpVon->date().month();
    const int monthTo = dtpBis->date().month();
    // The statements take one year and two month numbers. A period such as 11/2025 - 02/2026 would
    // reach them as year 2025 with months 11 to 2, so it is turned away before the database is
    // opened.
    if (dtpBis->date().year() != year) {
        Globales::ShowMessage(LangText{"Bitte Bereiche innerhalb einen Jahres auswählen!",
                                       "Prego scelgiere compi entro un' unico anno!"}
                                  .text(),
                              MsgStyle::Information, QString());
        return false;
    }
    const ServiceChecks::Range range{txtKNRVon->text(), txtKNRBis->text(), KriterienBedingungen()};
    long count = 0;
    try {
        // The database object lives inside the try block, so an AppError from creating it is
        // reported like one from the query. It is gone again before the question waits for the
        // user.
        clsDatabase db;
        count = db.GetConnection().CountRows(ServiceChecks::NotBilledStatement(range, year, monthFrom, monthTo));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    if (count == 0) {
        Globales::ShowMessage(
            LangText{"Es konnten keine Leistungen im angegebenen Zeitraum gefunden werden, die noch nicht "
                     "tarifberechnet/fakturiert wurden!",
                     "Non sono state trovate alcune prestazioni nel periodo indicato che non sono state "
                     "fatturate/calcolate."}
                .text(),
            MsgStyle::Information, QString());
        return false;
    }
    QString question;
    try {
        // The arguments fill the bracketed places from left to right, which is why the year is
        // passed twice: 12 hits from March to September 2025 are handed over as 12, 3, 2025, 9,
        // 2025. Both language texts must keep this order.
        question = clsStringFunktionen().sprintf(
            LangText{"Es wurden [0] Leistungen gefunden, die im Zeitraum [00]/[0000] - [00]/[0000] noch nicht "
                     "tarifberechnet/fakturiert wurden. Wollen Sie die Kunden zu diesen Leistungen ausdrucken?",
                     "Sono state trovate [0] prestazioni che non sono ancora state calcolate/fatturate nel "
                     "periodo tra [00]/[0000] - [00]/[0000]. Vuole stampare i clienti?"}
                .text(),
            {qlonglong(count), monthFrom, year, monthTo, year});
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    if (Globales::AskYesNo(question) != MsgResult::Yes)
        return false;

    clsLLVariablen variables;
    // The index is padded to two digits, which gives the names KNRBereich00 to KNRBereich09.
    for (int i = 0; i <= 9; ++i)
        variables.Add(QStringLiteral("KNRBereich%1").arg(i, 2, 10, QLatin1Char('0')), QString(),
                      ReportEngine::ValueType::Text, QString(), true, false);
    for (const char* name : {"Infozeilen", "Leistungen"})
        variables.Add(QString::fromLatin1(name), QStringLiteral("F"), ReportEngine::ValueType::Boolean,
                      QString::fromLatin1(name), true, true, QString::fromLatin1(name));
    // The armed state is read once, so the disarming after the print hangs on the same value that
    // chose the designer. It happens whether or not Print succeeds, and the next check prints
    // normally unless the designer is armed again.
    const bool design = designer()->Armed();
    const bool printed = ServicePrint::Print(
        {.formKey = QStringLiteral("Kundenliste einzeilig"),
         .sql = ServiceChecks::NotBilledCustomersStatement(range, year, monthFrom, monthTo),
         .dataset = QStringLiteral("Kunden"),
         .variables = &variables,
         .design = design});
    if (design)
        designer()->Disarm();
    return printed;
}
