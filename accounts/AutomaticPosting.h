#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QString>
#include <memory>

class clsDatabase;
class DatabaseAccessLock;

// What the bank credit-advice import and the cash-payer posting share: the
// texts of their error lines and journal lines, their messages, and the
// booking batch that must be posted before either changes payments.
namespace AutomaticPosting {

inline const QString CrLf = QStringLiteral("\r\n");
// The message box's print button as its default button.
constexpr int PrintButtonDefault = 2048;

// "#,##0.00" under the regional settings.
QString Money(Cents amount);
QString ShortDate(const QDate& date);
// The journal's booking text: head, name and the reference, cut to 40
// characters.
QString JournalText(const QString& head, const QString& name, const QString& reference);

// A message with the product's name as its title.
void Tell(const QString& text, int style);

// The lock a posting holds while it posts: taken once its questions are
// answered, so that no two workstations post the same payments (each would
// read them as not yet posted), and let go before any message that ends the
// attempt. Null, after telling the user why (`elsewhere` while another
// workstation posts, its %1 standing for the holder's computer and login in
// parentheses, or for nothing where the holder is not known; the cause
// where the lock file cannot be used) and that `nothingDone`, when it
// cannot be taken.
std::unique_ptr<DatabaseAccessLock> PostingAlone(const QString& task, const QString& elsewhere,
                                                 const QString& nothingDone);

// Whether the run may go on: the booking batch is empty (the working copy
// is emptied then) or the user had it posted now. Says why not otherwise.
bool BookingBatchPostedFirst();
// After a run the booking window's working copy starts again from the ledger.
void RebuildWorkingCopy(clsDatabase& db);

} // namespace AutomaticPosting
