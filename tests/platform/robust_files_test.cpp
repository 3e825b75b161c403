/// Robustness of KERNEL file access: FIFOs and devices are read without ever waiting.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kernel_support.h"
#include "win16.h"

namespace {

class RobustFileTest : public TempFolderTest {};

// A FIFO whose writer never writes: the program's palette read must not wait for it.
TEST_F(RobustFileTest, AFifoIsReadWithoutWaitingForItsWriter) {
    std::string pipe = Path("pipe.pal");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    int writer = open(pipe.c_str(), O_RDWR | O_CLOEXEC);  // a writer, and no byte comes
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "0123456789", 10), 10);

    // In a child, so that a read that waits ends the child rather than the tests.
    int result = RunInChild(
        [&] {
            HFILE file = OpenFile(pipe.c_str(), nullptr, OF_READ);
            if (file == HFILE_ERROR) return 1;
            char bytes[768];
            if (_lread(file, bytes, sizeof bytes) != 10) return 2;  // what was there, no more
            if (std::string(bytes, 10) != "0123456789") return 3;
            if (_lread(file, bytes, sizeof bytes) != (UINT)-1) return 4;  // nothing now: an error
            return _lclose(file) == 0 ? 0 : 5;
        },
        false, 5);
    close(writer);
    EXPECT_EQ(result, 0) << "128 + 14 means the read waited";
}

}  // namespace
