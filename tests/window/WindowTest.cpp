// The window driven as a person would drive it, on Qt's offscreen platform:
// the form as laid out, the batch behind its button with a chooser in place
// of the person at the dialog, and the boxes that failures raise.

#include "GmtBuilder.h"
#include "conversion/Conversion.h"
#include "core/Failures.h"
#include "window/Application.h"
#include "window/Unit1.h"
#include "window/qt/Widgets.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using morvane::test::BuildGmt;
using morvane::test::GmtModel;
using morvane::test::ReadFile;
using morvane::test::TwoGroups;
using morvane::test::WriteFile;

namespace {

using Box = std::pair<std::string, std::string>; // text, caption
using Paths = std::vector<std::string>;

// Records the text a label shows each time it is painted.
class PaintRecorder : public QObject {
public:
    // A QObject that is destroyed drops out of the filters it was installed as, so a recorder on
    // the stack stops listening when its test ends.
    explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
    std::vector<QString> painted;

protected:
    // The filter sees the event before the label does, so the text recorded is the one about to be
    // drawn.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint)
            painted.push_back(label_->text());
        // Returning false passes the event on, so the label still paints itself.
        return false;
    }

private:
    QLabel* label_;
};

// Runs an action inside the first paint of a widget: during a batch, that is
// the forced repaint between reading and writing.
class DuringFirstPaint : public QObject {
public:
    DuringFirstPaint(QWidget* widget, std::function<void()> action)
        : widget_(widget), action_(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The action is taken out of the member before it runs, so a paint raised from within it
        // finds action_ empty and does not run it a second time.
        if (watched == widget_ && event->type() == QEvent::Paint && action_)
            std::exchange(action_, nullptr)();
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> action_;
};

// The receiver of the addresses the shell is asked to open.
class Browser : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> opened;

public slots:
    // QDesktopServices calls its handler by the slot's name through the meta-object, which is why
    // this has to be a slot of a class with Q_OBJECT and keep the name given to setUrlHandler.
    void open(const QUrl& url) { opened.push_back(url); }
};

QWidget& Window(const TForm1& form)
{
    return morvane::qt::Window(form);
}

QLabel& LabelWidget(const morvane::Label* label)
{
    // The cast is unchecked: it relies on a Label being shown by a QLabel, and a change of the
    // widget behind it must be followed here.
    return static_cast<QLabel&>(morvane::qt::Widget(*label));
}

QPushButton& ButtonWidget(const morvane::Button* button)
{
    return static_cast<QPushButton&>(morvane::qt::Widget(*button));
}

// Files dragged from a file manager: their URLs, and a web address that is
// not a file.
QMimeData* DraggedFiles(const Paths& paths, bool withWebAddress = false)
{
    // The caller owns the result. No QDrag is involved that would take it over, so Drop holds it
    // in a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    if (withWebAddress)
        urls << QUrl(MORVANE_HOMEPAGE);
    data->setUrls(urls);
    return data;
}

