#pragma once

#include <QWidget>
#include <memory>

class MyRichTextBox;
class QAction;
class DateInput;
class QLabel;
class QToolBar;
class DesignerChord;
class clsTimestamp;

// Lists the customers, info lines and planned services changed between two
// days, one line each, and prints the list through the "RTF Dokument" form.
// Ctrl+Shift+Alt arms the report designer for the next print.
class frmTimestamp : public QWidget {
public:
    explicit frmTimestamp(QWidget* parent = nullptr);
    ~frmTimestamp() override;

    // Toolbar buttons "ENTER" (list) and "ESC" (close).
    void press(const QString& key);
    // A click on the label "Änderungen ab" (first) or "bis" (second).
    void clickLabel(bool first);

    DateInput* DTPicker1() const { return from_; }
    DateInput* DTPicker2() const { return to_; }
    MyRichTextBox* text1() const { return text1_; }
    bool designerArmed() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void print(const QString& rtf);

    QToolBar* tbDS_;
    DateInput* from_;
    DateInput* to_;
    QLabel* fromLabel_;
    QLabel* toLabel_;
    MyRichTextBox* text1_;
    std::unique_ptr<clsTimestamp> query_;
    std::unique_ptr<DesignerChord> designer_;
};
