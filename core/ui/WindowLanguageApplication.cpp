/*
 * Each event is handled inside a Delivery scope, so its handler speaks the language of the
 * receiver's window.
 */
#include "core/ui/WindowLanguageApplication.h"

#include "core/ui/WindowLanguage.h"

WindowLanguageApplication::WindowLanguageApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool WindowLanguageApplication::notify(QObject* receiver, QEvent* event) {
    const WindowLanguage::Delivery delivery(receiver, event);
    return QApplication::notify(receiver, event);
}