// Sends a drag onto `target` and drops it there, as the desktop does;
// returns whether the drop was taken.
bool Drop(QWidget& target, const Paths& paths, bool withWebAddress = false)
{
    const std::unique_ptr<QMimeData> data(DraggedFiles(paths, withWebAddress));
    const QPoint at = target.rect().center();
    // Both events only point at the data, so it has to live until the drop has been delivered.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A target that refuses the enter event gets no drop, as in a real drag, so false can mean a
    // refusal at either step.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does. Leaving the scope removes the variable, whatever it held before.
    ScopedVariable(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~ScopedVariable() { qunsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
};

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, once for
// every row where a slot of the same name ending in _data supplies rows. So no test sees the
// files, form, boxes or dialog count of another. Failed checks return from the function they stand
// in, so what follows them may rely on what they checked.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowIsSmallFixedAndCentred();
    void controlsComeInTheirOrder();
    void controlsAreLaidOut_data();
    void controlsAreLaidOut();
    void onlyTheButtonIsATabStop();
    void addressLooksLikeALink();
    void clickingTheAddressOpensIt();
    void dialogIsSetUpForGmtFiles();
    void dialogReturnsEveryTypedName_data();
    void dialogReturnsEveryTypedName();
    void secondFilterShowsEveryFile();
    void keysClickTheFocusedButton_data();
    void keysClickTheFocusedButton();

    void statusLineFollowsAConversion();
    void cancelChangesNothing();
    void secondOfThreeFailingEndsTheBatchWithOneBox();
    void failureWhileWritingKeepsTheWritingStatus();
    void missingFileShowsFileNotFound();
    void pipeIsRefusedWithoutWaiting();
    void generatorIsSeededFromTheClockAndRunsOnThroughTheBatch();

    void commandLineFilesConvertInOrderWithFoldersExpanded();
    void commandLineBatchStopsAtTheFirstFailure();
    void droppedFilesConvert();
    void dropsOfNoFileAreRefused();
    void nothingStartsWhileABatchRuns();

    void messageGetsItsFullStop_data();
    void messageGetsItsFullStop();
    void realBoxIsAStopBoxWithOk();

private:
    // Only builds the name inside the test's folder. Subfolders in it, as in "sub/inner.gmt", are
    // made by the tests that use them.
    std::string Path(const std::string& name) const
    {
        return QDir(dir_->path()).filePath(name.c_str()).toStdString();
    }
    // The content does not depend on the name: "model.x" and "cars/notes.txt" hold a full model
    // too, so a test can tell that a file was left out for its name and not for its bytes.
    std::string WriteModel(const std::string& name, const GmtModel& model = TwoGroups()) const;
    // Clicks the button with `chosen` as the person's choice, or a cancel.
    void ClickChoosing(std::optional<Paths> chosen);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TForm1> form_;
    // The boxes raised since init, in order. Comparing the whole list checks their number as well
    // as their text.
    std::vector<Box> boxes_;
    // Counts the choosers' calls, so a click that opens no dialog leaves it as it was.
    int dialogs_ = 0;
};

std::string WindowTest::WriteModel(const std::string& name, const GmtModel& model) const
{
    const std::string path = Path(name);
    WriteFile(path, BuildGmt(model));
    return path;
}

void WindowTest::ClickChoosing(std::optional<Paths> chosen)
{
    // The choice is captured by value because the chooser stays installed after this function
    // returns, and any later click on the same form would be answered by it.
    form_->OpenDialog1.SetChooser([this, chosen](const morvane::OpenDialog&) {
        ++dialogs_;
        return chosen;
    });
    // click() runs the handler before it returns, so a test can look at the files, the boxes and
    // the status line straight afterwards.
    ButtonWidget(form_->Button1).click();
}

void WindowTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    form_ = std::make_unique<TForm1>();
    boxes_.clear();
    dialogs_ = 0;
    // The application outlives each test while this function object points at the test's members,
    // so cleanup takes it out again. With it in place a failure is recorded and no modal box waits
    // for a person.
    morvane::Application::Instance()->SetBoxShower(
        [this](const std::string& text, const std::string& caption) { boxes_.emplace_back(text, caption); });
}

void WindowTest::cleanup()
{
    morvane::Application::Instance()->SetBoxShower({});
    // The form goes before the folder, so nothing of the window is left when its files are
    // deleted.
    form_.reset();
    dir_.reset();
}

