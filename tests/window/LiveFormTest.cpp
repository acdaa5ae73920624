// The live form against its stored description, on either toolkit: each
// control where the description puts it, and as large as the layer should
// make it: buttons and bevels as stored, a word-wrapped label as wide as
// stored, any other label as large as its caption (the stored size only in
// the form's own font, which neither Linux nor wine has).
// FormDescriptionsTest holds the two descriptions to each other; this test
// holds each layer to its own.

#include "window/Application.h"
#include "window/Unit1.h"

#ifdef _WIN32
#include "window/win32/FormDescription.h"
#include "window/win32/Native.h"
#else
#include "window/qt/Widgets.h"

#include "ui_Unit1.h"

#include <QLabel>
#include <QWidget>
#endif

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

enum class Kind { Label, WrappedLabel, Other };

struct Stored {
    std::string name;
    Kind kind;
    morvane::Bounds bounds;
};

#ifdef _WIN32

std::vector<Stored> StoredControls()
{
    std::vector<Stored> stored;
    for (const morvane::ControlDescription& control : Unit1Form.controls) {
        const Kind kind = control.kind != morvane::ControlKind::Label ? Kind::Other
                          : control.wordWrap                          ? Kind::WrappedLabel
                                                                      : Kind::Label;
        stored.push_back(
            {std::string(control.name), kind, {control.left, control.top, control.width, control.height}});
    }
    return stored;
}

// The stored pixels are those of 96 dots per inch.
bool AtStoredScale(const TForm1& form)
{
    return GetDpiForWindow(form.Handle().handle) == USER_DEFAULT_SCREEN_DPI;
}

#else

std::vector<Stored> StoredControls()
{
    // The form as Qt Designer stores it, before our layer fits anything.
    QWidget designed;
    Ui::TForm1().setupUi(&designed);
    std::vector<Stored> stored;
    for (const QObject* child : designed.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget == nullptr)
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const Kind kind = label == nullptr    ? Kind::Other
                          : label->wordWrap() ? Kind::WrappedLabel
                                              : Kind::Label;
        const QRect bounds = widget->geometry();
        stored.push_back({widget->objectName().toStdString(),
                          kind,
                          {bounds.x(), bounds.y(), bounds.width(), bounds.height()}});
    }
    return stored;
}

// Qt lays the form out in its own device-independent pixels.
bool AtStoredScale(const TForm1&)
{
    return true;
}

#endif

class LiveFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm1>();
        if (!AtStoredScale(*form_))
            GTEST_SKIP() << "the screen is not at 96 dots per inch";
    }

    std::unique_ptr<TForm1> form_;
};

TEST_F(LiveFormTest, ControlsTakeTheirStoredPlacesAndSizes)
{
    const std::vector<Stored> stored = StoredControls();
    ASSERT_EQ(stored.size(), 6u);
    for (const Stored& control : stored) {
        SCOPED_TRACE(control.name);
        const morvane::Bounds live = form_->Find<morvane::Control>(control.name)->BoundsRect();
        EXPECT_EQ(live.left, control.bounds.left);
        EXPECT_EQ(live.top, control.bounds.top);
        if (control.kind != Kind::Label) {
            EXPECT_EQ(live.width, control.bounds.width);
        }
        if (control.kind == Kind::Other) {
            EXPECT_EQ(live.height, control.bounds.height);
        }
        EXPECT_GT(live.width, 0);
        EXPECT_GT(live.height, 0);
    }
}

TEST_F(LiveFormTest, LabelsFollowTheirCaptions)
{
    // A longer caption makes a label wider; a shorter one makes a wrapped
    // label lower, never narrower.
    morvane::Label& status = *form_->Label5;
    const morvane::Bounds ready = status.BoundsRect();
    status.SetCaption("Status: Reading GMT file ... and a good deal more");
    EXPECT_GT(status.BoundsRect().width, ready.width);
    EXPECT_EQ(status.BoundsRect().height, ready.height);

    morvane::Label& help = *form_->Label3;
    const morvane::Bounds designed = help.BoundsRect();
    help.SetCaption("Browse.");
    EXPECT_EQ(help.BoundsRect().width, designed.width);
    EXPECT_LT(help.BoundsRect().height, designed.height);
}

} // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    morvane::Application application(argc, argv);
    application.Initialize();
    return RUN_ALL_TESTS();
}
