#include "window/OpenDialog.h"

#include "window/qt/Widgets.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include <string_view>

namespace morvane {

namespace {

// Qt's form of a filter, "Description (pattern pattern)", for each pair of
// `filter`. "*.*" means every file where such filters come from, so it
// becomes "*"; a description that already ends in its patterns in
// parentheses loses them, since Qt reads the patterns from there.
QStringList NameFilters(std::string_view filter)
{
    const QStringList parts =
        QString::fromLocal8Bit(filter.data(), static_cast<qsizetype>(filter.size())).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        QString description = parts[i].trimmed();
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

} // namespace

std::optional<std::vector<std::string>> OpenDialog::Show() const
{
    QFileDialog dialog(&qt::Window(owner_));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(InitialDir)));
    const QStringList filters = NameFilters(Filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    std::vector<std::string> files;
    for (const QString& name : dialog.selectedFiles())
        files.push_back(QFile::encodeName(name).toStdString());
    return files;
}

} // namespace morvane