void WindowTest::windowIsSmallFixedAndCentred()
{
    QWidget& form = Window(*form_);
    QCOMPARE(form.windowTitle(), QStringLiteral("Morvane"));
    QCOMPARE(form.size(), QSize(248, 133));
    // Equal minimum and maximum sizes are what keep a person from resizing the window.
    QCOMPARE(form.minimumSize(), QSize(248, 133));
    QCOMPARE(form.maximumSize(), QSize(248, 133));

    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    // A palette holds a colour for each group, so all three are checked. A window coloured only
    // for the active group would change its look on losing the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(form.palette().color(group, QPalette::Window),
                 QApplication::palette().color(group, QPalette::Button));
    // font() tells what was asked for, not what the platform found, so this holds on a machine
    // without the font.
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pointSize(), 8);

    // The frame's size is known only once the window is on the screen, so the centring is checked
    // after showing it.
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The frame is centred, not the client area; QRect::center() rounds
    // down, so a frame of odd size is off by at most one pixel.
    QVERIFY(form.frameGeometry().size() != form.size());
    const QPoint offset = form.frameGeometry().center() - form.screen()->geometry().center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void WindowTest::controlsComeInTheirOrder()
{
    QStringList names;
    // children() also holds objects that are not widgets, which are passed over. The order of the
    // rest is the order of creation unless a widget was raised or lowered, and it decides which
    // one lies on top and where the focus goes first.
    for (const QObject* child : Window(*form_).children())
        if (child->isWidgetType())
            names << child->objectName();
    QCOMPARE(names, QStringList({"Button1", "Label1", "Label2", "Bevel1", "Label3", "Label5"}));
}

void WindowTest::controlsAreLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Positions are relative to the form's client area. This label leaves equal margins of 8 in
    // the width of 248: 8 on the left, and 248 - (8 + 232) = 8 on the right.
    QTest::newRow("Label3")
        << "Label3" << QRect(8, 4, 232, 39)
        << "Browse for GMT file(s), LWO file(s) with the same name(s) will be created in the "
           "same folder.";
    // The right edge, 144 + 100 = 244, lines up with that of the bevel, 4 + 240 = 244.
    QTest::newRow("Button1") << "Button1" << QRect(144, 48, 100, 30) << "Morvane ...";
    QTest::newRow("Label5") << "Label5" << QRect(4, 56, 131, 13) << "Status: Ready for actions ...";
    // The empty text goes with a control that is neither label nor button, for which the last
    // branch of the test wants the exact rectangle and no text.
    QTest::newRow("Bevel1") << "Bevel1" << QRect(4, 90, 240, 2) << QString();
    QTest::newRow("Label2") << "Label2" << QRect(4, 97, 157, 13) << "Morvane: GMT to LWO converter";
    QTest::newRow("Label1") << "Label1" << QRect(4, 114, 168, 13) << MORVANE_HOMEPAGE;
}

void WindowTest::controlsAreLaidOut()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    // Only direct children count, so a control moved into a container inside the form would not be
    // found.
    const auto* control = Window(*form_).findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A label keeps its place and takes the size of its caption: the
        // designed size in the form's own font, another in a stand-in font.
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), geometry.topLeft());
        // A wrapped label keeps its designed width and only its height follows the font: Label3
        // must be 232 wide and as high as its text needs at that width. An unwrapped one takes
        // both from its text.
        const QSize fitted = label->wordWrap()
                                 ? QSize(geometry.width(), label->heightForWidth(geometry.width()))
                                 : label->sizeHint();
        QCOMPARE(label->size(), fitted);
    } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QCOMPARE(button->geometry(), geometry);
        QCOMPARE(button->text(), text);
    } else {
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(text.isEmpty());
    }
}

void WindowTest::onlyTheButtonIsATabStop()
{
    // The search goes through all levels, so a helper widget inside a control would be caught if
    // it took the focus by Tab.
    for (const QWidget* control : Window(*form_).findChildren<QWidget*>()) {
        // Tests the bit and not the whole value, since StrongFocus and WheelFocus include TabFocus
        // while ClickFocus does not.
        const bool tabStop = (control->focusPolicy() & Qt::TabFocus) != 0;
        QCOMPARE(tabStop, control == &ButtonWidget(form_->Button1));
    }
    QVERIFY(LabelWidget(form_->Label3).wordWrap());
    const auto& bevel = static_cast<const QFrame&>(morvane::qt::Widget(*form_->Bevel1));
    QCOMPARE(bevel.frameShape(), QFrame::HLine);
    QCOMPARE(bevel.frameShadow(), QFrame::Sunken);
}

