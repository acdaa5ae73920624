// The pieces of the platform's controls that the window needs beyond Qt's
// own: a label that reports clicks, takes the system's text as its caption
// and takes the size of its caption, and the immediate repaint of a window.
#pragma once

#include <QLabel>

#include <string>
#include <string_view>

class QMouseEvent;

namespace morvane {

class Label : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Sets the caption and fits the label to it. Like any change of the
    // window it is painted later, once the message loop runs, unless the
    // window is repainted at once.
    void SetCaption(std::string_view caption);
    std::string Caption() const;

    // Fits the label to its caption, keeping its top left corner: a
    // word-wrapped label keeps its width and takes the height of its lines,
    // any other takes the size of its text. The form's sizes are those of
    // the captions in the form's own font; a stand-in font may need others.
    void FitToCaption();

signals:
    // A press and release of the left button on the label.
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Marks the whole of `window` for repainting and paints it before returning.
void RepaintNow(QWidget& window);

} // namespace morvane
