#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class DesignerChord;
class LeaveCheck;
class MyRichTextBox;
class QAction;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QTableView;
class QToolBar;
class clsAS;
class clsASZeilen;

// The article editor, shown modally by clsAS on the current article of its
// list or for a new one: the article's fields bound to table [AS] (the
// description as formatted text, kept as RTF and as plain text), its text
// lines read-only with F9 into the text-line window, the sales overview,
// F11 save, F12 save and go on with the next number, paging through the
// list with and without saving, and printing the description.
class frmASDetail : public QDialog {
    Q_OBJECT

public:
    frmASDetail(clsAS& base, bool neu, QWidget* parent = nullptr);
    ~frmASDetail() override;

    clsAS* BaseObject() const { return base_; }
    bool Neu() const { return neu_; }
    // A control by name: "txtAS0" to "txtAS4", "txtASNum0" to "txtASNum2",
    // "MyRichTextBox1", "cmdVKUebersicht".
    QWidget* Control(const QString& name) const;
    MyRichTextBox* Description() const { return description_; }
    QTableView* TextLineGrid() const { return lineGrid_; }
    QGroupBox* TextLineFrame() const { return lineFrame_; }
    QToolBar* ToolBar() const { return toolbar_; }
    clsASZeilen* TextLines() const { return lines_.get(); }
    bool DesignerMode() const;

    // A toolbar key ("F9", "F11", "F12", "PGUP", "PGDN", "SHIFTPGUP",
    // "SHIFTPGDN", "ESC", "F1"); others do nothing.
    void Command(const QString& key);
    // F11 and F12; true when stored.
    bool Speichern();
    bool SpeichernUndNeu();
    // The sales overview of the shown article.
    void Verkaufsuebersicht();
    // Whether a number box's text is accepted when the box is left: a text
    // that is no decimal number, or a price or rate out of bounds, keeps the
    // focus and turns the box light red.
    bool CheckNumberBox(QLineEdit* box);
    // Prints the description through "RTF Dokument" (or opens the designer).
    void DruckeBeschreibung(const QString& rtf);
    // Whether a field shows something else than was loaded, paged to or
    // last saved.
    bool Edited() const;
    // Esc and closing: typed values are not thrown away without a question.
    void reject() override;

protected:
    void done(int result) override;

private:
    static std::optional<QString> boundsRefusal(const QLineEdit& box);
    void buildToolbar();
    QWidget* buildFields();
    void load();
    void showAsNew();
    void showAsExisting();
    void showTextLines();
    void page(bool forward, bool saveFirst);
    bool save();
    void rememberShownValues();
    void openTextLines();
    bool previewKey(QKeyEvent& key);

    clsAS* base_;
    bool neu_;
    std::unique_ptr<clsASZeilen> lines_;
    QToolBar* toolbar_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> bound_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return Speichern(); }};
    MyRichTextBox* description_ = nullptr;
    QGroupBox* lineFrame_ = nullptr;
    QTableView* lineGrid_ = nullptr;
    DesignerChord* designer_ = nullptr;
    LeaveCheck* leaveCheck_ = nullptr;
};