void WindowTest::addressLooksLikeALink()
{
    const QLabel& label = LabelWidget(form_->Label1);
    QVERIFY(label.font().underline());
    // The underline and the colour are the label's own, while family and size must still be the
    // form's. Setting a whole new font on the label could lose them.
    QCOMPARE(label.font().family(), Window(*form_).font().family());
    QCOMPARE(label.font().pointSize(), Window(*form_).font().pointSize());
    // The colour is read under the role the label draws its text with, which need not be
    // WindowText.
    QCOMPARE(label.palette().color(label.foregroundRole()), QColor(Qt::blue));
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
    // The test that clicks the address takes over the "https" scheme only, so an address of
    // another scheme would slip past its handler.
    QVERIFY(QString(MORVANE_HOMEPAGE).startsWith("https://"));
}

void WindowTest::clickingTheAddressOpensIt()
{
    Browser browser;
    // While this is set, opening an https address calls the browser object's slot and starts no
    // real browser.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window(*form_)));
    QTest::mouseClick(&LabelWidget(form_->Label1), Qt::LeftButton);
    // Taken out before the comparisons, because a failing one returns at once and ends the life of
    // the browser object the handler points at.
    QDesktopServices::unsetUrlHandler("https");

    QCOMPARE(browser.opened.size(), std::size_t{1});
    QCOMPARE(browser.opened.front(), QUrl(MORVANE_HOMEPAGE));
    QVERIFY(boxes_.empty());
}

void WindowTest::dialogIsSetUpForGmtFiles()
{
    // The real dialog, looked at while it is open and then cancelled.
    QStringList filters;
    QString selected, title, suffix, folder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // Execute does not return until the dialog closes, so the look at it is queued beforehand and
    // runs inside the dialog's own event loop. The locals captured by reference are still alive
    // then.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        title = dialog->windowTitle();
        suffix = dialog->defaultSuffix();
        folder = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        dialog->reject();
    });
    const bool confirmed = form_->OpenDialog1.Execute();

    QVERIFY(!confirmed);
    QCOMPARE(filters, QStringList({"GTR models (*.gmt)", "All Files (*.*)"}));
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    QCOMPARE(selected, filters.value(0));
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    // No InitialDir was set, so the dialog starts in the current folder.
    QCOMPARE(folder, QDir::current().absolutePath());
    QCOMPARE(title, QStringLiteral("Open"));
    // With no default suffix, Qt adds no extension to a name typed without one.
    QVERIFY(suffix.isEmpty());
}

void WindowTest::dialogReturnsEveryTypedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    // Under the GTR filter, which hides model.x; absent.gmt does not exist.
    QTest::newRow("hidden by the filter") << R"("CAR.GMT" "model.x")" << QStringList{"CAR.GMT", "model.x"};
    // A single name is typed bare. Several are each put in quotes with a space between, which is
    // how Qt's dialog separates them.
    QTest::newRow("only hidden") << "model.x" << QStringList{"model.x"};
    QTest::newRow("missing") << R"("absent.gmt" "CAR.GMT")" << QStringList{"absent.gmt", "CAR.GMT"};
    // Names are relative to the folder the dialog shows, so a part with a slash reaches below it.
    QTest::newRow("in a folder") << R"("sub/inner.gmt" "model.x")" << QStringList{"sub/inner.gmt", "model.x"};
}

void WindowTest::dialogReturnsEveryTypedName()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    // The same files are there for every row, and absent.gmt is never among them.
    WriteModel("CAR.GMT");
    WriteModel("model.x");
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    WriteModel("sub/inner.gmt");
    // The typed names are resolved against this folder, and Path builds the expected full names
    // from the same one.
    form_->OpenDialog1.InitialDir = dir_->path().toStdString();

    QString filter;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        filter = dialog->selectedNameFilter();
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(field);
        // Set whole, as pasted: typed key by key, the completer's list would
        // take the first Enter. Without the focus, the dialog would put the
        // names it found in the list in place of the text.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
        // Left open, it would hang the test.
        if (dialog->isVisible())
            dialog->reject();
    });
    const bool confirmed = form_->OpenDialog1.Execute();

    QCOMPARE(filter, QStringLiteral("GTR models (*.gmt)"));
    // The dialog must confirm even when a name is missing or hidden: a missing file is reported
    // later, by the conversion, as "File not found."
    QVERIFY(confirmed);
    Paths paths;
    for (const QString& name : expected)
        paths.push_back(Path(name.toStdString()));
    // The order counts too: files come back in the order typed, which is the order the batch takes
    // them in.
    QCOMPARE(form_->OpenDialog1.Files(), paths);
}

