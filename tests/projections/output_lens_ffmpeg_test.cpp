/* Lens views against ffmpeg's v360 filter: an equirectangular source whose
   red and green channels hold its own u and v (16 bits each) is redrawn by
   v360 as a flat (rectilinear), stereographic, Panini or mirror-ball view
   (our 14, 16, 255 and 2); with bilinear
   interpolation every output pixel then carries the source position v360
   sampled, which must be the source position of our mapping of that pixel.
   The view rotation (latitude, longitude, spin) is v360's yaw = longitude,
   pitch = latitude, roll = -spin. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "projections/view_rotation.h"
#include "tests/platform/test_support.h"
#include "tests/projections/output_test_util.h"

static bool HaveFfmpeg()
{
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

static const int kSrcW = 2048, kSrcH = 1024;

static bool WriteSource(const std::string &path)
{
    std::vector<uint16_t> px((size_t)kSrcW * kSrcH * 3);
    for (int j = 0; j < kSrcH; j++)
        for (int i = 0; i < kSrcW; i++) {
            uint16_t *p = &px[((size_t)j * kSrcW + i) * 3];
            p[0] = (uint16_t)std::lround((i + 0.5) / kSrcW * 65535.0);
            p[1] = (uint16_t)std::lround((j + 0.5) / kSrcH * 65535.0);
            p[2] = 0;
        }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(px.data(), 2, px.size(), f) == px.size();
    return std::fclose(f) == 0 && ok;
}

struct LensCase {
    int32_t mode;
    const char *v360; /* output and its field of view */
    float fov, latitude, longitude, spin;
};

TEST(LensViewsAgainstFfmpeg, FlatAndStereographicWithRotation)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    std::string dir = FreshTestTempFolder("lens_ffmpeg_");
    ASSERT_FALSE(dir.empty());
    std::string src = dir + "/src.raw", out = dir + "/out.raw";
    ASSERT_TRUE(WriteSource(src));
    const LensCase cases[] = {
        {14, "flat", 90.0f, 0.0f, 0.0f, 0.0f},        {14, "flat", 60.0f, 30.0f, 40.0f, 0.0f},
        {14, "flat", 75.0f, -20.0f, -60.0f, 15.0f},   {16, "sg", 120.0f, 10.0f, 25.0f, -10.0f},
        {255, "pannini", 90.0f, 15.0f, -30.0f, 5.0f}, {2, "ball", 90.0f, -35.0f, 70.0f, 20.0f},
    };
    for (const LensCase &c : cases) {
        /* v360's Panini and ball fill a square from -1 to 1 whatever the
       picture's shape */
        const bool square = c.mode == 255 || c.mode == 2;
        const int w = square ? 256 : 320, h = square ? 256 : 200;
        const float aspect = (float)h / w;
        /* our F spans the shorter side (the height) */
        double half = c.fov * M_PI / 360.0;
        double vfov = c.fov, hfov;
        if (c.mode == 14) {
            hfov = 2.0 * std::atan(std::tan(half) / aspect) * 180.0 / M_PI;
        } else if (c.mode == 16) { /* the plane radius 2 tan(angle / 2) grows linearly */
            vfov = 4.0 * std::atan(std::tan(half) * std::tan(half)) * 180.0 / M_PI;
            hfov = 4.0 * std::atan(std::tan(half) * std::tan(half) / aspect) * 180.0 / M_PI;
        } else { /* Panini: h_fov is the viewpoint distance, 1 for ours (F = 2) */
            hfov = 1.0;
        }
        char cmd[1024];
        std::snprintf(cmd, sizeof cmd,
                      "ffmpeg -v error -y -f rawvideo -pix_fmt rgb48le -s %dx%d -i '%s' -vf "
                      "v360=input=e:output=%s:interp=linear:w=%d:h=%d:h_fov=%.9f:v_fov=%.9f:"
                      "yaw=%g:pitch=%g:roll=%g -f rawvideo -pix_fmt rgb48le '%s'",
                      kSrcW, kSrcH, src.c_str(), c.v360, w, h, hfov, vfov, c.longitude, c.latitude,
                      -c.spin, out.c_str());
        ASSERT_EQ(std::system(cmd), 0) << cmd;
        std::vector<uint16_t> px((size_t)w * h * 3);
        FILE *f = std::fopen(out.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(px.data(), 2, px.size(), f), px.size());
        std::fclose(f);

        auto t = MakeTestOutput(c.mode, aspect, c.fov);
        RotationFromDegrees(c.longitude, c.latitude, c.spin, &t->out.rotation);
        double worst = 0.0, meanU = 0.0, meanV = 0.0;
        int compared = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                MappedPoint s = MapAt(t.get(), (x + 0.5) / w, (y + 0.5) / h);
                const uint16_t *p = &px[((size_t)y * w + x) * 3];
                /* v360 puts longitude -pi on the centre of the first column and +pi on
           the centre of the last (its source position is (phi / pi + 1)
           (width - 1) / 2), and likewise for the rows; ours puts them on the
           outer edges. Compare both as fractions of the source, in pixels. */
                double su = (p[0] / 65535.0 * kSrcW - 0.5) / (kSrcW - 1) * kSrcW;
                double sv = (p[1] / 65535.0 * kSrcH - 0.5) / (kSrcH - 1) * kSrcH;
                double ou = s.sourceU * kSrcW, ov = s.sourceV * kSrcH;
                /* skip the source's seam and poles, where the gradient wraps or clamps */
                if (ou < 2 || ou > kSrcW - 3 || ov < 2 || ov > kSrcH - 3) continue;
                worst = std::fmax(worst, std::hypot(su - ou, sv - ov));
                meanU += su - ou;
                meanV += sv - ov;
                compared++;
            }
        EXPECT_GT(compared, w * h / 2) << c.mode;
        /* v360 quantises its sample positions and weights: the two agree to a
       third of a source pixel everywhere and to a twentieth on average, while
       a wrong field of view, pixel centre or rotation sign is off by pixels */
        meanU /= compared;
        meanV /= compared;
        EXPECT_LT(worst, 0.35) << c.mode << " fov " << c.fov << " lat " << c.latitude;
        EXPECT_LT(std::hypot(meanU, meanV), 0.08) << c.mode << " fov " << c.fov;
        std::printf("mode %d fov %g: largest difference %.3f source pixels, mean (%.3f, %.3f)\n",
                    c.mode, c.fov, worst, meanU, meanV);
    }
    std::remove(src.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
}
