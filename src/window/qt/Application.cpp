#include "window/qt/Application.h"

#include "core/Failures.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace morvane {

namespace {

Application* instance = nullptr;

// The classic dialog font is rarely installed on a Linux desktop; these
// faces have close to its widths, so the captions fit their controls.
constexpr const char* kDialogFont = "MS Sans Serif";
const QStringList kDialogFontStandIns = {"Liberation Sans", "Arimo", "Nimbus Sans", "Arial", "Helvetica"};

void ShowStopBox(QWidget* owner, const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text),
                    QMessageBox::Ok, owner);
    box.exec();
}

} // namespace

Application::Application(int& argc, char** argv) : argc_(argc), argv_(argv)
{
    instance = this;
}

Application::~Application()
{
    forms_.clear();
    qt_.reset();
    instance = nullptr;
}

Application* Application::Instance()
{
    return instance;
}

void Application::Initialize()
{
    if (qt_)
        return;
    qt_ = std::make_unique<QApplication>(argc_, argv_);
    QFont::insertSubstitutions(kDialogFont, kDialogFontStandIns);
}

void Application::SetTitle(const std::string& title)
{
    title_ = title;
    QGuiApplication::setApplicationDisplayName(QString::fromLocal8Bit(title_));
}

void Application::Adopt(std::unique_ptr<QWidget> form)
{
    forms_.push_back(std::move(form));
}

int Application::Run()
{
    if (QWidget* main = MainForm())
        main->show();
    return QApplication::exec();
}

void Application::HandleException(const std::exception& failure)
{
    const std::string text = Sentence(failure.what());
    if (showBox_)
        showBox_(text, title_);
    else
        ShowStopBox(MainForm(), text, title_);
}

void RunEventHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        Application::Instance()->HandleException(failure);
    } catch (...) {
        Application::Instance()->HandleException(std::runtime_error("Unknown failure"));
    }
}

} // namespace morvane