void WindowTest::secondFilterShowsEveryFile()
{
    // "*.*" means every file where the filter comes from, names without a
    // dot too; Qt itself would want a dot.
    WriteModel("car.gmt");
    WriteModel("README");
    form_->OpenDialog1.InitialDir = dir_->path().toStdString();
    // The index counts from 1, so 2 is "All Files (*.*)".
    form_->OpenDialog1.FilterIndex = 2;

    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* files = dialog->findChild<QFileSystemModel*>();
        QVERIFY(files);
        const QModelIndex folder = files->index(dir_->path());
        // QFileSystemModel reads a folder in the background and its rows appear later, so the test
        // waits for both files before listing them.
        QTRY_COMPARE(files->rowCount(folder), 2);
        for (int row = 0; row < files->rowCount(folder); ++row)
            shown << files->index(row, 0, folder).data().toString();
        dialog->reject();
    });
    form_->OpenDialog1.Execute();

    // The model's order does not matter here. Sorted by character code, capitals come first: R is
    // 82 and c is 99, so README precedes car.gmt.
    shown.sort();
    QCOMPARE(shown, QStringList({"README", "car.gmt"}));
}

void WindowTest::keysClickTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void WindowTest::keysClickTheFocusedButton()
{
    QFETCH(int, key);
    // The chooser answers with a cancel, so a key press that works leaves nothing behind but the
    // count.
    form_->OpenDialog1.SetChooser([this](const morvane::OpenDialog&) {
        ++dialogs_;
        return std::optional<Paths>();
    });
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window(*form_)));
    QPushButton& button = ButtonWidget(form_->Button1);
    // The focus arrives when the window becomes active, which can be after it is exposed, so this
    // waits for it.
    QTRY_VERIFY(button.hasFocus());

    QTest::keyClick(&button, static_cast<Qt::Key>(key));

    // Exactly one: the press and the release of a key must not each count as a click.
    QCOMPARE(dialogs_, 1);
}

void WindowTest::statusLineFollowsAConversion()
{
    const std::string input = WriteModel("car.gmt");
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window(*form_)));
    // Lets the paints that come from showing the window finish before the recorder starts, so that
    // it sees only those of the batch.
    QCoreApplication::processEvents();
    PaintRecorder status(&LabelWidget(form_->Label5));

    ClickChoosing(Paths{input});

    // Only the forced repaint after reading paints during the batch; the
    // later captions are painted once the message loop runs again.
    QCOMPARE(status.painted, std::vector<QString>{QStringLiteral("Status: Reading GMT file ...")});
    // The caption is already back to ready though that text has not been painted yet, which is why
    // the label's text and its paints are checked apart.
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Ready for actions ..."));
    QVERIFY(std::filesystem::exists(Path("car.lwo")));
    QVERIFY(boxes_.empty());

    // back() needs a paint in the list, which the comparison with the exact list above has made
    // certain.
    QTRY_COMPARE(status.painted.back(), QStringLiteral("Status: Ready for actions ..."));
}

void WindowTest::cancelChangesNothing()
{
    const std::string input = WriteModel("car.gmt");
    // A caption that differs from the one at rest, so that a cancelled click which reset the
    // status line would show.
    form_->Label5->SetCaption("Status: Writing LWO file ...");

    ClickChoosing(std::nullopt);

    QCOMPARE(dialogs_, 1);
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Writing LWO file ..."));
    QVERIFY(!std::filesystem::exists(Path("car.lwo")));
    QVERIFY(boxes_.empty());
}

