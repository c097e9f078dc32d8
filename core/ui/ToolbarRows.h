#pragma once

#include <QHash>
#include <QWidget>

class QAction;
class QToolBar;
class QToolButton;

// Shows the buttons of a toolbar in as many rows as the window's width
// needs, so that on a small screen no button hides behind the toolbar's
// overflow arrow. The toolbar keeps its actions (menus, shortcuts and the
// window's code work on them) and is not shown itself; the rows follow its
// actions as they are added, changed and hidden.
class ToolbarRows : public QWidget {
public:
    explicit ToolbarRows(QToolBar* toolbar, QWidget* parent = nullptr);

    // The button that shows an action; nullptr for none.
    QToolButton* buttonFor(QAction* action) const { return buttons_.value(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addButton(QAction* action);

    QToolBar* toolbar_;
    QHash<QAction*, QToolButton*> buttons_;
};
