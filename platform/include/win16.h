/// The Windows 3.x API as the core offers it: types, constants and calls.
///
/// Our own declarations, written for what the program calls. Handles are
/// opaque pointers; WPARAM and LPARAM are wide enough for a pointer. Every call
/// behaves as the program expects of Windows 3.x; where the core differs
/// (paths with '/', the settings folder, GetClassWord's width), it says so here.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef WORD ATOM;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef int HFILE;

#define TRUE 1
#define FALSE 0
#define CALLBACK
#define PASCAL

struct PlatformWindow;
struct PlatformMenu;
struct PlatformDC;
struct PlatformGdiObject;
struct PlatformCursor;
struct PlatformIcon;
struct PlatformMemory;
struct PlatformInstance;
struct PlatformDrop;
struct PlatformAccelerators;

typedef PlatformWindow* HWND;
typedef PlatformMenu* HMENU;
typedef PlatformDC* HDC;
typedef PlatformGdiObject* HGDIOBJ;
typedef PlatformGdiObject* HPALETTE;
typedef PlatformGdiObject* HBRUSH;
typedef PlatformCursor* HCURSOR;
typedef PlatformIcon* HICON;
typedef PlatformMemory* HGLOBAL;
typedef void* HLOCAL;  // LMEM_FIXED blocks: the handle is the block's address
typedef PlatformInstance* HINSTANCE;
typedef PlatformDrop* HDROP;
typedef PlatformAccelerators* HACCEL;

typedef LRESULT(CALLBACK* WINDOWPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*FARPROC)();

#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(UINT_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) (((UINT_PTR)(p) >> 16) == 0)

struct POINT {
    int x;
    int y;
};

struct RECT {
    int left;
    int top;
    int right;   // exclusive
    int bottom;  // exclusive
};

// ---------------------------------------------------------------------------
// Program entry: the core calls the program's WinMain with the joined
// command line (the program's arguments separated by single blanks).
// ---------------------------------------------------------------------------
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// ---------------------------------------------------------------------------
// USER: window classes and windows
// ---------------------------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_BYTEALIGNWINDOW 0x2000

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CW_USEDEFAULT ((int)0x8000)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

#define COLOR_GRAYTEXT 17

struct WNDCLASS {
    UINT style;
    WINDOWPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // a brush, or a system colour index + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
};

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE hInstance);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int nCmdShow);
BOOL IsWindow(HWND hwnd);
void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
void GetWindowRect(HWND hwnd, RECT* rect);  // outer rectangle, screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height)
void ClientToScreen(HWND hwnd, POINT* point);
void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HBRBACKGROUND (-10)
// On this platform a class word is wide enough to hold a handle.
UINT_PTR GetClassWord(HWND hwnd, int index);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CYMENU 15
int GetSystemMetrics(int index);

// ---------------------------------------------------------------------------
// USER: messages
// ---------------------------------------------------------------------------
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SETCURSOR 0x0020
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_DROPFILES 0x0233

#define SC_CLOSE 0xF060

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// WM_SETCURSOR: the low word of lParam is the hit-test code.
#define HTCLIENT 1
#define HTCAPTION 2
#define HTMENU 5

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

#define PM_REMOVE 0x0001

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// USER: painting and invalidation
// ---------------------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;  // bounding rectangle of the update region
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// rect NULL: the whole client area. erase: BeginPaint erases with the class brush.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
// The bounds of the update region; FALSE when it is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// ---------------------------------------------------------------------------
// USER: menus
// ---------------------------------------------------------------------------
#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR name);
HMENU GetMenu(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // MF_GRAYED etc.; (UINT)-1 if none
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
UINT GetMenuItemID(HMENU menu, int position);  // (UINT)-1 for a pop-up or no item
// Returns the previous state (MF_ENABLED or MF_GRAYED ...), or -1 when there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text);

// ---------------------------------------------------------------------------
// USER: accelerators. A table's entries name a virtual key, the Shift, Ctrl and
// Alt state it needs (exactly: Ctrl+S is not Ctrl+Shift+S) and a command id.
// The platform has no character messages, so only FVIRTKEY entries are keys.
// A menu loaded from a resource shows beside each of its commands the key
// that the accelerator table of the same name gives it, where a Windows 3.x
// program writes it after a tab in the item's text; the item's own text
// (GetMenuString) stays without it.
// ---------------------------------------------------------------------------
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR name);  // NULL when there is no such table
// For a WM_KEYDOWN or WM_SYSKEYDOWN that is one of the table's keys: sends
// WM_COMMAND (wParam the id, HIWORD(lParam) 1) to hwnd and returns TRUE, so
// that the message loop neither translates nor dispatches the key. No command
// is sent while the command's menu item is greyed or a modal box or dialog
// is up over hwnd, as with a menu item that cannot be chosen; the key is still
// the table's (TRUE). Any other message: FALSE.
int TranslateAccelerator(HWND hwnd, HACCEL accelerators, MSG* msg);

