#include "window/Toolkit.h"

#include "window/qt/Widgets.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace morvane::toolkit {

namespace {

std::unique_ptr<QApplication> application;

// The classic dialog font is rarely installed on a Linux desktop; these
// faces have close to its widths, so the captions fit their controls.
constexpr const char* kDialogFont = "MS Sans Serif";
const QStringList kDialogFontStandIns = {"Liberation Sans", "Arimo", "Nimbus Sans", "Arial", "Helvetica"};

} // namespace

// Qt's xcb and wayland platforms need their server; a platform chosen by
// name (offscreen, say) needs none.
bool HasDisplay()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

void Start(int& argc, char** argv)
{
    application = std::make_unique<QApplication>(argc, argv);
    QFont::insertSubstitutions(kDialogFont, kDialogFontStandIns);
}

void Stop()
{
    application.reset();
}

std::vector<std::string> Arguments(int argc, char** argv)
{
    if (argc < 1)
        return {};
    return {argv + 1, argv + argc};
}

void Post(std::function<void()> handler)
{
    QTimer::singleShot(0, application.get(), std::move(handler));
}

int RunMessageLoop(Form&)
{
    return QApplication::exec();
}

void ShowStopBox(const Form* owner, const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text),
                    QMessageBox::Ok, owner != nullptr ? &qt::Window(*owner) : nullptr);
    box.exec();
}

} // namespace morvane::toolkit
