// The application object: its title, its forms, the message loop, and the
// handler for a failure that escapes an event handler, which shows the
// failure in one stop box. With the other files of this layer it is the only
// code besides the window that knows Qt.
#pragma once

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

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

    void Initialize();

    // The title is also the caption of the failure box.
    void SetTitle(const std::string& title);

    // Makes a form of class Form and points `form` at it; the first form made
    // becomes the main form. The application owns its forms.
    template <class Form> void CreateForm(Form*& form)
    {
        auto made = std::make_unique<Form>();
        form = made.get();
        Adopt(std::move(made));
    }

    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main form and runs the message loop until it is closed.
    int Run();

    // Shows `failure` as the platform does: one box whose text is its message
    // as a sentence, under the title, with the stop icon and OK.
    void HandleException(const std::exception& failure);

    // Replaces the box, so that tests see it without a person pressing OK;
    // an empty shower restores the real one.
    void SetBoxShower(BoxShower shower) { showBox_ = std::move(shower); }

private:
    void Adopt(std::unique_ptr<QWidget> form);

    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> qt_;
    std::string title_;
    std::vector<std::unique_ptr<QWidget>> forms_;
    BoxShower showBox_;
};

// Runs an event handler the way the platform runs one: a failure that escapes
// it goes to the handler of the application object, which must exist, and
// never on into Qt.
void RunEventHandler(const std::function<void()>& handler);

// A slot that runs `method` of `form` through RunEventHandler.
template <class Form> auto EventHandler(Form* form, void (Form::*method)())
{
    return [form, method] { RunEventHandler([form, method] { (form->*method)(); }); };
}

} // namespace morvane
