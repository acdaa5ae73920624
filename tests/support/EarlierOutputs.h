// A folder where a conversion is about to replace earlier files: for the
// tests of conversions that fail or stop part way, which must keep what was
// there.
#pragma once

#include "Bytes.h"
#include "GmtBuilder.h"
#include "TestSupport.h"
#include "conversion/Conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane::test {

// The model car.gmt and, under each name the format of the test's parameter
// writes, an earlier file "an earlier NAME".
class EarlierOutputs : public ::testing::TestWithParam<Format> {
protected:
    explicit EarlierOutputs(const GmtModel& model = TwoGroups());

    // Writes the model and the earlier outputs, over whatever is there.
    void SetUp() override;
    void PutEarlierOutputs() const;
    static ByteVector Earlier(const std::string& name);

    // The folder holds the model and the earlier outputs, all unchanged, and
    // nothing else.
    ::testing::AssertionResult NothingLeftBehind() const;

    TempDir dir_;
    std::string input_ = dir_ / "car.gmt";
    std::vector<std::string> outputs_ = OutputNames("car", GetParam());
    ByteVector gmt_;
};

} // namespace morvane::test