void WindowTest::secondOfThreeFailingEndsTheBatchWithOneBox()
{
    // The second file ends inside its vertex records.
    std::vector<std::uint8_t> cut = BuildGmt(TwoGroups());
    // Half the bytes keep a valid beginning, so the failure comes in the middle of reading and not
    // at the opening of the file.
    cut.resize(cut.size() / 2);
    const std::string first = WriteModel("first.gmt");
    const std::string second = Path("second.gmt");
    WriteFile(second, cut);
    const std::string third = WriteModel("third.gmt");

    form_->OpenDialog1.SetChooser([&](const morvane::OpenDialog&) {
        return std::optional<Paths>({first, second, third});
    });
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window(*form_)));
    QTest::mouseClick(&ButtonWidget(form_->Button1), Qt::LeftButton);

    QVERIFY(std::filesystem::exists(Path("first.lwo")));
    QVERIFY(!std::filesystem::exists(Path("second.lwo")));
    QVERIFY(!std::filesystem::exists(Path("third.lwo")));
    // The failing input must be left byte for byte as it was.
    QCOMPARE(ReadFile(second), cut);
    QCOMPARE(boxes_, std::vector<Box>{Box("Read beyond end of file.", "Morvane")});
    // Nothing resets the status after a failure: the caption stays at the step that failed, here
    // reading.
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Reading GMT file ..."));
}

void WindowTest::failureWhileWritingKeepsTheWritingStatus()
{
    // A folder where the object should go cannot be replaced by it.
    const std::string input = WriteModel("car.gmt");
    std::filesystem::create_directory(Path("car.lwo"));

    ClickChoosing(Paths{input});

    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_.front().second, std::string("Morvane"));
    // The wording of this failure is not fixed here, only that it ends in a full stop. The caption
    // and the status line tell that it came from the writing step.
    QVERIFY(boxes_.front().first.ends_with('.'));
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Writing LWO file ..."));
    QVERIFY(std::filesystem::is_directory(Path("car.lwo")));
}

void WindowTest::missingFileShowsFileNotFound()
{
    ClickChoosing(Paths{Path("absent.gmt")});

    QCOMPARE(boxes_, std::vector<Box>{Box("File not found.", "Morvane")});
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Reading GMT file ..."));
}

// A pipe whose writer never writes would hold the window's read, and with it
// the window, for good: anything but a regular file is refused at once.
void WindowTest::pipeIsRefusedWithoutWaiting()
{
    const std::string pipe = Path("pipe.gmt");
    QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened for reading and writing, a pipe does not wait for a second party on Linux. Held open,
    // it gives a reader neither data nor an end of file, so a conversion that tried to read it
    // would block and the test would hang.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    ClickChoosing(Paths{pipe});
    ::close(writer);

    QCOMPARE(boxes_, std::vector<Box>{Box("File access denied.", "Morvane")});
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Reading GMT file ..."));
}

void WindowTest::generatorIsSeededFromTheClockAndRunsOnThroughTheBatch()
{
    // Two files of one model differ only in their colours; the batch's seed
    // is the clock's reading at the click, so one seed taken between the
    // readings before and after it must give both objects, drawn one after
    // the other from the same generator.
    const std::string a = WriteModel("a.gmt");
    const std::string b = WriteModel("b.gmt");
    const std::uint64_t before = morvane::ClockSeed();
    ClickChoosing(Paths{a, b});
    const std::uint64_t after = morvane::ClockSeed();
    QVERIFY(boxes_.empty());
    // If the reading had fallen back to a lower number, the loop below would have no seed to try,
    // so the test stops here with the reason.
    QVERIFY2(after >= before, "the test ran across midnight UTC");

    const auto objectA = ReadFile(Path("a.lwo"));
    const auto objectB = ReadFile(Path("b.lwo"));
    // Equal objects would mean that the second file began again from the same seed.
    QVERIFY(objectA != objectB);

    QDir(dir_->path()).mkdir("again");
    const std::string againA = Path("again/a.gmt");
    const std::string againB = Path("again/b.gmt");
    WriteFile(againA, BuildGmt(TwoGroups()));
    WriteFile(againB, BuildGmt(TwoGroups()));
    bool found = false;
    auto tables = std::make_unique<morvane::MeshTables>();
    // Tries every seed the click could have read and stops at the first that fits. With readings
    // of 1000 and 1002, for example, it tries 1000, 1001 and 1002. Both objects must match under
    // one seed.
    for (std::uint64_t seed = before; seed <= after && !found; ++seed) {
        morvane::RandomGenerator random(seed);
        // The order matters: the second file's colours depend on how many numbers the first one
        // drew from the generator.
        morvane::ConvertFile(againA, *tables, random);
        morvane::ConvertFile(againB, *tables, random);
        found = ReadFile(Path("again/a.lwo")) == objectA && ReadFile(Path("again/b.lwo")) == objectB;
    }
    QVERIFY(found);
}

