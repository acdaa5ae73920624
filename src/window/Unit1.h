// The main window: a button that converts the chosen GMT files beside
// themselves, a status line that tells the stage, and the project's address.
// Files given on the command line or dropped onto the window convert the
// same way.
#pragma once

#include "core/Random.h"
#include "model/MeshTables.h"
#include "window/Forms.h"
#include "window/OpenDialog.h"

#include <memory>
#include <string>
#include <vector>

// The form's stored description: Unit1.ui for Qt, the table in
// win32/Unit1Form.cpp for Win32.
extern const morvane::FormDescription Unit1Form;

class TForm1 : public morvane::Form {
public:
    TForm1();

    morvane::Button* Button1;
    morvane::OpenDialog OpenDialog1;
    morvane::Label* Label1;
    morvane::Label* Label2;
    morvane::Bevel* Bevel1;
    morvane::Label* Label3;
    morvane::Label* Label5;

    // Converts the GMT file at `path` to its LWO file, telling each stage in
    // the status line. Every failure passes to the caller.
    void Morvane(const std::string& path);
    // Opens the address that Label1 shows.
    void Label1Click();
    // The batch: converts each file chosen in the dialog, in the dialog's
    // order; the first failure ends it.
    void Button1Click();
    // The batch for files given on the command line or dropped onto the
    // window: as if they had been chosen in the dialog, a folder standing for
    // the .gmt files below it in sorted order.
    void OpenFiles(const std::vector<std::string>& paths);

private:
    void SeedGenerator();

    // Allocated once and reused by every conversion.
    std::unique_ptr<morvane::MeshTables> tables_;
    morvane::RandomGenerator random_;
};

extern TForm1* Form1;
