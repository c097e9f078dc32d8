#include "billing/InvoiceOutputSelection.h"

#include "billing/InvoiceOutputKinds.h"
#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"

namespace {

bool isOpenRangeStart(const QString& text) {
    return text.trimmed().compare(QLatin1String("[Erster]"), Qt::CaseInsensitive) == 0;
}

bool isOpenRangeEnd(const QString& text) {
    return text.trimmed().compare(QLatin1String("[Letzter]"), Qt::CaseInsensitive) == 0;
}

// An invoice number as the clause writes it; the boxes take whole numbers
// only, so nothing typed there reaches the statement as SQL.
std::optional<QString> invoiceNumberText(const QString& text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(number);
}

QString customerRangePart(const InvoiceOutputSelection& s) {
    const bool openStart = isOpenRangeStart(s.knrFrom);
    const bool openEnd = isOpenRangeEnd(s.knrTo);
    if (openStart && openEnd)
        return QStringLiteral("(DS.KNR <>'') ");
    if (openStart)
        return QStringLiteral("(DS.KNR <= ") + Globales::SQLString(s.knrTo) + QStringLiteral(") ");
    if (openEnd)
        return QStringLiteral("(DS.KNR >= ") + Globales::SQLString(s.knrFrom) + QStringLiteral(") ");
    return QStringLiteral("(DS.KNR between ") + Globales::SQLString(s.knrFrom) + QStringLiteral(" AND ") +
           Globales::SQLString(s.knrTo) + QStringLiteral(") ");
}

std::optional<QString> invoiceNumberPart(const InvoiceOutputSelection& s) {
    const bool openStart = isOpenRangeStart(s.numberFrom);
    const bool openEnd = isOpenRangeEnd(s.numberTo);
    const std::optional<QString> from = openStart ? QString() : invoiceNumberText(s.numberFrom);
    const std::optional<QString> to = openEnd ? QString() : invoiceNumberText(s.numberTo);
    if (!from || !to)
        return std::nullopt;
    if (openStart && openEnd)
        return QStringLiteral("(RG.RGRechNr >= 0) ");
    if (openStart)
        return QStringLiteral("(RG.RGRechNr<= ") + *to + QStringLiteral(") ");
    if (openEnd)
        return QStringLiteral("(RG.RGRechNr >= ") + *from + QStringLiteral(") ");
    return QStringLiteral("(RG.RGRechNr Between ") + *from + QStringLiteral(" AND ") + *to + QStringLiteral(") ");
}

} // namespace

std::optional<QString> InvoiceOutputSelection::Where(bool strict) const {
    using namespace InvoiceOutputKinds;
    QStringList ranges;
    if (byCustomer)
        ranges << customerRangePart(*this);
    if (byNumber) {
        const std::optional<QString> part = invoiceNumberPart(*this);
        if (!part)
            return std::nullopt;
        ranges << *part;
    }
    if (byDate)
        ranges << QStringLiteral("(RG.RGRechDatum between ") + Globales::SQLDate(dateFrom) +
                      QStringLiteral(" AND ") + Globales::SQLDate(dateTo) + QStringLiteral(") ");
    QString where = QStringLiteral(" WHERE ") + ranges.join(QStringLiteral(" AND "));
    if (ranges.isEmpty())
        where += QStringLiteral("(RG.RGRechNr >= 0) ");

    if (SelectsBankDocuments(kind))
        where += onlyUnprinted ? QStringLiteral(" AND ((RG.RGAusgegeben=TRUE) AND (RG.RGBankbeleg = FALSE))")
                               : QStringLiteral(" AND ((RG.RGAusgegeben=TRUE))");
    else if (onlyUnprinted)
        where += QStringLiteral(" AND (RG.RGAusgegeben = FALSE) ");
    where += QStringLiteral(" AND (RG.RGUnterKundenNr=0) ");
    // Number 0 marks the provisional invoices of a run without bookings;
    // they are never output.
    where += QStringLiteral(" AND (RG.RGRechNr <> 0) ");

    const std::optional<int> mark = Spec(kind).formMark;
    if (byFormMark && mark) {
        const QString v = QString::number(*mark);
        if (!strict && (kind == PaymentSlip || kind == A4Invoice))
            where += QStringLiteral(" AND ((DS.Rechnungsformular = ") + v +
                     QStringLiteral(") OR (DS.RechnungBeiAbbucher=True)) ");
        else
            where += QStringLiteral(" AND (DS.Rechnungsformular = ") + v + QStringLiteral(") ");
    }
    if (mail)
        where += QStringLiteral(" AND NOT (DS.EMail is NULL OR DS.EMail= '') ");
    if (kind == ItalianPaymentRequest)
        where += QStringLiteral(" AND (RG.RGBank = ") + QString::number(bankId) +
                 QStringLiteral(") AND NOT (RG.RGTageNetto=0 AND RG.RGTageSkonto=99) ");
    for (const QString& fragment : criteria)
        where += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    return where;
}

QString InvoiceOutputSelection::NumberRefusedText() {
    return LangText{"Die Rechnungsnummern von und bis müssen ganze Zahlen sein.",
                    "I numeri di fattura da e a devono essere numeri interi."}
        .text();
}
