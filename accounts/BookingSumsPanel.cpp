/*
 * Lays out a grid of read-only labels and fills them from two amounts, the one to book and the
 * open one of the marked items. Callers pass marked rows through MarkedOpen and hand the sum to
 * Show, which derives the differences and keeps both inputs. ShowNational changes the currency
 * that governs percentage and colour, then runs Show again on the kept inputs, so the two may be
 * called in either order.
 */
#include "accounts/BookingSumsPanel.h"

#include "accounts/WorkingCopyModel.h"
#include "core/util/Format.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const QString kSumsFormat = QStringLiteral("#,##0.00;-#,##0.00;0;0");

QString amountText(Cents amount) {
    return Globales::Format(amount.toDouble(), kSumsFormat);
}

QLabel* valueLabel(QWidget* parent, QGridLayout* grid, const char* name, int row, int column) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, column);
    return label;
}

} // namespace

BookingSumsPanel::BookingSumsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BookingSumsPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("EUR"), this), 0, 1, Qt::AlignRight);
    titleATS_ = new QLabel(QStringLiteral("ATS"), this);
    grid->addWidget(titleATS_, 0, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Summe zu Buchen"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Summe Markierte OP's"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Differenz"), this), 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Differenz %"), this), 3, 3, Qt::AlignRight);
    lblSummeZuBuchenEUR = valueLabel(this, grid, "lblSummeZuBuchenEUR", 1, 1);
    lblSummeZuBuchenATS = valueLabel(this, grid, "lblSummeZuBuchenATS", 1, 2);
    lblSummeMarkiertEUR = valueLabel(this, grid, "lblSummeMarkiertEUR", 2, 1);
    lblSummeMarkiertATS = valueLabel(this, grid, "lblSummeMarkiertATS", 2, 2);
    lblDifferenzEUR = valueLabel(this, grid, "lblDifferenzEUR", 3, 1);
    lblDifferenzATS = valueLabel(this, grid, "lblDifferenzATS", 3, 2);
    lblDifferenzProzent = valueLabel(this, grid, "lblDifferenzProzent", 3, 4);
    // Comes last because Show writes to all the value labels created above; the panel starts with
    // zero amounts and "-" as percentage.
    Show({}, {});
}

QString BookingSumsPanel::PercentText(Cents difference, Cents markedOpen) {
    // A marked sum of zero must not reach the division below.
    if (difference.isZero() || markedOpen.isZero())
        return QStringLiteral("-");
    // The percent pattern scales the ratio by 100: -2500 cents against 20000 gives -0.125, shown
    // as -12,50 %.
    return Globales::Format(double(difference.cents()) / double(markedOpen.cents()), QStringLiteral("0.00 %"));
}

void BookingSumsPanel::ShowNational(bool national) {
    national_ = national;
    // The hidden labels still get their texts in Show, so they are current when shown again.
    for (QLabel* label : {titleATS_, lblSummeZuBuchenATS, lblSummeMarkiertATS, lblDifferenzATS})
        label->setVisible(national);
    Show(toBook_, markedOpen_);
}

void BookingSumsPanel::Show(const LedgerAmount& toBook, const LedgerAmount& markedOpen) {
    toBook_ = toBook;
    markedOpen_ = markedOpen;
    const LedgerAmount difference{toBook.EUR - markedOpen.EUR, toBook.ATS - markedOpen.ATS};
    lblSummeZuBuchenEUR->setText(amountText(toBook.EUR));
    lblSummeZuBuchenATS->setText(amountText(toBook.ATS));
    lblSummeMarkiertEUR->setText(amountText(markedOpen.EUR));
    lblSummeMarkiertATS->setText(amountText(markedOpen.ATS));
    lblDifferenzEUR->setText(amountText(difference.EUR));
    lblDifferenzATS->setText(amountText(difference.ATS));
    // One currency decides the percentage and the colour of both difference labels, so they cannot
    // disagree. With 80.00 to book against 100.00 marked, the difference is -20.00: red, and -20
    // %.
    const Cents shownDifference = national_ ? difference.ATS : difference.EUR;
    lblDifferenzProzent->setText(PercentText(shownDifference, national_ ? markedOpen.ATS : markedOpen.EUR));
    const QString colour =
        shownDifference.isNegative() ? QStringLiteral("color: red;") : QStringLiteral("color: black;");
    for (QLabel* label : {lblDifferenzEUR, lblDifferenzATS, lblDifferenzProzent})
        label->setStyleSheet(colour);
}

LedgerAmount BookingSumsPanel::MarkedOpen(const WorkingCopyModel& model) {
    const auto value = [&](int row, const char* field) {
        return Cents::fromValueOrZero(model.Value(row, QLatin1String(field)));
    };
    LedgerAmount open;
    for (int row : model.MarkedRows()) {
        // Each currency is summed from its own columns, without conversion. A claim of 100.00 with
        // 30.00 paid adds 70.00; an overpaid item lowers the sum.
        open.EUR += value(row, "Betrag") - value(row, "Zahlungsbetrag");
        open.ATS += value(row, "BetragATS") - value(row, "ZahlungATS");
    }
    return open;
}
