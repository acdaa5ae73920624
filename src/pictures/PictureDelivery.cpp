/*
 * Finds the picture of each group and brings it into or beside the object, in steps that must keep
 * their order. The constructor fills beside_ or sources_, depending on session_.Beside(), and
 * queues what must be read; Gather turns that into pictures_ and pending_; PutInPlace writes
 * pending_ and notes the files in placed_. The destructor removes those files unless Keep was
 * called. Take moves the result out and so comes last.
 */
#include "pictures/PictureDelivery.h"

#include "core/CodePage.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace morvane {

namespace {

constexpr std::string_view kNotFound = "not found";
constexpr std::string_view kNotAFileName = "its name cannot name a file beside the object";
constexpr std::string_view kNoFolder = "pictures are not delivered beside standard output";
// An object that embeds its pictures names no file for a missing one, which
// a user could add later: it shows the group's colour instead.
constexpr std::string_view kKeepsColour = "; its surface keeps its colour";

} // namespace

PicturePlan::PicturePlan(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                         const std::string& modelPath, const std::string& objectPath, std::size_t position)
    : session_(session), t_(tables), names_(names), modelPath_(modelPath), objectPath_(objectPath)
{
    // Entry g - 1 belongs to group g. A group that gets no picture keeps kNoPicture.
    pictures_.groups.ofGroup.assign(t_.GroupCount, kNoPicture);
    try {
        // With pictures beside an object on standard output neither branch runs, and Gather gives
        // the one warning.
        if (session_.Beside() && !objectPath_.empty())
            PlanBeside(position);
        else if (!session_.Beside())
            PlanEmbedded();
    } catch (...) {
        // The position is declared on failure as on success. The wanted pictures are released here
        // because the destructor does not run for an object whose constructor throws.
        session_.Declare(position);
        ReleaseWanted();
        throw;
    }
    session_.Declare(position);
}

PicturePlan::~PicturePlan()
{
    // Frees what a plan dropped before the end of Gather still holds; after Gather the list is
    // empty. Only files this plan put in place are in placed_, so the removal cannot reach a
    // user's file.
    ReleaseWanted();
    if (kept_)
        return;
    for (const std::string& file : placed_)
        session_.Files().Remove(file);
}

// Settles each name beside the object: the user's file, a picture found
// nowhere, or one the batch's order gives to this model or an earlier one.
// A file the batch puts in place is never taken for the user's, whichever
// model came first in time.
void PicturePlan::PlanBeside(std::size_t position)
{
    std::vector<BesideFile> claims;
    std::vector<Beside*> claimed;
    for (std::size_t g = 1; g <= t_.GroupCount; ++g) {
        const std::string& file = names_.File(g);
        // The first group with a file name settles its source, and later groups of that name share
        // the entry. A texture without a usable file name is left to GatherBeside, which warns.
        if (t_.GroupTexture[g].empty() || file.empty() || beside_.contains(file))
            continue;
        // A std::map does not move its elements, so the pointers kept in claimed stay valid while
        // more names are added.
        Beside& beside = beside_[file];
        beside.source = session_.Find(modelPath_, t_.GroupTextureRecord[g]);
        beside.target = PathBeside(objectPath_, file);
        if (beside.source) {
            claims.push_back({beside.target, *beside.source});
            // claimed runs parallel to claims, so that answer i can be taken back to its entry. A
            // name without a source makes no claim: it is the user's if a file is there, and
            // otherwise stays NotFound.
            claimed.push_back(&beside);
        } else if (session_.Files().Exists(beside.target))
            beside.fate = Fate::Users;
    }
    const std::vector<BesideClaim> fates = session_.Claim(position, claims);
    for (std::size_t i = 0; i < fates.size(); ++i) {
        Beside& beside = *claimed[i];
        // Read back from the claim, as the batch may have settled on a name with a suffix.
        beside.target = claims[i].target;
        beside.fate = fates[i] == BesideClaim::Own      ? Fate::Own
                      : fates[i] == BesideClaim::Shared ? Fate::Shared
                      : fates[i] == BesideClaim::Users  ? Fate::Users
                                                        : Fate::Taken;
        if (beside.fate == Fate::Own)
            session_.Delivering(beside.target);
    }
    // Only a PNG library says whether the user's picture is transparent,
    // which only its source can tell.
    const bool usersNeedSource = session_.Delivery() == PictureDelivery::BesideAsPng;
    for (const auto& [file, beside] : beside_) {
        const bool needed = beside.fate == Fate::Own || beside.fate == Fate::Shared ||
                            (beside.fate == Fate::Users && usersNeedSource);
        if (needed && beside.source)
            Want(*beside.source);
    }
}

void PicturePlan::PlanEmbedded()
{
    // One more than the groups, so that g is the index itself; entry 0 is unused.
    sources_.resize(t_.GroupCount + 1);
    for (std::size_t g = 1; g <= t_.GroupCount; ++g) {
        if (t_.GroupTexture[g].empty())
            continue;
        sources_[g] = session_.Find(modelPath_, t_.GroupTextureRecord[g]);
        if (sources_[g] && std::find(wanted_.begin(), wanted_.end(), *sources_[g]) == wanted_.end())
            Want(*sources_[g]);
    }
}

void PicturePlan::Want(const std::string& source)
{
    session_.Store().Want(source);
    wanted_.push_back(source);
}

