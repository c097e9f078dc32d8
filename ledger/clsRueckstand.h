#pragma once

#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QString>

// One customer's balance from his open items: positive arrears (he owes),
// negative credit. Amounts are whole cents.
class clsRueckstand {
public:
    clsRueckstand() : registration_(QStringLiteral("clsRueckstand")) {}

    Cents SummeATS() const { return summeATS_; }
    void SummeATS(Cents value) { summeATS_ = value; }
    Cents SummeEUR() const { return summeEUR_; }
    void SummeEUR(Cents value) { summeEUR_ = value; }
    long KundenID() const { return kundenId_; }
    void KundenID(long id) { kundenId_ = id; }

    // The entry's key text: the customer's DS.ID followed by "#".
    QString Key;

private:
    InstanceRegistration registration_;
    Cents summeATS_;
    Cents summeEUR_;
    long kundenId_ = 0;
};
