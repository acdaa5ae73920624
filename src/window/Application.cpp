/*
 * Takes the program from the toolkit's start through the message loop to its stop, and shows
 * failures that escape event handlers in a box. RunEventHandler reaches the application through
 * one global pointer, which the constructor sets and the destructor clears.
 */
#include "window/Application.h"

#include "core/Failures.h"
#include "window/Toolkit.h"

#include <stdexcept>

namespace morvane {

namespace {

Application* instance = nullptr;

} // namespace

Application::Application(int& argc, char** argv) : argc_(argc), argv_(argv)
{
    instance = this;
}

Application::~Application()
{
    // The forms go first, while the toolkit their windows belong to is still running.
    forms_.clear();
    if (started_)
        toolkit::Stop();
    instance = nullptr;
}

Application* Application::Instance()
{
    return instance;
}

void Application::Initialize()
{
    if (started_)
        return;
    toolkit::Start(argc_, argv_);
    // Set only after Start returns, so a start that throws is not followed by Stop.
    started_ = true;
}

std::vector<std::string> Application::Arguments() const
{
    return toolkit::Arguments(argc_, argv_);
}

void Application::Post(std::function<void()> handler)
{
    // The wrapper keeps a failure of the posted handler out of the toolkit's loop.
    toolkit::Post([handler = std::move(handler)] { RunEventHandler(handler); });
}

int Application::Run()
{
    Form* main = MainForm();
    if (main == nullptr)
        return 0;
    main->Show();
    return toolkit::RunMessageLoop(*main);
}

void Application::HandleException(const std::exception& failure)
{
    const std::string text = Sentence(failure.what());
    if (showBox_)
        showBox_(text, title_);
    else
        toolkit::ShowStopBox(MainForm(), text, title_);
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