// ---------------------------------------------------------------------------
// USER: resources, message boxes, dialogs, cursors, keys
// ---------------------------------------------------------------------------
int LoadString(HINSTANCE hInstance, UINT id, LPSTR buffer, int size);

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_TYPEMASK 0x000F

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// caption NULL: Windows 3.x's default caption "Error".
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

#define DS_MODALFRAME 0x80L
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define SS_LEFT 0x00L
#define SS_ICON 0x03L

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC proc);
// proc is a dialog procedure, passed through MakeProcInstance. Returns EndDialog's
// result, or -1 when the dialog could not be created.
int DialogBox(HINSTANCE hInstance, LPCSTR templateName, HWND owner, FARPROC proc);
void EndDialog(HWND dialog, int result);

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

HICON LoadIcon(HINSTANCE hInstance, LPCSTR name);      // hInstance NULL: a predefined icon
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name);  // hInstance NULL: a predefined cursor
HCURSOR SetCursor(HCURSOR cursor);                     // returns the previous cursor
int ShowCursor(BOOL show);                             // returns the new display count

#define VK_LBUTTON 0x01
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F10 0x79

// The high-order bit (0x8000) is set while the key is down.
short GetKeyState(int virtualKey);

// ---------------------------------------------------------------------------
// KERNEL: memory
// ---------------------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_ZEROINIT 0x0040
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);  // NULL on success
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalFree(HLOCAL mem);  // NULL on success

// ---------------------------------------------------------------------------
// KERNEL: files. Paths use '/'. nErrCode is the DOS error number of a failed
// open: 2 file not found, 3 path not found, 4 too many open files, 5 access denied.
// ---------------------------------------------------------------------------
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_VERIFY 0x0400
#define OF_CREATE 0x1000
#define HFILE_ERROR ((HFILE)-1)

#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[56];  // the file's identity: device, inode, size, modification and change times
    char szPathName[OFS_MAXPATHNAME];
};

// mode: OF_READ, OF_WRITE or OF_READWRITE, with OF_CREATE to make or replace
// the file (a symbolic link's target). A folder or device is never opened for
// OF_CREATE (5), nor a folder for reading, nor a file whose mode has no write
// bit (5, also for root). OF_CREATE replaces the file in one of two ways,
// chosen when it is opened; both leave the old file whole when a write, the
// flush or the close fails:
// - a new file beside the destination, which _lclose renames over it once it
//   is flushed, when that gives the same file apart from its bytes (ours, one
//   link, no ACL or other extended attribute, a folder that takes new files);
// - otherwise the old bytes are kept and the writes held until _lclose, which
//   writes them over the old ones in place, flushes, and only then cuts the
//   file when it was longer. Inode, owner, group, mode, ACLs, attributes and
//   links stay. A rename refused at _lclose (a bind-mounted file) falls back to this.
// A file opened for reading, or replaced (at its _lclose; `of` must live until
// then), leaves its identity in `of`. OF_VERIFY compares the file with the
// identity `of` already holds: HFILE_ERROR with nErrCode 0 when it differs,
// the usual DOS error when the file cannot be opened, else the open file.
HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT mode);
// Returns the new position, or -1 on failure or when it does not fit in a LONG.
LONG _llseek(HFILE file, LONG offset, int origin);
UINT _lread(HFILE file, void* buffer, UINT count);         // (UINT)-1 on error
UINT _lwrite(HFILE file, const void* buffer, UINT count);  // (UINT)-1 on error
// 0, or HFILE_ERROR; for OF_CREATE also when a write failed or the file could
// not take the destination's place (the destination is then unchanged).
HFILE _lclose(HFILE file);

// ---------------------------------------------------------------------------
// This platform's own calls for copies of unsaved work, kept when the session
// ends without a question (a signal, a lost display, a session manager that
// allows none: the program then gets WM_ENDSESSION with wParam TRUE).
// ---------------------------------------------------------------------------
// The recovery folder, $XDG_STATE_HOME/<program> (~/.local/state/<program>), made
// (0700) when missing. Copies its path, without a final '/', and returns its
// length; 0 when it cannot be made or does not fit in size - 1 characters.
UINT GetRecoveryDirectory(LPSTR buffer, UINT size);
// The places a copy goes when the recovery folder cannot take it, in the order
// they are tried: a hidden folder of the program's beside the document
// (.<program>-recovery), one in the home folder (the same name), and one in
// the temporary folder ($TMPDIR or /tmp, .<program>-recovery-<uid>). Made
// (0700) when missing and `make` is TRUE; taken only when it is the user's own
// folder, closed to others and no link. Same results as GetRecoveryDirectory.
#define RECOVERY_BESIDE_DOCUMENT 0
#define RECOVERY_IN_HOME 1
#define RECOVERY_IN_TEMP 2
UINT GetSpareRecoveryDirectory(UINT place, LPCSTR documentPath, BOOL make, LPSTR buffer, UINT size);
// Writes `count` bytes to a file made at `path` (0600) only when no file of
// that name exists, in one step, so that two programs never both take one
// name, and flushes the file and its folder. TRUE only when all of it is on
// the disk; otherwise the new file is removed.
BOOL WriteNewFile(LPCSTR path, const void* bytes, UINT count);
// Removes the file `path`, or the folder `path` when it is empty.
BOOL RemoveFile(LPCSTR path);
// Calls `proc` with each name in `folder` (not "." or ".."), from one listing,
// until it returns FALSE. FALSE when the folder cannot be read.
typedef BOOL(CALLBACK* FOLDERENUMPROC)(LPCSTR name, LPARAM lParam);
BOOL EnumFolder(LPCSTR folder, FOLDERENUMPROC proc, LPARAM lParam);
// A file written over in place (one that a new file renamed over it would
// change: other names, an ACL, a folder that takes no new file) has its old
// bytes kept in the recovery folder until the new ones are safe. A kill in
// between leaves them there. RecoverInterruptedSaves puts such a file back
// where it is provably as the killed save left it, and tidies what saves that
// got through left. For each old file it keeps instead, because the file was
// changed, moved or removed since, it adds "file\0backup\0" to `list`, as many
// as fit in `size` with a final '\0', and returns how many it added.
UINT RecoverInterruptedSaves(LPSTR list, UINT size);
// The user has been told where `backup` is: the next start says nothing more
// about it. The backup itself stays.
BOOL ForgetInterruptedSave(LPCSTR backup);

