// The main window: a button that converts the chosen GMT files beside
// themselves, a status line that tells the stage, and the project's address.
#pragma once

#include "core/Random.h"
#include "model/MeshTables.h"
#include "ui_Unit1.h"
#include "window/qt/OpenDialog.h"

#include <QWidget>

#include <memory>
#include <string>

// The controls Button1, Label1, Label2, Bevel1, Label3 and Label5 come from
// the form description Unit1.ui, in that order.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    morvane::OpenDialog OpenDialog1;

    // Converts the GMT file at `path` to its LWO file, telling each stage in
    // the status line. Every failure passes to the caller.
    void Morvane(const std::string& path);
    // Opens the address that Label1 shows.
    void Label1Click();
    // The batch: converts each file chosen in the dialog, in the dialog's
    // order; the first failure ends it.
    void Button1Click();

private:
    void UseButtonFace();

    // Allocated once and reused by every conversion.
    std::unique_ptr<morvane::MeshTables> tables_;
    morvane::RandomGenerator random_;
};

extern TForm1* Form1;
