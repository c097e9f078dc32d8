/*
 * Builds the two customer-number boxes with their pickers and the link between them, and turns
 * their texts into a condition on DS.KNR. The boxes hold the range themselves, so the condition
 * follows whatever they contain at the moment of the call. Registry binding and selecting on focus
 * are extras that a window switches on after construction.
 */
#include "accounts/SelectionCustomerRange.h"

#include "core/lookup/SearchColumnMenu.h"
#include "core/ui/WindowHelpers.h"
#include "customers/CustomerRange.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kRangeFirst = QStringLiteral("[Erster]");
const QString kRangeLast = QStringLiteral("[Letzter]");
} // namespace

SelectionCustomerRange::SelectionCustomerRange(QWidget* parent, const QString& nameSuffix) : QObject(parent) {
    txtKNRVon = new QLineEdit(kRangeFirst, parent);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon") + nameSuffix);
    txtKNRBis = new QLineEdit(kRangeLast, parent);
    txtKNRBis->setObjectName(QStringLiteral("txtKNRBis") + nameSuffix);
    cmdKNRVon = Globales::AddCustomerNumberPicker(txtKNRVon);
    cmdKNRVon->setObjectName(QStringLiteral("cmdKNRVon") + nameSuffix);
    cmdKNRBis = Globales::AddCustomerNumberPicker(txtKNRBis);
    cmdKNRBis->setObjectName(QStringLiteral("cmdKNRBis") + nameSuffix);
    // The text is a link because QLabel emits linkActivated only for links; the target "bis"
    // itself is not looked at.
    lblBis = new QLabel(QStringLiteral("<a href=\"bis\">bis</a>"), parent);
    lblBis->setObjectName(QStringLiteral("Label2") + nameSuffix);
    lblBis->setToolTip(QStringLiteral("Bis-Kundennummer gleich Von-Kundennummer setzen"));
    connect(lblBis, &QLabel::linkActivated, this, [this] { CopyStart(); });
}

void SelectionCustomerRange::BindToRegistry(const QString& section, const QString& keyVon,
                                            const QString& keyBis) {
    // Section "A" with from-key "B" gives the tag "RG;A;B;[Erster]". Only the tag is set here; the
    // box texts stay as they are.
    const QString start = QStringLiteral("RG;") + section + QLatin1Char(';');
    txtKNRVon->setProperty("tag", QString(start + keyVon + QLatin1Char(';') + kRangeFirst));
    txtKNRBis->setProperty("tag", QString(start + keyBis + QLatin1Char(';') + kRangeLast));
}

void SelectionCustomerRange::SelectAllOnFocus() {
    if (selectAllOnFocus_)
        return;
    selectAllOnFocus_ = true;
    txtKNRVon->installEventFilter(this);
    txtKNRBis->installEventFilter(this);
}

bool SelectionCustomerRange::eventFilter(QObject* watched, QEvent* event) {
    // The cast below relies on this filter being installed on the two line edits only.
    if (event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        auto* box = static_cast<QLineEdit*>(watched);
        // The box is the timer's context object, so the pending call is dropped if the box is
        // destroyed first.
        QTimer::singleShot(0, box, [box] { Globales::SelectAllText(box); });
    }
    // False lets the box handle the focus event itself as well.
    return false;
}

QString SelectionCustomerRange::KNRBereichSQL() const {
    return KNRBereichSQL(txtKNRVon->text(), txtKNRBis->text());
}

QString SelectionCustomerRange::KNRBereichSQL(const QString& von, const QString& bis) {
    return CustomerRange::AndCondition(von, bis, QStringLiteral("DS.KNR"));
}

void SelectionCustomerRange::CopyStart() {
    Globales::CopyRangeStart(txtKNRVon, txtKNRBis);
}
