#pragma once

#include <QDialog>
#include <QList>

class QListWidget;

// Chooses the company to switch to: every company from 0 to 99 whose
// database file exists.
class frmFirmenwechsel : public QDialog {
public:
    explicit frmFirmenwechsel(QWidget* parent = nullptr);
    ~frmFirmenwechsel() override;

    // The numbers of the companies whose database file exists, ascending.
    static QList<int> CompanyList();

    bool Wechsel() const { return wechsel_; }
    int Firmennummer() const { return firmennummer_; }

    QListWidget* lstFirmen() const { return list_; }
    // "&OK" (or a double click): takes the selected entry, if any, and closes.
    void Ok();
    void Abbrechen();

protected:
    void done(int result) override;

private:
    QListWidget* list_;
    bool wechsel_ = false;
    int firmennummer_ = 0;
};
