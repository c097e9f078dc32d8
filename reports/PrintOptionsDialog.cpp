#include "reports/PrintOptionsDialog.h"

#include "core/util/ProcessValues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

PrintOptionsDialog::PrintOptionsDialog(const QString& title, const QString& medium, int copies,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    medium_ = new QComboBox;
    medium_->addItem(QString::fromUtf8(Globales::Lang("Vorschau", "Anteprima")), QStringLiteral("PRV"));
    medium_->addItem(QString::fromUtf8(Globales::Lang("Drucker", "Stampante")), QStringLiteral("PRN"));
    medium_->addItem(QString::fromUtf8(Globales::Lang("PDF-Datei", "File PDF")), QStringLiteral("PDF"));
    copies_ = new QSpinBox;
    copies_->setRange(1, 999);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8(Globales::Lang("Ausgabe:", "Uscita:")), medium_);
    form->addRow(QString::fromUtf8(Globales::Lang("Exemplare:", "Copie:")), copies_);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMedium(medium);
    setCopies(copies);
}

QString PrintOptionsDialog::medium() const {
    return medium_->currentData().toString();
}

void PrintOptionsDialog::setMedium(const QString& medium) {
    const int index = medium_->findData(medium.left(3).toUpper());
    medium_->setCurrentIndex(index < 0 ? 0 : index);
}

int PrintOptionsDialog::copies() const {
    return copies_->value();
}
void PrintOptionsDialog::setCopies(int copies) {
    copies_->setValue(qMax(1, copies));
}
