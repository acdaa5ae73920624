#include "pictures/PictureSession.h"

#include <utility>

namespace morvane {

PictureSession::PictureSession(std::vector<std::string> folders, PictureDelivery delivery,
                               const PictureFiles& files)
    : delivery_(delivery), files_(files), search_(std::move(folders), files),
      store_(delivery == PictureDelivery::BesideAsTga ? PictureKind::Tga : PictureKind::Png, files)
{
}

} // namespace morvane
