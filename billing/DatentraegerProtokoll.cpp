/*
 * Builds an RTF listing of a direct-debit writer's debits and prints it if the user agrees.
 * RtfText walks the writer's order groups and has debitLine format one row per debit, with escaped
 * texts. DatentraegerProtokollDrucken asks first, so declining builds no text and leaves the
 * clipboard and the designer flag as they were.
 */
#include "billing/DatentraegerProtokoll.h"

#include "billing/DirDebWriter.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"
#include "core/util/RtfConverter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace DatentraegerProtokoll {

namespace {

QString amount(Cents value) {
    return Globales::Format(value.toDouble(), QStringLiteral("#,##0.00;-#,##0.00;0;0"));
}

QString debitLine(const DirDebLastschrift& debit) {
    return RtfConverter::escapedText(debit.Protokollspalte1()) + QStringLiteral("\\tab ") +
           RtfConverter::escapedText(debit.Protokollspalte2()) + QStringLiteral("\\tab ") +
           (debit.IstEuro() ? QStringLiteral("EUR ") : QStringLiteral("ATS ")) + amount(debit.Betrag()) +
           QStringLiteral("\r\n\\par ");
}

} // namespace

QString RtfText(const DirDebWriter& writer) {
    // The title takes the reference of the first group; the check is needed because front() on an
    // empty container is undefined.
    const QString firstReference =
        writer.Auftraege().empty() ? QString() : writer.Auftraege().front().Referenz();
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss Tahoma;}"
                       "{\\f1\\froman\\fcharset2{\\*\\fname Symbol;}Symbol (SWA);}{\\f2\\fswiss Arial;}"
                       "{\\f3\\fswiss Arial;}}{\\colortbl\\red0\\green0\\blue0;}"
                       "\\deflang1031\\horzdoc{\\*\\fchars}{\\*\\lchars}\\pard\\plain\\f2\\fs32\\b"
                       "Ausgabeprotokoll Datentr\\'e4ger ") +
        RtfConverter::escapedText(firstReference) + QStringLiteral("\\par\\par\\plain\\f2\\fs20 ");
    // Runs on across the groups: with groups of 3 and 2 debits the count lines show 3 and then 5,
    // while each Summe covers its own group alone.
    int listed = 0;
    for (const DirDebAuftrag& group : writer.Auftraege()) {
        for (const DirDebLastschrift& debit : group.Lastschriften()) {
            rtf += debitLine(debit);
            ++listed;
        }
        rtf += QStringLiteral("\\par\\par Summe: \\tab\\tab ") + amount(group.Summe()) +
               QStringLiteral("\\par Anzahl der Ums\\'e4tze: \\tab ") +
               Globales::Format(listed, QStringLiteral("#,##0;-#,##0;0;0"));
    }
    return rtf + QStringLiteral("\\par }");
}

} // namespace DatentraegerProtokoll

namespace Globales {

void DatentraegerProtokollDrucken(const DirDebWriter& writer, bool& designer) {
    // 6 is the Yes answer of a Windows message box; any other result counts as a refusal.
    if (AskYesNo(QStringLiteral("Wollen Sie eine Übersicht über die auf Datenträger ausgegebenen Daten "
                                "drucken?")) != 6)
        return;
    const QString rtf = DatentraegerProtokoll::RtfText(writer);
    // Without a clipboard the printing still goes ahead.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(rtf);
    }
    RtfPrintHook::Print(rtf, designer);
    designer = false;
}

} // namespace Globales
