/*
 * Hands an address to the desktop's handler for its scheme, ignoring openUrl's result.
 */
#include "window/Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace morvane {

void ShellOpen(const Form&, const std::string& address)
{
    QDesktopServices::openUrl(QUrl(QString::fromLocal8Bit(address)));
}

} // namespace morvane
