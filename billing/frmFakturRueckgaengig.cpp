/*
 * Asks twice and then undoes the billing of a customer range for the month chosen in the window.
 * ENTER leads to FakturierungZuruecksetzen, which reads the range and month once, builds a
 * BillingUndo from them, counts what is concerned and hands those same counts to the run. Count
 * has to come before Run, because Run takes its result. An AppError from either step ends in the
 * error handler.
 */
#include "billing/frmFakturRueckgaengig.h"

#include "billing/BillingUndo.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/SystemHelpers.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/clsMousepointer.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

constexpr int kUndoHelpTopic = 176;
const QString kUndoTitle = QStringLiteral("Ruvol 7100");

QString firstQuestion(const QString& von, const QString& bis, const QDate& monat) {
    if (Globales::AktuelleSprache == 1)
        return QStringLiteral("Vuole davvero annullare la fatturazione per i clienti da '") + von +
               QStringLiteral("' a '") + bis +
               QString::fromUtf8("? ATTENZIONE: le fatture devono essere annullate con mano propria nella "
                                 "contabilitá del cliente!");
    return QStringLiteral("Wollen Sie wirklich die Fakturierung für die Kunden von '") + von +
           QStringLiteral("' bis '") + bis + QStringLiteral("' bis ") +
           Globales::Format(monat, QStringLiteral("MMMM yyyy \\(MM\\/yyyy\\)")) +
           QString::fromUtf8(" rückgängig machen? ACHTUNG: Die Rechnungen müssen Sie in der Kundenbuchhaltung "
                             "eigenhändig stornieren!");
}

QString secondQuestion(long total) {
    if (Globales::AktuelleSprache == 1)
        return QStringLiteral("Vuole davvero annullare ") + QString::number(total) +
               QStringLiteral(" clienti/prestazioni?");
    return QStringLiteral("Es werden ") + QString::number(total) +
           QStringLiteral(" Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?");
}

const LangText kDone{"Das Rücksetzen war erfolgreich!", "L'annullamento ha avuto successo!"};

} // namespace

frmFakturRueckgaengig::frmFakturRueckgaengig(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmFakturRueckgaengig"),
                        Globales::AktuelleSprache == 1 ? QStringLiteral("revocare fatture")
                                                       : QString::fromUtf8("Fakturierung zurücksetzen"),
                        kUndoHelpTopic, parent) {
    addToolbar({{"ENTER", "Fakturierung rückgängig machen", [this] { FakturierungZuruecksetzen(); }},
                {"ESC", "Abbrechen", [this] {
                     // ESC does nothing while an undo is in progress, because
                     // FakturierungZuruecksetzen is then still on the stack and goes on using this
                     // window.
                     if (!busy_)
                         close();
                 }},
                {"F1", "Hilfe", [] { Globales::ShowHelp(); }}});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer &von"), customerRangeRow());
    // Year and month alone go into the undo; the day is not used. 08.12.2026 shows as 2026/12 and
    // is passed on as 2026 and 12.
    dtpFaktMonat = new TypedDateEdit(Clock::today(), this);
    dtpFaktMonat->setObjectName(QStringLiteral("dtpFaktMonat"));
    dtpFaktMonat->setDisplayFormat(QStringLiteral("yyyy/MM"));
    form->addRow(QString::fromUtf8("Rückgängig bis incl. Leistungsmonat"), dtpFaktMonat);
    mainLayout()->addLayout(form);
    Globales::RestoreWindowPos(this);
}

void frmFakturRueckgaengig::FakturierungZuruecksetzen() {
    if (busy_)
        return;
    busy_ = true;
    // The guard clears the flag on every way out: a No to either question, an exception or the
    // normal end.
    const auto done = qScopeGuard([this] { busy_ = false; });
    // The fields are read after this pause, so both questions and the undo work with the values as
    // they stand when it ends.
    Globales::WaitMs(1000);
    const QString von = txtKNRVon->text();
    const QString bis = txtKNRBis->text();
    const QDate monat = dtpFaktMonat->date();
    if (Globales::AskYesNo(firstQuestion(von, bis, monat)) != MsgResult::Yes)
        return;

    // Declared before undo, which is built on it, so the database object is destroyed after it.
    clsDatabase db;
    BillingUndo undo(db, von, bis, monat.year(), monat.month());
    clsMousepointer pointer;
    try {
        pointer.Hourglass();
        const BillingUndo::Counts counts = undo.Count();
        // The pointer goes back to normal for the question and turns into the hourglass again for
        // the run.
        pointer.Normal();
        if (Globales::AskYesNo(secondQuestion(counts.total())) != MsgResult::Yes)
            return;
        pointer.Hourglass();
        undo.Run(counts);
        pointer.Normal();
        Globales::ShowMessage(kDone.text(), MsgStyle::Information, kUndoTitle);
        // Reached only when Run did not throw. The total logged is the one counted before the run,
        // the same number the user agreed to.
        clsLogging().LogEvent(QString::fromUtf8("Fakturierung rückgesetzt!!! ") + QStringLiteral("\n\n") +
                                  undo.LastStatement() + QStringLiteral("\n\nInsg. ") +
                                  QString::number(counts.total()) +
                                  QString::fromUtf8(" Kunden/Leistungen rückgesetzt!"),
                              4);
    } catch (const AppError& error) {
        // The error may have come while the hourglass was showing, so the pointer is reset before
        // the report appears.
        pointer.Normal();
        clsErrHandler::Report(error);
    }
}