void PicturePlan::ReleaseWanted()
{
    // One release for each Want, so a source queued under two names is released twice. Clearing
    // the list makes a further call do nothing.
    for (const std::string& source : wanted_)
        session_.Store().Release(source);
    wanted_.clear();
}

const ModelPictures& PicturePlan::Gather()
{
    if (session_.Beside() && objectPath_.empty()) {
        pictures_.warnings.emplace_back(kNoFolder);
        return pictures_;
    }
    for (std::size_t g = 1; g <= t_.GroupCount; ++g) {
        if (t_.GroupTexture[g].empty())
            continue;
        if (session_.Beside())
            GatherBeside(g);
        else
            GatherEmbedded(g);
    }
    // What the object needs is held by the object now, and what goes
    // beside it by pending_: the store may let the pictures go.
    ReleaseWanted();
    return pictures_;
}

void PicturePlan::PutInPlace()
{
    for (Pending& file : pending_) {
        // False means that a file has taken the name since the plan was made. It is left alone and
        // enters neither placed_ nor delivered, though the object still names it.
        if (session_.Files().PutUnlessPresent(file.target, *file.bytes)) {
            placed_.push_back(file.target);
            pictures_.delivered.push_back({std::move(file.source), file.target});
        }
    }
    pending_.clear();
}

void PicturePlan::GatherBeside(std::size_t g)
{
    const std::string& file = names_.File(g);
    if (file.empty()) {
        Warn(g, kNotAFileName);
        return;
    }
    // A name that already gave a picture needs no second reading and no second entry in pending_.
    if (Reuse(g, file))
        return;
    const Beside& beside = beside_.at(file);
    switch (beside.fate) {
    case Fate::Users: {
        // The source was queued for a user's file only when the delivery is PNG, so only then is
        // it asked for its transparency. The file itself is only named: no bytes, nothing pending.
        const bool known = beside.source && session_.Delivery() == PictureDelivery::BesideAsPng;
        Add(g, file,
            {nullptr, known ? session_.Picture(*beside.source).transparency : Transparency::Opaque,
             FileNameOf(beside.target)});
        return;
    }
    case Fate::NotFound:
        // Counted only when the warning is new, so two groups with the same missing picture count
        // once.
        if (Warn(g, kNotFound))
            ++pictures_.notFound;
        return;
    case Fate::Taken:
        Warn(g, "not delivered: " + beside.target + " is another model's picture of this batch");
        return;
    case Fate::Own:
    case Fate::Shared:
        break;
    }
    const EncodedPicture picture = session_.Picture(*beside.source);
    if (!Decoded(g, picture))
        return;
    // A shared picture is put in place by the model that owns the name; here only its transparency
    // is needed.
    if (beside.fate == Fate::Own)
        pending_.push_back({*beside.source, beside.target, picture.bytes});
    // Known under the name the group asked for, but written under the target's, which may be
    // "wheel_2.png" for "wheel.png".
    Add(g, file, {nullptr, picture.transparency, FileNameOf(beside.target)});
}

void PicturePlan::GatherEmbedded(std::size_t g)
{
    const std::optional<std::string>& source = sources_[g];
    if (!source) {
        if (Warn(g, kNotFound))
            ++pictures_.notFound;
        return;
    }
    if (Reuse(g, *source))
        return;
    const EncodedPicture picture = session_.Picture(*source);
    if (!Decoded(g, picture))
        return;
    // Delivered at once, with no file, since the object itself carries the bytes. The key in
    // known_ is the source here, where it is the file name for pictures beside the object.
    pictures_.delivered.push_back({*source, {}});
    Add(g, *source, {picture.bytes, picture.transparency, {}});
}

bool PicturePlan::Decoded(std::size_t g, const EncodedPicture& picture)
{
    if (!picture.bytes)
        Warn(g, picture.failure);
    return picture.bytes != nullptr;
}

bool PicturePlan::Reuse(std::size_t g, const std::string& key)
{
    const auto seen = known_.find(key);
    if (seen == known_.end())
        return false;
    pictures_.groups.ofGroup[g - 1] = seen->second;
    return true;
}

void PicturePlan::Add(std::size_t g, const std::string& key, GroupPicture picture)
{
    GroupPictures& groups = pictures_.groups;
    // Taken before the push, so size() is the index the picture is about to get: 0 for the first.
    known_.emplace(key, groups.pictures.size());
    groups.ofGroup[g - 1] = groups.pictures.size();
    groups.pictures.push_back(std::move(picture));
}

// Whether the warning is new to this model.
bool PicturePlan::Warn(std::size_t g, std::string_view why)
{
    std::vector<std::string>& warnings = pictures_.warnings;
    std::string warning = CodePageToUtf8(t_.GroupTextureRecord[g]) + ": " + std::string(why);
    if (!session_.Beside())
        warning += kKeepsColour;
    // The whole text is compared, so one picture can still give two warnings if the reasons
    // differ.
    if (std::find(warnings.begin(), warnings.end(), warning) != warnings.end())
        return false;
    warnings.push_back(std::move(warning));
    return true;
}

ModelPictures DeliverPictures(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                              const std::string& modelPath, const std::string& objectPath,
                              std::size_t position)
{
    PicturePlan plan(session, tables, names, modelPath, objectPath, position);
    plan.Gather();
    plan.PutInPlace();
    // If a step above throws, this is not reached, and the plan's destructor removes the files
    // already put in place.
    plan.Keep();
    return plan.Take();
}

} // namespace morvane
