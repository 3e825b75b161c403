/// Robustness: files that are not plain files (FIFOs, folders, devices, sockets) reach the editor every way a file can.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "document_fixture.h"
#include "editor_state.h"
#include "host.h"

using namespace document_test;

namespace {

// What the editor is given in place of a file.
enum class Kind { Fifo, BusyFifo, Folder, DevNull, DevZero, Socket };

// How it reaches the editor.
enum class Way { CommandLine, Drop, OpenDialog, PaletteSetting, PaletteDialog };

struct OddFile {
    const char* name;
    Kind kind;
    Box asTexture;  // the report when it is read as a texture
    Box asPalette;  // the report when it is read as a palette; empty: it is read
};

const OddFile oddFiles[] = {
    // Opening never waits for a writer; a FIFO has no length and, with no
    // writer, gives no bytes.
    {"Fifo", Kind::Fifo, {"R8 File Read", kWrongLength}, {"Palette File Read", kReadError}},
    // A writer that never writes must not hold the editor up either.
    {"BusyFifo", Kind::BusyFifo, {"R8 File Read", kWrongLength}, {"Palette File Read", kReadError}},
    {"Folder", Kind::Folder, {"R8 File Read", OpenError(5)}, {"Palette File Read", OpenError(5)}},
    {"DevNull", Kind::DevNull, {"R8 File Read", kWrongLength}, {"Palette File Read", kReadError}},
    // /dev/zero reads as a long file of zeros: a palette of black, as a plain file would give.
    {"DevZero", Kind::DevZero, {"R8 File Read", kWrongLength}, {}},
    {"Socket", Kind::Socket, {"R8 File Read", OpenError(5)}, {"Palette File Read", OpenError(5)}},
};

struct Case {
    OddFile file;
    Way way;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.file.name << " way " << (int)c.way; }

class OddFileTest : public DocumentTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        alarm(30);  // a run that blocks ends the test instead of hanging it
    }
    void TearDown() override {
        alarm(0);
        if (busyWriter_ >= 0) close(busyWriter_);
        if (socket_ >= 0) close(socket_);
        DocumentTest::TearDown();
    }

    // Makes the odd file in the temporary folder; its path. Devices are
    // reached through a link with a texture's name, as a file dialog adds
    // the default extension to a name without one.
    std::string Make(Kind kind) {
        std::string path = Path("odd.R8");
        switch (kind) {
        case Kind::Fifo: EXPECT_EQ(mkfifo(path.c_str(), 0644), 0); break;
        case Kind::BusyFifo:
            EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
            // Read and write at once: the FIFO has a writer, and no byte ever comes.
            busyWriter_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
            EXPECT_GE(busyWriter_, 0);
            break;
        case Kind::Folder: EXPECT_EQ(mkdir(path.c_str(), 0755), 0); break;
        case Kind::DevNull: EXPECT_EQ(symlink("/dev/null", path.c_str()), 0); break;
        case Kind::DevZero: EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0); break;
        case Kind::Socket: {
            socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            EXPECT_LT(path.size(), sizeof address.sun_path);
            strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            EXPECT_EQ(bind(socket_, (const sockaddr*)&address, sizeof address), 0);
            EXPECT_EQ(listen(socket_, 1), 0);
            break;
        }
        }
        return path;
    }

private:
    int busyWriter_ = -1;
    int socket_ = -1;
};

TEST_P(OddFileTest, IsReportedLikeABadFileAndTheEditorGoesOn) {
    const Case& c = GetParam();
    std::string odd = Make(c.file.kind);
    std::string texture = WriteTexture("good.R8");
    bool asPalette = c.way == Way::PaletteSetting || c.way == Way::PaletteDialog;
    Box expected = asPalette ? c.file.asPalette : c.file.asTexture;
    std::vector<Box> expectedBoxes;
    if (!expected.first.empty()) expectedBoxes.push_back(expected);

    std::string commandLine;
    switch (c.way) {
    case Way::CommandLine:
        UsePalette(GreyColour);
        commandLine = odd;
        break;
    case Way::Drop:
        UsePalette(GreyColour);
        Step([&] { PlatformDropFiles(editor.hwndMain, {odd}, {0, 0}); });
        break;
    case Way::OpenDialog:
        UsePalette(GreyColour);
        host.fileAnswers = {odd};
        Step([&] { Command(IDM_OPEN); });
        break;
    case Way::PaletteSetting:
        WriteSettings("[Veltrik]\nPalette Name=" + odd + "\n");
        commandLine = texture;
        break;
    case Way::PaletteDialog:
        UsePalette(GreyColour);
        commandLine = texture;
        host.fileAnswers = {odd};
        Step([&] { Command(IDM_OPENPALETTE); });
        break;
    }
    Step([&] {
        EXPECT_EQ(Boxes(), expectedBoxes);
        ExpectWarningBoxes();
        if (asPalette) {
            // The texture loads only when the palette could be read.
            bool loaded = c.way == Way::PaletteDialog || expectedBoxes.empty();
            EXPECT_STREQ(editor.textureFileName, loaded ? texture.c_str() : "");
        } else {
            EXPECT_STREQ(editor.textureFileName, "");
            EXPECT_EQ(Title(), "Veltrik");
        }
        EXPECT_EQ(editor.modified, 0);
    });
    StepClose();
    EXPECT_EQ(Run(commandLine), 0);
    EXPECT_FALSE(host.scriptExhausted) << "the editor did not come back to its message loop";
    struct stat info;
    EXPECT_EQ(lstat(odd.c_str(), &info), 0) << "the odd file was replaced or removed";
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const OddFile& file : oddFiles)
        for (Way way :
             {Way::CommandLine, Way::Drop, Way::OpenDialog, Way::PaletteSetting, Way::PaletteDialog})
            cases.push_back({file, way});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const ways[] = {"CommandLine", "Drop", "OpenDialog", "PaletteSetting",
                                       "PaletteDialog"};
    return std::string(info.param.file.name) + "_" + ways[(int)info.param.way];
}

INSTANTIATE_TEST_SUITE_P(EveryWay, OddFileTest, ::testing::ValuesIn(AllCases()), CaseName);

// A Save As onto a FIFO, a folder or a device writes nothing there and keeps the changes.
class OddDestinationTest : public OddFileTest {};

TEST_P(OddDestinationTest, IsRefusedAndKeepsTheChanges) {
    Kind kind = GetParam().file.kind;
    std::string odd = Make(kind);
    UsePalette(GreyColour);
    std::string texture = WriteTexture("good.R8");
    host.fileAnswers = {odd};
    host.overwriteAnswers = {true};
    Step([&] {
        editor.TextureBits[0] ^= 0xFF;
        editor.modified = 1;
        Command(IDM_SAVEAS);
        Box refused = {"R8 File Write", OpenError(5)};
        EXPECT_EQ(Boxes(), (std::vector<Box>{refused}));
        EXPECT_EQ(editor.modified, 1);
        EXPECT_EQ(ReadBytes(texture), MakeTexture(Grey));
    });
    host.boxAnswers = {IDOK, IDNO};  // the report, then No to the save question at close
    StepClose();
    EXPECT_EQ(Run(texture), 0);
    struct stat info;
    ASSERT_EQ(lstat(odd.c_str(), &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode)) << "the odd file was replaced by a plain file";
}

std::vector<Case> DestinationCases() {
    std::vector<Case> cases;
    for (const OddFile& file : oddFiles) cases.push_back({file, Way::OpenDialog});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddDestinationTest, ::testing::ValuesIn(DestinationCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.file.name; });

}  // namespace
