/*
 * Turns the selection into RTF plus plain text when it is copied or dragged out, and prefers RTF
 * over plain text when something is inserted. Both directions of RTF pass through a temporary
 * QTextDocument, with the RTF converted between QString and Windows-1252 bytes. Inserting tests
 * the offered formats again instead of relying on an earlier canInsertFromMimeData.
 */
#include "core/ui/RtfTextEdit.h"

#include "core/util/RtfConverter.h"
#include "core/util/TextHelpers.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

const QString kApplicationRtfMime = QStringLiteral("application/rtf");

QString rtfFormatOf(const QMimeData* source) {
    if (source->hasFormat(RtfTextEdit::kRtfMime))
        return RtfTextEdit::kRtfMime;
    if (source->hasFormat(kApplicationRtfMime))
        return kApplicationRtfMime;
    return {};
}

} // namespace

const QString RtfTextEdit::kRtfMime = QStringLiteral("text/rtf");

RtfTextEdit::RtfTextEdit(QWidget* parent) : QTextEdit(parent) {}

QMimeData* RtfTextEdit::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    // Without a selection the caller still gets an object, just an empty one.
    if (!cursor.hasSelection())
        return data;
    QTextDocument selection;
    // The temporary document would otherwise have the application's default font, not the
    // editor's.
    selection.setDefaultFont(document()->defaultFont());
    QTextCursor(&selection).insertFragment(cursor.selection());
    data->setData(kRtfMime, Globales::Windows1252Bytes(RtfConverter::toRtf(selection)));
    data->setText(cursor.selection().toPlainText());
    return data;
}

bool RtfTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && (!rtfFormatOf(source).isEmpty() || source->hasText());
}

void RtfTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly())
        return;
    const QString rtfFormat = rtfFormatOf(source);
    if (rtfFormat.isEmpty() && !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    // The edit block makes removing the old selection and inserting the new content one undo step.
    cursor.beginEditBlock();
    if (!rtfFormat.isEmpty()) {
        QTextDocument pasted;
        RtfConverter::fromRtf(Globales::Windows1252Text(source->data(rtfFormat)), pasted);
        cursor.insertFragment(QTextDocumentFragment(&pasted));
    } else {
        cursor.insertText(source->text());
    }
    cursor.endEditBlock();
    // textCursor() gave a copy, so the moved cursor has to be handed back.
    setTextCursor(cursor);
    ensureCursorVisible();
}
