/// A window of the test's own under the scripted host, with every message it gets recorded, for the USER tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal.h"
#include "scripted_host.h"
#include "support.h"
#include "test_program.h"

class UserTest : public ::testing::Test {
protected:
    struct Received {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void SetUp() override {
        current_ = this;
        host.recordPresented = true;
        instance = PlatformStart(&host, TestProgram);
    }
    // Every step a test queues must have run, as in the program's tests.
    void TearDown() override {
        EXPECT_EQ(host.UnrunSteps(), "") << "steps that never ran";
        PlatformStop();
        current_ = nullptr;
    }

    // Registers the test class: the test program's menu when `menuName` is given,
    // the arrow and the grey-text background.
    void Register(const char* menuName = nullptr) {
        WNDCLASS wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &UserTest::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_GRAYTEXT + 1);
        wc.lpszMenuName = menuName;
        wc.lpszClassName = "UserTest";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    HWND Create(int width = 300, int height = 200, int x = 10, int y = 10) {
        return CreateWindow("UserTest", "Test", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                            instance, nullptr);
    }
    // A registered class, a window made and shown, and its first paint done.
    HWND Shown(const char* menuName = nullptr) {
        Register(menuName);
        HWND hwnd = Create();
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        received.clear();
        return hwnd;
    }

    // Runs the queue as a program's loop does until nothing is left.
    void Drain() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    std::vector<UINT> Messages() const {
        std::vector<UINT> messages;
        for (const Received& r : received) messages.push_back(r.message);
        return messages;
    }
    // Fills `rect` through a window DC (or `hdc`) with one colour.
    static void Fill(HDC hdc, const RECT& rect, uint32_t rgb) {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[1];
        } info = {{sizeof(BITMAPINFOHEADER), 1, 1, 1, 8, BI_RGB, 4, 0, 0, 1, 0},
                  {{BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0}}};
        const BYTE dot[4] = {0, 0, 0, 0};
        StretchDIBits(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, 1, 1,
                      dot, (const BITMAPINFO*)&info, DIB_RGB_COLORS, SRCCOPY);
    }

    ScriptedHost host;
    HINSTANCE instance = nullptr;
    std::vector<Received> received;
    // What the window procedure does beyond recording; kDefault passes the
    // message on to DefWindowProc.
    static constexpr LRESULT kDefault = -2;
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        current_->received.push_back({hwnd, message, wParam, lParam});
        if (current_->handler) {
            LRESULT result = current_->handler(hwnd, message, wParam, lParam);
            if (result != kDefault) return result;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    static inline UserTest* current_ = nullptr;
};

constexpr uint32_t kGrey = 0x808080;  // COLOR_GRAYTEXT, the test class's background

// The host's menu item with this command id, or NULL.
inline const HostMenuItem* ShownItem(const std::vector<HostMenuItem>& bar, UINT id) {
    for (const HostMenuItem& item : bar) {
        if (!item.popup.empty()) {
            if (const HostMenuItem* found = ShownItem(item.popup, id)) return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}
