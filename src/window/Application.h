// The application object: the toolkit's start, the program's title, its
// forms, the message loop, and the handler for a failure that escapes an
// event handler, which shows the failure in one stop box.
#pragma once

#include "window/Forms.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

class Application {
public:
    // Shows a modal box with the stop icon and a single OK button.
    using BoxShower = std::function<void(const std::string& text, const std::string& caption)>;

    // `argc` and `argv` must outlive the object, as Qt requires.
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or null when there is none.
    static Application* Instance();

    // Starts the toolkit, which takes no options from argv.
    void Initialize();

    // The title is also the caption of the failure box.
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& Title() const { return title_; }

    // The command line's arguments after the program's name, every one a
    // file: bytes as given on POSIX, UTF-8 on Windows.
    std::vector<std::string> Arguments() const;

    // Makes a form of class Kind and points `form` at it; the first form made
    // becomes the main form. The application owns its forms.
    template <class Kind> void CreateForm(Kind*& form)
    {
        auto made = std::make_unique<Kind>();
        form = made.get();
        forms_.push_back(std::move(made));
    }
    Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Runs `handler` as an event handler once the message loop is running.
    void Post(std::function<void()> handler);

    // Shows the main form and runs the message loop until it is closed.
    int Run();

    // Shows `failure` as the platform does: one box whose text is its message
    // as a sentence, under the title, with the stop icon and OK.
    void HandleException(const std::exception& failure);

    // Replaces the box, so that tests see it without a person pressing OK;
    // an empty shower restores the real one.
    void SetBoxShower(BoxShower shower) { showBox_ = std::move(shower); }

private:
    int& argc_;
    char** argv_;
    bool started_ = false;
    std::string title_;
    std::vector<std::unique_ptr<Form>> forms_;
    BoxShower showBox_;
};

// Runs an event handler the way the platform runs one: a failure that escapes
// it goes to the handler of the application object, which must exist, and
// never on into the toolkit.
void RunEventHandler(const std::function<void()>& handler);

} // namespace morvane
