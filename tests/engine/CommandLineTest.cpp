/*
 * Checks how command line arguments become a CommandLine value or an error text. The tests go
 * through ParseArgs, which builds the argc and argv pair that a real main would receive, and then
 * compare fields or look for the offending option in the message.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using quillora::CommandLine;

namespace {

// Puts a program name first, as argv[0] is not an option. The pointers are taken after the insert,
// which would otherwise move the strings under them. They point into the local args, so the
// returned result must own its text.
engine::Result<CommandLine> ParseArgs(std::vector<std::string> args)
{
    args.insert(args.begin(), "quillora");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, ReadsEveryOption)
{
    auto cl = ParseArgs({"--headless", "--seconds", "1.5", "--frames", "30", "--screenshot", "out.png", "--data-dir",
                         "/tmp/q", "--window", "400x700", "--screen", "720x1280", "--dpi", "320", "--scene", "Init",
                         "--tz", "+05:30", "--seed", "42", "--safe-area", "0,100,1080,1720", "--link",
                         "https://example.test/join?roomCode=AB12", "--extra", "action=open", "--extra", "k=a=b",
                         "--backend", "http://127.0.0.1:8080/"});
    ASSERT_TRUE(cl) << cl.error();
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->seconds, 1.5);
    EXPECT_EQ(cl->frames, 30u);
    EXPECT_EQ(cl->screenshot, "out.png");
    EXPECT_EQ(cl->dataDir, "/tmp/q");
    EXPECT_EQ(cl->windowWidth, 400);
    EXPECT_EQ(cl->windowHeight, 700);
    EXPECT_EQ(cl->screenWidth, 720);
    EXPECT_EQ(cl->screenHeight, 1280);
    EXPECT_EQ(cl->dpi, 320);
    EXPECT_EQ(cl->scene, "Init");
    ASSERT_TRUE(cl->timeZone);
    EXPECT_EQ(cl->timeZone->OffsetMinutesAt(0), 330);
    EXPECT_EQ(cl->seed, 42u);
    EXPECT_EQ(cl->safeArea, (engine::RectInt{0, 100, 1080, 1720}));
    EXPECT_EQ(cl->link, "https://example.test/join?roomCode=AB12");
    using Extra = std::pair<std::string, std::string>;
    // A repeated --extra adds a pair and keeps the order. Only the first equals sign splits, so
    // k=a=b is key k with value a=b.
    EXPECT_EQ(cl->extras, (std::vector<Extra>{{"action", "open"}, {"k", "a=b"}}));
    // The trailing slash of the given address is dropped.
    EXPECT_EQ(cl->backendUrl, "http://127.0.0.1:8080");
}

// A relative folder is resolved once, against the working folder: code that is handed the folder takes relative
// paths under it, so a name left relative would put the state in D/D.
TEST(CommandLine, TheDataFolderIsAbsolute)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The middle case also needs the path normalised: "./D/../E" loses both "." and "D/..",
    // leaving only E under the working folder. An absolute path stays as given.
    const std::pair<std::string, std::filesystem::path> cases[] = {
        {"D", cwd / "D"},
        {"./D/../E", cwd / "E"},
        {"/tmp/q", "/tmp/q"},
    };
    for (const auto& [given, expected] : cases) {
        auto cl = ParseArgs({"--data-dir", given});
        ASSERT_TRUE(cl) << cl.error();
        EXPECT_EQ(cl->dataDir, expected.string()) << given;
    }
    // The default folder has to meet the same rule when no option is given.
    auto byDefault = ParseArgs({});
    ASSERT_TRUE(byDefault) << byDefault.error();
    EXPECT_TRUE(std::filesystem::path(byDefault->dataDir).is_absolute()) << byDefault->dataDir;
}

TEST(CommandLine, RejectsMalformedOptionsWithAClearMessage)
{
    // Each entry starts with the option at fault, which the loop relies on. An option without its
    // value is rejected too, and --backend refuses a path such as /api although a lone trailing
    // slash is accepted above.
    const std::vector<std::vector<std::string>> bad = {
        {"--window", "400"}, {"--window", "0x700"}, {"--window", "400x700x2"}, {"--screen", "axb"},
        {"--seconds"},       {"--seconds", "-1"},   {"--frames", "0"},         {"--frames", "ten"},
        {"--tz", "Mars"},    {"--seed", "-3"},      {"--unknown"},             {"--scene"},
        {"--safe-area", "0,0,10"}, {"--safe-area", "0,0,0,10"}, {"--safe-area", "a,b,c,d"}, {"--extra", "novalue"},
        {"--extra", "=x"},   {"--link"}, {"--backend"}, {"--backend", "127.0.0.1:8080"},
        {"--backend", "http://"}, {"--backend", "http://host:1/api"}, {"--backend", "ftp://host"},
        // Numbers that parse but are no time or density: the run would never stop, or sizes would divide by 0.
        {"--seconds", "nan"}, {"--seconds", "inf"}, {"--seconds", "-inf"}, {"--dpi", "nan"}, {"--dpi", "inf"},
        {"--dpi", "1e-45"},   {"--dpi", "0"},       {"--dpi", "-420"},
    };
    for (auto& args : bad) {
        auto cl = ParseArgs(args);
        ASSERT_FALSE(cl) << args[0];
        // The message must name the option, so the user can tell which argument was wrong.
        EXPECT_NE(cl.error().find(args[0]), std::string::npos) << cl.error();
    }
}

} // namespace
