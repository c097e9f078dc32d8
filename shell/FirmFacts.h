#pragma once

#include <QList>
#include <QString>

// What the main window needs of the firm settings record: the user codes and
// the country that make entries available, and the firm name of the caption.
struct FirmFacts {
    QList<int> userCodes;
    int land = 0; // 0 Austria, 1 Italy
    QString firmenkopf1;

    bool IsUserCode(int code) const { return userCodes.contains(code); }
};
