#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The program's own message window: the text, an icon, a column of up to
// four answer buttons chosen by the style bits, and a button that prints the
// message. The result is the MsgResult of the button pressed, 0 when the
// window was closed without one.
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* parent = nullptr);

    void setMsgText(const QString& text);
    void setMsgTitle(const QString& title);
    // Builds the key list of the style and places icon, buttons and default.
    void setMsgButtons(int style);
    int msgResult() const { return msgResult_; }

    const QStringList& keyList() const { return keys_; }
    // The answer buttons in the order they were placed.
    const QList<QPushButton*>& placedButtons() const { return placed_; }
    QPushButton* printButton() const { return printButton_; }
    // The icon shown: 0, MsgStyle::Critical, Question, Exclamation or Information.
    int shownIcon() const { return shownIcon_; }

    // The keys a style stands for, in the order they are applied: the icon,
    // the buttons, then the default button ("Default1" .. "Default4",
    // "DefaultPrint"); a later key overrides an earlier one.
    static QStringList KeyListOf(int style);
    // How the print button prints the composed text. The report layer
    // installs the printing through its "RTF Dokument" form; until then the
    // text goes to a printer chosen in the print dialog.
    using Printer = std::function<void(const QString& documentText)>;
    static void SetPrinter(Printer printer);

    // The text the print button prints.
    static QString PrintText(const QString& title, const QString& text, const QDateTime& moment);

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPushButton* buttonFor(const QString& key) const;
    void applyKey(const QString& key);
    void makeDefault(QPushButton* button);
    void press(int result);
    void printMessage();

    QString msgTitle_;
    QString msgText_;
    int msgResult_ = 0;
    int shownIcon_ = 0;
    QStringList keys_;
    QList<QPushButton*> placed_;
    QPushButton* default_ = nullptr;

    QPlainTextEdit* txtMessage_;
    QLabel* imgShown_;
    QVBoxLayout* buttonColumn_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* yesButton_;
    QPushButton* noButton_;
    QPushButton* printButton_;
};
