/*
 * Fits labels to their captions, turns mouse releases into clicks and repaints a window at once.
 */
#include "window/qt/Controls.h"

#include <QMouseEvent>

namespace morvane {

void Label::SetCaption(std::string_view caption)
{
    // The size goes along because a string_view need not end in a null.
    setText(QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())));
    FitToCaption();
}

void Label::FitToCaption()
{
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

std::string Label::Caption() const
{
    return text().toLocal8Bit().toStdString();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release after dragging off the label is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void RepaintNow(QWidget& window)
{
    window.repaint();
}

} // namespace morvane
