// Outputs written beside their targets: nothing replaced unless asked, even when the target
// appears while the output is being written, and nothing left behind.
#include "tools/vsthost/common/PendingFile.h"
#include "tests/support/TestFolders.h"
#include "tests/tools/RenderTestFiles.h"
#include "tools/vsthost/common/FilePaths.h"

#include <gtest/gtest.h>

namespace vsthost {
namespace {

using testing::fileBytes;
using testing::folderNames;
using testing::TemporaryFolder;
using testing::utf8;

// Before the commit the bytes sit under a dot-prefixed temporary name beside the target. After it,
// the target's name holds them and no temporary is left.
TEST(PendingFile, TakesTheTargetsNameOnlyWhenCommitted) {
    const TemporaryFolder folder;
    const std::string target = utf8(folder.path() / "out.bin");
    std::string error;
    {
        const auto pending = PendingFile::create(target, error);
        ASSERT_NE(pending, nullptr) << error;
        ASSERT_TRUE(pending->write({'a', 'b', 'c'}, error)) << error;
        EXPECT_EQ(pending->temporaryPath().parent_path(), folder.path());
        // rfind with start 0 only looks at position 0, so this is a starts-with test: out.bin gets
        // a temporary such as .out.bin.partial-<suffix>.
        EXPECT_EQ(pending->temporaryPath().filename().string().rfind(".out.bin.partial-", 0), 0u);
        // Writing alone must not make the target appear; only commit does.
        EXPECT_FALSE(std::filesystem::exists(target));
        ASSERT_TRUE(pending->commit(false, error)) << error;
    }
    EXPECT_EQ(fileBytes(target), "abc");
    EXPECT_EQ(folderNames(folder.path()), std::set<std::string>{"out.bin"});
}

// A pending file destroyed without a commit takes its temporary with it, so the folder ends up
// empty.
TEST(PendingFile, LeavesNothingWhenNotCommitted) {
    const TemporaryFolder folder;
    std::string error;
    {
        const auto pending = PendingFile::create(utf8(folder.path() / "out.bin"), error);
        ASSERT_NE(pending, nullptr) << error;
        ASSERT_TRUE(pending->write({'x'}, error)) << error;
    }
    EXPECT_TRUE(folderNames(folder.path()).empty());
}

// A file that appeared under the target's name while the output was written stays, unless the
// commit may replace it.
TEST(PendingFile, ReplacesATargetThatAppearedOnlyWhenAllowed) {
    // Each run gets its own fresh folder, so the refused and the allowed case never see each
    // other's files.
    for (const bool replace : {false, true}) {
        const TemporaryFolder folder;
        const std::string target = utf8(folder.path() / "out.bin");
        std::string error;
        {
            const auto pending = PendingFile::create(target, error);
            ASSERT_NE(pending, nullptr) << error;
            ASSERT_TRUE(pending->write({'n', 'e', 'w'}, error)) << error;
            // The target appears only after create and write. The clash can therefore be caught
            // only at commit time, not when the pending file is made.
            folder.write("out.bin", "someone else's");
            // commit fails exactly when it may not replace, so its result must equal the flag.
            EXPECT_EQ(pending->commit(replace, error), replace);
        }
        if (replace) {
            EXPECT_EQ(fileBytes(target), "new");
        } else {
            // The refusal names the target and the --force option that would allow replacing it.
            EXPECT_EQ(error, target + " exists (give --force to replace it)");
            EXPECT_EQ(fileBytes(target), "someone else's");
        }
        // In both cases the temporary is gone and only the target remains.
        EXPECT_EQ(folderNames(folder.path()), std::set<std::string>{"out.bin"});
    }
}

// create fails at once when the target's folder does not exist, instead of at write or commit, and
// gives the system's reason in parentheses.
TEST(PendingFile, NamesTheTargetWhenItsFolderIsMissing) {
    const TemporaryFolder folder;
    const std::string target = utf8(folder.path() / "none" / "out.bin");
    std::string error;
    EXPECT_EQ(PendingFile::create(target, error), nullptr);
    EXPECT_EQ(error, "cannot write: " + target + " (No such file or directory)");
}

// Two spellings, a symbolic link and a hard link of one file are the same file; a file and a
// name not yet taken are not.
TEST(SameFile, ComparesFilesNotSpellings) {
    const TemporaryFolder folder;
    const auto file = folder.write("a.wav", "x");
    folder.write("b.wav", "x");
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_symlink(file, folder.path() / "soft.wav");
    std::filesystem::create_hard_link(file, folder.path() / "hard.wav");
    const std::string a = utf8(file);
    const std::string f = utf8(folder.path());
    // Each case pairs another spelling with whether it must name the same file as a.wav; sub/a.wav
    // does not exist.
    const struct {
        std::string other;
        bool same;
    } cases[] = {{f + "/./a.wav", true},   {f + "/sub/../a.wav", true}, {f + "/soft.wav", true},
                 {f + "/hard.wav", true},  {f + "/b.wav", false},       {f + "/new.wav", false},
                 {f + "/sub/a.wav", false}};
    // Every case is checked in both argument orders, so sameFile must give the same answer either
    // way round.
    for (const auto& test : cases) {
        EXPECT_EQ(sameFile(a, test.other), test.same) << test.other;
        EXPECT_EQ(sameFile(test.other, a), test.same) << test.other;
    }
    // Two spellings of one name not yet taken do match, while a taken name and an untaken one
    // (new.wav against a.wav above) do not.
    EXPECT_TRUE(sameFile(f + "/new.wav", f + "/sub/../new.wav"));
}

} // namespace
} // namespace vsthost
