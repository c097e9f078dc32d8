/*
 * Turns a typed four-character service number into the number of the price-list entry that covers
 * its band. PlainNumber chooses the rule by country and austria then by federal state; the rule
 * compares the number with text ranges, and a number outside its ranges comes back unchanged. The
 * functions keep no state, so the result depends on the arguments alone. The ranges assume four
 * characters, so callers pass typed input through FourDigits before they map it.
 */
#include "pricelist/ServiceNumberRules.h"

namespace {

// Both ends are inclusive. Text order matches numeric order only while number and bounds have the
// same length: "200" would sort above "1999".
bool within(const QString& number, const char* from, const char* to) {
    return QString::compare(number, QLatin1String(from)) >= 0 &&
           QString::compare(number, QLatin1String(to)) <= 0;
}

QString hundreds(const QString& number) {
    return number.left(2) + QStringLiteral("00");
}

// A band of a kind-dependent block: the private numbers, the business
// numbers, or the number unchanged for any other kind.
QString byKind(const QString& number, int privat, int band, const char* privateBase,
               const char* businessBase) {
    // The band is added to the base of the kind: with the bases "4001" and "4011", band 2 gives
    // "4003" for kind 0 and "4013" for kind 1.
    if (privat == 0)
        return QString::number(QString::fromLatin1(privateBase).toInt() + band);
    if (privat == 1)
        return QString::number(QString::fromLatin1(businessBase).toInt() + band);
    return number;
}

QString niederoesterreich(const QString& n) {
    if (within(n, "1000", "5999") || within(n, "8000", "9985"))
        return hundreds(n);
    if (within(n, "6000", "6150"))
        return QStringLiteral("6001");
    if (within(n, "6151", "6300"))
        return QStringLiteral("6002");
    if (within(n, "6301", "7999"))
        return QStringLiteral("6003");
    return n;
}

QString oberoesterreich(const QString& n, const ServiceNumberRegion& region) {
    if (within(n, "1000", "7999"))
        return hundreds(n);
    // The block 9000 is the one that depends on the user code; "8000" to "8999" lies in neither
    // range and passes unchanged.
    if (within(n, "9000", "9985"))
        return region.userCode3 ? n : hundreds(n);
    return n;
}

// Tirol's bands 0 to 3 of the blocks 4 and 5 by the number's last three digits.
int tirolBand(const QString& n, char block) {
    const auto bound = [block](const char* rest) -> QString {
        return QString(QLatin1Char(block)) + QLatin1String(rest);
    };
    // The upper bounds are inclusive and must be tested in ascending order, as the first hit
    // decides: "4035" is band 0, "4036" band 1, "4401" band 3.
    if (QString::compare(n, bound("035")) <= 0)
        return 0;
    if (QString::compare(n, bound("120")) <= 0)
        return 1;
    if (QString::compare(n, bound("400")) <= 0)
        return 2;
    return 3;
}

QString tirol(const QString& n, const ServiceNumberRegion& region, int privat) {
    if (within(n, "1000", "3999"))
        return hundreds(n);
    if (within(n, "4000", "4999"))
        return byKind(n, privat, tirolBand(n, '4'), "4001", "4011");
    // This block ignores the customer kind and lands on the business numbers of block 4: "5100" is
    // band 1 and gives "4012".
    if (within(n, "5000", "5999"))
        return region.userCode10 ? n : QString::number(4011 + tirolBand(n, '5'));
    // User code 49 folds both blocks into the one entry "6000", and in the next range it keeps the
    // number as typed.
    if (within(n, "6000", "7999"))
        return region.userCode49 ? QStringLiteral("6000") : hundreds(n);
    if (within(n, "8000", "8999"))
        return region.userCode49 ? n : hundreds(n);
    return n;
}

// Steps of ten within a block: up to B030 gives B030, then B040 ... B110,
// the rest of the block B120.
QString steiermarkSteps(const QString& n) {
    const QString block = n.left(1);
    for (int upper = 30; upper <= 110; upper += 10) {
        // Padding to three digits keeps the bound at four characters, which the text comparison
        // needs. "1000" gives "1030", "1045" gives "1050", and "1111" passes every bound and gives
        // "1120".
        const QString bound = block + QStringLiteral("%1").arg(upper, 3, 10, QLatin1Char('0'));
        if (QString::compare(n, bound) <= 0)
            return bound;
    }
    return block + QStringLiteral("120");
}

QString steiermark(const QString& n) {
    if (within(n, "1000", "3999") || within(n, "7000", "7999"))
        return steiermarkSteps(n);
    struct Band {
        const char* from;
        const char* to;
        const char* result;
    };
    static const Band bands[] = {{"4000", "4199", "4000"}, {"4200", "4999", "4200"},
                                 {"5000", "5199", "5000"}, {"5200", "5999", "5200"},
                                 {"6000", "6199", "6000"}, {"6200", "6999", "6200"}};
    for (const Band& band : bands)
        if (within(n, band.from, band.to))
            return QString::fromLatin1(band.result);
    return n;
}

QString kaernten(const QString& n) {
    if (within(n, "1000", "2999")) {
        const QString last = n.right(2);
        // "1203" becomes "1201" and "1237" becomes "1205"; the ending "00" fits neither range.
        if (within(last, "01", "04"))
            return n.left(2) + QStringLiteral("01");
        if (within(last, "05", "99"))
            return n.left(2) + QStringLiteral("05");
        return QString(QLatin1String(""));
    }
    if (within(n, "3000", "9985"))
        return hundreds(n);
    return n;
}

std::optional<QString> italy(const QString& n, int privat) {
    if (within(n, "1000", "2999")) {
        bool number = false;
        const int units = n.right(2).trimmed().toInt(&number);
        if (!number)
            return std::nullopt;
        // Up to ten units keep their own entry, larger counts share one: "1207" stays, "1234"
        // becomes "1210".
        return units <= 10 ? n : n.left(2) + QStringLiteral("10");
    }
    if (within(n, "3000", "3999") || within(n, "6000", "8999"))
        return hundreds(n);
    if (within(n, "4000", "5999")) {
        // Numbers of block 5 sort above "4350" and so fall into band 2: "5000" gives "4003" for
        // private and "4013" for business customers.
        const int band = QString::compare(n, QLatin1String("4035")) <= 0   ? 0
                         : QString::compare(n, QLatin1String("4350")) <= 0 ? 1
                                                                           : 2;
        return byKind(n, privat, band, "4001", "4011");
    }
    return n;
}

QString austria(const QString& n, const ServiceNumberRegion& region, int privat) {
    switch (region.bundesland) {
    case 1: // Wien
    case 7: // Burgenland
        return within(n, "1000", "9985") ? hundreds(n) : n;
    case 3:
        return niederoesterreich(n);
    case 4:
        return oberoesterreich(n, region);
    case 5: // Salzburg
        return within(n, "1000", "7999") || within(n, "9000", "9985") ? hundreds(n) : n;
    case 6:
        return tirol(n, region, privat);
    case 8:
        return steiermark(n);
    case 9:
        return kaernten(n);
    // A state without a rule, the preset 0 included, leaves the number as it is.
    default:
        return n;
    }
}

} // namespace

namespace ServiceNumberRules {

QString FourDigits(const QString& typed) {
    return QString(QStringLiteral("0000") + typed).right(4);
}

std::optional<QString> PlainNumber(const QString& number, const ServiceNumberRegion& region, int privat) {
    if (region.land == 1)
        return italy(number, privat);
    if (region.land != 0)
        return number;
    return austria(number, region, privat);
}

} // namespace ServiceNumberRules
