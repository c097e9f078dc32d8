#pragma once

#include <QDialog>
#include <QHash>
#include <memory>

class KeyPreview;
class QAction;
class QTableView;
class clsOP;

// The open items of one customer, modal: settles selected items against
// each other, lowers their dunning level, hands them to collection or takes
// them back, opens the single-customer dunning and the payment reminder,
// and pages between customers through its opener. Opened by a clsOP (its
// Object), or by the window catalogue with the customer as the properties
// "KundenID" and "KundeText", then on an object of its own.
class frmOPListe : public QDialog {
    Q_OBJECT
public:
    explicit frmOPListe(clsOP* object = nullptr, QWidget* parent = nullptr);
    ~frmOPListe() override;

    clsOP& Object() { return *object_; }
    // Kept above every other window, centred on the screen.
    void Topmost(bool topmost);
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // The toolbar's operations; each shows its result as information.
    void Ausziffern();
    void MahnstufeSenken();
    void Inkasso();
    // The single-customer dunning ("F4MAHN") or the payment reminder
    // ("F4ZAHL") for the shown customer.
    void OpenDunning(const QString& key);

    QTableView* VSFlexGridOP = nullptr;

Q_SIGNALS:
    // 1 previous, 0 next customer.
    void KundeChange(int direction);

public Q_SLOTS:
    // Reads the customer from the properties and shows his items.
    void RefreshWindow();

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    bool handleKey(QKeyEvent& key);
    void page(int direction);

    std::unique_ptr<clsOP> ownObject_;
    clsOP* object_ = nullptr;
    QHash<QString, QAction*> buttons_;
    KeyPreview* keys_ = nullptr;
    bool loaded_ = false;
};