// ---------------------------------------------------------------------------
// KERNEL: private profiles (INI files). A file name without a folder lives in
// the core's Windows directory: $XDG_CONFIG_HOME/<program>/ (~/.config/<program>/).
// ---------------------------------------------------------------------------
// Sections and keys match without case; the first of repeated ones wins.
// Copies the value (or defaultValue when the key is missing; a key with an
// empty value gives "") and returns the number of characters copied. A value
// longer than the buffer is cut to size - 1 characters, so a result of
// size - 1 may mean the value was too long: a caller that needs the whole
// value treats that result as too long.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName);
// Section, key and value must all be given (no deletions). The file is
// rewritten whole, all else in it kept; 0 when the write failed.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// ---------------------------------------------------------------------------
// GDI
// ---------------------------------------------------------------------------
#define BITSPIXEL 12
#define PLANES 14
#define HORZRES 8
#define VERTRES 10
#define NUMCOLORS 24
#define SIZEPALETTE 104
#define RASTERCAPS 38
#define RC_PALETTE 0x0100

int GetDeviceCaps(HDC hdc, int index);

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow
};

HPALETTE CreatePalette(const LOGPALETTE* logPalette);
BOOL DeleteObject(HGDIOBJ object);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

#define TRANSPARENT 1
#define OPAQUE 2
int SetBkMode(HDC hdc, int mode);

#define TA_LEFT 0
#define TA_TOP 0
#define TA_RIGHT 2
#define TA_CENTER 6
UINT SetTextAlign(HDC hdc, UINT align);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int length);

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // the colour table follows: RGBQUADs, or WORD indices
};

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define SRCCOPY 0x00CC0020L

// 8-bit bottom-up images (rows padded to 4 bytes). A negative destination
// height mirrors the image vertically. Returns the number of scan lines drawn,
// 0 on failure.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// ---------------------------------------------------------------------------
// COMMDLG
// ---------------------------------------------------------------------------
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of NUL-terminated strings, ended by an empty one
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;  // in: the initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the name and extension alone
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    FARPROC lpfnHook;
    LPCSTR lpTemplateName;
};

// FALSE, with the buffers unchanged, on Cancel, and when the chosen path
// does not fit in nMaxFile - 1 characters or its name in nMaxFileTitle - 1.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// Why the last GetOpenFileName or GetSaveFileName returned FALSE: 0 for
// Cancel, FNERR_BUFFERTOOSMALL for a path or name that did not fit.
#define FNERR_BUFFERTOOSMALL 0x3003
DWORD CommDlgExtendedError();

// The core's own: the folder of the program's installed data files (help
// file, sample texture and palette), <its folder>/../share/<program>, or the
// program's folder when there is none. It stands for the current directory of
// a program started from its icon, which was the program's folder. Copies it
// and returns its length; 0 when it does not fit in size - 1 characters.
UINT GetProgramDataDirectory(LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------
// SHELL: files dropped from the file manager
// ---------------------------------------------------------------------------
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFF: returns the number of files. Otherwise copies file `index`
// and returns the characters copied, or the length it needs when buffer is
// NULL. A path that does not fit in size - 1 characters is not copied at all:
// the buffer is left empty and the result is 0.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
void DragFinish(HDROP drop);

// ---------------------------------------------------------------------------
// Windows Help. The file is looked for in the current directory, the Windows
// directory, the program's folder and its installed data folder.
// ---------------------------------------------------------------------------
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_PARTIALKEY 0x0105

// FALSE when the file cannot be found or read, or holds no topic for a
// HELP_CONTEXT number. HELP_QUIT always returns TRUE.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, UINT_PTR data);
