#pragma once

#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QComboBox;
class QKeyEvent;
class QStringListModel;
class QTimer;
class clsDatabase;

// Completes what the user types in a text box from a sorted list of known
// values, optionally with a drop-down list of the matching values under the
// box. One object serves several boxes: owners attach the box that got the
// focus. The values are kept as slots of 50 characters, padded with blanks,
// in ascending binary order without duplicates.
class clsAutoComplete : public QObject {
public:
    static constexpr int SlotWidth = 50;
    // The drop-down hides itself this long after its last update.
    static constexpr int HideAfterMs = 4000;

    explicit clsAutoComplete(QObject* parent = nullptr);
    ~clsAutoComplete() override;

    void SetUseDropDownList(bool use);
    bool UseDropDownList() const { return useDropDown_; }
    // Attaches a text box (or an editable combo box's edit field).
    void SetAutoCompleteTextbox(QLineEdit* box);
    void SetAutoCompleteCombo(QComboBox* combo);
    QLineEdit* AutoCompleteTextbox() const { return box_; }

    void AddItems(const QStringList& items);
    void AddItem(const QString& text);
    // The values without their padding.
    QStringList GetList() const;
    // An information message: the text, an empty line, then every value.
    void ShowList(const QString& message) const;
    // Element 0 a table, the others its columns: every non-empty value of
    // each column joins the list. The queries run when the list is first
    // needed (completing, GetList, ShowList); an error then is reported and
    // the list goes on without those values.
    void QueryFields(const QStringList& tableAndColumns);
    void Query(const QString& sql);

    bool OnlyAllowList = false;

    // The value the box is being completed to; "" when none.
    QString Completion() const { return completion_; }
    QListView* DropDown() const { return dropDown_; }
    // The entries the drop-down shows.
    QStringList DropDownEntries() const;
    // Checks the box's text as leaving it does; false (after the message) when
    // only list values are allowed and the text starts none.
    bool Validate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKeyPress(QKeyEvent* event);
    bool findCompletion(const QString& prefix);
    int caret() const;
    void selectRestAfter(int position);
    void createDropDown();
    void removeDropDown();
    void sizeDropDown();
    void hideDropDown();
    void acceptDropDownItem();
    void filterDropDown();
    // Runs the queries not yet run.
    void fillPending() const;

    QPointer<QLineEdit> box_;
    QPointer<QListView> dropDown_;
    QStringListModel* dropDownEntries_ = nullptr;
    QStringList slots_;           // padded, sorted
    QStringList values_;          // the same without the padding
    mutable QStringList pending_; // queries whose values are still to be added
    QString completion_;
    bool useDropDown_ = true;
    int itemHeight_ = 16;
    QTimer* hideTimer_ = nullptr;
    mutable std::unique_ptr<clsDatabase> db_;
};
