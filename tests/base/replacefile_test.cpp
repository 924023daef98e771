// A file written piece by piece beside the old one, which it replaces only at the end.
#include <gtest/gtest.h>

#include <string>

#include "base/replacefile.h"
#include "support/tempdir.h"

using namespace dorv;
using namespace dorv::test;

// A tail moved down or up over more than one block of the copy, the bytes before it untouched.
TEST(ReplacingFile, MovesATailEitherWayAndReplacesOnlyAtTheEnd) {
    TempDir dir;
    std::string tail;
    for (int i = 0; tail.size() < 200000; ++i) tail += std::to_string(i) + ",";
    // The room written first, the tail after it, then the tail moved and the head written in its place.
    const struct {
        const char* name;
        std::string room, head;
    } cases[] = {
        {"down", "HEADER-ROOM", "HEADER"},
        {"up", "HEAD", "HEADER-ROOM"},
        {"nowhere", "HEAD", "HEAD"},
    };
    const std::string path = dir.file("out.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.writeFile("out.txt", "old");
        {
            ReplacingFile file(path, 0644);
            ASSERT_EQ(file.opened(), Replaced::Done);
            ASSERT_TRUE(file.append(c.room));
            ASSERT_TRUE(file.append(tail));
            ASSERT_TRUE(file.moveTail(static_cast<off_t>(c.room.size()), static_cast<off_t>(c.head.size())));
            ASSERT_TRUE(file.writeAt(0, c.head));
            EXPECT_EQ(dir.readFile("out.txt"), "old");
            EXPECT_EQ(filesIn(dir.path()), 2u);
            EXPECT_EQ(file.replace(), Replaced::Done);
        }
        EXPECT_TRUE(dir.readFile("out.txt") == c.head + tail);
        EXPECT_EQ(filesIn(dir.path()), 1u);
    }
    {
        ReplacingFile dropped(path, 0644);
        ASSERT_TRUE(dropped.append("new"));
    }
    EXPECT_EQ(filesIn(dir.path()), 1u);
    EXPECT_EQ(dir.readFile("out.txt").substr(0, 4), "HEAD");
}
