/// Tests of the program's help file: every help context the program asks for has its topic.
#include <gtest/gtest.h>

#include <string>

#include "internal.h"
#include "support.h"

namespace {

// Reads the real help file with the header the program itself expects, then checks it from both
// sides: from the program's contexts to their topics, and from each topic back to the contents
// page.
TEST(HelpFileTest, OurHelpFileAnswersEveryContextOfTheProgram) {
    HelpFile file;
    std::string error;
    ASSERT_TRUE(ReadHelpFile(SourceFolder() + "/help/Vltrk01.hlp", TheProgram.helpFileHeader, &file, &error))
        << error;
    EXPECT_FALSE(file.title.empty());
    // Fatal, because topics[0] is read next and again in both loops.
    ASSERT_FALSE(file.topics.empty());
    EXPECT_EQ(file.topics[0].title, "Contents");

    struct Command {
        int context;
        const char* title;
    } commands[] = {
        {50, "Open"},
        {60, "Save"},
        {70, "Save As"},
        {80, "Exit"},
        {90, "Mouse-Driven Help"},
        {140, "Fill Zoomed Area"},
        {180, "Fill Entire File"},
        {200, "Change One Colour"},
        {220, "Open Palette"},
        {230, "Undo"},
    };
    for (const Command& command : commands) {
        const HelpTopic* topic = HelpTopicByContext(file, command.context);
        // Fatal as well, since the topic is dereferenced below; the context number tells which
        // entry failed.
        ASSERT_NE(topic, nullptr) << command.context;
        EXPECT_EQ(topic->title, command.title);
        EXPECT_GT(topic->body.size(), 200u) << command.title << " says too little";
        // The contents lists every topic by its title.
        EXPECT_NE(file.topics[0].body.find(command.title), std::string::npos) << command.title;
    }
    // Goes over the topics themselves, so one that no context above refers to is checked too.
    for (size_t i = 0; i < file.topics.size(); ++i) {
        const HelpTopic& topic = file.topics[i];
        EXPECT_FALSE(topic.keywords.empty()) << topic.title << " cannot be found by the search";
        // Topic 0 is the contents page, which need not list itself.
        if (i > 0) {
            EXPECT_NE(file.topics[0].body.find(topic.title), std::string::npos) << topic.title;
        }
    }
}

}  // namespace
