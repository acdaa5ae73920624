#include "window/Forms.h"

#include "window/qt/Widgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace morvane {

namespace {

// A single border with the system menu and minimise, but no maximise.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

// The window's background in the system's button-face colour. Only the
// brush changes: a change of the role would also make the labels take the
// button-text role and lose the colour of their own palettes.
void UseButtonFace(QWidget& window)
{
    QPalette colours = window.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setBrush(group, QPalette::Window, colours.brush(group, QPalette::Button));
    window.setPalette(colours);
}

// The description's label sizes are those of the captions in the form's own
// font; a stand-in font needs others.
void FitToCaption(QLabel& label)
{
    if (label.wordWrap())
        label.resize(label.width(), label.heightForWidth(label.width()));
    else
        label.resize(label.sizeHint());
}

// Turns a press and release of the left button on a label into a click.
class ClickFilter final : public QObject {
public:
    ClickFilter(QLabel& widget, const Label& label) : QObject(&widget), label_(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const auto* widget = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
                label_.Click();
        }
        return false;
    }

private:
    const Label& label_;
};

// The local files among dropped URLs, as the file system names them.
std::vector<std::string> DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr)
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

} // namespace

// Here rather than in the shared window/Forms.cpp, because only here is
// Native complete: a unique_ptr of an incomplete type can be neither
// destroyed nor initialised in a constructor, which destroys it again when
// a later step fails.
Control::Control(Form& form, std::string name, std::unique_ptr<Native> native)
    : form_(form), name_(std::move(name)), native_(std::move(native))
{
}

Control::~Control() = default;

Bounds Control::BoundsRect() const
{
    const QRect bounds = qt::Widget(*this).geometry();
    return {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

void Label::SetCaption(std::string_view caption)
{
    auto& label = static_cast<QLabel&>(qt::Widget(*this));
    label.setText(QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())));
    FitToCaption(label);
}

std::string Label::Caption() const
{
    return static_cast<const QLabel&>(qt::Widget(*this)).text().toLocal8Bit().toStdString();
}

FormWindow::FormWindow(Form& form) : QWidget(nullptr, kWindowFlags), form_(form)
{
    setAcceptDrops(true);
}

void FormWindow::CentreFrame()
{
    create();
    if (!centred_)
        windowHandle()->installEventFilter(this);
    centred_ = true;
    centredFor_ = windowHandle()->frameMargins();
    const QRect screen = this->screen()->geometry();
    const QSize frame = size().grownBy(centredFor_);
    const QPoint frameAt = screen.topLeft() + QPoint((screen.width() - frame.width()) / 2,
                                                     (screen.height() - frame.height()) / 2);
    // Placed by its client area, which every window manager keeps where it
    // is asked: a frame position asked for once the window is shown, a
    // window manager may take for the client's.
    setGeometry(QRect(frameAt + QPoint(centredFor_.left(), centredFor_.top()), size()));
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!form_.Busy() && !DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void FormWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!form_.Busy() && !DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormWindow::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths = DroppedFiles(event->mimeData());
    if (form_.Busy() || paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The batch runs once the desktop has heard that the drop is done.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { form_.DropFiles(paths); });
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager frames the window when it first shows it, and only
    // then tells the frame's size.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !framed_ &&
        windowHandle()->isExposed()) {
        framed_ = true;
        if (windowHandle()->frameMargins() != centredFor_)
            CentreFrame();
    }
    return QWidget::eventFilter(watched, event);
}

Form::Form(const FormDescription& description) : native_(std::make_unique<Native>())
{
    FormWindow& window = *(native_->window = std::make_unique<FormWindow>(*this));
    description.setupUi(window);
    UseButtonFace(window);

    for (QObject* child : window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr)
            continue;
        std::string name = widget->objectName().toStdString();
        auto native = std::make_unique<Control::Native>(Control::Native{widget});
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            auto made = std::make_unique<Label>(*this, std::move(name), std::move(native));
            label->installEventFilter(new ClickFilter(*label, *made));
            FitToCaption(*label);
            controls_.push_back(std::move(made));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            auto made = std::make_unique<Button>(*this, std::move(name), std::move(native));
            // Enter clicks the button that has the focus, as the space bar
            // does, which outside a dialog Qt leaves to default buttons.
            button->setAutoDefault(true);
            QObject::connect(button, &QPushButton::clicked, button,
                             [control = made.get()] { control->Click(); });
            controls_.push_back(std::move(made));
        } else if (qobject_cast<QFrame*>(widget) != nullptr) {
            controls_.push_back(std::make_unique<Bevel>(*this, std::move(name), std::move(native)));
        }
    }
}

Form::~Form() = default;

void Form::Show()
{
    FormWindow& window = qt::Window(*this);
    if (!window.Centred())
        window.CentreFrame();
    window.show();
}

void Form::Repaint()
{
    qt::Window(*this).repaint();
}

} // namespace morvane
