/*
 * Fills a folder with an input model and a recognisable file under each output name, then checks
 * that a conversion left all of it alone. The model's bytes are built once in the constructor, and
 * both the writing and the later comparison use that copy.
 */
#include "EarlierOutputs.h"

#include <algorithm>

namespace morvane::test {

EarlierOutputs::EarlierOutputs(const GmtModel& model) : gmt_(BuildGmt(model)) {}

void EarlierOutputs::SetUp()
{
    WriteFile(input_, gmt_);
    PutEarlierOutputs();
}

void EarlierOutputs::PutEarlierOutputs() const
{
    for (const std::string& name : outputs_)
        WriteFile(dir_ / name, Earlier(name));
}

ByteVector EarlierOutputs::Earlier(const std::string& name)
{
    return Bytes().Text("an earlier " + name).Get();
}

::testing::AssertionResult EarlierOutputs::NothingLeftBehind() const
{
    // Names() comes back sorted, so this list must be too. Comparing whole lists catches a missing
    // file as well as an extra one.
    std::vector<std::string> expected = outputs_;
    expected.push_back("car.gmt");
    std::sort(expected.begin(), expected.end());
    if (dir_.Names() != expected) {
        std::string names;
        for (const std::string& name : dir_.Names())
            names += " '" + name + "'";
        return ::testing::AssertionFailure() << "the folder holds" << names;
    }
    if (ReadFile(input_) != gmt_)
        return ::testing::AssertionFailure() << "the input has changed";
    for (const std::string& name : outputs_) {
        if (ReadFile(dir_ / name) != Earlier(name))
            return ::testing::AssertionFailure() << name << " has changed";
    }
    return ::testing::AssertionSuccess();
}

} // namespace morvane::test
