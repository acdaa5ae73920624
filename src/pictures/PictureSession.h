// The pictures of one batch, delivered with its objects: the search for
// each picture, the store that reads and encodes each once, the files
// the batch delivers, which the search never takes for a source, and which
// model of the batch puts a picture under a name beside objects that
// several want. The batch owns it, and its workers share it.
#pragma once

#include "pictures/PictureFiles.h"
#include "pictures/PictureSearch.h"
#include "pictures/PictureStore.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How a format takes the pictures delivered with it.
enum class PictureDelivery { BesideAsTga, BesideAsPng, Embedded };

// A file a model means to put beside its object, and the picture it is of.
struct BesideFile {
    std::string target;
    std::string source;
};

// What the batch's order makes of such a file: this model puts it in
// place; an earlier model puts the same picture there, which this one
// names; an earlier model puts another picture under that name; or, under
// a name with a suffix, the user's file is there already.
enum class BesideClaim { Own, Shared, Taken, Users };

class PictureSession {
public:
    // Pictures are looked for in each model's folder, then in `folders`.
    PictureSession(std::vector<std::string> folders, PictureDelivery delivery,
                   const PictureFiles& files = PictureFiles::System(),
                   std::size_t cacheBytes = kPictureCacheBytes);

    PictureDelivery Delivery() const { return delivery_; }
    bool Beside() const { return delivery_ != PictureDelivery::Embedded; }
    PictureKind Kind() const { return store_.Kind(); }
    const PictureFiles& Files() const { return files_; }
    PictureStore& Store() { return store_; }

    // The picture `record` names for the model at `modelPath`, or nothing.
    std::optional<std::string> Find(const std::string& modelPath, std::string_view record)
    {
        return search_.Find(modelPath, record);
    }

    // The picture of the file at `source`, encoded as Kind().
    EncodedPicture Picture(const std::string& source) { return store_.Encoded(source); }

    // Declares the files the model at `position` of the batch means to put
    // beside its object, then waits until every earlier model has declared
    // its own, and tells what becomes of each. The first in batch order
    // takes a name, whatever the order in time, so the number of workers
    // never changes which picture a name holds. Where the names are ours
    // (OBJ's, not the LWO2 clips' names, which are the model's), a file whose
    // name an earlier model holds for another picture moves to the first
    // free name with a suffix ("wheel_2.png") instead of being Taken, and
    // its target in `files` says where.
    std::vector<BesideClaim> Claim(std::size_t position, std::vector<BesideFile>& files);
    // Declares that the model at `position` puts no file beside its object,
    // or no more than it has declared.
    void Declare(std::size_t position);
    // Whether a model of the batch has declared a file at `path`.
    bool Claimed(const std::string& path);

    // Marks `path` as delivered by this batch, before it is written.
    void Delivering(const std::string& path) { search_.Delivering(path); }

private:
    struct Claimant {
        std::size_t position = 0;
        std::string source;
    };

    void DeclareLocked(std::size_t position);
    void Propose(std::size_t position, const std::string& key, const std::string& source);
    // What becomes of `file`, whose claim is under `key`.
    BesideClaim ClaimLocked(std::size_t position, BesideFile& file, const std::string& key);

    PictureDelivery delivery_;
    const PictureFiles& files_;
    PictureSearch search_;
    PictureStore store_;
    std::mutex mutex_;
    std::condition_variable declared_;
    // Whether each position has declared, and how many from the first have.
    std::vector<bool> positions_;
    std::size_t horizon_ = 0;
    // The earliest claimant of each file, by its path made normal.
    std::map<std::string, Claimant> claims_;
};

} // namespace morvane
