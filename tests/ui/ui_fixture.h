// A filter run with the dialog on a fake display: the in-test host with a picture, a
// fresh temp folder, and displayPixels drawing into the dialog's framebuffer. Steps
// queued on the display run while the dialog waits (inside its loop, on its thread), so
// they can look at the dialog and the settings and queue input.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frame/frame_globals.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "platform/draw_target.h"
#include "tests/frame/test_host.h"
#include "tests/platform/fake_display.h"
#include "tests/platform/test_support.h"
#include "ui/control_drawing.h"
#include "ui/control_table.h"

struct DialogSession {
    TestHost host;
    FakeDisplay display;
    std::string temp;

    explicit DialogSession(int32_t width = 256, int32_t height = 128, int32_t planes = 3,
                           int32_t depth = 8, int16_t mode = kImageModeRGB)
    {
        temp = FreshTempFolder();
        host.SetImage(width, height, planes, depth, mode);
        float scale = depth == 8 ? 255.0f : depth == 16 ? 32768.0f : 1.0f;
        for (int32_t p = 0; p < planes; p++)
            for (int32_t y = 0; y < height; y++)
                for (int32_t x = 0; x < width; x++)
                    host.pixels[((size_t)p * height + y) * width + x] =
                        scale * (p == 0   ? (float)x / width
                                 : p == 1 ? (float)y / height
                                          : 0.5f);
        host.record.displayPixels = [](const PSPixelMap *map, const HostRect32 *src, int32_t row,
                                       int32_t col, void *target) -> int16_t {
            return DrawPixelMapToTarget(map, src, row, col, (const HostDrawTarget *)target);
        };
        host.record.platformData = &display.record;
    }

    // Parameters, Prepare and Start (which runs the dialog); then Continue and Finish
    // when Start succeeded. Start's result.
    int16_t Run()
    {
        host.Call(kFilterSelectorParameters);
        host.Call(kFilterSelectorPrepare);
        int16_t start = host.Call(kFilterSelectorStart);
        if (start == 0) {
            host.Call(kFilterSelectorContinue);
            host.Call(kFilterSelectorFinish);
        }
        return start;
    }

    // The main dialog's surface (the first surface opened), or null.
    FakeSurface *Main()
    {
        for (auto &s : display.surfaces)
            if (s.second.title == "Panorel 2" && s.second.kind == kHostSurfaceDialog)
                return &s.second;
        return nullptr;
    }
    int32_t MainSurface()
    {
        FakeSurface *s = Main();
        return s ? s->id : 0;
    }
    WindowPoint Centre(int32_t id)
    {
        IntRect r = GetDlgItemClientRect(MainDialogWindow(), id);
        return WindowPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Click(int32_t id, int32_t button = kHostButtonLeft, int32_t modifiers = 0)
    {
        WindowPoint p = Centre(id);
        display.Click(MainSurface(), p.x, p.y, button, modifiers);
    }
    // A pixel of the main dialog as shown (0x00RRGGBB).
    uint32_t Pixel(int32_t x, int32_t y)
    {
        FakeSurface *s = Main();
        return s ? display.Pixel(s, x, y) & 0xFFFFFFu : 0;
    }
    // The darkest grey level drawn in a control's rectangle: text in black comes
    // out near 0, disabled text (0x8C8C8C) near 140, whatever its anti-aliasing.
    int32_t Darkest(int32_t id)
    {
        IntRect r = GetDlgItemClientRect(MainDialogWindow(), id);
        int32_t darkest = 255;
        for (int32_t y = r.top; y < r.bottom; y++)
            for (int32_t x = r.left; x < r.right; x++) {
                uint32_t p = Pixel(x, y);
                int32_t level = (int32_t)std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
                darkest = std::min(darkest, level);
            }
        return darkest;
    }
    bool DrawnGrey(int32_t id)
    {
        int32_t d = Darkest(id);
        return d >= 0x80 && d <= 0x98;
    }
};
