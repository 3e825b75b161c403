/// Fuzzing the help-file reader: any file content.
#include <string>

#include "fuzz_files.h"
#include "internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzScratchFile("Vltrk01.hlp");
    WriteScratchFile(path, data, size);
    HelpFile file;
    std::string error;
    // The program's header, which the corpus has.
    if (ReadHelpFile(path, "VELTRIK HELP 1", &file, &error)) {
        for (const HelpTopic& topic : file.topics) {
            (void)topic.title.size();
            (void)topic.body.size();
        }
    }
    return 0;
}