void WindowTest::commandLineFilesConvertInOrderWithFoldersExpanded()
{
    // One model throughout, so only the colours tell the objects apart: with
    // the seed fixed, each must hold the colours drawn at its place in the
    // batch, the files of the folder in sorted order and only .gmt ones.
    QVERIFY(QDir(dir_->path()).mkpath("cars/sub"));
    const std::string loose = WriteModel("loose.gmt");
    // Written with b before a, so that creation order cannot pass for sorted order. The capitals
    // in c.GMT check that the extension is matched in either case.
    for (const char* name : {"cars/b.gmt", "cars/a.gmt", "cars/sub/c.GMT", "cars/notes.txt"})
        WriteModel(name);
    // Has to stay set until the posted batch has run, so it lives to the end of the test.
    const ScopedVariable seed("MORVANE_SEED", "7");

    // Post only queues the call, and processEvents runs it. What it captures by reference is still
    // in scope at that point.
    morvane::Application::Instance()->Post([&] { form_->OpenFiles({loose, Path("cars")}); });
    QCoreApplication::processEvents();

    QVERIFY(boxes_.empty());
    QVERIFY(!std::filesystem::exists(Path("cars/notes.lwo")));
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Ready for actions ..."));
    QVERIFY(QDir(dir_->path()).mkdir("expected"));
    morvane::RandomGenerator random(7);
    auto tables = std::make_unique<morvane::MeshTables>();
    // The order the batch must follow: the loose file first as given, then the folder's files,
    // with the one in the subfolder last.
    for (const std::string name : {"loose", "cars/a", "cars/b", "cars/sub/c"}) {
        // The last letter names the copy: "loose" becomes expected/e.gmt and "cars/sub/c" becomes
        // expected/c.gmt.
        const std::string copy = Path(std::string("expected/") + name.back() + ".gmt");
        WriteFile(copy, BuildGmt(TwoGroups()));
        morvane::ConvertFile(copy, *tables, random);
        QCOMPARE(ReadFile(Path(name + ".lwo")), ReadFile(morvane::OutputPath(copy)));
    }
}

void WindowTest::commandLineBatchStopsAtTheFirstFailure()
{
    // A file that would convert, placed after the missing one, so the lack of its object shows
    // that the batch ended.
    const std::string good = WriteModel("good.gmt");

    morvane::Application::Instance()->Post([&] { form_->OpenFiles({Path("absent.gmt"), good}); });
    QCoreApplication::processEvents();

    QCOMPARE(boxes_, std::vector<Box>{Box("File not found.", "Morvane")});
    QVERIFY(!std::filesystem::exists(Path("good.lwo")));
    QCOMPARE(LabelWidget(form_->Label5).text(), QStringLiteral("Status: Reading GMT file ..."));
}

void WindowTest::droppedFilesConvert()
{
    const std::string a = WriteModel("a.gmt");
    const std::string b = WriteModel("b.gmt");
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window(*form_)));

    QVERIFY(Drop(Window(*form_), {a, b}));
    // The batch waits until the drop is over.
    QVERIFY(!std::filesystem::exists(Path("a.lwo")));
    QCoreApplication::processEvents();

    QVERIFY(std::filesystem::exists(Path("a.lwo")));
    QVERIFY(std::filesystem::exists(Path("b.lwo")));
    QVERIFY(boxes_.empty());
}

