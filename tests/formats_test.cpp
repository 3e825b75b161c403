/// Tests of the temporaries' name rule that the editor and the converter share.
#include <gtest/gtest.h>

#include <string>

#include "formats.h"

namespace {

// What mkostemps makes of a template: the XXXXXX replaced by six letters or digits.
std::string Filled(std::string name) {
    size_t random = name.size() - temporarySuffixLength - 6;
    EXPECT_EQ(name.substr(random, 6), "XXXXXX");
    name.replace(random, 6, "Ab3xZ9");
    return name;
}

TEST(TemporaryNamesTest, ATemporaryIsKnownAsItsTargetsOnly) {
    EXPECT_EQ(TemporaryNameTemplate("GRASS.R8"), ".GRASS.R8.partial-save-XXXXXX.tmp");
    std::string grass = Filled(TemporaryNameTemplate("GRASS.R8"));
    EXPECT_TRUE(IsTemporaryNameOf(grass, "GRASS.R8"));
    EXPECT_FALSE(IsTemporaryNameOf(grass, "GRASS.R"));
    EXPECT_FALSE(IsTemporaryNameOf(grass, "GRASS.R8X"));
    std::string notOurs = grass;
    notOurs[notOurs.size() - temporarySuffixLength - 2] = '-';  // mkostemps gives letters and digits only
    EXPECT_FALSE(IsTemporaryNameOf(notOurs, "GRASS.R8"));
}

// The longest names a folder takes: the temporary's name must fit as well,
// and must still be known as the target's, or a killed write of such a file
// would leave a leftover that no later write removes.
TEST(TemporaryNamesTest, TheLongestNamesGiveTemporariesThatFitAndAreKnown) {
    for (size_t length : {199u, 200u, 201u, 255u}) {
        SCOPED_TRACE(length);
        std::string name(length, 'n');
        std::string temporary = Filled(TemporaryNameTemplate(name));
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_TRUE(IsTemporaryNameOf(temporary, name));
    }
}

}  // namespace
