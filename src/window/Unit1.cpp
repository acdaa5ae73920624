#include "window/Unit1.h"

#include "conversion/Conversion.h"
#include "window/StatusTexts.h"
#include "window/qt/Application.h"
#include "window/qt/Controls.h"
#include "window/qt/Shell.h"

#include <QScreen>

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kDialogFilter = "GTR models (*.gmt)|*.gmt|All Files (*.*)|*.*";
constexpr const char* kDialogFolder = ".";

// A single border with the system menu and minimise, but no maximise.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, kWindowFlags), OpenDialog1(this), tables_(std::make_unique<morvane::MeshTables>())
{
    setupUi(this);
    UseButtonFace();
    Label1->SetCaption(MORVANE_HOMEPAGE);
    for (morvane::Label* label : {Label2, Label3, Label5})
        label->FitToCaption();
    // Moved in from temporaries: GCC 12 at -O3 warns falsely (-Wrestrict)
    // when these strings are assigned from the literals.
    OpenDialog1.Filter = std::string(kDialogFilter);
    OpenDialog1.InitialDir = std::string(kDialogFolder);
    move(screen()->geometry().center() - rect().center());

    connect(Button1, &QPushButton::clicked, this, morvane::EventHandler(this, &TForm1::Button1Click));
    connect(Label1, &morvane::Label::Clicked, this, morvane::EventHandler(this, &TForm1::Label1Click));
}

// The window's background in the system's button-face colour. Only the
// brush changes: a change of the role would also make the labels take the
// button-text role and lose Label1's blue.
void TForm1::UseButtonFace()
{
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setBrush(group, QPalette::Window, colours.brush(group, QPalette::Button));
    setPalette(colours);
}

void TForm1::Morvane(const std::string& path)
{
    morvane::ConvertFile(path, *tables_, random_, [this](morvane::Stage stage) {
        // The one forced repaint: while the object is written the window
        // shows the stage that has just ended.
        if (stage == morvane::Stage::Writing)
            morvane::RepaintNow(*this);
        Label5->SetCaption(morvane::StatusText(stage));
    });
}

void TForm1::Label1Click()
{
    morvane::ShellOpen(Label1->Caption());
}

void TForm1::Button1Click()
{
    random_.Randomize(morvane::ClockSeed());
    if (!OpenDialog1.Execute())
        return;
    const std::vector<std::string> files = OpenDialog1.Files();
    for (const std::string& path : files)
        Morvane(path);
}
