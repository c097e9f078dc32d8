#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "core/ui/TypedDateEdit.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

class DesignerChord;
class QAction;
class QBoxLayout;
class DateInput;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolBar;

// What the list, check and change windows of the services tools share: the
// toolbar, the customer-number range with "[Erster]"/"[Letzter]" as open
// ends, the criteria list filled by the criteria dialog (F5), the designer
// chord of the print windows, and the key scheme (Esc closes; each window
// names its other plain keys).
class ServiceToolWindow : public QWidget {
public:
    explicit ServiceToolWindow(const QString& name, const QString& caption, int helpTopic,
                               QWidget* parent = nullptr);

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QListWidget* lstKrit = nullptr;

    // The criteria dialog on the window's collections.
    void Kriterien();
    // The WHERE fragments and readable texts of the chosen criteria.
    QStringList KriterienBedingungen() const;
    QStringList KriterienTexte() const;
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }
    // Null in windows that do not print.
    DesignerChord* designer() const { return designer_; }
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // Runs the command of a toolbar key ("F4", "ENTER", ...); false when the
    // window has none.
    bool press(const QString& key);

protected:
    struct Command {
        const char* key;
        const char* text; // UTF-8
        std::function<void()> run;
        const char* italian = nullptr; // UTF-8; none: the German text in both languages
    };
    // The toolbar of the window's commands, in order; "ESC" closes unless a
    // command for it is given.
    void addToolbar(const QList<Command>& commands);
    // The drop-down menu of a toolbar key's button, opened from the button's
    // arrow; a click on the button itself runs the key's command.
    void setButtonMenu(const QString& key, QMenu* menu);
    // The customer-number boxes with their pickers and the "bi&s" button
    // that copies the start into the end; section/keys bind them to the
    // registry when given.
    QBoxLayout* customerRangeRow(const QString& section = {}, const QString& fromKey = {},
                                 const QString& toKey = {});
    QListWidget* criteriaList();
    // A service-number box: whole numbers 0 to 9999 shown with four digits;
    // bound to the registry when a section is given.
    QLineEdit* serviceNumberBox(const char* name, const char* fallback, const QString& section = {},
                                const QString& key = {});
    // The number of such a box, clamped to 0..9999 and shown again with four
    // digits; the fallback for text that is no number.
    static int ServiceNumberOf(QLineEdit* box, int fallback);
    // A date picker with a calendar, showing the weekday names of the
    // regional settings, that takes a value typed as a whole (a year among
    // it); bound to the registry by an "RG;" tag when given.
    TypedDateEdit* datePicker(const char* name, const char* format, const QString& tag = {});
    // A date field that takes a typed date or one from its calendar; bound
    // to the registry by an "RG;" tag when given.
    DateInput* dateField(const char* name, const QString& tag = {});
    void enableDesignerChord();
    // Plain keys handled by the window: the toolbar keys the user may press.
    void setPlainKeys(const QStringList& keys) { plainKeys_ = keys; }

    QBoxLayout* mainLayout() const { return layout_; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A drop-down takes F4 to open its list; in a tool window F4 is the
    // window's own key wherever the focus stands.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QBoxLayout* layout_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QHash<QString, QAction*> buttons_;
    QHash<QString, std::function<void()>> commands_;
    QStringList plainKeys_;
    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    bool selectsOnFocus_ = false;
};
