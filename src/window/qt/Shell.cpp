#include "window/qt/Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace morvane {

void ShellOpen(const std::string& address)
{
    QDesktopServices::openUrl(QUrl(QString::fromLocal8Bit(address)));
}

} // namespace morvane
