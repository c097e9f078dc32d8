#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMdiArea;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QWidget;
class QAbstractButton;

// Routines nearly every window calls when it opens and closes: its place in
// the settings section "Fenster" (left, top, width, height in twips; state 0
// normal, 1 minimised, 2 maximised), centring, the status bar of the active
// window, select-all on focus, Enter as Tab and the context help.
namespace Globales {

// Twips per pixel of the primary screen (15 at 96 dots per inch).
double TwipsPerPixel();

// The settings name of a window: its object name, else its class name.
QString FormName(const QWidget* form);

// A window counts as sizable unless its minimum and maximum size are equal.
bool IsSizable(const QWidget* form);

// The place moved and, where it does not fit, shrunk so that it lies wholly
// inside the area: a place saved on a larger screen stays within reach.
QRect FitIntoArea(const QRect& place, const QRect& area);
// The frame the window system draws around a top-level window (title bar,
// borders): the window's own once shown, else that of a window already open.
QMargins WindowFrameMargins(const QWidget* window);
// The area a window's place (its inner rectangle) must fit: the MDI area for
// a child of the main window, else the available part of the screen the
// place lies on, less the window's frame.
QRect AvailableArea(const QWidget* form, const QRect& place);

void SaveWindowPos(QWidget* form);
void RestoreWindowPos(QWidget* form);
void SaveMDIWindowPos(QMainWindow* mainWindow);
void RestoreMDIWindowPos(QMainWindow* mainWindow);

void CenterOnScreen(QWidget* form);
// A child of the main window is centred in the main window's inner area, any
// other window over the main window's place.
void CenterInMainWindow(QWidget* form, QMainWindow* mainWindow);

// Adds a page to a tab widget inside a scroll area: a page taller than a
// small screen scrolls, and the window's own buttons stay on the screen.
// Returns the tab's index. A window may hand in its own kind of scroll area
// (made for the tab widget); it gets the same settings.
int AddScrollingTab(QTabWidget* tabs, QWidget* page, const QString& caption, QScrollArea* scroller = nullptr);

// Alt with a tab's access key (the "1" of "Stammdaten (&1)") goes to the tab:
// labels and buttons of the window that use the same key lose it, so the key
// is no longer shared. Call after the captions are final.
void TabAccessKeysWin(QWidget* window);
// The access key of a caption ("&Datum" gives "d"); empty without one.
QString AccessKeyOf(const QString& caption);
// A label shown as a link (clicking it runs `activated`) that still has its
// caption's access key: the letter is underlined and Alt+letter puts the
// cursor into `field`. A rich-text label would otherwise show the "&".
QLabel* NewLinkLabel(const QString& caption, QWidget* field, QWidget* parent,
                     std::function<void()> activated);

// What every window gets when it is shown: its row labels their fields and
// the cursor where input starts (GiveLabelsTheirFields, FocusFirstInput).
void PrepareToShow(QWidget* window);

// A row label of a form whose field is a row of several controls has no
// field of its own and would show its "&": it gets the row's first control.
void GiveLabelsTheirFields(QWidget* window);

// A control where input starts: an editable text box, a list box, a date or
// number box, a check or option box, or a list or grid (which searches as
// one types); enabled and reachable with Tab.
bool IsInputControl(const QWidget* control);
// A window opens with the cursor where typing starts: the control it chose
// itself when that is an input, else the first input in its Tab order.
void FocusFirstInput(QWidget* window);

// Whether the window's place was stored before (it opened and closed once).
bool HasStoredPlace(const QWidget* form);
// A window with scrolling pages opens for the first time as large as its
// pages need without scrolling, within the screen it opens on; a stored
// place wins afterwards (RestoreWindowPos).
void ResizeToUnscrolled(QWidget* form);
// A window opening for the first time grows to the size given, within the
// screen (a result grid as wide as its columns).
void GrowForFirstOpening(QWidget* form, QSize wanted);

// Puts a small picker button ("...") inside the right end of a text box.
void PlaceButtonInTextBox(QAbstractButton* button, QLineEdit* textBox);
// Draws the toolbar's buttons flat (raised only under the mouse).
void FlatToolbar(QToolBar* toolbar);

// The main window's child area, used to find the active window; set by the
// main window when it loads.
void SetMainArea(QMdiArea* area);
// Writes a text into a panel (1, 2, ...) of the status bar of the main
// window's active child window, or of the first other open window when no
// child is active. "RESET" (any case) writes "Status".
void SetStatusText(const QString& text, int panel = 1);

void SelectAllText(QLineEdit* textBox);
// Makes every text box below root select its whole text when it gets focus.
void SelectAllOnFocus(QWidget* root);

// Enter (13) moves the focus on to the next control and consumes the key:
// keyCode becomes 0. Returns whether the key was consumed.
bool EnterToTab(int& keyCode, QWidget* from);
// Makes Enter act as Tab in every control below root except multi-line edits
// and buttons.
void EnterAsTab(QWidget* root);

// The help topic a window shows on F1 (dynamic property "HelpContextID").
void SetHelpTopic(QWidget* form, int topic);
// Opens the program's HTML help at the topic of the active window: the folder
// "Hilfe" in the program folder, the page <topic>.html or else index.html.
// Without installed help a clear message says so. Returns whether the help
// was opened.
bool ShowHelp();
bool ShowHelpTopic(int topic);
QString HelpFolder();

} // namespace Globales
