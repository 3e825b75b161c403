/// Robustness of the file identity that OF_VERIFY compares: a change of any one part of a file's status is a change.
///
/// Each part alone, since a real change moves several at once (a rewrite moves
/// both times) and one that is lost hides behind the others until it is the
/// only one that moved: a rewrite within the same clock tick, a file system
/// with coarse change times.

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "file_replace.h"

namespace {

TEST(FileIdentityTest, EachPartOfTheStatusAloneMakesAnother) {
    struct stat base {};
    base.st_dev = 2049;
    base.st_ino = 131;
    base.st_size = 65536;
    base.st_mtim = {1767225600, 123456789};
    base.st_ctim = {1767225601, 987654321};
    const struct {
        const char* part;
        std::function<void(struct stat*)> change;
    } rows[] = {
        {"device", [](struct stat* s) { s->st_dev++; }},
        {"inode", [](struct stat* s) { s->st_ino++; }},
        {"size", [](struct stat* s) { s->st_size--; }},
        {"modification seconds", [](struct stat* s) { s->st_mtim.tv_sec++; }},
        {"modification nanoseconds", [](struct stat* s) { s->st_mtim.tv_nsec++; }},
        {"change seconds", [](struct stat* s) { s->st_ctim.tv_sec++; }},
        {"change nanoseconds", [](struct stat* s) { s->st_ctim.tv_nsec++; }},
    };
    for (const auto& row : rows) {
        struct stat changed = base;
        row.change(&changed);
        EXPECT_FALSE(IdentityFrom(changed) == IdentityFrom(base)) << row.part;
    }
    struct stat same = base;
    same.st_atim = {1767225700, 5};  // a read is no change
    EXPECT_TRUE(IdentityFrom(same) == IdentityFrom(base));
}

}  // namespace
