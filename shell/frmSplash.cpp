/*
 * Fills a frameless, topmost window with centred labels, then starts a single-shot timer whose
 * timeout closes it; a mouse press ends in the same close(). The constructor does everything
 * except show the window, so the caller shows it and an event loop must run for the timer to fire.
 * The system line comes from SystemVersionText(), which turns the reported version numbers into a
 * name through windowsName() on Windows.
 */
#include "shell/frmSplash.h"

#include "core/ui/WindowHelpers.h"
#include "shell/ProgramVersion.h"

#include <QFrame>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSplashMs = 5000;

// The label starts without a parent; adding it to the layout hands it to the window, which deletes
// it. A pointSize of 0 keeps the default font, a positive one also makes the text bold.
QLabel* addLabel(QVBoxLayout* layout, const QString& name, const QString& text, int pointSize = 0) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        font.setBold(true);
        label->setFont(font);
    }
    layout->addWidget(label);
    return label;
}

// Versions from 6.2 up, such as 10.0, match no case and get the neutral name.
QString windowsName(int major, int minor) {
    if (major <= 4)
        return QStringLiteral("Windows NT");
    if (major == 5)
        return minor == 0 ? QStringLiteral("Windows 2000") : QStringLiteral("Windows XP");
    if (major == 6 && minor == 0)
        return QStringLiteral("Windows Vista");
    if (major == 6 && minor == 1)
        return QStringLiteral("Windows 7");
    return QStringLiteral("Systemversion");
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 4);
    auto* fraMainFrame = new QFrame;
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    outer->addWidget(fraMainFrame);
    auto* layout = new QVBoxLayout(fraMainFrame);
    layout->setContentsMargins(24, 18, 24, 18);

    addLabel(layout, QStringLiteral("lblCompany"), QStringLiteral("Tesra Data"));
    addLabel(layout, QStringLiteral("lblProductName"), QStringLiteral("Ruvol 7100"), 26);
    addLabel(layout, QStringLiteral("lblCompanyProduct"), QStringLiteral("DAS Rauchfangkehrerpaket!"), 12);
    addLabel(layout, QStringLiteral("lblPlatform"), QStringLiteral("Windows 95,98,NT,2000"));
    lblVersion = addLabel(layout, QStringLiteral("lblVersion"), ProgramVersion::VersionText());
    lblSysVer = addLabel(layout, QStringLiteral("lblSysVer"), SystemVersionText());
    resize(460, 300);
    Globales::CenterOnScreen(this);

    // A click does not stop the timer; if the window object still exists at the timeout, close()
    // runs again on the hidden window.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kSplashMs);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1->start();
}

QString frmSplash::SystemVersionText() {
    int major = 0;
    int minor = 0;
    int build = 0;
    QString name = QStringLiteral("Systemversion");
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() == QOperatingSystemVersion::Windows) {
        major = os.majorVersion();
        // Qt reports an unknown component as -1, which must not get into the text.
        minor = qMax(0, os.minorVersion());
        build = qMax(0, os.microVersion());
        name = windowsName(major, minor);
    } else {
        // Elsewhere the kernel's version stands for the system's.
        const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
        major = parts.value(0).toInt();
        minor = parts.value(1).toInt();
        // Cuts a suffix that toInt() would reject: "25-generic" gives 25, not 0. Missing parts
        // count as 0.
        build = parts.value(2).section(QLatin1Char('-'), 0, 0).toInt();
    }
    // The widths only pad: 10, 0, 19045 becomes "10.00.19045".
    return name + QStringLiteral(" Version %1.%2.%3")
                      .arg(major)
                      .arg(minor, 2, 10, QLatin1Char('0'))
                      .arg(build, 4, 10, QLatin1Char('0'));
}

void frmSplash::mousePressEvent(QMouseEvent*) {
    close();
}
