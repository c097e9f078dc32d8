/*
 * Shows one rich-text control in a dialog and keeps string copies of its content. SetRTFText fills
 * the control, and done() copies the text back, so RTFText() and PlainText() give the user's edits
 * only after the dialog has closed.
 */
#include "core/ui/frmRTFForm.h"

#include "core/ui/MyRichTextBox.h"
#include "core/ui/RtfPrintHook.h"
#include "core/ui/WindowHelpers.h"

#include <QVBoxLayout>

frmRTFForm::frmRTFForm(QWidget* parent) : QDialog(parent), box_(new MyRichTextBox(this)) {
    setObjectName(QStringLiteral("frmRTFForm"));
    setWindowTitle(QStringLiteral("Ruvol 7100 Editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
    resize(600, 400);
    connect(box_, &MyRichTextBox::Drucken, this, [](const QString& rtf) { RtfPrintHook::Print(rtf); });
}

void frmRTFForm::SetRTFText(const QString& text) {
    rtfText_ = text;
    box_->SetText(MyRichTextBox::RtfForSql, text);
}

void frmRTFForm::showEvent(QShowEvent* event) {
    // A dialog that is hidden and shown again keeps its current place.
    if (!placed_) {
        placed_ = true;
        Globales::RestoreWindowPos(this);
    }
    QDialog::showEvent(event);
}

void frmRTFForm::done(int result) {
    // Copied for every result, rejection included.
    rtfText_ = box_->Text(MyRichTextBox::RtfForSql);
    plainText_ = box_->Text(MyRichTextBox::PlainText);
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
