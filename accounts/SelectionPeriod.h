#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class DateInput;
class QRadioButton;
class QWidget;

// The period options of the account print and the statistics windows: a
// group of option buttons `optZeitraum` beside two date fields. Choosing a
// preset fills and locks both dates; "own period" (option 4) unlocks them
// and leaves them as they are. The window lays the buttons out and owns the
// date fields.
class SelectionPeriod : public QObject {
public:
    // The statistics say "Anderes..." for option 4 and have no option 6; the
    // account print has its own captions with mnemonics.
    enum class Captions { Statistics, AccountPrint };

    // Creates the buttons of `indices` (0 to 6, in that order) as children
    // of `parent`, named "optZeitraum" + index + nameSuffix. None is chosen.
    SelectionPeriod(QWidget* parent, DateInput* from, DateInput* to, Captions captions,
                    const QList<int>& indices, const QString& nameSuffix = QString());

    // The button of an option; nullptr when the group has none.
    QRadioButton* option(int index) const;
    // The buttons in the order they were created.
    const QList<QRadioButton*>& options() const { return buttons_; }
    // The chosen option, -1 when none.
    int Selected() const;

    // Binds every button to the registry ("RG;" tag) under section and the
    // key that keyOf gives for its index; option 4 defaults to chosen.
    void BindToRegistry(const QString& section, const std::function<QString(int)>& keyOf);

    // What a click on an option does: presets set and lock the dates,
    // option 4 unlocks them.
    void ZeitraumSetzen(int index);

    static QString Caption(Captions captions, int index);

private:
    DateInput* from_;
    DateInput* to_;
    QList<QRadioButton*> buttons_;
    QList<int> indices_;
};
