// The pictures of a batch in memory, through a seam of a few files: where a
// picture is found, which files are delivered under which names, what is
// the user's, what is read once, and the warnings. No other program makes
// the pictures: a few bytes of TGA and DDS serve.

#include "TestSupport.h"

#include "conversion/Formats.h"
#include "pictures/PictureDelivery.h"
#include "pictures/PictureSearch.h"
#include "system/Utf8Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace morvane {
namespace {

using test::ByteVector;
using test::GmtModel;

// A path as the fake files keep it, whatever separators the system spells.
std::string Key(const std::string& path)
{
    std::string key = Utf8FromPath(PathFromUtf8(path).lexically_normal().generic_u8string());
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// Files in memory: regular files with their bytes, and dangling links.
class FakeFiles final : public PictureFiles {
public:
    void Add(const std::string& path, ByteVector bytes) { files_[Key(path)] = std::move(bytes); }
    void AddDanglingLink(const std::string& path) { links_.insert(Key(path)); }
    bool Holds(const std::string& path) const { return files_.contains(Key(path)); }
    const ByteVector& Bytes(const std::string& path) const { return files_.at(Key(path)); }
    int Opens(const std::string& path) const { return opens_.contains(Key(path)) ? opens_.at(Key(path)) : 0; }
    const std::vector<std::string>& Written() const { return written_; }

    int Listings(const std::string& folder) const
    {
        return listings_.contains(Key(folder)) ? listings_.at(Key(folder)) : 0;
    }
    int Walks() const { return walks_; }

    std::vector<std::string> RegularFiles(const std::string& folder) const override
    {
        const std::lock_guard lock(mutex_);
        ++listings_[Key(folder)];
        std::vector<std::string> names;
        for (const auto& [path, bytes] : files_) {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos && path.substr(0, slash) == Key(folder))
                names.push_back(path.substr(slash + 1));
        }
        return names;
    }

    // Every folder that holds a file, at any depth, backwards: the search
    // puts them in order.
    std::vector<std::string> FoldersBelow(const std::string& folder) const override
    {
        const std::lock_guard lock(mutex_);
        ++walks_;
        const std::string root = Key(folder) + "/";
        std::set<std::string> below;
        for (const auto& [path, bytes] : files_) {
            if (!path.starts_with(root))
                continue;
            const std::string rest = path.substr(root.size());
            for (std::size_t slash = rest.find('/'); slash != std::string::npos;
                 slash = rest.find('/', slash + 1))
                below.insert(rest.substr(0, slash));
        }
        return {below.rbegin(), below.rend()};
    }

    bool Exists(const std::string& path) const override
    {
        const std::lock_guard lock(mutex_);
        return files_.contains(Key(path)) || links_.contains(Key(path));
    }

    std::unique_ptr<InputChannel> Open(const std::string& path, std::uintmax_t& size) const override
    {
        const std::lock_guard lock(mutex_);
        ++opens_[Key(path)];
        const ByteVector& bytes = files_.at(Key(path));
        size = bytes.size();
        return std::make_unique<MemoryInput>(bytes.data(), bytes.size());
    }

    bool PutUnlessPresent(const std::string& path, const std::vector<std::uint8_t>& bytes) const override
    {
        if (Exists(path))
            return false;
        const std::lock_guard lock(mutex_);
        files_[Key(path)] = bytes;
        written_.push_back(Key(path));
        return true;
    }

    void Remove(const std::string& path) const override
    {
        const std::lock_guard lock(mutex_);
        files_.erase(Key(path));
    }

private:
    mutable std::map<std::string, ByteVector> files_;
    std::set<std::string> links_;
    mutable std::map<std::string, int> opens_;
    mutable std::map<std::string, int> listings_;
    mutable int walks_ = 0;
    mutable std::vector<std::string> written_;
    mutable std::mutex mutex_;
};

// A model whose groups show the textures `textures`, in order.
std::unique_ptr<MeshTables> Textured(const std::vector<std::string>& textures)
{
    GmtModel m;
    for (const std::string& texture : textures) {
        m.groups.push_back(test::StripGroup(3, "g"));
        m.groups.back().textures = {texture};
    }
    return test::ReadModel(m);
}

struct Delivered {
    ModelPictures pictures;
    std::vector<std::string> files; // the delivered files, as kept
};

Delivered Deliver(PictureSession& session, Format format, const MeshTables& t, const std::string& model,
                  const std::string& object, std::size_t position = 0)
{
    const ImageNames names(t, TraitsOf(format).imageNaming, PictureExtension(session.Kind()));
    Delivered d{DeliverPictures(session, t, names, model, object, position), {}};
    for (const DeliveredPicture& picture : d.pictures.delivered)
        d.files.push_back(picture.file.empty() ? "" : Key(picture.file));
    return d;
}

const ByteVector kRed = test::SolidTga(255, 0, 0);

// The files of a search for `record` from the model m/car.gmt, with the
// texture folders t1 and t2, and the file it finds.
struct SearchCase {
    std::vector<std::string> files;
    std::string record;
    std::optional<std::string> found;
};

void ExpectFound(const SearchCase& c, const std::string& label)
{
    FakeFiles files;
    for (const std::string& file : c.files)
        files.Add(file, kRed);
    PictureSearch search({"t1", "t2"}, files);
    const std::optional<std::string> found = search.Find("m/car.gmt", c.record);
    EXPECT_EQ(found ? std::optional(Key(*found)) : std::nullopt, c.found) << label;
}

// The model's folder first, then each texture folder in order; the name in
// any folder before another extension of its stem in the model's own; any
// letter case, the exact spelling first and then in sorted order; only the
// name's last component.
TEST(PictureSearch, FindsThePictureARecordNames)
{
    const SearchCase rows[] = {
        {{"m/skin.dds", "t1/skin.dds"}, "skin.dds", "m/skin.dds"},
        {{"t2/skin.dds", "t1/skin.dds"}, "skin.dds", "t1/skin.dds"},
        {{"t2/SKIN.DDS"}, "skin.dds", "t2/SKIN.DDS"},
        {{"m/SKIN.dds", "m/Skin.dds", "m/skin.dds"}, "skin.dds", "m/skin.dds"},
        {{"m/Skin.dds", "m/SKIN.dds"}, "skin.dds", "m/SKIN.dds"},
        {{"m/skin.tga", "t2/skin.dds"}, "skin.dds", "t2/skin.dds"},
        {{"m/skin.png", "m/skin.bmp", "t1/skin.tga"}, "skin.dds", "t1/skin.tga"},
        {{"m/skin.png", "m/skin.bmp"}, "skin.dds", "m/skin.bmp"},
        {{"m/skin.dds"}, "skin.TGA", "m/skin.dds"},
        {{"m/skin.dds"}, "..\\paint\\skin.dds", "m/skin.dds"},
        {{"m/skin.dds"}, "C:skin.dds", "m/skin.dds"},
        {{"skin.dds", "m/x.dds"}, "../skin.dds", std::nullopt},
        {{"m/.skin.dds"}, ".skin.dds", "m/.skin.dds"},
        {{"m/x.dds"}, "..", std::nullopt},
        {{"m/skin.dds"}, "skin.jpg", "m/skin.dds"},
        {{"m/skin.dds"}, "hat.dds", std::nullopt},
    };
    for (const SearchCase& row : rows)
        ExpectFound(row, row.record);

    // A dangling link is no picture.
    FakeFiles files;
    files.AddDanglingLink("m/skin.dds");
    EXPECT_EQ(PictureSearch({}, files).Find("m/car.gmt", "skin.dds"), std::nullopt);
}

// Below each texture folder, at any depth, the folder itself first, then
// the folders below it in the byte order of their paths from it; the whole
// tree of the first texture folder before the second; never below the
// model's own folder. A name anywhere still comes before another extension
// of its stem.
TEST(PictureSearch, LooksBelowEachTextureFolderInPathOrder)
{
    const SearchCase rows[] = {
        {{"t1/a/skin.dds", "t1/skin.dds"}, "skin.dds", "t1/skin.dds"},
        {{"t1/b/skin.dds", "t1/a/skin.dds"}, "skin.dds", "t1/a/skin.dds"},
        {{"t1/b/skin.dds", "t1/a/b/skin.dds"}, "skin.dds", "t1/a/b/skin.dds"},
        {{"t1/a/x/skin.dds", "t1/a-b/skin.dds"}, "skin.dds", "t1/a-b/skin.dds"},
        {{"t1/a/skin.dds", "t1/B/skin.dds"}, "skin.dds", "t1/B/skin.dds"},
        {{"t1/\xc3\xa9/skin.dds", "t1/z/skin.dds"}, "skin.dds", "t1/z/skin.dds"},
        {{"t2/skin.dds", "t1/deep/er/SKIN.DDS"}, "skin.dds", "t1/deep/er/SKIN.DDS"},
        {{"t1/a/Skin.dds", "t1/a/skin.dds", "t1/a/SKIN.dds"}, "skin.dds", "t1/a/skin.dds"},
        {{"t1/a/skin.dds", "t2/x/skin.tga"}, "skin.tga", "t2/x/skin.tga"},
        {{"m/sub/skin.dds"}, "skin.dds", std::nullopt},
    };
    for (const SearchCase& row : rows)
        ExpectFound(row, row.files.front());

    // A batch walks each tree and lists each folder once, however many
    // pictures it looks for.
    FakeFiles files;
    files.Add("t1/a/b/skin.dds", kRed);
    files.Add("t1/c/hat.dds", kRed);
    PictureSearch search({"t1"}, files);
    for (const std::string record : {"tyre.dds", "glass.tga", "skin.dds"})
        search.Find("m/car.gmt", record);
    EXPECT_EQ(files.Walks(), 1);
    for (const std::string folder : {"m", "t1", "t1/a", "t1/a/b", "t1/c"})
        EXPECT_EQ(files.Listings(folder), 1) << folder;
}

// On the disk: a link to a folder is not followed, so a link back up the
// tree ends no walk and a link to elsewhere brings nothing in; a file
// through a link is found.
TEST(PictureSearch, FollowsNoLinkToAFolder)
{
    test::TempDir dir;
    std::filesystem::create_directories(PathFromUtf8(dir / "t/a"));
    std::filesystem::create_directories(PathFromUtf8(dir / "t/z"));
    std::filesystem::create_directories(PathFromUtf8(dir / "elsewhere"));
    test::WriteFile(dir / "t/z/skin.dds", kRed);
    test::WriteFile(dir / "elsewhere/hat.dds", kRed);
    std::error_code error;
    std::filesystem::create_directory_symlink(PathFromUtf8(dir / "t"), PathFromUtf8(dir / "t/a/loop"), error);
    if (!error)
        std::filesystem::create_directory_symlink(PathFromUtf8(dir / "elsewhere"), PathFromUtf8(dir / "t/b"),
                                                  error);
    if (!error)
        std::filesystem::create_symlink(PathFromUtf8(dir / "elsewhere/hat.dds"),
                                        PathFromUtf8(dir / "t/z/cap.dds"), error);
    if (error)
        GTEST_SKIP() << "no links here: " << error.message();

    PictureSearch search({dir / "t"}, PictureFiles::System());
    const std::string model = dir / "m/car.gmt";
    EXPECT_EQ(Key(search.Find(model, "skin.dds").value_or("")), Key(dir / "t/z/skin.dds"));
    EXPECT_EQ(search.Find(model, "hat.dds"), std::nullopt);
    EXPECT_EQ(Key(search.Find(model, "cap.dds").value_or("")), Key(dir / "t/z/cap.dds"));
}

// What a model finds does not depend on the models converted before it: a
// file the batch delivered is never taken for a source, however its name
// is spelled.
TEST(PictureSearch, NeverTakesAFileTheBatchDelivered)
{
    FakeFiles files;
    files.Add("a/skin.dds", kRed);
    files.Add("m/skin.dds", test::SolidTga(0, 0, 255));
    PictureSession session({}, PictureDelivery::BesideAsTga, files);
    const Delivered first = Deliver(session, Format::Lwo, *Textured({"skin.dds"}), "a/a.gmt", "m/a.lwo");
    EXPECT_EQ(first.files, std::vector<std::string>{"m/skin.TGA"});
    EXPECT_EQ(Key(*session.Find("m/b.gmt", "skin.tga")), "m/skin.dds");
}

// Each picture beside the object under the name its object gives it, read
// once for the batch; a file of that name already there is the user's, left
// unread and unwritten, and the object names it.
TEST(PictureDelivery, BesideTheObjectUnderItsImageNames)
{
    FakeFiles files;
    files.Add("m/my paint.dds", kRed);
    files.Add("m/my_paint.dds", test::SolidTga(0, 0, 255));
    files.Add("m/glass.dds", test::OneBitAlphaDxt1());
    files.Add("m/glass.png", {'m', 'i', 'n', 'e'});
    const auto car = Textured({"my paint.dds", "my_paint.dds", "glass.dds", "my paint.dds"});

    PictureSession obj({}, PictureDelivery::BesideAsPng, files);
    const Delivered d = Deliver(obj, Format::Obj, *car, "m/car.gmt", "m/car.obj");
    EXPECT_EQ(d.files, (std::vector<std::string>{"m/my_paint_2.png", "m/my_paint.png"}));
    EXPECT_EQ(files.Bytes("m/glass.png"), (ByteVector{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(files.Opens("m/glass.png"), 0);
    EXPECT_EQ(d.pictures.groups.ofGroup, (std::vector<std::size_t>{0, 1, 2, 0}));
    EXPECT_EQ(d.pictures.groups.Of(3)->transparency, Transparency::Mask) << "the source tells, not the file";
    EXPECT_EQ(d.pictures.warnings, std::vector<std::string>{});

    // A second model of the batch finds the same sources, read already.
    const Delivered again = Deliver(obj, Format::Obj, *car, "m/car.gmt", "out/car.obj");
    EXPECT_EQ(again.files,
              (std::vector<std::string>{"out/my_paint_2.png", "out/my_paint.png", "out/glass.png"}));
    EXPECT_EQ(files.Opens("m/my paint.dds"), 1);
    EXPECT_EQ(files.Opens("m/glass.dds"), 1);

    // LWO2 delivers TGA files under the clips' names, which keep the model's.
    PictureSession lwo({}, PictureDelivery::BesideAsTga, files);
    EXPECT_EQ(Deliver(lwo, Format::Lwo, *car, "m/car.gmt", "m/car.lwo").files,
              (std::vector<std::string>{"m/my paint.TGA", "m/my_paint.TGA", "m/glass.TGA"}));
}

// glTF embeds each source once, however many names lead to it.
TEST(PictureDelivery, EmbeddedOncePerSource)
{
    FakeFiles files;
    files.Add("m/skin.dds", kRed);
    PictureSession session({}, PictureDelivery::Embedded, files);
    const Delivered d = Deliver(session, Format::Gltf, *Textured({"Skin.dds", "skin.dds"}), "m/car.gmt", "-");
    ASSERT_EQ(d.pictures.groups.pictures.size(), 1u);
    EXPECT_EQ(d.pictures.groups.ofGroup, (std::vector<std::size_t>{0, 0}));
    EXPECT_NE(d.pictures.groups.pictures[0].png, nullptr);
    EXPECT_EQ(d.files, std::vector<std::string>{""});
    EXPECT_EQ(Key(d.pictures.delivered[0].source), "m/skin.dds");
    EXPECT_EQ(files.Written(), std::vector<std::string>{});
}

// What cannot be had is one warning per picture and model, and its groups
// go without; nothing is written for them.
TEST(PictureDelivery, Failures)
{
    ByteVector cut = test::OneBitAlphaDxt1();
    cut.pop_back();
    struct Row {
        PictureDelivery delivery;
        Format format;
        std::string texture;
        std::string object;
        std::string warning;
    };
    const Row rows[] = {
        {PictureDelivery::BesideAsTga, Format::Lwo, "tyre.dds", "m/car.lwo", "tyre.dds: not found"},
        {PictureDelivery::Embedded, Format::Gltf, "tyre.dds", "m/car.glb",
         "tyre.dds: not found; its surface keeps its colour"},
        {PictureDelivery::Embedded, Format::Gltf, "cut.dds", "m/car.glb",
         "cut.dds: damaged or cut short; its surface keeps its colour"},
        {PictureDelivery::BesideAsPng, Format::Obj, "cut.dds", "m/car.obj", "cut.dds: damaged or cut short"},
        {PictureDelivery::BesideAsTga, Format::Lwo, "a\x01.dds", "m/car.lwo",
         "a\x01.dds: its name cannot name a file beside the object"},
        {PictureDelivery::BesideAsTga, Format::Lwo, "cut.dds", "",
         "pictures are not delivered beside standard output"},
    };
    for (const Row& row : rows) {
        FakeFiles files;
        files.Add("m/cut.dds", cut);
        files.Add("m/a\x01.dds", kRed);
        PictureSession session({}, row.delivery, files);
        const Delivered d =
            Deliver(session, row.format, *Textured({row.texture, row.texture}), "m/car.gmt", row.object);
        EXPECT_EQ(d.pictures.warnings, std::vector<std::string>{row.warning}) << row.warning;
        EXPECT_EQ(d.pictures.notFound, row.warning.find(": not found") != std::string::npos ? 1u : 0u)
            << row.warning;
        EXPECT_EQ(d.pictures.groups.ofGroup, (std::vector<std::size_t>{kNoPicture, kNoPicture}));
        EXPECT_EQ(files.Written(), std::vector<std::string>{});
    }
}

// Two models of a batch whose objects share a folder, each with its own
// wheel.dds: the TGA files take the model's names, so both want
// out/wheel.TGA. The first in batch order has it even when the second comes
// first in time; the second is told, unless its picture is the same file.
TEST(PictureDelivery, ANameBesideObjectsGoesToTheFirstModelInBatchOrder)
{
    const ByteVector kBlue = test::SolidTga(0, 0, 255);
    for (const bool samePicture : {false, true}) {
        FakeFiles files;
        files.Add("a/wheel.dds", kRed);
        files.Add("b/wheel.dds", kBlue);
        PictureSession session({}, PictureDelivery::BesideAsTga, files);
        const auto car = Textured({"wheel.dds"});
        const std::string second = samePicture ? "a/b.gmt" : "b/b.gmt";
        Delivered later;
        std::thread secondInBatch(
            [&] { later = Deliver(session, Format::Lwo, *car, second, "out/b.lwo", 1); });
        // The second model has its claim in before the first begins.
        while (!session.Claimed("out/wheel.TGA"))
            std::this_thread::yield();
        const Delivered first = Deliver(session, Format::Lwo, *car, "a/a.gmt", "out/a.lwo", 0);
        secondInBatch.join();

        EXPECT_EQ(first.files, std::vector<std::string>{"out/wheel.TGA"});
        EXPECT_EQ(first.pictures.warnings, std::vector<std::string>{});
        EXPECT_EQ(files.Bytes("out/wheel.TGA"),
                  *PictureStore(PictureKind::Tga, files).Encoded("a/wheel.dds").bytes);
        EXPECT_EQ(later.files, std::vector<std::string>{});
        EXPECT_EQ(later.pictures.warnings,
                  samePicture ? std::vector<std::string>{}
                              : std::vector<std::string>{"wheel.dds: not delivered: out/wheel.TGA is another "
                                                         "model's picture of this batch"});
        EXPECT_EQ(later.pictures.groups.Of(1) != nullptr, samePicture) << "the object names the same picture";
    }
}

// An object that does not go into place takes its pictures with it: those
// this run put beside it are removed, the user's stay.
TEST(PictureDelivery, PicturesOfAnObjectThatFailsAreRemoved)
{
    FakeFiles files;
    files.Add("m/skin.dds", kRed);
    files.Add("m/glass.dds", kRed);
    files.Add("m/glass.TGA", {'m', 'i', 'n', 'e'});
    PictureSession session({}, PictureDelivery::BesideAsTga, files);
    const auto car = Textured({"skin.dds", "glass.dds"});
    const ImageNames names(*car, TraitsOf(Format::Lwo).imageNaming, ".TGA");
    {
        PicturePlan plan(session, *car, names, "m/car.gmt", "m/car.lwo");
        plan.Gather();
        EXPECT_FALSE(files.Holds("m/skin.TGA")) << "nothing is put in place before the object is written";
        plan.PutInPlace();
        EXPECT_TRUE(files.Holds("m/skin.TGA"));
    }
    EXPECT_FALSE(files.Holds("m/skin.TGA"));
    EXPECT_EQ(files.Bytes("m/glass.TGA"), (ByteVector{'m', 'i', 'n', 'e'}));
}

// A picture is held while a model wants it; beyond that the store keeps the
// most recently used up to its budget, and one evicted is read again, to
// the same bytes.
TEST(PictureStore, HoldsWhatIsWantedAndCachesUpToItsBudget)
{
    FakeFiles files;
    for (const char* name : {"a.tga", "b.tga", "c.tga"})
        files.Add(name, kRed);
    const std::size_t one = PictureStore(PictureKind::Tga, files).Encoded("a.tga").bytes->size();
    PictureStore store(PictureKind::Tga, files, one);
    store.Want("a.tga");
    const EncodedPicture a = store.Encoded("a.tga");
    store.Encoded("b.tga");
    store.Encoded("c.tga"); // b goes, the least recently used of those not wanted
    store.Encoded("a.tga");
    store.Encoded("c.tga");
    EXPECT_EQ(files.Opens("a.tga"), 2) << "once to measure, once for the store";
    EXPECT_EQ(files.Opens("c.tga"), 1);
    EXPECT_EQ(*store.Encoded("b.tga").bytes, *a.bytes);
    EXPECT_EQ(files.Opens("b.tga"), 2);
}

// Workers that want, take, ask for and release the same pictures at once:
// each is read once, and all see the same bytes.
TEST(PictureStore, WorkersShareThePictures)
{
    FakeFiles files;
    std::vector<std::string> sources;
    for (int i = 0; i < 8; ++i) {
        // Built up in steps: GCC 12 warns of a string's sum here for nothing.
        sources.emplace_back("p");
        sources.back() += std::to_string(i) + ".tga";
        files.Add(sources.back(), test::SolidTga(static_cast<std::uint8_t>(i * 30), 0, 0));
    }
    PictureStore store(PictureKind::Tga, files);
    std::vector<std::vector<ByteVector>> seen(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < seen.size(); ++w) {
        workers.emplace_back([&, w] {
            for (const std::string& source : sources)
                store.Want(source);
            while (w % 2 == 0 && store.RunTask()) {
            }
            for (const std::string& source : sources) {
                seen[w].push_back(*store.Encoded(source).bytes);
                store.Release(source);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t w = 1; w < seen.size(); ++w)
        EXPECT_EQ(seen[w], seen[0]);
    for (const std::string& source : sources)
        EXPECT_EQ(files.Opens(source), 1) << source;
    EXPECT_FALSE(store.HasTask());
}

} // namespace
} // namespace morvane
