#pragma once

#include <QTextEdit>

// The text box of the rich-text control: every way text leaves or enters it
// through the clipboard or by drag and drop (keyboard, context menu, the
// toolbar) carries the selection as RTF ("text/rtf") beside plain text, and
// RTF offered by another program is read with our RTF converter.
class RtfTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RtfTextEdit(QWidget* parent = nullptr);

    static const QString kRtfMime;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
