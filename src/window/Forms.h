// Forms and their controls, the part of our window layer a form is written
// against. A form is built from its stored description, and its controls are
// found by the names the description gives them. The toolkit underneath is
// Qt (qt/) or Win32 (win32/); exactly one is compiled, and only its files
// know it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class Form;

// A form's stored description. Each toolkit has its own kind: a Qt Designer
// form, or a table for Win32.
struct FormDescription;

// A control's place in its form's client area, in the form's pixels.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Bounds&) const = default;
};

class Control {
public:
    // The toolkit's control, reached only by the toolkit's own code.
    struct Native;

    Control(Form& form, std::string name, std::unique_ptr<Native> native);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    Form& Owner() const { return form_; }
    // Where the layer has put the control and how large it has made it.
    Bounds BoundsRect() const;
    Native& Handle() const { return *native_; }

protected:
    // Runs `event` as an event handler (see RunEventHandler), unless it is
    // empty or the form is busy.
    void Fire(const std::function<void()>& event) const;

private:
    Form& form_;
    std::string name_;
    std::unique_ptr<Native> native_;
};

// A line of text that takes the size of its caption: a word-wrapped label
// keeps its width and takes the height of its lines, any other the width and
// height of its text.
class Label final : public Control {
public:
    using Control::Control;

    // Sets the caption and fits the label to it. Like any change of the form
    // it is painted later, once the message loop runs, unless the form is
    // repainted at once.
    void SetCaption(std::string_view caption);
    std::string Caption() const;

    std::function<void()> OnClick;
    // What a click with the left button does.
    void Click() const { Fire(OnClick); }
};

class Button final : public Control {
public:
    using Control::Control;

    std::function<void()> OnClick;
    // What a click, or Enter or the space bar while it has the focus, does.
    void Click() const { Fire(OnClick); }
};

// A lowered line that separates parts of a form.
class Bevel final : public Control {
public:
    using Control::Control;
};

// A top-level window: a single border that cannot be resized, the system
// menu and minimise but no maximise, the system's button-face colour, and
// centred on the screen when it is first shown. Files dropped onto it go to
// OnDropFiles.
class Form {
public:
    // The toolkit's window, reached only by the toolkit's own code.
    struct Native;

    explicit Form(const FormDescription& description);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // The control of that name and kind in the description; a form that asks
    // for one its description lacks is a fault of the program.
    template <class Kind> Kind* Find(std::string_view name) const
    {
        for (const auto& control : controls_)
            if (control->Name() == name)
                if (auto* found = dynamic_cast<Kind*>(control.get()))
                    return found;
        throw std::logic_error("the form's description has no control " + std::string(name));
    }

    // Shows the form; the first time, its frame is centred on the screen.
    void Show();
    // Marks the whole form for repainting and paints it before returning.
    void Repaint();

    // The paths of files dropped onto the form, in the order the desktop
    // gives them.
    std::function<void(const std::vector<std::string>& paths)> OnDropFiles;
    // What a drop does: runs OnDropFiles as an event handler, unless the
    // form is busy. The toolkit calls it once the drop itself is over.
    void DropFiles(const std::vector<std::string>& paths) const;

    // While a form is busy its controls run no handlers and it accepts no
    // drops, so nothing starts inside a running batch.
    void SetBusy(bool busy) { busy_ = busy; }
    bool Busy() const { return busy_; }

    Native& Handle() const { return *native_; }

private:
    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<Control>> controls_;
    bool busy_ = false;
};

} // namespace morvane
