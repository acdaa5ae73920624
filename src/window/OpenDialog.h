// The platform's open-file dialog: several files may be chosen, it can be
// resized, it has no read-only box, no title of its own and no default
// extension. Tests put a chooser of their own in place of the person.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

class Form;

class OpenDialog {
public:
    // The chosen paths in the dialog's order, or nothing when the user cancels.
    using Chooser = std::function<std::optional<std::vector<std::string>>(const OpenDialog& dialog)>;

    explicit OpenDialog(const Form& owner) : owner_(owner) {}

    // Pairs of description and patterns, all separated by '|', as in
    // "Text files (*.txt)|*.txt|All Files (*.*)|*.*".
    std::string Filter;
    // The 1-based pair selected when the dialog opens.
    int FilterIndex = 1;
    std::string InitialDir;

    // Shows the dialog modally; true when the user confirmed a choice.
    bool Execute();
    // The paths chosen at the last confirmed Execute, in the dialog's order.
    const std::vector<std::string>& Files() const { return files_; }

    // Replaces the person at the dialog; an empty chooser restores the dialog.
    void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

private:
    // The toolkit's dialog.
    std::optional<std::vector<std::string>> Show() const;

    const Form& owner_;
    Chooser chooser_;
    std::vector<std::string> files_;
};

} // namespace morvane
