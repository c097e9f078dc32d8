#pragma once

#include "core/base/ProcessValues.h"

class QDateTimeEdit;
class QEvent;
class QLocale;
class QObject;
class QWidget;

// The language is the window's. A window whose texts exist in one language
// only declares it once, at the top of its constructor (Speaks), and every
// piece that speaks for the window follows: its questions and their buttons,
// the key names of its toolbar, the causes the lower layers give, its
// progress, and the windows it opens that declare no language of their own.
// The window's language holds while the window is built and while one of its
// events is handled (the application object hands every event over in the
// language of the window it is for, see WindowLanguageApplication), and ends
// with it: a window of another subsystem opened meanwhile, also from a nested
// event loop of the window's progress, speaks its own, the firm's unless it
// declares another. Only a run that has no window holds a
// Globales::TextLanguageScope of its own.
namespace WindowLanguage {

// Declares the language of a window and of all it holds, for the window's
// life: Globales::German, Italian or English, or FirmLanguage for a window
// that follows the firm whatever window opened it.
void Declare(QWidget* window, int language);
// Whether the object, or a widget holding it, declared a language.
bool IsDeclared(const QObject* object);
// The language declared by the object or the nearest widget holding it;
// FirmLanguage when none did. A frame of the main window (a workspace
// frame, a docking pane) speaks as the window it holds: closing it asks in
// that window's language.
int Of(const QObject* object);
// The locale that names months and weekdays for the object's window: that
// of its language (a window speaking English names them as a German one),
// the firm's where it declared none. Date pickers and calendars take it, so
// a German window of an Italian firm reads "Dezember", not "dicembre".
QLocale LocaleOf(const QObject* object);
// Gives a date picker held by its window, and the calendar it opens (a window
// of its own, which would take the program's locale), the locale of the
// window's language.
void NameDatesAsWindowSpeaks(QDateTimeEdit* picker);

// At the top of a window's constructor: declares the window's language and
// speaks it for the rest of the constructor.
class Speaks {
public:
    Speaks(QWidget* window, int language);
    Speaks(const Speaks&) = delete;
    Speaks& operator=(const Speaks&) = delete;

private:
    Globales::TextLanguageScope scope_;
};

// While it lives, this thread speaks for the object: its texts are picked in
// the language of the object's window.
class SpeakingFor {
public:
    explicit SpeakingFor(const QObject* object);
    SpeakingFor(const SpeakingFor&) = delete;
    SpeakingFor& operator=(const SpeakingFor&) = delete;

private:
    Globales::TextLanguageScope scope_;
};

// While it lives, an event is handed over in the language of the window it
// is for. A window shown for the first time that declares no language and
// belongs to no window that does takes the language spoken where it was
// shown: a box or dialog of the shared pieces opened by a window speaks as
// that window does.
class Delivery {
public:
    Delivery(QObject* receiver, const QEvent* event);
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    static QObject* adopting(QObject* receiver, const QEvent* event);

    SpeakingFor speaking_;
};

} // namespace WindowLanguage
