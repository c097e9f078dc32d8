#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QAction;
class QTextEdit;
class QToolBar;

// The rich-text editor control: a text box with its own toolbar, shown only
// while the text box has the focus. Texts are exchanged as plain text, as RTF
// or as RTF with doubled apostrophes (ready for an SQL text literal). The RTF
// text of a document is at most kMaxRtfLength characters; a change beyond
// that is undone with a beep.
class MyRichTextBox : public QWidget {
    Q_OBJECT
public:
    explicit MyRichTextBox(QWidget* parent = nullptr);

    static constexpr int kMaxRtfLength = 250000;
    enum TextForm { PlainText = 0, Rtf = 1, RtfForSql = 2 };

    // Format 0 plain text, 1 RTF, 2 RTF with "'" doubled; any other format
    // gives an empty text (get) or does nothing (set).
    QString Text(int format) const;
    void SetText(int format, const QString& text);

    bool ShowBlockFile() const;
    void SetShowBlockFile(bool show);
    bool ShowBlockAlignment() const;
    void SetShowBlockAlignment(bool show);
    bool ShowBlockFont() const;
    void SetShowBlockFont(bool show);

    // Puts the last accepted RTF text back.
    void Undo();
    bool Changed() const { return changed_; }

    // The host's stored properties: "Font", "Color", "ShowBlockFile",
    // "ShowBlockAlignment", "ShowBlockFont".
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    QTextEdit* rtBox() const { return rtBox_; }
    QToolBar* tbRT() const { return tbRT_; }
    // A toolbar button by key ("OPEN", "BOLD", "SEP4" ...).
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // Runs a toolbar button as a click does.
    void press(const QString& key);

Q_SIGNALS:
    // The "PRINT" button: the host prints the document's RTF text.
    void Drucken(const QString& rtf);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void setGroupVisible(const QStringList& keys, bool show);
    void onTextChanged();
    void onSelectionChanged();
    bool mayDiscardChanges();
    void openFile();
    void saveFile();
    void newDocument();
    void copySelection(bool cut);
    void paste();
    void find();
    void toggleStyle(const QString& key);
    void chooseFont();
    void chooseColor();

    QTextEdit* rtBox_;
    QToolBar* tbRT_;
    QMap<QString, QAction*> buttons_;
    QString accepted_;
    bool changed_ = false;
    bool restoring_ = false;
};