void WindowTest::dropsOfNoFileAreRefused()
{
    // Only a web address is dragged, so there is no local file to take.
    QVERIFY(!Drop(Window(*form_), {}, true));
    QCoreApplication::processEvents();
    QVERIFY(boxes_.empty());
}

void WindowTest::nothingStartsWhileABatchRuns()
{
    const std::string first = WriteModel("first.gmt");
    const std::string dropped = WriteModel("dropped.gmt");
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window(*form_)));
    // Uses up the paints from showing the window. Otherwise the action below could run on one of
    // them, before any batch had begun.
    QCoreApplication::processEvents();

    // Starts as true so that the check below fails if the action never ran.
    bool dropTaken = true;
    const DuringFirstPaint duringBatch(&LabelWidget(form_->Label5), [&] {
        // The chooser of the running batch is still installed, so a dialog opened here would raise
        // dialogs_ to 2.
        ButtonWidget(form_->Button1).click();
        dropTaken = Drop(Window(*form_), {dropped});
    });
    ClickChoosing(Paths{first});
    // Gives a batch that had been queued by mistake the chance to run, so the missing object below
    // means something.
    QCoreApplication::processEvents();

    QCOMPARE(dialogs_, 1);
    QVERIFY(!dropTaken);
    QVERIFY(std::filesystem::exists(Path("first.lwo")));
    QVERIFY(!std::filesystem::exists(Path("dropped.lwo")));

    // Once the batch is over, both are taken again.
    QVERIFY(Drop(Window(*form_), {dropped}));
    QCoreApplication::processEvents();
    QVERIFY(std::filesystem::exists(Path("dropped.lwo")));
    ClickChoosing(std::nullopt);
    QCOMPARE(dialogs_, 2);
}

void WindowTest::messageGetsItsFullStop_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("range") << QByteArray("Range check error") << QByteArray("Range check error.");
    // The rows fit a comparison of the last byte with the full stop, whose code is 46: the digit 8
    // is 56, lies above it and gets one.
    QTest::newRow("digit") << QByteArray("I/O error 28") << QByteArray("I/O error 28.");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("full stop") << QByteArray("Done.") << QByteArray("Done.");
    // The hyphen is 45, just below the full stop, and a text ending in it stays as it is.
    QTest::newRow("before full stop") << QByteArray("a-") << QByteArray("a-");
    // The byte E9 is 233 when read as unsigned and so gets a full stop. Read as a signed char it
    // would be -23, below 46, and get none.
    QTest::newRow("high byte") << QByteArray("caf\xE9") << QByteArray("caf\xE9.");
}

void WindowTest::messageGetsItsFullStop()
{
    // Bytes and not QString, so that E9, which is not valid UTF-8 by itself, comes through
    // unchanged.
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, text);

    QCOMPARE(QByteArray::fromStdString(morvane::Sentence(message.toStdString())), text);

    // Thrown from an event handler, it reaches the application's box.
    morvane::RunEventHandler([&] { throw std::runtime_error(message.toStdString()); });
    // The empty message still raises a box, one with an empty text.
    QCOMPARE(boxes_, std::vector<Box>{Box(text.toStdString(), "Morvane")});
}

void WindowTest::realBoxIsAStopBoxWithOk()
{
    // Without a shower the application puts up its real message box, which is the one under test
    // here.
    morvane::Application::Instance()->SetBoxShower({});
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        // Clicking OK ends the box's event loop. Until then the call to RunEventHandler below does
        // not return.
        box->button(QMessageBox::Ok)->click();
    });
    morvane::RunEventHandler([] { throw morvane::RangeFailure(); });

    QCOMPARE(text, QStringLiteral("Range check error."));
    QCOMPARE(caption, QStringLiteral("Morvane"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

int main(int argc, char* argv[])
{
    // The application object has to exist before any widget, and init builds a form for each test.
    morvane::Application application(argc, argv);
    application.Initialize();
    // The same text that the tests expect as the caption of the boxes.
    application.SetTitle("Morvane");
    WindowTest test;
    // The result is the number of failed tests, so the process ends with 0 only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
