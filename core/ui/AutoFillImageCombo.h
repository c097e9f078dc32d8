#pragma once

#include <QVariantMap>
#include <QWidget>

class QComboBox;
class QKeyEvent;

// An image combo box (items with icons) that completes what is typed from
// its own items: each typed character looks up the first item starting with
// the text typed so far, shows it with the completed rest selected and makes
// it the selected item. With LimitToList a text no item starts with cannot be
// typed. The host fills the items through ComboProperties().
class AutoFillImageCombo : public QWidget {
    Q_OBJECT
public:
    explicit AutoFillImageCombo(QWidget* parent = nullptr);

    bool LimitToList() const { return limitToList_; }
    void SetLimitToList(bool limit) { limitToList_ = limit; }
    // The index of the selected item of the inner combo, -1 for none.
    int SelectedItem() const;
    // The inner combo ("cboImageCombo").
    QComboBox* ComboProperties() const { return cboImageCombo_; }

    // The host's stored properties: "LimitToList".
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

Q_SIGNALS:
    void BeforeKeyPress();
    void AfterKeyPress();
    void AfterUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key was consumed.
    bool handleKey(const QKeyEvent& key);
    int findItem(const QString& start) const;
    void fillFrom(int item, const QString& typed);

    QComboBox* cboImageCombo_;
    bool limitToList_ = true;
};
