#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The customer-number range of the account print and the statistics
// windows: a from-box and a to-box preset "[Erster]" and "[Letzter]" (open
// ends, in any case), a picker button inside each, and the "bis" label that
// copies the from-box into the to-box. The window lays the boxes out.
class SelectionCustomerRange : public QObject {
public:
    // Creates the controls as children of `parent`, named txtKNRVon,
    // txtKNRBis, cmdKNRVon, cmdKNRBis and the label Label2, each followed by
    // nameSuffix.
    explicit SelectionCustomerRange(QWidget* parent, const QString& nameSuffix = QString());

    // Binds both boxes to the registry ("RG;" tag) with the markers as
    // defaults.
    void BindToRegistry(const QString& section, const QString& keyVon, const QString& keyBis);
    // Both boxes select their whole text when they get the focus.
    void SelectAllOnFocus();

    // The condition on DS.KNR for a WHERE clause: "" when both ends are open,
    // else " AND (DS.KNR <= …)", "(DS.KNR >= …)" or "(DS.KNR BETWEEN … AND …)".
    // Numbers compare as text (so "100" to the end takes in "99"); the box
    // texts go in as text literals, which the database layer binds, so a
    // quote in a box is just a character of the number.
    QString KNRBereichSQL() const;
    static QString KNRBereichSQL(const QString& von, const QString& bis);

    // The click on the "bis" label: the to-box takes the from-box's text,
    // "[Letzter]" while the from-box says "[Erster]".
    void CopyStart();

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QToolButton* cmdKNRVon = nullptr;
    QToolButton* cmdKNRBis = nullptr;
    QLabel* lblBis = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool selectAllOnFocus_ = false;
};
