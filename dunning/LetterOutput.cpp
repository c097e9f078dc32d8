/*
 * Prints stored dunning letters through the report engine and marks those that came out. Print
 * checks the form, takes the workstation lock when it is going to mark, counts the selection and
 * prepares the request; then it runs one job for the whole selection or, for payment slips, one
 * job per letter. Each job goes through a replaceable printer function. The IDs of successful
 * prints gather in one list, which is marked at the end in a single transaction while the lock is
 * still held.
 */
#include "dunning/LetterOutput.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "dunning/ReminderLetters.h"
#include "reports/PrintRequest.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "services/SqlValue.h"

#include <QStringList>
#include <memory>

namespace {

const QString kLetterDataset = QStringLiteral("Mahnung");
const QString kLetterOutputTitle = QStringLiteral("Ruvol 7100");
// Marking goes in chunks: an IN list per statement stays short.
constexpr qsizetype kLetterMarkChunk = 500;

// The printer used when none is installed. It needs neither the dialog flag nor the opener,
// because the design object has been given both before the call.
LetterOutput::PrintOutcome letterThroughEngine(clsLLDesign& design, PrintRequest& request,
                                               LetterOutput::Call call, bool,
                                               const LetterOutput::RowOpener&) {
    switch (call) {
    case LetterOutput::Call::List:
        // Values in braces are evaluated from left to right: the print runs first and Preview() is
        // asked afterwards, when the medium has been chosen. Swapping the members of PrintOutcome
        // would turn that order round.
        return {design.DruckListe(request), design.Preview()};
    case LetterOutput::Call::Card:
        return {design.DruckCard(request), design.Preview()};
    case LetterOutput::Call::Design:
        design.StartDesign(request);
        break;
    case LetterOutput::Call::DesignCard:
        design.StartDesignCard(request);
        break;
    }
    return {0, false};
}

// Returned by reference so that SetPrinter can exchange it in place; an empty function means the
// report engine. It holds for the whole program, not for one print.
LetterOutput::Printer& installedLetterPrinter() {
    static LetterOutput::Printer printer;
    return printer;
}

LetterOutput::PrintOutcome printLetters(clsLLDesign& design, PrintRequest& request, LetterOutput::Call call,
                                        bool optionsDialog, const LetterOutput::RowOpener& open) {
    // Set anew for each job, since the payment slips turn the dialog off after the first one.
    design.SetOptionenDialog(optionsDialog);
    const LetterOutput::Printer& printer = installedLetterPrinter();
    return printer ? printer(design, request, call, optionsDialog, open)
                   : letterThroughEngine(design, request, call, optionsDialog, open);
}

// What the marking sets for an output: the letter, its slip, or both.
QString markAssignments(int output) {
    const QString printed =
        QStringLiteral("Ausgegeben = TRUE, AusgabeDatum = ") + Globales::SQLDate(QVariant(Clock::today()));
    // The payment slip falls under default: it counts as letter and slip at once, so both marks
    // are set.
    switch (output) {
    case ReminderLetters::A4Letter:
        return printed;
    case ReminderLetters::SlipForA4Letter:
        return QStringLiteral("Bankbeleg = TRUE");
    default:
        return printed + QStringLiteral(", Bankbeleg = TRUE");
    }
}

bool markLetters(int output, const QList<qint64>& letters) {
    // No letters is a success without opening the database; IN () would be no valid SQL.
    if (letters.isEmpty())
        return true;
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        TransactionScope transaction(connection);
        const QString update = QStringLiteral("UPDATE Mahnung SET ") + markAssignments(output) +
                               QStringLiteral(" WHERE ID IN (");
        // 1200 letters give three statements with 500, 500 and 200 IDs; mid() shortens the last
        // chunk by itself. The transaction spans them all, so a failure in the third also takes
        // back the first two.
        for (qsizetype start = 0; start < letters.size(); start += kLetterMarkChunk) {
            QStringList ids;
            for (qint64 id : letters.mid(start, kLetterMarkChunk))
                ids << SqlValue::Whole(id);
            connection.Execute(update + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        // The paper is already out at this point, so a failure is only told and returned; the
        // caller then names no letter as marked.
        clsErrHandler::Report(error);
        return false;
    }
}

qint64 selectedLetters(Connection& connection, const QString& where) {
    const RecordsetPtr count = connection.Execute(ReminderLetters::CountSql(where));
    return count->Eof() ? 0 : count->Value(0).toLongLong();
}

// Reads all IDs before the first job starts, so the loop over them works on a fixed list while the
// jobs run their own queries.
QList<qint64> selectedLetterIds(Connection& connection, const QString& where) {
    QList<qint64> ids;
    for (RecordsetPtr rows = connection.OpenForwardOnly(ReminderLetters::LetterIdSql(where)); !rows->Eof();
         rows->MoveNext())
        ids << rows->Value(0).toLongLong();
    return ids;
}

} // namespace

LetterOutput::Printer LetterOutput::SetPrinter(Printer printer) {
    // Hands back the former printer, with which a caller can restore the earlier state.
    return std::exchange(installedLetterPrinter(), std::move(printer));
}

LetterOutput::Outcome LetterOutput::Print(const Request& r) {
    Outcome outcome;
    clsFormulare forms;
    // Comes first so that a missing form is told before a database is opened or a lock taken.
    if (!forms.Item(r.formKey)) {
        Globales::ShowMessage(clsFormulare::NoFormText(r.formKey), MsgStyle::Information, kLetterOutputTitle);
        outcome.failed = true;
        return outcome;
    }
    try {
        // Two workstations printing and marking at once would both print
        // the letters neither has marked yet: one prints at a time.
        auto db = std::make_shared<clsDatabase>();
        // Declared outside the condition so that the lock lasts to the end of the try block, past
        // the marking; inside the if it would be released before the first letter prints. Without
        // marking, or in the designer, no lock is taken.
        std::unique_ptr<DatabaseAccessLock> lock;
        if (r.marking && !r.designer) {
            lock = std::make_unique<DatabaseAccessLock>(db->FileName(), QStringLiteral("mahnungsdruck"));
            if (lock->refused()) {
                Globales::ShowMessage(
                    lock->refusalText(
                        LangText{"Ein anderer Arbeitsplatz druckt gerade Mahnungen. Bitte starten Sie den "
                                 "Druck erneut, wenn er fertig ist.",
                                 "Un'altra postazione sta stampando solleciti. Avviare di nuovo la stampa "
                                 "quando avrà finito."}
                            .text()) +
                        QLatin1Char(' ') +
                        LangText{"Es wurde nichts gedruckt.", "Non è stato stampato nulla."}.text(),
                    MsgStyle::Information, kLetterOutputTitle);
                outcome.refused = true;
                return outcome;
            }
        }
        // Counted under the lock: the letters another workstation marked
        // meanwhile are gone from the selection.
        if (!r.designer && selectedLetters(db->GetConnection(), r.where) == 0) {
            // An empty selection is not a failure: failed stays false and the reason travels in
            // emptyReason, for the caller to show.
            outcome.emptyReason =
                r.whyEmpty ? r.whyEmpty(db->GetConnection()) : ReminderLetters::NoLetterText();
            return outcome;
        }
        const clsOption options;
        // The request keeps a pointer to these variables, so they must outlive the last job.
        clsLLVariablen items;
        if (r.output == ReminderLetters::A4Letter)
            ReminderLetters::AddLetterSwitches(items, options);
        else
            ReminderLetters::AddSlipSwitches(items, options);
        clsLLDesign design;
        design.SetPreview(r.preview);
        PrintRequest request{.project = forms.FormularName(r.formKey),
                             .dataset = kLetterDataset,
                             .variables = &items,
                             .msDate = false,
                             .year = 2003,
                             .mail = false,
                             .mailDialog = true};
        // The payment reminder's forms ("Zahlungserinnerung …") show the
        // open amount alone in the slip's box, without a letter's fees and
        // interest: their code line asks that amount too.
        if (r.formKey.startsWith(QStringLiteral("Zahlungserinnerung "))) {
            request.slipAmountEUR = {QStringLiteral("BetragEUR")};
            request.slipAmountATS = {QStringLiteral("BetragATS")};
        }

        // The letters to mark are read from the very rows the print gets.
        QList<qint64> read;
        // The statement whose rows name the letters to mark. It stays unset for payment slips,
        // where the loop knows each ID itself.
        QString watched;
        // The copied db pointer keeps the connection alive for as long as the design object holds
        // the opener. read and watched are captured by reference, so the opener is usable only
        // within this block.
        const RowOpener open = [db, &read, &watched](const QString& sql) {
            RecordsetPtr rows = db->GetConnection().Execute(sql);
            if (sql == watched) {
                // Collecting the IDs runs the recordset to its end; the rewind below lets the
                // print start at the first row again. Without a row there is nothing to rewind to.
                for (; !rows->Eof(); rows->MoveNext())
                    read << rows->Value(QStringLiteral("Mahnung.ID")).toLongLong();
                if (!read.isEmpty())
                    rows->MoveFirst();
            }
            return rows;
        };
        design.SetQueryOpener(open);

        QList<qint64> printed;
        // Called only for prints that returned 0. A preview of three letters counts as one print
        // and three letters, but adds no ID to mark unless markAfterPreview is set.
        const auto reached = [&](const PrintOutcome& result, const QList<qint64>& letters) {
            ++outcome.printed;
            outcome.letters += int(letters.size());
            if (!result.preview || r.markAfterPreview)
                printed << letters;
        };
        if (r.output != ReminderLetters::PaymentSlip) {
            const bool card = r.output == ReminderLetters::SlipForA4Letter;
            request.sql = ReminderLetters::LetterSql(r.where);
            // Must be set before the print, because the opener recognises the letter query by
            // comparing its text.
            watched = request.sql;
            if (r.designer) {
                printLetters(design, request, card ? Call::DesignCard : Call::Design, true, open);
                outcome.designerOpened = true;
                return outcome;
            }
            const PrintOutcome result =
                printLetters(design, request, card ? Call::Card : Call::List, true, open);
            // One job holds all letters here, so a failure leaves none to mark and the marking is
            // skipped.
            if (result.result != 0) {
                outcome.failed = true;
                return outcome;
            }
            reached(result, read);
        } else {
            // Letters that go to a PDF file go into one file: one question
            // for its name, not one per letter.
            design.BeginPdfCollection();
            bool optionsDialog = true;
            for (qint64 id : selectedLetterIds(db->GetConnection(), r.where)) {
                request.sql = ReminderLetters::SingleLetterSql(r.where, id);
                if (r.designer) {
                    printLetters(design, request, Call::Design, true, open);
                    outcome.designerOpened = true;
                    return outcome;
                }
                const PrintOutcome result = printLetters(design, request, Call::List, optionsDialog, open);
                if (result.result != 0) {
                    outcome.failed = true;
                    // Leaves the loop but not the method: the PDF collection still has to be
                    // ended, and the letters already out still get their mark. If the third of
                    // five fails, two are marked and failed is set.
                    break;
                }
                reached(result, {id});
                // Reached only after a successful job, so the later letters follow the choice made
                // for the first.
                optionsDialog = false;
                if (result.preview)
                    break;
            }
            // A file that cannot be finished holds none of them.
            if (design.EndPdfCollection() != 0) {
                outcome.failed = true;
                outcome.letters = 0;
                printed.clear();
            }
        }
        // An empty list passes as marked too, which leaves outcome.marked empty.
        if (r.marking && markLetters(r.output, printed))
            outcome.marked = printed;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        outcome.failed = true;
    }
    return outcome;
}
