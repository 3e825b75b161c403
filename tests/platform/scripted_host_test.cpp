/// Tests of the scripted host itself: file-dialog answers, boxes left open, faults and hooks, help records and its PNG screenshots.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "user_fixture.h"

namespace {

// Big-endian 32-bit number at `at`.
uint32_t Big32(const std::vector<uint8_t>& bytes, size_t at) {
    // The first three bytes are widened before shifting, since a byte promotes to signed int and
    // one of 0x80 or more shifted by 24 would not fit. The bytes 00 00 00 C8 give 200. There is no
    // bounds check here, so the caller must know that four bytes follow.
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           bytes[at + 3];
}

// The bit-by-bit CRC-32 of PNG, to check the writer's table-driven one.
uint32_t SlowCrc(const uint8_t* data, size_t size) {
    // The register starts as all ones and is inverted at the end, so leading zero bytes change the
    // result too.
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or of zero, so the polynomial
        // is mixed in only when a one is shifted out.
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The two flags start opposite: one bad chunk clears crcsMatch, while adlerMatches is set only
// when a trailer was found and agrees. Data without any chunks therefore still fails.
struct DecodedPng {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rows;  // filter byte and RGB per row, as stored
    bool crcsMatch = true;
    bool adlerMatches = false;
};

// Reads back a PNG of stored deflate blocks, the kind the scripted host writes.
DecodedPng Decode(const std::vector<uint8_t>& png) {
    DecodedPng decoded;
    std::vector<uint8_t> zlib;
    // Chunks begin after the 8-byte signature. Each adds 12 bytes to its data: length, type and
    // CRC, four bytes each.
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = Big32(png, at);
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the data but not the length field, hence the start at +4 and
        // the size of length + 4.
        if (SlowCrc(&png[at + 4], length + 4) != Big32(png, at + 8 + length)) decoded.crcsMatch = false;
        if (type == "IHDR") {
            decoded.width = Big32(png, at + 8);
            decoded.height = Big32(png, at + 12);
        } else if (type == "IDAT") {
            // The image data is one zlib stream that may be split over several chunks, so it is
            // joined before any block is read.
            zlib.insert(zlib.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    // Past the two-byte zlib header. Each stored block then has five bytes before its data: the
    // flag byte, the length in little-endian order and its complement.
    size_t at = 2;
    for (bool last = false; !last && at + 5 <= zlib.size();) {
        last = zlib[at] & 1;
        size_t length = zlib[at + 1] | (zlib[at + 2] << 8);
        decoded.rows.insert(decoded.rows.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
        at += 5 + length;
    }
    // Adler-32 runs over the unpacked bytes, not over the block headers. The loop above leaves
    // `at` just behind the last block, where the big-endian checksum stands.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : decoded.rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    decoded.adlerMatches = at + 4 <= zlib.size() && Big32(zlib, at) == ((b << 16) | a);
    return decoded;
}

TEST_F(UserTest, PngHoldsTheClientPixels) {
    // Large enough for several stored blocks of at most 65535 bytes.
    Register();
    HWND hwnd = Create(208, 228);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    // Single pixels in opposite corners, in colours whose three bytes all differ: flipped rows, a
    // shifted column or swapped channels would each show up below.
    Fill(dc, {0, 0, 1, 1}, 0x123456);
    Fill(dc, {199, 199, 200, 200}, 0xABCDEF);
    ReleaseDC(hwnd, dc);

    char path[] = "/tmp/scripted-png-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(host.WritePng(hwnd, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the first check on the bytes, so that a failed assertion leaves no file
    // behind.
    unlink(path);

    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    DecodedPng decoded = Decode(png);
    EXPECT_TRUE(decoded.crcsMatch);
    EXPECT_TRUE(decoded.adlerMatches);
    ASSERT_EQ(decoded.width, 200u);
    ASSERT_EQ(decoded.height, 200u);
    ASSERT_EQ(decoded.rows.size(), 200u * (1 + 600));
    auto rgb = [&](int x, int y) {
        // A row is 601 bytes: the filter byte and 200 pixels of three. Pixel (199, 199) starts at
        // 199 * 601 + 1 + 597 = 120197, the last three of 120200 bytes.
        size_t at = size_t(y) * 601 + 1 + 3 * x;
        return (uint32_t(decoded.rows[at]) << 16) | (decoded.rows[at + 1] << 8) | decoded.rows[at + 2];
    };
    EXPECT_EQ(rgb(0, 0), 0x123456u);
    EXPECT_EQ(rgb(199, 199), 0xABCDEFu);
    EXPECT_EQ(rgb(100, 100), kGrey);
    EXPECT_FALSE(host.WritePng(nullptr, path));
}

TEST_F(UserTest, FileDialogAnswersWithTheOverwriteQuestion) {
    // The file has to exist, or the overwrite question would have no reason to come up.
    char existing[] = "/tmp/scripted-existing-XXXXXX";
    int fd = mkstemp(existing);
    ASSERT_GE(fd, 0);
    close(fd);
    FileDialogRequest save = {};
    save.save = true;
    save.overwritePrompt = true;
    const struct {
        const char* name;
        std::deque<std::string> files;
        std::deque<bool> overwrite;
        std::string chosen;
        int unanswered;
    } cases[] = {
        {"Yes replaces", {existing}, {true}, existing, 0},
        {"No asks again", {existing, "/tmp/new.R8"}, {false}, "/tmp/new.R8", 0},
        {"No answer left replaces", {existing}, {}, existing, 0},
        {"No file left cancels", {}, {}, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.fileAnswers = c.files;
        host.overwriteAnswers = c.overwrite;
        host.unansweredDialogs = 0;
        int token = ModalBegin();
        host.BeginFileDialog(token, nullptr, save);
        std::string path;
        EXPECT_EQ(ModalWait(token, &path), c.chosen.empty() ? 0 : 1);
        EXPECT_EQ(path, c.chosen);
        EXPECT_EQ(ModalWait(token), 0) << "the answered request is still kept";
        EXPECT_EQ(host.unansweredDialogs, c.unanswered);
    }
    unlink(existing);
    // One request for each case: being asked again after a No does not count as another dialog.
    EXPECT_EQ(host.fileDialogs.size(), 4u);
}

TEST_F(UserTest, FaultsCountDownAndKeepTheirCount) {
    // Two failures that carry the count 12. Both the third call and a call of another kind go
    // through, and neither adds to the failures counted.
    host.FailNext(PlatformCall::GetSystemPaletteEntries, 2, 12);
    EXPECT_TRUE(host.FailCall(PlatformCall::GetSystemPaletteEntries));
    EXPECT_EQ(host.FailCount(PlatformCall::GetSystemPaletteEntries), 12);
    EXPECT_TRUE(host.FailCall(PlatformCall::GetSystemPaletteEntries));
    EXPECT_FALSE(host.FailCall(PlatformCall::GetSystemPaletteEntries));
    EXPECT_FALSE(host.FailCall(PlatformCall::WinHelp));
    EXPECT_EQ(host.failures[PlatformCall::GetSystemPaletteEntries], 2);
}

TEST_F(UserTest, AFaultCanLetCallsThroughFirst) {
    // The last argument lets two calls through, so just the third one fails.
    host.FailNext(PlatformCall::LocalAlloc, 1, 0, 2);
    EXPECT_FALSE(host.FailCall(PlatformCall::LocalAlloc));
    EXPECT_FALSE(host.FailCall(PlatformCall::LocalAlloc));
    EXPECT_TRUE(host.FailCall(PlatformCall::LocalAlloc));
    EXPECT_FALSE(host.FailCall(PlatformCall::LocalAlloc));
    EXPECT_EQ(host.failures[PlatformCall::LocalAlloc], 1);
}

TEST_F(UserTest, AHookRunsJustBeforeTheNthCallAheadOfItsFault) {
    std::vector<std::string> ran;
    // Never runs, because the next BeforeCall takes its place even though it is for another call.
    host.BeforeCall(PlatformCall::WinHelp, 1, [&] { ran.push_back("replaced"); });
    host.BeforeCall(PlatformCall::ReadFile, 2, [&] {
        ran.push_back("hook");
        EXPECT_EQ(host.failures[PlatformCall::ReadFile], 0) << "the fault came first";
        EXPECT_FALSE(host.FailCall(PlatformCall::WriteFile)) << "a hook may call the host";
    });
    // One call is let through, so the fault falls on the second read, the same one the hook waits
    // for. That makes their order visible.
    host.FailNext(PlatformCall::ReadFile, 1, 0, 1);
    EXPECT_FALSE(host.FailCall(PlatformCall::WinHelp));
    EXPECT_FALSE(host.FailCall(PlatformCall::ReadFile));
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(host.FailCall(PlatformCall::ReadFile));
    EXPECT_FALSE(host.FailCall(PlatformCall::ReadFile));
    EXPECT_EQ(ran, std::vector<std::string>{"hook"}) << "once, and only the later hook, of another call";
}

// A box left open is answered when the program next waits, before any step;
// nested ones are answered the innermost first.
TEST_F(UserTest, BoxesLeftOpenTakeTheLaterAnswersInnermostFirst) {
    host.boxAnswers = {ScriptedHost::kLeaveOpen, ScriptedHost::kLeaveOpen};
    int inner = 0;
    // This step runs while the outer box waits, so the inner box opens inside it. IDYES, the first
    // later answer, goes to the inner box and IDNO to the outer.
    host.steps.push_back([&] {
        host.laterAnswers = {IDYES, IDNO};
        inner = MessageBox(nullptr, "Inner", "Q", MB_YESNO);
    });
    host.steps.push_back([] { ADD_FAILURE() << "a step ran with an answer waiting"; });
    EXPECT_EQ(MessageBox(nullptr, "Outer", "Q", MB_YESNO), IDNO);
    EXPECT_EQ(inner, IDYES);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].text, "Inner");
    // The record keeps the scripted answer, not the IDYES that closed the box later.
    EXPECT_EQ(host.boxes[1].answer, ScriptedHost::kLeaveOpen);
    EXPECT_EQ(host.steps.size(), 1u);
    EXPECT_FALSE(host.AnswerOpenBox(IDOK)) << "no box is left open";
    EXPECT_EQ(host.unansweredBoxes, 0);
    host.steps.clear();
}

// The steps a program never reached are named by where they were queued,
// numbered in the order they were queued, those that ran included.
TEST_F(UserTest, UnrunStepsAreNamedByWhereTheyWereQueued) {
    // The expected text depends on source lines: the first two pushes and the __LINE__ after them
    // must stay on consecutive lines, and so must the third push and its own.
    host.steps.push_back([] {});
    host.steps.push_back([] { PostQuitMessage(0); });
    const int second = __LINE__ - 1;
    std::function<void()> later = [] { ADD_FAILURE() << "a step ran after the quit"; };
    // The function is made on the line before, yet the step is named by the line of this push.
    host.steps.push_back(later);
    const int third = __LINE__ - 1;
    // A place given by hand is shown without its folders.
    host.steps.push_back({[] {}, "elsewhere/some_test.cpp", 7});
    EXPECT_EQ(host.UnrunSteps(), "step 1 (scripted_host_test.cpp:" + std::to_string(second - 1) +
                                     "), step 2 (scripted_host_test.cpp:" + std::to_string(second) +
                                     "), step 3 (scripted_host_test.cpp:" + std::to_string(third) +
                                     "), step 4 (some_test.cpp:7)");
    // The second step posts the quit message, which ends this loop with steps 3 and 4 still queued
    // under their old numbers.
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    EXPECT_EQ(host.stepsRun, 2);
    EXPECT_EQ(host.UnrunSteps(),
              "step 3 (scripted_host_test.cpp:" + std::to_string(third) + "), step 4 (some_test.cpp:7)");
    host.steps.clear();
    EXPECT_EQ(host.UnrunSteps(), "");
}

TEST_F(UserTest, HelpCallsAreRecordedWithTheirKey) {
    const char* key = "pal";
    // The same parameter carries a pointer to the key text here and a plain number in the next
    // call, so the record has a field for each.
    EXPECT_TRUE(host.ShowHelp(nullptr, "/x/Vltrk01.hlp", HelpFile{}, HELP_PARTIALKEY, (UINT_PTR)key));
    EXPECT_TRUE(host.ShowHelp(nullptr, "/x/Vltrk01.hlp", HelpFile{}, HELP_CONTEXT, 60));
    ASSERT_EQ(host.helpCalls.size(), 2u);
    EXPECT_EQ(host.helpCalls[0].key, "pal");
    EXPECT_EQ(host.helpCalls[1].data, 60u);
    EXPECT_TRUE(host.helpCalls[1].shown);
}

}  // namespace
