#include "window/OpenDialog.h"

#include "window/qt/Widgets.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <string_view>

namespace morvane {

namespace {

// The pattern that means every file where such filters come from; Qt's own
// "*.*" would leave out names without a dot.
const QString kEveryFile = QStringLiteral("*.*");

// Qt's form of a filter, "Description (pattern pattern)", for each pair of
// `filter`; a description that already ends in its patterns in parentheses
// is shown as it is, since Qt reads the patterns from there.
QStringList NameFilters(std::string_view filter)
{
    const QStringList parts =
        QString::fromLocal8Bit(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        const QString description = parts[i].trimmed();
        const QString shown = QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        filters << (description.endsWith(shown) ? description : description + shown);
    }
    return filters;
}

// Qt's file dialog, which hands back what was typed in its name field: every
// name, also one its filter hides or one that does not exist (that fails
// later, as a missing file), as the Windows dialog does. Qt's own would drop
// the first and refuse the second.
class FileDialog final : public QFileDialog {
public:
    explicit FileDialog(QWidget* owner) : QFileDialog(owner)
    {
        // Qt greys Open, and so ignores Enter, while a typed name is hidden
        // by the filter or missing; both are taken here.
        if (QLineEdit* field = NameField()) {
            field->installEventFilter(this);
            auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (open != nullptr)
                connect(field, &QLineEdit::textChanged, open, [open](const QString& text) {
                    if (!text.trimmed().isEmpty())
                        open->setEnabled(true);
                });
        }
    }

    // The names typed, or else those chosen in the list, as full paths.
    QStringList Chosen() const { return typed_.isEmpty() ? selectedFiles() : typed_; }

    // Shows every file under a filter whose pattern means every file.
    void ShowEveryFileUnder(const QString& filter)
    {
        if (filter.endsWith(QStringLiteral("(") + kEveryFile + QLatin1Char(')')))
            if (auto* files = findChild<QFileSystemModel*>())
                files->setNameFilters({QStringLiteral("*")});
    }

    void accept() override
    {
        const QLineEdit* field = NameField();
        const QStringList typed = field != nullptr ? TypedPaths(field->text()) : QStringList();
        // One folder typed opens it, as Qt does.
        if (typed.isEmpty() || (typed.size() == 1 && QFileInfo(typed.front()).isDir())) {
            QFileDialog::accept();
            return;
        }
        typed_ = typed;
        QDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !NameField()->text().trimmed().isEmpty()) {
                accept();
                return true;
            }
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    // Qt names the field fileNameEdit in every release that has it; a dialog
    // of the desktop's own has none.
    QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // Several names come each in double quotes, as the dialog writes them
    // when several files are picked; one name may come without.
    QStringList TypedPaths(const QString& text) const
    {
        QStringList names;
        if (!text.contains(QLatin1Char('"'))) {
            names << text;
        } else {
            const QStringList parts = text.split(QLatin1Char('"'));
            for (qsizetype i = 1; i < parts.size(); i += 2)
                names << parts[i];
        }
        QStringList paths;
        for (const QString& name : names) {
            if (name.trimmed().isEmpty())
                continue;
            const QString expanded =
                name.startsWith(QStringLiteral("~/")) ? QDir::homePath() + name.mid(1) : name;
            paths << QDir::cleanPath(directory().absoluteFilePath(expanded));
        }
        return paths;
    }

    QStringList typed_;
};

} // namespace

std::optional<std::vector<std::string>> OpenDialog::Show() const
{
    FileDialog dialog(&qt::Window(owner_));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(InitialDir)));
    const QStringList filters = NameFilters(Filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    dialog.ShowEveryFileUnder(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.ShowEveryFileUnder(filter); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    std::vector<std::string> files;
    for (const QString& name : dialog.Chosen())
        files.push_back(QFile::encodeName(name).toStdString());
    return files;
}

} // namespace morvane
