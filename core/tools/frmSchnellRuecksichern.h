#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Schnellsicherung zurücklesen": lists the quick backups of the current
// company and puts the chosen one in place of the company database.
class frmSchnellRuecksichern : public QDialog {
    Q_OBJECT
public:
    explicit frmSchnellRuecksichern(QWidget* parent = nullptr);

    QListWidget* List1() const { return list_; }
    void clickOK();

private:
    void fillFolders();
    void itemChanged(QListWidgetItem* item);
    void restoreFrom(const QString& backupFile);

    QListWidget* list_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};
