// The pictures of one batch, delivered with its objects: the search for
// each picture, the store that reads and encodes each once, and the files
// the batch has delivered, which the search never takes for a source. The
// batch owns it, and its workers share it.
#pragma once

#include "pictures/PictureFiles.h"
#include "pictures/PictureSearch.h"
#include "pictures/PictureStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How a format takes the pictures delivered with it.
enum class PictureDelivery { BesideAsTga, BesideAsPng, Embedded };

class PictureSession {
public:
    // Pictures are looked for in each model's folder, then in `folders`.
    PictureSession(std::vector<std::string> folders, PictureDelivery delivery,
                   const PictureFiles& files = PictureFiles::System());

    PictureDelivery Delivery() const { return delivery_; }
    bool Beside() const { return delivery_ != PictureDelivery::Embedded; }
    PictureKind Kind() const { return store_.Kind(); }
    const PictureFiles& Files() const { return files_; }

    // The picture `record` names for the model at `modelPath`, or nothing.
    std::optional<std::string> Find(const std::string& modelPath, std::string_view record)
    {
        return search_.Find(modelPath, record);
    }

    // The picture of the file at `source`, encoded as Kind().
    EncodedPicture Picture(const std::string& source) { return store_.Encoded(source); }

    // Marks `path` as delivered by this batch, before it is written.
    void Delivering(const std::string& path) { search_.Delivering(path); }

private:
    PictureDelivery delivery_;
    const PictureFiles& files_;
    PictureSearch search_;
    PictureStore store_;
};

} // namespace morvane
