#include "window/Unit1.h"

#include "conversion/BatchPlan.h"
#include "conversion/Conversion.h"
#include "window/Shell.h"
#include "window/StatusTexts.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kDialogFilter = "GTR models (*.gmt)|*.gmt|All Files (*.*)|*.*";
constexpr const char* kDialogFolder = ".";

// Fixes the seed of every batch, so that tests can compare the objects of
// two builds byte for byte.
constexpr const char* kSeedVariable = "MORVANE_SEED";

// Marks the form busy for the life of a batch, also one a failure ends.
class BusyForm {
public:
    explicit BusyForm(morvane::Form& form) : form_(form) { form_.SetBusy(true); }
    ~BusyForm() { form_.SetBusy(false); }
    BusyForm(const BusyForm&) = delete;
    BusyForm& operator=(const BusyForm&) = delete;

private:
    morvane::Form& form_;
};

// The window reads on the thread of its events: a pipe or a device, whose
// read may wait for ever, is refused as a missing file is.
const morvane::FileCalls& WindowFileCalls()
{
    static const morvane::FileCalls calls = [] {
        morvane::FileCalls regularOnly = morvane::FileCalls::System();
        regularOnly.regularInputOnly = true;
        return regularOnly;
    }();
    return calls;
}

} // namespace

TForm1::TForm1()
    : Form(Unit1Form), Button1(Find<morvane::Button>("Button1")), OpenDialog1(*this),
      Label1(Find<morvane::Label>("Label1")), Label2(Find<morvane::Label>("Label2")),
      Bevel1(Find<morvane::Bevel>("Bevel1")), Label3(Find<morvane::Label>("Label3")),
      Label5(Find<morvane::Label>("Label5")), tables_(std::make_unique<morvane::MeshTables>())
{
    Label1->SetCaption(MORVANE_HOMEPAGE);
    // Moved in from temporaries: GCC 12 at -O3 warns falsely (-Wrestrict)
    // when these strings are assigned from the literals.
    OpenDialog1.Filter = std::string(kDialogFilter);
    OpenDialog1.InitialDir = std::string(kDialogFolder);

    Button1->OnClick = [this] { Button1Click(); };
    Label1->OnClick = [this] { Label1Click(); };
    OnDropFiles = [this](const std::vector<std::string>& paths) { OpenFiles(paths); };
}

void TForm1::Morvane(const std::string& path)
{
    morvane::ConvertFile(path, *tables_, random_,
                         {.onStage =
                              [this](morvane::Stage stage) {
                                  // The one forced repaint: while the object is written the
                                  // window shows the stage that has just ended.
                                  if (stage == morvane::Stage::Writing)
                                      Repaint();
                                  Label5->SetCaption(morvane::StatusText(stage));
                              },
                          .calls = WindowFileCalls()});
}

void TForm1::Label1Click()
{
    morvane::ShellOpen(*this, Label1->Caption());
}

void TForm1::Button1Click()
{
    SeedGenerator();
    if (!OpenDialog1.Execute())
        return;
    const BusyForm busy(*this);
    for (const std::string& path : OpenDialog1.Files())
        Morvane(path);
}

void TForm1::OpenFiles(const std::vector<std::string>& paths)
{
    SeedGenerator();
    const BusyForm busy(*this);
    for (const morvane::BatchItem& item : morvane::ExpandPaths(paths)) {
        // A folder that could not be read fails at its place in the batch.
        if (!item.failure.empty())
            throw std::runtime_error(item.failure);
        Morvane(item.path);
    }
}

void TForm1::SeedGenerator()
{
    // Only a whole decimal number counts; anything else leaves the clock.
    const char* fixed = std::getenv(kSeedVariable);
    const std::optional<std::uint64_t> seed = fixed != nullptr ? morvane::ParseSeed(fixed) : std::nullopt;
    random_.Randomize(seed.value_or(morvane::ClockSeed()));
}
