/*
 * Decides, before a bank file is posted, whether its payments may be booked, by weighing the file
 * against the records of files handled earlier. MayPost() reads the file's Standing once and
 * passes it through the checks below, from outright refusal over questions to the user down to a
 * mere notice. The checks read that one Standing and change nothing in it; their result is the
 * user's answer or a fixed yes or no. Much of the code puts together German sentences whose
 * singular and plural forms follow the counts.
 */
#include "accounts/BankFileCheck.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/BankFileRecords.h"
#include "accounts/CremulDatentraeger.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

#include <QStringList>
#include <algorithm>

namespace BankFileCheck {

namespace {

using BankFileRecords::OtherFile;
using BankFileRecords::Standing;

// Tells the user what makes two payments alike. The comparison itself comes ready-made from
// BankFileRecords, so this wording has to follow any change to its criteria. It starts with a
// space and is attached directly to the word before it.
const QString kAlikeMeans = QStringLiteral(
    " (gleicher Betrag, gleiche Währung, gleiches Konto und gleiche Bank des Zahlers, gleiche Bezüge)");

QString day(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd.MM.yyyy"));
}

// Zero takes the plural too: "0 Zahlungen".
QString payments(int count) {
    return count == 1 ? QStringLiteral("1 Zahlung") : QString::number(count) + QStringLiteral(" Zahlungen");
}

// Splits the recorded files by whether they come from this file's sender, keeping their order. The
// sender's own files lead to a question in postsResend(), the others only to a notice in
// tellOtherSenders().
QList<OtherFile> filesOf(const Standing& standing, bool ofItsSender) {
    QList<OtherFile> files;
    for (const OtherFile& other : standing.otherFiles)
        if (other.sameSender == ofItsSender)
            files.append(other);
    return files;
}

bool refusedAsPosted(const Standing& standing, const CremulDatentraeger& file) {
    // postedOn is set when these payments are already posted in full. That is the one case without
    // a question: the user is told and cannot override it. True means refused, the opposite sense
    // of the checks further down, where true lets the posting go on.
    if (!standing.postedOn)
        return false;
    // Posting it again would book every payment a second time.
    const QString posted = standing.recordedUnder == file.InterchangeNr()
                               ? QString(QStringLiteral(") wurde bereits am ") + day(*standing.postedOn) +
                                         QStringLiteral(" ausgebucht."))
                               : QStringLiteral(") enthält dieselben Zahlungen wie der Datenträger ") +
                                     standing.recordedUnder +
                                     QStringLiteral(" desselben Absenders, der bereits am ") +
                                     day(*standing.postedOn) + QStringLiteral(" ausgebucht wurde.");
    // Both forms of `posted` begin with the parenthesis that closes the one opened here before the
    // number.
    AutomaticPosting::Tell(
        QStringLiteral("Dieser Datenträger (") + file.InterchangeNr() + posted +
            QStringLiteral(" Ein erneutes Ausbuchen würde jede Zahlung ein zweites Mal buchen "
                           "und ist daher nicht möglich."),
        MsgStyle::Information);
    return true;
}

// "ausgebucht am 01.12.2026, 8 Zahlungen gebucht"
QString postedBy(const OtherFile& other) {
    // A file that was begun but not finished is named with the day it was first handled and the
    // number of payments it did book, since those stand in the ledger all the same.
    return (other.posted ? QString(QStringLiteral("ausgebucht am ") + day(other.firstHandled))
                         : QStringLiteral("begonnen am ") + day(other.firstHandled) +
                               QStringLiteral(" und nicht beendet")) +
           QStringLiteral(", ") + payments(other.postedLines) + QStringLiteral(" gebucht");
}

// What the run does with a file sharing payments with a posted one of its
// sender and number.
QString whatIsPosted(int alike, int total, bool contentKnown) {
    // Three cases, for a file of 8 payments: with 0 alike all are booked, with 8 alike none, and
    // with 3 alike the text says 3 of 8 are only listed and the remaining 5 booked. With 7 alike
    // the ending changes to the single remaining payment. Zero is tested first, so a file without
    // payments lands there and not under "Alle".
    QString text;
    if (alike == 0)
        text = total == 1 ? QString(QStringLiteral("Die Zahlung dieses Datenträgers gleicht keiner dort gebuchten") +
                                    kAlikeMeans + QStringLiteral("; sie wird gebucht."))
                          : QString(QStringLiteral("Keine der ") + payments(total) +
                                    QStringLiteral(" dieses Datenträgers gleicht einer dort gebuchten") +
                                    kAlikeMeans + QStringLiteral("; sie werden alle gebucht."));
    else if (alike == total)
        text = (total == 1 ? QStringLiteral("Die Zahlung dieses Datenträgers gleicht")
                           : QString(QStringLiteral("Alle ") + payments(total) +
                                     QStringLiteral(" dieses Datenträgers gleichen"))) +
               QStringLiteral(" einer dort gebuchten") + kAlikeMeans +
               QStringLiteral("; es wird nichts gebucht, jede wird mit dem Datenträger aufgelistet, der sie "
                              "gebucht hat.");
    else
        text = QString::number(alike) + QStringLiteral(" der ") + payments(total) +
               (alike == 1 ? QString(QStringLiteral(" dieses Datenträgers gleicht einer dort gebuchten") +
                                     kAlikeMeans +
                                     QStringLiteral("; sie wird nicht gebucht, sondern mit dem Datenträger "
                                                    "aufgelistet, der sie gebucht hat. "))
                           : QString(QStringLiteral(" dieses Datenträgers gleichen einer dort gebuchten") +
                                     kAlikeMeans +
                                     QStringLiteral("; sie werden nicht gebucht, sondern mit dem Datenträger "
                                                    "aufgelistet, der sie gebucht hat. "))) +
               (total - alike == 1 ? QStringLiteral("Gebucht wird nur die übrige Zahlung.")
                                   : QString(QStringLiteral("Gebucht werden nur die übrigen ") +
                                             payments(total - alike) + QLatin1Char('.')));
    // Payments can be compared only with what the records hold. Where they are incomplete, the
    // number of alike payments may be too low, so the user is warned that a payment announced as
    // new may have been booked already.
    if (!contentKnown)
        text +=
            QStringLiteral(" Was dort gebucht wurde, ist jedoch nicht vollständig verzeichnet: eine Zahlung, "
                           "die er schon gebucht hat, kann darunter sein.");
    return text;
}

// A question names at most this many payments of a kind and counts the
// rest: a file may hold thousands.
constexpr qsizetype kNamedPayments = 5;

// Seven payments give five names and " und 2 weitere"; exactly five give no ending. mid() copes
// with shorter lists, so no size test is needed before it.
QString namedUpTo(const QStringList& payments) {
    QString named = payments.mid(0, kNamedPayments).join(QStringLiteral("; "));
    if (payments.size() > kNamedPayments)
        named += QStringLiteral(" und %1 weitere").arg(payments.size() - kNamedPayments);
    return named;
}

// The payments that differ from a posted one only in amount, each beside the
// one it replaces, and the posted payments the file no longer holds: the
// office decides whether to reverse them.
QString changesNamed(const BankFileRecords::Comparison& comparison, const CremulDatentraeger& file) {
    QStringList corrected;
    // The corrected payments are looked up by message number and line number, both counted from 1,
    // with lines starting again in each message: the first payment of the second message is {2,
    // 1}. Both counters must move on for every message and payment, found or not, or later amounts
    // would be set beside the wrong payment.
    int messageNumber = 0;
    for (const CremulNachricht& message : file.Nachrichten()) {
        ++messageNumber;
        int lineNumber = 0;
        for (const CremulZahlung& payment : message.Zahlungen()) {
            const auto replaced = comparison.corrected.constFind({messageNumber, ++lineNumber});
            if (replaced != comparison.corrected.cend())
                corrected << BankFileRecords::InsteadOf(payment.Betrag(), *replaced) + QStringLiteral(" (") +
                                 payment.Referenz() + QLatin1Char(' ') + payment.Name() + QLatin1Char(')');
        }
    }
    // Each part is added only when it has something to name and starts with its own space, so the
    // result can follow any sentence and is empty when nothing changed.
    QString text;
    if (!corrected.isEmpty())
        text += (corrected.size() == 1 ? QStringLiteral(" Mit geändertem Betrag gebucht würde: ")
                                       : QStringLiteral(" Mit geändertem Betrag gebucht würden: ")) +
                namedUpTo(corrected) +
                (corrected.size() == 1 ? QStringLiteral("; der früher gebuchte Betrag bleibt gebucht.")
                                       : QStringLiteral("; die früher gebuchten Beträge bleiben gebucht."));
    // These payments are missing from the new file but remain in the ledger. The text says so
    // because posting the new file does not take them back.
    QStringList dropped;
    for (const BankFileRecords::PostedPayment& payment : comparison.dropped)
        dropped << payment.text + QStringLiteral(" (gebucht am ") +
                       payment.fileMoment.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(')');
    if (!dropped.isEmpty())
        text += (dropped.size() == 1
                     ? QStringLiteral(" In diesem Datenträger nicht mehr enthalten ist die dort gebuchte Zahlung ")
                     : QStringLiteral(" In diesem Datenträger nicht mehr enthalten sind die dort gebuchten Zahlungen ")) +
                namedUpTo(dropped) +
                (dropped.size() == 1 ? QStringLiteral("; sie bleibt gebucht.") : QStringLiteral("; sie bleiben gebucht."));
    return text;
}

// "Von diesem Absender (BANKAT22) ist unter der Interchange-Nr. 00001
// bereits ein Datenträger mit anderem Inhalt verzeichnet (…)": the files of
// its number alone, else every file named with its number.
QString earlierFilesNamed(const QList<OtherFile>& earlier, const CremulDatentraeger& file) {
    const bool one = earlier.size() == 1;
    // When all earlier files bear this file's number, it is named once in the introduction; as
    // soon as one differs, each file is listed with its own number. all_of() is also true for an
    // empty list, but both callers return before passing one.
    const bool ofItsNumber = std::all_of(earlier.cbegin(), earlier.cend(), [&](const OtherFile& other) {
        return other.number == file.InterchangeNr();
    });
    QStringList named;
    for (const OtherFile& other : earlier)
        named << (ofItsNumber ? QString()
                              : QString(QStringLiteral("Interchange-Nr. ") + other.number + QStringLiteral(", "))) +
                     postedBy(other);
    // Each form closes the parenthesis around the sender and opens another for the list of files,
    // which the return statement closes. A new form has to keep to this.
    QString intro;
    if (ofItsNumber)
        intro = (one ? QStringLiteral(") ist unter der Interchange-Nr. ")
                     : QStringLiteral(") sind unter der Interchange-Nr. ")) +
                file.InterchangeNr() +
                (one ? QStringLiteral(" bereits ein Datenträger mit anderem Inhalt verzeichnet (")
                     : QStringLiteral(" bereits Datenträger mit anderem Inhalt verzeichnet ("));
    else
        intro = one ? QStringLiteral(") ist bereits ein anderer Datenträger verzeichnet (")
                    : QStringLiteral(") sind bereits andere Datenträger verzeichnet (");
    return QStringLiteral("Von diesem Absender (") + file.Absender() + intro + named.join(QStringLiteral("; ")) +
           QStringLiteral("). ");
}

// A file whose posting stopped. Where other files of its sender posted
// payments alike those left (a resend of it posted meanwhile), the question
// names them, No the default: they are listed, not posted again.
bool goesOnWithStopped(const Standing& standing, const CremulDatentraeger& file) {
    // The earlier attempt may be recorded under another interchange number with the same payments.
    // Naming it lets the user recognise which file was begun.
    const QString under = standing.recordedUnder == file.InterchangeNr()
                              ? QString()
                              : QString(QStringLiteral(", begonnen als Datenträger ") +
                                        standing.recordedUnder + QStringLiteral(" mit denselben Zahlungen,"));
    const QString stopped = QStringLiteral("Das Ausbuchen dieses Datenträgers (") + file.InterchangeNr() +
                            QLatin1Char(')') + under + QStringLiteral(" wurde unterbrochen: ") +
                            QString::number(standing.handledLines) + QStringLiteral(" von ") +
                            QString::number(file.AnzahlBuchungszeilen()) +
                            QStringLiteral(" Zahlungen sind bereits verarbeitet. ");
    const QString question = QStringLiteral("Wollen Sie die übrigen Zahlungen jetzt ausbuchen?");
    const QList<OtherFile>& posters = standing.ofSender.posters;
    // No other file of the sender has booked anything like the rest, so a plain question without a
    // preset No is enough.
    if (posters.isEmpty())
        return Globales::AskYesNo(stopped + question) == MsgResult::Yes;
    // Of 10 lines with 4 handled, 6 are left; with 2 alike, the text says that 2 of the remaining
    // 6 are not booked but listed.
    const int left = file.AnzahlBuchungszeilen() - standing.handledLines;
    const int alike = int(standing.ofSender.alike.size());
    QString alikeLeft;
    // With no payment alike this sentence is dropped, but the earlier files and any changed
    // amounts are still named, because posters is not empty here.
    if (alike > 0)
        alikeLeft = QStringLiteral("Von den übrigen ") + payments(left) +
                    (alike == 1 ? QStringLiteral(" gleicht 1 einer dort gebuchten")
                                : QStringLiteral(" gleichen %1 einer dort gebuchten").arg(alike)) +
                    kAlikeMeans +
                    (alike == 1 ? QStringLiteral("; sie wird") : QStringLiteral("; sie werden")) +
                    QStringLiteral(" nicht gebucht, sondern mit dem Datenträger aufgelistet, der sie gebucht hat.");
    return Globales::AskYesNoDefaultNo(stopped + earlierFilesNamed(posters, file) + alikeLeft +
                                       changesNamed(standing.ofSender, file) + QLatin1Char(' ') + question) ==
           MsgResult::Yes;
}

// A file sharing payments with files of its sender: a resend of a file of
// its number with other content (corrected, or regenerated with new dates),
// or the same payments generated again under another number or split
// otherwise.
bool postsResend(const Standing& standing, const CremulDatentraeger& file) {
    // otherFiles covers the files under this file's number, posters the files that booked payments
    // of the same sender. Posters bearing this number are skipped so that no file is named twice.
    QList<OtherFile> earlier = filesOf(standing, true);
    for (const OtherFile& poster : standing.ofSender.posters)
        if (poster.number != file.InterchangeNr())
            earlier.append(poster);
    // Without an earlier file of the sender there is nothing to ask, and the check passes
    // silently.
    if (earlier.isEmpty())
        return true;
    // One file with incomplete records is enough to make the warning in whatIsPosted() appear.
    bool contentKnown = true;
    for (const OtherFile& other : earlier)
        contentKnown = contentKnown && other.contentKnown;
    // No is preset, so confirming the message unread does not post the file. Any answer but Yes
    // stops the run.
    return Globales::AskYesNoDefaultNo(
               earlierFilesNamed(earlier, file) +
               whatIsPosted(standing.alikeOfSameSender, file.AnzahlBuchungszeilen(), contentKnown) +
               changesNamed(standing.ofSender, file) +
               QStringLiteral(" Wollen Sie diesen Datenträger ausbuchen?")) == MsgResult::Yes;
}

// A number posted before the records kept what a file held: nothing tells
// whether it was this file.
bool postsOverUnrecordedPosting(const Standing& standing, const CremulDatentraeger& file) {
    // postedWithoutContent holds the day of such a posting and is empty otherwise. Neither sender
    // nor payments can be compared in this case, so the decision is left to the user, with No
    // preset and this file's sender and number of payments named as a help.
    if (!standing.postedWithoutContent)
        return true;
    return Globales::AskYesNoDefaultNo(
               QStringLiteral("Unter der Interchange-Nr. ") + file.InterchangeNr() +
               QStringLiteral(" wurde bereits am ") + day(*standing.postedWithoutContent) +
               QStringLiteral(
                   " ein Datenträger ausgebucht, verzeichnet ohne Absender und Inhalt. Ob es dieser "
                   "war, lässt sich daher nicht prüfen; war er es, würde jede seiner Zahlungen ein "
                   "zweites Mal gebucht. Wollen Sie diesen Datenträger (Absender ") +
               file.Absender() + QStringLiteral(", ") + payments(file.AnzahlBuchungszeilen()) +
               QStringLiteral(") ausbuchen?")) == MsgResult::Yes;
}

// Another sender's file of the number (another bank's, or records that
// speak against being this file's): this one is posted as a file of its
// own, and the office learns what the files share.
void tellOtherSenders(const Standing& standing, const CremulDatentraeger& file) {
    // Gives a notice and no choice: files of other senders do not stop this one. With no such file
    // it says nothing.
    const QList<OtherFile> others = filesOf(standing, false);
    if (others.isEmpty())
        return;
    QStringList described;
    bool contentKnown = true;
    for (const OtherFile& other : others) {
        described << BankFileRecords::Described(other);
        contentKnown = contentKnown && other.contentKnown;
    }
    const bool one = others.size() == 1;
    QString shares;
    // Shared payments are reported first, even if another file's content is unknown. That the
    // payments differ is claimed only when every file's content is known; with none found alike
    // and one file unknown, the text leaves the point open.
    if (standing.alikeOfOtherSenders > 0)
        shares = QStringLiteral(") enthält ") + payments(standing.alikeOfOtherSenders) +
                 (standing.alikeOfOtherSenders == 1 ? QStringLiteral(", die einer dort gebuchten gleicht")
                                                    : QStringLiteral(", die einer dort gebuchten gleichen")) +
                 kAlikeMeans + QStringLiteral(", und wird dennoch als eigener Datenträger ausgebucht");
    else if (contentKnown)
        shares = QStringLiteral(") enthält andere Zahlungen und wird als eigener Datenträger ausgebucht");
    else
        shares = QStringLiteral(") wird als eigener Datenträger ausgebucht");
    AutomaticPosting::Tell(QStringLiteral("Unter der Interchange-Nr. ") + file.InterchangeNr() +
                               (one ? QStringLiteral(" ist bereits ein anderer Datenträger verzeichnet (")
                                    : QStringLiteral(" sind bereits andere Datenträger verzeichnet (")) +
                               described.join(QStringLiteral("; ")) +
                               QStringLiteral("). Dieser Datenträger (Absender ") + file.Absender() + shares +
                               QStringLiteral("; die Zahlungen ") +
                               (one ? QStringLiteral("des anderen") : QStringLiteral("der anderen")) +
                               QStringLiteral(" bleiben davon unberührt."),
                           MsgStyle::Information);
}

} // namespace

bool MayPost(Connection& connection, const CremulDatentraeger& file) {
    // Read once, so that all checks and messages of this attempt speak of the same state.
    const Standing standing = BankFileRecords::Of(connection, file);
    // Comes first because a file already posted in full must not reach a question that could be
    // answered with Yes.
    if (refusedAsPosted(standing, file))
        return false;
    // A file with handled lines has its own question, which already names the sender's other
    // files. Its answer is final, so the checks for a resend and the notice below are passed over.
    if (standing.handledLines > 0)
        return goesOnWithStopped(standing, file);
    // The second question appears only if the first check lets the file through; after a No the
    // user is not asked again.
    if (!postsResend(standing, file) || !postsOverUnrecordedPosting(standing, file))
        return false;
    // Stands after the questions because its text announces that the file is being posted, which
    // would be untrue after a No.
    tellOtherSenders(standing, file);
    return true;
}

} // namespace BankFileCheck
