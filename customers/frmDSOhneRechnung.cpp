/*
 * Finds the customers who got no invoice in a period, tells the user how many there are and prints
 * them if wanted. Pruefen turns the boxes and the conditions in colWhere_ into one request and
 * derives two statements from it, one for counting and one for the printed list, so both work with
 * the same filter. The print goes through CustomerListPrints with variables and a form key, and
 * designer_ decides whether it runs in designer mode.
 */
#include "customers/frmDSOhneRechnung.h"

#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerTexts.h"
#include "customers/CustomersWithoutInvoice.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

frmDSOhneRechnung::frmDSOhneRechnung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDSOhneRechnung"));
    setWindowTitle(QStringLiteral("Kunden ohne Rechnung im Zeitraum"));
    auto* toolbar = new QToolBar(this);
    toolbar->addAction(QString::fromUtf8("Überprüfung starten"), this, [this] { Pruefen(); })
        ->setObjectName("ENTER");
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { reject(); })->setObjectName("ESC");
    toolbar->addAction(QStringLiteral("Selektion"), this, [this] { Kriterien(); })->setObjectName("F5");
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    // The preset period is the whole previous calendar year: opened in 2025, it runs from
    // 01.01.2024 to 31.12.2024.
    const int previous = QDate::currentDate().year() - 1;
    dtpVon = new DateInput(this);
    dtpBis = new DateInput(this);
    dtpVon->setDate(QDate(previous, 1, 1));
    dtpBis->setDate(QDate(previous, 12, 31));
    // Pruefen takes both dates over without testing for a missing one, so the boxes must not be
    // left empty.
    for (DateInput* date : {dtpVon, dtpBis})
        date->setAllowEmpty(false);
    lstKrit = new QListWidget(this);
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });
    // The row has no parent at first; the form layout takes it over in addRow.
    const auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer &von ... bis"), pair(txtKNRVon, txtKNRBis));
    form->addRow(QString::fromUtf8("Überprüfe Rechnungen im Zeitraum von ... bis"), pair(dtpVon, dtpBis));
    form->addRow(QStringLiteral("Kriterien"), lstKrit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(form);
    Globales::RestoreWindowPos(this);
    // Pruefen uses designer_ without a null check, so it has to exist once the dialog is built.
    designer_ = new DesignerChord(*this);
}

void frmDSOhneRechnung::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

int frmDSOhneRechnung::Pruefen() {
    CustomersWithoutInvoice::Request request;
    request.knrFrom = txtKNRVon->text();
    request.knrTo = txtKNRBis->text();
    request.from = dtpVon->date();
    request.to = dtpBis->date();
    request.criteria = colWhere_.Values();
    int count = 0;
    // The database object lives only inside this block, so it is gone before the message boxes
    // below wait for an answer.
    try {
        clsDatabase db;
        RecordsetPtr rs = db.GetConnection().OpenRecordset(CustomersWithoutInvoice::CountStatement(request));
        // A result without a row counts as 0 and leads to the same message as a real zero.
        count = rs->Eof() ? 0 : int(rs->Value(0).toLongLong());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // A failed query also returns 0, so a caller cannot tell it from an empty result; the user
        // sees the difference by the reported error.
        return 0;
    }
    if (count == 0) {
        Globales::ShowMessage(
            CustomerTexts::lang("Es wurden keine Kunden ohne Rechnung im Zeitraum gefunden.",
                                "Non sono state trovate alcune clienti."),
            MsgStyle::Information, QString());
        return 0;
    }
    const QString from = request.from.toString(QStringLiteral("dd.MM.yyyy"));
    const QString to = request.to.toString(QStringLiteral("dd.MM.yyyy"));
    // The first arg fills %1 with the count, then the second call fills the lowest markers left,
    // %2 and %3, with the dates. Twelve hits in 2024 read "12 Kunden" and "01.01.2024 -
    // 31.12.2024".
    const QString question =
        Globales::AktuelleSprache == 1
            ? QStringLiteral(
                  "Sono state trovate %1 clienti nel periodo tra %2 - %3. Vuole stampare i clienti?")
                  .arg(count)
                  .arg(from, to)
            : QString::fromUtf8(
                  "Es wurden %1 Kunden gefunden, für die im Zeitraum %2 - %3 keine Rechnung erstellt "
                  "wurde. Wollen Sie diese Kunden ausdrucken?")
                  .arg(count)
                  .arg(from, to);
    // Declining the print still returns the count, because the return value tells what was found
    // and not what was printed.
    if (Globales::AskYesNo(question) != MsgResult::Yes)
        return count;

    using ReportEngine::ValueType::Boolean;
    using ReportEngine::ValueType::Text;
    clsLLVariablen variables;
    // Defines KNRBereich00 to KNRBereich09, the number padded to two digits, each with an empty
    // text.
    for (int i = 0; i <= 9; ++i)
        variables.Add(QStringLiteral("KNRBereich%1").arg(i, 2, 10, QLatin1Char('0')), QString(), Text);
    for (const char* name : {"Infozeilen", "Leistungen"}) {
        const QString key = QString::fromLatin1(name);
        variables.Add(key, QStringLiteral("F"), Boolean, key, true, true, key);
    }
    const QString formKey = QStringLiteral("Kundenliste einzeilig");
    CustomerListPrints::FormPrint print;
    print.formKey = formKey;
    print.sql = CustomersWithoutInvoice::PrintStatement(request);
    print.dataset = QStringLiteral("Kunden");
    // Only a pointer is handed over, so variables must stay alive until PrintForm has returned.
    print.variables = &variables;
    print.designer = designer_->Armed();
    print.missingMessage = QStringLiteral("Für das Formular '") + formKey +
                           QStringLiteral("' wurde noch keine Druckvorlage hinterlegt!");
    CustomerListPrints::PrintForm(print);
    // Designer mode holds for one print and is switched off afterwards. The earlier returns, for
    // no hits or a declined question, do not reach this line and leave it armed.
    designer_->Disarm();
    return count;
}

void frmDSOhneRechnung::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Only the bare F5 is taken here; other keys, Escape among them, keep their QDialog behaviour.
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F5) {
        Kriterien();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Also reached by Escape and by closing the window, since QDialog routes both through reject.
void frmDSOhneRechnung::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
