// What the Qt layer's forms and controls are made of. Only this layer and the
// tests that drive its widgets include it.
#pragma once

#include "window/Forms.h"

#include <QMargins>
#include <QWidget>

#include <memory>

namespace morvane {

// A form made with Qt Designer: the function uic generates from its .ui file.
struct FormDescription {
    void (*setupUi)(QWidget& form);
};

struct Control::Native {
    QWidget* widget;
};

// The form's window: it takes drops of local files, and centres its frame
// again once a window manager has framed it.
class FormWindow final : public QWidget {
public:
    explicit FormWindow(Form& form);

    // Centres the frame on the screen, with the frame's size as far as the
    // window system has told it.
    void CentreFrame();
    bool Centred() const { return centred_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form& form_;
    bool centred_ = false;
    // The frame margins CentreFrame counted with.
    QMargins centredFor_;
    bool framed_ = false;
};

struct Form::Native {
    std::unique_ptr<FormWindow> window;
};

namespace qt {

inline QWidget& Widget(const Control& control)
{
    return *control.Handle().widget;
}

inline FormWindow& Window(const Form& form)
{
    return *form.Handle().window;
}

} // namespace qt

} // namespace morvane
