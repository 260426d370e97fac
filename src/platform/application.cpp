#include "platform/application.h"

#include "errors/exceptions.h"
#include "platform/error_dialog.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TApplication Application;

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

// The application icon: every image the program carries under :/icons. Each format is taken
// from the file name, not detected: detection would load every image-format plugin at
// start-up. Smallest first: the window system's copy of the icon is built in that order, and
// growing it by the largest image last keeps the peak memory of start-up low.
QIcon loadApplicationIcon() {
    QList<QImage> images;
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        QImageReader reader(it.filePath(), it.fileInfo().suffix().toLatin1());
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull()) {
            images.push_back(std::move(image));
        }
    }
    std::sort(images.begin(), images.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    QIcon icon;
    for (QImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

void focusFirstControl(QWidget* window) {
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

[[noreturn]] void endProgramNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

std::string titleFromExecutablePath(std::string_view path) {
#ifdef _WIN32
    constexpr std::string_view separators = "\\:/";
#else
    constexpr std::string_view separators = "/";
#endif
    if (const auto slash = path.find_last_of(separators); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    if (const auto dot = path.rfind('.'); dot != std::string_view::npos) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}

std::string errorReportBody(std::string message) {
    if (!message.empty() && message.back() != '.') {
        message += '.';
    }
    return message +
           "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
}

TApplication::TApplication() = default;

TApplication::~TApplication() {
    destroy();
}

void TApplication::Initialize(int argc, char* argv[]) {
    startupStep([&] {
        // Coordinates are device pixels, as the layout gives them.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        if (!QCoreApplication::instance()) {
            // Only the program's name is passed on: command-line arguments change nothing.
            static int qtArgc = 1;
            static char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("srlatch"), nullptr};
            app_ = std::make_unique<GuardedApplication>(qtArgc, qtArgv);
        }
        // The task-switcher entry shows the application title: both parts of WM_CLASS.
        const std::string title = applicationTitle();
        QCoreApplication::setApplicationName(QString::fromStdString(title));
        qputenv("RESOURCE_NAME", QByteArray::fromStdString(title));
        QApplication::setWindowIcon(loadApplicationIcon());
        initialized_ = true;
    });
}

std::string TApplication::applicationTitle() const {
    if (!Title.empty()) {
        return Title;
    }
    return titleFromExecutablePath(QCoreApplication::applicationFilePath().toStdString());
}

void TApplication::adoptForm(std::unique_ptr<QWidget> form) {
    if (!mainForm_) {
        mainForm_ = form.get();
    }
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    startupStep([&] {
        if (!mainForm_) {
            return;
        }
        mainForm_->show();
        mainForm_->raise();
        mainForm_->activateWindow();
        focusFirstControl(mainForm_);
    });
    if (terminated_) {
        destroy();
        return 0;
    }
    if (!startupOk_) {
        destroy();
        return 217;
    }
    const int code = QApplication::exec();
    destroy();
    return code;
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    if (reporting_) {
        // Raised while another error is being reported: no second dialog.
        endProgramNow(0);
    }
    reporting_ = true;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // Dropped silently by design.
        } catch (const Exception& e) {
            showException(e.Message());
        } catch (const std::exception& e) {
            // A failure of the program itself (bad_alloc, ...): still worth telling.
            showException(e.what());
        } catch (...) {
            // Not an error object at all: nothing to report.
        }
    } catch (...) {
        // The report itself failed; there is no safe way to go on.
        endProgramNow(0);
    }
    reporting_ = false;
}

void TApplication::showException(std::string message) {
    if (silenced_ || terminated_) {
        return;
    }
    if (!initialized_) {
        // No window system yet to show a dialog on.
        std::fprintf(stderr, "%s\n", message.c_str());
        return;
    }
    std::string title = applicationTitle();
    if (title.empty()) {
        title = "Error";
    }
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : mainForm_;
    if (!TErrorDialog::ask(owner, title, errorReportBody(std::move(message)))) {
        silenced_ = true;
        Terminate();
    }
}

void TApplication::destroy() {
    while (!forms_.empty()) {
        forms_.pop_back();
    }
    mainForm_ = nullptr;
    app_.reset();
}
