/*
 * Collects finished text lines in call order and joins them with CRLF into the closing message of
 * a run. Labels are turned into text when a line is added, so Text only arranges lines, headline
 * and reason. NothingToDo switches Text to its other layout for good; nothing here resets it.
 */
#include "core/ui/RunReport.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/Format.h"

#include <QVariant>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString RunReport::Money(Cents amount) {
    return Globales::Format(amount.toDouble(), QStringLiteral("#,##0.00;-#,##0.00"));
}

void RunReport::Count(LangText what, qint64 count) {
    lines_ << what.text() + QStringLiteral(": ") + QString::number(count);
}

void RunReport::Amount(LangText what, Cents amount, const QString& currency) {
    lines_ << what.text() + QStringLiteral(": ") + Money(amount) + QLatin1Char(' ') + currency;
}

void RunReport::Numbers(LangText what, qint64 from, qint64 to) {
    if (from <= 0 && to <= 0)
        return;
    // 12 and 14 give "12 - 14"; 12 and 12, or 12 and 0, give "12"; 0 and 14 give "14".
    const QString range = from == to || to <= 0 ? QString::number(from)
                          : from <= 0           ? QString::number(to)
                                      : QString::number(from) + QStringLiteral(" - ") + QString::number(to);
    lines_ << what.text() + QStringLiteral(": ") + range;
}

void RunReport::Line(const QString& text) {
    lines_ << text;
}

void RunReport::Errors(LangText what, const QStringList& items) {
    if (!items.isEmpty())
        lines_ << what.text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
}

void RunReport::NothingToDo(const QString& reason) {
    nothing_ = true;
    reason_ = reason;
}

QString RunReport::Text(const QString& headline) const {
    if (nothing_) {
        // The headline is ignored here, so a caller may pass its usual end message without asking
        // DidNothing first.
        QString text = run_.text() + LangText{": nichts zu tun.", ": niente da fare."}.text();
        if (!reason_.isEmpty())
            text += kCrLf + reason_;
        // Lines added before or after NothingToDo still appear, set off by a blank line.
        if (!lines_.isEmpty())
            text += kCrLf + kCrLf + lines_.join(kCrLf);
        return text;
    }
    if (headline.isEmpty())
        return lines_.join(kCrLf);
    if (lines_.isEmpty())
        return headline;
    return headline + kCrLf + kCrLf + lines_.join(kCrLf);
}

void RunReport::Show(const QString& headline, const QString& title) const {
    Globales::ShowMessage(Text(headline), MsgStyle::Information, title);
}
