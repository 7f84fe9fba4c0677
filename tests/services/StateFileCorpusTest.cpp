// Replays every file of the state file fuzzer's corpus: each stands in every state file of the stand-ins at once,
// and must pass the fuzzer's own checks. "valid_" files are JSON objects, "corrupt_" files are not; both kinds must
// leave every stand-in working.

#include "fuzz/StateFileCheck.h"

#include "engine/core/Log.h"

#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const testsupport::FuzzCorpus& Corpus()
{
    static const testsupport::FuzzCorpus corpus("state_file");
    return corpus;
}

class StateFileCorpusTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    testsupport::TempFolder folder_{"quillora-state-corpus"};
};

TEST(StateFileCorpus, HoldsSeedsOfEveryKind)
{
    for (const char* prefix : {"valid_", "corrupt_"})
        EXPECT_TRUE(Corpus().HasFileStartingWith(prefix)) << "no " << prefix << " file in " << Corpus().Folder();
}

TEST_P(StateFileCorpusTest, EveryStandInPassesTheFuzzerChecks)
{
    EXPECT_EQ(statefilecheck::Check(Corpus().Read(GetParam()), folder_.path() / "data"), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, StateFileCorpusTest, testing::ValuesIn(Corpus().Files()),
                         testsupport::FuzzCorpus::TestName);

} // namespace
