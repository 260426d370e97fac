// The Qt back end of the application object: the connection to the window system, the
// event loop, the executable's resources and the error report's dialog.
#include "platform/application.h"
#include "errors/exceptions.h"
#include "platform/backend.h"
#include "platform/qt/application_icon.h"
#include "platform/qt/error_dialog.h"
#include "platform/qt/form.h"
#include "platform/qt/private.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Last line of defence behind the guards at our own entry points: an exception must
// never unwind through Qt's event delivery.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Application.HandleException(std::current_exception());
            return false;
        }
    }
};

// Deleted by disconnect only: when the toolkit ends the process itself (the display went
// away), it must not be destroyed again from the static clean-up.
QApplication* qtApplication = nullptr;

// Where the window goes when the user has not chosen: the X server whenever there is one,
// also in a Wayland session (through XWayland), since only there a window keeps its
// designed place and the report stands over it. Without one, Qt's own choice (Wayland).
bool chooseX() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Qt ends a start-up without a usable window system with a fatal message after a few
// warnings that say why. They are held back while the connection is made, and turned into
// one line and the start-up failure's exit code instead of Qt's abort.
struct StartupMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<StartupMessage> startupMessages;
std::string programName;

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString pluginNamed(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? QString() : text.mid(open + 1, close - open - 1);
}

// What is missing, from the warnings before the fatal message; Qt's own words otherwise.
std::string whatIsMissing(const QString& fatal) {
    QStringList missing;
    bool noDisplay = false;
    for (const StartupMessage& m : startupMessages) {
        if (m.text.startsWith(QLatin1String("could not connect to display"))) {
            const QString display = qEnvironmentVariable("DISPLAY");
            noDisplay = display.isEmpty();
            missing
                << (noDisplay
                        ? QStringLiteral("no X display is set (DISPLAY is empty)")
                        : QStringLiteral("the X display %1 does not answer").arg(quoted(display)));
        } else if (m.text.startsWith(QLatin1String("Failed to create wayland connection"))) {
            const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
            missing << (display.isEmpty()
                            ? QStringLiteral(
                                  "no Wayland display answers (WAYLAND_DISPLAY is empty)")
                            : QStringLiteral("the Wayland display %1 does not answer")
                                  .arg(quoted(display)));
        } else if (m.text.startsWith(QLatin1String("Could not find the Qt platform plugin"))) {
            missing << QStringLiteral("the Qt platform plugin %1 is not installed")
                           .arg(quoted(pluginNamed(m.text)));
        } else if (m.text.startsWith(QLatin1String("Could not load the Qt platform plugin")) &&
                   missing.isEmpty()) {
            // After a failed connection this only repeats it.
            missing << QStringLiteral("the Qt platform plugin %1 cannot be loaded")
                           .arg(quoted(pluginNamed(m.text)));
        }
    }
    if (missing.isEmpty()) {
        missing << fatal.section(QLatin1Char('\n'), 0, 0);
    }
    const QString line =
        QStringLiteral("cannot start: ") + missing.join(QStringLiteral("; ")) + QLatin1Char('.');
    return programName + ": " + line.toStdString();
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        startupMessages.push_back({type, QByteArray(context.category), text});
        return;
    }
    // Returning would let Qt abort. No exception may cross Qt's frames, so the start-up
    // failure is reported and the process ended from here, as Run would end it.
    Application.HandleException(std::make_exception_ptr(EExternal(whatIsMissing(text))));
    std::fflush(nullptr);
    std::_Exit(exitStartupFailure);
}

// Passes on what was held back once the connection stands.
void releaseStartupMessages() {
    for (const StartupMessage& m : startupMessages) {
        QMessageLogger log(nullptr, 0, nullptr,
                           m.category.isEmpty() ? "default" : m.category.constData());
        switch (m.type) {
        case QtDebugMsg:
            log.debug("%s", qUtf8Printable(m.text));
            break;
        case QtInfoMsg:
            log.info("%s", qUtf8Printable(m.text));
            break;
        default:
            log.warning("%s", qUtf8Printable(m.text));
            break;
        }
    }
    startupMessages.clear();
}

void focusFirstControl(QWidget* window) {
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

} // namespace

namespace platform::backend {

void connect(int argc, char* argv[]) {
    // Coordinates are device pixels, as the layout gives them.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!QCoreApplication::instance()) {
        // Only the program's name is passed on: command-line arguments change nothing.
        static char name[] = "srlatch";
        static char platformOption[] = "-platform";
        static char xcb[] = "xcb";
        static char* qtArgv[] = {argc > 0 && argv ? argv[0] : name, nullptr, nullptr, nullptr};
        static int qtArgc = 1;
        if (chooseX()) {
            qtArgv[1] = platformOption;
            qtArgv[2] = xcb;
            qtArgc = 3;
        }
        programName = titleFromExecutablePath(qtArgv[0]);
        const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
        qtApplication = new GuardedApplication(qtArgc, qtArgv);
        qInstallMessageHandler(previous);
        releaseStartupMessages();
    }
}

void createApplicationEntry(const std::string& title) {
    // The task-switcher entry shows the application title: both parts of WM_CLASS.
    QCoreApplication::setApplicationName(QString::fromStdString(title));
    qputenv("RESOURCE_NAME", QByteArray::fromStdString(title));
    QApplication::setWindowIcon(loadApplicationIcon());
}

void disconnect() {
    // Qt 6.4's Wayland plugin now and then hangs in its own teardown (its event thread waits
    // for a read that never comes), and the closed window's program would never end. The
    // window is gone by now; the compositor drops the connection when the process ends.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qtApplication = nullptr;
        return;
    }
    delete qtApplication;
    qtApplication = nullptr;
}

std::string executablePath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string loadResource(std::string_view name) {
    QFile file(QStringLiteral(":/") + platform::qt::toQString(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::ELayoutError("the program carries no resource " + std::string(name));
    }
    return file.readAll().toStdString();
}

void showMainForm(TForm& form) {
    form.show();
    form.raise();
    form.activateWindow();
    focusFirstControl(&form);
}

int runEventLoop() {
    return QApplication::exec();
}

void quitEventLoop() {
    QCoreApplication::exit(0);
}

TForm* activeForm() {
    return qobject_cast<TForm*>(QApplication::activeWindow());
}

ReportAnswer askReport(TForm* owner, const ErrorReport& report) {
    return TErrorDialog::ask(owner, report);
}

} // namespace platform::backend
