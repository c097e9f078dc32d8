/*
 * Lets the user pick another company from those whose database file exists. The constructor fills
 * the list from CompanyList, and Ok or Abbrechen records the choice in wechsel_ and firmennummer_
 * before closing. The dialog itself does not switch the company; it only notes the choice.
 */
#include "shell/frmFirmenwechsel.h"

#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/ui/WindowHelpers.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmFirmenwechsel::frmFirmenwechsel(QWidget* parent) : QDialog(parent), list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmFirmenwechsel"));
    setWindowTitle(QString::fromUtf8(Globales::Lang("Firmenwechsel", "cambio ditta")));
    list_->setObjectName(QStringLiteral("lstFirmen"));
    const QString entry = QString::fromUtf8(Globales::Lang("Firma ", "ditta "));
    for (int company : CompanyList()) {
        auto* item = new QListWidgetItem(entry + QString::number(company), list_);
        // The number travels with the item, so Ok does not have to read it back from the
        // translated text.
        item->setData(Qt::UserRole, company);
        // Preselects the current company, so confirming at once names that same company as the
        // choice.
        if (company == Globales::AktuelleFirmennummer)
            list_->setCurrentItem(item);
    }
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8(Globales::Lang("&Abbrechen", "&cancellare")), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Abbrechen(); });
    // A double click first makes the row current, so Ok finds the right item.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { Ok(); });

    auto* label = new QLabel(QStringLiteral("Wählen Sie bitte die Nummer der Firma aus, zu der Sie wechseln wollen!"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    Globales::SetHelpTopic(this, 282);
    Globales::RestoreWindowPos(this);
}

frmFirmenwechsel::~frmFirmenwechsel() = default;

// Tries each number from 0 to 99, so the result is in ascending order. With database files for 0,
// 2 and 15 it gives 0, 2, 15; a folder of that name does not count.
QList<int> frmFirmenwechsel::CompanyList() {
    QList<int> companies;
    for (int company = 0; company <= 99; ++company)
        if (QFileInfo(clsDatabase::CompanyDatabasePath(company)).isFile())
            companies << company;
    return companies;
}

void frmFirmenwechsel::Ok() {
    // With no current row, for instance in an empty list, both fields keep their values although
    // the dialog still closes as accepted.
    if (const QListWidgetItem* item = list_->currentItem()) {
        wechsel_ = true;
        firmennummer_ = item->data(Qt::UserRole).toInt();
    }
    accept();
}

void frmFirmenwechsel::Abbrechen() {
    wechsel_ = false;
    reject();
}

// accept and reject both end here, so the window position is saved whichever way the dialog is
// closed.
void frmFirmenwechsel::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
