#pragma once

#include <QDialog>

class MyRichTextBox;

// The modal editor "Ruvol 7100 Editor": one rich-text control filling the
// window. The caller sets RTFText (RTF with doubled apostrophes), shows the
// window modal and reads RTFText and PlainText after it closed. The control's
// print button prints through the "RTF Dokument" form.
class frmRTFForm : public QDialog {
public:
    explicit frmRTFForm(QWidget* parent = nullptr);

    QString RTFText() const { return rtfText_; }
    void SetRTFText(const QString& text);
    QString PlainText() const { return plainText_; }

    MyRichTextBox* text() const { return box_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    MyRichTextBox* box_;
    QString rtfText_;
    QString plainText_;
    bool placed_ = false;
};
