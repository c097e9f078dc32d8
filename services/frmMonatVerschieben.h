#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QDateEdit;

// "Leistungsmonat verschieben": asks for the month a service month moves
// from and the month it moves to. MonatVon and MonatBis are preset before
// the dialog is shown (0: the current month) and read after it; OK tells
// whether the user confirmed.
class frmMonatVerschieben : public QDialog {
    Q_OBJECT

public:
    explicit frmMonatVerschieben(QWidget* parent = nullptr);

    int MonatVon() const { return von_; }
    void MonatVon(int monat) { von_ = monat; }
    int MonatBis() const { return bis_; }
    void MonatBis(int monat) { bis_ = monat; }
    bool OK() const { return ok_; }

    // "ENTER" confirms, "ESC" cancels.
    void press(const QString& key);
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QDateEdit* dtpMonatVon = nullptr;
    QDateEdit* dtpMonatBis = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHash<QString, QAction*> buttons_;
    int von_ = 0;
    int bis_ = 0;
    bool ok_ = false;
    bool shown_ = false;
};
