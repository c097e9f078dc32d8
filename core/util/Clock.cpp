/*
 * Keeps one static moment for the whole process: while it is valid it stands in for the system
 * time, so fixing an invalid moment amounts to a release.
 */
#include "core/util/Clock.h"

namespace {
QDateTime& fixedMoment() {
    static QDateTime moment;
    return moment;
}
} // namespace

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    if (fixedMoment().isValid())
        return fixedMoment();
    return QDateTime::currentDateTime();
}

void Clock::fix(const QDateTime& moment) {
    fixedMoment() = moment;
}

void Clock::release() {
    fixedMoment() = QDateTime();
}

bool Clock::isFixed() {
    return fixedMoment().isValid();
}
