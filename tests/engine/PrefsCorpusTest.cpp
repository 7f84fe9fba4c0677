// Replays every file of the saved preferences fuzzer's corpus. A file's name says what the store must make of it:
// "valid_" a JSON object whose readable entries are kept, "corrupt_" a file put aside as unreadable. Every file,
// whatever its name (inputs the fuzzer found keep theirs), must pass the fuzzer's own checks.

#include "fuzz/PrefsCheck.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const testsupport::FuzzCorpus& Corpus()
{
    static const testsupport::FuzzCorpus corpus("prefs");
    return corpus;
}

class PrefsCorpusTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override
    {
        engine::Files::SetPersistentDataPath(folder_.path() / "missing");
        engine::Prefs::Load();  // an empty store for whatever runs next in this process
        engine::Files::SetPersistentDataPath({});
    }
    testsupport::TempFolder folder_{"quillora-prefs-corpus"};
};

TEST(PrefsCorpus, HoldsSeedsOfEveryKind)
{
    for (const char* prefix : {"valid_", "corrupt_"})
        EXPECT_TRUE(Corpus().HasFileStartingWith(prefix)) << "no " << prefix << " file in " << Corpus().Folder();
}

TEST_P(PrefsCorpusTest, LoadsAsItsNameSaysAndPassesTheFuzzerChecks)
{
    const std::string& name = GetParam();
    prefscheck::Outcome outcome = prefscheck::Check(Corpus().Read(name), folder_.path() / "data");
    EXPECT_EQ(outcome.broken, "");
    if (name.rfind("valid_", 0) == 0) {
        EXPECT_FALSE(outcome.keptAside);
    } else if (name.rfind("corrupt_", 0) == 0) {
        EXPECT_TRUE(outcome.keptAside);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, PrefsCorpusTest, testing::ValuesIn(Corpus().Files()),
                         testsupport::FuzzCorpus::TestName);

} // namespace
