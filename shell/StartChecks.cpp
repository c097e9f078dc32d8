/*
 * Runs the start's questions, messages and repairs on the current company's data. A check that has
 * an option reads it first; then the company file is inspected, and only after that is its data
 * used, because opening a file that is no company database would write to it. Exceptions caught
 * here end in a warning or a trace line. The fallback value differs: UnprintedInvoices returns
 * false for "no output wanted", while BookingBatch returns true for "carry on with the start".
 */
#include "shell/StartChecks.h"

#include "accounts/clsBuchungen.h"
#include "billing/DirectDebitFile.h"
#include "billing/clsFakturierung.h"
#include "core/base/ProcessValues.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/UniqueCustomerNumbers.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "customers/clsDI.h"
#include "shell/StartTrace.h"

#include <exception>

namespace StartChecks {

bool UnprintedInvoices(StartTrace& trace) {
    try {
        if (clsOption().CheckBoxRegistryValue(QStringLiteral("ErinnernFakturen"), 1) == 0)
            return false;
        // Written only after the option test, so the line is absent from the trace when the
        // reminder is switched off.
        trace.line(QStringLiteral("ErinnernFakturen ?"));
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return false;
        long fakturen = 0;
        long zahlscheine = 0;
        // Both counts are filled through references, but only fakturen is used in the question. A
        // false result ends the check without a message.
        if (!clsFakturierung().NichtAusgegebenFakturen(fakturen, zahlscheine))
            return false;
        // The number is put in after the language has been chosen, so both texts carry the same
        // placeholder: with 12 invoices the German one begins "Sie haben 12 ungedruckte Fakturen".
        const QString question =
            QString::fromUtf8(Globales::Lang("Sie haben [0] ungedruckte Fakturen \nWollen Sie diese Rechnungen jetzt "
                                             "drucken?",
                                             "Avete [0] fatturazioni non stampati. Desiderate ora stampare i "
                                             "fatturazioni?"))
                .replace(QStringLiteral("[0]"), QString::number(fakturen));
        // Any answer other than Yes counts as No.
        return Globales::ShowMessage(question, MsgStyle::YesNo | MsgStyle::Question, QStringLiteral("Ruvol 7100")) ==
               MsgResult::Yes;
    } catch (const std::exception& error) {
        qWarning("Start check of the unprinted invoices failed: %s", error.what());
        return false;
    }
}

void CustomerReminders(StartTrace& trace) {
    try {
        // This line comes before the option test, so it appears in the trace even when the
        // reminders are switched off.
        trace.line(QStringLiteral("Kundeninfo ?"));
        if (clsOption().CheckBoxRegistryValue(QStringLiteral("ErinnernTermine"), 1) == 0)
            return;
        trace.line(QStringLiteral("Kundentermine ?"));
        // A file that is no company database was reported by the start's own
        // check, and opening it would write to it.
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return;
        clsDI info;
        // RemindMe decides whether there is anything to show; the text is then taken from the same
        // object, so the two calls must stay on one instance and in this order.
        if (!info.RemindMe())
            return;
        Globales::ShowMessage(QString::fromUtf8(Globales::Lang(
                                  "Sie wollten an folgende Termine/Notizen erinnert werden: ",
                                  "I seguenti appuntamenti/informazioni devono essere ricordate: ")) +
                                  QStringLiteral("\r\n\r\n") + info.RemindString(),
                              64, QStringLiteral("Ruvol 7100"));
    } catch (const std::exception& error) {
        qWarning("Start check of the customer reminders failed: %s", error.what());
    }
}

bool BookingBatch(StartTrace& trace) {
    try {
        // True here means only that the start may go on, not that anything was posted. The same
        // holds for the other early returns of this check.
        if (clsOption().CheckBoxRegistryValue(QStringLiteral("ErinnernBuchungsstapel"), 1) == 0)
            return true;
        trace.line(QStringLiteral("Buchungsstapel ?"));
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return true;
        clsBuchungen batch;
        // Only status 0 leads to the offer; every other value lets the start continue without a
        // question.
        if (batch.Buchungsstatus() != 0)
            return true;
        // The offer and its answers exist in German only, their buttons too.
        const Globales::TextLanguageScope german(Globales::German);
        // The language scope opened above lives to the end of the try block, so it covers this
        // question and both result messages. Declining leaves the batch as it is and lets the
        // start continue.
        if (Globales::AskYesNo(QString::fromUtf8(
                "Es ist ein Buchungsstapel vorhanden. Wollen Sie den Buchungsstapel nun auflösen?")) != MsgResult::Yes)
            return true;
        // The posting runs only after a Yes. Its return value decides which of the two messages is
        // shown and whether the start goes on.
        if (batch.BuchungenAufloesen()) {
            Globales::ShowMessage(
                QString::fromUtf8("Der Buchungsstapel wurde aufgelöst. Sie können nun mit dem Ausbuchen fortfahren!"),
                MsgStyle::Information, QStringLiteral("Ruvol 7100"));
            return true;
        }
        Globales::ShowMessage(
            QString::fromUtf8("Beim Auflösen des Buchungsstapels ist ein Fehler aufgetreten. Sie können NICHT mit dem "
                              "Ausbuchen fortfahren, bitte wechseln Sie in die Kundenbuchhaltung und versuchen Sie "
                              "erneut den Stapel aufzulösen!"),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        // The one place that returns false: the office agreed to the posting and
        // BuchungenAufloesen reported failure.
        return false;
    } catch (const std::exception& error) {
        qWarning("Start check of the booking batch failed: %s", error.what());
        return true;
    }
}

void DuplicateCustomerNumbers(StartTrace& trace) {
    try {
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return;
        clsDatabase db;
        // The index is tried first, and success ends the check silently, so the search for
        // duplicates runs only when adding it did not work. A database that is not open ends the
        // check before its connection is used.
        if (!db.IsOpen() || UniqueCustomerNumbers::AddIndexWhenPossible(db.GetConnection()))
            return;
        // The duplicates are read over the same connection and turned into one text, so the user
        // gets a single message however many numbers are affected.
        Globales::ShowMessage(
            UniqueCustomerNumbers::Report(UniqueCustomerNumbers::Duplicates(db.GetConnection())),
            MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    } catch (const AppError& error) {
        // An AppError brings its own description, which goes to the start trace; other standard
        // exceptions go to Qt's warning output instead.
        trace.line(error.err.Description);
    } catch (const std::exception& error) {
        qWarning("Start check of the customer numbers failed: %s", error.what());
    }
}

void BankCollectionFiles(StartTrace& trace) {
    try {
        if (CompanyDatabaseCreation::inspect(clsDatabase::CurrentCompanyDatabasePath()) !=
            CompanyDatabaseCreation::FileState::CompanyDatabase)
            return;
        // The call returns nothing that is used here, so this check notices a failure only as an
        // exception. It has no option and runs at every start that finds a company database.
        DirectDebitFile::RecoverAtStart();
    } catch (const AppError& error) {
        trace.line(error.err.Description);
    } catch (const std::exception& error) {
        qWarning("Start check of the bank-collection files failed: %s", error.what());
    }
}

} // namespace StartChecks
